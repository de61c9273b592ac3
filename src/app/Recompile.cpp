#include "src/app/Recompile.h"

#include <QVBoxLayout>

#include "src/toolkit/QvaAppMain.h"

Tfrmrecompile::Tfrmrecompile(QObject* owner) : TForm(owner) {
  setObjectName(QStringLiteral("frmrecompile"));
  SetCaption(QStringLiteral("Reloading Configuration"));
  // No Close on the title bar: the notice stays until the reload ends or the user leaves.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint);
  auto* layout = new QVBoxLayout(this);
  lblMessage = new TLabel(this);
  lblMessage->setObjectName(QStringLiteral("lblMessage"));
  lblMessage->SetCaption(QStringLiteral("The server is reloading the configuration data.  Please wait..."));
  btnExit = new TButton(this);
  btnExit->setObjectName(QStringLiteral("btnExit"));
  btnExit->SetCaption(QStringLiteral("Exit Loomstead"));
  btnExit->OnClick = [this](QObject*) { btnExitClick(); };
  layout->addWidget(lblMessage);
  layout->addWidget(btnExit, 0, Qt::AlignHCenter);
  setAttribute(Qt::WA_DeleteOnClose);
  // Centred on the main window.
  if (auto* main = qobject_cast<QWidget*>(owner)) {
    adjustSize();
    move(main->geometry().center() - rect().center());
  }
}

void Tfrmrecompile::btnExitClick() { TerminateApplication(); }

void Tfrmrecompile::CloseDialog() { close(); }
