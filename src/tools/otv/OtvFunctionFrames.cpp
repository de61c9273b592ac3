#include "src/tools/otv/OtvFunctionFrames.h"

#include <QBoxLayout>
#include <algorithm>
#include <utility>
#include <QTabBar>

#include "platform/rtl/DateTime.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/StdCtrls.h"
#include "src/comm/QvcConnection.h"
#include "src/comm/QvcFactBasedRPCs.h"
#include "src/comm/QvcObjectDataRPCs.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/stubs/SearchCalls.h"
#include "src/toolkit/Maint.h"
#include "src/toolkit/OtvNames.h"
#include "src/toolkit/QvaCategories.h"
#include "src/toolkit/QvaMsgTextFuncs.h"
#include "src/tools/otv/OtvFunctionController.h"
#include "src/tools/otv/OtvFunctionDetails.h"

using namespace otv;

namespace {

constexpr int ClassOfClasses = 1, ClassNameAttr = 10001;
constexpr int TextParam = 4, DqParam = 14, ClassNameParam = 116, CountParam = 125;
constexpr int MsgRowLimit = 41159, MsgNothingFound = 41516, MsgSearchLimit = 41645;
constexpr int RowsRequestType = 2, StripHeight = 41;
// Per page: the stored search that lists it and the one that filters it (0: none).
constexpr int ListingSearch[] = {10, 12, 11, 13};
constexpr int FilteredSearch[] = {14, 15, 9, 0};

int NodeKey(const TTreeNode* node) { return node ? static_cast<int>(node->Data()) : 0; }

}  // namespace

// ---- Search strip

TOtvFunctionSearchFrame::TOtvFunctionSearchFrame(QObject* owner) : TTreeListFrame(owner) {
  pgcListView->SetVisible(false);  // the strip covers the inherited trees
  pnlSearch = Named(new TPanel(this), "pnlSearch");
  layout()->addWidget(pnlSearch);
  lblOtvName = Named(new TLabel(pnlSearch), "lblOtvName");
  lblOtvName->SetCaption(QStringLiteral("OTV Function Name"));
  EdtSearchOtvName = Named(new TEdit(pnlSearch), "EdtSearchOtvName");
  btnApply = Named(new TButton(pnlSearch), "btnApply");
  btnApply->SetCaption(QStringLiteral("Apply Search"));
  btnClear = Named(new TButton(pnlSearch), "btnClear");
  btnClear->SetCaption(QStringLiteral("Clear Search"));
  lblOtvName->SetFocusControl(EdtSearchOtvName);
  auto* row = new QHBoxLayout(pnlSearch);
  row->setContentsMargins(8, 4, 8, 4);
  row->addWidget(lblOtvName);
  row->addWidget(EdtSearchOtvName, 1);
  row->addWidget(btnApply);
  row->addWidget(btnClear);
  btnApply->OnClick = [this](QObject*) { btnApplyClick(); };
  btnClear->OnClick = [this](QObject*) { btnClearClick(); };
  resize(700, StripHeight);
}

void TOtvFunctionSearchFrame::Initialise(const QList<TFrameController*>& controllers, QWidget* owner) {
  TTreeListFrame::Initialise(controllers, owner);  // owner becomes the parent there
  resize(width(), StripHeight);
}

void TOtvFunctionSearchFrame::PageChanged(TPageChangeEvent& event) {
  const bool enabled = event.PageName != QLatin1String("tsObsolete");
  EdtSearchOtvName->SetEnabled(enabled);
  btnApply->SetEnabled(enabled);
  btnClear->SetEnabled(enabled);
}

void TOtvFunctionSearchFrame::btnApplyClick() {
  TFilterChangeEvent event(this, EdtSearchOtvName->Text(), 0);
  BroadcastEvent(event);
}

void TOtvFunctionSearchFrame::btnClearClick() {
  EdtSearchOtvName->SetText(QString());
  TFilterChangeEvent event(this, QString(), 1);
  BroadcastEvent(event);
}

// ---- Trees beside the details

TOTVFunctionListDetailsFrame::TOTVFunctionListDetailsFrame(QObject* owner) : TListDetailsFrame(owner) {}

void TOTVFunctionListDetailsFrame::Initialise(const QList<TFrameController*>& controllers, QWidget* owner) {
  TBaseFrame::Initialise(controllers, owner);
  if (owner) SetParent(owner);
  CreateFrames(Controllers, FrameClassOf<TOTVFunctionTreeListFrame>(), FrameClassOf<TOTVFunctionDetailsFrame>(), true,
               false);
}

void TOTVFunctionListDetailsFrame::LinkFrames() {
  TListDetailsFrame::LinkFrames();
  ListFrame->LinkFrame(this);
  LinkFrame(ListFrame);
}

TOTVFunctionTreeListFrame* TOTVFunctionListDetailsFrame::TreeFrame() const {
  return dynamic_cast<TOTVFunctionTreeListFrame*>(ListFrame.data());
}

void TOTVFunctionListDetailsFrame::ObjectChanged(TObjectChangeEvent& event) { BroadcastEvent(event); }
void TOTVFunctionListDetailsFrame::FilterChanged(TFilterChangeEvent& event) { BroadcastEvent(event); }
void TOTVFunctionListDetailsFrame::PageChanged(TPageChangeEvent& event) { BroadcastEvent(event); }

// ---- The strip above the trees and details

TOtvFunctionSearchListDetailsFrame::TOtvFunctionSearchListDetailsFrame(QObject* owner) : TIconListDetailsFrame(owner) {
  resize(700, 560);
}

void TOtvFunctionSearchListDetailsFrame::Initialise(const QList<TFrameController*>& controllers, QWidget* owner) {
  TBaseFrame::Initialise(controllers, owner);
  if (owner) SetParent(owner);
  CreateFrames(Controllers, FrameClassOf<TOtvFunctionSearchFrame>(), FrameClassOf<TOTVFunctionListDetailsFrame>(), false,
               true);
}

void TOtvFunctionSearchListDetailsFrame::LinkFrames() {
  TIconListDetailsFrame::LinkFrames();
  if (TOTVFunctionListDetailsFrame* inner = ListDetailsFrame())
    if (TOTVFunctionTreeListFrame* tree = inner->TreeFrame()) {
      tree->SearchFrame = SearchFrame();
      // The details show the function the trees selected while they were made.
      tree->BroadcastSelection();
    }
}

TOtvFunctionSearchFrame* TOtvFunctionSearchListDetailsFrame::SearchFrame() const {
  return dynamic_cast<TOtvFunctionSearchFrame*>(ListFrame.data());
}

TOTVFunctionListDetailsFrame* TOtvFunctionSearchListDetailsFrame::ListDetailsFrame() const {
  return dynamic_cast<TOTVFunctionListDetailsFrame*>(DetailsFrame.data());
}

// ---- Function trees

TOTVFunctionTreeListFrame::TOTVFunctionTreeListFrame(QObject* owner) : TTreeListFrame(owner) {
  tsCurrent->SetCaption(QStringLiteral("CX"));
  const auto addPage = [this](const char* name, const QString& caption, const char* treeName) {
    auto* sheet = Named(new TTabSheet(pgcListView), name);
    sheet->SetCaption(caption);
    sheet->SetPageControl(pgcListView);
    auto* tree = Named(new TTreeViewDrag(sheet), treeName);
    auto* box = new QVBoxLayout(sheet);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(tree);
    return std::pair{sheet, tree};
  };
  std::tie(tsBuiltin, tvBuiltinTree) = addPage("tsBuiltin", QStringLiteral("CX Built-in"), "tvBuiltinTree");
  std::tie(tsDQ, tvDQTree) = addPage("tsDQ", QStringLiteral("DQ"), "tvDQTree");
  {
    const QSignalBlocker quiet(pgcListView);
    pgcListView->tabBar()->moveTab(tsObsolete->PageIndex(), pgcListView->PageCount() - 1);
  }
  FTrees = {tvCurrentTree, tvBuiltinTree, tvDQTree, tvObsoleteTree};
  for (TTreeViewDrag* tree : FTrees) tree->SetSortType(stText);
  for (TTreeViewDrag* tree : {tvCurrentTree, tvBuiltinTree, tvDQTree}) {
    tree->SetTag(TagName);  // a label edit renames the function
    tree->OnChange = [this](QObject* s, TTreeNode* n) { tvCurrentChange(s, n); };
    tree->OnChanging = [this](QObject* s, TTreeNode* n, bool& a) { tvCurrentChanging(s, n, a); };
    tree->OnClick = [this](QObject* s) { tvCurrentClick(s); };
    tree->OnEdited = [this](QObject* s, TTreeNode* n, QString& t) { tvOtvEdited(s, n, t); };
    tree->OnEditing = [this](QObject* s, TTreeNode* n, bool& a) { tvCurrentEditing(s, n, a); };
    tree->OnExit = [this](QObject* s) { tvCurrentExit(s); };
  }
  tvObsoleteTree->OnChanging = [this](QObject* s, TTreeNode* n, bool& a) { tvCurrentChanging(s, n, a); };

  pnlBottom = Named(new TPanel(this), "pnlBottom");
  lblSearchLimit = Named(new TLabel(pnlBottom), "lblSearchLimit");
  lblSearchLimit->SetCaption(QStringLiteral("Search Limit"));
  lblSearchLimit->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  lblSearchLimit->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  auto* bottom = new QVBoxLayout(pnlBottom);
  bottom->setContentsMargins(0, 2, 0, 2);
  bottom->addWidget(lblSearchLimit);
  pnlBottom->setFixedHeight(lblSearchLimit->sizeHint().height() + 4);
  pnlBottom->SetVisible(false);
  layout()->addWidget(pnlBottom);
  resize(240, 500);
}

TOTVFunctionTreeListFrame::~TOTVFunctionTreeListFrame() {
  // The trees outlive this part of the frame: no more events reach it.
  for (TTreeViewDrag* tree : {tvBuiltinTree, tvDQTree}) {
    tree->OnChange = nullptr;
    tree->OnChanging = nullptr;
    tree->OnEditing = nullptr;
    tree->OnEdited = nullptr;
    tree->OnClick = nullptr;
    tree->OnExit = nullptr;
  }
}

void TOTVFunctionTreeListFrame::Initialise(const QList<TFrameController*>& controllers, QWidget* owner) {
  NeedsLoading.fill(true);
  PageLimit.fill(-1);
  TTreeListFrame::Initialise(controllers, owner);
}

TOTVFunctionTreeListFrame::TPage TOTVFunctionTreeListFrame::ActivePageKind() const {
  TTabSheet* page = pgcListView->ActivePage();
  return page == tsBuiltin ? pgBuiltin : page == tsDQ ? pgDQ : page == tsObsolete ? pgObsolete : pgCurrent;
}

TTreeViewDrag* TOTVFunctionTreeListFrame::GetCurrentTree() {
  // On "Obsolete" the current tree is the one restored functions go to.
  const TPage page = ActivePageKind();
  return page == pgObsolete ? tvCurrentTree : FTrees[page];
}

TTreeNode* TOTVFunctionTreeListFrame::AddToCurrentTree(const QString& text, int objKey) {
  return AddTreeNode(tvCurrentTree, objKey, text);
}

bool TOTVFunctionTreeListFrame::IncludeObject(int objKey) {
  return !GetDataMan()->IsSystemObject(FunctionClass, objKey, true);
}

QString TOTVFunctionTreeListFrame::FunctionName(int key) {
  QString name;
  GetDataMan()->GetObjStrVal(FunctionClass, key, otv::NameFact, name);
  return name;
}

void TOTVFunctionTreeListFrame::BroadcastSelection() {
  TObjectChangeEvent event(this, GetObjectKey(), 0);
  BroadcastEvent(event);
}

// ---- Searches

int TOTVFunctionTreeListFrame::RunSearch(int searchKey, const QString& filterText, int page, bool* failed) {
  if (failed) *failed = true;
  TQvcRPC_AdminFixedSearch search(GetDataMan()->Connection, searchKey);
  search.SuppressInformation = true;  // the server's message is shown below
  if (!filterText.isEmpty()) {
    search.AddParam(filterText, TextParam);
    if (page == pgDQ) search.AddParam(QStringLiteral("0"), DqParam);
  }
  search.Call();
  if (!search.Succeeded()) return 0;
  int rows = search.RowCount;
  bool dropped = false;
  if (search.IsAsync())
    qvMessageDlgText(QStringLiteral("INTERNAL ERROR: KLS is logged in to server in Async mode!"), mtError, {mbOK}, 0,
                     nullptr);
  const QString message = search.ErrorText;
  if (message.left(10) == QStringLiteral("<RJ-%1>").arg(MsgRowLimit)) {
    dropped = qvMessageDlgText(message, mtInformation, {mbYes, mbNo, mbHelp}, MsgRowLimit, nullptr) != mrYes;
    if (dropped) rows = 0;
  } else if (!message.isEmpty()) {
    qvMessageDlgText(message, mtInformation, {mbOK, mbHelp}, 0, nullptr);
  }
  if (failed) *failed = dropped;
  return rows > 0 ? search.Handle : 0;
}

QList<int> TOTVFunctionTreeListFrame::RowKeys(int handle) {
  TRDataMan* dm = GetDataMan();
  TQvcRPC_GetSearchData rows(dm->Connection, handle, FunctionClass, RowsRequestType);
  for (int fact : {otv::NameFact, ObsoleteDateFact, ServiceFact, StartDateFact}) rows.AddFact(fact);
  rows.Call();
  if (!rows.Succeeded()) return {};
  dm->LoadFromSearchData(FunctionClass, rows);
  QList<int> keys;
  const QVariantList found = rows.ObjKeys.toList();
  keys.reserve(found.size());
  for (const QVariant& key : found) keys.append(key.toInt());
  return keys;
}

int TOTVFunctionTreeListFrame::SearchLimit(int searchKey) {
  // Read once per window: the stored searches of the tool are the server's own.
  auto known = FSearchLimits.find(searchKey);
  if (known != FSearchLimits.end()) return known->second;
  TSearch search;
  QString error;
  TQvcConnection* connection = GetDataMan()->Connection;
  if (!connection || GetFullSearch(connection->GetSessionId(), searchKey, search, error) != 0) return 0;
  return FSearchLimits[searchKey] = search.Unlimited ? 0 : search.MaxRows;
}

void TOTVFunctionTreeListFrame::UpdateSearchLimitLabel() {
  const TPage page = ActivePageKind();
  const bool anyPageLimit = std::any_of(PageLimit.begin(), PageLimit.end(), [](int limit) { return limit > 0; });
  const int limit = anyPageLimit ? std::max(PageLimit[page], 0) : SearchLimit(ListingSearch[page]);
  QString text;
  if (limit > 0) FormatMsgTextEx(MsgSearchLimit, {CountParam}, {QString::number(limit)}, false, text);
  lblSearchLimit->SetCaption(text);
  pnlBottom->SetVisible(limit > 0);
}

// ---- Filling

void TOTVFunctionTreeListFrame::ClearTree(TTreeViewDrag* tree) {
  for (TTreeNode* node = tree->Items().GetFirstNode(); node; node = node->GetNextSibling()) ForgetNode(node);
  if (FCurrentNode && FCurrentNode->TreeView() == tree) FCurrentNode = nullptr;
  tree->Items().Clear();
}

void TOTVFunctionTreeListFrame::FillPage(int page, const QList<int>& keys) {
  TTreeViewDrag* tree = FTrees[page];
  FFillingTrees = true;
  tree->Items().BeginUpdate();
  ClearTree(tree);
  tree->SetSortType(stNone);  // sorted once at the end
  // A function made obsolete or restored here and not yet saved stands on the
  // page of its state, whatever the stored list says.
  TRDataMan* dm = GetDataMan();
  for (int key : keys)
    if (!dm->IsModified(FunctionClass, key) || dm->IsObsolete(FunctionClass, key) == (page == pgObsolete))
      RememberNode(key, AddTreeNode(tree, key, FunctionName(key)));
  if (page == pgCurrent) AddCreatedFunctions();
  int key = 0;
  dm->ObjIterInit(FunctionClass, key);
  while (page == pgObsolete && dm->ObjIterNext(FunctionClass, key))
    if (key > 0 && dm->IsModified(FunctionClass, key) && dm->IsObsolete(FunctionClass, key) && !keys.contains(key))
      RememberNode(key, AddTreeNode(tree, key, FunctionName(key)));
  tree->SetSortType(stText);
  tree->Items().EndUpdate();
  FFillingTrees = false;
}

void TOTVFunctionTreeListFrame::AddCreatedFunctions() {
  TRDataMan* dm = GetDataMan();
  int key = 0;
  dm->ObjIterInit(FunctionClass, key);
  while (dm->ObjIterNext(FunctionClass, key)) {
    if (!dm->IsCreated(FunctionClass, key) || dm->IsObsolete(FunctionClass, key)) continue;
    const QString name = FunctionName(key);
    TTreeNode* node = FindNode(FunctionClass, key);
    if (name.isEmpty() || (node && node->TreeView() == tvCurrentTree)) continue;
    RememberNode(key, AddNodeSorted(tvCurrentTree, key, name));
  }
}

void TOTVFunctionTreeListFrame::LoadPage(int page) {
  vcl::TWaitCursor wait;
  bool failed = false;
  const int handle = RunSearch(ListingSearch[page], QString(), page, &failed);
  // A failed search, or rows the user did not want, leave the tree as it was.
  if (!failed) FillPage(page, handle ? RowKeys(handle) : QList<int>());
  NeedsLoading[page] = false;
}

void TOTVFunctionTreeListFrame::SelectCurrentOrFirst(int page) {
  TTreeViewDrag* tree = FTrees[page];
  TFrameController* c = FrController();
  TTreeNode* node = c ? FindNode(FunctionClass, c->ObjKey) : nullptr;
  if (!node || node->TreeView() != tree || node->Parent()) node = tree->Items().GetFirstNode();
  FFillingTrees = true;  // the change is handled below, once
  tree->SetSelected(node);
  FFillingTrees = false;
  tvCurrentChange(tree, node);
}

void TOTVFunctionTreeListFrame::FillList() {
  const TPage page = ActivePageKind();
  LoadPage(page);
  SelectCurrentOrFirst(page);
  UpdateSearchLimitLabel();
}

void TOTVFunctionTreeListFrame::RefreshTrees() {
  TRDataMan* dm = GetDataMan();
  // Nodes of functions that went, changed their name or changed state.
  for (TTreeViewDrag* tree : FTrees) {
    QList<TTreeNode*> nodes;
    for (TTreeNode* node = tree->Items().GetFirstNode(); node; node = node->GetNextSibling()) nodes.append(node);
    for (TTreeNode* node : nodes) {
      const int key = NodeKey(node);
      if (dm->ObjNotFound(FunctionClass, key)) {
        if (node == FCurrentNode) FCurrentNode = nullptr;
        DeleteNode(node);
        continue;
      }
      const bool obsolete = dm->IsObsolete(FunctionClass, key);
      if (obsolete != (tree == tvObsoleteTree)) {
        RememberNode(key, MoveNode(node, obsolete ? tvObsoleteTree : tvCurrentTree));
        continue;
      }
      const QString name = FunctionName(key);
      if (node->Text() != name) node->SetText(name);
    }
  }
  AddCreatedFunctions();
}

// ---- Pages

void TOTVFunctionTreeListFrame::pgcListViewChange(QObject*) {
  FCurrentNode = nullptr;
  const TPage page = ActivePageKind();
  if (SearchFrame) SearchFrame->EdtSearchOtvName->SetText(page == pgObsolete ? QString() : PageFilter[page]);
  if (NeedsLoading[page]) LoadPage(page);
  SelectCurrentOrFirst(page);
  UpdateSearchLimitLabel();
  UpdateOpButtons();
  TPageChangeEvent event(this, pgcListView->ActivePage()->objectName());
  BroadcastEvent(event);
}

// ---- Filter

void TOTVFunctionTreeListFrame::FilterChanged(TFilterChangeEvent& event) {
  FilterActive = event.Value == 0;
  const TPage page = ActivePageKind();
  const bool own = event.SourceFrame == this;
  QString text = event.FilterText;
  if (own && SearchFrame && SearchFrame->EdtSearchOtvName->Text() != PageFilter[page])
    text = SearchFrame->EdtSearchOtvName->Text();
  if (event.Value == 1) {
    FillList();
    PageLimit[page] = -1;
    PageFilter[page].clear();
  } else if (event.Value == 0 && page != pgObsolete) {
    const int searchKey = FilteredSearch[page];
    int handle = RunSearch(searchKey, text, page);
    QList<int> keys = handle ? RowKeys(handle) : QList<int>();
    if (own && keys.isEmpty()) {
      // Nothing for the strip's text: the page's own filter again.
      text = PageFilter[page];
      handle = text.trimmed().isEmpty() ? 0 : RunSearch(searchKey, text, page);
      keys = handle ? RowKeys(handle) : QList<int>();
      if (keys.isEmpty()) {
        FillList();
        UpdateSearchLimitLabel();
        return;
      }
    }
    QString className;
    GetDataMan()->GetObjStrVal(ClassOfClasses, FunctionClass, ClassNameAttr, className);
    if (!handle) {
      qvMessageDlg(MsgNothingFound, mtError, {mbOK}, nullptr, false, {ClassNameParam}, {className});
    } else {
      if (page == pgCurrent || page == pgBuiltin) {
        TRDataMan* dm = GetDataMan();
        keys.removeIf([&](int key) { return dm->IsSystemObject(FunctionClass, key, true) != (page == pgBuiltin); });
      }
      if (keys.isEmpty()) {
        qvMessageDlg(MsgNothingFound, mtError, {mbOK}, nullptr, false, {ClassNameParam}, {className});
        if (page == pgCurrent) AddCreatedFunctions();
      } else {
        FillPage(page, keys);
        PageFilter[page] = text;
      }
      SelectCurrentOrFirst(page);
      PageLimit[page] = SearchLimit(searchKey);
    }
  }
  UpdateSearchLimitLabel();
}

void TOTVFunctionTreeListFrame::Refresh() {
  if (FilterActive) {
    TFilterChangeEvent event(this, PageFilter[ActivePageKind()], 0);
    FilterChanged(event);
  } else {
    FillList();
  }
}

// ---- Commands and completion

void TOTVFunctionTreeListFrame::RefreshDisplay() {
  Refresh();
  LoadCurrentObject();
  BroadcastSelection();
}

void TOTVFunctionTreeListFrame::CancelComplete() {
  for (TFrameController* c : Controllers) {
    c->Locked = false;
    c->PendingTag = 0;
  }
  UpdateLockButton();
  NeedsLoading[pgCurrent] = true;
  FillList();
  TTreeViewDrag* tree = FTrees[ActivePageKind()];
  FCurrentNode = tree->Selected();
  LoadCurrentObject();
  BroadcastSelection();
  UpdateOpButtons();
}

bool TOTVFunctionTreeListFrame::CanCommit() {
  TRDataMan* dm = GetDataMan();
  FSent.clear();
  int key = 0;
  dm->ObjIterInit(FunctionClass, key);
  while (dm->ObjIterNext(FunctionClass, key))
    if (key > 0 && (dm->IsCreated(FunctionClass, key) || dm->IsModified(FunctionClass, key))) FSent.append(key);
  return TTreeListFrame::CanCommit();
}

void TOTVFunctionTreeListFrame::CommitComplete() {
  TRDataMan* dm = GetDataMan();
  // The local copies still hold what was sent, not the server's stamp: read before they show.
  // The current function too: a value still pending at CanCommit was written after it.
  QList<int> sent = std::exchange(FSent, {});
  if (const int current = GetObjectKey(); current > 0 && !sent.contains(current)) sent.append(current);
  for (int key : sent)
    if (!dm->ObjNotFound(FunctionClass, key)) dm->GetFullObject(FunctionClass, key, true, false);
  TTreeListFrame::CommitComplete();
  // Obsolete functions still in effect may have changed on the server.
  const double now = rtl::Now();
  for (TTreeNode* node = tvObsoleteTree->Items().GetFirstNode(); node; node = node->GetNextSibling()) {
    const int key = NodeKey(node);
    if (!dm->ObjNotFound(FunctionClass, key) && dm->GetObjDblVal(FunctionClass, key, EndDateFact) > now)
      dm->GetFullObject(FunctionClass, key, true, false);
  }
}

bool TOTVFunctionTreeListFrame::Restore() {
  const int key = GetObjectKey();
  TRDataMan* dm = GetDataMan();
  if (!dm->ObjNotFound(FunctionClass, key) && BeginUpdates(FunctionClass, key) == 1)
    dm->SetObjDblVal(FunctionClass, key, EndDateFact, LastEndDate);
  TTreeListFrame::Restore();
  // A function restored beside a current one of its name.
  if (!dm->ObjNotFound(FunctionClass, key) && !dm->IsObsolete(FunctionClass, key) &&
      !dm->IsNameUnique(FunctionClass, key, FunctionName(key)))
    MessageDlg(QStringLiteral("Warning:Duplicated Name"), mtWarning, {mbOK}, 0);
  return true;
}

void TOTVFunctionTreeListFrame::ControlRecycling() {
  const int key = GetObjectKey();
  TTreeListFrame::ControlRecycling();
  if (TTreeNode* node = FindNode(FunctionClass, key)) node->TreeView()->AlphaSort();
}

void TOTVFunctionTreeListFrame::ShowCurrentPage() {
  if (pgcListView->ActivePage() == tsCurrent) return;
  pgcListView->SetActivePage(tsCurrent);
  pgcListViewChange(pgcListView);
}

void TOTVFunctionTreeListFrame::InitNewObj(int objKey, int classKey, QString& name) {
  ShowCurrentPage();
  TRDataMan* dm = GetDataMan();
  const QString base = QStringLiteral("New_Function_%1#").arg(objKey);
  name = base;
  for (int attempt = 2; !dm->IsNameUnique(classKey, objKey, name); ++attempt)
    name = QStringLiteral("%1 (%2)").arg(base).arg(attempt);
  dm->SetObjStrVal(classKey, objKey, otv::NameFact, name);
  dm->SetObjStrVal(classKey, objKey, SecondNameFact, name);
  dm->SetObjIntVal(classKey, objKey, ResultTypeFact, 1);
  dm->SetObjStrVal(classKey, objKey, DefinitionFact, OtvDefaultDefinition(name));
  dm->SetObjIntVal(classKey, objKey, EnvironmentFact, EnvironmentCx);
  dm->SetObjDblVal(classKey, objKey, StartDateFact, FirstStartDate);
  dm->SetObjDblVal(classKey, objKey, EndDateFact, LastEndDate);
  if (FrController()) ApplyDefaultCategory(FrController(), nullptr, classKey, objKey);
}

void TOTVFunctionTreeListFrame::CopyObject() {
  setFocus(Qt::OtherFocusReason);
  if (!ValidateChanges()) {
    ShowValidationErrors();
    return;
  }
  const int current = GetObjectKey();
  if (!StartUpdate(FunctionClass, NewObjectKey)) {
    BroadcastSelection();
    return;
  }
  TTreeNode* selected = GetCurrentTree()->Selected();
  if (GetObjectKey() != current || !selected || IsObsoletePage()) return;
  TRDataMan* dm = GetDataMan();
  const int copy = dm->CopyObject(FunctionClass, current);
  if (dm->ObjNotFound(FunctionClass, copy)) return;
  const QString text = selected->Text();
  QString name = QStringLiteral("Copy_of_%1").arg(text).trimmed();
  for (int n = 2; !dm->IsNameUnique(FunctionClass, copy, name); ++n)
    name = QStringLiteral("Copy_%1_of_%2").arg(n).arg(text).trimmed();
  dm->SetObjStrVal(FunctionClass, copy, otv::NameFact, name);
  dm->SetObjStrVal(FunctionClass, copy, SecondNameFact, name);
  name = OtvNameWithType(dm->GetObjIntVal(FunctionClass, copy, ResultTypeFact), name);
  dm->SetObjStrVal(FunctionClass, copy, otv::NameFact, name);
  dm->SetObjStrVal(FunctionClass, copy, SecondNameFact, name);
  QString definition;
  dm->GetObjMemoVal(FunctionClass, copy, DefinitionFact, definition);
  dm->SetObjStrVal(FunctionClass, copy, DefinitionFact, OtvRenameDefinition(name, definition));
  if (!dm->IsNull(FunctionClass, copy, CallTypeFact) && dm->GetObjIntVal(FunctionClass, copy, CallTypeFact) == CallBuiltIn)
    for (int fact : {CallTypeFact, NoTransFact, ServiceFact}) dm->SetNull(FunctionClass, copy, fact, true);
  ShowCurrentPage();
  TTreeNode* node = AddToCurrentTree(name, copy);
  RememberNode(copy, node);
  tvCurrentTree->SetSelected(node);
  node->EditText();
}

void TOTVFunctionTreeListFrame::tvOtvEdited(QObject* sender, TTreeNode* node, QString& s) {
  const int key = NodeKey(node);
  tvCurrentEdited(sender, node, s);
  // The label shows the name as stored (a name without sigil got "#").
  if (!GetDataMan()->ObjNotFound(FunctionClass, key)) {
    const QString stored = FunctionName(key);
    if (stored != s) s = stored;
  }
}
