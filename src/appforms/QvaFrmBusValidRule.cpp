#include "src/appforms/QvaFrmBusValidRule.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/FileDialogs.h"
#include "platform/vcl/StdCtrls.h"
#include "src/appforms/QvaCategories.h"
#include "src/appforms/ValidRuleFacts.h"
#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/MoreStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/data/RNodeRegistry.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"

RTL_CLASS_IMPL(TfrmBusValidRule, TfrmMaint)

using namespace validrule;

namespace {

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

}  // namespace

TfrmBusValidRule::TfrmBusValidRule(QObject* owner) : TfrmMaint(owner) {
  setObjectName(QStringLiteral("frmBusValidRule"));
  SetCaption(QStringLiteral("Validation Tool"));
  HelpContext = 10014;
  TabSheet1->SetCaption(QStringLiteral("Validation"));
  TabSheet2->SetCaption(QStringLiteral("Details"));

  QWidget* p = DetailPanel;
  auto edit = [&](QWidget* parent, const char* name, int maxLength = 0) {
    auto* e = Named(new TEdit(parent), name);
    if (maxLength) e->SetMaxLength(maxLength);
    return e;
  };
  // The top panel: the validation's own facts.
  auto* pnlTop = Named(new TPanel(p), "pnlTop");
  edtName = edit(pnlTop, "edtName", MaxNameLength);
  edtDisplayName = edit(pnlTop, "edtDisplayName", MaxNameLength);
  edtVersion = edit(pnlTop, "edtVersion");
  edtLastMod = edit(pnlTop, "edtLastMod");
  edtObjKey = edit(pnlTop, "edtObjKey");
  edtLastModUser = edit(pnlTop, "edtLastModUser");
  memMessage = Named(new TMemo(pnlTop), "memMessage");
  memMessage->SetMaxLength(MaxMessageLength);
  memMessage->setMaximumHeight(70);
  rgType = Named(new TRadioGroup(pnlTop), "rgType");
  rgType->SetCaption(QStringLiteral("Type"));
  rgType->SetItems({QStringLiteral("Error"), QStringLiteral("Warning"), QStringLiteral("Information")});
  lbxCategories = Named(new TListBox(pnlTop), "lbxCategories");
  lbxCategories->setMaximumHeight(60);
  btnEditCateg = Named(new TButton(pnlTop), "btnEditCateg");
  btnEditCateg->SetCaption(QStringLiteral("Edit categories"));
  cmbObjectType = Named(new TComboBox(pnlTop), "cmbObjectType");
  cmbObjectType->SetSorted(true);
  lblLastMod = NewLabel(pnlTop, QStringLiteral("Last Modified"));

  auto* top = new QGridLayout(pnlTop);
  top->setContentsMargins(0, 0, 0, 0);
  int row = 0;
  auto put = [&](const QString& label, QWidget* w, int col = 0) {
    top->addWidget(NewLabel(pnlTop, label), row, col);
    top->addWidget(w, row, col + 1);
  };
  put(QStringLiteral("Name"), edtName);
  put(QStringLiteral("Version"), edtVersion, 2);
  ++row;
  put(QStringLiteral("Display Name"), edtDisplayName);
  top->addWidget(lblLastMod, row, 2);
  top->addWidget(edtLastMod, row++, 3);
  put(QStringLiteral("Object Type"), cmbObjectType);
  put(QStringLiteral("Key"), edtObjKey, 2);
  ++row;
  top->addWidget(rgType, row, 0, 2, 2);
  put(QStringLiteral("Last Modified User"), edtLastModUser, 2);
  ++row;
  auto* categories = new QHBoxLayout;
  categories->addWidget(lbxCategories, 1);
  categories->addWidget(btnEditCateg, 0, Qt::AlignTop);
  top->addWidget(NewLabel(pnlTop, QStringLiteral("Categories")), row, 2);
  top->addLayout(categories, row++, 3);
  top->addWidget(NewLabel(pnlTop, QStringLiteral("Message")), row, 0);
  top->addWidget(memMessage, row++, 1, 1, 3);
  top->setColumnStretch(1, 1);
  top->setColumnStretch(3, 1);

  // The value-data panel: candidate fields, the criteria, the file and the grid.
  lbValidFields = Named(new TListBox(p), "lbValidFields");
  lbValidFields->setSortingEnabled(true);
  lbValidFields->setFixedWidth(130);
  gbSearch = Named(new TGroupBox(p), "gbSearch");
  gbSearch->SetCaption(QStringLiteral("Search Criteria"));
  gbSearch->setFixedSize(380, 150);
  btnSearch = Named(new TButton(gbSearch), "btnSearch");
  btnSearch->SetCaption(QStringLiteral("Search"));
  btnSearch->setGeometry(296, 116, 75, 25);
  edtValidFile = edit(p, "edtValidFile");
  sbValidFileChoose = Named(new TButton(p), "sbValidFileChoose");
  sbValidFileChoose->SetCaption(QStringLiteral("..."));
  sbValidFileChoose->setFixedWidth(28);
  btnLoadFile = Named(new TButton(p), "btnLoadFile");
  btnLoadFile->SetCaption(QStringLiteral("Load"));
  rsgValidFacts = Named(new TDunmoreStringGrid(p), "rsgValidFacts");
  rsgValidFacts->SetFixedCols(0);
  rsgValidFacts->SetFixedRows(1);
  rsgValidFacts->SetColCount(1);
  rsgValidFacts->SetRowCount(2);
  rsgValidFacts->setMinimumSize(320, 180);
  rsgValidFacts->SetOptions(rsgValidFacts->Options() + TGridOptions{goColSizing});
  for (int k = 0; k < MaxCriteria; ++k) {
    edtColControl[size_t(k)] = new TEdit(rsgValidFacts);
    edtColControl[size_t(k)]->setObjectName(QStringLiteral("edtColControl%1").arg(k + 1));
    edtColControl[size_t(k)]->SetVisible(false);
    TSGColumn* column = rsgValidFacts->ColumnControls()->Add();
    column->SetColumn(k);
    column->SetControl(edtColControl[size_t(k)]);
  }
  dlgOpen = new TOpenDialog(this);
  dlgOpen->setObjectName(QStringLiteral("dlgOpen"));
  dlgOpen->Filter = QStringLiteral("Comma Separated Files|*.csv;*.txt");
  dlgOpen->DefaultExt = QStringLiteral("*.csv");
  dlgOpen->FileMustExist = true;

  auto* values = new QGridLayout;
  values->addWidget(NewLabel(p, QStringLiteral("Fields")), 0, 0);
  values->addWidget(lbValidFields, 1, 0, 3, 1);
  auto* file = new QHBoxLayout;
  file->addWidget(NewLabel(p, QStringLiteral("Validation File:")));
  file->addWidget(edtValidFile, 1);
  file->addWidget(sbValidFileChoose);
  file->addWidget(btnLoadFile);
  values->addLayout(file, 0, 1);
  values->addWidget(gbSearch, 1, 1, Qt::AlignLeft);
  values->addWidget(rsgValidFacts, 2, 1);
  values->setRowStretch(2, 1);
  values->setColumnStretch(1, 1);

  auto* page = new QVBoxLayout(p);
  page->addWidget(pnlTop);
  page->addLayout(values, 1);

  // Tags: what each control edits.
  tvCurrent->SetTag(tagName);
  edtName->SetTag(tagName);
  edtDisplayName->SetTag(tagDisplayName);
  cmbObjectType->SetTag(tagObjectType);
  rgType->SetTag(tagType);
  memMessage->SetTag(tagMessage);
  edtValidFile->SetTag(tagFile);
  for (int k = 0; k < MaxCriteria; ++k) edtColControl[size_t(k)]->SetTag(tagColumn1 + k);
  lbxCategories->SetTag(tagCategories);

  auto change = [this](QObject* s) { ControlOnChange(s); };
  auto exit = [this](QObject* s) { ControlOnExit(s); };
  for (TEdit* e : {edtName, edtDisplayName, edtValidFile}) e->OnChange = change, e->OnExit = exit;
  for (TEdit* e : edtColControl) e->OnChange = change, e->OnExit = exit;
  memMessage->OnChange = change;
  memMessage->OnExit = exit;
  rgType->OnClick = change;
  rgType->OnExit = exit;
  cmbObjectType->OnChange = [this](QObject* s) { AllControlOnChange(s); };
  cmbObjectType->OnExit = [this](QObject* s) { AllControlOnExit(s); };
  btnEditCateg->OnClick = [this](QObject*) { btnEditCategClick(); };
  btnSearch->OnClick = [this](QObject*) { btnSearchClick(); };
  btnLoadFile->OnClick = [this](QObject*) { btnLoadFileClick(); };
  sbValidFileChoose->OnClick = [this](QObject*) { sbValidFileChooseClick(); };

  // Fields are dragged onto the grid or the criteria box, criterion labels back onto the fields.
  lbValidFields->OnMouseDown = [this](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
    Traced trace(this, "lbValidFieldsMouseDown");
    if (lbValidFields->ItemIndex() < 0) {
      if (QListWidgetItem* item = lbValidFields->itemAt(x, y)) lbValidFields->setCurrentItem(item);
    }
    if (lbValidFields->ItemIndex() >= 0) lbValidFields->BeginDrag(false);
  };
  auto fromFields = [this](QObject*, QObject* source, int, int, TDragState, bool& accept) {
    accept = source == lbValidFields;
  };
  gbSearch->OnDragOver = fromFields;
  rsgValidFacts->OnDragOver = fromFields;
  gbSearch->OnDragDrop = [this](QObject*, QObject* source, int, int) { FactDragDrop(source); };
  rsgValidFacts->OnDragDrop = [this](QObject*, QObject* source, int, int) { FactDragDrop(source); };
  lbValidFields->OnDragOver = [](QObject*, QObject* source, int, int, TDragState, bool& accept) {
    accept = dynamic_cast<TLabel*>(source) != nullptr;
  };
  lbValidFields->OnDragDrop = [this](QObject*, QObject* source, int, int) { lbValidFieldsDragDrop(source); };
  rsgValidFacts->OnSelectCell = [this](QObject*, int col, int, TCellOptions& options) {
    Traced trace(this, "rsgValidFactsSelectCell");
    options = FCellOptions;
    if (!options.Empty())
      options = rsgValidFacts->GetCellText(col, 0).isEmpty() ? TCellOptions{} : TCellOptions{coShowCtrl, coAllowSelect};
  };
  rsgValidFacts->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) { rsgValidFactsKeyDown(key); };

  for (TTreeViewDrag* tree : {tvCurrent, tvObsolete}) {
    tree->OnChange = [this](QObject*, TTreeNode* node) { tvCurrentChange(node); };
    tree->OnChanging = [this](QObject*, TTreeNode*, bool& allow) {
      Traced trace(this, "tvCurrentChanging");
      FLabelEditing = false;
      if (!FFilling && !ChangeAllowed()) allow = false;
    };
    tree->OnClick = [this](QObject*) {
      Traced trace(this, "tvCurrentClick");
      FLabelEditing = false;
      UpdateOpButtons();
    };
    tree->OnExit = [this](QObject*) {
      Traced trace(this, "tvCurrentExit");
      FLabelEditing = false;
      UpdateOpButtons();
    };
  }
  tvObsolete->SetReadOnly(true);
  tvObsolete->OnEditing = [](QObject*, TTreeNode*, bool& allow) { allow = false; };
  tvCurrent->OnEditing = [this](QObject*, TTreeNode* node, bool& allow) {
    Traced trace(this, "tvCurrentEditing");
    FLabelEditing = true;
    const int key = node && node->Level() == 1 ? static_cast<int>(node->Data()) : 0;
    allow = false;
    if (key > 0) {
      const int r = BeginUpdates(ValidationClass, key);
      if (r == 0) {
        ShowDetails();
      } else if (r == 1 && !NoCurrentObject()) {
        allow = true;
        FPendingTag = tagName;
      }
    }
    FLabelEditing = allow;
    UpdateOpButtons();
  };
  tvCurrent->OnEdited = [this](QObject*, TTreeNode* node, QString& text) {
    Traced trace(this, "tvCurrentEdited");
    FLabelEditing = false;
    FPendingTag = 0;
    if (SetObjectText(tagName, text, 0)) {
      edtName->SetText(text);
    } else {
      ShowValidationError();
      QString stored;
      GetDataMan()->GetObjStrVal(ValidationClass, static_cast<int>(node->Data()), NameFact, stored);
      text = stored;
      tvCurrent->SetFocus();
    }
    UpdateOpButtons();
  };
  pgcListView->OnChanging = [this](QObject*, bool& allow) {
    Traced trace(this, "pgcListViewChanging");
    if (!ChangeAllowed()) allow = false;
  };
  pgcListView->OnChange = [this](QObject*) {
    Traced trace(this, "pgcListViewChange");
    lblLastMod->SetCaption(IsObsoletePageActive() ? QStringLiteral("Obsolete Date") : QStringLiteral("Last Modified"));
    tvCurrentChange(GetActiveTree()->Selected());
    UpdateOpButtons();
  };
  pgcMain->OnChanging = [this](QObject*, bool& allow) {
    Traced trace(this, "pgcMainChanging");
    if (!ChangeAllowed()) allow = false;
  };
  pgcMain->OnChange = [this](QObject*) {
    Traced trace(this, "pgcMainChange");
    tvCurrentChange(GetActiveTree()->Selected());
    UpdateOpButtons();
  };
  OnActivate = [this](QObject*) {
    Traced trace(this, "FormActivate");
    FormActivate();
    FEditMode = GetDataMan()->IsClassLocked(ValidationClass);
    UpdateLockButton();
    ShowDetails();
    UpdateOpButtons();
  };
  OnClose = [this](QObject*, TCloseAction& action) {
    Traced trace(this, "FormClose");
    FormClose(action);
    if (action != caNone && FToolMode) {
      TRDataMan* dm = GetDataMan();
      int key = 0;
      dm->ObjIterInit(ValidationClass, key);
      while (dm->ObjIterNext(ValidationClass, key)) dm->SetObjectNode(ValidationClass, key, 0, 0);
    }
  };

  resize(920, 620);
  move(100, 150);
  SetGridColumnWidth();
  GetDataMan()->ReloadNames(ValidationClass);
}

TfrmBusValidRule::~TfrmBusValidRule() = default;

void TfrmBusValidRule::GetTraceContext(TraceContext& context) const { context = {StaticClass(), this, 0}; }

void TfrmBusValidRule::InitialiseTool() {
  const QFont font = GlobalFont();
  edtDisplayName->setFont(font);
  memMessage->setFont(font);
}

// ---- Keys

int TfrmBusValidRule::GetObjectKey() {
  if (!FToolMode) return FModalObj;
  return FCurrentNode && FCurrentNode->Level() > 0 ? static_cast<int>(FCurrentNode->Data()) : 0;
}

void TfrmBusValidRule::GetCurrentObj(int& classKey, int& objKey) {
  Traced trace(this, "GetCurrentObj");
  classKey = ValidationClass;
  objKey = NoCurrentObject() ? 0 : GetObjectKey();
}

bool TfrmBusValidRule::IsNew(int key) { return GetDataMan()->IsCreated(ValidationClass, key); }

bool TfrmBusValidRule::ChangeAllowed() {
  if (NoCurrentObject() || (!FPendingTag && !IsCurrentModified())) return true;
  return ValidateChanges();
}

// ---- Trees

bool TfrmBusValidRule::IsClassShown(int classKey) {
  TRDataMan* dm = GetDataMan();
  if (dm->ObjNotFound(ClassClass, classKey) || dm->IsObsolete(ClassClass, classKey)) return false;
  return dm->IsClassFactBased(classKey) && !dm->IsClassStatic(classKey) && !dm->IsClassConfig(classKey);
}

TTreeNode* TfrmBusValidRule::FindClassNode(TTreeView* tree, int classKey) {
  for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNextSibling())
    if (static_cast<int>(n->Data()) == classKey) return n;
  return nullptr;
}

void TfrmBusValidRule::SortTrees() {
  tvCurrent->AlphaSort();
  tvObsolete->AlphaSort();
}

void TfrmBusValidRule::ForgetNode(TTreeNode* node) {
  for (TTreeNode* n : node->Branch()) {
    if (n->Level() == 1) GetDataMan()->SetObjectNode(ValidationClass, static_cast<int>(n->Data()), 0, 0);
    NodeRegistry().ForgetNode(this, n);
  }
}

TTreeNode* TfrmBusValidRule::AddValidationNode(int key, const QString& name, bool obsolete, int classKey) {
  TRDataMan* dm = GetDataMan();
  TTreeView* tree = GetTree(ValidationClass, obsolete);
  TTreeNode* classNode = FindClassNode(tree, classKey);
  if (!classNode && obsolete) {
    QString className;
    dm->GetObjStrVal(ClassClass, classKey, ClassNameFact, className);
    classNode = AddNodeSorted(tree, nullptr, classKey, className);
  }
  TTreeNode* node = classNode ? AddNodeSorted(tree, classNode, key, name) : nullptr;
  dm->SetObjectNode(ValidationClass, key, 0, node ? NodeRegistry().Add(this, node) : 0);
  return node;
}

void TfrmBusValidRule::FillListView() {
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
  dm->ObjIterInit(ValidationClass, key);
  while (dm->ObjIterNext(ValidationClass, key)) {
    QString name;
    int classKey = 0;
    if (dm->GetObjStrValRC(ValidationClass, key, NameFact, name) != 0) continue;
    if (dm->GetObjRefKeyRC(ValidationClass, key, ClassFact, classKey) != 0) continue;
    const bool obsolete = dm->IsObsolete(ValidationClass, key);
    if (obsolete && (dm->ObjNotFound(ClassClass, classKey) || dm->IsObsolete(ClassClass, classKey))) continue;
    TTreeView* tree = GetTree(ValidationClass, obsolete);
    TTreeNode* classNode = FindClassNode(tree, classKey);
    if (!classNode && obsolete) {
      QString className;
      dm->GetObjStrVal(ClassClass, classKey, ClassNameFact, className);
      classNode = tree->Items().AddChildObject(nullptr, className, classKey);
    }
    if (!classNode) continue;
    TTreeNode* node = tree->Items().AddChildObject(classNode, name, key);
    dm->SetObjectNode(ValidationClass, key, 0, NodeRegistry().Add(this, node));
  }
  SortTrees();
  tvCurrent->FullExpand();
  tvObsolete->FullExpand();
  tvCurrent->Items().EndUpdate();
  tvObsolete->Items().EndUpdate();
  FFilling = false;
}

void TfrmBusValidRule::RefreshTreeNodes() {
  TRDataMan* dm = GetDataMan();
  tvCurrent->Items().BeginUpdate();
  tvObsolete->Items().BeginUpdate();
  int cls = 0;
  dm->ObjIterInit(ClassClass, cls);
  while (dm->ObjIterNext(ClassClass, cls)) {
    if (FindClassNode(tvCurrent, cls) || !IsClassShown(cls)) continue;
    QString name;
    dm->GetObjStrVal(ClassClass, cls, ClassNameFact, name);
    AddNodeSorted(tvCurrent, nullptr, cls, name);
  }
  // A class node whose class went obsolete or away stays while it holds validations.
  for (TTreeNode* n = tvCurrent->Items().GetFirstNode(); n;) {
    TTreeNode* next = n->GetNextSibling();
    const int classKey = static_cast<int>(n->Data());
    if (n->Count() == 0 && (dm->ObjNotFound(ClassClass, classKey) || dm->IsObsolete(ClassClass, classKey))) {
      if (FCurrentNode == n) FCurrentNode = nullptr;
      ForgetNode(n);
      n->Delete();
    }
    n = next;
  }
  int key = 0;
  dm->ObjIterInit(ValidationClass, key);
  while (dm->ObjIterNext(ValidationClass, key)) {
    if (key < 1) continue;
    TTreeNode* node = FindNode(ValidationClass, key);
    QString name;
    dm->GetObjStrVal(ValidationClass, key, NameFact, name);
    int classKey = 0;
    const bool classRead = dm->GetObjRefKeyRC(ValidationClass, key, ClassFact, classKey) == 0;
    const bool obsolete = dm->IsObsolete(ValidationClass, key);
    if (!node) {
      if (classRead && !name.isEmpty()) AddValidationNode(key, name, obsolete, classKey);
      continue;
    }
    const bool inObsolete = node->TreeView() == tvObsolete;
    if (inObsolete != obsolete) {
      if (node->Selected()) {
        TTreeNode* neighbour = GetNeighbourNode(node);
        if (node == FCurrentNode) FCurrentNode = neighbour && neighbour->Level() > 0 ? neighbour : nullptr;
        if (neighbour) SelectNode(neighbour, false);
      } else if (node == FCurrentNode) {
        FCurrentNode = nullptr;
      }
      TTreeNode* parent = node->Parent();
      NodeRegistry().ForgetNode(this, node);
      node->Delete();
      if (inObsolete && parent && parent->Count() == 0) {
        NodeRegistry().ForgetNode(this, parent);
        parent->Delete();
      }
      dm->SetObjectNode(ValidationClass, key, 0, 0);
      if (classRead) AddValidationNode(key, name, obsolete, classKey);
    } else if (node->Text() != name) {
      node->SetText(name);
    }
  }
  SortTrees();
  tvCurrent->Items().EndUpdate();
  tvObsolete->Items().EndUpdate();
}

void TfrmBusValidRule::tvCurrentChange(TTreeNode* node) {
  if (FFilling) return;
  Traced trace(this, "tvCurrentChange");
  if (node && node->Level() == 1 && node->Data()) {
    FCurrentNode = node;
    LoadCurrentObject();
  } else {
    FCurrentNode = nullptr;
  }
  ShowDetails();
  UpdateOpButtons();
}

// ---- Details

void TfrmBusValidRule::ShowDetails() {
  TRDataMan* dm = GetDataMan();
  FDisplaying = true;
  struct Reset {
    bool& Flag;
    ~Reset() { Flag = false; }
  } reset{FDisplaying};
  FillObjectTypes();
  const int key = GetObjectKey();
  if (NoCurrentObject()) {
    for (TEdit* e : {edtObjKey, edtName, edtDisplayName, edtLastMod, edtLastModUser, edtValidFile, edtVersion})
      e->SetText(QString());
    cmbObjectType->SetItemIndex(-1);
    rgType->SetItemIndex(-1);
    memMessage->SetText(QString());
    lbValidFields->Clear();
    lbxCategories->Clear();
    RemoveSearchCriteria();
    ClearValueGrid();
  } else {
    QString text;
    dm->GetObjStrVal(ValidationClass, key, NameFact, text);
    edtName->SetText(text);
    if (FCurrentNode && FToolMode) FCurrentNode->SetText(text);
    dm->GetObjStrVal(ValidationClass, key, DisplayNameFact, text);
    edtDisplayName->SetText(text);
    cmbObjectType->SetItemIndex(
        cmbObjectType->Items().IndexOfObject(dm->GetObjRefKey(ValidationClass, key, ObjectTypeFact)));
    edtObjKey->SetText(QString::number(key));
    const bool obsolete = dm->IsObsolete(ValidationClass, key);
    lblLastMod->SetCaption(obsolete ? QStringLiteral("Obsolete Date") : QStringLiteral("Last Modified"));
    dm->GetObjStrVal(ValidationClass, key, obsolete ? ObsoleteDateFact : LastModifiedFact, text);
    edtLastMod->SetText(text);
    const int user = dm->GetObjRefKey(ValidationClass, key, LastModUserFact);
    text.clear();
    if (user >= 1 && user != IntNull && !dm->ObjNotFound(UserClass, user)) {
      dm->GetFullObject(UserClass, user, false, false);
      dm->GetObjStrVal(UserClass, user, UserNameFact, text);
    }
    edtLastModUser->SetText(text);
    dm->GetObjStrVal(ValidationClass, key, VersionFact, text);
    edtVersion->SetText(text);
    FillCategoryListBox(lbxCategories, ValidationClass, key);
    rgType->SetItemIndex(dm->GetObjIntVal(ValidationClass, key, TypeFact) - 1);
    dm->GetObjStrVal(ValidationClass, key, MessageFact, text);
    memMessage->SetText(text);
    dm->GetObjStrVal(ValidationClass, key, FileFact, text);
    edtValidFile->SetText(text);
    FillFieldList(dm->GetObjRefKey(ValidationClass, key, ClassFact));
    FillDetailGrid();
  }
  UpdateEnabled();
}

void TfrmBusValidRule::FillObjectTypes() {
  TRDataMan* dm = GetDataMan();
  const int cls = NoCurrentObject() ? 0 : dm->GetObjRefKey(ValidationClass, GetObjectKey(), ClassFact);
  if (cls == FObjectTypeClass) return;
  cmbObjectType->Items().Clear();
  try {
    if (cls > 0 && cls != IntNull) dm->GetFullObject(ClassClass, cls, false, false);
    const int typeFact = cls > 0 && cls != IntNull ? dm->GetObjRefKey(ClassClass, cls, ClassTypeFact) : 0;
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

void TfrmBusValidRule::UpdateEnabled() {
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  const bool none = FToolMode ? !FCurrentNode || FCurrentNode->Level() == 0 : NoCurrentObject();
  const bool lockedOut = FReadOnly || (!NoCurrentObject() && dm->IsObsolete(ValidationClass, key)) || !FEditMode ||
                         none || dm->IsSystemObject(ValidationClass, key, true);
  for (TEdit* e : {edtObjKey, edtLastMod, edtLastModUser, edtVersion}) {
    e->SetEnabled(!none);
    e->SetReadOnly(true);
  }
  for (TEdit* e : {edtName, edtDisplayName, edtValidFile}) {
    e->SetEnabled(!none);
    e->SetReadOnly(lockedOut);
  }
  memMessage->SetEnabled(!none);
  memMessage->SetReadOnly(lockedOut);
  cmbObjectType->SetEnabled(!none && !lockedOut);
  for (TListBox* l : {lbValidFields, lbxCategories}) {
    l->SetEnabled(!none);
    l->setDragEnabled(false);
  }
  for (TControl* c : std::initializer_list<TControl*>{rgType, btnSearch, sbValidFileChoose, btnEditCateg})
    c->SetEnabled(!none && !lockedOut);
  btnLoadFile->SetEnabled(!none && !lockedOut && !edtValidFile->Text().isEmpty());
  for (TEdit* e : CriterionEdits()) {
    e->SetEnabled(!none);
    e->SetReadOnly(lockedOut);
  }
  FCellOptions = none ? TCellOptions{} : TCellOptions{coShowCtrl, coAllowSelect};
  for (TEdit* e : edtColControl) e->SetReadOnly(lockedOut);
  if (none) rsgValidFacts->HideColumnControl();
}

// ---- Display set-up

void TfrmBusValidRule::SetDisplay(int classKey, int objKey) {
  TfrmMaint::SetDisplay(classKey, objKey);
  FillListView();
  FEditMode = GetDataMan()->IsClassLocked(ValidationClass);
  ShowDetails();
}

void TfrmBusValidRule::SetModalDisplay(int classKey, int& objKey) {
  const bool created = objKey <= 0;
  TfrmMaint::SetModalDisplay(classKey, objKey);
  TRDataMan* dm = GetDataMan();
  if (!created) {
    LoadCurrentObject();
  } else {
    const QString name = UniqueNewName(ValidationClass, objKey, QStringLiteral("New Validation %1"));
    dm->SetObjVal(ValidationClass, objKey, NameFact, 0, name);
    dm->SetObjVal(ValidationClass, objKey, DisplayNameFact, 0, name);
    dm->SetObjVal(ValidationClass, objKey, TypeFact, 1, QString());
    dm->SetObjVal(ValidationClass, objKey, MessageFact, 0, QString());
    dm->SetFull(ValidationClass, objKey);
    dm->SetModified(ValidationClass, objKey);
  }
  ShowDetails();
}

int TfrmBusValidRule::BeginUpdates(int classKey, int objKey) {
  const int r = TfrmMaint::BeginUpdates(classKey, objKey);
  if (r == 2) {
    ReloadObject(classKey, objKey, true);
    RefreshTreeNodes();
    ShowDetails();
  }
  return r;
}

// ---- The edit protocol

void TfrmBusValidRule::ControlOnChange(QObject* sender) {
  Traced trace(this, "ControlOnChange");
  if (FDisplaying || NoCurrentObject()) return;
  const int tag = vcl::TagOf(sender);
  if (tag != FPendingTag) {
    const int key = GetObjectKey();
    if (!StartUpdate(ValidationClass, key)) {
      ShowDetails();
      return;
    }
    if (key != GetObjectKey()) return;
    FPendingTag = NoCurrentObject() ? 0 : tag;
  }
  // Load follows the file name as it is typed.
  if (tag == tagFile && FPendingTag == tagFile) DoChangeEvents();
}

void TfrmBusValidRule::ControlOnExit(QObject* sender) {
  Traced trace(this, "ControlOnExit");
  TraceMsg(QStringLiteral("ControlOnExit: Sender name %1").arg(QString::fromLatin1(sender->metaObject()->className())));
  if (FPendingTag != vcl::TagOf(sender) || DataChangeControl(sender)) {
    FPendingTag = 0;
  } else {
    ShowValidationError();
    ShowDetails();
    if (auto* control = dynamic_cast<TControl*>(sender); control && control->CanFocus()) control->SetFocus();
  }
  UpdateOpButtons();
}

// ---- Writes

int TfrmBusValidRule::FactOfTag(int tag) {
  switch (tag) {
    case tagName: return NameFact;
    case tagDisplayName: return DisplayNameFact;
    case tagObjectType: return ObjectTypeFact;
    case tagType: return TypeFact;
    case tagMessage: return MessageFact;
    case tagFile: return FileFact;
    case tagRowOperation: return RowOperationFact;
    case tagCategories: return CategoriesFact;
    default: return tag >= tagColumn1 && tag <= tagColumn5 ? Value1Fact + (tag - tagColumn1) : 0;
  }
}

bool TfrmBusValidRule::DataChangeControl(QObject* control) {
  const int tag = vcl::TagOf(control);
  bool done = true;
  switch (tag) {
    case tagName:
      if (control != edtName) return true;  // the tree's label edit writes itself
      done = SetObjectText(tag, edtName->Text().trimmed(), 0);
      if (done && tvCurrent->Selected()) tvCurrent->Selected()->SetText(edtName->Text().trimmed());
      break;
    case tagDisplayName: done = SetObjectText(tag, edtDisplayName->Text(), 0); break;
    case tagObjectType: {
      const int i = cmbObjectType->ItemIndex();
      done = SetObjectText(tag, QString(), i < 0 ? 0 : static_cast<int>(cmbObjectType->Items().Objects(i)));
      FillFieldList(GetDataMan()->GetObjRefKey(ValidationClass, GetObjectKey(), ClassFact));
      FillDetailGrid();
      break;
    }
    case tagType: done = SetObjectText(tag, QString(), rgType->ItemIndex() + 1); break;
    case tagMessage: done = SetObjectText(tag, memMessage->Text(), 0); break;
    case tagFile:
      if (!OkToLoadFile(edtValidFile->Text())) {
        FValidationError = 5;
        return false;
      }
      done = SetObjectText(tag, edtValidFile->Text(), 0);  // emptied when the file could not be opened
      UpdateEnabled();
      break;
    case tagCategories: {
      QStringList items;
      for (int i = 0; i < lbxCategories->Count(); ++i) items << lbxCategories->Strings(i);
      done = SetObjectText(tag, WrapCategoryDelimiters(items.join(QLatin1Char(','))), 0);
      break;
    }
    default:
      if (tag < tagColumn1 || tag > tagColumn5) return true;
      done = WriteCell(tag);
      break;
  }
  if (done) ApplyDefaultCategory(this, lbxCategories, ValidationClass, GetObjectKey());
  return done;
}

bool TfrmBusValidRule::SetRowText(int tag, const QString& text, int row, int value) {
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  const int fact = FactOfTag(tag);
  bool done = true;
  if (tag == tagName) {
    QString oldName, displayName;
    dm->GetObjStrVal(ValidationClass, key, NameFact, oldName);
    dm->GetObjStrVal(ValidationClass, key, DisplayNameFact, displayName);
    done = dm->SetObjVal(ValidationClass, key, NameFact, 0, text);
    if (done && displayName == oldName && dm->SetObjVal(ValidationClass, key, DisplayNameFact, 0, text)) {
      const bool displaying = FDisplaying;
      FDisplaying = true;
      edtDisplayName->SetText(text);
      FDisplaying = displaying;
    }
  } else if (tag == tagRowOperation || (tag >= tagColumn1 && tag <= tagColumn5)) {
    done = dm->SetChildObjVal(ValidationClass, key, fact, row, value, text);
  } else if (fact) {
    done = dm->SetObjVal(ValidationClass, key, fact, value, text);
  }
  if (!done) {
    const int code = dm->GetErrorCode();
    FValidationError = code == leNameNotUnique ? 1 : code == leEmptyValue ? 2 : 6;
  }
  return done;
}

// ---- Validation

bool TfrmBusValidRule::ValidateChanges() {
  Traced trace(this, "ValidateChanges");
  TRDataMan* dm = GetDataMan();
  if (NoCurrentObject()) return true;
  const int key = GetObjectKey();
  if (dm->IsObsolete(ValidationClass, key)) return true;
  bool ok = true;
  if (FPendingTag) {
    if (QWidget* active = ActiveControl()) {
      QObject* control = active;
      if (FPendingTag == tagType && active->parentWidget() == rgType) control = rgType;
      ok = DataChangeControl(control);
      if (ok) FPendingTag = 0;
    }
  }
  if (ok && dm->IsModified(ValidationClass, key)) {
    FPendingTag = 0;
    QString message;
    dm->GetObjStrVal(ValidationClass, key, MessageFact, message);
    if (dm->GetObjIntVal(ValidationClass, key, TypeFact) <= 0)
      FValidationError = 3;
    else if (message.isEmpty())
      FValidationError = 4;
    ok = FValidationError == 0;
  }
  if (FValidationError) ShowValidationError();
  return ok;
}

void TfrmBusValidRule::ShowValidationError() {
  switch (FValidationError) {
    case 1: ShowPlain(QStringLiteral("Error: Duplicated Name.")); break;
    case 2: ShowPlain(QStringLiteral("Error: Invalid Name.")); break;
    case 3:
      ShowPlain(QStringLiteral("Error: Type is required"));
      if (rgType->CanFocus()) rgType->SetFocus();
      break;
    case 4:
      ShowPlain(QStringLiteral("Error: Message is required"));
      if (memMessage->CanFocus()) memMessage->SetFocus();
      break;
    case 5:
      ShowPlain(FFileErrorText);
      if (edtValidFile->CanFocus()) edtValidFile->SetFocus();
      break;
    case 6: ShowPlain(QStringLiteral("Error: Validation data invalid")); break;
    default: break;
  }
  FValidationError = 0;
}

// ---- Commands

void TfrmBusValidRule::UpdateOpButtons() {
  TfrmMaint::UpdateOpButtons();
  if (NoCurrentObject() || !GetDataMan()->IsLocked(ValidationClass, GetObjectKey())) return;
  FOpButtons |= obUndo;
  toolhost::EnableOpButtons(FOpButtons);
  EnablePopup(FOpButtons);
}

TTreeNode* TfrmBusValidRule::ClassNodeForNew() {
  TTreeNode* selected = tvCurrent->Selected();
  if (!selected) return tvCurrent->Items().GetFirstNode();
  return selected->Level() == 0 ? selected : selected->Parent();
}

void TfrmBusValidRule::AddEditedNode(TTreeNode* classNode, int key, const QString& name) {
  TTreeNode* node = tvCurrent->Items().AddChildObject(classNode, name, key);
  GetDataMan()->SetObjectNode(ValidationClass, key, 0, NodeRegistry().Add(this, node));
  pgcListView->SetActivePage(tsCurrent);
  SelectNode(node, true);
  tvCurrentChange(node);
  if (tvCurrent->isVisible()) node->EditText();
}

void TfrmBusValidRule::New() {
  Traced trace(this, "New");
  activateWindow();
  if (!ValidateChanges()) return;
  const int current = GetObjectKey();
  if (!StartUpdate(ValidationClass, NewObjectKey)) {
    ShowDetails();
    return;
  }
  if (current != GetObjectKey()) return;
  TRDataMan* dm = GetDataMan();
  TTreeNode* classNode = ClassNodeForNew();
  if (!classNode) return;  // no class shown: nothing to put a validation under
  const int key = CreateNewObject(ValidationClass);
  if (dm->ObjNotFound(ValidationClass, key)) return;
  const QString name = UniqueNewName(ValidationClass, key, QStringLiteral("New Validation %1"));
  dm->SetObjVal(ValidationClass, key, NameFact, 0, name);
  dm->SetObjVal(ValidationClass, key, DisplayNameFact, 0, name);
  dm->SetObjVal(ValidationClass, key, ClassFact, static_cast<int>(classNode->Data()), QString());
  dm->SetObjVal(ValidationClass, key, TypeFact, 1, QString());
  dm->SetObjVal(ValidationClass, key, MessageFact, 0, QString());
  dm->SetFull(ValidationClass, key);
  dm->SetModified(ValidationClass, key);
  ApplyDefaultCategory(this, nullptr, ValidationClass, key);
  AddEditedNode(classNode, key, name);
}

void TfrmBusValidRule::CopyObject() {
  Traced trace(this, "CopyObject");
  if (!ValidateChanges()) return;
  const int key = GetObjectKey();
  if (!StartUpdate(ValidationClass, NewObjectKey)) {
    ShowDetails();
    return;
  }
  TRDataMan* dm = GetDataMan();
  if (key != GetObjectKey() || !FCurrentNode || NoCurrentObject()) return;
  TTreeNode* classNode = FindClassNode(tvCurrent, dm->GetObjRefKey(ValidationClass, key, ClassFact));
  if (!classNode) return;
  QString sourceName;
  dm->GetObjStrVal(ValidationClass, key, NameFact, sourceName);
  const int copy = dm->CopyObject(ValidationClass, key);
  if (copy <= 0) return;
  const QString name = UniqueCopyName(ValidationClass, copy, sourceName, MaxNameLength, true);
  dm->SetObjVal(ValidationClass, copy, NameFact, 0, name);
  dm->SetObjVal(ValidationClass, copy, DisplayNameFact, 0, name);
  AddEditedNode(classNode, copy, name);
}

bool TfrmBusValidRule::Undo() {
  Traced trace(this, "Undo");
  activateWindow();
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  if (!StartUpdate(ValidationClass, key)) {
    ShowDetails();
    return true;
  }
  if (key != GetObjectKey()) return false;
  if (!NoCurrentObject()) {
    dm->UnlockObject(ValidationClass, key);
    if (IsNew(key)) {
      FPendingTag = 0;
      TTreeNode* node = tvCurrent->Selected();
      TTreeNode* neighbour = node ? GetNeighbourNode(node) : nullptr;
      FCurrentNode = nullptr;
      if (node) {
        ForgetNode(node);
        node->Delete();
      }
      dm->DeleteObject(ValidationClass, key);
      if (neighbour) SelectNode(neighbour, false);
    } else {
      // Undone and reloaded; a change of its obsolete state moves its node.
      FPendingTag = 0;
      dm->CancelObject(ValidationClass, key, false);
      RefreshTreeNodes();
    }
    ShowDetails();
  }
  UpdateOpButtons();
  return true;
}

TTreeNode* TfrmBusValidRule::MoveValidationNode(TTreeNode* node, bool toObsolete) {
  TRDataMan* dm = GetDataMan();
  const int key = static_cast<int>(node->Data());
  int classKey = 0;
  if (dm->GetObjRefKeyRC(ValidationClass, key, ClassFact, classKey) != 0) return node;  // stays where it is
  TTreeView* target = GetTree(ValidationClass, toObsolete);
  TTreeNode* classNode = FindClassNode(target, classKey);
  if (!classNode && toObsolete) {
    QString className;
    dm->GetObjStrVal(ClassClass, classKey, ClassNameFact, className);
    classNode = AddNodeSorted(target, nullptr, classKey, className);
  }
  if (!classNode) return nullptr;  // a class not shown: the validation has no place to go
  TTreeNode* oldParent = node->Parent();
  const bool wasObsoleteTree = node->TreeView() == tvObsolete;
  TTreeNode* added = MoveNode(node, classNode);
  if (wasObsoleteTree && oldParent && oldParent->Count() == 0) {
    NodeRegistry().ForgetNode(this, oldParent);
    oldParent->Delete();
  }
  dm->SetObjectNode(ValidationClass, key, 0, NodeRegistry().Add(this, added));
  SortTrees();
  return added;
}

void TfrmBusValidRule::ToggleObsolete() {
  Traced trace(this, "ToggleObsolete");
  activateWindow();
  if (!ValidateChanges() || NoCurrentObject()) return;
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  if (!StartUpdate(ValidationClass, key)) {
    ShowDetails();
    return;
  }
  if (key != GetObjectKey() || NoCurrentObject()) return;
  if (IsNew(key)) {
    Undo();
    return;
  }
  const bool wasObsolete = dm->IsObsolete(ValidationClass, key);
  if (TTreeNode* node = FindNode(ValidationClass, key); node && !MoveValidationNode(node, !wasObsolete)) {
    // Restored into a class that is not shown: no node until the class shows.
    TTreeNode* parent = node->Parent();
    if (node == FCurrentNode) FCurrentNode = nullptr;
    ForgetNode(node);
    node->Delete();
    if (parent && parent->Count() == 0) {
      NodeRegistry().ForgetNode(this, parent);
      parent->Delete();
    }
  }
  dm->SetObsolete(ValidationClass, key, !wasObsolete);
  tvCurrentChange(GetActiveTree()->Selected());
}

void TfrmBusValidRule::MakeObsolete() {
  Traced trace(this, "MakeObsolete");
  ToggleObsolete();
}

bool TfrmBusValidRule::Restore() {
  Traced trace(this, "Restore");
  ToggleObsolete();
  return true;
}

void TfrmBusValidRule::ControlRecycling() {
  Traced trace(this, "ControlRecycling");
  if (NoCurrentObject()) return;
  if (GetDataMan()->IsObsolete(ValidationClass, GetObjectKey()))
    Restore();
  else
    MakeObsolete();
}

void TfrmBusValidRule::Rename() {
  Traced trace(this, "Rename");
  if (!ValidateChanges()) return;
  const int key = GetObjectKey();
  if (!StartUpdate(ValidationClass, key)) {
    ShowDetails();
    return;
  }
  if (key == GetObjectKey() && !IsObsoletePageActive())
    if (TTreeNode* node = tvCurrent->Selected()) node->EditText();
}

void TfrmBusValidRule::ClassLocked(int classKey) {
  Traced trace(this, "ClassLocked");
  TfrmMaint::ClassLocked(classKey);
  if (FToolMode) RefreshTreeNodes();
}

void TfrmBusValidRule::LockRequested() {
  Traced trace(this, "LockRequested");
  TfrmMaint::LockRequested();
  LoadCurrentObject();
  ShowDetails();
  UpdateOpButtons();
}

void TfrmBusValidRule::BeforeCancel() {
  Traced trace(this, "BeforeCancel");
  TRDataMan* dm = GetDataMan();
  if (!NoCurrentObject()) {
    TTreeNode* node = FCurrentNode;
    FCurrentNode = nullptr;
    if (node) node->TreeView()->SetSelected(nullptr);
    while (node && node->Level() >= 1 && IsNew(static_cast<int>(node->Data()))) {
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
      if (!dm->ObjNotFound(ValidationClass, key) && IsNew(key)) doomed.push_back(c->Item(i));
    }
  for (TTreeNode* n : doomed) {
    if (n == FCurrentNode) FCurrentNode = nullptr;
    ForgetNode(n);
    n->Delete();
  }
}

void TfrmBusValidRule::CancelComplete() {
  Traced trace(this, "CancelComplete");
  TfrmMaint::CancelComplete();
  RefreshTreeNodes();
  LoadCurrentObject();
  ShowDetails();
  UpdateOpButtons();
}

void TfrmBusValidRule::CommitComplete() {
  Traced trace(this, "CommitComplete");
  // Update mode stays as it was: the user goes on editing after a commit.
  RefreshTreeNodes();
  LoadCurrentObject();
  ShowDetails();
  UpdateOpButtons();
}

void TfrmBusValidRule::RefreshDisplay() {
  Traced trace(this, "RefreshDisplay");
  GetDataMan()->GetNames(ValidationClass);
  RefreshTreeNodes();
  LoadCurrentObject();
  ShowDetails();
}

void TfrmBusValidRule::FocusOnError(int classKey, int, int& objKey, const std::vector<quint8>&) {
  Traced trace(this, "FocusOnError");
  if (classKey != ValidationClass) return;
  if (GetDataMan()->ObjNotFound(ValidationClass, objKey)) {
    ShowPlain(QStringLiteral("Object %1 is invalid.").arg(objKey));
    return;
  }
  TTreeNode* node = FindNode(ValidationClass, objKey);
  if (!node) {
    RefreshTreeNodes();
    node = FindNode(ValidationClass, objKey);
  }
  ShowObjectPage(ValidationClass, objKey);
  SelectNode(node, true);
}

// ---- Categories

void TfrmBusValidRule::btnEditCategClick() {
  TQvafrmCategories dialog(this);
  const int key = GetObjectKey();
  if (!ApplyDefaultCategory(this, lbxCategories, ValidationClass, key)) return;
  QStringList current, result;
  for (int i = 0; i < lbxCategories->Count(); ++i) current << lbxCategories->Strings(i);
  if (dialog.EditCategories(current, result, ValidationClass, key) != mrOk) return;
  if (!FEditMode) {
    FEditMode = true;
    UpdateLockButton();
  }
  if (BeginUpdates(ValidationClass, key) == 1) {
    lbxCategories->Clear();
    for (const QString& c : result) lbxCategories->Add(c);
    DataChangeControl(lbxCategories);
  }
}

void RegisterValidationTool() {
  RegisterToolWindow(TfrmBusValidRule::ValidationClass,
                     [](QObject* owner, int classKey, int tabClass, int& objKey, int mode) {
                       return TfrmMaint::Create<TfrmBusValidRule>(owner, classKey, tabClass, objKey,
                                                                  {static_cast<quint8>(mode)});
                     });
}
