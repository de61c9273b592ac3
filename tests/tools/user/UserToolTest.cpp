// The User Tool through the real main window against the server: the trees
// by user type, the commands, the write-back of the detail controls, the
// password dialog, a save read back by another session (and logged in with),
// a refused define, and screenshots.
#include <QApplication>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/rtl/DateTime.h"
#include "src/app/ConfigError.h"
#include "src/app/ConfigLoomstead.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/stubs/DiagnosticStubs.h"
#include "src/toolkit/RemotePickers.h"
#include "src/tools/calendar/CalendarTool.h"
#include "src/tools/user/ChangePassword.h"
#include "src/tools/user/UserTool.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/Screenshots.h"
#include "support/ServerFixture.h"
#include "support/TraceCapture.h"
#include "support/WireSession.h"

namespace {

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

using T = TfrmUserSecurity;
using W = WireSession;
constexpr int Users = 56;
// What the server says to a define without the right to change users.
const std::string RightRefusal = "The access level of this user does not allow this (KLS_USR).";
// Starter users: 1 admin and 3 SYSTEM (system users, Staff), 2 operator
// (Agents); 101 ANNA (Staff, manages BEN), 102 BEN (Agents), 103 CARL
// (Agents, managed by OLGA), 104 OLGA (obsolete, Agents), 105 IAN (of the
// obsolete type). Types: 1 Staff, 2 Agents, 3 Retired Type (obsolete).
constexpr int Anna = 101, Ben = 102, Carl = 103, Olga = 104, Ian = 105;
constexpr int Staff = 1, Agents = 2;

class UserToolTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() {
    StartServer({QStringLiteral("--test-hooks")});
    if (HasFatalFailure()) return;
    AddUser(FServer->DbFile(), "reader", 1);
    QString error;
    FServer->AddUser(QStringLiteral("nocal"), {{QStringLiteral("CX_KLS"), 2}, {QStringLiteral("KLS_USR"), 2}}, false,
                     &error);
    FServer->AddUser(QStringLiteral("viewer"), {{QStringLiteral("CX_KLS"), 2}, {QStringLiteral("KLS_USR"), 1}}, false,
                     &error);
  }
  void SetUp() override {
    RegisterUserTool();
    RegisterCalendarTool();  // the calendar zoom's picker
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
    RegisterToolWindow(Users, {});
    RegisterToolWindow(T::CalendarClass, {});
  }

  int Answer(const DialogRequest& r) override {
    if (auto* password = dynamic_cast<TfrmChangePassword*>(r.Dialog)) return PasswordAnswer(password);
    if (auto* picker = dynamic_cast<T*>(r.Dialog)) return PickerAnswer(picker);
    if (auto* contact = dynamic_cast<TdlgClassIDVal*>(r.Dialog)) {
      Shown << contact->windowTitle();
      contact->SelectedValue = ContactAnswer;
      return mrOk;
    }
    Kinds << r.Kind;
    return MainWindowServerTest::Answer(r);
  }
  // A picker put on screen is closed as a person would: OK, Cancel or Esc.
  int PickerAnswer(T* picker) {
    PickersShown << picker->FormClassName();
    picker->show();
    QApplication::processEvents();
    if (PickerClose == Qt::Key_Escape)
      QTest::keyClick(picker, Qt::Key_Escape);
    else
      (PickerClose == Qt::Key_Return ? picker->btnOk : picker->btnCancel)->click();
    QApplication::processEvents();
    return picker->ModalResult() == mrNone ? int(mrCancel) : picker->ModalResult();
  }
  // Types the entries for each press of OK in turn, then answers the dialog's result.
  int PasswordAnswer(TfrmChangePassword* d) {
    PasswordPanelShown = !d->pnlAdmin->isHidden();
    for (const auto& [admin, first, second] : Presses) {
      d->edtAdminPassword->SetText(admin);
      d->edtNewPassword->SetText(first);
      d->edtConfirmPassword->SetText(second);
      d->btnOKClick();
      if (d->ModalResult() != mrNone) return d->ModalResult();
    }
    return mrCancel;
  }

  // The tool in a main window logged in as user; with a password, with that
  // one instead of the administrator's.
  T* Open(const QString& user = QStringLiteral("admin"), const QString& password = QString()) {
    if (password.isEmpty()) {
      LogIn({QStringLiteral("-nss")}, user);
    } else {
      SetAdminLoginArgs(password, FIni, {QStringLiteral("-nss")}, user);
      Window = std::make_unique<TfrmConfigLoomstead>();
      EXPECT_FALSE(Window->StartFailed()) << Shown.join(QStringLiteral(" | ")).toStdString();
    }
    if (HasFatalFailure() || Window->StartFailed()) return nullptr;
    Window->show();
    DM = GetDataMan();
    for (TSpeedButton* b : Window->pnlToolsToolBar->Buttons())
      if (b->Tag() == Users) b->click();
    QApplication::processEvents();
    auto* tool = dynamic_cast<T*>(Window->ActiveConfigTool());
    if (tool) Activate(tool);
    return tool;
  }
  static void Activate(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
  }
  void Lock(T* tool) {
    Window->btnLock->click();
    Activate(tool);
  }
  static void Select(T* tool, int key) {
    TTreeNode* node = tool->FindUserNode(key);
    ASSERT_NE(node, nullptr) << key;
    tool->pgcListView->SetActivePage(node->TreeView() == tool->tvObsolete ? tool->tsObsolete : tool->tsCurrent);
    node->TreeView()->SetSelected(node);
    QApplication::processEvents();
  }
  static void SelectGroup(T* tool, const QString& text) {
    tool->pgcListView->SetActivePage(tool->tsCurrent);
    TTreeNode* group = tool->FindGroupByText(tool->tvCurrent, text);
    ASSERT_NE(group, nullptr) << text.toStdString();
    tool->tvCurrent->SetSelected(group);
    QApplication::processEvents();
  }
  // Where a node stands: "Current/Staff/ANNA".
  static QString PathOf(T* tool, int key) {
    TTreeNode* node = tool->FindUserNode(key);
    if (!node) return {};
    QString path = node->Text();
    for (TTreeNode* p = node->Parent(); p; p = p->Parent()) path = p->Text() + u'/' + path;
    return (node->TreeView() == tool->tvObsolete ? QStringLiteral("Obsolete/") : QStringLiteral("Current/")) + path;
  }
  // An edit typed into and left, as the user does.
  static void Type(T* tool, TEdit* edit, const QString& text) {
    edit->setFocus();
    edit->SetText(text);
    tool->DoUserCtrlChange(edit);
    tool->DoUserCtrlExit(edit);
  }
  static void Choose(T* tool, TComboBox* combo, const QString& text) {
    combo->setFocus();
    combo->SetItemIndex(combo->Items().IndexOf(text));
    tool->DoUserCtrlChange(combo);
    tool->DoUserCtrlExit(combo);
  }
  QString Str(int key, int fact) const {
    QString text;
    DM->GetObjStrVal(Users, key, fact, text);
    return text;
  }
  bool Null(int key, int fact) const { return DM->IsNull(Users, key, fact); }
  bool Saved() const {
    if (TfrmConfigError* form = Window->ErrorForm())
      for (int i = 0; i < form->RowCount(); ++i)
        if (form->RowText(i, 3) == QStringLiteral("The commit process was successful")) return true;
    return false;
  }
  QString ErrorRows() const {
    QStringList rows;
    if (TfrmConfigError* form = Window->ErrorForm())
      for (int i = 0; i < form->RowCount(); ++i) rows << form->RowText(i, 3);
    return rows.join(u'|');
  }
  std::map<int32_t, std::string> OtherReads(int key, const std::vector<int32_t>& facts) {
    return WireSession::ReadFactsElsewhere(*FServer, "reader", Users, key, facts);
  }
  static int Count(const QStringList& shown, const QString& part) { return int(shown.filter(part).size()); }

  TRDataMan* DM = nullptr;
  struct Press {
    QString Admin, First, Second;
  };
  std::vector<Press> Presses;
  bool PasswordPanelShown = false;
  QString ContactAnswer;
  QStringList Kinds;
  QStringList PickersShown;
  int PickerClose = Qt::Key_Return;
};

TEST_F(UserToolTest, TheTreesGroupUsersByTypeAndAnInvalidTypeGoesToItsOwnGroup) {
  T* tool = Open();
  ASSERT_NE(tool, nullptr);
  const struct {
    int Key;
    const char* Path;
  } cases[] = {
      {1, "Current/Staff/admin"},         {Anna, "Current/Staff/ANNA"},  {Ben, "Current/Agents/BEN"},
      {Carl, "Current/Agents/CARL"},      {Olga, "Obsolete/Agents/OLGA"}, {Ian, "Current/Invalid User Type/IAN"},
  };
  for (const auto& c : cases) EXPECT_EQ(PathOf(tool, c.Key), QString::fromLatin1(c.Path)) << c.Key;
  // The obsolete type has no group; no obsolete user shows in the Current tree.
  EXPECT_EQ(tool->FindGroupByText(tool->tvCurrent, QStringLiteral("Retired Type")), nullptr);
  EXPECT_EQ(tool->FindGroupByText(tool->tvObsolete, T::InvalidTypeText), nullptr);
}

TEST_F(UserToolTest, WithoutTheLockEveryControlIsReadOnlyAndNewIsRefused) {
  T* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Anna));
  EXPECT_EQ(tool->edtUserId->Text(), QStringLiteral("ANNA"));
  EXPECT_TRUE(tool->edtUserId->ReadOnly());
  EXPECT_TRUE(tool->ebtSurname->ReadOnly());
  EXPECT_TRUE(tool->cmbTeam->ReadOnly());
  EXPECT_FALSE(tool->btnChangePassword->isEnabled());
  // The login flags show the bit pairs of fact 975 (1 | 2 | 8) and are never enabled.
  EXPECT_TRUE(tool->cbxDQLogin->Checked());
  EXPECT_TRUE(tool->chkInternalAuth->Checked());
  EXPECT_FALSE(tool->cbxCXLogin->Checked());
  EXPECT_FALSE(tool->chkExternalAuth->Checked());
  for (QWidget* w : std::initializer_list<QWidget*>{tool->cbxDQLogin, tool->cbxCXLogin, tool->chkExternalAuth,
                                                    tool->chkInternalAuth})
    EXPECT_FALSE(w->isEnabled());
  // Typing is taken back: the stored value shows again and nothing is marked modified.
  tool->ebtSurname->SetText(QStringLiteral("Changed"));
  tool->DoUserCtrlChange(tool->ebtSurname);
  EXPECT_EQ(tool->ebtSurname->Text(), QStringLiteral("Archer"));
  EXPECT_FALSE(DM->IsModified(Users, Anna));
  ASSERT_NO_FATAL_FAILURE(SelectGroup(tool, QStringLiteral("Staff")));
  const int nodes = tool->tvCurrent->Items().Count();
  tool->New();
  EXPECT_EQ(tool->tvCurrent->Items().Count(), nodes);
}

TEST_F(UserToolTest, NewCopyAndLabelEditsNameUsersUniquely) {
  T* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  // New on "Invalid User Type" or without a selection does nothing.
  ASSERT_NO_FATAL_FAILURE(SelectGroup(tool, T::InvalidTypeText));
  const int nodes = tool->tvCurrent->Items().Count();
  tool->New();
  tool->tvCurrent->SetSelected(nullptr);
  tool->New();
  EXPECT_EQ(tool->tvCurrent->Items().Count(), nodes);

  ASSERT_NO_FATAL_FAILURE(SelectGroup(tool, QStringLiteral("Agents")));
  tool->New();
  const int first = tool->CurrentUser();
  ASSERT_NO_FATAL_FAILURE(SelectGroup(tool, QStringLiteral("Agents")));
  tool->New();
  const int second = tool->CurrentUser();
  ASSERT_NE(first, second);
  EXPECT_EQ(Str(first, T::fLogin), QStringLiteral("NEW LOGIN"));
  EXPECT_EQ(Str(second, T::fLogin), QStringLiteral("NEW LOGIN 2"));
  for (int key : {first, second}) {
    EXPECT_EQ(DM->GetObjRefKey(Users, key, T::fUserType), Agents);
    EXPECT_EQ(DM->GetObjIntVal(Users, key, T::fEnabled), 1);
    EXPECT_TRUE(PathOf(tool, key).startsWith(QStringLiteral("Current/Agents/NEW LOGIN"))) << key;
  }
  // A new user sets its password; the button says so.
  EXPECT_EQ(tool->btnChangePassword->Caption(), QStringLiteral("Set Password"));

  ASSERT_NO_FATAL_FAILURE(Select(tool, Anna));
  tool->CopyObject();
  const int copy1 = tool->CurrentUser();
  ASSERT_NO_FATAL_FAILURE(Select(tool, Anna));
  tool->CopyObject();
  const int copy2 = tool->CurrentUser();
  EXPECT_EQ(Str(copy1, T::fLogin), QStringLiteral("Copy of ANNA"));
  EXPECT_EQ(Str(copy2, T::fLogin), QStringLiteral("Copy 2 of ANNA"));
  EXPECT_EQ(PathOf(tool, copy2), QStringLiteral("Current/Staff/Copy 2 of ANNA"));

  // Label edits: upper case; another user's login refused and the label kept.
  ASSERT_NO_FATAL_FAILURE(Select(tool, first));
  TTreeNode* node = tool->FindUserNode(first);
  QString text = QStringLiteral("smith");
  tool->tvCurrent->OnEdited(tool->tvCurrent, node, text);
  EXPECT_EQ(text, QStringLiteral("SMITH"));
  EXPECT_EQ(Str(first, T::fLogin), QStringLiteral("SMITH"));
  Shown.clear();
  text = QStringLiteral("ben");
  tool->tvCurrent->OnEdited(tool->tvCurrent, node, text);
  EXPECT_EQ(text, QStringLiteral("SMITH"));
  EXPECT_EQ(Str(first, T::fLogin), QStringLiteral("SMITH"));
  EXPECT_EQ(Shown, QStringList{T::DuplicatedText});
  // A system user's label is not edited.
  bool allow = true;
  ASSERT_NO_FATAL_FAILURE(Select(tool, 1));
  tool->tvCurrent->OnEditing(tool->tvCurrent, tool->FindUserNode(1), allow);
  EXPECT_FALSE(allow);

  // Undo of a user made since the last Save removes node and object.
  ASSERT_NO_FATAL_FAILURE(Select(tool, second));
  EXPECT_TRUE(tool->Undo());
  EXPECT_EQ(tool->FindUserNode(second), nullptr);
  EXPECT_TRUE(DM->ObjNotFound(Users, second));
}

TEST_F(UserToolTest, AManagerOfACurrentUserStaysAndTheLastOneGoesObsoleteAndComesBack) {
  T* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Anna));
  Shown.clear();
  tool->ControlRecycling();
  EXPECT_EQ(Shown, QStringList{QStringLiteral("Can not obsolete User.\r\nThis User is a manager of User: BEN.")});
  EXPECT_EQ(PathOf(tool, Anna), QStringLiteral("Current/Staff/ANNA"));
  EXPECT_FALSE(DM->IsObsolete(Users, Anna));

  ASSERT_NO_FATAL_FAILURE(Select(tool, Ben));
  tool->ControlRecycling();
  ASSERT_NO_FATAL_FAILURE(Select(tool, Anna));
  Shown.clear();
  tool->ControlRecycling();
  EXPECT_EQ(Count(Shown, QStringLiteral("Please ensure that all open actions and cases")), 1);
  EXPECT_TRUE(DM->IsObsolete(Users, Anna));
  EXPECT_EQ(DM->GetObjIntVal(Users, Anna, T::fEnabled), 0);
  EXPECT_TRUE(Null(Ben, T::fManager));
  EXPECT_EQ(PathOf(tool, Anna), QStringLiteral("Obsolete/Staff/ANNA"));
  EXPECT_EQ(PathOf(tool, Ben), QStringLiteral("Obsolete/Agents/BEN"));

  // Restored: under the group of the same text; enabled stays 0.
  ASSERT_NO_FATAL_FAILURE(Select(tool, Anna));
  tool->ControlRecycling();
  EXPECT_FALSE(DM->IsObsolete(Users, Anna));
  EXPECT_EQ(PathOf(tool, Anna), QStringLiteral("Current/Staff/ANNA"));
  EXPECT_EQ(DM->GetObjIntVal(Users, Anna, T::fEnabled), 0);
  // Undo of a user whose state changed moves it back.
  ASSERT_NO_FATAL_FAILURE(Select(tool, Ben));
  EXPECT_TRUE(tool->Undo());
  EXPECT_EQ(PathOf(tool, Ben), QStringLiteral("Current/Agents/BEN"));
  EXPECT_FALSE(DM->IsObsolete(Users, Ben));

  // A user of no group goes to the Obsolete tree's top level and back under "Invalid User Type".
  ASSERT_NO_FATAL_FAILURE(Select(tool, Ian));
  tool->ControlRecycling();
  EXPECT_EQ(PathOf(tool, Ian), QStringLiteral("Obsolete/IAN"));
  ASSERT_NO_FATAL_FAILURE(Select(tool, Ian));
  tool->ControlRecycling();
  EXPECT_EQ(PathOf(tool, Ian), QStringLiteral("Current/Invalid User Type/IAN"));
}

TEST_F(UserToolTest, EditedControlsWriteTheirFactsAndRefusedValuesKeepTheFocus) {
  T* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Anna));
  // Showing a user neither locks nor changes it.
  EXPECT_FALSE(DM->IsLocked(Users, Anna));
  EXPECT_FALSE(DM->IsModified(Users, Anna));
  EXPECT_FALSE(tool->ebtSurname->ReadOnly());
  Shown.clear();
  // Cleared edit, blank entry, "<new>": null.
  Type(tool, tool->ebtSurname, QString());
  EXPECT_TRUE(Null(Anna, T::fSurname));
  Choose(tool, tool->cmbTeam, QString());
  EXPECT_TRUE(Null(Anna, T::fTeam));
  EXPECT_EQ(tool->edtTeamDescription->Text(), QString());
  tool->zmbCalendar->SetItemIndex(1);
  tool->DoUserCtrlChange(tool->zmbCalendar);
  tool->DoUserCtrlExit(tool->zmbCalendar);
  EXPECT_TRUE(Null(Anna, T::fCalendar));
  Type(tool, tool->edtJobTitle, QStringLiteral("Lead"));
  EXPECT_EQ(Str(Anna, T::fJobTitle), QStringLiteral("Lead"));
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();

  // The 21st character of a login is not taken; what is typed shows in upper case.
  tool->edtUserId->setFocus();
  tool->edtUserId->selectAll();
  QTest::keyClicks(tool->edtUserId, QStringLiteral("abcdefghijklmnopqrstu"));
  EXPECT_EQ(tool->edtUserId->Text(), QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
  tool->DoUserCtrlExit(tool->edtUserId);
  EXPECT_EQ(Str(Anna, T::fLogin), QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
  Type(tool, tool->edtUserId, QStringLiteral("ANNA"));
  Shown.clear();
  // Empty login: message 40417 only, the tag kept pending.
  Type(tool, tool->edtUserId, QString());
  EXPECT_EQ(Shown.size(), 1);
  EXPECT_EQ(tool->PendingTag(), int(T::fLogin));
  EXPECT_EQ(Str(Anna, T::fLogin), QStringLiteral("ANNA"));
  Shown.clear();
  // The unchanged login writes nothing; another's is refused.
  Type(tool, tool->edtUserId, QStringLiteral("BEN"));
  EXPECT_EQ(Shown, QStringList{T::DuplicatedText});
  Shown.clear();
  Type(tool, tool->edtUserId, QStringLiteral("ANNA"));
  EXPECT_EQ(tool->PendingTag(), 0);
  EXPECT_TRUE(Shown.isEmpty());

  // A date the list refuses: named with its field, the text kept for mending.
  Type(tool, tool->edtStartDate, QStringLiteral("no date"));
  EXPECT_EQ(Shown, QStringList{QStringLiteral("Invalid Date Time in Start Date: 'no date' is no date.")});
  EXPECT_EQ(tool->edtStartDate->Text(), QStringLiteral("no date"));
  Shown.clear();
  Type(tool, tool->edtStartDate, QString());
  EXPECT_TRUE(Null(Anna, T::fStartDate));
  Shown.clear();
  QApplication::processEvents();  // the box gives the window its activation back before the next click
  tool->edtDateOfBirth->setFocus();
  QTest::keyClicks(tool->edtDateOfBirth, QStringLiteral("31.2.26"));
  tool->DoUserCtrlChange(tool->edtDateOfBirth);
  tool->edtJobTitle->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(Shown, QStringList{QStringLiteral("Invalid Date Time in Date of Birth: '31.2.26' is no date.")});
  EXPECT_EQ(tool->edtDateOfBirth->Text(), QStringLiteral("31.2.26"));
  EXPECT_EQ(QApplication::focusWidget(), tool->edtDateOfBirth);
  Shown.clear();
  Type(tool, tool->edtDateOfBirth, QString());

  // A new profile refills the work groups; the old default is not offered, so the first is written.
  EXPECT_EQ(DM->GetObjRefKey(Users, Anna, T::fDefaultWorkGroup), 1);
  Choose(tool, tool->cmbProfile, QStringLiteral("Nights"));
  ASSERT_EQ(tool->cmbDefaultWorkGroup->Items().Count(), 1);
  EXPECT_EQ(tool->cmbDefaultWorkGroup->Text(), QStringLiteral("Night Desk"));
  EXPECT_EQ(DM->GetObjRefKey(Users, Anna, T::fDefaultWorkGroup), 3);
  EXPECT_EQ(DM->GetObjIntVal(Users, Anna, T::fProfileKey), 2);
  EXPECT_TRUE(Null(Anna, T::fWorkGroupEntry));
  EXPECT_EQ(tool->edtWorkGroupDescription->Text(), QStringLiteral("After hours"));

  // A contact that is no number clears the contact.
  ContactAnswer = QStringLiteral("7");
  tool->btnChangeContactClick();
  EXPECT_EQ(DM->GetObjRefKey(Users, Anna, T::fContact), 7);
  EXPECT_EQ(tool->edtContactName->Text(), QStringLiteral("Acme Ltd"));
  ContactAnswer = QStringLiteral("abc");
  tool->btnChangeContactClick();
  EXPECT_TRUE(Null(Anna, T::fContact));
  EXPECT_EQ(tool->edtContactID->Text(), QString());
  EXPECT_EQ(tool->edtContactName->Text(), QString());
  EXPECT_EQ(Count(Shown, QStringLiteral("Contact Selection")), 2);
  EXPECT_EQ(tool->sbMaintForm->currentMessage(), WholeNumberWantedText(QStringLiteral("Contact ID")));

  // Selecting another user while a value is refused stays.
  tool->edtUserId->setFocus();
  tool->edtUserId->SetText(QStringLiteral("BEN"));
  tool->DoUserCtrlChange(tool->edtUserId);
  Shown.clear();
  tool->tvCurrent->SetSelected(tool->FindUserNode(Carl));
  EXPECT_EQ(tool->CurrentUser(), Anna);
  EXPECT_EQ(Shown, QStringList{T::DuplicatedText});
}

// A date is typed as the user's locale writes it, beside an edit already pending: each locale's
// short form is stored as the day meant, and Save keeps both. Slip: one fixed order or year form,
// so that "1.2.26" or "10/12/25" is refused or stored as another day.
TEST_F(UserToolTest, StartDatesTypedAsEachLocaleWritesThemAreStoredAsTheDayMeant) {
  struct LocaleScope {
    QLocale Before;
    ~LocaleScope() { QLocale::setDefault(Before); }
  } scope;
  T* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Anna));
  Type(tool, tool->edtJobTitle, QStringLiteral("Lead"));
  const auto day = [](int y, int m, int d) { return rtl::FromQDateTime(QDateTime(QDate(y, m, d), QTime(0, 0))); };
  const struct Case {
    QLocale Locale;
    const char* Typed;
    double Day;
  } cases[] = {
      {QLocale(QLocale::German, QLocale::Germany), "1.2.26", day(2026, 2, 1)},
      {QLocale(QLocale::German, QLocale::Germany), "17.12.2026", day(2026, 12, 17)},
      {QLocale(QLocale::English, QLocale::UnitedKingdom), "10/12/25", day(2025, 12, 10)},
      {QLocale(QLocale::English, QLocale::UnitedStates), "12/10/25", day(2025, 12, 10)},
      {QLocale(QLocale::English, QLocale::UnitedStates), "2/1/2026", day(2026, 2, 1)},
  };
  Shown.clear();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Locale.name().toStdString() + " " + c.Typed);
    QLocale::setDefault(c.Locale);
    Type(tool, tool->edtStartDate, QString::fromLatin1(c.Typed));
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
    EXPECT_DOUBLE_EQ(DM->GetObjDblVal(Users, Anna, T::fStartDate), c.Day);
  }
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString() << ErrorRows().toStdString();
  const auto read = OtherReads(Anna, {T::fStartDate, T::fJobTitle});
  ASSERT_TRUE(read.count(T::fStartDate));
  EXPECT_DOUBLE_EQ(std::stod(read.at(T::fStartDate)), std::end(cases)[-1].Day);
  EXPECT_EQ(read.count(T::fJobTitle) ? read.at(T::fJobTitle) : "none", "Lead");
}

// Save while a field still holds the focus and its typed text, as Ctrl+S does
// from the tool window: the text shown is what is stored, also after the same
// field refused a text before. Slip: Save asks the window to write its field
// and the tool answers "refused" without looking, so the old refusal comes again.
TEST_F(UserToolTest, SaveWhileAFieldIsTypedStoresItsTextAlsoAfterARefusal) {
  struct LocaleScope {
    QLocale Before;
    ~LocaleScope() { QLocale::setDefault(Before); }
  } scope;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  T* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Anna));
  const auto typeOver = [&](TEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
  };
  // Typed and never left.
  typeOver(tool->edtJobTitle, QStringLiteral("Lead"));
  Shown.clear();
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString() << ErrorRows().toStdString();
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(OtherReads(Anna, {T::fJobTitle}).at(T::fJobTitle), "Lead");

  // Refused once, mended in place, saved without leaving the field.
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Anna));
  typeOver(tool->edtDateOfBirth, QStringLiteral("31.2.26"));
  tool->edtJobTitle->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(Shown, QStringList{QStringLiteral("Invalid Date Time in Date of Birth: '31.2.26' is no date.")});
  ASSERT_EQ(QApplication::focusWidget(), tool->edtDateOfBirth);
  Shown.clear();
  typeOver(tool->edtDateOfBirth, QStringLiteral("4.2.1980"));
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString() << ErrorRows().toStdString();
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
  const auto read = OtherReads(Anna, {T::fDateOfBirth});
  ASSERT_TRUE(read.count(T::fDateOfBirth));
  EXPECT_DOUBLE_EQ(std::stod(read.at(T::fDateOfBirth)),
                   rtl::FromQDateTime(QDateTime(QDate(1980, 2, 4), QTime(0, 0))));
}

TEST_F(UserToolTest, ThePasswordDialogChecksCountsAndWritesOnlyOnOk) {
  TfrmChangePassword::TPasswordCheck check = MakePasswordCheck(QStringLiteral("secret"));
  const struct {
    const char* Name;
    quint8 Mode;
    std::vector<Press> Presses;
    int Result;
    QStringList Messages;
    int CodePage = -1;  // the server's: its single-byte one, or UTF-8 (65001), which carries every letter
  } cases[] = {
      {"set mode, no administrator check", 0, {{"wrong", "pw1", "pw1"}}, mrOk, {}},
      {"wrong administrator", 1, {{"Secret", "pw1", "pw1"}}, mrNone, {"The Administrator password is incorrect."}},
      {"mismatch", 1, {{"secret", "pw1", "pw2"}}, mrNone, {"You did not type the same new password twice."}},
      {"fourth press aborts even when right",
       1,
       {{"x", "a", "a"}, {"x", "a", "a"}, {"secret", "a", "b"}, {"secret", "a", "a"}},
       mrAbort,
       {"The Administrator password is incorrect.", "The Administrator password is incorrect.",
        "You did not type the same new password twice."}},
      {"empty password accepted", 1, {{"secret", "", ""}}, mrOk, {}},
      {"20 characters taken", 1, {{"secret", QString(20, u'p'), QString(20, u'p')}}, mrOk, {}},
      // Counted as the user sees them: a letter with its accent, an emoji of two UTF-16 units (on a
      // UTF-8 server, whose wire carries them).
      {"20 accented letters taken", 1, {{"secret", QString::fromUtf8("e\xcc\x81").repeated(20), QString::fromUtf8("e\xcc\x81").repeated(20)}}, mrOk, {}, 65001},
      {"20 emoji taken", 1, {{"secret", QString::fromUtf8("\xf0\x9f\x91\x8d").repeated(20), QString::fromUtf8("\xf0\x9f\x91\x8d").repeated(20)}}, mrOk, {}, 65001},
      {"21 characters refused with the limit",
       1,
       {{"secret", QString(21, u'p'), QString(21, u'p')}},
       mrNone,
       {"The new password has 21 characters; a password has at most 20."}},
      // A letter the server's code page has not: refused at the dialog, naming the field, not the letter.
      {"a letter the wire cannot carry",
       1,
       {{"secret", "pw\u03a9", "pw\u03a9"}},
       mrNone,
       {"New Password for User BEN: The password holds a character the server's code page has not."}},
  };
  struct Restore {
    int Before = ServerCodePage;
    ~Restore() { ServerCodePage = Before; }
  } restore;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ServerCodePage = c.CodePage;
    Shown.clear();
    TfrmChangePassword d(nullptr, QStringLiteral("admin"), check, QStringLiteral("BEN"), c.Mode);
    EXPECT_EQ(d.pnlAdmin->isHidden(), c.Mode == 0);
    for (const Press& p : c.Presses) {
      d.edtAdminPassword->SetText(p.Admin);
      d.edtNewPassword->SetText(p.First);
      d.edtConfirmPassword->SetText(p.Second);
      d.btnOKClick();
    }
    EXPECT_EQ(d.ModalResult(), c.Result);
    EXPECT_EQ(Shown, c.Messages);
    EXPECT_FALSE(Shown.join(u'|').contains(QChar(0x03a9)));
    EXPECT_EQ(d.NewPassword().isEmpty(), c.Result != mrOk || c.Presses.back().First.isEmpty());
  }
  // Masked; a 21st character typed is kept as typed (OK then refuses it), not cut.
  TfrmChangePassword d(nullptr, QStringLiteral("admin"), check, QStringLiteral("BEN"), 1);
  EXPECT_EQ(d.edtNewPassword->PasswordChar(), QLatin1Char('#'));
  d.edtNewPassword->setFocus();
  QTest::keyClicks(d.edtNewPassword, QString(21, QLatin1Char('x')));
  EXPECT_EQ(d.edtNewPassword->Text().size(), 21);
}

// Lock, a new user on several pages with its password, Save: the log shows
// the lock and the define, another session reads every value back and logs in
// as the new user; a refused define keeps the edits; Cancel drops a new user.
TEST_F(UserToolTest, ASavedUserIsReadBackAndLogsInAndARefusedDefineKeepsTheEdits) {
  T* tool = Open();
  ASSERT_NE(tool, nullptr);
  const qsizetype mark = FServer->CallLog().size();
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(SelectGroup(tool, QStringLiteral("Agents")));
  tool->New();
  const int key = tool->CurrentUser();
  ASSERT_GT(key, 0);
  Type(tool, tool->edtUserId, QStringLiteral("dora"));
  EXPECT_EQ(tool->edtUserId->Text(), QStringLiteral("DORA"));
  Type(tool, tool->ebtSurname, QStringLiteral("Dunn"));
  Choose(tool, tool->cmbTitle, QStringLiteral("Dr"));
  Choose(tool, tool->cmbManager, QStringLiteral("ANNA"));
  Type(tool, tool->edtGeneral[2], QStringLiteral("CC-9"));
  tool->cbxSuperUser->setFocus();
  tool->cbxSuperUser->SetChecked(true);
  tool->DoUserCtrlExit(tool->cbxSuperUser);
  Presses = {{QString(), QStringLiteral("N3w-pass"), QStringLiteral("N3w-pass")}};
  CapturingObserver trace;
  QvgTrace()->SetActive(true);
  QvgTrace()->SetFlags(0xFFFFFFFFu);
  QvgTrace()->AddObserver(&trace);
  tool->btnChangePasswordClick();
  EXPECT_FALSE(PasswordPanelShown);
  Window->btnCommit->click();
  QvgTrace()->RemoveObserver(&trace);
  QvgTrace()->SetActive(false);
  // The client's trace shows the define, never the password.
  EXPECT_FALSE(trace.Lines().filter(QStringLiteral("428")).isEmpty());
  EXPECT_TRUE(trace.Lines().filter(QStringLiteral("N3w-pass")).isEmpty());
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString() << ErrorRows().toStdString();

  QStringList calls;
  for (const QString& line : FServer->CallLog().mid(mark))
    if (line.startsWith(QStringLiteral("KVO_LockObject")) || line.startsWith(QStringLiteral("KVO_DefineFBEx")) ||
        line.startsWith(QStringLiteral("KVO_UnlockObject")))
      calls << line.section(u' ', 0, 0);
  EXPECT_TRUE(calls.contains(QStringLiteral("KVO_LockObject"))) << calls.join(u'|').toStdString();
  EXPECT_TRUE(calls.contains(QStringLiteral("KVO_DefineFBEx"))) << calls.join(u'|').toStdString();
  // The password never travels back or into the log.
  for (const QString& line : FServer->CallLog().mid(mark)) EXPECT_FALSE(line.contains(QStringLiteral("N3w-pass")));

  const auto read = OtherReads(key, {T::fLogin, T::fSurname, T::fTitle, T::fManager, 945, T::fSuperUser,
                                     T::fUserType, T::fEnabled, T::fPassword});
  EXPECT_EQ(read.count(0), 0u);
  EXPECT_EQ(read.at(T::fLogin), "DORA");
  EXPECT_EQ(read.at(T::fSurname), "Dunn");
  EXPECT_EQ(read.at(T::fTitle), "3");
  EXPECT_EQ(read.at(T::fManager), "101");
  EXPECT_EQ(read.at(945), "CC-9");
  EXPECT_EQ(read.at(T::fSuperUser), "1");
  EXPECT_EQ(read.at(T::fUserType), "2");
  EXPECT_EQ(read.at(T::fEnabled), "1");
  // No reply carries the password or its hash.
  EXPECT_TRUE(read.count(T::fPassword) == 0 || read.at(T::fPassword).empty()) << read.at(T::fPassword);
  {
    WireSession dora;
    std::string error;
    EXPECT_TRUE(dora.Login(FServer->Port(), "DORA", "N3w-pass", error)) << error;
    WireSession wrong;
    EXPECT_FALSE(wrong.Login(FServer->Port(), "DORA", "other", error));
  }

  // A refused define: nothing stored, the edit kept.
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, key));
  Type(tool, tool->ebtSurname, QStringLiteral("Dunne"));
  QString error;
  ASSERT_EQ(DIAG_FailNext(QStringLiteral("KVO_DefineFBEx"), 1, QStringLiteral("Refused by the test"), error), 0);
  Window->btnCommit->click();
  EXPECT_FALSE(Saved());
  EXPECT_EQ(OtherReads(key, {T::fSurname}).at(T::fSurname), "Dunn");
  EXPECT_TRUE(DM->IsModified(Users, key));
  EXPECT_EQ(Str(key, T::fSurname), QStringLiteral("Dunne"));
}

// Super User decides the access a user logs in with: ticked, the tools are
// his to edit; unticked again by the administrator, read-only (slip: the
// access is set once, when the login is first stored, and never follows).
TEST_F(UserToolTest, SuperUserGivesFullToolsAtTheNextLoginAndTakingItBackReadOnly) {
  const QString login = QStringLiteral("SUSI"), password = QStringLiteral("Susi-pass-7");
  int key = 0;
  for (bool super : {true, false}) {
    SCOPED_TRACE(super ? "ticked" : "unticked");
    T* tool = Open();
    ASSERT_NE(tool, nullptr);
    Lock(tool);
    if (super) {
      ASSERT_NO_FATAL_FAILURE(SelectGroup(tool, QStringLiteral("Agents")));
      tool->New();
      key = tool->CurrentUser();
      ASSERT_GT(key, 0);
      Type(tool, tool->edtUserId, login);
      Type(tool, tool->ebtSurname, QStringLiteral("Sutton"));
      Presses = {{QString(), password, password}};
      tool->btnChangePasswordClick();
    } else {
      ASSERT_NO_FATAL_FAILURE(Select(tool, key));
      ASSERT_TRUE(tool->cbxSuperUser->Checked());
    }
    tool->cbxSuperUser->setFocus();
    tool->cbxSuperUser->SetChecked(super);
    tool->DoUserCtrlExit(tool->cbxSuperUser);
    Window->btnCommit->click();
    ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString() << ErrorRows().toStdString();
    ReleaseEdits();
    CloseMainWindow();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());

    T* own = Open(login, password);
    ASSERT_NE(own, nullptr);
    Lock(own);
    ASSERT_NO_FATAL_FAILURE(Select(own, Anna));
    EXPECT_EQ(own->ebtSurname->ReadOnly(), !super);
    EXPECT_EQ(own->btnChangePassword->isEnabled(), super);
    ReleaseEdits();
    CloseMainWindow();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
}

// A login the server already has for a user of no user object is refused at
// the end of the commit, and nothing is stored.
TEST_F(UserToolTest, ALoginTheServerHasAlreadyIsRefusedAndNothingIsStored) {
  T* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(SelectGroup(tool, QStringLiteral("Staff")));
  tool->New();
  const int key = tool->CurrentUser();
  Type(tool, tool->edtUserId, QStringLiteral("reader"));
  EXPECT_EQ(Str(key, T::fLogin), QStringLiteral("READER"));
  Window->btnCommit->click();
  EXPECT_FALSE(Saved());
  EXPECT_TRUE(ErrorRows().contains(QStringLiteral("The login READER is already in use."))) << ErrorRows().toStdString();
  EXPECT_EQ(OtherReads(key, {T::fLogin}).count(T::fLogin), 0u);
  // The other user still logs in.
  WireSession reader;
  std::string error;
  EXPECT_TRUE(reader.Login(*FServer, "reader", error)) << error;
}

TEST_F(UserToolTest, CancelDropsANewUserAndItsNode) {
  T* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(SelectGroup(tool, QStringLiteral("Staff")));
  tool->New();
  const int key = tool->CurrentUser();
  ASSERT_NE(tool->FindUserNode(key), nullptr);
  YesAnswer = mrYes;
  Window->btnCancel->click();
  QApplication::processEvents();
  EXPECT_EQ(tool->FindUserNode(key), nullptr);
  EXPECT_TRUE(DM->ObjNotFound(Users, key));
}

// The tool has no picker: asked for one, it says so and leaves no window,
// however the person closes what shows.
TEST_F(UserToolTest, OpenedAsAPickerItOnlySaysSoAndLeavesNoWindow) {
  T* tool = Open();
  ASSERT_NE(tool, nullptr);
  const auto windows = [] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    int all = 0, visible = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (dynamic_cast<T*>(w)) {
        ++all;
        visible += w->isVisible() ? 1 : 0;
      }
    return std::pair{all, visible};
  };
  const auto before = windows();
  ASSERT_EQ(before, std::pair(1, 1));
  const struct {
    const char* Name;
    int Close;
    int Key;
  } cases[] = {{"OK on a user", Qt::Key_Return, Anna},  {"Cancel on a user", Qt::Key_Cancel, Anna},
               {"Esc on a user", Qt::Key_Escape, Anna}, {"OK on a new user", Qt::Key_Return, 0},
               {"Esc on a new user", Qt::Key_Escape, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    PickerClose = c.Close;
    PickersShown.clear();
    Shown.clear();
    EXPECT_EQ(Window->CreateConfigToolExt2(Users, c.Key, 0, {}), 0);
    EXPECT_EQ(Shown, QStringList{QStringLiteral("User has not been implemented as a modal form")});
    EXPECT_TRUE(PickersShown.isEmpty());
    EXPECT_EQ(windows(), before);
  }
  // The tool window itself is untouched.
  EXPECT_EQ(Window->ActiveConfigTool(), tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Anna));
  EXPECT_EQ(tool->edtUserId->Text(), QStringLiteral("ANNA"));
}

TEST_F(UserToolTest, TheCalendarZoomAsksForTheCalendarToolsRightAndAChoice) {
  T* tool = Open(QStringLiteral("nocal"));
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Anna));
  Shown.clear();
  tool->zmbCalendar->SetItemIndex(1);
  tool->zmbCalendarButtonClick();
  ASSERT_EQ(Shown.size(), 1);
  EXPECT_TRUE(Shown.at(0).contains(QStringLiteral("CX Calendar Tool"))) << Shown.at(0).toStdString();
  CloseMainWindow();
  ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Anna));
  Shown.clear();
  tool->zmbCalendar->SetItemIndex(0);
  tool->zmbCalendarButtonClick();
  ASSERT_EQ(Shown.size(), 1);
  EXPECT_TRUE(Shown.at(0).contains(QStringLiteral("calendar"))) << Shown.at(0).toStdString();
  // "<new>" opens the Calendar Tool as a picker; cancelled, the choice stays and nothing is written.
  Kinds.clear();
  tool->zmbCalendar->SetItemIndex(1);
  tool->zmbCalendarButtonClick();
  EXPECT_TRUE(Kinds.contains(QStringLiteral("frmCalendar"))) << Kinds.join(u'|').toStdString();
  EXPECT_EQ(tool->zmbCalendar->ItemIndex(), 1);
  EXPECT_FALSE(DM->IsModified(Users, Anna));
}

TEST_F(UserToolTest, AReadOnlyUserSeesAllReadOnlyAndTheServerRefusesItsDefine) {
  T* tool = Open(QStringLiteral("viewer"));
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Anna));
  EXPECT_TRUE(tool->ebtSurname->ReadOnly());
  EXPECT_FALSE(tool->btnChangePassword->isEnabled());
  CloseMainWindow();
  // One well-formed define of Anna's login as stored: the viewer is refused
  // for its right, the same define from a user with the right is taken.
  const std::string login = OtherReads(Anna, {T::fLogin}).at(T::fLogin);
  ASSERT_FALSE(login.empty());
  auto define = [&](const char* user, std::string& error) {
    WireSession session;
    if (!session.Login(*FServer, user, error)) return false;
    const bool done = session.CommitDefine(
        Users, Anna, "KVO_DefineFBEx",
        {{2, W::Int(1)}, {3, W::Ints({Users})}, {4, W::Ints({Anna})}, {5, W::Ints({0})}, {6, W::Int(1)},
         {7, W::Ints({1})}, {8, W::Ints({T::fLogin})}, {11, W::Texts({login})}},
        &error);
    session.Logout();
    return done;
  };
  std::string error;
  EXPECT_FALSE(define("viewer", error));
  EXPECT_NE(error.find(RightRefusal), std::string::npos) << error;
  error.clear();
  EXPECT_TRUE(define("nocal", error)) << error;
  EXPECT_EQ(OtherReads(Anna, {T::fLogin}).at(T::fLogin), login);
}

// After Save and after Cancel nothing is left to undo: Undo is off in the
// tool and on the tool bar, and the lock is offered again.
TEST_F(UserToolTest, AfterSaveAndCancelNothingIsLeftToUndo) {
  T* tool = Open();
  ASSERT_NE(tool, nullptr);
  for (bool save : {true, false}) {
    SCOPED_TRACE(save ? "Save" : "Cancel");
    Lock(tool);
    ASSERT_NO_FATAL_FAILURE(Select(tool, Carl));
    Type(tool, tool->edtGeneral[2], save ? QStringLiteral("CC-4") : QStringLiteral("CC-5"));
    ASSERT_TRUE(DM->IsModified(Users, Carl));
    ASSERT_NE(tool->OpButtons() & obUndo, 0);
    if (save) {
      Window->btnCommit->click();
      ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString() << ErrorRows().toStdString();
    } else {
      YesAnswer = mrYes;
      Window->btnCancel->click();
      YesAnswer = mrNone;
    }
    Activate(tool);
    EXPECT_FALSE(DM->IsModified(Users, Carl));
    EXPECT_EQ(tool->OpButtons() & obUndo, 0);
    EXPECT_FALSE(Window->btnUndo->isEnabled());
    EXPECT_TRUE(Window->btnLock->isEnabled());
  }
  EXPECT_EQ(OtherReads(Carl, {945}).at(945), "CC-4");
}

// On a server that speaks UTF-8, a new user whose login, names and password
// go beyond Latin-1: another session reads the bytes as typed, the user logs
// in with that login and password, and the tool shows them again after
// Refresh. Slips: a text sent in the local 8-bit form, a login upper-cased
// only in its ASCII letters, the password hashed from other bytes than those
// a login sends.
TEST_F(UserToolTest, AUserBeyondLatin1IsStoredAsTypedAndLogsIn) {
  ASSERT_TRUE(SpeakUtf8(FIni));
  T* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(SelectGroup(tool, QStringLiteral("Agents")));
  tool->New();
  const int key = tool->CurrentUser();
  ASSERT_GT(key, 0);
  const QString login = QString::fromUtf8("J\xc3\xb6rg\xe5\x90\x8d");
  const QString surname = QString::fromUtf8("Z\xc3\xbcrich \xe5\x90\x8d");
  const QString password = QString::fromUtf8("Gr\xc3\xbc\xc3\x9f" "e-\xe5\x90\x8d");
  Type(tool, tool->edtUserId, login);
  EXPECT_EQ(tool->edtUserId->Text(), login.toUpper());
  Type(tool, tool->ebtSurname, surname);
  Type(tool, tool->edtJobTitle, surname);
  Presses = {{QString(), password, password}};
  tool->btnChangePasswordClick();
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString() << ErrorRows().toStdString();

  const auto read = OtherReads(key, {T::fLogin, T::fSurname, T::fJobTitle});
  ASSERT_EQ(read.count(0), 0u) << read.at(0);
  EXPECT_EQ(read.at(T::fLogin), login.toUpper().toStdString());
  EXPECT_EQ(read.at(T::fSurname), surname.toStdString());
  EXPECT_EQ(read.at(T::fJobTitle), surname.toStdString());
  {
    W user;
    std::string error;
    EXPECT_TRUE(user.Login(FServer->Port(), login.toUpper().toStdString(), password.toStdString(), error)) << error;
  }

  Window->btnRefresh->click();
  Activate(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, key));
  EXPECT_EQ(tool->FindUserNode(key)->Text(), login.toUpper());
  EXPECT_EQ(tool->ebtSurname->Text(), surname);
  EXPECT_EQ(tool->edtJobTitle->Text(), surname);
}

// The administrator changes his own password in the tool: another session
// logs in with the new one and is refused the old; the program's own session
// goes on. A server of its own, since the password stays changed.
class UserOwnPasswordTest : public UserToolTest {};

TEST_F(UserOwnPasswordTest, TheAdministratorsOwnNewPasswordLogsInAndTheOldOneIsRefused) {
  const std::string old = FServer->AdminPassword().toStdString();
  const QString fresh = QStringLiteral("Own-N3w-pass-20chars");
  T* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, 1));
  ASSERT_EQ(tool->btnChangePassword->Caption(), QStringLiteral("Change Password"));
  ASSERT_TRUE(tool->btnChangePassword->isEnabled());
  // The facts Save would not send for a system user cannot be typed into.
  EXPECT_TRUE(tool->ebtSurname->ReadOnly());
  EXPECT_TRUE(tool->edtJobTitle->ReadOnly());
  EXPECT_FALSE(tool->btnEditCateg->isEnabled());
  Presses = {{FServer->AdminPassword(), fresh, fresh}};
  tool->btnChangePasswordClick();
  EXPECT_TRUE(PasswordPanelShown);
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString() << ErrorRows().toStdString();
  // The program's session goes on: Refresh reads the users again.
  Shown.clear();
  Window->btnRefresh->click();
  Activate(tool);
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
  EXPECT_NE(tool->FindUserNode(1), nullptr);
  ReleaseEdits();
  CloseMainWindow();

  std::string error;
  W withOld, withNew;
  EXPECT_FALSE(withOld.Login(FServer->Port(), "admin", old, error));
  EXPECT_NE(error.find("Invalid user name or password"), std::string::npos) << error;
  EXPECT_TRUE(withNew.Login(FServer->Port(), "admin", fresh.toStdString(), error)) << error;
}

// A second change of the administrator's own password in the same session
// asks for the password as the first change left it, not the login's (slip:
// the dialog checked the login's password for ever), before and after the
// tool was opened again; a change cancelled or undone moves nothing; the last
// one saved is what another session logs in with.
class UserOwnPasswordTwiceTest : public UserToolTest {};

TEST_F(UserOwnPasswordTwiceTest, ASecondChangeChecksThePasswordAsTheFirstLeftIt) {
  const QString login = FServer->AdminPassword(), first = QStringLiteral("First-n3w-pass"),
                second = QStringLiteral("Second-n3w-pass"), third = QStringLiteral("Third-n3w-pass");
  T* tool = Open();
  ASSERT_NE(tool, nullptr);
  const auto change = [&](const QString& admin, const QString& fresh) {
    Lock(tool);
    Select(tool, 1);
    Shown.clear();
    Presses = {{admin, fresh, fresh}};
    tool->btnChangePasswordClick();
    QString stored;
    DM->GetObjStrVal(Users, 1, T::fPassword, stored);
    return stored == fresh;
  };
  ASSERT_TRUE(change(login, first)) << Shown.join(u'|').toStdString();
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString() << ErrorRows().toStdString();
  // The login's password is no longer the administrator's; the first change's is.
  EXPECT_FALSE(change(login, second));
  EXPECT_TRUE(Shown.contains(QStringLiteral("The Administrator password is incorrect."))) << Shown.join(u'|').toStdString();
  Window->Cancel();
  // A change taken back by Undo before a Save of something else moves nothing either.
  ASSERT_TRUE(change(first, QStringLiteral("Undone-pass")));
  ASSERT_TRUE(tool->Undo());
  ASSERT_NO_FATAL_FAILURE(Select(tool, Ben));
  Type(tool, tool->ebtSurname, QStringLiteral("Saved-beside"));
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString() << ErrorRows().toStdString();
  ASSERT_TRUE(change(first, second)) << Shown.join(u'|').toStdString();
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString() << ErrorRows().toStdString();
  // A change not saved moves nothing: Cancel leaves the stored password the one to give.
  ASSERT_TRUE(change(second, QStringLiteral("Never-saved-pass")));
  Window->Cancel();
  // The tool closed and opened again in the session knows it too.
  tool->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (TSpeedButton* b : Window->pnlToolsToolBar->Buttons())
    if (b->Tag() == Users) b->click();
  QApplication::processEvents();
  tool = dynamic_cast<T*>(Window->ActiveConfigTool());
  ASSERT_NE(tool, nullptr);
  ASSERT_TRUE(change(second, third)) << Shown.join(u'|').toStdString();
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString() << ErrorRows().toStdString();
  ReleaseEdits();
  CloseMainWindow();

  std::string error;
  W withSecond, withThird;
  EXPECT_FALSE(withSecond.Login(FServer->Port(), "admin", second.toStdString(), error));
  EXPECT_TRUE(withThird.Login(FServer->Port(), "admin", third.toStdString(), error)) << error;
}

class UserRefreshTest : public UserToolTest {};

// Refresh reads the users again from the server: a new user, a copy, an edit
// and a user moved to another type, none saved yet, stay as they were and
// where they were (slip: the tree is rebuilt from the stored types and drops
// or misplaces them while Save still sends them), and Save stores each as
// shown, read back by another session; an edit of a user another session
// holds is refused and nothing of it is stored.
TEST_F(UserRefreshTest, RefreshKeepsWhatIsPendingAndSaveStoresAsShownButNothingOfAHeldUser) {
  AddUser(FServer->DbFile(), "holder", 1);
  W holder;
  std::string error;
  ASSERT_TRUE(holder.Login(*FServer, "holder", error)) << error;
  ASSERT_EQ(holder.Call("KVO_LockObject", {W::Int(holder.OperatorId), W::Int(Users), W::Int(Anna)}, nullptr), 0)
      << holder.ErrorText();
  T* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(SelectGroup(tool, QStringLiteral("Agents")));
  tool->New();
  const int made = tool->CurrentUser();
  Type(tool, tool->edtUserId, QStringLiteral("dora"));
  Choose(tool, tool->cmbManager, QStringLiteral("ANNA"));
  Presses = {{QString(), QStringLiteral("N3w-pass"), QStringLiteral("N3w-pass")}};
  tool->btnChangePasswordClick();
  ASSERT_NO_FATAL_FAILURE(Select(tool, Ben));
  tool->CopyObject();
  const int copy = tool->CurrentUser();
  tool->btnChangePasswordClick();
  ASSERT_NO_FATAL_FAILURE(Select(tool, Carl));
  Type(tool, tool->ebtSurname, QStringLiteral("Refreshed"));
  ASSERT_NO_FATAL_FAILURE(Select(tool, Ben));
  Choose(tool, tool->cmbUserType, QStringLiteral("Staff"));
  const QString annaSurname = Str(Anna, T::fSurname);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Anna));
  Shown.clear();
  Type(tool, tool->ebtSurname, QStringLiteral("Held"));
  EXPECT_FALSE(Shown.isEmpty()) << "the refused lock is said";
  EXPECT_FALSE(DM->IsModified(Users, Anna));

  const struct {
    const char* Name;
    int Key;
    const char* Path;
    int Fact;
    QString Value;
  } cases[] = {
      {"a new user", made, "Current/Agents/DORA", T::fManager, QStringLiteral("101")},
      {"a copy", copy, "Current/Agents/Copy of BEN", T::fLogin, QStringLiteral("Copy of BEN")},
      {"an edit", Carl, "Current/Agents/CARL", T::fSurname, QStringLiteral("Refreshed")},
      {"a user moved to another type", Ben, "Current/Staff/BEN", T::fUserType, QStringLiteral("1")},
      {"a held user", Anna, "Current/Staff/ANNA", T::fSurname, annaSurname},
  };
  ASSERT_NE(made, copy);
  Window->btnRefresh->click();
  Activate(tool);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(PathOf(tool, c.Key), QString::fromLatin1(c.Path));
    EXPECT_EQ(c.Fact == T::fManager || c.Fact == T::fUserType ? QString::number(DM->GetObjRefKey(Users, c.Key, c.Fact))
                                                                : Str(c.Key, c.Fact),
              c.Value);
  }

  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString() << ErrorRows().toStdString();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto read = OtherReads(c.Key, {T::fLogin, T::fUserType, c.Fact});
    ASSERT_EQ(read.count(0), 0u);
    EXPECT_EQ(QString::fromStdString(read.at(c.Fact)), c.Value);
    EXPECT_EQ(QString::fromStdString(read.at(T::fLogin)), QString::fromLatin1(c.Path).section(u'/', 2));
    EXPECT_EQ(read.at(T::fUserType), QString::fromLatin1(c.Path).section(u'/', 1, 1) == QStringLiteral("Staff")
                                         ? std::to_string(Staff)
                                         : std::to_string(Agents));
  }
  holder.Logout();
}

// The user shown is moved to another type and Refresh runs with it still
// selected (slip: its node leaves the group and the neighbour chosen in its
// place takes its name, so one user shows twice and its neighbour vanishes).
TEST_F(UserRefreshTest, RefreshMovesTheSelectedUserToItsNewTypeAndLeavesItsNeighboursAsTheyAre) {
  T* tool = Open();
  ASSERT_NE(tool, nullptr);
  auto agents = [&] {
    QStringList names;
    if (TTreeNode* group = tool->FindGroupByText(tool->tvCurrent, QStringLiteral("Agents")))
      for (TTreeNode* n = group->GetFirstChild(); n; n = n->GetNextSibling()) names << n->Text();
    return names;
  };
  QStringList others = agents();
  ASSERT_EQ(others.removeAll(QStringLiteral("CARL")), 1);
  ASSERT_TRUE(others.contains(QStringLiteral("operator")));
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Carl));
  Choose(tool, tool->cmbUserType, QStringLiteral("Staff"));
  Window->btnRefresh->click();
  Activate(tool);
  EXPECT_EQ(PathOf(tool, Carl), QStringLiteral("Current/Staff/CARL"));
  EXPECT_EQ(agents(), others);
  // What is selected is what the details show.
  EXPECT_EQ(tool->UserKeyOf(tool->tvCurrent->Selected()), tool->CurrentUser());
  EXPECT_EQ(tool->edtUserId->Text(), tool->LoginOf(tool->CurrentUser()));

  // Undo takes the type back, and the node with it (slip: it stays under the
  // type it was moved to until the next Refresh).
  ASSERT_EQ(tool->CurrentUser(), Carl);
  EXPECT_TRUE(tool->Undo());
  EXPECT_EQ(DM->GetObjRefKey(Users, Carl, T::fUserType), Agents);
  EXPECT_EQ(PathOf(tool, Carl), QStringLiteral("Current/Agents/CARL"));
  EXPECT_EQ(agents().count(QStringLiteral("CARL")), 1);
  EXPECT_EQ(tool->UserKeyOf(tool->tvCurrent->Selected()), Carl);
  EXPECT_EQ(tool->cmbUserType->Text(), QStringLiteral("Agents"));
}

class UserSideEffectTest : public UserToolTest {};

// Making the last manager of users obsolete takes it out of their Manager
// field; Undo of that manager takes that back too (slip: the manager is back
// but its users keep the emptied field, and Save stores them without it).
TEST_F(UserSideEffectTest, UndoOfAManagerMadeObsoleteGivesItsUsersTheirManagerBack) {
  T* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Ben));
  tool->ControlRecycling();
  ASSERT_TRUE(DM->IsObsolete(Users, Ben));
  ASSERT_NO_FATAL_FAILURE(Select(tool, Anna));
  tool->ControlRecycling();
  ASSERT_TRUE(DM->IsObsolete(Users, Anna));
  ASSERT_TRUE(Null(Ben, T::fManager));
  ASSERT_NO_FATAL_FAILURE(Select(tool, Anna));
  EXPECT_TRUE(tool->Undo());
  EXPECT_FALSE(DM->IsObsolete(Users, Anna));
  EXPECT_EQ(PathOf(tool, Anna), QStringLiteral("Current/Staff/ANNA"));
  EXPECT_EQ(DM->GetObjRefKey(Users, Ben, T::fManager), Anna);
  EXPECT_TRUE(DM->IsObsolete(Users, Ben)) << "Ben's own change stays";

  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString() << ErrorRows().toStdString();
  const auto read = OtherReads(Ben, {T::fManager});
  ASSERT_EQ(read.count(0), 0u);
  EXPECT_EQ(read.count(T::fManager) ? read.at(T::fManager) : std::string(), std::to_string(Anna));
}

class UserManagedUndoTest : public UserToolTest {};

// Undo of a user the last manager's Make Obsolete took the manager from takes
// that command back too: the manager current again, its users' field back,
// while the user's own Make Obsolete goes (slip: the user read back current
// with the manager obsolete, and Save stores a current user whose manager is
// obsolete).
TEST_F(UserManagedUndoTest, UndoOfAManagedUserAloneTakesBackItsManagersObsoleteToo) {
  T* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Ben));
  tool->ControlRecycling();
  ASSERT_TRUE(DM->IsObsolete(Users, Ben));
  ASSERT_NO_FATAL_FAILURE(Select(tool, Anna));
  tool->ControlRecycling();
  ASSERT_TRUE(DM->IsObsolete(Users, Anna));
  ASSERT_TRUE(Null(Ben, T::fManager));
  ASSERT_NO_FATAL_FAILURE(Select(tool, Ben));
  EXPECT_TRUE(tool->Undo());
  EXPECT_FALSE(DM->IsObsolete(Users, Ben));
  EXPECT_EQ(DM->GetObjRefKey(Users, Ben, T::fManager), Anna);
  EXPECT_FALSE(DM->IsObsolete(Users, Anna)) << "the manager of a current user";
  EXPECT_EQ(PathOf(tool, Anna), QStringLiteral("Current/Staff/ANNA"));
  EXPECT_EQ(PathOf(tool, Ben), QStringLiteral("Current/Agents/BEN"));

  Window->btnCommit->click();
  Activate(tool);
  const auto anna = OtherReads(Anna, {T::fObsoleteDate});
  EXPECT_TRUE(!anna.count(T::fObsoleteDate) || anna.at(T::fObsoleteDate).empty()) << "Anna stored obsolete";
  const auto ben = OtherReads(Ben, {T::fManager, T::fObsoleteDate});
  EXPECT_EQ(ben.count(T::fManager) ? ben.at(T::fManager) : std::string(), std::to_string(Anna));
  EXPECT_TRUE(!ben.count(T::fObsoleteDate) || ben.at(T::fObsoleteDate).empty()) << "Ben stored obsolete";
}

// The last manager of users and the users it manages are one step: with the
// manager held by another session, the users locked before it are given back
// as they were (slip: they stay locked, and no other session can edit them
// until this one saves or cancels).
class UserManagerStepTest : public UserToolTest {};

TEST_F(UserManagerStepTest, AHeldManagerGivesBackTheLocksOfItsUsers) {
  T* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Ben));
  tool->ControlRecycling();
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString() << ErrorRows().toStdString();
  Lock(tool);
  AddUser(FServer->DbFile(), "holder", 1);
  W holder;
  std::string error;
  ASSERT_TRUE(holder.Login(*FServer, "holder", error)) << error;
  ASSERT_EQ(holder.Call("KVO_LockObject", {W::Int(holder.OperatorId), W::Int(Users), W::Int(Anna)}, nullptr), 0)
      << holder.ErrorText();

  ASSERT_NO_FATAL_FAILURE(Select(tool, Anna));
  Shown.clear();
  tool->ControlRecycling();
  EXPECT_TRUE(Shown.join(u'|').contains(QStringLiteral("The object 101 of class 56 is locked by holder.")))
      << Shown.join(u'|').toStdString();
  EXPECT_FALSE(DM->IsObsolete(Users, Anna));
  EXPECT_EQ(PathOf(tool, Anna), QStringLiteral("Current/Staff/ANNA"));
  EXPECT_EQ(DM->GetObjRefKey(Users, Ben, T::fManager), Anna);
  EXPECT_FALSE(DM->IsModified(Users, Ben));
  EXPECT_FALSE(DM->IsLocked(Users, Ben));
  W reader;
  ASSERT_TRUE(reader.Login(*FServer, "reader", error)) << error;
  EXPECT_EQ(reader.Call("KVO_LockObject", {W::Int(reader.OperatorId), W::Int(Users), W::Int(Ben)}, nullptr), 0)
      << "Ben's lock is given back: " << reader.ErrorText();
  reader.Logout();
  holder.Logout();
}

// A copy of a user whose new password is not saved yet does not take that
// password along (slip: the copy logs in with a password nobody gave it).
TEST_F(UserSideEffectTest, ACopyTakesNoPasswordTypedForItsSource) {
  T* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  tool->AdminPasswordCheck = [](const QString&) { return true; };
  ASSERT_NO_FATAL_FAILURE(Select(tool, Carl));
  Presses = {{QStringLiteral("admin"), QStringLiteral("C4rl-pass"), QStringLiteral("C4rl-pass")}};
  tool->btnChangePasswordClick();
  ASSERT_FALSE(Null(Carl, T::fPassword));
  tool->CopyObject();
  const int copy = tool->CurrentUser();
  ASSERT_NE(copy, Carl);
  EXPECT_TRUE(Null(copy, T::fPassword));
  EXPECT_EQ(tool->btnChangePassword->Caption(), QStringLiteral("Set Password"));

  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString() << ErrorRows().toStdString();
  std::string error;
  W carl, copied;
  EXPECT_TRUE(carl.Login(FServer->Port(), "CARL", "C4rl-pass", error)) << error;
  EXPECT_FALSE(copied.Login(FServer->Port(), Str(copy, T::fLogin).toStdString(), "C4rl-pass", error));
}

TEST_F(UserToolTest, Screenshots) {
  T* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  tool->resize(1100, 760);  // within a 1280 x 800 screen
  ASSERT_NO_FATAL_FAILURE(Select(tool, Anna));
  const struct {
    TTabSheet* Page;
    const char* File;
  } pages[] = {{tool->tbsDetail, "user-tool-detail.png"},
               {tool->tbsDQGeneral, "user-tool-general.png"},
               {tool->tbsUserAccount, "user-tool-account.png"}};
  for (const auto& p : pages) {
    tool->pgcDetail->SetActivePage(p.Page);
    QApplication::processEvents();
    EXPECT_TRUE(tool->grab().save(ScreenshotPath(QString::fromLatin1(p.File))));
  }
  TfrmChangePassword d(nullptr, QStringLiteral("admin"), MakePasswordCheck(QStringLiteral("x")),
                       QStringLiteral("ANNA"), 1);
  d.show();
  QApplication::processEvents();
  EXPECT_TRUE(d.grab().save(ScreenshotPath(QStringLiteral("user-password-dialog.png"))));
  // Exit: the window closes and the main window has no active tool left.
  tool->close();
  QApplication::processEvents();
  EXPECT_EQ(Window->ActiveConfigTool(), nullptr);
}

class UserPendingTitleTest : public UserToolTest {};  // a server of its own: the password is saved

// The main title says what waits for Save as soon as the password dialog has written it (no other edit needed),
// and Exit still asks; after Save the user logs in with the new password.
TEST_F(UserPendingTitleTest, ChangePasswordShowsChangesPendingAtOnceAndExitAsks) {
  T* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Ben));
  const QString pending = QStringLiteral("changes pending");
  ASSERT_FALSE(Window->windowTitle().contains(pending)) << Window->windowTitle().toStdString();
  Presses = {{FServer->AdminPassword(), QStringLiteral("N3w-pass"), QStringLiteral("N3w-pass")}};
  QTest::mouseClick(tool->btnChangePassword, Qt::LeftButton);
  ASSERT_TRUE(DM->IsModified(Users, Ben));
  ExpectPendingAndExitAsks();
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << ErrorRows().toStdString();
  EXPECT_FALSE(Window->windowTitle().contains(pending)) << Window->windowTitle().toStdString();
  WireSession ben;
  std::string error;
  EXPECT_TRUE(ben.Login(FServer->Port(), "BEN", "N3w-pass", error)) << error;
}

}  // namespace
