// The Class and Data Tool's commands through the real main window on
// corvex-server: New and Copy of a class saved and read back by a new
// session, the refusals that leave nothing half made, Undo of classes and of
// Data-page rows, Lock on the Data page, Cut and Paste in a cell editor, the
// commit check of shared classes, Refresh while another tool is active, and
// showing what a commit error names.
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include "src/shared/global/QvgGlobals.h"
#include "src/stubs/DiagnosticStubs.h"
#include "support/WireSession.h"
#include "tools/classdata/ClassToolServerTest.h"

namespace {

using namespace factkeys;
using W = WireSession;

constexpr int ParamClass = 8;
// Starter data: Order with its link fact (seed_classcmd.cpp), StockItem's rows (seed_classdata.cpp),
// the shared Contact (seed_class_tool.cpp) and the configuration class ShipmentSettings (seed_validations.cpp).
constexpr int OrderClass = 1545, OrderCustomer = 15451, OrderCustomerLink = 15452;
constexpr int StockClass = 1520, StockName = 15200, StockQuantity = 15204, Anchor = 1, Bolt = 2, Knife = 11;
constexpr int ContactClass = 511, ShipmentSettings = 523;
// Security groups this suite adds: 50011 is no group.
constexpr int LoneGroup = 50010, OtherGroup = 50019;

class ClassCommandsTest : public ClassToolServerTest {
 protected:
  static void SetUpTestSuite() {
    StartServer({QStringLiteral("--test-hooks")});
    if (HasFatalFailure()) return;
    AddUser(FServer->DbFile(), "editor", 1);  // a second session's user
    ExecOnDb(FServer->DbFile(),
             "INSERT INTO objects(class_key, object_key, last_update) VALUES (54, 50010, 46000.5), (54, 50019, 46000.5);"
             "INSERT INTO object_values(class_key, object_key, attr, value) VALUES"
             " (54, 50010, 635, 'Lone Group'), (54, 50019, 635, 'Other Group');");
  }

  // The tool opened as the tool bar's button opens it (the main window then knows it as the class tool).
  TfrmClassData* OpenFromToolBar() {
    EXPECT_NO_FATAL_FAILURE(LogIn());
    if (!Window) return nullptr;
    Window->show();
    QObject button;
    button.setProperty("Tag", ClassClass);
    Window->ToolSelect(&button);
    auto* tool = dynamic_cast<TfrmClassData*>(Window->ActiveConfigTool());
    if (tool) Activate(tool);
    return tool;
  }
  static int ClassByName(const QString& name) { return GetDataMan()->FindObjByName(ClassClass, name, false); }
  // The facts of a class by their system codes.
  static std::map<int, int> FactsByCode(int classKey) {
    TRDataMan* dm = GetDataMan();
    std::map<int, int> facts;
    int cursor = 0, fact = 0;
    dm->FactIterInit(classKey, cursor);
    while (dm->FactIterNext(classKey, cursor, fact)) facts[dm->GetObjIntVal(FactClass, fact, fkSystemCode)] = fact;
    return facts;
  }
  static std::map<QString, int> FactsByName(int classKey) {
    TRDataMan* dm = GetDataMan();
    std::map<QString, int> facts;
    int cursor = 0, fact = 0;
    dm->FactIterInit(classKey, cursor);
    while (dm->FactIterNext(classKey, cursor, fact)) {
      QString name;
      dm->GetObjectName(FactClass, fact, name);
      facts[name] = fact;
    }
    return facts;
  }
  // Objects of a class made in this session.
  static int CreatedCount(int classKey) {
    TRDataMan* dm = GetDataMan();
    int count = 0, key = 0;
    dm->ObjIterInit(classKey, key);
    while (dm->ObjIterNext(classKey, key)) count += dm->IsCreated(classKey, key) ? 1 : 0;
    return count;
  }
};

// New three times, then Save: the third class is New_Class_3, made as the command makes it, and a new session reads
// it back with its nine system facts and its This_ parameter.
TEST_F(ClassCommandsTest, NewMakesAClassWithItsSystemFactsAndParameterAndASecondSessionReadsItBack) {
  TfrmClassData* tool = OpenFromToolBar();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, QStringLiteral("Order")));
  Window->Lock();
  TRDataMan* dm = GetDataMan();
  for (int i = 0; i < 3; ++i) Window->New();
  const int cls = ClassByName(QStringLiteral("New_Class_3"));
  ASSERT_GT(cls, 0) << Shown.join('|').toStdString();
  EXPECT_GT(ClassByName(QStringLiteral("New_Class")), 0);
  EXPECT_GT(ClassByName(QStringLiteral("New_Class_2")), 0);
  // The new class is the one shown, its node in the Current tree.
  EXPECT_EQ(tool->GetObjectKey(), cls);
  ASSERT_NE(Node(tool->tvCurrent, QStringLiteral("New_Class_3")), nullptr);
  EXPECT_TRUE(Node(tool->tvCurrent, QStringLiteral("New_Class_3"))->Selected());

  auto checkClass = [&](int key, bool sameSession) {
    EXPECT_EQ(dm->GetObjIntVal(ClassClass, key, 10017), 27);
    EXPECT_EQ(Str(ClassClass, key, 10002), QStringLiteral("New_Class_3"));
    EXPECT_EQ(Str(ClassClass, key, 10007), QStringLiteral("New_Class_3 Description"));
    EXPECT_EQ(Str(ClassClass, key, 10004), QStringLiteral("ObjKey"));
    // Groups 1, 2, 5, 6 and 9 are in the box: the smallest is 1 and group 2 exists.
    EXPECT_EQ(Ref(ClassClass, key, 10003), 2);
    std::map<QString, int> facts = FactsByName(key);
    const std::pair<int, const char*> expected[] = {
        {243, "Name"},         {246, "Last_Update"},  {247, "Obsolete_Date"}, {248, "Expression"},
        {249, "Security_Group"}, {256, "Categories"}, {257, "Version_Str"},   {258, "Last_Modified"},
        {259, "Last_Mod_User"}};
    EXPECT_EQ(facts.size(), std::size(expected));
    for (const auto& [code, name] : expected) {
      ASSERT_TRUE(facts.count(QLatin1String(name))) << name;
      if (sameSession) {
        EXPECT_EQ(dm->GetObjIntVal(FactClass, facts[QLatin1String(name)], fkSystemCode), code) << name;
      }
    }
    const int nameFact = facts[QStringLiteral("Name")], groupFact = facts[QStringLiteral("Security_Group")];
    for (int attr : {10014, 10015, 10016}) EXPECT_EQ(Ref(ClassClass, key, attr), nameFact) << attr;
    EXPECT_EQ(Ref(ClassClass, key, 10009), facts[QStringLiteral("Last_Update")]);
    EXPECT_EQ(Ref(ClassClass, key, 10010), facts[QStringLiteral("Obsolete_Date")]);
    EXPECT_EQ(Ref(ClassClass, key, 10011), groupFact);
    EXPECT_EQ(Ref(ClassClass, key, 10052), facts[QStringLiteral("Categories")]);
    EXPECT_EQ(Ref(ClassClass, key, 10051), facts[QStringLiteral("Last_Modified")]);
    EXPECT_EQ(dm->GetObjIntVal(FactClass, nameFact, fkInitialState), 32);
    EXPECT_EQ(dm->GetObjIntVal(FactClass, nameFact, fkUsage), 7);
    EXPECT_EQ(Ref(FactClass, groupFact, fkRefClass), SecurityGroupClass);
    EXPECT_EQ(Str(FactClass, groupFact, fkExpression), QStringLiteral("<Security_Group>'Default'"));
    EXPECT_EQ(dm->GetObjIntVal(FactClass, facts[QStringLiteral("Expression")], fkFactType), ftExpression);
    const int param = Ref(ClassClass, key, 10006);
    ASSERT_GT(param, 0);
    dm->GetFullObject(ParamClass, param, false, false);
    EXPECT_EQ(Str(ParamClass, param, 80001), QStringLiteral("This_New_Class_3"));
    EXPECT_EQ(Str(ParamClass, param, 80007), QStringLiteral("This_Current_New_Class_3"));
    EXPECT_EQ(dm->GetObjIntVal(ParamClass, param, 80004), 11);
    EXPECT_EQ(Ref(ParamClass, param, 80005), key);
    EXPECT_EQ(dm->GetObjIntVal(ParamClass, param, 80009), 3);
    if (sameSession) {
      EXPECT_TRUE(dm->IsCreated(ClassClass, key));
    }
  };
  checkClass(cls, true);

  Mark();
  Window->Commit();
  EXPECT_FALSE(Calls(QStringLiteral("KVO_DefineClassEx2")).isEmpty());
  EXPECT_FALSE(dm->IsCreated(ClassClass, cls)) << Shown.join('|').toStdString();

  ASSERT_NO_FATAL_FAILURE(NewSession());
  dm = GetDataMan();
  dm->GetNames(ClassClass);
  ASSERT_EQ(ClassByName(QStringLiteral("New_Class_3")), cls);
  dm->GetFullObject(ClassClass, cls, true, false);
  dm->LoadClassFacts(cls, true);
  dm->ReloadNames(ParamClass);
  checkClass(cls, false);
}

// The key request for the class refused: nothing at all is made. Then a Name fact that gets no storage: the class
// comes without it, its name attributes unset, and the other facts are made.
TEST_F(ClassCommandsTest, ARefusedKeyRequestMakesNothingAndAFactWithoutStorageLeavesItsAttributeUnset) {
  TfrmClassData* tool = OpenFromToolBar();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, QStringLiteral("Order")));
  Window->Lock();
  TRDataMan* dm = GetDataMan();
  QString error;
  ASSERT_EQ(DIAG_FailNext(QStringLiteral("KVO_LockObject"), 1, QStringLiteral("no keys today"), error), 0);
  Window->New();
  EXPECT_EQ(CreatedCount(ClassClass), 0);
  EXPECT_EQ(CreatedCount(FactClass), 0);
  EXPECT_EQ(CreatedCount(ParamClass), 0);
  EXPECT_EQ(tool->GetObjectKey(), OrderClass);

  // The local table answers with no columns: the facts that need storage get none and are left out, their
  // attributes unset; the class, its expression fact and its parameter are still made.
  dm->ClearTableNameCache();
  ASSERT_NO_FATAL_FAILURE(Select(tool, QStringLiteral("Contact")));  // another table's columns are the ones held
  ASSERT_EQ(DIAG_ForceNextOutput(QStringLiteral("KVO_GetColumnNames"), 3, 0, error), 0) << error.toStdString();
  Window->New();
  const int cls = tool->GetObjectKey();
  ASSERT_TRUE(cls > 0 && dm->IsCreated(ClassClass, cls)) << Shown.join('|').toStdString();
  std::map<int, int> facts = FactsByCode(cls);
  for (int code : {243, 246, 247, 249}) EXPECT_FALSE(facts.count(code)) << code;
  EXPECT_TRUE(facts.count(248));
  for (int attr : {10014, 10015, 10016, 10009, 10010, 10011}) EXPECT_EQ(Ref(ClassClass, cls, attr), 0) << attr;
  EXPECT_GT(Ref(ClassClass, cls, 10006), 0);
  EXPECT_EQ(CreatedCount(FactClass), static_cast<int>(facts.size()));
  Window->Cancel();
}

TEST_F(ClassCommandsTest, DefaultSecurityGroupAsATable) {
  TfrmClassData* tool = OpenFromToolBar();
  ASSERT_NE(tool, nullptr);
  struct Case {
    std::vector<int> Items;
    int Group;
  };
  const Case cases[] = {
      {{}, 0},
      {{5, 9}, 6},                    // group 6 exists
      {{9, 5}, 6},                    // the smallest, not the first
      {{OtherGroup, LoneGroup}, LoneGroup},  // no group after the smallest
  };
  for (const Case& c : cases) {
    TComboItems items = tool->cmbSecurityGroup->Items();
    items.Clear();
    for (int key : c.Items) items.AddObject(QString::number(key), key);
    EXPECT_EQ(tool->DefaultSecurityGroup(), c.Group) << c.Items.size();
  }
}

// Order copied twice: Copy_of_Order and Copy_2_of_Order, each with the link fact pointing at its own Customer fact,
// read back by a new session. Copy on another page than the Detail page makes nothing.
TEST_F(ClassCommandsTest, CopyOfOrderTwiceRepointsItsLinkFactAndASecondSessionReadsBothBack) {
  TfrmClassData* tool = OpenFromToolBar();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, QStringLiteral("Order")));
  Window->Lock();
  TRDataMan* dm = GetDataMan();

  ShowPage(tool, tool->tabStructure);
  Mark();
  tool->CopyObject();
  EXPECT_EQ(CreatedCount(ClassClass), 0);
  EXPECT_TRUE(Calls(QStringLiteral("KVO_LockObject")).isEmpty());

  ShowPage(tool, tool->TabSheet2);
  for (int i = 0; i < 2; ++i) {
    ASSERT_NO_FATAL_FAILURE(Select(tool, QStringLiteral("Order")));
    Focus(tool->tvCurrent);
    Window->Copy();
  }
  const int first = ClassByName(QStringLiteral("Copy_of_Order")), second = ClassByName(QStringLiteral("Copy_2_of_Order"));
  ASSERT_GT(first, 0) << Shown.join('|').toStdString();
  ASSERT_GT(second, 0);
  EXPECT_EQ(tool->GetObjectKey(), second);

  auto checkCopy = [&](int copy, const QString& name) {
    SCOPED_TRACE(name.toStdString());
    std::map<QString, int> facts = FactsByName(copy);
    ASSERT_TRUE(facts.count(QStringLiteral("Customer")));
    ASSERT_TRUE(facts.count(QStringLiteral("Customer_FKV_ContactId")));
    EXPECT_TRUE(facts.count(QStringLiteral("OrderName")));
    EXPECT_TRUE(facts.count(QStringLiteral("Placed")));
    const int customer = facts[QStringLiteral("Customer")], link = facts[QStringLiteral("Customer_FKV_ContactId")];
    EXPECT_NE(customer, OrderCustomer);
    EXPECT_NE(link, OrderCustomerLink);
    EXPECT_EQ(dm->GetObjRefKey(FactClass, link, fkLocalFact), customer);
    EXPECT_EQ(Ref(ClassClass, copy, 10014), facts[QStringLiteral("OrderName")]);
    EXPECT_EQ(Str(ClassClass, copy, 10007), name + QStringLiteral(" Description"));
    EXPECT_EQ(Str(ClassClass, copy, 10032), QStringLiteral("UDOCDynamic_Val"));  // Order is dynamic
    EXPECT_EQ(Ref(ClassClass, copy, 10003), 2);
    // The copy has an All_ search of its own, not the source's.
    const int search = Ref(ClassClass, copy, 10023);
    ASSERT_GT(search, 0);
    EXPECT_NE(search, Ref(ClassClass, OrderClass, 10023));
    dm->GetFullObject(7, search, false, false);
    EXPECT_EQ(Str(7, search, 70001), QStringLiteral("All_") + name);
    const int param = Ref(ClassClass, copy, 10006);
    ASSERT_GT(param, 0);
    dm->GetFullObject(ParamClass, param, false, false);
    EXPECT_EQ(Str(ParamClass, param, 80001), QStringLiteral("This_") + name);
    EXPECT_EQ(Ref(ParamClass, param, 80005), copy);
  };
  checkCopy(first, QStringLiteral("Copy_of_Order"));
  checkCopy(second, QStringLiteral("Copy_2_of_Order"));
  // The source keeps its own.
  EXPECT_EQ(dm->GetObjRefKey(FactClass, OrderCustomerLink, fkLocalFact), OrderCustomer);

  Window->Commit();
  EXPECT_FALSE(dm->IsCreated(ClassClass, first)) << Shown.join('|').toStdString();
  ASSERT_NO_FATAL_FAILURE(NewSession());
  dm = GetDataMan();
  dm->GetNames(ClassClass);
  dm->ReloadNames(ParamClass);
  for (auto [copy, name] : {std::pair<int, QString>{first, QStringLiteral("Copy_of_Order")},
                            {second, QStringLiteral("Copy_2_of_Order")}}) {
    ASSERT_EQ(ClassByName(name), copy);
    dm->GetFullObject(ClassClass, copy, true, false);
    dm->LoadClassFacts(copy, true);
    checkCopy(copy, name);
  }
}

// Undo of a class made here takes its facts and parameter along; Cancel takes the nodes of the made classes away.
TEST_F(ClassCommandsTest, UndoAndCancelTakeNewClassesAwayWithEverythingTheyMade) {
  TfrmClassData* tool = OpenFromToolBar();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, QStringLiteral("Order")));
  Window->Lock();
  TRDataMan* dm = GetDataMan();
  Window->New();
  const int cls = tool->GetObjectKey();
  ASSERT_TRUE(cls > 0 && dm->IsCreated(ClassClass, cls));
  QString name;
  dm->GetObjectName(ClassClass, cls, name);
  const int param = Ref(ClassClass, cls, 10006);
  std::map<QString, int> facts = FactsByName(cls);
  ASSERT_EQ(facts.size(), 9u);
  YesAnswer = mrYes;  // the question before Undo
  Window->UnDo();
  EXPECT_TRUE(dm->ObjNotFound(ClassClass, cls));
  for (const auto& [name, fact] : facts) EXPECT_TRUE(dm->ObjNotFound(FactClass, fact)) << name.toStdString();
  EXPECT_TRUE(dm->ObjNotFound(ParamClass, param));
  EXPECT_EQ(Node(tool->tvCurrent, name), nullptr);

  // Two new classes, the second selected: Cancel selects a class that stays and drops both nodes.
  Window->New();
  const int firstNew = tool->GetObjectKey();
  Window->New();
  const int secondNew = tool->GetObjectKey();
  ASSERT_TRUE(firstNew > 0 && secondNew > 0 && firstNew != secondNew);
  ASSERT_NE(tool->ClassNode(secondNew), nullptr);
  Window->Cancel();
  EXPECT_EQ(tool->ClassNode(firstNew), nullptr);
  EXPECT_EQ(tool->ClassNode(secondNew), nullptr);
  EXPECT_EQ(CreatedCount(ClassClass), 0);
  const int shown = tool->GetObjectKey();
  EXPECT_TRUE(shown == 0 || !dm->ObjNotFound(ClassClass, shown));
}

// Three rows selected, the second held by another session: Undo undoes none; once it is free, all three.
TEST_F(ClassCommandsTest, UndoOfThreeDataRowsIsAllOrNone) {
  TfrmClassData* tool = OpenFromToolBar();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(OpenData(tool, QStringLiteral("StockItem")));
  TRDataMan* dm = GetDataMan();
  TypeCell(tool, Row(tool, Anchor), QStringLiteral("Quantity"), QStringLiteral("901"));
  TypeCell(tool, Row(tool, Knife), QStringLiteral("Quantity"), QStringLiteral("911"));
  ASSERT_EQ(dm->GetObjIntVal(StockClass, Anchor, StockQuantity), 901) << Shown.join('|').toStdString();
  ASSERT_EQ(dm->GetObjIntVal(StockClass, Knife, StockQuantity), 911);

  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "editor", error)) << error;
  ASSERT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(StockClass), W::Int(Bolt)}, nullptr), 0)
      << other.ErrorText();
  tool->SelectDataRows({Row(tool, Anchor), Row(tool, Bolt), Row(tool, Knife)});
  tool->grdObjectGrid->setFocus();
  YesAnswer = mrYes;
  Window->UnDo();
  EXPECT_EQ(dm->GetObjIntVal(StockClass, Anchor, StockQuantity), 901);
  EXPECT_EQ(dm->GetObjIntVal(StockClass, Knife, StockQuantity), 911);
  EXPECT_GE(Row(tool, Anchor), 0);
  EXPECT_GE(Row(tool, Knife), 0);
  other.Logout();

  tool->SelectDataRows({Row(tool, Anchor), Row(tool, Bolt), Row(tool, Knife)});
  Window->UnDo();
  EXPECT_EQ(dm->GetObjIntVal(StockClass, Anchor, StockQuantity), 1 * 3 % 17) << Shown.join('|').toStdString();
  EXPECT_EQ(dm->GetObjIntVal(StockClass, Knife, StockQuantity), 11 * 3 % 17);
  EXPECT_FALSE(dm->IsModified(StockClass, Anchor));
  Window->Cancel();
}

// Rows 1 and 2 edited, row 1 current and selected: Undo asks about all the changes since the last commit,
// and Yes takes back both rows, their locks with them, so Save stores nothing. Slip: the question asks about
// every change while Undo takes back only the row it stands on.
TEST_F(ClassCommandsTest, UndoTakesBackEveryChangeItsQuestionNames) {
  TfrmClassData* tool = OpenFromToolBar();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(OpenData(tool, QStringLiteral("StockItem")));
  TRDataMan* dm = GetDataMan();
  ASSERT_TRUE(TypeCell(tool, Row(tool, Anchor), QStringLiteral("Quantity"), QStringLiteral("901")));
  ASSERT_TRUE(TypeCell(tool, Row(tool, Bolt), QStringLiteral("Quantity"), QStringLiteral("902")));
  ASSERT_TRUE(dm->IsModified(StockClass, Bolt));
  tool->SelectDataRows({Row(tool, Anchor)});
  tool->ObjSet->GotoBookmark(QByteArray::number(Anchor));
  Focus(tool->grdObjectGrid);

  Shown.clear();
  YesAnswer = mrYes;
  Window->UnDo();
  YesAnswer = mrNone;
  EXPECT_EQ(Shown, QStringList{QStringLiteral("Undo all the changes made since the last commit?")});
  for (const int key : {Anchor, Bolt}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(dm->GetObjIntVal(StockClass, key, StockQuantity), key * 3 % 17);
    EXPECT_FALSE(dm->IsModified(StockClass, key));
    EXPECT_FALSE(dm->IsLocked(StockClass, key));
    EXPECT_EQ(Cell(tool, Row(tool, key), QStringLiteral("Quantity")), QString::number(key * 3 % 17));
  }
  EXPECT_EQ(tool->OpButtons() & obUndo, 0);
  Window->Commit();
  const auto stored = WireSession::ReadFactsElsewhere(*FServer, "editor", StockClass, Bolt, {StockQuantity});
  EXPECT_EQ(stored.count(StockQuantity) ? stored.at(StockQuantity) : "<none>", std::to_string(Bolt * 3 % 17));
}

// The user's own edits stay through a command over several rows and its Undo: Quantity typed into a row
// of South/Quay and into a row elsewhere, the level renamed, Undo: the level is Quay again, both rows keep
// what was typed and their locks, the command's other rows are free, and Save stores the two edits.
// Slip: Undo reads the command's rows again from the server, or takes back every row changed since the
// last commit, and the typed values are gone.
TEST_F(ClassCommandsTest, UndoOfALevelRenameKeepsTheUsersOwnEdits) {
  constexpr int StockSite = 15202, Hollow = 6, Quill = 17;
  TfrmClassData* tool = OpenFromToolBar();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(OpenData(tool, QStringLiteral("StockItem")));
  TRDataMan* dm = GetDataMan();
  ASSERT_TRUE(TypeCell(tool, Row(tool, Quill), QStringLiteral("Quantity"), QStringLiteral("917")));
  ASSERT_TRUE(TypeCell(tool, Row(tool, Hollow), QStringLiteral("Quantity"), QStringLiteral("906")));
  auto child = [](TTreeNode* node, const QString& text) -> TTreeNode* {
    for (int i = 0; node && i < node->Count(); ++i)
      if (node->Item(i)->Text() == text) return node->Item(i);
    return nullptr;
  };
  TTreeNode* south = child(tool->trvStruct->Items().GetFirstNode(), QStringLiteral("South"));
  TTreeNode* quay = child(south, QStringLiteral("Quay"));
  ASSERT_NE(quay, nullptr);
  tool->trvStruct->SetSelected(quay);
  QApplication::processEvents();
  QString text = QStringLiteral("Dock");
  ASSERT_TRUE(tool->trvStructEditing(quay));
  tool->trvStructEdited(quay, text);
  ASSERT_EQ(Str(StockClass, 18, StockSite), QStringLiteral("Dock"));

  YesAnswer = mrYes;
  Window->UnDo();
  YesAnswer = mrNone;
  for (int key = 16; key <= 20; ++key) {
    SCOPED_TRACE(key);
    EXPECT_EQ(Str(StockClass, key, StockSite), QStringLiteral("Quay"));
    EXPECT_EQ(dm->IsLocked(StockClass, key), key == Quill);
  }
  for (const auto [key, typed] : {std::pair{Quill, 917}, std::pair{Hollow, 906}}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(Int(StockClass, key, StockQuantity), typed);
    EXPECT_TRUE(dm->IsModified(StockClass, key));
    EXPECT_TRUE(dm->IsLocked(StockClass, key));
    EXPECT_EQ(Cell(tool, Row(tool, key), QStringLiteral("Quantity")), QString::number(typed));
  }
  south = child(tool->trvStruct->Items().GetFirstNode(), QStringLiteral("South"));
  EXPECT_NE(child(south, QStringLiteral("Quay")), nullptr);
  EXPECT_EQ(child(south, QStringLiteral("Dock")), nullptr);

  Window->Commit();
  for (const auto [key, typed] : {std::pair{Quill, 917}, std::pair{Hollow, 906}}) {
    const auto stored = WireSession::ReadFactsElsewhere(*FServer, "editor", StockClass, key, {StockQuantity, StockSite});
    EXPECT_EQ(stored.count(StockQuantity) ? stored.at(StockQuantity) : "<none>", std::to_string(typed)) << key;
    EXPECT_EQ(stored.count(StockSite) ? stored.at(StockSite) : "<none>", key == Quill ? "Quay" : "Hill") << key;
  }
}

// The StockItem objects among keys that are current on the server, as another session reads them.
std::vector<int> CurrentOnServer(const CorvexServer& server, const std::vector<int>& keys) {
  W reader;
  std::string error;
  if (!reader.Login(server, "editor", error)) return {-1};
  std::vector<nqw::wire::Value> out;
  const auto in = W::Inputs("KVO_GetFactBased", {{1, W::Int(reader.SessionId)}, {2, W::Int(2)}, {3, W::Int(StockClass)},
                                                 {7, W::Int(1)}, {8, W::Ints({StockName})}});
  std::vector<int> current;
  if (reader.Call("KVO_GetFactBased", in, &out, &error) == 0)
    for (size_t i = 0; i < out.at(3).Size(); ++i)
      if (std::find(keys.begin(), keys.end(), out.at(3).At(i).Int()) != keys.end()) current.push_back(out.at(3).At(i).Int());
  reader.Logout();
  return current;
}

// Make Obsolete of three rows while another session holds one of them, the first, the middle or the last: the
// refusal names it, no row changes, no lock of the command is left and Save stores nothing. Once none is held
// all three change, Restore brings all three back, and Undo on one of them takes the three back. (StockItem
// keeps no obsolete date, so a new session reads its obsolete rows as current: Restore of rows another session
// could hold cannot be set up here; it takes the same lock-all step.)
TEST_F(ClassCommandsTest, MakeObsoleteOfSeveralRowsChangesNoneWhenOneIsHeld) {
  TfrmClassData* tool = OpenFromToolBar();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(OpenData(tool, QStringLiteral("StockItem")));
  TRDataMan* dm = GetDataMan();
  const std::vector<int> items{Anchor, Bolt, Knife};
  auto selectThree = [&] {
    tool->SelectDataRows({Row(tool, Anchor), Row(tool, Bolt), Row(tool, Knife)});
    Focus(tool->grdObjectGrid);
  };
  for (const int held : items) {
    SCOPED_TRACE(held);
    W other;
    std::string error;
    ASSERT_TRUE(other.Login(*FServer, "editor", error)) << error;
    ASSERT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(StockClass), W::Int(held)}, nullptr), 0)
        << other.ErrorText();
    selectThree();
    Shown.clear();
    tool->MakeObsolete();
    EXPECT_TRUE(ShownContains(QStringLiteral("The object %1 of class %2 is locked by editor.").arg(held).arg(StockClass)))
        << Shown.join('|').toStdString();
    for (const int key : items) {
      EXPECT_FALSE(dm->IsObsolete(StockClass, key)) << key;
      EXPECT_FALSE(dm->IsModified(StockClass, key)) << key;
      EXPECT_FALSE(dm->IsLocked(StockClass, key)) << key;
    }
    other.Logout();
  }
  Window->Commit();
  EXPECT_EQ(CurrentOnServer(*FServer, items), items);

  // Nothing held: all three go, Restore brings all three back, and Undo with one of them current takes the
  // Restore back whole.
  selectThree();
  tool->MakeObsolete();
  for (const int key : items) EXPECT_TRUE(dm->IsObsolete(StockClass, key)) << key;
  selectThree();
  tool->Restore();
  for (const int key : items) EXPECT_FALSE(dm->IsObsolete(StockClass, key)) << key;
  selectThree();
  tool->MakeObsolete();
  tool->SelectDataRows({Row(tool, Bolt)});
  tool->ObjSet->GotoBookmark(QByteArray::number(Bolt));
  Focus(tool->grdObjectGrid);
  YesAnswer = mrYes;
  Window->UnDo();
  for (const int key : items) {
    EXPECT_FALSE(dm->IsObsolete(StockClass, key)) << key;
    EXPECT_FALSE(dm->IsModified(StockClass, key)) << key;
  }
  Window->Commit();
  EXPECT_EQ(CurrentOnServer(*FServer, items), items);
}

// The Data page's commands: New appends a row with its own object, Copy copies the selected rows, and Lock on a
// class restored but not saved says so and does not lock.
TEST_F(ClassCommandsTest, DataPageCommandsActOnRows) {
  TfrmClassData* tool = OpenFromToolBar();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(OpenData(tool, QStringLiteral("StockItem")));
  TRDataMan* dm = GetDataMan();
  const int rows = tool->ObjSet->RecordCount();
  Window->New();
  const int made = tool->ObjSet->CurrentObjKey();
  EXPECT_GT(made, 0);
  EXPECT_TRUE(made > 0 && dm->IsCreated(StockClass, made));
  tool->ObjSet->Cancel();
  EXPECT_EQ(tool->ObjSet->RecordCount(), rows);

  tool->SelectDataRows({Row(tool, Anchor), Row(tool, Bolt)});
  Focus(tool->grdObjectGrid);
  Window->Copy();
  EXPECT_EQ(tool->ObjSet->RecordCount(), rows + 2);
  EXPECT_GT(dm->FindObjByName(StockClass, QStringLiteral("Copy_of_Anchor"), false), 0);
  EXPECT_GT(dm->FindObjByName(StockClass, QStringLiteral("Copy_of_Bolt"), false), 0);
  EXPECT_EQ(tool->ObjSet->CurrentObjKey(), dm->FindObjByName(StockClass, QStringLiteral("Copy_of_Bolt"), false));

  int classKey = 0, objKey = 0;
  tool->GetCurrentObj(classKey, objKey);
  EXPECT_EQ(classKey, StockClass);
  EXPECT_EQ(objKey, tool->ObjSet->CurrentObjKey());

  // Rename opens the name cell of the current row, locked first.
  tool->ObjSet->GotoBookmark(QByteArray::number(Knife));
  Window->Rename();
  EXPECT_TRUE(dm->IsLocked(StockClass, Knife));
  const QLineEdit* editor = tool->grdObjectGrid->findChild<QLineEdit*>();
  EXPECT_TRUE(editor && editor->isVisible());
  EXPECT_EQ(tool->grdObjectGrid->SelectedIndex(), Column(tool, QStringLiteral("ItemName")));
  Window->Cancel();

  dm->SetObjVal(ClassClass, StockClass, 10030, 900002, QString());
  Shown.clear();
  Window->Lock();
  EXPECT_TRUE(ShownContains(QStringLiteral("The class is still obsolete in the server.\rPlease commit current changes first.")))
      << Shown.join('|').toStdString();
  EXPECT_FALSE(tool->EditMode());
  dm->SetObjVal(ClassClass, StockClass, 10030, 0, QString());
  Window->Lock();
  EXPECT_TRUE(tool->EditMode());
  EXPECT_TRUE(dm->IsClassLocked(StockClass));
}

// Lock on the Data page of a class made obsolete here, or restored but still obsolete in the server: each
// says why (the server's state first) and nothing is locked; once current again, Lock locks.
TEST_F(ClassCommandsTest, DataPageLockOfAnObsoleteClassSaysWhyAndLocksNothing) {
  TfrmClassData* tool = OpenFromToolBar();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(OpenData(tool, QStringLiteral("StockItem")));
  TRDataMan* dm = GetDataMan();
  struct Case {
    bool Obsolete;
    int BeforeToggle;
    const char* Message;
  };
  const Case cases[] = {
      {true, 0, "The class is obsolete, you can not edit this class's data"},
      {true, 900002, "The class is still obsolete in the server.\rPlease commit current changes first."},
  };
  for (const Case& c : cases) {
    dm->SetObsolete(ClassClass, StockClass, c.Obsolete);
    dm->SetObjVal(ClassClass, StockClass, 10030, c.BeforeToggle, QString());
    Shown.clear();
    Mark();
    Window->Lock();
    EXPECT_EQ(Shown, QStringList{QString::fromUtf8(c.Message)}) << c.Message;
    EXPECT_FALSE(tool->EditMode()) << c.Message;
    EXPECT_FALSE(dm->IsClassLocked(StockClass)) << c.Message;
    EXPECT_TRUE(Calls("KVO_LockObject").isEmpty()) << c.Message;
  }
  dm->SetObsolete(ClassClass, StockClass, false);
  dm->SetObjVal(ClassClass, StockClass, 10030, 0, QString());
  Window->Lock();
  EXPECT_TRUE(tool->EditMode());
  EXPECT_TRUE(dm->IsClassLocked(StockClass));
  Window->Cancel();
}

// Cut and Paste, from the tool bar or the keys, act on the text of an open cell editor; without one, Cut
// leaves the rows alone.
TEST_F(ClassCommandsTest, CutAndPasteInACellEditorActOnItsTextNotOnRows) {
  TfrmClassData* tool = OpenFromToolBar();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(OpenData(tool, QStringLiteral("StockItem")));
  TRDataMan* dm = GetDataMan();
  TRConfigObjGrid* grid = tool->grdObjectGrid;
  Window->Lock();
  const int rows = tool->ObjSet->RecordCount();
  grid->setCurrentIndex(grid->model()->index(Row(tool, Anchor), Column(tool, QStringLiteral("ItemName"))));
  Focus(grid);
  Window->Cut();
  EXPECT_EQ(tool->ObjSet->RecordCount(), rows);
  EXPECT_FALSE(dm->IsObsolete(StockClass, Anchor));
  EXPECT_FALSE(dm->IsModified(StockClass, Anchor));

  struct Case {
    const char* Why;
    int ObjKey;
    std::function<void(QLineEdit*)> Cut, Paste;
  };
  const Case cases[] = {
      {"tool bar", Anchor, [this](QLineEdit*) { Window->Cut(); }, [this](QLineEdit*) { Window->Paste(); }},
      {"keys", Bolt, [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_X, Qt::ControlModifier); },
       [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier); }},
  };
  for (const Case& c : cases) {
    const QString name = Str(StockClass, c.ObjKey, StockName);
    QLineEdit* editor = OpenCellEditor(tool, Row(tool, c.ObjKey), QStringLiteral("ItemName"));
    ASSERT_NE(editor, nullptr) << c.Why;
    Focus(editor);
    editor->selectAll();
    c.Cut(editor);
    EXPECT_EQ(editor->text(), QString()) << c.Why;
    EXPECT_EQ(QGuiApplication::clipboard()->text(), name) << c.Why;
    EXPECT_EQ(tool->ObjSet->RecordCount(), rows) << c.Why;
    EXPECT_FALSE(dm->IsObsolete(StockClass, c.ObjKey)) << c.Why;
    editor->setText(QStringLiteral("Big "));
    c.Paste(editor);
    EXPECT_EQ(editor->text(), QStringLiteral("Big ") + name) << c.Why;
    grid->SetEditorMode(false);
    try {
      tool->ObjSet->CheckBrowseMode();
    } catch (...) {
      vcl::HandleException(std::current_exception());
    }
    EXPECT_EQ(Str(StockClass, c.ObjKey, StockName), QStringLiteral("Big ") + name) << c.Why;
  }
  EXPECT_EQ(tool->ObjSet->RecordCount(), rows);
  Window->Cancel();
}

// Delete on a row of the Data page makes it obsolete as Make Obsolete does, and a second Delete leaves it so
// (slip: the key doing nothing, or toggling the row back); in an open cell editor it deletes text only.
TEST_F(ClassCommandsTest, DeleteOnADataRowMakesItObsoleteAndInACellEditorDeletesText) {
  TfrmClassData* tool = OpenFromToolBar();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(OpenData(tool, QStringLiteral("StockItem")));
  TRDataMan* dm = GetDataMan();
  TRConfigObjGrid* grid = tool->grdObjectGrid;
  const int rows = tool->ObjSet->RecordCount();

  const QString name = Str(StockClass, Bolt, StockName);
  QLineEdit* editor = OpenCellEditor(tool, Row(tool, Bolt), QStringLiteral("ItemName"));
  ASSERT_NE(editor, nullptr);
  Focus(editor);
  editor->setCursorPosition(0);
  QTest::keyClick(editor, Qt::Key_Delete);
  EXPECT_EQ(editor->text(), name.mid(1));
  EXPECT_FALSE(dm->IsObsolete(StockClass, Bolt));
  QTest::keyClick(editor, Qt::Key_Escape);
  grid->SetEditorMode(false);
  tool->ObjSet->Cancel();

  tool->SelectDataRows({Row(tool, Anchor)});
  tool->ObjSet->GotoBookmark(QByteArray::number(Anchor));
  Focus(grid);
  for (int press = 1; press <= 2; ++press) {
    SCOPED_TRACE(press);
    QTest::keyClick(grid, Qt::Key_Delete);
    QApplication::processEvents();
    EXPECT_TRUE(dm->IsObsolete(StockClass, Anchor));
    EXPECT_TRUE(dm->IsModified(StockClass, Anchor));
    EXPECT_FALSE(dm->IsObsolete(StockClass, Bolt));
    EXPECT_EQ(tool->ObjSet->RecordCount(), rows);
  }
  Window->Cancel();
}

// A changed shared class without object key column and keyless flag stops the save with its text.
TEST_F(ClassCommandsTest, CanCommitNamesASharedClassWithoutKeyColumnOrKeylessFlag) {
  TfrmClassData* tool = OpenFromToolBar();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, QStringLiteral("Contact")));
  Window->Lock();
  TRDataMan* dm = GetDataMan();
  ASSERT_TRUE(tool->StartUpdate(ClassClass, ContactClass));
  dm->SetObjVal(ClassClass, ContactClass, 10007, 0, QStringLiteral("Customers and suppliers"));
  dm->SetNull(ClassClass, ContactClass, 10034, true);
  dm->SetObjVal(ClassClass, ContactClass, 10049, 0, QString());
  ASSERT_TRUE(dm->IsModified(ClassClass, ContactClass));
  Shown.clear();
  Mark();
  Window->Commit();
  EXPECT_TRUE(Shown.contains(QStringLiteral("Object key column or keyless class checkbox must be set for class, Contact")))
      << Shown.join('|').toStdString();
  EXPECT_TRUE(Calls(QStringLiteral("KVO_DefineClassEx2")).isEmpty());
  EXPECT_TRUE(dm->IsModified(ClassClass, ContactClass));
  Window->Cancel();
}

// Refresh while the Fact Tool is active reads the class tool's Data page again and leaves the Fact Tool active.
TEST_F(ClassCommandsTest, RefreshWithTheFactToolActiveRefreshesTheDataPage) {
  TfrmClassData* tool = OpenFromToolBar();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(OpenData(tool, QStringLiteral("StockItem")));
  const int rows = tool->ObjSet->RecordCount();
  Window->CreateConfigTool(FactClass, 0, 0);
  TfrmBaseMaint* factTool = Window->ActiveConfigTool();
  ASSERT_NE(factTool, nullptr);
  ASSERT_NE(factTool, tool);

  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "editor", error)) << error;
  ASSERT_GT(other.CommitNewFactBased(StockClass, StockName, "Zinc", &error), 0) << error;
  other.Logout();
  Window->Refresh();
  EXPECT_EQ(tool->ObjSet->RecordCount(), rows + 1);
  EXPECT_EQ(Window->ActiveConfigTool(), factTool);
}

// A commit error's object: shown when there is one, else the text that says which is not.
TEST_F(ClassCommandsTest, FocusOnErrorShowsTheNamedObjectOrSaysWhichIsInvalid) {
  TfrmClassData* tool = OpenFromToolBar();
  ASSERT_NE(tool, nullptr);
  struct Case {
    int Class, Object;
    QString Message;
    int Shown;  // the class shown afterwards (0: not checked)
  };
  const Case cases[] = {
      {ClassClass, 999999, QStringLiteral("Class Object 999999 is invalid."), 0},
      {2999, 1, QStringLiteral("Class Specified 2999 is invalid."), 0},
      {StockClass, 99999, QStringLiteral("Object specified 99999 is invalid."), StockClass},
      {ClassClass, OrderClass, QString(), OrderClass},
      {StockClass, Knife, QString(), StockClass},
  };
  for (const Case& c : cases) {
    Shown.clear();
    int obj = c.Object;
    tool->FocusOnError(c.Class, 0, obj, {});
    QApplication::processEvents();
    if (c.Message.isEmpty()) {
      EXPECT_TRUE(Shown.isEmpty()) << Shown.join('|').toStdString();
    } else {
      EXPECT_EQ(Shown, QStringList{c.Message});
    }
    if (c.Shown) {
      EXPECT_EQ(tool->GetObjectKey(), c.Shown) << c.Class << "/" << c.Object;
    }
  }
  // The last case shows Knife's row on the Data page.
  EXPECT_TRUE(tool->DataPageActive());
  EXPECT_EQ(tool->ObjSet->CurrentObjKey(), Knife);
  // A configuration class not in the trees: Include Config is ticked to find it.
  ASSERT_FALSE(tool->CheckBox8->Checked());
  int obj = 1;
  tool->FocusOnError(ShipmentSettings, 0, obj, {});
  EXPECT_TRUE(tool->CheckBox8->Checked());
  EXPECT_EQ(tool->GetObjectKey(), ShipmentSettings);
}

}  // namespace
