// Import/export maps through the real main window: the class locked, a new
// map of three fields through the map list, Save; a refused define first
// fails the commit with the server's text among the commit's messages and
// keeps the edits; a second session reads every value and field back through
// both full services.
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "src/app/ConfigError.h"
#include "src/data/kinds/RAdminListMap.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/stubs/DiagnosticStubs.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/WireSession.h"

namespace {

// The program's environment (MainWindowEnvironment) comes with CommandsTest.cpp of this test program.

using W = WireSession;
constexpr int Customer = 500;

class MapSaveTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() { StartServer({QStringLiteral("--test-hooks")}); }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
    ASSERT_NO_FATAL_FAILURE(LogIn({QStringLiteral("-nss")}));
    Window->show();
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
  }
  void Mark() { FMark = FServer->CallLog().size(); }
  QStringList Calls(const QString& service) const {
    return FServer->CallLog().mid(FMark).filter(QRegularExpression(QStringLiteral("^") + service + QStringLiteral(" ")));
  }
  QStringList Rows() const {
    QStringList rows;
    if (TfrmConfigError* form = Window->ErrorForm())
      for (int i = 0; i < form->RowCount(); ++i) rows << form->RowText(i, 0) + QLatin1Char('|') + form->RowText(i, 3);
    return rows;
  }
  qsizetype FMark = 0;
};

// The outputs of a full read: the plain service's from the name on, or the
// newer one's shifted by its unread output.
struct FullRead {
  std::vector<nqw::wire::Value> Out;
  int Shift = 0;
  const nqw::wire::Value& At(int plainOutput) const { return Out.at(static_cast<size_t>(plainOutput + Shift)); }
  int Int(int plainOutput) const { return At(plainOutput).View().Int(); }
  std::string Text(int plainOutput) const { return std::string(At(plainOutput).View().Text()); }
  std::vector<int> Ints(int plainOutput) const {
    std::vector<int> v;
    for (size_t i = 0; i < At(plainOutput).Size(); ++i) v.push_back(At(plainOutput).At(i).Int());
    return v;
  }
  std::vector<std::string> Texts(int plainOutput) const {
    std::vector<std::string> v;
    for (size_t i = 0; i < At(plainOutput).Size(); ++i) v.emplace_back(At(plainOutput).At(i).Text());
    return v;
  }
};

bool ReadMap(W& s, int32_t key, bool ex, FullRead& r) {
  r.Shift = ex ? 1 : 0;
  return ex ? s.Call("KVO_GetFullMapEx", {W::Int(s.SessionId), W::Int(key), W::Text("RES_NULL")}, &r.Out) == 0
            : s.Call("KVO_GetFullMap", {W::Int(s.SessionId), W::Int(key)}, &r.Out) == 0;
}

TEST_F(MapSaveTest, SaveStoresANewMapAfterARefusedDefineKeptTheEdits) {
  auto* list = dynamic_cast<TRAdminList_Map*>(Window->GetAdminList(24));
  ASSERT_NE(list, nullptr);  // the kind's own list
  ASSERT_TRUE(list->GetNames());

  Mark();
  ASSERT_TRUE(list->LockObject(WholeClassKey));
  const int key = list->NewObject();
  ASSERT_GT(key, 0);
  EXPECT_EQ(Calls(QStringLiteral("KVO_LockObject")).filter(QStringLiteral(" 2=24 3=0")).size(), 1)
      << FServer->CallLog().mid(FMark).join(QStringLiteral(" / ")).toStdString();
  ASSERT_TRUE(list->SetObjVal(key, 240001, 0, QStringLiteral("SavedMap")));
  ASSERT_TRUE(list->SetObjVal(key, 240002, 0, QStringLiteral("Saved map")));
  ASSERT_TRUE(list->SetObjVal(key, 240003, Customer, QString()));
  ASSERT_TRUE(list->SetObjVal(key, 240004, 1, QString()));
  ASSERT_TRUE(list->SetObjVal(key, 240005, TRAdminObj_Map::fmtSdf, QString()));
  ASSERT_TRUE(list->SetObjVal(key, 240006, 2, QString()));
  ASSERT_TRUE(list->SetObjVal(key, 240008, 0, QStringLiteral("Customers out")));
  const struct {
    int Width;
    const char* Header;
    int Fact, Lookup;
  } fields[] = {{30, "Surname", 5001, 0}, {8, "Number", 5002, 0}, {30, "Referred", 5005, 5001}};
  for (const auto& f : fields) {
    const int i = list->AddMapField(key);
    ASSERT_TRUE(list->SetChildObjVal(key, 240014, i, f.Width, QString()));
    ASSERT_TRUE(list->SetChildObjVal(key, 240015, i, 0, QString::fromLatin1(f.Header)));
    ASSERT_TRUE(list->SetChildObjVal(key, 240016, i, f.Fact, QString()));
    ASSERT_TRUE(list->SetChildObjVal(key, 240017, i, f.Lookup, QString()));
  }

  AddUser(FServer->DbFile(), "reader", 1);
  W other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "reader", error)) << error;
  FullRead read;

  // A refused define fails the commit: nothing stored, the edits stay.
  const QString define = QStringLiteral("KVO_DefineMapEx");
  QString diagError;
  ASSERT_EQ(DIAG_FailNext(define, 1, QStringLiteral("Map define refused for the test"), diagError), 0)
      << diagError.toStdString();
  Mark();
  Window->btnCommit->click();
  EXPECT_EQ(Calls(define).size(), 1);
  EXPECT_EQ(Calls(QStringLiteral("TX_ABORT")).size(), 1);
  EXPECT_FALSE(Rows().contains(QStringLiteral("|The commit process was successful")));
  EXPECT_EQ(Rows().filter(QStringLiteral("|Map define refused for the test")).size(), 1)
      << Rows().join(QStringLiteral(" / ")).toStdString();
  EXPECT_TRUE(list->IsCreated(key));
  EXPECT_EQ(list->FindTyped(key)->FieldCount(), 3);
  EXPECT_FALSE(ReadMap(other, key, true, read));

  // Save again: stored, the locks released.
  Mark();
  Window->btnCommit->click();
  ASSERT_EQ(Calls(define).size(), 1);
  EXPECT_TRUE(Calls(define)[0].contains(QStringLiteral(" 2=1 "))) << Calls(define)[0].toStdString();
  EXPECT_TRUE(Rows().contains(QStringLiteral("|The commit process was successful")))
      << Rows().join(QStringLiteral(" / ")).toStdString();
  EXPECT_FALSE(Calls(QStringLiteral("KVO_ReleaseObject")).isEmpty());
  EXPECT_FALSE(list->IsCreated(key) || list->ClassLocked());

  for (bool ex : {false, true}) {
    SCOPED_TRACE(ex ? "newer service" : "older service");
    ASSERT_TRUE(ReadMap(other, key, ex, read)) << other.ErrorText();
    EXPECT_EQ(read.Text(0), "SavedMap");
    EXPECT_EQ(read.Text(1), "Saved map");
    EXPECT_EQ(read.Int(2), Customer);
    EXPECT_EQ(read.Int(3), 1);
    EXPECT_EQ(read.Int(4), TRAdminObj_Map::fmtSdf);
    EXPECT_EQ(read.Int(5), 2);
    EXPECT_EQ(read.Text(7), "Customers out");
    EXPECT_EQ(read.Int(11), 3);
    EXPECT_EQ(read.Ints(13), (std::vector<int>{30, 8, 30}));
    EXPECT_EQ(read.Texts(14), (std::vector<std::string>{"Surname", "Number", "Referred"}));
    EXPECT_EQ(read.Ints(15), (std::vector<int>{5001, 5002, 5005}));
    EXPECT_EQ(read.Ints(16), (std::vector<int>{0, 0, 5001}));
  }
  other.Logout();
}

// A define the server refuses for one of several maps: the commit's messages
// name that map as the Map Tool does (its kind and its name), not the other.
TEST_F(MapSaveTest, ARefusalOfOneMapNamesThatMap) {
  auto* list = dynamic_cast<TRAdminList_Map*>(Window->GetAdminList(24));
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->GetNames());
  ASSERT_TRUE(list->LockObject(WholeClassKey));
  const QString tooLong = QStringLiteral("Customer overview for the export, year end 26");
  ASSERT_EQ(tooLong.size(), 45);
  const QString names[] = {QStringLiteral("FitsMap"), tooLong + u'!'};
  int keys[2] = {};
  for (int i = 0; i < 2; ++i) {
    keys[i] = list->NewObject();
    ASSERT_GT(keys[i], 0);
    ASSERT_TRUE(list->SetObjVal(keys[i], 240001, 0, names[i]));
    ASSERT_TRUE(list->SetObjVal(keys[i], 240003, Customer, QString()));
  }
  Window->btnCommit->click();
  TfrmConfigError* form = Window->ErrorForm();
  ASSERT_NE(form, nullptr);
  int row = -1;
  for (int i = 0; i < form->RowCount(); ++i)
    if (form->RowText(i, 3).contains(QStringLiteral("longer than 40"))) row = i;
  ASSERT_GE(row, 0) << Rows().join(QStringLiteral(" / ")).toStdString();
  EXPECT_EQ(form->RowText(row, 0), QStringLiteral("Error"));
  EXPECT_FALSE(list->KindName().isEmpty());
  EXPECT_EQ(form->RowText(row, 1), list->KindName());
  EXPECT_EQ(form->RowText(row, 2), names[1]);
  ASSERT_NE(form->RowError(row), nullptr);
  EXPECT_EQ(form->RowError(row)->ObjectKey, keys[1]) << "a double click opens that map";
  EXPECT_TRUE(list->IsCreated(keys[0]) && list->IsCreated(keys[1])) << "nothing stored";
}

}  // namespace
