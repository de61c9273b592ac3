#include "src/tools/menu/OperationFrames.h"

#include <QGridLayout>
#include <QSet>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/StdCtrls.h"
#include "src/comp/IconCombo.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RAdminObjList.h"
#include "src/data/RDataMan.h"
#include "src/data/RInterfaceDesign.h"
#include "src/data/kinds/RAdminListMenu.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/toolkit/Maint.h"
#include "src/tools/menu/MenuFrames.h"

using namespace operation;

namespace {
constexpr int ErrDuplicateName = 21, ErrInvalidName = 22;
constexpr int ClassOfClasses = 1, ClassOfFacts = 2, ConfigClass = 3, SearchClass = 7, TriggerClass = 25,
              ConditionClass = 26, SecurityGroupClass = 54, UserClass = 56, CampaignClass = 102, ViewClass = 162;
constexpr int ClassTypeFact = 10008, ClassAssocA = 10012, ClassAssocB = 10013, FactTypeAttr = 20003,
              FactRefClass = 20010;
constexpr int ViewClassFact = 719, ViewKindFact = 831, TriggerName = 250001, TriggerCondition = 250004,
              ConditionType = 260003, OnClientRequest = 12, SearchClassFact = 70006, SearchOwnerFact = 70004,
              SearchDisplayName = 70002, ChannelsFact = 50, UserLoginFact = 426;
constexpr int BooleanType = 1, ReferenceType = 11;

TRDataMan* dm() { return GetDataMan(); }
// A key or number held by a fact or attribute; 0 when unset.
int RefOf(int c, int o, int f) {
  if (dm()->ObjNotFound(c, o) || dm()->IsNull(c, o, f)) return 0;
  int v = 0;
  if (dm()->GetObjRefKeyRC(c, o, f, v) != 0 || v == 0) v = dm()->GetObjIntVal(c, o, f);
  return v == idt::NullKey ? 0 : v;
}
QString NameOf(int c, int o) {
  QString s;
  dm()->GetObjectName(c, o, s);
  return s;
}
void LoadFull(int c, int o) {
  if (o > 0 && !dm()->ObjNotFound(c, o) && !dm()->IsFull(c, o)) dm()->GetFullObject(c, o, false, false);
}
QList<int> KeysOf(int c) {
  QList<int> keys;
  int k = 0;
  dm()->ObjIterInit(c, k);
  while (dm()->ObjIterNext(c, k)) keys.append(k);
  std::sort(keys.begin(), keys.end());
  return keys;
}
QList<int> FactsOf(int classKey) {
  QList<int> facts;
  if (classKey <= 0 || !dm()->LoadClassFacts(classKey, false)) return facts;
  int cursor = 0, f = 0;
  dm()->FactIterInit(classKey, cursor);
  while (dm()->FactIterNext(classKey, cursor, f)) facts.append(f);
  return facts;
}
int ClassFact(int classKey, int attr) {
  LoadFull(ClassOfClasses, classKey);
  const int f = RefOf(ClassOfClasses, classKey, attr);
  if (f <= 0) return 0;
  dm()->LoadClassFacts(classKey, false);
  return dm()->ObjNotFound(ClassOfFacts, f) ? 0 : f;
}
bool TypeIn(const QString& type, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (type.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
  return false;
}
}  // namespace

int operation::FactOfTag(int tag) {
  static const int facts[] = {0,           NameFact,       DisplayNameFact,  DescriptionFact,  MacroFact,
                              CreateOneFact, TypeFact,     NewTypeFact,      NewClassFact,     AssocTypeFact,
                              AssocClassFact, FactFact,    IconFact,         TriggerFact,      RunOnceFact,
                              RootFact,    ContextClassFact, AlwaysEnabledFact, AutoZoomFact, AutoCommitFact,
                              AddToMasterFact, SecurityGroupFact, ListSectionFact, SearchFact, ReuseViewFact,
                              StateObjectFact, StateFactFact, SelectionMenuFact};
  return tag >= 1 && tag <= 27 ? facts[tag] : 0;
}

bool operation::IsReferenceTag(int tag) {
  return (tag >= 7 && tag <= 13) || tag == 16 || tag == 18 || tag == 21 || tag == 23 || (tag >= 25 && tag <= 27);
}

// ---- Controller

bool TOperationController::DataChangeControl(QObject* control) {
  const int tag = vcl::TagOf(control);
  if (tag < 1 || tag > 27) return true;
  if (auto* combo = dynamic_cast<TComboBox*>(control)) {
    if (tag == 6) return SetObjectValue(tag, combo->Text(), 0);
    const int i = combo->ItemIndex();
    return SetObjectValue(tag, QString(), i < 0 ? 0 : static_cast<int>(combo->Items().Objects(i)));
  }
  if (auto* box = dynamic_cast<TCheckBox*>(control)) return SetObjectValue(tag, QString(), box->Checked() ? 1 : 0);
  if (auto* edit = dynamic_cast<TEdit*>(control)) return SetObjectValue(tag, edit->Text(), 0);
  return true;
}

bool TOperationController::SetObjectValue(int tag, const QString& text, int value, double) {
  LastError = ecNone;
  const int fact = FactOfTag(tag);
  if (fact == 0) return true;
  bool ok;
  if (((tag == 3 || tag == 4) && text.isEmpty()) || (IsReferenceTag(tag) && value < 1))
    ok = dm()->SetNull(OperationClass, ObjKey, fact, true);
  else if (tag <= 4 || tag == 6)
    ok = dm()->SetObjVal(OperationClass, ObjKey, fact, 0, text);
  else
    ok = dm()->SetObjVal(OperationClass, ObjKey, fact, value, QString());
  if (ok) return true;
  if (LastError == ecNone) {
    const int error = dm()->GetErrorCode();
    LastError = error == ErrDuplicateName ? ecDuplicatedName : error == ErrInvalidName ? ecInvalidName : ecOther;
  }
  return false;
}

void TOperationController::ShowValidationError() {
  static const char* const texts[] = {nullptr,
                                      "Error: Duplicated Name.",
                                      "Error: Invalid Name.",
                                      "Error: Operation has no type.",
                                      "Error: Operation has no New Class.",
                                      nullptr,
                                      nullptr,
                                      "Error: Operation has no Trigger.",
                                      "Error: Operation has no Association Class."};
  if (LastError > 0 && LastError <= 8 && texts[LastError])
    qvMessageDlgText(QString::fromLatin1(texts[LastError]), mtError, {mbOK}, 0, nullptr);
  LastError = ecNone;
}

bool TOperationController::ValidateOperations() {
  for (int key : KeysOf(OperationClass)) {
    if (!dm()->IsCreated(OperationClass, key) && !dm()->IsModified(OperationClass, key)) continue;
    QString type;
    dm()->GetObjStrValRC(OperationClass, key, TypeFact, type);
    int code = ecNone;
    if (type.trimmed().isEmpty())
      code = ecNoType;
    else if (TypeIn(type, {"NewObj", "ComplexSearchView", "InPlaceSearchView", "DisplayAll", "SavedSearch", "DeleteObj"}) &&
             RefOf(OperationClass, key, NewClassFact) < 1)
      code = ecNoNewClass;
    else if (TypeIn(type, {"TriggerOnly", "TriggerValue"}) && RefOf(OperationClass, key, TriggerFact) < 1)
      code = ecNoTrigger;
    else if (TypeIn(type, {"NewAssocCreate", "NewAssocSearch", "NewAssocLink"}))
      code = RefOf(OperationClass, key, NewClassFact) < 1     ? ecNoNewClass
             : RefOf(OperationClass, key, AssocClassFact) < 1 ? ecNoAssocClass
                                                              : ecNone;
    if (code == ecNone) continue;
    // The frame shows the operation (its CanClose) once this answers.
    ObjKey = key;
    LastError = code;
    ShowValidationError();
    return false;
  }
  return true;
}

// ---- Frame

TOperationDetailsFrame::TOperationDetailsFrame(QObject* owner) : TDetailsFrame(owner) {
  grpOperation = Named(new TGroupBox(this), "grpOperation");
  grpOperation->SetCaption(QStringLiteral("Details"));
  auto* grid = new QGridLayout(grpOperation);
  const auto edit = [this](const char* name, bool readOnly = false) {
    auto* e = Named(new TQvEdit(grpOperation), name);
    e->SetReadOnly(readOnly);
    return e;
  };
  const auto combo = [this](const char* name, bool sorted = true) {
    auto* c = Named(new TQvComboBox(grpOperation), name);
    c->SetStyle(csDropDownList);
    c->SetSorted(sorted);
    return c;
  };
  const auto check = [](QWidget* parent, const char* name, const QString& caption) {
    auto* b = Named(new TQvCheckBox(parent), name);
    b->SetCaption(caption);
    return b;
  };
  const auto put = [](QGridLayout* g, int row, int column, const QString& caption, QWidget* field) {
    auto* l = new TLabel(field->parentWidget());
    l->SetCaption(caption);
    l->SetFocusControl(field);
    g->addWidget(l, row * 2, column);
    g->addWidget(field, row * 2 + 1, column);
  };
  edtName = edit("edtName");
  edtDesc = edit("edtDesc");
  cmbNewClass = combo("cmbNewClass");
  cmbAssocClass = combo("cmbAssocClass");
  cmbFactName = combo("cmbFactName");
  edtMacroName = edit("edtMacroName");
  cmbSearchToRun = combo("cmbSearchToRun", false);
  edtDisplayName = edit("edtDisplayName");
  cmbOpType = combo("cmbOpType");
  cmbNewType = combo("cmbNewType");
  cmbAssocType = combo("cmbAssocType");
  cmbAutoZoomClass = combo("cmbAutoZoomClass");
  cmbSecurityGroup = combo("cmbSecurityGroup");
  cmbIcon = combo("cmbIcon");
  cmbIcon->SetStyle(csOwnerDrawFixed);
  cmbIcon->OnDrawItem = [](TComboBox* c, int i, const QRect& r, TOwnerDrawState s) { DrawIconComboItem(c, i, r, s); };
  cbxCreateOne = check(grpOperation, "cbxCreateOne", QStringLiteral("Create Only One"));
  cbxSuppressSingleResult = check(grpOperation, "cbxSuppressSingleResult", QStringLiteral("Suppress Single Result"));
  cbxAddToMaster = check(grpOperation, "cbxAddToMaster", QStringLiteral("Add To Master"));
  cbxAutoCommit = check(grpOperation, "cbxAutoCommit", QStringLiteral("Auto Commit"));
  cbxReuseView = check(grpOperation, "cbxReuseView", QStringLiteral("Reuse View"));
  edtKey = edit("edtKey", true);
  edtLastModified = edit("edtLastModified", true);
  edtLastModifiedUser = edit("edtLastModifiedUser", true);
  edtVersion = edit("edtVersion", true);

  put(grid, 0, 0, QStringLiteral("Name"), edtName);
  put(grid, 1, 0, QStringLiteral("Description"), edtDesc);
  put(grid, 2, 0, QStringLiteral("Class"), cmbNewClass);
  put(grid, 3, 0, QStringLiteral("Association Class"), cmbAssocClass);
  put(grid, 4, 0, QStringLiteral("Fact Name"), cmbFactName);
  put(grid, 5, 0, QStringLiteral("Trigger Value Prompt / Macro Name"), edtMacroName);
  put(grid, 6, 0, QStringLiteral("Search To Run"), cmbSearchToRun);
  put(grid, 0, 1, QStringLiteral("Display Name"), edtDisplayName);
  put(grid, 1, 1, QStringLiteral("Operation Type"), cmbOpType);
  put(grid, 2, 1, QStringLiteral("Type"), cmbNewType);
  put(grid, 3, 1, QStringLiteral("Association Type"), cmbAssocType);
  put(grid, 4, 1, QStringLiteral("Auto Zoom Class"), cmbAutoZoomClass);
  put(grid, 5, 1, QStringLiteral("Security Group"), cmbSecurityGroup);
  put(grid, 0, 2, QStringLiteral("Icon"), cmbIcon);
  auto* checks = new QVBoxLayout;
  for (TQvCheckBox* b : {cbxCreateOne, cbxSuppressSingleResult, cbxAddToMaster, cbxAutoCommit, cbxReuseView})
    checks->addWidget(b);
  grid->addLayout(checks, 2, 2, 4, 1);
  put(grid, 3, 2, QStringLiteral("Key"), edtKey);
  put(grid, 4, 2, QStringLiteral("Last Modified"), edtLastModified);
  put(grid, 5, 2, QStringLiteral("Last Modified User"), edtLastModifiedUser);
  put(grid, 6, 2, QStringLiteral("Version"), edtVersion);

  gbxTrigger = Named(new TGroupBox(grpOperation), "gbxTrigger");
  gbxTrigger->SetCaption(QStringLiteral("Triggers"));
  auto* triggers = new QGridLayout(gbxTrigger);
  const auto tcombo = [this](const char* name, bool sorted = true) {
    auto* c = Named(new TQvComboBox(gbxTrigger), name);
    c->SetStyle(csDropDownList);
    c->SetSorted(sorted);
    return c;
  };
  cmbTrigger = tcombo("cmbTrigger");
  cmbContextClass = tcombo("cmbContextClass");
  cmbStateObj = tcombo("cmbStateObj", false);
  cmbStateFact = tcombo("cmbStateFact", false);
  cmbSelectionMenu = tcombo("cmbSelectionMenu", false);
  cbxAlwaysEnabled = check(gbxTrigger, "cbxAlwaysEnabled", QStringLiteral("Always Enabled"));
  cbxRunOnceOnly = check(gbxTrigger, "cbxRunOnceOnly", QStringLiteral("Run Once Only"));
  cbxListSectionObj = check(gbxTrigger, "cbxListSectionObj", QStringLiteral("List Section Objects"));
  cbxIgnoreRoot = check(gbxTrigger, "cbxIgnoreRoot", QStringLiteral("New Root"));
  put(triggers, 0, 0, QStringLiteral("Trigger Name"), cmbTrigger);
  put(triggers, 1, 0, QStringLiteral("State Object"), cmbStateObj);
  put(triggers, 0, 1, QStringLiteral("Context Class"), cmbContextClass);
  put(triggers, 1, 1, QStringLiteral("State Fact"), cmbStateFact);
  put(triggers, 2, 1, QStringLiteral("Selection Menu"), cmbSelectionMenu);
  auto* tchecks = new QVBoxLayout;
  for (TQvCheckBox* b : {cbxAlwaysEnabled, cbxRunOnceOnly, cbxListSectionObj, cbxIgnoreRoot}) tchecks->addWidget(b);
  triggers->addLayout(tchecks, 0, 2, 6, 1);
  for (int c = 0; c < 3; ++c) {
    grid->setColumnStretch(c, 1);
    triggers->setColumnStretch(c, 1);
  }
  grid->addWidget(gbxTrigger, 14, 0, 1, 3);
  grid->setRowStretch(15, 1);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(4, 4, 4, 4);
  outer->addWidget(grpOperation);
  setMinimumSize(720, 490);

  const QList<TControl*> fields = {edtName,        edtDisplayName, edtDesc,         edtMacroName,   cbxCreateOne,
                                   cmbOpType,      cmbNewType,     cmbNewClass,     cmbAssocType,   cmbAssocClass,
                                   cmbFactName,    cmbIcon,        cmbTrigger,      cbxRunOnceOnly, cbxSuppressSingleResult,
                                   cbxIgnoreRoot,  cmbContextClass, cbxAlwaysEnabled, cmbAutoZoomClass, cbxAutoCommit,
                                   cbxAddToMaster, cmbSecurityGroup, cbxListSectionObj, cmbSearchToRun, cbxReuseView,
                                   cmbStateObj,    cmbStateFact,   cmbSelectionMenu};
  for (TControl* field : fields) {
    field->OnExit = [this](QObject* s) { ControlOnExit(s); };
    if (auto* e = dynamic_cast<TEdit*>(field)) e->OnChange = [this](QObject* s) { ControlOnChange(s); };
    if (auto* c = dynamic_cast<TComboBox*>(field)) c->OnChange = [this](QObject* s) { ControlOnChange(s); };
    if (auto* b = dynamic_cast<TCheckBox*>(field)) b->OnClick = [this](QObject* s) { ControlOnChange(s); };
  }
}

void TOperationDetailsFrame::Initialise(const QList<TFrameController*>& controllers, QWidget* owner) {
  TDetailsFrame::Initialise(controllers, owner);
  dm()->GetAllFull(ConfigClass);
  for (int c : {OperationClass, TriggerClass, ViewClass}) dm()->GetNames(c);
  FMenuKind = menu::MainFormMenu;
  const std::pair<TControl*, int> tags[] = {
      {edtName, 1},          {edtDisplayName, 2},   {edtDesc, 3},           {edtMacroName, 4},     {cbxCreateOne, 5},
      {cmbOpType, 6},        {cmbNewType, 7},       {cmbNewClass, 8},       {cmbAssocType, 9},     {cmbAssocClass, 10},
      {cmbFactName, 11},     {cmbIcon, 12},         {cmbTrigger, 13},       {cbxRunOnceOnly, 14},  {cbxSuppressSingleResult, 15},
      {cbxIgnoreRoot, 15},   {cmbContextClass, 16}, {cbxAlwaysEnabled, 17}, {cmbAutoZoomClass, 18}, {cbxAutoCommit, 19},
      {cbxAddToMaster, 20},  {cmbSecurityGroup, 21}, {cbxListSectionObj, 22}, {cmbSearchToRun, 23}, {cbxReuseView, 24},
      {cmbStateObj, 25},     {cmbStateFact, 26},    {cmbSelectionMenu, 27}};
  for (auto [control, tag] : tags) control->SetTag(tag);
  UpdateControlStates();
}

int TOperationDetailsFrame::Key() const { return FrController() ? FrController()->ObjKey : 0; }
int TOperationDetailsFrame::IntOf(int fact) const { return RefOf(OperationClass, Key(), fact); }
QString TOperationDetailsFrame::TypeText() const {
  QString t;
  if (!dm()->ObjNotFound(OperationClass, Key())) dm()->GetObjStrValRC(OperationClass, Key(), TypeFact, t);
  return t;
}
bool TOperationDetailsFrame::TypeIs(std::initializer_list<const char*> names) const { return TypeIn(TypeText(), names); }
int TOperationDetailsFrame::ChosenKey(TQvComboBox* combo) const {
  const int i = combo->ItemIndex();
  return i < 0 ? 0 : static_cast<int>(combo->Items().Objects(i));
}
void TOperationDetailsFrame::NullFact(int fact) { dm()->SetNull(OperationClass, Key(), fact, true); }
void TOperationDetailsFrame::SetFact(int fact, int value) { dm()->SetObjVal(OperationClass, Key(), fact, value, QString()); }
void TOperationDetailsFrame::ClearCombo(TQvComboBox* combo) { combo->SetItemIndex(-1); }
void TOperationDetailsFrame::ClearBox(TQvCheckBox* box) {
  const bool displaying = FDisplaying;
  FDisplaying = true;
  box->SetChecked(false);
  FDisplaying = displaying;
}

void TOperationDetailsFrame::SetMenuKind(int kind) {
  if (kind == FMenuKind) return;
  FMenuKind = kind;
  const bool displaying = FDisplaying;
  FDisplaying = true;
  FillOperationTypeCombo();
  SelectOperationType();
  FDisplaying = displaying;
}

void TOperationDetailsFrame::ObjectChanged(TObjectChangeEvent& event) {
  if (dynamic_cast<TMenuIconListFrame*>(event.SourceFrame)) {
    SetMenuKind(event.ObjKey);
    return;
  }
  ShowObject(event.ObjKey);
}

void TOperationDetailsFrame::NameChange(TNameChangeEvent& event) {
  TDetailsFrame::NameChange(event);
  if (dm()->ObjNotFound(OperationClass, Key())) return;
  edtName->SetText(event.NewName);
}

bool TOperationDetailsFrame::CanClose() {
  auto* c = dynamic_cast<TOperationController*>(FrController());
  if (!c) return true;
  const int shown = c->ObjKey;
  const bool ok = c->ValidateOperations();
  if (!ok) DisplayObject();
  else
    c->ObjKey = shown;
  return ok;
}

void TOperationDetailsFrame::ControlOnChange(QObject* sender) { TDetailsFrame::ControlOnChange(sender); }

// ---- Showing

void TOperationDetailsFrame::SelectComboByKey(int key, TQvComboBox* combo) {
  combo->SetItemIndex(-1);
  if (key > 0) SelectComboObject(combo, key);
}

void TOperationDetailsFrame::SelectOperationType() {
  cmbOpType->SetItemIndex(-1);
  const QString type = TypeText();
  for (int i = 0; i < cmbOpType->Items().Count(); ++i)
    if (cmbOpType->Items().Strings(i).compare(type, Qt::CaseInsensitive) == 0) {
      cmbOpType->SetItemIndex(i);
      return;
    }
}

void TOperationDetailsFrame::DisplayObject() {
  TDetailsFrame::DisplayObject();
  FDisplaying = true;
  const int key = Key();
  const QList<TQvEdit*> edits = {edtName, edtDisplayName, edtDesc, edtMacroName, edtKey, edtLastModified,
                                 edtLastModifiedUser, edtVersion};
  const QList<TQvCheckBox*> boxes = {cbxCreateOne,  cbxSuppressSingleResult, cbxIgnoreRoot,    cbxAlwaysEnabled,
                                     cbxAutoCommit, cbxAddToMaster,          cbxRunOnceOnly,   cbxListSectionObj,
                                     cbxReuseView};
  if (dm()->ObjNotFound(OperationClass, key)) {
    for (TQvEdit* e : edits) e->SetText({});
    for (TQvCheckBox* b : boxes) b->SetChecked(false);
    for (TQvComboBox* c : findChildren<TQvComboBox*>()) c->SetItemIndex(-1);
  } else {
    const auto text = [&](int fact) {
      QString t;
      dm()->GetObjStrValRC(OperationClass, key, fact, t);
      return t;
    };
    QString name;
    dm()->GetObjectName(OperationClass, key, name);
    edtName->SetText(name);
    edtDisplayName->SetText(text(DisplayNameFact));
    edtDesc->SetText(text(DescriptionFact));
    edtMacroName->SetText(text(MacroFact));
    cbxCreateOne->SetChecked(IntOf(CreateOneFact) > 0);
    const bool runSearch = TypeIs({"RunSearch"});
    cbxSuppressSingleResult->SetChecked(runSearch && IntOf(RootFact) > 0);
    cbxIgnoreRoot->SetChecked(!runSearch && IntOf(RootFact) > 0);
    cbxAlwaysEnabled->SetChecked(IntOf(AlwaysEnabledFact) > 0);
    cbxAutoCommit->SetChecked(IntOf(AutoCommitFact) > 0);
    cbxAddToMaster->SetChecked(IntOf(AddToMasterFact) > 0);
    cbxRunOnceOnly->SetChecked(IntOf(RunOnceFact) > 0);
    cbxListSectionObj->SetChecked(IntOf(ListSectionFact) > 0);
    cbxReuseView->SetChecked(IntOf(ReuseViewFact) > 0);
    FillCombos();
    SelectOperationType();
    const std::pair<TQvComboBox*, int> combos[] = {
        {cmbNewClass, NewClassFact},   {cmbNewType, NewTypeFact},          {cmbAssocClass, AssocClassFact},
        {cmbAssocType, AssocTypeFact}, {cmbFactName, FactFact},            {cmbIcon, IconFact},
        {cmbTrigger, TriggerFact},     {cmbContextClass, ContextClassFact}, {cmbAutoZoomClass, AutoZoomFact},
        {cmbSecurityGroup, SecurityGroupFact}, {cmbSearchToRun, SearchFact}, {cmbStateObj, StateObjectFact},
        {cmbStateFact, StateFactFact}, {cmbSelectionMenu, SelectionMenuFact}};
    for (auto [combo, fact] : combos) SelectComboByKey(IntOf(fact), combo);
    edtKey->SetText(QString::number(key));
    edtLastModified->SetText(text(LastModifiedFact));
    const int user = IntOf(LastModUserFact);
    QString login;
    if (user > 0) {
      LoadFull(UserClass, user);
      dm()->GetObjStrValRC(UserClass, user, UserLoginFact, login);
    }
    edtLastModifiedUser->SetText(login);
    edtVersion->SetText(text(VersionFact));
  }
  UpdateControlStates();
  FDisplaying = false;
}

void TOperationDetailsFrame::UpdateControlStates() {
  const int key = Key();
  const bool shown = !dm()->ObjNotFound(OperationClass, key);
  const bool readOnly = !shown || dm()->IsObsolete(OperationClass, key) || !dm()->IsClassLocked(OperationClass) ||
                        dm()->IsSystemObject(OperationClass, key, true);
  const bool trigger = IntOf(TriggerFact) > 0, zoom = IntOf(AutoZoomFact) > 0, state = IntOf(StateObjectFact) > 0,
             master = IntOf(AddToMasterFact) > 0;
  const auto set = [&](QWidget* w, bool enabled) {
    w->setEnabled(shown && enabled);
    if (auto* e = dynamic_cast<TQvEdit*>(w)) e->SetReadOnly(readOnly || e == edtKey || e == edtLastModified ||
                                                            e == edtLastModifiedUser || e == edtVersion);
    if (auto* c = dynamic_cast<TQvComboBox*>(w)) c->SetReadOnly(readOnly);
    if (auto* b = dynamic_cast<TQvCheckBox*>(w)) b->SetReadOnly(readOnly);
  };
  for (QWidget* w : QList<QWidget*>{edtName, edtDisplayName, cmbOpType, edtDesc, cmbIcon, cmbSecurityGroup, cmbTrigger,
                                    edtLastModified, edtLastModifiedUser, edtVersion, edtKey})
    set(w, true);
  set(cmbNewClass, TypeIs({"SearchList", "DeleteObj", "ComplexSearchView", "InPlaceSearchView", "SavedSearch",
                           "RunComplexSearch", "DisplayAll", "NewObj", "NewCampaign", "NewAssocCreate", "NewAssocSearch",
                           "NewAssocLink", "Zoom", "SetFactVal"}));
  set(cmbNewType, TypeIs({"NewObj", "NewCampaign", "NewAssocCreate", "NewAssocSearch", "NewAssocLink"}));
  const bool assoc = TypeIs({"NewAssocCreate", "NewAssocSearch", "NewAssocLink"});
  set(cmbAssocClass, assoc);
  set(cbxCreateOne, assoc);
  set(cmbAssocType, TypeIs({"NewAssocCreate", "NewAssocSearch"}));
  set(cmbFactName, TypeIs({"Zoom", "SetFactVal"}));
  set(edtMacroName, TypeIs({"ExcelExport", "TriggerValue"}));
  set(cbxSuppressSingleResult, TypeIs({"RunSearch"}));
  set(cbxIgnoreRoot, !TypeIs({"RunSearch"}) && trigger);
  for (QWidget* w : QList<QWidget*>{cmbContextClass, cbxRunOnceOnly, cbxListSectionObj}) set(w, trigger);
  set(cmbStateObj, TypeIs({"TriggerOnly", "TriggerValue"}));
  set(cmbStateFact, state);
  set(cmbAutoZoomClass, (trigger || TypeIs({"NewAssocCreate", "NewAssocSearch"})) && !master);
  set(cbxAutoCommit, zoom || TypeIs({"NewObj"}) ||
                         (trigger && TypeIs({"NewAssocCreate", "NewAssocSearch", "SetFactVal", "Zoom", "DeleteObj",
                                             "ClientScript", "TriggerOnly", "TriggerValue"})));
  set(cbxAlwaysEnabled, trigger && TypeIs({"TriggerOnly", "TriggerValue"}));
  set(cmbSelectionMenu, TypeIs({"TriggerValue"}));
  set(cbxAddToMaster, (trigger || TypeIs({"NewObj", "NewCampaign"})) && !zoom);
  set(cmbSearchToRun, TypeIs({"SavedSearch"}));
  set(cbxReuseView, TypeIs({"NewObj", "InPlaceSearchView", "ComplexSearchView", "RunComplexSearch", "SavedSearch",
                            "GetNextAction"}) &&
                        !cbxAddToMaster->Checked());
}

// ---- Writing

bool TOperationDetailsFrame::DataChangeControl(QObject* control) {
  const int tag = vcl::TagOf(control);
  auto* combo = dynamic_cast<TQvComboBox*>(control);
  if (combo) {
    if (tag == 6 && combo->Text().compare(TypeText(), Qt::CaseInsensitive) == 0 && !TypeText().isEmpty()) return true;
    const std::pair<int, int> stored[] = {{8, NewClassFact}, {10, AssocClassFact}, {23, SearchFact},
                                          {25, StateObjectFact}, {26, StateFactFact}, {27, SelectionMenuFact}};
    for (auto [t, fact] : stored)
      if (t == tag && ChosenKey(combo) == IntOf(fact)) return true;
  }
  TFrameController* c = FrController();
  if (!c || !c->DataChangeControl(control)) return false;
  const bool displaying = FDisplaying;
  FDisplaying = true;
  switch (tag) {
    case 1: {
      TNameChangeEvent event(this, edtName->Text());
      BroadcastEvent(event);
      break;
    }
    case 6:
      NullFact(SearchFact);
      ClearCombo(cmbSearchToRun);
      FillNewClassCombo();
      ResetTypeDependentFacts();
      break;
    case 8: NewClassChanged(); break;
    case 10: AssociationClassChanged(); break;
    case 13: ClearTriggerDependentFacts(); break;
    case 15:
      if (control == cbxIgnoreRoot && cbxIgnoreRoot->Checked() && ChosenKey(cmbAutoZoomClass) < 1 &&
          !cbxAddToMaster->Checked() && !cbxAutoCommit->Checked()) {
        SetFact(AutoCommitFact, 1);
        cbxAutoCommit->SetChecked(true);
      }
      break;
    case 18:
      ClearAutoCommitWithoutTarget();
      if (ChosenKey(cmbAutoZoomClass) < 1 && cbxIgnoreRoot->Checked() && !cbxAddToMaster->Checked()) {
        SetFact(AutoCommitFact, 1);
        cbxAutoCommit->SetChecked(true);
      }
      break;
    case 19:
      if (!cbxAutoCommit->Checked() && cbxIgnoreRoot->Checked())
        qvMessageDlgText(
            QStringLiteral("Disabling 'Auto Commit' when 'New Root' is selected may result in uncommitted Transactions"),
            mtWarning, {mbOK}, 0, nullptr);
      break;
    case 20:
      if (cbxAddToMaster->Checked()) {
        SetFact(ReuseViewFact, 1);
        cbxReuseView->SetChecked(true);
      } else if (ChosenKey(cmbAutoZoomClass) < 1 && cbxIgnoreRoot->Checked() && !cbxAutoCommit->Checked()) {
        SetFact(AutoCommitFact, 1);
        cbxAutoCommit->SetChecked(true);
      }
      break;
    case 25: FillStateFactCombo(); break;
    default: break;
  }
  FDisplaying = displaying;
  UpdateControlStates();
  return true;
}

void TOperationDetailsFrame::ResetTypeDependentFacts() {
  NullFact(NewClassFact);
  ClearCombo(cmbNewClass);
  NewClassChanged();
  for (int fact : {CreateOneFact, MacroFact, RootFact, AlwaysEnabledFact, AutoCommitFact, ReuseViewFact,
                   StateObjectFact, StateFactFact, SelectionMenuFact})
    NullFact(fact);
  edtMacroName->SetText({});
  for (TQvCheckBox* b : {cbxCreateOne, cbxSuppressSingleResult, cbxIgnoreRoot, cbxAlwaysEnabled, cbxAutoCommit, cbxReuseView})
    ClearBox(b);
  for (TQvComboBox* c : {cmbStateObj, cmbStateFact, cmbSelectionMenu}) ClearCombo(c);
  if (IntOf(TriggerFact) > 0) return;
  NullFact(AutoZoomFact);
  ClearCombo(cmbAutoZoomClass);
  NullFact(AddToMasterFact);
  ClearBox(cbxAddToMaster);
}

void TOperationDetailsFrame::ClearTriggerDependentFacts() {
  if (IntOf(TriggerFact) > 0) return;
  for (int fact : {ContextClassFact, AlwaysEnabledFact, RunOnceFact, ListSectionFact}) NullFact(fact);
  ClearCombo(cmbContextClass);
  for (TQvCheckBox* b : {cbxAlwaysEnabled, cbxRunOnceOnly, cbxListSectionObj}) ClearBox(b);
  if (!TypeIs({"RunSearch"})) NullFact(RootFact);
  ClearBox(cbxIgnoreRoot);
  if (!TypeIs({"NewAssocCreate", "NewAssocSearch"})) {
    NullFact(AutoZoomFact);
    ClearCombo(cmbAutoZoomClass);
  }
  if (IntOf(AutoZoomFact) < 1 && !TypeIs({"NewObj"})) {
    NullFact(AutoCommitFact);
    ClearBox(cbxAutoCommit);
  }
  if (!TypeIs({"NewObj", "NewCampaign"})) {
    NullFact(AddToMasterFact);
    ClearBox(cbxAddToMaster);
  }
}

void TOperationDetailsFrame::ClearAutoCommitWithoutTarget() {
  if (IntOf(AutoZoomFact) > 0 || IntOf(TriggerFact) > 0) return;
  NullFact(AutoCommitFact);
  ClearBox(cbxAutoCommit);
}

void TOperationDetailsFrame::NewClassChanged() {
  const int cls = IntOf(NewClassFact);
  FillTypeList(cmbNewType, cls, TypeIs({"NewCampaign"}) ? ChannelsFact : 0);
  NullFact(NewTypeFact);
  FillAssociationClassCombo();
  NullFact(AssocClassFact);
  cmbAssocType->Items().Clear();
  NullFact(AssocTypeFact);
  FillFactCombo(cls);
  if (TypeIs({"SavedSearch"})) {
    NullFact(SearchFact);
    FillSearchCombo(cls);
  }
}

void TOperationDetailsFrame::AssociationClassChanged() {
  FillAssociationTypeCombo();
  NullFact(AssocTypeFact);
}

// ---- Fills

void TOperationDetailsFrame::FillCombos() {
  FillOperationTypeCombo();
  FillNewClassCombo();
  FillAssociationClassCombo();
  FillAssociationTypeCombo();
  FillTypeList(cmbNewType, IntOf(NewClassFact), TypeIs({"NewCampaign"}) ? ChannelsFact : 0);
  FillFactCombo(IntOf(NewClassFact));
  if (cmbIcon->Items().Count() == 0) FillIconCombo(cmbIcon);
  FillSecurityGroupCombo();
  FillTriggerList();
  FillContextClassCombo();
  FillViewClassCombo(cmbAutoZoomClass, QString());
  FillSearchCombo(IntOf(NewClassFact));
  FillUserReferenceFactCombo(cmbStateObj);
  FillStateFactCombo();
  FillUserReferenceFactCombo(cmbSelectionMenu);
}

void TOperationDetailsFrame::FillOperationTypeCombo() {
  cmbOpType->Items().Clear();
  for (int number : menu::OperationTypesOfKind(FMenuKind))
    cmbOpType->Items().AddObject(QString::fromLatin1(StandardOperationNames[number - 1]), number);
}

void TOperationDetailsFrame::FillNewClassCombo() {
  const QString type = TypeText();
  if (TypeIn(type, {"InPlaceSearchView", "ComplexSearchView", "NewObj", "Zoom"})) {
    FillViewClassCombo(cmbNewClass, type);
    return;
  }
  cmbNewClass->Items().Clear();
  cmbNewClass->Items().AddObject(QString(), 0);
  dm()->GetNames(ClassOfClasses);
  if (TypeIn(type, {"NewCampaign"})) {
    if (!dm()->ObjNotFound(ClassOfClasses, CampaignClass))
      cmbNewClass->Items().AddObject(NameOf(ClassOfClasses, CampaignClass), CampaignClass);
    return;
  }
  for (int c : KeysOf(ClassOfClasses))
    if (!dm()->IsObsolete(ClassOfClasses, c)) cmbNewClass->Items().AddObject(NameOf(ClassOfClasses, c), c);
}

void TOperationDetailsFrame::FillViewClassCombo(TQvComboBox* combo, const QString& type) {
  combo->Items().Clear();
  combo->Items().AddObject(QString(), 0);
  dm()->GetNames(ViewClass);
  QSet<int> listed;
  for (int view : KeysOf(ViewClass)) {
    if (dm()->IsObsolete(ViewClass, view)) continue;
    LoadFull(ViewClass, view);
    if (RefOf(ViewClass, view, ViewKindFact) != 0) continue;
    const int cls = RefOf(ViewClass, view, ViewClassFact);
    if (cls <= 0 || listed.contains(cls)) continue;
    if (type.compare(QLatin1String("NewObj"), Qt::CaseInsensitive) == 0) {
      const bool usable = !dm()->IsClassStatic(cls) || dm()->IsClassAdminStatic(cls);
      if (!usable || ClassFact(cls, ClassAssocA) > 0) continue;
    }
    listed.insert(cls);
    combo->Items().AddObject(NameOf(ClassOfClasses, cls), cls);
  }
}

void TOperationDetailsFrame::FillAssociationClassCombo() {
  cmbAssocClass->Items().Clear();
  if (dm()->ObjNotFound(OperationClass, Key())) return;
  cmbAssocClass->Items().AddObject(QString(), 0);
  const int cls = IntOf(NewClassFact);
  if (cls <= 0) return;
  for (int attr : {ClassAssocA, ClassAssocB}) {
    const int fact = ClassFact(cls, attr);
    const int other = fact > 0 ? RefOf(ClassOfFacts, fact, FactRefClass) : 0;
    if (other > 0 && dm()->IsClassFactBased(other) && !dm()->IsClassStatic(other) &&
        !dm()->IsObsolete(ClassOfClasses, other) && cmbAssocClass->Items().IndexOfObject(other) < 0)
      cmbAssocClass->Items().AddObject(NameOf(ClassOfClasses, other), other);
  }
}

void TOperationDetailsFrame::FillAssociationTypeCombo() {
  const int cls = IntOf(AssocClassFact);
  if (cls > 0) {
    FillTypeList(cmbAssocType, cls, 0);
  } else {
    cmbAssocType->Items().Clear();
    cmbAssocType->Items().AddObject(QString(), 0);
  }
}

void TOperationDetailsFrame::FillTypeList(TQvComboBox* combo, int classKey, int filterFact) {
  combo->Items().Clear();
  if (classKey <= 0) return;
  combo->Items().AddObject(QString(), 0);
  const int typeFact = ClassFact(classKey, ClassTypeFact);
  const int typeClass = typeFact > 0 ? RefOf(ClassOfFacts, typeFact, FactRefClass) : 0;
  if (typeClass <= 0) return;
  dm()->GetAllFull(typeClass);
  for (int key : KeysOf(typeClass)) {
    if (dm()->IsObsolete(typeClass, key)) continue;
    if (filterFact > 0 && RefOf(typeClass, key, filterFact) <= 0) continue;
    combo->Items().AddObject(NameOf(typeClass, key), key);
  }
}

void TOperationDetailsFrame::FillFactCombo(int classKey) {
  cmbFactName->Items().Clear();
  if (classKey <= 0 || !dm()->IsClassFactBased(classKey)) return;
  const QList<int> facts = FactsOf(classKey);
  if (TypeIs({"Zoom"})) {
    QSet<int> shown;
    dm()->GetNames(ViewClass);
    for (int view : KeysOf(ViewClass)) {
      if (dm()->IsObsolete(ViewClass, view)) continue;
      LoadFull(ViewClass, view);
      if (RefOf(ViewClass, view, ViewKindFact) != 1) shown.insert(RefOf(ViewClass, view, ViewClassFact));
    }
    cmbFactName->Items().AddObject(QString(), 0);
    const std::pair<int, const char*> ends[] = {{ClassAssocA, "Assoc A: "}, {ClassAssocB, "Assoc B: "}};
    for (auto [attr, prefix] : ends) {
      const int fact = ClassFact(classKey, attr);
      if (fact > 0 && shown.contains(RefOf(ClassOfFacts, fact, FactRefClass)) &&
          cmbFactName->Items().IndexOfObject(fact) < 0)
        cmbFactName->Items().AddObject(QLatin1String(prefix) + NameOf(ClassOfFacts, fact), fact);
    }
    for (int fact : facts)
      if (!dm()->IsObsolete(ClassOfFacts, fact) && RefOf(ClassOfFacts, fact, FactTypeAttr) == ReferenceType &&
          shown.contains(RefOf(ClassOfFacts, fact, FactRefClass)) && cmbFactName->Items().IndexOfObject(fact) < 0)
        cmbFactName->Items().AddObject(NameOf(ClassOfFacts, fact), fact);
    return;
  }
  for (int fact : facts)
    if (!dm()->IsObsolete(ClassOfFacts, fact) && cmbFactName->Items().IndexOfObject(fact) < 0)
      cmbFactName->Items().AddObject(NameOf(ClassOfFacts, fact), fact);
}

void TOperationDetailsFrame::FillTriggerList() {
  cmbTrigger->Items().Clear();
  cmbTrigger->Items().AddObject(QString(), 0);
  dm()->GetNames(TriggerClass);
  dm()->GetNames(ConditionClass);
  for (int t : KeysOf(TriggerClass)) {
    if (dm()->IsObsolete(TriggerClass, t)) continue;
    LoadFull(TriggerClass, t);
    const int condition = RefOf(TriggerClass, t, TriggerCondition);
    if (condition > 0) LoadFull(ConditionClass, condition);
    if (condition > 0 && RefOf(ConditionClass, condition, ConditionType) == OnClientRequest) {
      QString name;
      dm()->GetObjStrValRC(TriggerClass, t, TriggerName, name);
      cmbTrigger->Items().AddObject(name, t);
    }
  }
}

void TOperationDetailsFrame::FillContextClassCombo() {
  cmbContextClass->Items().Clear();
  cmbContextClass->Items().AddObject(QString(), 0);
  for (int c : KeysOf(ClassOfClasses))
    if (!dm()->IsObsolete(ClassOfClasses, c) && !dm()->IsClassStatic(c))
      cmbContextClass->Items().AddObject(NameOf(ClassOfClasses, c), c);
}

void TOperationDetailsFrame::FillSearchCombo(int classKey) {
  cmbSearchToRun->Items().Clear();
  cmbSearchToRun->Items().AddObject(QString(), 0);
  if (classKey <= 0) return;
  dm()->GetNames(SearchClass);
  for (int s : KeysOf(SearchClass)) {
    if (dm()->IsObsolete(SearchClass, s)) continue;
    LoadFull(SearchClass, s);
    if (RefOf(SearchClass, s, SearchClassFact) != classKey || RefOf(SearchClass, s, SearchOwnerFact) != 0) continue;
    QString name;
    dm()->GetObjStrValRC(SearchClass, s, SearchDisplayName, name);
    cmbSearchToRun->Items().AddObject(name, s);
  }
}

void TOperationDetailsFrame::FillUserReferenceFactCombo(TQvComboBox* combo) {
  combo->Items().Clear();
  combo->Items().AddObject(QString(), 0);
  const QString className = NameOf(ClassOfClasses, UserClass);
  for (int fact : FactsOf(UserClass))
    if (RefOf(ClassOfFacts, fact, FactTypeAttr) == ReferenceType)
      combo->Items().AddObject(className + QLatin1Char('.') + NameOf(ClassOfFacts, fact), fact);
}

void TOperationDetailsFrame::FillStateFactCombo() {
  cmbStateFact->Items().Clear();
  cmbStateFact->Items().AddObject(QString(), 0);
  const int stateObject = IntOf(StateObjectFact);
  const int cls = stateObject > 0 ? RefOf(ClassOfFacts, stateObject, FactRefClass) : 0;
  for (int fact : FactsOf(cls))
    if (RefOf(ClassOfFacts, fact, FactTypeAttr) == BooleanType)
      cmbStateFact->Items().AddObject(NameOf(ClassOfFacts, fact), fact);
  SelectComboByKey(IntOf(StateFactFact), cmbStateFact);
}

void TOperationDetailsFrame::FillSecurityGroupCombo() {
  cmbSecurityGroup->Items().Clear();
  dm()->GetNames(SecurityGroupClass);
  for (int g : KeysOf(SecurityGroupClass))
    if (!dm()->IsObsolete(SecurityGroupClass, g)) cmbSecurityGroup->Items().AddObject(NameOf(SecurityGroupClass, g), g);
}
