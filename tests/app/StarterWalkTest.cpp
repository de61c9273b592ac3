// The starter database as a new user meets it: a user object of each real
// tool opened from the main window, offered for copy and obsolete, locked,
// edited, saved and read back by another session; and every starter object a
// tool lets a user lock and edit (classes, user facts, triggers, rules,
// validations, functions, views, tabs, layouts) saved in one commit per kind.
#include <QApplication>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

#include "src/app/ConfigError.h"
#include "src/app/ConfigLoomstead.h"
#include "src/app/ConfigMenus.h"
#include "src/comm/QvcLockRPCs.h"
#include "src/comp/RConfigObjSet.h"
#include "src/data/RDataMan.h"
#include "src/data/RInterfaceDesign.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgNQW.h"
#include "src/stubs/DiagnosticStubs.h"
#include "src/toolkit/TreeMarks.h"
#include "src/tools/classdata/ClassData.h"
#include "src/tools/fact/FactDef.h"
#include "src/tools/interface/IdtConfigTool.h"
#include "src/tools/layoutbuilder/LayoutBuilder.h"
#include "src/tools/menu/MenuDetails.h"
#include "src/tools/menu/MenuFrames.h"
#include "src/tools/menu/QvaFrmMenu.h"
#include "src/tools/otv/OtvFunctionDetails.h"
#include "src/tools/otv/OtvFunctionFrames.h"
#include "src/tools/otv/QvaFrmOtvFunction.h"
#include "src/tools/parameter/ParamTool.h"
#include "src/tools/rules/QvaFrmBusRule.h"
#include "src/tools/rules/QvaFrmBusValidRule.h"
#include "src/tools/status/StatusTool.h"
#include "src/tools/trigger/QvaFrmTriggeredOp.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/ServerFixture.h"
#include "support/WireSession.h"

namespace {

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

constexpr int ClassOfClasses = 1, ClassOfFacts = 2;

class StarterWalkTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() {
    StartServer({QStringLiteral("--test-hooks")});
    if (HasFatalFailure()) return;
    AddUser(FServer->DbFile(), "reader", 1);
  }
  void SetUp() override {
    RegisterClassTool();
    RegisterFactTool();
    RegisterTriggerTool();
    RegisterOtvFunctionTool();
    RegisterBusRuleTool();
    RegisterValidationTool();
    RegisterInterfaceDesignTool();
    RegisterLayoutBuilderTool();
    YesAnswer = mrYes;
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
    for (int key : {ClassOfClasses, ClassOfFacts, TfrmTriggeredOp::TriggerClass, TfrmOTVFunction::FunctionClass,
                    TfrmBusRule::RuleClass, TfrmBusValidRule::ValidationClass, TfrmConfig::ToolClass,
                    TfrmLayoutBuilder::LayoutClass})
      RegisterToolWindow(key, {});
  }
  // The layout builder, shown modally, is worked by OnBuilder and left with its result.
  int Answer(const DialogRequest& r) override {
    if (auto* builder = dynamic_cast<TfrmLayoutBuilder*>(r.Dialog)) {
      if (OnBuilder) OnBuilder(builder);
      return builder->ModalResult() != mrNone ? builder->ModalResult() : int(mrCancel);
    }
    return MainWindowServerTest::Answer(r);
  }

  // A fresh main window of user with the tool of toolClass open and active.
  TfrmBaseMaint* Open(int toolClass, const QString& user = QStringLiteral("admin")) {
    LogIn({QStringLiteral("-nss")}, user);
    if (HasFatalFailure()) return nullptr;
    Window->show();
    Window->CreateConfigTool(toolClass, 0, 0);
    TfrmBaseMaint* tool = Window->ActiveConfigTool();
    if (tool) Activate(tool);
    return tool;
  }
  static void Activate(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
  }
  static void Select(TTreeNode* node) {
    ASSERT_NE(node, nullptr);
    node->TreeView()->SetSelected(node);
    QApplication::processEvents();
  }
  // Types into an edit and leaves it, as the user does: the tool writes it.
  static void Type(TEdit* edit, const QString& text) {
    ASSERT_NE(edit, nullptr);
    ASSERT_FALSE(edit->ReadOnly()) << edit->objectName().toStdString() << " is writable once locked";
    edit->setFocus();
    edit->SetText(text);
    edit->DoExit();
    QApplication::processEvents();
  }
  void Lock(TfrmBaseMaint* tool) {
    Window->btnLock->click();
    Activate(tool);
  }
  // Save through the main window; true when it let the class's lock go, as a done commit does.
  bool Save(int objClass) {
    Shown.clear();
    Window->btnCommit->click();
    QApplication::processEvents();
    return !GetDataMan()->IsClassLocked(objClass);
  }
  // One value of an object as another session reads it.
  std::string ReadBack(int cls, int key, int attr) {
    const auto values = WireSession::ReadFactsElsewhere(*FServer, "reader", cls, key, {attr});
    if (const auto failed = values.find(0); failed != values.end()) return failed->second;
    const auto value = values.find(attr);
    return value == values.end() ? "none" : value->second;
  }

  // An integer value of an object (a reference's key) as another session reads it; -1 when it reads none.
  int32_t StoredInt(int cls, int key, int attr) {
    WireSession reader;
    std::string error;
    EXPECT_TRUE(reader.Login(*FServer, "reader", error)) << error;
    std::vector<nqw::wire::Value> out;
    const auto in = WireSession::Inputs("KVO_GetFactBased",
                                        {{1, WireSession::Int(reader.SessionId)}, {2, WireSession::Int(1)},
                                         {3, WireSession::Int(cls)}, {4, WireSession::Int(key)},
                                         {7, WireSession::Int(1)}, {8, WireSession::Ints({attr})}});
    int32_t value = -1;
    if (reader.Call("KVO_GetFactBased", in, &out, &error) == 0 && out.at(6).Size() == 1) value = out.at(7).At(0).Int();
    reader.Logout();
    return value;
  }
  // The starter user ANNA (user object AnnaUser) with a login of her own, as the User Tool's save of her
  // password makes it: her operator id is not her user object's key.
  static constexpr int AnnaUser = 101;
  void GiveAnnaALogin() {
    AddUser(FServer->DbFile(), "ANNA", 1);
    ASSERT_NO_FATAL_FAILURE(ExecOnDb(FServer->DbFile(), "INSERT OR IGNORE INTO user_objects(object_key, user_id) "
                                                        "SELECT 101, id FROM users WHERE name = 'ANNA'"));
  }

  std::function<void(TfrmLayoutBuilder*)> OnBuilder;
};

// One row per real tool: how the user reaches a user object near the top of
// its tree (a key above its class's core key limit) and edits a text of it.
struct Walk {
  const char* Tool;
  int ToolClass;
  int ObjClass, Key, Attr;
  // Selects the object in the open tool (again after the lock, which may rebuild the trees).
  std::function<void(TfrmBaseMaint*)> SelectObject;
  // Types the text into the object's field; the layout builder saves it in its own window.
  std::function<void(TfrmBaseMaint*, const QString&)> Edit;
  bool SavedByTool = false;
};

template <class T>
T* As(TfrmBaseMaint* tool) {
  auto* t = dynamic_cast<T*>(tool);
  EXPECT_NE(t, nullptr);
  return t;
}

TEST_F(StarterWalkTest, AUserObjectOfEachToolIsLockedEditedSavedAndReadBack) {
  using namespace idt;
  constexpr int ShipmentLayout = 49001, ShipmentPanel = 49001, GroupCaption = 759;
  const Walk walks[] = {
      {"Class and Data Tool", ClassOfClasses, ClassOfClasses, 2474, 10002,
       [](TfrmBaseMaint* t) {
         auto* tool = As<TfrmClassData>(t);
         tool->SelectNode(tool->tvCurrent->Items().GetFirstNode(), true);
         QApplication::processEvents();
       },
       [](TfrmBaseMaint* t, const QString& text) { Type(As<TfrmClassData>(t)->edtDisplayName, text); }},
      // Customer's first fact after Surname, its naming fact, which cannot be made obsolete.
      {"Fact Tool", ClassOfFacts, ClassOfFacts, 5002, 20002,
       [](TfrmBaseMaint* t) {
         auto* tool = As<TfrmFactDef>(t);
         tool->SelectClassNode(tool->tvCurrent, 500);
         tool->SelectFactNode(tool->tvCurrent, 500, 5002);
       },
       [](TfrmBaseMaint* t, const QString& text) { Type(As<TfrmFactDef>(t)->edtDisplayName, text); }},
      {"Trigger Tool", TfrmTriggeredOp::TriggerClass, TfrmTriggeredOp::TriggerClass, 101, 250002,
       [](TfrmBaseMaint* t) { Select(As<TfrmTriggeredOp>(t)->FindNode(TfrmTriggeredOp::TriggerClass, 101)); },
       [](TfrmBaseMaint* t, const QString& text) { Type(As<TfrmTriggeredOp>(t)->edtDisplayName, text); }},
      {"OTV Function Tool", TfrmOTVFunction::FunctionClass, TfrmOTVFunction::FunctionClass, 102, 805,
       [](TfrmBaseMaint* t) { Select(As<TfrmOTVFunction>(t)->TreeFrame()->tvCurrentTree->Items().GetFirstNode()); },
       [](TfrmBaseMaint* t, const QString& text) { Type(As<TfrmOTVFunction>(t)->DetailsFrame()->edtDescription, text); }},
      {"Business Rule Tool", TfrmBusRule::RuleClass, TfrmBusRule::RuleClass, 101, 210002,
       [](TfrmBaseMaint* t) { Select(As<TfrmBusRule>(t)->FindNode(TfrmBusRule::RuleClass, 101)); },
       [](TfrmBaseMaint* t, const QString& text) { Type(As<TfrmBusRule>(t)->edtDisplayName, text); }},
      {"Validation Tool", TfrmBusValidRule::ValidationClass, TfrmBusValidRule::ValidationClass, 520, 220002,
       [](TfrmBaseMaint* t) { Select(As<TfrmBusValidRule>(t)->FindNode(TfrmBusValidRule::ValidationClass, 520)); },
       [](TfrmBaseMaint* t, const QString& text) { Type(As<TfrmBusValidRule>(t)->edtDisplayName, text); }},
      {"Interface Design Tool", TfrmConfig::ToolClass, ClsView, 3, fact::ViewCaption,
       [](TfrmBaseMaint* t) { Select(As<TfrmConfig>(t)->FindNode(ClsView, 3)); },
       [](TfrmBaseMaint* t, const QString& text) { Type(As<TfrmConfig>(t)->edtViewTab_DisplayName, text); }},
      // Edit Layout of the Interface Design Tool opens the builder on the layout; its Save commits.
      {"Layout Builder", TfrmConfig::ToolClass, ClsGroup, ShipmentPanel, GroupCaption, [](TfrmBaseMaint*) {},
       [this](TfrmBaseMaint* t, const QString& text) {
         OnBuilder = [&](TfrmLayoutBuilder* b) {
           b->show();
           QApplication::processEvents();
           for (int i = 0; i < b->lbxGroups->Count(); ++i)
             if (int(b->lbxGroups->Objects(i)) == ShipmentPanel) {
               b->lbxGroups->SetItemIndex(i);
               b->lbxGroups->OnClick(b->lbxGroups);
             }
           Type(b->edtGrpCaption, text);
           b->btnSave->click();
           b->hide();
         };
         EXPECT_TRUE(As<TfrmConfig>(t)->BuildNewLayout(ShipmentLayout, 0));
         OnBuilder = nullptr;
       },
       true},
  };
  for (const Walk& w : walks) {
    SCOPED_TRACE(w.Tool);
    TfrmBaseMaint* tool = Open(w.ToolClass);
    ASSERT_NE(tool, nullptr);
    TRDataMan* dm = GetDataMan();
    ASSERT_NO_FATAL_FAILURE(w.SelectObject(tool));
    Lock(tool);
    ASSERT_NO_FATAL_FAILURE(w.SelectObject(tool));
    EXPECT_FALSE(dm->IsSystemObject(w.ObjClass, w.Key, true));
    if (!w.SavedByTool) {  // a user object may be copied and made obsolete too
      EXPECT_TRUE(Window->btnCopy->isEnabled());
      EXPECT_TRUE(Window->btnRecycle->isEnabled());
    }
    const QString text = QStringLiteral("Walked %1").arg(w.Key);
    Shown.clear();
    ASSERT_NO_FATAL_FAILURE(w.Edit(tool, text));
    if (w.SavedByTool)
      EXPECT_TRUE(Shown.isEmpty()) << Shown.join(QStringLiteral(" | ")).toStdString();
    else {
      ASSERT_TRUE(dm->IsModified(w.ObjClass, w.Key));
      EXPECT_TRUE(Save(w.ObjClass)) << Shown.join(QStringLiteral(" | ")).toStdString();
    }
    EXPECT_EQ(ReadBack(w.ObjClass, w.Key, w.Attr), text.toStdString());
    ReleaseEdits();
    CloseMainWindow();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
}

// An edit of an object another session holds is refused with the server's
// text as it stands, naming the holder, and a line under it naming the object
// as the tool shows it, with its kind (slip: the refusal named only the keys,
// "The object 105 of class 153", which users cannot tell apart).
TEST_F(StarterWalkTest, ALockRefusedBecauseAnotherSessionHoldsTheObjectNamesIt) {
  RegisterMenuTool();
  RegisterParameterTool();
  RegisterStatusTool();
  struct Restore {
    ~Restore() {
      RegisterToolWindow(TfrmMenu::MenuClass, {});
      RegisterToolWindow(TfrmParam::ParamClass, {});
      RegisterToolWindow(status::FactStateClass, {});
    }
  } restore;
  AddUser(FServer->DbFile(), "holder", 1);
  constexpr int Reload = 105;
  // The object's node in the tool's tree: the name the refusal must give is the one it shows.
  const struct {
    const char* Tool;
    int ToolClass, ObjClass, Key;
    std::function<TTreeNode*(TfrmBaseMaint*)> Node;
    std::function<TEdit*(TfrmBaseMaint*)> Field;
    const char* Kind;
  } rows[] = {
      {"Menu Tool", TfrmMenu::MenuClass, TfrmMenu::MenuClass, Reload,
       [](TfrmBaseMaint* t) { return TMenuTreeListFrame::FindNodeByKey(As<TfrmMenu>(t)->TreeFrame()->tvMainCurrent, Reload); },
       [](TfrmBaseMaint* t) { return As<TfrmMenu>(t)->DetailsFrame()->edtCaption; }, "Menu Item"},
      {"Parameter Tool", TfrmParam::ParamClass, TfrmParam::ParamClass, 101,
       [](TfrmBaseMaint* t) { return As<TfrmParam>(t)->FindNode(TfrmParam::ParamClass, 101); },
       [](TfrmBaseMaint* t) { return As<TfrmParam>(t)->edtDisplayName; }, "Parameter"},
      {"Trigger Tool", TfrmTriggeredOp::TriggerClass, TfrmTriggeredOp::TriggerClass, 101,
       [](TfrmBaseMaint* t) { return As<TfrmTriggeredOp>(t)->FindNode(TfrmTriggeredOp::TriggerClass, 101); },
       [](TfrmBaseMaint* t) { return As<TfrmTriggeredOp>(t)->edtDisplayName; }, "Trigger"},
      {"Class and Data Tool", ClassOfClasses, ClassOfClasses, 500,
       [](TfrmBaseMaint* t) { return As<TfrmClassData>(t)->FindNode(ClassOfClasses, 500); },
       [](TfrmBaseMaint* t) { return As<TfrmClassData>(t)->edtDisplayName; }, "Class"},
      // The Status Tool's Lock takes its classes whole; the status itself is locked by the first change.
      {"Status Tool", status::FactStateClass, status::StatusClass, 101,
       [](TfrmBaseMaint* t) { return As<TfrmFactState>(t)->FindNode(status::StatusClass, 101); },
       [](TfrmBaseMaint* t) { return As<TfrmFactState>(t)->edtDisplayName; }, "Status"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Tool);
    WireSession holder;
    std::string error;
    ASSERT_TRUE(holder.Login(*FServer, "holder", error)) << error;
    ASSERT_EQ(holder.Call("KVO_LockObject", {WireSession::Int(holder.OperatorId), WireSession::Int(r.ObjClass),
                                              WireSession::Int(r.Key)}, nullptr), 0)
        << holder.ErrorText();
    TfrmBaseMaint* tool = Open(r.ToolClass);
    ASSERT_NE(tool, nullptr);
    const auto select = [&] {
      TTreeNode* node = r.Node(tool);
      ASSERT_NE(node, nullptr);
      if (auto* classes = dynamic_cast<TfrmClassData*>(tool)) classes->SelectNode(node, true);
      else Select(node);
      QApplication::processEvents();
    };
    ASSERT_NO_FATAL_FAILURE(select());
    Lock(tool);
    ASSERT_NO_FATAL_FAILURE(select());
    const QString shownName = r.Node(tool)->Text();
    ASSERT_FALSE(shownName.isEmpty());
    Shown.clear();
    ASSERT_NO_FATAL_FAILURE(Type(r.Field(tool), QStringLiteral("Held")));
    const QString server = QStringLiteral("The object %1 of class %2 is locked by holder.").arg(r.Key).arg(r.ObjClass);
    const QStringList refusals = Shown.filter(server);
    ASSERT_EQ(refusals.size(), 1) << Shown.join(QStringLiteral(" | ")).toStdString();
    const QStringList lines = refusals[0].split(u'\n');
    ASSERT_EQ(lines.size(), 2) << refusals[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(server)) << lines[0].toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("%1 \"%2\"").arg(QLatin1String(r.Kind), shownName));
    EXPECT_FALSE(GetDataMan()->IsModified(r.ObjClass, r.Key));
    holder.Logout();
    ReleaseEdits();
    CloseMainWindow();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
  // An object the server no longer has, as it answers a lock of it, is named the same way.
  constexpr int About = 108;
  TfrmBaseMaint* tool = Open(TfrmMenu::MenuClass);
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(TMenuTreeListFrame::FindNodeByKey(As<TfrmMenu>(tool)->TreeFrame()->tvMainCurrent, About)));
  const QString missing = QStringLiteral("<RJ-43003>  The object 108 of class 153 does not exist.");
  QString error;
  ASSERT_EQ(DIAG_FailNext(QStringLiteral("KVO_LockObject"), 1, missing, error), 0) << error.toStdString();
  Shown.clear();
  ASSERT_NO_FATAL_FAILURE(Type(As<TfrmMenu>(tool)->DetailsFrame()->edtCaption, QStringLiteral("Gone")));
  ASSERT_EQ(Shown.size(), 1) << Shown.join(QStringLiteral(" | ")).toStdString();
  const QStringList lines = Shown[0].split(u'\n');
  ASSERT_EQ(lines.size(), 2) << Shown[0].toStdString();
  EXPECT_TRUE(lines[0].endsWith(QStringLiteral("The object 108 of class 153 does not exist."))) << lines[0].toStdString();
  EXPECT_EQ(lines[1], QStringLiteral("Menu Item \"About\""));
  ReleaseEdits();
  CloseMainWindow();
  ASSERT_NO_FATAL_FAILURE(PrepareLogin());

  // A new object the client has no name for yet: the refusal of its key stays the server's text alone.
  tool = Open(TfrmParam::ParamClass);
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_EQ(DIAG_FailNext(QStringLiteral("KVO_LockObject"), 1, QStringLiteral("No new keys today"), error), 0)
      << error.toStdString();
  Shown.clear();
  Window->btnNew->click();
  QApplication::processEvents();
  EXPECT_EQ(Shown.filter(QStringLiteral("No new keys today")), QStringList{QStringLiteral("No new keys today")})
      << Shown.join(QStringLiteral(" | ")).toStdString();
}

// A status is stamped with the user who saved it, not with the one stored before: an edit and a new
// status saved by a second administrator, Anna, name her user object, as her window shows and another
// session reads. While another user's session holds a status, her change of it is refused by name, in
// its fields and in its fact-state grid alike, and her Save writes nothing of it; once that session
// ends she may edit it.
TEST_F(StarterWalkTest, AStatusNamesTheUserWhoSavedItAndIsRefusedWhileAnotherHoldsIt) {
  using namespace status;
  RegisterStatusTool();
  struct Restore {
    ~Restore() { RegisterToolWindow(FactStateClass, {}); }
  } restore;
  ASSERT_NO_FATAL_FAILURE(GiveAnnaALogin());
  AddUser(FServer->DbFile(), "holder", 1);
  constexpr int Logged = 101, Investigating = 102;
  const auto lastModUser = [this](int key) { return StoredInt(StatusClass, key, fkLastModUser); };
  auto* tool = As<TfrmFactState>(Open(FactStateClass, QStringLiteral("ANNA")));
  ASSERT_NE(tool, nullptr);
  // Her login's operator id is not her user object's key.
  ASSERT_NE(QvgNQW()->nqwOperatorGetId(), AnnaUser);
  const int32_t anna = AnnaUser;
  ASSERT_NE(lastModUser(Logged), anna);
  ASSERT_NO_FATAL_FAILURE(Select(tool->FindNode(StatusClass, Logged)));
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool->FindNode(StatusClass, Logged)));
  ASSERT_NO_FATAL_FAILURE(Type(tool->edtDisplayName, QStringLiteral("Logged by Anna")));
  EXPECT_TRUE(Save(StatusClass)) << Shown.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(ReadBack(StatusClass, Logged, fkDisplayName), "Logged by Anna");
  EXPECT_EQ(lastModUser(Logged), anna);
  EXPECT_EQ(tool->edtLastModUser->Text(), QStringLiteral("ANNA"));
  // A new status under Logged's class.
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool->FindNode(StatusClass, Logged)));
  Window->btnNew->click();
  QApplication::processEvents();
  const int made = tool->GetObjectKey();
  ASSERT_GT(made, Investigating);
  EXPECT_TRUE(Save(StatusClass)) << Shown.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(lastModUser(made), anna);

  // Another user's session holds Investigating.
  WireSession holder;
  std::string error;
  ASSERT_TRUE(holder.Login(*FServer, "holder", error)) << error;
  ASSERT_EQ(holder.Call("KVO_LockObject", {WireSession::Int(holder.OperatorId), WireSession::Int(StatusClass),
                                            WireSession::Int(Investigating)}, nullptr), 0)
      << holder.ErrorText();
  const std::string storedName = ReadBack(StatusClass, Investigating, fkDisplayName);
  const int32_t storedUser = lastModUser(Investigating);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool->FindNode(StatusClass, Investigating)));
  const QString refusal = QStringLiteral("The object %1 of class %2 is locked by holder.\nStatus \"Investigating\"")
                              .arg(Investigating)
                              .arg(StatusClass);
  Shown.clear();
  ASSERT_NO_FATAL_FAILURE(Type(tool->edtDisplayName, QStringLiteral("Taken by Anna")));
  EXPECT_EQ(Shown.filter(refusal).size(), 1) << Shown.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(tool->edtDisplayName->Text(), QStringLiteral("Investigating"));
  // The grid's Delete on one of its fact-state rows is refused the same way.
  tool->SelectFactStateRow(tool->GridRowFactState(1), 0);
  ASSERT_GT(tool->CurrentFactState(), 0);
  tool->rsgFactState->setFocus();
  Shown.clear();
  QTest::keyClick(tool->rsgFactState, Qt::Key_Delete);
  QApplication::processEvents();
  EXPECT_EQ(Shown.filter(refusal).size(), 1) << Shown.join(QStringLiteral(" | ")).toStdString();
  TRDataMan* dm = GetDataMan();
  EXPECT_FALSE(dm->IsModified(StatusClass, Investigating));
  EXPECT_FALSE(dm->IsObsolete(FactStateClass, tool->CurrentFactState()));
  Shown.clear();
  Window->btnCommit->click();
  QApplication::processEvents();
  EXPECT_EQ(ReadBack(StatusClass, Investigating, fkDisplayName), storedName);
  EXPECT_EQ(lastModUser(Investigating), storedUser);
  // The holder's session ends: its lock goes with it.
  holder.Logout();
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool->FindNode(StatusClass, Investigating)));
  Shown.clear();
  ASSERT_NO_FATAL_FAILURE(Type(tool->edtDisplayName, QStringLiteral("Taken by Anna")));
  EXPECT_TRUE(Save(StatusClass)) << Shown.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(ReadBack(StatusClass, Investigating, fkDisplayName), "Taken by Anna");
  EXPECT_EQ(lastModUser(Investigating), anna);
}

// Another session saves a status's fact-state rows while this window, locked, shows the rows it read
// before; the window's next change of that status loads the stored rows first and says so, so its Save
// keeps the other session's change beside its own (slip: the complete set of rows travels with each
// save, and a stale picture of it would undo the other's change).
TEST_F(StarterWalkTest, AStatusRowSavedElsewhereIsKeptWhenTheWindowSavesItsOwn) {
  using namespace status;
  RegisterStatusTool();
  struct Restore {
    ~Restore() { RegisterToolWindow(FactStateClass, {}); }
  } restore;
  AddUser(FServer->DbFile(), "holder", 1);
  constexpr int Logged = 101, Title = 17100, Priority = 17102, Reporter = 17103;
  auto* tool = As<TfrmFactState>(Open(FactStateClass));
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool->FindNode(StatusClass, Logged)));
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool->FindNode(StatusClass, Logged)));
  TRDataMan* dm = GetDataMan();
  const auto gridRowOf = [&](int fact) {
    for (int r = 1; r < tool->rsgFactState->RowCount(); ++r)
      if (const int row = tool->GridRowFactState(r); row > 0 && dm->GetObjRefKey(FactStateClass, row, fsFact) == fact)
        return r;
    return -1;
  };
  ASSERT_GT(gridRowOf(Reporter), 0);
  // The other session makes Reporter editable (edit state 1 -> 2) and removes Priority, sending Logged's rows whole.
  {
    WireSession holder;
    std::string error;
    ASSERT_TRUE(holder.Login(*FServer, "holder", error)) << error;
    ASSERT_TRUE(holder.CommitDefine(StatusClass, Logged, "KVO_DefineFactState",
                                    {{2, WireSession::Int(2)},
                                     {3, WireSession::Ints({Logged, Logged})},
                                     {4, WireSession::Ints({Title, Reporter})},
                                     {5, WireSession::Ints({3, 2})},
                                     {6, WireSession::Ints({2, 2})},
                                     {7, WireSession::Ints({0, 0})}},
                                    &error))
        << error;
    holder.Logout();
  }
  // This window removes Title: the first Delete loads the stored status and rows and says so.
  const auto deleteRowOf = [&](int fact) {
    const int r = gridRowOf(fact);
    ASSERT_GT(r, 0) << fact;
    tool->SelectFactStateRow(tool->GridRowFactState(r), 0);
    tool->rsgFactState->setFocus();
    QTest::keyClick(tool->rsgFactState, Qt::Key_Delete);
    QApplication::processEvents();
  };
  Shown.clear();
  ASSERT_NO_FATAL_FAILURE(deleteRowOf(Title));
  EXPECT_EQ(Shown.filter(QStringLiteral("changed by another user")).size(), 1)
      << Shown.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(tool->rsgFactState->GetCellText(2, gridRowOf(Reporter)), tool->EditStateText(2));
  EXPECT_EQ(gridRowOf(Priority), -1);
  ASSERT_NO_FATAL_FAILURE(deleteRowOf(Title));
  EXPECT_TRUE(Save(StatusClass)) << Shown.join(QStringLiteral(" | ")).toStdString();
  // Its own Save leaves the window's copy current: the next change of the status is not taken for another's.
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool->FindNode(StatusClass, Logged)));
  Shown.clear();
  ASSERT_NO_FATAL_FAILURE(Type(tool->edtDescription, QStringLiteral("Logged again")));
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(Save(StatusClass)) << Shown.join(QStringLiteral(" | ")).toStdString();
  // Another session reads Logged's rows: Title gone, Priority too, Reporter as the other session left it.
  WireSession reader;
  std::string error;
  ASSERT_TRUE(reader.Login(*FServer, "reader", error)) << error;
  std::vector<nqw::wire::Value> out;
  ASSERT_EQ(reader.Call("KVO_GetFactStateNames", {WireSession::Int(reader.SessionId)}, &out, &error), 0) << error;
  std::map<int, std::pair<int, int>> rows;  // fact -> (value state, edit state)
  for (size_t i = 0; i < out.at(1).Size(); ++i)
    if (out.at(1).At(i).Int() == Logged) rows[out.at(2).At(i).Int()] = {out.at(3).At(i).Int(), out.at(4).At(i).Int()};
  reader.Logout();
  const std::map<int, std::pair<int, int>> expected{{Reporter, {2, 2}}};
  EXPECT_EQ(rows, expected);
}

// A trigger (a kind the server stamps through its own define) saved by Anna names her user object too,
// not the user of the same number as her login.
TEST_F(StarterWalkTest, ATriggerNamesTheUserWhoSavedIt) {
  constexpr int Trigger = TfrmTriggeredOp::TriggerClass, Key = 101, LastModUserAttr = 250011;
  ASSERT_NO_FATAL_FAILURE(GiveAnnaALogin());
  auto* tool = As<TfrmTriggeredOp>(Open(Trigger, QStringLiteral("ANNA")));
  ASSERT_NE(tool, nullptr);
  ASSERT_NE(QvgNQW()->nqwOperatorGetId(), AnnaUser);
  ASSERT_NO_FATAL_FAILURE(Select(tool->FindNode(Trigger, Key)));
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool->FindNode(Trigger, Key)));
  ASSERT_NO_FATAL_FAILURE(Type(tool->edtDisplayName, QStringLiteral("Watched by Anna")));
  EXPECT_TRUE(Save(Trigger)) << Shown.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(ReadBack(Trigger, Key, 250002), "Watched by Anna");
  EXPECT_EQ(StoredInt(Trigger, Key, LastModUserAttr), AnnaUser);
  EXPECT_EQ(tool->edtLastModUser->Text(), QStringLiteral("ANNA"));
}

// A class the tool lets a user lock and edit can be saved: every current
// starter class, system ones (such as the shared Customer) among them, takes
// a new display name in one lock and one Save, and another session reads
// each back.
TEST_F(StarterWalkTest, EveryStarterClassTheClassToolLetsAUserEditIsSaved) {
  auto* tool = dynamic_cast<TfrmClassData*>(Open(ClassOfClasses));
  ASSERT_NE(tool, nullptr);
  TRDataMan* dm = GetDataMan();
  Lock(tool);
  ASSERT_TRUE(dm->IsClassLocked(ClassOfClasses));
  std::vector<std::pair<int, QString>> edited;
  QStringList names;
  for (TTreeNode* n = tool->tvCurrent->Items().GetFirstNode(); n; n = n->GetNextSibling()) {
    // The tool refuses a second class of a name; the starter data has none either.
    EXPECT_FALSE(names.contains(n->Text(), Qt::CaseInsensitive)) << "two classes named " << n->Text().toStdString();
    names << n->Text();
    tool->SelectNode(n, true);
    QApplication::processEvents();
    const int key = tool->GetObjectKey();
    SCOPED_TRACE(n->Text().toStdString());
    ASSERT_GT(key, 0);
    const QString text = n->Text() + QStringLiteral(" walked");
    ASSERT_NO_FATAL_FAILURE(Type(tool->edtDisplayName, text));
    ASSERT_TRUE(dm->IsModified(ClassOfClasses, key));
    edited.emplace_back(key, text);
  }
  ASSERT_GT(edited.size(), 40u);
  ASSERT_TRUE(std::any_of(edited.begin(), edited.end(), [](const auto& e) { return e.first == 500; }))
      << "the shared Customer class";
  EXPECT_TRUE(Save(ClassOfClasses)) << Shown.join(QStringLiteral(" | ")).toStdString();
  WireSession reader;
  std::string error;
  ASSERT_TRUE(reader.Login(*FServer, "reader", error)) << error;
  for (const auto& [key, text] : edited) {
    std::map<int32_t, std::string> values;
    ASSERT_TRUE(reader.ReadFacts(ClassOfClasses, key, {10002}, values, &error)) << error;
    EXPECT_EQ(values[10002], text.toStdString()) << key;
  }
  reader.Logout();
}

// The same for every current user object the Trigger, Business Rule and
// Validation Tools show, and the views, tabs and layouts of
// the Interface Design Tool: each kind takes a new text in one lock and one
// Save, and another session reads each back.
TEST_F(StarterWalkTest, EveryUserObjectOfTheRuleTriggerAndInterfaceToolsIsSaved) {
  using namespace idt;
  const struct {
    const char* Tool;
    int ToolClass, ObjClass, Attr;
    std::function<TEdit*(TfrmBaseMaint*)> Field;
  } sweeps[] = {
      {"Trigger Tool", TfrmTriggeredOp::TriggerClass, TfrmTriggeredOp::TriggerClass, 250002,
       [](TfrmBaseMaint* t) { return As<TfrmTriggeredOp>(t)->edtDisplayName; }},
      {"Business Rule Tool", TfrmBusRule::RuleClass, TfrmBusRule::RuleClass, 210002,
       [](TfrmBaseMaint* t) { return As<TfrmBusRule>(t)->edtDisplayName; }},
      {"Validation Tool", TfrmBusValidRule::ValidationClass, TfrmBusValidRule::ValidationClass, 220002,
       [](TfrmBaseMaint* t) { return As<TfrmBusValidRule>(t)->edtDisplayName; }},
      {"Interface Design Tool: views", TfrmConfig::ToolClass, ClsView, fact::ViewCaption,
       [](TfrmBaseMaint* t) { return As<TfrmConfig>(t)->edtViewTab_DisplayName; }},
      {"Interface Design Tool: tabs", TfrmConfig::ToolClass, ClsTab, fact::TabDescription,
       [](TfrmBaseMaint* t) { return As<TfrmConfig>(t)->edtTabsTab_Description; }},
      {"Interface Design Tool: layouts", TfrmConfig::ToolClass, ClsLayout, fact::LayoutDescription,
       [](TfrmBaseMaint* t) { return As<TfrmConfig>(t)->edtLayoutTab_Description; }},
  };
  for (const auto& s : sweeps) {
    SCOPED_TRACE(s.Tool);
    auto* tool = dynamic_cast<TfrmMaint*>(Open(s.ToolClass));
    ASSERT_NE(tool, nullptr);
    TRDataMan* dm = GetDataMan();
    auto expandAll = [tool] {
      for (TTreeNode* n = tool->tvCurrent->Items().GetFirstNode(); n; n = n->GetNext()) n->SetExpanded(true);
      QApplication::processEvents();
    };
    expandAll();
    // The current user objects the tree shows (a hidden switch keeps the rules of static classes out).
    std::vector<int> keys;
    int key = 0;
    dm->ObjIterInit(s.ObjClass, key);
    while (dm->ObjIterNext(s.ObjClass, key))
      if (!dm->IsObsolete(s.ObjClass, key) && !dm->IsSystemObject(s.ObjClass, key, true) &&
          tool->FindNode(s.ObjClass, key))
        keys.push_back(key);
    ASSERT_FALSE(keys.empty());
    // Locked with the first one selected, as the user locks what the tree shows.
    ASSERT_NO_FATAL_FAILURE(Select(tool->FindNode(s.ObjClass, keys.front())));
    Lock(tool);
    expandAll();
    for (int k : keys) {
      SCOPED_TRACE(k);
      ASSERT_NO_FATAL_FAILURE(Select(tool->FindNode(s.ObjClass, k)));
      ASSERT_NO_FATAL_FAILURE(Type(s.Field(tool), QStringLiteral("Swept %1").arg(k)));
      ASSERT_TRUE(dm->IsModified(s.ObjClass, k));
    }
    EXPECT_TRUE(Save(s.ObjClass)) << Shown.join(QStringLiteral(" | ")).toStdString();
    for (int k : keys) EXPECT_EQ(ReadBack(s.ObjClass, k, s.Attr), QStringLiteral("Swept %1").arg(k).toStdString()) << k;
    ReleaseEdits();
    CloseMainWindow();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
}

// Every current user fact the Fact Tool shows takes a new display name in
// one lock and one Save (the tool checks each whole fact as it is left, a
// reference for its identity fact among the rest); another session reads
// each back.
TEST_F(StarterWalkTest, EveryUserFactTheFactToolShowsIsSaved) {
  auto* tool = dynamic_cast<TfrmFactDef*>(Open(ClassOfFacts));
  ASSERT_NE(tool, nullptr);
  TRDataMan* dm = GetDataMan();
  Lock(tool);
  std::vector<std::pair<int, int>> facts;  // (class, fact)
  for (TTreeNode* n = tool->tvCurrent->Items().GetFirstNode(); n; n = n->GetNextSibling()) {
    const int cls = static_cast<int>(n->Data());
    n->Expand(false);
    for (int i = 0; i < n->Count(); ++i) {
      const int fact = static_cast<int>(n->Item(i)->Data());
      if (!dm->IsObsolete(ClassOfFacts, fact) && !dm->IsSystemObject(ClassOfFacts, fact, true))
        facts.emplace_back(cls, fact);
    }
  }
  ASSERT_GT(facts.size(), 100u);
  QStringList refused;
  for (const auto& [cls, fact] : facts) {
    SCOPED_TRACE(fact);
    Shown.clear();
    tool->SelectClassNode(tool->tvCurrent, cls);
    tool->SelectFactNode(tool->tvCurrent, cls, fact);
    if (tool->GetObjectKey() != fact) {  // the fact before was refused as it was left
      refused << QStringLiteral("%1: %2").arg(fact).arg(Shown.join(u'|'));
      break;
    }
    ASSERT_NO_FATAL_FAILURE(Type(tool->edtDisplayName, QStringLiteral("Swept %1").arg(fact)));
    ASSERT_TRUE(dm->IsModified(ClassOfFacts, fact));
  }
  ASSERT_TRUE(refused.isEmpty()) << refused.join(u'\n').toStdString();
  EXPECT_TRUE(Save(ClassOfFacts)) << Shown.join(QStringLiteral(" | ")).toStdString();
  WireSession reader;
  std::string error;
  ASSERT_TRUE(reader.Login(*FServer, "reader", error)) << error;
  for (const auto& [cls, fact] : facts) {
    std::map<int32_t, std::string> values;
    ASSERT_TRUE(reader.ReadFacts(ClassOfFacts, fact, {20002}, values, &error)) << error;
    EXPECT_EQ(values[20002], QStringLiteral("Swept %1").arg(fact).toStdString()) << fact;
  }
  reader.Logout();
}

// Every function of the OTV Function Tool's user page takes a new
// description in one lock and one Save; another session reads each back.
TEST_F(StarterWalkTest, EveryUserFunctionIsSaved) {
  auto* tool = dynamic_cast<TfrmOTVFunction*>(Open(TfrmOTVFunction::FunctionClass));
  ASSERT_NE(tool, nullptr);
  TRDataMan* dm = GetDataMan();
  Lock(tool);
  std::vector<int> keys;
  for (TTreeNode* n = tool->TreeFrame()->tvCurrentTree->Items().GetFirstNode(); n; n = n->GetNextSibling()) {
    SCOPED_TRACE(n->Text().toStdString());
    ASSERT_NO_FATAL_FAILURE(Select(n));
    const int key = tool->TreeFrame()->GetObjectKey();
    ASSERT_GT(key, 0);
    ASSERT_NO_FATAL_FAILURE(Type(tool->DetailsFrame()->edtDescription, QStringLiteral("Swept %1").arg(key)));
    ASSERT_TRUE(dm->IsModified(TfrmOTVFunction::FunctionClass, key));
    keys.push_back(key);
  }
  ASSERT_FALSE(keys.empty());
  EXPECT_TRUE(Save(TfrmOTVFunction::FunctionClass)) << Shown.join(QStringLiteral(" | ")).toStdString();
  for (int key : keys)
    EXPECT_EQ(ReadBack(TfrmOTVFunction::FunctionClass, key, 805), QStringLiteral("Swept %1").arg(key).toStdString());
}

}  // namespace

namespace {

// Save through the main window after each way a user leaves work behind: the
// tool closed from its title bar with its changes pending (two tools, one
// reopened meanwhile), a Save the server refuses, and the next Save. Each
// Save either stores the changes or says why not; none does nothing.
TEST_F(StarterWalkTest, SaveStoresChangesLeftByClosedToolsAndAfterARefusedSave) {
  constexpr int Trigger = TfrmTriggeredOp::TriggerClass, Rule = TfrmBusRule::RuleClass;
  TfrmBaseMaint* trigger = Open(Trigger);
  ASSERT_NE(trigger, nullptr);
  TRDataMan* dm = GetDataMan();
  Lock(trigger);
  ASSERT_NO_FATAL_FAILURE(Select(As<TfrmTriggeredOp>(trigger)->FindNode(Trigger, 101)));
  ASSERT_NO_FATAL_FAILURE(Type(As<TfrmTriggeredOp>(trigger)->edtDisplayName, QStringLiteral("Left open")));
  trigger->close();  // the title bar's close box
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(dm->IsModified(Trigger, 101));
  EXPECT_TRUE(Window->Caption().contains(QStringLiteral("Trigger Tool"))) << Window->Caption().toStdString();

  // Another tool edited and closed too; the first one reopened and left open.
  Window->CreateConfigTool(Rule, 0, 0);
  TfrmBaseMaint* rules = Window->ActiveConfigTool();
  ASSERT_NE(rules, nullptr);
  Activate(rules);
  Lock(rules);
  ASSERT_NO_FATAL_FAILURE(Select(As<TfrmBusRule>(rules)->FindNode(Rule, 101)));
  ASSERT_NO_FATAL_FAILURE(Type(As<TfrmBusRule>(rules)->edtDisplayName, QStringLiteral("Closed too")));
  rules->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  Window->CreateConfigTool(Trigger, 0, 0);
  ASSERT_NE(Window->ActiveConfigTool(), nullptr);
  EXPECT_TRUE(Save(Trigger)) << Shown.join(QStringLiteral(" | ")).toStdString();
  EXPECT_FALSE(dm->IsClassLocked(Rule));
  EXPECT_EQ(ReadBack(Trigger, 101, 250002), "Left open");
  EXPECT_EQ(ReadBack(Rule, 101, 210002), "Closed too");
  EXPECT_TRUE(Window->PendingChangesText().isEmpty());

  // A Save the server refuses keeps the change and says so; the next one stores it.
  Window->CreateConfigTool(Rule, 0, 0);
  rules = Window->ActiveConfigTool();
  ASSERT_NE(rules, nullptr);
  Activate(rules);
  Lock(rules);
  ASSERT_NO_FATAL_FAILURE(Select(As<TfrmBusRule>(rules)->FindNode(Rule, 101)));
  ASSERT_NO_FATAL_FAILURE(Type(As<TfrmBusRule>(rules)->edtDisplayName, QStringLiteral("Refused once")));
  const QString define = ServerVersionAtLeast(QStringLiteral("7.00.05.00")) ? QStringLiteral("KVO_DefineBusinessRuleEx2")
                                                                            : QStringLiteral("KVO_DefineBusinessRule");
  QString diagError;
  ASSERT_EQ(DIAG_FailNext(define, 1, QStringLiteral("Rule refused"), diagError), 0) << diagError.toStdString();
  EXPECT_FALSE(Save(Rule));
  ASSERT_NE(Window->ErrorForm(), nullptr);
  QStringList rows;
  for (int i = 0; i < Window->ErrorForm()->RowCount(); ++i) rows << Window->ErrorForm()->RowText(i, 3);
  EXPECT_TRUE(rows.contains(QStringLiteral("Rule refused"))) << rows.join(u'|').toStdString();
  EXPECT_TRUE(dm->IsModified(Rule, 101));
  rules->close();  // closed with the refused change pending
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(Save(Rule)) << Shown.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(ReadBack(Rule, 101, 210002), "Refused once");
}

// A Save the server refuses for one object of many names that object as its
// tool shows it, with its kind, under the server's text as it stands, in the
// message and in the commit's messages; a double click on that message brings
// the object up in its tool (opened again when it was closed), Undo there takes
// back its change alone, and the next Save stores the other tool's change
// (slip: the refusal named only "The object 101 of class 21", and only Cancel,
// dropping every tool's changes, got the user out).
TEST_F(StarterWalkTest, ASaveRefusedForOneObjectNamesItAndUndoOnItLetsTheRestBeSaved) {
  constexpr int Trigger = TfrmTriggeredOp::TriggerClass, Rule = TfrmBusRule::RuleClass;
  const std::string ruleBefore = ReadBack(Rule, 101, 210002);
  const struct {
    const char* Case;
    bool NewRule, CloseTool;
  } cases[] = {
      {"a rule of the open tool", false, false},
      {"a rule of a closed tool", false, true},
      {"a new rule (a copy)", true, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    const QString kept = QStringLiteral("Kept %1").arg(++n);
    TfrmBaseMaint* trigger = Open(Trigger);
    ASSERT_NE(trigger, nullptr);
    TRDataMan* dm = GetDataMan();
    Lock(trigger);
    ASSERT_NO_FATAL_FAILURE(Select(As<TfrmTriggeredOp>(trigger)->FindNode(Trigger, 101)));
    ASSERT_NO_FATAL_FAILURE(Type(As<TfrmTriggeredOp>(trigger)->edtDisplayName, kept));
    Window->CreateConfigTool(Rule, 0, 0);
    auto* rules = As<TfrmBusRule>(Window->ActiveConfigTool());
    ASSERT_NE(rules, nullptr);
    Activate(rules);
    Lock(rules);
    int key = 101;
    ASSERT_NO_FATAL_FAILURE(Select(rules->FindNode(Rule, key)));
    if (c.NewRule) {
      Window->btnCopy->click();
      QApplication::processEvents();
      if (rules->tvCurrent->IsEditing()) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      QApplication::processEvents();
      key = rules->GetObjectKey();
      ASSERT_TRUE(dm->IsCreated(Rule, key)) << key;
    } else {
      ASSERT_NO_FATAL_FAILURE(Type(rules->edtDisplayName, QStringLiteral("Lock lost")));
    }
    const QString shownName = rules->FindNode(Rule, key)->Text();
    ASSERT_FALSE(shownName.isEmpty());
    // The rule's lock goes on the server behind the tool's back.
    TQvcRPC_ReleaseObject release(Window->QvConnection.get(), Rule, key, false);
    release.Call();
    ASSERT_TRUE(release.Succeeded());
    if (c.CloseTool) {
      rules->close();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    EXPECT_FALSE(Save(Rule));
    const QString server = QStringLiteral("The object %1 of class %2 is not locked by this session.").arg(key).arg(Rule);
    const QStringList refusals = Shown.filter(server);
    ASSERT_EQ(refusals.size(), 1) << Shown.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(refusals[0].section(u'\n', 1).toStdString(), "Business Rule \"" + shownName.toStdString() + '"');
    TfrmConfigError* messages = Window->ErrorForm();
    ASSERT_NE(messages, nullptr);
    int row = 0;
    while (row < messages->RowCount() && !messages->RowText(row, 3).contains(server)) ++row;
    ASSERT_LT(row, messages->RowCount());
    EXPECT_EQ(messages->RowText(row, 1).toStdString(), "Business Rule");
    EXPECT_EQ(messages->RowText(row, 2).toStdString(), shownName.toStdString());

    // The user goes to the rule from its message and takes its change back.
    QTreeWidgetItem* item = messages->lvErrors->topLevelItem(row);
    const QPoint at = messages->lvErrors->visualItemRect(item).center();
    QTest::mouseClick(messages->lvErrors->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(messages->lvErrors->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
    rules = dynamic_cast<TfrmBusRule*>(Window->ActiveConfigTool());
    ASSERT_NE(rules, nullptr) << "the rule's tool came up";
    EXPECT_EQ(rules->GetObjectKey(), key);
    Activate(rules);
    Window->btnUndo->click();
    QApplication::processEvents();
    EXPECT_FALSE(dm->IsModified(Rule, key));
    if (c.NewRule) {
      EXPECT_TRUE(dm->ObjNotFound(Rule, key)) << "the copy is gone";
    }
    EXPECT_TRUE(dm->IsModified(Trigger, 101));
    EXPECT_TRUE(Save(Trigger)) << Shown.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(ReadBack(Trigger, 101, 250002), kept.toStdString());
    EXPECT_EQ(ReadBack(Rule, 101, 210002), ruleBefore);
    // Nothing of the refusal is left behind: another session locks both.
    WireSession other;
    std::string error;
    ASSERT_TRUE(other.Login(*FServer, "reader", error)) << error;
    for (const int cls : {Trigger, Rule})
      EXPECT_EQ(other.Call("KVO_LockObject", {WireSession::Int(other.OperatorId), WireSession::Int(cls),
                                              WireSession::Int(101)}, nullptr), 0)
          << cls << ' ' << other.ErrorText();
    other.Logout();
    ReleaseEdits();
    CloseMainWindow();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
}

// A refusal whose text names an object this session does not hold (another
// key, a class the client does not know, a key past any number) is shown as
// the server sent it, alone, and its message leads nowhere; the change stays
// and the next Save stores it.
TEST_F(StarterWalkTest, ARefusalNamingAnObjectTheClientDoesNotHoldIsTheServersTextAlone) {
  constexpr int Rule = TfrmBusRule::RuleClass;
  auto* rules = As<TfrmBusRule>(Open(Rule));
  ASSERT_NE(rules, nullptr);
  Lock(rules);
  ASSERT_NO_FATAL_FAILURE(Select(rules->FindNode(Rule, 101)));
  ASSERT_NO_FATAL_FAILURE(Type(rules->edtDisplayName, QStringLiteral("Still mine")));
  const QString define = ServerVersionAtLeast(QStringLiteral("7.00.05.00")) ? QStringLiteral("KVO_DefineBusinessRuleEx2")
                                                                            : QStringLiteral("KVO_DefineBusinessRule");
  for (const char* object : {"The object 4711 of class 21", "The object 101 of class 30000",
                             "The object 99999999999 of class 21", "The object 101 of class 21x"}) {
    SCOPED_TRACE(object);
    const QString server = QStringLiteral("<RJ-43002>  %1 is not locked by this session.").arg(QLatin1String(object));
    QString error;
    ASSERT_EQ(DIAG_FailNext(define, 1, server, error), 0) << error.toStdString();
    EXPECT_FALSE(Save(Rule));
    const QStringList refusals = Shown.filter(QLatin1String(object));
    ASSERT_EQ(refusals.size(), 1) << Shown.join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(refusals[0].contains(u'\n')) << refusals[0].toStdString();
    TfrmConfigError* messages = Window->ErrorForm();
    ASSERT_NE(messages, nullptr);
    int row = 0;
    while (row < messages->RowCount() && !messages->RowText(row, 3).contains(QLatin1String(object))) ++row;
    ASSERT_LT(row, messages->RowCount());
    EXPECT_EQ((messages->RowText(row, 1) + messages->RowText(row, 2)).toStdString(), "");
    QTreeWidgetItem* item = messages->lvErrors->topLevelItem(row);
    const QPoint at = messages->lvErrors->visualItemRect(item).center();
    Shown.clear();
    QTest::mouseClick(messages->lvErrors->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(messages->lvErrors->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(Window->ActiveConfigTool(), rules);
    EXPECT_TRUE(GetDataMan()->IsModified(Rule, 101));
  }
  EXPECT_TRUE(Save(Rule)) << Shown.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(ReadBack(Rule, 101, 210002), "Still mine");
}

// A mark belongs to a class and a key together: rule 101 locked and changed
// marks its own node, not the node of class 101 ("District") that stands
// over other rules in the same tree.
TEST_F(StarterWalkTest, LockAndChangeMarksBelongToTheNodesClassAndKey) {
  constexpr int Rule = TfrmBusRule::RuleClass, District = 101;
  auto* tool = dynamic_cast<TfrmBusRule*>(Open(Rule));
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool->FindNode(Rule, 101)));
  ASSERT_NO_FATAL_FAILURE(Type(tool->edtDisplayName, QStringLiteral("Marked")));
  TTreeNode* classNode = nullptr;
  for (TTreeNode* n = tool->tvCurrent->Items().GetFirstNode(); n; n = n->GetNextSibling())
    if (int(n->Data()) == District) classNode = n;
  ASSERT_NE(classNode, nullptr) << "the class District over its rules";
  EXPECT_EQ(NodeMarksOf(tool->tvCurrent, tool->FindNode(Rule, 101)), (TNodeMarks{true, true}));
  EXPECT_EQ(NodeMarksOf(tool->tvCurrent, classNode), TNodeMarks{});
}

// Cancel gives back what this session holds: it is on while something is pending and off otherwise, the
// button and the menu item alike (slip: Cancel always on, so a click seems to do something with nothing to
// cancel). The Data page of a class with rows: opening it holds nothing; its Lock holds the rows; Save and
// Cancel give them back. A lock a tool took without telling the window is seen by the click and the key.
TEST_F(StarterWalkTest, CancelIsOnOnlyWhileSomethingIsPending) {
  auto* tool = As<TfrmClassData>(Open(ClassOfClasses));
  ASSERT_NE(tool, nullptr);
  QAction* cancelItem = Window->Menus()->Item(QStringLiteral("mnuCancel"));
  auto cancelOn = [&] {
    EXPECT_EQ(cancelItem->isEnabled(), Window->btnCancel->isEnabled());
    return Window->btnCancel->isEnabled();
  };
  EXPECT_FALSE(cancelOn()) << "the tool opened";

  // The first class whose Data page shows its rows.
  int dataClass = 0;
  for (TTreeNode* n = tool->tvCurrent->Items().GetFirstNode(); n && !dataClass; n = n->GetNextSibling()) {
    tool->SelectNode(n, true);
    QApplication::processEvents();
    if (tool->tabData->TabVisible()) dataClass = tool->GetObjectKey();
  }
  ASSERT_GT(dataClass, 0);
  tool->pgcDetail->SetActivePage(tool->tabData);
  tool->pgcDetailChange();
  QApplication::processEvents();
  ASSERT_TRUE(tool->ObjSet->Active());
  EXPECT_FALSE(cancelOn()) << "the Data page opened";
  EXPECT_EQ(Window->PendingChangesText(), QString());

  for (const bool save : {true, false}) {
    SCOPED_TRACE(save ? "Save" : "Cancel");
    Lock(tool);
    ASSERT_TRUE(GetDataMan()->IsClassLocked(dataClass));
    EXPECT_TRUE(cancelOn()) << "the rows locked";
    (save ? Window->btnCommit : Window->btnCancel)->click();
    QApplication::processEvents();
    EXPECT_FALSE(GetDataMan()->IsClassLocked(dataClass)) << Shown.join(u'|').toStdString();
    EXPECT_FALSE(cancelOn());
    EXPECT_EQ(Window->PendingChangesText(), QString());
  }

  // A lock the window was not told of: the user's click on Cancel, and the Ctrl+R key, still find it.
  for (const bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "Ctrl+R" : "a click");
    ASSERT_TRUE(GetDataMan()->LockObject(ClassOfClasses, dataClass));
    if (byKey) {
      Activate(tool);
      QTest::keyClick(tool->trvStruct, Qt::Key_R, Qt::ControlModifier);
    } else {
      QTest::mouseClick(Window->btnCancel, Qt::LeftButton);
    }
    QApplication::processEvents();
    EXPECT_FALSE(GetDataMan()->IsLocked(ClassOfClasses, dataClass));
    EXPECT_FALSE(cancelOn());
  }
}

}  // namespace
