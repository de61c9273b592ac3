#include "src/tools/classdata/ClassAssocDialog.h"

#include <QBoxLayout>

#include "src/data/FactKeys.h"
#include "src/data/RDataMan.h"

using namespace factkeys;

namespace {

constexpr int cvUsage = 10017;
// The usage bits a class must have to be associated: fact based, extensible and 8; and the static bit.
constexpr int ubFactBased = 1, ubExtensible = 2, ubAssociable = 8, ubStatic = 16;

TLabel* Text(QWidget* parent, QBoxLayout* box, const QString& caption) {
  auto* label = new TLabel(parent);
  label->SetCaption(caption);
  box->addWidget(label);
  return label;
}

}  // namespace

TdlgClassAssocClass::TdlgClassAssocClass(QObject* owner) : TForm(owner) {
  setObjectName(QStringLiteral("dlgClassAssocClass"));
  SetCaption(QStringLiteral("Class Association"));
  auto* box = new QVBoxLayout(this);

  pnlClassAssocCreate = new TPanel(this);
  pnlClassAssocCreate->setObjectName(QStringLiteral("pnlClassAssocCreate"));
  auto* create = new QVBoxLayout(pnlClassAssocCreate);
  Text(pnlClassAssocCreate, create, QStringLiteral("Creating Association with Class "));
  Text(pnlClassAssocCreate, create, QStringLiteral("Class to associate"));
  cmbClassAssocClass = new TComboBox(pnlClassAssocCreate);
  cmbClassAssocClass->setObjectName(QStringLiteral("cmbClassAssocClass"));
  cmbClassAssocClass->SetStyle(csDropDownList);
  cmbClassAssocClass->SetSorted(true);
  create->addWidget(cmbClassAssocClass);
  Text(pnlClassAssocCreate, create, QStringLiteral("This operation creates new fact in both this class and"));
  Text(pnlClassAssocCreate, create, QStringLiteral("associated class to make an association."));
  chkCreateStorage = new TCheckBox(pnlClassAssocCreate);
  chkCreateStorage->setObjectName(QStringLiteral("chkCreateStorage"));
  chkCreateStorage->SetCaption(QStringLiteral("Create Storage"));
  chkCreateStorage->SetChecked(true);
  create->addWidget(chkCreateStorage);
  box->addWidget(pnlClassAssocCreate);

  pnlClassAssocRemove = new TPanel(this);
  pnlClassAssocRemove->setObjectName(QStringLiteral("pnlClassAssocRemove"));
  auto* remove = new QVBoxLayout(pnlClassAssocRemove);
  Text(pnlClassAssocRemove, remove, QStringLiteral("Removing Association from the class"));
  Text(pnlClassAssocRemove, remove, QStringLiteral("Associated class"));
  edtClassAssocClass = new TEdit(pnlClassAssocRemove);
  edtClassAssocClass->setObjectName(QStringLiteral("edtClassAssocClass"));
  edtClassAssocClass->SetReadOnly(true);
  remove->addWidget(edtClassAssocClass);
  Text(pnlClassAssocRemove, remove, QStringLiteral("This operation removes the Association from current class"));
  Text(pnlClassAssocRemove, remove, QStringLiteral("and associated class by removing its facts."));
  pnlClassAssocRemove->SetVisible(false);
  box->addWidget(pnlClassAssocRemove);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  OKBtn = new TButton(this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->SetCaption(QStringLiteral("OK"));
  OKBtn->SetDefault(true);
  CancelBtn = new TButton(this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  CancelBtn->SetCaption(QStringLiteral("Cancel"));
  CancelBtn->SetCancel(true);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  box->addLayout(buttons);

  cmbClassAssocClass->OnDropDown = [this](QObject*) { cmbClassAssocClassDropDown(); };
  cmbClassAssocClass->OnChange = [this](QObject*) { cmbClassAssocClassChange(); };
  OKBtn->OnClick = [this](QObject*) { OKBtnClick(); };
  CancelBtn->OnClick = [this](QObject*) { CancelBtnClick(); };
  OnShow = [this](QObject*) { FormShow(); };
  OnClose = [this](QObject*, TCloseAction& action) { action = CloseAction; };
  FormCreate();
}

void TdlgClassAssocClass::FormCreate() {
  cmbClassAssocClass->Items().Clear();
  SelectedClass = 0;
  CloseAction = caFree;
}

void TdlgClassAssocClass::FormShow() {
  pnlClassAssocRemove->SetVisible(RemoveMode);
  pnlClassAssocCreate->SetVisible(!RemoveMode);
  if (!RemoveMode) return;
  if (AssociatedClass > 0) SelectedClass = 1;
  TRDataMan* dm = GetDataMan();
  if (AssociatedClass > 0 && !dm->ObjNotFound(ClassClass, AssociatedClass)) {
    QString name;
    dm->GetObjectName(ClassClass, AssociatedClass, name);
    edtClassAssocClass->SetText(name);
  }
}

void TdlgClassAssocClass::cmbClassAssocClassDropDown() {
  TRDataMan* dm = GetDataMan();
  const QSignalBlocker quiet(cmbClassAssocClass);
  TComboItems items = cmbClassAssocClass->Items();
  items.Clear();
  int key = 0;
  dm->ObjIterInit(ClassClass, key);
  while (dm->ObjIterNext(ClassClass, key)) {
    if (dm->ObjNotFound(ClassClass, key) || dm->IsObsolete(ClassClass, key)) continue;
    const int usage = dm->GetObjIntVal(ClassClass, key, cvUsage);
    const int wanted = ubFactBased | ubExtensible | ubAssociable;
    if ((usage & wanted) != wanted || ((usage & ubStatic) != 0) != StaticClass) continue;
    QString name;
    dm->GetObjectName(ClassClass, key, name);
    items.AddObject(name, key);
  }
  SelectedClass = 0;
}

void TdlgClassAssocClass::cmbClassAssocClassChange() {
  const int index = cmbClassAssocClass->ItemIndex();
  SelectedClass = index >= 0 ? static_cast<int>(cmbClassAssocClass->Items().Objects(index)) : 0;
}

void TdlgClassAssocClass::OKBtnClick() {
  if (RemoveMode || SelectedClass > 10) {
    // In remove mode without an associated class the result is 0: the dialog stays open.
    SetModalResult(SelectedClass);
    return;
  }
  MessageDlg(QStringLiteral("Please select valid class or Cancel."), mtInformation, {mbOK}, 0);
}

void TdlgClassAssocClass::CancelBtnClick() { SetModalResult(mrCancel); }
