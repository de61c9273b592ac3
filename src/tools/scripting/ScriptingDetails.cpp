#include <QFileDialog>
#include <QGridLayout>
#include <QScopedValueRollback>

#include "platform/rtl/Characters.h"
#include "platform/vcl/Dialogs.h"
#include "src/shared/global/QvgTraceControl.h"
#include "src/toolkit/QvaCategories.h"
#include "src/tools/scripting/ScriptRichText.h"
#include "src/tools/scripting/ScriptingTool.h"
#include "src/toolkit/StoredState.h"

// The details of the script and node shown: building them, showing them,
// writing what the user edits, and the checks run before leaving them.

using namespace script;

namespace {
constexpr int UserLoginFact = 426;
constexpr int VerbatimMax = 2000;
constexpr double EmptyDate = 1e-300;

QString DateText(int classKey, int objKey, int factKey) {
  TRDataMan* dm = GetDataMan();
  const double value = dm->GetObjDblVal(classKey, objKey, factKey);
  if (value < EmptyDate || value == NoObsoleteDateValue) return {};
  QString text;
  dm->GetObjStrVal(classKey, objKey, factKey, text);
  return text;
}

QString UserText(int user) {
  TRDataMan* dm = GetDataMan();
  if (user <= 0 || user == IntNull || dm->ObjNotFound(UserClass, user)) return {};
  ReadAfresh(UserClass, user);
  QString text;
  dm->GetObjStrVal(UserClass, user, UserLoginFact, text);
  return text;
}

QStringList ListItems(TListBox* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
  return items;
}
}  // namespace

void TfrmScripting::BuildDetails() {
  QWidget* p = DetailPanel;
  auto edit = [](QWidget* parent, const char* name, bool readOnly) {
    auto* e = Named(new TQvEdit(parent), name);
    e->SetReadOnly(readOnly);
    return e;
  };
  edtName = edit(p, "edtName", false);
  edtObjKey = edit(p, "edtObjKey", true);
  edtLastModUser = edit(p, "edtLastModUser", true);
  edtDesc = edit(p, "edtDesc", false);
  edtLastModified = edit(p, "edtLastModified", true);
  edtVersion = edit(p, "edtVersion", true);
  edtInitNode = edit(p, "edtInitNode", true);
  edtInitNode->setVisible(false);
  lblLastModified = NewLabel(p, QStringLiteral("Last Modified"));
  cmbSecurityGroup = Named(new TQvComboBox(p), "cmbSecurityGroup");
  cmbSecurityGroup->SetSorted(true);
  cmbSecurityGroup->SetReadOnly(true);
  cbxChangeFocus = Named(new TQvCheckBox(p), "cbxChangeFocus");
  cbxChangeFocus->SetCaption(QStringLiteral("Allow Change Focus"));
  cbxCancel = Named(new TQvCheckBox(p), "cbxCancel");
  cbxCancel->SetCaption(QStringLiteral("Allow Cancel"));
  cbxBackup = Named(new TQvCheckBox(p), "cbxBackup");
  cbxBackup->SetCaption(QStringLiteral("Allow Backup"));
  lstTriggers = Named(new TQvListBox(p), "lstTriggers");
  lstTriggers->setMaximumHeight(48);
  btnTriggerZoom = Named(new TButton(p), "btnTriggerZoom");
  btnTriggerZoom->SetCaption(QStringLiteral("..."));
  lbxCategories = Named(new TQvListBox(p), "lbxCategories");
  lbxCategories->setMaximumHeight(48);
  btnEditCateg = Named(new TButton(p), "btnEditCateg");
  btnEditCateg->SetCaption(QStringLiteral("Edit categories"));

  auto* grid = new QGridLayout;
  auto put = [&](QGridLayout* g, int r, int c, QWidget* label, QWidget* w) {
    g->addWidget(label, r, c);
    g->addWidget(w, r, c + 1);
  };
  put(grid, 0, 0, NewLabel(p, QStringLiteral("Name")), edtName);
  put(grid, 0, 2, NewLabel(p, QStringLiteral("Key")), edtObjKey);
  put(grid, 1, 0, NewLabel(p, QStringLiteral("Description")), edtDesc);
  put(grid, 1, 2, lblLastModified, edtLastModified);
  put(grid, 2, 0, NewLabel(p, QStringLiteral("Security Group")), cmbSecurityGroup);
  put(grid, 2, 2, NewLabel(p, QStringLiteral("Last Modified User")), edtLastModUser);
  auto* checks = new QHBoxLayout;
  for (QWidget* w : {static_cast<QWidget*>(cbxChangeFocus), static_cast<QWidget*>(cbxCancel),
                     static_cast<QWidget*>(cbxBackup)})
    checks->addWidget(w);
  grid->addLayout(checks, 3, 1);
  put(grid, 3, 2, NewLabel(p, QStringLiteral("Version")), edtVersion);
  auto* triggers = new QHBoxLayout;
  triggers->addWidget(lstTriggers, 1);
  triggers->addWidget(btnTriggerZoom, 0, Qt::AlignTop);
  grid->addWidget(NewLabel(p, QStringLiteral("Triggers")), 4, 0, Qt::AlignTop);
  grid->addLayout(triggers, 4, 1);
  auto* categories = new QHBoxLayout;
  categories->addWidget(lbxCategories, 1);
  categories->addWidget(btnEditCateg, 0, Qt::AlignTop);
  grid->addWidget(NewLabel(p, QStringLiteral("Categories")), 4, 2, Qt::AlignTop);
  grid->addLayout(categories, 4, 3);
  grid->addWidget(edtInitNode, 5, 1);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  auto* box = new QVBoxLayout(p);
  box->addLayout(grid);
  box->addStretch(1);

  QWidget* q = scbNodeDetail->widget();
  btnNewNode = Named(new TButton(q), "btnNewNode");
  btnNewNode->SetCaption(QStringLiteral("New Node"));
  snvNodes = Named(new TStaticNav(q), "snvNodes");
  edtNodeKey = edit(q, "edtNodeKey", true);
  edtNodeName = edit(q, "edtNodeName", false);
  edtNodeDesc = edit(q, "edtNodeDesc", false);
  edtNodeLastMod = edit(q, "edtNodeLastMod", true);
  edtNodeModUser = edit(q, "edtNodeModUser", true);
  lblNodeLastMod = NewLabel(q, QStringLiteral("Last Modified"));
  rchVerbatim = Named(new TQvMemo(q), "rchVerbatim");
  rchVerbatim->SetMaxLength(VerbatimMax);
  rchVerbatim->setMinimumHeight(60);
  cmbInfoType = Named(new TQvComboBox(q), "cmbInfoType");
  cmbInfoLoc = Named(new TQvComboBox(q), "cmbInfoLoc");
  edtInfoFilename = edit(q, "edtInfoFilename", false);
  btnBrowse = Named(new TButton(q), "btnBrowse");
  btnBrowse->SetCaption(QStringLiteral("Browse"));

  auto* nodeGrid = new QGridLayout;
  auto* top = new QHBoxLayout;
  top->addWidget(btnNewNode);
  top->addWidget(snvNodes, 1);
  nodeGrid->addLayout(top, 0, 0, 1, 4);
  put(nodeGrid, 1, 0, NewLabel(q, QStringLiteral("Name")), edtNodeName);
  put(nodeGrid, 1, 2, NewLabel(q, QStringLiteral("Node Key")), edtNodeKey);
  put(nodeGrid, 2, 0, NewLabel(q, QStringLiteral("Description")), edtNodeDesc);
  put(nodeGrid, 2, 2, lblNodeLastMod, edtNodeLastMod);
  put(nodeGrid, 3, 0, NewLabel(q, QStringLiteral("Information Type")), cmbInfoType);
  put(nodeGrid, 3, 2, NewLabel(q, QStringLiteral("Last Modified User")), edtNodeModUser);
  put(nodeGrid, 4, 0, NewLabel(q, QStringLiteral("Information Location")), cmbInfoLoc);
  auto* file = new QHBoxLayout;
  file->addWidget(edtInfoFilename, 1);
  file->addWidget(btnBrowse);
  nodeGrid->addWidget(NewLabel(q, QStringLiteral("Information Filename")), 4, 2);
  nodeGrid->addLayout(file, 4, 3);
  nodeGrid->addWidget(NewLabel(q, QStringLiteral("Verbatim")), 5, 0, Qt::AlignTop);
  nodeGrid->addWidget(rchVerbatim, 5, 1, 1, 3);
  nodeGrid->setColumnStretch(1, 1);
  nodeGrid->setColumnStretch(3, 1);
  NodeBox = new QVBoxLayout(q);
  NodeBox->addLayout(nodeGrid);

  // ---- Tags: the fact each control writes.
  edtName->SetTag(fkScriptName);
  edtDesc->SetTag(fkScriptDescription);
  cmbSecurityGroup->SetTag(fkScriptSecurityGroup);
  cbxCancel->SetTag(fkAllowCancel);
  cbxBackup->SetTag(fkAllowBackup);
  cbxChangeFocus->SetTag(fkAllowChangeFocus);
  lbxCategories->SetTag(fkScriptCategories);
  tvCurrent->SetTag(7777);
  lstTriggers->SetTag(3);
  edtNodeName->SetTag(fkNodeName);
  edtNodeDesc->SetTag(fkNodeDescription);
  rchVerbatim->SetTag(fkVerbatim);
  cmbInfoType->SetTag(fkInfoType);
  cmbInfoLoc->SetTag(2);
  edtInfoFilename->SetTag(1);
  for (QWidget* w : std::initializer_list<QWidget*>{edtNodeName, edtNodeDesc, rchVerbatim, cmbInfoType, cmbInfoLoc,
                                                    edtInfoFilename, btnBrowse, btnNewNode})
    NodeControls.insert(w);

  // ---- Events
  for (TQvEdit* e : {edtName, edtDesc, edtNodeName, edtNodeDesc, edtInfoFilename}) {
    e->OnChange = [this](QObject* s) { AllControlOnChange(s); };
    e->OnExit = [this](QObject* s) { AllControlOnExit(s); };
  }
  rchVerbatim->OnChange = [this](QObject* s) { AllControlOnChange(s); };
  rchVerbatim->OnExit = [this](QObject* s) { AllControlOnExit(s); };
  for (TQvComboBox* c : {cmbSecurityGroup, cmbInfoType, cmbInfoLoc})
    c->OnChange = [this](QObject* s) { AllControlModifyOnChange(s); };
  for (TQvCheckBox* c : {cbxChangeFocus, cbxCancel, cbxBackup})
    c->OnClick = [this](QObject* s) { AllControlModifyOnChange(s); };
  snvNodes->OnNavButtonClick = [this](TNavbtn b) { snvNodesNavButtonClick(b); };
  btnBrowse->OnClick = [this](QObject*) { btnBrowseClick(); };
  btnNewNode->OnClick = [this](QObject*) { btnNewNodeClick(); };
  btnTriggerZoom->OnClick = [this](QObject*) { btnTriggerZoomClick(); };
  connect(lstTriggers, &QListWidget::itemDoubleClicked, this, [this] { btnTriggerZoomClick(); });
  lstTriggers->setSortingEnabled(true);
  edtInfoFilename->OnKeyPress = [this](QObject*, QChar& key) {
    if (key == QChar(u'\r')) {
      key = QChar();
      btnBrowseClick();
    }
  };
  btnEditCateg->OnClick = [this](QObject*) { btnEditCategClick(); };

  // The combos' items.
  cmbInfoType->Items().Add(QString());
  cmbInfoType->Items().AddObject(QStringLiteral("HTML"), 1);
  cmbInfoType->Items().AddObject(QStringLiteral("JPEG"), 2);
  cmbInfoType->Items().AddObject(QStringLiteral("AVI"), 3);
  cmbInfoLoc->Items().Add(QString());
  cmbInfoLoc->Items().AddObject(QStringLiteral("Internal"), 1);
  cmbInfoLoc->Items().AddObject(QStringLiteral("External"), 2);
  TRDataMan* dm = DM();
  dm->ReloadNames(SecurityGroupClass);
  int key = 0;
  dm->ObjIterInit(SecurityGroupClass, key);
  while (dm->ObjIterNext(SecurityGroupClass, key)) {
    QString name;
    dm->GetObjStrVal(SecurityGroupClass, key, dm->GetNameFact(SecurityGroupClass), name);
    cmbSecurityGroup->Items().AddObject(name, key);
  }
  PickFile = [this](const QString& start) {
    return QFileDialog::getOpenFileName(this, QString(), start);
  };
}

// ---- Showing

void TfrmScripting::ShowDetails() {
  Trace(QStringLiteral("ShowDetails: script %1, node %2").arg(FCurrentScript).arg(FCurrentNodeKey));
  const QScopedValueRollback displaying(FDisplaying, true);
  TRAdminScript* script = CurrentScript();
  if (!script) ClearDetails();
  FillTriggers();
  EnableControls();
  UpdateOpButtons();
  if (script) {
    ShowScript(script);
    TRAdminNode* node = script->CurrentNodeIndex >= 0 ? script->GetNode(script->CurrentNodeIndex) : nullptr;
    if (!node) node = CurrentNode();
    if (node && node->GetScript() == script->Key()) ShowNode(node);
    else ShowNode(nullptr);
    if (script->NodeCount() == 0) GreyNodeControls();
  }
}

void TfrmScripting::ClearDetails() {
  for (TQvEdit* e : {edtName, edtObjKey, edtLastModUser, edtDesc, edtLastModified, edtVersion, edtInitNode})
    e->SetText(QString());
  cmbSecurityGroup->SetItemIndex(-1);
  for (TQvCheckBox* c : {cbxChangeFocus, cbxCancel, cbxBackup}) c->SetChecked(false);
  lstTriggers->clear();
  lbxCategories->clear();
  snvNodes->SetNumItems(0);
  ShowNode(nullptr);
}

void TfrmScripting::ShowScript(TRAdminScript* script) {
  TRDataMan* dm = DM();
  const int key = script->Key();
  edtName->SetText(script->Name());
  edtObjKey->SetText(QString::number(key));
  const int initial = script->GetInitialNode();
  edtInitNode->SetText(initial > 0 ? QString::number(initial) : QString());
  QString text;
  script->GetDescription(text);
  edtDesc->SetText(text);
  const bool obsoletePage = IsObsoletePageActive();
  edtLastModified->SetText(DateText(ScriptClass, key, obsoletePage ? fkScriptObsoleteDate : fkScriptLastModified));
  lblLastModified->SetCaption(obsoletePage ? QStringLiteral("Obsolete Date") : QStringLiteral("Last Modified"));
  cmbSecurityGroup->SetItemIndex(cmbSecurityGroup->Items().IndexOfObject(script->GetSecurityGroup()));
  cbxCancel->SetChecked(script->AllowCancel());
  cbxBackup->SetChecked(script->AllowBackup());
  cbxChangeFocus->SetChecked(script->AllowChangeFocus());
  edtLastModUser->SetText(UserText(script->GetLastModUser()));
  script->GetVersionStr(text);
  edtVersion->SetText(text);
  FillCategoryListBox(lbxCategories, ScriptClass, key);
  (void)dm;
  snvNodes->SetNumItems(NavigatorCount(script, obsoletePage));
  snvNodes->SetCurrentItem(NavigatorItem(script, obsoletePage));
}

int TfrmScripting::NavigatorCount(const TRAdminScript* script, bool obsoletePage) {
  if (!obsoletePage) return script->CurrentNodeCount();
  int count = 0;
  for (int i = 0; i < script->NodeCount(); ++i) count += script->GetNode(i)->IsObsolete();
  return count;
}

int TfrmScripting::NavigatorItem(const TRAdminScript* script, bool obsoletePage) {
  if (obsoletePage) return NavigatorCount(script, true) > 0 ? 1 : 0;
  const int index = script->CurrentNodeIndex;
  if (index < 0) return 0;
  int obsolete = 0;
  for (int i = 0; i <= index && i < script->NodeCount(); ++i) obsolete += script->GetNode(i)->IsObsolete();
  return index + 1 - obsolete;
}

void TfrmScripting::ShowNode(TRAdminNode* node) {
  FDefaultRow = -1;
  if (!node) {
    for (TQvEdit* e : {edtNodeKey, edtNodeName, edtNodeDesc, edtNodeLastMod, edtNodeModUser, edtInfoFilename})
      e->SetText(QString());
    rchVerbatim->SetText(QString());
    FVerbatimStored.clear();
    FVerbatimShown.clear();
    FVerbatimNode = 0;
    cmbInfoType->SetItemIndex(0);
    cmbInfoLoc->SetItemIndex(0);
    ShowNodeChains(nullptr);
    return;
  }
  const int key = node->Key();
  FCurrentNodeKey = key;
  edtNodeName->SetText(node->Name());
  edtNodeKey->SetText(QString::number(key));
  const bool obsolete = node->IsObsolete();
  lblNodeLastMod->SetCaption(obsolete ? QStringLiteral("Obsolete Date") : QStringLiteral("Last Modified"));
  edtNodeLastMod->SetText(DateText(NodeClass, key, obsolete ? fkNodeObsoleteDate : fkNodeLastModified));
  edtNodeModUser->SetText(UserText(node->GetLastModUser()));
  QString text;
  node->GetDescription(text);
  edtNodeDesc->SetText(text);
  node->GetVerbatim(FVerbatimStored);
  FVerbatimShown = scriptrtf::ToPlain(FVerbatimStored);
  FVerbatimNode = key;
  rchVerbatim->SetText(FVerbatimShown);
  ShowInfoType(node->GetInfoType());
  node->GetInfoFilename(text);
  ShowInfoFilename(text);
  ShowNodeChains(node);
}

void TfrmScripting::ShowInfoType(int code) {
  cmbInfoType->SetItemIndex(0);
  cmbInfoLoc->SetItemIndex(0);
  if (code < 1 || code > 6) return;
  cmbInfoType->SetItemIndex((code + 1) / 2);
  cmbInfoLoc->SetItemIndex(code % 2 == 0 ? 1 : 2);
}

void TfrmScripting::ShowInfoFilename(const QString& text) { edtInfoFilename->SetText(InfoFilenameShown(text)); }

QString TfrmScripting::InfoFilenameShown(const QString& text) {
  QString shown = text;
  const qsizetype colon = shown.indexOf(QStringLiteral(":\\"));
  if (colon > 0) shown = shown.mid(colon - 1);
  while (shown.contains(QStringLiteral("\\\\"))) shown.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
  return shown;
}

int TfrmScripting::EncodeInfoType() {
  const int t = cmbInfoType->ItemIndex();
  int l = cmbInfoLoc->ItemIndex();
  if (t > 0 && l <= 0) {
    l = 2;
    const QScopedValueRollback displaying(FDisplaying, true);
    cmbInfoLoc->SetItemIndex(l);
  }
  const int code = t <= 0 || l <= 0 ? 0 : l == 2 ? t * 2 - 1 : t * 2;
  if (t <= 0 && l > 0) {
    const QScopedValueRollback displaying(FDisplaying, true);
    cmbInfoLoc->SetItemIndex(0);
  }
  return code;
}

void TfrmScripting::EnableControls() {
  TRAdminScript* script = CurrentScript();
  const bool enabled = script && !DM()->ObjNotFound(ScriptClass, script->Key());
  const bool readOnly = FReadOnly || (script && (IsObsoletePageActive() || !FEditMode || script->IsSystemObject()));
  for (TQvEdit* e : {edtName, edtDesc, edtNodeName, edtNodeDesc, edtInfoFilename}) {
    e->setEnabled(enabled);
    e->SetReadOnly(readOnly);
    e->setStyleSheet(QString());
  }
  for (TQvCheckBox* c : {cbxChangeFocus, cbxCancel, cbxBackup}) {
    c->SetEnabled(enabled);
    c->SetReadOnly(readOnly);
  }
  for (TQvListBox* l : {lstTriggers, lbxCategories}) {
    l->setEnabled(enabled);
    l->SetReadOnly(readOnly);
  }
  cmbSecurityGroup->setEnabled(enabled);
  cmbSecurityGroup->SetReadOnly(true);
  btnTriggerZoom->setEnabled(enabled && !readOnly);
  btnEditCateg->setEnabled(enabled && !readOnly);
  if (!enabled) lbxCategories->clear();
  for (QWidget* w : std::initializer_list<QWidget*>{snvNodes, edtNodeLastMod, edtNodeModUser}) w->setEnabled(enabled);
  rchVerbatim->setEnabled(enabled);
  rchVerbatim->SetReadOnly(readOnly);
  rchVerbatim->setStyleSheet(QString());
  for (TQvComboBox* c : {cmbInfoType, cmbInfoLoc}) {
    c->setEnabled(enabled);
    c->SetReadOnly(readOnly);
    c->setStyleSheet(QString());
  }
  for (TButton* b : {btnBrowse, btnNewNode}) b->setEnabled(enabled && !readOnly);
  FDetailsEnabled = enabled;
  FDetailsReadOnly = readOnly;
  EnableGrid();
}

void TfrmScripting::GreyNodeControls() {
  const QString grey = QStringLiteral("background-color: palette(midlight);");
  for (TQvEdit* e : {edtNodeName, edtNodeDesc, edtInfoFilename}) {
    e->SetReadOnly(true);
    e->setStyleSheet(grey);
  }
  rchVerbatim->SetReadOnly(true);
  rchVerbatim->setEnabled(false);
  rchVerbatim->setStyleSheet(grey);
  for (TQvComboBox* c : {cmbInfoType, cmbInfoLoc}) {
    c->setEnabled(false);
    c->setStyleSheet(grey);
  }
}

// ---- Writing

bool TfrmScripting::WriteVerbatim() {
  TRAdminNode* node = CurrentNode();
  if (!node) return true;
  QString plain = rtl::LeftCharacters(rchVerbatim->Text(), VerbatimMax);
  // Unedited, the stored bytes stay as they are.
  if (FVerbatimNode == node->Key() && plain == FVerbatimShown) return true;
  QString rich = plain.isEmpty() ? QString() : scriptrtf::FromPlain(plain);
  const qsizetype zero = rich.indexOf(QChar(0));
  if (zero >= 0) rich.truncate(zero);
  const bool ok = SetObjectText(fkVerbatim, rich, 0);
  if (ok) {
    FVerbatimStored = rich;
    FVerbatimShown = plain;
    FVerbatimNode = node->Key();
  }
  return ok;
}

bool TfrmScripting::DataChangeControl(QObject* control) {
  Traced trace(this, "DataChangeControl");
  const int tag = vcl::TagOf(control);
  bool ok = true;
  auto selected = [](TQvComboBox* c) {
    const int i = c->ItemIndex();
    return i < 0 ? -1 : int(c->Items().Objects(i));
  };
  switch (tag) {
    case 1: ok = SetObjectText(1, edtInfoFilename->Text().trimmed(), 0); break;
    case 2:
    case fkInfoType:
    case fkScriptSecurityGroup: ok = SetObjectText(tag, QString(), selected(static_cast<TQvComboBox*>(control))); break;
    case fkNodeDescription:
    case fkNodeName:
    case fkScriptDescription:
    case fkScriptName: ok = SetObjectText(tag, static_cast<TQvEdit*>(control)->Text().trimmed(), 0); break;
    case fkVerbatim: ok = WriteVerbatim(); break;
    case fkAllowBackup:
    case fkAllowCancel:
    case fkAllowChangeFocus:
      ok = SetObjectText(tag, QString::number(static_cast<TQvCheckBox*>(control)->Checked() ? 1 : 0),
                         static_cast<TQvCheckBox*>(control)->Checked() ? 1 : 0);
      break;
    case fkScriptCategories:
      ok = SetObjectText(tag, WrapCategoryDelimiters(ListItems(lbxCategories).join(QLatin1Char(','))), 0);
      break;
    case 7777:
      if (TTreeNode* entry = tvCurrent->Selected()) {
        const QString text = entry->Text().trimmed();
        const QScopedValueRollback displaying(FDisplaying, true);
        if (EntryClass(entry) == NodeClass) {
          ok = SetObjectText(fkNodeName, text, 0);
          if (ok) edtNodeName->SetText(text);
        } else if (EntryClass(entry) == ScriptClass) {
          ok = SetObjectText(fkScriptName, text, 0);
          if (ok) edtName->SetText(text);
        }
      }
      break;
    default: ok = GridDataChange(control, tag); break;
  }
  if (ok && CurrentScript()) ApplyDefaultCategory(this, lbxCategories, ScriptClass, FCurrentScript);
  return ok;
}

bool TfrmScripting::SetObjectText(int tag, const QString& text, int value) {
  TRAdminScript* script = CurrentScript();
  if (!script) return false;
  TRAdminNode* node = CurrentNode();
  TRDataMan* dm = DM();
  bool ok = true;
  auto setOrNull = [&](int cls, int key, int fact) {
    return text.isEmpty() ? dm->SetNull(cls, key, fact, true) : dm->SetObjVal(cls, key, fact, 0, text);
  };
  switch (tag) {
    case 1:
      if (!node) return false;
      ok = dm->SetObjStrVal(NodeClass, node->Key(), fkInfoFilename, text);
      break;
    case 2:
    case fkInfoType:
      if (!node) return false;
      ok = node->SetInfoType(EncodeInfoType());
      break;
    case 4:
    case 5: return true;
    case fkNodeDescription:
    case fkVerbatim:
      if (!node) return false;
      ok = setOrNull(NodeClass, node->Key(), tag);
      break;
    case fkNodeName:
      if (!node) return false;
      ok = dm->SetObjVal(NodeClass, node->Key(), tag, 0, text);
      break;
    case fkAllowBackup:
    case fkAllowCancel:
    case fkAllowChangeFocus:
    case fkScriptName: ok = dm->SetObjVal(ScriptClass, script->Key(), tag, value, text); break;
    case fkScriptDescription:
    case fkScriptCategories: ok = setOrNull(ScriptClass, script->Key(), tag); break;
    case fkScriptSecurityGroup:
      ok = value < 1 ? dm->SetNull(ScriptClass, script->Key(), tag, true)
                     : dm->SetObjVal(ScriptClass, script->Key(), tag, value, QString());
      break;
    default: return GridSetObjectText(tag, text, value);
  }
  if (!ok) {
    const int code = dm->GetErrorCode();
    FValidationError = code == 21 ? 1 : code == 22 ? 2 : 3;
  }
  return ok;
}

void TfrmScripting::ShowValidationError() {
  switch (FValidationError) {
    case 1: MessageDlg(QStringLiteral("Error: Duplicated Name."), mtError, {mbOK}, 0); break;
    case 2: MessageDlg(QStringLiteral("Error: Invalid Name."), mtError, {mbOK}, 0); break;
    case 3: ShowErrorMessage(QStringLiteral("Invalid data")); break;
    default: break;
  }
  FValidationError = 0;
}

void TfrmScripting::AllControlModifyOnChange(QObject* sender) {
  const int classKey = GetCurrentClassKey();
  const int key = GetCurrentObjectKey();
  if (FDisplaying || key <= 0) {
    UpdateOpButtons();
    return;
  }
  switch (BeginUpdates(classKey, key)) {
    case 1:
      FPendingTag = vcl::TagOf(sender);
      if (DataChangeControl(sender)) FPendingTag = 0;
      else ShowValidationError();
      UpdateOpButtons();
      break;
    case 0:
      ShowDetails();
      HideGridEditor(sender);
      break;
    default: HideGridEditor(sender); break;
  }
}

// ---- Checks

bool TfrmScripting::ValidateChanges() {
  Traced trace(this, "ValidateChanges");
  bool ok = TfrmMaint::ValidateChanges();
  if (!FEditMode) return true;
  QString message;
  if (ok && FPendingTag)
    if (QWidget* active = ActiveControl()) {
      ok = DataChangeControl(active);
      if (ok) FPendingTag = 0;
    }
  TRAdminScriptList* model = ScriptList();
  if (ok && FCurrentNode) {
    if (EntryClass(FCurrentNode) == NodeClass) {
      if (TRAdminNode* node = model->FindNode(EntryKey(FCurrentNode)); node && node->IsModified())
        ok = ValidateNode(node, message);
    } else if (EntryClass(FCurrentNode) == ScriptClass) {
      TRAdminScript* script = model->FindScript(EntryKey(FCurrentNode));
      if (script && script->IsModified()) {
        if (script->NodeCount() == 0) {
          ok = false;
          message = script->Name().trimmed().isEmpty() ? QStringLiteral("Name is invalid")
                                                       : QStringLiteral("The script must have at least one node");
        } else if (script->GetInitialNode() <= 0) {
          script->SetInitialNode(script->GetNode(0)->Key());
        }
        if (ok && script->CurrentNodeIndex >= 0)
          if (TRAdminNode* node = script->GetNode(script->CurrentNodeIndex)) ok = ValidateNode(node, message);
      }
    }
  }
  if (!ok && !message.isEmpty()) ShowErrorMessage(message);
  return ok;
}

bool TfrmScripting::ValidateNode(TRAdminNode* node, QString& message) {
  const int code = node->GetInfoType();
  const int location = cmbInfoLoc->ItemIndex();
  QString filename;
  node->GetInfoFilename(filename);
  const bool noFile = filename.isEmpty();
  const QString needLocation = QStringLiteral("Information Type requires Information Location be set.");
  const QString needFile = QStringLiteral("Information Type requires Information Filename be set.");
  const QString needType = QStringLiteral("Information Type must be set.");
  QString failed;
  if (code > 0 && location <= 0) failed = needLocation;
  if (code > 0 && location > 0 && noFile) failed = needFile;
  if (location > 0 && code != 0 && noFile) failed = needFile;
  if (location > 0 && code == 0) failed = needType;
  if (!noFile && code == 0) failed = needType;
  if (!noFile && code != 0 && location <= 0) failed = needLocation;
  if (failed.isEmpty()) return true;
  message = failed;
  return false;
}

// ---- Navigator, Browse, categories

void TfrmScripting::snvNodesNavButtonClick(TNavbtn button) {
  TRAdminScript* script = CurrentScript();
  if (!script || script->NodeCount() <= 1 || GetActiveTree() != tvCurrent) return;
  const int remembered = script->CurrentNodeIndex;
  tvCurrent->setFocus();
  snvNodes->setFocus();
  if (FEditMode)
    if (TRAdminNode* node = CurrentNode(); node && (FPendingTag || node->IsModified()))
      if (!ValidateChanges()) return;
  const int count = script->NodeCount();
  auto current = [&](int i) { return i >= 0 && i < count && !script->GetNode(i)->IsObsolete(); };
  int position = -1;
  switch (button) {
    case nbFirst:
      for (int i = 0; i < count && position < 0; ++i)
        if (current(i)) position = i;
      break;
    case nbNext:
      for (int i = remembered + 1; i < count && position < 0; ++i)
        if (current(i)) position = i;
      break;
    case nbPrev:
      for (int i = remembered - 1; i >= 0 && position < 0; --i)
        if (i == 0 || current(i)) position = i;
      break;
    case nbLast:
      for (int i = count - 1; i >= 0 && position < 0; --i)
        if (i == 0 || current(i)) position = i;
      break;
  }
  TRAdminNode* node = position >= 0 ? script->GetNode(position) : nullptr;
  if (!node) {
    script->CurrentNodeIndex = remembered;
    return;
  }
  script->CurrentNodeIndex = position;
  FCurrentNodeKey = node->Key();
  if (TTreeNode* entry = FindTreeEntry(NodeClass, node->Key(), 1)) tvCurrent->SetSelected(entry);
  script->CurrentNodeIndex = position;
  ShowDetails();
}

void TfrmScripting::btnBrowseClick() {
  edtInfoFilename->setFocus();
  const QString picked = PickFile ? PickFile(edtInfoFilename->Text()) : QString();
  if (!picked.isEmpty()) edtInfoFilename->SetText(picked);
}

void TfrmScripting::btnEditCategClick() {
  const int classKey = GetCurrentClassKey();
  const int key = GetCurrentObjectKey();
  if (!ApplyDefaultCategory(this, lbxCategories, classKey, key)) return;
  TQvafrmCategories dialog(this);
  QStringList result;
  if (dialog.EditCategories(ListItems(lbxCategories), result, ScriptClass, FCurrentScript) != 1) return;
  if (!FEditMode) {
    FEditMode = true;
    UpdateLockButton();
  }
  if (BeginUpdates(ScriptClass, FCurrentScript) == 1) {
    lbxCategories->clear();
    lbxCategories->addItems(result);
    if (!DataChangeControl(lbxCategories)) ShowValidationError();
  }
}
