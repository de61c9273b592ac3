#include "src/tools/classdata/ClassData.h"

#include <QGridLayout>

#include "platform/db/DataSource.h"
#include "src/comp/RConfigObjGrid.h"
#include "src/comp/RConfigObjSet.h"
#include "src/comp/TandryStringGrid.h"
#include "src/data/FactKeys.h"
#include "src/data/RDataMan.h"
#include "src/data/RNodeRegistry.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/toolkit/DetailGrid.h"
#include "src/toolkit/ToolHost.h"
#include "src/tools/classdata/RemoteFrames.h"

RTL_CLASS_IMPL(TfrmClassData, TfrmMaint)

using namespace factkeys;

namespace {

constexpr int ParamClass = 8, CategoryClass = 170, FactStateClass = 64;
constexpr int MsgNoRight = 41769, ParamProductName = 89;

// Class definition values the tool shows.
enum : int {
  cvName = 10001, cvDisplayName = 10002, cvSecurityGroup = 10003, cvPrimaryKeyCol = 10004, cvThisParam = 10006,
  cvDescription = 10007, cvTypeFact = 10008, cvObsoleteFact = 10010, cvSecGroupFact = 10011, cvAssocA = 10012,
  cvAssocB = 10013, cvNameFact = 10014, cvDisplayNameFact = 10015, cvDescriptionFact = 10016, cvUsage = 10017,
  cvObsoleteDate = 10019, cvCoreKeyLimit = 10022, cvDefaultSearch = 10023, cvDataTabChanged = 10027,
  cvStatusFact = 10031, cvTable = 10032, cvDefaultTableGiven = 10048, cvKeyless = 10049, cvLastModUserFact = 10050,
  cvLastModifiedFact = 10051, cvCategoriesFact = 10052, cvVersionFact = 10053, cvLastModUser = 10054,
  cvLastModified = 10055, cvCategories = 10056, cvVersion = 10057
};

// Usage bits.
enum : int {
  ubExtensible = 2, ubStatic = 16, ubCached = 32, ubConfig = 64, ubStructured = 128, ubExternal = 256,
  ubAdminStatic = 512, ubShared = 1024, ubKeyAdjusted = 8192
};

TTabSheet* AddPage(TPageControl* pages, const char* name, const QString& caption, int helpContext) {
  auto* sheet = Named(new TTabSheet(pages), name);
  sheet->SetCaption(caption);
  sheet->SetPageControl(pages);
  sheet->HelpContext = helpContext;
  return sheet;
}

// Enabled and read-only by the kind of control: a read-only check box, combo
// or list box takes its kind's read-only look.
void SetState(QWidget* w, bool enabled, bool readOnly) {
  if (auto* c = dynamic_cast<TControl*>(w)) c->SetEnabled(enabled);
  else w->setEnabled(enabled);
  if (auto* e = dynamic_cast<TQvEdit*>(w)) e->SetReadOnly(readOnly);
  else if (auto* m = dynamic_cast<TQvMemo*>(w)) m->SetReadOnly(readOnly);
  else if (auto* b = dynamic_cast<TQvCheckBox*>(w)) b->SetReadOnly(readOnly);
  else if (auto* c = dynamic_cast<TQvComboBox*>(w)) c->SetReadOnly(readOnly);
  else if (auto* l = dynamic_cast<TQvListBox*>(w)) l->SetReadOnly(readOnly);
  else if (auto* z = dynamic_cast<tZoomButton*>(w)) z->SetReadOnly(readOnly);
}

// The item of a picker whose attached key is key, -1 when none.
int IndexOfKey(TComboItems items, int key) {
  for (int i = 0; i < items.Count(); ++i)
    if (items.Objects(i) == key) return i;
  return -1;
}

TTreeNode* OwnedNode(int id, const void* owner) { return static_cast<TTreeNode*>(NodeRegistry().FindOwned(id, owner)); }

}  // namespace

void RegisterClassTool() {
  RegisterToolWindow(ClassClass, [](QObject* owner, int classKey, int tabClass, int& objKey, int mode) {
    return TfrmMaint::Create<TfrmClassData>(owner, classKey, tabClass, objKey, {static_cast<quint8>(mode)});
  });
}

QString UsageBitsText(int bits, int width) {
  QString text(width, QLatin1Char('0'));
  for (int i = 0; i < width; ++i)
    if (bits & (1 << i)) text[width - 1 - i] = QLatin1Char('1');
  return text;
}

quint16 ClassToolMask(const TClassToolSituation& s) {
  if (s.DataPage) {
    if (!s.ClassExists || s.Obsolete || s.DataReadOnly || !s.DataOpen) return 768;
    const quint16 noUndo = s.DataNothingToUndo && !s.DataEditing ? obUndo : 0;
    if (s.DataNoRows) return 832 & ~noUndo;
    return (s.DataEditing ? 1022 : 1002) & ~noUndo;
  }
  if (!s.UpdateMode) return 776;
  if (!s.ClassExists) return 770;
  if (s.TreeFocused) {
    if (s.Obsolete) return s.Created ? 834 : s.Modified ? 866 : 802;
    return s.Created ? 970 : s.System ? 778 : s.Modified ? 1002 : 938;
  }
  if (s.Obsolete) return s.Created ? 846 : s.Modified ? 878 : 814;
  return s.Created ? 990 : s.Modified ? 1022 : 958;
}

// ---- Creation

TfrmClassData::TfrmClassData(QObject* owner) : TfrmMaint(owner) {
  setObjectName(QStringLiteral("frmClassData"));
  SetCaption(QStringLiteral("Class and Data Tool"));
  BuildControls();
  BuildStoragePage();
  BuildRemotePages();
  WireControls();
  FormCreate();
}

void TfrmClassData::BuildControls() {
  TabSheet1->SetCaption(QStringLiteral("Class"));
  TabSheet2->SetCaption(QStringLiteral("Detail"));
  TabSheet2->HelpContext = 10048;
  TDetailGrid detail(DetailPanel);
  auto label = [&](QWidget* parent, const QString& caption) {
    auto* l = new TLabel(parent);
    l->SetCaption(caption);
    return l;
  };
  auto edit = [&](QWidget* parent, const char* name) { return Named(new TQvEdit(parent), name); };
  auto button = [&](QWidget* parent, const char* name, const QString& caption) {
    auto* b = Named(new TButton(parent), name);
    b->SetCaption(caption);
    return b;
  };
  auto zoom = [&](QWidget* parent, const char* name, bool sorted) {
    auto* z = Named(new tZoomButton(parent), name);
    z->SetStyle(csDropDownList);
    z->SetSorted(sorted);
    return z;
  };
  // A check box and the picker it switches, side by side in one cell.
  auto switched = [&](QWidget* check, QWidget* picker) {
    auto* box = new QWidget(DetailPanel);
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    check->setParent(box);
    picker->setParent(box);
    h->addWidget(check);
    h->addWidget(picker, 1);
    return box;
  };

  edtClassName = edit(DetailPanel, "edtClassName");
  edtClassKey = edit(DetailPanel, "edtClassKey");
  detail.Put(label(DetailPanel, QStringLiteral("Name")), edtClassName, label(DetailPanel, QStringLiteral("Key")),
             edtClassKey);
  edtDisplayName = edit(DetailPanel, "edtDisplayName");
  cmbSecurityGroup = Named(new TQvComboBox(DetailPanel), "cmbSecurityGroup");
  cmbSecurityGroup->SetStyle(csDropDownList);
  detail.Put(label(DetailPanel, QStringLiteral("Display Name")), edtDisplayName,
             label(DetailPanel, QStringLiteral("Security Group")), cmbSecurityGroup);
  // Rows of two pairs where one would leave half the width empty: the page shows whole at 1280 x 800.
  edtClassDesc = edit(DetailPanel, "edtClassDesc");
  zbtDispNameFact = zoom(DetailPanel, "zbtDispNameFact", false);
  detail.Put(label(DetailPanel, QStringLiteral("Description")), edtClassDesc,
             label(DetailPanel, QStringLiteral("Display Name Fact")), zbtDispNameFact);

  auto* flags = new TGroupBox(DetailPanel);
  flags->SetCaption(QStringLiteral("Class Usage"));
  auto* flagBox = new QGridLayout(flags);
  chkClassStruct = detail.Check(flags, "chkClassStruct", QStringLiteral("Structured"));
  chkClassCached = detail.Check(flags, "chkClassCached", QStringLiteral("Cached"));
  chkClassDynamic = detail.Check(flags, "chkClassDynamic", QStringLiteral("Dynamic"));
  chkClassExternal = detail.Check(flags, "chkClassExternal", QStringLiteral("External"));
  chkClassAdminStatic = detail.Check(flags, "chkClassAdminStatic", QStringLiteral("AdminStatic"));
  chkClassShared = detail.Check(flags, "chkClassShared", QStringLiteral("Shared"));
  chkClassKeyAdjusted = detail.Check(flags, "chkClassKeyAdjusted", QStringLiteral("Key Adjusted"));
  chkLastModDetails = detail.Check(flags, "chkLastModDetails", QStringLiteral("Last Modified Details"));
  chkClassDescF = detail.Check(flags, "chkClassDescF", QStringLiteral("Description Fact"));
  int i = 0;
  for (QWidget* w : std::initializer_list<QWidget*>{chkClassStruct, chkClassCached, chkClassDynamic, chkClassExternal,
                                                    chkClassAdminStatic, chkClassShared, chkClassKeyAdjusted,
                                                    chkLastModDetails, chkClassDescF}) {
    flagBox->addWidget(w, i / 5, i % 5);
    ++i;
  }
  detail.PutWide(flags);

  chkClassTypeF = detail.Check(DetailPanel, "chkClassTypeF", QStringLiteral("Use Type Fact"));
  zbtClassTypeF = zoom(DetailPanel, "zbtClassTypeF", false);
  zbtClassStatusF = zoom(DetailPanel, "zbtClassStatusF", true);
  detail.Put(label(DetailPanel, QStringLiteral("Type Fact")), switched(chkClassTypeF, zbtClassTypeF),
             label(DetailPanel, QStringLiteral("Status Fact")), zbtClassStatusF);
  chkCategF = detail.Check(DetailPanel, "chkCategF", QStringLiteral("Use Categories Fact"));
  zbtCategF = zoom(DetailPanel, "zbtCategF", true);
  chkVersionF = detail.Check(DetailPanel, "chkVersionF", QStringLiteral("Use Version Fact"));
  zbtVersionF = zoom(DetailPanel, "zbtVersionF", true);
  detail.Put(label(DetailPanel, QStringLiteral("Categories Fact")), switched(chkCategF, zbtCategF),
             label(DetailPanel, QStringLiteral("Version Fact")), switched(chkVersionF, zbtVersionF));

  auto* naming = new TGroupBox(DetailPanel);
  naming->SetCaption(QStringLiteral("Naming Method"));
  auto* namingBox = new QGridLayout(naming);
  chkClassNSysG = detail.Check(naming, "chkClassNSysG", QStringLiteral("System Generated"));
  memClassNExpr = Named(new TQvMemo(naming), "memClassNExpr");
  memClassNExpr->setFixedHeight(40);
  edtClassNPad = edit(naming, "edtClassNPad");
  edtClassNPad->setMaximumWidth(80);
  namingBox->addWidget(chkClassNSysG, 0, 0);
  namingBox->addWidget(label(naming, QStringLiteral("Integer Padding")), 0, 1);
  namingBox->addWidget(edtClassNPad, 0, 2);
  namingBox->addWidget(label(naming, QStringLiteral("String Expression")), 0, 3);
  namingBox->addWidget(memClassNExpr, 0, 4);
  namingBox->setColumnStretch(4, 1);
  detail.PutWide(naming);

  edtClassTableName = edit(DetailPanel, "edtClassTableName");
  btnClassTableName = button(DetailPanel, "btnClassTableName", QStringLiteral("..."));
  detail.Put(label(DetailPanel, QStringLiteral("Table Name")), detail.Pair(edtClassTableName, btnClassTableName));
  edtClassAssocA = edit(DetailPanel, "edtClassAssocA");
  btnClassAssocA = button(DetailPanel, "btnClassAssocA", QStringLiteral("..."));
  edtClassAssocB = edit(DetailPanel, "edtClassAssocB");
  btnClassAssocB = button(DetailPanel, "btnClassAssocB", QStringLiteral("..."));
  detail.Put(label(DetailPanel, QStringLiteral("Association A")), detail.Pair(edtClassAssocA, btnClassAssocA),
             label(DetailPanel, QStringLiteral("Association B")), detail.Pair(edtClassAssocB, btnClassAssocB));
  lbxCategories = Named(new TQvListBox(DetailPanel), "lbxCategories");
  lbxCategories->setFixedHeight(48);
  btnEditCateg = button(DetailPanel, "btnEditCateg", QStringLiteral("Edit categories"));
  detail.Put(label(DetailPanel, QStringLiteral("Categories")), detail.Pair(lbxCategories, btnEditCateg));
  lblLastMod = Named(label(DetailPanel, QStringLiteral("Last Modified")), "lblLastMod");
  edtClassLMod = edit(DetailPanel, "edtClassLMod");
  edtLastModUser = edit(DetailPanel, "edtLastModUser");
  detail.Put(lblLastMod, edtClassLMod, label(DetailPanel, QStringLiteral("Last Modified User")), edtLastModUser);
  edtVersion = edit(DetailPanel, "edtVersion");
  lblDebugOption = Named(label(DetailPanel, QStringLiteral("Debug Option")), "lblDebugOption");
  detail.Put(label(DetailPanel, QStringLiteral("Version")), edtVersion, lblDebugOption, nullptr);
  for (TQvEdit* e : {edtClassKey, edtClassLMod, edtLastModUser, edtVersion}) e->SetReadOnly(true);

  // The diagnostic view.
  pnlDiagnostic = Named(new QWidget(DetailPanel), "pnlDiagnostic");
  auto* diag = new QGridLayout(pnlDiagnostic);
  diag->setContentsMargins(0, 0, 0, 0);
  const std::pair<TQvEdit**, std::pair<const char*, const char*>> diagEdits[] = {
      {&edtClassUsage, {"edtClassUsage", "Usage"}}, {&Edit1, {"Edit1", "Primary Key Col"}},
      {&Edit2, {"Edit2", "This Param"}},           {&Edit3, {"Edit3", "Last Mod Fact"}},
      {&Edit4, {"Edit4", "Obsolete Fact"}},        {&Edit5, {"Edit5", "Security Group Fact"}},
      {&edtNameFact, {"edtNameFact", "Name Fact"}}, {&edtNameStrF, {"edtNameStrF", "Name Str Fact"}},
      {&edtNameIntF, {"edtNameIntF", "Name Int Fact"}}, {&Edit9, {"Edit9", "Default Search"}},
      {&edtClassDescKey, {"edtClassDescKey", "Description Fact"}},
      {&edtClassDispNKey, {"edtClassDispNKey", "Display Name Fact"}}};
  i = 0;
  for (const auto& [field, names] : diagEdits) {
    *field = edit(pnlDiagnostic, names.first);
    (*field)->SetReadOnly(true);
    diag->addWidget(label(pnlDiagnostic, QLatin1String(names.second)), i / 3, (i % 3) * 2);
    diag->addWidget(*field, i / 3, (i % 3) * 2 + 1);
    ++i;
  }
  chkClassExtensible = detail.Check(pnlDiagnostic, "chkClassExtensible", QStringLiteral("Extensible"));
  chkConfig = detail.Check(pnlDiagnostic, "chkConfig", QStringLiteral("Config"));
  CheckBox4 = detail.Check(pnlDiagnostic, "CheckBox4", QStringLiteral("Created"));
  CheckBox5 = detail.Check(pnlDiagnostic, "CheckBox5", QStringLiteral("Moded"));
  CheckBox6 = detail.Check(pnlDiagnostic, "CheckBox6", QStringLiteral("Locked"));
  CheckBox7 = detail.Check(pnlDiagnostic, "CheckBox7", QStringLiteral("ObjMod"));
  CheckBox8 = detail.Check(pnlDiagnostic, "CheckBox8", QStringLiteral("Include Config"));
  const int boxRow = (i + 2) / 3;
  int col = 0;
  for (TQvCheckBox* c : {chkClassExtensible, chkConfig, CheckBox4, CheckBox5, CheckBox6, CheckBox7}) {
    c->SetReadOnly(true);  // states, nobody edits them
    diag->addWidget(c, boxRow + col / 6, col % 6);
    ++col;
  }
  diag->addWidget(CheckBox8, boxRow + 1, 0);
  detail.PutWide(pnlDiagnostic);
  detail.Finish();

  // The Data page is there for the pages' order and help; it stays hidden in this version.
  tabStructure = AddPage(pgcDetail, "tabStructure", QStringLiteral("Structure"), 10049);
  auto* structure = new QGridLayout(tabStructure);
  edtStructAlias = edit(tabStructure, "edtStructAlias");
  lbxStructAvail = Named(new TQvListBox(tabStructure), "lbxStructAvail");
  lbxStructLevel = Named(new TQvListBox(tabStructure), "lbxStructLevel");
  btnStructZoom = button(tabStructure, "btnStructZoom", QStringLiteral("..."));
  btnAddStruct = button(tabStructure, "btnAddStruct", QStringLiteral(">"));
  btnRemoveStruct = button(tabStructure, "btnRemoveStruct", QStringLiteral("<"));
  btnTopStruct = button(tabStructure, "btnTopStruct", QStringLiteral("Top"));
  btnUpStruct = button(tabStructure, "btnUpStruct", QStringLiteral("Up"));
  btnDownStruct = button(tabStructure, "btnDownStruct", QStringLiteral("Down"));
  btnBottomStruct = button(tabStructure, "btnBottomStruct", QStringLiteral("Bottom"));
  structure->addWidget(label(tabStructure, QStringLiteral("Alias Fact")), 0, 0);
  structure->addWidget(edtStructAlias, 0, 1, 1, 2);
  structure->addWidget(label(tabStructure, QStringLiteral("Available Fact")), 1, 0);
  structure->addWidget(label(tabStructure, QStringLiteral("Structured Level")), 1, 2);
  structure->addWidget(lbxStructAvail, 2, 0, 8, 1);
  int b = 2;
  for (TButton* btn : {btnStructZoom, btnAddStruct, btnRemoveStruct, btnTopStruct, btnUpStruct, btnDownStruct,
                       btnBottomStruct})
    structure->addWidget(btn, b++, 1);
  structure->setRowStretch(b, 1);
  structure->addWidget(lbxStructLevel, 2, 2, 8, 1);
  structure->setColumnStretch(0, 1);
  structure->setColumnStretch(2, 1);
  tabStorage = AddPage(pgcDetail, "tabStorage", QStringLiteral("Local Storage"), 10050);
  tabRemoteTable = AddPage(pgcDetail, "tabRemoteTable", QStringLiteral("Remote Table"), 10051);
  tabRemoteSysFacts = AddPage(pgcDetail, "tabRemoteSysFacts", QStringLiteral("Remote System Facts"), 10052);
  tabRemoteFacts = AddPage(pgcDetail, "tabRemoteFacts", QStringLiteral("Remote Facts"), 10053);
  tabData = AddPage(pgcDetail, "tabData", QStringLiteral("Data"), 10054);
  tabData->SetTabVisible(false);

  if (auto* split = qobject_cast<QBoxLayout*>(TabSheet1->layout())) {
    split->setStretch(0, 1);
    split->setStretch(1, 3);
  }
}

void TfrmClassData::BuildRemotePages() {
  rmRemoteTable1 = Named(new TrmRemoteTable(tabRemoteTable), "rmRemoteTable1");
  rmRemoteSysFacts1 = Named(new TrmRemoteSysFacts(tabRemoteSysFacts), "rmRemoteSysFacts1");
  rmRemoteFacts1 = Named(new TrmRemoteFacts(tabRemoteFacts), "rmRemoteFacts1");
  for (auto [page, frame] : {std::pair<TTabSheet*, TrmBaseFrame*>{tabRemoteTable, rmRemoteTable1},
                             {tabRemoteSysFacts, rmRemoteSysFacts1},
                             {tabRemoteFacts, rmRemoteFacts1}}) {
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(frame);
  }
  // The buttons that open the Fact Tool go through the window's own check of the right.
  rmRemoteFacts1->btnCreateFact->OnClick = [this](QObject*) { rmRemoteFacts1btnCreateFactClick(); };
  rmRemoteFacts1->btnRem3FactZoom->OnClick = [this](QObject*) { rmRemoteFacts1btnRem3FactZoomClick(); };
  rmRemoteSysFacts1->zbnRemStaDateFact->OnButtonClick = [this](QObject*) {
    rmRemoteSysFacts1zbnRemStaDateFactButtonClick();
  };
  rmRemoteSysFacts1->zbnRemEndDateFact->OnButtonClick = [this](QObject*) {
    rmRemoteSysFacts1zbnRemEndDateFactButtonClick();
  };
}

// ---- Framework operations

void TfrmClassData::SetDisplay(int classKey, int objKey) {
  TfrmMaint::SetDisplay(classKey, objKey);
  FToolMode = true;
  FillListView();
  ShowDetails();
}

void TfrmClassData::SetModalDisplay(int classKey, int& objKey) {
  TfrmMaint::SetModalDisplay(classKey, objKey);
  if (classKey == ClassClass) {
    FillSecurityGroups();
    ShowDetails();
  }
}

int TfrmClassData::GetObjectKey() {
  if (!FToolMode) return FModalObj;
  return FCurrentNode ? static_cast<int>(FCurrentNode->Data()) : 0;
}

bool TfrmClassData::ClassExists(int classKey) { return classKey > 0 && !GetDataMan()->ObjNotFound(ClassClass, classKey); }

bool TfrmClassData::CanLock() {
  if (pgcDetail->ActivePage() == tabData) return !IsDataReadOnly();
  return TfrmMaint::CanLock();
}

void TfrmClassData::LoadCurrentObject() {
  TfrmMaint::LoadCurrentObject();
  if (ClassExists(GetObjectKey())) PrepareStorageColumns();
}

int TfrmClassData::BeginUpdates(int classKey, int objKey) {
  int result = TfrmMaint::BeginUpdates(classKey, objKey);
  if (result == 2) {
    ReloadObject(classKey, objKey, true);
    RefreshListView();
    ShowDetails();
  }
  if (classKey == ClassClass && result != 0 && !StartUpdate(FactClass, WholeClassKey)) result = 0;
  ShowClassLockState();
  TRDataMan* dm = GetDataMan();
  if (classKey == ClassClass && ClassExists(objKey)) {
    const bool keyless = dm->HasRemoteStorage(objKey);
    if (dm->GetObjIntVal(ClassClass, objKey, cvKeyless) != (keyless ? 1 : 0))
      dm->SetObjVal(ClassClass, objKey, cvKeyless, keyless ? 1 : 0, QString());
  }
  return result;
}

void TfrmClassData::ClassLocked(int classKey) {
  TRDataMan* dm = GetDataMan();
  if (classKey == ClassClass) {
    const int key = GetObjectKey();
    if (FUpdateClass > 0 && key > 0) {
      dm->GetFullObject(ClassClass, key, true, false);
      if (ClassExists(key)) {
        const double t = dm->GetObjectLastUpdate(ClassClass, key);
        const bool obsolete = dm->IsObsolete(ClassClass, key);
        if (FCurrentNode && obsolete && FCurrentNode->TreeView() == tvCurrent) {
          tvCurrent->SetSelected(nullptr);
        } else if (FCurrentNode && !obsolete && FCurrentNode->TreeView() == tvObsolete) {
          tvObsolete->SetSelected(nullptr);
        } else if (t != FUpdateLastUpdate) {
          if (TTreeNode* node = FCurrentNode) {
            node->TreeView()->SetSelected(nullptr);
            SelectNode(node, false);
          } else {
            ShowDetails();
          }
        }
      }
    }
    if (FToolMode) RefreshListView();
  } else if (classKey == FactClass) {
    int cls = 0;
    dm->ObjIterInit(ClassClass, cls);
    while (dm->ObjIterNext(ClassClass, cls)) dm->SetClassFactsLoaded(cls, false);
  } else if (classKey != SearchClass && classKey != ParamClass && ObjSet->Active() && ObjSet->State() == dsBrowse &&
             !ObjSet->InOperation()) {
    ObjSet->Refresh();  // another class: the Data tab's rows (not under the data set's own lock or edit)
  }
}

// ---- Operation buttons

void TfrmClassData::UpdateOpButtons() {
  TRDataMan* dm = GetDataMan();
  TClassToolSituation s;
  const int key = GetObjectKey();
  s.DataPage = pgcDetail->ActivePage() == tabData;
  if (s.DataPage) {
    s.DataOpen = ObjSet->Active();
    s.DataReadOnly = IsDataReadOnly();
    s.DataNoRows = (key > 0 && dm->IsClassFlag4096(key)) || key == 51;
    s.DataEditing = s.DataOpen && (ObjSet->State() == dsEdit || ObjSet->State() == dsInsert);
    s.DataNothingToUndo = s.DataOpen && !DataRowsToUndo();
  }
  s.UpdateMode = FEditMode;
  s.ClassExists = ClassExists(key);
  s.TreeFocused = dynamic_cast<TTreeView*>(ActiveControl()) && !FLabelEditing;
  if (s.ClassExists) {
    s.Obsolete = dm->IsObsolete(ClassClass, key);
    s.Created = dm->IsCreated(ClassClass, key);
    s.System = dm->IsSystemObject(ClassClass, key, true);
    s.Modified = dm->IsModified(ClassClass, key);
  }
  const quint16 mask = ClassToolMask(s);
  FOpButtons = mask;
  toolhost::EnableOpButtons(mask);
  EnablePopup(mask);
}

// ---- Trees

bool TfrmClassData::IsClassListed(int classKey) {
  if (classKey == CategoryClass) return true;
  TRDataMan* dm = GetDataMan();
  return dm->IsClassFactBased(classKey) &&
         (dm->IsClassExtensible(classKey) || FIncludeConfig || !dm->IsClassConfig(classKey));
}

void TfrmClassData::ForgetClassNodes() {
  TRDataMan* dm = GetDataMan();
  int key = 0;
  dm->ObjIterInit(ClassClass, key);
  while (dm->ObjIterNext(ClassClass, key))
    if (OwnedNode(dm->GetObjectNode(ClassClass, key, 0), this)) dm->SetObjectNode(ClassClass, key, 0, 0);
}

TTreeNode* TfrmClassData::ClassNode(int classKey) {
  return OwnedNode(GetDataMan()->GetObjectNode(ClassClass, classKey, 0), this);
}

void TfrmClassData::FillListView() {
  FillSecurityGroups();
  TRDataMan* dm = GetDataMan();
  tvCurrent->Items().BeginUpdate();
  tvObsolete->Items().BeginUpdate();
  {
    const QSignalBlocker quietCurrent(tvCurrent), quietObsolete(tvObsolete);
    ForgetClassNodes();
    for (TTreeView* tree : {static_cast<TTreeView*>(tvCurrent), static_cast<TTreeView*>(tvObsolete)}) {
      for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNext()) NodeRegistry().ForgetNode(this, n);
      tree->Items().Clear();
    }
    FCurrentNode = nullptr;
    int key = 0;
    dm->ObjIterInit(ClassClass, key);
    while (dm->ObjIterNext(ClassClass, key)) {
      if (!IsClassListed(key)) continue;
      QString name;
      dm->GetObjectName(ClassClass, key, name);
      TTreeView* tree = dm->IsObsolete(ClassClass, key) ? static_cast<TTreeView*>(tvObsolete) : tvCurrent;
      TTreeNode* node = tree->Items().AddChildObject(nullptr, name, key);
      dm->SetObjectNode(ClassClass, key, 0, NodeRegistry().Add(this, node));
    }
    tvCurrent->AlphaSort();
    tvObsolete->AlphaSort();
  }
  tvCurrent->Items().EndUpdate();
  tvObsolete->Items().EndUpdate();
}

TTreeNode* TfrmClassData::AddClassNode(TTreeView* tree, int classKey) {
  QString name;
  GetDataMan()->GetObjectName(ClassClass, classKey, name);
  TTreeNode* after = nullptr;
  // A class's node is found by its key: another class may carry the same name.
  for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNextSibling())
    if (static_cast<int>(n->Data()) == classKey) return n;
  for (TTreeNode* n = tree->Items().GetFirstNode(); n && !after; n = n->GetNextSibling())
    if (QString::localeAwareCompare(n->Text().toLower(), name.toLower()) > 0) after = n;
  tvCurrent->Items().BeginUpdate();
  tvObsolete->Items().BeginUpdate();
  TTreeNode* node = after ? tree->Items().InsertObject(after, name, classKey)
                          : tree->Items().AddChildObject(nullptr, name, classKey);
  tvCurrent->Items().EndUpdate();
  tvObsolete->Items().EndUpdate();
  return node;
}

TTreeNode* TfrmClassData::NeighbourNode(TTreeNode* node) {
  if (!node) return nullptr;
  if (TTreeNode* n = node->GetNextSibling()) return n;
  if (TTreeNode* n = node->GetPrevSibling()) return n;
  if (TTreeNode* n = node->GetNextVisible()) return n;
  return node->GetPrevVisible();
}

namespace {
// Takes a node out of its tree: its neighbour is selected when it was, the data manager forgets it.
void DropClassNode(TfrmClassData* form, TTreeNode* node, int classKey) {
  if (node->Selected()) {
    if (TTreeNode* neighbour = form->NeighbourNode(node)) form->SelectNode(neighbour, false);
    else node->TreeView()->SetSelected(nullptr);
  }
  GetDataMan()->SetObjectNode(ClassClass, classKey, 0, 0);
  NodeRegistry().ForgetNode(form, node);
  node->Delete();
}
}  // namespace

void TfrmClassData::MoveClassNode(bool toCurrent, int classKey) {
  tvCurrent->Items().BeginUpdate();
  tvObsolete->Items().BeginUpdate();
  if (TTreeNode* node = ClassNode(classKey)) DropClassNode(this, node, classKey);
  TTreeNode* added = AddClassNode(toCurrent ? static_cast<TTreeView*>(tvCurrent) : tvObsolete, classKey);
  GetDataMan()->SetObjectNode(ClassClass, classKey, 0, NodeRegistry().Add(this, added));
  tvCurrent->Items().EndUpdate();
  tvObsolete->Items().EndUpdate();
}

void TfrmClassData::RefreshListView() {
  TRDataMan* dm = GetDataMan();
  tvCurrent->Items().BeginUpdate();
  tvObsolete->Items().BeginUpdate();
  // Classes that are gone (a new one cancelled or undone) leave the trees.
  for (TTreeView* tree : {static_cast<TTreeView*>(tvCurrent), static_cast<TTreeView*>(tvObsolete)}) {
    std::vector<TTreeNode*> gone;
    for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNextSibling())
      if (!ClassExists(static_cast<int>(n->Data()))) gone.push_back(n);
    for (TTreeNode* n : gone) DropClassNode(this, n, static_cast<int>(n->Data()));
  }
  int key = 0;
  dm->ObjIterInit(ClassClass, key);
  while (dm->ObjIterNext(ClassClass, key)) {
    TTreeNode* node = ClassNode(key);
    if (!IsClassListed(key)) {
      if (node) DropClassNode(this, node, key);
      continue;
    }
    QString name;
    dm->GetObjectName(ClassClass, key, name);
    const bool obsolete = dm->IsObsolete(ClassClass, key);
    if (node) {
      const bool inObsolete = node->TreeView() == tvObsolete;
      if (obsolete != inObsolete) {
        MoveClassNode(!obsolete, key);
      } else if (QString::localeAwareCompare(node->Text(), name) != 0) {
        node->SetText(name);
      }
    } else {
      TTreeNode* added = AddClassNode(obsolete ? static_cast<TTreeView*>(tvObsolete) : tvCurrent, key);
      dm->SetObjectNode(ClassClass, key, 0, NodeRegistry().Add(this, added));
      dm->AddObjList(key, nullptr, false);
    }
  }
  tvCurrent->Items().EndUpdate();
  tvObsolete->Items().EndUpdate();
}

void TfrmClassData::ShowClassLockState() {
  const QSignalBlocker quiet(CheckBox6);
  CheckBox6->SetChecked(GetDataMan()->IsClassLocked(ClassClass));
}

// ---- Display

QString TfrmClassData::FactKeyText(int key) {
  if (key == IntNull) return QStringLiteral(" <null>");
  TRDataMan* dm = GetDataMan();
  if (key <= 0 || dm->ObjNotFound(FactClass, key)) return QString::number(key);
  QString name;
  dm->GetObjectName(FactClass, key, name);
  return name;
}

QString TfrmClassData::ParamKeyText(int key) {
  TRDataMan* dm = GetDataMan();
  if (key > 0 && !dm->ObjNotFound(ParamClass, key)) {
    QString name;
    dm->GetObjectName(ParamClass, key, name);
    return name;
  }
  return key == IntNull ? QStringLiteral(" <null>") : QString::number(key);
}

void TfrmClassData::FillSecurityGroups() {
  TRDataMan* dm = GetDataMan();
  const QSignalBlocker quiet(cmbSecurityGroup);
  TComboItems items = cmbSecurityGroup->Items();
  items.Clear();
  int key = 0;
  dm->ObjIterInit(SecurityGroupClass, key);
  while (dm->ObjIterNext(SecurityGroupClass, key)) {
    if (dm->IsObsolete(SecurityGroupClass, key) && !dm->IsModified(SecurityGroupClass, key)) continue;
    QString name;
    dm->GetObjectName(SecurityGroupClass, key, name);
    items.AddObject(name, key);
  }
}

namespace {
// Adds the facts of a class that pass the test to a picker, by name with their keys.
void AddFacts(TComboItems items, int classKey, const std::function<bool(int fact)>& accept) {
  TRDataMan* dm = GetDataMan();
  int cursor = 0, fact = 0;
  dm->FactIterInit(classKey, cursor);
  while (dm->FactIterNext(classKey, cursor, fact)) {
    if (dm->ObjNotFound(FactClass, fact) || !accept(fact)) continue;
    QString name;
    dm->GetObjectName(FactClass, fact, name);
    items.AddObject(name, fact);
  }
}
}  // namespace

void TfrmClassData::FillTypeFacts() {
  TRDataMan* dm = GetDataMan();
  TComboItems items = zbtClassTypeF->Items();
  items.Clear();
  AddFacts(items, GetObjectKey(), [dm](int f) { return dm->GetObjIntVal(FactClass, f, fkFactType) == ftReference; });
  items.AddObject(QStringLiteral("<new>"), 0);
}

void TfrmClassData::FillDisplayNameFacts(bool keep) {
  TRDataMan* dm = GetDataMan();
  const int index = zbtDispNameFact->ItemIndex();
  const int remembered = index >= 0 ? static_cast<int>(zbtDispNameFact->Items().Objects(index)) : -1;
  TComboItems items = zbtDispNameFact->Items();
  items.Clear();
  items.AddObject(QStringLiteral("<new>"), 0);
  AddFacts(items, GetObjectKey(), [dm](int f) {
    return dm->GetObjIntVal(FactClass, f, fkFactType) == ftText && !dm->IsObsolete(FactClass, f);
  });
  if (keep) {
    zbtDispNameFact->SetItemIndex(remembered > 0 ? IndexOfKey(items, remembered) : remembered);
    if (zbtDispNameFact->ItemIndex() < 0)
      zbtDispNameFact->SetItemIndex(IndexOfKey(items, dm->GetNameFact(GetObjectKey())));
  }
}

void TfrmClassData::SetStatusFactList() {
  TRDataMan* dm = GetDataMan();
  TComboItems items = zbtClassStatusF->Items();
  items.Clear();
  AddFacts(items, GetObjectKey(), [dm](int f) {
    return dm->GetObjIntVal(FactClass, f, fkFactType) == ftReference &&
           dm->GetObjRefKey(FactClass, f, fkRefClass) == FactStateClass;
  });
  items.AddObject(QStringLiteral("<new>"), 0);
  items.AddObject(QString(), 0);
}

namespace {
void FillTextFactPicker(tZoomButton* zoom, int classKey, bool keep) {
  TRDataMan* dm = GetDataMan();
  const int index = zoom->ItemIndex();
  const int remembered = index >= 0 ? static_cast<int>(zoom->Items().Objects(index)) : -1;
  TComboItems items = zoom->Items();
  items.Clear();
  AddFacts(items, classKey, [dm](int f) { return dm->GetObjIntVal(FactClass, f, fkFactType) == ftText; });
  items.AddObject(QStringLiteral("<new>"), 0);
  if (keep) zoom->SetItemIndex(remembered > 0 ? IndexOfKey(items, remembered) : remembered);
}
}  // namespace

void TfrmClassData::SetCategFactList(bool keep) { FillTextFactPicker(zbtCategF, GetObjectKey(), keep); }
void TfrmClassData::SetVersionFactList(bool keep) { FillTextFactPicker(zbtVersionF, GetObjectKey(), keep); }

int TfrmClassData::SecurityGroupIndex(int key) { return IndexOfKey(cmbSecurityGroup->Items(), key); }
int TfrmClassData::TypeFactIndex(int key) {
  return chkClassTypeF->Checked() ? IndexOfKey(zbtClassTypeF->Items(), key) : -1;
}
int TfrmClassData::DisplayNameFactIndex(int key) { return IndexOfKey(zbtDispNameFact->Items(), key); }
int TfrmClassData::StatusFactIndex(int key) { return IndexOfKey(zbtClassStatusF->Items(), key); }
int TfrmClassData::GetCategFactIndex(int key) { return IndexOfKey(zbtCategF->Items(), key); }
int TfrmClassData::GetVersionFactIndex(int key) { return IndexOfKey(zbtVersionF->Items(), key); }

bool TfrmClassData::HasNoObjectTypeFacts() {
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  int cursor = 0, fact = 0;
  dm->FactIterInit(key, cursor);
  while (dm->FactIterNext(key, cursor, fact))
    if (!dm->IsObsolete(FactClass, fact) && !dm->IsNull(FactClass, fact, fkObjectType) &&
        dm->GetObjRefKey(FactClass, fact, fkObjectType) > 0)
      return false;
  return true;
}

void TfrmClassData::SetTabVisibility() {
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  const bool exists = ClassExists(key);
  // The Data page: static classes that are not obsolete.
  const bool data = exists && dm->IsClassStatic(key) && !dm->IsObsolete(ClassClass, key);
  if (!data && pgcDetail->ActivePage() == tabData) pgcDetail->SetActivePage(TabSheet2);
  tabData->SetTabVisible(data);
  const bool shared = exists && dm->IsClassShared(key);
  TTabSheet* active = pgcDetail->ActivePage();
  if (!shared && (active == tabRemoteTable || active == tabRemoteSysFacts || active == tabRemoteFacts))
    pgcDetail->SetActivePage(TabSheet2);
  for (TTabSheet* page : {tabRemoteTable, tabRemoteSysFacts, tabRemoteFacts}) page->SetTabVisible(shared);
}

void TfrmClassData::ClearDetails() {
  for (TQvEdit* e : {edtClassName, edtDisplayName, edtClassLMod, edtLastModUser, edtVersion, edtClassDesc,
                     edtClassAssocA, edtClassAssocB, edtClassNPad, edtClassKey, edtClassTableName, edtClassUsage,
                     Edit1, Edit2, Edit3, Edit4, Edit5, edtNameFact, edtNameStrF, edtNameIntF, Edit9, edtClassDescKey,
                     edtClassDispNKey})
    e->SetText(QString());
  memClassNExpr->SetText(QString());
  lbxCategories->clear();
  cmbSecurityGroup->SetItemIndex(-1);
  zbtDispNameFact->SetItemIndex(-1);
  zbtClassTypeF->SetItemIndex(-1);
  for (TQvCheckBox* c : {CheckBox4, CheckBox5, CheckBox6, CheckBox7}) c->SetChecked(false);
}

void TfrmClassData::ShowDetails() {
  const bool wasDisplaying = FDisplaying;
  FDisplaying = true;
  ShowClassLockState();
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  if (key > 0) dm->LoadClass(key);
  const bool exists = ClassExists(key);
  const bool shared = exists && dm->IsClassShared(key);
  if (shared) {
    rmRemoteTable1->ClassObject = rmRemoteSysFacts1->ClassObject = rmRemoteFacts1->ClassObject = key;
  }
  if (exists) {
    const int nameFact = dm->GetObjRefKey(ClassClass, key, cvNameFact);
    if (!dm->ObjNotFound(FactClass, nameFact) && dm->GetObjRefKey(FactClass, nameFact, fkOwningClass) == key)
      dm->SetObjVal(FactClass, nameFact, fkSystemCode, 243, QString());
    else
      MessageDlg(QStringLiteral("The Name fact has an invalid Key defined %1").arg(nameFact), mtInformation, {mbOK}, 0);
    SetControlStates();
    FillTypeFacts();
    FillDisplayNameFacts(false);
    SetStatusFactList();
    if (pgcDetail->ActivePage() == tabStructure) FillStructureTab();
    SetTableMap();

    QString text;
    dm->GetObjectName(ClassClass, key, text);
    edtClassName->SetText(text);
    if (FCurrentNode) FCurrentNode->SetText(edtClassName->Text());
    edtClassKey->SetText(QString::number(key));
    const int usage = dm->GetObjIntVal(ClassClass, key, cvUsage);
    edtClassUsage->SetText(QString::number(usage));
    edtClassUsage->setToolTip(UsageBitsText(usage, 16));
    dm->GetObjStrVal(ClassClass, key, cvDisplayName, text);
    edtDisplayName->SetText(text);
    if (dm->IsObsolete(ClassClass, key)) {
      lblLastMod->SetCaption(QStringLiteral("Obsolete Date"));
      dm->GetObjStrVal(ClassClass, key, cvObsoleteDate, text);
    } else {
      lblLastMod->SetCaption(QStringLiteral("Last Modified"));
      dm->GetObjStrVal(ClassClass, key, cvLastModified, text);
    }
    edtClassLMod->SetText(text);
    const int user = dm->GetObjRefKey(ClassClass, key, cvLastModUser);
    if (user < 1) {
      edtLastModUser->SetText(QString());
    } else {
      dm->ReloadNames(UserClass);
      dm->GetObjStrVal(UserClass, user, UserFullName, text);
      edtLastModUser->SetText(text);
    }
    dm->GetObjStrVal(ClassClass, key, cvVersion, text);
    edtVersion->SetText(text);
    dm->GetObjStrVal(ClassClass, key, cvCategories, text);
    while (text.startsWith(QLatin1Char(','))) text.remove(0, 1);
    while (text.endsWith(QLatin1Char(','))) text.chop(1);
    lbxCategories->clear();
    if (!text.isEmpty()) lbxCategories->addItems(text.split(QLatin1Char(',')));
    dm->GetObjStrVal(ClassClass, key, cvDescription, text);
    edtClassDesc->SetText(text);

    chkClassAdminStatic->SetChecked(false);
    chkClassShared->SetChecked(false);
    const std::pair<TQvCheckBox*, bool> boxes[] = {
        {chkClassStruct, (usage & ubStructured) != 0}, {chkClassCached, (usage & ubCached) != 0},
        {chkClassDynamic, !(usage & ubStatic)},        {chkClassExternal, (usage & ubExternal) != 0},
        {chkClassAdminStatic, (usage & ubAdminStatic) != 0}, {chkClassShared, (usage & ubShared) != 0},
        {chkClassKeyAdjusted, (usage & ubKeyAdjusted) != 0}, {chkClassExtensible, (usage & ubExtensible) != 0},
        {chkConfig, (usage & ubConfig) != 0},          {CheckBox4, dm->IsCreated(ClassClass, key)},
        {CheckBox5, dm->IsModified(ClassClass, key)},  {CheckBox6, dm->IsClassLocked(ClassClass)},
        {CheckBox7, dm->GetObjIntVal(ClassClass, key, cvDataTabChanged) != 0}};
    for (const auto& [box, on] : boxes) box->SetChecked(on);

    cmbSecurityGroup->SetItemIndex(SecurityGroupIndex(dm->GetObjRefKey(ClassClass, key, cvSecurityGroup)));
    // A reference value as a key, the integer null when it is null.
    auto ref = [dm, key](int attr) { return dm->IsNull(ClassClass, key, attr) ? IntNull : dm->GetObjRefKey(ClassClass, key, attr); };
    edtClassAssocA->SetText(FactKeyText(ref(cvAssocA)));
    edtClassAssocB->SetText(FactKeyText(ref(cvAssocB)));
    const int typeFact = dm->IsNull(ClassClass, key, cvTypeFact) ? 0 : dm->GetObjRefKey(ClassClass, key, cvTypeFact);
    chkClassTypeF->SetChecked(typeFact != 0);
    zbtClassTypeF->SetItemIndex(TypeFactIndex(typeFact));
    zbtClassTypeF->SetEnabled(chkClassTypeF->Checked() && CheckBox6->Checked() && HasNoObjectTypeFacts());
    const int displayNameFact = dm->GetObjRefKey(ClassClass, key, cvDisplayNameFact);
    zbtDispNameFact->SetItemIndex(DisplayNameFactIndex(displayNameFact));
    if (zbtDispNameFact->ItemIndex() < 0) zbtDispNameFact->SetItemIndex(DisplayNameFactIndex(nameFact));
    edtClassDispNKey->SetText(QString::number(displayNameFact));
    dm->GetObjStrVal(ClassClass, key, cvTable, text);
    edtClassTableName->SetText(text);
    const int descFact = ref(cvDescriptionFact);
    edtClassDescKey->SetText(FactKeyText(descFact));
    chkClassDescF->SetChecked(descFact != ref(cvNameFact));
    zbtClassStatusF->SetItemIndex(StatusFactIndex(dm->GetObjRefKey(ClassClass, key, cvStatusFact)));
    SetCategFactList(false);
    const int categFact = dm->GetObjRefKey(ClassClass, key, cvCategoriesFact);
    chkCategF->SetChecked(categFact > 0);
    zbtCategF->SetItemIndex(GetCategFactIndex(categFact));
    SetVersionFactList(false);
    const int versionFact = dm->GetObjRefKey(ClassClass, key, cvVersionFact);
    chkVersionF->SetChecked(versionFact > 0);
    zbtVersionF->SetItemIndex(GetVersionFactIndex(versionFact));
    chkLastModDetails->SetChecked(dm->GetObjRefKey(ClassClass, key, cvLastModifiedFact) >= 1 &&
                                  dm->GetObjRefKey(ClassClass, key, cvLastModUserFact) > 0);

    dm->GetObjStrVal(ClassClass, key, cvPrimaryKeyCol, text);
    Edit1->SetText(text);
    Edit2->SetText(ParamKeyText(ref(cvThisParam)));
    Edit3->SetText(FactKeyText(ref(cvLastModifiedFact)));
    Edit4->SetText(FactKeyText(ref(cvObsoleteFact)));
    Edit5->SetText(FactKeyText(ref(cvSecGroupFact)));
    QString search;
    const int searchKey = dm->GetObjRefKey(ClassClass, key, cvDefaultSearch);
    if (searchKey > 0) dm->GetObjectName(SearchClass, searchKey, search);
    Edit9->SetText(search);

    QString expr, strName, intName, padding;
    if (dm->ParseAliasExpr(nameFact, expr, strName, intName, padding)) {
      chkClassNSysG->SetChecked(true);
      edtClassNPad->SetText(padding.trimmed());
      edtNameFact->SetText(FactKeyText(nameFact));
      int cursor = 0, fact = 0;
      dm->FactIterInit(key, cursor);
      while (dm->FactIterNext(key, cursor, fact)) {
        QString name;
        dm->GetObjectName(FactClass, fact, name);
        if (name.compare(strName, Qt::CaseInsensitive) == 0) {
          edtNameStrF->SetText(name);
          dm->SetObjVal(FactClass, fact, fkSystemCode, 245, QString());
          QString strExpr;
          dm->GetObjStrVal(FactClass, fact, fkExpression, strExpr);
          memClassNExpr->SetText(strExpr);
        } else if (name.compare(intName, Qt::CaseInsensitive) == 0) {
          edtNameIntF->SetText(name);
          dm->SetObjVal(FactClass, fact, fkSystemCode, 244, QString());
        }
      }
    } else {
      edtNameFact->SetText(FactKeyText(nameFact));
      edtNameStrF->SetText(QStringLiteral("0"));
      edtNameIntF->SetText(QStringLiteral("0"));
      chkClassNSysG->SetChecked(false);
      edtClassNPad->SetText(QString());
      memClassNExpr->SetText(QString());
    }
  } else {
    ClearDetails();
    FillStructureTab();
    SetTableMap();
  }
  if (shared) {
    rmRemoteSysFacts1->DisplayObject();
    rmRemoteTable1->DisplayObject();
    rmRemoteFacts1->DisplayObject();
  }
  SetControlStates();
  FDisplaying = wasDisplaying;
}

void TfrmClassData::SetControlStates() {
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  const bool exists = ClassExists(key);
  if (exists && dm->IsClassShared(key)) {
    for (TrmBaseFrame* frame : {static_cast<TrmBaseFrame*>(rmRemoteSysFacts1), static_cast<TrmBaseFrame*>(rmRemoteTable1),
                                static_cast<TrmBaseFrame*>(rmRemoteFacts1)}) {
      frame->ReadOnly = FReadOnly;
      frame->SetDisplay();
    }
  }
  for (QWidget* w : std::initializer_list<QWidget*>{edtClassKey, edtClassLMod, edtLastModUser, edtVersion})
    w->setEnabled(exists);
  grdStorage->setEnabled(exists);
  const std::initializer_list<QWidget*> editing = {
      edtClassName, edtDisplayName, edtClassDesc, cmbSecurityGroup, zbtDispNameFact, chkClassExternal,
      chkClassDynamic, chkClassAdminStatic, chkClassShared, chkClassStruct, chkClassCached, chkClassKeyAdjusted,
      chkLastModDetails, edtClassAssocA, edtClassAssocB, edtClassTableName, lbxCategories, chkClassDescF,
      chkClassTypeF, btnClassAssocA, btnClassAssocB, btnClassTableName, zbtClassTypeF, zbtClassStatusF, chkCategF,
      chkVersionF, zbtCategF, zbtVersionF, chkClassNSysG, memClassNExpr, edtClassNPad, btnEditCateg, btnStructZoom,
      btnAddStruct, btnRemoveStruct, btnTopStruct, btnUpStruct, btnDownStruct, btnBottomStruct, edtStructAlias,
      lbxStructAvail, lbxStructLevel};
  if (!exists) {
    for (QWidget* w : editing) SetState(w, false, true);
    return;
  }
  const bool created = dm->IsCreated(ClassClass, key);
  const bool system = dm->IsSystemObject(ClassClass, key, true);
  const int usage = dm->GetObjIntVal(ClassClass, key, cvUsage);
  const bool isStatic = usage & ubStatic, structured = usage & ubStructured, cached = usage & ubCached,
             adminStatic = usage & ubAdminStatic, shared = usage & ubShared, external = usage & ubExternal,
             keyAdjusted = usage & ubKeyAdjusted;
  const bool ro = FReadOnly || dm->IsObsolete(ClassClass, key) || !FEditMode;
  const bool roOrNotCreated = ro || !created;
  const bool defaultTableGiven = dm->GetObjIntVal(ClassClass, key, cvDefaultTableGiven) != 0;
  const bool oneAvail = lbxStructAvail->selectedItems().size() == 1;
  struct Rule {
    QWidget* Control;
    bool Enabled, ReadOnly;
  };
  const Rule rules[] = {
      {edtClassName, true, ro || (!created && system)},
      {edtDisplayName, true, ro},
      {edtClassDesc, true, ro},
      {cmbSecurityGroup, true, ro},
      {zbtDispNameFact, true, ro},
      {chkClassExternal, !(structured || cached || adminStatic || shared), roOrNotCreated},
      {chkClassDynamic, !(structured || cached || adminStatic || keyAdjusted) && (!external || FDebugMode), roOrNotCreated},
      {chkClassAdminStatic, isStatic, roOrNotCreated},
      {chkClassShared, !external && !keyAdjusted, roOrNotCreated},
      {chkClassStruct, isStatic && !external, roOrNotCreated},
      {chkClassCached, isStatic && ((created && !external) || (!created && !(adminStatic && system))), ro},
      {chkClassKeyAdjusted, isStatic && shared && !external, ro},
      {chkLastModDetails, !isStatic && !external, roOrNotCreated},
      // Shown here, written by their buttons' handlers.
      {edtClassAssocA, true, true},
      {edtClassAssocB, true, true},
      {edtClassTableName, true, true},
      {lbxCategories, true, ro},
      {chkClassDescF, true, roOrNotCreated},
      {chkClassTypeF, true, roOrNotCreated},
      {btnClassAssocA, !ro && created, false},
      {btnClassAssocB, !ro && created, false},
      {btnClassTableName, !ro && ((created && !external) || (!created && defaultTableGiven)), false},
      {zbtClassTypeF, chkClassTypeF->Checked() && CheckBox6->Checked() && HasNoObjectTypeFacts(), ro},
      {zbtClassStatusF, !isStatic || adminStatic, ro},
      {chkCategF, true, true},
      {chkVersionF, true, true},
      {zbtCategF, chkCategF->Checked() && (isStatic || adminStatic), ro || created},
      {zbtVersionF, chkVersionF->Checked() && (isStatic || adminStatic), ro || created},
      {chkClassNSysG, !isStatic && !external, roOrNotCreated},
      {memClassNExpr, chkClassNSysG->Checked(), ro},
      {edtClassNPad, chkClassNSysG->Checked(), ro},
      {btnEditCateg, !ro, false},
      {btnStructZoom, !ro && created && structured && oneAvail, false},
      {btnAddStruct, !ro && created && structured, false},
      {btnRemoveStruct, !ro && created && structured, false},
      {btnTopStruct, !ro && created && structured, false},
      {btnUpStruct, !ro && created && structured, false},
      {btnDownStruct, !ro && created && structured, false},
      {btnBottomStruct, !ro && created && structured, false},
      {edtStructAlias, structured, true},
      {lbxStructAvail, structured, false},
      {lbxStructLevel, structured, false},
  };
  for (const Rule& r : rules) SetState(r.Control, r.Enabled, r.ReadOnly);
}

// ---- The frame buttons that open the Fact Tool

bool TfrmClassData::HasFactToolRight() {
  if (toolhost::ToolAccessRight(FactClass) == 2) return true;
  qvMessageDlg(MsgNoRight, mtError, {mbOK}, nullptr, true, {ParamProductName}, {QStringLiteral("CX Fact Tool")});
  return false;
}

void TfrmClassData::rmRemoteFacts1btnCreateFactClick() {
  if (HasFactToolRight()) rmRemoteFacts1->btnCreateFactClick();
}
void TfrmClassData::rmRemoteFacts1btnRem3FactZoomClick() {
  if (HasFactToolRight()) rmRemoteFacts1->btnRem3FactZoomClick();
}
void TfrmClassData::rmRemoteSysFacts1zbnRemStaDateFactButtonClick() {
  if (HasFactToolRight()) rmRemoteSysFacts1->ZoomButtonClick(rmRemoteSysFacts1->zbnRemStaDateFact);
}
void TfrmClassData::rmRemoteSysFacts1zbnRemEndDateFactButtonClick() {
  if (HasFactToolRight()) rmRemoteSysFacts1->ZoomButtonClick(rmRemoteSysFacts1->zbnRemEndDateFact);
}

// ---- Data page

void TfrmClassData::ReopenDataTab() {
  if (!ObjSet->Active()) return;
  CloseDataTab();
  if (DataPageActive()) OpenDataTab();
}
