#include "src/tools/otv/OtvFunctionDetails.h"

#include <QBoxLayout>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QMouseEvent>
#include <QSaveFile>
#include <QShortcut>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/StdCtrls.h"
#include "src/comp/QvStdCtrls.h"
#include "src/comp/QvSyntaxMemo.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/TextFiles.h"
#include "src/toolkit/BaseMaint.h"
#include "src/toolkit/OtvNames.h"
#include "src/toolkit/QvaCategories.h"
#include "src/tools/otv/OtvDatePicker.h"
#include "src/tools/otv/OtvFunctionController.h"

using namespace otv;

namespace {

constexpr int SecurityGroupClass = 54, UserClass = 56, UserLoginFact = 426;
constexpr int FullAccess = 2;
const QString DefinitionFilter = QStringLiteral("OTV Function Definition (*.txt);;Any File (*)");

QString IntText(TRDataMan* dm, int key, int fact) {
  return dm->IsNull(FunctionClass, key, fact) ? QString() : QString::number(dm->GetObjIntVal(FunctionClass, key, fact));
}

// Edits and memos may be read-only and stay enabled; the other fields are disabled instead.
void SetFieldState(QWidget* field, bool enabled, bool readOnly) {
  if (auto* edit = dynamic_cast<TQvEdit*>(field)) {
    edit->SetEnabled(enabled);
    edit->SetReadOnly(readOnly);
  } else if (auto* memo = dynamic_cast<TQvSyntaxMemo*>(field)) {
    memo->SetEnabled(enabled);
    memo->SetReadOnly(readOnly);
  } else if (auto* picker = dynamic_cast<TOtvDatePicker*>(field)) {
    picker->SetEnabled(enabled);
    picker->SetReadOnly(readOnly);
  } else if (auto* combo = dynamic_cast<TQvComboBox*>(field)) {
    combo->SetEnabled(enabled);
    combo->SetReadOnly(readOnly);
  } else if (auto* box = dynamic_cast<TQvCheckBox*>(field)) {
    box->SetEnabled(enabled);
    box->SetReadOnly(readOnly);
  } else if (auto* list = dynamic_cast<TQvListBox*>(field)) {
    list->SetEnabled(enabled);
    list->SetReadOnly(readOnly);
  }
}

}  // namespace

TOTVFunctionDetailsFrame::TOTVFunctionDetailsFrame(QObject* owner) : TDetailsFrame(owner) {
  PageControl1 = Named(new TPageControl(this), "PageControl1");
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(PageControl1);
  const auto page = [this](const char* name, const QString& caption) {
    auto* sheet = Named(new TTabSheet(PageControl1), name);
    sheet->SetCaption(caption);
    sheet->SetPageControl(PageControl1);
    return sheet;
  };
  tsDetail = page("tsDetail", QStringLiteral("Detail"));
  tsDefinition = page("tsDefinition", QStringLiteral("Function Definition"));

  // ---- Detail: the fields
  pnlDetailBox = Named(new TPanel(tsDetail), "pnlDetailBox");
  auto* grid = new QGridLayout(pnlDetailBox);
  grid->setContentsMargins(6, 6, 6, 2);
  const auto edit = [&](const char* name, bool readOnly = false) {
    auto* e = Named(new TQvEdit(pnlDetailBox), name);
    e->SetReadOnly(readOnly);
    return e;
  };
  const auto combo = [&](const char* name) {
    auto* c = Named(new TQvComboBox(pnlDetailBox), name);
    c->SetStyle(csDropDownList);
    c->SetSorted(true);
    return c;
  };
  const auto put = [&](int row, int column, const QString& caption, QWidget* field, QLabel** label = nullptr) {
    auto* l = new TLabel(pnlDetailBox);
    l->SetCaption(caption);
    l->SetFocusControl(field);
    grid->addWidget(l, row, column * 2);
    grid->addWidget(field, row, column * 2 + 1);
    if (label) *label = l;
  };
  edtName = edit("edtName");
  edtKey = edit("edtKey", true);
  edtLastModified = edit("edtLastModified", true);
  edtLastModUser = edit("edtLastModUser", true);
  edtVersion = edit("edtVersion", true);
  edtDescription = edit("edtDescription");
  cmbResultType = combo("cmbResultType");
  cmbSecurityGroup = combo("cmbSecurityGroup");
  cmbCallType = combo("cmbCallType");
  cmbEnvironment = combo("cmbEnvironment");
  edtService = edit("edtService");
  chkDeterministic = Named(new TQvCheckBox(pnlDetailBox), "chkDeterministic");
  chkDeterministic->SetCaption(QStringLiteral("Deterministic"));
  chkSeparateTrans = Named(new TQvCheckBox(pnlDetailBox), "chkSeparateTrans");
  chkSeparateTrans->SetCaption(QStringLiteral("Separate Transaction"));
  dtpStartDate = Named(new TOtvDatePicker(pnlDetailBox), "dtpStartDate");
  dtpEndDate = Named(new TOtvDatePicker(pnlDetailBox), "dtpEndDate");
  lbxCategories = Named(new TQvListBox(pnlDetailBox), "lbxCategories");
  lbxCategories->setMaximumHeight(54);
  btnEditCateg = Named(new TButton(pnlDetailBox), "btnEditCateg");
  btnEditCateg->SetCaption(QStringLiteral("Edit categories"));
  QLabel* lastModified = nullptr;
  put(0, 0, QStringLiteral("Name"), edtName);
  put(0, 1, QStringLiteral("Key"), edtKey);
  put(1, 0, QStringLiteral("Last Modified"), edtLastModified, &lastModified);
  lblLastModified = static_cast<TLabel*>(lastModified);
  lblLastModified->setObjectName(QStringLiteral("lblLastModified"));
  put(1, 1, QStringLiteral("Last Modified User"), edtLastModUser);
  put(2, 0, QStringLiteral("Description"), edtDescription);
  put(2, 1, QStringLiteral("Version"), edtVersion);
  put(3, 0, QStringLiteral("Result Type"), cmbResultType);
  put(3, 1, QStringLiteral("Security Group"), cmbSecurityGroup);
  put(4, 0, QStringLiteral("Remote Call Type"), cmbCallType);
  put(4, 1, QStringLiteral("Application Environment"), cmbEnvironment);
  put(5, 0, QStringLiteral("Remote Service"), edtService);
  auto* checks = new QHBoxLayout;
  checks->addWidget(chkDeterministic);
  checks->addWidget(chkSeparateTrans);
  grid->addLayout(checks, 5, 2, 1, 2);
  put(6, 0, QStringLiteral("Effective Start Date"), dtpStartDate);
  put(6, 1, QStringLiteral("Effective End Date"), dtpEndDate);
  put(7, 0, QStringLiteral("Categories"), lbxCategories);
  grid->addWidget(btnEditCateg, 7, 2, Qt::AlignTop | Qt::AlignLeft);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  dtpEndDate->SetReadOnly(true);
  edtService->SetEnabled(false);

  // ---- Detail: the definition, the file buttons and the Debug box
  pnlDetailMiddle = Named(new TPanel(tsDetail), "pnlDetailMiddle");
  auto* middleCaption = new TLabel(pnlDetailMiddle);
  middleCaption->SetCaption(QStringLiteral("Function Definition"));
  middleCaption->move(6, 0);
  mmoDefinition = Named(new TQvSyntaxMemo(pnlDetailMiddle), "mmoDefinition");
  btnDefinitionZoom = Named(new TButton(pnlDetailMiddle), "btnDefinitionZoom");
  btnDefinitionZoom->SetCaption(QStringLiteral("..."));
  btnDefinitionZoom->resize(40, 25);
  btnFindDialog = Named(new TButton(pnlDetailMiddle), "btnFindDialog");
  btnFindDialog->SetCaption(QStringLiteral("Find"));
  btnFindDialog->resize(40, 25);
  pnlDetailMiddle->setMinimumHeight(120);
  pnlDetailMiddle->installEventFilter(this);

  pnlDetailBottom = Named(new TPanel(tsDetail), "pnlDetailBottom");
  btnSaveOTV = Named(new TButton(pnlDetailBottom), "btnSaveOTV");
  btnSaveOTV->SetCaption(QStringLiteral("Save File"));
  btnLoadOTV = Named(new TButton(pnlDetailBottom), "btnLoadOTV");
  btnLoadOTV->SetCaption(QStringLiteral("Load File"));
  auto* bottom = new QHBoxLayout(pnlDetailBottom);
  bottom->setContentsMargins(6, 2, 6, 2);
  bottom->addStretch(1);
  bottom->addWidget(btnSaveOTV);
  bottom->addWidget(btnLoadOTV);

  grpDebug = Named(new TGroupBox(tsDetail), "grpDebug");
  grpDebug->SetCaption(QStringLiteral("Debug"));
  auto* debug = new QGridLayout(grpDebug);
  const auto debugField = [&](int i, const char* name, const QString& caption) {
    auto* e = Named(new TQvEdit(grpDebug), name);
    e->SetReadOnly(true);
    auto* l = new TLabel(grpDebug);
    l->SetCaption(caption);
    debug->addWidget(l, i / 3, (i % 3) * 2);
    debug->addWidget(e, i / 3, (i % 3) * 2 + 1);
    return e;
  };
  edtNoTrans = debugField(0, "edtNoTrans", QStringLiteral("Remote No Trans Ind"));
  edtNoTime = debugField(1, "edtNoTime", QStringLiteral("Remote No Time Ind"));
  edtAlias = debugField(2, "edtAlias", QStringLiteral("Remote Alias Ind"));
  edtQueueSpace = debugField(3, "edtQueueSpace", QStringLiteral("Remote Queue Space"));
  edtContextCode = debugField(4, "edtContextCode", QStringLiteral("Context Code"));
  edtBuiltinCode = debugField(5, "edtBuiltinCode", QStringLiteral("Builtin Function Code"));
  grpDebug->SetVisible(false);

  auto* detail = new QVBoxLayout(tsDetail);
  detail->setContentsMargins(0, 0, 0, 0);
  detail->addWidget(pnlDetailBox);
  detail->addWidget(pnlDetailMiddle, 1);
  detail->addWidget(pnlDetailBottom);
  detail->addWidget(grpDebug);

  // ---- Function Definition
  btnFindMain = Named(new TButton(tsDefinition), "btnFindMain");
  btnFindMain->SetCaption(QStringLiteral("Find"));
  btnOTVDialog = Named(new TButton(tsDefinition), "btnOTVDialog");
  btnOTVDialog->SetCaption(QStringLiteral("..."));
  edtNameRO = Named(new TQvEdit(tsDefinition), "edtNameRO");
  edtNameRO->SetReadOnly(true);
  mmoDefMain = Named(new TQvSyntaxMemo(tsDefinition), "mmoDefMain");
  auto* top = new QHBoxLayout;
  auto* nameLabel = new TLabel(tsDefinition);
  nameLabel->SetCaption(QStringLiteral("Function Name"));
  top->addWidget(btnFindMain);
  top->addWidget(btnOTVDialog);
  top->addWidget(nameLabel);
  top->addWidget(edtNameRO, 1);
  auto* main = new QVBoxLayout(tsDefinition);
  main->setContentsMargins(4, 4, 4, 4);
  main->addLayout(top);
  main->addWidget(mmoDefMain, 1);

  parDefinition = new TQvSyntaxMemoParser(this);
  parDefMain = new TQvSyntaxMemoParser(this);

  // ---- Events
  const QList<TControl*> fields = {edtName,          edtDescription,   cmbResultType, cmbCallType, chkSeparateTrans,
                                   edtService,       cmbEnvironment,   chkDeterministic, mmoDefinition, mmoDefMain,
                                   cmbSecurityGroup, dtpStartDate,     dtpEndDate,    lbxCategories};
  for (TControl* field : fields) {
    field->OnEnter = [this](QObject* s) { ControlOnEnter(s); };
    field->OnExit = [this](QObject* s) { ControlOnExit(s); };
  }
  for (TEdit* e : {static_cast<TEdit*>(edtName), static_cast<TEdit*>(edtDescription), static_cast<TEdit*>(edtService)})
    e->OnChange = [this](QObject* s) { ControlOnChange(s); };
  for (TComboBox* c : {static_cast<TComboBox*>(cmbResultType), static_cast<TComboBox*>(cmbCallType),
                       static_cast<TComboBox*>(cmbEnvironment), static_cast<TComboBox*>(cmbSecurityGroup)})
    c->OnChange = [this](QObject* s) { ControlOnChange(s); };
  for (TCheckBox* b : {static_cast<TCheckBox*>(chkDeterministic), static_cast<TCheckBox*>(chkSeparateTrans)})
    b->OnClick = [this](QObject* s) { ControlOnChange(s); };
  for (TQvSyntaxMemo* m : {mmoDefinition, mmoDefMain}) m->OnChange = [this](QObject* s) { ControlOnChange(s); };
  for (TOtvDatePicker* d : {dtpStartDate, dtpEndDate}) d->OnChange = [this](QObject* s) { ControlOnChange(s); };
  PageControl1->OnChange = [this](QObject*) { PageControl1Change(); };
  btnSaveOTV->OnClick = [this](QObject*) { btnSaveOTVClick(); };
  btnLoadOTV->OnClick = [this](QObject*) { btnLoadOTVClick(); };
  btnDefinitionZoom->OnClick = [this](QObject*) { btnDefinitionZoomClick(); };
  btnOTVDialog->OnClick = [this](QObject*) { btnOTVDialogClick(); };
  btnEditCateg->OnClick = [this](QObject*) { btnEditCategClick(); };
  btnFindDialog->OnClick = [this](QObject*) { btnFindDialogClick(); };
  btnFindMain->OnClick = [this](QObject*) { btnFindMainClick(); };
  for (QWidget* w : {static_cast<QWidget*>(pnlDetailBox), static_cast<QWidget*>(grpDebug)}) w->installEventFilter(this);
  // Desktops may take Ctrl+Alt clicks for themselves: the keyboard's way to the Debug box.
  auto* debugKey = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+D")), this);
  debugKey->setContext(Qt::WidgetWithChildrenShortcut);
  QObject::connect(debugKey, &QShortcut::activated, this, [this] { ToggleDebug(); });
  resize(560, 500);
}

void TOTVFunctionDetailsFrame::AfterInitialise() {
  edtName->SetTag(TagName);
  edtDescription->SetTag(TagDescription);
  cmbResultType->SetTag(TagResultType);
  cmbCallType->SetTag(TagCallType);
  chkSeparateTrans->SetTag(TagSeparateTrans);
  edtService->SetTag(TagService);
  cmbEnvironment->SetTag(TagEnvironment);
  chkDeterministic->SetTag(TagDeterministic);
  for (TControl* c : {static_cast<TControl*>(mmoDefinition), static_cast<TControl*>(mmoDefMain),
                      static_cast<TControl*>(btnDefinitionZoom), static_cast<TControl*>(btnOTVDialog)})
    c->SetTag(TagDefinition);
  cmbSecurityGroup->SetTag(TagSecurityGroup);
  dtpStartDate->SetTag(TagStartDate);
  dtpEndDate->SetTag(TagEndDate);
  lbxCategories->SetTag(TagCategories);
  for (TQvSyntaxMemoParser* parser : {parDefinition, parDefMain}) {
    parser->SetRegistryKey(OTVSyntaxRegistryKey);
    parser->ReadSettings();
  }
  mmoDefinition->SetParser1(parDefinition);
  mmoDefMain->SetParser1(parDefMain);
  FDisplaying = true;
  TComboItems types = cmbResultType->Items();
  types.Clear();
  for (int code = 0; code <= 21; ++code)
    if (OtvIsValidSigil(OtvSigilFromType(code))) types.AddObject(OtvTypeDisplayName(code), code);
  TComboItems environments = cmbEnvironment->Items();
  environments.Clear();
  environments.AddObject(QStringLiteral("Any"), EnvironmentAny);
  environments.AddObject(QStringLiteral("CX"), EnvironmentCx);
  FDisplaying = false;
  SetEnabledStates();
}

// ---- Showing the function

void TOTVFunctionDetailsFrame::FillCallTypes(int key) {
  TRDataMan* dm = GetDataMan();
  QList<QPair<QString, int>> wanted{{QString(), NoEntry}};
  if (TOTVFunctionController::IsEditableFunction(key) && !dm->IsSystemObject(FunctionClass, key, true)) {
    wanted.append({CallTypeName(CallSynchronous), CallSynchronous});
    wanted.append({CallTypeName(CallAsynchronous), CallAsynchronous});
  } else {
    const int stored = dm->IsNull(FunctionClass, key, CallTypeFact) ? -1 : dm->GetObjIntVal(FunctionClass, key, CallTypeFact);
    wanted.append({CallTypeName(stored), stored});
  }
  TComboItems items = cmbCallType->Items();
  bool fits = items.Count() == wanted.size();
  for (int i = 0; fits && i < items.Count(); ++i) fits = items.IndexOfObject(wanted[i].second) >= 0;
  if (fits) return;
  items.Clear();
  for (const auto& [name, value] : wanted) items.AddObject(name, value);
}

void TOTVFunctionDetailsFrame::FillSecurityGroups() {
  TRDataMan* dm = GetDataMan();
  dm->GetNames(SecurityGroupClass);
  TComboItems items = cmbSecurityGroup->Items();
  items.Clear();
  int key = 0;
  dm->ObjIterInit(SecurityGroupClass, key);
  while (dm->ObjIterNext(SecurityGroupClass, key)) {
    if (dm->IsObsolete(SecurityGroupClass, key)) continue;
    QString name;
    dm->GetObjectName(SecurityGroupClass, key, name);
    items.AddObject(name, key);
  }
}

void TOTVFunctionDetailsFrame::ClearFields() {
  for (TQvEdit* e : {edtName, edtKey, edtLastModified, edtLastModUser, edtVersion, edtDescription, edtService, edtNameRO,
                     edtNoTrans, edtNoTime, edtAlias, edtQueueSpace, edtContextCode, edtBuiltinCode})
    e->SetText(QString());
  for (TQvSyntaxMemo* m : {mmoDefinition, mmoDefMain}) m->SetText(QString());
  for (TQvComboBox* c : {cmbResultType, cmbCallType, cmbEnvironment, cmbSecurityGroup}) c->SetItemIndex(-1);
  for (TQvCheckBox* b : {chkDeterministic, chkSeparateTrans}) b->SetChecked(false);
  for (TOtvDatePicker* d : {dtpStartDate, dtpEndDate}) d->SetValue(0);
  lbxCategories->Clear();
}

void TOTVFunctionDetailsFrame::DisplayObject() {
  FDisplaying = true;
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  FillCallTypes(key);
  FillSecurityGroups();
  QString name;
  if (dm->ObjNotFound(FunctionClass, key)) {
    ClearFields();
  } else {
    dm->GetObjStrVal(FunctionClass, key, otv::NameFact, name);
    edtName->SetText(name);
    edtNameRO->SetText(name);
    const bool obsolete = dm->IsObsolete(FunctionClass, key);
    lblLastModified->SetCaption(obsolete ? QStringLiteral("Obsolete Date") : QStringLiteral("Last Modified"));
    QString text;
    dm->GetObjStrVal(FunctionClass, key, obsolete ? ObsoleteDateFact : LastModifiedFact, text);
    edtLastModified->SetText(text);
    const int user = dm->GetObjRefKey(FunctionClass, key, LastModUserFact);
    QString login;
    if (user > 0) {
      dm->GetFullObject(UserClass, user, false, false);
      dm->GetObjStrVal(UserClass, user, UserLoginFact, login);
    }
    edtLastModUser->SetText(login);
    dm->GetObjStrVal(FunctionClass, key, VersionFact, text);
    edtVersion->SetText(text);
    FillCategoryListBox(lbxCategories, FunctionClass, key);
    dm->GetObjStrVal(FunctionClass, key, DescriptionFact, text);
    edtDescription->SetText(text);
    const auto select = [&](TQvComboBox* combo, int fact) {
      SelectComboObject(combo, dm->IsNull(FunctionClass, key, fact) ? NoEntry : dm->GetObjIntVal(FunctionClass, key, fact));
    };
    select(cmbResultType, ResultTypeFact);
    select(cmbCallType, CallTypeFact);
    if (cmbCallType->ItemIndex() < 0) SelectComboObject(cmbCallType, -1);  // a stored type the list does not offer
    select(cmbEnvironment, EnvironmentFact);
    chkSeparateTrans->SetChecked(dm->GetObjIntVal(FunctionClass, key, NoTransFact) != 0);
    dm->GetObjStrVal(FunctionClass, key, ServiceFact, text);
    edtService->SetText(text);
    chkDeterministic->SetChecked(dm->GetObjIntVal(FunctionClass, key, DeterministicFact) != 0);
    dm->GetObjMemoVal(FunctionClass, key, DefinitionFact, text);
    if (text.endsWith(QLatin1Char('\r'))) text += QLatin1Char('\n');
    mmoDefinition->SetText(text);
    mmoDefMain->SetText(text);
    SelectComboObject(cmbSecurityGroup, dm->GetObjRefKey(FunctionClass, key, SecurityGroupFact));
    dtpStartDate->SetValue(dm->GetObjDblVal(FunctionClass, key, StartDateFact));
    dtpEndDate->SetValue(dm->GetObjDblVal(FunctionClass, key, EndDateFact));
    edtKey->SetText(QString::number(key));
    edtNoTrans->SetText(IntText(dm, key, NoTransFact));
    edtNoTime->SetText(IntText(dm, key, NoTimeFact));
    edtAlias->SetText(IntText(dm, key, AliasFact));
    dm->GetObjStrVal(FunctionClass, key, QueueSpaceFact, text);
    edtQueueSpace->SetText(text);
    edtContextCode->SetText(IntText(dm, key, ContextCodeFact));
    edtBuiltinCode->SetText(IntText(dm, key, BuiltinCodeFact));
  }
  SetEnabledStates();
  FShownName = name;
  FDisplaying = false;
  if (!name.isEmpty()) {
    TNameChangeEvent event(this, name);
    BroadcastEvent(event);
  }
}

void TOTVFunctionDetailsFrame::SetEnabledStates() {
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  TFrameController* c = FrController();
  const bool exists = !dm->ObjNotFound(FunctionClass, key);
  const bool readOnly = !exists || dm->IsObsolete(FunctionClass, key) || !c || !c->Locked ||
                        dm->IsSystemObject(FunctionClass, key, true) ||
                        !TOTVFunctionController::IsEditableFunction(key);
  const int callType = dm->IsNull(FunctionClass, key, CallTypeFact) ? -1 : dm->GetObjIntVal(FunctionClass, key, CallTypeFact);
  for (QWidget* field : {static_cast<QWidget*>(edtName), static_cast<QWidget*>(edtDescription),
                         static_cast<QWidget*>(cmbResultType), static_cast<QWidget*>(cmbCallType),
                         static_cast<QWidget*>(chkDeterministic), static_cast<QWidget*>(mmoDefinition),
                         static_cast<QWidget*>(mmoDefMain), static_cast<QWidget*>(cmbSecurityGroup),
                         static_cast<QWidget*>(dtpStartDate), static_cast<QWidget*>(lbxCategories)})
    SetFieldState(field, exists, readOnly);
  SetFieldState(chkSeparateTrans, exists && callType == CallSynchronous, readOnly);
  SetFieldState(edtService, exists && (callType == CallSynchronous || callType == CallAsynchronous), readOnly);
  SetFieldState(cmbEnvironment, exists, true);
  btnLoadOTV->SetEnabled(exists && !readOnly);
  btnEditCateg->SetEnabled(exists && !readOnly);
  btnFindMain->SetEnabled(true);
}

void TOTVFunctionDetailsFrame::NameChange(TNameChangeEvent& event) {
  if (dynamic_cast<TTreeListFrame*>(event.SourceFrame)) DisplayObject();
}

// ---- The edit protocol

void TOTVFunctionDetailsFrame::ControlOnEnter(QObject*) { UpdateOpButtons(); }

void TOTVFunctionDetailsFrame::ControlOnChange(QObject* sender) {
  TFrameController* c = FrController();
  auto* control = dynamic_cast<TControl*>(sender);
  if (FDisplaying || !c || !c->Locked || !control) return;
  if (auto* memo = dynamic_cast<TQvSyntaxMemo*>(sender); memo && !memo->UserChanged()) return;
  StartFieldEdit(control);
}

void TOTVFunctionDetailsFrame::StartFieldEdit(TControl* control) {
  TFrameController* c = FrController();
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  if (!c || dm->ObjNotFound(FunctionClass, key) || c->PendingTag == control->Tag()) return;
  if (BeginUpdates(FunctionClass, key) != 1 || GetObjectKey() != key) return;
  c->PendingTag = dm->ObjNotFound(FunctionClass, key) ? 0 : control->Tag();
  UpdateOpButtons();
}

bool TOTVFunctionDetailsFrame::WriteField(QWidget* control) {
  const int tag = dynamic_cast<TControl*>(control) ? dynamic_cast<TControl*>(control)->Tag() : 0;
  const bool written = DataChangeControl(control);
  if (!written) ShowValidationErrors();
  DisplayObject();
  if (written && (tag == TagName || tag == TagResultType || tag == TagDefinition)) {
    TNameChangeEvent event(this, edtName->Text());
    BroadcastEvent(event);
  }
  return written;
}

void TOTVFunctionDetailsFrame::ControlOnExit(QObject* sender) {
  TFrameController* c = FrController();
  auto* control = dynamic_cast<TControl*>(sender);
  if (c && control && c->PendingTag != 0 && c->PendingTag == control->Tag()) {
    if (WriteField(control->Widget()))
      c->PendingTag = 0;
    else if (control->CanFocus())
      control->SetFocus();
  }
  UpdateOpButtons();
}

void TOTVFunctionDetailsFrame::PageControl1Change() {
  const bool definition = PageControl1->ActivePage() == tsDefinition;
  TQvSyntaxMemo* shown = definition ? mmoDefMain : mmoDefinition;
  TQvSyntaxMemo* other = definition ? mmoDefinition : mmoDefMain;
  if (shown->Text() != other->Text()) shown->SetText(other->Text());
}

TQvSyntaxMemo* TOTVFunctionDetailsFrame::ShownMemo() const {
  return PageControl1->ActivePage() == tsDefinition ? mmoDefMain : mmoDefinition;
}

// ---- The script editor

void TOTVFunctionDetailsFrame::btnDefinitionZoomClick() {
  ControlOnChange(btnDefinitionZoom);
  Zoom(mmoDefinition);
}

void TOTVFunctionDetailsFrame::btnOTVDialogClick() {
  ControlOnChange(btnOTVDialog);
  Zoom(mmoDefMain);
}

void TOTVFunctionDetailsFrame::Zoom(TQvSyntaxMemo* memo) {
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  auto* editor = new TQvafrmOTVScriptEditor(this);
  FEditor = editor;
  const bool writable = !memo->ReadOnly() && memo->Enabled() && dm->IsLocked(FunctionClass, key);
  editor->mmoOTVScript->SetReadOnly(!writable);
  QString edited;
  if (editor->EditExpression(QStringLiteral("Function Definition"), memo->Text(), edited) == mrOk &&
      edited != memo->Text()) {
    memo->SetText(edited);
    if (WriteField(memo))
      if (TFrameController* c = FrController()) c->PendingTag = 0;
  }
  for (TQvSyntaxMemoParser* parser : {parDefinition, parDefMain}) parser->ReadSettings();
  delete editor;
}

bool TOTVFunctionDetailsFrame::RequestEdit() {
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  if (toolhost::ToolAccessRight(FunctionClass) != FullAccess || dm->IsSystemObject(FunctionClass, key, true))
    return false;
  if (auto* tool = dynamic_cast<TfrmBaseMaint*>(window())) tool->LockRequested();
  const int answer = BeginUpdates(FunctionClass, key);
  if (answer == 2 && FEditor) FEditor->mmoOTVScript->SetText(mmoDefinition->Text());
  return answer == 1;
}

// ---- Files

void TOTVFunctionDetailsFrame::btnLoadOTVClick() {
  QFileDialog dialog(this, QStringLiteral("Open OTV Function Definition"));
  dialog.setObjectName(QStringLiteral("dlgOpenOTV"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(DefinitionFilter);
  dialog.setDefaultSuffix(QStringLiteral("txt"));
  if (vcl::ShowModal(&dialog) != mrOk || dialog.selectedFiles().isEmpty()) return;
  const QString name = dialog.selectedFiles().first();
  QString text, why;
  if (!ReadTextFile(name, text, why)) {
    MessageDlg(QStringLiteral("Cannot read \"%1\": %2.").arg(name, why), mtError, {mbOK}, 0);
    return;
  }
  // Loaded text is written when the memo is left, as typed text is.
  StartFieldEdit(mmoDefinition);
  TFrameController* c = FrController();
  if (!c || c->PendingTag != TagDefinition) return;
  text = OtvRenameDefinition(edtName->Text(), text);
  mmoDefinition->SetText(text);
  if (mmoDefinition->CanFocus()) mmoDefinition->SetFocus();
}

void TOTVFunctionDetailsFrame::btnSaveOTVClick() {
  QFileDialog dialog(this, QStringLiteral("Save OTV Function Definiton"));
  dialog.setObjectName(QStringLiteral("dlgSaveOTV"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);  // asked below
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(DefinitionFilter);
  dialog.setDefaultSuffix(QStringLiteral("txt"));
  if (vcl::ShowModal(&dialog) != mrOk || dialog.selectedFiles().isEmpty()) return;
  const QString name = dialog.selectedFiles().first();
  if (QFile::exists(name) &&
      MessageDlg(QStringLiteral("%1 already exists.\r\nDo you want to replace it?").arg(name), mtConfirmation,
                 {mbYes, mbNo}, 0) != mrYes)
    return;
  // Written beside the file and put in its place only once all of it reached
  // the disk: a failed save leaves the old file whole. The flush is checked
  // by itself, as the commit does not see a write that ended short.
  const QByteArray bytes = mmoDefinition->Text().toUtf8();
  QSaveFile file(name);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() || !file.commit())
    MessageDlg(QStringLiteral("Cannot write \"%1\": %2.").arg(name, file.errorString()), mtError, {mbOK}, 0);
}

// ---- Categories, find, layout and the Debug box

void TOTVFunctionDetailsFrame::btnEditCategClick() {
  const int key = GetObjectKey();
  if (!ApplyDefaultCategory(this, lbxCategories, FunctionClass, key)) return;
  QStringList current, result;
  for (int i = 0; i < lbxCategories->Count(); ++i) current << lbxCategories->Strings(i);
  TQvafrmCategories dialog(this);
  if (dialog.EditCategories(current, result, FunctionClass, key) != mrOk) return;
  if (BeginUpdates(FunctionClass, key) != 1) return;
  lbxCategories->Clear();
  for (const QString& category : result) lbxCategories->Add(category);
  WriteField(lbxCategories);
}

void TOTVFunctionDetailsFrame::btnFindDialogClick() { mmoDefinition->ShowFindDialog(); }

void TOTVFunctionDetailsFrame::btnFindMainClick() { mmoDefMain->ShowFindDialog(); }

void TOTVFunctionDetailsFrame::Find() {
  if (PageControl1->ActivePage() == tsDetail)
    btnFindDialog->click();
  else
    btnFindMain->click();
}

void TOTVFunctionDetailsFrame::pnlDetailMiddleResize() {
  constexpr int Top = 18, Gap = 4;
  const int right = pnlDetailMiddle->width() - Gap;
  btnDefinitionZoom->move(right - btnDefinitionZoom->width(), Top);
  btnFindDialog->move(right - btnFindDialog->width(), btnDefinitionZoom->y() + btnDefinitionZoom->height() + 3);
  mmoDefinition->setGeometry(Gap, Top, std::max(0, btnDefinitionZoom->x() - 2 * Gap),
                             std::max(0, pnlDetailMiddle->height() - Top - Gap));
}

void TOTVFunctionDetailsFrame::ToggleDebug() {
  FDebugVisible = !FDebugVisible;
  grpDebug->SetVisible(FDebugVisible);
  DisplayObject();
}

bool TOTVFunctionDetailsFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched == pnlDetailMiddle && event->type() == QEvent::Resize) {
    pnlDetailMiddleResize();
  } else if (event->type() == QEvent::MouseButtonRelease) {
    mouseReleaseEvent(static_cast<QMouseEvent*>(event));
  } else if (event->type() == QEvent::MouseButtonDblClick) {
    mouseDoubleClickEvent(static_cast<QMouseEvent*>(event));
    return true;  // handled here, not again where it would propagate to
  }
  return TDetailsFrame::eventFilter(watched, event);
}

void TOTVFunctionDetailsFrame::mouseReleaseEvent(QMouseEvent* event) {
  const Qt::KeyboardModifiers held = event->modifiers();
  FCtrlAlt = (held & Qt::ControlModifier) && (held & Qt::AltModifier);
}

void TOTVFunctionDetailsFrame::mouseDoubleClickEvent(QMouseEvent*) {
  if (FCtrlAlt) ToggleDebug();
}
