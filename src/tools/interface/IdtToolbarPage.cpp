// The Toolbar page of the Interface Design Tool: the operations grid filled
// from the node's section toolbar (one row per button, 38 columns of its
// operation), new operations, the Search To Run list, and the follow-up steps
// of the operation details' writes.
#include <QApplication>

#include "platform/vcl/Dialogs.h"
#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RAttrTable.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgTrace.h"
#include "src/toolkit/QvaCategories.h"
#include "src/tools/interface/IdtConfigTool.h"
#include "src/tools/interface/IdtPageSupport.h"

using namespace idt;
using namespace idtpage;

namespace {

constexpr int ClassOfClasses = 1, ClassOfFacts = 2, SearchClass = 7, IconClass = 70, SecurityGroupClass = 54,
              UserClass = 56, TriggerClass = 25;
constexpr int ClassTypeFact = 10008, FactRefClass = 20010, TriggerName = 250001;
constexpr int SearchClassFact = 70006, SearchKindFact = 70004;
constexpr int OpLastModified = 1005, OpLastModUser = 1006, OpVersion = 1008, BtnLastModified = 1169,
              BtnLastModUser = 1170;
constexpr int RunSearchType = 14, ExcelExportType = 20;

QString ClassNameOf(int classKey) {
  if (!Set(classKey) || DM()->ObjNotFound(ClassOfClasses, classKey)) return {};
  QString name;
  DM()->GetObjectName(ClassOfClasses, classKey, name);
  return name;
}

QString FactName(int factKey) {
  if (factKey < 0 || factKey == NullKey || DM()->ObjNotFound(ClassOfFacts, factKey)) return {};
  return Str(ClassOfFacts, factKey, fact::FactNameAttr);
}

// "<owning class>.<fact>" of a fact; the facts of the class it refers to are loaded.
QString OwnedFactName(int factKey) {
  if (!Set(factKey) || DM()->ObjNotFound(ClassOfFacts, factKey)) return {};
  const int refClass = DM()->GetObjRefKey(ClassOfFacts, factKey, FactRefClass);
  if (Set(refClass)) DM()->LoadClassFacts(refClass, false);
  return ClassNameOf(DM()->GetObjRefKey(ClassOfFacts, factKey, fact::FactOwnerClass)) + QLatin1Char('.') +
         FactName(factKey);
}

QString ItemText(TComboBox* combo, int key) {
  const int i = combo->Items().IndexOfObject(key);
  return i >= 0 ? combo->Items().Strings(i) : QString();
}

}  // namespace

// ---- Fill

void TfrmConfig::ShowToolbarPage() {
  TraceScope trace("ShowToolbarPage", ContextOf(this));
  UpdateLockButton();
  vcl::TWaitCursor hourglass;
  const TRConfigNode* r = CurrentRecord();
  if (!r) return;
  FlagScope displaying(FDisplaying);
  TRDataMan* dm = DM();
  for (int c : {ClsOperation, IconClass, SecurityGroupClass, ClsButton, UserClass}) dm->LoadClass(c);
  for (int c : {ClsOperation, IconClass, ClsToolbar, ClsButton, SearchClass}) dm->GetAllFull(c);
  FillClientRequestTriggers(cmbToolOp_Trigger);
  RefreshSecurityList(cmbToolOp_SecurityGroup);
  if (ExportLists()) {
    RefreshExportMapList(cmbToolOp_ExportMap);
    RefreshTransformList(cmbToolOp_Transform);
    RefreshContentTypeList(cmbToolOp_ContentType);
  }
  const int toolbar = TIdtConfigTree::SectionToolbar(*r);
  QList<int> buttons = toolbar > 0 ? ChildrenOf(ClsButton, fact::BtnToolbar, toolbar) : QList<int>();
  const int keptRow = grdToolbar->Row();
  grdToolbar->HideColumnControl();
  for (int row = grdToolbar->RowCount() - 1; row >= 1; --row) grdToolbar->ClearRow(row);
  grdToolbar->SetRowCount(2);
  if (toolbar > 0) {
    if (!FIconListBuilt) FillIconList();
    BuildViewClassList();
    RefreshViewList(cmbToolOp_ViewReference, 0, true);
    RefreshOpTypeList(cmbToolOp_OpType);
  }
  if (!buttons.isEmpty()) {
    std::stable_sort(buttons.begin(), buttons.end(), [dm](int a, int b) {
      return dm->GetObjIntVal(ClsButton, a, fact::BtnPosition) < dm->GetObjIntVal(ClsButton, b, fact::BtnPosition);
    });
    grdToolbar->SetRowCount(int(buttons.size()) + 1);
    const bool locked = FEditMode || dm->IsClassLocked(ClsButton);  // Lock takes the tool's classes
    // Positions become 1..n without gaps while the class may be changed: all
    // the buttons that move, or none.
    TRCommandStep renumber = CommandStep();
    for (int i = 1; i <= buttons.size(); ++i)
      if (dm->GetObjIntVal(ClsButton, buttons[i - 1], fact::BtnPosition) != i) renumber.Add(ClsButton, buttons[i - 1]);
    const bool renumbered = locked && !renumber.Objects().empty() && renumber.LockAll();
    for (int i = 1; i <= buttons.size(); ++i) {
      const int button = buttons[i - 1];
      if (renumbered && dm->GetObjIntVal(ClsButton, button, fact::BtnPosition) != i)
        dm->SetObjVal(ClsButton, button, fact::BtnPosition, i, {});
      const int operation = Key(ClsButton, button, fact::BtnOperation);
      if (Set(operation) && !Str(ClsOperation, operation, fact::OpName).isEmpty())
        FillToolbarRow(i, operation);
      else
        grdToolbar->ClearRow(i);
      grdToolbar->SetCellText(34, i, StripCategoryDelimiters(Str(ClsButton, button, fact::BtnCategories)));
    }
  }
  TResGridOptions options = grdToolbar->ResGridOptions();
  if (FEditMode) options << goAllowMoveRows; else options >> goAllowMoveRows;
  grdToolbar->SetResGridOptions(options);
  const int row = std::clamp(keptRow, 1, grdToolbar->RowCount() - 1);
  if (grdToolbar->Row() != row) {
    const auto exitRow = std::exchange(grdToolbar->OnExitRow, nullptr);
    grdToolbar->FocusCell(grdToolbar->FixedCols(), row);
    grdToolbar->OnExitRow = exitRow;
  }
  FToolbarRow = row;
  ShowOperationDetails();
}

void TfrmConfig::FillToolbarRow(int row, int operation) {
  if (!Set(operation)) return;
  TRDataMan* dm = DM();
  if (!dm->IsFull(ClsOperation, operation)) dm->GetFullObject(ClsOperation, operation, false, false);
  TDunmoreStringGrid* g = grdToolbar;
  const auto cell = [&](int col, const QString& text, int object) {
    g->SetCellText(col, row, text);
    g->SetObjects(col + g->ColOffset(), row, object);
  };
  const auto keyOf = [&](int f) { return Key(ClsOperation, operation, f); };
  const auto text = [&](int f) { return dm->IsNull(ClsOperation, operation, f) ? QString() : Str(ClsOperation, operation, f); };
  const auto flag = [&](int col, int f) {
    const int v = dm->IsNull(ClsOperation, operation, f) ? 0 : dm->GetObjIntVal(ClsOperation, operation, f);
    if (v == 1) cell(col, QStringLiteral("True"), 1);
    else if (v == 0) cell(col, QString(), 0);
  };
  const auto typeText = [&](int classKey, int typeKey) {
    QString name;
    if (Set(classKey) && Set(typeKey) && !ClassNameOf(classKey).isEmpty()) GetObjectTypeName(classKey, typeKey, name);
    return name;
  };
  cell(0, Str(ClsOperation, operation, fact::OpName), operation);
  cell(1, text(fact::OpDisplayName), 0);
  const QString typeName = Str(ClsOperation, operation, fact::OpType);
  const int type = OperationTypeIndex(typeName);
  if (type == 8) cell(2, QStringLiteral("Gap"), type);
  else if (const QString listed = ItemText(cmbToolOp_OpType, type); !listed.isEmpty()) cell(2, listed, type);
  else cell(2, typeName, type);  // a type this toolbar does not offer still shows what it is
  cell(3, ItemText(cmbToolOp_SecurityGroup, keyOf(fact::OpSecurityGroup)), keyOf(fact::OpSecurityGroup));
  const int objectClass = keyOf(fact::OpObjectClass), assocClass = keyOf(fact::OpAssocClass);
  cell(4, ClassNameOf(objectClass), objectClass);
  cell(5, typeText(objectClass, keyOf(fact::OpObjectType)), keyOf(fact::OpObjectType));
  cell(6, ClassNameOf(assocClass), assocClass);
  cell(7, typeText(assocClass, keyOf(fact::OpAssocType)), keyOf(fact::OpAssocType));
  cell(8, text(fact::OpDescription), 0);
  cell(9, ItemText(cmbToolOp_Icon, keyOf(fact::OpIcon)), keyOf(fact::OpIcon));
  const int trigger = keyOf(fact::OpTrigger);
  QString triggerText = ItemText(cmbToolOp_Trigger, trigger);
  if (triggerText.isEmpty() && trigger != 0) {
    if (!dm->IsFull(TriggerClass, trigger)) dm->GetFullObject(TriggerClass, trigger, false, false);
    triggerText = Str(TriggerClass, trigger, TriggerName);
  }
  cell(10, triggerText, trigger);
  cell(11, ClassNameOf(keyOf(fact::OpContextClass)), keyOf(fact::OpContextClass));
  cell(12, OwnedFactName(keyOf(fact::OpStateObject)), keyOf(fact::OpStateObject));
  cell(13, Set(keyOf(fact::OpStateFact)) ? FactName(keyOf(fact::OpStateFact)) : QString(), keyOf(fact::OpStateFact));
  cell(14, OwnedFactName(keyOf(fact::OpSelectionMenu)), keyOf(fact::OpSelectionMenu));
  cell(15, type != ExcelExportType ? text(fact::OpTriggerPrompt) : QString(), 0);
  flag(16, fact::OpAlwaysEnabled);
  flag(17, fact::OpTriggerRunOnce);
  flag(18, fact::OpListObjects);
  if (type != RunSearchType) flag(19, fact::OpSuppressOrNewRoot); else cell(19, QString(), 0);
  const int search = keyOf(fact::OpSearchToRun);
  QString searchName;
  if (Set(search) && !dm->ObjNotFound(SearchClass, search)) dm->GetObjectName(SearchClass, search, searchName);
  cell(20, searchName, search);
  cell(21, ItemText(cmbToolOp_ViewReference, keyOf(fact::OpViewReference)), keyOf(fact::OpViewReference));
  cell(22, FactName(keyOf(fact::OpFactName)), keyOf(fact::OpFactName));
  cell(23, ClassNameOf(keyOf(fact::OpAutoZoomClass)), keyOf(fact::OpAutoZoomClass));
  cell(24, type == ExcelExportType ? text(fact::OpTriggerPrompt) : QString(), 0);
  const int createOne = dm->IsNull(ClsOperation, operation, fact::OpSingle) ? 0 : dm->GetObjIntVal(ClsOperation, operation, fact::OpSingle);
  cell(25, createOne == 1 ? QStringLiteral("True") : QString(), createOne == 1 ? 1 : 0);
  if (type == RunSearchType) flag(26, fact::OpSuppressOrNewRoot); else cell(26, QString(), 0);
  flag(27, fact::OpAddToMaster);
  flag(28, fact::OpReuseView);
  flag(29, fact::OpAutoCommit);
  cell(30, ItemText(cmbToolOp_ExportMap, keyOf(fact::OpExportMap)), keyOf(fact::OpExportMap));
  cell(31, text(fact::OpFilenamePattern), 0);
  cell(32, ItemText(cmbToolOp_Transform, keyOf(fact::OpTransform)), keyOf(fact::OpTransform));
  cell(33, ItemText(cmbToolOp_ContentType, keyOf(fact::OpContentType)), keyOf(fact::OpContentType));
  // The button of this row: its categories, and the later of the two modification dates.
  const TRConfigNode* r = CurrentRecord();
  const int toolbar = r ? TIdtConfigTree::SectionToolbar(*r) : 0;
  const int button = toolbar > 0 ? ChildAt(ClsButton, fact::BtnToolbar, toolbar, fact::BtnPosition, row) : 0;
  if (button > 0) g->SetCellText(34, row, StripCategoryDelimiters(Str(ClsButton, button, fact::BtnCategories)));
  const double opDate = dm->GetObjDblVal(ClsOperation, operation, OpLastModified);
  const double buttonDate = button > 0 ? dm->GetObjDblVal(ClsButton, button, BtnLastModified) : 0;
  if (opDate > 0 || buttonDate > 0) {
    const bool buttonLater = buttonDate > opDate;
    cell(35, attr::FormatDate(buttonLater ? buttonDate : opDate), 0);
    const int user = buttonLater ? Key(ClsButton, button, BtnLastModUser) : keyOf(OpLastModUser);
    QString userName;
    if (Set(user)) dm->GetObjectName(UserClass, user, userName);
    cell(36, userName, user);
  } else {
    cell(35, QString(), 0);
    cell(36, QString(), 0);
  }
  cell(37, text(OpVersion), 0);
}

bool TfrmConfig::GetObjectTypeName(int classKey, int typeKey, QString& text) {
  text.clear();
  TRDataMan* dm = DM();
  if (!dm->IsFull(ClassOfClasses, classKey)) dm->GetFullObject(ClassOfClasses, classKey, false, false);
  const int typeFact = Key(ClassOfClasses, classKey, ClassTypeFact);
  if (typeFact <= 0) return false;
  dm->LoadClassFacts(classKey, false);
  const int typeClass = Key(ClassOfFacts, typeFact, FactRefClass);
  if (typeClass <= 0) return false;
  dm->LoadClass(typeClass);
  dm->GetNames(typeClass);
  if (dm->ObjNotFound(typeClass, typeKey)) text = QStringLiteral("<invalid>");
  else dm->GetObjectName(typeClass, typeKey, text);
  return true;
}

int TfrmConfig::NewOperation() {
  TraceScope trace("NewOperation", ContextOf(this));
  if (!StartUpdate(ClsOperation, NewObjectKey)) return 0;
  const int key = FModalDisplay ? 0 : CreateNewObject(ClsOperation);
  if (key <= 0) return 0;
  const QString name = QStringLiteral("Operation(%1)").arg(key);
  DM()->SetObjVal(ClsOperation, key, fact::OpName, 0, name);
  DM()->SetObjVal(ClsOperation, key, fact::OpDisplayName, 0, name);
  return key;
}

void TfrmConfig::FillSearchToRunCombo(int classKey) {
  TComboBox* combo = cmbToolOp_SearchToRun;
  combo->Items().Clear();
  combo->Items().Add(QString());
  if (classKey <= 0) return;
  TRDataMan* dm = DM();
  dm->GetNames(SearchClass);
  int key = 0;
  dm->ObjIterInit(SearchClass, key);
  while (dm->ObjIterNext(SearchClass, key)) {
    if (dm->IsObsolete(SearchClass, key) || dm->GetObjRefKey(SearchClass, key, SearchClassFact) != classKey) continue;
    if (!dm->IsFull(SearchClass, key)) dm->GetFullObject(SearchClass, key, false, false);
    if (dm->GetObjRefKey(SearchClass, key, SearchKindFact) != 0) continue;  // a user's private search
    QString name;
    dm->GetObjectName(SearchClass, key, name);
    combo->Items().AddObject(name, key);
  }
}

// ---- New on the Toolbar page

void TfrmConfig::NewToolbarOperation() {
  TraceScope trace("NewToolbarOperation", ContextOf(this));
  TRConfigNode* r = CurrentRecord();
  if (!r) return;
  TRDataMan* dm = DM();
  int toolbar = TIdtConfigTree::SectionToolbar(*r);
  if (toolbar <= 0 && r->Kind == nkSearchResultsToolbar) {
    // The view's search results get their toolbar with their first operation.
    const int manager = dm->GetObjRefKey(ClsView, r->ViewKey, fact::ViewDetail);
    if (manager <= 0 || !StartUpdate(ClsToolbar, NewObjectKey) || !StartUpdate(ClsManager, manager)) return;
    toolbar = NewToolbar();
    if (toolbar <= 0) return;
    dm->SetObjVal(ClsManager, manager, fact::MgrSearchResultsToolbar, toolbar, {});
    r->ClassKey = ClsToolbar, r->ObjectKey = toolbar;
    ShowToolbarPage();
  }
  if (toolbar <= 0 || !StartUpdate(ClsToolbar, toolbar)) return;
  const int count = int(ChildrenOf(ClsButton, fact::BtnToolbar, toolbar).size());
  const int operation = NewOperation();
  if (operation <= 0) {
    ShowErrorMessage(QStringLiteral("Error - could not create a new operation for tab"));
    return;
  }
  if (!StartUpdate(ClsButton, NewObjectKey)) return;
  const QString category = DefaultCategory.isEmpty() ? QString() : WrapCategoryDelimiters(DefaultCategory);
  const int button = NewButton(toolbar, operation, category);
  if (button <= 0) return;
  // The button takes the categories of the node's tab, else of its view.
  const QString owner = r->TabKey > 0 ? Str(ClsTab, r->TabKey, fact::TabCategories)
                                      : Str(ClsView, r->ViewKey, fact::ViewCategories);
  if (!StripCategoryDelimiters(owner).isEmpty()) {
    const QString merged = MergeCategories(ClsButton, button, owner, 0);
    if (!merged.isEmpty()) dm->SetObjVal(ClsButton, button, fact::BtnCategories, 0, merged);
  }
  const int row = count + 1;
  {
    FlagScope displaying(FDisplaying);
    if (grdToolbar->RowCount() < row + 1) grdToolbar->SetRowCount(row + 1);
    FillToolbarRow(row, operation);
    grdToolbar->SetCellText(34, row, StripCategoryDelimiters(Str(ClsButton, button, fact::BtnCategories)));
    const auto exitRow = std::exchange(grdToolbar->OnExitRow, nullptr);
    grdToolbar->FocusCell(grdToolbar->FixedCols(), row);
    grdToolbar->OnExitRow = exitRow;
    FToolbarRow = row;
  }
  if (!sbxToolbarDetails->isVisible()) btnToolOp_HideClick();
  ShowOperationDetails();
  if (edtToolOp_Name->CanFocus()) edtToolOp_Name->SetFocus();
  UpdateOpButtons();
}

// ---- Write-back follow-ups

bool TfrmConfig::IsToolbarDetail(QObject* control) const {
  for (auto* w = dynamic_cast<QWidget*>(control); w; w = w->parentWidget())
    if (w == sbxToolbarDetails) return true;
  return false;
}

TfrmConfig::TToolbarBefore TfrmConfig::ToolbarBeforeWrite() const {
  TToolbarBefore b;
  b.Operation = CurrentOperation();
  if (b.Operation <= 0) return b;
  b.ObjectClass = Key(ClsOperation, b.Operation, fact::OpObjectClass);
  b.AssocClass = Key(ClsOperation, b.Operation, fact::OpAssocClass);
  b.Trigger = Key(ClsOperation, b.Operation, fact::OpTrigger);
  b.StateObject = Key(ClsOperation, b.Operation, fact::OpStateObject);
  b.Name = Str(ClsOperation, b.Operation, fact::OpName);
  b.DisplayName = Str(ClsOperation, b.Operation, fact::OpDisplayName);
  b.Type = Str(ClsOperation, b.Operation, fact::OpType);
  return b;
}

void TfrmConfig::RefreshToolbarRow() {
  const int row = grdToolbar->Row();
  const int operation = CurrentOperation();
  if (row >= 1 && operation > 0) FillToolbarRow(row, operation);
  if (!FClearingDisabled) ShowOperationDetails();
}

void TfrmConfig::ToolbarAfterWrite(int tag, QObject* control, int value, const TToolbarBefore& before) {
  const int row = grdToolbar->Row();
  const int operation = before.Operation;
  if (row < 1 || operation <= 0) return;
  TRDataMan* dm = DM();
  const auto controlText = [&] {
    if (auto* e = dynamic_cast<TEdit*>(control)) return e->Text();
    if (auto* c = dynamic_cast<TComboBox*>(control)) return c->ItemIndex() >= 0 ? c->Items().Strings(c->ItemIndex()) : QString();
    return QString();
  };
  const auto cell = [&](int col) {
    grdToolbar->SetCellText(col, row, controlText());
    grdToolbar->SetObjects(col + grdToolbar->ColOffset(), row, value == NullKey ? 0 : value);
  };
  const auto flagCell = [&](int col) {
    grdToolbar->SetCellText(col, row, value == 1 ? QStringLiteral("True") : QString());
    grdToolbar->SetObjects(col + grdToolbar->ColOffset(), row, value);
  };
  const auto empty = [&](int col) { return grdToolbar->GetCellText(col, row).isEmpty(); };
  const auto writeNull = [&](int t) { SetObjectText(t, QString(), NullKey); };
  // New Root ticked without auto zoom, add to master and auto commit: Auto Commit follows.
  const auto newRootRule = [&] {
    if (!empty(19) && empty(23) && empty(27) && empty(29)) {
      SetObjectText(2060, QString(), 1);
      FillToolbarRow(row, operation);
    }
  };
  switch (tag) {
    case 2041: {
      cell(0);
      const QString name = controlText();
      if (before.DisplayName == before.Name && SetObjectText(2042, name, 0)) {
        FlagScope displaying(FDisplaying);
        edtToolOp_DisplayName->SetText(name);
        grdToolbar->SetCellText(1, row, name);
      }
      break;
    }
    case 2042: cell(1); break;
    case 2051: cell(8); break;
    case tag::ToolbarOperationType: {
      const QString type = Str(ClsOperation, operation, fact::OpType);
      if (type == before.Type) break;
      grdToolbar->SetCellText(2, row, type);
      grdToolbar->SetObjects(2 + grdToolbar->ColOffset(), row, OperationTypeIndex(type));
      if (type.compare(QLatin1String("ExportData"), Qt::CaseInsensitive) == 0) {
        if (FViewClass > 0 && Key(ClsOperation, operation, fact::OpObjectClass) != FViewClass)
          SetObjectText(2044, QString(), FViewClass);
      } else {
        for (int t : {2044, 2045, 2046, 2047, 2064, 2049}) writeNull(t);
      }
      RefreshToolbarRow();
      break;
    }
    case 2044:
      if (Key(ClsOperation, operation, fact::OpObjectClass) == before.ObjectClass) break;
      for (int t : {2045, 2046, 2047, 2064, 2049}) writeNull(t);
      RefreshToolbarRow();
      break;
    case 2045: cell(5); break;
    case 2046:
      if (Key(ClsOperation, operation, fact::OpAssocClass) == before.AssocClass) break;
      writeNull(2047);
      RefreshToolbarRow();
      break;
    case 2047: cell(7); break;
    case 2048: cell(9); break;
    case 2049: cell(22); break;
    case 2050: flagCell(25); break;
    case tag::MacroOrFilename:
      cell(OperationTypeIndex(Str(ClsOperation, operation, fact::OpType)) == ExcelExportType ? 24 : 31);
      break;
    case 2075: cell(15); break;
    case 2053: {
      const bool had = Set(before.Trigger), has = Set(Key(ClsOperation, operation, fact::OpTrigger));
      if (had != has) RefreshToolbarRow();
      else cell(10);
      break;
    }
    case 2054: flagCell(17); break;
    case 2055:
      if (control == cbxToolOp_SuppressSingleResult) {
        flagCell(26);
      } else {
        flagCell(19);
        if (value == 1) newRootRule();
        if (!FClearingDisabled) ShowOperationDetails();
      }
      break;
    case tag::ToolbarSecurityGroup: cell(3); break;
    case 2057: cell(21); break;
    case 2058:
      cell(23);
      if (Set(value)) {
        SetObjectText(2059, QString(), 0);
        grdToolbar->SetCellText(27, row, QString());
        grdToolbar->SetObjects(27 + grdToolbar->ColOffset(), row, 0);
      } else {
        newRootRule();
      }
      if (!FClearingDisabled) ShowOperationDetails();
      break;
    case 2059:
      flagCell(27);
      if (value == 1) {
        SetObjectText(2067, QString(), 1);
        FillToolbarRow(row, operation);
      } else {
        newRootRule();
      }
      if (!FClearingDisabled) ShowOperationDetails();
      break;
    case 2060:
      flagCell(29);
      if (value == 0 && cbxToolOp_IgnoreRoot->Checked())
        MessageDlg(QStringLiteral("Disabling 'Auto Commit' when 'New Root' is selected may result in uncommitted "
                                  "Transactions"),
                   mtWarning, {mbOK}, 0);
      break;
    case 2061: flagCell(16); break;
    case 2062: cell(11); break;
    case 2063: flagCell(18); break;
    case 2064: cell(20); break;
    case 2067: flagCell(28); break;
    case 2068: {
      const int now = Key(ClsOperation, operation, fact::OpStateObject);
      cell(12);
      if (now != before.StateObject) RefreshToolbarRow();
      break;
    }
    case 2069: cell(13); break;
    case 2070: cell(14); break;
    case tag::ToolbarCategories:
      grdToolbar->SetCellText(34, row, StripCategoryDelimiters(Str(ClsButton, CurrentButton(), fact::BtnCategories)));
      break;
    case 2072: cell(30); break;
    case 2073: cell(32); break;
    case 2074: cell(33); break;
    default: break;
  }
  (void)dm;
}
