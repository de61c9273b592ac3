// The program's start-up against a real server: title, tool registry, event
// timer, the failures that end the start, the tool access rules, the
// connection's messages, the application's exception handler and shutdown.
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "platform/rtl/Exception.h"
#include "src/app/ConfigLoomstead.h"
#include "src/app/ConfigMenus.h"
#include "src/app/ImportExport.h"
#include "src/app/depbrowser/Dependencies.h"
#include "src/app/QvaWebPage.h"
#include "src/app/StartupReport.h"
#include "src/comm/QvcObjectDataRPCs.h"
#include "src/data/RBuiltInKinds.h"
#include "src/data/RDataMan.h"
#include "src/data/kinds/RAdminListClass.h"
#include "src/data/kinds/RAdminListFact.h"
#include "src/data/kinds/RAdminListFactBased.h"
#include "src/shared/appforms/QvaMsgHandler.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgNQW.h"
#include "src/shared/global/QvgResStrings.h"
#include "src/shared/global/VantorRegistry.h"
#include "src/stubs/DiagnosticStubs.h"
#include "src/toolkit/BaseMaint.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/Screenshots.h"
#include "support/ServerFixture.h"
#include "support/TempEnv.h"
#include "support/TraceCapture.h"

namespace {

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

struct ShownDialog {
  QString Text;
  TMsgDlgButtons Buttons;
  QString Caption;
};

class AppMainTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() { StartServer({QStringLiteral("--test-hooks")}); }

  // Each test starts the program itself, with the switches it needs.
  void SetUp() override {
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Configuration Loomstead"));
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
    QvgTrace()->SetActive(true);
    QvgTrace()->SetFlags(0xFFFFFFFFu);
    QvgTrace()->AddObserver(&Trace);
  }

  void TearDown() override {
    QvgTrace()->RemoveObserver(&Trace);
    QvgTrace()->SetActive(false);
    CloseMainWindow();
  }

  QString WriteIni(const QString& text) {
    const QString file = FDir.filePath(QStringLiteral("cx.ini"));
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
    return file;
  }
  static void AddConfig(const QString& name, int port) {
    TQvgConfigDetails d;
    d.Server = QStringLiteral("127.0.0.1");
    d.Port = port;
    ASSERT_TRUE(WriteServerConfig(name, d, true));
  }

  // Starts the program with these switches after "-ini <file>"; the
  // administrator's password travels in the environment.
  void Start(const QStringList& switches) {
    qputenv("LOOMSTEAD_PASSWORD", FServer->AdminPassword().toUtf8());
    SetCmdLineArgs(QStringList{QStringLiteral("loomstead"), QStringLiteral("-ini"), FIni} + switches);
    Window = std::make_unique<TfrmConfigLoomstead>();
  }
  void StartAdmin(const QStringList& more = {}) {
    Start(QStringList{QStringLiteral("-user"), QStringLiteral("admin/")} + more);
  }

  // Notes the text, buttons and caption; Answerer answers first where it is set.
  int Answer(const DialogRequest& r) override {
    Dialogs.push_back({r.Text, r.Buttons, r.Caption});
    if (Answerer) return Answerer(r);
    if (r.Buttons.Contains(mbYes)) return mrYes;
    return r.Buttons.Contains(mbOK) ? mrOk : mrCancel;
  }
  bool ShownText(const QString& part) const {
    return std::any_of(Dialogs.begin(), Dialogs.end(), [&](const ShownDialog& d) { return d.Text.contains(part); });
  }
  bool ShownMessage(int msgNo, const QList<int>& ids = {}, const QStringList& values = {}) const {
    QString text;
    qvGetMessage(msgNo, true, ids, values, text);
    return ShownText(text);
  }
  // What was shown, for failure messages.
  std::string Summary() const {
    QStringList texts;
    for (const ShownDialog& d : Dialogs) texts << d.Text;
    return (texts.join(QStringLiteral(" | ")) + QStringLiteral("\nTRACE:\n") + Trace.Lines().mid(Trace.Lines().size() - 15).join(QStringLiteral("\n"))).toStdString();
  }
  QStringList TraceLines(const QString& part) const { return Trace.Lines().filter(part); }
  QStringList NewCallLog(const QString& service) const {
    return FServer->CallLog().filter(QRegularExpression(QStringLiteral("^") + service + QStringLiteral(" ")));
  }
  // A user in a profile of its own with these levels; its password is the administrator's.
  static void AddUser(const QString& name, const QList<QPair<QString, int>>& levels) {
    QString error;
    ASSERT_TRUE(FServer->AddUser(name, levels, false, &error)) << error.toStdString();
  }
  // Tool windows held by the main window.
  int ToolWindows() const {
    int n = 0;
    for (QObject* child : Window->children()) n += dynamic_cast<TfrmBaseMaint*>(child) ? 1 : 0;
    return n;
  }
  void ExpectEndedQuietly() {
    EXPECT_TRUE(Window->StartFailed());
    EXPECT_TRUE(ApplicationTerminated());
    EXPECT_FALSE(Window->isVisible());
    EXPECT_FALSE(Window->QvConnection->IsConnected());
    EXPECT_FALSE(Window->QvConnection->CheckingEvents());
  }

  TempRegistry FRegistry;
  std::vector<ShownDialog> Dialogs;
  DialogAnswerer Answerer;
  CapturingObserver Trace;
};

TEST_F(AppMainTest, StartUpBuildsTheRegistryAndStartsTheEventTimer) {
  StartAdmin();
  ASSERT_FALSE(Window->StartFailed()) << Summary();
  EXPECT_EQ(Window->Caption(), QStringLiteral("Testing(admin):Configuration Loomstead"));
  EXPECT_TRUE(Window->Initialised());
  EXPECT_TRUE(Window->QvConnection->CheckingEvents());
  EXPECT_EQ(Window->FormManagers().size(), 27u);
  // The password was taken from the environment once and is gone from it.
  EXPECT_FALSE(qEnvironmentVariableIsSet("LOOMSTEAD_PASSWORD"));
  EXPECT_TRUE(TraceLines(FServer->AdminPassword()).isEmpty());

  // One list per class key, each tied to its tool's manager.
  const struct {
    int Key;
    const char* Manager;
  } links[] = {{2, "TRFM_Fact"},        {3, "TRFM_Config"},       {7, "TRFM_Search"},         {23, "TRFM_Thesaurus"},
               {25, "TRFM_Triggers"},   {26, "TRFM_Triggers"},    {27, "TRFM_Triggers"},      {28, "TRFM_ActionHier"},
               {50, "TRFM_Message"},    {56, "TRFM_UserPermissions"}, {64, "TRFM_FactState"}, {65, "TRFM_Escalation"},
               {153, "TRFM_Menu"},      {168, "TRFM_Message"},    {171, "TRFM_Audit"},        {51, "TRFM_Class"},
               {170, "TRFM_Class"},     {172, "TRFM_Class"}};
  for (const auto& link : links) {
    SCOPED_TRACE(link.Key);
    TRAdminObjList* list = Window->GetAdminList(link.Key);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->FormManager(), nullptr);
    EXPECT_STREQ(list->FormManager()->ClassName(), link.Manager);
    EXPECT_EQ(GetDataMan()->GetObjList(link.Key), list);
  }
  // The escalation manager is made with its class, after the nine without lists.
  EXPECT_STREQ(Window->FormManagers().back()->ClassName(), "TRFM_Escalation");

  // Splash stages in the table's order, then one per class from the 25th on.
  QStringList stages;
  for (const QString& line : TraceLines(QStringLiteral("Splash stage: ")))
    stages << line.section(QStringLiteral("Splash stage: "), 1);
  const QStringList expected = {
      "Initialising", "Allocating Fact class", "Allocating Configuration class", "Allocating Search class",
      "Allocating Parameter class", "Allocating Merge Definition class", "Allocating Cross Validation class",
      "Allocating Thesaurus class", "Allocating Import/Export class", "Allocating Trigger class",
      "Allocating Trigger Condition class", "Allocating Triggered Operation class", "Allocating Business Rule class",
      "Allocating Action Group class", "Allocating Fact State class", "Allocating Calendar class",
      "Allocating External Services class", "Allocating User Prompt class", "Allocating Scripting class",
      "Allocating Permission class", "Allocating Icon class", "Allocating Image class",
      "Allocating Notification class", "Allocating Menu class", "Allocating OTV Function class",
      "Allocating Message class", "Allocating Audit class"};
  ASSERT_GT(stages.size(), expected.size());
  EXPECT_EQ(stages.mid(0, expected.size()), expected);
  const int classes = Window->ClassList()->Count();
  EXPECT_EQ(stages.size() - expected.size(), classes - 24);
  QString name25;
  GetDataMan()->GetObjectName(1, 71, name25);
  EXPECT_TRUE(stages.contains(QStringLiteral("Allocating %1 class").arg(name25)));
  EXPECT_EQ(TraceLines(QStringLiteral("Splash steps: ")).value(0).section(QStringLiteral("Splash steps: "), 1).toInt(),
            classes + 2);

  Window->show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(Window->grab().save(ScreenshotPath(QStringLiteral("appmain.png"))));

  // The start-up report; then the window closes as a user closes it: no locks, no question.
  const QString report = FDir.filePath(QStringLiteral("startup.txt"));
  const int lists = Window->ListCount();
  Dialogs.clear();
  WriteStartupReport(Window.get(), report);
  QFile f(report);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(f.readAll()),
            QStringLiteral("title=Testing(admin):Configuration Loomstead\ninitialised=1\nmanagers=27\nlists=%1\n"
                           "eventtimer=1\ncharsetconversion=0\n").arg(lists));
  EXPECT_TRUE(QFileInfo::exists(report + QStringLiteral(".png")));
  EXPECT_GT(lists, 30);
  EXPECT_FALSE(Window->isVisible());
  EXPECT_TRUE(Dialogs.empty());
  EXPECT_TRUE(ApplicationTerminated());
  Window.reset();
  EXPECT_FALSE(TraceLines(QStringLiteral("Logout END")).isEmpty());
}

TEST_F(AppMainTest, CategoryFactsAndMessageClassesAreLoadedAndFactsJoinTheirClassList) {
  StartAdmin();
  ASSERT_FALSE(Window->StartFailed()) << Summary();
  TRDataMan* dm = GetDataMan();
  EXPECT_TRUE(dm->AreClassFactsLoaded(170));
  for (int messageClass : {50, 51, 71}) EXPECT_TRUE(dm->AreClassFactsLoaded(messageClass)) << messageClass;
  // A fixed list whose kind is not registered yet is a placeholder, never a fact-based list.
  EXPECT_EQ(dynamic_cast<TRAdminList_FactBased*>(Window->GetAdminList(7)), nullptr);

  auto* facts = dynamic_cast<TRAdminList_Fact*>(Window->GetAdminList(2));
  auto* categories = dynamic_cast<TRAdminList_FactBased*>(Window->GetAdminList(170));
  ASSERT_TRUE(facts && categories);
  TRAdminObj_Fact* name = facts->FindFact(992);
  ASSERT_NE(name, nullptr);
  const int held = categories->GetFactDefCount();
  Window->DeleteFact(name);
  EXPECT_EQ(categories->GetFactDefCount(), held - 1);
  EXPECT_EQ(categories->GetFactDef(992), nullptr);
  Window->AddNewFact(name);
  EXPECT_EQ(categories->GetFactDef(992), name);

  // A fact of a class whose list is not fact-based.
  TRAdminObj_Fact searchFact(-5, true, facts);
  searchFact.OwningClass = 7;
  Dialogs.clear();
  Window->AddNewFact(&searchFact);
  EXPECT_TRUE(ShownText(QStringLiteral("Class is not factbased"))) << Summary();
}

TEST_F(AppMainTest, TestLoginDefaultsAndNoSplash) {
  AddUser(QStringLiteral("TESTUSER"), {{QStringLiteral("CX_KLS"), 1}});
  Start({QStringLiteral("-user"), FServer->AdminPassword(), QStringLiteral("-nss")});
  ASSERT_FALSE(Window->StartFailed()) << Summary();
  EXPECT_EQ(Window->Caption(), QStringLiteral("Testing(TESTUSER):Configuration Loomstead"));
  EXPECT_TRUE(TraceLines(QStringLiteral("Splash stage: ")).isEmpty());
  EXPECT_TRUE(Window->Initialised());
}

TEST_F(AppMainTest, FailuresEndTheStartUp) {
  const QString ini = FIni;
  const QString userFile = FDir.filePath(QStringLiteral("not-a-folder"));
  QFile(userFile).open(QIODevice::WriteOnly);
  AddUser(QStringLiteral("NOKLS"), {{QStringLiteral("CX_KLS"), 0}});
  AddConfig(QStringLiteral("Closed"), 1);
  ASSERT_TRUE(WriteServerConfig(QStringLiteral("Blank"), TQvgConfigDetails{}, true));
  const struct {
    const char* Name;
    std::function<void()> Arrange;
    QStringList Switches;
    std::function<bool()> Shown;
  } cases[] = {
      {"named settings file missing", [&] { FIni = FDir.filePath(QStringLiteral("none.ini")); },
       {QStringLiteral("-user"), QStringLiteral("admin/")},
       [&] { return ShownMessage(41466, {40}, {QStringLiteral("cx.ini")}); }},
      {"no client section", [&] { FIni = WriteIni(QStringLiteral("[Other]\nx=1\n")); },
       {QStringLiteral("-user"), QStringLiteral("admin/")},
       [&] { return ShownMessage(41467, {40, 207}, {FIni, QStringLiteral("CX Client Details")}); }},
      {"no right to run", [] {}, {QStringLiteral("-user"), QStringLiteral("NOKLS/")},
       [&] { return ShownText(QStringLiteral("You have no right to run")); }},
      {"not enough details", [] {}, {QStringLiteral("-user"), QStringLiteral("admin/"), QStringLiteral("-config"), QStringLiteral("Blank")},
       [&] { return ShownText(QStringLiteral("Login failure: Not enough details to login")); }},
      // The connection has shown why (result 15); the start-up adds nothing.
      {"server not there", [] {}, {QStringLiteral("-user"), QStringLiteral("admin/"), QStringLiteral("-config"), QStringLiteral("Closed")},
       [&] { return ShownText(QStringLiteral("Connection refused")) && !ShownText(QStringLiteral("Login failure")); }},
      {"user folder unusable",
       [&] { FIni = WriteIni(QStringLiteral("[CX Client Details]\nConfigPath=%1\nUserPath=%2\n").arg(FDir.path(), userFile)); },
       {QStringLiteral("-user"), QStringLiteral("admin/")},
       [&] { return ShownText(QStringLiteral("cannot be used")) && ShownText(userFile); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FIni = ini;
    WriteIni(QStringLiteral("[CX Client Details]\nConfigPath=%1\nUserPath=%1/users\n").arg(FDir.path()));
    Dialogs.clear();
    ResetApplicationTerminated();
    c.Arrange();
    Start(c.Switches);
    EXPECT_TRUE(c.Shown()) << Summary();
    ExpectEndedQuietly();
    Window.reset();
    QvgNQW()->nqwDisconnect();
  }
  // The texts of the login results that show a failure.
  EXPECT_EQ(LoginFailureText(13), QStringLiteral("Login failure: UNKNOWN RETURN VALUE"));
  EXPECT_EQ(LoginFailureText(14), QStringLiteral("Login failure: UNKNOWN RETURN VALUE"));
  EXPECT_EQ(LoginFailureText(3), QStringLiteral("Login failure: Not enough details to login"));
  EXPECT_TRUE(LoginFailureText(15).isEmpty());
}

TEST_F(AppMainTest, TypedCharactersOutsideTheCodePageAreReported) {
  FIni = WriteIni(QStringLiteral("[CX Client Details]\nConfigPath=%1\nUserPath=%1/users\nValidateUnicodeInput=1\n")
                      .arg(FDir.path()));
  StartAdmin({QStringLiteral("-nss")});
  ASSERT_FALSE(Window->StartFailed()) << Summary();
  Dialogs.clear();
  QKeyEvent plain(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QCoreApplication::sendEvent(Window->cbxDefaultCategory, &plain);
  EXPECT_TRUE(Dialogs.empty());
  QKeyEvent foreign(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(0x0416)));
  QCoreApplication::sendEvent(Window->cbxDefaultCategory, &foreign);
  EXPECT_TRUE(ShownText(QStringLiteral("cannot be used here"))) << Summary();
  // The hooks go with the window.
  Window.reset();
  Dialogs.clear();
  QWidget other;
  QCoreApplication::sendEvent(&other, &foreign);
  EXPECT_TRUE(Dialogs.empty());
}

TEST_F(AppMainTest, ReadOnlyUserRunsWithTheProfileDefaultCategory) {
  ::AddUser(FServer->DbFile(), "READER", 2);  // the starter read-only profile, default category "General"
  Start({QStringLiteral("-user"), QStringLiteral("READER/")});
  ASSERT_FALSE(Window->StartFailed()) << Summary();
  EXPECT_EQ(DefaultCategoryDisplay, QStringLiteral("General (Profile Default)"));
  EXPECT_EQ(DefaultCategory, QStringLiteral("General"));
  EXPECT_EQ(Window->cbxDefaultCategory->Text(), QStringLiteral("General (Profile Default)"));
}

TEST_F(AppMainTest, AStoredCategoryThatIsGoneClearsBothValues) {
  VantorStringValueWrite(QStringLiteral("Configuration Loomstead"), QStringLiteral("Default Category"),
                         QStringLiteral("Vanished"));
  StartAdmin();
  ASSERT_FALSE(Window->StartFailed()) << Summary();
  EXPECT_TRUE(DefaultCategoryDisplay.isEmpty());
  EXPECT_TRUE(DefaultCategory.isEmpty());
  EXPECT_EQ(Window->cbxDefaultCategory->ItemIndex(), -1);
}

TEST_F(AppMainTest, ToolsFollowTheUsersRights) {
  AddUser(QStringLiteral("PARTIAL"), {{QStringLiteral("CX_KLS"), 2},
                                      {QStringLiteral("KLS_CLA"), 2},
                                      {QStringLiteral("KLS_FAC"), 0},
                                      {QStringLiteral("KLS_SEA"), 1},
                                      {QStringLiteral("KLS_TRIG"), 2},
                                      {QStringLiteral("KLS_IMP"), 1},
                                      {QStringLiteral("KLS_EXP"), 2}});
  Start({QStringLiteral("-user"), QStringLiteral("PARTIAL/"), QStringLiteral("-nss")});
  ASSERT_FALSE(Window->StartFailed()) << Summary();
  EXPECT_TRUE(Window->btnClass->isEnabled());
  EXPECT_FALSE(Window->btnFact->isEnabled());
  EXPECT_TRUE(Window->btnComplexSearch->isEnabled());
  EXPECT_FALSE(Window->btnAudit->isEnabled());
  TdtmConfigMenus* menus = Window->Menus();
  const struct {
    const char* Item;
    bool Enabled;
  } items[] = {{"mnuClassTool", true},     {"mnuFactTool", false},      {"mnuSearchTool", true},
               {"mnuImport", false},       {"mnuExport", true},         {"mnuExternalServiceTool", false},
               {"mnuReportScheduling", false}, {"mnuThesaurusTool", false}, {"mnuApplyPackage", false},
               {"mnuSave", true}};
  for (const auto& item : items) {
    SCOPED_TRACE(item.Item);
    ASSERT_NE(menus->Item(QLatin1String(item.Item)), nullptr);
    EXPECT_EQ(menus->Item(QLatin1String(item.Item))->isEnabled(), item.Enabled);
  }

  // A read-only tool: the caption says so; opening it again brings back the one window.
  Window->CreateConfigTool(7, 0, 0);
  TfrmBaseMaint* search = Window->ActiveConfigTool();
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(search->Caption(), QStringLiteral("Search Tool (Read-Only)"));
  EXPECT_EQ(search->HelpContext, 10010);
  search->showMinimized();
  Window->CreateConfigTool(7, 0, 0);
  EXPECT_EQ(Window->ActiveConfigTool(), search);
  EXPECT_FALSE(search->isMinimized());
  EXPECT_EQ(ToolWindows(), 1);

  // Its bounds are kept under its name when it closes and given back when it opens again.
  search->setGeometry(40, 50, 420, 310);
  search->Close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Window->ActiveConfigTool(), nullptr);
  EXPECT_EQ(VantorIntegerValue(QStringLiteral("Configuration Loomstead\\frmSearch"), QStringLiteral("Width")), 420);
  Window->CreateConfigTool(7, 0, 0);
  ASSERT_NE(Window->ActiveConfigTool(), nullptr);
  EXPECT_EQ(Window->ActiveConfigTool()->size(), QSize(420, 310));

  // Pickers: none for classes without a code, none for a new object of a read-only tool.
  Dialogs.clear();
  EXPECT_EQ(Window->CreateConfigToolExt2(26, 5, 0, nullptr), 0);
  EXPECT_TRUE(ShownMessage(41768));
  Dialogs.clear();
  EXPECT_EQ(Window->CreateConfigToolExt2(7, 0, 0, nullptr), 0);
  EXPECT_TRUE(ShownMessage(41768));

  // A full user's picker: no suffix, on the modal list while it shows, the chosen key back.
  size_t modalWhileShown = 0;
  QString pickerCaption;
  int created = 0;
  Answerer = [&](const DialogRequest& r) {
    modalWhileShown = Window->ModalForms().size();
    pickerCaption = r.Caption;
    return static_cast<int>(mrOk);
  };
  EXPECT_EQ(Window->CreateConfigToolExt2(25, 4, 0, [&](int key) { created = key; }), 4);
  EXPECT_EQ(created, 4);
  EXPECT_EQ(modalWhileShown, 1u);
  EXPECT_EQ(pickerCaption, QStringLiteral("Trigger Tool"));
  EXPECT_TRUE(Window->ModalForms().empty());

  // A window whose constructor throws leaves no window behind, also not on the modal list.
  RegisterToolWindow(25, [](QObject*, int, int, int&, int) -> TfrmBaseMaint* { throw Exception(QStringLiteral("no")); });
  EXPECT_THROW(Window->CreateConfigToolExt2(25, 4, 0, nullptr), Exception);
  EXPECT_THROW(Window->CreateConfigTool(25, 0, 0), Exception);
  RegisterToolWindow(25, {});
  EXPECT_TRUE(Window->ModalForms().empty());
  EXPECT_EQ(ToolWindows(), 1);
}

TEST_F(AppMainTest, F1OpensTheHelpPageOfItsWindowElseTheContents) {
  StartAdmin({QStringLiteral("-nss")});
  ASSERT_FALSE(Window->StartFailed()) << Summary();
  Window->show();
  struct Closer {
    ~Closer() { delete QvafrmWebPage; }
  } closer;
  auto page = [] { return QvafrmWebPage ? QFileInfo(LocalPath(QvafrmWebPage->URL())).fileName() : QString(); };

  // The program's own pages, installed beside it.
  Window->Menus()->Item(QStringLiteral("mnuContents"))->trigger();
  ASSERT_NE(QvafrmWebPage, nullptr);
  EXPECT_EQ(page(), QStringLiteral("index.htm"));
  EXPECT_EQ(QvafrmWebPage->Caption(), QStringLiteral("Configuration Loomstead Help"));
  EXPECT_EQ(QFileInfo(LocalPath(QvafrmWebPage->URL())).absolutePath(),
            QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/../help/d-cx-olh")).absoluteFilePath());
  EXPECT_TRUE(QvafrmWebPage->grab().save(ScreenshotPath(QStringLiteral("help-contents.png"))));

  QTest::keyClick(Window.get(), Qt::Key_F1);
  EXPECT_EQ(page(), QStringLiteral("main-window.htm"));
  Window->CreateConfigTool(70, 0, 0);  // the Icon Tool, with its page
  TfrmBaseMaint* tool = Window->ActiveConfigTool();
  ASSERT_NE(tool, nullptr);
  QTest::keyClick(tool, Qt::Key_F1);
  EXPECT_EQ(page(), QStringLiteral("icon-tool.htm"));
  // A window of the main window without a page of its own: the contents, not its owner's page.
  TForm plain(Window.get());
  QTest::keyClick(&plain, Qt::Key_F1);
  EXPECT_EQ(page(), QStringLiteral("index.htm"));
  // A window that uses F1 itself (as the commit messages window does) keeps it.
  struct OwnF1 : TForm {
    int Taken = 0;
    void keyPressEvent(QKeyEvent* e) override {
      if (e->key() == Qt::Key_F1) ++Taken;
      else TForm::keyPressEvent(e);
    }
  } own;
  own.HelpContext = 10000;
  delete QvafrmWebPage;
  QTest::keyClick(&own, Qt::Key_F1);
  EXPECT_EQ(own.Taken, 1);
  EXPECT_EQ(QvafrmWebPage, nullptr);

  // Every tool's windows have a page.
  for (const auto& manager : Window->FormManagers()) {
    const auto* tool = dynamic_cast<const TRToolFormManager*>(manager.get());
    if (!tool || !tool->Info.Caption) continue;
    SCOPED_TRACE(tool->Info.Caption);
    EXPECT_FALSE(HelpTopicPage(Window->HelpTopic(), tool->Info.Help).isEmpty());
    EXPECT_FALSE(HelpTopicPage(Window->HelpTopic(), tool->Info.ModalHelp).isEmpty());
  }
}

TEST_F(AppMainTest, AWarningOfATerminateCanBeOverridden) {
  StartAdmin({QStringLiteral("-nss")});
  ASSERT_FALSE(Window->StartFailed()) << Summary();
  QString error;
  ASSERT_EQ(DIAG_FailNext(QStringLiteral("KNX_ObjTerminate"), 4, QStringLiteral("Only a warning"), error), 0);
  QString asked;
  Answerer = [&](const DialogRequest& r) {
    if (asked.isEmpty()) asked = r.Text;
    return static_cast<int>(r.Buttons.Contains(mbYes) ? mrYes : mrOk);
  };
  const int before = NewCallLog(QStringLiteral("KNX_ObjTerminate")).size();
  TQvcRPC_ObjTerminate terminate(Window->QvConnection.get());
  terminate.AddParams(3, 50, 0, 0);
  terminate.Call();
  EXPECT_TRUE(asked.contains(QStringLiteral("Only a warning")));
  EXPECT_TRUE(asked.contains(LoadResourceString(40415, false, false)));
  EXPECT_FALSE(TraceLines(QStringLiteral("Overriding warning for RPC <TQvcRPC_ObjTerminate")).isEmpty());
  const QStringList calls = NewCallLog(QStringLiteral("KNX_ObjTerminate")).mid(before);
  ASSERT_EQ(calls.size(), 2);
  EXPECT_TRUE(terminate.OverrideWarnings);
  EXPECT_NE(calls.at(0), calls.at(1));
}

TEST_F(AppMainTest, AFatalExceptionLogsOutAndOffersToEnd) {
  StartAdmin({QStringLiteral("-nss")});
  ASSERT_FALSE(Window->StartFailed()) << Summary();
  // An exception from an event handler reaches the handler, not the event loop.
  QMetaObject::invokeMethod(
      Window.get(), [] { throw EQvgException(QStringLiteral("Handler failed"), 0); }, Qt::QueuedConnection);
  QCoreApplication::processEvents();
  EXPECT_EQ(TraceLines(QStringLiteral("AppException: Handler failed")).size(), 2);
  EXPECT_FALSE(Dialogs.empty());
  // A silent abort stays silent.
  Dialogs.clear();
  Window->AppException(Window.get(), std::make_exception_ptr(EAbort()));
  EXPECT_TRUE(Dialogs.empty());

  Answerer = [](const DialogRequest&) { return static_cast<int>(mrNo); };
  Window->AppException(Window.get(), std::make_exception_ptr(EQvgFatal(QStringLiteral("Fatal failure"), 0)));
  EXPECT_FALSE(TraceLines(QStringLiteral("AppException: Fatal failure")).isEmpty());
  ASSERT_FALSE(Dialogs.empty());
  EXPECT_TRUE(Dialogs.back().Buttons.Contains(mbYes));
  EXPECT_FALSE(Window->QvConnection->LogoutAtShutdown);
  EXPECT_FALSE(Window->QvConnection->IsConnected());
  EXPECT_FALSE(ApplicationTerminated());
  try {
    Window->GetSystemState();
    ADD_FAILURE() << "a request after the fatal error ran";
  } catch (const EQvgFatal& e) {
    EXPECT_EQ(e.MsgNo, 40865);
  }
  Answerer = [](const DialogRequest&) { return static_cast<int>(mrYes); };
  Window->AppException(Window.get(), std::make_exception_ptr(EQvgFatal(QStringLiteral("Fatal again"), 0)));
  EXPECT_TRUE(ApplicationTerminated());
}

// Help as a user meets it: closed from its title bar, F1 and Help > Contents
// open it again; it lies whole on the screen, title bar included; over a
// modal dialog (Import/Export) it opens on that dialog's page as a window of
// the dialog, so in front of it and not blocked by it, and afterwards is a
// window of its own again; the dependency browser has its page.
TEST_F(AppMainTest, HelpOpensAgainAfterItClosedWholeOnTheScreenAndOverAModalDialog) {
  StartAdmin({QStringLiteral("-nss")});
  ASSERT_FALSE(Window->StartFailed()) << Summary();
  Window->show();
  struct Closer {
    ~Closer() { delete QvafrmWebPage; }
  } closer;
  auto page = [] { return QvafrmWebPage ? QFileInfo(LocalPath(QvafrmWebPage->URL())).fileName() : QString(); };
  const std::function<void()> opens[] = {[&] { QTest::keyClick(Window.get(), Qt::Key_F1); },
                                         [&] { Window->Menus()->Item(QStringLiteral("mnuContents"))->trigger(); }};
  for (int round = 0; round < 2; ++round)
    for (const auto& open : opens) {
      SCOPED_TRACE(round);
      open();
      QCoreApplication::processEvents();
      ASSERT_NE(QvafrmWebPage, nullptr);
      EXPECT_TRUE(QvafrmWebPage->isVisible());
      EXPECT_FALSE(page().isEmpty());
      const QRect screen = QvafrmWebPage->screen()->availableGeometry();
      EXPECT_TRUE(screen.contains(QvafrmWebPage->frameGeometry()))
          << QvafrmWebPage->frameGeometry().y() << " " << QvafrmWebPage->frameGeometry().height() << " in "
          << screen.height();
      QvafrmWebPage->close();  // the close box of its title bar
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      EXPECT_EQ(QvafrmWebPage, nullptr);
    }

  {
    TfrmImportExport dialog(Window.get());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    QTest::keyClick(&dialog, Qt::Key_F1);
    ASSERT_NE(QvafrmWebPage, nullptr);
    EXPECT_EQ(page(), QStringLiteral("import-export-runs.htm"));
    EXPECT_EQ(QvafrmWebPage->parentWidget(), &dialog);
    EXPECT_TRUE(QvafrmWebPage->isWindow() && QvafrmWebPage->isVisible());
    dialog.hide();
  }
  QTest::keyClick(DependencyBrowser(), Qt::Key_F1);
  ASSERT_NE(QvafrmWebPage, nullptr);
  EXPECT_EQ(page(), QStringLiteral("dependency-browser.htm"));
  EXPECT_EQ(QvafrmWebPage->parentWidget(), nullptr);
}

// The question names the tool holding the changes and offers to save them:
// Cancel keeps the window, Yes saves and closes, No closes without saving.
TEST_F(AppMainTest, ClosingWithLocksHeldAsksFirstNamingTheToolAndOfferingSave) {
  StartAdmin({QStringLiteral("-nss")});
  ASSERT_FALSE(Window->StartFailed()) << Summary();
  Window->show();
  ASSERT_TRUE(GetDataMan()->LockObject(1, 3));
  Window->ShowPendingChanges();
  Answerer = [](const DialogRequest& r) { return static_cast<int>(r.Buttons.Contains(mbCancel) ? mrCancel : mrOk); };
  Window->Close();
  ASSERT_FALSE(Dialogs.empty());
  EXPECT_TRUE(Dialogs.back().Text.contains(QStringLiteral("Changes are pending in Class and Data Tool")))
      << Dialogs.back().Text.toStdString();
  EXPECT_TRUE(Dialogs.back().Buttons.Contains(mbYes) && Dialogs.back().Buttons.Contains(mbNo));
  EXPECT_TRUE(Window->isVisible());
  EXPECT_TRUE(GetDataMan()->IsLocked(1, 3));

  // Yes saves first: the lock goes with the Save, and the window with it.
  Answerer = [](const DialogRequest& r) { return static_cast<int>(r.Buttons.Contains(mbYes) ? mrYes : mrOk); };
  Window->Close();
  EXPECT_FALSE(GetDataMan()->IsLocked(1, 3));
  EXPECT_FALSE(Window->isVisible());

  // No closes and keeps nothing.
  Window->show();
  ASSERT_TRUE(GetDataMan()->LockObject(1, 3));
  Window->ShowPendingChanges();
  Answerer = [](const DialogRequest& r) { return static_cast<int>(r.Buttons.Contains(mbNo) ? mrNo : mrOk); };
  Window->Close();
  EXPECT_FALSE(Window->isVisible());
}

class RestrictedServerTest : public AppMainTest {
 protected:
  static void SetUpTestSuite() { StartServer({QStringLiteral("--system-state"), QStringLiteral("3")}); }
};

TEST_F(RestrictedServerTest, RestrictedModeIsShownAndAllowsAReload) {
  StartAdmin({QStringLiteral("-nss")});
  ASSERT_FALSE(Window->StartFailed()) << Summary();
  EXPECT_EQ(ServerSystemState, 3);
  EXPECT_EQ(Window->Caption(), QStringLiteral("Testing(admin):Configuration Loomstead [Restricted Mode]"));
  EXPECT_TRUE(Window->btnCompile->isEnabled());
  EXPECT_TRUE(Window->Menus()->Item(QStringLiteral("mnuReloadConfiguration"))->isEnabled());
}

}  // namespace
