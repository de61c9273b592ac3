#pragma once
// The message functions: every part of the program shows messages and
// exceptions through these, which forward to the installed message handler
// or, while none is installed, fall back to the standard message box.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/vcl/Dialogs.h"
#include "src/shared/global/QvgMsgDebug.h"

class Exception;
class EQvgException;

class TQvgBaseMsgHandler : public TObject {
  RTL_CLASS(TQvgBaseMsgHandler)
 public:
  TQvgBaseMsgHandler();
  ~TQvgBaseMsgHandler() override;

  virtual int PostDialog(const QString& text, TMsgDlgType dlgType, TMsgDlgButtons buttons, int msgNo,
                         TQvgMsgDebug* debug) = 0;
  virtual int ShowMessageNo(int msgNo, TMsgDlgType dlgType, TMsgDlgButtons buttons, TQvgMsgDebug* debug,
                            bool local) = 0;
  virtual int ShowMessageParams(int msgNo, TMsgDlgType dlgType, TMsgDlgButtons buttons, TQvgMsgDebug* debug,
                                bool local, const QList<int>& paramIds, const QStringList& paramValues) = 0;
  virtual int DisplayException(const Exception& e) = 0;
  virtual int MessageNoFromText(const QString& text) = 0;
  virtual void GetMessageKey(int msgNo, bool local, QString& key) = 0;
  virtual void GetMessage(int msgNo, bool local, const QList<int>& paramIds, const QStringList& paramValues,
                          QString& text) = 0;
  virtual int MessageNoFromServerText(const QString& text) = 0;
  virtual EQvgException GetCallStack(const Exception& e) = 0;
  virtual EQvgException GetActiveControlTrace(const Exception& e) = 0;
  virtual bool IsSessionLostError(const QString& text, int userId, int sessionId) = 0;

  bool ServerHelp = false;
};

// The installed handler: set by the first handler constructed, cleared by its destructor.
TQvgBaseMsgHandler* InstalledMsgHandler();
void SetInstalledMsgHandler(TQvgBaseMsgHandler* handler);

TQvgMsgDebug* CreateMsgDebug(const QString& unitName, const QString& methodName, const QString& area,
                             bool clientError, const QString& message, const QString& data);
void CopyMsgDebug(TQvgMsgDebug& dest, const TQvgMsgDebug* source);

int qvMessageDlgText(const QString& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons, int msgNo,
                     TQvgMsgDebug* debug);
int qvMessageDlg(int msgNo, TMsgDlgType dlgType, TMsgDlgButtons buttons, TQvgMsgDebug* debug, bool local);
int qvMessageDlg(int msgNo, TMsgDlgType dlgType, TMsgDlgButtons buttons, TQvgMsgDebug* debug, bool local,
                 const QList<int>& paramIds, const QStringList& paramValues);
int qvShowException(const EQvgException& e);
void qvGetMessage(int msgNo, bool local, const QList<int>& paramIds, const QStringList& paramValues, QString& text);
