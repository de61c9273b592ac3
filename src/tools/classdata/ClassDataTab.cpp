// The Class and Data Tool's Data page: the objects of the selected static
// class as rows of the object grid over the class data set, and for a
// structured class the tree beside it that groups the rows by the values of
// their structure-level facts. Which cells may be edited, the lock before an
// edit, the check of an entered value, keeping the tree in line with the
// rows, and the row commands (obsolete and restore, undo, copy).
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <algorithm>
#include <utility>

#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateTime.h"
#include "platform/vcl/Dialogs.h"
#include "src/comp/RConfigObjGrid.h"
#include "src/comp/RConfigObjSet.h"
#include "src/comp/TreeViewDrag.h"
#include "src/data/FactKeys.h"
#include "src/data/RDataMan.h"
#include "src/data/RNodeRegistry.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/toolkit/QvaCategories.h"
#include "src/tools/classdata/ClassData.h"

using namespace factkeys;

namespace {

constexpr int MessageClass = 50, DataToolKey = -4, FullRight = 2;
// The initial state of a fact that must have a value.
constexpr int StateMandatory = 32;
constexpr int MsgDuplicateValue = 41576, ParamValueName = 48, ParamInputText = 134;
// Class definition values used here.
enum : int {
  cvTypeFact = 10008, cvObsoleteFact = 10010, cvAssocA = 10012, cvAssocB = 10013, cvNameFact = 10014,
  cvDataTabChanged = 10027, cvStateBeforeToggle = 10030, cvCategoriesFact = 10052
};
// 10030 of a class that is obsolete in the server.
constexpr int ObsoleteInServer = 900002;
// The obsolete fact's value for "no obsolete date".
constexpr double NoObsoleteDateValue = 10000000;
// Usage bits of a class.
enum : int { ubStatic = 16, ubStructured = 128, ubNoRows = 4096 };
// A message's attribute that allows changing it.
constexpr int MessageEditableAttr = 689;
constexpr int MaxLevels = 20;
// Rows whose objects the page reads at once when it opens: more than a page shows.
constexpr int RowsReadAhead = 60;

TTreeNode* OwnedStructNode(int id, const void* owner) {
  return static_cast<TTreeNode*>(NodeRegistry().FindOwned(id, owner));
}

}  // namespace

bool TfrmClassData::DataPageActive() const { return pgcDetail->ActivePage() == tabData; }

// ---- Creation: the grid over the window's data set and the structure tree, made once with the window.

void TfrmClassData::BuildDataTab() {
  // The tree's panel has the width the class asks for (180 structured, else 1); the grid takes the rest.
  auto* box = new QHBoxLayout(tabData);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(2);
  Panel5 = new TPanel(tabData);
  Panel5->setObjectName(QStringLiteral("Panel5"));
  auto* panelBox = new QVBoxLayout(Panel5);
  panelBox->setContentsMargins(0, 0, 0, 0);
  trvStruct = new TTreeViewDrag(Panel5);
  trvStruct->setObjectName(QStringLiteral("trvStruct"));
  panelBox->addWidget(trvStruct);
  grdObjectGrid = new TRConfigObjGrid(tabData);
  grdObjectGrid->setObjectName(QStringLiteral("grdObjectGrid"));
  grdObjectGrid->setWordWrap(false);
  box->addWidget(Panel5);
  box->addWidget(grdObjectGrid, 1);
  Panel5->setFixedWidth(1);
  grdObjectGrid->SetDataSource(dsObjSet);
  grdObjectGrid->CellGreyed = [this](int row, int column) {
    const TColumn* c = grdObjectGrid->Columns(column);
    const TField* field = c ? c->Field() : nullptr;
    if (!field || !ObjSet->Active()) return false;
    // A "..." column's field is read-only from a key to the next click only: its button still writes it.
    if ((field->ReadOnly() && c->ButtonStyle != cbsEllipsis) || c->ReadOnly) return true;
    return !IsObjectFactEditable(GetObjectKey(), ObjSet->RecordObjKey(row), field->Tag);
  };

  // The tree: selection, label edits and drags rewrite the rows; nothing loads on expansion.
  trvStruct->OnChange = [this](QObject*, TTreeNode* node) { trvStructChange(node); };
  trvStruct->OnEditing = [this](QObject*, TTreeNode* node, bool& allow) { allow = trvStructEditing(node); };
  trvStruct->OnEdited = [this](QObject*, TTreeNode* node, QString& text) { trvStructEdited(node, text); };
  // Every end of a label edit closes its editor; one that wrote nothing (Esc) leaves nothing held.
  QObject::connect(trvStruct->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
                   [this] { GiveBackLevelEdit(); });
  trvStruct->SetAllowDragging(true);
  trvStruct->OnDragOver = [this](QObject*, QObject* source, int x, int y, TDragState, bool& accept) {
    accept = source == trvStruct && trvStructDragOver(trvStruct->Selected(), trvStruct->GetNodeAt(x, y));
  };
  trvStruct->OnDragDrop = [this](QObject*, QObject*, int x, int y) {
    trvStruct->SetIgnoreDragDrop(true);  // the rows decide where the node goes
    trvStructDragDrop(trvStruct->Selected(), trvStruct->GetNodeAt(x, y));
  };

  grdObjectGrid->OnSortColumn = [this](TColumn* column) {
    if (TField* field = column->Field()) DataGridSortColumn(field);
  };
  grdObjectGrid->OnEditButtonClick = [this](TColumn* column) { btnEditCategClick(column); };
  grdObjectGrid->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) { DataGridKeyDown(key); };
  QObject::connect(grdObjectGrid->selectionModel(), &QItemSelectionModel::currentChanged, grdObjectGrid,
                   [this](const QModelIndex& current, const QModelIndex&) {
                     if (current.isValid()) DataGridCellClick();
                   });
}

// ---- Opening the page for a class

void TfrmClassData::OpenDataTab() {
  if (!FCurrentNode) return;
  vcl::TWaitCursor wait;
  TRDataMan* dm = GetDataMan();
  const int cls = GetObjectKey();
  PreloadReferencedNames();
  for (TTreeNode* n = trvStruct->Items().GetFirstNode(); n; n = n->GetNext()) NodeRegistry().ForgetNode(this, n);
  trvStruct->Items().Clear();
  if (!ObjSet->Active()) {
    const bool skip = dm->IsObsolete(ClassClass, cls) ||
                      dm->GetObjIntVal(ClassClass, cls, cvStateBeforeToggle) == ObsoleteInServer;
    ObjSet->SetKeyColumn(true);
    if (cls == MessageClass) {
      ObjSet->KeyFieldName = QStringLiteral("MsgCode");
      ObjSet->KeyPrefix = QStringLiteral("RJ");
    }
    ObjSet->setList(dm->IsCreated(ClassClass, cls), dm->IsModified(ClassClass, cls), skip, cls);
    ObjSet->AfterScroll = [this](TDataSet*) {
      UpdateGridEditing();
      // Undo follows the row; a scroll while another window is active leaves its buttons alone.
      if (isActiveWindow()) UpdateOpButtons();
    };
    dsObjSet->OnStateChange = [](TDataSource*) {};
    grdObjectGrid->SetOptions(((grdObjectGrid->Options() >> dgRowSelect) << dgEditing) >> dgCancelOnExit);
    grdObjectGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ObjSet->Open();
    // The rows first in view are read in one request rather than one by one as they are drawn.
    QList<int> firstRows;
    for (int i = 0; i < std::min(ObjSet->RecordCount(), RowsReadAhead); ++i)
      if (const int key = ObjSet->RecordObjKey(i); key > 0 && !dm->IsFull(cls, key)) firstRows << key;
    if (!firstRows.isEmpty()) dm->GetFullObjects(cls, firstRows, false);
    if (dm->IsClassStructured(cls)) OrderDataFieldsByLevel();
    grdObjectGrid->setFont(font());
    SetupDataColumns();
    grdObjectGrid->resizeColumnsToContents();  // measured on the rows in view
  }
  FLevelFields.fill(-1);
  FLevelCount = 0;
  QString className;
  dm->GetObjectName(ClassClass, cls, className);
  if (dm->IsClassStructured(cls)) {
    Panel5->setFixedWidth(180);
    trvStruct->SetReadOnly(IsDataReadOnly());
    trvStruct->setFocusPolicy(Qt::StrongFocus);
    trvStruct->setBackgroundRole(QPalette::Base);
    trvStruct->Items().AddObject(nullptr, className, cls);
    for (int i = 0; i < ObjSet->FieldCount(); ++i) {
      const int fact = ObjSet->Fields(i)->Tag;
      if (fact <= 0 || dm->ObjNotFound(FactClass, fact)) continue;
      const int level = dm->GetObjIntVal(FactClass, fact, fkStructure);
      if (level > 0 && level <= MaxLevels) FLevelFields[level] = i;
    }
    BuildStructureTree();
  } else {
    Panel5->setFixedWidth(1);
    trvStruct->SetReadOnly(true);
    trvStruct->setFocusPolicy(Qt::NoFocus);
    trvStruct->setBackgroundRole(QPalette::Midlight);
    trvStruct->Items().AddObject(nullptr, className, cls);
  }
  UpdateGridEditing();
  UpdateOpButtons();
}

void TfrmClassData::CloseDataTab() {
  if (ObjSet && ObjSet->Active()) ObjSet->Close();
}

void TfrmClassData::PreloadReferencedNames() {
  TRDataMan* dm = GetDataMan();
  const int cls = GetObjectKey();
  if (!dm->IsClassFactBased(cls) || !dm->IsClassStatic(cls)) return;
  int cursor = 0, fact = 0;
  dm->FactIterInit(cls, cursor);
  while (dm->FactIterNext(cls, cursor, fact)) {
    if (dm->GetObjIntVal(FactClass, fact, fkFactType) != ftReference) continue;
    const int ref = dm->GetObjRefKey(FactClass, fact, fkRefClass);
    if (ref <= 0 || !(dm->IsClassStatic(ref) || dm->IsClassAdminStatic(ref))) continue;
    dm->GetFullObject(ClassClass, ref, false, false);
    if (ref == 158) dm->GetNames(156);
    if (ref == UserClass && dm->IsClassFactBased(ref) && !dm->IsClassCached(ref)) {
      dm->ReloadNames(ref);
      continue;
    }
    dm->GetNames(ref);
  }
}

// The level fields go first: the key column, the level-0 (alias) field, then levels 1, 2, ...
void TfrmClassData::OrderDataFieldsByLevel() {
  TRDataMan* dm = GetDataMan();
  std::vector<std::pair<int, TField*>> levels;
  for (int i = 0; i < ObjSet->FieldCount(); ++i) {
    TField* field = ObjSet->Fields(i);
    if (field->Tag <= 0 || dm->ObjNotFound(FactClass, field->Tag) || dm->IsNull(FactClass, field->Tag, fkStructure))
      continue;
    levels.emplace_back(dm->GetObjIntVal(FactClass, field->Tag, fkStructure), field);
  }
  std::stable_sort(levels.begin(), levels.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  int position = ObjSet->FindField(ObjSet->KeyFieldName) ? 1 : 0;
  for (const auto& [level, field] : levels) ObjSet->MoveField(field, position++);
}

// Read-only state, colour and pick lists of the columns.
void TfrmClassData::SetupDataColumns() {
  TRDataMan* dm = GetDataMan();
  const int cls = GetObjectKey();
  const int obsoleteFact = dm->GetObjRefKey(ClassClass, cls, cvObsoleteFact);
  const int lastUpdateFact = dm->GetObjRefKey(ClassClass, cls, 10009);
  const int lastModifiedFact = dm->GetObjRefKey(ClassClass, cls, 10051);
  const int lastModUserFact = dm->GetObjRefKey(ClassClass, cls, 10050);
  const int versionFact = dm->GetObjRefKey(ClassClass, cls, 10053);
  const int categoriesFact = dm->GetObjRefKey(ClassClass, cls, cvCategoriesFact);
  const bool classCurrent = !dm->IsObsolete(ClassClass, cls);
  for (int i = 0; i < grdObjectGrid->ColumnCount(); ++i) {
    TColumn* column = grdObjectGrid->Columns(i);
    const TField* field = column->Field();
    if (!field) continue;
    const int fact = field->Tag;
    if (fact == TRConfigObjSet::KeyColumnTag) {
      column->ReadOnly = true;
      continue;
    }
    column->ButtonStyle = fact == categoriesFact ? cbsEllipsis : cbsAuto;
    const bool editable = classCurrent && !dm->IsFactInRemoteTable(fact);
    const int type = dm->GetObjIntVal(FactClass, fact, fkFactType);
    const int derivation = dm->GetObjIntVal(FactClass, fact, fkDerivation);
    const int state = dm->GetObjIntVal(FactClass, fact, fkInitialState);
    column->PickList.clear();
    if (type == ftReference && derivation != derivLookup) {
      column->ReadOnly = !editable || (state & (1 | 16)) || fact == lastModUserFact;
      if (!column->ReadOnly) {
        column->PickList = ReferencePickList(dm->GetObjRefKey(FactClass, fact, fkRefClass), state & StateMandatory);
        column->PickListTyped = true;
      }
    } else if (type == ftBoolean) {
      column->ReadOnly = !editable;  // edited in the grid's False/True list
    } else if (derivation == derivLookup || fact == lastUpdateFact || fact == obsoleteFact ||
               fact == lastModifiedFact || fact == versionFact) {
      column->ReadOnly = true;
    } else if (fact == categoriesFact) {
      column->ReadOnly = false;  // chosen through its button (btnEditCategClick), never typed
    } else {
      column->ReadOnly = (state & (1 | 16)) || !editable;
    }
  }
  grdObjectGrid->UpdateEditButton();
}

// The names of the class's current objects in order, after an empty item unless a value is required.
QStringList TfrmClassData::ReferencePickList(int refClass, bool mandatory) {
  TRDataMan* dm = GetDataMan();
  QStringList names;
  int key = 0;
  dm->ObjIterInit(refClass, key);
  while (dm->ObjIterNext(refClass, key)) {
    if (dm->IsObsolete(refClass, key)) continue;
    QString name;
    dm->GetObjectName(refClass, key, name);
    if (!name.isEmpty()) names << name;
  }
  std::sort(names.begin(), names.end(),
            [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
  if (!mandatory) names.prepend(QString());
  return names;
}

// ---- The tree from the rows

QString TfrmClassData::RowLevelText(int row, int level) {
  const int index = FLevelFields[level];
  if (index < 0 || index >= ObjSet->FieldCount()) return QString();
  TField* field = ObjSet->Fields(index);
  QString text;
  if (!ObjSet->PeekRecord(row, [&] { text = field->DisplayText(); })) text = ObjSet->ReadFieldTextAt(row, field);
  return text;
}

TTreeNode* TfrmClassData::ChildWithText(TTreeNode* parent, const QString& text) {
  if (!parent) return nullptr;
  for (int i = 0; i < parent->Count(); ++i)
    if (parent->Item(i)->Text() == text) return parent->Item(i);
  return nullptr;
}

TTreeNode* TfrmClassData::NewStructNode(TTreeNode* parent, const QString& text) {
  return trvStruct->Items().AddChild(parent, text);
}

void TfrmClassData::AttachObjectNode(int objKey, TTreeNode* node) {
  GetDataMan()->SetObjectNode(GetObjectKey(), objKey, 0, node ? NodeRegistry().Add(this, node) : 0);
}

TTreeNode* TfrmClassData::ObjectNode(int objKey) {
  const int cls = GetObjectKey();
  TRDataMan* dm = GetDataMan();
  if (objKey <= 0 || dm->ObjNotFound(cls, objKey)) return nullptr;
  return OwnedStructNode(dm->GetObjectNode(cls, objKey, 0), this);
}

void TfrmClassData::BuildStructureTree() {
  TRDataMan* dm = GetDataMan();
  const int cls = GetObjectKey();
  std::array<TTreeNode*, MaxLevels + 1> node{};
  std::array<QString, MaxLevels + 1> text;
  node[0] = trvStruct->Items().GetFirstNode();
  if (node[0]) text[0] = node[0]->Text();
  FLevelCount = 0;
  while (FLevelCount < MaxLevels && FLevelFields[FLevelCount + 1] >= 0) ++FLevelCount;
  trvStruct->Items().BeginUpdate();
  for (int row = 0; row < ObjSet->RecordCount(); ++row) {
    const int obj = ObjSet->RecordObjKey(row);
    const bool exists = obj > 0 && !dm->ObjNotFound(cls, obj);
    for (int j = 1; j <= FLevelCount; ++j) {
      const QString v = RowLevelText(row, j);
      if (v.isEmpty()) {
        if (exists) AttachObjectNode(obj, node[j - 1]);
      } else if (!node[j]) {
        if (!node[j - 1]) continue;
        node[j] = NewStructNode(node[j - 1], v);
        text[j] = v;
        if (j == FLevelCount && exists) AttachObjectNode(obj, node[j]);
      } else if (text[j] != v) {
        // The path above is node[j - 1]'s: a node of this path and text is one of its children.
        if (TTreeNode* found = ChildWithText(node[j - 1], v)) {
          node[j] = found;
          text[j] = found->Text();
          for (int k = j + 1; k <= FLevelCount; ++k)
            if (node[k]) text[k].clear();
        } else {
          node[j] = NewStructNode(node[j - 1], v);
          text[j] = v;
          if (j == FLevelCount && exists) AttachObjectNode(obj, node[j]);
          for (int k = j + 1; k <= FLevelCount; ++k) {
            node[k] = nullptr;
            text[k].clear();
          }
        }
      }
    }
  }
  trvStruct->Items().EndUpdate();
  ObjSet->First();
  trvStruct->FullExpand();
}

void TfrmClassData::ForgetObjectNodes() {
  TRDataMan* dm = GetDataMan();
  const int cls = ObjSet ? ObjSet->ClassKey() : 0;
  if (cls <= 0 || !dm->IsClassFactBased(cls) || !dm->IsClassStatic(cls)) return;
  int key = 0;
  dm->ObjIterInit(cls, key);
  while (dm->ObjIterNext(cls, key))
    if (OwnedStructNode(dm->GetObjectNode(cls, key, 0), this)) dm->SetObjectNode(cls, key, 0, 0);
}

int TfrmClassData::GetStructNodeObject(TTreeNode* node) {
  if (!node || !ObjSet->Active()) return 0;
  const int level = node->Level();
  QList<int> positions;
  QStringList texts;
  for (TTreeNode* n = node; n && n->Level() > 0; n = n->Parent()) {
    positions.prepend(FLevelFields[n->Level()]);
    texts.prepend(n->Text());
  }
  if (level == 0 || positions.contains(-1)) return 0;
  const auto [index, key] = ObjSet->LocateByTexts(positions, 0, texts);
  return index < 0 ? 0 : key.toInt();
}

// ---- Which cells may be edited

bool TfrmClassData::IsObjectFactEditable(int classKey, int objKey, int factKey) {
  TRDataMan* dm = GetDataMan();
  const int assocA = dm->GetObjRefKey(ClassClass, classKey, cvAssocA);
  const int assocB = dm->GetObjRefKey(ClassClass, classKey, cvAssocB);
  const bool exists = objKey > 0 && !dm->ObjNotFound(classKey, objKey);
  const int typeFact = dm->GetObjRefKey(ClassClass, classKey, cvTypeFact);
  const int objType = exists && typeFact > 0 ? dm->GetObjRefKey(classKey, objKey, typeFact) : 0;
  const int factType = factKey > 0 ? dm->GetObjRefKey(FactClass, factKey, fkObjectType) : 0;
  const bool typeOk = factType == 0 || factType == IntNull || factType == objType;
  bool obsolete = false, system = false, readOnlyFact = false;
  if (exists) {
    obsolete = dm->IsObsolete(classKey, objKey);
    system = dm->IsSystemObject(classKey, objKey, true);
    readOnlyFact = factKey > 0 && IsFactReadOnly(factKey);
  }
  if (factKey > 0 && (factKey == assocA || factKey == assocB)) return exists && dm->IsCreated(classKey, objKey);
  if (classKey == MessageClass) {
    const bool messageOk = (objKey >= 40702 && objKey <= 40711) ||
                           (exists && dm->GetObjIntVal(classKey, objKey, MessageEditableAttr) == 0);
    return !obsolete && (!system || readOnlyFact) && messageOk;
  }
  return !obsolete && (!system || readOnlyFact) && typeOk;
}

bool TfrmClassData::IsDataReadOnly() {
  const int classRight = toolhost::ToolAccessRight(ClassClass);
  if (classRight == FullRight) return false;
  const int dataRight = toolhost::ToolAccessRight(DataToolKey);
  return (dataRight != 0 ? dataRight : classRight) != FullRight;
}

void TfrmClassData::UpdateGridEditing() {
  if (!ObjSet || !ObjSet->Active()) return;
  const TColumn* column = grdObjectGrid->SelectedColumn();
  const TField* field = column ? column->Field() : nullptr;
  const bool editable = !IsDataReadOnly() && field &&
                        IsObjectFactEditable(GetObjectKey(), ObjSet->CurrentObjKey(), field->Tag);
  TDBGridOptions options = grdObjectGrid->Options();
  grdObjectGrid->SetOptions(editable ? options << dgEditing : options >> dgEditing);
}

// ---- Locks and checks the data set asks for

bool TfrmClassData::LockDataObject(TRConfigObjSet* dataSet) {
  TRDataMan* dm = GetDataMan();
  const int cls = GetObjectKey();
  const int obj = dataSet->CurrentObjKey();
  const bool exists = obj > 0 && !dm->ObjNotFound(cls, obj);
  // The tool's own obsolete toggle is the one change an obsolete object takes.
  if (exists && dm->IsObsolete(cls, obj) && dataSet->State() != dsInsert && !FTogglingDataObsolete)
    throw EQvgException(QStringLiteral("Obsoleted object can not be changed."), MsgNoReadyText);
  if (obj > 0 &&
      (dm->IsObsolete(ClassClass, cls) || dm->GetObjIntVal(ClassClass, cls, cvStateBeforeToggle) == ObsoleteInServer)) {
    MessageDlg(QStringLiteral("The class is still obsolete in the server.\rPlease commit current changes first."),
               mtError, {mbOK}, 0);
    return false;
  }
  if (!FEditMode) {
    FEditMode = true;
    UpdateLockButton();
  }
  const bool answer = StartUpdate(cls, obj);
  if (answer) MarkObjectsModified(-1);
  UpdateOpButtons();
  return answer;
}

bool TfrmClassData::IsFactValueUnique(int factKey, const QString& text) {
  TRDataMan* dm = GetDataMan();
  const int cls = GetObjectKey();
  int key = 0;
  dm->ObjIterInit(cls, key);
  while (dm->ObjIterNext(cls, key)) {
    QString value;
    dm->GetObjStrVal(cls, key, factKey, value);
    if (value == text) return false;
  }
  return true;
}

void TfrmClassData::CheckDataValue(TField* field, const QString& text) {
  TRDataMan* dm = GetDataMan();
  const int cls = GetObjectKey();
  const int fact = field->Tag;
  if (fact > 0 && fact == dm->GetObjRefKey(ClassClass, cls, cvNameFact) &&
      dm->GetObjIntVal(FactClass, fact, fkDerivation) == derivNone && text != field->AsString() &&
      !IsFactValueUnique(fact, text))
    throw EQvgException::CreateMsgParams(MsgDuplicateValue, nullptr, false, {ParamValueName, ParamInputText},
                                         {field->DisplayLabel(), text});
  // The run's default category joins the categories of an object on its first change.
  const int categoriesFact = dm->GetObjRefKey(ClassClass, cls, cvCategoriesFact);
  const int obj = ObjSet->CurrentObjKey();
  if (categoriesFact > 0 && fact != categoriesFact && !DefaultCategory.isEmpty() && obj > 0 &&
      !TQvafrmCategories::IsCategoryEdited(cls, obj)) {
    QString categories;
    if (ObjSet->State() == dsEdit) dm->GetObjStrVal(cls, obj, categoriesFact, categories);
    if (categories == QLatin1String("RES_NULL")) categories.clear();
    while (categories.startsWith(QLatin1Char(','))) categories.remove(0, 1);
    while (categories.endsWith(QLatin1Char(','))) categories.chop(1);
    QStringList list = categories.isEmpty() ? QStringList() : categories.split(QLatin1Char(','));
    if (!list.contains(DefaultCategory)) {
      list << DefaultCategory;
      list.sort(Qt::CaseInsensitive);
      const QByteArray buffer = list.join(QLatin1Char(',')).toUtf8() + '\0';
      dm->SetFactData(cls, obj, categoriesFact, &buffer);
    }
  }
}

void TfrmClassData::DataBeforeInsert() {
  if (GetDataMan()->IsClassFlag4096(GetObjectKey())) throw EAbort();
}

void TfrmClassData::MarkObjectsModified(int classKey) {
  const int cls = classKey == -1 ? GetObjectKey() : classKey;
  GetDataMan()->SetObjVal(ClassClass, cls, cvDataTabChanged, 1, QString());
  CheckBox7->SetChecked(true);
}

// ---- Keeping the tree in line with a changed level value

int TfrmClassData::TreeLevelOf(int levelFact) {
  TRDataMan* dm = GetDataMan();
  if (levelFact <= 0 || dm->ObjNotFound(FactClass, levelFact)) return 0;
  return dm->GetObjIntVal(FactClass, levelFact, fkStructure);
}

void TfrmClassData::DeleteEmptyAncestors(TTreeNode* node) {
  while (node && node->Level() > 0 && node->Count() == 0) {
    TTreeNode* parent = node->Parent();
    node->SetSelected(false);
    NodeRegistry().ForgetNode(this, node);
    node->Delete();
    node = parent;
  }
}

void TfrmClassData::RegroupObjectNode(TField* field) {
  const int n = TreeLevelOf(field->Tag);
  if (n <= 0) return;
  const int obj = ObjSet->CurrentObjKey();
  const QString v = field->AsString();
  TTreeNode* N = ObjectNode(obj);
  TTreeNode* root = trvStruct->Items().GetFirstNode();
  auto attach = [&](TTreeNode* node) { AttachObjectNode(obj, node); };
  if (N && N->Level() == n) {
    if (N->Count() > 0) {
      TTreeNode* found = ChildWithText(N->Parent(), v);
      attach(found ? found : NewStructNode(N->Parent(), v));
    } else {
      N->SetText(v);
    }
  } else if (N && N->Level() == n + 1) {
    TTreeNode* P = N->Parent();
    TTreeNode* target = ChildWithText(P->Parent(), v);
    if (!target) target = NewStructNode(P->Parent(), v);
    N->MoveTo(target, naAddChild);
    DeleteEmptyAncestors(P);
  } else if (N && N->Level() > n + 1) {
    TTreeNode* M = N;
    while (M->Level() > n) M = M->Parent();
    TTreeNode* oldParent = N->Parent();
    TTreeNode* reached = ChildWithText(M->Parent(), v);
    int level = n;
    if (reached) {
      // Down the existing branch as far as the row's values lead.
      while (level < N->Level() - 1) {
        TTreeNode* next = ChildWithText(reached, RowLevelText(ObjSet->RecNo() - 1, level + 1));
        if (!next) break;
        reached = next;
        ++level;
      }
    } else {
      reached = NewStructNode(M->Parent(), v);
    }
    for (; level < N->Level() - 1; ++level) reached = NewStructNode(reached, RowLevelText(ObjSet->RecNo() - 1, level + 1));
    N->MoveTo(reached, naAddChild);
    DeleteEmptyAncestors(oldParent);
  } else if (N && N->Level() == n - 1) {
    TTreeNode* found = ChildWithText(N, v);
    attach(found ? found : NewStructNode(N, v));
  } else if (!N && n == 1 && root) {
    TTreeNode* found = ChildWithText(root, v);
    attach(found ? found : NewStructNode(root, v));
  }
}

// ---- Selecting in the tree and the grid

QList<int> TfrmClassData::SelectedDataRows() const {
  QList<int> rows;
  for (const QModelIndex& index : grdObjectGrid->selectionModel()->selectedIndexes())
    if (!rows.contains(index.row())) rows << index.row();
  std::sort(rows.begin(), rows.end());
  return rows;
}

QList<int> TfrmClassData::RowKeys(const QList<int>& rows) const {
  QList<int> keys;
  for (int row : rows) keys << ObjSet->RecordObjKey(row);
  return keys;
}

QList<int> TfrmClassData::RowsUndoStandsOn() const {
  // As Make Obsolete: one selected row left behind by the grid is not the one being edited.
  const QList<int> rows = SelectedDataRows();
  return rows.size() < 2 ? QList<int>{ObjSet->CurrentObjKey()} : RowKeys(rows);
}

QList<int> TfrmClassData::UndoDataKeys() const {
  QList<int> keys = RowsUndoStandsOn();
  // Undo asks about all the changes since the last commit: every row made, changed or held since then goes too.
  TRDataMan* dm = GetDataMan();
  const int cls = ObjSet->ClassKey();
  for (int i = 0; i < ObjSet->RecordCount(); ++i)
    if (const int key = ObjSet->RecordObjKey(i);
        key > 0 && !keys.contains(key) && !dm->ObjNotFound(cls, key) &&
        (dm->IsCreated(cls, key) || dm->IsModified(cls, key) || dm->IsLocked(cls, key)))
      keys << key;
  return keys;
}

bool TfrmClassData::LockDataRows(TRCommandStep& step, const QList<int>& keys) {
  TRDataMan* dm = GetDataMan();
  const int cls = GetObjectKey();
  // A row made in this session is no stored object the step could take back: Undo removes it on its own.
  for (int key : keys)
    if (key > 0 && !dm->ObjNotFound(cls, key) && !dm->IsCreated(cls, key)) step.Add(cls, key);
  return step.LockAll();
}

bool TfrmClassData::DataRowsToUndo() {
  TRDataMan* dm = GetDataMan();
  const int cls = GetObjectKey();
  for (int key : UndoDataKeys())
    if (key > 0 && !dm->ObjNotFound(cls, key) &&
        (dm->IsCreated(cls, key) || dm->IsModified(cls, key) || dm->IsLocked(cls, key)))
      return true;
  return false;
}

void TfrmClassData::SelectDataRows(const QList<int>& rows) {
  QItemSelectionModel* selection = grdObjectGrid->selectionModel();
  QItemSelection wanted;
  const int last = grdObjectGrid->model()->columnCount() - 1;
  for (int row : rows)
    wanted.select(grdObjectGrid->model()->index(row, 0), grdObjectGrid->model()->index(row, std::max(0, last)));
  selection->select(wanted, QItemSelectionModel::ClearAndSelect);
}

void TfrmClassData::trvStructChange(TTreeNode* node) {
  if (!node || !ObjSet->Active()) return;
  QList<int> positions;
  QStringList texts;
  for (TTreeNode* n = node; n && n->Level() > 0; n = n->Parent()) {
    positions.prepend(FLevelFields[n->Level()]);
    texts.prepend(n->Text());
  }
  if (texts.isEmpty() || positions.contains(-1)) return;
  QList<int> rows;
  for (int start = 0;;) {
    const auto [index, key] = ObjSet->LocateByTexts(positions, start, texts);
    if (index < 0) break;
    rows << index;
    start = index + 1;
  }
  SelectDataRows(rows);
}

void TfrmClassData::DataGridCellClick() {
  if (!ObjSet->Active()) return;
  UpdateGridEditing();
  // The categories cell's button writes the cell: its field takes a value again.
  if (TField* categories = CategoriesField(); categories && categories->ReadOnly()) categories->SetReadOnly(false);
  if (FLevelFields[1] < 0) return;
  // The tree follows the row: the node of its level values, when the tree has it.
  const int row = ObjSet->RecNo() - 1;
  TTreeNode* node = trvStruct->Items().GetFirstNode();
  for (int level = 1; node && level <= MaxLevels && FLevelFields[level] >= 0 && node->Count() > 0; ++level)
    node = ChildWithText(node, RowLevelText(row, level));
  const QSignalBlocker quiet(trvStruct);
  trvStruct->SetSelected(nullptr);
  if (node && SelectedDataRows().size() <= 1) trvStruct->SetSelected(node);
}

void TfrmClassData::DataGridKeyDown(int& key) {
  // Delete on a new row not posted yet drops it as Esc does: posting it first would refuse its empty values.
  if (key == Qt::Key_Delete && !grdObjectGrid->EditorMode() && ObjSet->Active() && ObjSet->State() == dsInsert) {
    key = 0;
    ObjSet->Cancel();
    UpdateOpButtons();
    return;
  }
  // Delete on a row (not in a cell's editor, where it deletes typing) makes it obsolete, as Make Obsolete does.
  if (key == Qt::Key_Delete && !grdObjectGrid->EditorMode() && (FOpButtons & obRecycle) && ObjSet->Active() &&
      ObjSet->CurrentObjKey() > 0 && !GetDataMan()->IsObsolete(ObjSet->ClassKey(), ObjSet->CurrentObjKey())) {
    key = 0;
    MakeObsolete();
    return;
  }
  UpdateGridEditing();
  // Categories are chosen through the cell's button, never typed.
  if (TField* categories = CategoriesField()) categories->SetReadOnly(true);
  if (key == Qt::Key_Down && ObjSet->Active() && grdObjectGrid->CurrentRow() >= grdObjectGrid->RecordRows() - 1) {
    // Down on the last row starts a new row, as New does where the class takes rows; a row
    // still new and untouched (or the blank record) is that row already. The key stays in the grid.
    key = 0;
    if (grdObjectGrid->EditorMode()) grdObjectGrid->SetEditorMode(false);  // what was typed goes to its row
    UpdateOpButtons();
    const bool untouched = ObjSet->CurrentObjKey() <= 0 || (ObjSet->State() == dsInsert && !ObjSet->Modified());
    if ((FOpButtons & obNew) && !untouched) {
      // The new row is entered in the column the cursor was in.
      const int column = grdObjectGrid->currentIndex().column();
      New();
      const QModelIndex current = grdObjectGrid->currentIndex();
      if (column >= 0 && current.isValid() && current.column() != column)
        grdObjectGrid->setCurrentIndex(current.siblingAtColumn(column));
    }
  }
}

TField* TfrmClassData::CategoriesField() const {
  if (!ObjSet || !ObjSet->Active()) return nullptr;
  const int fact = GetDataMan()->GetObjRefKey(ClassClass, ObjSet->ClassKey(), cvCategoriesFact);
  for (int i = 0; fact > 0 && i < ObjSet->FieldCount(); ++i)
    if (ObjSet->Fields(i)->Tag == fact) return ObjSet->Fields(i);
  return nullptr;
}

// The categories of the current row's object, chosen in the categories dialog from the cell.
void TfrmClassData::btnEditCategClick(TColumn* gridColumn) {
  TField* field = gridColumn ? gridColumn->Field() : nullptr;
  if (!field || field != CategoriesField()) return;
  TRDataMan* dm = GetDataMan();
  const int cls = ObjSet->ClassKey();
  const int obj = ObjSet->CurrentObjKey();
  QStringList list = SplitCategories(field->AsString());
  if (!LockDataObject(ObjSet)) return;
  // The run's default category joins the object's categories on their first edit.
  if (obj > 0 && !TQvafrmCategories::IsCategoryEdited(cls, obj) && !DefaultCategory.isEmpty() &&
      !list.contains(DefaultCategory, Qt::CaseInsensitive)) {
    list << DefaultCategory;
    dm->SetObjVal(cls, obj, field->Tag, 0, list.join(QLatin1Char(CategorySeparator)));
    grdObjectGrid->viewport()->update();
  }
  QStringList result;
  TQvafrmCategories dialog(this);
  if (dialog.EditCategories(list, result, cls, obj) != mrOk) return;
  if (BeginUpdates(cls, obj) != 1) return;
  // Into the cell as a typed text: the data set posts it with the row.
  field->SetReadOnly(false);
  QAbstractItemModel* model = grdObjectGrid->model();
  model->setData(model->index(grdObjectGrid->CurrentRow(), grdObjectGrid->ColumnIndex(gridColumn)),
                 result.join(QLatin1Char(CategorySeparator)), Qt::EditRole);
}

void TfrmClassData::DataGridSortColumn(TField* field) {
  vcl::TWaitCursor wait;
  ObjSet->SortByColumn(field);
}

// ---- Tree label edits and drags rewrite the rows

bool TfrmClassData::trvStructEditing(TTreeNode* node) {
  if (!node) return false;
  if (node->Level() == 0) {
    MessageDlg(QStringLiteral("You can not change Class Name here."), mtError, {mbOK}, 0);
    return false;
  }
  if (!FEditMode) {
    FEditMode = true;
    UpdateLockButton();
  }
  const QList<int> rows = SelectedDataRows();
  MessageDlg(QStringLiteral("It will change %1 rows in this class.").arg(rows.size()), mtInformation, {mbOK}, 0);
  GiveBackLevelEdit();
  FLevelEdit.emplace(CommandStep());
  if (LockDataRows(*FLevelEdit, RowKeys(rows))) return true;
  FLevelEdit.reset();
  return false;
}

void TfrmClassData::GiveBackLevelEdit() {
  if (FLevelEdit) FLevelEdit->GiveBack();
  FLevelEdit.reset();
}

void TfrmClassData::SetLevelValue(int level, const QString& text) {
  const int index = FLevelFields[level];
  if (index < 0) return;
  TField* field = ObjSet->Fields(index);
  for (int row : SelectedDataRows()) {
    ObjSet->SetRecNo(row + 1);
    ObjSet->Edit();
    field->SetText(text);
    ObjSet->Post();
  }
}

void TfrmClassData::trvStructEdited(TTreeNode* node, QString& text) {
  if (!node || node->Level() == 0) return;
  const int level = node->Level();
  const QList<int> rows = SelectedDataRows();
  const int index = FLevelFields[level];
  // The label as it stood (the node keeps it until the edit ends) or the current row's value: nothing to change.
  const bool same = text == node->Text() || text == RowLevelText(ObjSet->RecNo() - 1, level);
  if (same || index < 0 || !LockDataRows(RowKeys(rows))) {
    GiveBackLevelEdit();
    return;
  }
  FLevelEdit.reset();  // the change joined the step its start took
  TField* field = ObjSet->Fields(index);
  // Each row's change regroups its own node: the label itself follows the rows.
  for (int row : rows) {
    ObjSet->SetRecNo(row + 1);
    ObjSet->Edit();
    field->SetText(text);
    ObjSet->Post();
  }
  SelectDataRows(rows);
}

bool TfrmClassData::trvStructDragOver(TTreeNode* dragged, TTreeNode* target) {
  if (!dragged || !target || trvStruct->ReadOnly()) return false;
  return dragged->Level() == target->Level() + 1 && dragged->Parent() && dragged->Parent()->Text() != target->Text();
}

void TfrmClassData::trvStructDragDrop(TTreeNode* dragged, TTreeNode* target) {
  if (!trvStructDragOver(dragged, target)) return;
  if (!FEditMode) {
    FEditMode = true;
    UpdateLockButton();
  }
  const QList<int> rows = SelectedDataRows();
  if (!LockDataRows(RowKeys(rows))) {
    FEditMode = GetDataMan()->IsClassLocked(GetObjectKey());
    UpdateLockButton();
    return;
  }
  dragged->MoveTo(target, naAddChild);
  const int level = dragged->Level() - 1;
  const int index = FLevelFields[level];
  if (index < 0) return;
  TField* field = ObjSet->Fields(index);
  const QSignalBlocker quiet(trvStruct);
  for (int row : rows) {
    ObjSet->SetRecNo(row + 1);
    ObjSet->Edit();
    field->SetAsString(target->Text());  // the tree moved already: no regrouping
    ObjSet->Post();
  }
  SelectDataRows(rows);
}

// ---- Row commands

void TfrmClassData::ToggleDataObsolete() {
  if (!ValidateChanges()) return ShowValidationError();
  TRDataMan* dm = GetDataMan();
  const int cls = GetObjectKey();
  if (!FEditMode) {
    FEditMode = true;
    UpdateLockButton();
  }
  if (!ObjSet->Active() || dm->IsObsolete(ClassClass, cls)) return;
  const int obsoleteFact = dm->GetObjRefKey(ClassClass, cls, cvObsoleteFact);
  QList<int> rows = SelectedDataRows();
  const bool several = rows.size() >= 2;
  if (!several) rows = {ObjSet->RecNo() - 1};
  // Rows by bookmark: an undone row leaves the list, the others keep their objects.
  const QList<int> keys = RowKeys(rows);
  // Every selected row is locked before any changes: a row another session holds changes none.
  if (!LockDataRows(keys)) return;
  FTogglingDataObsolete = true;
  try {
    for (int key : keys) {
      if (key <= 0) continue;
      ObjSet->GotoBookmark(QByteArray::number(key));
      if (dm->IsCreated(cls, key)) {
        UndoDataRow();
        if (!several) SelectDataRows({ObjSet->RecNo() - 1});
        continue;
      }
      ObjSet->Edit();
      const bool obsolete = !dm->IsObsolete(cls, key);
      dm->SetObsolete(cls, key, obsolete);
      if (obsoleteFact > 0) dm->SetObjDblVal(cls, key, obsoleteFact, obsolete ? rtl::Now() : NoObsoleteDateValue);
      ObjSet->MarkModified();
      ObjSet->Post();
    }
  } catch (...) {
    FTogglingDataObsolete = false;
    throw;
  }
  FTogglingDataObsolete = false;
  if (several) SelectDataRows({ObjSet->RecNo() - 1});
  ObjSet->Resync(0);
  MarkObsoleteLeaves();
  UpdateOpButtons();
}

// A leaf whose first row's object is obsolete shows italic and struck out.
void TfrmClassData::MarkObsoleteLeaves() {
  TRDataMan* dm = GetDataMan();
  const int cls = GetObjectKey();
  for (TTreeNode* n = trvStruct->Items().GetFirstNode(); n; n = n->GetNext()) {
    if (n->Level() == 0 || n->Count() > 0) continue;
    const int obj = GetStructNodeObject(n);
    QFont font = n->font(0);
    const bool obsolete = obj >= 1 && dm->IsObsolete(cls, obj);
    font.setItalic(obsolete);
    font.setStrikeOut(obsolete);
    n->setFont(0, font);
  }
}

void TfrmClassData::UndoDataRow() {
  TRDataMan* dm = GetDataMan();
  const int cls = GetObjectKey();
  const int obj = ObjSet->CurrentObjKey();
  TTreeNode* N = ObjectNode(obj);
  bool regroup = false;
  trvStruct->Items().BeginUpdate();
  if (N && dm->IsCreated(cls, obj)) {
    TTreeNode* parent = N->Parent();
    N->SetSelected(false);
    NodeRegistry().ForgetNode(this, N);
    N->Delete();
    N = nullptr;
    DeleteEmptyAncestors(parent);
  } else if (N) {
    regroup = dm->IsModified(cls, obj);
  } else if (obj > 0 && dm->IsLocked(cls, obj)) {
    dm->UnlockObject(cls, obj);
  }
  trvStruct->Items().EndUpdate();
  ObjSet->Delete();
  if (!regroup || !N) return;
  N->SetSelected(false);
  RegroupRevertedRow(N);
}

void TfrmClassData::RegroupRevertedRow(TTreeNode* node) {
  const int row = ObjSet->RecNo() - 1;
  for (int i = 1; i <= FLevelCount; ++i) {
    TTreeNode* ancestor = node;
    while (ancestor && ancestor->Level() > i) ancestor = ancestor->Parent();
    if (ancestor && ancestor->Level() == i && ancestor->Text() != RowLevelText(row, i))
      RegroupObjectNode(ObjSet->Fields(FLevelFields[i]));
  }
}

void TfrmClassData::DataRowCancelling() {
  FCancelledObj = ObjSet->CurrentObjKey();
  FCancelledNode = FLevelCount > 0 ? ObjectNode(FCancelledObj) : nullptr;
}

void TfrmClassData::DataRowCancelled() {
  const int obj = std::exchange(FCancelledObj, 0);
  TTreeNode* node = std::exchange(FCancelledNode, nullptr);
  if (!node || obj <= 0) return;
  TRDataMan* dm = GetDataMan();
  const int cls = GetObjectKey();
  if (dm->ObjNotFound(cls, obj)) {
    // A new row went: its node goes too unless another row still stands under it.
    if (node->Level() == 0 || node->Count() > 0 || GetStructNodeObject(node) > 0) return;
    TTreeNode* parent = node->Parent();
    node->SetSelected(false);
    NodeRegistry().ForgetNode(this, node);
    node->Delete();
    DeleteEmptyAncestors(parent);
    return;
  }
  if (ObjSet->CurrentObjKey() == obj) RegroupRevertedRow(node);
}

QString TfrmClassData::MakeObjectCopyName(int objKey, const QString& name) {
  TRDataMan* dm = GetDataMan();
  const int cls = GetObjectKey();
  QString candidate = QStringLiteral("Copy_of_") + name;
  for (int n = 2; !dm->IsNameUnique(cls, objKey, candidate); ++n)
    candidate = QStringLiteral("Copy_of_") + QString::number(n) + QStringLiteral("_") + QStringLiteral("of") +
                QStringLiteral("_") + name;
  return candidate;
}

bool TfrmClassData::CopyDataObject(int objKey) {
  TRDataMan* dm = GetDataMan();
  const int cls = GetObjectKey();
  LockRequested();
  if (!StartUpdate(cls, NewObjectKey)) return false;
  const int copy = dm->CopyObject(cls, objKey);
  if (copy <= 0) return false;
  QString name;
  dm->GetObjectName(cls, objKey, name);
  const int nameFact = dm->GetNameFact(cls);
  if (nameFact > 0) dm->SetObjVal(cls, copy, nameFact, 0, MakeObjectCopyName(copy, name));
  if (FLevelCount > 0) {
    const int levelFact = ObjSet->Fields(FLevelFields[FLevelCount])->Tag;
    if (TTreeNode* node = ObjectNode(objKey)) AddCopyStructNode(node, copy, levelFact);
  }
  ObjSet->AddObj(copy);
  ObjSet->Resync(0);
  return true;
}

void TfrmClassData::AddCopyStructNode(TTreeNode* node, int copyKey, int levelFact) {
  TRDataMan* dm = GetDataMan();
  const int cls = GetObjectKey();
  QString v;
  dm->GetObjStrVal(cls, copyKey, levelFact, v);
  TTreeNode* parent = node->Parent();
  int n = 1;
  while (ChildWithText(parent, v + QLatin1Char(' ') + QString::number(n))) ++n;
  const QString text = v + QLatin1Char(' ') + QString::number(n);
  AttachObjectNode(copyKey, NewStructNode(parent, text));
  dm->SetObjVal(cls, copyKey, levelFact, 0, text);
}

void TfrmClassData::RefreshDataAndDetails() {
  if (ObjSet->Active()) ObjSet->Refresh();
  ShowDetails();
}
