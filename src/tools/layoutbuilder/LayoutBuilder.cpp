// The layout builder's window: its controls, creation, the tool-window
// contract, the modal protocol with Save, the layout checks, and the making
// and copying of groups.
#include "src/tools/layoutbuilder/LayoutBuilder.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>
#include <climits>

#include "platform/rtl/Exception.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/FrozenDrawing.h"
#include "src/comp/MoreStdCtrls.h"
#include "src/data/RAdminObjList.h"
#include "src/data/RDataMan.h"
#include "src/layout/LayoutDataSet.h"
#include "src/layout/ResizePanel.h"
#include "src/shared/global/QvgConfigReader.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/toolkit/QvaCategories.h"
#include "src/toolkit/ToolHost.h"
#include "src/tools/layoutbuilder/LayoutBuilderFacts.h"

using namespace lbf;

namespace {

void SetTagOf(QObject* control, int tag) {
  if (auto* c = dynamic_cast<TControl*>(control)) c->SetTag(tag);
}

TTabSheet* AddPage(TPageControl* pages, const char* name, const QString& caption) {
  auto* sheet = Named(new TTabSheet(pages), name);
  sheet->SetCaption(caption);
  sheet->SetPageControl(pages);
  return sheet;
}

const char* const NewGroupItems[] = {"Panel",       "Grid",        "Tab",
                                     "Hierarchy Tree", "Group Overlay", "Tab Overlay",
                                     "Association Hierarchy Tree", "External"};

// "MS Sans Serif" 8, or the program's font without style when the settings
// override the character set; a system font stands in for a family not installed.
QFont MakePreviewFont() {
  bool overridden = false;
  if (const QString ini = TQvgConfigReader::GetIniFileName(); !ini.isEmpty()) {
    TQvgConfigReader reader;
    overridden = reader.IniFile() && reader.IniFile()->ValueExists(ClientDetailsSection, QStringLiteral("CharsetOverride"));
  }
  QFont font;
  if (overridden) {
    font = GlobalFont();
    font.setBold(false), font.setItalic(false), font.setUnderline(false), font.setStrikeOut(false);
    return font;
  }
  font = QFont(QStringLiteral("MS Sans Serif"), 8);
  if (!QFontDatabase::hasFamily(font.family()))
    font.setFamily(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
  return font;
}

}  // namespace

TfrmLayoutBuilder::TfrmLayoutBuilder(QObject* owner) : TfrmMaint(owner) {
  setObjectName(QStringLiteral("frmLayoutBuilder"));
  resize(1100, 700);
  pgcMain->SetVisible(false);

  auto* split = Named(new QSplitter(Qt::Horizontal, this), "Splitter1");
  pnlResize = Named(new QWidget(split), "pnlResize");
  // The group and fact pages stand one above the other: on a low screen they scroll up and down.
  auto* rightArea = Named(new QScrollArea(split), "sbxPages");
  rightArea->setWidgetResizable(true);
  rightArea->setFrameShape(QFrame::NoFrame);
  rightArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* right = Named(new QWidget(rightArea), "pnlLists");
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);
  split->setChildrenCollapsible(false);
  pnlResize->setMinimumWidth(300);
  split->setSizes({660, 440});
  static_cast<QVBoxLayout*>(layout())->insertWidget(0, split, 1);

  auto* bar = new QHBoxLayout;
  btnNewGroup = Named(new TButton(right), "btnNewGroup");
  btnNewGroup->SetCaption(QStringLiteral("&New Group"));
  mnuNewGroup = Named(new QMenu(btnNewGroup), "mnuNewGroup");
  mnuNewGroup->setTitle(QStringLiteral("&New Group"));
  for (int type = gtPanel; type <= gtExternal; ++type) {
    QAction* item = mnuNewGroup->addAction(QString::fromLatin1(NewGroupItems[type - 1]));
    item->setData(type);
    connect(item, &QAction::triggered, this, [this, type] { NewGroupAndTemplate(type); });
  }
  btnNewGroup->setMenu(mnuNewGroup);
  btnSave = Named(new TButton(right), "btnSave");
  btnSave->SetCaption(QStringLiteral("Save"));
  btnSave->OnClick = [this](QObject*) { btnSaveClick(); };
  bar->addWidget(btnNewGroup);
  bar->addWidget(btnSave);
  bar->addStretch(1);

  lbxGroups = Named(new TListBox(right), "lbxGroups");
  lbxGroups->OnClick = [this](QObject*) { lstGroupsClick(); };
  pgcGroup = Named(new TPageControl(right), "pgcGroup");
  tsDetails = AddPage(pgcGroup, "tsDetails", QStringLiteral("Details"));
  tsExtraDetails = AddPage(pgcGroup, "tsExtraDetails", QStringLiteral("Extra Details"));
  tsVisualDetails = AddPage(pgcGroup, "tsVisualDetails", QStringLiteral("Visual Details"));
  tsTriggers = AddPage(pgcGroup, "tsTriggers", QStringLiteral("Triggers"));
  tsGrid = AddPage(pgcGroup, "tsGrid", QStringLiteral("Grid"));
  tsTree = AddPage(pgcGroup, "tsTree", QStringLiteral("Tree"));
  tsExternal = AddPage(pgcGroup, "tsExternal", QStringLiteral("External"));
  // A page change first checks the layout (URL facts only on Save); a failed check keeps the page.
  pgcGroup->OnChanging = [this](QObject*, bool& allow) {
    vcl::TWaitCursor busy;
    vcl::TFrozenDrawing frozen(this);
    allow = !FPanel || ValidateLayout(false);
  };
  auto* form = new QGridLayout(tsDetails);
  int row = 0;
  auto addRow = [&](const char* caption, QWidget* control) {
    form->addWidget(new TLabel(tsDetails), row, 0);
    static_cast<TLabel*>(form->itemAtPosition(row, 0)->widget())->setText(QString::fromLatin1(caption));
    form->addWidget(control, row++, 1);
  };
  edtGrpName = Named(new TEdit(tsDetails), "edtGrpName");
  edtGrpCaption = Named(new TEdit(tsDetails), "edtGrpCaption");
  edtGrpDescription = Named(new TEdit(tsDetails), "edtGrpDescription");
  cmbGrpClass = Named(new TComboBox(tsDetails), "cmbGrpClass");
  cmbGrpType = Named(new TComboBox(tsDetails), "cmbGrpType");
  edtGrpBinRefFact = Named(new TEdit(tsDetails), "edtGrpBinRefFact");
  cmbGrpPriorGroup = Named(new TComboBox(tsDetails), "cmbGrpPriorGroup");
  chkGrpNewRow = Named(new TCheckBox(tsDetails), "chkGrpNewRow");
  chkGrpNewRow->setText(QStringLiteral("New Row"));
  chkGrpChildGroup = Named(new TCheckBox(tsDetails), "chkGrpChildGroup");
  chkGrpChildGroup->setText(QStringLiteral("Overlay Child Group"));
  lbxCategories = Named(new TListBox(tsDetails), "lbxCategories");
  addRow("Name", edtGrpName);
  addRow("Caption", edtGrpCaption);
  addRow("Description", edtGrpDescription);
  addRow("Class", cmbGrpClass);
  addRow("Type", cmbGrpType);
  addRow("Reference Subset", edtGrpBinRefFact);
  addRow("Display After Group", cmbGrpPriorGroup);
  form->addWidget(chkGrpNewRow, row++, 1);
  form->addWidget(chkGrpChildGroup, row++, 1);
  addRow("Categories", lbxCategories);
  form->setRowStretch(row, 1);
  for (int type = gtPanel; type <= gtExternal; ++type)
    cmbGrpType->Items().AddObject(QString::fromLatin1(NewGroupItems[type - 1]), type);

  lstFacts = Named(new TListBox(right), "lstFacts");
  lstFacts->OnClick = [this](QObject*) { lstFactsClick(); };
  cmbFctPriorFact = Named(new TComboBox(right), "cmbFctPriorFact");
  cmbFctPriorFact->OnChange = [this](QObject*) {
    if (cmbFctPriorFact->ItemIndex() >= 0) MoveFactAfter(int(cmbFctPriorFact->Items().Objects(cmbFctPriorFact->ItemIndex())));
  };
  auto* lists = new QVBoxLayout(right);
  lists->setContentsMargins(4, 4, 4, 4);
  lists->addLayout(bar);
  lists->addWidget(lbxGroups, 2);
  lists->addWidget(pgcGroup, 3);
  lists->addWidget(lstFacts, 2);

  // The popup menu of the preview; "&Copy Group" stands fourth.
  popLayout = Named(new QMenu(this), "popLayout");
  popRemoveGroup = popLayout->addAction(QStringLiteral("&Remove Group"));
  popDeleteGroup = popLayout->addAction(QStringLiteral("&Delete Group"));
  popLayout->addSeparator();
  popCopyGroup = popLayout->addAction(QStringLiteral("&Copy Group"));
  connect(popRemoveGroup, &QAction::triggered, this, [this] { RemoveGroupClick(); });
  connect(popDeleteGroup, &QAction::triggered, this, [this] { DeleteGroupClick(); });
  connect(popCopyGroup, &QAction::triggered, this, [this] { CopyGroup(); });
  pnlResize->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(pnlResize, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { popLayout->popup(pnlResize->mapToGlobal(at)); });

  // The tags of the detail controls: the facts they edit.
  const std::pair<QWidget*, int> tags[] = {
      {edtGrpName, 777},       {edtGrpCaption, 759}, {edtGrpDescription, 760}, {cmbGrpClass, 783},
      {cmbGrpType, 785},       {cmbGrpPriorGroup, 999991}, {chkGrpNewRow, 765}, {chkGrpChildGroup, 764},
      {lbxCategories, 1179},   {lstFacts, 999993},   {cmbFctPriorFact, 999994}};
  for (auto [control, tag] : tags) SetTagOf(control, tag);
  edtGrpBinRefFact->setReadOnly(true);
  BuildDetailPages();
  // The lists under the preview, their drags and the commands.
  BuildListPanels();
  rightArea->setWidget(right);
  rightArea->setMinimumWidth(right->minimumSizeHint().width() + rightArea->verticalScrollBar()->sizeHint().width());

  btnOk->OnClick = [this](QObject*) { btnOkClick(); };
  btnCancel->OnClick = [this](QObject*) { CancelClick(); };
  btnSave->setEnabled(false);
}

TfrmLayoutBuilder::~TfrmLayoutBuilder() {
  // The groups go before the data sets they are linked to.
  delete FPanel;
  FPanel = nullptr;
  FRootDataSet.reset();
  EndModalEditing();
}

// The window may outlive its modal session (the form manager frees it when
// the next one is made): the layout lists edit plainly again once it ends.
void TfrmLayoutBuilder::EndModalEditing() {
  for (int cls : EditedClasses)
    if (TRAdminObjList* list = DM() ? DM()->GetObjList(cls) : nullptr) list->SetModalEditing(false);
}

TfrmLayoutBuilder* TfrmLayoutBuilder::Make(QObject* owner, int classKey, int referenceSubset, int& objKey) {
  if (classKey != LayoutClass)
    throw Exception(QStringLiteral("LayoutBuilder does not support class %1.").arg(classKey));
  std::unique_ptr<TfrmLayoutBuilder> form(
      TfrmMaint::Create<TfrmLayoutBuilder>(owner, classKey, 0, objKey, {mmModal}));
  try {
    form->Build(referenceSubset);
  } catch (...) {
    form->ModalCancel();
    throw;
  }
  return form.release();
}

void TfrmLayoutBuilder::Build(int referenceSubset) {
  TraceScope trace("FormCreate", {StaticClass(), this, 0});
  // What the builder reads before anything is shown.
  DM()->LoadClass(ClsLayoutFact);
  DM()->LoadClass(ClsTreeNode);
  DM()->GetAllFull(ClsClass);
  DM()->GetAllFull(ClsFact);
  for (int cls : {ClsLayout, ClsManager, ClsGroup, ClsTemplate, ClsLayoutFact, ClsTreeNode, 25, 26, 27})
    DM()->ReloadNames(cls);
  // Every change of a layout object from now on first takes its modal copy.
  for (int cls : EditedClasses)
    if (TRAdminObjList* list = DM()->GetObjList(cls)) list->SetModalEditing(true);

  FPreviewFont = MakePreviewFont();
  FPanel = new TResizePanel(pnlResize);
  FPanel->setObjectName(QStringLiteral("ResizePanel"));
  FPanel->setFont(FPreviewFont);
  // The preview's events.
  WirePreviewEvents();
  auto* fill = new QVBoxLayout(pnlResize);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(FPanel);
  // The preview's overlap correction gives up alignments; the groups' facts follow.
  FPanel->OnFixRemoveAlign = [this](int position, bool fixRowSpan) { FixRemoveAlign(position, fixRowSpan); };
  pgcGroup->SetActivePageIndex(0);

  // The data sets, rooted at the class of the layout's manager.
  const int manager = DM()->GetObjRefKey(ClsLayout, FLayoutKey, LayoutManager);
  if (manager > 0) DM()->GetFullObject(ClsManager, manager, false, false);
  const int rootClass = manager > 0 ? DM()->GetObjRefKey(ClsManager, manager, MgrClass) : 0;
  FRootDataSet = std::make_unique<TRLayoutDataSet>(true);
  FRootDataSet->SetRefFact(referenceSubset);
  FRootDataSet->SetMasterClass(rootClass);
  FRootDataSet->Link(true, nullptr);

  SetCaption(QStringLiteral("Layout Builder -  %1").arg(Str(ClsLayout, FLayoutKey, LayoutName)));

  {
    struct Building {
      TResizePanel* Panel;
      explicit Building(TResizePanel* p) : Panel(p) { Panel->Building = true; }
      ~Building() { Panel->Building = false; }
    } building(FPanel);
    LoadLayoutGroups();
    const std::vector<TResizeGroup*> groups = FPanel->CurLayoutList();
    for (TResizeGroup* g : groups) {
      LinkGroup(g->LayoutGroupKey, layout::NullInteger, true, true);
      AddAssociationDataSets(g->GroupID);
    }
    // A second placement of a template gets a copy of its own, once all are linked.
    ArchiveDuplicateGroups();
  }

  CollectDataSetClasses();
  CollectViewClasses();
  FillGroupList();
  if (lbxGroups->Count() > 0) {
    lbxGroups->SetItemIndex(0);
    const int first = FPanel->CurLayoutList().empty() ? 0 : FPanel->CurLayoutList().front()->GroupID;
    if (first > 0) SelectTemplateInList(first);
    ShowTemplate(lbxGroups->ItemIndex() >= 0 ? int(lbxGroups->Objects(lbxGroups->ItemIndex())) : 0, false);
  }
  EnsureNodeIconCombo();
  if (!FPanel->CurLayoutList().empty()) {
    const int first = FPanel->CurLayoutList().front()->GroupID;
    ShowTemplate(first, false);
    SelectTemplateInList(first);
    ShowDetails();
    FillPriorGroupList();
  }
  FPanel->DisplayLayout(FLayoutKey);
  // Edits an earlier OK left pending wait for a Save as this window's own do.
  btnSave->setEnabled(EditsPending());
  FEditedSinceAccept = false;  // what opening tidied is not the user's edit
}

// ---- The tool-window contract

void TfrmLayoutBuilder::InitialiseTool() {
  for (TEdit* e : {edtGrpCaption}) e->setFont(GlobalFont());
}

void TfrmLayoutBuilder::SetDisplay(int, int) {}  // the builder is modal only

void TfrmLayoutBuilder::SetModalDisplay(int classKey, int& objKey) {
  FUnlockedAtOpen.clear();
  for (int cls : EditedClasses)
    if (!DM()->IsClassLocked(cls)) FUnlockedAtOpen.push_back(cls);
  TfrmMaint::SetModalDisplay(classKey, objKey);
  FLayoutKey = FModalObj;
  FJournalAtAccept = DM()->CommandJournal();
}

void TfrmLayoutBuilder::Rename() {
  pgcGroup->SetActivePage(tsDetails);
  if (edtGrpName->isEnabled() && edtGrpName->isVisible()) edtGrpName->setFocus();
}

void TfrmLayoutBuilder::FocusOnError(int classKey, int, int& objKey, const std::vector<quint8>&) {
  if (classKey != ClsTemplate) throw Exception(QStringLiteral("Wrong Class"));
  SelectTemplateInList(objKey);
}

int TfrmLayoutBuilder::GetClassKey() {
  const QWidget* focused = ActiveControl();
  if (focused && pgcGroup->isAncestorOf(focused)) return ClsGroup;
  if (focused && focused == cmbFctPriorFact) return ClsLayoutFact;
  return ClsTemplate;
}

int TfrmLayoutBuilder::GetObjectKey() {
  const int selected = lbxGroups->ItemIndex() >= 0 ? int(lbxGroups->Objects(lbxGroups->ItemIndex())) : 0;
  switch (GetClassKey()) {
    case ClsGroup: return selected > 0 ? FindPlacedKey(selected, true) : 0;
    case ClsLayoutFact:
      return lstFacts->ItemIndex() >= 0 ? FindPlacedKey(int(lstFacts->Objects(lstFacts->ItemIndex())), false) : 0;
    default: return selected;
  }
}

void TfrmLayoutBuilder::ShowDetails() {
  ShowGroupDetails();
  ShowCurrentFact();
}

void TfrmLayoutBuilder::ShowValidationError() {
  const int code = FValidationCode;
  FValidationCode = 0;
  if (code == 0) return;  // a refused edit guard has told its reason; no write was refused
  QString text;
  switch (code) {
    case 70001:
      text = QStringLiteral("Unable to change the Group's class.  The group contains facts that cannot be included in "
                            "a group of the selected class.");
      break;
    case 70002: text = QStringLiteral("Unable to change class as attempt to unlink from DataSet failed."); break;
    case 70003: text = QStringLiteral("The Layout Groups Name must be unique."); break;
    case 70004: text = QStringLiteral("The Layout Group Name field must not be empty."); break;
    case 70005: text = QStringLiteral("The Group Height value entered is incorrect. It must be a number."); break;
    case 70006:
      text = QStringLiteral("The Min Chars Before Filter value entered is incorrect. It must be a number.");
      break;
    case 71000: DM()->GetMessageText(41658, false, text); break;
    default:
      if (code >= 40000) return;  // shown when the code was set
      text = QStringLiteral("Error No: %1 happened.").arg(code);
  }
  MessageDlg(text, mtError, {mbOK}, 0);
}

void TfrmLayoutBuilder::ModalAccept() {
  for (int cls : EditedClasses) DM()->ModalAccept(cls);
  FJournalAtAccept = DM()->CommandJournal();
  FEditedSinceAccept = false;
}

void TfrmLayoutBuilder::ModalCancel() {
  TfrmMaint::ModalCancel();
  for (int cls : EditedClasses) DM()->ModalCancel(cls);
  // The commands taken back with their objects leave nothing for Undo to take back.
  DM()->CommandJournal() = FJournalAtAccept;
  EndModalEditing();
}

bool TfrmLayoutBuilder::StartUpdate(int classKey, int objKey) {
  bool ok = TfrmMaint::StartUpdate(classKey, objKey);
  if (ok && objKey != NewObjectKey && objKey > 0) {
    if (classKey == ClsLayoutFact) {
      ok = TfrmMaint::StartUpdate(ClsTemplate, DM()->GetObjRefKey(ClsLayoutFact, objKey, LfTemplate));
    } else if (classKey == ClsTreeNode) {
      if (const int t = DM()->GetObjRefKey(ClsTreeNode, objKey, NodeTemplate); t > 0)
        ok = TfrmMaint::StartUpdate(ClsTemplate, t);
    }
  }
  if (ok) {
    btnSave->setEnabled(true);
    FEditedSinceAccept = true;
  }
  return ok;
}

// ---- Save, OK

void TfrmLayoutBuilder::btnSaveClick() {
  TraceScope trace("btnSaveClick", {StaticClass(), this, 0});
  if (!ValidateLayout(true)) return;
  if (FCurGroup > 0 && DM()->IsModified(ClsGroup, FCurGroup)) ApplyDefaultCategory(this, lbxCategories, ClsGroup, FCurGroup);
  if (IRMainWindowServices* main = ToolHost()) main->Commit();
  // A commit that stored nothing keeps the locks and the edits (the main
  // window shows the server's messages): the builder stays as it was, so
  // Cancel still gives back the layout as it was before.
  if (DM()->IsClassLocked(ClsLayout)) return;
  ModalAccept();
  btnSave->setEnabled(false);
}

bool TfrmLayoutBuilder::EditsPending() const {
  for (int cls : EditedClasses) {
    int key = 0;
    DM()->ObjIterInit(cls, key);
    while (DM()->ObjIterNext(cls, key))
      if (DM()->IsModified(cls, key) || DM()->IsCreated(cls, key)) return true;
  }
  return false;
}

bool TfrmLayoutBuilder::HoldsEdits() const {
  // Edits an earlier OK or Save accepted stay pending when the window closes: only newer ones are taken back.
  if (!FEditedSinceAccept) return false;
  for (int cls : EditedClasses)
    if (const TRAdminObjList* list = DM()->GetObjList(cls); list && list->InModalSession()) {
      int key = 0;
      DM()->ObjIterInit(cls, key);
      while (DM()->ObjIterNext(cls, key))
        if (DM()->IsModified(cls, key) || DM()->IsCreated(cls, key)) return true;
    }
  return false;
}

void TfrmLayoutBuilder::CancelClick() {
  if (ModalResult() != mrNone) return;
  if (auto* control = dynamic_cast<TControl*>(ActiveControl())) control->DoExit();
  if (HoldsEdits() && MessageDlg(QStringLiteral("All changes to the layout will be lost if you close: Do you wish to "
                                                "close?"),
                                 mtWarning, {mbOK, mbCancel}, 0) != mrOk)
    return;
  btnCancelClick();
  // Nothing of this session is left to guard in a class locked only here.
  for (int cls : FUnlockedAtOpen)
    if (DM()->IsClassLocked(cls)) DM()->UnlockObject(cls, AllObjectsKey);
}

void TfrmLayoutBuilder::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (ModalResult() == mrNone) CancelClick();
}

void TfrmLayoutBuilder::btnOkClick() {
  if (FCurGroup > 0 && DM()->IsModified(ClsGroup, FCurGroup)) ApplyDefaultCategory(this, lbxCategories, ClsGroup, FCurGroup);
  btnOKClick();
  if (ModalResult() == mrOk) EndModalEditing();
}

// ---- Layout checks

bool TfrmLayoutBuilder::ValidateLayout(bool checkUrlFacts) {
  TraceScope trace("ValidateLayout", {StaticClass(), this, 0});
  // A pending edit is written (or refused) first.
  if (auto* control = dynamic_cast<TControl*>(ActiveControl())) control->DoExit();
  if (FPanel->CurLayoutList().empty()) return CheckChildGroups();
  const int root = FRootDataSet ? FRootDataSet->MasterClass : 0;
  auto assocClass = [&](int attr) {
    const int fact = root > 0 && !DM()->IsNull(ClsClass, root, attr) ? DM()->GetObjRefKey(ClsClass, root, attr) : 0;
    return fact > 0 ? DM()->GetObjRefKey(ClsFact, fact, FactRefClass) : 0;
  };
  const int a = assocClass(ClassAssocA), b = assocClass(ClassAssocB);
  const std::vector<TResizeGroup*> groups = FPanel->CurLayoutList();
  for (TResizeGroup* g : groups) {
    const int group = g->LayoutGroupKey, t = g->GroupID;
    if (DM()->IsObsolete(ClsGroup, group)) continue;
    const QString name = Str(ClsTemplate, t, TplName);
    const int type = GroupTypeOf(t), cls = DM()->GetObjRefKey(ClsTemplate, t, TplClass);
    QString failure;
    if (!g->DataSet) {
      failure = QStringLiteral("Layout Group \"%1\" must be assigned a Reference Subset.").arg(name);
    } else if ((type == gtGrid || type == gtTab) && cls != root && cls != a && cls != b &&
               DM()->IsNull(ClsGroup, group, GroupLinkFact)) {
      qvMessageDlg(41712, mtError, {mbOK}, nullptr, true, {23}, {name});
      ShowTemplate(t, true);
      SelectTemplateInList(t);
      FPanel->Select(t, 0);
      return false;
    } else if (type == gtTab && DM()->IsNull(ClsTemplate, t, TplTabFact)) {
      failure = QStringLiteral("Layout Group \"%1\" must have an Tab Fact assigned.").arg(name);
    } else if (type == gtTree && !TemplateHasTextFact(t)) {
      failure = QStringLiteral("Hierarchy Group \"%1\" must have a text fact.").arg(name);
    } else if (type == gtGroupOverlay && DM()->GetObjRefKey(ClsTemplate, t, TplTabFact) <= 0) {
      failure = QStringLiteral("Layout Group \"%1\" must have an Overlay Group Fact assigned.").arg(name);
    } else if (type == gtExternal && checkUrlFacts && DM()->GetObjRefKey(ClsTemplate, t, TplUrlFact) <= 0) {
      failure = QStringLiteral("Layout Group \"%1\" must have an URL Fact assigned.").arg(name);
    }
    if (!failure.isEmpty()) {
      ShowGroupError(failure, t);
      return false;
    }
    bool passed = true;
    CheckFactsOfButtons(t, passed);
    if (!passed) return false;
  }
  return CheckChildGroups();
}

// A Boolean fact shown as a button that only triggers needs its exit trigger.
void TfrmLayoutBuilder::CheckFactsOfButtons(int t, bool& passed) {
  QList<int> facts;
  DM()->BinRefGetKeys(ClsTemplate, t, TplFacts, facts, false);
  for (int lf : facts) {
    if (DM()->IsObsolete(ClsLayoutFact, lf)) continue;
    const int fact = DM()->GetObjRefKey(ClsLayoutFact, lf, LfFact);
    if (DM()->GetObjIntVal(ClsFact, fact, FactType) != fkBoolean ||
        DM()->GetObjIntVal(ClsLayoutFact, lf, LfPresentBoolean) != 1 ||
        DM()->GetObjIntVal(ClsLayoutFact, lf, LfTriggerOnly) != 1 || !DM()->IsNull(ClsLayoutFact, lf, LfExitTrigger))
      continue;
    QString className;
    DM()->GetObjectName(ClsClass, DM()->GetObjRefKey(ClsFact, fact, FactOwner), className);
    ShowGroupError(QStringLiteral("The Fact \"%1.%2\" on Layout Group \"%3\" is configured \ras a button which has "
                                  "TriggerOnly set but it has no OnExit trigger.")
                       .arg(className, Str(ClsFact, fact, FactName), Str(ClsTemplate, t, TplName)),
                   t);
    SetCurrentFact(fact);
    passed = false;
    return;
  }
}

bool TfrmLayoutBuilder::CheckChildGroups() {
  bool passed = true;
  const std::vector<TResizeGroup*> groups = FPanel->CurLayoutList();
  for (TResizeGroup* g : groups) {
    const int type = GroupTypeOf(g->GroupID);
    if (type == gtGroupOverlay || type == gtTabOverlay) break;
    if (DM()->GetObjIntVal(ClsGroup, g->LayoutGroupKey, GroupOverlayChild) == 0) continue;
    ShowGroupError(QStringLiteral("Layout Group \"%1\" has an incorrect Child Group setting.")
                       .arg(Str(ClsTemplate, g->GroupID, TplName)),
                   g->GroupID);
    passed = false;
  }
  return passed;
}

void TfrmLayoutBuilder::ShowGroupError(const QString& text, int t) {
  MessageDlg(text, mtError, {mbOK}, 0);
  SelectTemplateInList(t);
  ShowTemplate(t, true);
  FPanel->Select(t, 0);
}

// ---- Groups made and copied

void TfrmLayoutBuilder::NewGroupAndTemplate(int type) {
  TraceScope trace("NewGroupAndTemplate", {StaticClass(), this, 0});
  TRCommandStep step = CommandStep();
  step.Add(ClsLayout, FLayoutKey);
  if (!LockStep(step) || !CanEditGroup(0, false)) return;
  FlagScope inProgress(FNewGroupInProgress);
  const int t = CreateNewObject(ClsTemplate);
  if (t <= 0) return;
  step.Made(ClsTemplate, t);
  DM()->SetObjVal(ClsTemplate, t, TplClass, FRootDataSet ? FRootDataSet->MasterClass : 0, {});
  DM()->SetObjVal(ClsTemplate, t, TplType, type, {});
  DM()->SetObjVal(ClsTemplate, t, TplFixedFont, 0, {});
  const int g = PlaceTemplate(t);
  if (g <= 0) return;
  const QString name = QStringLiteral("LayGroup%1").arg(g);
  DM()->SetObjVal(ClsGroup, g, GroupCaption, 0, name);
  DM()->SetObjVal(ClsTemplate, t, TplName, 0, name);
  if (type == gtGroupOverlay) DM()->SetObjVal(ClsGroup, g, GroupBlankSpace, 1, {});
  AddGroupToLayout(g, false);
  FillGroupList();
  ShowTemplate(t, false);
  SelectTemplateInList(t);
  // An association tree starts with its root: a class node of the template's class.
  if (type == gtAssocTree) step.Made(ClsTreeNode, CreateAssocNode(0, 1, t, DM()->GetObjRefKey(ClsTemplate, t, TplClass), 0));
  pgcGroup->SetActivePage(tsDetails);
  FNewGroupInProgress = false;
  ApplyDefaultCategory(this, lbxCategories, ClsGroup, g);
  ShowGroupDetails();
}

void TfrmLayoutBuilder::CopyGroup() {
  TraceScope trace("CopyGroup", {StaticClass(), this, 0});
  const int t = FCurTemplate;
  // The copies are made; the layout lists the new group.
  TRCommandStep step = CommandStep();
  step.Add(ClsLayout, FLayoutKey);
  if (t <= 0 || DM()->ObjNotFound(ClsTemplate, t) || !LockStep(step) || !CanEditGroup(0, true)) return;
  const int t2 = DM()->CopyModalObject(ClsTemplate, t);
  if (t2 <= 0) return;
  step.Made(ClsTemplate, t2);
  DM()->SetObjVal(ClsTemplate, t2, TplName, 0,
                  UniqueCopyName(ClsTemplate, t2, Str(ClsTemplate, t, TplName), INT_MAX, false));
  CopyTemplateFacts(t2);
  CopyTemplateNodes(t, t2);
  for (int copy : TemplateFactKeys(t2)) step.Made(GroupTypeOf(t2) == gtAssocTree ? ClsTreeNode : ClsLayoutFact, copy);
  const int placed = FindPlacedKey(t, true);
  const int g2 = placed > 0 ? DM()->CopyModalObject(ClsGroup, placed) : PlaceTemplate(t2);
  if (g2 <= 0) return;
  step.Made(ClsGroup, g2);
  DM()->SetObjVal(ClsGroup, g2, GroupTemplate, t2, {});
  DM()->SetObjVal(ClsGroup, g2, GroupPosition, int(FPanel->CurLayoutList().size()) + 1, {});
  DM()->SetObjVal(ClsGroup, g2, GroupName, 0, QStringLiteral("LayGroup%1").arg(g2));
  DM()->SetNull(ClsGroup, g2, GroupLeftAlign, true);
  DM()->SetNull(ClsGroup, g2, GroupRightAlign, true);
  DM()->BinRefAddKey(ClsLayout, FLayoutKey, LayoutGroups, g2);
  DM()->BinRefAddKey(ClsTemplate, t2, TplGroups, g2);
  {
    FlagScope inProgress(FNewGroupInProgress);
    AddGroupToLayout(g2, false);
    FillGroupList();
    ShowTemplate(t2, false);
    SelectTemplateInList(t2);
    pgcGroup->SetActivePage(tsDetails);
    FPanel->Select(t2, 0);
  }
  ShowGroupDetails();
}

void TfrmLayoutBuilder::ShowTemplate(int t, bool force) {
  const bool exists = t > 0 && !DM()->ObjNotFound(ClsTemplate, t);
  const bool currentGone = FCurTemplate > 0 && DM()->ObjNotFound(ClsTemplate, FCurTemplate);
  if (!((exists && t != FCurTemplate) || FCurTemplate == 0 || force || (t <= 0 && currentGone))) return;
  FCurTemplate = exists ? t : 0;
  FCurGroup = FCurTemplate > 0 ? FindPlacedKey(FCurTemplate, true) : 0;
  FGroupEditable = FCurGroup > 0;
  LoadTemplateFacts(false, 0);
  if (!FNewGroupInProgress) ShowGroupDetails();
}

// ---- Lists and pages as far as the structure edits need them

int TfrmLayoutBuilder::GroupTypeOf(int t) const {
  return t > 0 ? DM()->GetObjIntVal(ClsTemplate, t, TplType) : 0;
}

void TfrmLayoutBuilder::SelectTemplateInList(int t) {
  for (int i = 0; i < lbxGroups->Count(); ++i)
    if (int(lbxGroups->Objects(i)) == t) {
      QSignalBlocker quiet(lbxGroups);
      lbxGroups->SetItemIndex(i);
      return;
    }
}

// The templates of the layout's classes by name, those placed in the layout grey.
void TfrmLayoutBuilder::FillGroupList() {
  const int selected = lbxGroups->ItemIndex() >= 0 ? int(lbxGroups->Objects(lbxGroups->ItemIndex())) : 0;
  QSignalBlocker quiet(lbxGroups);
  lbxGroups->Clear();
  DM()->GetNames(ClsTemplate);
  std::vector<std::pair<QString, int>> items;
  int cursor = 0;
  DM()->ObjIterInit(ClsTemplate, cursor);
  while (DM()->ObjIterNext(ClsTemplate, cursor)) {
    if (DM()->IsObsolete(ClsTemplate, cursor)) continue;
    const int cls = DM()->GetObjRefKey(ClsTemplate, cursor, TplClass);
    if (std::find(FDataSetClasses.begin(), FDataSetClasses.end(), cls) == FDataSetClasses.end() &&
        !IsInLayout(cursor, true))
      continue;
    items.emplace_back(Str(ClsTemplate, cursor, TplName), cursor);
  }
  std::sort(items.begin(), items.end(), [](const auto& x, const auto& y) {
    return QString::localeAwareCompare(x.first, y.first) < 0;
  });
  for (const auto& [name, key] : items) {
    const int row = lbxGroups->AddObject(name, key);
    if (IsInLayout(key, true)) lbxGroups->item(row)->setForeground(Qt::gray);
  }
  if (selected > 0) SelectTemplateInList(selected);
}

// The facts of the current template's class that may be shown, those shown grey.
void TfrmLayoutBuilder::FillFactList() {
  QSignalBlocker quiet(lstFacts);
  lstFacts->Clear();
  const int cls = FCurTemplate > 0 ? DM()->GetObjRefKey(ClsTemplate, FCurTemplate, TplClass) : 0;
  if (cls <= 0) return;
  DM()->LoadClassFacts(cls, false);
  int cursor = 0, fact = 0;
  DM()->FactIterInit(cls, cursor);
  while (DM()->FactIterNext(cls, cursor, fact)) {
    if (DM()->IsObsolete(ClsFact, fact)) continue;
    const int row = lstFacts->AddObject(Str(ClsFact, fact, FactName), fact);
    if (FindPlacedKey(fact, false) > 0) lstFacts->item(row)->setForeground(Qt::gray);
    if (fact == FCurFact) lstFacts->SetItemIndex(row);
  }
}

// "Display After Fact": an empty entry (0), then each fact of the list but the current, by caption, carrying its 1-based place.
void TfrmLayoutBuilder::FillPriorFactList() {
  FlagScope echo(FFactEcho);
  QSignalBlocker quiet(cmbFctPriorFact);
  cmbFctPriorFact->Items().Clear();
  cmbFctPriorFact->Items().AddObject(QString(), 0);
  int chosen = 0;
  for (int i = 0; i < int(FFactList.size()); ++i) {
    if (FFactList[i]->Key == FCurLayoutFact) {
      chosen = cmbFctPriorFact->Items().Count() - 1;
      continue;
    }
    cmbFctPriorFact->Items().AddObject(Str(ClsLayoutFact, FFactList[i]->Key, LfCaption), i + 1);
  }
  cmbFctPriorFact->SetItemIndex(chosen);
}

void TfrmLayoutBuilder::ShowCurrentFact() {
  FlagScope loading(FLoading), displaying(FDisplaying);
  if (GroupTypeOf(FCurTemplate) == gtAssocTree) return ShowAssocNodeDetails();  // the node page
  ShowFactDetails(FCurLayoutFact);
  FillPriorFactList();
}

void TfrmLayoutBuilder::SetCurrentFact(int factKey) {
  FCurFact = factKey;
  FCurLayoutFact = factKey > 0 ? FindPlacedKey(factKey, false) : 0;
  ShowCurrentFact();
}

void TfrmLayoutBuilder::RemoveGroupClick() {
  const int t = FCurTemplate;
  const int g = t > 0 ? FindPlacedKey(t, true) : 0;
  if (g <= 0) {
    MessageDlg(QStringLiteral("Unable to remove the selected Layout Group %1 from layout.").arg(QString()), mtError,
               {mbOK}, 0);
    return;
  }
  int position = 0;
  for (int i = 0; i < int(FPanel->CurLayoutList().size()); ++i)
    if (FPanel->CurLayoutList()[i]->LayoutGroupKey == g) position = i + 1;
  if (!RemoveGroupFromLayout(g, false)) {
    MessageDlg(QStringLiteral("Unable to remove the selected Layout Group %1 from layout.").arg(Str(ClsTemplate, t, TplName)),
               mtError, {mbOK}, 0);
    SelectTemplateInList(t);
    return;
  }
  // The group that stood before becomes current; none after the first.
  const std::vector<TResizeGroup*>& groups = FPanel->CurLayoutList();
  if (position > 1 && position - 2 < int(groups.size())) {
    ShowTemplate(groups[position - 2]->GroupID, true);
  } else {
    FCurTemplate = FCurGroup = FCurFact = FCurLayoutFact = 0;
    FGroupEditable = false;
    FFactList.clear();
  }
  FillPriorGroupList();
  ShowGroupDetails();
  FillGroupList();
  SelectTemplateInList(FCurTemplate);
  FPanel->DisplayLayout(FLayoutKey);
}

void TfrmLayoutBuilder::DeleteGroupClick() {
  if (MessageDlg(QStringLiteral("Deleting a group means that it will not be available for use in any Layout.  Do you "
                                "really want to delete the selected Layout Group?"),
                 mtConfirmation, {mbOK, mbCancel}, 0) != mrOk)
    return;
  const int t = FCurTemplate;
  const int g = t > 0 ? FindPlacedKey(t, true) : 0;
  bool done = false;
  if (g > 0) {
    done = RemoveGroupFromLayout(g, true);
  } else if (t > 0 && !IsTemplateUsedElsewhere(t, 0, true)) {
    // A template no group of this layout shows: it goes with its layout facts, or not at all.
    TRCommandStep step = CommandStep();
    step.Add(ClsTemplate, t).Add(GroupTypeOf(t) == gtAssocTree ? ClsTreeNode : ClsLayoutFact, TemplateFactKeys(t));
    done = LockStep(step) && DeleteTemplateFacts(t) && RemoveObject(ClsTemplate, t);
  }
  if (!done) return;
  FCurTemplate = FCurGroup = FCurFact = FCurLayoutFact = 0;
  FillGroupList();
  if (!FPanel->CurLayoutList().empty()) ShowTemplate(FPanel->CurLayoutList().front()->GroupID, true);
  else ShowGroupDetails();
  FPanel->DisplayLayout(FLayoutKey);
}

void RegisterLayoutBuilderTool() {
  RegisterToolWindow(TfrmLayoutBuilder::LayoutClass, [](QObject* owner, int classKey, int subset, int& objKey, int) {
    return static_cast<TfrmBaseMaint*>(TfrmLayoutBuilder::Make(owner, classKey, subset, objKey));
  });
}
