#include "src/tools/interface/IdtConfigTool.h"

#include "platform/vcl/MessageBoxCount.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/FrozenDrawing.h"
#include "src/comp/ColourCombo.h"
#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/data/kinds/RAdminListFactBased.h"
#include "src/shared/global/FlagScope.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/toolkit/QvaCategories.h"
#include "src/toolkit/ToolHost.h"
#include "src/tools/interface/IdtRules.h"

using namespace idt;

namespace {

constexpr int ClassOfClasses = 1, UserClass = 56, ClassOfClassTypes = 54;
constexpr int ItemType38 = 38;

// A step that belongs to a later part of the tool: it does nothing yet and says so in the trace.
void Inert(const TfrmConfig* w, const QString& what) {
  QvgTrace()->WriteMsg(QStringLiteral("IDT: %1 not wired").arg(what), ContextOf(w));
}

bool Real(int key) { return key > 0 && key != NullInteger && key != NewObjectKey && key != WholeClassKey; }

}  // namespace

TfrmConfig::TfrmConfig(QObject* owner) : TfrmMaint(owner) {
  setObjectName(QStringLiteral("frmConfig"));
  SetCaption(QStringLiteral("Interface Design Tool"));
  HelpContext = 10003;
  TabSheet1->SetCaption(QStringLiteral("Config"));
  FTree = std::make_unique<TIdtConfigTree>(tvCurrent, tvObsolete);
  FTree->ShowError = [this](const QString& text) { ShowErrorMessage(text); };
  FWriter.ShowField = [this](int tag, const QString& text) {
    // A value written alongside shows in its field, without raising the field's change events.
    FlagScope displaying(FDisplaying);
    for (int page = 0; page < PageCount; ++page) {
      for (QWidget* w : Pages[page]->findChildren<QWidget*>()) {
        if (vcl::TagOf(w) != tag || !FConvert.contains(w)) continue;
        if (auto* e = dynamic_cast<TEdit*>(w)) e->SetText(text);
        // Display After lists the tabs before which one can go: the n-th tab in order is item n - 1.
        if (auto* c = dynamic_cast<TComboBox*>(w); c && tag == fact::TabPosition) {
          const int index = TabOrderIndexOf(text.toInt());
          c->SetItemIndex(index < c->Items().Count() ? index : -1);
        }
      }
    }
  };
  FWriter.MoveTab = [this](int tab, int position) {
    const int view = DM()->GetObjRefKey(ClsTab, tab, fact::TabView);
    FillTabOrderList(view);
    const bool moved = MoveTabPosition(DM()->GetObjIntVal(ClsTab, tab, fact::TabPosition), position);
    FillTabOrderList(view);
    return moved;
  };
  BuildPages();
  WireControls();
  // The detail pages of the system and of views' sections.
  WireConfigurationPage();
  WireDetailTreePages();
  WireListPage();
  connect(btnViewTab_TitleZoom, &QPushButton::clicked, this, [this] { btnViewTab_TitleZoomClick(); });
  connect(btnViewTab_EffDateZoom, &QPushButton::clicked, this, [this] { btnViewTab_EffDateZoomClick(); });
  // The date zoom follows the choice: on with any entry after the blank one while the view is editable.
  connect(cmbViewTab_EffDateFact, &QComboBox::currentIndexChanged, this, [this](int index) {
    btnViewTab_EffDateZoom->setEnabled(cmbViewTab_EffDateFact->isEnabled() && !cmbViewTab_EffDateFact->ReadOnly() &&
                                       index > 0);
  });
  for (TButton* b : {btnViewTab_Categories, btnTabsTab_Categories, btnLayoutTab_Categories, btnToolOp_Categories})
    connect(b, &QPushButton::clicked, this, [this] { btnCategoriesClick(); });

  // The trees' events (TfrmMaint's label-editing marks are kept by these handlers).
  tvCurrent->SetTag(tag::TreeLabel);
  tvObsolete->SetReadOnly(true);
  for (TTreeViewDrag* tree : {tvCurrent, tvObsolete}) {
    tree->OnChange = [this](QObject*, TTreeNode* node) { tvCurrentChange(node); };
    tree->OnChanging = [this](QObject*, TTreeNode* node, bool& allow) { tvCurrentChanging(node, allow); };
    tree->OnExpanding = [this](QObject*, TTreeNode* node, bool& allow) { tvCurrentExpanding(node, allow); };
  }
  tvCurrent->OnEditing = [this](QObject*, TTreeNode* node, bool& allow) { tvCurrentEditing(node, allow); };
  tvCurrent->OnEdited = [this](QObject*, TTreeNode* node, QString& text) { tvCurrentEdited(node, text); };
  tvCurrent->OnDragOver = [this](QObject*, QObject* source, int x, int y, TDragState, bool& accept) {
    tvCurrentDragOver(source, x, y, accept);
  };
  tvCurrent->OnDragDrop = [this](QObject*, QObject* source, int x, int y) { tvCurrentDragDrop(source, x, y); };
  tvCurrent->viewport()->installEventFilter(this);
  pgcListView->OnChanging = [this](QObject*, bool& allow) { pgcListViewChanging(allow); };
  pgcListView->OnChange = [this](QObject*) { pgcListViewChange(); };
  pgcDetail->OnChanging = [this](QObject*, bool& allow) { pgcDetailChanging(allow); };
  pgcDetail->OnChange = [this](QObject*) { pgcDetailChange(); };

  // The toolbar items of the tool menu.
  popToolbarSeparator = popToolMenu->addSeparator();
  const auto toolbarItem = [this](const char* name, const QString& caption) {
    QAction* a = popToolMenu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    connect(a, &QAction::triggered, this, [this, name] { Inert(this, QString::fromLatin1(name) + "Click"); });
    return a;
  };
  popAddExisting = toolbarItem("popAddExisting", QStringLiteral("&Add Existing Operation"));
  popRemoveOp = toolbarItem("popRemoveOp", QStringLiteral("Re&move Operation"));
  popAddGapOp = toolbarItem("popAddGapOp", QStringLiteral("Add &Gap Operation"));
  WireToolbarPage();
  // The Tabs page.
  WireTabsPage();
  PopRecycle->setText(QStringLiteral("O&bsolete/Restore"));

  OnActivate = [this](QObject*) {
    FormActivate();
    bool locked = false;
    for (int c : {ClsConfig, ClsView, ClsTab, ClsColumn, ClsManager, ClsLayout, ClsToolbar, ClsButton, ClsOperation})
      locked = locked || DM()->IsClassLocked(c);
    if (locked) FEditMode = true;
    UpdateLockButton();
    UpdateOpButtons();
  };
  OnDeactivate = [this](QObject*) {
    // The focused control is told it is left (which writes a pending change), then the rest is checked.
    if (vcl::MessageBoxShowing()) return;  // its own box (a refusal, say): the user has not left
    FormDeactivate();
    ValidateChanges();
  };

  // FormCreate.
  resize(1200, 540);  // a view's details two to a row beside a tree that shows its names whole
  pgcDetail->SetActivePage(Pages[pgConfig]);
  DM()->LoadClass(ClsManager);
  DM()->LoadClassFacts(ClsManager, false);
  TakeGates();

  // Initialisation: what the trees and pages read, loaded once.
  for (int c : {ClsConfig, ClsView, ClsTab, ClsManager, ClsLayout, ClsColumn, ClsToolbar, ClsButton})
    if (TRAdminObjList* list = DM()->GetObjList(c)) list->SetReloadFull(true);
  for (int c : {ClsView, ClsTab, ClsManager, ClsLayout, ClsToolbar, ClsButton, ClsTemplate}) {
    DM()->LoadClassFacts(c, false);
    if (auto* list = dynamic_cast<TRAdminList_FactBased*>(DM()->GetObjList(c))) list->IncludeRefSubsets = true;
  }
  for (int c : {ClsColumn, ClsOperation}) DM()->LoadClassFacts(c, false);
  for (int c : {ClsView, ClsTab, ClsManager, ClsToolbar, ClsColumn}) DM()->GetAllFull(c);
  DM()->GetNames(ClsConfig);
  FHideType38 = ServerVersionAtLeast(QStringLiteral("6.01.04.00"));
  BuildColumnSets();
  FindGapOperation();
}

TfrmConfig::~TfrmConfig() {
  // The records go with the tree, which forgets the nodes it registered.
  FCurrentNode = nullptr;
  FTree.reset();
}

void TfrmConfig::TakeGates() {
  FSearchResultsToolbars = TIdtConfigTree::HasSearchResultsToolbars();
  FExportLists = !DM()->ObjNotFound(ClassOfClasses, ClsTransform) && !DM()->ObjNotFound(ClassOfClasses, ClsContentType);
}

void TfrmConfig::InitialiseTool() {
  for (QWidget* w : std::initializer_list<QWidget*>{grdViewsGrid, grdListTab, grdTabsGrid, grdLGroups, grdToolbar,
                                                    edtViewTab_DisplayName, edtDetailTab_DispName, edtTabsTab_Caption,
                                                    edtTabsTab_OpDispName, edtLayoutTab_DispName, edtLGDispName})
    w->setFont(GlobalFont());
}

void TfrmConfig::SetDisplay(int classKey, int objKey) {
  TfrmMaint::SetDisplay(classKey, objKey);
  pgcListView->SetActivePage(tsCurrent);
  pgcMain->SetActivePage(TabSheet1);
  FModalDisplay = false;
  FillListView();
  ActivateTabsOnPage(pgcDetail);
}

void TfrmConfig::SetModalDisplay(int classKey, int& objKey) {
  TfrmMaint::SetModalDisplay(classKey, objKey);
  FModalDisplay = true;
  FillListView();
  ActivateTabsOnPage(pgcDetail);
}

// ---- Keys

int TfrmConfig::ActiveDetailPage() const {
  TTabSheet* page = pgcDetail->ActivePage();
  for (int i = 0; i < PageCount; ++i)
    if (Pages[i] == page) return i;
  return -1;
}

bool TfrmConfig::IsTabPageControl(QObject* control) const {
  for (auto* w = dynamic_cast<QWidget*>(control); w; w = w->parentWidget())
    if (w == scrlTabsOpScrollBox) return true;
  return false;
}

bool TfrmConfig::NodeObject(const TTreeNode* node, int& classKey, int& objKey) {
  const TRConfigNode* r = TIdtConfigTree::Record(node);
  if (!r) return false;
  switch (r->Kind) {
    case nkView: case nkSummaryView: classKey = ClsView, objKey = r->ViewKey; break;
    case nkTab: classKey = ClsTab, objKey = r->TabKey; break;
    case nkLayout: case nkTabLayout: classKey = ClsLayout, objKey = r->LayoutKey; break;
    default: return false;
  }
  return objKey > 0;
}

int TfrmConfig::GetClassKey() {
  switch (ActiveDetailPage()) {
    case pgLayout: return ClsLayout;
    case pgDetail: return ClsManager;
    case pgToolbar: return ClsOperation;
    case pgLayoutGroup: return ClsGroup;
    case pgList: return ClsColumn;
    case pgTree: case pgView: return ClsView;
    case pgTabs: return IsTabPageControl(ActiveControl()) ? ClsOperation : ClsTab;
    default: return ClsConfig;
  }
}

int TfrmConfig::CurrentOperation() const {
  const TRConfigNode* r = CurrentRecord();
  if (ActiveDetailPage() == pgToolbar) {
    const int row = grdToolbar->Row();
    return row >= 1 ? int(grdToolbar->Objects(grdToolbar->ColOffset(), row)) : 0;
  }
  if (r && (r->Kind == nkTab || r->Kind == nkTabLayout)) return DM()->GetObjRefKey(ClsTab, r->TabKey, fact::TabOperation);
  return 0;
}

int TfrmConfig::CurrentButton() const {
  const TRConfigNode* r = CurrentRecord();
  const int toolbar = r ? TIdtConfigTree::SectionToolbar(*r) : 0;
  return toolbar > 0 ? ChildAt(ClsButton, fact::BtnToolbar, toolbar, fact::BtnPosition, grdToolbar->Row()) : 0;
}

int TfrmConfig::CurrentListColumn() const {
  const int i = lstListTabObjName->ItemIndex();
  return i >= 0 ? int(lstListTabObjName->Objects(i)) : 0;
}

int TfrmConfig::SelectedConfigItem() const {
  const int row = grdConfig->Row();
  return row >= 1 && !grdConfig->GetCellText(0, row).isEmpty() ? int(grdConfig->Objects(0, row)) : -1;
}

int TfrmConfig::TabManager() const {
  const TRConfigNode* r = CurrentRecord();
  return r && r->TabKey > 0 ? DM()->GetObjRefKey(ClsTab, r->TabKey, fact::TabManager) : 0;
}

int TfrmConfig::GetObjectKey() {
  if (FModalDisplay) return FModalObj;
  const TRConfigNode* r = CurrentRecord();
  if (!r) return 0;
  switch (GetClassKey()) {
    case ClsConfig: return r->ConfigKey;
    case ClsOperation: return CurrentOperation();
    case ClsManager:
      if (r->Kind == nkDetailSection) return DM()->GetObjRefKey(ClsView, r->ViewKey, fact::ViewDetail);
      if (r->Kind == nkTab) return TabManager();
      return 0;
    case ClsGroup: return r->ItemKey;
    case ClsLayout: return r->LayoutKey;
    case ClsTab: return r->TabKey;
    case ClsView: return r->ViewKey;
    case ClsColumn: return CurrentListColumn();
    default: return 0;
  }
}

void TfrmConfig::GetCurrentObj(int& classKey, int& objKey) {
  classKey = objKey = 0;
  const TRConfigNode* r = CurrentRecord();
  if (!r) return;
  if (IsTreeFocused()) {
    std::tie(classKey, objKey) = CurrentObjectOfNode(*r);
    return;
  }
  const int page = ActiveDetailPage();
  if (page < 0 || !Pages[page]->isEnabled()) return;
  switch (page) {
    case pgConfig: classKey = ClsConfig, objKey = r->ConfigKey; break;
    case pgView: case pgTree: classKey = ClsView, objKey = r->ViewKey; break;
    case pgDetail: classKey = ClsManager, objKey = DM()->GetObjRefKey(ClsView, r->ViewKey, fact::ViewDetail); break;
    case pgList: {
      const int col = grdListTab->Col();
      classKey = ClsColumn, objKey = col >= 1 ? int(grdListTab->Objects(col, 0)) : 0;
      break;
    }
    case pgTabs: classKey = ClsTab, objKey = r->TabKey; break;
    case pgLayout: classKey = ClsLayout, objKey = r->LayoutKey; break;
    case pgToolbar: classKey = ClsOperation, objKey = CurrentOperation(); break;
    default: break;
  }
}

bool TfrmConfig::IsTreeFocused() const {
  QWidget* active = ActiveControl();
  return active == tvCurrent || active == tvObsolete;
}

// ---- Masks, errors

void TfrmConfig::UpdateOpButtons() {
  TMaskState s;
  s.UpdateMode = FEditMode;
  s.HasObject = !NoCurrentObject();
  if (s.HasObject) {
    const int c = GetClassKey(), o = GetObjectKey();
    s.TreeFocused = IsTreeFocused() && !FLabelEditing;
    s.Obsolete = DM()->IsObsolete(c, o);
    s.Created = DM()->IsCreated(c, o);
    s.Modified = DM()->IsModified(c, o);
    s.System = DM()->IsSystemObject(c, o, true);
  }
  FOpButtons = quint16(OperationMask(s));
  toolhost::EnableOpButtons(FOpButtons);
  EnablePopup(FOpButtons);
}

void TfrmConfig::ShowValidationError() {
  const QString text = ValidationErrorText(FWriter.PendingError);
  FWriter.PendingError = 0;
  if (text.isEmpty()) return;
  MessageDlg(text, mtError, {mbOK}, 0);
}

// ---- Update step

int TfrmConfig::BeginUpdates(int classKey, int objKey) {
  Traced trace(this, "BeginUpdates");
  int result = TfrmMaint::BeginUpdates(classKey, objKey);
  bool reloaded = false;
  if (result == 2) {
    ReloadObject(classKey, objKey, true);
    reloaded = true;
  }
  if (result == 0) return 0;
  if (classKey == ClsColumn && Real(objKey)) {
    const int view = DM()->GetObjRefKey(ClsColumn, objKey, fact::ColView);
    if (view > 0) {
      const int r = TfrmMaint::BeginUpdates(ClsView, view);
      if (r == 2) ReloadObject(ClsView, view, true), reloaded = true;
      if (r != 1) result = r;
    }
  } else if (classKey == ClsOperation && Real(objKey) && ActiveDetailPage() == pgToolbar) {
    const int button = CurrentButton();
    if (button > 0) {
      const int r = TfrmMaint::BeginUpdates(ClsButton, button);
      if (r == 2) ReloadObject(ClsButton, button, !reloaded), reloaded = true;
      if (r != 1) result = r;
    }
  }
  if (reloaded && result != 0) {
    const int page = ActiveDetailPage();
    if (page != pgToolbar && page != pgConfig && page != pgList && page != pgTree && page != pgDetail)
      RebuildConfigTree();
    ShowDetails();
  }
  return result;
}

// ---- Edit protocol

bool TfrmConfig::UpdateStepRefused(int result, QObject* control) {
  if (result == 0) ChangeRefused();
  if (result == 0 || result == 2) {
    if (control == cmbConfigEditField) {
      cmbConfigEditField->SetVisible(false);
      grdConfig->viewport()->update();
    }
    if (auto* w = dynamic_cast<QWidget*>(control); w && w->parentWidget() == grdToolbar) w->setVisible(false);
  }
  return result != 1;
}

void TfrmConfig::AllControlOnChange(QObject* sender) {
  const int tag = vcl::TagOf(sender);
  if (FDisplaying || NoCurrentObject() || FPendingTag == tag) return;
  // A tab's edit changes its layout manager too: that must be updatable first.
  if (GetClassKey() == ClsTab && TabManager() > 0 && !StartUpdate(ClsManager, TabManager())) {
    ShowDetails();
    return;
  }
  const int r = BeginUpdates(GetClassKey(), GetObjectKey());
  if (r == 1) FPendingTag = NoCurrentObject() ? 0 : tag;
  UpdateStepRefused(r, sender);
}

void TfrmConfig::AllControlModifyOnChange(QObject* sender) {
  const int tag = vcl::TagOf(sender);
  if (FDisplaying || NoCurrentObject() || FPendingTag == tag) {
    UpdateOpButtons();
    return;
  }
  if (GetClassKey() == ClsTab && TabManager() > 0 && !StartUpdate(ClsManager, TabManager())) {
    ShowDetails();
    return;
  }
  const int r = BeginUpdates(GetClassKey(), GetObjectKey());
  if (r == 1) {
    FPendingTag = tag;
    if (DataChangeControl(sender))
      FPendingTag = 0;
    else
      ShowValidationError();
  }
  UpdateStepRefused(r, sender);
  UpdateOpButtons();
}

void TfrmConfig::AllControlOnExit(QObject* sender) {
  const int tag = vcl::TagOf(sender);
  if (FPendingTag == 0 || FPendingTag != tag) {
    FPendingTag = 0;
  } else if (DataChangeControl(sender)) {
    FPendingTag = 0;
  } else {
    ShowValidationError();
    ShowDetails();
    if (auto* control = dynamic_cast<TControl*>(sender); control && control->CanFocus()) control->SetFocus();
  }
  UpdateOpButtons();
}

bool TfrmConfig::ValidateChanges() {
  if (NoCurrentObject() || FPendingTag == 0) return true;
  QWidget* active = ActiveControl();
  if (!active) return true;
  if (!DataChangeControl(active)) return false;
  FPendingTag = 0;
  return true;
}

// ---- Writes

bool TfrmConfig::DataChangeControl(QObject* control) {
  Traced trace(this, "DataChangeControl");
  const int tag = vcl::TagOf(control);
  switch (tag) {
    case 0: case 30001: return true;
    case tag::TreeLabel: {
      TTreeNode* node = tvCurrent->Selected();
      return node && SetObjectText(tag, node->Text(), 0);
    }
    case fact::CfgItemValue: return ConfigTab_UpdateScreenDetails(control);
    default: break;
  }
  // The Tree page's drag and drop boxes write with their follow-ups.
  if (bool result = false; TreeDragDropChange(control, result)) return result;
  QString text;
  int value = 0;
  switch (ConvertOf(control)) {
    case TIdtConvert::None: return false;
    case TIdtConvert::Text: text = dynamic_cast<TEdit*>(control)->Text(); break;
    case TIdtConvert::Trimmed: text = dynamic_cast<TEdit*>(control)->Text().trimmed(); break;
    case TIdtConvert::ItemObject: {
      auto* c = dynamic_cast<TComboBox*>(control);
      value = c->ItemIndex() >= 0 ? int(c->Items().Objects(c->ItemIndex())) : 0;
      break;
    }
    case TIdtConvert::ObjectOrNull: {
      auto* c = dynamic_cast<TComboBox*>(control);
      value = c->ItemIndex() > 0 ? int(c->Items().Objects(c->ItemIndex())) : NullKey;
      break;
    }
    case TIdtConvert::ItemText: {
      auto* c = dynamic_cast<TComboBox*>(control);
      text = c->ItemIndex() >= 0 ? c->Items().Strings(c->ItemIndex()) : QString();
      break;
    }
    case TIdtConvert::Tick: value = dynamic_cast<TCheckBox*>(control)->Checked() ? 1 : 0; break;
    case TIdtConvert::Radio: value = dynamic_cast<TRadioButton*>(control)->Checked() ? 1 : 0; break;
    case TIdtConvert::ResultsMode: value = dynamic_cast<TRadioGroup*>(control)->ItemIndex() + 1; break;
    case TIdtConvert::Colour: {
      auto* c = dynamic_cast<TComboBox*>(control);
      if (c->ItemIndex() == 1) {
        uint32_t colour = ColourComboValue(c, 1);
        IRMainWindowServices* main = ToolHost();
        if (!main || !main->RunColourDialog(colour)) {
          ShowDetails();  // cancelled: the stored colour shows again, nothing is written
          return true;
        }
        FlagScope displaying(FDisplaying);
        FillColourCombo(c, colour);
        value = int(colour);
        break;
      }
      value = c->ItemIndex() >= 0 ? int(ColourComboValue(c, c->ItemIndex())) : idt::NoColour;
      break;
    }
    case TIdtConvert::Categories: {
      auto* l = dynamic_cast<TListBox*>(control);
      QStringList items;
      for (int i = 0; i < l->Count(); ++i) items << l->Strings(i);
      text = WrapCategoryDelimiters(items.join(QLatin1Char(',')));
      break;
    }
    case TIdtConvert::FunctionName:
      text = dynamic_cast<TComboBox*>(control)->Text();
      // The name becomes a server call: only a function offered and proved callable is stored.
      FInplaceSearch.PendingError = 0;
      if (!FInplaceSearch.ValidateOTV(text)) {
        ShowDetails();
        return false;
      }
      break;
  }
  // The Toolbar page's writes have follow-up steps that compare with the values before.
  const bool toolbarDetail = IsToolbarDetail(control);
  const TToolbarBefore before = toolbarDetail ? ToolbarBeforeWrite() : TToolbarBefore{};
  const bool ok = SetObjectText(tag, text, value);
  if (ok && toolbarDetail) ToolbarAfterWrite(tag, control, value, before);
  if (ok && ActiveDetailPage() == pgTabs) TabsAfterWrite(tag);  // the Tabs page's cascades and box rules
  if (ok) LabelFollowsName(tag, text);
  if (tag == fact::ViewShowResultsAs) RebuildConfigTree();  // the view's sections change, also when refused
  if (ok) ApplyDefaultCategoryOf(control);
  return ok;
}

void TfrmConfig::LabelFollowsName(int tag, const QString& text) {
  const TRConfigNode* r = CurrentRecord();
  if (!r) return;
  const bool follows = (tag == fact::ViewName && (r->Kind == nkView || r->Kind == nkSummaryView)) ||
                       (tag == fact::TabName && r->Kind == nkTab) ||
                       (tag == fact::LayoutName && (r->Kind == nkLayout || r->Kind == nkTabLayout));
  if (!follows) return;
  FlagScope displaying(FDisplaying);
  FCurrentNode->SetText(text);
}

void TfrmConfig::ApplyDefaultCategoryOf(QObject* control) {
  const TRConfigNode* r = CurrentRecord();
  if (!r) return;
  for (auto* w = dynamic_cast<QWidget*>(control); w; w = w->parentWidget()) {
    if (w == Pages[pgView]) ApplyDefaultCategory(this, lbxViewTab_Categories, ClsView, r->ViewKey);
    else if (w == Pages[pgTabs]) ApplyDefaultCategory(this, lbxTabsTab_Categories, ClsTab, r->TabKey);
    else if (w == Pages[pgLayout]) ApplyDefaultCategory(this, lbxLayoutTab_Categories, ClsLayout, r->LayoutKey);
    else if (w == Pages[pgToolbar] && CurrentButton() > 0)
      ApplyDefaultCategory(this, lbxToolOp_Categories, ClsButton, CurrentButton());
    else continue;
    return;
  }
}

TIdtTarget TfrmConfig::Target() const {
  TIdtTarget t;
  const TRConfigNode* r = CurrentRecord();
  if (!r) return t;
  t.HasNode = true;
  t.NodeKind = r->Kind;
  static constexpr TIdtPage pages[PageCount] = {TIdtPage::Configuration, TIdtPage::View,   TIdtPage::Detail,
                                                TIdtPage::List,          TIdtPage::Tabs,   TIdtPage::Layout,
                                                TIdtPage::Toolbar,       TIdtPage::LayoutGroup, TIdtPage::Tree};
  const int page = ActiveDetailPage();
  t.Page = page >= 0 ? pages[page] : TIdtPage::None;
  t.Config = r->ConfigKey;
  t.ConfigItem = SelectedConfigItem();
  t.View = r->ViewKey, t.Tab = r->TabKey, t.Layout = r->LayoutKey, t.Item = r->ItemKey;
  t.Operation = CurrentOperation();
  t.Button = CurrentButton();
  t.SectionToolbar = TIdtConfigTree::SectionToolbar(*r);
  return t;
}

bool TfrmConfig::SetObjectText(int tag, const QString& text, int value) {
  Traced trace(this, "SetObjectText");
  TIdtTarget target = Target();
  const bool ok = FWriter.SetObjectText(target, tag, text, value);
  if (TRConfigNode* r = CurrentRecord()) r->ItemKey = target.Item;  // a parked list column is written once
  return ok;
}

bool TfrmConfig::AddObjectCategories(int classKey, int objKey, const QString& categories) {
  Traced trace(this, "AddObjectCategories");
  const TRConfigNode* r = CurrentRecord();
  if (classKey == ClsOperation) {
    if (ActiveDetailPage() == pgTabs && r) classKey = ClsTab, objKey = r->TabKey;
    else if (ActiveDetailPage() == pgToolbar) classKey = ClsButton, objKey = CurrentButton();
  }
  if (categories.isEmpty()) return true;
  if (classKey == ClsConfig) {
    const int config = r ? r->ConfigKey : 1;
    const QString merged = MergeCategories(ClsConfig, objKey, categories, config);
    if (merged.isEmpty()) return true;
    if (BeginUpdates(ClsConfig, config) != 1) return false;
    if (!DM()->SetChildObjVal(ClsConfig, config, fact::CfgItemCategories, objKey, 0, merged)) return false;
    for (int row = 1; row < grdConfig->RowCount(); ++row)
      if (int(grdConfig->Objects(0, row)) == objKey) grdConfig->SetCellText(5, row, StripCategoryDelimiters(merged));
    return true;
  }
  const QString merged = MergeCategories(classKey, objKey, categories, 0);
  if (merged.isEmpty()) return true;
  if (!StartUpdate(classKey, objKey)) return false;
  if (!DM()->SetObjVal(classKey, objKey, GetCategoriesFactKey(classKey), 0, merged)) return false;
  switch (classKey) {
    case ClsView: FillCategoryListBox(lbxViewTab_Categories, classKey, objKey); break;
    case ClsTab: FillCategoryListBox(lbxTabsTab_Categories, classKey, objKey); break;
    case ClsLayout: FillCategoryListBox(lbxLayoutTab_Categories, classKey, objKey); break;
    case ClsButton:
      FillCategoryListBox(lbxToolOp_Categories, classKey, objKey);
      if (grdToolbar->Row() >= 1) grdToolbar->SetCellText(34, grdToolbar->Row(), StripCategoryDelimiters(merged));
      break;
    default: break;
  }
  return true;
}

// ---- Pages

bool TfrmConfig::ActivateTabsOnPage(TPageControl* pages) {
  Traced trace(this, "ActivateTabsOnPage");
  const TRConfigNode* r = CurrentRecord();
  const QStringList items = TIdtConfigTree::PageStates(r ? r->Kind : nkSystem).split(QLatin1Char(','));
  vcl::TFrozenDrawing lock(this);
  bool ok = true;
  TTabSheet* chosen = nullptr;
  for (const QString& item : items) {
    try {
      if (item.isEmpty()) continue;
      const QChar state = item.back().toUpper();
      bool isNumber = false;
      const int index = item.chopped(1).toInt(&isNumber);
      if ((state != QLatin1Char('E') && state != QLatin1Char('D') && state != QLatin1Char('A')) || !isNumber ||
          index < 0 || index >= pages->PageCount())
        continue;
      TTabSheet* page = pages->Pages(index);
      const bool shown = state != QLatin1Char('D');
      page->setEnabled(shown);
      page->SetTabVisible(shown);
      pages->tabBar()->setTabTextColor(index, shown ? palette().color(QPalette::WindowText) : QColor(Qt::gray));
      if (state == QLatin1Char('A')) chosen = page;
    } catch (const std::exception&) {
      ShowErrorMessage(QStringLiteral("ActivateTabsOnPage: An exception occurred."));
      ok = false;
    }
  }
  if (pages == pgcDetail && FRememberedPage >= 0 && Pages[FRememberedPage]->TabVisible())
    chosen = Pages[FRememberedPage];
  if (chosen) pages->SetActivePage(chosen);
  return ok;
}

void TfrmConfig::FillConfigNames() {
  for (int row = grdConfig->RowCount() - 1; row >= 1; --row) grdConfig->ClearRow(row);
  grdConfig->SetRowCount(2);
  const TRConfigNode* r = CurrentRecord();
  const int config = r ? r->ConfigKey : 1;
  if (!DM()->IsFull(ClsConfig, config)) DM()->GetFullObject(ClsConfig, config, false, false);
  const int count = DM()->GetObjIntVal(ClsConfig, config, fact::CfgItemCount);
  int row = 1;
  for (int i = 0; i < count; ++i) {
    if (FHideType38 && DM()->GetObjChildIntVal(ClsConfig, config, fact::CfgItemType, i) == ItemType38) continue;
    QString name;
    DM()->GetObjChildStrVal(ClsConfig, config, fact::CfgItemName, i, name);
    if (row >= grdConfig->RowCount()) grdConfig->SetRowCount(row + 1);
    grdConfig->SetCellText(0, row, name);
    grdConfig->SetObjects(0, row, i);
    ++row;
  }
}

void TfrmConfig::ShowDetails() {
  Traced trace(this, "ShowDetails");
  FlagScope displaying(FDisplaying);
  UpdateLockButton();
  static constexpr int helpContexts[PageCount] = {10055, 10058, 10060, 10059, 10076, 10061, 10057, 0, 10059};
  const int page = ActiveDetailPage();
  if (page < 0) return;
  if (page == pgConfig || page == pgDetail || page == pgTree || page == pgList) {  // the system's and sections' pages
    if (page == pgConfig) ShowConfigurationPage();
    if (page == pgList) ShowListPage();
    if (page == pgDetail) ShowDetailPage();
    if (page == pgTree) ShowTreePage();
    pgcDetail->HelpContext = helpContexts[page];
    return;
  }
  if (page == pgLayout || page == pgLayoutGroup) {  // the layout pages (IdtLayoutPages.cpp)
    if (page == pgLayout) ShowLayoutPage(); else ShowLayoutGroupPage();
    if (helpContexts[page]) pgcDetail->HelpContext = helpContexts[page];
    return;
  }
  if (page == pgView) ShowViewPage();
  if (page == pgTabs) ShowTabsPage();
  if (page == pgToolbar) ShowToolbarPage();
  if (helpContexts[page]) pgcDetail->HelpContext = helpContexts[page];
}

// ---- Trees

void TfrmConfig::FillListView() {
  Traced trace(this, "FillListView");
  FCurrentNode = nullptr;
  StopRowMoving();
  pgcListView->SetActivePage(tsCurrent);
  FTree->FillListView();
  if (FFirstFill) {
    FFirstFill = false;
    if (TTreeNode* top = tvCurrent->Items().GetFirstNode()) tvCurrent->SetSelected(top);
  }
}

void TfrmConfig::RebuildConfigTree() {
  Traced trace(this, "RebuildConfigTree");
  FlagScope rebuilding(FRebuilding);
  vcl::TFrozenDrawing lock(this);
  FRememberedPage = ActiveDetailPage();
  FCurrentNode = nullptr;
  FTree->RebuildConfigTree();
  TTreeNode* selected = GetActiveTree()->Selected();
  if (selected != FCurrentNode) tvCurrentChange(selected);
  FRememberedPage = -1;
}

TTreeNode* TfrmConfig::GetNeighbourNode(TTreeNode* node) { return TIdtConfigTree::Neighbour(node, nullptr); }

TTreeNode* TfrmConfig::FindNode(int classKey, int objKey) { return FTree->FindNode(classKey, objKey); }

void TfrmConfig::tvCurrentChange(TTreeNode* node) {
  if (FTree->Busy()) return;
  FCurrentNode = node;
  const TRConfigNode* r = CurrentRecord();
  if (r) {
    vcl::TWaitCursor hourglass;
    try {
      switch (r->Kind) {
        case nkSystem: case nkMainFrame:
          ActivateTabsOnPage(pgcDetail);
          Pages[pgToolbar]->SetCaption(QStringLiteral(" Toolbar"));
          break;
        case nkTabSection:
          ActivateTabsOnPage(pgcDetail);
          FillTabOrderList(r->ViewKey);
          break;
        case nkTab:
          Pages[pgToolbar]->SetCaption(QStringLiteral(" Toolbar"));
          DM()->LoadClass(UserClass);
          ActivateTabsOnPage(pgcDetail);
          FillTabOrderList(r->ViewKey);
          break;
        case nkObsoleteLayouts: case nkObsoleteTabManager: case nkObsoleteViewManager: case nkObsoleteLayout:
        case nkObsoleteGroups: case nkObsoleteGroup: {
          if (r->Kind != nkObsoleteLayouts && r->Kind != nkObsoleteGroups) DM()->LoadClass(UserClass);
          // Every detail tab hidden but the one page these nodes show.
          ActivateTabsOnPage(pgcDetail);
          pgcDetail->SetActivePage(Pages[r->Kind == nkObsoleteGroups || r->Kind == nkObsoleteGroup ? pgLayoutGroup
                                                                                                    : pgLayout]);
          break;
        }
        case nkView: case nkSummaryView: case nkToolbars: case nkDetailToolbar: case nkSearchResultsToolbar:
          DM()->LoadClass(ClassOfClassTypes);
          DM()->LoadClass(UserClass);
          if (r->Kind == nkDetailToolbar) Pages[pgToolbar]->SetCaption(QStringLiteral("Detail Section Toolbar"));
          if (r->Kind == nkSearchResultsToolbar)
            Pages[pgToolbar]->SetCaption(QStringLiteral("(Web) Search Results Toolbar"));
          ActivateTabsOnPage(pgcDetail);
          break;
        default:
          DM()->LoadClass(UserClass);
          ActivateTabsOnPage(pgcDetail);
          break;
      }
      FViewClass = r->ViewKey > 0 ? DM()->GetObjRefKey(ClsView, r->ViewKey, fact::ViewClass) : 0;
      ShowDetails();
    } catch (const std::exception&) {
      ShowErrorMessage(QStringLiteral("TreeViewChanged: An exception occurred for Node: %1").arg(node->Text()));
    }
  }
  UpdateLockButton();
  UpdateOpButtons();
}

void TfrmConfig::tvCurrentChanging(TTreeNode* node, bool& allow) {
  FLabelEditing = false;
  allow = true;
  if (FTree->Busy() || FRebuilding) return;
  if (!NoCurrentObject() && (FPendingTag != 0 || IsCurrentModified())) allow = ValidateChanges();
  if (!allow) {
    ShowValidationError();
    return;
  }
  allow = ValidateTreeSectionChanges(node);
}

void TfrmConfig::tvCurrentExpanding(TTreeNode* node, bool& allow) {
  allow = true;
  if (!node) return;
  TTreeView* tree = node->TreeView();
  if (!node->Parent() && node->Count() == 0 && !tree->Selected())
    tree->SetSelected(tree->Items().GetFirstNode());
  FTree->Expand(node);
}

void TfrmConfig::tvCurrentEditing(TTreeNode* node, bool& allow) {
  FLabelEditing = true;
  allow = false;
  const TRConfigNode* r = TIdtConfigTree::Record(node);
  const bool editable = r && (r->Kind == nkView || r->Kind == nkSummaryView || r->Kind == nkLayout ||
                              r->Kind == nkTab || r->Kind == nkTabLayout);
  if (editable && !DM()->ObjNotFound(r->ClassKey, r->ObjectKey) && !DM()->IsObsolete(r->ClassKey, r->ObjectKey) &&
      !DM()->IsSystemObject(r->ClassKey, r->ObjectKey, true)) {
    const int result = BeginUpdates(r->ClassKey, r->ObjectKey);
    if (result == 1) {
      allow = true;
      FPendingTag = tag::TreeLabel;
    } else if (result == 0) {
      ShowDetails();
    }
  }
  FLabelEditing = allow;
  UpdateOpButtons();
}

void TfrmConfig::tvCurrentEdited(TTreeNode* node, QString& text) {
  FLabelEditing = false;
  FPendingTag = 0;  // a finished label edit leaves nothing pending
  if (!SetObjectText(tag::TreeLabel, text, 0)) {
    ShowValidationError();
    // The label returns to the stored name (what the page's Name field shows).
    const TRConfigNode* r = TIdtConfigTree::Record(node);
    const int nameFact = !r ? 0
                         : r->Kind == nkTab ? fact::TabName
                         : r->Kind == nkLayout || r->Kind == nkTabLayout ? fact::LayoutName
                                                                          : fact::ViewName;
    QString stored;
    if (r) DM()->GetObjStrVal(r->ClassKey, r->ObjectKey, nameFact, stored);
    text = stored;
    if (tvCurrent->CanFocus()) tvCurrent->SetFocus();
  }
  UpdateOpButtons();
}

bool TfrmConfig::eventFilter(QObject* watched, QEvent* event) {
  if (watched == tvCurrent->viewport() && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    tvCurrentMouseDown(tvCurrent->GetNodeAt(at.x(), at.y()));
  }
  return TfrmMaint::eventFilter(watched, event);
}

void TfrmConfig::tvCurrentMouseDown(TTreeNode* node) {
  // The tab a drag from here carries; the tree's own drag starts after the usual mouse movement.
  const TRConfigNode* r = TIdtConfigTree::Record(node);
  FDragView = r && r->Kind == nkTab ? r->ViewKey : 0;
  FDragTab = r && r->Kind == nkTab ? r->TabKey : 0;
}

void TfrmConfig::tvCurrentDragOver(QObject*, int x, int y, bool& accept) {
  accept = FDragTab > 0 && TIdtConfigTree::CanDropTab(FTree->FindNode(ClsTab, FDragTab), tvCurrent->GetNodeAt(x, y),
                                                      FEditMode);
}

void TfrmConfig::tvCurrentDragDrop(QObject*, int x, int y) {
  Traced trace(this, "tvCurrentDragDrop");
  tvCurrent->SetIgnoreDragDrop(true);  // tabs are reordered, never moved to another parent
  TTreeNode* target = tvCurrent->GetNodeAt(x, y);
  if (!TIdtConfigTree::CanDropTab(FTree->FindNode(ClsTab, FDragTab), target, FEditMode)) return;
  const int to = DM()->GetObjIntVal(ClsTab, TIdtConfigTree::Record(target)->TabKey, fact::TabPosition);
  const int from = DM()->GetObjIntVal(ClsTab, FDragTab, fact::TabPosition);
  if (from != to) {
    FillTabOrderList(FDragView);
    MoveTabPosition(from, to);
    FillTabOrderList(FDragView);
  }
  FWriter.ShowField(fact::TabPosition, QString::number(DM()->GetObjIntVal(ClsTab, FDragTab, fact::TabPosition)));
}

void TfrmConfig::pgcListViewChanging(bool& allow) {
  allow = true;
  if (FTree->Busy() || NoCurrentObject()) return;
  if (FPendingTag != 0 || IsCurrentModified()) {
    allow = ValidateChanges();
    if (!allow) ShowValidationError();
  }
}

void TfrmConfig::pgcListViewChange() {
  if (IsObsoletePageActive()) FTree->FillObsolete();
  FCurrentNode = nullptr;
  tvCurrentChange(GetActiveTree()->Selected());
  UpdateOpButtons();
}

void TfrmConfig::pgcDetailChanging(bool& allow) {
  vcl::TWaitCursor hourglass;
  vcl::TFrozenDrawing lock(this);
  allow = ValidateChanges();
  // As a refused tree change does, say why the page stays.
  if (!allow) ShowValidationError();
}

void TfrmConfig::pgcDetailChange() {
  if (ActiveDetailPage() == pgToolbar) tbsToolbarShow();
  ShowDetails();
  UpdateLockButton();
}

// ---- Commands

void TfrmConfig::ControlRecycling() {
  Traced trace(this, "ControlRecycling");
  if (IsObsoletePageActive())
    Restore();
  else
    MakeObsolete();
}

void TfrmConfig::Rename() {
  Traced trace(this, "Rename");
  TfrmMaint::Rename();
  const TRConfigNode* r = CurrentRecord();
  if (!r) return;
  const int page = ActiveDetailPage();
  const bool editable = r->Kind == nkView || r->Kind == nkSummaryView || (r->Kind == nkTab && page == pgTabs) ||
                        ((r->Kind == nkLayout || r->Kind == nkTabLayout) && page == pgLayout);
  if (!editable || DM()->IsSystemObject(r->ClassKey, r->ObjectKey, true)) return;
  if (!ValidateChanges()) {
    ShowValidationError();
    return;
  }
  if (!StartUpdate(GetClassKey(), GetObjectKey())) {
    ShowDetails();
    return;
  }
  if (!IsObsoletePageActive() && tvCurrent->Selected()) tvCurrent->Selected()->EditText();
}

void TfrmConfig::LockRequested() {
  Traced trace(this, "LockRequested");
  TfrmMaint::LockRequested();
  RebuildConfigTree();
  // The configuration grid's current cell takes the editor the lock now allows.
  if (ActiveDetailPage() == pgConfig) grdConfig->DoSelectCell(grdConfig->Col(), grdConfig->Row());
  Inert(this, QStringLiteral("reselecting the grid cells"));
}

void TfrmConfig::CancelComplete() {
  Traced trace(this, "CancelComplete");
  TfrmMaint::CancelComplete();
  for (int c : {ClsView, ClsColumn, ClsTab, ClsManager, ClsToolbar}) DM()->GetAllFull(c);
  LoadCurrentObject();
  RebuildConfigTree();
  UpdateOpButtons();
}

void TfrmConfig::CommitComplete() {
  Traced trace(this, "CommitComplete");
  TfrmMaint::CommitComplete();
  sbMaintForm->clearMessage();  // a refused value's message is stale once the Save succeeded
  if (!NoCurrentObject()) DM()->GetFullObject(GetClassKey(), GetObjectKey(), true, false);
  DM()->ReloadNames(ClsConfig);
  for (int c : {ClsView, ClsColumn, ClsTab, ClsManager, ClsToolbar}) DM()->GetAllFull(c);
  RebuildConfigTree();
  ShowDetails();
  StopRowMoving();
}

void TfrmConfig::RefreshDisplay() {
  Traced trace(this, "RefreshDisplay");
  DM()->ReloadNames(ClsConfig);
  RebuildConfigTree();
  ShowDetails();
}

// ---- Tool menu

void TfrmConfig::contextMenuEvent(QContextMenuEvent* event) {
  QWidget* at = childAt(mapFromGlobal(event->globalPos()));
  popToolMenuPopup(at ? at : ActiveControl());
  popToolMenu->popup(event->globalPos());
}

void TfrmConfig::popToolMenuPopup(QWidget* openedOn) {
  bool onToolbarGrid = false, onListGrid = false, onCurrentTree = false;
  for (QWidget* w = openedOn; w; w = w->parentWidget()) {
    onToolbarGrid = onToolbarGrid || w == grdToolbar;
    onListGrid = onListGrid || w == grdListTab;
    onCurrentTree = onCurrentTree || w == tvCurrent;
  }
  // What an earlier opening hid shows again before this opening's rules apply.
  for (QAction* a : {popCut, popCopy, popPaste, popRename, PopRecycle}) a->setVisible(true);
  for (QAction* a : {popAddExisting, popRemoveOp, popAddGapOp, popToolbarSeparator}) a->setVisible(onToolbarGrid);
  if (onListGrid) {
    popRename->setVisible(true);
    PopRecycle->setVisible(false);
    popRename->setEnabled(FEditMode);
  } else {
    PopRecycle->setVisible(true);
  }
  const int page = ActiveDetailPage();
  if (page >= 0 && Pages[page]->isEnabled()) {
    const auto hide = [](std::initializer_list<QAction*> items) {
      for (QAction* a : items) a->setVisible(false);
    };
    switch (page) {
      case pgConfig: case pgList: case pgView:
        hide({popCut, popCopy, popPaste, popRename, PopRecycle});
        popNew->setEnabled(FEditMode);
        if (page == pgView) PopRecycle->setVisible(true);
        if (page == pgList) {
          PopRecycle->setVisible(true);
          PopRecycle->setEnabled(FEditMode);
        }
        break;
      case pgDetail: case pgTabs:
        hide({popCut, popCopy, popPaste, popRename});
        popNew->setEnabled(FEditMode);
        break;
      case pgLayout:
        for (QAction* a : {popNew, popCopy, popCut, popPaste, popRename}) a->setEnabled(FEditMode);
        break;
      case pgToolbar:
        hide({popCut, popCopy, popPaste, popRename});
        popRemoveOp->setEnabled(FEditMode);
        popAddGapOp->setEnabled(FEditMode);
        break;
      default: break;
    }
  }
  if (onCurrentTree) popRename->setVisible(true);
}

void RegisterInterfaceDesignTool() {
  RegisterToolWindow(TfrmConfig::ToolClass, [](QObject* owner, int classKey, int tabClass, int& objKey, int mode) {
    return TfrmMaint::Create<TfrmConfig>(owner, classKey, tabClass, objKey, {static_cast<quint8>(mode)});
  });
}

void TfrmConfig::StopRowMoving() {
  TResGridOptions options = grdToolbar->ResGridOptions();
  options >> goAllowMoveRows;
  grdToolbar->SetResGridOptions(options);
}
