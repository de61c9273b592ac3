// Operations and toolbars in the Interface Design Tool: the operation types
// each kind of toolbar offers, the Gap operation, the toolbar grid's events,
// the operation details panel with its enable rules, moving, adding and
// removing toolbar buttons, and the Operation box of the Tabs page.
#include <QApplication>
#include <QGridLayout>
#include <QPainter>
#include <QScrollArea>

#include "platform/vcl/Dialogs.h"
#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgTrace.h"
#include "src/toolkit/QvaCategories.h"
#include "src/tools/interface/IdtConfigTool.h"
#include "src/tools/interface/IdtPageSupport.h"
#include "src/tools/interface/IdtPickers.h"

using namespace idt;
using namespace idtpage;

namespace {

constexpr int MsgObsoleteOperation = 41306, MsgNotLocked = 41308, ParamInfo = 164;

// Operation types by their 1-based index among the standard names.
enum : int {
  tNewObj = 1, tAccept = 2, tCancel = 3, tSearchList = 4, tDBIndicator = 5, tInPlaceSearch = 7, tGap = 8,
  tNavFirst = 9, tNavLast = 10, tNavNext = 11, tNavPrior = 12, tDocument = 13, tRunSearch = 14,
  tInsertSearchData = 15, tSetFactVal = 16, tZoom = 17, tRefreshFacts = 18, tDeleteObj = 19, tExcelExport = 20,
  tNewCampaign = 21, tGetNextAction = 22, tClientScript = 23, tComplexSearchView = 28, tInPlaceSearchView = 29,
  tSavedSearch = 30, tNewSearch = 42, tOpenSearch = 43, tRunComplexSearch = 47, tDisplayAll = 49,
  tTriggerOnly = 50, tSummaryView = 54, tSetEffectiveDate = 55, tNewAssocLink = 56, tCSVExport = 57,
  tNewAssocCreate = 59, tNewAssocSearch = 60, tTriggerValue = 62, tExportData = 63
};

// The lists of types each kind of toolbar offers.
const QList<int> MainFrameTypes = {41, 2,  3,  35, 31, 23, 61, 46, 24, 28, 57, 19, 49, 13, 20, 6,
                                   8,  22, 38, 40, 39, 7,  29, 59, 56, 60, 21, 1,  51, 53, 52, 18,
                                   33, 30, 4,  16, 37, 36, 26, 25, 27, 50, 62, 58, 32};
const QList<int> TabOperationTypes = {23, 49, 22, 56, 59, 60, 1, 21, 50, 62, 18, 4, 16};
const QList<int> TabToolbarTypes = {2,  3,  23, 28, 5,  19, 49, 13, 8,  22, 7,  29, 15, 9,  10, 11,
                                    12, 59, 56, 60, 1,  42, 43, 18, 14, 30, 4,  16, 54, 50, 62, 17};
const QList<int> DetailToolbarTypes = {2,  3,  23, 28, 57, 5,  19, 49, 13, 20, 8,  22, 7,  29, 9,  10, 11, 12,
                                       59, 56, 60, 21, 1,  42, 43, 18, 14, 30, 4,  55, 16, 54, 50, 62, 17};
const QList<int> SearchResultsToolbarTypes = {1, 19, 54, 50, 62, 63, 21};

bool TypeIs(const QString& type, std::initializer_list<int> indexes) {
  for (int i : indexes)
    if (IsOperationName(type, i)) return true;
  return false;
}

void SetReadOnly(QWidget* w, bool readOnly) {
  if (auto* c = dynamic_cast<TQvComboBox*>(w)) c->SetReadOnly(readOnly);
  else if (auto* e = dynamic_cast<TQvEdit*>(w)) e->SetReadOnly(readOnly);
  else if (auto* b = dynamic_cast<TQvCheckBox*>(w)) b->SetReadOnly(readOnly);
  else if (auto* l = dynamic_cast<TQvListBox*>(w)) l->SetReadOnly(readOnly);
}

void Enable(QWidget* w, bool enabled) {
  w->setEnabled(enabled);
  if (TLabel* label = LabelBeside(w)) label->setEnabled(enabled);
}

// Selects the entry whose text equals the cell, adding it when missing; none for an empty cell.
void SelectText(TComboBox* combo, const QString& text, int object) {
  if (text.isEmpty()) {
    combo->SetItemIndex(-1);
    return;
  }
  for (int i = 0; i < combo->Items().Count(); ++i)
    if (combo->Items().Strings(i) == text) {
      combo->SetItemIndex(i);
      return;
    }
  combo->SetItemIndex(combo->Items().AddObject(text, object));
}

// The scrolled area around the details panel: what Hide hides.
QWidget* DetailsArea(QWidget* inner) {
  for (QWidget* w = inner; w; w = w->parentWidget())
    if (qobject_cast<QScrollArea*>(w)) return w;
  return inner;
}

}  // namespace

// ---- Types

int TfrmConfig::OperationTypeIndex(const QString& type) {
  for (size_t i = 0; i < StandardOperationNames.size(); ++i)
    if (type == QLatin1String(StandardOperationNames[i])) return int(i) + 1;
  return -1;
}

void TfrmConfig::RefreshOpTypeList(TComboBox* combo) {
  const TRConfigNode* r = CurrentRecord();
  if (!r) return;
  const QList<int>* types = nullptr;
  if (r->ViewKey <= 0) types = &MainFrameTypes;
  else if (r->Kind == nkTab) types = combo == cmbTabsTab_OpType ? &TabOperationTypes : &TabToolbarTypes;
  else if (r->Kind == nkDetailToolbar) types = &DetailToolbarTypes;
  else if (r->Kind == nkSearchResultsToolbar) types = &SearchResultsToolbarTypes;
  if (!types) return;
  combo->Items().Clear();
  combo->SetSorted(true);
  combo->Items().Add(QString());
  for (int t : *types) combo->Items().AddObject(QLatin1String(StandardOperationNames[t - 1]), t);
}

void TfrmConfig::cmbToolOp_OpTypeEnter() {
  // The Gap type is never chosen by hand: gap buttons come from Add Gap Operation.
  if (cmbToolOp_OpType->ReadOnly()) return;
  const int gap = cmbToolOp_OpType->Items().IndexOfObject(tGap);
  if (gap < 0) return;
  FlagScope displaying(FDisplaying);
  const QString shown = cmbToolOp_OpType->Text();
  cmbToolOp_OpType->Items().Delete(gap);
  if (shown == QLatin1String("Gap")) cmbToolOp_OpType->SetItemIndex(-1);
}

void TfrmConfig::FindGapOperation() {
  TRDataMan* dm = DM();
  dm->GetNames(ClsOperation);
  FGapOperation = 0;
  int key = 0;
  dm->ObjIterInit(ClsOperation, key);
  while (dm->ObjIterNext(ClsOperation, key)) {
    QString name;
    dm->GetObjectName(ClsOperation, key, name);
    if (name == QLatin1String("Gap")) {
      FGapOperation = key;
      return;
    }
  }
}

// ---- The details panel

void TfrmConfig::ShowOperationDetails() {
  if (DetailsArea(sbxToolbarDetails)->isHidden()) return;
  FlagScope displaying(FDisplaying);
  const int row = grdToolbar->Row();
  const int operation = row >= 1 ? int(grdToolbar->Objects(grdToolbar->ColOffset(), row)) : 0;
  const QList<TQvEdit*> edits = {edtToolOp_Name, edtToolOp_DisplayName, edtToolOp_Desc, edtToolOp_MacroName,
                                 edtToolOp_TriggerValuePrompt};
  const QList<TQvComboBox*> combos = {
      cmbToolOp_OpType,      cmbToolOp_ObjClass,     cmbToolOp_ObjType,     cmbToolOp_AssocClass,
      cmbToolOp_AssocType,   cmbToolOp_Icon,         cmbToolOp_SearchToRun, cmbToolOp_Trigger,
      cmbToolOp_ContextClass, cmbToolOp_StateObj,    cmbToolOp_StateFact,   cmbToolOp_SelMenu,
      cmbToolOp_FactName,    cmbToolOp_AutoZoomClass, cmbToolOp_SecurityGroup, cmbToolOp_ViewReference,
      cmbToolOp_ExportMap,   cmbToolOp_Transform,    cmbToolOp_ContentType};
  const int cells[] = {2, 4, 5, 6, 7, 9, 20, 10, 11, 12, 13, 14, 22, 23, 3, 21, 30, 32, 33};
  const QList<std::pair<TQvCheckBox*, int>> ticks = {
      {cbxToolOp_AlwaysEnabled, 16}, {cbxToolOp_TrigRunOnce, 17}, {cbxToolOp_ListSectionObj, 18},
      {cbxToolOp_IgnoreRoot, 19},    {cbxToolOp_CreateOne, 25},   {cbxToolOp_SuppressSingleResult, 26},
      {cbxToolOp_AddToMaster, 27},   {cbxToolOp_ReuseView, 28},   {cbxToolOp_AutoCommit, 29}};
  if (operation <= 0) {
    for (TQvEdit* e : edits) e->SetText(QString());
    for (TQvComboBox* c : combos) c->SetItemIndex(-1);
    for (auto [box, col] : ticks) box->SetChecked(false);
    lbxToolOp_Categories->Clear();
    EnableOperationDetails(0);
    return;
  }
  const auto cell = [&](int col) { return grdToolbar->GetCellText(col, row); };
  edtToolOp_Name->SetText(cell(0));
  edtToolOp_DisplayName->SetText(cell(1));
  edtToolOp_Desc->SetText(cell(8));
  edtToolOp_TriggerValuePrompt->SetText(cell(15));
  edtToolOp_MacroName->SetText(int(grdToolbar->Objects(2 + grdToolbar->ColOffset(), row)) == tExcelExport ? cell(24)
                                                                                                          : cell(31));
  FillSearchToRunCombo(int(grdToolbar->Objects(4 + grdToolbar->ColOffset(), row)));
  for (int i = 0; i < combos.size(); ++i)
    SelectText(combos[i], cell(cells[i]), int(grdToolbar->Objects(cells[i] + grdToolbar->ColOffset(), row)));
  for (auto [box, col] : ticks) box->SetChecked(cell(col) == QLatin1String("True"));
  const int button = CurrentButton();
  if (button > 0) FillCategoryListBox(lbxToolOp_Categories, ClsButton, button);
  else lbxToolOp_Categories->Clear();
  EnableOperationDetails(operation);
}

void TfrmConfig::EnableOperationDetails(int operation) {
  TRDataMan* dm = DM();
  const QList<QWidget*> all = {
      edtToolOp_Name, edtToolOp_DisplayName, edtToolOp_Desc, edtToolOp_MacroName, edtToolOp_TriggerValuePrompt,
      cmbToolOp_OpType, cmbToolOp_ObjClass, cmbToolOp_ObjType, cmbToolOp_AssocClass, cmbToolOp_AssocType,
      cmbToolOp_Icon, cmbToolOp_FactName, cmbToolOp_Trigger, cmbToolOp_SecurityGroup, cmbToolOp_ViewReference,
      cmbToolOp_AutoZoomClass, cmbToolOp_ContextClass, cmbToolOp_SearchToRun, cmbToolOp_StateObj,
      cmbToolOp_StateFact, cmbToolOp_SelMenu, cmbToolOp_ExportMap, cmbToolOp_Transform, cmbToolOp_ContentType,
      cbxToolOp_CreateOne, cbxToolOp_TrigRunOnce, cbxToolOp_SuppressSingleResult, cbxToolOp_IgnoreRoot,
      cbxToolOp_AddToMaster, cbxToolOp_AutoCommit, cbxToolOp_AlwaysEnabled, cbxToolOp_ListSectionObj,
      cbxToolOp_ReuseView, lbxToolOp_Categories};
  TLabel* macroLabel = LabelBeside(edtToolOp_MacroName);
  const int row = grdToolbar->Row();
  if (row < 1 || operation <= 0 || dm->ObjNotFound(ClsOperation, operation)) {
    for (QWidget* w : all) w->setEnabled(false);
    btnToolOp_Categories->setEnabled(false);
    QPalette grey = cmbToolOp_Icon->palette();
    grey.setColor(QPalette::Text, Qt::gray);
    cmbToolOp_Icon->setPalette(grey);
    if (macroLabel) macroLabel->SetCaption(QStringLiteral("Filename Pattern"));
    return;
  }
  cmbToolOp_Icon->setPalette(QPalette());
  const QString T = Str(ClsOperation, operation, fact::OpType);
  const auto is = [&](std::initializer_list<int> types) { return TypeIs(T, types); };
  const auto cellKey = [&](int col) { return int(grdToolbar->Objects(col + grdToolbar->ColOffset(), row)); };
  const auto empty = [&](int col) { return grdToolbar->GetCellText(col, row).isEmpty(); };
  // Read-only unless the window may change it, it is locked and it is no system operation; a stored gap stays.
  const bool windowReadOnly = FModalDisplay || !FEditMode || dm->IsSystemObject(ClsOperation, operation, true);
  const bool storedGap = !dm->IsCreated(ClsOperation, operation) &&
                         (IsOperationName(T, tGap) || Str(ClsOperation, operation, fact::OpName) == QLatin1String("Gap"));
  const bool readOnly = windowReadOnly || storedGap;
  for (QWidget* w : all) SetReadOnly(w, w == lbxToolOp_Categories ? windowReadOnly : readOnly);
  btnToolOp_Categories->setEnabled(!windowReadOnly);
  const bool trig = cellKey(10) > 0;
  const bool stateObjectSet = cellKey(12) > 0;
  const bool autoZoom = Key(ClsOperation, operation, fact::OpAutoZoomClass) > 0;
  const bool addToMaster = dm->GetObjIntVal(ClsOperation, operation, fact::OpAddToMaster) > 0 &&
                           !dm->IsNull(ClsOperation, operation, fact::OpAddToMaster);
  const bool assoc = is({tNewAssocCreate, tNewAssocSearch, tNewAssocLink});
  for (QWidget* w : std::initializer_list<QWidget*>{edtToolOp_Name, edtToolOp_DisplayName, edtToolOp_Desc,
                                                    cmbToolOp_OpType, lbxToolOp_Categories})
    Enable(w, true);
  const QList<std::pair<QWidget*, bool>> rules = {
      {cmbToolOp_SecurityGroup, !is({tGap})},
      {cmbToolOp_ObjClass, is({tSearchList, tDeleteObj, tComplexSearchView, tInPlaceSearchView, tSavedSearch,
                               tRunComplexSearch, tDisplayAll, tNewObj, tNewCampaign, tNewAssocCreate,
                               tNewAssocSearch, tNewAssocLink, tSummaryView, tZoom, tSetFactVal})},
      {cmbToolOp_ObjType, is({tNewAssocCreate, tNewAssocSearch, tNewObj, tNewCampaign, tNewAssocLink})},
      {cmbToolOp_AssocClass, assoc},
      {cmbToolOp_AssocType, is({tNewAssocCreate, tNewAssocSearch})},
      {cmbToolOp_Icon, !is({tNavFirst, tNavLast, tNavPrior, tNavNext, tDBIndicator, tGap})},
      {cmbToolOp_SearchToRun, is({tSavedSearch})},
      {cmbToolOp_Trigger, !is({tNavFirst, tNavLast, tNavPrior, tNavNext, tDBIndicator, tGap})},
      {cmbToolOp_ContextClass, trig},
      {cmbToolOp_StateObj, trig && is({tTriggerOnly, tTriggerValue})},
      {cmbToolOp_StateFact, stateObjectSet},
      {cmbToolOp_SelMenu, trig && is({tTriggerValue})},
      {edtToolOp_TriggerValuePrompt, trig && is({tTriggerValue})},
      {cbxToolOp_AlwaysEnabled, trig && is({tTriggerOnly, tTriggerValue})},
      {cbxToolOp_TrigRunOnce, trig},
      {cbxToolOp_ListSectionObj, trig},
      {cbxToolOp_IgnoreRoot, trig && !is({tRunSearch})},
      {cmbToolOp_FactName, is({tZoom, tSetFactVal})},
      {cmbToolOp_AutoZoomClass, (trig || assoc) && !addToMaster},
      {edtToolOp_MacroName, is({tExcelExport, tExportData})},
      {cmbToolOp_ViewReference, is({tSummaryView})},
      {cbxToolOp_CreateOne, assoc},
      {cbxToolOp_SuppressSingleResult, is({tRunSearch})},
      {cbxToolOp_AddToMaster, (trig || is({tNewObj, tNewCampaign})) && !autoZoom},
      {cbxToolOp_ReuseView,
       is({tNewObj, tInPlaceSearchView, tComplexSearchView, tRunComplexSearch, tSavedSearch, tGetNextAction}) &&
           !addToMaster},
      {cbxToolOp_AutoCommit,
       autoZoom || is({tNewObj}) ||
           (trig && is({tNewAssocCreate, tNewAssocSearch, tNewAssocLink, tSetFactVal, tZoom, tDeleteObj,
                        tClientScript, tTriggerOnly, tTriggerValue}))},
      {cmbToolOp_ExportMap, is({tExportData})},
      {cmbToolOp_Transform, is({tExportData})},
      {cmbToolOp_ContentType, is({tExportData})},
  };
  for (auto [w, enabled] : rules) Enable(w, enabled);
  if (!readOnly) {
    // What a type does not use loses its value, written at once.
    FlagScope clearing(FClearingDisabled);
    if (!is({tExportData})) ClearDisabledControl(cmbToolOp_ObjClass);
    for (QWidget* w : std::initializer_list<QWidget*>{
             cmbToolOp_ObjType, cmbToolOp_AssocClass, cmbToolOp_AssocType, cmbToolOp_Icon, cmbToolOp_Trigger,
             cmbToolOp_ContextClass, cmbToolOp_StateObj, cmbToolOp_StateFact, cmbToolOp_SelMenu,
             edtToolOp_TriggerValuePrompt, cbxToolOp_AlwaysEnabled, cbxToolOp_TrigRunOnce, cbxToolOp_ListSectionObj,
             cbxToolOp_IgnoreRoot, cmbToolOp_SearchToRun, cmbToolOp_ViewReference, cmbToolOp_FactName,
             cmbToolOp_AutoZoomClass, cbxToolOp_CreateOne, cbxToolOp_SuppressSingleResult, cbxToolOp_AddToMaster})
      ClearDisabledControl(w);
    if (empty(27)) ClearDisabledControl(cbxToolOp_ReuseView);
    if (!(!empty(19) && empty(23) && empty(27))) ClearDisabledControl(cbxToolOp_AutoCommit);
    for (QWidget* w : std::initializer_list<QWidget*>{edtToolOp_MacroName, cmbToolOp_ExportMap, cmbToolOp_Transform,
                                                      cmbToolOp_ContentType})
      ClearDisabledControl(w);
  }
  if (macroLabel)
    macroLabel->SetCaption(is({tExcelExport}) ? QStringLiteral("Macro Name") : QStringLiteral("Filename Pattern"));
}

void TfrmConfig::ClearDisabledControl(QWidget* control) {
  if (control->isEnabled()) return;
  if (auto* c = dynamic_cast<TComboBox*>(control); c && c->ItemIndex() >= 0 && !c->Text().isEmpty()) {
    c->SetItemIndex(-1);
  } else if (auto* b = dynamic_cast<TCheckBox*>(control); b && b->Checked()) {
    b->SetChecked(false);
  } else if (auto* e = dynamic_cast<TEdit*>(control); e && !e->Text().isEmpty()) {
    e->SetText(QString());
  } else {
    return;
  }
  DataChangeControl(control);
}

// ---- Grid events

void TfrmConfig::tbsToolbarShow() {
  if (FToolbarShown) return;
  FToolbarShown = true;
  const int page = Pages[pgToolbar]->height();
  const int extra = btnToolOp_Hide->height() + 4;
  grdToolbar->setFixedHeight(page < 555 + extra ? 96 : page - 459 - extra);
}

void TfrmConfig::btnToolOp_HideClick() {
  QWidget* area = DetailsArea(sbxToolbarDetails);
  if (!area->isHidden()) {
    area->hide();
    btnToolOp_Hide->SetCaption(QStringLiteral("Show Operation Details"));
    return;
  }
  area->show();
  btnToolOp_Hide->SetCaption(QStringLiteral("Hide Operation Details"));
  ShowOperationDetails();
}

void TfrmConfig::grdToolbarExitRow(int oldRow, int newRow, bool& allow) {
  allow = true;
  const int operation = oldRow >= 1 && oldRow < grdToolbar->RowCount()
                            ? int(grdToolbar->Objects(grdToolbar->ColOffset(), oldRow))
                            : 0;
  if (operation > 0 && !OperationValid(operation, false)) {
    allow = false;
    return;
  }
  FToolbarRow = newRow;
}

void TfrmConfig::grdToolbarRowMoved(int from, int to) {
  if (FRemovingOperation) return;
  const TRConfigNode* r = CurrentRecord();
  if (!r) return;
  if (!MoveToolBarButton(TIdtConfigTree::SectionToolbar(*r), from, to)) ShowToolbarPage();
}

bool TfrmConfig::MoveToolBarButton(int toolbar, int from, int to) {
  TraceScope trace("MoveToolBarButton", ContextOf(this));
  if (toolbar <= 0) return false;
  if (from == to) return true;
  TRDataMan* dm = DM();
  const int low = std::min(from, to), high = std::max(from, to);
  TRCommandStep step = CommandStep();
  for (int b : ChildrenOf(ClsButton, fact::BtnToolbar, toolbar)) {
    const int p = dm->GetObjIntVal(ClsButton, b, fact::BtnPosition);
    if (p >= low && p <= high) step.Add(ClsButton, b);
  }
  if (!step.LockAll()) {
    ShowToolbarPage();
    return false;
  }
  return ShiftPositions(ClsButton, toolbar, to, from);
}

// ---- Adding and removing

void TfrmConfig::popAddExistingClick() {
  TraceScope trace("popAddExistingClick", ContextOf(this));
  if (!StartUpdate(GetClassKey(), GetObjectKey())) {
    ShowErrorMessage(QStringLiteral("A new Operation cannot be added until the Operation class is locked."));
    return;
  }
  const int row = grdToolbar->RowCount();
  grdToolbar->SetRowCount(row + 1);
  grdToolbar->ClearRow(row);
  grdToolbar->FocusCell(grdToolbar->FixedCols(), row);
  FToolbarRow = grdToolbar->Row();
  ShowOperationDetails();
  // The operation for the row is picked among the live ones; a new button places it at the end.
  const TRConfigNode* r = CurrentRecord();
  const int toolbar = r ? TIdtConfigTree::SectionToolbar(*r) : 0;
  if (toolbar <= 0) return;
  TfrmSelection picker(this);
  picker.FillOperations();
  if (picker.ShowModal() != mrOk) return;
  const int operation = picker.GetSelectedFact();
  if (operation <= 0 || !StartUpdate(ClsButton, NewObjectKey)) return;
  const QString category = DefaultCategory.isEmpty() ? QString() : WrapCategoryDelimiters(DefaultCategory);
  const int button = NewButton(toolbar, operation, category);
  if (button <= 0) return;
  ShowToolbarPage();
  const auto exitRow = std::exchange(grdToolbar->OnExitRow, nullptr);  // the empty row is no operation to check
  grdToolbar->FocusCell(grdToolbar->FixedCols(), DM()->GetObjIntVal(ClsButton, button, fact::BtnPosition));
  grdToolbar->OnExitRow = exitRow;
  FToolbarRow = grdToolbar->Row();
  ShowOperationDetails();
}

void TfrmConfig::popAddGapOpClick() {
  TraceScope trace("popAddGapOpClick", ContextOf(this));
  const TRConfigNode* r = CurrentRecord();
  const int toolbar = r ? TIdtConfigTree::SectionToolbar(*r) : 0;
  if (toolbar <= 0 || FGapOperation <= 0) {
    ShowErrorMessage(QStringLiteral("Error - could not create a new operation for tab"));
    return;
  }
  if (!StartUpdate(ClsButton, NewObjectKey)) return;
  const int count = int(ChildrenOf(ClsButton, fact::BtnToolbar, toolbar).size());
  const QString category = DefaultCategory.isEmpty() ? QString() : WrapCategoryDelimiters(DefaultCategory);
  const int button = NewButton(toolbar, FGapOperation, category);
  if (button <= 0) return;
  const int row = count + 1;
  FlagScope displaying(FDisplaying);
  grdToolbar->SetRowCount(row + 1);
  FillToolbarRow(row, FGapOperation);
  const auto exitRow = std::exchange(grdToolbar->OnExitRow, nullptr);
  grdToolbar->FocusCell(grdToolbar->FixedCols(), row);
  grdToolbar->OnExitRow = exitRow;
  FToolbarRow = row;
  ShowOperationDetails();
}

void TfrmConfig::popRemoveOpClick() { RemoveOperation(false); }

bool TfrmConfig::RemoveOperation(bool silent) {
  TraceScope trace("RemoveOperation", ContextOf(this));
  TRDataMan* dm = DM();
  const TRConfigNode* r = CurrentRecord();
  const int toolbar = r ? TIdtConfigTree::SectionToolbar(*r) : 0;
  const int row = grdToolbar->Row();
  const int button = toolbar > 0 ? ChildAt(ClsButton, fact::BtnToolbar, toolbar, fact::BtnPosition, row) : 0;
  if (button <= 0) {
    ShowErrorMessage(QStringLiteral("An Operation cannot be removed until the Configuration class is locked."));
    return false;
  }
  // The button and every later one, which move down a place, are locked before anything changes.
  TRCommandStep step = CommandStep();
  step.Add(ClsButton, button).Add(ClsButton, ChildrenAfter(ClsButton, fact::BtnToolbar, toolbar, fact::BtnPosition, row));
  if (!step.LockAll()) {
    ShowToolbarPage();
    return false;
  }
  const int operation = Key(ClsButton, button, fact::BtnOperation);
  const QString type = Str(ClsOperation, operation, fact::OpType);
  const bool created = dm->IsCreated(ClsButton, button);
  // A stored operation only this button places may go with it, when the user agrees and its lock is had.
  bool retireOperation = false;
  if (!created && operation > 0 && !dm->IsCreated(ClsOperation, operation) && !IsOperationName(type, tGap)) {
    dm->RetrieveDependents(ClsOperation, operation);
    if (dm->GetDependentCount(ClsOperation, operation) <= 1 &&
        (silent || qvMessageDlg(MsgObsoleteOperation, mtConfirmation, {mbYes, mbNo}, nullptr, false) == mrYes)) {
      retireOperation = StartUpdate(ClsOperation, operation);
      if (retireOperation)
        step.Add(ClsOperation, operation).LockAll();  // held already: the step takes it along for Undo
      else
        qvMessageDlg(MsgNotLocked, mtWarning, {mbOK}, nullptr, false, {ParamInfo}, {QStringLiteral("Obsoleted")});
    }
  }
  CloseGap(ClsButton, fact::BtnToolbar, toolbar, fact::BtnPosition, row);
  bool removed = false;
  if (created) {
    if (operation > 0 && dm->IsCreated(ClsOperation, operation)) {
      dm->SetObsolete(ClsOperation, operation, true);
      dm->DeleteObject(ClsOperation, operation);
    }
    dm->SetObsolete(ClsButton, button, true);
    dm->DeleteObject(ClsButton, button);
    removed = true;
  } else {
    if (retireOperation) dm->SetObsolete(ClsOperation, operation, true);
    removed = dm->SetObsolete(ClsButton, button, true);
  }
  if (removed) {
    FlagScope removing(FRemovingOperation);
    FlagScope displaying(FDisplaying);
    if (grdToolbar->RowCount() > 2) {
      grdToolbar->DeleteRow(row);
    } else {
      grdToolbar->SetCellText(0, 1, QString());
      grdToolbar->SetObjects(grdToolbar->ColOffset(), 1, 0);
    }
    FToolbarRow = grdToolbar->Row();
    ShowOperationDetails();
  }
  UpdateOpButtons();
  return removed;
}

// ---- The Tabs page's Operation box

bool TfrmConfig::CanAutoCommit(const QString& type, int trigger) {
  if (TypeIs(type, {tNewObj})) return true;
  if (trigger == NullKey || trigger == 0) return false;
  return TypeIs(type, {tNewAssocCreate, tNewAssocSearch, tNewAssocLink, tSetFactVal, tZoom, tDeleteObj,
                       tClientScript, tTriggerOnly, tTriggerValue});
}

bool TfrmConfig::CanAlwaysEnable(const QString& type, int trigger) {
  return trigger != NullKey && trigger != 0 && TypeIs(type, {tTriggerOnly});
}

void TfrmConfig::cbTabsTab_OpAssignClick() {
  TraceScope trace("cbTabsTab_OpAssignClick", ContextOf(this));
  const TRConfigNode* r = CurrentRecord();
  const int tab = r ? r->TabKey : 0;
  if (tab <= 0) return;
  TRDataMan* dm = DM();
  if (!FFillingTabs && !StartUpdate(ClsTab, tab)) {
    ShowTabDetails();  // refused: the box shows the stored tick again
    return;
  }
  cbTabsTab_OpAssign->SetReadOnly(!FEditMode);
  edtTabsTab_ObjectClass->SetReadOnly(true);
  if (!FFillingTabs) {
    FlagScope displaying(FDisplaying);
    if (!cbTabsTab_OpAssign->Checked()) {
      dm->SetObjVal(ClsTab, tab, fact::TabAssignOperation, 0, {});
    } else if (Set(Key(ClsTab, tab, fact::TabOperation))) {
      dm->SetObjVal(ClsTab, tab, fact::TabAssignOperation, 1, {});
    } else if (const int operation = NewOperation(); operation > 0) {
      dm->SetObjVal(ClsTab, tab, fact::TabOperation, operation, {});
      dm->SetObjVal(ClsTab, tab, fact::TabAssignOperation, 1, {});
      dm->SetObjVal(ClsOperation, operation, fact::OpObjectClass, dm->GetObjRefKey(ClsTab, tab, fact::TabClass), {});
    } else {
      ShowErrorMessage(QStringLiteral("Error - could not create a new operation for tab"));
    }
    ShowTabDetails();  // the details again; their fill runs this handler, which applies the box rules
    return;
  }
  EnableTabOperationBox();
}

void TfrmConfig::EnableTabOperationBox() {
  const TRConfigNode* r = CurrentRecord();
  const int tab = r ? r->TabKey : 0;
  const int operation = tab > 0 ? Key(ClsTab, tab, fact::TabOperation) : 0;
  const bool C = cbTabsTab_OpAssign->Checked();
  const bool R = FModalDisplay || !FEditMode;
  const QString T = operation > 0 ? Str(ClsOperation, operation, fact::OpType) : QString();
  const int trigger = operation > 0 ? Key(ClsOperation, operation, fact::OpTrigger) : 0;
  const bool trig = trigger > 0;
  const auto is = [&](std::initializer_list<int> types) { return TypeIs(T, types); };
  const QList<std::pair<QWidget*, bool>> rules = {
      // A NewAssocSearch operation is a single operation: the box stays ticked and locked.
      {cbTabsTab_OpSingleOp, C && T != QLatin1String("NewAssocSearch")},
      {edtTabsTab_OpName, C},
      {edtTabsTab_OpDispName, C},
      {edtTabsTab_OpDescription, C},
      {cmbTabsTab_OpType, C},
      {cbTabsTab_OpTriggerRunOnce, C},
      {cmbTabsTab_Security, C},
      {edtTabsTab_ObjectClass, C && is({tSearchList, tDeleteObj, tComplexSearchView, tInPlaceSearchView, tSavedSearch,
                                        tRunComplexSearch, tDisplayAll, tNewObj, tNewCampaign, tNewAssocCreate,
                                        tNewAssocSearch, tNewAssocLink, tSummaryView, tZoom, tSetFactVal})},
      {cmbTabsTab_ObjectClassType, C && is({tNewAssocCreate, tNewAssocSearch, tNewObj, tNewCampaign, tNewAssocLink})},
      {cmbTabsTab_OpAssocClass, C && is({tNewAssocCreate, tNewAssocSearch, tNewAssocLink})},
      {cmbTabsTab_OpAssocType, C && is({tNewAssocCreate, tNewAssocSearch, tNewAssocLink})},
      {cmbTabsTab_OpAssocTrigger, C && !T.isEmpty() && !is({tNavFirst, tNavLast, tNavPrior, tNavNext, tDBIndicator})},
      {edtTabsTab_OpTriggerValuePrompt, C && is({tTriggerValue})},
      {cmbTabsTab_OpFactName, C && is({tSetFactVal})},
      {cmbTabsTab_OpContextClass, C && trig},
      {cbTabsTab_OpAutoCommit, C && trig && CanAutoCommit(T, trigger)},
      {cbTabsTab_OpTriggerAlwaysEnabled, C && trig && CanAlwaysEnable(T, trigger)},
  };
  for (auto [w, enabled] : rules) {
    SetReadOnly(w, R);
    Enable(w, enabled);
  }
  edtTabsTab_ObjectClass->SetReadOnly(true);
}

// ---- Wiring

void TfrmConfig::WireToolbarPage() {
  grdToolbar->OnExitRow = [this](int oldRow, int newRow, bool& allow) {
    grdToolbarExitRow(oldRow, newRow, allow);
    if (allow) QMetaObject::invokeMethod(this, [this] { ShowOperationDetails(); }, Qt::QueuedConnection);
  };
  grdToolbar->OnSelectCell = [](QObject*, int, int, TCellOptions& options) { options >> coShowCtrl; };
  grdToolbar->OnRowMoved = [this](QObject*, int from, int to) { grdToolbarRowMoved(from, to); };
  grdToolbar->OnFormatCell = [this](int col, int row, TGridDrawState, QBrush& brush, QPen&, QFont&, TFontAlign&) {
    if (col == 0 && row >= 1) brush = palette().brush(QPalette::Light);
  };
  grdToolbar->OnNeedCellImage = [this](TDunmoreStringGrid*, int col, int row, int& index) {
    if (col != 9 || row < 1) return;
    const int position = cmbToolOp_Icon->Items().IndexOfObject(int(grdToolbar->Objects(9 + grdToolbar->ColOffset(), row)));
    if (position > 0) index = position;
  };
  cmbToolOp_Icon->SetStyle(csOwnerDrawFixed);
  cmbToolOp_Icon->OnDrawItem = [this](TComboBox* combo, int index, const QRect& rect, TOwnerDrawState) {
    QPainter* canvas = combo->Canvas();
    canvas->fillRect(rect, canvas->brush());
    if (index <= 0 || index >= combo->Items().Count()) return;
    if (index < FIconImages.size()) canvas->drawPixmap(rect.topLeft(), FIconImages[index]);
    canvas->drawText(rect.adjusted(24, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, combo->Items().Strings(index));
  };
  for (TQvComboBox* c : {cmbToolOp_OpType, cmbToolOp_ObjClass, cmbToolOp_ObjType, cmbToolOp_AssocClass,
                         cmbToolOp_AssocType, cmbToolOp_Icon, cmbToolOp_FactName, cmbToolOp_Trigger,
                         cmbToolOp_SecurityGroup, cmbToolOp_ViewReference, cmbToolOp_AutoZoomClass,
                         cmbToolOp_ContextClass, cmbToolOp_SearchToRun, cmbToolOp_StateObj, cmbToolOp_StateFact,
                         cmbToolOp_SelMenu, cmbToolOp_ExportMap, cmbToolOp_Transform, cmbToolOp_ContentType,
                         cmbTabsTab_OpType, cmbTabsTab_ObjectClassType, cmbTabsTab_OpAssocClass,
                         cmbTabsTab_OpAssocType, cmbTabsTab_OpAssocTrigger, cmbTabsTab_OpContextClass,
                         cmbTabsTab_OpFactName})
    c->SetSorted(true);
  // Each option list is filled again when its combo is entered.
  const auto onEnter = [this](TQvComboBox* combo, std::function<void()> fill) {
    combo->OnEnter = [this, combo, fill](QObject*) {
      if (FDisplaying || combo->ReadOnly()) return;
      FlagScope displaying(FDisplaying);
      const QString shown = combo->Text();
      fill();
      if (!shown.isEmpty()) combo->SetItemIndex(combo->Items().IndexOf(shown));
    };
  };
  onEnter(cmbToolOp_ObjClass, [this] { FillOperationClassList(cmbToolOp_ObjClass, CurrentOperation()); });
  onEnter(cmbToolOp_ObjType, [this] { FillObjectTypeList(cmbToolOp_ObjType, CurrentOperation()); });
  onEnter(cmbToolOp_AssocClass, [this] { FillAssocClassList(cmbToolOp_AssocClass, CurrentOperation()); });
  onEnter(cmbToolOp_AssocType, [this] { FillAssocTypeList(cmbToolOp_AssocType, CurrentOperation()); });
  onEnter(cmbToolOp_ContextClass, [this] { FillContextClassList(cmbToolOp_ContextClass); });
  onEnter(cmbToolOp_AutoZoomClass, [this] { FillAutoZoomClassList(cmbToolOp_AutoZoomClass); });
  onEnter(cmbToolOp_FactName, [this] { FillOperationFactList(cmbToolOp_FactName, CurrentOperation()); });
  onEnter(cmbToolOp_SearchToRun, [this] {
    const int row = grdToolbar->Row();
    FillSearchToRunCombo(row >= 1 ? int(grdToolbar->Objects(4 + grdToolbar->ColOffset(), row)) : 0);
  });
  onEnter(cmbToolOp_SelMenu, [this] { FillClassFactList(cmbToolOp_SelMenu, false); });
  onEnter(cmbToolOp_StateObj, [this] { FillClassFactList(cmbToolOp_StateObj, true); });
  onEnter(cmbTabsTab_OpFactName, [this] {
    const TRConfigNode* r = CurrentRecord();
    FillOperationFactList(cmbTabsTab_OpFactName, r && r->TabKey > 0 ? Key(ClsTab, r->TabKey, fact::TabOperation) : 0);
  });
  cmbToolOp_StateFact->OnEnter = [this](QObject*) { cmbToolOp_StateFactEnter(); };
  cmbToolOp_OpType->OnEnter = [this](QObject*) { cmbToolOp_OpTypeEnter(); };
  btnToolOp_Hide->SetCaption(QStringLiteral("Hide Operation Details"));
  btnToolOp_Hide->OnClick = [this](QObject*) { btnToolOp_HideClick(); };
  cbTabsTab_OpAssign->OnClick = [this](QObject*) {
    if (!FDisplaying) cbTabsTab_OpAssignClick();
  };
  for (QAction* a : {popAddExisting, popRemoveOp, popAddGapOp}) a->disconnect(this);
  connect(popAddExisting, &QAction::triggered, this, [this] { popAddExistingClick(); });
  connect(popRemoveOp, &QAction::triggered, this, [this] { popRemoveOpClick(); });
  connect(popAddGapOp, &QAction::triggered, this, [this] { popAddGapOpClick(); });
}

void TfrmConfig::cmbToolOp_StateFactEnter() {
  if (FDisplaying) return;
  FlagScope displaying(FDisplaying);
  const int operation = CurrentOperation();
  FillStateFactList(cmbToolOp_StateFact, operation);
  const int stored = operation > 0 ? Key(ClsOperation, operation, fact::OpStateFact) : 0;
  cmbToolOp_StateFact->SetItemIndex(stored > 0 ? cmbToolOp_StateFact->Items().IndexOfObject(stored) : 0);
}
