// The Interface Design Tool's Tabs page: on a view's "Tab Section" the
// read-only grid of its tabs in display order; on a tab (or a tab's layout)
// the tab's details, the layout fact and default layout of its own layout
// manager, and the operation the tab may carry with the cascades that follow
// a change of its type or trigger; and the zooms into the Fact Tool for the
// layout and visibility facts.
#include <QLabel>
#include <QScrollArea>
#include <iterator>

#include "platform/vcl/Controls.h"
#include "src/comp/ColourCombo.h"
#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgTrace.h"
#include "src/toolkit/QvaCategories.h"
#include "src/toolkit/ToolHost.h"
#include "src/tools/interface/IdtConfigTool.h"
#include "src/tools/interface/IdtPageSupport.h"

using namespace idt;
using namespace idtpage;

namespace {

constexpr int ClassOfClasses = 1, ClassOfFacts = 2, UserClass = 56, FactToolClass = 2;
constexpr int TypeBoolean = 1, TypeReference = 11;
constexpr int OpTagType = 2012, OpTagObjectClassType = 2014, OpTagAssocClass = 2015, OpTagAssocType = 2016,
              OpTagSingle = 2017, OpTagTrigger = 2019, OpTagRunOnce = 2020, OpTagAutoCommit = 2021,
              OpTagSecurity = 2022, OpTagAlwaysEnabled = 2023, OpTagPrompt = 2024, OpTagFactName = 2025;

void Blank(TComboBox* combo) {
  combo->Items().Clear();
  combo->Items().AddObject(QString(), 0);
}

void SetReadOnly(QWidget* w, bool readOnly) {
  if (auto* e = dynamic_cast<TQvEdit*>(w)) e->SetReadOnly(readOnly);
  else if (auto* c = dynamic_cast<TQvComboBox*>(w)) c->SetReadOnly(readOnly);
  else if (auto* b = dynamic_cast<TQvCheckBox*>(w)) b->SetReadOnly(readOnly);
  else if (auto* l = dynamic_cast<TQvListBox*>(w)) l->SetReadOnly(readOnly);
}

QString FactName(int fact) {
  if (!Set(fact)) return QString();
  if (!DM()->IsFull(ClassOfFacts, fact)) DM()->GetFullObject(ClassOfFacts, fact, false, false);
  return Str(ClassOfFacts, fact, fact::FactNameAttr);
}

// The item whose text equals the text, case ignored; none when no item does.
int IndexOfTextNoCase(TComboBox* combo, const QString& text) {
  for (int i = 0; i < combo->Items().Count(); ++i)
    if (!text.isEmpty() && combo->Items().Strings(i).compare(text, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

}  // namespace

// ---- The page

void TfrmConfig::ShowTabsPage() {
  TraceScope trace("ShowTabsPage", ContextOf(this));
  const TRConfigNode* r = CurrentRecord();
  if (!r || (r->Kind != nkTabSection && r->Kind != nkTab && r->Kind != nkTabLayout)) return;
  UpdateLockButton();
  FlagScope filling(FFillingTabs), displaying(FDisplaying);
  TRDataMan* dm = DM();
  const int viewClass = r->ViewKey > 0 ? Key(ClsView, r->ViewKey, fact::ViewClass) : 0;
  if (viewClass > 0) dm->LoadClassFacts(viewClass, false);

  // States: the section shows its grid only; a tab is editable when locked and not the system's.
  const bool section = r->Kind == nkTabSection;
  const int tab = section ? 0 : r->TabKey;
  const bool readOnly = section || FReadOnly || FModalDisplay || !FEditMode || dm->IsSystemObject(ClsTab, tab, true);
  const QList<QWidget*> following = {edtTabsTab_Name,        edtTabsTab_Description,  edtTabsTab_Caption,
                                     edtTabsTab_HelpFile,    cmbTabsTab_LayoutFact,   cmbTabsTab_SearchFunc,
                                     cmbTabsTab_PrimaryLayout, CmbTabsTab_VisibilityFact, cmbTabsTab_TabColour,
                                     cmbTabsTab_PriorTab};
  for (QWidget* w : following) {
    w->setEnabled(!section);
    SetReadOnly(w, readOnly);
  }
  for (QWidget* w : {static_cast<QWidget*>(edtTabsTab_Class), static_cast<QWidget*>(edtTabsTab_BinRef)}) {
    w->setEnabled(!section);
    SetReadOnly(w, true);
  }
  for (TButton* b : {btnTabsTab_HelpFileBrowse, btnTabsTab_BinRef, btnTabsTab_LayoutFactZoom,
                     btnTabsTab_VisibilityFactZoom})
    b->setEnabled(!readOnly);
  grdTabsGrid->SetReadOnly(true);

  QWidget* details = Pages[pgTabs]->findChild<QScrollArea*>(QStringLiteral("scbTabsTabDetail"));
  if (details) details->setVisible(!section);
  pnlTabsGrid->setMaximumHeight(section ? QWIDGETSIZE_MAX : 120);
  pnlTabsGrid->setVisible(section);
  if (section) FillTabsGrid(*r);

  for (QWidget* w : following + QList<QWidget*>{edtTabsTab_Class, edtTabsTab_BinRef}) ResetEditColour(w);
  for (TComboBox* c : {static_cast<TComboBox*>(cmbTabsTab_LayoutFact), static_cast<TComboBox*>(cmbTabsTab_PrimaryLayout),
                       static_cast<TComboBox*>(CmbTabsTab_VisibilityFact)})
    c->Items().Clear();

  if (tab > 0) {
    // The Operation box's option lists.
    RefreshOpTypeList(cmbTabsTab_OpType);
    const int tabClass = Key(ClsTab, tab, fact::TabClass);
    Blank(cmbTabsTab_ObjectClassType);
    if (tabClass > 0) FillTypeObjectList(cmbTabsTab_ObjectClassType, tabClass, 0);
    FillTabAssocClassList(cmbTabsTab_OpAssocClass);
    FillClientRequestTriggers(cmbTabsTab_OpAssocTrigger);
    FillContextClassList(cmbTabsTab_OpContextClass);

    const int manager = Key(ClsTab, tab, fact::TabManager);
    if (manager > 0 && !dm->IsFull(ClsManager, manager)) dm->GetFullObject(ClsManager, manager, false, false);
    dm->GetNames(ClassOfClasses);
    const QString className = tabClass > 0 ? Str(ClassOfClasses, tabClass, fact::ClassName) : QString();
    edtTabsTab_Class->SetText(className);
    edtTabsTab_ObjectClass->SetText(className);
    edtTabsTab_ObjectClass->SetTag(tabClass);
    edtTabsTab_BinRef->SetText(FactName(Key(ClsTab, tab, fact::TabSubsetFact)));

    const int layoutFact = manager > 0 ? Key(ClsManager, manager, fact::MgrLayoutFact) : 0;
    if (tabClass > 0) AdminObjFactNameByClass(tabClass, cmbTabsTab_LayoutFact, 1, layoutFact, TypeReference);
    cmbTabsTab_LayoutFact->Items().AddObject(QStringLiteral("<new>"), 0);
    if (r->Kind == nkTab) {
      if (viewClass > 0)
        AdminObjFactNameByClass(viewClass, CmbTabsTab_VisibilityFact, 1, Key(ClsTab, tab, fact::TabVisibilityFact),
                                TypeBoolean);
      CmbTabsTab_VisibilityFact->Items().AddObject(QStringLiteral("<new>"), 0);
    }
    if (tabClass > 0) {
      cmbTabsTab_LayoutFact->SetItemIndex(0);
      if (layoutFact > 0) SelectObject(cmbTabsTab_LayoutFact, layoutFact);
      if (manager > 0) {
        dm->LoadClass(ClsLayout);
        const QList<int> layouts = LayoutsOf(manager);
        QList<int> stored;
        for (int l : layouts)
          if (!dm->IsCreated(ClsLayout, l) && !dm->IsFull(ClsLayout, l)) stored.append(l);
        if (!stored.isEmpty()) dm->GetFullObjects(ClsLayout, stored, false);
        for (int l : layouts) cmbTabsTab_PrimaryLayout->Items().AddObject(Str(ClsLayout, l, fact::LayoutName), l);
        const QString primary = Str(ClsLayout, Key(ClsManager, manager, fact::MgrDefaultLayout), fact::LayoutName);
        cmbTabsTab_PrimaryLayout->SetItemIndex(primary.isEmpty() ? -1 : cmbTabsTab_PrimaryLayout->Items().IndexOf(primary));
      }
    }
    FillColourCombo(cmbTabsTab_TabColour, dm->IsNull(ClsTab, tab, fact::TabColour)
                                              ? uint32_t(::NoColour)
                                              : uint32_t(dm->GetObjIntVal(ClsTab, tab, fact::TabColour)));
  }
  ShowTabDetails();
}

void TfrmConfig::FillTabsGrid(const TRConfigNode& record) {
  TRDataMan* dm = DM();
  TDunmoreStringGrid* g = grdTabsGrid;
  static const struct {
    const char* Title;
    int Width;
  } columns[] = {{"Name", 100},        {"Caption", 100},     {"Class", 100},
                 {"Reference Subset", 100}, {"Description", 120}, {"Categories", 120},
                 {"Last Modified", 120}, {"Last Modified User", 100}, {"Version", 100}};
  constexpr int Columns = int(std::size(columns));
  if (!g->ResGridOptions().Contains(goShowRowSelector)) g->SetResGridOptions({goShowRowSelector});
  for (int row = g->RowCount() - 1; row >= 1; --row) g->ClearRow(row);
  g->SetColCount(Columns + g->ColOffset());
  g->SetRowCount(2);
  g->SetFixedRows(1);
  for (int c = 0; c < Columns; ++c) g->SetCellText(c, 0, QString::fromLatin1(columns[c].Title));
  if (!FTabsGridWidthsSet) {
    for (int c = 0; c < Columns; ++c) g->SetColWidth(c, columns[c].Width);
    FTabsGridWidthsSet = true;
  }
  FillTabOrderList(record.ViewKey);
  dm->LoadClass(ClsTab);
  dm->GetNames(UserClass);
  int row = 0;
  for (const TTabOrderEntry& e : FTabOrder) {
    const int tab = e.Tab;
    if (++row >= g->RowCount()) g->SetRowCount(row + 1);
    if (!dm->IsFull(ClsTab, tab)) dm->GetFullObject(ClsTab, tab, false, false);
    g->ClearRow(row);
    const int tabClass = Key(ClsTab, tab, fact::TabClass);
    const int user = Key(ClsTab, tab, fact::TabLastModUser);
    const QString cells[Columns] = {Str(ClsTab, tab, fact::TabName),
                                    Str(ClsTab, tab, fact::TabCaption),
                                    tabClass > 0 ? Str(ClassOfClasses, tabClass, fact::ClassName) : QString(),
                                    FactName(Key(ClsTab, tab, fact::TabSubsetFact)),
                                    Str(ClsTab, tab, fact::TabDescription),
                                    StripCategoryDelimiters(Str(ClsTab, tab, fact::TabCategories)),
                                    DateText(ClsTab, tab, fact::TabLastModified),
                                    user > 0 ? ObjName(UserClass, user) : QString(),
                                    Str(ClsTab, tab, fact::TabVersion)};
    for (int c = 0; c < Columns; ++c) g->SetCellText(c, row, cells[c]);
    g->SetObjects(g->ColOffset(), row, tab);
  }
  // Rows are dragged to reorder the tabs, only while locked.
  TResGridOptions options = g->ResGridOptions();
  if (FEditMode) options << goAllowMoveRows; else options >> goAllowMoveRows;
  g->SetResGridOptions(options);
}

void TfrmConfig::ShowTabDetails() {
  TraceScope trace("ShowTabDetails", ContextOf(this));
  FlagScope displaying(FDisplaying);
  TRDataMan* dm = DM();
  dm->LoadClass(ClsOperation);
  dm->GetAllFull(ClsOperation);
  const TRConfigNode* r = CurrentRecord();
  const int tab = r && r->Kind != nkTabSection ? r->TabKey : 0;
  for (TQvEdit* e : {edtTabsTab_ObjKey, edtTabsTab_Name, edtTabsTab_Caption, edtTabsTab_Description,
                     edtTabsTab_LastMod, edtTabsTab_LastModUser, edtTabsTab_HelpFile, edtTabsTab_Version})
    e->SetText(QString());
  if (tab <= 0 || dm->ObjNotFound(ClsTab, tab)) {
    lbxTabsTab_Categories->Clear();
    return;
  }

  // 1. Names and dates.
  edtTabsTab_ObjKey->SetText(QString::number(tab));
  edtTabsTab_Name->SetText(Str(ClsTab, tab, fact::TabName));
  edtTabsTab_Caption->SetText(Str(ClsTab, tab, fact::TabCaption));
  edtTabsTab_Description->SetText(Str(ClsTab, tab, fact::TabDescription));
  const bool obsolete = dm->IsObsolete(ClsTab, tab);
  if (TLabel* label = LabelBeside(edtTabsTab_LastMod))
    label->SetCaption(obsolete ? QStringLiteral("Obsolete Date") : QStringLiteral("Last Modified"));
  edtTabsTab_LastMod->SetText(
      DateText(ClsTab, tab, obsolete ? fact::TabObsoleteDate : fact::TabLastModified));
  const int user = Key(ClsTab, tab, fact::TabLastModUser);
  if (user > 0) dm->GetNames(UserClass);
  edtTabsTab_LastModUser->SetText(user > 0 ? ObjName(UserClass, user) : QString());

  // 2. The layout fact belongs to the tab's own layout manager.
  const int manager = Key(ClsTab, tab, fact::TabManager);
  if (manager <= 0) {
    cmbTabsTab_LayoutFact->SetReadOnly(true);
    cmbTabsTab_LayoutFact->SetItemIndex(0);
  } else {
    cmbTabsTab_LayoutFact->SetReadOnly(!FEditMode);
    const int layoutFact = Key(ClsManager, manager, fact::MgrLayoutFact);
    if (layoutFact > 0) SelectObject(cmbTabsTab_LayoutFact, layoutFact);
  }

  // 3. Display After: the n-th tab in order shows the tab before it (the positions may have gaps).
  FillTabOrderList(r->ViewKey);
  FillPriorTabList();
  const int index = TabOrderIndexOf(dm->GetObjIntVal(ClsTab, tab, fact::TabPosition));
  cmbTabsTab_PriorTab->SetItemIndex(index < cmbTabsTab_PriorTab->Items().Count() ? index : -1);

  // 4. Visibility fact, search function, help location.
  const int visibility = Key(ClsTab, tab, fact::TabVisibilityFact);
  CmbTabsTab_VisibilityFact->SetItemIndex(visibility > 0 ? CmbTabsTab_VisibilityFact->Items().IndexOfObject(visibility) : -1);
  FInplaceSearch.RefreshSearchFuncs(cmbTabsTab_SearchFunc, dm->Connection);
  cmbTabsTab_SearchFunc->SetItemIndex(cmbTabsTab_SearchFunc->Items().IndexOf(Str(ClsTab, tab, fact::TabSearchFunction)));
  edtTabsTab_HelpFile->SetText(Str(ClsTab, tab, fact::TabHelpLocation));

  // 5. Assign Operation, categories, version.
  cbTabsTab_OpAssign->SetChecked(dm->GetObjIntVal(ClsTab, tab, fact::TabAssignOperation) != 0 &&
                                 !dm->IsNull(ClsTab, tab, fact::TabAssignOperation));
  cbTabsTab_OpAssign->SetReadOnly(!FEditMode);
  FillCategoryListBox(lbxTabsTab_Categories, ClsTab, tab);
  lbxTabsTab_Categories->SetReadOnly(!FEditMode);
  btnTabsTab_Categories->setEnabled(FEditMode);
  edtTabsTab_Version->SetText(Str(ClsTab, tab, fact::TabVersion));

  // 6. The Operation box rules (the Assign Operation handler writes nothing while the page fills).
  {
    FlagScope filling(FFillingTabs);
    cbTabsTab_OpAssignClick();
  }

  // 7. and 8. The operation.
  const int operation = Key(ClsTab, tab, fact::TabOperation);
  const QList<TComboBox*> combos = {cmbTabsTab_OpType,         cmbTabsTab_ObjectClassType, cmbTabsTab_OpAssocClass,
                                    cmbTabsTab_OpAssocType,    cmbTabsTab_OpAssocTrigger,  cmbTabsTab_OpContextClass,
                                    cmbTabsTab_Security,       cmbTabsTab_OpFactName};
  const QList<TQvCheckBox*> ticks = {cbTabsTab_OpSingleOp, cbTabsTab_OpTriggerRunOnce, cbTabsTab_OpTriggerAlwaysEnabled,
                                     cbTabsTab_OpAutoCommit};
  if (operation <= 0) {
    for (TQvEdit* e : {edtTabsTab_OpName, edtTabsTab_OpDispName, edtTabsTab_OpDescription,
                       edtTabsTab_OpTriggerValuePrompt})
      e->SetText(QString());
    for (TComboBox* c : combos) c->SetItemIndex(-1);
    for (TQvCheckBox* b : ticks) b->SetChecked(false);
    return;
  }
  if (!dm->IsFull(ClsOperation, operation) && !dm->IsCreated(ClsOperation, operation))
    dm->GetFullObject(ClsOperation, operation, false, false);
  if (dm->ObjNotFound(ClsOperation, operation)) return;  // the box stays as it was filled
  const auto is1 = [&](int f) { return !dm->IsNull(ClsOperation, operation, f) && dm->GetObjIntVal(ClsOperation, operation, f) == 1; };
  edtTabsTab_OpName->SetText(Str(ClsOperation, operation, fact::OpName));
  edtTabsTab_OpDispName->SetText(Str(ClsOperation, operation, fact::OpDisplayName));
  edtTabsTab_OpDescription->SetText(Str(ClsOperation, operation, fact::OpDescription));
  cmbTabsTab_OpType->SetItemIndex(IndexOfTextNoCase(cmbTabsTab_OpType, Str(ClsOperation, operation, fact::OpType)));
  const int objectType = Key(ClsOperation, operation, fact::OpObjectType);
  cmbTabsTab_ObjectClassType->SetItemIndex(objectType > 0 ? cmbTabsTab_ObjectClassType->Items().IndexOfObject(objectType) : -1);
  const int assocClass = Key(ClsOperation, operation, fact::OpAssocClass);
  cmbTabsTab_OpAssocClass->SetItemIndex(assocClass > 0 ? cmbTabsTab_OpAssocClass->Items().IndexOfObject(assocClass) : -1);
  FillTabAssocTypeList(cmbTabsTab_OpAssocType);
  const int assocType = Key(ClsOperation, operation, fact::OpAssocType);
  cmbTabsTab_OpAssocType->SetItemIndex(assocType > 0 ? cmbTabsTab_OpAssocType->Items().IndexOfObject(assocType) : -1);
  cbTabsTab_OpSingleOp->SetChecked(!dm->IsNull(ClsOperation, operation, fact::OpSingle) &&
                                   dm->GetObjIntVal(ClsOperation, operation, fact::OpSingle) > 0);
  const int trigger = Key(ClsOperation, operation, fact::OpTrigger);
  cmbTabsTab_OpAssocTrigger->SetItemIndex(trigger > 0 ? cmbTabsTab_OpAssocTrigger->Items().IndexOfObject(trigger) : -1);
  edtTabsTab_OpTriggerValuePrompt->SetText(Str(ClsOperation, operation, fact::OpTriggerPrompt));
  FillOperationFactList(cmbTabsTab_OpFactName, operation);
  const int factName = Key(ClsOperation, operation, fact::OpFactName);
  cmbTabsTab_OpFactName->SetItemIndex(factName > 0 ? cmbTabsTab_OpFactName->Items().IndexOfObject(factName) : -1);
  cmbTabsTab_OpContextClass->SetItemIndex(-1);
  const int context = Key(ClsOperation, operation, fact::OpContextClass);
  if (context > 0) cmbTabsTab_OpContextClass->SetItemIndex(cmbTabsTab_OpContextClass->Items().IndexOfObject(context));
  cbTabsTab_OpTriggerRunOnce->SetChecked(is1(fact::OpTriggerRunOnce));
  cbTabsTab_OpTriggerAlwaysEnabled->SetChecked(is1(fact::OpAlwaysEnabled));
  cbTabsTab_OpAutoCommit->SetChecked(is1(fact::OpAutoCommit));
  RefreshSecurityList(cmbTabsTab_Security);
  if (cmbTabsTab_Security->Items().Count() > 0)
    cmbTabsTab_Security->SetItemIndex(
        cmbTabsTab_Security->Items().IndexOfObject(Key(ClsOperation, operation, fact::OpSecurityGroup)));
}

// ---- What follows a write of the Operation box

void TfrmConfig::TabsAfterWrite(int tag) {
  const TRConfigNode* r = CurrentRecord();
  const int tab = r ? r->TabKey : 0;
  if (tag == fact::TabPosition && tab > 0) {
    // Display After lists the tabs in their new order, the moved one after the tab it follows.
    FlagScope displaying(FDisplaying);
    FillPriorTabList();
    cmbTabsTab_PriorTab->SetItemIndex(TabOrderIndexOf(DM()->GetObjIntVal(ClsTab, tab, fact::TabPosition)));
    return;
  }
  const int operation = tab > 0 ? Key(ClsTab, tab, fact::TabOperation) : 0;
  if (operation <= 0) return;
  // A box unticked (and written) by a rule.
  const auto untick = [&](TQvCheckBox* box) {
    if (!box->Checked()) return;
    {
      FlagScope displaying(FDisplaying);
      box->SetChecked(false);
    }
    SetObjectText(vcl::TagOf(box), QString(), 0);
  };
  // Steps 1 and 2 of the type cascade: what the type and the trigger allow.
  const auto allowByTypeAndTrigger = [&](const QString& type) {
    const int trigger = DM()->IsNull(ClsOperation, operation, fact::OpTrigger)
                            ? 0
                            : DM()->GetObjRefKey(ClsOperation, operation, fact::OpTrigger);
    const bool autoCommit = CanAutoCommit(type, trigger), alwaysEnable = CanAlwaysEnable(type, trigger);
    if (!autoCommit) untick(cbTabsTab_OpAutoCommit);
    cbTabsTab_OpAutoCommit->setEnabled(autoCommit);
    if (!alwaysEnable) untick(cbTabsTab_OpTriggerAlwaysEnabled);
    cbTabsTab_OpTriggerAlwaysEnabled->setEnabled(alwaysEnable);
  };
  switch (tag) {
    case OpTagType: {
      const int i = cmbTabsTab_OpType->ItemIndex();
      const QString type = i >= 0 ? cmbTabsTab_OpType->Items().Strings(i) : QString();
      allowByTypeAndTrigger(type);
      // These comparisons are exact, case included.
      if (type != QLatin1String("TriggerValue") && !edtTabsTab_OpTriggerValuePrompt->Text().isEmpty()) {
        {
          FlagScope displaying(FDisplaying);
          edtTabsTab_OpTriggerValuePrompt->SetText(QString());
        }
        SetObjectText(OpTagPrompt, QString(), 0);
      }
      if (type != QLatin1String("SetFactVal") && !cmbTabsTab_OpFactName->Text().isEmpty()) {
        {
          FlagScope displaying(FDisplaying);
          cmbTabsTab_OpFactName->SetItemIndex(-1);
        }
        SetObjectText(OpTagFactName, QString(), 0);
      }
      if (type == QLatin1String("NewAssocSearch")) {
        if (SetObjectText(OpTagSingle, QString(), 1)) {
          FlagScope displaying(FDisplaying);
          cbTabsTab_OpSingleOp->SetChecked(true);
        }
      }
      break;
    }
    case OpTagTrigger:
      if (DM()->IsNull(ClsOperation, operation, fact::OpTrigger)) {
        untick(cbTabsTab_OpTriggerRunOnce);
        untick(cbTabsTab_OpTriggerAlwaysEnabled);
      }
      allowByTypeAndTrigger(Str(ClsOperation, operation, fact::OpType));
      break;
    default: break;
  }
  switch (tag) {
    case OpTagType: case OpTagObjectClassType: case OpTagAssocClass: case OpTagAssocType: case OpTagSingle:
    case OpTagTrigger: case OpTagRunOnce: case OpTagAlwaysEnabled: case OpTagAutoCommit: case OpTagSecurity:
      EnableTabOperationBox();
      break;
    default: break;
  }
}

// ---- Fact zooms

void TfrmConfig::btnTabsTab_LayoutFactZoomClick() {
  TraceScope trace("btnTabsTab_LayoutFactZoomClick", ContextOf(this));
  if (!FullFactToolAccess()) return;
  const TRConfigNode* r = CurrentRecord();
  if (!r || r->TabKey <= 0 || !cmbTabsTab_LayoutFact->isEnabled()) return;
  vcl::TWaitCursor hourglass;
  try {
    const int index = cmbTabsTab_LayoutFact->ItemIndex();
    if (index < 0 || cmbTabsTab_LayoutFact->Items().Strings(index).isEmpty()) return;  // no fact to open
    const bool asked = cmbTabsTab_LayoutFact->Items().Strings(index) == QLatin1String("<new>");
    const int key = asked ? -TypeReference : int(cmbTabsTab_LayoutFact->Items().Objects(index));
    const int tabClass = Key(ClsTab, r->TabKey, fact::TabClass);
    const int answer = ToolHost()->CreateConfigToolExt2(FactToolClass, key, tabClass, {});
    if (answer <= 0 || DM()->ObjNotFound(ClassOfFacts, answer)) return;
    ShowDetails();
    const int found = cmbTabsTab_LayoutFact->Items().IndexOfObject(answer);
    if (found < 0) return;
    {
      FlagScope displaying(FDisplaying);
      cmbTabsTab_LayoutFact->SetItemIndex(found);
    }
    AllControlModifyOnChange(cmbTabsTab_LayoutFact);
  } catch (const std::exception&) {
    ShowErrorMessage(QStringLiteral("Tabs Tab Zoom: Fact Error."));
  }
}

void TfrmConfig::btnTabsTabVisileFactMaintZoomClick() {
  TraceScope trace("btnTabsTabVisileFactMaintZoomClick", ContextOf(this));
  if (!FullFactToolAccess()) return;
  const TRConfigNode* r = CurrentRecord();
  if (!r || r->TabKey <= 0 || !CmbTabsTab_VisibilityFact->isEnabled()) return;
  vcl::TWaitCursor hourglass;
  try {
    const int index = CmbTabsTab_VisibilityFact->ItemIndex();
    const bool asked = index >= 0 && CmbTabsTab_VisibilityFact->Items().Strings(index) == QLatin1String("<new>");
    // The empty entry names no fact: the Fact Tool asks for the type of a new one.
    const int key = asked ? -TypeBoolean : index >= 0 ? int(CmbTabsTab_VisibilityFact->Items().Objects(index)) : 0;
    const int answer = ToolHost()->CreateConfigToolExt2(FactToolClass, key, FViewClass, {});
    if (answer <= 0 || DM()->ObjNotFound(ClassOfFacts, answer)) return;
    ShowDetails();
    const int found = CmbTabsTab_VisibilityFact->Items().IndexOfObject(answer);
    if (found < 0) return;
    {
      FlagScope displaying(FDisplaying);
      CmbTabsTab_VisibilityFact->SetItemIndex(found);
    }
    AllControlModifyOnChange(CmbTabsTab_VisibilityFact);
  } catch (const std::exception&) {
    ShowErrorMessage(QStringLiteral("Tabs Tab Zoom: Fact Error."));
  }
}

// ---- Wiring

void TfrmConfig::WireTabsPage() {
  connect(btnTabsTab_LayoutFactZoom, &QPushButton::clicked, this, [this] { btnTabsTab_LayoutFactZoomClick(); });
  connect(btnTabsTab_VisibilityFactZoom, &QPushButton::clicked, this, [this] { btnTabsTabVisileFactMaintZoomClick(); });
  FWriter.RefillAssociatedTypes = [this] {
    FlagScope displaying(FDisplaying);
    FillTabAssocTypeList(cmbTabsTab_OpAssocType);
  };
  grdTabsGrid->OnRowMoved = [this](QObject*, int from, int to) { grdTabsGridRowMoved(from, to); };
}
