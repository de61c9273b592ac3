#include "src/appforms/QvaFrmBusRule.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcut>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/StdCtrls.h"
#include "src/appforms/FrameMaint.h"
#include "src/appforms/MessageControllers.h"
#include "src/appforms/MessagePicker.h"
#include "src/appforms/QvaCategories.h"
#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/MoreStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/data/RNodeRegistry.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgMsgFunctions.h"

namespace {

constexpr int ClassClass = 1, FactClass = 2, MessageClass = 50, GroupClass = 168, UserClass = 56;
enum : int {
  NameFact = 210001, DisplayNameFact, TypeFact, MessageFact, ClassFact, ExpressionFact, TriggerFact,
  LastUpdateFact, ObsoleteDateFact, ParamsFact = 210012, ParamCountFact, LastModUserFact, LastModifiedFact,
  CategoriesFact, VersionFact, ObjectTypeFact
};
constexpr int ClassTypeFact = 10008, FactRefClassFact = 20010, FactObjectTypeFact = 20044;
constexpr int MessageTextFact = 194, MessageNameFact = 195, MessageIdFact = 905, UserNameFact = 426;
constexpr int MsgObsoleteMessage = 41531, MsgMessageNotLocked = 41532, MsgNoRight = 41769;
constexpr int ParamInfo = 164, ParamProductName = 89;
constexpr int MaxNameLength = 40;

template <class T>
T* Named(T* control, const char* name) {
  control->setObjectName(QLatin1String(name));
  return control;
}

TLabel* NewLabel(QWidget* parent, const QString& text) {
  auto* label = new TLabel(parent);
  label->SetCaption(text);
  return label;
}

void ShowPlain(const QString& text) { MessageDlg(text, mtError, {mbOK}, 0); }

// Entry and exit of a public operation in the trace, in the window's context.
struct Traced {
  Traced(const TfrmBusRule* w, const char* name) : Scope(name, ContextOf(w)) {}
  static TraceContext ContextOf(const TfrmBusRule* w) {
    TraceContext context;
    w->GetTraceContext(context);
    return context;
  }
  TraceScope Scope;
};

}  // namespace

TfrmBusRule::TfrmBusRule(QObject* owner) : TfrmMaint(owner) {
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
  lbxCategories->setMaximumHeight(60);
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
  put(QStringLiteral("Object Type"), cmbObjectType);
  grid->addWidget(lblLastModified, row, 0);
  grid->addLayout(pair(edtLastModified, QStringLiteral("Last Modified User"), edtLastModUser), row++, 1);
  put(QStringLiteral("Version"), edtVersion);
  auto* typeLine = new QHBoxLayout;
  typeLine->addWidget(rgType);
  typeLine->addWidget(chkTriggerOnCommit, 0, Qt::AlignBottom);
  typeLine->addStretch(1);
  grid->addLayout(typeLine, row++, 0, 1, 2);
  putLayout(QStringLiteral("Message Name"), pair(edtMessageName, QStringLiteral("Message ID"), edtMessageID));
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
  memRuleExpression->setMinimumHeight(80);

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

  for (TTreeViewDrag* tree : {tvCurrent, tvObsolete}) {
    tree->OnChange = [this](QObject*, TTreeNode* node) { tvCurrentChange(node); };
    tree->OnChanging = [this](QObject*, TTreeNode*, bool& allow) {
      FLabelEditing = false;
      if (!FFilling && !NoCurrentObject() && (FPendingTag || IsCurrentModified()) && !ValidateChanges()) allow = false;
    };
  }
  tvObsolete->SetReadOnly(true);
  tvCurrent->OnEditing = [this](QObject*, TTreeNode* node, bool& allow) {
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
  tvCurrent->OnEdited = [this](QObject*, TTreeNode* node, QString& text) {
    FLabelEditing = false;
    FPendingTag = 0;
    if (SetObjectText(NameFact, text, 0)) {
      edtName->SetText(text);
    } else {
      ShowValidationError();
      QString stored;
      GetDataMan()->GetObjStrVal(RuleClass, static_cast<int>(node->Data()), NameFact, stored);
      text = stored;
      tvCurrent->SetFocus();
    }
    UpdateOpButtons();
  };
  pgcListView->OnChanging = [this](QObject*, bool& allow) {
    if (!NoCurrentObject() && (FPendingTag || IsCurrentModified()) && !ValidateChanges()) allow = false;
  };
  pgcListView->OnChange = [this](QObject*) {
    lblLastModified->SetCaption(IsObsoletePageActive() ? QStringLiteral("Obsolete Date")
                                                       : QStringLiteral("Last Modified"));
    tvCurrentChange(GetActiveTree()->Selected());
    UpdateOpButtons();
  };

  OnActivate = [this](QObject*) {
    FormActivate();
    UpdateLockButton();
    FEditMode = GetDataMan()->IsClassLocked(RuleClass);
    UpdateEnabled();
    UpdateOpButtons();
  };

  // The hidden switch: Ctrl and Alt held with a double click on the details,
  // or Ctrl+Alt+S for those who do not use the mouse.
  scbDetailView->viewport()->installEventFilter(this);
  DetailPanel->installEventFilter(this);
  auto* shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+S")), this);
  connect(shortcut, &QShortcut::activated, this, [this] { ToggleIncludeStaticVisible(); });

  resize(860, 670);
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

// ---- Keys

int TfrmBusRule::GetObjectKey() {
  if (!FToolMode) return FModalObj;
  return FCurrentNode ? static_cast<int>(FCurrentNode->Data()) : 0;
}

void TfrmBusRule::GetCurrentObj(int& classKey, int& objKey) {
  classKey = RuleClass;
  objKey = NoCurrentObject() ? 0 : GetObjectKey();
}

bool TfrmBusRule::IsNewRule(int key) { return GetDataMan()->IsCreated(RuleClass, key); }

// ---- Trees

bool TfrmBusRule::IsClassShown(int classKey) {
  TRDataMan* dm = GetDataMan();
  if (dm->ObjNotFound(ClassClass, classKey) || dm->IsObsolete(ClassClass, classKey)) return false;
  if (!dm->IsClassFactBased(classKey)) return false;
  return FIncludeStatic || !dm->IsClassStatic(classKey) || dm->IsClassAdminStatic(classKey);
}

TTreeNode* TfrmBusRule::FindClassNode(TTreeView* tree, int classKey) {
  for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNextSibling())
    if (static_cast<int>(n->Data()) == classKey) return n;
  return nullptr;
}

void TfrmBusRule::SortTrees() {
  tvCurrent->AlphaSort();
  tvObsolete->AlphaSort();
}

void TfrmBusRule::ForgetNode(TTreeNode* node) {
  for (TTreeNode* n : node->Branch()) {
    if (n->Level() == 1) GetDataMan()->SetObjectNode(RuleClass, static_cast<int>(n->Data()), 0, 0);
    NodeRegistry().ForgetNode(this, n);
  }
}

void TfrmBusRule::AddRuleNode(int key, const QString& name, bool obsolete, int classKey) {
  TRDataMan* dm = GetDataMan();
  TTreeView* tree = GetTree(RuleClass, obsolete);
  TTreeNode* classNode = FindClassNode(tree, classKey);
  if (!classNode && obsolete) {
    QString className;
    dm->GetObjectName(ClassClass, classKey, className);
    classNode = AddNodeSorted(tree, nullptr, classKey, className);
  }
  TTreeNode* node = classNode ? AddNodeSorted(tree, classNode, key, name) : nullptr;
  dm->SetObjectNode(RuleClass, key, 0, node ? NodeRegistry().Add(this, node) : 0);
}

void TfrmBusRule::FillListView() {
  TRDataMan* dm = GetDataMan();
  FFilling = true;
  tvCurrent->Items().BeginUpdate();
  tvObsolete->Items().BeginUpdate();
  for (TTreeNode* n = tvCurrent->Items().GetFirstNode(); n; n = n->GetNextSibling()) ForgetNode(n);
  for (TTreeNode* n = tvObsolete->Items().GetFirstNode(); n; n = n->GetNextSibling()) ForgetNode(n);
  tvCurrent->Items().Clear();
  tvObsolete->Items().Clear();
  FCurrentNode = nullptr;
  int cls = 0;
  dm->ObjIterInit(ClassClass, cls);
  while (dm->ObjIterNext(ClassClass, cls)) {
    if (!IsClassShown(cls)) continue;
    QString name;
    dm->GetObjectName(ClassClass, cls, name);
    tvCurrent->Items().AddChildObject(nullptr, name, cls);
  }
  int key = 0;
  dm->ObjIterInit(RuleClass, key);
  while (dm->ObjIterNext(RuleClass, key)) {
    QString name;
    int classKey = 0;
    if (dm->GetObjStrValRC(RuleClass, key, NameFact, name) != 0) continue;
    if (dm->GetObjRefKeyRC(RuleClass, key, ClassFact, classKey) != 0) continue;
    const bool obsolete = dm->IsObsolete(RuleClass, key);
    if (obsolete && (dm->ObjNotFound(ClassClass, classKey) || dm->IsObsolete(ClassClass, classKey))) continue;
    TTreeView* tree = GetTree(RuleClass, obsolete);
    TTreeNode* classNode = FindClassNode(tree, classKey);
    if (!classNode && obsolete) {
      QString className;
      dm->GetObjectName(ClassClass, classKey, className);
      classNode = tree->Items().AddChildObject(nullptr, className, classKey);
    }
    if (!classNode) continue;
    TTreeNode* node = tree->Items().AddChildObject(classNode, name, key);
    dm->SetObjectNode(RuleClass, key, 0, NodeRegistry().Add(this, node));
  }
  SortTrees();
  tvCurrent->FullExpand();
  tvObsolete->FullExpand();
  tvCurrent->Items().EndUpdate();
  tvObsolete->Items().EndUpdate();
  FFilling = false;
}

void TfrmBusRule::RefreshTreeNodes() {
  TRDataMan* dm = GetDataMan();
  tvCurrent->Items().BeginUpdate();
  tvObsolete->Items().BeginUpdate();
  int cls = 0;
  dm->ObjIterInit(ClassClass, cls);
  while (dm->ObjIterNext(ClassClass, cls)) {
    TTreeNode* node = FindClassNode(tvCurrent, cls);
    const bool shown = IsClassShown(cls);
    if (!node && shown) {
      QString name;
      dm->GetObjectName(ClassClass, cls, name);
      AddNodeSorted(tvCurrent, nullptr, cls, name);
    } else if (node && !shown) {
      if (FCurrentNode && (FCurrentNode == node || FCurrentNode->Parent() == node)) FCurrentNode = nullptr;
      ForgetNode(node);
      node->Delete();
    }
  }
  int key = 0;
  dm->ObjIterInit(RuleClass, key);
  while (dm->ObjIterNext(RuleClass, key)) {
    if (key < 1) continue;
    TTreeNode* node = FindNode(RuleClass, key);
    QString name;
    dm->GetObjStrVal(RuleClass, key, NameFact, name);
    int classKey = 0;
    const bool classRead = dm->GetObjRefKeyRC(RuleClass, key, ClassFact, classKey) == 0;
    const bool obsolete = dm->IsObsolete(RuleClass, key);
    if (!node) {
      if (classRead && !name.isEmpty()) AddRuleNode(key, name, obsolete, classKey);
      continue;
    }
    const bool inObsolete = node->TreeView() == tvObsolete;
    if (inObsolete != obsolete) {
      if (node == FCurrentNode) {
        FCurrentNode = GetNeighbourNode(node);
        if (FCurrentNode) SelectNode(FCurrentNode, false);
      }
      TTreeNode* parent = node->Parent();
      NodeRegistry().ForgetNode(this, node);
      node->Delete();
      if (inObsolete && parent && parent->Count() == 0) {
        NodeRegistry().ForgetNode(this, parent);
        parent->Delete();
      }
      dm->SetObjectNode(RuleClass, key, 0, 0);
      if (classRead) AddRuleNode(key, name, obsolete, classKey);
    } else if (node->Text() != name) {
      node->SetText(name);
    }
  }
  SortTrees();
  tvCurrent->Items().EndUpdate();
  tvObsolete->Items().EndUpdate();
}

void TfrmBusRule::tvCurrentChange(TTreeNode* node) {
  if (FFilling) return;
  if (node && node->Level() == 1 && node->Data()) {
    FCurrentNode = node;
    int classKey = 0;
    if (GetDataMan()->GetObjRefKeyRC(RuleClass, static_cast<int>(node->Data()), ClassFact, classKey) == 0)
      GetDataMan()->GetFullObject(ClassClass, classKey, false, false);
    LoadCurrentObject();
  } else {
    FCurrentNode = nullptr;
  }
  ShowDetails();
  UpdateOpButtons();
}

// ---- Details

void TfrmBusRule::ShowDetails() {
  TRDataMan* dm = GetDataMan();
  FDisplaying = true;
  struct Reset {
    bool& Flag;
    ~Reset() { Flag = false; }
  } reset{FDisplaying};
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
    const bool obsolete = dm->IsObsolete(RuleClass, key);
    lblLastModified->SetCaption(obsolete ? QStringLiteral("Obsolete Date") : QStringLiteral("Last Modified"));
    dm->GetObjStrVal(RuleClass, key, obsolete ? ObsoleteDateFact : LastModifiedFact, text);
    edtLastModified->SetText(text);
    const int user = dm->GetObjRefKey(RuleClass, key, LastModUserFact);
    text.clear();
    if (user >= 1 && user != IntNull && !dm->ObjNotFound(UserClass, user)) {
      dm->GetFullObject(UserClass, user, false, false);
      dm->GetObjStrVal(UserClass, user, UserNameFact, text);
    }
    edtLastModUser->SetText(text);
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

void TfrmBusRule::FillObjectTypes() {
  TRDataMan* dm = GetDataMan();
  const int cls = NoCurrentObject() ? 0 : dm->GetObjRefKey(RuleClass, GetObjectKey(), ClassFact);
  if (cls == FObjectTypeClass) return;
  cmbObjectType->Items().Clear();
  try {
    const int typeFact = cls > 0 ? dm->GetObjRefKey(ClassClass, cls, ClassTypeFact) : 0;
    if (typeFact > 0 && typeFact != IntNull) {
      dm->GetFullObject(FactClass, typeFact, false, false);
      const int refClass = dm->GetObjRefKey(FactClass, typeFact, FactRefClassFact);
      if (refClass > 0 && refClass != IntNull && dm->IsClassFactBased(refClass)) {
        cmbObjectType->Items().AddObject(QString(), 0);
        dm->GetAllFull(refClass);
        int key = 0;
        dm->ObjIterInit(refClass, key);
        while (dm->ObjIterNext(refClass, key)) {
          if (dm->IsObsolete(refClass, key)) continue;
          QString name;
          dm->GetObjectName(refClass, key, name);
          cmbObjectType->Items().AddObject(name, key);
        }
      }
    }
    FObjectTypeClass = cls;
  } catch (...) {
    FObjectTypeClass = -1;  // the next display fills again
    throw;
  }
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

// ---- Display set-up

void TfrmBusRule::SetDisplay(int classKey, int objKey) {
  TfrmMaint::SetDisplay(classKey, objKey);
  FillListView();
  FEditMode = GetDataMan()->IsClassLocked(RuleClass);
  ShowDetails();
}

void TfrmBusRule::SetModalDisplay(int classKey, int& objKey) {
  const bool created = objKey <= 0;
  TfrmMaint::SetModalDisplay(classKey, objKey);
  TRDataMan* dm = GetDataMan();
  if (!created) {
    LoadCurrentObject();
  } else {
    const QString name = UniqueNewName(RuleClass, objKey, QStringLiteral("New Business Rule %1"));
    dm->SetObjVal(RuleClass, objKey, NameFact, 0, name);
    dm->SetObjVal(RuleClass, objKey, DisplayNameFact, 0, name);
    dm->SetObjVal(RuleClass, objKey, ObjectTypeFact, 0, QString());
    dm->SetObjVal(RuleClass, objKey, TypeFact, 1, QString());
    dm->SetObjVal(RuleClass, objKey, MessageFact, 0, QString());
    dm->SetObjVal(RuleClass, objKey, ExpressionFact, 0, QString());
    dm->SetFull(RuleClass, objKey);
    dm->SetModified(RuleClass, objKey);
  }
  ShowDetails();
}

int TfrmBusRule::BeginUpdates(int classKey, int objKey) {
  Traced trace(this, "BeginUpdates");
  const int r = TfrmMaint::BeginUpdates(classKey, objKey);
  if (r == 2) {
    ReloadObject(classKey, objKey, true);
    RefreshTreeNodes();
    ShowDetails();
  }
  return r;
}

// ---- Writes

bool TfrmBusRule::DataChangeControl(QObject* control) {
  const int tag = vcl::TagOf(control);
  bool done = true;
  switch (tag) {
    case NameFact:
      if (control != edtName) return true;  // the tree's label edit writes itself
      done = SetObjectText(NameFact, edtName->Text().trimmed(), 0);
      if (done && tvCurrent->Selected()) tvCurrent->Selected()->SetText(edtName->Text().trimmed());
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
    case CategoriesFact: {
      QStringList items;
      for (int i = 0; i < lbxCategories->Count(); ++i) items << lbxCategories->Strings(i);
      done = SetObjectText(tag, items.join(QLatin1Char(',')), 0);
      break;
    }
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
    case NameFact: {
      QString oldName, displayName;
      dm->GetObjStrVal(RuleClass, key, NameFact, oldName);
      dm->GetObjStrVal(RuleClass, key, DisplayNameFact, displayName);
      done = dm->SetObjVal(RuleClass, key, NameFact, 0, text);  // its error code stays the last one
      if (done && displayName == oldName && dm->SetObjVal(RuleClass, key, DisplayNameFact, 0, text)) {
        FDisplaying = true;
        edtDisplayName->SetText(text);
        FDisplaying = false;
      }
      break;
    }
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
  if (!done) {
    const int code = dm->GetErrorCode();
    FValidationError = code == leNameNotUnique ? 1 : code == leEmptyValue ? 2 : 6;
  }
  return done;
}

// ---- Validation

bool TfrmBusRule::ValidateChanges() {
  Traced trace(this, "ValidateChanges");
  TRDataMan* dm = GetDataMan();
  if (NoCurrentObject()) return true;
  const int key = GetObjectKey();
  if (dm->IsObsolete(RuleClass, key)) return true;
  bool ok = true;
  if (FPendingTag) {
    if (QWidget* active = ActiveControl()) {
      QObject* control = active;
      if (FPendingTag == TypeFact && active->parentWidget() == rgType) control = rgType;
      ok = DataChangeControl(control);
      if (ok) FPendingTag = 0;
    }
  }
  if (ok && dm->IsModified(RuleClass, key)) {
    FPendingTag = 0;
    QString expression;
    dm->GetObjStrVal(RuleClass, key, ExpressionFact, expression);
    if (dm->GetObjIntVal(RuleClass, key, TypeFact) <= 0) FValidationError = 3;
    else if (dm->GetObjRefKey(RuleClass, key, MessageFact) <= 0) FValidationError = 4;
    else if (expression.isEmpty()) FValidationError = 5;
    ok = FValidationError == 0;
  }
  if (FValidationError) ShowValidationError();
  return ok;
}

void TfrmBusRule::ShowValidationError() {
  switch (FValidationError) {
    case 1: ShowPlain(QStringLiteral("Error: Duplicated Name.")); break;
    case 2: ShowPlain(QStringLiteral("Error: Invalid Name.")); break;
    case 3:
      ShowPlain(QStringLiteral("Error: Type is required"));
      if (rgType->CanFocus()) rgType->SetFocus();
      break;
    case 4: ShowPlain(QStringLiteral("Error: Message is required")); break;
    case 5:
      ShowPlain(QStringLiteral("Error: Rule expression is required"));
      if (memRuleExpression->CanFocus()) memRuleExpression->SetFocus();
      break;
    default: break;
  }
  FValidationError = 0;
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

TTreeNode* TfrmBusRule::ClassNodeForNew() {
  TTreeNode* selected = tvCurrent->Selected();
  if (!selected) return tvCurrent->Items().GetFirstNode();
  return selected->Level() == 0 ? selected : selected->Parent();
}

void TfrmBusRule::AddEditedNode(TTreeNode* classNode, int key, const QString& name) {
  TTreeNode* node = tvCurrent->Items().AddChildObject(classNode, name, key);
  GetDataMan()->SetObjectNode(RuleClass, key, 0, NodeRegistry().Add(this, node));
  pgcListView->SetActivePage(tsCurrent);
  SelectNode(node, true);
  tvCurrentChange(node);
  if (tvCurrent->isVisible()) node->EditText();
}

void TfrmBusRule::New() {
  Traced trace(this, "New");
  activateWindow();
  if (!ValidateChanges()) return;
  if (!StartUpdate(RuleClass, NewObjectKey)) {
    ShowDetails();
    return;
  }
  TRDataMan* dm = GetDataMan();
  TTreeNode* classNode = ClassNodeForNew();
  if (!classNode) return;  // no class shown: no class to give the rule
  const int key = CreateNewObject(RuleClass);
  if (dm->ObjNotFound(RuleClass, key)) return;
  const QString name = UniqueNewName(RuleClass, key, QStringLiteral("New Business Rule %1"));
  dm->SetObjVal(RuleClass, key, NameFact, 0, name);
  dm->SetObjVal(RuleClass, key, DisplayNameFact, 0, name);
  dm->SetObjVal(RuleClass, key, ObjectTypeFact, 0, QString());
  dm->SetObjVal(RuleClass, key, ClassFact, static_cast<int>(classNode->Data()), QString());
  dm->SetObjVal(RuleClass, key, TypeFact, 1, QString());
  dm->SetObjVal(RuleClass, key, MessageFact, 0, QString());  // refused: no message yet
  dm->SetObjVal(RuleClass, key, ExpressionFact, 0, QString());
  dm->SetObjVal(RuleClass, key, VersionFact, 0, QString());
  dm->SetFull(RuleClass, key);
  dm->SetModified(RuleClass, key);
  ApplyDefaultCategory(this, nullptr, RuleClass, key);
  AddEditedNode(classNode, key, name);
}

void TfrmBusRule::CopyObject() {
  Traced trace(this, "CopyObject");
  if (!ValidateChanges()) return;
  if (!StartUpdate(RuleClass, NewObjectKey)) {
    ShowDetails();
    return;
  }
  TRDataMan* dm = GetDataMan();
  if (!FCurrentNode) return;
  const int key = GetObjectKey();
  TTreeNode* classNode = FindClassNode(tvCurrent, dm->GetObjRefKey(RuleClass, key, ClassFact));
  if (!classNode) return;
  QString sourceName;
  dm->GetObjStrVal(RuleClass, key, NameFact, sourceName);
  const int copy = dm->CopyObject(RuleClass, key);
  if (copy <= 0) return;
  const QString name = UniqueCopyName(RuleClass, copy, sourceName, MaxNameLength, true);
  dm->SetObjVal(RuleClass, copy, NameFact, 0, name);
  dm->SetObjVal(RuleClass, copy, DisplayNameFact, 0, name);
  AddEditedNode(classNode, copy, name);
}

bool TfrmBusRule::Undo() {
  Traced trace(this, "Undo");
  activateWindow();
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  if (!StartUpdate(RuleClass, key)) {
    ShowDetails();
    return true;
  }
  if (!NoCurrentObject()) {
    dm->UnlockObject(RuleClass, key);
    if (IsNewRule(key)) {
      FPendingTag = 0;
      TTreeNode* node = tvCurrent->Selected();
      TTreeNode* neighbour = node ? GetNeighbourNode(node) : nullptr;
      FCurrentNode = nullptr;
      if (node) {
        ForgetNode(node);
        node->Delete();
      }
      dm->DeleteObject(RuleClass, key);
      if (neighbour) SelectNode(neighbour, false);
    } else {
      // Undone and reloaded; a change of its obsolete state moves its node.
      dm->CancelObject(RuleClass, key, false);
      RefreshTreeNodes();
    }
    ShowDetails();
  }
  UpdateOpButtons();
  return true;
}

TTreeNode* TfrmBusRule::MoveRuleNode(TTreeNode* node, bool toObsolete) {
  TRDataMan* dm = GetDataMan();
  const int key = static_cast<int>(node->Data());
  const int classKey = dm->GetObjRefKey(RuleClass, key, ClassFact);
  TTreeView* target = GetTree(RuleClass, toObsolete);
  TTreeNode* classNode = FindClassNode(target, classKey);
  if (!classNode && toObsolete) {
    QString className;
    dm->GetObjectName(ClassClass, classKey, className);
    classNode = AddNodeSorted(target, nullptr, classKey, className);
  }
  if (!classNode) return nullptr;  // a hidden class: the rule has no place to go
  TTreeNode* oldParent = node->Parent();
  const bool wasObsoleteTree = node->TreeView() == tvObsolete;
  TTreeNode* added = MoveNode(node, classNode);
  if (wasObsoleteTree && oldParent && oldParent->Count() == 0) {
    NodeRegistry().ForgetNode(this, oldParent);
    oldParent->Delete();
  }
  dm->SetObjectNode(RuleClass, key, 0, NodeRegistry().Add(this, added));
  SortTrees();
  return added;
}

void TfrmBusRule::ToggleObsolete() {
  Traced trace(this, "ToggleObsolete");
  activateWindow();
  if (!ValidateChanges() || NoCurrentObject()) return;
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  if (!StartUpdate(RuleClass, key)) {
    ShowDetails();
    return;
  }
  if (key != GetObjectKey() || NoCurrentObject()) return;
  if (IsNewRule(key)) {
    Undo();
    return;
  }
  const bool wasObsolete = dm->IsObsolete(RuleClass, key);
  if (TTreeNode* node = FindNode(RuleClass, key); node && !MoveRuleNode(node, !wasObsolete)) {
    // Restored into a class that is not shown: the rule has no node until it shows.
    TTreeNode* parent = node->Parent();
    if (node == FCurrentNode) FCurrentNode = nullptr;
    ForgetNode(node);
    node->Delete();
    if (parent && parent->Count() == 0) {
      NodeRegistry().ForgetNode(this, parent);
      parent->Delete();
    }
  }
  dm->SetObsolete(RuleClass, key, !wasObsolete);
  tvCurrentChange(GetActiveTree()->Selected());
}

void TfrmBusRule::ObsoleteRuleMessage() {
  TRDataMan* dm = GetDataMan();
  const int message = dm->GetObjRefKey(RuleClass, GetObjectKey(), MessageFact);
  if (message <= 0) return;
  dm->GetFullObject(MessageClass, message, true, false);
  dm->RetrieveDependents(MessageClass, message);
  if (dm->GetDependentCount(MessageClass, message) > 1) return;
  if (qvMessageDlg(MsgObsoleteMessage, mtConfirmation, {mbYes, mbNo}, nullptr, true) != mrYes) return;
  if (StartUpdate(MessageClass, message))
    dm->SetObsolete(MessageClass, message, true);
  else
    qvMessageDlg(MsgMessageNotLocked, mtWarning, {mbOK}, nullptr, true, {ParamInfo}, {QStringLiteral("Obsoleted")});
}

void TfrmBusRule::RestoreRuleMessage() {
  TRDataMan* dm = GetDataMan();
  const int message = dm->GetObjRefKey(RuleClass, GetObjectKey(), MessageFact);
  if (message <= 0) return;
  dm->GetFullObject(MessageClass, message, false, false);
  if (!dm->IsObsolete(MessageClass, message)) return;
  if (StartUpdate(MessageClass, message))
    dm->SetObsolete(MessageClass, message, false);
  else
    qvMessageDlg(MsgMessageNotLocked, mtWarning, {mbOK}, nullptr, true, {ParamInfo}, {QStringLiteral("Restored")});
}

void TfrmBusRule::MakeObsolete() {
  Traced trace(this, "MakeObsolete");
  if (NoCurrentObject()) return;
  if (!IsNewRule(GetObjectKey())) ObsoleteRuleMessage();
  ToggleObsolete();
}

bool TfrmBusRule::Restore() {
  Traced trace(this, "Restore");
  if (NoCurrentObject()) return true;
  RestoreRuleMessage();
  ToggleObsolete();
  return true;
}

void TfrmBusRule::ControlRecycling() {
  Traced trace(this, "ControlRecycling");
  if (NoCurrentObject()) return;
  if (GetDataMan()->IsObsolete(RuleClass, GetObjectKey()))
    Restore();
  else
    MakeObsolete();
}

void TfrmBusRule::Rename() {
  Traced trace(this, "Rename");
  if (!ValidateChanges()) return;
  const int key = GetObjectKey();
  if (!StartUpdate(RuleClass, key)) {
    ShowDetails();
    return;
  }
  if (key == GetObjectKey() && !IsObsoletePageActive())
    if (TTreeNode* node = tvCurrent->Selected()) node->EditText();
}

void TfrmBusRule::ClassLocked(int classKey) {
  Traced trace(this, "ClassLocked");
  TfrmMaint::ClassLocked(classKey);
  RefreshTreeNodes();
}

void TfrmBusRule::LockRequested() {
  Traced trace(this, "LockRequested");
  TfrmMaint::LockRequested();
  LoadCurrentObject();
  ShowDetails();
}

void TfrmBusRule::BeforeCancel() {
  Traced trace(this, "BeforeCancel");
  TRDataMan* dm = GetDataMan();
  if (!NoCurrentObject()) {
    TTreeNode* node = FCurrentNode;
    FCurrentNode = nullptr;
    while (node && node->Level() >= 1 && IsNewRule(static_cast<int>(node->Data()))) {
      TTreeNode* next = GetNeighbourNode(node);
      ForgetNode(node);
      node->Delete();
      node = next;
    }
    if (node) SelectNode(node, false);
  }
  std::vector<TTreeNode*> doomed;
  for (TTreeNode* c = tvCurrent->Items().GetFirstNode(); c; c = c->GetNextSibling())
    for (int i = 0; i < c->Count(); ++i) {
      const int key = static_cast<int>(c->Item(i)->Data());
      if (!dm->ObjNotFound(RuleClass, key) && IsNewRule(key)) doomed.push_back(c->Item(i));
    }
  for (TTreeNode* n : doomed) {
    if (n == FCurrentNode) FCurrentNode = nullptr;
    ForgetNode(n);
    n->Delete();
  }
}

void TfrmBusRule::CancelComplete() {
  Traced trace(this, "CancelComplete");
  TfrmMaint::CancelComplete();
  RefreshTreeNodes();
  LoadCurrentObject();
  ShowDetails();
  UpdateOpButtons();
}

void TfrmBusRule::CommitComplete() {
  Traced trace(this, "CommitComplete");
  TfrmMaint::CommitComplete();
  RefreshTreeNodes();
  LoadCurrentObject();
  FEditMode = false;
  ShowDetails();
  UpdateOpButtons();
}

void TfrmBusRule::RefreshDisplay() {
  Traced trace(this, "RefreshDisplay");
  activateWindow();
  GetDataMan()->GetNames(RuleClass);
  RefreshTreeNodes();
  LoadCurrentObject();
  ShowDetails();
}

void TfrmBusRule::FocusOnError(int classKey, int, int& objKey, const std::vector<quint8>&) {
  Traced trace(this, "FocusOnError");
  if (classKey != RuleClass) return;
  if (GetDataMan()->ObjNotFound(RuleClass, objKey)) {
    ShowPlain(QStringLiteral("Object %1 is invalid.").arg(objKey));
    return;
  }
  TTreeNode* node = FindNode(RuleClass, objKey);
  if (!node) {
    RefreshTreeNodes();
    node = FindNode(RuleClass, objKey);
  }
  ShowObjectPage(RuleClass, objKey);
  SelectNode(node, true);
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
  if (result == mrOk && StartUpdate(RuleClass, key) && messages.ObjKey > 0) {
    dm->SetObjVal(RuleClass, key, MessageFact, messages.ObjKey, QString());
    dm->SetModified(RuleClass, key);
    ShowDetails();
  }
}

void TfrmBusRule::btnEditCategClick() {
  TQvafrmCategories dialog(this);
  const int key = GetObjectKey();
  if (!ApplyDefaultCategory(this, lbxCategories, RuleClass, key)) return;
  QStringList current, result;
  for (int i = 0; i < lbxCategories->Count(); ++i) current << lbxCategories->Strings(i);
  if (dialog.EditCategories(current, result, RuleClass, key) != mrOk) return;
  if (!FEditMode) {
    FEditMode = true;
    UpdateLockButton();
  }
  if (BeginUpdates(RuleClass, key) == 1) {
    lbxCategories->Clear();
    for (const QString& c : result) lbxCategories->Add(c);
    DataChangeControl(lbxCategories);
  }
}

void RegisterBusRuleTool() {
  RegisterToolWindow(TfrmBusRule::RuleClass, [](QObject* owner, int classKey, int tabClass, int& objKey, int mode) {
    return TfrmMaint::Create<TfrmBusRule>(owner, classKey, tabClass, objKey, {static_cast<quint8>(mode)});
  });
}
