#include "platform/vcl/Dialogs.h"
#include "src/data/RDataMan.h"
#include "src/data/RNodeRegistry.h"
#include "src/shared/global/FlagScope.h"
#include "src/toolkit/QvaCategories.h"
#include "src/tools/map/MapTool.h"

// The commands on maps (new, copy, rename, obsolete and restore, undo, the
// cancel's clean-up), the writes of the detail controls, and the checks a
// map must pass before it may be left or saved.

using namespace maptool;

namespace {
TRDataMan* DMan() { return GetDataMan(); }
bool IsKey(int value) { return value != 0 && value != IntNull && value != ShortIntNull; }
}  // namespace

// ---- New, copy, rename

void TfrmMapMaint::New() {
  Traced trace(this, "New");
  TfrmMaint::New();
  if (!ValidateChanges()) {
    ShowValidationError();
    return;
  }
  if (FieldControlActive() && !IsObsoletePageActive()) {
    AddField();
    return;
  }
  // A map needs its class: without a class node there is nothing to put it under.
  TTreeNode* selected = tvCurrent->Selected();
  TTreeNode* parent = selected ? (selected->Level() == 0 ? selected : selected->Parent())
                               : tvCurrent->Items().GetFirstNode();
  if (!parent) return;
  if (!StartUpdate(MapClass, NewObjectKey)) {
    ShowDetails();
    return;
  }
  TRDataMan* dm = DMan();
  const int key = CreateNewObject(MapClass);
  if (key == 0 || dm->ObjNotFound(MapClass, key)) return;
  const QString name = UniqueNewName(MapClass, key, QStringLiteral("New Map %1"));
  dm->SetObjVal(MapClass, key, TRAdminList_Map::NameAttr, 0, name);
  dm->SetObjVal(MapClass, key, TRAdminList_Map::DisplayNameAttr, 0, name);
  dm->SetObjVal(MapClass, key, TRAdminList_Map::DescriptionAttr, 0, QStringLiteral("%1 Description").arg(name));
  dm->SetObjVal(MapClass, key, TRAdminList_Map::FormatAttr, FormatCsv, QString());
  dm->SetObjVal(MapClass, key, TRAdminList_Map::ClassAttr, int(parent->Data()), QString());
  dm->SetFull(MapClass, key);
  dm->SetModified(MapClass, key);
  const QString category = ToolHost() ? ToolHost()->DefaultCategoryText() : QString();
  if (!category.trimmed().isEmpty())
    dm->SetObjVal(MapClass, key, TRAdminList_Map::CategoriesAttr, 0, WrapCategoryDelimiters(category));
  TTreeNode* node = AddNodeSorted(tvCurrent, parent, key, name);
  RememberNode(key, node);
  Maps()->AddMapField(key);
  parent->Expand(false);
  SelectNode(node, true);
  ShowDetails();
  UpdateOpButtons();
  if (node->TreeView()->CanFocus()) node->TreeView()->SetFocus();
  node->EditText();
}

void TfrmMapMaint::CopyObject() {
  Traced trace(this, "CopyObject");
  if (!ValidateChanges()) {
    ShowValidationError();
    return;
  }
  if (!StartUpdate(MapClass, NewObjectKey)) {
    ShowDetails();
    return;
  }
  TTreeNode* selected = GetActiveTree()->Selected();
  if (!selected || selected->Level() != 1) return;
  const int source = int(selected->Data());
  TRDataMan* dm = DMan();
  TTreeNode* parent = ClassNode(tvCurrent, dm->GetObjRefKey(MapClass, source, TRAdminList_Map::ClassAttr));
  if (!parent) return;
  dm->GetFullObject(MapClass, source, false, false);
  const int key = dm->CopyObject(MapClass, source);
  if (key <= 0) return;
  QString sourceName;
  dm->GetObjectName(MapClass, source, sourceName);
  const QString name = UniqueCopyName(MapClass, key, sourceName, 1 << 20, false);
  dm->SetObjVal(MapClass, key, TRAdminList_Map::NameAttr, 0, name);
  dm->SetObjVal(MapClass, key, TRAdminList_Map::DisplayNameAttr, 0, name);
  if (IsObsoletePageActive()) {
    pgcListView->SetActivePage(tsCurrent);
    pgcListViewChange();
  }
  TTreeNode* node = AddNodeSorted(tvCurrent, parent, key, name);
  RememberNode(key, node);
  SelectNode(node, true);
  ShowDetails();
  UpdateOpButtons();
  if (tvCurrent->CanFocus()) tvCurrent->SetFocus();
  node->EditText();
}

void TfrmMapMaint::Rename() {
  TfrmMaint::Rename();
  if (!ValidateChanges()) {
    ShowValidationError();
    return;
  }
  const int key = GetObjectKey();
  if (!StartUpdate(MapClass, key)) {
    ShowDetails();
    return;
  }
  if (key == GetObjectKey() && !IsObsoletePageActive() && tvCurrent->Selected()) {
    if (tvCurrent->CanFocus()) tvCurrent->SetFocus();
    tvCurrent->Selected()->EditText();
  }
}

// ---- Obsolete, restore, undo, cancel

void TfrmMapMaint::ControlRecycling() {
  if (!MapExists()) return;
  if (FieldControlActive() || !DMan()->IsObsolete(MapClass, GetObjectKey()))
    MakeObsolete();
  else
    Restore();
}

void TfrmMapMaint::MakeObsolete() { Recycle(); }

bool TfrmMapMaint::Restore() {
  Recycle();
  return true;
}

void TfrmMapMaint::Recycle() {
  Traced trace(this, "Recycle");
  // The field control is asked before the window takes the focus.
  const bool fieldActive = FieldControlActive();
  TfrmMaint::ControlRecycling();
  if (!ValidateChanges()) {
    ShowValidationError();
    return;
  }
  if (!MapExists()) return;
  const int key = GetObjectKey();
  if (!StartUpdate(MapClass, key)) {
    ShowDetails();
    return;
  }
  if (key != GetObjectKey()) return;
  TRDataMan* dm = DMan();
  if (fieldActive) {
    Maps()->DeleteChildObj(key, grdMapFields->Row());
    RefreshFieldGrid();
    UpdateOpButtons();
    return;
  }
  if (dm->IsCreated(MapClass, key)) {
    Undo();
    return;
  }
  const bool obsolete = dm->IsObsolete(MapClass, key);
  const int mapClass = dm->GetObjRefKey(MapClass, key, TRAdminList_Map::ClassAttr);
  TTreeNode* node = FindNode(MapClass, key);
  TTreeNode* target = ClassNode(obsolete ? tvCurrent : tvObsolete, mapClass);
  if (!target && !obsolete) target = AddClassNode(tvObsolete, mapClass);
  if (node && target) {
    TTreeNode* moved = MoveNode(node, target);
    RememberNode(key, moved);
    if (!obsolete) tvObsolete->AlphaSort();
  }
  dm->SetObsolete(MapClass, key, !obsolete);
  ShowDetails();
  UpdateOpButtons();
}

QString TfrmMapMaint::UndoSubject() {
  if (!MapExists()) return {};
  QString name;
  DMan()->GetObjectName(MapClass, GetObjectKey(), name);
  return name.trimmed().isEmpty() ? QStringLiteral("this map") : QStringLiteral("the map '%1'").arg(name);
}

bool TfrmMapMaint::Undo() {
  Traced trace(this, "Undo");
  activateWindow();
  const int key = GetObjectKey();
  if (!StartUpdate(MapClass, key)) {
    ShowDetails();
    return true;
  }
  TRDataMan* dm = DMan();
  if (MapExists()) {
    Maps()->ReleaseObject(key);
    TTreeNode* node = FindNode(MapClass, key);
    if (dm->IsCreated(MapClass, key)) {
      FPendingTag = 0;
      if (node) {
        SelectNeighbourOf(node);
        NodeRegistry().ForgetNode(this, node);
        node->Delete();
      }
      dm->DeleteObject(MapClass, key);
    } else {
      const bool wasObsolete = dm->IsObsolete(MapClass, key);
      dm->CancelObject(MapClass, key, false);
      const bool obsolete = dm->IsObsolete(MapClass, key);
      QString name;
      dm->GetObjectName(MapClass, key, name);
      if (node && obsolete == wasObsolete) {
        if (QString::localeAwareCompare(node->Text(), name) != 0) node->SetText(name);
        node->TreeView()->AlphaSort();
      } else if (node) {
        const int mapClass = dm->GetObjRefKey(MapClass, key, TRAdminList_Map::ClassAttr);
        TTreeNode* target = ClassNode(obsolete ? tvObsolete : tvCurrent, mapClass);
        if (!target && obsolete) target = AddClassNode(tvObsolete, mapClass);
        if (target) {
          const bool selected = node == FCurrentNode;
          TTreeNode* moved = MoveNode(node, target);
          RememberNode(key, moved);
          if (obsolete) tvObsolete->AlphaSort();
          if (selected) {
            const FlagScope filling(FFillingTrees);
            ShowObjectPage(MapClass, key);
            FCurrentNode = moved;
            SelectNode(moved, true);
          }
        }
      }
    }
    ShowDetails();
  }
  UpdateOpButtons();
  return true;
}

void TfrmMapMaint::BeforeCancel() {
  TRDataMan* dm = DMan();
  auto created = [&](TTreeNode* n) {
    return n && n->Level() == 1 && !dm->ObjNotFound(MapClass, int(n->Data())) && dm->IsCreated(MapClass, int(n->Data()));
  };
  const FlagScope filling(FFillingTrees);
  if (MapExists() && FCurrentNode) {
    TTreeNode* node = FCurrentNode;
    TTreeView* tree = node->TreeView();
    tree->SetSelected(nullptr);
    while (created(node)) {
      TTreeNode* next = GetNeighbourNode(node);
      NodeRegistry().ForgetNode(this, node);
      node->Delete();
      node = next;
    }
    FCurrentNode = node && node->Level() == 1 ? node : nullptr;
    if (node) tree->SetSelected(node);
  }
  std::vector<TTreeNode*> gone;
  for (TTreeNode* n = tvCurrent->Items().GetFirstNode(); n; n = n->GetNext())
    if (created(n)) gone.push_back(n);
  for (TTreeNode* n : gone) {
    if (n == FCurrentNode) FCurrentNode = nullptr;
    NodeRegistry().ForgetNode(this, n);
    n->Delete();
  }
}

// ---- Writing values

bool TfrmMapMaint::SetObjectText(int tag, const QString& text, int value) {
  static constexpr int Keys[] = {240000, 240001, 240002, 240008, 240003, 240004, 240005, 240006,
                                 240006, 240016, 240015, 240017, 240014, 240020, 240021};
  const int factKey = tag >= 0 && tag <= 14 ? Keys[tag] : 240000;
  TRDataMan* dm = DMan();
  const int key = GetObjectKey();
  bool ok = true;
  switch (factKey) {
    case TRAdminList_Map::NameAttr: {
      QString oldName, display;
      dm->GetObjectName(MapClass, key, oldName);
      dm->GetObjStrVal(MapClass, key, TRAdminList_Map::DisplayNameAttr, display);
      ok = dm->SetObjVal(MapClass, key, factKey, value, text);
      if (ok && display == oldName && text != oldName) {
        dm->SetObjVal(MapClass, key, TRAdminList_Map::DisplayNameAttr, 0, text);
        const FlagScope displaying(FDisplaying);
        edtDisplayName->SetText(text);
      }
      break;
    }
    case 240002:
    case 240003:
    case 240004:
    case 240005:
    case 240006:
    case 240008:
    case 240021: ok = dm->SetObjVal(MapClass, key, factKey, value, text); break;
    case 240014:
    case 240015:
    case 240016:
    case 240017:
      ok = dm->SetChildObjVal(MapClass, key, factKey, grdMapFields->Row() - grdMapFields->FixedRows(), value, text);
      break;
    case 240020: {
      QString categories = text.trimmed();
      if (!categories.isEmpty()) categories = QStringLiteral(",%1,").arg(categories);
      ok = dm->SetObjVal(MapClass, key, factKey, 0, categories);
      break;
    }
    default: return true;
  }
  if (!ok) {
    const int code = dm->GetErrorCode();
    SetValidationError(code == 21 ? 1 : code == 22 ? 2 : 12);
  }
  return ok;
}

bool TfrmMapMaint::DataChangeControl(QObject* control) {
  Traced trace(this, "DataChangeControl");
  const int tag = vcl::TagOf(control);
  bool ok = true;
  switch (tag) {
    case 1:
      if (control == edtMapName) {
        const QString text = edtMapName->Text().trimmed();
        ok = SetObjectText(1, text, 0);
        if (ok && tvCurrent->Selected() && FToolMode) tvCurrent->Selected()->SetText(text);
      }
      break;
    case 2: ok = SetObjectText(2, edtDisplayName->Text(), 0); break;
    case 3: ok = control == edtDescription ? SetObjectText(3, edtDescription->Text(), 0) : true; break;
    case 5:
      ok = SetObjectText(5, QString(), cbHeader->Checked() ? 1 : 0);
      edtMapFieldHdrText->setEnabled(cbHeader->Checked());
      break;
    case 6: {
      // The items stand in the order of the format codes.
      const int format = cmbFormat->ItemIndex() + 1;
      ok = SetObjectText(6, QString(), format);
      if (ok) FormatChanged(format);
      break;
    }
    case 7: {
      const int rule = rgImportRule->ItemIndex();
      const int keyField = MapInt(TRAdminList_Map::KeyFieldAttr);
      if (rule == -1) ok = SetObjectText(7, QString(), -1);
      else if (rule == 1) ok = keyField > 0 || SetObjectText(7, QString(), -1);
      else ok = SetObjectText(7, QString(), 0);
      cbMapFieldKey->setEnabled(rule == 1);
      grdMapFields->viewport()->update();
      break;
    }
    case 8:
    case 9:
    case 10:
    case 11:
    case 12: ok = GridDataChange(control, tag); break;
    case 13: {
      QStringList items;
      for (int i = 0; i < lbxCategories->Count(); ++i) items << lbxCategories->Strings(i);
      ok = SetObjectText(13, items.join(u','), 0);
      break;
    }
    case 14: ok = SetObjectText(14, edtVersion->Text(), 0); break;
    default: return true;
  }
  if (ok && MapExists()) ApplyDefaultCategory(this, lbxCategories, MapClass, GetObjectKey());
  return ok;
}

void TfrmMapMaint::btnEditCategClick() {
  const int key = GetObjectKey();
  if (!MapExists() || !ApplyDefaultCategory(this, lbxCategories, MapClass, key)) return;
  QStringList items, result;
  for (int i = 0; i < lbxCategories->Count(); ++i) items << lbxCategories->Strings(i);
  if (!EditCategories || EditCategories(items, result) != 1) return;
  if (!FEditMode) {
    FEditMode = true;
    UpdateLockButton();
  }
  if (!StartUpdate(MapClass, key)) return;
  lbxCategories->Clear();
  for (const QString& c : result) lbxCategories->Add(c);
  DataChangeControl(lbxCategories);
  UpdateOpButtons();
}

// ---- Checks

bool TfrmMapMaint::ValidateChanges() {
  Traced trace(this, "ValidateChanges");
  if (!MapExists()) return true;
  TRDataMan* dm = DMan();
  const int key = GetObjectKey();
  if (dm->IsObsolete(MapClass, key)) return true;
  bool result = true;
  QWidget* active = ActiveControl();
  if (FPendingTag != 0 && active) {
    QObject* control = active;
    if (rgImportRule->isAncestorOf(active)) control = rgImportRule;
    result = DataChangeControl(control);
  }
  if (result && dm->IsModified(MapClass, key)) {
    FPendingTag = 0;
    const int format = MapInt(TRAdminList_Map::FormatAttr);
    const int keyField = MapInt(TRAdminList_Map::KeyFieldAttr);
    const int count = FieldCount();
    auto fail = [&](int code, int row) {
      SetValidationError(code);
      if (row > 0 && row < grdMapFields->RowCount()) {
        const FlagScope busy(FGridBusy);
        grdMapFields->FocusCell(grdMapFields->Col(), row);
      }
      result = false;
    };
    if (format == 0) {
      fail(3, 0);
    } else if (keyField > 0 && keyField > count) {
      fail(6, 0);
    } else if (rgImportRule->ItemIndex() == 1 && keyField < 1) {
      fail(5, 0);
    } else {
      for (int i = 0; i < count && result; ++i) {
        const int fact = FieldInt(TRAdminList_Map::FieldFactAttr, i);
        const int refClass = IsKey(fact) ? dm->GetObjRefKey(ClassOfFacts, fact, FactRefClassAttr) : 0;
        const int width = FieldInt(TRAdminList_Map::FieldWidthAttr, i);
        if (cbHeader->Checked() && dm->IsChildNull(MapClass, key, TRAdminList_Map::FieldHeaderAttr, i))
          fail(4, i + 1);
        else if (IsKey(refClass) && dm->IsChildNull(MapClass, key, TRAdminList_Map::FieldLookupAttr, i))
          fail(9, i + 1);
        else if (format == FormatSdf && width < 1)
          fail(10, i + 1);
        else if ((format == FormatCsv || format == FormatTsv) && !IsKey(fact) && width < 1)
          fail(11, i + 1);
        else if (i + 1 == keyField && IsKey(fact) && !dm->HasFactStorage(fact))
          fail(13, i + 1);
        else if (i + 1 == keyField && !IsKey(fact))  // no value of its own to find an object by
          fail(14, i + 1);
      }
    }
  }
  if (FValidationError != 0) ShowValidationError();
  return result;
}

void TfrmMapMaint::FocusGrid(int column) {
  TDunmoreStringGrid* g = grdMapFields;
  if (g->CanFocus()) g->SetFocus();
  const int row = std::max(1, std::min(g->Row(), g->RowCount() - 1));
  const FlagScope busy(FGridBusy);
  g->FocusCell(column + g->ColOffset(), row);
}

void TfrmMapMaint::ShowValidationError() {
  const int code = FValidationError;
  FValidationError = 0;
  switch (code) {
    case 1: MessageDlg(QStringLiteral("Error: Duplicated Name."), mtWarning, {mbOK}, 0); break;
    case 2: MessageDlg(QStringLiteral("Error: Invalid Name."), mtWarning, {mbOK}, 0); break;
    case 3:
      ShowErrorMessage(QStringLiteral("An import/export Format must be entered"));
      if (cmbFormat->CanFocus()) cmbFormat->SetFocus();
      break;
    case 4:
      ShowErrorMessage(QStringLiteral("Header text must be entered"));
      if (cbHeader->CanFocus()) cbHeader->SetFocus();
      break;
    case 5:
      ShowErrorMessage(QStringLiteral("When the Import Rule is Update then a unique key must be defined for the map"));
      FocusGrid(colKey);
      break;
    case 6:
      ShowErrorMessage(QStringLiteral("Key must refer to a current map field"));
      FocusGrid(colKey);
      DMan()->SetObjVal(MapClass, GetObjectKey(), TRAdminList_Map::KeyFieldAttr, -1, QString());
      break;
    case 7:
      ShowErrorMessage(QStringLiteral("The same fact cannot be selected for more than one map field"));
      FocusGrid(colFact);
      break;
    case 9:
      ShowErrorMessage(QStringLiteral("A Reference value must be selected"));
      FocusGrid(colReference);
      break;
    case 10:
      ShowErrorMessage(QStringLiteral("A non-zero Width must be entered"));
      FocusGrid(colWidth);
      break;
    case 11:
      ShowErrorMessage(QStringLiteral("Number of fields to skip must be greater than zero"));
      FocusGrid(colWidth);
      break;
    case 12: {
      const int format = MapInt(TRAdminList_Map::FormatAttr);
      ShowErrorMessage(format == FormatCsv || format == FormatTsv
                           ? QStringLiteral("Invalid data: the number of fields to skip is a whole number, for example 1")
                           : QStringLiteral("Invalid data: the Width is a whole number of characters, for example 30"));
      break;
    }
    case 13:
      ShowErrorMessage(QStringLiteral("A non-stored fact cannot be selected as the unique key for the map"));
      FocusGrid(colFact);
      break;
    case 14:
      ShowErrorMessage(QStringLiteral("A map field without a fact cannot be the unique key for the map"));
      FocusGrid(colFact);
      break;
    case 15: ShowErrorMessage(QStringLiteral("No fact named '%1' can be chosen for this field").arg(FUnknownFact)); break;
    default: break;
  }
}
