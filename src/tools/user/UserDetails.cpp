// The User Tool's three detail pages: the controls and their facts, the
// reference lists, the display, the write-back and the four buttons.
#include <QFormLayout>
#include <QGridLayout>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include "platform/vcl/Dialogs.h"
#include "src/comm/QvcConnection.h"
#include "src/comp/MoreStdCtrls.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/toolkit/QvaCategories.h"
#include "src/toolkit/RemotePickers.h"
#include "src/tools/user/ChangePassword.h"
#include "src/tools/user/UserTool.h"

namespace {

constexpr int MsgFieldRequired = 40417, ParamFieldName = 48;
constexpr int MsgNoToolRight = 41769, ParamProductName = 89, MsgNothingSelected = 41770, ParamObjectKind = 57;
constexpr int ClassOfClasses = 1, ClassOfFacts = 2;
constexpr int RemoteTableAttr = 10033, ClassIdColumnAttr = 10034, NameFactAttr = 10014, StorageColumnAttr = 20021,
              FactLengthAttr = 20007, FactDisplayNameAttr = 20002;
const QString InvalidValueText = QStringLiteral("The value of this field is invalid.");

bool Positive(int key) { return key > 0 && key != IntNull; }

// The facts whose controls write text as it stands.
bool IsTextTag(int tag) {
  switch (tag) {
    case 403: case 410: case 412: case 413: case 419: case 420: case 435: case 934: case 935: case 936: case 534:
      return true;
    default: return tag >= 943 && tag <= 952;
  }
}
bool IsDateTag(int tag) { return tag == 404 || tag == 407 || tag == 433; }
bool IsListTag(int tag) {
  switch (tag) {
    case 406: case 424: case 430: case 431: case 437: case 439: case 440: case 1449: return true;
    default: return false;
  }
}
bool IsCheckTag(int tag) { return tag >= 938 && tag <= 941; }

}  // namespace

int TfrmUserSecurity::SelectedKey(TComboBox* combo) const {
  const int i = combo->ItemIndex();
  if (i < 0) return 0;
  const int key = static_cast<int>(combo->Items().Objects(i));
  return Positive(key) ? key : 0;
}

void TfrmUserSecurity::SelectKey(TComboBox* combo, int key) {
  int index = Positive(key) ? combo->Items().IndexOfObject(key) : -1;
  if (index < 0 && combo->Items().Count() > 0 && combo->Items().Strings(0).isEmpty()) index = 0;
  combo->SetItemIndex(index);
}

QString TfrmUserSecurity::ObjName(int classKey, int key) {
  QString name;
  if (Positive(key)) GetDataMan()->GetObjectName(classKey, key, name);
  return name;
}

void TfrmUserSecurity::Bind(QWidget* control, int tag) {
  FControls[tag] = control;
  if (auto* c = dynamic_cast<TControl*>(control)) c->SetTag(tag);
}

void TfrmUserSecurity::BuildPages() {
  tbsDetail = TabSheet2;
  tbsDetail->setObjectName(QStringLiteral("tbsDetail"));
  tbsDetail->SetCaption(QStringLiteral("Detail"));
  QWidget* p = DetailPanel;
  auto edit = [&](const char* name, int maxLength = 0) {
    auto* e = Named(new TQvEdit(p), name);
    if (maxLength) e->SetMaxLength(maxLength);
    return e;
  };
  auto combo = [&](const char* name) { return Named(new TQvComboBox(p), name); };
  auto check = [&](const char* name, const QString& caption) {
    auto* c = Named(new TQvCheckBox(p), name);
    c->SetCaption(caption);
    return c;
  };
  edtUserId = edit("edtUserId", 20);
  ebtSurname = edit("ebtSurname");
  edtFirstName = edit("edtFirstName");
  cmbTitle = combo("cmbTitle");
  cmbSex = combo("cmbSex");
  edtDateOfBirth = edit("dtDateOfBirth");
  edtContactID = edit("edtContactID");
  edtContactName = edit("edtContactName");
  edtObjectKey = edit("edtObjectKey");
  edtDisplayName = edit("edtDisplayName", 255);
  cmbUserSecGroup = combo("cmbUserSecGroup");
  edtInterfaceDirectory = edit("edtInterfaceDirectory");
  btnChangePassword = Named(new TButton(p), "btnChangePassword");
  btnChangePassword->SetCaption(QStringLiteral("Change Password"));
  cbxSuperUser = check("cbxSuperUser", QStringLiteral("Super User"));
  cmbProfile = combo("cmbProfile");
  cbxDQLogin = check("cbxDQLogin", QStringLiteral("DQ User"));
  cbxCXLogin = check("cbxCXLogin", QStringLiteral("CX User"));
  cmbUserType = combo("cmbUserType");
  chkExternalAuth = check("chkExternalAuth", QStringLiteral("External Authentication"));
  chkInternalAuth = check("chkInternalAuth", QStringLiteral("Internal Authentication"));
  edtAuditProfile = edit("edtAuditProfile");
  edtContactNumber = edit("edtContactNumber");
  edtExtension = edit("edtExtension", 255);
  edtEmailAddress = edit("edtEmailAddress");
  edtWorkPhone = edit("edtWorkPhone");
  edtHomePhone = edit("edtHomePhone");
  edtFax = edit("edtFax");
  cmbTeam = combo("cmbTeam");
  edtTeamDescription = edit("edtTeamDescription");
  cmbDefaultWorkGroup = combo("cmbDefaultWorkGroup");
  edtWorkGroupDescription = edit("edtWorkGroupDescription");
  edtJobTitle = edit("edtJobTitle");
  zmbCalendar = Named(new tZoomButton(p), "zmbCalendar");
  zmbCalendar->SetStyle(csDropDownList);
  edtStartDate = edit("dtStartDate");
  edtDepartureDate = edit("dtDepartureDate");
  cmbManager = combo("cmbManager");
  edtUserCtiAgentId = edit("edtUserCtiAgentId", 30);
  btnChangeContact = Named(new TButton(p), "btnChangeContact");
  btnChangeContact->SetCaption(QStringLiteral("Change Contact"));
  for (TQvComboBox* c : {cmbTitle, cmbSex, cmbUserSecGroup, cmbProfile, cmbUserType, cmbTeam, cmbDefaultWorkGroup,
                         cmbManager}) {
    c->SetStyle(csDropDownList);
    c->SetDropDownCount(12);
  }
  edtUserId->setInputMethodHints(Qt::ImhUppercaseOnly);
  // The login is upper case as typed.
  QObject::connect(edtUserId, &QLineEdit::textEdited, edtUserId, [this](const QString& text) {
    if (text != text.toUpper()) {
      const int at = edtUserId->cursorPosition();
      edtUserId->SetText(text.toUpper());
      edtUserId->setCursorPosition(at);
    }
  });

  auto group = [&](const QString& caption) {
    auto* g = new TGroupBox(p);
    g->SetCaption(caption);
    auto* form = new QGridLayout(g);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
    return std::pair{g, form};
  };
  auto put = [](QGridLayout* form, int& cell, const QString& label, QWidget* w, int perRow = 2) {
    const int row = cell / perRow, col = (cell % perRow) * 2;
    if (!label.isEmpty()) form->addWidget(NewLabel(w->parentWidget(), label), row, col);
    w->setProperty("fieldCaption", label);  // what a refusal of its value names
    form->addWidget(w, row, col + 1);
    ++cell;
  };
  auto [general, g1] = group(QStringLiteral("General"));
  int c = 0;
  for (auto [label, w] : std::initializer_list<std::pair<const char*, QWidget*>>{
           {"Logon Id", edtUserId}, {"Surname", ebtSurname}, {"First Name", edtFirstName}, {"Title", cmbTitle},
           {"Sex", cmbSex}, {"Date of Birth", edtDateOfBirth}, {"Contact ID", edtContactID},
           {"Official Name", edtContactName}, {"Key", edtObjectKey}, {"Display Name", edtDisplayName},
           {"Security Group", cmbUserSecGroup}, {"", btnChangeContact}})
    put(g1, c, QString::fromLatin1(label), w);
  auto [account, g2] = group(QStringLiteral("Account Information"));
  c = 0;
  for (auto [label, w] : std::initializer_list<std::pair<const char*, QWidget*>>{
           {"Interface Directory", edtInterfaceDirectory}, {"", btnChangePassword}, {"", cbxSuperUser},
           {"Profile", cmbProfile}, {"", cbxDQLogin}, {"", cbxCXLogin}, {"User Type", cmbUserType},
           {"", chkExternalAuth}, {"", chkInternalAuth}, {"Audit Profile", edtAuditProfile}})
    put(g2, c, QString::fromLatin1(label), w);
  auto [contact, g3] = group(QStringLiteral("Contact Details"));
  c = 0;
  for (auto [label, w] : std::initializer_list<std::pair<const char*, QWidget*>>{
           {"Contact Number", edtContactNumber}, {"Extension", edtExtension}, {"Email Address", edtEmailAddress},
           {"Work Number", edtWorkPhone}, {"Home Number", edtHomePhone}, {"Fax Number", edtFax}})
    put(g3, c, QString::fromLatin1(label), w, 1);  // one to a row: an email address needs the width
  g3->setColumnStretch(3, 0);
  auto [position, g4] = group(QStringLiteral("Position Details"));
  c = 0;
  for (auto [label, w] : std::initializer_list<std::pair<const char*, QWidget*>>{
           {"Team", cmbTeam}, {"Team Description", edtTeamDescription}, {"Default Work Group", cmbDefaultWorkGroup},
           {"Work Group Description", edtWorkGroupDescription}, {"Job Title", edtJobTitle}, {"Calendar", zmbCalendar},
           {"Start Date", edtStartDate}, {"Departure Date", edtDepartureDate}, {"Manager", cmbManager}})
    put(g4, c, QString::fromLatin1(label), w);
  auto [cti, g5] = group(QStringLiteral("CTI"));
  c = 0;
  put(g5, c, QStringLiteral("Agent Id"), edtUserCtiAgentId);
  // Two columns of groups: the page shows whole at 1280 x 800.
  auto* detail = new QGridLayout(p);
  auto* left = new QVBoxLayout;
  for (QWidget* g : std::initializer_list<QWidget*>{general, contact, cti}) left->addWidget(g);
  left->addStretch(1);
  auto* right = new QVBoxLayout;
  for (QWidget* g : std::initializer_list<QWidget*>{account, position}) right->addWidget(g);
  right->addStretch(1);
  detail->addLayout(left, 0, 0);
  detail->addLayout(right, 0, 1);

  // "General Fields"
  tbsDQGeneral = Named(new TTabSheet(pgcDetail), "tbsDQGeneral");
  tbsDQGeneral->SetCaption(QStringLiteral("General Fields"));
  tbsDQGeneral->SetPageControl(pgcDetail);
  tbsDQGeneral->HelpContext = 10091;
  auto* gf = new QGridLayout(tbsDQGeneral);
  for (int i = 0; i < 10; ++i) {
    auto* e = Named(new TQvEdit(tbsDQGeneral), qPrintable(QStringLiteral("edtGeneral%1").arg(i + 1)));
    auto* l = NewLabel(tbsDQGeneral, QStringLiteral("General %1").arg(i + 1));
    gf->addWidget(l, i, 0);
    gf->addWidget(e, i, 1);
    edtGeneral << e;
    lblGeneral << l;
  }
  gf->setRowStretch(10, 1);
  gf->setColumnStretch(1, 1);

  // "Account"
  tbsUserAccount = Named(new TTabSheet(pgcDetail), "tbsUserAccount");
  tbsUserAccount->SetCaption(QStringLiteral("Account"));
  tbsUserAccount->SetPageControl(pgcDetail);
  tbsUserAccount->HelpContext = 10092;
  QWidget* a = tbsUserAccount;
  auto aedit = [&](const char* name) { return Named(new TQvEdit(a), name); };
  edtUserVersion = aedit("edtUserVersion");
  lbxUserCategories = Named(new TQvListBox(a), "lbxUserCategories");
  lbxUserCategories->setMaximumHeight(90);
  btnEditCateg = Named(new TButton(a), "btnEditCateg");
  btnEditCateg->SetCaption(QStringLiteral("Edit categories"));
  edtUserLastModBy = aedit("edtUserLastModBy");
  edtUserLastMod = aedit("edtUserLastMod");
  lblUserLastMod = NewLabel(a, QStringLiteral("Last Modified"));
  edtStatus = aedit("edtStatus");
  cbxEnabled = Named(new TQvCheckBox(a), "cbxEnabled");
  cbxEnabled->SetCaption(QStringLiteral("Enabled"));
  cbxLocked = Named(new TQvCheckBox(a), "cbxLocked");
  cbxLocked->SetCaption(QStringLiteral("Locked"));
  cbxExpired = Named(new TQvCheckBox(a), "cbxExpired");
  cbxExpired->SetCaption(QStringLiteral("Expired"));
  edtLastLogon = aedit("edtLastLogon");
  edtLastLogout = aedit("edtLastLogout");
  auto* ag = new QGridLayout(a);
  int r = 0;
  ag->addWidget(NewLabel(a, QStringLiteral("Version")), r, 0);
  ag->addWidget(edtUserVersion, r++, 1);
  ag->addWidget(NewLabel(a, QStringLiteral("Categories")), r, 0, Qt::AlignTop);
  ag->addWidget(lbxUserCategories, r, 1);
  ag->addWidget(btnEditCateg, r++, 2, Qt::AlignTop);
  auto* updates = new TGroupBox(a);
  updates->SetCaption(QStringLiteral("Account Updates"));
  auto* ug = new QGridLayout(updates);
  ug->addWidget(NewLabel(updates, QStringLiteral("Last Modified User")), 0, 0);
  ug->addWidget(edtUserLastModBy, 0, 1);
  ug->addWidget(lblUserLastMod, 1, 0);
  ug->addWidget(edtUserLastMod, 1, 1);
  ag->addWidget(updates, r++, 0, 1, 3);
  auto* status = new TGroupBox(a);
  status->SetCaption(QStringLiteral("Account Status"));
  auto* sg = new QGridLayout(status);
  sg->addWidget(NewLabel(status, QStringLiteral("Status")), 0, 0);
  sg->addWidget(edtStatus, 0, 1);
  sg->addWidget(cbxEnabled, 1, 1);
  sg->addWidget(cbxLocked, 2, 1);
  sg->addWidget(cbxExpired, 3, 1);
  ag->addWidget(status, r++, 0, 1, 3);
  auto* usage = new TGroupBox(a);
  usage->SetCaption(QStringLiteral("Account Usage"));
  auto* xg = new QGridLayout(usage);
  xg->addWidget(NewLabel(usage, QStringLiteral("Last Login")), 0, 0);
  xg->addWidget(edtLastLogon, 0, 1);
  xg->addWidget(NewLabel(usage, QStringLiteral("Last Logout")), 1, 0);
  xg->addWidget(edtLastLogout, 1, 1);
  ag->addWidget(usage, r++, 0, 1, 3);
  ag->setRowStretch(r, 1);
  ag->setColumnStretch(1, 1);
  for (QWidget* w : {edtUserVersion, edtUserLastModBy, edtUserLastMod, edtStatus, edtLastLogon, edtLastLogout})
    static_cast<TQvEdit*>(w)->SetReadOnly(true);

  // ---- Tags: the fact each control writes (and the read-only displays theirs).
  tsCurrent->SetTag(UserClass);
  const std::pair<QWidget*, int> bound[] = {
      {edtUserId, fLogin}, {ebtSurname, fSurname}, {edtFirstName, fFirstName}, {cmbTitle, fTitle}, {cmbSex, fSex},
      {edtDateOfBirth, fDateOfBirth}, {cmbUserSecGroup, fSecurityGroup}, {edtInterfaceDirectory, fInterfaceDir},
      {cbxSuperUser, fSuperUser}, {cmbProfile, fProfile}, {cmbUserType, fUserType},
      {edtContactNumber, fContactNumber}, {edtExtension, fExtension}, {edtEmailAddress, fEmail},
      {edtWorkPhone, fWorkPhone}, {edtHomePhone, fHomePhone}, {edtFax, fFax}, {cmbTeam, fTeam},
      {cmbDefaultWorkGroup, fDefaultWorkGroup}, {edtJobTitle, fJobTitle}, {zmbCalendar, fCalendar},
      {edtStartDate, fStartDate}, {edtDepartureDate, fDepartureDate}, {cmbManager, fManager},
      {edtUserCtiAgentId, fCtiAgent}, {lbxUserCategories, fCategories}, {cbxEnabled, fEnabled},
      {cbxLocked, fLocked}, {cbxExpired, fExpired}};
  for (auto [w, tag] : bound) Bind(w, tag);
  for (int i = 0; i < 10; ++i) Bind(edtGeneral[i], fGeneral1 + i);
  for (auto [w, tag] : std::initializer_list<std::pair<TQvEdit*, int>>{
           {edtDisplayName, 438}, {edtWorkGroupDescription, 405}, {edtLastLogon, 422}, {edtUserLastMod, 1017},
           {edtAuditProfile, 1314}, {edtUserLastModBy, 1018}, {edtStatus, 942}, {edtLastLogout, 960}})
    w->SetTag(tag);

  // ---- Events
  for (auto it = FControls.cbegin(); it != FControls.cend(); ++it) {
    QWidget* w = it.value();
    if (auto* e = dynamic_cast<TQvEdit*>(w)) {
      e->OnChange = [this](QObject* s) { DoUserCtrlChange(s); };
      e->OnExit = [this](QObject* s) { DoUserCtrlExit(s); };
    } else if (auto* cb = dynamic_cast<TQvComboBox*>(w)) {
      cb->OnChange = [this](QObject* s) { DoUserCtrlChange(s); };
      cb->OnExit = [this](QObject* s) { DoUserCtrlExit(s); };
    } else if (auto* x = dynamic_cast<TQvCheckBox*>(w)) {
      x->OnClick = [this](QObject* s) { DoUserCtrlChange(s); };
      x->OnExit = [this](QObject* s) { DoUserCtrlExit(s); };
    }
  }
  zmbCalendar->OnChange = [this](QObject*) { DoUserCtrlChange(zmbCalendar); };
  zmbCalendar->Combo()->OnExit = [this](QObject*) { DoUserCtrlExit(zmbCalendar); };
  zmbCalendar->OnButtonClick = [this](QObject*) { zmbCalendarButtonClick(); };
  btnChangePassword->OnClick = [this](QObject*) { btnChangePasswordClick(); };
  btnChangeContact->OnClick = [this](QObject*) { btnChangeContactClick(); };
  btnEditCateg->OnClick = [this](QObject*) { btnEditCategClick(); };

  // Name lengths from the facts' definitions.
  TRDataMan* dm = GetDataMan();
  for (auto [e, fact] : {std::pair{ebtSurname, int(fSurname)}, std::pair{edtFirstName, int(fFirstName)}}) {
    dm->GetFullObject(ClassOfFacts, fact, false, false);
    e->SetMaxLength(dm->GetObjIntVal(ClassOfFacts, fact, FactLengthAttr));
  }
  // "General Fields" show the facts' display names.
  for (int i = 0; i < 10; ++i) {
    dm->GetFullObject(ClassOfFacts, fGeneral1 + i, false, false);
    QString name;
    dm->GetObjStrVal(ClassOfFacts, fGeneral1 + i, FactDisplayNameAttr, name);
    if (!name.isEmpty()) lblGeneral[i]->SetCaption(name);
  }
  pgcDetail->SetActivePage(tbsDetail);
}

// ---- Reference lists

void TfrmUserSecurity::FillClassCombo(int classKey, bool blank, TComboBox* combo) {
  TRDataMan* dm = GetDataMan();
  const QString text = combo->Text();
  dm->LoadClassFacts(classKey, false);
  dm->GetNames(classKey);
  combo->Items().Clear();
  if (blank) combo->Items().AddObject(QString(), 0);
  int key = 0;
  dm->ObjIterInit(classKey, key);
  while (dm->ObjIterNext(classKey, key))
    if (!dm->IsObsolete(classKey, key))
      combo->Items().AddObject(classKey == UserClass ? LoginOf(key) : ObjName(classKey, key), key);
  combo->SetItemIndex(combo->Items().IndexOf(text));
}

void TfrmUserSecurity::FillCalendarItems() {
  TRDataMan* dm = GetDataMan();
  const QString text = zmbCalendar->Text();
  zmbCalendar->Items().Clear();
  zmbCalendar->Items().AddObject(QString(), 0);
  zmbCalendar->Items().AddObject(QStringLiteral("<new>"), 0);
  dm->GetNames(CalendarClass);
  int key = 0;
  dm->ObjIterInit(CalendarClass, key);
  while (dm->ObjIterNext(CalendarClass, key)) zmbCalendar->Items().AddObject(ObjName(CalendarClass, key), key);
  zmbCalendar->SetItemIndex(zmbCalendar->Items().IndexOf(text));
}

void TfrmUserSecurity::FillReferenceCombos() {
  const QScopedValueRollback displaying(FDisplaying, true);
  FillClassCombo(TitleClass, true, cmbTitle);
  FillClassCombo(ProfileClass, true, cmbProfile);
  FillClassCombo(SexClass, true, cmbSex);
  FillClassCombo(UserClass, true, cmbManager);
  FillCalendarItems();
  FillClassCombo(TeamClass, true, cmbTeam);
  FillClassCombo(WorkGroupClass, true, cmbDefaultWorkGroup);
  FillClassCombo(UserTypeClass, false, cmbUserType);
  FillClassCombo(SecurityGroupClass, false, cmbUserSecGroup);
}

void TfrmUserSecurity::FillProfileWorkGroups(int user) {
  TRDataMan* dm = GetDataMan();
  if (!Positive(user) || dm->ObjNotFound(UserClass, user)) return;
  const int profile = dm->GetObjRefKey(UserClass, user, fProfile);
  QList<int> groups;
  if (Positive(profile)) {
    QVariantList entries;
    dm->GetFullFact(ProfileClass, profile, fProfileEntries, entries, false);
    QList<int> keys;
    for (const QVariant& v : entries) keys << v.toInt();
    if (!keys.isEmpty()) dm->GetFullObjects(EntryClass, keys, false);
    for (int entry : keys) {
      const int group = dm->GetObjRefKey(EntryClass, entry, fEntryWorkGroup);
      if (Positive(group) && !groups.contains(group)) groups << group;
    }
  }
  const QScopedValueRollback displaying(FDisplaying, true);
  cmbDefaultWorkGroup->Items().Clear();
  for (int group : groups) cmbDefaultWorkGroup->Items().AddObject(ObjName(WorkGroupClass, group), group);
}

// ---- Display

void TfrmUserSecurity::SetControlStates() {
  TRDataMan* dm = GetDataMan();
  const bool shown = UserExists();
  const bool readOnly = FReadOnly || (shown && dm->IsObsolete(UserClass, FCurrentUser)) || !FEditMode;
  const bool system = shown && dm->IsSystemObject(UserClass, FCurrentUser, false);
  const QList<QWidget*> flags{cbxDQLogin, cbxCXLogin, chkExternalAuth, chkInternalAuth};
  for (QWidget* w : DetailPanel->findChildren<QWidget*>()) {
    if (flags.contains(w) || w->parentWidget() == zmbCalendar) continue;
    if (dynamic_cast<TQvEdit*>(w) || dynamic_cast<TQvComboBox*>(w) || dynamic_cast<TQvCheckBox*>(w) ||
        w == zmbCalendar)
      w->setEnabled(shown);
  }
  for (TQvEdit* e : edtGeneral) e->setEnabled(shown);
  for (QWidget* w : tbsUserAccount->findChildren<QWidget*>())
    if (dynamic_cast<TQvEdit*>(w) || dynamic_cast<TQvCheckBox*>(w) || dynamic_cast<TQvListBox*>(w))
      w->setEnabled(shown);
  for (QWidget* w : flags) w->setEnabled(false);
  btnChangePassword->setEnabled(shown && !readOnly);
  btnChangeContact->setEnabled(shown && !readOnly && !(system && !IsFactReadOnly(fContact)));
  btnEditCateg->setEnabled(shown && !readOnly && !(system && !IsFactReadOnly(fCategories)));
  btnChangePassword->SetCaption(shown && dm->IsCreated(UserClass, FCurrentUser) ? QStringLiteral("Set Password")
                                                                                 : QStringLiteral("Change Password"));
  for (auto it = FControls.cbegin(); it != FControls.cend(); ++it) {
    QWidget* w = it.value();
    // A system user keeps the facts that may not change on a system object:
    // Save would not send them (his password alone goes, by its button).
    const bool fixed = readOnly || (system && !IsFactReadOnly(it.key()));
    if (auto* e = dynamic_cast<TQvEdit*>(w)) e->SetReadOnly(fixed);
    if (auto* c = dynamic_cast<TQvComboBox*>(w)) c->SetReadOnly(fixed);
    if (auto* x = dynamic_cast<TQvCheckBox*>(w)) x->SetReadOnly(fixed);
    if (auto* l = dynamic_cast<TQvListBox*>(w)) l->SetReadOnly(fixed);
  }
  zmbCalendar->SetReadOnly(readOnly || (system && !IsFactReadOnly(fCalendar)));
  edtUserId->SetReadOnly(readOnly || system);
  for (TQvEdit* e : {edtTeamDescription, edtWorkGroupDescription, edtDisplayName, edtAuditProfile, edtContactID,
                     edtContactName, edtObjectKey})
    e->SetReadOnly(true);
}

void TfrmUserSecurity::ShowAuditProfile() {
  const int type = SelectedKey(cmbUserType);
  edtAuditProfile->SetText(cmbUserType->ItemIndex() < 0 || !type
                               ? QString()
                               : ObjName(AuditProfileClass, GetDataMan()->GetObjRefKey(UserTypeClass, type, fTypeAuditProfile)));
}

void TfrmUserSecurity::ShowTeamDescription() {
  QString text;
  if (const int team = SelectedKey(cmbTeam)) GetDataMan()->GetObjStrVal(TeamClass, team, fTeamDescription, text);
  edtTeamDescription->SetText(text);
}

void TfrmUserSecurity::ShowWorkGroupDescription() {
  QString text;
  if (const int group = SelectedKey(cmbDefaultWorkGroup)) {
    GetDataMan()->GetFullObject(WorkGroupClass, group, false, false);
    GetDataMan()->GetObjStrVal(WorkGroupClass, group, fWorkGroupDescription, text);
  }
  edtWorkGroupDescription->SetText(text);
}

void TfrmUserSecurity::DisplayUser(int user) {
  TRDataMan* dm = GetDataMan();
  const QScopedValueRollback displaying(FDisplaying, true);
  const bool exists = Positive(user) && !dm->ObjNotFound(UserClass, user);
  auto str = [&](int fact) {
    QString text;
    if (exists) dm->GetObjStrVal(UserClass, user, fact, text);
    return text;
  };
  auto ref = [&](int fact) { return exists ? dm->GetObjRefKey(UserClass, user, fact) : 0; };
  for (auto it = FControls.cbegin(); it != FControls.cend(); ++it) {
    const int tag = it.key();
    QWidget* w = it.value();
    if (auto* e = dynamic_cast<TQvEdit*>(w)) {
      e->SetText(str(tag));
    } else if (auto* x = dynamic_cast<TQvCheckBox*>(w)) {
      x->SetChecked(exists && dm->GetObjIntVal(UserClass, user, tag) == 1);
    } else if (auto* c = dynamic_cast<TQvComboBox*>(w); c && tag != fDefaultWorkGroup) {
      SelectKey(c, ref(tag));
    }
  }
  SelectKey(zmbCalendar->Combo(), ref(fCalendar));
  edtDisplayName->SetText(str(409));
  const int flags = exists ? dm->GetObjIntVal(UserClass, user, fLoginFlags) : 0;
  cbxDQLogin->SetChecked((flags & 9) == 9);
  cbxCXLogin->SetChecked((flags & 17) == 17);
  chkExternalAuth->SetChecked((flags & 5) == 5);
  chkInternalAuth->SetChecked((flags & 3) == 3);
  if (exists && FCurrentNode && !IsGroupNode(FCurrentNode)) FCurrentNode->SetText(edtUserId->Text());
  ShowAuditProfile();
  ShowTeamDescription();
  if (exists) {
    FillProfileWorkGroups(user);
  } else {
    cmbDefaultWorkGroup->Items().Clear();
  }
  SelectKey(cmbDefaultWorkGroup, ref(fDefaultWorkGroup));
  ShowWorkGroupDescription();
  // "Last Modified" or, on the Obsolete page, "Obsolete Date".
  const bool obsoletePage = IsObsoletePageActive();
  lblUserLastMod->SetCaption(obsoletePage ? QStringLiteral("Obsolete Date") : QStringLiteral("Last Modified"));
  edtUserLastMod->SetText(str(obsoletePage ? fObsoleteDate : fAccountModified));
  edtUserVersion->SetText(str(fVersion));
  edtStatus->SetText(str(fStatus));
  edtLastLogon->SetText(str(fLastLogon));
  edtLastLogout->SetText(str(fLastLogout));
  edtUserLastModBy->SetText(Positive(ref(fLastModUser)) ? LoginOf(ref(fLastModUser)) : QString());
  lbxUserCategories->Clear();
  if (exists) FillCategoryListBox(lbxUserCategories, UserClass, user);
  const int contact = ref(fContact);
  edtContactID->SetText(Positive(contact) ? QString::number(contact) : QString());
  QString contactName;
  if (Positive(contact)) dm->GetObjStrVal(ContactClass, contact, fContactName, contactName);
  edtContactName->SetText(contactName);
}

// ---- The edit protocol

void TfrmUserSecurity::DoUserCtrlChange(QObject* sender) {
  if (FDisplaying || !UserExists()) return;
  if (!StartUpdate(UserClass, FCurrentUser)) {
    ChangeRefused();
    return;
  }
  const int tag = vcl::TagOf(sender);
  TRDataMan* dm = GetDataMan();
  const QScopedValueRollback displaying(FDisplaying, true);
  if (tag == fDefaultWorkGroup) {
    ShowWorkGroupDescription();
  } else if (tag == fTeam) {
    ShowTeamDescription();
  } else if (tag == fUserType) {
    const int type = SelectedKey(cmbUserType);
    edtAuditProfile->SetText(ObjName(AuditProfileClass, dm->GetObjRefKey(UserTypeClass, type, fTypeAuditProfile)));
  }
  FPendingTag = tag;
}

void TfrmUserSecurity::DoUserCtrlExit(QObject* sender) {
  if (FDisplaying || !UserExists() || vcl::TagOf(sender) != FPendingTag || FPendingTag == 0) return;
  auto* control = dynamic_cast<QWidget*>(sender);
  if (DataChangeControl(control)) {
    FPendingTag = 0;
  } else {
    ShowValidationError();
    if (control && control->isEnabled()) control->setFocus();
  }
  UpdateOpButtons();
}

bool TfrmUserSecurity::DataChangeControl(QObject* control) {
  FValidationText = InvalidValueText;
  return ValidateUserFields(dynamic_cast<QWidget*>(control));
}

QObject* TfrmUserSecurity::PendingControl() {
  // The control of the pending tag is the one to write, wherever the focus went.
  QWidget* control = ControlOf(FPendingTag);
  return control ? control : ActiveControl();
}

bool TfrmUserSecurity::WriteText(int tag, const QString& text) {
  TRDataMan* dm = GetDataMan();
  return text.isEmpty() ? dm->SetNull(UserClass, FCurrentUser, tag, true)
                        : dm->SetObjVal(UserClass, FCurrentUser, tag, 0, text);
}

bool TfrmUserSecurity::WriteKey(int tag, int key) {
  TRDataMan* dm = GetDataMan();
  return Positive(key) ? dm->SetObjVal(UserClass, FCurrentUser, tag, key, QString())
                       : dm->SetNull(UserClass, FCurrentUser, tag, true);
}

bool TfrmUserSecurity::ValidateUserFields(QWidget* control) {
  if (!control || !UserExists()) return true;
  TRDataMan* dm = GetDataMan();
  const int tag = vcl::TagOf(control);
  bool ok = true;
  auto* edit = dynamic_cast<TQvEdit*>(control);
  auto* combo = dynamic_cast<TQvComboBox*>(control);
  auto* check = dynamic_cast<TQvCheckBox*>(control);
  if (tag == fLogin && edit) {
    const QString text = edit->Text().toUpper();
    if (text != edit->Text()) {
      const QScopedValueRollback displaying(FDisplaying, true);
      edit->SetText(text);
    }
    if (text.isEmpty()) {
      FValidationText.clear();
      qvMessageDlg(MsgFieldRequired, mtError, {mbOK},
                   CreateMsgDebug(FormClassName(), QStringLiteral("ValidateUserFields"), QString(), true, QString(),
                                  QString()),
                   false, {ParamFieldName}, {QStringLiteral("Logon ID")});
      return false;
    }
    TTreeNode* node = tvCurrent->Selected();
    if (node && node->Text() == text) return true;
    if (!IsLoginUnique(FCurrentUser, text)) {
      FValidationText = DuplicatedText;
      return false;
    }
    ok = dm->SetObjVal(UserClass, FCurrentUser, fLogin, 0, text);
    if (ok && node && !IsGroupNode(node)) node->SetText(text);
  } else if (IsTextTag(tag) && edit) {
    ok = WriteText(tag, edit->Text());
  } else if (IsDateTag(tag) && edit) {
    ok = WriteText(tag, edit->Text());
    if (!ok)
      FValidationText = QStringLiteral("Invalid Date Time in %1: '%2' is no date.")
                            .arg(control->property("fieldCaption").toString(), edit->Text());
  } else if (IsListTag(tag) && combo) {
    ok = WriteKey(tag, SelectedKey(combo));
    if (ok && tag == fProfile) {
      ProfileChanged();
      const int profile = SelectedKey(cmbProfile);
      if (cmbProfile->Text().isEmpty() || !profile)
        dm->SetNull(UserClass, FCurrentUser, fProfileKey, true);
      else
        dm->SetObjVal(UserClass, FCurrentUser, fProfileKey, profile, QString());
      const QScopedValueRollback displaying(FDisplaying, true);
      if (cmbDefaultWorkGroup->ItemIndex() < 0) {
        edtWorkGroupDescription->SetText(QString());
        if (cmbDefaultWorkGroup->Items().Count() > 0) {
          cmbDefaultWorkGroup->SetItemIndex(0);
          WriteKey(fDefaultWorkGroup, SelectedKey(cmbDefaultWorkGroup));
          ShowWorkGroupDescription();
        }
      }
    }
  } else if (control == zmbCalendar) {
    ok = WriteKey(fCalendar, zmbCalendar->ItemIndex() > 1 ? SelectedKey(zmbCalendar->Combo()) : 0);
  } else if (check && IsCheckTag(tag)) {
    ok = dm->SetObjVal(UserClass, FCurrentUser, tag, check->Checked() ? 1 : 0, QString());
  } else if (tag == fCategories && control == lbxUserCategories) {
    QStringList lines;
    for (int i = 0; i < lbxUserCategories->count(); ++i) lines << lbxUserCategories->item(i)->text();
    ok = lines.isEmpty() ? dm->SetNull(UserClass, FCurrentUser, fCategories, true)
                         : dm->SetObjVal(UserClass, FCurrentUser, fCategories, 0,
                                         WrapCategoryDelimiters(lines.join(QLatin1Char(','))));
  }
  if (ok) ApplyDefaultCategory(this, lbxUserCategories, UserClass, FCurrentUser);
  return ok;
}

void TfrmUserSecurity::ProfileChanged() {
  TRDataMan* dm = GetDataMan();
  FillProfileWorkGroups(FCurrentUser);
  const QScopedValueRollback displaying(FDisplaying, true);
  const int group = dm->GetObjRefKey(UserClass, FCurrentUser, fDefaultWorkGroup);
  const int index = Positive(group) ? cmbDefaultWorkGroup->Items().IndexOfObject(group) : -1;
  cmbDefaultWorkGroup->SetItemIndex(index);
  if (index < 0) {
    dm->SetNull(UserClass, FCurrentUser, fDefaultWorkGroup, true);
    dm->SetNull(UserClass, FCurrentUser, fWorkGroupEntry, true);
  }
}

// ---- Buttons

void TfrmUserSecurity::btnChangePasswordClick() {
  if (!UserExists() || !StartUpdate(UserClass, FCurrentUser)) return;
  TRDataMan* dm = GetDataMan();
  const QString login = LoginOf(FCurrentUser);
  const quint8 mode = btnChangePassword->Caption() == QStringLiteral("Set Password") ? 0 : 1;
  TQvcConnection* connection = dm->Connection;
  const QString admin = connection ? connection->UserName() : QString();
  auto check = AdminPasswordCheck ? AdminPasswordCheck : OwnPasswordCheck(connection);
  TfrmChangePassword dialog(this, admin, check, login, mode);
  if (dialog.ShowModal() != mrOk) return;
  dm->SetObjVal(UserClass, FCurrentUser, fPassword, 0, dialog.NewPassword());
  // The logged-in user's own: once saved, the next change asks for this one.
  if (connection && login.compare(connection->UserName(), Qt::CaseInsensitive) == 0) {
    FOwnUser = FCurrentUser;
    FOwnNewPassword = MakePasswordCheck(dialog.NewPassword());
  }
}

void TfrmUserSecurity::btnChangeContactClick() {
  if (!UserExists() || !StartUpdate(UserClass, FCurrentUser)) return;
  TRDataMan* dm = GetDataMan();
  TdlgClassIDVal dialog(this);
  dialog.SetCaption(QStringLiteral("Contact Selection"));
  dm->GetFullObject(ClassOfClasses, ContactClass, false, false);
  QString table, column;
  dm->GetObjStrVal(ClassOfClasses, ContactClass, RemoteTableAttr, table);
  dm->GetObjStrVal(ClassOfClasses, ContactClass, ClassIdColumnAttr, column);
  dialog.SetRemoteTable(table);
  dialog.SetClassIDColumn(column);
  const int nameFact = dm->GetObjIntVal(ClassOfClasses, ContactClass, NameFactAttr);
  if (Positive(nameFact)) {
    dm->GetFullObject(ClassOfFacts, nameFact, false, false);
    QString storage;
    dm->GetObjStrVal(ClassOfFacts, nameFact, StorageColumnAttr, storage);
    dialog.SetStringColumn(storage);
  }
  dialog.SetSelectedValue(edtContactID->Text());
  dialog.Locked = true;
  if (dialog.ShowModal() != mrOk) return;
  bool number = false;
  int key = dialog.SelectedValue.trimmed().toInt(&number);
  if (!number) key = 0;
  const QScopedValueRollback displaying(FDisplaying, true);
  if (key <= 0) {
    dm->SetNull(UserClass, FCurrentUser, fContact, true);
    edtContactID->SetText(QString());
    edtContactName->SetText(QString());
    if (!dialog.SelectedValue.trimmed().isEmpty()) SayWholeNumberWanted(QStringLiteral("Contact ID"));
    return;
  }
  dm->SetObjVal(UserClass, FCurrentUser, fContact, key, QString());
  dm->GetFullObject(ContactClass, key, false, false);
  QString name;
  dm->GetObjStrVal(ContactClass, key, fContactName, name);
  edtContactID->SetText(QString::number(key));
  edtContactName->SetText(name);
}

void TfrmUserSecurity::btnEditCategClick() {
  if (!UserExists()) return;
  if (!ApplyDefaultCategory(this, lbxUserCategories, UserClass, FCurrentUser)) return;
  QStringList lines, result;
  for (int i = 0; i < lbxUserCategories->count(); ++i) lines << lbxUserCategories->item(i)->text();
  TQvafrmCategories dialog(this);
  if (dialog.EditCategories(lines, result, UserClass, FCurrentUser) != mrOk) return;
  if (BeginUpdates(UserClass, FCurrentUser) != 1) return;
  lbxUserCategories->Clear();
  for (const QString& line : result) lbxUserCategories->addItem(line);
  ValidateUserFields(lbxUserCategories);
}

void TfrmUserSecurity::zmbCalendarButtonClick() {
  if (toolhost::ToolAccessRight(CalendarClass) != 2) {
    qvMessageDlg(MsgNoToolRight, mtError, {mbOK}, nullptr, true, {ParamProductName}, {QStringLiteral("CX Calendar Tool")});
    return;
  }
  const int index = zmbCalendar->ItemIndex();
  if (index <= 0) {
    qvMessageDlg(MsgNothingSelected, mtError, {mbOK}, nullptr, true, {ParamObjectKind}, {QStringLiteral("calendar")});
    return;
  }
  TRDataMan* dm = GetDataMan();
  dm->GetNames(CalendarClass);
  const int selected = index > 1 ? SelectedKey(zmbCalendar->Combo()) : 0;
  auto* host = ToolHost();
  if (!host) return;
  const int chosen = host->CreateConfigToolExt2(CalendarClass, selected, 0, {});
  if (!Positive(chosen) || dm->ObjNotFound(CalendarClass, chosen)) return;
  const QScopedValueRollback displaying(FDisplaying, true);
  FillCalendarItems();
  zmbCalendar->SetItemIndex(zmbCalendar->Items().IndexOf(ObjName(CalendarClass, chosen)));
}
