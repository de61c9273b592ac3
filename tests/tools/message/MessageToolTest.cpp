// The Message Tool through the real main window against the server: the
// trees filled group by group, the commands on messages and groups, a
// session's edits read back by another session, a refused commit keeping
// the edits, the trees following changes at commit, and the message picker
// of the Business Rule Tool; screenshots.
#include <functional>
#include <map>

#include <QApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "src/app/ConfigError.h"
#include "src/app/ConfigLoomstead.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/stubs/DiagnosticStubs.h"
#include "src/toolkit/QvaCategories.h"
#include "src/toolkit/MessageControllers.h"
#include "src/toolkit/MessagePicker.h"
#include "src/toolkit/TreeMarks.h"
#include "src/tools/message/FrmMessage.h"
#include "src/tools/message/MessageDetails.h"
#include "src/tools/message/MessageTreeFrame.h"
#include "src/tools/rules/QvaFrmBusRule.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/Screenshots.h"
#include "support/WireSession.h"

// The first frame of class T under root (frames have no meta-object of their own).
template <class T>
T* FindFrame(QWidget* root) {
  for (QWidget* w : root->findChildren<QWidget*>())
    if (auto* frame = dynamic_cast<T*>(w)) return frame;
  return nullptr;
}

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

using namespace msgtool;

// Starter groups: 5 the system group, current ones, 106 obsolete (with two
// obsolete messages), 107 empty. Customer Notices holds four current messages
// and one obsolete one; the business rules' three messages have a group of
// their own; catalogue messages (keys up to 44999) are system objects.
constexpr int SystemGroup = 5, ToolGroup = 102, RuleGroup = 104, NoticeGroup = 105, RetiredGroup = 106,
              EmptyGroup = 107;
constexpr int CreditMessage = 45001, ContactMessage = 45002, Welcome = 45204, OldTariff = 45101,
              CatalogueMessage = 41516;
constexpr int RuleClass = 21, CreditRule = 101, EmailRule = 102;
constexpr int GroupCount = 8;

class MessageToolTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() { StartServer({QStringLiteral("--test-hooks")}); }

  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Configuration Loomstead"));
    RegisterMessageTool();
    RegisterBusRuleTool();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
    RegisterToolWindow(MessageClass, {});
    RegisterToolWindow(RuleClass, {});
    SetMessageListDetailsFrameClass({});
    QLocale::setDefault(QLocale::c());
  }

  TfrmMessage* Open() {
    LogIn({QStringLiteral("-nss")});
    if (HasFatalFailure()) return nullptr;
    Window->show();
    DM = GetDataMan();
    Mark();
    Window->btnMessages->click();
    auto* tool = dynamic_cast<TfrmMessage*>(Window->ActiveConfigTool());
    if (tool) Activate(tool);
    return tool;
  }
  static void Activate(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
  }
  void Mark() { FMark = FServer->CallLog().size(); }
  QStringList Sent(const QString& service) const {
    return FServer->CallLog().mid(FMark).filter(QRegularExpression(QStringLiteral("^") + service + QStringLiteral(" ")));
  }

  // The search keys of the stored searches run since the mark, with their group parameter.
  QStringList Searches() const {
    QStringList out;
    static const QRegularExpression run(QStringLiteral(" 2=(\\d+) 3=\\d+ 4=\\[[^\\]]*\\] 5=\\[\"([^\"]*)\""));
    for (const QString& line : Sent(QStringLiteral("KPL_ExecSearch"))) {
      const QRegularExpressionMatch m = run.match(line);
      if (m.hasMatch()) out << m.captured(1) + QLatin1Char(':') + m.captured(2);
    }
    return out;
  }
  QStringList Rows() const {
    QStringList rows;
    if (TfrmConfigError* form = Window->ErrorForm())
      for (int i = 0; i < form->RowCount(); ++i) rows << form->RowText(i, 3);
    return rows;
  }
  void Lock(TfrmMessage* tool) {
    Window->btnLock->click();
    Activate(tool);
  }
  static void Focus(QWidget* w) {
    w->setFocus();
    QApplication::processEvents();
  }
  static QStringList Texts(TTreeView* tree) {
    QStringList texts;
    for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNextSibling()) texts << n->Text();
    return texts;
  }
  static QStringList Texts(TTreeNode* node) {
    QStringList texts;
    for (int i = 0; node && i < node->Count(); ++i) texts << node->Item(i)->Text();
    return texts;
  }
  static TTreeNode* Top(TTreeView* tree, const QString& text) {
    for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNextSibling())
      if (n->Text() == text) return n;
    return nullptr;
  }
  static TTreeNode* Child(TTreeNode* node, const QString& text) {
    for (int i = 0; node && i < node->Count(); ++i)
      if (node->Item(i)->Text() == text) return node->Item(i);
    return nullptr;
  }
  static void Select(TTreeNode* node) {
    ASSERT_NE(node, nullptr);
    node->TreeView()->SetSelected(node);
    QApplication::processEvents();
  }
  static void ShowObsoletePage(TMessageTreeListFrame* tree, bool obsolete) {
    tree->pgcListView->SetActivePage(obsolete ? tree->tsObsolete : tree->tsCurrent);
    QApplication::processEvents();
  }
  // Types into a field of the details and leaves it for the key field, which writes it.
  static void TypeAndLeave(TMessageDetailsFrame* d, QWidget* field, const QString& text) {
    Focus(field);
    if (auto* edit = dynamic_cast<TEdit*>(field)) edit->SetText(text);
    if (auto* memo = dynamic_cast<TMemo*>(field)) memo->SetText(text);
    Focus(field == d->edtGroupName || field == d->edtGroupDescription ? d->edtGroupKey : d->edtKey);
  }
  qsizetype Count(const QString& text) const { return Shown.filter(text).size(); }

  TRDataMan* DM = nullptr;
  qsizetype FMark = 0;
  std::function<int(const DialogRequest&)> OnDialog;

  int Answer(const DialogRequest& r) override {
    if (OnDialog) {
      const int answer = OnDialog(r);
      if (answer != mrNone) return answer;
    }
    return MainWindowServerTest::Answer(r);
  }
};


// The tool bar opens the tool; the fill asks each group's whole list once and
// never reads all messages; a group's current messages come when it opens,
// with one search and one read; an empty group loses its expand button; Lock
// locks both classes whole.
TEST_F(MessageToolTest, TheTreesAreFilledGroupByGroupAndLockLocksBothClasses) {
  TfrmMessage* tool = Open();
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->Caption(), QStringLiteral("Message Tool"));
  // Its design size, or what its pages need where that is more.
  EXPECT_EQ(tool->size(), QSize(720, 560).expandedTo(tool->minimumSize()));
  TMessageTreeListFrame* tree = tool->TreeFrame();
  TMessageDetailsFrame* d = tool->DetailsFrame();
  ASSERT_TRUE(tree && d && tool->SearchFrame());

  const QStringList fill = Searches();
  EXPECT_EQ(fill.size(), GroupCount) << fill.join(u' ').toStdString();
  EXPECT_EQ(fill.filter(QRegularExpression(QStringLiteral("^3:"))).size(), GroupCount);
  for (int group : {SystemGroup, NoticeGroup, RetiredGroup, EmptyGroup})
    EXPECT_EQ(fill.count(QStringLiteral("3:%1").arg(group)), 1) << group;
  // Slip: a names read of the message class, which lists every message.
  EXPECT_TRUE(Sent(QStringLiteral("KVO_GetFactBased")).filter(QStringLiteral(" 3=50 ")).isEmpty());

  EXPECT_EQ(Texts(tree->tvCurrentTree),
            (QStringList{"Business Rule Messages", "Connection and Data", "Customer Notices", "Reports",
                         "System Messages", "Tool Messages", "Unused Messages"}));
  EXPECT_EQ(Texts(tree->tvObsoleteTree), (QStringList{"Customer Notices", "Retired Messages"}));
  EXPECT_EQ(Texts(Top(tree->tvObsoleteTree, QStringLiteral("Retired Messages"))),
            (QStringList{"Old Region", "Old Tariff"}));
  EXPECT_EQ(Texts(Top(tree->tvObsoleteTree, QStringLiteral("Customer Notices"))), QStringList{"Old Greeting"});

  TTreeNode* notices = Top(tree->tvCurrentTree, QStringLiteral("Customer Notices"));
  ASSERT_NE(notices, nullptr);
  EXPECT_TRUE(notices->HasChildren());
  EXPECT_EQ(notices->Count(), 0);
  Mark();
  notices->Expand(false);
  QApplication::processEvents();
  EXPECT_EQ(Searches(), QStringList{QStringLiteral("2:%1").arg(NoticeGroup)});
  EXPECT_EQ(Sent(QStringLiteral("KNX_ObjGetData2")).size(), 1);
  EXPECT_EQ(Texts(notices), (QStringList{"Address Missing", "Credit Blocked", "Overdue Invoice", "Welcome"}));
  // Opening it again asks nothing more.
  notices->Collapse(false);
  Mark();
  notices->Expand(false);
  EXPECT_TRUE(Searches().isEmpty());

  TTreeNode* empty = Top(tree->tvCurrentTree, QStringLiteral("Unused Messages"));
  ASSERT_NE(empty, nullptr);
  empty->Expand(false);
  QApplication::processEvents();
  EXPECT_FALSE(empty->HasChildren());

  // A message shows the message panel, a group the group panel.
  Select(Child(notices, QStringLiteral("Welcome")));
  EXPECT_TRUE(d->Panel1->isVisible());
  EXPECT_FALSE(d->Panel2->isVisible());
  EXPECT_EQ(d->edtMessageID->Text(), QStringLiteral("RJ-45204"));
  EXPECT_EQ(d->mmoMessageText->Text(), QStringLiteral("Welcome to our service, %Name%."));
  EXPECT_EQ(d->cmbGroup->Text(), QStringLiteral("Customer Notices"));
  EXPECT_EQ(d->edtKey->Text(), QString::number(Welcome));
  EXPECT_FALSE(tree->btnNewMessage->isEnabled());
  EXPECT_TRUE(d->edtName->ReadOnly());  // not locked
  Select(notices);
  EXPECT_FALSE(d->Panel1->isVisible());
  EXPECT_TRUE(d->Panel2->isVisible());
  EXPECT_EQ(d->edtGroupName->Text(), QStringLiteral("Customer Notices"));
  EXPECT_EQ(d->edtGroupIDPrefix->Text(), QStringLiteral("CN-"));

  Mark();
  Lock(tool);
  // A class lock checks that the class is as this session read it.
  const QStringList checks = Sent(QStringLiteral("KVO_GetLastUpdate"));
  for (int classKey : {MessageClass, GroupClass})
    EXPECT_FALSE(checks.filter(QStringLiteral(" 2=%1 3=0").arg(classKey)).isEmpty()) << classKey;
  EXPECT_TRUE(DM->IsClassLocked(MessageClass));
  EXPECT_TRUE(DM->IsClassLocked(GroupClass));
  EXPECT_TRUE(tree->btnNewGroup->isEnabled());
  EXPECT_TRUE(tree->btnNewMessage->isEnabled());
  EXPECT_FALSE(d->edtGroupName->ReadOnly());
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("message-tool-group.png"))));
  // Refresh reads the groups again, never all messages; the selection stays.
  Mark();
  Window->btnRefresh->click();
  Activate(tool);
  EXPECT_TRUE(Sent(QStringLiteral("KVO_GetFactBased")).filter(QStringLiteral(" 3=50 ")).isEmpty());
  EXPECT_EQ(d->edtGroupName->Text(), QStringLiteral("Customer Notices"));
  Select(Child(notices, QStringLiteral("Welcome")));
  EXPECT_FALSE(d->edtName->ReadOnly());
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("message-tool.png"))));
}

// A group and a message are of different classes: a group's node shows the
// group's change mark, a message's node its message's, never the other's.
TEST_F(MessageToolTest, EachNodeShowsTheMarksOfItsOwnClass) {
  TfrmMessage* tool = Open();
  ASSERT_NE(tool, nullptr);
  TMessageTreeListFrame* tree = tool->TreeFrame();
  Lock(tool);
  TTreeNode* notices = Top(tree->tvCurrentTree, QStringLiteral("Customer Notices"));
  ASSERT_NE(notices, nullptr);
  notices->Expand(false);
  QApplication::processEvents();
  TTreeNode* welcome = Child(notices, QStringLiteral("Welcome"));
  ASSERT_NE(welcome, nullptr);
  ASSERT_TRUE(DM->SetModified(GroupClass, NoticeGroup));
  EXPECT_TRUE(NodeMarksOf(tree->tvCurrentTree, notices).Changed);
  EXPECT_FALSE(NodeMarksOf(tree->tvCurrentTree, welcome).Changed);
  ASSERT_TRUE(DM->SetModified(MessageClass, Welcome));
  EXPECT_TRUE(NodeMarksOf(tree->tvCurrentTree, welcome).Changed);
}

// New, Copy, Make Obsolete and Restore on messages and groups, each with the
// case its Part names and the slip it guards against.
TEST_F(MessageToolTest, CommandsOnMessagesAndGroups) {
  TfrmMessage* tool = Open();
  ASSERT_NE(tool, nullptr);
  TMessageTreeListFrame* tree = tool->TreeFrame();
  TMessageDetailsFrame* d = tool->DetailsFrame();
  Lock(tool);
  TTreeNode* notices = Top(tree->tvCurrentTree, QStringLiteral("Customer Notices"));
  ASSERT_NE(notices, nullptr);

  // New on a group: the message lands in it, named by its key.
  Select(notices);
  tree->btnNewMessage->Click();
  const int first = tree->GetObjectKey();
  ASSERT_GT(first, 0);
  const QString firstName = QStringLiteral("Message_%1").arg(first);
  Focus(d->edtKey);
  EXPECT_EQ(DM->GetObjRefKey(MessageClass, first, GroupFact), NoticeGroup);
  EXPECT_NE(Child(Top(tree->tvCurrentTree, QStringLiteral("Customer Notices")), firstName), nullptr);
  EXPECT_EQ(d->edtName->Text(), firstName);
  // Without a text it is refused before anything else happens (slip: a new message passing unchecked).
  Shown.clear();
  EXPECT_FALSE(tool->ValidateChanges());
  EXPECT_EQ(Count(QStringLiteral("The entry cannot be saved.")), 1) << Shown.join(u'|').toStdString();
  TypeAndLeave(d, d->mmoMessageText, QStringLiteral("First text."));
  EXPECT_TRUE(tool->ValidateChanges());
  QString second;
  DM->GetObjStrVal(MessageClass, first, SecondNameFact, second);
  EXPECT_EQ(second, firstName);

  // The main window's New on an obsolete group (slip: a group controller
  // left current makes a group) and with nothing selected: group 5.
  ShowObsoletePage(tree, true);
  Select(Top(tree->tvObsoleteTree, QStringLiteral("Retired Messages")));
  Window->btnNew->click();
  Activate(tool);
  const int intoSystem = tree->GetObjectKey();
  ASSERT_GT(intoSystem, 0);
  Focus(d->edtKey);
  EXPECT_NE(intoSystem, first);
  EXPECT_EQ(DM->GetObjRefKey(MessageClass, intoSystem, GroupFact), SystemGroup);
  EXPECT_FALSE(tree->IsObsoletePage());
  TypeAndLeave(d, d->mmoMessageText, QStringLiteral("Second text."));
  if (auto* c = dynamic_cast<TMessageControllerClassMessage*>(tree->Controllers[MessagePosition])) c->CurrentGroup = 0;
  tree->btnNewMessage->Click();
  const int noGroup = tree->GetObjectKey();
  Focus(d->edtKey);
  EXPECT_EQ(DM->GetObjRefKey(MessageClass, noGroup, GroupFact), SystemGroup);
  TypeAndLeave(d, d->mmoMessageText, QStringLiteral("Third text."));

  // A default name already taken gets " (2)".
  constexpr int Unused = 99999;
  ASSERT_TRUE(DM->SetObjVal(MessageClass, first, NameFact, 0, QStringLiteral("Message_%1").arg(Unused)));
  QString taken;
  tree->SelectController(MessagePosition);
  tree->InitNewObj(Unused, MessageClass, taken);
  DM->RemoveNewObjKey(Unused);
  EXPECT_EQ(taken, QStringLiteral("Message_%1 (2)").arg(Unused));
  DM->SetObjVal(MessageClass, first, NameFact, 0, firstName);

  // A copy is named from the label and has no message ID.
  notices = Top(tree->tvCurrentTree, QStringLiteral("Customer Notices"));
  Select(Child(notices, QStringLiteral("Welcome")));
  tool->CopyObject();
  const int copy = tree->GetObjectKey();
  ASSERT_NE(copy, Welcome);
  Focus(d->edtKey);
  EXPECT_NE(Child(notices, QStringLiteral("Copy of Welcome")), nullptr) << Texts(notices).join(u'|').toStdString();
  EXPECT_TRUE(DM->IsNull(MessageClass, copy, MessageIdFact));
  EXPECT_EQ(DM->GetObjRefKey(MessageClass, copy, GroupFact), NoticeGroup);

  // An empty name is refused and the old one shown again.
  Shown.clear();
  TypeAndLeave(d, d->edtName, QString());
  EXPECT_EQ(Count(QStringLiteral("Error: Invalid Name.")), 1) << Shown.join(u'|').toStdString();
  EXPECT_EQ(d->edtName->Text(), QStringLiteral("Copy of Welcome"));

  // Made obsolete while created: gone.
  tool->MakeObsolete();
  EXPECT_TRUE(DM->ObjNotFound(MessageClass, copy));
  EXPECT_EQ(Child(notices, QStringLiteral("Copy of Welcome")), nullptr);

  // A group with current messages stays current.
  Shown.clear();
  Select(notices);
  tool->MakeObsolete();
  EXPECT_EQ(Count(QStringLiteral("The group Customer Notices still has messages.")), 1) << Shown.join(u'|').toStdString();
  EXPECT_FALSE(DM->IsObsolete(GroupClass, NoticeGroup));

  // An obsolete message of an obsolete group cannot come back.
  Shown.clear();
  ShowObsoletePage(tree, true);
  Select(Child(Top(tree->tvObsoleteTree, QStringLiteral("Retired Messages")), QStringLiteral("Old Tariff")));
  tool->Restore();
  EXPECT_EQ(Count(QStringLiteral("The message Old Tariff cannot be restored while its group is obsolete.")), 1)
      << Shown.join(u'|').toStdString();
  EXPECT_TRUE(DM->IsObsolete(MessageClass, OldTariff));

  // A message made obsolete moves under its group in the Obsolete tree, and back.
  ShowObsoletePage(tree, false);
  notices = Top(tree->tvCurrentTree, QStringLiteral("Customer Notices"));
  Select(Child(notices, QStringLiteral("Welcome")));
  tool->MakeObsolete();
  EXPECT_TRUE(DM->IsObsolete(MessageClass, Welcome));
  TTreeNode* oldNotices = Top(tree->tvObsoleteTree, QStringLiteral("Customer Notices"));
  EXPECT_EQ(Texts(oldNotices), (QStringList{"Old Greeting", "Welcome"}));
  ShowObsoletePage(tree, true);
  Select(Child(oldNotices, QStringLiteral("Welcome")));
  tool->Restore();
  EXPECT_FALSE(DM->IsObsolete(MessageClass, Welcome));
  EXPECT_NE(Child(Top(tree->tvCurrentTree, QStringLiteral("Customer Notices")), QStringLiteral("Welcome")), nullptr);

  // An empty group goes obsolete and comes back.
  ShowObsoletePage(tree, false);
  Select(Top(tree->tvCurrentTree, QStringLiteral("Unused Messages")));
  tool->MakeObsolete();
  EXPECT_TRUE(DM->IsObsolete(GroupClass, EmptyGroup));
  EXPECT_NE(Top(tree->tvObsoleteTree, QStringLiteral("Unused Messages")), nullptr);
  EXPECT_EQ(Top(tree->tvCurrentTree, QStringLiteral("Unused Messages")), nullptr);

  // In search mode groups keep their state.
  Shown.clear();
  tool->SearchFrame()->edtSearchMessageText->SetText(QStringLiteral("credit"));
  tool->SearchFrame()->btnApply->Click();
  EXPECT_TRUE(tree->SearchMode);
  Select(Top(tree->tvCurrentTree, QStringLiteral("Reports")));
  tool->MakeObsolete();
  EXPECT_EQ(Count(QStringLiteral("Groups cannot be made obsolete in search mode.")), 1) << Shown.join(u'|').toStdString();
  EXPECT_FALSE(DM->IsObsolete(GroupClass, 103));
}


// A session's edits through the details reach the server at Save and another
// session reads them back; the client's own message box shows the changed
// catalogue text; a refused commit keeps the edits.
// A copy's name skips those other messages have (slip: stopping at the first
// free number after "Copy of", or taking "Copy of" when only "Copy 2 of" is taken).
TEST_F(MessageToolTest, ACopyTakesTheFirstCopyNameNoOtherMessageHas) {
  TfrmMessage* tool = Open();
  ASSERT_NE(tool, nullptr);
  TMessageTreeListFrame* tree = tool->TreeFrame();
  TMessageDetailsFrame* d = tool->DetailsFrame();
  Lock(tool);
  TTreeNode* notices = Top(tree->tvCurrentTree, QStringLiteral("Customer Notices"));
  ASSERT_NO_FATAL_FAILURE(Select(notices));
  notices->Expand(false);
  QApplication::processEvents();
  ASSERT_NO_FATAL_FAILURE(Select(Child(notices, QStringLiteral("Welcome"))));
  // Two other messages of the group hold the taken names.
  QList<int> holders;
  QStringList own;
  for (int i = 0; i < notices->Count() && holders.size() < 2; ++i)
    if (const int key = int(notices->Item(i)->Data()); key != Welcome) {
      holders << key;
      QString name;
      DM->GetObjStrVal(MessageClass, key, NameFact, name);
      own << name;
    }
  ASSERT_EQ(holders.size(), 2);
  const struct {
    const char* FirstHas;  // the name the first holder is given, "" its own
    const char* SecondHas;
    const char* Copy;
  } rows[] = {{"", "", "Copy of Welcome"},
              {"Copy of Welcome", "", "Copy 2 of Welcome"},
              {"Copy of Welcome", "Copy 2 of Welcome", "Copy 3 of Welcome"},
              {"", "Copy 2 of Welcome", "Copy of Welcome"}};
  int row = 0;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Copy);
    ASSERT_TRUE(DM->SetObjVal(MessageClass, holders[0], NameFact, 0, *r.FirstHas ? r.FirstHas : own[0]));
    ASSERT_TRUE(DM->SetObjVal(MessageClass, holders[1], NameFact, 0, *r.SecondHas ? r.SecondHas : own[1]));
    notices = Top(tree->tvCurrentTree, QStringLiteral("Customer Notices"));
    ASSERT_NO_FATAL_FAILURE(Select(Child(notices, QStringLiteral("Welcome"))));
    tool->CopyObject();
    const int copy = tree->GetObjectKey();
    ASSERT_NE(copy, Welcome);
    Focus(d->edtKey);
    QString name;
    DM->GetObjStrVal(MessageClass, copy, NameFact, name);
    EXPECT_EQ(name, QString::fromLatin1(r.Copy));
    // Out of the next row's way.
    DM->SetObjVal(MessageClass, copy, NameFact, 0, QStringLiteral("Row %1").arg(++row));
  }
}

TEST_F(MessageToolTest, EditsAreSavedReadBackAndKeptWhenTheCommitIsRefused) {
  TfrmMessage* tool = Open();
  ASSERT_NE(tool, nullptr);
  TMessageTreeListFrame* tree = tool->TreeFrame();
  TMessageDetailsFrame* d = tool->DetailsFrame();
  Lock(tool);

  // A new message with a text, moved to another group, with a category.
  Select(Top(tree->tvCurrentTree, QStringLiteral("Customer Notices")));
  tree->btnNewMessage->Click();
  const int key = tree->GetObjectKey();
  ASSERT_GT(key, 0);
  TypeAndLeave(d, d->mmoMessageText, QStringLiteral("Your order %Number% has shipped."));
  TypeAndLeave(d, d->edtDescription, QStringLiteral("Sent when an order leaves"));
  TypeAndLeave(d, d->edtMessageID, QStringLiteral("CN-7"));
  Focus(d->cmbGroup);
  const int unused = d->cmbGroup->Items().IndexOfObject(EmptyGroup);
  ASSERT_GE(unused, 0);
  // Only assignable groups are offered: no obsolete group, no system group but 5.
  EXPECT_LT(d->cmbGroup->Items().IndexOfObject(RetiredGroup), 0);
  EXPECT_GE(d->cmbGroup->Items().IndexOfObject(SystemGroup), 0);
  d->cmbGroup->SetItemIndex(unused);
  if (d->cmbGroup->OnChange) d->cmbGroup->OnChange(d->cmbGroup);
  Focus(d->edtKey);
  OnDialog = [](const DialogRequest& r) {
    auto* dialog = dynamic_cast<TQvafrmCategories*>(r.Dialog);
    if (!dialog) return int(mrNone);
    dialog->lbxCateg->Add(QStringLiteral("Shipping"));
    return int(mrOk);
  };
  d->btnEditCateg->Click();
  OnDialog = nullptr;
  EXPECT_EQ(d->lbxCategories->Count(), 1);
  // The new node follows its message into the new group at the check before Save.
  EXPECT_TRUE(tool->CanCommit());
  TTreeNode* unusedNode = Top(tree->tvCurrentTree, QStringLiteral("Unused Messages"));
  EXPECT_EQ(Texts(unusedNode), QStringList{QStringLiteral("Message_%1").arg(key)});

  // A group's description and a catalogue message's text.
  Select(unusedNode);
  TypeAndLeave(d, d->edtGroupDescription, QStringLiteral("Kept for later"));
  TTreeNode* tools = Top(tree->tvCurrentTree, QStringLiteral("Tool Messages"));
  tools->Expand(false);
  QApplication::processEvents();
  TTreeNode* catalogue = tree->FindTreeNode(MessageClass, CatalogueMessage, tree->tvCurrentTree);
  ASSERT_NE(catalogue, nullptr);
  Select(catalogue);
  // A system message keeps its name, ID and group; its texts may change.
  EXPECT_TRUE(d->edtName->ReadOnly());
  EXPECT_TRUE(d->edtMessageID->ReadOnly());
  EXPECT_TRUE(d->cmbGroup->ReadOnly());
  EXPECT_EQ(d->cmbGroup->Items().Count(), 1);
  EXPECT_FALSE(d->mmoMessageText->ReadOnly());
  EXPECT_FALSE(d->cbxTranslatable->isEnabled());
  TypeAndLeave(d, d->mmoMessageText, QStringLiteral("Nothing called {Name} here."));
  EXPECT_TRUE(DM->IsModified(MessageClass, CatalogueMessage));
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("message-tool-edit.png"))));

  Window->btnCommit->click();
  Activate(tool);
  EXPECT_FALSE(DM->IsModified(MessageClass, key)) << Rows().join(u'|').toStdString();
  EXPECT_FALSE(DM->IsModified(GroupClass, EmptyGroup));
  AddUser(FServer->DbFile(), "msgreader", 1);
  using W = WireSession;
  const auto saved = W::ReadFactsElsewhere(*FServer, "msgreader", MessageClass, key,
                                           {NameFact, SecondNameFact, TextFact, DescriptionFact, MessageIdFact,
                                            GroupFact, CategoriesFact});
  ASSERT_FALSE(saved.count(0)) << saved.at(0);
  EXPECT_EQ(saved.at(NameFact), QStringLiteral("Message_%1").arg(key).toStdString());
  EXPECT_EQ(saved.at(SecondNameFact), saved.at(NameFact));
  EXPECT_EQ(saved.at(TextFact), "Your order %Number% has shipped.");
  EXPECT_EQ(saved.at(DescriptionFact), "Sent when an order leaves");
  EXPECT_EQ(saved.at(MessageIdFact), "CN-7");
  EXPECT_EQ(saved.at(GroupFact), std::to_string(EmptyGroup));
  EXPECT_EQ(saved.at(CategoriesFact), ",Shipping,");
  EXPECT_EQ(W::ReadFactsElsewhere(*FServer, "msgreader", GroupClass, EmptyGroup, {GroupDescriptionFact})
                .at(GroupDescriptionFact),
            "Kept for later");
  EXPECT_EQ(W::ReadFactsElsewhere(*FServer, "msgreader", MessageClass, CatalogueMessage, {TextFact}).at(TextFact),
            "Nothing called {Name} here.");

  // The next box of that message shows the saved text.
  Shown.clear();
  tool->SearchFrame()->edtSearchMessageText->SetText(QStringLiteral("no such words anywhere"));
  tool->SearchFrame()->btnApply->Click();
  EXPECT_EQ(Count(QStringLiteral("Nothing called Message here.")), 1) << Shown.join(u'|').toStdString();

  // A refused commit: the edit stays, the server keeps the saved text. Slip:
  // the session's own Save taken for another user's change, which drops the edit.
  Lock(tool);
  Shown.clear();
  Select(tree->FindTreeNode(MessageClass, key, tree->tvCurrentTree));
  TypeAndLeave(d, d->mmoMessageText, QStringLiteral("Your order has shipped."));
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
  QString diagError;
  ASSERT_EQ(DIAG_FailNext(QStringLiteral("KVO_DefineFBEx"), 1, QStringLiteral("Message store full"), diagError), 0)
      << diagError.toStdString();
  Window->btnCommit->click();
  Activate(tool);
  EXPECT_TRUE(Rows().contains(QStringLiteral("Message store full"))) << Rows().join(u'|').toStdString();
  EXPECT_TRUE(DM->IsModified(MessageClass, key));
  EXPECT_EQ(d->mmoMessageText->Text(), QStringLiteral("Your order has shipped."));
  EXPECT_EQ(W::ReadFactsElsewhere(*FServer, "msgreader", MessageClass, key, {TextFact}).at(TextFact),
            "Your order %Number% has shipped.");
}

// At the check before Save the trees follow changes made to the objects
// elsewhere: a message made obsolete and renamed moves and takes its new
// name at its new place; a message given another group moves under it and
// stays selected.
TEST_F(MessageToolTest, TheTreesFollowTheObjectsBeforeSave) {
  TfrmMessage* tool = Open();
  ASSERT_NE(tool, nullptr);
  TMessageTreeListFrame* tree = tool->TreeFrame();
  Lock(tool);
  TTreeNode* notices = Top(tree->tvCurrentTree, QStringLiteral("Customer Notices"));
  notices->Expand(false);
  QApplication::processEvents();
  Select(Child(notices, QStringLiteral("Welcome")));
  ASSERT_TRUE(DM->SetObjVal(MessageClass, Welcome, NameFact, 0, QStringLiteral("Welcome Back")));
  ASSERT_TRUE(DM->SetObsolete(MessageClass, Welcome, true));
  constexpr int CreditBlocked = 45202;
  ASSERT_TRUE(DM->SetObjVal(MessageClass, CreditBlocked, GroupFact, RuleGroup, QString()));
  DM->SetModified(MessageClass, CreditBlocked);
  EXPECT_TRUE(tool->CanCommit());

  EXPECT_EQ(Child(notices, QStringLiteral("Welcome")), nullptr);
  EXPECT_EQ(Texts(Top(tree->tvObsoleteTree, QStringLiteral("Customer Notices"))),
            (QStringList{"Old Greeting", "Welcome Back"}));
  EXPECT_EQ(Child(notices, QStringLiteral("Credit Blocked")), nullptr);
  TTreeNode* moved = Child(Top(tree->tvCurrentTree, QStringLiteral("Business Rule Messages")), QStringLiteral("Credit Blocked"));
  ASSERT_NE(moved, nullptr);
}


class MessageUndoTest : public MessageToolTest {};

// Undo on a message after each kind of change takes the change back with what
// it moved: a new message and a copy leave tree and new-key list, an edited
// text shows as stored, a message made obsolete or given another group stands
// under its stored group again (slip: the object cancelled while its node
// stays where the change put it); on a message another session holds both
// the edit and the Undo are refused. Another session reads after Save that
// nothing undone was stored, and the one edit kept was.
TEST_F(MessageUndoTest, UndoTakesBackEachChangeWithItsNodeAndNothingUndoneIsSaved) {
  using W = WireSession;
  AddUser(FServer->DbFile(), "msgreader", 1);
  AddUser(FServer->DbFile(), "msgholder", 1);
  W holder;
  std::string error;
  ASSERT_TRUE(holder.Login(*FServer, "msgholder", error)) << error;
  ASSERT_EQ(holder.Call("KVO_LockObject", {W::Int(holder.OperatorId), W::Int(MessageClass), W::Int(ContactMessage)},
                        nullptr),
            0)
      << holder.ErrorText();
  TfrmMessage* tool = Open();
  ASSERT_NE(tool, nullptr);
  TMessageTreeListFrame* tree = tool->TreeFrame();
  TMessageDetailsFrame* d = tool->DetailsFrame();
  Lock(tool);
  constexpr int CreditBlocked = 45202;
  auto group = [&](TTreeView* view, const char* name) {
    TTreeNode* g = Top(view, QString::fromLatin1(name));
    if (g) g->Expand(false);
    QApplication::processEvents();
    return g;
  };
  auto message = [&](int key) {
    for (const char* name : {"Customer Notices", "Business Rule Messages", "Unused Messages"}) group(tree->tvCurrentTree, name);
    return tree->FindTreeNode(MessageClass, key, tree->tvCurrentTree);
  };
  // Where the message's node stands: "current/Customer Notices", or "none".
  auto place = [&](int key) -> QString {
    for (TTreeView* view : {static_cast<TTreeView*>(tree->tvCurrentTree), static_cast<TTreeView*>(tree->tvObsoleteTree)})
      for (TTreeNode* g = view->Items().GetFirstNode(); g; g = g->GetNextSibling()) {
        g->Expand(false);
        for (int i = 0; i < g->Count(); ++i)
          if (int(g->Item(i)->Data()) == key)
            return (view == tree->tvCurrentTree ? QStringLiteral("current/") : QStringLiteral("obsolete/")) + g->Text();
      }
    return QStringLiteral("none");
  };
  auto text = [&](int key) {
    QString t;
    DM->GetObjStrVal(MessageClass, key, TextFact, t);
    return t;
  };
  int made = 0, copy = 0;
  const struct {
    const char* Name;
    std::function<int()> Change;  // the message it changed
    const char* Place;            // where Undo leaves its node
  } cases[] = {
      {"a new message",
       [&] {
         Select(group(tree->tvCurrentTree, "Customer Notices"));
         tree->btnNewMessage->Click();
         made = tree->GetObjectKey();
         TypeAndLeave(d, d->mmoMessageText, QStringLiteral("Made to be undone."));
         return made;
       },
       "none"},
      {"a copy",
       [&] {
         Select(message(Welcome));
         tool->CopyObject();
         copy = tree->GetObjectKey();
         Focus(d->edtKey);
         return copy;
       },
       "none"},
      {"an edited text",
       [&] {
         Select(message(Welcome));
         TypeAndLeave(d, d->mmoMessageText, QStringLiteral("Undone welcome."));
         return Welcome;
       },
       "current/Customer Notices"},
      {"a message made obsolete",
       [&] {
         Select(message(Welcome));
         tool->MakeObsolete();
         ShowObsoletePage(tree, true);
         Select(tree->FindTreeNode(MessageClass, Welcome, tree->tvObsoleteTree));
         return Welcome;
       },
       "current/Customer Notices"},
      {"a message given another group",
       [&] {
         Select(message(CreditBlocked));
         Focus(d->cmbGroup);
         d->cmbGroup->SetItemIndex(d->cmbGroup->Items().IndexOfObject(EmptyGroup));
         if (d->cmbGroup->OnChange) d->cmbGroup->OnChange(d->cmbGroup);
         Focus(d->edtKey);
         EXPECT_TRUE(tool->CanCommit());  // the node follows its group here
         EXPECT_EQ(place(CreditBlocked), QStringLiteral("current/Unused Messages"));
         Select(tree->FindTreeNode(MessageClass, CreditBlocked, tree->tvCurrentTree));
         return CreditBlocked;
       },
       "current/Customer Notices"},
      {"a message another session holds",
       [&] {
         Select(message(ContactMessage));
         Shown.clear();
         TypeAndLeave(d, d->mmoMessageText, QStringLiteral("Held."));
         EXPECT_FALSE(Shown.isEmpty()) << "the refused lock is said";
         return ContactMessage;
       },
       "current/Business Rule Messages"},
  };
  std::map<int, QString> stored;
  std::map<int, std::map<int32_t, std::string>> read;  // as another session reads it
  for (int key : {Welcome, CreditBlocked, ContactMessage}) {
    read[key] = W::ReadFactsElsewhere(*FServer, "msgreader", MessageClass, key, {TextFact, GroupFact, ObsoleteDateFact});
    ASSERT_NE(message(key), nullptr) << key;
    DM->GetFullObject(MessageClass, key, false, false);
    stored[key] = text(key);
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ShowObsoletePage(tree, false);
    const int key = c.Change();
    ASSERT_GT(key, 0);
    tool->Undo();
    QApplication::processEvents();
    ShowObsoletePage(tree, false);
    EXPECT_EQ(place(key), QString::fromLatin1(c.Place));
    if (key == made || key == copy) {
      EXPECT_TRUE(DM->ObjNotFound(MessageClass, key));
      EXPECT_FALSE(DM->IsNewObjKey(key));
      continue;
    }
    EXPECT_FALSE(DM->IsModified(MessageClass, key));
    EXPECT_FALSE(DM->IsObsolete(MessageClass, key));
    EXPECT_EQ(text(key), stored[key]);
    EXPECT_EQ(DM->GetObjRefKey(MessageClass, key, GroupFact), key == ContactMessage ? RuleGroup : NoticeGroup);
  }

  // One edit kept, then Save.
  Select(message(CreditMessage));
  TypeAndLeave(d, d->mmoMessageText, QStringLiteral("Kept."));
  Window->btnCommit->click();
  Activate(tool);
  EXPECT_FALSE(DM->IsModified(MessageClass, CreditMessage)) << Rows().join(u'|').toStdString();
  holder.Logout();
  EXPECT_EQ(W::ReadFactsElsewhere(*FServer, "msgreader", MessageClass, CreditMessage, {TextFact}).at(TextFact), "Kept.");
  for (int key : {Welcome, CreditBlocked, ContactMessage})
    EXPECT_EQ(W::ReadFactsElsewhere(*FServer, "msgreader", MessageClass, key, {TextFact, GroupFact, ObsoleteDateFact}),
              read[key])
        << key;
  for (int key : {made, copy})
    EXPECT_EQ(W::ReadFactsElsewhere(*FServer, "msgreader", MessageClass, key, {NameFact}).count(NameFact), 0u) << key;
}

// A message's text edited in the Message Tool, then its rule made obsolete in
// the Business Rule Tool, a command over the rule and the message.
class MessageRuleUndoTest : public MessageToolTest {
 protected:
  static constexpr const char* Edited = "Credit held, as edited before the rule went.";
  void EditThenMakeTheRuleObsolete() {
    Tool = Open();
    ASSERT_NE(Tool, nullptr);
    Lock(Tool);
    ASSERT_NO_FATAL_FAILURE(Select(MessageNode(CreditMessage)));
    StoredText = Text(CreditMessage);
    TypeAndLeave(Tool->DetailsFrame(), Tool->DetailsFrame()->mmoMessageText, QString::fromLatin1(Edited));
    ASSERT_EQ(Text(CreditMessage), QString::fromLatin1(Edited));
    Window->CreateConfigTool(RuleClass, 0, 0);
    Rules = dynamic_cast<TfrmBusRule*>(Window->ActiveConfigTool());
    ASSERT_NE(Rules, nullptr);
    Activate(Rules);
    Window->btnLock->click();
    Activate(Rules);
    ASSERT_NO_FATAL_FAILURE(Select(Rules->FindNode(RuleClass, CreditRule)));
    YesAnswer = mrYes;  // the message goes obsolete with its rule
    Rules->MakeObsolete();
    QApplication::processEvents();
    ASSERT_TRUE(DM->IsObsolete(RuleClass, CreditRule));
    ASSERT_TRUE(DM->IsObsolete(MessageClass, CreditMessage));
  }
  // The message's node in either tree, its group opened.
  TTreeNode* MessageNode(int key) {
    TMessageTreeListFrame* tree = Tool->TreeFrame();
    for (TTreeView* view : {static_cast<TTreeView*>(tree->tvCurrentTree), static_cast<TTreeView*>(tree->tvObsoleteTree)})
      for (TTreeNode* g = view->Items().GetFirstNode(); g; g = g->GetNextSibling()) {
        g->Expand(false);
        QApplication::processEvents();
        for (int i = 0; i < g->Count(); ++i)
          if (static_cast<int>(g->Item(i)->Data()) == key) {
            ShowObsoletePage(tree, view == tree->tvObsoleteTree);
            return g->Item(i);
          }
      }
    return nullptr;
  }
  QString Text(int key) const {
    QString text;
    DM->GetObjStrVal(MessageClass, key, TextFact, text);
    return text;
  }
  bool Saved() const { return Rows().contains(QStringLiteral("The commit process was successful")); }
  // The message's text and the rule's obsolete date as a second session reads them.
  std::string Stored() const {
    using W = WireSession;
    AddUser(FServer->DbFile(), "rulereader", 1);
    const auto facts = W::ReadFactsElsewhere(*FServer, "rulereader", MessageClass, CreditMessage, {TextFact, ObsoleteDateFact});
    std::string text = "text " + (facts.count(TextFact) ? facts.at(TextFact) : std::string("(none)")) + ", obsolete date " +
                       (facts.count(ObsoleteDateFact) ? facts.at(ObsoleteDateFact) : std::string("(none)"));
    W other;
    std::string error;
    if (!other.Login(*FServer, "rulereader", error)) return text + ", login: " + error;
    std::vector<nqw::wire::Value> out;
    if (other.Call("KVO_GetFullBREx2", {W::Int(other.SessionId), W::Int(CreditRule), W::Text("RES_NULL")}, &out, &error) != 0)
      text += ", rule: " + error;
    else
      text += out.at(11).Null || out.at(11).Real >= 10000000 ? std::string(", rule current")
                                                             : ", rule obsolete " + std::to_string(out.at(11).Real);
    other.Logout();
    return text;
  }

  TfrmMessage* Tool = nullptr;
  TfrmBusRule* Rules = nullptr;
  QString StoredText;
};

// Undo on the message in the Message Tool goes through the journal: the rule's
// command goes back on both objects (the rule is current again) and the text
// edited before it stays; a second session reads both after Save. Slip: the
// Message Tool cancelled the message whole, dropping the edit, and left the
// rule obsolete.
TEST_F(MessageRuleUndoTest, UndoOnTheMessageTakesBackTheRulesCommandAndKeepsTheEdit) {
  ASSERT_NO_FATAL_FAILURE(EditThenMakeTheRuleObsolete());
  const std::string before = Stored();
  Activate(Tool);
  ASSERT_NO_FATAL_FAILURE(Select(MessageNode(CreditMessage)));
  Shown.clear();
  YesAnswer = mrYes;
  Window->UnDo();
  QApplication::processEvents();
  EXPECT_EQ(Shown.filter(QStringLiteral("Undo")),
            QStringList{QStringLiteral("Undo the command that changed this object? The other changes made since the "
                                       "last commit stay.")});
  EXPECT_FALSE(DM->IsObsolete(RuleClass, CreditRule));
  EXPECT_FALSE(DM->IsObsolete(MessageClass, CreditMessage));
  EXPECT_EQ(Text(CreditMessage), QString::fromLatin1(Edited));
  EXPECT_TRUE(DM->IsLocked(MessageClass, CreditMessage));
  TTreeNode* node = MessageNode(CreditMessage);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->TreeView(), Tool->TreeFrame()->tvCurrentTree);
  Window->btnCommit->click();
  Activate(Tool);
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  // As stored before, but for the text edited.
  EXPECT_EQ(Stored(), std::string("text ") + Edited + before.substr(before.find(", obsolete date")));
  EXPECT_TRUE(before.ends_with(", rule current")) << before;
}

// The same, then the message's lock gone behind the tools (given back as a
// lost lock is): Undo of the rule says the message goes back as stored, and
// leaves no object changed without its lock, so Save stores the rule current
// again and the message as stored. Slip: the message came back marked changed
// without its lock, and every Save was refused.
TEST_F(MessageRuleUndoTest, UndoLeavesNoObjectChangedWithoutItsLock) {
  ASSERT_NO_FATAL_FAILURE(EditThenMakeTheRuleObsolete());
  ASSERT_TRUE(DM->UnlockObject(MessageClass, CreditMessage));
  ASSERT_FALSE(DM->IsLocked(MessageClass, CreditMessage));
  ASSERT_NO_FATAL_FAILURE(Select(Rules->FindNode(RuleClass, CreditRule)));
  Shown.clear();
  YesAnswer = mrYes;
  Window->UnDo();
  QApplication::processEvents();
  const QStringList asked = Shown.filter(QStringLiteral("Undo"));
  ASSERT_EQ(asked.size(), 1) << Shown.join(u'|').toStdString();
  EXPECT_TRUE(asked[0].contains(QStringLiteral("is no longer locked by this session: it goes back as stored")))
      << asked[0].toStdString();
  EXPECT_FALSE(DM->IsObsolete(RuleClass, CreditRule));
  EXPECT_FALSE(DM->IsObsolete(MessageClass, CreditMessage));
  for (const auto& [cls, key] : {std::pair{RuleClass, CreditRule}, std::pair{MessageClass, CreditMessage}})
    if (!DM->ObjNotFound(cls, key) && DM->IsModified(cls, key))
      EXPECT_TRUE(DM->IsLocked(cls, key)) << cls << '/' << key << " changed without its lock";
  EXPECT_EQ(Text(CreditMessage), StoredText);
  Window->btnCommit->click();
  Activate(Rules);
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  const std::string stored = Stored();
  EXPECT_TRUE(stored.starts_with("text " + StoredText.toStdString() + ", ")) << stored;
  EXPECT_TRUE(stored.ends_with(", rule current")) << stored;
}

// The Business Rule Tool's message picker shows the Message Tool's trees and
// details with the rule's message selected in its opened group; the first
// change of a message that another rule uses warns naming it, a message only
// this rule uses changes without a word.
TEST_F(MessageToolTest, ThePickerOfARuleShowsItsMessageAndWarnsOfOtherUsers) {
  LogIn({QStringLiteral("-nss")});
  ASSERT_FALSE(HasFatalFailure());
  Window->show();
  DM = GetDataMan();
  Window->CreateConfigTool(RuleClass, 0, 0);
  auto* rules = dynamic_cast<TfrmBusRule*>(Window->ActiveConfigTool());
  ASSERT_NE(rules, nullptr);
  Activate(rules);
  Window->btnLock->click();
  Activate(rules);

  struct Case {
    int Rule, Message;
    bool Warns;
  };
  // Message 45002 is also the message of rule 1 (StatusNamed); 45001 only of rule 101.
  for (const Case& c : {Case{EmailRule, ContactMessage, true}, Case{CreditRule, CreditMessage, false}}) {
    SCOPED_TRACE(c.Rule);
    TTreeNode* ruleNode = rules->FindNode(RuleClass, c.Rule);
    ASSERT_NE(ruleNode, nullptr);
    Select(ruleNode);
    Shown.clear();
    bool seen = false;
    OnDialog = [&](const DialogRequest& r) {
      auto* dialog = qobject_cast<QWidget*>(r.Dialog);
      auto* frame = dialog ? FindFrame<TMessageListDetailsFrame>(dialog) : nullptr;
      if (!frame) return int(mrNone);
      seen = true;
      TMessageTreeListFrame* tree = frame->TreeFrame();
      TMessageDetailsFrame* d = frame->Details();
      TTreeNode* selected = tree->tvCurrentTree->Selected();
      EXPECT_TRUE(selected && static_cast<int>(selected->Data()) == c.Message);
      if (!selected) return int(mrCancel);
      EXPECT_EQ(selected->Parent()->Text(), QStringLiteral("Business Rule Messages"));
      EXPECT_TRUE(selected->Parent()->Expanded());
      EXPECT_EQ(d->edtKey->Text(), QString::number(c.Message));
      dialog->show();
      QApplication::processEvents();
      if (c.Warns) {
        EXPECT_TRUE(dialog->grab().save(ScreenshotPath(QStringLiteral("message-picker.png"))));
      }
      Focus(d->mmoCause);
      d->mmoCause->SetText(QStringLiteral("Checked by a rule."));
      d->mmoCause->SetText(QStringLiteral("Checked by a rule!"));  // a second change warns no more
      Focus(d->edtKey);
      dialog->hide();
      return int(mrCancel);
    };
    rules->btnMsgZoom->click();
    OnDialog = nullptr;
    EXPECT_TRUE(seen) << Shown.join(u'|').toStdString();
    const QStringList warnings = Shown.filter(QStringLiteral("The following objects depend on this one:"));
    if (c.Warns) {
      ASSERT_EQ(warnings.size(), 1) << Shown.join(u'|').toStdString();
      EXPECT_TRUE(warnings[0].contains(QStringLiteral("StatusNamed"))) << warnings[0].toStdString();
      EXPECT_FALSE(warnings[0].contains(QStringLiteral("EmailGiven"))) << warnings[0].toStdString();
    } else {
      EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'|').toStdString();
    }
  }
}


// Cancel drops a new message and a group's edit, leaves search mode and the
// lock; the window then closes.
TEST_F(MessageToolTest, CancelDropsTheEditsAndTheWindowCloses) {
  TfrmMessage* tool = Open();
  ASSERT_NE(tool, nullptr);
  TMessageTreeListFrame* tree = tool->TreeFrame();
  TMessageDetailsFrame* d = tool->DetailsFrame();
  Lock(tool);
  Select(Top(tree->tvCurrentTree, QStringLiteral("Customer Notices")));
  TypeAndLeave(d, d->edtGroupDescription, QStringLiteral("Changed and dropped"));
  tree->btnNewMessage->Click();
  const int key = tree->GetObjectKey();
  TypeAndLeave(d, d->mmoMessageText, QStringLiteral("Dropped text."));
  tool->SearchFrame()->edtSearchMessageText->SetText(QStringLiteral("credit"));
  tool->SearchFrame()->btnApply->Click();
  ASSERT_TRUE(tree->SearchMode);

  YesAnswer = mrYes;
  Window->btnCancel->click();
  Activate(tool);
  EXPECT_TRUE(DM->ObjNotFound(MessageClass, key));
  EXPECT_FALSE(DM->IsModified(GroupClass, NoticeGroup));
  Select(Top(tree->tvCurrentTree, QStringLiteral("Customer Notices")));
  EXPECT_EQ(d->edtGroupDescription->Text(), QString());
  EXPECT_FALSE(tree->SearchMode);
  EXPECT_EQ(tree->FindNode(MessageClass, key), nullptr);
  EXPECT_EQ(DM->GetNewObjKeyCount(), 0);
  EXPECT_FALSE(tree->btnNewMessage->isEnabled());
  EXPECT_FALSE(DM->IsClassLocked(MessageClass));
  // Every group shows its expand button again but the empty ones opened before.
  EXPECT_TRUE(Top(tree->tvCurrentTree, QStringLiteral("Customer Notices"))->HasChildren());

  EXPECT_TRUE(tool->ValidateChanges());
  EXPECT_TRUE(tool->CanCloseFrames());
  QPointer<TfrmMessage> closing(tool);
  tool->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(closing.isNull());
}

}  // namespace
