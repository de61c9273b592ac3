#include "src/shared/global/QvgMsgFunctions.h"

#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgMsgConnection.h"

RTL_CLASS_IMPL(TQvgMsgDebug, TObject)
RTL_CLASS_IMPL(TQvgBaseMsgHandler, TObject)
RTL_CLASS_IMPL(TQvgCtrlDebugInfo, TObject)

MsgStrValueHook MessageStrValueHook;
MsgRefKeyHook MessageRefKeyHook;
MsgFormatHook MessageFormatHook;

std::array<QString, 11>& MsgButtonCaptions() {
  static std::array<QString, 11> captions;
  return captions;
}

std::array<QString, 5>& MsgDialogCaptions() {
  static std::array<QString, 5> captions;
  return captions;
}

int TQvgCtrlDebugInfoList::AddUnique(const QString& infoName, const QString& infoValue) {
  for (const auto& item : FItems)
    if (item->InfoName == infoName && item->InfoValue == infoValue) return -1;
  FItems.push_back(std::make_unique<TQvgCtrlDebugInfo>(infoName, infoValue));
  return Count() - 1;
}

namespace {
TQvgBaseMsgHandler* gHandler = nullptr;
}

TQvgBaseMsgHandler::TQvgBaseMsgHandler() {
  if (!gHandler) gHandler = this;
}

TQvgBaseMsgHandler::~TQvgBaseMsgHandler() {
  if (gHandler == this) gHandler = nullptr;
}

TQvgBaseMsgHandler* InstalledMsgHandler() { return gHandler; }
void SetInstalledMsgHandler(TQvgBaseMsgHandler* handler) { gHandler = handler; }

TQvgMsgDebug* CreateMsgDebug(const QString& unitName, const QString& methodName, const QString& area,
                             bool clientError, const QString& message, const QString& data) {
  return new TQvgMsgDebug(clientError, unitName, methodName, area, message, data);
}

void CopyMsgDebug(TQvgMsgDebug& dest, const TQvgMsgDebug* source) {
  if (source) {
    dest = *source;
  } else {
    dest = TQvgMsgDebug(true, QString(), QString(), QString(), QString(), QString());
  }
}

int qvMessageDlgText(const QString& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons, int msgNo,
                     TQvgMsgDebug* debug) {
  if (gHandler) return gHandler->PostDialog(msg, dlgType, buttons, msgNo, debug);
  delete debug;
  return MessageDlg(msg, dlgType, buttons, 0);
}

int qvMessageDlg(int msgNo, TMsgDlgType dlgType, TMsgDlgButtons buttons, TQvgMsgDebug* debug, bool local) {
  if (gHandler) return gHandler->ShowMessageNo(msgNo, dlgType, buttons, debug, local);
  delete debug;
  return MessageDlg(QString::asprintf("qvMessageDlg: Messages not initialised cannot display error %d.", msgNo),
                    dlgType, buttons, 0);
}

int qvMessageDlg(int msgNo, TMsgDlgType dlgType, TMsgDlgButtons buttons, TQvgMsgDebug* debug, bool local,
                 const QList<int>& paramIds, const QStringList& paramValues) {
  if (gHandler) return gHandler->ShowMessageParams(msgNo, dlgType, buttons, debug, local, paramIds, paramValues);
  delete debug;
  return MessageDlg(QString::asprintf("qvMessageDlg: Messages not initialised cannot display error %d.", msgNo),
                    dlgType, buttons, 0);
}

int qvShowException(const EQvgException& e) {
  if (gHandler) return gHandler->DisplayException(e);
  return MessageDlg(e.Message(), mtError, {mbOK}, 0);
}

void qvGetMessage(int msgNo, bool local, const QList<int>& paramIds, const QStringList& paramValues, QString& text) {
  if (gHandler) {
    gHandler->GetMessage(msgNo, local, paramIds, paramValues, text);
    return;
  }
  text = QString::asprintf("Message: %d", msgNo);
}

namespace {
IQvgMsgConnection* gConnection = nullptr;
}

IQvgMsgConnection* GlobalMsgConnection() { return gConnection; }
void SetGlobalMsgConnection(IQvgMsgConnection* connection) { gConnection = connection; }
