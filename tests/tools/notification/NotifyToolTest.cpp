// The Notification Tool through the real main window against the server: the
// lists it offers, the pop-up group following the method and the addressee,
// a new notification checked, saved and read back by another session, a
// refused define, the picker's new notification, screenshots.
#include <QApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include "src/app/ConfigError.h"
#include "src/app/ConfigLoomstead.h"
#include "src/comp/MoreStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/stubs/DiagnosticStubs.h"
#include "src/tools/notification/NotifyTool.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/Screenshots.h"
#include "support/ServerFixture.h"
#include "support/WireSession.h"

// Readable failures of QString comparisons.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

using W = WireSession;
using N = TfrmNotify;

constexpr int Notify = N::NotifyClass, SecurityGroups = N::SecurityGroupClass;
// Starter notifications: 101 Overdue Reminder (group 4, e-mail 3, to the
// user, pop-up 1); 102 Customer Letter (group 3, internal message 1, to the
// contact, no pop-up); 103 Old Alert (obsolete). Methods: 1 Internal
// Message, 2 Fax (never offered), 3 E-mail.
constexpr int Overdue = 101, Letter = 102, OldAlert = 103;
constexpr int Internal = 1, Email = 3;

TEST(NotifyDefaults, TheDefaultSecurityGroupIsTheSmallestOrTheOneAfterIt) {
  const struct {
    QList<int> Offered;
    int Default;
  } cases[] = {{{3, 4, 9}, 4}, {{9, 4, 3}, 4}, {{3, 9}, 3}, {{1, 2, 3, 4, 9}, 2}, {{7}, 7}, {{}, 0}};
  for (const auto& c : cases) EXPECT_EQ(N::DefaultSecurityGroup(c.Offered), c.Default) << c.Offered.size();
}

class NotifyToolTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() {
    StartServer({QStringLiteral("--test-hooks")});
    if (HasFatalFailure()) return;
    AddUser(FServer->DbFile(), "reader", 1);
    // The other seeds' groups made obsolete: the tool offers the live ones, 3, 4 and 9.
    WireSession other;
    std::string error;
    ASSERT_TRUE(other.Login(*FServer, "admin", error)) << error;
    for (int key : {1, 2, 5, 6})
      ASSERT_TRUE(other.CommitDefine(SecurityGroups, key, "KVO_DefineFactBased",
                                     {{2, W::Int(1)}, {3, W::Ints({SecurityGroups})}, {4, W::Ints({key})},
                                      {5, W::Ints({1})}, {6, W::Int(0)}, {7, W::Ints({0})}, {8, W::Ints({})},
                                      {9, W::Ints({})}, {10, W::Ints({})}, {11, W::Texts({})}, {12, W::Reals({})}},
                                     &error))
          << error;
    other.Logout();
  }
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    RegisterNotificationTool();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
    RegisterToolWindow(Notify, {});
    QLocale::setDefault(QLocale::c());
  }

  N* Open() {
    LogIn({QStringLiteral("-nss")});
    if (HasFatalFailure()) return nullptr;
    Window->show();
    DM = GetDataMan();
    Window->CreateConfigTool(Notify, 0, 0);
    auto* tool = dynamic_cast<N*>(Window->ActiveConfigTool());
    if (tool) Activate(tool);
    return tool;
  }
  static void Activate(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
  }
  static void Focus(QWidget* w) {
    w->setFocus();
    QApplication::processEvents();
  }
  void Lock(N* tool) {
    Window->btnLock->click();
    Activate(tool);
  }
  static void Select(N* tool, int key) {
    TTreeNode* node = tool->FindNode(Notify, key);
    ASSERT_NE(node, nullptr) << key;
    tool->pgcListView->SetActivePage(node->TreeView() == tool->tvObsolete ? tool->tsObsolete : tool->tsCurrent);
    node->TreeView()->SetSelected(node);
    QApplication::processEvents();
  }
  // Types into an edit or memo and leaves it for the key field, which writes it.
  static void TypeAndLeave(N* tool, QWidget* editor, const QString& text) {
    Focus(editor);
    if (auto* edit = dynamic_cast<TEdit*>(editor)) edit->SetText(text);
    if (auto* memo = dynamic_cast<TMemo*>(editor)) memo->SetText(text);
    Focus(tool->edtObjKey);
  }
  // Chooses the item of key in a list as the user does: focus, choice, and on for the key field.
  static void Choose(N* tool, TComboBox* combo, int key) {
    Focus(combo);
    const int i = combo->Items().IndexOfObject(key);
    ASSERT_GE(i, 0) << key << " is offered in " << combo->objectName().toStdString();
    combo->SetItemIndex(i);
    emit combo->activated(i);
    QApplication::processEvents();
    Focus(tool->edtObjKey);
  }
  static void Click(N* tool, TRadioGroup* group, int index) {
    Focus(group->Button(index));
    group->Button(index)->click();
    QApplication::processEvents();
    Focus(tool->edtObjKey);
  }
  static QStringList Items(TComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->Items().Count(); ++i)
      items << combo->Items().Strings(i) + '=' + QString::number(combo->Items().Objects(i));
    return items;
  }
  static QStringList Texts(TTreeView* tree) {
    QStringList texts;
    for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNextSibling()) texts << n->Text();
    return texts;
  }
  bool Saved() const {
    if (TfrmConfigError* form = Window->ErrorForm())
      for (int i = 0; i < form->RowCount(); ++i)
        if (form->RowText(i, 3) == QStringLiteral("The commit process was successful")) return true;
    return false;
  }
  std::map<int32_t, std::string> ReadBack(int key) const {
    return W::ReadFactsElsewhere(*FServer, "reader", Notify, key,
                                 {N::NameFact, N::DisplayNameFact, N::DescriptionFact, N::SecurityGroupFact,
                                  N::MethodFact, N::SendToFact, N::PopupFact, N::SubjectFact, N::BodyFact});
  }
  // The lock and define calls of class 149 since mark.
  QStringList Calls(qsizetype mark) const {
    QStringList calls;
    const QRegularExpression lock(QStringLiteral("^KVO_LockObject .* 2=149 "));
    const QRegularExpression define(QStringLiteral("^(KVO_Define(FactBased|FBEx)) "));
    for (const QString& line : FServer->CallLog().mid(mark)) {
      if (lock.match(line).hasMatch()) calls << QStringLiteral("KVO_LockObject 149");
      if (auto m = define.match(line); m.hasMatch()) calls << m.captured(1);
    }
    return calls;
  }

  TRDataMan* DM = nullptr;
};

TEST_F(NotifyToolTest, TheTreesAndListsShowTheNotificationsAndTheMethodTwoIsNeverOffered) {
  N* tool = Open();
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->Caption(), QStringLiteral("Notification Tool"));
  const QStringList current = Texts(tool->tvCurrent);
  QStringList sorted = current;
  sorted.sort(Qt::CaseInsensitive);
  EXPECT_EQ(current, sorted);
  EXPECT_TRUE(current.contains(QStringLiteral("Customer Letter")) && current.contains(QStringLiteral("Overdue Reminder")));
  EXPECT_EQ(Texts(tool->tvObsolete), QStringList({"Old Alert"}));
  EXPECT_EQ(Items(tool->cmbSecurityGroup), QStringList({"Auditors=9", "Dispatchers=3", "Supervisors=4"}));
  EXPECT_EQ(Items(tool->cmbNotifyMethod), QStringList({"E-mail=3", "Internal Message=1"}));
  EXPECT_EQ(tool->DefaultSecurityGroup(), 4);

  // Each row: the notification, the pop-up group shown and its choice.
  const struct {
    int Key;
    bool Popup;
    int PopupIndex;
  } rows[] = {{Overdue, true, 1}, {Letter, false, -1}, {OldAlert, true, 2}};
  for (const auto& r : rows) {
    ASSERT_NO_FATAL_FAILURE(Select(tool, r.Key));
    EXPECT_EQ(tool->rgrpPopupMethod->isVisibleTo(tool), r.Popup) << r.Key;
    EXPECT_EQ(tool->rgrpPopupMethod->ItemIndex(), r.PopupIndex) << r.Key;
  }
  EXPECT_EQ(tool->lblLastMod->Caption(), QStringLiteral("Obsolete Date"));
  EXPECT_FALSE(tool->edtNotifyLMod->Text().isEmpty());
  EXPECT_TRUE(tool->edtNotifyName->ReadOnly());  // obsolete, and not locked
  ASSERT_NO_FATAL_FAILURE(Select(tool, Overdue));
  EXPECT_EQ(tool->lblLastMod->Caption(), QStringLiteral("Last Modified"));
  EXPECT_EQ(tool->edtNotifyModUser->Text(), QStringLiteral("admin"));
  EXPECT_EQ(tool->cmbSecurityGroup->Text(), QStringLiteral("Supervisors"));
  EXPECT_EQ(tool->cmbNotifyMethod->Text(), QStringLiteral("E-mail"));
  EXPECT_EQ(tool->rgrpSendTo->ItemIndex(), 0);
}

// A new notification as the user makes it: each step names the slip it guards against.
TEST_F(NotifyToolTest, ANewNotificationIsCheckedSavedAndReadBackAndARefusedDefineKeepsTheEdits) {
  N* tool = Open();
  ASSERT_NE(tool, nullptr);
  const qsizetype mark = FServer->CallLog().size();
  Lock(tool);
  tool->New();
  const int key = tool->GetObjectKey();
  ASSERT_GT(key, 0);
  Focus(tool->edtObjKey);  // ends the label editing
  EXPECT_EQ(tool->edtNotifyName->Text(), QStringLiteral("New Notification"));
  EXPECT_EQ(tool->edtNotifyDesc->Text(), QStringLiteral("New Notification Description"));
  EXPECT_EQ(tool->cmbSecurityGroup->Text(), QStringLiteral("Supervisors"));
  EXPECT_EQ(tool->cmbNotifyMethod->ItemIndex(), -1);
  EXPECT_EQ(tool->rgrpSendTo->ItemIndex(), 0);

  // Slip: leaving a new notification that lacks its method.
  Shown.clear();
  EXPECT_FALSE(tool->ValidateChanges());
  EXPECT_EQ(Shown, QStringList({"Error: Notification Method is mandatory."}));

  // The pop-up group follows the method and the addressee, as a table of
  // steps: what is chosen, then whether the group shows, its choice and 1328.
  const struct {
    TControl* Control;
    int Value;
    bool Shows;
    int Choice;  // -1: none, and 1328 null
  } steps[] = {
      {tool->cmbNotifyMethod, Email, true, 0},   {tool->rgrpSendTo, 1, false, -1},
      {tool->rgrpSendTo, 0, true, 0},            {tool->cmbNotifyMethod, Internal, false, -1},
      {tool->cmbNotifyMethod, Email, true, 0},   {tool->rgrpPopupMethod, 1, true, 1},
  };
  int step = 0;
  for (const auto& s : steps) {
    if (auto* combo = dynamic_cast<TComboBox*>(s.Control))
      ASSERT_NO_FATAL_FAILURE(Choose(tool, combo, s.Value));
    else
      Click(tool, static_cast<TRadioGroup*>(s.Control), s.Value);
    EXPECT_EQ(tool->rgrpPopupMethod->isVisibleTo(tool), s.Shows) << step;
    EXPECT_EQ(tool->rgrpPopupMethod->ItemIndex(), s.Choice) << step;
    EXPECT_EQ(DM->IsNull(Notify, key, N::PopupFact), s.Choice < 0) << step;
    if (s.Choice >= 0) {
      EXPECT_EQ(DM->GetObjIntVal(Notify, key, N::PopupFact), s.Choice) << step;
    }
    ++step;
  }

  // Slip: an emptied subject stored as an empty text that passes.
  TypeAndLeave(tool, tool->edtSubjectText, QStringLiteral("Late work"));
  TypeAndLeave(tool, tool->edtSubjectText, QString());
  EXPECT_TRUE(DM->IsNull(Notify, key, N::SubjectFact));
  TypeAndLeave(tool, tool->memBodyText, QStringLiteral("Your work is late."));
  Shown.clear();
  EXPECT_FALSE(tool->ValidateChanges());
  EXPECT_EQ(Shown, QStringList({"Error: Subject Text is mandatory."}));
  TypeAndLeave(tool, tool->edtSubjectText, QStringLiteral("Late work"));
  TypeAndLeave(tool, tool->edtNotifyName, QStringLiteral("Late Work"));
  EXPECT_EQ(tool->edtDisplayName->Text(), QStringLiteral("Late Work"));  // it equalled the name and follows it
  EXPECT_EQ(tool->tvCurrent->Selected()->Text(), QStringLiteral("Late Work"));

  // Slip: committing while the security group list has the focus, its choice not yet written.
  Focus(tool->cmbSecurityGroup);
  tool->cmbSecurityGroup->SetItemIndex(tool->cmbSecurityGroup->Items().IndexOfObject(9));
  emit tool->cmbSecurityGroup->activated(tool->cmbSecurityGroup->ItemIndex());
  QApplication::processEvents();
  ASSERT_EQ(tool->PendingTag(), N::SecurityGroupFact);
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(Calls(mark), QStringList({"KVO_LockObject 149", "KVO_DefineFBEx"}));
  auto stored = ReadBack(key);
  EXPECT_EQ(stored[N::NameFact], "Late Work");
  EXPECT_EQ(stored[N::DisplayNameFact], "Late Work");
  EXPECT_EQ(stored[N::SecurityGroupFact], "9");
  EXPECT_EQ(stored[N::MethodFact], "3");
  EXPECT_EQ(stored[N::SendToFact], "0");
  EXPECT_EQ(stored[N::PopupFact], "1");
  EXPECT_EQ(stored[N::SubjectFact], "Late work");
  EXPECT_EQ(stored[N::BodyFact], "Your work is late.");

  // A define the server refuses fails the commit, stores nothing and keeps the edits.
  Activate(tool);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, key));
  ASSERT_NO_FATAL_FAILURE(Click(tool, tool->rgrpSendTo, 1));
  TypeAndLeave(tool, tool->edtDisplayName, QStringLiteral("Late work, to the contact"));
  QString error;
  ASSERT_EQ(DIAG_FailNext(QStringLiteral("KVO_DefineFBEx"), 1, QStringLiteral("Refused by the test"), error), 0);
  Window->btnCommit->click();
  EXPECT_FALSE(Saved());
  stored = ReadBack(key);
  EXPECT_EQ(stored[N::DisplayNameFact], "Late Work");
  EXPECT_EQ(stored[N::SendToFact], "0");
  EXPECT_TRUE(DM->IsModified(Notify, key));
  EXPECT_EQ(tool->edtDisplayName->Text(), QStringLiteral("Late work, to the contact"));
  EXPECT_TRUE(DM->IsNull(Notify, key, N::PopupFact));
}

TEST_F(NotifyToolTest, UndoAndObsoleteTakeBackANewNotificationAndARenameRefusedKeepsTheName) {
  N* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  const QStringList current = Texts(tool->tvCurrent);
  // Slip: Undo of a new notification leaving its node or its object behind.
  tool->New();
  const int key = tool->GetObjectKey();
  Focus(tool->edtObjKey);
  tool->Undo();
  EXPECT_EQ(tool->FindNode(Notify, key), nullptr);
  EXPECT_TRUE(DM->ObjNotFound(Notify, key));
  EXPECT_EQ(Texts(tool->tvCurrent), current);

  // Slip: a duplicate name stored, or the field keeping the refused text.
  ASSERT_NO_FATAL_FAILURE(Select(tool, Letter));
  Shown.clear();
  TypeAndLeave(tool, tool->edtNotifyName, QStringLiteral("overdue reminder"));
  EXPECT_EQ(Shown, QStringList({"Error: Duplicated Name."}));
  EXPECT_EQ(tool->edtNotifyName->Text(), QStringLiteral("Customer Letter"));

  // Make Obsolete moves the node; Undo brings it back.
  tool->ControlRecycling();
  EXPECT_EQ(Texts(tool->tvObsolete), QStringList({"Customer Letter", "Old Alert"}));
  EXPECT_TRUE(DM->IsObsolete(Notify, Letter));
  ASSERT_NO_FATAL_FAILURE(Select(tool, Letter));
  tool->Undo();
  EXPECT_FALSE(DM->IsObsolete(Notify, Letter));
  EXPECT_EQ(Texts(tool->tvCurrent), current);
}

// Slip: Cancel leaving a new notification's node behind, or an edit in place.
TEST_F(NotifyToolTest, CancelDropsTheNewNotificationAndTakesBackTheEdits) {
  N* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  const QStringList current = Texts(tool->tvCurrent);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Overdue));
  TypeAndLeave(tool, tool->edtSubjectText, QStringLiteral("Changed"));
  ASSERT_TRUE(DM->IsModified(Notify, Overdue));
  tool->New();
  const int key = tool->GetObjectKey();
  Focus(tool->edtObjKey);
  YesAnswer = mrYes;
  Window->btnCancel->click();
  Activate(tool);
  EXPECT_EQ(tool->FindNode(Notify, key), nullptr);
  EXPECT_EQ(Texts(tool->tvCurrent), current);
  EXPECT_FALSE(tool->EditMode());
  ASSERT_NO_FATAL_FAILURE(Select(tool, Overdue));
  EXPECT_EQ(tool->edtSubjectText->Text(), QStringLiteral("Work overdue"));
}

// Slip: Cancel after New with an older notification locked and changed
// (made obsolete) forgetting the older one or keeping its lock, or, with the
// new ones last in the tree, going from one new node to the other for ever.
TEST_F(NotifyToolTest, CancelAfterNewWithAnOlderOneLockedKeepsTheOlderAndReleasesItsLock) {
  N* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  const QStringList current = Texts(tool->tvCurrent), obsolete = Texts(tool->tvObsolete);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Overdue));
  tool->ControlRecycling();
  ASSERT_TRUE(DM->IsObsolete(Notify, Overdue));
  ASSERT_TRUE(DM->IsLocked(Notify, Overdue));
  ASSERT_NO_FATAL_FAILURE(Select(tool, Letter));
  tool->New();
  const int first = tool->GetObjectKey();
  Focus(tool->edtObjKey);
  ASSERT_NO_FATAL_FAILURE(Choose(tool, tool->cmbNotifyMethod, Internal));
  TypeAndLeave(tool, tool->edtSubjectText, QStringLiteral("Subject"));
  TypeAndLeave(tool, tool->memBodyText, QStringLiteral("Body"));
  tool->New();
  const int second = tool->GetObjectKey();
  Focus(tool->edtObjKey);
  // The new ones are the last nodes of the tree.
  ASSERT_EQ(Texts(tool->tvCurrent).mid(Texts(tool->tvCurrent).size() - 2),
            QStringList({"New Notification", "New Notification 2"}));
  YesAnswer = mrYes;
  Window->btnCancel->click();
  Activate(tool);
  for (int key : {first, second}) {
    EXPECT_EQ(tool->FindNode(Notify, key), nullptr) << key;
    EXPECT_TRUE(DM->ObjNotFound(Notify, key)) << key;
  }
  EXPECT_EQ(Texts(tool->tvCurrent), current);
  EXPECT_EQ(Texts(tool->tvObsolete), obsolete);
  EXPECT_FALSE(DM->IsObsolete(Notify, Overdue));
  EXPECT_FALSE(DM->IsLocked(Notify, Overdue));
  // The nearest older one is the current notification.
  ASSERT_NE(tool->tvCurrent->Selected(), nullptr);
  EXPECT_TRUE(current.contains(tool->tvCurrent->Selected()->Text()));
  EXPECT_FALSE(DM->ObjNotFound(Notify, tool->GetObjectKey()));
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("notification-tool-after-cancel.png"))));
  // The server holds no lock of this session: another one takes it.
  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "reader", error)) << error;
  EXPECT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(Notify), W::Int(Overdue)}, nullptr, &error), 0)
      << error;
  other.Logout();
}

TEST_F(NotifyToolTest, ThePickerMakesANotificationWithItsDefaults) {
  N* tool = Open();
  ASSERT_NE(tool, nullptr);
  int key = 0;
  std::unique_ptr<N> picker(TfrmMaint::Create<N>(nullptr, Notify, 0, key, {mmModal}));
  ASSERT_GT(key, 0);
  EXPECT_EQ(picker->GetObjectKey(), key);
  EXPECT_TRUE(picker->pnlModal->isVisibleTo(picker.get()));
  EXPECT_FALSE(picker->pgcListView->isVisibleTo(picker.get()));
  EXPECT_EQ(picker->edtNotifyName->Text(), QStringLiteral("New Notification"));
  EXPECT_EQ(picker->cmbSecurityGroup->Text(), QStringLiteral("Supervisors"));
  EXPECT_EQ(picker->cmbNotifyMethod->Text(), QStringLiteral("Internal Message"));
  EXPECT_EQ(picker->rgrpSendTo->ItemIndex(), 0);
  EXPECT_FALSE(picker->rgrpPopupMethod->isVisibleTo(picker.get()));  // method 1 allows none
  EXPECT_EQ(picker->edtSubjectText->Text(), QStringLiteral("<subject>"));
  EXPECT_EQ(picker->memBodyText->Text(), QStringLiteral("<body text>"));
  EXPECT_TRUE(DM->IsModified(Notify, key));
  EXPECT_TRUE(picker->ValidateChanges());
  picker->ModalCancel();
}

TEST_F(NotifyToolTest, Screenshots) {
  N* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  tool->resize(760, 600);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Overdue));
  QApplication::processEvents();
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("notification-tool.png"))));
}

}  // namespace

// A server of its own: the walk saves a new notification.
class NotifyWalkTest : public NotifyToolTest {};

// A user's walk on a server that speaks UTF-8: a new notification with
// texts beyond Latin-1, a stored one's subject changed and undone, Refresh
// with the new one pending, Save. Slips: Refresh dropping the new
// notification or its texts, Undo of one notification touching the other,
// texts stored in another encoding.
TEST_F(NotifyWalkTest, ANewNotificationWithTextsBeyondLatinOneSurvivesRefreshAndIsStoredAsTyped) {
  ASSERT_TRUE(SpeakUtf8(FIni));
  N* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  tool->New();
  const int key = tool->GetObjectKey();
  ASSERT_GT(key, 0);
  Focus(tool->edtObjKey);
  const QString name = QString::fromUtf8("Mahnung f\xc3\xa4llig \xe5\x90\x8d");
  const QString body = QString::fromUtf8("Bitte zahlen Sie \xe2\x82\xac 10.\n\xe8\xab\x8b\xe6\xb1\x82");
  TypeAndLeave(tool, tool->edtNotifyName, name);
  Choose(tool, tool->cmbNotifyMethod, Email);
  const QString subject = QString::fromUtf8("Zahlung å");
  TypeAndLeave(tool, tool->edtSubjectText, subject);
  TypeAndLeave(tool, tool->memBodyText, body);

  ASSERT_NO_FATAL_FAILURE(Select(tool, Overdue));
  const QString storedDescription = tool->edtNotifyDesc->Text();
  TypeAndLeave(tool, tool->edtNotifyDesc, QString::fromUtf8("\xc3\x9c""berf\xc3\xa4llig"));
  tool->Undo();
  EXPECT_EQ(tool->edtNotifyDesc->Text(), storedDescription);
  EXPECT_FALSE(DM->IsModified(Notify, Overdue));
  ASSERT_NE(tool->FindNode(Notify, key), nullptr) << "Undo of another notification leaves the new one";

  Window->btnRefresh->click();
  Activate(tool);
  ASSERT_NE(tool->FindNode(Notify, key), nullptr) << "Refresh keeps the new notification";
  EXPECT_EQ(tool->FindNode(Notify, key)->Text(), name);
  ASSERT_NO_FATAL_FAILURE(Select(tool, key));
  EXPECT_EQ(tool->memBodyText->Text(), body);

  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  const auto read = ReadBack(key);
  EXPECT_EQ(QString::fromStdString(read.count(N::NameFact) ? read.at(N::NameFact) : ""), name);
  EXPECT_EQ(QString::fromStdString(read.count(N::SubjectFact) ? read.at(N::SubjectFact) : ""), subject);
  EXPECT_EQ(QString::fromStdString(read.count(N::BodyFact) ? read.at(N::BodyFact) : ""), body);
}
