// Parameters and user prompts through the real main window: a new object
// (its key from the lock request), a change and a make-obsolete of a starter
// object, Save; a refused define first fails the commit and keeps the edits;
// a second session reads everything back.
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

#include "src/app/ConfigError.h"
#include "src/data/kinds/RAdminListParam.h"
#include "src/data/kinds/RAdminListPrompt.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/stubs/DiagnosticStubs.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/WireSession.h"

namespace {

// The program's environment (MainWindowEnvironment) comes with CommandsTest.cpp of this test program.

using W = WireSession;

// One value set through the list and where a second session finds it in the
// outputs of the kind's newest full service.
struct Value {
  int Attr, Int;
  const char* Text;
  size_t Output;
  const char* Expected;
};

struct KindCase {
  const char* Name;
  int ClassKey;
  const char* Define;       // the newest define service
  const char* OlderDefine;  // below 7.00.00.00
  int Existing;             // a starter object, changed and made obsolete
  int DescriptionAttr;
  size_t DescriptionOutput, ObsoleteOutput;
  std::vector<Value> NewValues;
  // The outputs of the full service for one key, read by the second session.
  std::function<bool(W&, int32_t, std::vector<nqw::wire::Value>&)> ReadFull;
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.Name; }

// The first element of an output array, or the output itself.
nqw::wire::Item First(const nqw::wire::Value& v) {
  return nqw::wire::IsArrayBase(nqw::wire::BaseType(v.Type)) && v.Size() > 0 ? v.At(0) : v.View();
}
std::string AsText(const nqw::wire::Value& v) {
  const nqw::wire::Item item = First(v);
  switch (nqw::wire::BaseType(item.Type())) {
    case nqw::wire::TInt: return std::to_string(item.Int());
    case nqw::wire::TText: return item.Text() == "RES_NULL" ? std::string() : std::string(item.Text());
    default: return std::to_string(item.Real());
  }
}
double AsReal(const nqw::wire::Value& v) { return First(v).Real(); }

const KindCase kCases[] = {
    {"Parameters",
     8,
     "KVO_DefineParameterEx",
     "KVO_DefineParameter",
     11,
     80007,
     8,
     12,
     {{80001, 0, "SavedParam", 2, "SavedParam"},
      {80002, 0, "Saved parameter", 3, "Saved parameter"},
      {80004, 11, "", 5, "11"},
      {80005, 56, "", 6, "56"},
      {80008, 0, "'admin'", 9, "'admin'"},
      {80009, 2, "", 10, "2"},
      {80016, 0, ",Saved,", 16, ",Saved,"}},
     [](W& s, int32_t key, std::vector<nqw::wire::Value>& out) {
       const int rc = s.Call("KVO_GetFullParameterEx",
                             {W::Int(key), W::Text("RES_NULL"), W::Int(IntNull), W::Int(ShortIntNull), W::Int(IntNull),
                              W::Real(NullDouble()), W::Int(1)},
                             &out);
       return rc == 0 && !out.empty() && out[0].View().Int() == 1;
     }},
    {"Prompts",
     31,
     "KVO_DefinePrompt",
     "KVO_DefinePrompt",
     1,
     310003,
     11,
     13,
     {{310001, 0, "SavedPrompt", 1, "SavedPrompt"},
      {310002, 0, "Saved prompt", 2, "Saved prompt"},
      {310004, 2, "", 3, "2"},
      {310005, 0, "How many?", 4, "How many?"},
      {310006, 0, "1.5", 5, "1.5"},
      {310007, 2, "", 6, "2"},
      {310008, 1, "", 7, "1"},
      {310009, 8, "", 8, "8"},
      {310010, 2, "", 9, "2"},
      {310013, 4711, "", 10, "4711"}},
     [](W& s, int32_t key, std::vector<nqw::wire::Value>& out) {
       return s.Call("KVO_GetFullPromptEx", {W::Int(s.SessionId), W::Int(key), W::Text("RES_NULL")}, &out) == 0;
     }},
};

class ParamPromptSaveTest : public MainWindowServerTest, public ::testing::WithParamInterface<KindCase> {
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

TEST_P(ParamPromptSaveTest, SaveSendsNewChangedAndObsoleteObjectsAndAnotherSessionReadsThem) {
  const KindCase& c = GetParam();
  const QString define =
      QString::fromLatin1(ServerVersionAtLeast(QStringLiteral("7.00.00.00")) ? c.Define : c.OlderDefine);
  TRAdminObjList* list = Window->GetAdminList(c.ClassKey);
  ASSERT_NE(list, nullptr);
  // The kind's own list, not a stand-in.
  EXPECT_TRUE(c.ClassKey == 8 ? dynamic_cast<TRAdminList_Param*>(list) != nullptr
                              : dynamic_cast<TRAdminList_Prompt*>(list) != nullptr);

  Mark();
  const int key = list->NewObject();
  ASSERT_GT(key, 0);
  ASSERT_EQ(Calls(QStringLiteral("KVO_LockObject")).filter(QStringLiteral(" 2=%1 3=0").arg(c.ClassKey)).size(), 1);
  for (const Value& v : c.NewValues)
    ASSERT_TRUE(list->SetObjVal(key, v.Attr, v.Int, QString::fromLatin1(v.Text))) << v.Attr;
  const QString changed = QStringLiteral("Changed by Save");
  ASSERT_TRUE(list->GetFullObject(c.Existing, false));
  const QString before = list->GetStr(c.Existing, c.DescriptionAttr);
  ASSERT_TRUE(list->LockObject(c.Existing));
  ASSERT_TRUE(list->SetObjVal(c.Existing, c.DescriptionAttr, 0, changed));
  ASSERT_TRUE(list->SetObsolete(c.Existing, true));

  AddUser(FServer->DbFile(), "reader", 1);
  W other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "reader", error)) << error;
  std::vector<nqw::wire::Value> out;

  // A refused define fails the commit: nothing stored, the edits and locks stay.
  QString diagError;
  ASSERT_EQ(DIAG_FailNext(define, 1, QStringLiteral("Define refused for the test"), diagError), 0)
      << diagError.toStdString();
  Mark();
  Window->btnCommit->click();
  EXPECT_EQ(Calls(define).size(), 1);
  EXPECT_EQ(Calls(QStringLiteral("TX_ABORT")).size(), 1);
  EXPECT_TRUE(Shown.filter(QStringLiteral("Define refused")).isEmpty());
  EXPECT_FALSE(Rows().contains(QStringLiteral("|The commit process was successful")));
  // The define tells nothing itself; the commit's messages give its text.
  EXPECT_EQ(Rows().filter(QStringLiteral("|Define refused for the test")).size(), 1)
      << Rows().join(QStringLiteral(" / ")).toStdString();
  EXPECT_TRUE(list->IsCreated(key));
  EXPECT_TRUE(list->IsModified(c.Existing) && list->IsObsolete(c.Existing));
  EXPECT_TRUE(list->ClassLocked());
  EXPECT_FALSE(c.ReadFull(other, key, out));
  ASSERT_TRUE(c.ReadFull(other, c.Existing, out));
  EXPECT_EQ(AsText(out.at(c.DescriptionOutput)), before.toStdString());

  // Save again: both rows in one define, stored.
  Mark();
  Window->btnCommit->click();
  const QStringList defines = Calls(define);
  ASSERT_EQ(defines.size(), 1);
  EXPECT_TRUE(defines[0].contains(QStringLiteral(" 2=2 "))) << defines[0].toStdString();
  EXPECT_TRUE(Rows().contains(QStringLiteral("|The commit process was successful")))
      << Rows().join(QStringLiteral(" / ")).toStdString();
  EXPECT_FALSE(list->IsCreated(key) || list->ClassLocked());

  ASSERT_TRUE(c.ReadFull(other, key, out)) << other.ErrorText();
  for (const Value& v : c.NewValues) EXPECT_EQ(AsText(out.at(v.Output)), v.Expected) << v.Attr;
  EXPECT_GE(AsReal(out.at(c.ObsoleteOutput)), 10000000.0);
  ASSERT_TRUE(c.ReadFull(other, c.Existing, out));
  EXPECT_EQ(AsText(out.at(c.DescriptionOutput)), changed.toStdString());
  EXPECT_LT(AsReal(out.at(c.ObsoleteOutput)), 10000000.0);
  other.Logout();
}

INSTANTIATE_TEST_SUITE_P(Kinds, ParamPromptSaveTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.Name); });

}  // namespace
