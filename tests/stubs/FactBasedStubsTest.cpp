// Fact-based objects through their stubs, against the real server: defined in
// batches inside a commit, read back in another session, by effective date.
#include <QDateTime>
#include <QVariant>
#include <cmath>

#include "platform/rtl/DateTime.h"
#include "src/stubs/ObjectDataStubs.h"
#include "src/stubs/StorageStubs.h"
#include "stubs/CoreTestSupport.h"

namespace {

constexpr int16_t Icon = 70;
constexpr int32_t IconName = 1070, IconPicture = 1701, IconSize = 1702, IconScale = 1703;
const QString Png = QStringLiteral("iVBORw0KGgo=");  // the first bytes of a PNG file

// One object of a define batch: its key and its value rows.
struct FbRow {
  int32_t Fact;
  bool Null = false;
  int32_t Int = 0;
  QString Text;
  double Dec = 0;
};
FbRow Text(int32_t fact, const QString& t) { return {fact, false, 0, t, 0}; }
FbRow Int(int32_t fact, int32_t i) { return {fact, false, i, QString(), 0}; }
FbRow Dec(int32_t fact, double d) { return {fact, false, 0, QString(), d}; }
FbRow Null(int32_t fact) { return {fact, true, 0, QString(), 0}; }

struct FbObject {
  int16_t ClassKey;
  int32_t Key;
  QList<FbRow> Rows;
  int32_t Obsolete = 0;
};

// Sends one batch as the fact-based list does: every array cut to its row count.
int DefineBatch(const QList<FbObject>& objects, double effDate, QString& error, bool older = false) {
  QVariantList classes, keys, obsolete, counts, facts, nulls, ints, decs;
  QStringList texts;
  for (const FbObject& o : objects) {
    classes << o.ClassKey;
    keys << o.Key;
    obsolete << o.Obsolete;
    counts << int32_t(o.Rows.size());
    for (const FbRow& r : o.Rows) {
      facts << r.Fact;
      nulls << (r.Null ? 1 : 0);
      ints << r.Int;
      texts << r.Text;
      decs << r.Dec;
    }
  }
  const int32_t n = int32_t(objects.size()), rows = int32_t(facts.size());
  if (older)
    return KVO_DefineFactBased(CoreTest_Session(), n, classes, keys, obsolete, rows, counts, facts, nulls, ints,
                               QVariant(texts), decs, error);
  return KVO_DefineFBEx(CoreTest_Session(), n, classes, keys, obsolete, rows, counts, facts, nulls, ints,
                        QVariant(texts), decs, effDate, error);
}

// What one read returns, object by object: key -> (fact -> value as text, "<null>" for null).
struct FbRead {
  int Rc = -1;
  QString Error;
  QList<int32_t> Keys;
  QList<QMap<int32_t, QString>> Values;
};

FbRead FromOutputs(int rc, const QString& error, int32_t count, const QVariant& keys, const QVariant& rowCounts,
                   const QVariant& factKeys, const QVariant& ints, const QVariant& texts, const QVariant& decs,
                   const QVariant& nulls, const QList<int32_t>& wanted) {
  FbRead r;
  r.Rc = rc;
  r.Error = error;
  if (rc != 0) return r;
  const QVariantList k = keys.toList(), n = rowCounts.toList(), f = factKeys.toList(), i = ints.toList(),
                     d = decs.toList(), nu = nulls.toList();
  const QStringList t = texts.toStringList();
  EXPECT_EQ(count, k.size());
  qsizetype at = 0;
  for (qsizetype o = 0; o < k.size(); ++o) {
    r.Keys << k[o].toInt();
    QMap<int32_t, QString> values;
    for (int32_t j = 0; j < n[o].toInt(); ++j, ++at) {
      const int32_t fact = f[at].toInt();
      QString v;
      if (nu[at].toInt()) v = QStringLiteral("<null>");
      else if (fact == IconSize) v = QString::number(i[at].toInt());
      else if (fact == IconScale) v = QString::number(d[at].toDouble());
      else v = t[at];
      values[fact] = v;
    }
    EXPECT_EQ(values.keys(), wanted) << "every wanted fact comes back, in order";
    r.Values << values;
  }
  return r;
}

FbRead ReadIcons(int32_t mode, int32_t key, double day, const QList<int32_t>& wanted) {
  QVariantList w;
  for (int32_t f : wanted) w << f;
  int32_t count = -1, v11 = 0;
  QVariant classes, keys, rowCounts, stamps, factKeys, ints, texts, decs, nulls;
  QString error;
  int rc = KVO_GetFactBased(CoreTest_Session(), mode, Icon, key, 0, 0, int16_t(w.size()), w, day, count, v11, classes,
                            keys, rowCounts, stamps, factKeys, ints, texts, decs, nulls, error);
  return FromOutputs(rc, error, count, keys, rowCounts, factKeys, ints, texts, decs, nulls, wanted);
}

class FactBasedTest : public CoreTest {
 protected:
  static double Today() { return std::floor(NowAsDays()); }
  static double NowAsDays() {
    const QDateTime now = QDateTime::currentDateTime();
    return QDate(1899, 12, 30).daysTo(now.date()) + now.time().msecsSinceStartOfDay() / 86400000.0;
  }
};

TEST_F(FactBasedTest, DefinedInOneSessionReadsBackInAnotherAfterCommit) {
  const int32_t a = Lock(Icon, 0), b = Lock(Icon, 0);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, a);
  const QList<FbObject> batch = {
      {Icon, a, {Text(IconName, "Arrow"), Text(IconPicture, Png), Int(IconSize, 16), Dec(IconScale, 1.5)}},
      {Icon, b, {Text(IconName, "O'Brien \"quoted\""), Null(IconPicture), Int(IconSize, 32), Null(IconScale)}}};
  CommitResult r = RunCommit([&](QString& e) { return DefineBatch(batch, Today(), e); });
  ASSERT_EQ(r.Define, 0) << r.DefineError.toStdString();
  ASSERT_TRUE(r.Committed) << r.EndError.toStdString();

  // The other session sees exactly what was sent, binary as Base64, nulls as nulls.
  WireSession other;
  LoginSecond(other);
  std::vector<nqw::wire::Value> out;
  using W = WireSession;
  ASSERT_EQ(other.Call("KVO_GetFactBased", {W::Int(other.SessionId), W::Int(1), W::Int(Icon), W::Int(b), W::Int(0),
                                            W::Int(0), W::Int(4), W::Ints({IconName, IconPicture, IconSize, IconScale}),
                                            W::Real(Today())}, &out), 0)
      << other.ErrorText();
  ASSERT_EQ(out.at(0).Int, 1);
  ASSERT_EQ(out.at(3).Items.at(0).Int, b);
  ASSERT_EQ(out.at(4).Items.at(0).Int, 4);
  EXPECT_EQ(out.at(8).Items.at(0).Text, "O'Brien \"quoted\"");
  EXPECT_EQ(out.at(10).Items.at(1).Int, 1);  // picture null
  EXPECT_EQ(out.at(7).Items.at(2).Int, 32);
  EXPECT_EQ(out.at(10).Items.at(3).Int, 1);  // scale null
  other.Logout();

  const QList<int32_t> wanted = {IconName, IconPicture, IconSize, IconScale};
  FbRead all = ReadIcons(4, 0, Today(), wanted);
  ASSERT_EQ(all.Rc, 0) << all.Error.toStdString();
  const qsizetype ia = all.Keys.indexOf(a);
  ASSERT_GE(ia, 0);
  EXPECT_EQ(all.Values[ia][IconName], "Arrow");
  EXPECT_EQ(all.Values[ia][IconPicture], Png);
  EXPECT_EQ(all.Values[ia][IconSize], "16");
  EXPECT_EQ(all.Values[ia][IconScale], "1.5");
}

TEST_F(FactBasedTest, ObjectsOfDifferentEffectiveDatesGoOutByDate) {
  const int32_t key = Lock(Icon, 0);
  ASSERT_GT(key, 0);
  const double d1 = Today() - 10, d2 = Today() + 10;
  // Two batches, as the list sends objects whose effective dates differ.
  CommitResult r = RunCommit([&](QString& e) {
    int rc = DefineBatch({{Icon, key, {Text(IconName, "Before"), Int(IconSize, 8)}}}, d1, e);
    return rc ? rc : DefineBatch({{Icon, key, {Text(IconName, "After")}}}, d2, e);
  });
  ASSERT_TRUE(r.Committed) << r.DefineError.toStdString() << r.EndError.toStdString();

  struct Case {
    const char* Name;
    double Day;
    bool Exists;
    QString Name1, Size;
  };
  const Case cases[] = {
      {"before the first date the object does not exist", d1 - 1, false, {}, {}},
      {"on the first date", d1, true, "Before", "8"},
      {"today the first version holds", Today(), true, "Before", "8"},
      {"from the second date its values, the rest carried over", d2, true, "After", "8"},
      {"later still", d2 + 100, true, "After", "8"},
  };
  for (const Case& c : cases) {
    FbRead one = ReadIcons(1, key, c.Day, {IconName, IconSize});
    ASSERT_EQ(one.Rc, 0) << c.Name << one.Error.toStdString();
    ASSERT_EQ(one.Keys.size(), c.Exists ? 1 : 0) << c.Name;
    if (!c.Exists) continue;
    EXPECT_EQ(one.Values[0][IconName], c.Name1) << c.Name;
    EXPECT_EQ(one.Values[0][IconSize], c.Size) << c.Name;
  }

  // The date-ranged versions, oldest first, each stamped with its date.
  int32_t objects = 0, facts = 0;
  QVariant classes, keys, counts, stamps, fkeys, ints, texts, decs, states;
  QString error;
  ASSERT_EQ(KNX_GetDateRangedObj(Session(), Icon, key, 1, QVariantList{IconName}, objects, facts, classes, keys, counts,
                                 stamps, fkeys, ints, texts, decs, states, error), 0)
      << error.toStdString();
  EXPECT_EQ(objects, 2);
  EXPECT_EQ(stamps.toList(), (QVariantList{d1, d2}));
  EXPECT_EQ(texts.toStringList(), (QStringList{"Before", "After"}));
}

TEST_F(FactBasedTest, DefineRefusals) {
  const int32_t key = Lock(Icon, 0);
  ASSERT_GT(key, 0);
  struct Case {
    const char* Name;
    QList<FbObject> Batch;
    const char* Key;
  };
  const Case cases[] = {
      {"a fact of another class", {{Icon, key, {Text(905, "x")}}}, "<RJ-43101>"},
      {"a picture that is not Base64", {{Icon, key, {Text(IconPicture, "not base64!")}}}, "<RJ-43102>"},
      {"an object not locked", {{Icon, key + 1000, {Text(IconName, "x")}}}, "<RJ-43002>"},
      {"a class that is not fact-based", {{7, key, {Text(70001, "x")}}}, "<RJ-43100>"},
  };
  for (const Case& c : cases) {
    CommitResult r = RunCommit([&](QString& e) { return DefineBatch(c.Batch, Today(), e); });
    EXPECT_EQ(r.Define, 1) << c.Name;
    EXPECT_TRUE(r.DefineError.startsWith(QLatin1String(c.Key))) << c.Name << ": " << r.DefineError.toStdString();
  }
  // Counts that do not add up: one row promised per object, none sent.
  QString error;
  KVO_Cleanup(Session(), error);
  ASSERT_EQ(Tux()->BeginTrans(), 0);
  double trans = 0;
  ASSERT_EQ(KVO_StartAdminTrans(Session(), trans, error), 0);
  EXPECT_EQ(KVO_DefineFBEx(Session(), 1, QVariantList{Icon}, QVariantList{key}, QVariantList{0}, 0, QVariantList{1},
                           QVariantList{}, QVariantList{}, QVariantList{}, QVariant(QStringList{}), QVariantList{},
                           Today(), error),
            1);
  EXPECT_TRUE(error.startsWith(QLatin1String("<RJ-43010>"))) << error.toStdString();
  EXPECT_EQ(Tux()->AbortTrans(), 0);
  KVO_ReleaseAdminTrans(Session(), 0, error);

  // Outside an administrative transaction nothing is defined.
  EXPECT_EQ(DefineBatch({{Icon, key, {Text(IconName, "x")}}}, Today(), error, true), 1);
  EXPECT_TRUE(error.startsWith(QLatin1String("<RJ-43004>"))) << error.toStdString();
}

TEST_F(FactBasedTest, ReadModes) {
  struct Case {
    const char* Name;
    int32_t Mode, Key;
    int Rc;
    const char* ErrorKey;
  };
  const Case cases[] = {
      {"all objects", 4, 0, 0, ""},
      {"an object that does not exist", 1, 999999, 1, "<RJ-43003>"},
      {"a mode the server does not know", 9, 0, 1, "<RJ-43103>"},
      {"a subset through a fact that is not one", 3, 1, 1, "<RJ-43105>"},
  };
  for (const Case& c : cases) {
    FbRead r = ReadIcons(c.Mode, c.Key, Today(), {IconName});
    EXPECT_EQ(r.Rc, c.Rc) << c.Name;
    EXPECT_TRUE(r.Error.startsWith(QLatin1String(c.ErrorKey)) || !*c.ErrorKey) << c.Name << ": " << r.Error.toStdString();
  }
}

}  // namespace
