#include "src/tools/rules/QvaFrmBusRule.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QShortcut>
#include <tuple>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/StdCtrls.h"
#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/MoreStdCtrls.h"
#include "src/data/RAdminObjList.h"
#include "src/data/RDataMan.h"
#include "src/data/RNodeRegistry.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/toolkit/FrameMaint.h"
#include "src/toolkit/MessageControllers.h"
#include "src/toolkit/MessagePicker.h"
#include "src/toolkit/QvaCategories.h"

namespace {

constexpr int ClassClass = 1, FactClass = 2, MessageClass = 50, GroupClass = 168;
enum : int {
  NameFact = 210001, DisplayNameFact, TypeFact, MessageFact, ClassFact, ExpressionFact, TriggerFact,
  LastUpdateFact, ObsoleteDateFact, ParamsFact = 210012, ParamCountFact, LastModUserFact, LastModifiedFact,
  CategoriesFact, VersionFact, ObjectTypeFact
};
constexpr int FactObjectTypeFact = 20044;
constexpr int MessageTextFact = 194, MessageNameFact = 195, MessageIdFact = 905;
constexpr int MsgObsoleteMessage = 41531, MsgNoRight = 41769;
constexpr int ParamProductName = 89;
constexpr int MaxNameLength = 40;

using treetool::ShowPlain;

}  // namespace

TfrmBusRule::TfrmBusRule(QObject* owner)
    : TfrmClassObjectsMaint(owner, {RuleClass, NameFact, DisplayNameFact, ClassFact}, QStringLiteral("New Business Rule %1")) {
  setObjectName(QStringLiteral("frmBusRule"));
  SetCaption(QStringLiteral("Business Rule Tool"));
  HelpContext = 10023;
  TabSheet1->SetCaption(QStringLiteral("Business Rule"));
  TabSheet2->SetCaption(QStringLiteral("Details"));

  QWidget* p = DetailPanel;
  auto edit = [&](const char* name, int maxLength = 0) {
    auto* e = Named(new TEdit(p), name);
    if (maxLength) e->SetMaxLength(maxLength);
    return e;
  };
  edtName = edit("edtName", MaxNameLength);
  edtDisplayName = edit("edtDisplayName", MaxNameLength);
  edtClass = edit("edtClass");
  edtObjKey = edit("edtObjKey");
  edtLastModified = edit("edtLastModified");
  FitDateTimeField(edtLastModified);
  edtLastModUser = edit("edtLastModUser");
  edtVersion = edit("edtVersion");
  edtMessageName = edit("edtMessageName");
  edtMessageID = edit("edtMessageID");
  rgType = Named(new TRadioGroup(p), "rgType");
  rgType->SetCaption(QStringLiteral("Type"));
  rgType->SetItems({QStringLiteral("Error"), QStringLiteral("Warning"), QStringLiteral("Information")});
  memMessage = Named(new TMemo(p), "memMessage");
  memMessage->SetReadOnly(true);
  memMessage->setMaximumHeight(60);
  memRuleExpression = Named(new TMemo(p), "memRuleExpression");
  chkTriggerOnCommit = Named(new TCheckBox(p), "chkTriggerOnCommit");
  chkTriggerOnCommit->SetCaption(QStringLiteral("Trigger on Commit Only"));
  chkZIncludeStatic = Named(new TCheckBox(p), "chkZIncludeStatic");
  chkZIncludeStatic->SetCaption(QStringLiteral("Include Static Class"));
  chkZIncludeStatic->SetVisible(false);
  cmbObjectType = Named(new TComboBox(p), "cmbObjectType");
  cmbObjectType->SetSorted(true);
  lbxCategories = Named(new TListBox(p), "lbxCategories");
  lbxCategories->setMaximumHeight(40);
  btnMsgZoom = Named(new TButton(p), "btnMsgZoom");
  btnMsgZoom->SetCaption(QStringLiteral("..."));
  btnMsgZoom->setFixedWidth(28);
  btnEditCateg = Named(new TButton(p), "btnEditCateg");
  btnEditCateg->SetCaption(QStringLiteral("Edit categories"));
  grdParamFacts = Named(new TDunmoreStringGrid(p), "grdParamFacts");
  grdParamFacts->SetColCount(2);
  grdParamFacts->SetFixedRows(1);
  grdParamFacts->SetRowCount(2);
  grdParamFacts->SetFixedCols(0);
  grdParamFacts->setMinimumHeight(110);
  cmbFact = Named(new TComboBox(grdParamFacts), "cmbFact");
  cmbFact->SetSorted(true);
  cmbFact->SetVisible(false);
  TSGColumn* factColumn = grdParamFacts->ColumnControls()->Add();
  factColumn->SetColumn(1);
  factColumn->SetControl(cmbFact);
  lblLastModified = NewLabel(p, QStringLiteral("Last Modified"));
  FDateLabel = lblLastModified;
  UseNameControls(edtName, edtDisplayName, NameFact);
  UseTypeGroup(rgType, TypeFact);

  // Labels left of their controls, one per row; the expression takes the rest.
  auto* grid = new QGridLayout(p);
  int row = 0;
  auto put = [&](const QString& label, QWidget* w) {
    grid->addWidget(NewLabel(p, label), row, 0);
    grid->addWidget(w, row++, 1);
  };
  auto putLayout = [&](const QString& label, QLayout* l) {
    grid->addWidget(NewLabel(p, label), row, 0);
    grid->addLayout(l, row++, 1);
  };
  auto pair = [&](QWidget* a, const QString& label, QWidget* b) {
    auto* line = new QHBoxLayout;
    line->addWidget(a, 1);
    line->addWidget(NewLabel(p, label));
    line->addWidget(b, 1);
    return line;
  };
  put(QStringLiteral("Name"), edtName);
  put(QStringLiteral("Display Name"), edtDisplayName);
  putLayout(QStringLiteral("Class"), pair(edtClass, QStringLiteral("Key"), edtObjKey));
  // Fields in pairs and the types in a row: the page shows whole at 1280 x 800.
  putLayout(QStringLiteral("Object Type"), pair(cmbObjectType, QStringLiteral("Version"), edtVersion));
  grid->addWidget(lblLastModified, row, 0);
  grid->addLayout(pair(edtLastModified, QStringLiteral("Last Modified User"), edtLastModUser), row++, 1);
  rgType->SetColumns(3);
  auto* typeLine = new QHBoxLayout;
  typeLine->addWidget(rgType);
  typeLine->addWidget(chkTriggerOnCommit);
  typeLine->addStretch(1);
  grid->addLayout(typeLine, row++, 0, 1, 2);
  // A message's name is often its sentence; its ID is short.
  auto* messageLine = pair(edtMessageName, QStringLiteral("Message ID"), edtMessageID);
  messageLine->setStretch(0, 3);
  putLayout(QStringLiteral("Message Name"), messageLine);
  auto* message = new QHBoxLayout;
  message->addWidget(memMessage, 1);
  message->addWidget(btnMsgZoom, 0, Qt::AlignTop);
  putLayout(QStringLiteral("Message"), message);
  auto* categories = new QHBoxLayout;
  categories->addWidget(lbxCategories, 1);
  categories->addWidget(btnEditCateg, 0, Qt::AlignTop);
  putLayout(QStringLiteral("Categories"), categories);
  grid->addWidget(grdParamFacts, row++, 0, 1, 2);
  grid->addWidget(NewLabel(p, QStringLiteral("Rule Expression")), row++, 0, 1, 2);
  grid->addWidget(memRuleExpression, row, 0, 1, 2);
  grid->setRowStretch(row++, 1);
  grid->addWidget(chkZIncludeStatic, row, 0, 1, 2);
  grid->setColumnStretch(1, 1);
  memRuleExpression->setMinimumHeight(56);

  // Tags: the fact each control edits.
  tvCurrent->SetTag(NameFact);
  edtName->SetTag(NameFact);
  edtDisplayName->SetTag(DisplayNameFact);
  rgType->SetTag(TypeFact);
  memMessage->SetTag(MessageFact);
  memRuleExpression->SetTag(ExpressionFact);
  chkTriggerOnCommit->SetTag(TriggerFact);
  cmbFact->SetTag(ParamsFact);
  lbxCategories->SetTag(CategoriesFact);
  cmbObjectType->SetTag(ObjectTypeFact);

  for (TEdit* e : {edtName, edtDisplayName}) {
    e->OnChange = [this](QObject* s) { AllControlOnChange(s); };
    e->OnExit = [this](QObject* s) { AllControlOnExit(s); };
  }
  memRuleExpression->OnChange = [this](QObject* s) { AllControlOnChange(s); };
  memRuleExpression->OnExit = [this](QObject* s) { AllControlOnExit(s); };
  // Choices are written as they are made.
  rgType->OnClick = [this](QObject* s) { AllControlModifyOnChange(s); };
  chkTriggerOnCommit->OnClick = [this](QObject* s) { AllControlModifyOnChange(s); };
  cmbObjectType->OnChange = [this](QObject* s) { AllControlModifyOnChange(s); };
  cmbFact->OnChange = [this](QObject* s) { AllControlModifyOnChange(s); };
  grdParamFacts->OnSelectCell = [this](QObject*, int, int, TCellOptions& options) { options = FCellOptions; };
  btnMsgZoom->OnClick = [this](QObject*) { btnMsgZoomClick(); };
  btnEditCateg->OnClick = [this](QObject*) { btnEditCategClick(); };
  chkZIncludeStatic->OnClick = [this](QObject*) { chkZIncludeStaticClick(); };

  tvCurrent->OnEditing = [this](QObject*, TTreeNode* node, bool& allow) {
    Traced trace(this, "tvCurrentEditing");
    FLabelEditing = true;
    const int key = node && node->Level() == 1 ? static_cast<int>(node->Data()) : 0;
    allow = false;
    if (key <= 0 || GetDataMan()->IsSystemObject(RuleClass, key, true)) return;
    const int r = BeginUpdates(RuleClass, key);
    if (r == 0) {
      ShowDetails();
    } else if (r == 1 && GetDataMan()->IsLocked(RuleClass, key)) {
      allow = true;
      FPendingTag = NameFact;
    }
    FLabelEditing = allow;
    UpdateOpButtons();
  };
  // The hidden switch: Ctrl and Alt held with a double click on the details,
  // or Ctrl+Alt+S for those who do not use the mouse.
  scbDetailView->viewport()->installEventFilter(this);
  DetailPanel->installEventFilter(this);
  auto* shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+S")), this);
  connect(shortcut, &QShortcut::activated, this, [this] { ToggleIncludeStaticVisible(); });

  // Wide enough for a message name that is a sentence beside its ID.
  resize(960, 560);
  move(100, 150);
  GetDataMan()->ReloadNames(RuleClass);
  grdParamFacts->SetCellText(0, 0, QStringLiteral("Param"));
  grdParamFacts->SetCellText(1, 0, QStringLiteral("Fact"));
  grdParamFacts->SetColWidth(0, 50);
  grdParamFacts->SetColWidth(1, 170);
  GetDataMan()->LoadClass(MessageClass);
}

bool TfrmBusRule::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    const auto mods = static_cast<QMouseEvent*>(event)->modifiers();
    if ((mods & Qt::ControlModifier) && (mods & Qt::AltModifier)) ToggleIncludeStaticVisible();
  }
  return TfrmMaint::eventFilter(watched, event);
}

void TfrmBusRule::ToggleIncludeStaticVisible() { chkZIncludeStatic->SetVisible(!chkZIncludeStatic->Visible()); }

void TfrmBusRule::chkZIncludeStaticClick() {
  FIncludeStatic = chkZIncludeStatic->Checked();
  RefreshTreeNodes();
}

void TfrmBusRule::InitialiseTool() {}

void TfrmBusRule::Activated() {
  FormActivate();
  UpdateLockButton();
  FEditMode = GetDataMan()->IsClassLocked(RuleClass);
  UpdateEnabled();
  UpdateOpButtons();
}

bool TfrmBusRule::IsClassShown(int classKey) {
  TRDataMan* dm = GetDataMan();
  if (dm->ObjNotFound(ClassClass, classKey) || dm->IsObsolete(ClassClass, classKey)) return false;
  if (!dm->IsClassFactBased(classKey)) return false;
  return FIncludeStatic || !dm->IsClassStatic(classKey) || dm->IsClassAdminStatic(classKey);
}

// ---- Details

void TfrmBusRule::ShowDetails() {
  TRDataMan* dm = GetDataMan();
  const QScopedValueRollback displaying(FDisplaying, true);
  FillObjectTypes();
  const int key = GetObjectKey();
  if (NoCurrentObject()) {
    for (TEdit* e : {edtName, edtLastModified, edtDisplayName, edtLastModUser, edtVersion, edtClass, edtObjKey,
                     edtMessageName, edtMessageID})
      e->SetText(QString());
    cmbObjectType->SetItemIndex(-1);
    rgType->SetItemIndex(-1);
    memMessage->SetText(QString());
    memRuleExpression->SetText(QString());
    lbxCategories->Clear();
    chkTriggerOnCommit->SetChecked(false);
  } else {
    QString text;
    dm->GetObjStrVal(RuleClass, key, NameFact, text);
    edtName->SetText(text);
    if (FCurrentNode && FToolMode) FCurrentNode->SetText(text);
    dm->GetObjStrVal(RuleClass, key, DisplayNameFact, text);
    edtDisplayName->SetText(text);
    cmbObjectType->SetItemIndex(cmbObjectType->Items().IndexOfObject(dm->GetObjRefKey(RuleClass, key, ObjectTypeFact)));
    ShowLastModified(key, edtLastModified, ObsoleteDateFact, LastModifiedFact);
    edtLastModUser->SetText(UserLogin(dm->GetObjRefKey(RuleClass, key, LastModUserFact)));
    dm->GetObjStrVal(RuleClass, key, VersionFact, text);
    edtVersion->SetText(text);
    dm->GetObjStrVal(RuleClass, key, CategoriesFact, text);
    lbxCategories->Clear();
    for (const QString& c : StripCategoryDelimiters(text).split(QLatin1Char(','), Qt::SkipEmptyParts))
      lbxCategories->Add(c);
    QString className;
    dm->GetObjectName(ClassClass, dm->GetObjRefKey(RuleClass, key, ClassFact), className);
    edtClass->SetText(className);
    edtObjKey->SetText(QString::number(key));
    rgType->SetItemIndex(dm->GetObjIntVal(RuleClass, key, TypeFact) - 1);
    ShowMessageDetails();
    chkTriggerOnCommit->SetChecked(dm->GetObjIntVal(RuleClass, key, TriggerFact) != 0);
    dm->GetObjStrVal(RuleClass, key, ExpressionFact, text);
    memRuleExpression->SetText(text);
    FillFactCombo();
  }
  FillParamGrid();
  UpdateEnabled();
}

void TfrmBusRule::ShowMessageDetails() {
  TRDataMan* dm = GetDataMan();
  const int message = dm->GetObjRefKey(RuleClass, GetObjectKey(), MessageFact);
  QString text, name, id;
  if (message != 0 && message != IntNull) {
    dm->GetFullObject(MessageClass, message, false, false);
    dm->GetObjStrVal(MessageClass, message, MessageTextFact, text);
    dm->GetObjStrVal(MessageClass, message, MessageNameFact, name);
    dm->GetObjStrVal(MessageClass, message, MessageIdFact, id);
  }
  memMessage->SetText(text);
  edtMessageName->SetText(name);
  edtMessageID->SetText(id);
}

void TfrmBusRule::FillFactCombo() {
  TRDataMan* dm = GetDataMan();
  vcl::TWaitCursor hourglass;
  cmbFact->Items().Clear();
  cmbFact->Items().AddObject(QStringLiteral("<clear>"), IntNull);
  const int key = GetObjectKey();
  const int cls = dm->GetObjRefKey(RuleClass, key, ClassFact);
  const int objectType = dm->GetObjRefKey(RuleClass, key, ObjectTypeFact);
  if (cls <= 0) return;
  dm->LoadClassFacts(cls, false);
  int cursor = 0, fact = 0;
  dm->FactIterInit(cls, cursor);
  while (dm->FactIterNext(cls, cursor, fact)) {
    const int tied = dm->GetObjRefKey(FactClass, fact, FactObjectTypeFact);
    if (tied >= 1 && tied != IntNull && tied != objectType) continue;
    if (dm->IsBinFact(fact) || dm->IsObsolete(FactClass, fact)) continue;
    QString name;
    dm->GetObjectName(FactClass, fact, name);
    cmbFact->Items().AddObject(name, fact);
  }
}

void TfrmBusRule::FillParamGrid() {
  TRDataMan* dm = GetDataMan();
  for (int r = 1; r < grdParamFacts->RowCount(); ++r) grdParamFacts->ClearRow(r);
  grdParamFacts->SetRowCount(2);
  if (!NoCurrentObject()) {
    const int key = GetObjectKey();
    const int count = dm->GetObjIntVal(RuleClass, key, ParamCountFact);
    for (int i = 0; i < count; ++i) {
      const int fact = dm->GetObjChildRefKey(RuleClass, key, ParamsFact, i);
      if (fact < 1) continue;
      QString name;
      dm->GetObjectName(FactClass, fact, name);
      grdParamFacts->SetCellText(0, i + 1, QString::number(i + 1));
      grdParamFacts->SetCellText(1, i + 1, name);
      grdParamFacts->SetRowCount(grdParamFacts->RowCount() + 1);
    }
  }
  grdParamFacts->viewport()->update();
}

void TfrmBusRule::RemoveUnfitParams() {
  TRDataMan* dm = GetDataMan();
  if (NoCurrentObject()) return;
  const int key = GetObjectKey();
  const int objectType = dm->GetObjRefKey(RuleClass, key, ObjectTypeFact);
  // From the end, so that deleting one does not skip the next.
  for (int i = dm->GetObjIntVal(RuleClass, key, ParamCountFact) - 1; i >= 0; --i) {
    const int fact = dm->GetObjChildRefKey(RuleClass, key, ParamsFact, i);
    const int tied = dm->GetObjRefKey(FactClass, fact, FactObjectTypeFact);
    if (tied > 0 && tied != IntNull && tied != objectType) dm->DeleteChildObj(RuleClass, key, ParamsFact, i);
  }
}

void TfrmBusRule::UpdateEnabled() {
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  const bool shown = !NoCurrentObject() && (!FToolMode || (FCurrentNode && FCurrentNode->Level() >= 1));
  const bool lockedOut = FReadOnly || (shown && dm->IsObsolete(RuleClass, key)) || !FEditMode;
  const bool system = shown && dm->IsSystemObject(RuleClass, key, true);
  for (TEdit* e : {edtObjKey, edtLastModified, edtLastModUser, edtVersion, edtMessageID, edtMessageName, edtClass}) {
    e->SetEnabled(shown);
    e->SetReadOnly(true);
  }
  edtName->SetEnabled(shown);
  edtName->SetReadOnly(lockedOut || system);
  edtDisplayName->SetEnabled(shown);
  edtDisplayName->SetReadOnly(lockedOut);
  memMessage->SetEnabled(shown);
  cmbObjectType->SetEnabled(shown && !system && !lockedOut);
  rgType->SetEnabled(shown && !system && !lockedOut);
  chkTriggerOnCommit->SetEnabled(shown && !lockedOut && !system);
  memRuleExpression->SetEnabled(shown);
  memRuleExpression->SetReadOnly(lockedOut || system);
  lbxCategories->SetEnabled(shown);
  btnEditCateg->SetEnabled(shown && !lockedOut);
  btnMsgZoom->SetEnabled(shown && !lockedOut && !system);
  const bool editable = shown && !system && !lockedOut;
  FCellOptions = editable ? TCellOptions{coShowCtrl, coAllowSelect} : TCellOptions{};
  QPalette palette = grdParamFacts->palette();
  palette.setColor(QPalette::Text, editable ? QPalette().color(QPalette::WindowText) : QColor(Qt::gray));
  grdParamFacts->setPalette(palette);
  if (!editable) grdParamFacts->HideColumnControl();
}

// ---- New rules

void TfrmBusRule::WriteNewObject(int key, const QString& name, int classKey) {
  TRDataMan* dm = GetDataMan();
  dm->SetObjVal(RuleClass, key, NameFact, 0, name);
  dm->SetObjVal(RuleClass, key, DisplayNameFact, 0, name);
  dm->SetObjVal(RuleClass, key, ObjectTypeFact, 0, QString());
  if (classKey) dm->SetObjVal(RuleClass, key, ClassFact, classKey, QString());
  dm->SetObjVal(RuleClass, key, TypeFact, 1, QString());
  dm->SetObjVal(RuleClass, key, MessageFact, 0, QString());  // refused: no message yet
  dm->SetObjVal(RuleClass, key, ExpressionFact, 0, QString());
  if (classKey) dm->SetObjVal(RuleClass, key, VersionFact, 0, QString());
}

// ---- Writes

bool TfrmBusRule::DataChangeControl(QObject* control) {
  const int tag = vcl::TagOf(control);
  bool done = true;
  switch (tag) {
    case NameFact:
      if (control != edtName) return true;  // the tree's label edit writes itself
      done = WriteNameEdit();
      break;
    case DisplayNameFact: done = SetObjectText(tag, edtDisplayName->Text(), 0); break;
    case TypeFact: done = SetObjectText(tag, QString(), rgType->ItemIndex() + 1); break;
    case MessageFact: done = SetObjectText(tag, memMessage->Text(), 0); break;
    case ExpressionFact: done = SetObjectText(tag, memRuleExpression->Text(), 0); break;
    case TriggerFact: done = SetObjectText(tag, QString(), chkTriggerOnCommit->Checked() ? 1 : 0); break;
    case ParamsFact: {
      const int i = cmbFact->ItemIndex();
      done = SetObjectText(tag, QString(), i < 0 ? 0 : static_cast<int>(cmbFact->Items().Objects(i)));
      FillParamGrid();
      break;
    }
    case CategoriesFact: done = SetObjectText(tag, treetool::ItemsOf(lbxCategories).join(QLatin1Char(',')), 0); break;
    case ObjectTypeFact: {
      const int i = cmbObjectType->ItemIndex();
      done = SetObjectText(tag, QString(), i < 0 ? 0 : static_cast<int>(cmbObjectType->Items().Objects(i)));
      FillFactCombo();
      RemoveUnfitParams();
      FillParamGrid();
      break;
    }
    default: return true;
  }
  if (done) ApplyDefaultCategory(this, lbxCategories, RuleClass, GetObjectKey());
  return done;
}

bool TfrmBusRule::SetObjectText(int factKey, const QString& text, int value) {
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  bool done = true;
  switch (factKey) {
    case NameFact: done = WriteName(text); break;
    case DisplayNameFact:
    case TypeFact:
    case MessageFact:
    case ExpressionFact:
    case TriggerFact:
    case ObjectTypeFact: done = dm->SetObjVal(RuleClass, key, factKey, value, text); break;
    case ParamsFact: {
      const int row = grdParamFacts->Row();
      const int count = dm->GetObjIntVal(RuleClass, key, ParamCountFact);
      if (value > 0) {
        if (row == count + 1) dm->AddChildObj(RuleClass, key, ParamsFact);
        done = dm->SetChildObjVal(RuleClass, key, ParamsFact, row - 1, value, QString());
      } else if (row - 1 < count) {
        dm->DeleteChildObj(RuleClass, key, ParamsFact, row - 1);
      }
      break;
    }
    case CategoriesFact: {
      const QString trimmed = text.trimmed();
      done = dm->SetObjVal(RuleClass, key, factKey, 0,
                           trimmed.isEmpty() ? trimmed : QStringLiteral(",%1,").arg(trimmed));
      break;
    }
    default: return true;
  }
  if (!done) FValidationError = WriteErrorKind(6);
  return done;
}

// ---- Validation

int TfrmBusRule::CheckModified(int key) {
  TRDataMan* dm = GetDataMan();
  QString expression;
  dm->GetObjStrVal(RuleClass, key, ExpressionFact, expression);
  if (dm->GetObjIntVal(RuleClass, key, TypeFact) <= 0) return 3;
  if (dm->GetObjRefKey(RuleClass, key, MessageFact) <= 0) return 4;
  return expression.isEmpty() ? 5 : 0;
}

void TfrmBusRule::ShowToolError(int kind) {
  switch (kind) {
    case 3: ShowPlainAt(QStringLiteral("Error: Type is required"), rgType); break;
    case 4: ShowPlain(QStringLiteral("Error: Message is required")); break;
    case 5: ShowPlainAt(QStringLiteral("Error: Rule expression is required"), memRuleExpression); break;
    default: break;
  }
}

// ---- Commands

void TfrmBusRule::UpdateOpButtons() {
  TfrmMaint::UpdateOpButtons();
  if (!FToolMode || NoCurrentObject() || !GetDataMan()->IsLocked(RuleClass, GetObjectKey())) return;
  quint16 mask = obUndo;
  for (quint16 b : {obNew, obRecycle, obCut, obCopy, obPaste, obRename, obRefresh, obExit})
    if (FOpButtons & b) mask |= b;
  FOpButtons = mask;
  toolhost::EnableOpButtons(mask);
  EnablePopup(mask);
}

int TfrmBusRule::MessageToObsolete(int rule) {
  TRDataMan* dm = GetDataMan();
  const int message = dm->GetObjRefKey(RuleClass, rule, MessageFact);
  if (message <= 0) return 0;
  // Not forced: a message the user holds and edits stays their copy.
  dm->GetFullObject(MessageClass, message, false, false);
  dm->RetrieveDependents(MessageClass, message);
  if (dm->GetDependentCount(MessageClass, message) > 1) return 0;
  return qvMessageDlg(MsgObsoleteMessage, mtConfirmation, {mbYes, mbNo}, nullptr, true) == mrYes ? message : 0;
}

int TfrmBusRule::MessageToRestore(int rule) {
  TRDataMan* dm = GetDataMan();
  const int message = dm->GetObjRefKey(RuleClass, rule, MessageFact);
  if (message <= 0) return 0;
  dm->GetFullObject(MessageClass, message, false, false);
  return dm->IsObsolete(MessageClass, message) ? message : 0;
}

void TfrmBusRule::SwitchRuleMessage(int rule, int message, bool obsolete) {
  TRDataMan* dm = GetDataMan();
  if (!FMessageSwitches.contains(rule)) FMessageSwitches.insert(rule, {message, dm->IsObsolete(MessageClass, message)});
  dm->SetObsolete(MessageClass, message, obsolete);
}

// Only the switch goes back: the message may hold edits made in another
// window since, which Undo of the rule must leave to be saved.
TRObjRef TfrmBusRule::UndoTarget() {
  return NoCurrentObject() ? TRObjRef{0, 0} : TRObjRef{RuleClass, GetObjectKey()};
}

bool TfrmBusRule::Undo() {
  const int rule = NoCurrentObject() ? 0 : GetObjectKey();
  TRDataMan* dm = GetDataMan();
  if (rule > 0 && dm->CommandJournal().Holds({RuleClass, rule})) return UndoCommand(rule);
  const bool result = TfrmClassObjectsMaint::Undo();
  const auto switched = FMessageSwitches.constFind(rule);
  if (rule <= 0 || switched == FMessageSwitches.cend()) return result;
  if (!dm->ObjNotFound(RuleClass, rule) && dm->IsModified(RuleClass, rule)) return result;  // not taken back
  const auto [message, obsolete] = *switched;
  FMessageSwitches.erase(switched);
  if (dm->IsObsolete(MessageClass, message) != obsolete && StartUpdate(MessageClass, message))
    dm->SetObsolete(MessageClass, message, obsolete);
  return result;
}

// The rule's command goes back: its own change reversed on the rule and the
// message as they are now (the user's edits before and after it kept).
bool TfrmBusRule::UndoCommand(int rule) {
  activateWindow();
  if (!StartUpdate(RuleClass, rule)) {
    ShowDetails();
    return true;
  }
  TRDataMan* dm = GetDataMan();
  // The message's switch is part of the command: it goes back with it, and edits made to the message since stay.
  FMessageSwitches.remove(rule);
  FPendingTag = 0;
  dm->TakeBackCommand(RuleClass, rule, true);
  RefreshTreeNodes();
  ShowDetails();
  UpdateOpButtons();
  return true;
}

void TfrmBusRule::CommitComplete() {
  FMessageSwitches.clear();
  TfrmClassObjectsMaint::CommitComplete();
}

void TfrmBusRule::CancelComplete() {
  FMessageSwitches.clear();
  TfrmClassObjectsMaint::CancelComplete();
}

// The rule and the message that follows it are one step: the rule is locked
// before the question about its message, and both before either changes, so
// a message another session holds leaves the rule as it was too.
void TfrmBusRule::SwitchRuleWithMessage() {
  activateWindow();
  if (NoCurrentObject() || !ValidateChanges() || NoCurrentObject()) return;
  TRDataMan* dm = GetDataMan();
  const int rule = GetObjectKey();
  if (IsNew(rule)) {
    ToggleObsolete();  // a new rule is taken back instead: it has no stored message step
    return;
  }
  TRCommandStep step = CommandStep();
  if (!step.Add(RuleClass, rule).LockAll() || rule != GetObjectKey()) {
    ShowDetails();
    return;
  }
  const bool toObsolete = !dm->IsObsolete(RuleClass, rule);
  const int message = toObsolete ? MessageToObsolete(rule) : MessageToRestore(rule);
  if (!step.Add(MessageClass, message).LockAll()) {
    ShowDetails();
    return;
  }
  ToggleObsolete();
  if (message > 0 && !dm->ObjNotFound(RuleClass, rule) && dm->IsObsolete(RuleClass, rule) == toObsolete)
    SwitchRuleMessage(rule, message, toObsolete);
}

void TfrmBusRule::MakeObsolete() {
  Traced trace(this, "MakeObsolete");
  SwitchRuleWithMessage();
}

bool TfrmBusRule::Restore() {
  Traced trace(this, "Restore");
  SwitchRuleWithMessage();
  return true;
}

void TfrmBusRule::RefreshDisplay() {
  activateWindow();
  TfrmClassObjectsMaint::RefreshDisplay();
}

// ---- Message zoom and categories

void TfrmBusRule::btnMsgZoomClick() {
  const int right = MessageToolRight ? MessageToolRight() : toolhost::ToolAccessRight(MessageClass);
  if (right == 2)
    ZoomMessage();
  else
    qvMessageDlg(MsgNoRight, mtError, {mbOK}, nullptr, true, {ParamProductName}, {QStringLiteral("CX Message Tool")});
}

void TfrmBusRule::ZoomMessage() {
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  // The rule is taken first: a message made or chosen in the dialog for a
  // rule held elsewhere would be saved with nothing referring to it.
  if (!StartUpdate(RuleClass, key)) {
    ShowDetails();
    return;
  }
  auto dialog = std::make_unique<TfrmFrameMaintDlg>(this, QStringLiteral("Message"));
  dialog->SetCaption(QStringLiteral("Message Tool"));
  TMessageControllerClassGroup groups;
  TMessageControllerClassMessage messages;
  groups.Bind(toolhost::GetAdminList(GroupClass), dialog.get());
  messages.Bind(toolhost::GetAdminList(MessageClass), dialog.get());
  messages.SelectFirst(dm->GetObjRefKey(RuleClass, key, MessageFact));
  messages.ReferringRule = key;
  for (TFrameController* c : std::initializer_list<TFrameController*>{&groups, &messages}) {
    c->ModalMode = true;
    c->Locked = true;  // only a user with full access to the Message Tool comes here
    c->StartUpdate(c->ClassKey(), WholeClassKey);
  }
  dialog->SetupFrame(FrameClassOf<TMessageDlgFrame>(), {&groups, &messages});
  dialog->resize(720, 600);
  const int result = dialog->ShowModal();
  dialog.reset();  // the frames go before their controllers
  if (result == mrOk && messages.ObjKey > 0) {
    dm->SetObjVal(RuleClass, key, MessageFact, messages.ObjKey, QString());
    dm->SetModified(RuleClass, key);
    ShowDetails();
  }
}

void TfrmBusRule::btnEditCategClick() { EditCategories(lbxCategories, true); }

void RegisterBusRuleTool() {
  RegisterToolWindow(TfrmBusRule::RuleClass, [](QObject* owner, int classKey, int tabClass, int& objKey, int mode) {
    return TfrmMaint::Create<TfrmBusRule>(owner, classKey, tabClass, objKey, {static_cast<quint8>(mode)});
  });
}
