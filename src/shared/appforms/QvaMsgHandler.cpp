#include "src/shared/appforms/QvaMsgHandler.h"

#include <QApplication>
#include <QWidget>
#include <memory>

#include "src/shared/appforms/QvaMsgDlg.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgMsgConnection.h"
#include "src/shared/global/QvgResStrings.h"

RTL_CLASS_IMPL(TQvaMsgHandler, TQvgBaseMsgHandler)

std::function<QStringList()> ExceptionStackSource;

namespace {

constexpr int kUnexpectedError = 41280;
constexpr int kInternalError = 41281;
constexpr int kShutDownQuestion = 41000;
constexpr int kUnresolvedKey = 40985;
constexpr int kSessionLost = 40042;
constexpr int kMsgObjectClass = 50;
constexpr int kMsgKeyFact = 905;

QString Caption(TMsgDlgType t) {
  const auto& captions = MsgDialogCaptions();
  return static_cast<size_t>(t) < captions.size() ? captions[static_cast<size_t>(t)] : QString();
}

// The part after the first double quote, less its last character.
QString QuotedPart(const QString& text) {
  QString t = text.mid(text.indexOf(QLatin1Char('"')) + 1);
  t.chop(1);
  return t;
}

QString ExceptionText(const std::exception& e) {
  if (const auto* ex = dynamic_cast<const Exception*>(&e)) return ex->Message();
  return QString::fromUtf8(e.what());
}

int ParseIntOrZero(const QString& text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  return ok ? v : 0;
}

}  // namespace

TraceContext TQvaMsgHandler::StaticTraceContext(const TObject* instance) {
  return TraceContext{StaticClass(), instance, tcMessages};
}

TQvaMsgHandler::TQvaMsgHandler() {
  TraceScope ts("Create", GetTraceContext());
  auto caption = [](int msgNo) { return MakeMenuCaption(LoadResourceString(msgNo, false, false)); };
  auto& buttons = MsgButtonCaptions();
  buttons = {};
  buttons[mbYes] = caption(41328);
  buttons[mbNo] = caption(41329);
  buttons[mbOK] = caption(40715);
  buttons[mbCancel] = caption(40716);
  buttons[mbAbort] = caption(41445);
  buttons[mbNoToAll] = caption(40357);
  buttons[mbYesToAll] = caption(40355);
  buttons[mbHelp] = caption(41447);
  auto& dialogs = MsgDialogCaptions();
  dialogs = {};
  dialogs[mtWarning] = LoadResourceString(41449, false, false);
  dialogs[mtError] = LoadResourceString(41448, false, false);
  dialogs[mtInformation] = LoadResourceString(41451, false, false);
  dialogs[mtConfirmation] = LoadResourceString(41450, false, false);
}

TQvaMsgHandler::~TQvaMsgHandler() = default;

void TQvaMsgHandler::TraceMessage(const QString& text, TMsgDlgType dlgType, const TQvgMsgDebug* debug) {
  QString source;
  if (debug)
    source = QStringLiteral("SOURCE= Class: %1, Func: %2, Area: %3").arg(debug->UnitName, debug->MethodName, debug->Area);
  QvgTrace()->WriteMsg(QStringLiteral("MESSAGE (%1) displayed: %2 [%3]").arg(Caption(dlgType), text, source),
                       StaticTraceContext(InstalledMsgHandler()), false);
}

int TQvaMsgHandler::PostDialog(const QString& text, TMsgDlgType dlgType, TMsgDlgButtons buttons, int msgNo,
                               TQvgMsgDebug* debug) {
  TraceScope ts("PostDialog", GetTraceContext());
  std::unique_ptr<TQvgMsgDebug> detail(debug);
  TraceMessage(text, dlgType, detail.get());
  QString shown = text;
  if (msgNo == -1024) {
    shown = QuotedPart(text);
    msgNo = MsgNoReadyText512;
  }
  std::unique_ptr<TQvaMsgDlg> dlg = TQvaMsgDlg::Create(shown, dlgType, buttons, msgNo);
  dlg->SetDebug(detail.release());
  CallBeforeDialogHook(this);
  int result = mrNone;
  try {
    result = dlg->ShowModal();
  } catch (...) {
    CallAfterDialogHook(this);
    throw;
  }
  CallAfterDialogHook(this);
  return result;
}

int TQvaMsgHandler::ShowMessageNo(int msgNo, TMsgDlgType dlgType, TMsgDlgButtons buttons, TQvgMsgDebug* debug,
                                  bool local) {
  TraceScope ts("ShowMessageNo", GetTraceContext());
  return ShowBuilt(msgNo, dlgType, buttons, debug, local, {}, {}, 0);
}

int TQvaMsgHandler::ShowMessageParams(int msgNo, TMsgDlgType dlgType, TMsgDlgButtons buttons, TQvgMsgDebug* debug,
                                      bool local, const QList<int>& paramIds, const QStringList& paramValues) {
  TraceScope ts("ShowMessageParams", GetTraceContext());
  return ShowBuilt(msgNo, dlgType, buttons, debug, local, paramIds, paramValues, kUnexpectedError);
}

int TQvaMsgHandler::ShowBuilt(int msgNo, TMsgDlgType dlgType, TMsgDlgButtons buttons, TQvgMsgDebug* debug, bool local,
                              const QList<int>& paramIds, const QStringList& paramValues, int fallbackNo) {
  std::unique_ptr<TQvgMsgDebug> detail(debug);
  QString text;
  try {
    GetMessage(msgNo, local, paramIds, paramValues, text);
    // A message object the server lacks, or holds without text, is read from the message file beside the
    // program, which holds the same catalogue: a box never shows without words.
    if (!local && text.trimmed().isEmpty()) GetMessage(msgNo, true, paramIds, paramValues, text);
    if (DebugSwitch && detail && (msgNo == kUnexpectedError || msgNo == kInternalError)) {
      const int marker = detail->Message.indexOf(QLatin1String("Called Functions:"));
      text += QLatin1Char('\r') + (marker < 0 ? QString() : detail->Message.left(marker));
    }
  } catch (const EQvgException& e) {
    // The dialog is never lost: first the inner error, then the bare number.
    qvShowException(e);
    return PostDialog(QString::number(msgNo), dlgType, buttons, fallbackNo, detail.release());
  }
  return PostDialog(text, dlgType, buttons, msgNo, detail.release());
}

int TQvaMsgHandler::DisplayException(const Exception& e) {
  TraceScope ts("DisplayException", GetTraceContext());
  int result = mrAbort;
  bool shown = false;
  std::unique_ptr<TQvgMsgDebug> detail;
  if (const auto* qe = dynamic_cast<const EQvgException*>(&e)) {
    detail = std::make_unique<TQvgMsgDebug>();
    CopyMsgDebug(*detail, qe->Debug.get());
    if (dynamic_cast<const EQvgFatal*>(qe)) {
      QString text;
      if (qe->MsgNo > 0) {
        try {
          GetMessage(qe->MsgNo, qe->LocalMsg, qe->ParamIds, qe->ParamValues, text);
          text += QStringLiteral("\r\n") + LoadResourceString(kShutDownQuestion, false, false);
        } catch (const std::exception& inner) {
          text = QStringLiteral(
                     "An unexpected error has occurred while attempting to retrieve the message for error %1.\r\n"
                     "The error is \"%2\".\r\nDo you wish to shut down the application now?")
                     .arg(qe->MsgNo)
                     .arg(ExceptionText(inner));
        }
      } else {
        text = qe->Message();
      }
      result = PostDialog(text, mtError, {mbYes, mbNo}, qe->MsgNo, detail.release());
      shown = true;
    } else if (qe->ParamIds.isEmpty()) {
      if (qe->MsgNo > 0) {
        result = ShowMessageNo(qe->MsgNo, mtError, {mbOK}, detail.release(), qe->LocalMsg);
        shown = true;
      } else if (qe->MsgNo == MsgNoReadyText512 || qe->MsgNo == MsgNoReadyText) {
        result = PostDialog(qe->Message(), mtError, {mbOK}, qe->MsgNo, detail.release());
        shown = true;
      }
    } else {
      result = ShowMessageParams(qe->MsgNo, mtError, {mbOK}, detail.release(), qe->LocalMsg, qe->ParamIds,
                                 qe->ParamValues);
      shown = true;
    }
  }
  if (!shown) {
    // A foreign exception, or one of ours without a number to show.
    if (!detail) detail = std::make_unique<TQvgMsgDebug>();
    if (detail->UnitName.isEmpty()) detail->UnitName = QString::fromLatin1(ClassName());
    if (detail->MethodName.isEmpty()) detail->MethodName = QStringLiteral("DisplayException");
    if (detail->Area.isEmpty()) detail->Area = QStringLiteral("Core Client Error");
    detail->ClientError = true;
    detail->Message = e.Message() + QStringLiteral("\r\n") + detail->Message;
    result = ShowMessageParams(kUnexpectedError, mtError, {mbOK}, detail.release(), true, {99}, {QString()});
  }
  return result;
}

int TQvaMsgHandler::MessageNoFromText(const QString& text) {
  QString copy = text;
  int msgNo = 0;
  QString key;
  ExtractMessageKey(copy, msgNo, true, key);
  return msgNo;
}

void TQvaMsgHandler::GetMessageKey(int msgNo, bool local, QString& key) {
  QString keyText;
  if (local || MessageLookupMode == 3) {
    keyText = QString::asprintf("RJ-%.5d", msgNo);
  } else if (MessageLookupMode == 2) {
    if (MessageStrValueHook) keyText = MessageStrValueHook(kMsgObjectClass, msgNo, kMsgKeyFact);
  }
  // Mode 1 would ask the runtime data layer's cache, which this program never creates.
  if (keyText.isEmpty()) keyText = QString::number(msgNo);
  WrapMessageKey(keyText, key);
}

void TQvaMsgHandler::GetMessage(int msgNo, bool local, const QList<int>& paramIds, const QStringList& paramValues,
                                QString& text) {
  if (local) {
    if (!paramIds.isEmpty())
      BuildMessage(msgNo, paramIds, paramValues, true, text);
    else
      LoadResourceString(msgNo, true, false, text);
    return;
  }
  if (MessageLookupMode == 2 && MessageFormatHook) {
    MessageFormatHook(msgNo, DebugSwitch, paramIds, paramValues, text);
    return;
  }
  text = QStringLiteral("qvMessageDlg: Could not retrieve message %1.").arg(msgNo);
}

int TQvaMsgHandler::MessageNoFromServerText(const QString& text) {
  QString part = QuotedPart(text);
  int msgNo = 0;
  QString key;
  ExtractMessageKey(part, msgNo, true, key);
  return msgNo;
}

EQvgException* TQvaMsgHandler::GetCallStack(Exception& e, std::unique_ptr<EQvgException>& created) {
  EQvgException* result = dynamic_cast<EQvgException*>(&e);
  if (!result) {
    created = std::make_unique<EQvgException>(e.Message(), 0, nullptr);
    result = created.get();
  }
  result->AddDebugText(QStringLiteral("Called Functions:"));
  const QStringList lines = ExceptionStackSource ? ExceptionStackSource() : QStringList();
  for (const QString& line : lines) {
    if (!line.contains(QLatin1String("Line")) || line.contains(QLatin1String("QvgTrace"))) continue;
    result->AddDebugText(line.mid(line.indexOf(QLatin1Char('.')) + 1));
  }
  result->AddDebugText(QString());
  return result;
}

EQvgException* TQvaMsgHandler::GetActiveControlTrace(Exception& e, std::unique_ptr<EQvgException>& created) {
  EQvgException* result = dynamic_cast<EQvgException*>(&e);
  if (!result) {
    created = std::make_unique<EQvgException>(e.Message(), 0, nullptr);
    result = created.get();
  }
  result->AddDebugText(QStringLiteral("Active Control Trace:"));
  QWidget* focused = qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::focusWidget() : nullptr;
  if (!focused) {
    result->AddDebugText(QStringLiteral("No active control"));
  } else {
    for (QWidget* w = focused; w; w = w->parentWidget()) {
      TQvgCtrlDebugInfoList list;
      list.AddUnique(QStringLiteral("ctrl class"), QString::fromLatin1(w->metaObject()->className()));
      if (!w->objectName().isEmpty()) list.AddUnique(QStringLiteral("ctrl name"), w->objectName());
      if (auto* info = dynamic_cast<IQvgCtrlDebugInfo*>(w)) info->AddDebugInfo(list);
      QStringList parts;
      for (int i = 0; i < list.Count(); ++i) parts << list.Item(i).AsText();
      result->AddDebugText(parts.join(QStringLiteral(", ")));
    }
  }
  result->AddDebugText(QString());
  return result;
}

bool TQvaMsgHandler::IsSessionLostError(const QString& text, int userId, int sessionId) {
  static const QString kUser = QStringLiteral("User");
  static const QString kAtSession = QStringLiteral("at session");
  static const QString kNotLoggedIn = QStringLiteral("is not logged in");
  if (text.size() < 9) return false;
  const int userPos = text.indexOf(kUser);
  const int sessionPos = text.indexOf(kAtSession);
  const int notLoggedPos = text.indexOf(kNotLoggedIn);
  if (userPos < 0 || sessionPos < 0 || notLoggedPos < 0) return false;
  if (text.mid(4, 5) != QString::number(kSessionLost)) return false;
  const int userStart = userPos + kUser.size() + 1;
  const int sessionStart = sessionPos + kAtSession.size() + 1;
  const int user = ParseIntOrZero(text.mid(userStart, sessionPos - 1 - userStart));
  const int session = ParseIntOrZero(text.mid(sessionStart, notLoggedPos - 1 - sessionStart));
  return user == userId && session == sessionId;
}

void TQvaMsgHandler::ExtractMessageKey(QString& text, int& msgNo, bool lookup, QString& key) {
  const int open = text.indexOf(QLatin1Char('<'));
  const int close = text.indexOf(QLatin1Char('>'));
  if (close <= 1) return;  // no key (also a ">" in the first two places)
  key = text.mid(open + 1, close - 1);
  if (lookup) {
    try {
      IQvgMsgConnection* conn = GlobalMsgConnection();
      if (conn && conn->IsConnected() && !IsClientKey(key)) {
        int resultKey = 0;
        msgNo = conn->GetRefKey(key, kMsgKeyFact, kMsgObjectClass, resultKey) ? resultKey : kUnresolvedKey;
      } else {
        msgNo = KeyToMessageNo(key);
      }
    } catch (...) {
      msgNo = kUnresolvedKey;
      return;
    }
  }
  if (lookup && msgNo == 0) msgNo = ParseIntOrZero(key.mid(1));
  if (msgNo == 0) {
    bool ok = false;
    const int n = key.mid(3, 5).toInt(&ok);
    msgNo = ok ? n : MsgNoReadyText512;
  }
  text = WrapMessageKey(key) + text.mid(close + 1);
}

int TQvaMsgHandler::KeyToMessageNo(const QString& key) {
  if (!key.startsWith(QLatin1String("RJ-"))) return MsgNoReadyText512;
  bool ok = false;
  const int n = key.mid(3, 5).toInt(&ok);
  return ok ? n : MsgNoReadyText512;
}

bool TQvaMsgHandler::IsClientKey(const QString& key) { return IsClientMessageNo(KeyToMessageNo(key)); }

void TQvaMsgHandler::ResolveServerMessage(IQvgMsgConnection* connection, QString& text, int& msgNo) {
  // Structured server texts are resolved through the runtime data layer's
  // cache, which this program never creates: such texts are shown as sent.
  if (connection && connection->StructuredMessages()) return;
  if (msgNo != -1) {
    QString key;
    ExtractMessageKey(text, msgNo, true, key);
  }
}
