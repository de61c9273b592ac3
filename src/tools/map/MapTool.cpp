#include "src/tools/map/MapTool.h"

#include <QGridLayout>
#include <QScopedValueRollback>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/vcl/Dialogs.h"
#include "src/data/RDataMan.h"
#include "src/data/RNodeRegistry.h"
#include "src/shared/global/FlagScope.h"
#include "src/toolkit/QvaCategories.h"
#include "src/toolkit/StoredState.h"

// The window: building and opening it, the two trees of maps under their
// classes, the details of the map shown, what may be edited, and the
// operation buttons.

using namespace maptool;

RTL_CLASS_IMPL(TfrmMapMaint, TfrmMaint)

namespace {
constexpr int FormHeight = 540, FormWidth = 1020;
const QString ObsoleteDateText = QStringLiteral("Obsolete Date"), LastModifiedText = QStringLiteral("Last Modified");

TRDataMan* DMan() { return GetDataMan(); }

QString ClassNameOf(int classKey) {
  QString name;
  DMan()->GetObjStrVal(ClassOfClasses, classKey, ClassNameAttr, name);
  return name;
}
}  // namespace

TfrmMapMaint::TfrmMapMaint(QObject* owner) : TfrmMaint(owner) {
  Traced trace(this, "Create");
  setObjectName(QStringLiteral("frmMapMaint"));
  SetCaption(QStringLiteral("Import/Export Map Tool"));
  HelpContext = 10006;
  TabSheet1->SetCaption(QStringLiteral("Detail"));
  TabSheet2->SetCaption(QStringLiteral("Import/Export Map"));
  for (TTreeViewDrag* tree : {tvCurrent, tvObsolete}) tree->SetSortType(stText);
  tvCurrent->SetTag(1);
  BuildDetails();
  BuildGrid();
  WireTrees();
  OnActivate = [this](QObject*) { FormActivate(); };

  TRDataMan* dm = DMan();
  dm->GetNames(MapClass);
  // XML needs the classes the server's XML files are read through.
  if (dm->ObjNotFound(ClassOfClasses, 177) || dm->ObjNotFound(ClassOfClasses, 178)) {
    const int xml = cmbFormat->Items().IndexOf(QStringLiteral("XML"));
    if (xml >= 0) cmbFormat->Items().Delete(xml);
  }
  EditCategories = [this](const QStringList& items, QStringList& result) {
    TQvafrmCategories dialog(this);
    return dialog.EditCategories(items, result, MapClass, GetObjectKey());
  };
  resize(FormWidth, FormHeight);
}

TfrmMapMaint::~TfrmMapMaint() {
  // The maps forget the nodes of this window, and only those: a picker going
  // must leave the tool window's.
  if (!GetDataMan()) return;
  if (TRAdminList_Map* maps = Maps()) {
    int key = 0;
    DMan()->ObjIterInit(MapClass, key);
    while (DMan()->ObjIterNext(MapClass, key))
      if (NodeRegistry().FindOwned(maps->GetObjectNode(key, 0), this)) maps->SetObjectNode(key, 0, 0);
  }
}

TRAdminList_Map* TfrmMapMaint::Maps() const {
  TRAdminObjList* list = toolhost::GetAdminList(MapClass);
  if (!list && GetDataMan()) list = GetDataMan()->GetObjList(MapClass);
  return dynamic_cast<TRAdminList_Map*>(list);
}

void TfrmMapMaint::showEvent(QShowEvent* event) {
  TfrmMaint::showEvent(event);
  if (FPlaced) return;
  FPlaced = true;
  // A screen too low for the window's height keeps its foot on the screen.
  if (const QScreen* screen = this->screen()) {
    const QRect room = screen->availableGeometry();
    if (frameGeometry().bottom() > room.bottom()) move(x(), std::max(room.top(), room.bottom() - frameGeometry().height()));
  }
}

void TfrmMapMaint::BuildDetails() {
  QWidget* p = DetailPanel;
  auto edit = [p](const char* name, bool readOnly) {
    auto* e = Named(new TQvEdit(p), name);
    e->SetReadOnly(readOnly);
    return e;
  };
  edtMapName = edit("edtMapName", false);
  edtDisplayName = edit("edtDisplayName", false);
  edtDescription = edit("edtDescription", false);
  edtObjKey = edit("edtObjKey", true);
  edtLastModified = edit("edtLastModified", true);
  edtLastModUser = edit("edtLastModUser", true);
  edtVersion = edit("edtVersion", true);
  lblLastModified = NewLabel(p, LastModifiedText);
  cmbFormat = Named(new TQvComboBox(p), "cmbFormat");
  for (const char* f : {"CSV", "SDF", "TSV", "XML"}) cmbFormat->Items().Add(QString::fromLatin1(f));
  cbHeader = Named(new TQvCheckBox(p), "cbHeader");
  cbHeader->SetCaption(QStringLiteral("Header"));
  rgImportRule = Named(new TRadioGroup(p), "rgImportRule");
  rgImportRule->SetCaption(QStringLiteral("Import Rule"));
  rgImportRule->SetItems({QStringLiteral("Create"), QStringLiteral("Update")});
  lbxCategories = Named(new TQvListBox(p), "lbxCategories");
  lbxCategories->setMaximumHeight(52);
  lbxCategories->setMinimumWidth(160);
  btnEditCateg = Named(new TButton(p), "btnEditCateg");
  btnEditCateg->SetCaption(QStringLiteral("Edit categories"));

  auto* g = new QGridLayout;
  auto put = [&](int r, int c, QWidget* label, QWidget* w) {
    g->addWidget(label, r, c);
    g->addWidget(w, r, c + 1);
  };
  put(0, 0, NewLabel(p, QStringLiteral("Name")), edtMapName);
  put(0, 2, NewLabel(p, QStringLiteral("Key")), edtObjKey);
  put(1, 0, NewLabel(p, QStringLiteral("Display Name")), edtDisplayName);
  put(1, 2, lblLastModified, edtLastModified);
  put(2, 0, NewLabel(p, QStringLiteral("Description")), edtDescription);
  put(2, 2, NewLabel(p, QStringLiteral("Last Modified User")), edtLastModUser);
  put(3, 0, NewLabel(p, QStringLiteral("Format")), cmbFormat);
  put(3, 2, NewLabel(p, QStringLiteral("Version")), edtVersion);
  g->addWidget(cbHeader, 4, 1);
  g->addWidget(rgImportRule, 5, 0, 1, 2);
  auto* categories = new QHBoxLayout;
  categories->addWidget(lbxCategories, 1);
  categories->addWidget(btnEditCateg, 0, Qt::AlignTop);
  g->addWidget(NewLabel(p, QStringLiteral("Categories")), 4, 2, Qt::AlignTop);
  g->addLayout(categories, 4, 3, 2, 1);
  g->setColumnStretch(1, 2);
  g->setColumnStretch(3, 1);
  for (TQvEdit* e : {edtMapName, edtDisplayName, edtDescription}) e->setMinimumWidth(200);
  auto* box = new QVBoxLayout(p);
  box->addLayout(g);

  edtMapName->SetTag(1);
  edtDisplayName->SetTag(2);
  edtDescription->SetTag(3);
  cbHeader->SetTag(5);
  cmbFormat->SetTag(6);
  rgImportRule->SetTag(7);
  lbxCategories->SetTag(13);
  edtVersion->SetTag(14);
  for (TQvEdit* e : {edtMapName, edtDisplayName, edtDescription}) {
    e->OnChange = [this](QObject* s) { AllControlOnChange(s); };
    e->OnExit = [this](QObject* s) { ControlOnExit(s); };
  }
  // Choices are written as they are made.
  cmbFormat->OnChange = [this](QObject* s) { AllControlModifyOnChange(s); };
  cbHeader->OnClick = [this](QObject* s) { AllControlModifyOnChange(s); };
  rgImportRule->OnClick = [this](QObject* s) { AllControlModifyOnChange(s); };
  btnEditCateg->OnClick = [this](QObject*) { btnEditCategClick(); };
}

void TfrmMapMaint::WireTrees() {
  for (TTreeViewDrag* tree : {tvCurrent, tvObsolete}) {
    tree->OnChange = [this](QObject*, TTreeNode* node) { tvCurrentChange(node); };
    tree->OnChanging = [this](QObject*, TTreeNode*, bool& allow) {
      FLabelEditing = false;
      tvChanging(allow);
    };
    tree->OnClick = [this](QObject*) {
      FLabelEditing = false;
      UpdateOpButtons();
    };
    tree->OnExit = [this](QObject*) {
      FLabelEditing = false;
      UpdateOpButtons();
    };
  }
  tvCurrent->OnEditing = [this](QObject*, TTreeNode*, bool& allow) { tvCurrentEditing(allow); };
  tvCurrent->OnEdited = [this](QObject*, TTreeNode* node, QString& text) { tvCurrentEdited(node, text); };
  tvObsolete->OnEditing = [](QObject*, TTreeNode*, bool& allow) { allow = false; };
  pgcListView->OnChanging = [this](QObject*, bool& allow) { tvChanging(allow); };
  pgcListView->OnChange = [this](QObject*) { pgcListViewChange(); };
}

void TfrmMapMaint::FormActivate() {
  TfrmMaint::FormActivate();
  if (auto* host = ToolHost()) host->SetLockButton(MapClass);
  FEditMode = DMan()->IsClassLocked(MapClass);
  if (FPendingTag == 0) RefreshUnlessMending();
  UpdateOpButtons();
}

// ---- Open modes

void TfrmMapMaint::SetDisplay(int classKey, int objKey) {
  TfrmMaint::SetDisplay(classKey, objKey);
  FillListView();
  FEditMode = DMan()->IsClassLocked(MapClass);
  ShowDetails();
}

void TfrmMapMaint::SetModalDisplay(int classKey, int& objKey) {
  const int asked = objKey;  // the base makes a new modal map for 0
  TfrmMaint::SetModalDisplay(classKey, objKey);
  if (asked > 0) {
    LoadCurrentObject();
  } else if (objKey > 0) {
    TRDataMan* dm = DMan();
    const QString name = UniqueNewName(MapClass, objKey, QStringLiteral("New Map %1"));
    dm->SetObjVal(MapClass, objKey, TRAdminList_Map::NameAttr, 0, name);
    dm->SetObjVal(MapClass, objKey, TRAdminList_Map::DisplayNameAttr, 0, name);
    dm->SetObjVal(MapClass, objKey, TRAdminList_Map::DescriptionAttr, 0, QStringLiteral("%1 Description").arg(name));
    dm->SetFull(MapClass, objKey);
    dm->SetModified(MapClass, objKey);
    FModalObj = objKey;
  }
  ShowDetails();
}

// ---- The current map

int TfrmMapMaint::GetObjectKey() {
  if (!FToolMode) return FModalObj;
  return FCurrentNode && FCurrentNode->Level() == 1 ? int(FCurrentNode->Data()) : 0;
}

bool TfrmMapMaint::MapExists() {
  const int key = GetObjectKey();
  return key != 0 && !DMan()->ObjNotFound(MapClass, key);
}

void TfrmMapMaint::GetCurrentObj(int& classKey, int& objKey) {
  classKey = MapClass;
  objKey = MapExists() ? GetObjectKey() : 0;
}

bool TfrmMapMaint::NodeObject(const TTreeNode* node, int& classKey, int& objKey) {
  classKey = MapClass;
  objKey = node && node->Level() == 1 ? int(node->Data()) : 0;
  return objKey > 0;
}

int TfrmMapMaint::MapInt(int factKey) {
  TRDataMan* dm = DMan();
  const int key = GetObjectKey();
  return factKey == TRAdminList_Map::ClassAttr || factKey == TRAdminList_Map::KeyFieldAttr
             ? dm->GetObjRefKey(MapClass, key, factKey)
             : dm->GetObjIntVal(MapClass, key, factKey);
}

int TfrmMapMaint::FieldInt(int factKey, int index) {
  TRDataMan* dm = DMan();
  const int key = GetObjectKey();
  return factKey == TRAdminList_Map::FieldFactAttr || factKey == TRAdminList_Map::FieldLookupAttr
             ? dm->GetObjChildRefKey(MapClass, key, factKey, index)
             : dm->GetObjChildIntVal(MapClass, key, factKey, index);
}

int TfrmMapMaint::FieldCount() { return MapExists() ? MapInt(TRAdminList_Map::FieldCountAttr) : 0; }

// ---- Trees

bool TfrmMapMaint::ClassQualifies(int classKey) {
  TRDataMan* dm = DMan();
  return !dm->ObjNotFound(ClassOfClasses, classKey) && !dm->IsObsolete(ClassOfClasses, classKey) &&
         dm->IsClassFactBased(classKey) && !dm->IsClassExternal(classKey);
}

TTreeNode* TfrmMapMaint::ClassNode(TTreeView* tree, int classKey) const {
  for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNextSibling())
    if (int(n->Data()) == classKey) return n;
  return nullptr;
}

TTreeNode* TfrmMapMaint::AddClassNode(TTreeView* tree, int classKey) {
  return AddNodeSorted(tree, nullptr, classKey, ClassNameOf(classKey));
}

void TfrmMapMaint::RememberNode(int mapKey, TTreeNode* node) {
  if (TRAdminList_Map* maps = Maps()) maps->SetObjectNode(mapKey, 0, node ? NodeRegistry().Add(this, node) : 0);
}

void TfrmMapMaint::FillListView() {
  Traced trace(this, "FillListView");
  const FlagScope filling(FFillingTrees);
  TRDataMan* dm = DMan();
  tvCurrent->Items().BeginUpdate();
  tvObsolete->Items().BeginUpdate();
  NodeRegistry().ForgetOwner(this);
  tvCurrent->Items().Clear();
  tvObsolete->Items().Clear();
  FCurrentNode = nullptr;
  int cls = 0;
  dm->ObjIterInit(ClassOfClasses, cls);
  while (dm->ObjIterNext(ClassOfClasses, cls))
    if (ClassQualifies(cls)) tvCurrent->Items().AddObject(nullptr, ClassNameOf(cls), cls);
  int key = 0;
  dm->ObjIterInit(MapClass, key);
  while (dm->ObjIterNext(MapClass, key)) {
    QString name;
    if (dm->GetObjStrValRC(MapClass, key, TRAdminList_Map::NameAttr, name) != 0) continue;
    const int mapClass = dm->GetObjRefKey(MapClass, key, TRAdminList_Map::ClassAttr);
    TTreeNode* node = nullptr;
    if (dm->IsObsolete(MapClass, key)) {
      if (dm->ObjNotFound(ClassOfClasses, mapClass) || dm->IsObsolete(ClassOfClasses, mapClass)) continue;
      TTreeNode* parent = ClassNode(tvObsolete, mapClass);
      if (!parent) parent = tvObsolete->Items().AddObject(nullptr, ClassNameOf(mapClass), mapClass);
      node = tvObsolete->Items().AddChildObjectSorted(parent, name, key);
    } else if (TTreeNode* parent = ClassNode(tvCurrent, mapClass)) {
      node = tvCurrent->Items().AddChildObjectSorted(parent, name, key);
    }
    RememberNode(key, node);
  }
  tvCurrent->AlphaSort();
  tvObsolete->AlphaSort();
  tvCurrent->Items().EndUpdate();
  tvObsolete->Items().EndUpdate();
}

void TfrmMapMaint::SelectNeighbourOf(TTreeNode* node) {
  if (node != FCurrentNode && !node->Selected()) return;
  TTreeNode* next = GetNeighbourNode(node);
  FCurrentNode = next && next->Level() == 1 ? next : nullptr;
  const FlagScope filling(FFillingTrees);
  if (next) SelectNode(next, false);
  else node->TreeView()->SetSelected(nullptr);
}

void TfrmMapMaint::RefreshListView() {
  Traced trace(this, "RefreshTree");
  TRDataMan* dm = DMan();
  tvCurrent->Items().BeginUpdate();
  tvObsolete->Items().BeginUpdate();
  int cls = 0;
  dm->ObjIterInit(ClassOfClasses, cls);
  while (dm->ObjIterNext(ClassOfClasses, cls))
    if (ClassQualifies(cls) && !ClassNode(tvCurrent, cls)) AddClassNode(tvCurrent, cls);
  for (TTreeNode* n = tvCurrent->Items().GetFirstNode(); n;) {
    TTreeNode* next = n->GetNextSibling();
    const int k = int(n->Data());
    if (n->Count() == 0 && (dm->ObjNotFound(ClassOfClasses, k) || dm->IsObsolete(ClassOfClasses, k))) {
      if (FCurrentNode && FCurrentNode->Parent() == n) FCurrentNode = nullptr;
      n->Delete();
    }
    n = next;
  }
  int key = 0;
  dm->ObjIterInit(MapClass, key);
  while (dm->ObjIterNext(MapClass, key)) {
    if (key <= 0) continue;
    QString name;
    dm->GetObjectName(MapClass, key, name);
    const bool obsolete = dm->IsObsolete(MapClass, key);
    const int mapClass = dm->GetObjRefKey(MapClass, key, TRAdminList_Map::ClassAttr);
    TTreeNode* node = FindNode(MapClass, key);
    auto addUnder = [&](TTreeView* tree) -> TTreeNode* {
      TTreeNode* parent = ClassNode(tree, mapClass);
      if (!parent && tree == tvObsolete && !dm->ObjNotFound(ClassOfClasses, mapClass))
        parent = AddClassNode(tvObsolete, mapClass);
      return parent ? AddNodeSorted(tree, parent, key, name) : nullptr;
    };
    if (node && obsolete && node->TreeView() == tvCurrent) {
      SelectNeighbourOf(node);
      NodeRegistry().ForgetNode(this, node);
      node->Delete();
      node = addUnder(tvObsolete);
    } else if (node && !obsolete && node->TreeView() == tvObsolete) {
      SelectNeighbourOf(node);
      TTreeNode* parent = node->Parent();
      NodeRegistry().ForgetNode(this, node);
      node->Delete();
      if (parent && parent->Count() == 0) parent->Delete();
      node = addUnder(tvCurrent);
    } else if (node) {
      if (node->Text() != name) node->SetText(name);
    } else {
      node = addUnder(obsolete ? tvObsolete : tvCurrent);
    }
    RememberNode(key, node);
  }
  tvCurrent->AlphaSort();
  tvObsolete->AlphaSort();
  tvCurrent->Items().EndUpdate();
  tvObsolete->Items().EndUpdate();
}

TTreeNode* TfrmMapMaint::MoveNode(TTreeNode* node, TTreeNode* target) {
  TTreeNode* added = AddNodeSorted(target->TreeView(), target, node->Data(), node->Text());
  if (node == FCurrentNode) SelectNeighbourOf(node);
  TTreeNode* parent = node->Parent();
  const bool lastInObsolete = node->TreeView() == tvObsolete && parent && parent->Count() == 1;
  NodeRegistry().ForgetNode(this, node);
  node->Delete();
  if (lastInObsolete) parent->Delete();
  return added;
}

void TfrmMapMaint::tvCurrentChange(TTreeNode* node) {
  if (FFillingTrees) return;
  FCurrentNode = node && node->Level() == 1 && node->Data() ? node : nullptr;
  if (FCurrentNode) LoadCurrentObject();
  ShowDetails();
  UpdateOpButtons();
}

void TfrmMapMaint::tvChanging(bool& allow) {
  if (FFillingTrees || !MapExists()) return;
  if (FPendingTag == 0 && !DMan()->IsModified(MapClass, GetObjectKey())) return;
  allow = ValidateChanges();
  if (!allow) ShowValidationError();
}

void TfrmMapMaint::pgcListViewChange() {
  TTreeViewDrag* tree = GetTree(MapClass, IsObsoletePageActive());
  lblLastModified->SetCaption(IsObsoletePageActive() ? ObsoleteDateText : LastModifiedText);
  tvCurrentChange(tree->Selected());
}

void TfrmMapMaint::tvCurrentEditing(bool& allow) {
  FLabelEditing = true;
  if (!StartUpdate(MapClass, GetObjectKey()) || !MapExists()) {
    allow = false;
    FLabelEditing = false;
    ShowDetails();
    UpdateOpButtons();
    return;
  }
  FPendingTag = tvCurrent->Tag();
  UpdateOpButtons();
}

void TfrmMapMaint::tvCurrentEdited(TTreeNode* node, QString& text) {
  FLabelEditing = false;
  if (SetObjectText(tvCurrent->Tag(), text.trimmed(), 0)) {
    FPendingTag = 0;
    const QScopedValueRollback displaying(FDisplaying, true);
    edtMapName->SetText(text.trimmed());
    text = text.trimmed();
  } else {
    ShowValidationError();
    FPendingTag = 0;
    QString name;
    DMan()->GetObjectName(MapClass, GetObjectKey(), name);
    text = name;
    if (node) node->SetText(name);
    tvCurrent->SetFocus();
  }
  UpdateOpButtons();
}

void TfrmMapMaint::ControlOnExit(QObject* sender) {
  const int tag = vcl::TagOf(sender);
  // A refused text left as it was reopened goes without another word: the cell shows the field again.
  const bool reopened = std::exchange(FReopenedTag, 0) == tag && tag != FPendingTag;
  if (reopened) FillFieldRow(grdMapFields->Row());
  if (tag != FPendingTag || DataChangeControl(sender)) {
    FPendingTag = 0;
  } else {
    // A grid editor goes with the redisplay, its refused text with it: it must not be written again on the way.
    const bool gridEditor = tag >= 8 && tag <= 12;
    const bool unknownFact = FValidationError == 15;
    const int row = grdMapFields->Row();
    // A typed text the cell refused comes back in its editor, for mending.
    const QString typed = tag == 12 ? edtMapFieldWidth->Text() : tag == 10 ? edtMapFieldHdrText->Text() : QString();
    if (gridEditor) FPendingTag = 0;
    ReportRefusal();
    ShowDetails();
    if (unknownFact) ReopenFactCell(row);
    else if (tag == 12 || tag == 10) ReopenTextCell(tag == 12 ? colWidth : colHeader, row, typed);
    auto* control = dynamic_cast<TControl*>(sender);
    if (!gridEditor && control && control->CanFocus()) control->SetFocus();
  }
  UpdateOpButtons();
}

// ---- Details

void TfrmMapMaint::ShowDetails() {
  Traced trace(this, "ShowDetails");
  const FlagScope displaying(FDisplaying);
  TRDataMan* dm = DMan();
  if (!MapExists()) {
    for (TQvEdit* e : {edtObjKey, edtMapName, edtDisplayName, edtLastModified, edtLastModUser, edtDescription, edtVersion})
      e->SetText(QString());
    lbxCategories->Clear();
    cbHeader->SetChecked(false);
    cmbFormat->SetItemIndex(-1);
    rgImportRule->SetItemIndex(-1);
    RefreshFieldGrid();
  } else {
    const int key = GetObjectKey();
    QString text;
    dm->GetObjectName(MapClass, key, text);
    edtMapName->SetText(text);
    if (FToolMode && FCurrentNode && FCurrentNode->Text() != text) FCurrentNode->SetText(text);
    dm->GetObjStrVal(MapClass, key, TRAdminList_Map::DisplayNameAttr, text);
    edtDisplayName->SetText(text);
    edtObjKey->SetText(QString::number(key));
    const bool obsolete = dm->IsObsolete(MapClass, key);
    lblLastModified->SetCaption(obsolete ? ObsoleteDateText : LastModifiedText);
    dm->GetObjStrVal(MapClass, key,
                     obsolete ? TRAdminList_Map::ObsoleteDateAttr : TRAdminList_Map::LastModifiedAttr, text);
    edtLastModified->SetText(text);
    const int user = dm->GetObjRefKey(MapClass, key, TRAdminList_Map::LastModUserAttr);
    text.clear();
    if (user >= 1 && user != IntNull) {
      dm->GetFullObject(UserClass, user, false, false);
      dm->GetObjStrVal(UserClass, user, UserLoginFact, text);
    }
    edtLastModUser->SetText(text);
    dm->GetObjStrVal(MapClass, key, TRAdminList_Map::DescriptionAttr, text);
    edtDescription->SetText(text);
    dm->GetObjStrVal(MapClass, key, TRAdminList_Map::VersionAttr, text);
    edtVersion->SetText(text);
    dm->GetObjStrVal(MapClass, key, TRAdminList_Map::CategoriesAttr, text);
    lbxCategories->Clear();
    for (const QString& c : SplitCategories(StripCategoryDelimiters(text))) lbxCategories->Add(c);
    const int format = MapInt(TRAdminList_Map::FormatAttr);
    cmbFormat->SetItemIndex(cmbFormat->Items().IndexOf(
        format >= 1 && format <= 4 ? QStringList{"CSV", "SDF", "TSV", "XML"}.at(format - 1) : QString()));
    cbHeader->SetChecked(MapInt(TRAdminList_Map::HeaderAttr) != 0);
    if (format == FormatXml)
      rgImportRule->SetItemIndex(-1);
    else
      rgImportRule->SetItemIndex(MapInt(TRAdminList_Map::KeyFieldAttr) != 0 ? 1 : 0);
    RefreshFieldGrid();
  }
  EnableControls();
}

void TfrmMapMaint::EnableControls() {
  TRDataMan* dm = DMan();
  const int key = GetObjectKey();
  const bool shown = MapExists() && (!FToolMode || (FCurrentNode && FCurrentNode->Level() == 1));
  const bool readOnly = FReadOnly || !shown || dm->IsObsolete(MapClass, key) || !FEditMode ||
                        dm->IsSystemObject(MapClass, key, true);
  for (QWidget* w : std::initializer_list<QWidget*>{edtMapName, edtDisplayName, edtDescription, cbHeader, cmbFormat,
                                                    lbxCategories, edtObjKey, edtLastModified, edtLastModUser,
                                                    edtVersion, grdMapFields})
    w->setEnabled(shown);
  rgImportRule->setEnabled(shown && MapInt(TRAdminList_Map::FormatAttr) != FormatXml && !readOnly);
  btnEditCateg->setEnabled(shown && !readOnly);
  for (TQvEdit* e : {edtMapName, edtDisplayName, edtDescription}) e->SetReadOnly(readOnly);
  cbHeader->SetReadOnly(readOnly);
  cmbFormat->SetReadOnly(readOnly);
  lbxCategories->SetReadOnly(readOnly);
  TResGridOptions options = grdMapFields->ResGridOptions();
  if (readOnly) {
    FCellOptions = {coAllowSelect};
    options = options - TResGridOptions{goAllowNewRows, goAllowMoveRows};
  } else {
    FCellOptions = {coShowCtrl, coAllowSelect};
    options = options + TResGridOptions{goAllowNewRows, goAllowMoveRows};
  }
  grdMapFields->SetResGridOptions(options);
  grdMapFields->SetReadOnly(readOnly);
  if (readOnly) grdMapFields->HideColumnControl();
}

// ---- Operation buttons

void TfrmMapMaint::UpdateOpButtons() {
  for (TTreeView* tree : {static_cast<TTreeView*>(tvCurrent), static_cast<TTreeView*>(tvObsolete)})
    tree->viewport()->update();
  TRDataMan* dm = DMan();
  quint16 mask;
  if (!FEditMode) {
    mask = 776;
  } else if (!MapExists()) {
    mask = 770;
  } else {
    const int key = GetObjectKey();
    // A label edit left with Esc reports no end: the tree itself says whether one is open.
    auto* active = dynamic_cast<TTreeView*>(ActiveControl());
    const bool tree = active && !active->IsEditing();
    const bool created = dm->IsCreated(MapClass, key), modified = dm->IsModified(MapClass, key);
    if (dm->IsObsolete(MapClass, key))
      mask = tree ? (created ? 834 : modified ? 866 : 802) : (created ? 846 : modified ? 878 : 814);
    else if (created)
      mask = tree ? 970 : 990;
    else if (modified)
      mask = tree ? 1002 : 1022;
    else
      mask = tree ? 938 : 958;
    if (dm->IsLocked(MapClass, key)) mask |= obUndo;
  }
  FOpButtons = mask;
  toolhost::EnableOpButtons(mask);
  EnablePopup(mask);
}

// ---- Lock, commit, cancel, refresh

int TfrmMapMaint::BeginUpdates(int classKey, int objKey) {
  const int result = TfrmMaint::BeginUpdates(classKey, objKey);
  if (result == 2 && objKey > 0) {
    ReloadObject(classKey, objKey, true);
    ShowDetails();
  }
  return result;
}

void TfrmMapMaint::ClassLocked(int classKey) {
  TfrmMaint::ClassLocked(classKey);
  RefreshListView();
}

void TfrmMapMaint::LockRequested() {
  TfrmMaint::LockRequested();
  LoadCurrentObject();
  ShowDetails();
}

void TfrmMapMaint::CancelComplete() { ShowAsStored(*this); }

void TfrmMapMaint::CommitComplete() { ShowAsStored(*this); }

void TfrmMapMaint::RefreshDisplay() {
  TfrmMaint::RefreshDisplay();
  DMan()->GetNames(MapClass);
  RefreshListView();
  LoadCurrentObject();
  ShowDetails();
}

void TfrmMapMaint::FocusOnError(int classKey, int, int& objKey, const std::vector<quint8>&) {
  if (classKey != MapClass) return;
  if (DMan()->ObjNotFound(MapClass, objKey)) {
    MessageDlg(QStringLiteral("Object %1 is invalid").arg(objKey), mtError, {mbOK}, 0);
    return;
  }
  TTreeNode* node = FindNode(MapClass, objKey);
  if (!node) {
    RefreshListView();
    node = FindNode(MapClass, objKey);
  }
  const bool obsoletePage = IsObsoletePageActive();
  ShowObjectPage(MapClass, objKey);
  if (obsoletePage != IsObsoletePageActive()) pgcListViewChange();
  SelectNode(node, true);
}

// ---- Registration

void RegisterMapTool() {
  RegisterToolWindow(TfrmMapMaint::MapClass, [](QObject* owner, int classKey, int tabClass, int& objKey, int mode) {
    return TfrmMaint::Create<TfrmMapMaint>(owner, classKey, tabClass, objKey, {static_cast<quint8>(mode)});
  });
}
