#include "src/tools/menu/MenuDetails.h"

#include <QAction>
#include <QBoxLayout>
#include <QGridLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QShortcut>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/HotKey.h"
#include "platform/vcl/StdCtrls.h"
#include "src/comp/IconCombo.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RCommandStep.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/toolkit/FrameMaint.h"
#include "src/toolkit/Maint.h"
#include "src/toolkit/QvaCategories.h"
#include "src/toolkit/ToolHost.h"
#include "src/tools/menu/MenuController.h"
#include "src/tools/menu/MenuFrames.h"
#include "src/tools/menu/OperationFrames.h"

using namespace menu;

namespace {
constexpr int UserLoginFact = 426;

void SetFieldState(QWidget* field, bool enabled, bool readOnly) {
  field->setEnabled(enabled);
  if (auto* e = dynamic_cast<TQvEdit*>(field)) e->SetReadOnly(readOnly);
  if (auto* c = dynamic_cast<TQvComboBox*>(field)) c->SetReadOnly(readOnly);
  if (auto* b = dynamic_cast<TQvCheckBox*>(field)) b->SetReadOnly(readOnly);
  if (auto* l = dynamic_cast<TQvListBox*>(field)) l->SetReadOnly(readOnly);
}

// The entries of the main window's menu whose shortcuts yield to the shortcut box.
QList<QAction*> MainMenuEntries() {
  QList<QAction*> entries;
  QObject* main = ToolHost() ? ToolHost()->ToolOwner() : nullptr;
  auto* bar = main ? main->findChild<QMenuBar*>(QStringLiteral("mnuMain")) : nullptr;
  if (!bar) return entries;
  for (QAction* top : bar->actions()) {
    QMenu* menu = top->menu();
    const QString name = menu ? menu->objectName() : QString();
    if (!menu || name == QLatin1String("mnuWindow") || name == QLatin1String("mnuWindows")) continue;
    for (QAction* entry : menu->actions())
      if (!entry->isSeparator()) entries.append(entry);
  }
  return entries;
}
}  // namespace

TMenuDetailsFrame::TMenuDetailsFrame(QObject* owner) : TDetailsFrame(owner) {
  gpMenuAttributes = Named(new TGroupBox(this), "gpMenuAttributes");
  gpMenuAttributes->SetCaption(QStringLiteral("Details"));
  Panel1 = Named(new TPanel(gpMenuAttributes), "Panel1");
  auto* groupBox = new QVBoxLayout(gpMenuAttributes);
  groupBox->setContentsMargins(4, 4, 4, 4);
  groupBox->addWidget(Panel1);
  auto* grid = new QGridLayout(Panel1);
  grid->setContentsMargins(6, 6, 6, 6);
  const auto edit = [this](const char* name, bool readOnly = false) {
    auto* e = Named(new TQvEdit(Panel1), name);
    e->SetReadOnly(readOnly);
    return e;
  };
  const auto combo = [this](const char* name) {
    auto* c = Named(new TQvComboBox(Panel1), name);
    c->SetStyle(csDropDownList);
    c->SetSorted(true);
    return c;
  };
  const auto label = [this, grid](int row, int column, const QString& caption, QWidget* field) {
    auto* l = new TLabel(Panel1);
    l->SetCaption(caption);
    l->SetFocusControl(field);
    grid->addWidget(l, row, column * 2);
    grid->addWidget(field, row, column * 2 + 1);
    return l;
  };
  edtCaption = edit("edtCaption");
  edtDesc = edit("edtDesc");
  edtDesc->SetMaxLength(100);
  cmbOp = combo("cmbOp");
  btnOperationPopup = Named(new TButton(Panel1), "btnOperationPopup");
  btnOperationPopup->SetCaption(QStringLiteral("View"));
  edtGrpIdx = edit("edtGrpIdx");
  edtGrpIdx->SetText(QStringLiteral("0"));
  hkyShortCut = Named(new THotKey(Panel1), "hkyShortCut");
  btnSet = Named(new TButton(Panel1), "btnSet");
  btnSet->SetCaption(QStringLiteral("Set"));
  cmbIcon = combo("cmbIcon");
  cmbIcon->SetStyle(csOwnerDrawFixed);
  cmbIcon->setToolTip(QStringLiteral("Leave blank to use Operation's icon"));
  cmbIcon->OnDrawItem = [](TComboBox* c, int i, const QRect& r, TOwnerDrawState s) { DrawIconComboItem(c, i, r, s); };
  cbxDisplayIcon = Named(new TQvCheckBox(Panel1), "cbxDisplayIcon");
  cbxDisplayIcon->SetCaption(QStringLiteral("Display Icon"));
  cbxVisible = Named(new TQvCheckBox(Panel1), "cbxVisible");
  cbxVisible->SetCaption(QStringLiteral("Visible"));
  cmbSecurityGroup = combo("cmbSecurityGroup");
  lbxCategories = Named(new TQvListBox(Panel1), "lbxCategories");
  lbxCategories->setMaximumHeight(54);
  btnEditCateg = Named(new TButton(Panel1), "btnEditCateg");
  btnEditCateg->SetCaption(QStringLiteral("Edit categories"));
  edtObjKey = edit("edtObjKey", true);
  edtLastMod = edit("edtLastMod", true);
  edtLastModUser = edit("edtLastModUser", true);
  edtVersion = edit("edtVersion", true);
  edtObsolete = edit("edtObsolete", true);

  // Two columns of fields: label and field at 0 and 1 (buttons beside them at 2), at 3 and 4.
  label(0, 0, QStringLiteral("Caption"), edtCaption);
  lblOperation = label(1, 0, QStringLiteral("Operation"), cmbOp);
  grid->addWidget(btnOperationPopup, 1, 2);
  label(2, 0, QStringLiteral("Description"), edtDesc);
  lblGrpIdx = label(3, 0, QStringLiteral("Group Index"), edtGrpIdx);
  lblShortCut = label(4, 0, QStringLiteral("ShortCut Key"), hkyShortCut);
  grid->addWidget(btnSet, 4, 2);
  label(5, 0, QStringLiteral("Icon"), cmbIcon);
  grid->addWidget(cbxDisplayIcon, 5, 2);
  grid->addWidget(cbxVisible, 6, 1);
  label(7, 0, QStringLiteral("Security Group"), cmbSecurityGroup);
  label(8, 0, QStringLiteral("Categories"), lbxCategories);
  grid->addWidget(btnEditCateg, 8, 2, Qt::AlignTop | Qt::AlignLeft);
  const auto right = [this, grid](int row, const QString& caption, QWidget* field) {
    auto* l = new TLabel(Panel1);
    l->SetCaption(caption);
    l->SetFocusControl(field);
    grid->addWidget(l, row, 3);
    grid->addWidget(field, row, 4);
    return l;
  };
  right(0, QStringLiteral("Key"), edtObjKey);
  lblLastMod = right(1, QStringLiteral("Last Modified"), edtLastMod);
  right(2, QStringLiteral("Last Modified User"), edtLastModUser);
  right(3, QStringLiteral("Version"), edtVersion);
  lblObsolete = label(9, 0, QStringLiteral("Obsolete"), edtObsolete);
  lblObsolete->hide();
  edtObsolete->hide();
  // The right column shows stored values whole: a date and time is its widest.
  FitDateTimeField(edtLastMod);
  const int shown = edtLastMod->minimumWidth();
  for (QWidget* w : {edtObjKey, edtLastMod, edtLastModUser, edtVersion}) w->setMinimumWidth(shown);
  // A caption or description shows at least a short one whole.
  for (QWidget* w : {edtCaption, edtDesc}) w->setMinimumWidth(shown);
  grid->setColumnStretch(1, 2);
  grid->setColumnStretch(4, 1);
  grid->setRowStretch(10, 1);

  GroupBox1 = Named(new TGroupBox(this), "GroupBox1");
  GroupBox1->SetCaption(QStringLiteral("Debug"));
  auto* debug = new QHBoxLayout(GroupBox1);
  const auto debugLabel = [this, debug](const char* name, const QString& caption) {
    auto* l = Named(new TLabel(GroupBox1), name);
    l->SetCaption(caption);
    debug->addWidget(l);
    return l;
  };
  lblParent = debugLabel("lblParent", QStringLiteral("Parent"));
  lblCategory = debugLabel("lblCategory", QStringLiteral("Category"));
  lblSibPos = debugLabel("lblSibPos", QStringLiteral("Sib Pos"));
  lblGroupIdx = debugLabel("lblGroupIdx", QStringLiteral("Grp Idx"));
  GroupBox1->SetVisible(false);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(2, 2, 2, 2);
  outer->addWidget(gpMenuAttributes, 1);
  outer->addWidget(GroupBox1);

  const QList<TControl*> fields = {edtCaption, edtDesc,  cmbOp,      edtGrpIdx,        hkyShortCut,  cmbIcon,
                                   cbxDisplayIcon, cbxVisible, cmbSecurityGroup, lbxCategories};
  for (TControl* field : fields) field->OnExit = [this](QObject* s) { ControlOnExit(s); };
  for (TEdit* e : {static_cast<TEdit*>(edtCaption), static_cast<TEdit*>(edtDesc), static_cast<TEdit*>(edtGrpIdx)})
    e->OnChange = [this](QObject* s) { ControlOnChange(s); };
  for (TComboBox* c : {static_cast<TComboBox*>(cmbOp), static_cast<TComboBox*>(cmbIcon),
                       static_cast<TComboBox*>(cmbSecurityGroup)})
    c->OnChange = [this](QObject* s) { ControlOnChange(s); };
  for (TCheckBox* b : {static_cast<TCheckBox*>(cbxDisplayIcon), static_cast<TCheckBox*>(cbxVisible)})
    b->OnClick = [this](QObject* s) { ControlOnChange(s); };
  hkyShortCut->OnChange = [this](QObject* s) { ControlOnChange(s); };
  hkyShortCut->OnEnter = [this](QObject*) { hkyShortCutEnter(); };
  hkyShortCut->OnExit = [this](QObject* s) {
    hkyShortCutExit();
    ControlOnExit(s);
  };
  btnSet->OnClick = [this](QObject*) { btnSetClick(); };
  btnEditCateg->OnClick = [this](QObject*) { btnEditCategClick(); };
  btnOperationPopup->OnClick = [this](QObject*) { btnOperationPopupClick(); };
  Panel1->installEventFilter(this);
  // Desktops may take Ctrl+Alt clicks for themselves: the keyboard's way to the Debug box.
  auto* debugKey = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+D")), this);
  debugKey->setContext(Qt::WidgetWithChildrenShortcut);
  QObject::connect(debugKey, &QShortcut::activated, this, [this] {
    FDebugArmed = true;
    Panel1DblClick();
  });
  resize(520, 400);
}

TMenuDetailsFrame::~TMenuDetailsFrame() {
  if (TMenuController* c = MenuController()) {
    delete c->OperationDialog.data();
    c->OperationDialog = nullptr;
  }
  qDeleteAll(FOperationControllers);
  FOperationControllers.clear();
}

TMenuController* TMenuDetailsFrame::MenuController() const { return dynamic_cast<TMenuController*>(FrController()); }

TOperationDetailsFrame* TMenuDetailsFrame::OperationFrame() const {
  TMenuController* c = MenuController();
  return c && c->OperationDialog ? dynamic_cast<TOperationDetailsFrame*>(c->OperationDialog->Frame) : nullptr;
}

int TMenuDetailsFrame::CurrentItem() const { return FrController() ? FrController()->ObjKey : 0; }

void TMenuDetailsFrame::Initialise(const QList<TFrameController*>& controllers, QWidget* owner) {
  TDetailsFrame::Initialise(controllers, owner);
  FMenuKind = MainFormMenu;
  edtDesc->SetTag(TagDescription);
  edtCaption->SetTag(TagCaption);
  cmbOp->SetTag(TagOperation);
  btnSet->SetTag(TagSet);
  hkyShortCut->SetTag(TagShortCut);
  edtGrpIdx->SetTag(TagGroupIndex);
  cbxDisplayIcon->SetTag(TagDisplayIcon);
  cmbIcon->SetTag(TagIcon);
  cbxVisible->SetTag(TagVisible);
  cmbSecurityGroup->SetTag(TagSecurityGroup);
  lbxCategories->SetTag(TagCategories);
  edtVersion->SetTag(TagVersion);
  UpdateControlStates();
}

// ---- Showing

void TMenuDetailsFrame::DisplayObject() {
  TDetailsFrame::DisplayObject();
  FDisplaying = true;
  FillCombos();
  TRDataMan* dm = GetDataMan();
  const int key = CurrentItem();
  const auto intOf = [&](int fact) { return dm->IsNull(MenuClass, key, fact) ? 0 : dm->GetObjIntVal(MenuClass, key, fact); };
  const auto textOf = [&](int fact) {
    QString text;
    dm->GetObjStrValRC(MenuClass, key, fact, text);
    return text;
  };
  if (dm->ObjNotFound(MenuClass, key)) {
    for (TQvEdit* e : {edtCaption, edtDesc, edtGrpIdx, edtObjKey, edtLastMod, edtLastModUser, edtVersion}) e->SetText({});
    for (TQvComboBox* c : {cmbOp, cmbIcon, cmbSecurityGroup}) c->SetItemIndex(-1);
    lbxCategories->Clear();
    hkyShortCut->SetHotKey(0);
    cbxDisplayIcon->SetChecked(false);
    cbxVisible->SetChecked(false);
  } else {
    const bool topLevel = intOf(ParentFact) == 0;
    lblGrpIdx->setVisible(topLevel);
    edtGrpIdx->setVisible(topLevel);
    const bool header = MenuController() && MenuController()->HasSubItems(key);
    for (QWidget* w : {static_cast<QWidget*>(cbxDisplayIcon), static_cast<QWidget*>(cmbIcon),
                       static_cast<QWidget*>(lblOperation), static_cast<QWidget*>(cmbOp),
                       static_cast<QWidget*>(btnOperationPopup), static_cast<QWidget*>(lblShortCut),
                       static_cast<QWidget*>(hkyShortCut), static_cast<QWidget*>(btnSet)})
      w->setVisible(!header);
    if (FDebugDisplay) {
      QString name;
      dm->GetObjectName(MenuClass, key, name);
      edtDesc->SetText(QStringLiteral("Name = (") + name + QStringLiteral(")"));
    } else {
      edtDesc->SetText(textOf(DescriptionFact));
    }
    edtCaption->SetText(textOf(CaptionFact));
    TNameChangeEvent nameEvent(this, edtCaption->Text());
    BroadcastEvent(nameEvent);
    if (dm->IsObsolete(MenuClass, key)) {
      lblLastMod->SetCaption(QStringLiteral("Obsolete Date"));
      edtLastMod->SetText(dm->IsNull(MenuClass, key, ObsoleteDateFact) ? QString() : textOf(ObsoleteDateFact));
    } else {
      lblLastMod->SetCaption(QStringLiteral("Last Modified"));
      edtLastMod->SetText(textOf(LastModifiedFact));
    }
    const int user = intOf(LastModUserFact);
    if (user < 1) {
      edtLastModUser->SetText({});
    } else {
      dm->GetFullObject(UserClass, user, false, false);
      QString login;
      dm->GetObjStrValRC(UserClass, user, UserLoginFact, login);
      edtLastModUser->SetText(login);
    }
    edtVersion->SetText(textOf(VersionFact));
    FillCategoryListBox(lbxCategories, MenuClass, key);
    edtGrpIdx->SetText(QString::number(intOf(GroupIndexFact)));
    hkyShortCut->SetHotKey(quint16(intOf(ShortCutFact)));
    cbxDisplayIcon->SetChecked(intOf(DisplayIconFact) > 0);
    cbxVisible->SetChecked(intOf(VisibleFact) > 0);
    const int op = intOf(OperationFact);
    SelectComboObject(cmbOp, op);
    UpdateOperationButton(op);
    TObjectChangeEvent opEvent(this, op, 0);
    BroadcastEvent(opEvent);
    SelectComboObject(cmbIcon, intOf(IconFact));
    SelectComboObject(cmbSecurityGroup, intOf(SecurityGroupFact));
    edtObjKey->SetText(QString::number(key));
    lblParent->SetCaption(QStringLiteral("Parent: %1").arg(intOf(ParentFact)));
    lblCategory->SetCaption(QStringLiteral("Category: %1").arg(intOf(KindFact)));
    lblSibPos->SetCaption(QStringLiteral("Sib Pos: %1").arg(intOf(SiblingPositionFact)));
    lblGroupIdx->SetCaption(QStringLiteral("Grp Idx: %1").arg(edtGrpIdx->Text()));
  }
  UpdateControlStates();
  FDisplaying = false;
}

void TMenuDetailsFrame::UpdateControlStates() {
  TRDataMan* dm = GetDataMan();
  const int key = CurrentItem();
  const bool missing = dm->ObjNotFound(MenuClass, key);
  const bool readOnly = missing || dm->IsObsolete(MenuClass, key) || !dm->IsClassLocked(MenuClass) ||
                        dm->IsSystemObject(MenuClass, key, true);
  for (QWidget* w : QList<QWidget*>{edtCaption, edtDesc, edtGrpIdx, cbxDisplayIcon, cbxVisible, cmbOp, cmbSecurityGroup,
                                    lbxCategories})
    SetFieldState(w, !missing, readOnly);
  for (TQvEdit* e : {edtObjKey, edtLastMod, edtLastModUser, edtVersion}) SetFieldState(e, !missing, true);
  btnOperationPopup->setEnabled(!missing);
  for (QWidget* w : QList<QWidget*>{hkyShortCut, btnSet, btnEditCateg}) w->setEnabled(!missing && !readOnly);
  SetFieldState(cmbIcon, !missing && cbxDisplayIcon->Checked(), readOnly);
}

void TMenuDetailsFrame::UpdateOperationButton(int op) {
  TRDataMan* dm = GetDataMan();
  const int key = CurrentItem();
  QString caption = QStringLiteral("View");
  if (dm->IsClassLocked(MenuClass) && !dm->ObjNotFound(MenuClass, key) && !dm->IsObsolete(MenuClass, key))
    caption = op <= 0 ? QStringLiteral("New") : QStringLiteral("Edit");
  btnOperationPopup->SetCaption(caption);
}

void TMenuDetailsFrame::FillCombos() {
  FillOperationCombo(0);
  if (cmbIcon->Items().Count() == 0) FillIconCombo(cmbIcon);
  FillSecurityGroupCombo();
}

void TMenuDetailsFrame::FillOperationCombo(int extraKey) {
  TRDataMan* dm = GetDataMan();
  cmbOp->Items().Clear();
  cmbOp->Items().AddObject(QString(), 0);
  dm->GetAllFull(OperationClass);
  int key = 0;
  dm->ObjIterInit(OperationClass, key);
  while (dm->ObjIterNext(OperationClass, key)) {
    if (dm->IsObsolete(OperationClass, key) && key != extraKey) continue;
    QString type, name;
    dm->GetObjStrValRC(OperationClass, key, OpTypeFact, type);
    if (key != extraKey && !IsOperationTypeOfKind(FMenuKind, type)) continue;
    dm->GetObjectName(OperationClass, key, name);
    cmbOp->Items().AddObject(name, key);
  }
}

void TMenuDetailsFrame::FillSecurityGroupCombo() {
  TRDataMan* dm = GetDataMan();
  cmbSecurityGroup->Items().Clear();
  dm->GetNames(SecurityGroupClass);
  int key = 0;
  dm->ObjIterInit(SecurityGroupClass, key);
  while (dm->ObjIterNext(SecurityGroupClass, key)) {
    if (dm->IsObsolete(SecurityGroupClass, key)) continue;
    QString name;
    dm->GetObjectName(SecurityGroupClass, key, name);
    cmbSecurityGroup->Items().AddObject(name, key);
  }
}

// ---- Change protocol

void TMenuDetailsFrame::ControlOnChange(QObject* sender) {
  auto* control = dynamic_cast<TControl*>(sender);
  if (!control) return;
  if (control->Tag() == TagDisplayIcon) cmbIcon->setEnabled(cbxDisplayIcon->Checked());
  TMenuController* c = MenuController();
  if (FDisplaying || !c) return;
  TRDataMan* dm = GetDataMan();
  const int key = CurrentItem();
  if (dm->ObjNotFound(MenuClass, key) || c->PendingTag == control->Tag()) {
    if (control->Tag() == TagOperation) ControlOnExit(sender);
    return;
  }
  if (BeginUpdates(MenuClass, key) != 1 || CurrentItem() != key) return;
  c->PendingTag = dm->ObjNotFound(MenuClass, key) ? 0 : control->Tag();
  UpdateOpButtons();
  if (control->Tag() == TagOperation) ControlOnExit(sender);
}

void TMenuDetailsFrame::ControlOnExit(QObject* sender) { TDetailsFrame::ControlOnExit(sender); }

bool TMenuDetailsFrame::DataChangeControl(QObject* control) {
  TMenuController* c = MenuController();
  if (!c || !c->DataChangeControl(control)) return false;
  const int tag = vcl::TagOf(control);
  if (tag == TagCaption) {
    if (auto* edit = dynamic_cast<TEdit*>(control)) {
      TNameChangeEvent event(this, edit->Text());
      BroadcastEvent(event);
    }
  } else if (tag == TagOperation) {
    const int i = cmbOp->ItemIndex();
    const int op = i < 0 ? 0 : static_cast<int>(cmbOp->Items().Objects(i));
    TObjectChangeEvent event(this, op, 0);
    BroadcastEvent(event);
    UpdateOperationButton(op);
  } else if (tag == TagShortCut) {
    TRDataMan* dm = GetDataMan();
    hkyShortCut->SetHotKey(quint16(dm->GetObjIntVal(MenuClass, CurrentItem(), ShortCutFact)));
  } else if (tag == TagDisplayIcon) {
    cmbIcon->setEnabled(cbxDisplayIcon->Checked());
  }
  FillCategoryListBox(lbxCategories, MenuClass, CurrentItem());
  return true;
}

void TMenuDetailsFrame::btnSetClick() {
  TMenuController* c = MenuController();
  const int key = CurrentItem();
  if (!c || BeginUpdates(MenuClass, key) != 1 || CurrentItem() != key) return;
  if (DataChangeControl(hkyShortCut)) {
    c->PendingTag = 0;
  } else {
    ShowValidationErrors();
    DisplayObject();
    hkyShortCut->SetFocus();
  }
}

void TMenuDetailsFrame::btnEditCategClick() {
  const int key = CurrentItem();
  if (!ApplyDefaultCategory(static_cast<QObject*>(this), lbxCategories, MenuClass, key)) return;
  QStringList current, result;
  for (int i = 0; i < lbxCategories->Count(); ++i) current << lbxCategories->Strings(i);
  TQvafrmCategories dialog(this);
  if (dialog.EditCategories(current, result, MenuClass, key) != mrOk) return;
  if (BeginUpdates(MenuClass, key) != 1) return;
  lbxCategories->Clear();
  for (const QString& category : result) lbxCategories->Add(category);
  if (!DataChangeControl(lbxCategories)) ShowValidationErrors();
}

// ---- The operation dialog

int TMenuDetailsFrame::CreateNewOperation() {
  setFocus(Qt::OtherFocusReason);
  TRDataMan* dm = GetDataMan();
  TMenuController* c = MenuController();
  if (!c || !c->TFrameController::StartUpdate(OperationClass, NewObjectKey)) {
    DisplayObject();
    return 0;
  }
  if (!dm->IsClassLocked(OperationClass)) return 0;
  const int key = dm->NewObject(OperationClass);
  if (dm->ObjNotFound(OperationClass, key)) return key > 0 ? 0 : key;
  const QString name = QStringLiteral("New Operation %1").arg(key);
  dm->SetObjVal(OperationClass, key, OpNameFact, 0, name);
  dm->SetObjVal(OperationClass, key, OpDisplayNameFact, 0, name);
  dm->SetFull(OperationClass, key);
  dm->SetModified(OperationClass, key);
  return key;
}

void TMenuDetailsFrame::btnOperationPopupClick() {
  TMenuController* c = MenuController();
  if (!c) return;
  if (c->OperationDialog && c->OperationDialog->Frame && !c->OperationDialog->Frame->ValidateChanges()) return;
  const int i = cmbOp->ItemIndex();
  int op = i < 0 ? 0 : static_cast<int>(cmbOp->Items().Objects(i));
  const int key = CurrentItem();
  TRDataMan* dm = GetDataMan();
  if (op <= 0) {
    // The item and the operation made for it are one step: the item is locked
    // before the operation is made, a refusal makes none and keeps no lock,
    // and Undo of the item takes the operation away again.
    TRCommandStep step([this](int classKey, int objKey) { return BeginUpdates(classKey, objKey) == 1; });
    if (!step.Add(MenuClass, key).LockAll()) {
      DisplayObject();
      return;
    }
    // Stopped after the lock: nothing is changed, so no lock of the step stays and Undo has nothing to take back.
    if (CurrentItem() != key) {
      step.GiveBack();
      DisplayObject();
      return;
    }
    op = CreateNewOperation();
    if (op < 1) {
      step.GiveBack();
      qvMessageDlgText(QStringLiteral("Error creating new Operation"), mtError, {mbOK}, 0, nullptr);
      return;
    }
    step.Made(OperationClass, op);
    if (!dm->SetObjVal(MenuClass, key, OperationFact, op, QString())) {
      qvMessageDlgText(QStringLiteral("Error while setting Operation fact for Menu Item"), mtError, {mbOK}, 0, nullptr);
      return;
    }
    FDisplaying = true;
    FillOperationCombo(op);
    SelectComboObject(cmbOp, op);
    FDisplaying = false;
    UpdateOperationButton(op);
  }
  ShowOperationDialog(op);
}

void TMenuDetailsFrame::ShowOperationDialog(int op) {
  TMenuController* c = MenuController();
  if (c->OperationDialog) {
    c->OperationDialog->show();
    c->OperationDialog->raise();
    TObjectChangeEvent event(this, op, 0);
    if (c->OperationDialog->Frame) c->OperationDialog->Frame->HandleEvent(event);
    return;
  }
  TfrmFrameMaintDlg* dialog = nullptr;
  try {
    dialog = new TfrmFrameMaintDlg(window(), QStringLiteral("OperationDetails"));
  } catch (...) {
    vcl::HandleException(std::current_exception());
    return;
  }
  c->OperationDialog = dialog;
  if (!CmdLineSwitch(QStringLiteral("noontop"))) dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  auto* controller = new TOperationController;
  FOperationControllers.append(controller);
  controller->Bind(toolhost::GetAdminList(OperationClass), dialog);
  controller->Locked = GetDataMan()->IsClassLocked(OperationClass);
  dialog->SetupFrame(FrameClassOf<TOperationDetailsFrame>(), {controller});
  auto* frame = dynamic_cast<TOperationDetailsFrame*>(dialog->Frame);
  if (frame) frame->SetMenuKind(FMenuKind);
  dialog->OnClose = [this](QObject* form, TCloseAction& action) {
    action = caFree;
    OperationDialogClose(form);
  };
  LinkFrame(dialog->Frame, QStringLiteral("Operation"));
  dialog->Frame->LinkFrame(this);
  dialog->SetCaption(QStringLiteral("Menu Operation Configuration"));
  const QSize wanted = dialog->sizeHint();
  dialog->resize(std::max(wanted.width(), 720), std::max(wanted.height(), 490));
  dialog->show();
  TRDataMan* dm = GetDataMan();
  const int key = CurrentItem();
  if (dm->IsClassLocked(MenuClass) && !dm->ObjNotFound(MenuClass, key) && !dm->IsObsolete(MenuClass, key))
    dialog->Frame->LockRequested();
  TObjectChangeEvent event(this, op, 0);
  dialog->Frame->HandleEvent(event);
}

void TMenuDetailsFrame::OperationDialogClose(QObject* form) {
  if (form && form->objectName() == QLatin1String("OperationDetails"))
    if (TMenuController* c = MenuController()) c->OperationDialog = nullptr;
}

// ---- Events

void TMenuDetailsFrame::NameChange(TNameChangeEvent& event) {
  TDetailsFrame::NameChange(event);
  if (dynamic_cast<TMenuTreeListFrame*>(event.SourceFrame)) {
    const bool displaying = FDisplaying;
    FDisplaying = true;
    edtCaption->SetText(event.NewName);
    FDisplaying = displaying;
  } else if (dynamic_cast<TOperationDetailsFrame*>(event.SourceFrame)) {
    const int i = cmbOp->ItemIndex();
    if (i < 0) return;
    const TItemObject op = cmbOp->Items().Objects(i);
    const bool displaying = FDisplaying;
    FDisplaying = true;
    cmbOp->Items().Delete(i);
    cmbOp->Items().AddObject(event.NewName, op);
    SelectComboObject(cmbOp, op);
    FDisplaying = displaying;
  }
}

void TMenuDetailsFrame::ObjectChanged(TObjectChangeEvent& event) {
  if (dynamic_cast<TMenuTreeListFrame*>(event.SourceFrame)) {
    ShowObject(event.ObjKey);
  } else if (dynamic_cast<TMenuIconListFrame*>(event.SourceFrame)) {
    FMenuKind = event.ObjKey;
    DisplayObject();
    BroadcastEvent(event);
  }
}

// ---- Shortcuts of the main menu

void TMenuDetailsFrame::hkyShortCutEnter() {
  for (QAction* entry : MainMenuEntries()) {
    FSavedShortCuts.append(entry->shortcut());
    entry->setShortcut(QKeySequence());
  }
}

void TMenuDetailsFrame::hkyShortCutExit() {
  const QList<QAction*> entries = MainMenuEntries();
  for (int i = 0; i < entries.size() && !FSavedShortCuts.isEmpty(); ++i) entries[i]->setShortcut(FSavedShortCuts.takeFirst());
  FSavedShortCuts.clear();
}

// ---- Debug display

void TMenuDetailsFrame::Panel1MouseUp(Qt::KeyboardModifiers held) {
  FDebugArmed = (held & Qt::ControlModifier) && (held & Qt::AltModifier);
}

void TMenuDetailsFrame::Panel1DblClick() {
  if (!FDebugArmed) return;
  FDebugDisplay = !FDebugDisplay;
  ShowDebugGroup(FDebugDisplay);
  DisplayObject();
}

void TMenuDetailsFrame::ShowDebugGroup(bool show) { GroupBox1->SetVisible(show); }

bool TMenuDetailsFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Panel1) {
    if (event->type() == QEvent::MouseButtonRelease)
      Panel1MouseUp(static_cast<QMouseEvent*>(event)->modifiers());
    else if (event->type() == QEvent::MouseButtonDblClick) {
      Panel1DblClick();
      return true;
    }
  }
  return TDetailsFrame::eventFilter(watched, event);
}
