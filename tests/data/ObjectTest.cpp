// The configuration object: null conventions, the two obsolete-date rules,
// notifications of its flags, copying and dependency entries.
#include <bit>

#include "data/DataTestSupport.h"
#include "platform/rtl/RtlErrors.h"

namespace {

using O = TRAdminObject;

TEST(NullConventionsTest, EachKindOfValueHasItsNull) {
  EXPECT_EQ(std::bit_cast<quint64>(NullDouble()), quint64{0x0043FFFFFFFFFFFF});
  const struct {
    const char* What;
    bool Got, Expected;
  } cases[] = {
      {"RES_NULL", O::GetStringNull(QStringLiteral("RES_NULL")), true},
      {"res_null in lower case", O::GetStringNull(QStringLiteral("res_null")), false},
      {"empty text", O::GetStringNull(QString()), true},
      {"a blank", O::GetStringNull(QStringLiteral(" ")), false},
      {"integer $80000000", O::GetIntegerNull(IntNull), true},
      {"integer -32768", O::GetIntegerNull(-32768), true},
      {"integer 0", O::GetIntegerNull(0), false},
      {"reference 0", O::GetRefKeyNull(0), true},
      {"reference -32768", O::GetRefKeyNull(-32768), true},
      {"reference 5", O::GetRefKeyNull(5), false},
      {"double 0", O::GetDoubleNull(0), false},
      {"the null double", O::GetDoubleNull(NullDouble()), true},
      {"double 1e-300", O::GetDoubleNull(1e-300), false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.Got, c.Expected) << c.What;

  QString s = QStringLiteral("text");
  O::SetStringNull(s, false);
  EXPECT_EQ(s, QStringLiteral("text"));
  O::SetStringNull(s, true);
  EXPECT_EQ(s, ResNull);
  O::SetStringNull(s, false);  // clearing the null state leaves a blank
  EXPECT_EQ(s, QStringLiteral(" "));
  EXPECT_EQ(O::SetStringNull2(QString(), false), QStringLiteral(" "));

  int i = 7;
  O::SetIntegerNull(i, true, true);
  EXPECT_EQ(i, -32768);
  O::SetIntegerNull(i, false, false);
  EXPECT_EQ(i, 0);
  EXPECT_EQ(O::SetIntegerNull2(7, true, false), IntNull);
  int k = 9;
  O::SetRefKeyNull(k, false);
  EXPECT_EQ(k, 9);
  O::SetRefKeyNull(k, true);
  EXPECT_EQ(k, 0);
  double d = 2.5;
  O::SetDoubleNull(d, true);
  EXPECT_EQ(std::bit_cast<quint64>(d), quint64{0x0043FFFFFFFFFFFF});
  O::SetDoubleNull(d, false);
  EXPECT_EQ(d, 0);
  EXPECT_EQ(O::SetDoubleNull2(2.5, false), 2.5);
}

class ObjectTest : public DataTest {};

TEST_F(ObjectTest, ObsoleteDateRulesFollowTheClock) {
  const TDateTime today = TestToday();  // "now" is today at noon
  const struct {
    const char* What;
    bool ByCancel;
    TDateTime Date;
    bool Obsolete;
  } cases[] = {
      {"set: today, late evening", false, today + 0.95, true},
      {"set: today, midnight", false, today, true},
      {"set: tomorrow", false, today + 1, false},
      {"set: no date", false, NoObsoleteDate, false},
      {"set: below 1", false, 0.5, false},
      {"cancel: later today", true, today + 0.75, false},
      {"cancel: earlier today", true, today + 0.25, true},
      {"cancel: no date", true, NoObsoleteDate, false},
  };
  for (const auto& c : cases) {
    O o(1, 9, false);
    if (c.ByCancel) {
      o.SetObsoleteDate(NoObsoleteDate);
      O source(2, 9, false);
      source.SetObsoleteDate(c.Date);  // Assign copies the date without its rule
      source.SetObsolete(!c.Obsolete);
      o.Assign(source);
      o.Modified = o.Full = o.Locked = true;
      o.Cancel();
      EXPECT_FALSE(o.Modified || o.Full || o.Locked) << c.What;
    } else {
      o.SetObsoleteDate(c.Date);
    }
    EXPECT_EQ(o.Obsolete(), c.Obsolete) << c.What;
    EXPECT_EQ(o.ObsoleteDate(), c.Date) << c.What;
  }
}

TEST_F(ObjectTest, ConstructionAndFlagsNotifyOnlyOnChange) {
  std::vector<Heard> log;
  TLogListener listener(QStringLiteral("L"), log);
  DM()->SubscribeListener(&listener);
  O created(5, 9, true);
  O loaded(6, 9, false);
  EXPECT_TRUE(created.Full);
  EXPECT_FALSE(loaded.Full);
  loaded.SetAsyncCalc(rctNone);
  EXPECT_EQ(loaded.AsyncCalc(), rctSynchronous);

  loaded.SetObsolete(false);  // unchanged: silent
  created.SetObsolete(true);
  loaded.Assign(created);  // takes the obsolete state: heard
  loaded.Assign(created);  // nothing changes now
  EXPECT_EQ(loaded.Key(), 6);
  const std::vector<Heard> expected{{"L", nkCreated, 9, 5, 0},
                                    {"L", nkCreated, 9, 6, 0},
                                    {"L", nkObsoleteChanged, 9, 5, 0},
                                    {"L", nkObsoleteChanged, 9, 6, 0}};
  EXPECT_EQ(log, expected);
  DM()->UnsubscribeListener(&listener);
}

TEST_F(ObjectTest, DependencyEntriesAreUniqueAndNeedAClass) {
  O o(1, 9, false);
  EXPECT_TRUE(o.PotentialDependents());
  TRDependencyList list;
  O::AddDependency(list, 3, 40, 1, false, QStringLiteral("a"), QStringLiteral("first"));
  O::AddDependency(list, 3, 40, 2, true, QStringLiteral("b"), QStringLiteral("second"));
  O::AddDependency(list, 4, 40, 1, false, QString(), QString());
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->Text2, QStringLiteral("first"));
  try {
    O::AddDependency(list, 0, 41, 1, false, QString(), QString());
    FAIL() << "a class key below 1 was taken";
  } catch (const EAssertionFailed& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Illegal class key"))) << e.Message().toStdString();
  }
  EXPECT_EQ(list.size(), 2u);
}

}  // namespace
