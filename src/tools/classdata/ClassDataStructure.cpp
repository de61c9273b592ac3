// The Class and Data Tool's Structure page: the alias fact and the ordered
// level facts of a structured class. A fact's level is its attribute 20022
// (0 the alias, 1, 2, ... the levels); 20032 offers a fact for the structure
// while it has no level. LevelList holds the alias (or 0) and then the level
// facts in order, and every change keeps each fact's level equal to its index.
#include <QAbstractItemView>
#include <algorithm>

#include "src/data/FactKeys.h"
#include "src/data/RDataMan.h"
#include "src/toolkit/ToolHost.h"
#include "src/tools/classdata/ClassData.h"

using namespace factkeys;

namespace {

constexpr int cvNameFact = 10014;
const QString ChangeQuestion =
    QStringLiteral("Changing the structured fact levels may invalidate the data for this class.\r  Do you wish to continue?");

QString FactName(int fact) {
  QString name;
  GetDataMan()->GetObjectName(FactClass, fact, name);
  return name;
}

// The fact's level, -1 when it has none (null or negative).
int LevelOf(int fact) {
  TRDataMan* dm = GetDataMan();
  if (dm->IsNull(FactClass, fact, fkStructure)) return -1;
  return std::max(dm->GetObjIntVal(FactClass, fact, fkStructure), -1);
}

bool FactExists(int fact) { return fact > 0 && !GetDataMan()->ObjNotFound(FactClass, fact); }

// The facts of the selected items, in list order.
std::vector<int> SelectedFacts(TListBox* list) {
  std::vector<int> facts;
  for (int i = 0; i < list->Count(); ++i)
    if (list->item(i)->isSelected()) facts.push_back(static_cast<int>(list->Objects(i)));
  return facts;
}

}  // namespace

void TfrmClassData::WireStructure() {
  for (TListBox* list : {static_cast<TListBox*>(lbxStructAvail), static_cast<TListBox*>(lbxStructLevel)}) {
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QObject::connect(list, &QListWidget::itemSelectionChanged, this, [this] {
      if (!FDisplaying) lbxStructAvailClick();
    });
    list->OnMouseDown = [list](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
      if (!list->selectedItems().isEmpty()) list->BeginDrag(false);
    };
  }
  edtStructAlias->OnMouseDown = [this](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    if (FAliasFact > 0) edtStructAlias->BeginDrag(false);
  };
  for (TControl* target : std::initializer_list<TControl*>{lbxStructAvail, lbxStructLevel, edtStructAlias}) {
    target->OnDragOver = [this](QObject* sender, QObject* source, int, int, TDragState, bool& accept) {
      accept = StructureDragOver(sender, source);
    };
    target->OnDragDrop = [this](QObject* sender, QObject* source, int, int) { StructureDragDrop(sender, source); };
  }
  btnAddStruct->OnClick = [this](QObject*) { btnAddStructClick(); };
  btnRemoveStruct->OnClick = [this](QObject*) { btnRemoveStructClick(); };
  btnTopStruct->OnClick = [this](QObject*) { MoveLevels(lmTop); };
  btnUpStruct->OnClick = [this](QObject*) { MoveLevels(lmUp); };
  btnDownStruct->OnClick = [this](QObject*) { MoveLevels(lmDown); };
  btnBottomStruct->OnClick = [this](QObject*) { MoveLevels(lmBottom); };
  btnStructZoom->OnClick = [this](QObject*) { btnStructZoomClick(); };
}

// ---- Filling

void TfrmClassData::ClearStructureTab() {
  const bool wasDisplaying = FDisplaying;
  FDisplaying = true;
  edtStructAlias->SetText(QString());
  lbxStructAvail->Clear();
  lbxStructLevel->Clear();
  FAliasFact = 0;
  FLevelList.clear();
  FDisplaying = wasDisplaying;
}

void TfrmClassData::FillStructureTab() {
  // A lock that finds a newer server copy redisplays the class, which fills this page again.
  if (FFillingStructure) return;
  FFillingStructure = true;
  struct Done {
    bool& Flag;
    ~Done() { Flag = false; }
  } done{FFillingStructure};
  TRDataMan* dm = GetDataMan();
  const int cls = GetObjectKey();
  ClearStructureTab();
  if (!ClassExists(cls) || !dm->IsClassStructured(cls)) return;
  const bool wasDisplaying = FDisplaying;
  FDisplaying = true;
  UpdateStructureButtons(FEditMode && !dm->IsObsolete(ClassClass, cls));
  int cursor = 0, fact = 0;
  dm->FactIterInit(cls, cursor);
  while (dm->FactIterNext(cls, cursor, fact)) {
    if (!FactExists(fact)) continue;
    const int level = LevelOf(fact);
    if (dm->GetObjIntVal(FactClass, fact, fkUseInStructure) == 0 && level < 0) continue;
    lbxStructAvail->AddObject(FactName(fact), fact);
    if (level >= 0) FLevelList.push_back(fact);
  }
  std::stable_sort(FLevelList.begin(), FLevelList.end(), [this](int a, int b) { return CompareLevels(a, b) < 0; });
  if (lbxStructAvail->Count() == 0) {
    const int nameFact = dm->GetObjRefKey(ClassClass, cls, cvNameFact);
    lbxStructAvail->AddObject(FactName(nameFact), nameFact);
    FLevelList.push_back(0);
  }
  if (!FLevelList.empty() && FactExists(FLevelList.front()) && LevelOf(FLevelList.front()) != 0)
    FLevelList.insert(FLevelList.begin(), 0);  // no alias
  ShowLevels({});
  FDisplaying = wasDisplaying;
}

int TfrmClassData::CompareLevels(int a, int b) {
  TRDataMan* dm = GetDataMan();
  return dm->GetObjIntVal(FactClass, a, fkStructure) - dm->GetObjIntVal(FactClass, b, fkStructure);
}

void TfrmClassData::ShowLevels(const std::vector<int>& selected) {
  TRDataMan* dm = GetDataMan();
  const bool wasDisplaying = FDisplaying;
  FDisplaying = true;
  lbxStructLevel->Clear();
  FAliasFact = 0;
  edtStructAlias->SetText(QString());
  for (int n = 0; n < static_cast<int>(FLevelList.size()); ++n) {
    const int fact = FLevelList[static_cast<size_t>(n)];
    if (!FactExists(fact)) continue;
    // The server takes a changed fact only from the session that locked it: outside update mode the level
    // stays as stored until the next fill.
    if ((dm->IsNull(FactClass, fact, fkStructure) || dm->GetObjIntVal(FactClass, fact, fkStructure) != n) &&
        StartUpdate(FactClass, fact))
      dm->SetObjVal(FactClass, fact, fkStructure, n, QString());
    if (n == 0) {
      FAliasFact = fact;
      edtStructAlias->SetText(FactName(fact));
      continue;
    }
    const int row = lbxStructLevel->AddObject(FactName(fact), fact);
    if (std::find(selected.begin(), selected.end(), fact) != selected.end()) lbxStructLevel->item(row)->setSelected(true);
  }
  FDisplaying = wasDisplaying;
}

// ---- The gate of every change

int TfrmClassData::ConfirmStructureChange() {
  TRDataMan* dm = GetDataMan();
  const int cls = GetObjectKey();
  if (!dm->IsClassLocked(FactClass) || !ClassExists(cls) || !dm->IsClassFactBased(cls) || !dm->IsClassStatic(cls))
    return 2;
  if (!dm->IsCreated(ClassClass, cls)) dm->ReloadNames(cls);
  if (dm->GetNextObjKey(cls) <= 0) return 1;
  return MessageDlg(ChangeQuestion, mtWarning, {mbOK, mbCancel}, 0);
}

bool TfrmClassData::LockLevelFacts() {
  for (int i = 0; i < lbxStructLevel->Count(); ++i)
    if (!StartUpdate(FactClass, static_cast<int>(lbxStructLevel->Objects(i)))) return false;
  return true;
}

// ---- Adding and removing levels

void TfrmClassData::AddSelectedLevels() {
  TRDataMan* dm = GetDataMan();
  std::vector<int> adding;
  for (int fact : SelectedFacts(lbxStructAvail))
    if (std::find(FLevelList.begin(), FLevelList.end(), fact) == FLevelList.end()) adding.push_back(fact);
  if (adding.empty()) return;
  for (int fact : adding)
    if (!StartUpdate(FactClass, fact)) {
      ShowDetails();
      return;
    }
  if (FLevelList.empty()) FLevelList.push_back(0);  // the alias place stays free
  const bool wasDisplaying = FDisplaying;
  FDisplaying = true;
  for (int fact : adding) {
    FLevelList.push_back(fact);
    dm->SetObjVal(FactClass, fact, fkStructure, static_cast<int>(FLevelList.size()) - 1, QString());
    lbxStructLevel->AddObject(FactName(fact), fact);
  }
  FDisplaying = wasDisplaying;
}

void TfrmClassData::RemoveSelectedLevels() {
  TRDataMan* dm = GetDataMan();
  const std::vector<int> removing = SelectedFacts(lbxStructLevel);
  if (!removing.empty()) {
    if (!LockLevelFacts()) {
      ShowDetails();
      return;
    }
    for (int fact : removing) {
      FLevelList.erase(std::remove(FLevelList.begin(), FLevelList.end(), fact), FLevelList.end());
      dm->SetNull(FactClass, fact, fkStructure, true);
    }
  }
  lbxStructAvail->update();
  ShowLevels({});
}

void TfrmClassData::btnAddStructClick() {
  if (!FEditMode || ConfirmStructureChange() != 1) return;
  AddSelectedLevels();
  UpdateStructureButtons(true);
}

void TfrmClassData::btnRemoveStructClick() {
  if (!FEditMode || ConfirmStructureChange() != 1) return;
  RemoveSelectedLevels();
  UpdateStructureButtons(true);
}

// ---- Moving levels

void TfrmClassData::MoveLevels(TLevelMove move) {
  if (!FEditMode || ConfirmStructureChange() != 1) return;
  if (!LockLevelFacts()) {
    ShowDetails();
    return;
  }
  TRDataMan* dm = GetDataMan();
  // The level box's items, with their selection; item i is entry i + 1 of LevelList.
  std::vector<int> items;
  std::vector<bool> selected;
  for (int i = 0; i < lbxStructLevel->Count(); ++i) {
    items.push_back(static_cast<int>(lbxStructLevel->Objects(i)));
    selected.push_back(lbxStructLevel->item(i)->isSelected());
  }
  const int count = static_cast<int>(items.size());
  if (count == 0) return;
  auto moveItem = [&](int from, int to) {
    const int fact = items[static_cast<size_t>(from)];
    const bool sel = selected[static_cast<size_t>(from)];
    items.erase(items.begin() + from);
    selected.erase(selected.begin() + from);
    items.insert(items.begin() + to, fact);
    selected.insert(selected.begin() + to, sel);
  };
  std::vector<int> exchanged;  // Up and Down write only the exchanged entries
  auto swapItems = [&](int a, int b) {
    std::swap(items[static_cast<size_t>(a)], items[static_cast<size_t>(b)]);
    std::vector<bool>::swap(selected[static_cast<size_t>(a)], selected[static_cast<size_t>(b)]);
    exchanged.push_back(a);
    exchanged.push_back(b);
  };
  switch (move) {
    case lmTop: {
      int k = 0;
      for (int i = 0; i < count; ++i)
        if (selected[static_cast<size_t>(i)]) {
          if (i != k) moveItem(i, k);
          ++k;
        }
      break;
    }
    case lmUp: {
      int boundary = 0;
      for (int i = 0; i < count; ++i) {
        if (!selected[static_cast<size_t>(i)]) continue;
        if (i == boundary) ++boundary;
        else swapItems(i, i - 1);
      }
      break;
    }
    case lmDown: {
      int boundary = count - 1;
      for (int i = count - 1; i >= 0; --i) {
        if (!selected[static_cast<size_t>(i)]) continue;
        if (i == boundary) --boundary;
        else swapItems(i, i + 1);
      }
      break;
    }
    case lmBottom: {
      int k = 0;
      for (int i = count - 1; i >= 0; --i)
        if (selected[static_cast<size_t>(i)]) {
          if (i != count - 1 - k) moveItem(i, count - 1 - k);
          ++k;
        }
      break;
    }
  }
  FLevelList.resize(1);
  FLevelList.insert(FLevelList.end(), items.begin(), items.end());
  auto writeLevel = [&](int index) {
    const int fact = FLevelList[static_cast<size_t>(index)];
    if (FactExists(fact) && dm->GetObjIntVal(FactClass, fact, fkStructure) != index)
      dm->SetObjVal(FactClass, fact, fkStructure, index, QString());
  };
  if (move == lmUp || move == lmDown) {
    for (int i : exchanged) writeLevel(i + 1);
  } else {
    for (int n = 1; n < static_cast<int>(FLevelList.size()); ++n) writeLevel(n);
  }
  std::vector<int> keep;
  for (int i = 0; i < count; ++i)
    if (selected[static_cast<size_t>(i)]) keep.push_back(items[static_cast<size_t>(i)]);
  const bool wasDisplaying = FDisplaying;
  FDisplaying = true;
  lbxStructLevel->Clear();
  for (int i = 0; i < count; ++i) {
    const int row = lbxStructLevel->AddObject(FactName(items[static_cast<size_t>(i)]), items[static_cast<size_t>(i)]);
    lbxStructLevel->item(row)->setSelected(selected[static_cast<size_t>(i)]);
  }
  FDisplaying = wasDisplaying;
}

// ---- Buttons

void TfrmClassData::UpdateStructureButtons(bool enabled) {
  const std::vector<int> avail = SelectedFacts(lbxStructAvail), levels = SelectedFacts(lbxStructLevel);
  btnStructZoom->SetEnabled(avail.size() == 1 && enabled);
  TButton* const moving[] = {btnRemoveStruct, btnTopStruct, btnUpStruct, btnDownStruct, btnBottomStruct};
  if (!FEditMode || FReadOnly) {
    btnAddStruct->SetEnabled(false);
    for (TButton* b : moving) b->SetEnabled(false);
    return;
  }
  if (!avail.empty())
    btnAddStruct->SetEnabled(enabled && std::any_of(avail.begin(), avail.end(), [](int f) { return LevelOf(f) < 0; }));
  if (levels.empty()) {
    for (TButton* b : moving) b->SetEnabled(false);
    return;
  }
  for (TButton* b : {btnTopStruct, btnUpStruct, btnDownStruct, btnBottomStruct}) b->SetEnabled(enabled);
  btnRemoveStruct->SetEnabled(enabled &&
                              std::any_of(levels.begin(), levels.end(), [](int f) { return LevelOf(f) >= 0; }));
}

void TfrmClassData::lbxStructAvailClick() { UpdateStructureButtons(true); }

void TfrmClassData::btnStructZoomClick() {
  if (!HasFactToolRight()) return;
  const std::vector<int> avail = SelectedFacts(lbxStructAvail);
  auto* main = ToolHost();
  if (avail.size() != 1 || !FactExists(avail.front()) || !main) return;
  main->CreateConfigToolExt2(FactClass, avail.front(), GetDataMan()->GetObjRefKey(FactClass, avail.front(), fkOwningClass),
                             {});
}

// ---- Dragging between the boxes

bool TfrmClassData::StructureDragOver(QObject* target, QObject* source) {
  const int cls = GetObjectKey();
  if (!FEditMode || !ClassExists(cls) || GetDataMan()->IsClassExternal(cls)) return false;
  const std::vector<int> avail = SelectedFacts(lbxStructAvail), levels = SelectedFacts(lbxStructLevel);
  auto noLevel = [](int f) { return LevelOf(f) < 0; };
  if (source == lbxStructAvail && target == lbxStructLevel) return std::any_of(avail.begin(), avail.end(), noLevel);
  if (source == lbxStructLevel && target == lbxStructAvail)
    return std::any_of(levels.begin(), levels.end(), [](int f) { return LevelOf(f) >= 0; });
  if (source == lbxStructAvail && target == edtStructAlias)
    return avail.size() == 1 && noLevel(avail.front()) && FAliasFact <= 0;
  if (source == edtStructAlias && target == lbxStructAvail) return FAliasFact > 0;
  return false;
}

void TfrmClassData::StructureDragDrop(QObject* target, QObject* source) {
  if (ConfirmStructureChange() != 1) return;
  TRDataMan* dm = GetDataMan();
  if (source == lbxStructAvail && target == lbxStructLevel) {
    AddSelectedLevels();
  } else if (source == lbxStructLevel && target == lbxStructAvail) {
    RemoveSelectedLevels();
  } else if (source == lbxStructAvail && target == edtStructAlias) {
    const std::vector<int> avail = SelectedFacts(lbxStructAvail);
    const int fact = avail.empty() ? 0 : avail.front();
    if (fact <= 0) return;
    if (!StartUpdate(FactClass, fact)) {
      FillListView();
      return;
    }
    if (FLevelList.empty()) FLevelList.push_back(fact);
    else FLevelList.front() = fact;
    FAliasFact = fact;
    dm->SetObjVal(FactClass, fact, fkStructure, 0, QString());
    const bool wasDisplaying = FDisplaying;
    FDisplaying = true;
    edtStructAlias->SetText(FactName(fact));
    FDisplaying = wasDisplaying;
  } else if (source == edtStructAlias && target == lbxStructAvail) {
    if (!StartUpdate(FactClass, FAliasFact)) {
      FillListView();
      return;
    }
    dm->SetNull(FactClass, FAliasFact, fkStructure, true);
    dm->SetObjVal(FactClass, FAliasFact, fkUseInStructure, 1, QString());
    if (!FLevelList.empty()) FLevelList.front() = 0;
    FAliasFact = 0;
    const bool wasDisplaying = FDisplaying;
    FDisplaying = true;
    edtStructAlias->SetText(QString());
    FDisplaying = wasDisplaying;
  }
}
