#pragma once
// The start requests of a server import and export run. The server reads and
// writes the files itself; the names go as the user typed them and the
// server keeps them inside its data folder. A refused start reports the
// server's text through the connection's message event.
#include <QString>
#include <QVariantList>

#include "src/comm/QvcRemoteProc.h"

class TQvcRPC_Import : public TQvcRemoteProc {
  RTL_CLASS(TQvcRPC_Import)
 public:
  TQvcRPC_Import(TQvcConnection* connection, int mapKey, const QString& fileName, const QString& logFile,
                 bool ignoreWarnings);
  void MakeCall() override;

  int MapKey = 0;
  QString FileName, LogFile;
  quint8 IgnoreWarnings = 0;
  // Run parameters: the client always sends none, in arrays of five empty entries.
  qint16 ParamCount = 0;
  int ParamCapacity = 5;
  QVariantList ParamInts{0, 0, 0, 0, 0}, ParamTexts{QString(), QString(), QString(), QString(), QString()},
      ParamInts2{0, 0, 0, 0, 0};
  double EffDate = 0;
};

class TQvcRPC_Export : public TQvcRemoteProc {
  RTL_CLASS(TQvcRPC_Export)
 public:
  TQvcRPC_Export(TQvcConnection* connection, int searchHandle, const QString& fileName, int mapKey);
  void MakeCall() override;

  int SearchHandle = 0;
  QString FileName;
  int MapKey = 0;
  double EffDate = 0;
};
