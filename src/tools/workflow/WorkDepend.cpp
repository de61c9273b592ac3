#include "src/tools/workflow/WorkDepend.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Dialogs.h"

TfrmWorkDepend::TfrmWorkDepend(QObject* owner) : TForm(owner) {
  setObjectName(QStringLiteral("frmWorkDepend"));
  SetCaption(QStringLiteral("Dependencies"));
  resize(270, 194);
  lstDependent = Named(new TListBox(this), "lstDependent");
  Panel1 = Named(new TPanel(this), "Panel1");
  Panel1->setFixedHeight(41);
  btnOk = Named(new TButton(Panel1), "btnOk");
  btnOk->SetCaption(QStringLiteral("&OK"));
  btnOk->SetDefault(true);
  btnOk->SetModalResult(mrOk);
  btnCancel = Named(new TButton(Panel1), "btnCancel");
  btnCancel->SetCaption(QStringLiteral("&Cancel"));
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(mrCancel);
  auto* buttons = new QHBoxLayout(Panel1);
  buttons->addStretch(1);
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  box->addWidget(lstDependent, 1);
  box->addWidget(Panel1);
  OnShow = [this](QObject*) { FormShow(); };
}

void TfrmWorkDepend::FormShow() {
  if (FList) {
    lstDependent->Clear();
    for (const QString& line : *FList) lstDependent->AddObject(line, 0);
  }
  btnOk->setFocus();
}
