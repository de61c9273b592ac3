#include "src/toolkit/QvaAppMain.h"

#include <QKeyEvent>

#include "platform/rtl/Exception.h"
#include "src/comm/QvcRemoteProc.h"
#include "src/data/RDataMan.h"
#include "src/shared/appforms/QvaMsgHandler.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgResStrings.h"
#include "src/shared/global/QvgTrace.h"

namespace {
bool gTerminated = false;
}

bool TQvaApplication::notify(QObject* receiver, QEvent* event) {
  try {
    const QEvent::Type type = event->type();
    const bool input = type == QEvent::KeyPress || type == QEvent::Shortcut || type == QEvent::MouseButtonRelease ||
                       type == QEvent::MouseButtonDblClick || type == QEvent::Drop;
    // Only the outermost: a click in a dialog that a click opened is part of that click, which is
    // over once the dialog has closed and its caller has written what it gave.
    struct Depth {
      int& Count;
      bool Counted;
      ~Depth() {
        if (Counted) --Count;
      }
    } depth{FInputDepth, input};
    if (input) ++FInputDepth;
    const bool handled = QApplication::notify(receiver, event);
    if (input && FInputDepth == 1 && OnInputHandled) OnInputHandled();
    // F1 is the help key unless a window has a use of its own for it.
    if (event->type() == QEvent::KeyPress && !event->isAccepted()) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier && receiver->isWidgetType()) {
        ShowHelpFor(static_cast<QWidget*>(receiver));
        return true;
      }
    }
    return handled;
  } catch (...) {
    vcl::HandleException(std::current_exception());
    return false;
  }
}

void TQvaApplication::ShowHelpFor(QWidget* widget) {
  if (!OnHelp) return;
  // Within the widget's own window: a window without a page gets the contents.
  int context = 0;
  for (QWidget* w = widget; w && context == 0; w = w->isWindow() ? nullptr : w->parentWidget())
    if (const auto* control = dynamic_cast<const TControl*>(w)) context = control->HelpContext;
  bool callHelp = true;
  // 1 asks for a help context, 3 for the contents.
  OnHelp(context > 0 ? 1 : 3, context, callHelp);
}

void TerminateApplication() {
  gTerminated = true;
  // Not quit(): that asks every window to close and is dropped when one
  // declines (a tool window), leaving the program running with no main window.
  QCoreApplication::exit(0);
}

bool ApplicationTerminated() { return gTerminated; }
void ResetApplicationTerminated() { gTerminated = false; }

QString CmdLinePathParam(const QString& name) {
  // The switch itself may still be written with either prefix.
  QStringList args = CmdLineArgs();
  for (QString& a : args)
    if (a.startsWith(QLatin1Char('/')) && a.mid(1).compare(name, Qt::CaseInsensitive) == 0) a[0] = QLatin1Char('-');
  QString value;
  GetCmdLineParam(args, name, QStringLiteral("-"), value);
  return value;
}

TQvaFrmAppMain::TQvaFrmAppMain(QObject* owner)
    : TForm(owner), QvLangConnection(std::make_unique<TQvcConnection>()),
      QvConnection(std::make_unique<TQvcConnection>()) {
  for (TQvcConnection* c : {QvLangConnection.get(), QvConnection.get()})
    c->OnMessage = [this](TQvcConnection* sender, TQvcAsyncMessageEventType type, const QString& msg,
                          TObject* origin) { QvConnectionMessage(sender, type, msg, origin); };
  vcl::SetMainForm(this);
}

TQvaFrmAppMain::~TQvaFrmAppMain() {
  if (auto* app = dynamic_cast<TQvaApplication*>(QCoreApplication::instance())) app->OnHelp = nullptr;
  vcl::SetExceptionHandler({});
  QueuedCallExceptionHandler = nullptr;
}

void TQvaFrmAppMain::LogTerminating() {
  QvgTrace()->WriteMsg(QStringLiteral("Terminating..."), {nullptr, nullptr, tcVisualControllers}, true);
}

void TQvaFrmAppMain::InitApplication() {
  TQvcConnection* c = QvConnection.get();
  ServerTimeSource = [c] { return c->FetchServerTime(); };
  auto handler = [this](std::exception_ptr e) { AppException(this, e); };
  vcl::SetExceptionHandler(handler);
  QueuedCallExceptionHandler = handler;
  DebugSwitch = CmdLineSwitch(QStringLiteral("debug"));
  ShowMessageKeys = CmdLineSwitch(QStringLiteral("showmsgkeys")) || CmdLineSwitch(QStringLiteral("msgcode"));
  ShowHints = CmdLineSwitch(QStringLiteral("showhints"));
  NQWTraceSwitch = CmdLineSwitch(QStringLiteral("nqwtrace"));
}

void TQvaFrmAppMain::AppException(QObject*, std::exception_ptr error) {
  auto handle = [this](Exception& e) {
    const QString line = QStringLiteral("AppException: %1").arg(e.Message());
    QvgTrace()->WriteMsg(line, {nullptr, nullptr, tcVisualControllers}, true);
    QvgTrace()->WriteMsg(line, {nullptr, nullptr, tcPerformanceTest}, true);
    TQvgBaseMsgHandler* handler = InstalledMsgHandler();
    std::unique_ptr<EQvgException> created;
    EQvgException* shown = handler ? handler->GetActiveControlTrace(e, created) : nullptr;
    if (!shown) {
      created = std::make_unique<EQvgException>(e.Message(), 0);
      shown = created.get();
    }
    if (dynamic_cast<EQvgFatal*>(shown)) {
      // Every later request fails as fatal too: the connections are gone.
      for (TQvcConnection* c : {QvConnection.get(), QvLangConnection.get()})
        if (c->IsConnected()) {
          c->LogoutAtShutdown = false;
          c->Logout();
        }
      if (qvShowException(*shown) == mrYes) {
        LogTerminating();
        TerminateApplication();
      }
      return;
    }
    qvShowException(*shown);
  };
  try {
    std::rethrow_exception(error);
  } catch (const EAbort&) {
    // stops quietly
  } catch (Exception& e) {
    handle(e);
  } catch (const std::exception& e) {
    Exception x(QString::fromLocal8Bit(e.what()));
    handle(x);
  } catch (...) {
    Exception x(QStringLiteral("Unknown exception"));
    handle(x);
  }
}

void TQvaFrmAppMain::QvConnectionMessage(TQvcConnection* sender, TQvcAsyncMessageEventType messageType,
                                         const QString& msg, TObject* origin) {
  if (!sender) return;
  QString text = msg;
  int msgNo = -512;
  TQvaMsgHandler::ResolveServerMessage(sender, text, msgNo);

  QString unit = origin ? QString::fromLatin1(origin->ClassName()) : QString();
  QString data;
  auto* request = dynamic_cast<TQvcRemoteProc*>(origin);
  // A refusal about an object the client knows names it as users know it, on
  // a line of its own under the server's text: the object the request is
  // about, else the one the server's text names (a commit carries many).
  if (messageType == amtError || messageType == amtWarning) {
    QString subject = request && request->ErrorSubject ? request->ErrorSubject() : QString();
    if (subject.isEmpty()) subject = GetDataMan()->RefusalSubject(text);
    if (!subject.isEmpty() && !text.contains(subject)) text += QLatin1Char('\n') + subject;
  }
  if (request) {
    if (!request->ServiceName.isEmpty()) unit += QStringLiteral(" => ") + request->ServiceName;
    data = request->StatusText;
  } else if (auto* message = dynamic_cast<TQvcAsyncMessage*>(origin)) {
    unit += QStringLiteral(" => ") + message->MessageName;
    data = message->Note;
  }
  auto debug = [&] { return new TQvgMsgDebug(false, unit, QString(), QStringLiteral("RPC"), QString(), data); };

  switch (messageType) {
    case amtBroadcast:
    case amtTest:
    case amtInformation:
      qvMessageDlgText(text, mtInformation, {mbOK}, msgNo, debug());
      break;
    case amtError:
      qvMessageDlgText(text, mtError, {mbOK}, msgNo, debug());
      break;
    case amtPrompts:
      break;
    case amtWarning:
      if (request && request->CanOverrideWarnings) {
        const QString question = text + QStringLiteral("  ") + LoadResourceString(40415, ShowMessageKeys, false);
        if (qvMessageDlgText(question, mtWarning, {mbYes, mbNo}, msgNo, debug()) == mrYes) {
          QvgTrace()->WriteMsg(QStringLiteral("Overriding warning for RPC <%1>").arg(unit),
                               request->GetTraceContext(), true);
          request->OverrideWarnings = true;
          request->Call();
        }
      } else {
        qvMessageDlgText(text, mtWarning, {mbOK}, msgNo, debug());
      }
      break;
  }
}

void TQvaFrmAppMain::CheckTraceActive() {
  if (!QvgTrace()->Active()) return;
  auto* debug = new TQvgMsgDebug(true, FormClassName(), QStringLiteral("FormCreate"),
                                 QStringLiteral("Startup"), QString());
  if (qvMessageDlg(41468, mtWarning, {mbYes, mbNo}, debug, true) == mrNo) QvgTrace()->SetActive(false);
}
