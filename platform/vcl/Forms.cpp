#include "platform/vcl/Forms.h"

#include "platform/vcl/MessageBoxCount.h"

#include <QCloseEvent>
#include <QPointer>
#include <QScreen>

#include "platform/vcl/StdCtrls.h"

TForm::TForm(QObject* owner) : TWinControl<QDialog>(owner) {
  setWindowFlag(Qt::WindowMinMaxButtonsHint);
}

int TForm::ShowModal() {
  FModalResult = mrNone;
  FModal = true;
  struct Reset {
    bool& Flag;
    ~Reset() { Flag = false; }
  } reset{FModal};
  FModalResult = vcl::ShowModal(this);
  return FModalResult;
}

bool TForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TForm::SetModalResult(int result) {
  FModalResult = result;
  if (!FModal || result == mrNone) return;
  // Looked at once the event in progress is done, so that a click handler may
  // still take the result back.
  QMetaObject::invokeMethod(
      this,
      [this] {
        try {
          EndModal();
        } catch (...) {
          vcl::HandleException(std::current_exception());
        }
      },
      Qt::QueuedConnection);
}

void TForm::EndModal() {
  if (!FModal || FModalResult == mrNone || !isVisible()) return;
  TCloseAction action = CloseQuery() ? caHide : caNone;
  if (action != caNone && OnClose) OnClose(this, action);
  if (action == caNone) {
    FModalResult = mrNone;
    return;
  }
  done(FModalResult);
}

void TForm::Close() {
  if (FModal) {
    SetModalResult(mrCancel);
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  if (OnClose) OnClose(this, action);
  switch (action) {
    case caHide: hide(); break;
    case caFree: deleteLater(); break;
    case caMinimize: showMinimized(); break;
    case caNone: break;
  }
}

void TForm::closeEvent(QCloseEvent* event) {
  // Close decides whether and how the form goes.
  event->ignore();
  Close();
}

void TForm::reject() {
  for (QPushButton* p : findChildren<QPushButton*>()) {
    auto* b = dynamic_cast<TButton*>(p);
    if (b && b->Cancel() && b->isVisible() && b->isEnabled()) {
      b->Click();
      return;
    }
  }
}

void TForm::showEvent(QShowEvent* event) {
  TWinControl<QDialog>::showEvent(event);
  if (OnShow) OnShow(this);
}

bool TForm::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) {
    if (OnActivate) OnActivate(this);
    FLeftForMessageBox = false;
  }
  if (event->type() == QEvent::WindowDeactivate) {
    FLeftForMessageBox = vcl::MessageBoxShowing();
    if (OnDeactivate) OnDeactivate(this);
  }
  return TWinControl<QDialog>::event(event);
}

namespace vcl {

namespace {
QPointer<TForm>& MainFormPointer() {
  static QPointer<TForm> form;
  return form;
}
}  // namespace

TForm* MainForm() { return MainFormPointer().data(); }
void SetMainForm(TForm* form) { MainFormPointer() = form; }

void CentreOnMainForm(TForm* form) {
  QRect area;
  if (TForm* main = MainForm())
    area = main->frameGeometry();
  else if (QScreen* screen = form->screen())
    area = screen->availableGeometry();
  if (area.isNull()) return;
  form->move(area.center() - QPoint(form->width() / 2, form->height() / 2));
}

}  // namespace vcl
