#include "src/tools/rules/QvaFrmBusValidRule.h"

#include <QGridLayout>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/FileDialogs.h"
#include "platform/vcl/StdCtrls.h"
#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/MoreStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/data/RNodeRegistry.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/toolkit/QvaCategories.h"
#include "src/tools/rules/ValidRuleFacts.h"

RTL_CLASS_IMPL(TfrmBusValidRule, TfrmMaint)

using namespace validrule;


TfrmBusValidRule::TfrmBusValidRule(QObject* owner)
    : TfrmClassObjectsMaint(owner, {ValidationClass, NameFact, DisplayNameFact, ClassFact},
                            QStringLiteral("New Validation %1")) {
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
  FDateLabel = lblLastMod;
  UseNameControls(edtName, edtDisplayName, tagName);
  UseTypeGroup(rgType, tagType);
  FKeepsUpdateModeAfterCommit = true;  // the user goes on editing after a commit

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
  // The types in a row, the message beside the categories: the page shows whole at 1280 x 800.
  rgType->SetColumns(3);
  top->addWidget(rgType, row, 0, 1, 2);
  put(QStringLiteral("Last Modified User"), edtLastModUser, 2);
  ++row;
  top->addWidget(NewLabel(pnlTop, QStringLiteral("Message")), row, 0);
  top->addWidget(memMessage, row, 1);
  auto* categories = new QHBoxLayout;
  categories->addWidget(lbxCategories, 1);
  categories->addWidget(btnEditCateg, 0, Qt::AlignTop);
  top->addWidget(NewLabel(pnlTop, QStringLiteral("Categories")), row, 2);
  top->addLayout(categories, row++, 3);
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
  rsgValidFacts->setMinimumSize(320, 130);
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
  // The grid fills no plain edit: the column's editor shows its cell, not the last cell it edited.
  rsgValidFacts->OnShowControl = [this](QWidget* control) {
    if (auto* edit = dynamic_cast<TEdit*>(control)) {
      const QScopedValueRollback displaying(FDisplaying, true);
      edit->SetText(rsgValidFacts->Cells(rsgValidFacts->Col(), rsgValidFacts->Row()));
    }
  };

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
  resize(920, 560);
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

bool TfrmBusValidRule::IsClassShown(int classKey) {
  TRDataMan* dm = GetDataMan();
  if (dm->ObjNotFound(ClassClass, classKey) || dm->IsObsolete(ClassClass, classKey)) return false;
  return dm->IsClassFactBased(classKey) && !dm->IsClassStatic(classKey) && !dm->IsClassConfig(classKey);
}

bool TfrmBusValidRule::KeepsClassNode(TTreeNode* classNode) {
  TRDataMan* dm = GetDataMan();
  const int classKey = static_cast<int>(classNode->Data());
  return classNode->Count() > 0 || (!dm->ObjNotFound(ClassClass, classKey) && !dm->IsObsolete(ClassClass, classKey));
}

// ---- Details

void TfrmBusValidRule::ShowDetails() {
  TRDataMan* dm = GetDataMan();
  const QScopedValueRollback displaying(FDisplaying, true);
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
    ShowLastModified(key, edtLastMod, ObsoleteDateFact, LastModifiedFact);
    edtLastModUser->SetText(UserLogin(dm->GetObjRefKey(ValidationClass, key, LastModUserFact)));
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

// ---- New validations

void TfrmBusValidRule::WriteNewObject(int key, const QString& name, int classKey) {
  TRDataMan* dm = GetDataMan();
  dm->SetObjVal(ValidationClass, key, NameFact, 0, name);
  dm->SetObjVal(ValidationClass, key, DisplayNameFact, 0, name);
  if (classKey) dm->SetObjVal(ValidationClass, key, ClassFact, classKey, QString());
  dm->SetObjVal(ValidationClass, key, TypeFact, 1, QString());
  dm->SetObjVal(ValidationClass, key, MessageFact, 0, QString());
}

// ---- The edit protocol

void TfrmBusValidRule::ControlOnChange(QObject* sender) {
  Traced trace(this, "ControlOnChange");
  if (FDisplaying || NoCurrentObject()) return;
  const int tag = vcl::TagOf(sender);
  if (tag != FPendingTag) {
    if (!LockStillCurrent()) return;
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
      done = WriteNameEdit();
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
    case tagCategories:
      done = SetObjectText(tag, WrapCategoryDelimiters(treetool::ItemsOf(lbxCategories).join(QLatin1Char(','))), 0);
      break;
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
    done = WriteName(text);
  } else if (tag == tagRowOperation || (tag >= tagColumn1 && tag <= tagColumn5)) {
    done = dm->SetChildObjVal(ValidationClass, key, fact, row, value, text);
  } else if (fact) {
    done = dm->SetObjVal(ValidationClass, key, fact, value, text);
  }
  if (!done) FValidationError = WriteErrorKind(6);
  return done;
}

// ---- Validation

int TfrmBusValidRule::CheckModified(int key) {
  TRDataMan* dm = GetDataMan();
  QString message;
  dm->GetObjStrVal(ValidationClass, key, MessageFact, message);
  if (dm->GetObjIntVal(ValidationClass, key, TypeFact) <= 0) return 3;
  return message.isEmpty() ? 4 : 0;
}

void TfrmBusValidRule::ShowToolError(int kind) {
  switch (kind) {
    case 3: ShowPlainAt(QStringLiteral("Error: Type is required"), rgType); break;
    case 4: ShowPlainAt(QStringLiteral("Error: Message is required"), memMessage); break;
    case 5: ShowPlainAt(FFileErrorText, edtValidFile); break;
    case 6: ShowPlain(QStringLiteral("Error: Validation data invalid")); break;
    default: break;
  }
}

// ---- Commands

void TfrmBusValidRule::UpdateOpButtons() {
  TfrmMaint::UpdateOpButtons();
  if (NoCurrentObject() || !GetDataMan()->IsLocked(ValidationClass, GetObjectKey())) return;
  FOpButtons |= obUndo;
  toolhost::EnableOpButtons(FOpButtons);
  EnablePopup(FOpButtons);
}

// ---- Categories

void TfrmBusValidRule::btnEditCategClick() { EditCategories(lbxCategories, true); }

void RegisterValidationTool() {
  RegisterToolWindow(TfrmBusValidRule::ValidationClass,
                     [](QObject* owner, int classKey, int tabClass, int& objKey, int mode) {
                       return TfrmMaint::Create<TfrmBusValidRule>(owner, classKey, tabClass, objKey,
                                                                  {static_cast<quint8>(mode)});
                     });
}
