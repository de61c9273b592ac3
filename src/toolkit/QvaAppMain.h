#pragma once
// The application main-form base shared with other clients of the server: the
// two connections, the diagnostic switches, the application's exception
// handler and the display of the messages the connections raise. Also the
// application object, which hands exceptions of event handlers to the
// exception handler instead of letting them into the event loop.
#include <QApplication>
#include <exception>
#include <functional>
#include <memory>

#include "platform/vcl/Forms.h"
#include "src/comm/QvcConnection.h"
#include "src/shared/global/QvgFuncs.h"

class TQvaApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override;

  // The application's help event: command 1 asks for the page of a help
  // context (data), any other command for the contents.
  std::function<void(quint16 command, int data, bool& callHelp)> OnHelp;
  // The help of a widget: the help context of the nearest form in its window
  // that has one, else the contents. F1 that no widget took comes here.
  void ShowHelpFor(QWidget* widget);
  // Runs once a key, a shortcut, a click or a drop has been handled, with all it
  // did done (a dialog it opened closed, what the dialog gave written): what shows
  // the data's state follows every change made by the user, whichever way it came.
  std::function<void()> OnInputHandled;

 private:
  int FInputDepth = 0;  // input events being handled, one within another
};

// The application's end was asked for (start-up failure, fatal error, exit):
// the message loop ends, or is never entered.
void TerminateApplication();
bool ApplicationTerminated();
void ResetApplicationTerminated();  // a new start in the same process (tests)

// The item after a switch that names a file: an absolute path starts with "/",
// so only a following "-" item counts as the next switch.
QString CmdLinePathParam(const QString& name);

class TQvaFrmAppMain : public TForm {
 public:
  explicit TQvaFrmAppMain(QObject* owner = nullptr);
  ~TQvaFrmAppMain() override;

  virtual void LogTerminating();
  virtual void InitApplication();
  // The application's exception handler.
  virtual void AppException(QObject* sender, std::exception_ptr error);

  void QvConnectionMessage(TQvcConnection* sender, TQvcAsyncMessageEventType messageType, const QString& msg,
                           TObject* origin);
  void CheckTraceActive();
  // The run-time class name the message details report.
  virtual QString FormClassName() const { return QStringLiteral("TQvaFrmAppMain"); }

  std::unique_ptr<TQvcConnection> QvLangConnection;
  std::unique_ptr<TQvcConnection> QvConnection;
};
