#pragma once
// The program's message handler: turns message numbers into texts (client
// messages from the message files, server messages through the data
// manager), decides how each kind of exception is shown, adds the call stack
// and the focused-control trace to error details, recognises the server's
// "not logged in" error and reads message keys at the front of texts.
#include <QString>
#include <QStringList>
#include <functional>

#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgTrace.h"

class IQvgMsgConnection;

// The call stack recorded for the last exception, one line per frame; set by
// the application shell when it switches stack tracking on. Unset: no lines.
extern std::function<QStringList()> ExceptionStackSource;

class TQvaMsgHandler : public TQvgBaseMsgHandler {
  RTL_CLASS(TQvaMsgHandler)
 public:
  // Installs itself when no handler is installed, then loads the button and
  // dialog captions (a missing message file raises here).
  TQvaMsgHandler();
  ~TQvaMsgHandler() override;

  int PostDialog(const QString& text, TMsgDlgType dlgType, TMsgDlgButtons buttons, int msgNo,
                 TQvgMsgDebug* debug) override;
  int ShowMessageNo(int msgNo, TMsgDlgType dlgType, TMsgDlgButtons buttons, TQvgMsgDebug* debug,
                    bool local) override;
  int ShowMessageParams(int msgNo, TMsgDlgType dlgType, TMsgDlgButtons buttons, TQvgMsgDebug* debug, bool local,
                        const QList<int>& paramIds, const QStringList& paramValues) override;
  int DisplayException(const Exception& e) override;
  int MessageNoFromText(const QString& text) override;
  void GetMessageKey(int msgNo, bool local, QString& key) override;
  void GetMessage(int msgNo, bool local, const QList<int>& paramIds, const QStringList& paramValues,
                  QString& text) override;
  int MessageNoFromServerText(const QString& text) override;
  EQvgException* GetCallStack(Exception& e, std::unique_ptr<EQvgException>& created) override;
  EQvgException* GetActiveControlTrace(Exception& e, std::unique_ptr<EQvgException>& created) override;
  bool IsSessionLostError(const QString& text, int userId, int sessionId) override;

  // Operations that need no handler state.
  static void TraceMessage(const QString& text, TMsgDlgType dlgType, const TQvgMsgDebug* debug);
  // Reads the key between "<" and ">" at the front of text: msgNo gets its
  // number (asking the server for keys that are not client keys while
  // connected, 40985 when that fails) and text gets the key re-wrapped.
  static void ExtractMessageKey(QString& text, int& msgNo, bool lookup, QString& key);
  static int KeyToMessageNo(const QString& key);
  static bool IsClientKey(const QString& key);
  // Resolves the key of a message that a connection reports.
  static void ResolveServerMessage(IQvgMsgConnection* connection, QString& text, int& msgNo);

  static TraceContext StaticTraceContext(const TObject* instance);
  TraceContext GetTraceContext() const { return StaticTraceContext(this); }

 private:
  // Builds the text and shows it; when building raises, shows that error and
  // then the bare number under fallbackNo.
  int ShowBuilt(int msgNo, TMsgDlgType dlgType, TMsgDlgButtons buttons, TQvgMsgDebug* debug, bool local,
                const QList<int>& paramIds, const QStringList& paramValues, int fallbackNo);
};
