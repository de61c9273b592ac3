// Import/export maps and parameters through their stubs, against the real
// server: define in a commit, names, full reads in both variants, look-ups.
#include <QVariant>
#include <cstring>

#include "src/stubs/MapStubs.h"
#include "src/stubs/ParameterStubs.h"
#include "stubs/CoreTestSupport.h"

namespace {

constexpr int32_t NullInt = int32_t(0x80000000);
double NullReal() {
  const uint64_t bits = 0x0043FFFFFFFFFFFFull;
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// Text columns of the map define: 5 elements up to 5 rows, then 11, 16, ...
QVariant MapTexts(QStringList t) {
  qsizetype size = 5;
  while (size < t.size()) size = size == 5 ? 11 : size + 5;
  while (t.size() < size) t << QString();
  return QVariant(t);
}

class MapTest : public CoreTest {};

TEST_F(MapTest, TwoMapsWithTheirFieldsReadBackInBothVariants) {
  const int32_t m1 = Lock(24, 0), m2 = Lock(24, 0);
  ASSERT_GT(m1, 0);
  CommitResult r = RunCommit([&](QString& e) {
    // Maps of 3 and 2 fields: field numbers 1, 2, 3 and 1, 2.
    return KVO_DefineMapEx(Session(), 2, Col(m1, m2), MapTexts({"Contacts", "Icons"}), MapTexts({"Contacts", "Icons"}),
                           Col(50, 70), Col(1, 0), Col(1, 2), Col(1, 0), Col(7, 8), MapTexts({"d1", "d2"}),
                           MapTexts({"t1", ""}), Col(0, 0), Col(3, 2), 5, Col(1, 2, 3, 1, 2), Col(0, 0, 0, 10, 4),
                           MapTexts({"Key", "Text", "Group", "Name", "Size"}), Col(905, 195, 897, 221, 1702),
                           Col(0, 0, 900, 0, 0), Col(NullInt, NullInt), QVariantList{NullReal(), NullReal()},
                           MapTexts({"cat", ""}), MapTexts({"1.0", ""}), e);
  });
  ASSERT_TRUE(r.Committed) << r.DefineError.toStdString() << r.EndError.toStdString();

  int32_t count = 0;
  QVariant keys, names, dnames, classes, obs;
  QString error;
  ASSERT_EQ(KVO_GetMapNames(Session(), count, keys, names, dnames, classes, obs, error), 0);
  // The two new maps come last, after the starter maps.
  ASSERT_GE(count, 2);
  EXPECT_EQ(keys.toList().mid(count - 2), (QVariantList{m1, m2}));
  EXPECT_EQ(classes.toList().mid(count - 2), (QVariantList{50, 70}));
  EXPECT_EQ(obs.toList().mid(count - 2), (QVariantList{10000000.0, 10000000.0}));

  QString name, dname, desc, text, cats, version;
  int32_t cls = 0, header = 0, format = 0, keyField = 0, intAttr = 0, fields = 0, notRead = 0, user = 0;
  double lastUpdate = 0, obsolete = 0, modDate = 0;
  QVariant numbers, widths, headers, facts, refs;
  ASSERT_EQ(KVO_GetFullMap(Session(), m1, name, dname, cls, header, format, keyField, intAttr, desc, lastUpdate, obsolete,
                           text, fields, numbers, widths, headers, facts, refs, error),
            0)
      << error.toStdString();
  EXPECT_EQ(name, "Contacts");
  EXPECT_EQ(fields, 3);
  EXPECT_EQ(numbers.toList(), (QVariantList{1, 2, 3}));
  EXPECT_EQ(headers.toStringList(), (QStringList{"Key", "Text", "Group"}));
  EXPECT_EQ(refs.toList(), (QVariantList{0, 0, 900}));
  ASSERT_EQ(KVO_GetFullMapEx(Session(), m2, QString(), notRead, name, dname, cls, header, format, keyField, intAttr, desc,
                             lastUpdate, obsolete, text, fields, numbers, widths, headers, facts, refs, user, modDate,
                             cats, version, error),
            0)
      << error.toStdString();
  EXPECT_EQ(cls, 70);
  EXPECT_EQ(format, 2);
  EXPECT_EQ(widths.toList(), (QVariantList{10, 4}));
  EXPECT_EQ(facts.toList(), (QVariantList{221, 1702}));
  EXPECT_EQ(user, QvgNQW()->nqwOperatorGetId());  // the server records who changed it
  EXPECT_EQ(cats, "");

  // A map without a class is refused at the end of the commit.
  const int32_t m3 = Lock(24, 0);
  r = RunCommit([&](QString& e) {
    return KVO_DefineMap(Session(), 1, Col(m3), MapTexts({"None"}), MapTexts({"None"}), Col(0), Col(0), Col(1), Col(0),
                         Col(0), MapTexts({}), MapTexts({}), Col(0), Col(0), 0, QVariantList{}, QVariantList{},
                         MapTexts({}), QVariantList{}, QVariantList{}, e);
  });
  EXPECT_EQ(r.Define, 0) << r.DefineError.toStdString();
  EXPECT_EQ(r.End, 8);
  EXPECT_FALSE(r.Committed);
}

class ParameterTest : public CoreTest {};

TEST_F(ParameterTest, DefineReadAndLookUpWithNullWildcards) {
  const int32_t p1 = Lock(8, 0), p2 = Lock(8, 0);
  ASSERT_GT(p1, 0);
  CommitResult r = RunCommit([&](QString& e) {
    return KVO_DefineParameterEx(Session(), 2, Col(p1, p2), TextCol({"Group", "Customer"}), TextCol({"Group", "Customer"}),
                                 Col(0, 0), Col(11, 3), Col(168, 0), Col(0, 0), TextCol({"Which group?", "Name?"}),
                                 TextCol({}), Col(1, 2), TextCol({}), Col(0, 0), Col(NullInt, NullInt),
                                 QVariantList{NullReal(), NullReal()}, TextCol({}), TextCol({"", "2"}), e);
  });
  ASSERT_TRUE(r.Committed) << r.DefineError.toStdString() << r.EndError.toStdString();

  QString name, dname, entry, expr, text, error;
  int32_t i3 = 0, factType = 0, refClass = 0, i6 = 0, paramType = 0;
  double lastUpdate = 0, obsolete = 0;
  ASSERT_EQ(KVO_GetFullParameter(Session(), p1, name, dname, i3, factType, refClass, i6, entry, expr, paramType,
                                 lastUpdate, obsolete, text, error),
            0);
  EXPECT_EQ(entry, "Which group?");
  EXPECT_EQ(refClass, 168);

  struct Case {
    const char* Name;
    int32_t Key;
    QString PName;
    int32_t FactType;
    int16_t RefClass;
    int32_t ParamType, ByKey;
    QVariantList Found;
  };
  const Case cases[] = {
      {"load by key", p2, "RES_NULL", NullInt, -32768, NullInt, 1, {p2}},
      {"load by a key that does not exist", 999999, "RES_NULL", NullInt, -32768, NullInt, 1, {}},
      {"by name, any case", NullInt, "customer", NullInt, -32768, NullInt, 0, {p2}},
      {"reference facts of class 168", NullInt, "RES_NULL", 11, 168, NullInt, 0, {p1}},
      {"reference facts of another class", NullInt, "RES_NULL", 11, 50, NullInt, 0, {}},
      {"every attribute null: all, the starter ones first", NullInt, "RES_NULL", NullInt, -32768, NullInt, 0,
       {11, 12, 13, 14, 15, 101, 102, 103, 104, 105, 106, 5320, 5321, 16790, 16791, 16792, p1, p2}},
      {"by parameter type", NullInt, "RES_NULL", NullInt, -32768, 2, 0, {102, p2}},
  };
  for (const Case& c : cases) {
    int32_t count = -1;
    QVariant keys, names, dnames, i3s, fts, rcs, i6s, entries, exprs, pts, lus, obs, texts, users, dates, cats, vers;
    ASSERT_EQ(KVO_GetFullParameterEx(c.Key, c.PName, c.FactType, c.RefClass, c.ParamType, NullReal(), c.ByKey, count,
                                     keys, names, dnames, i3s, fts, rcs, i6s, entries, exprs, pts, lus, obs, texts,
                                     users, dates, cats, vers, error),
              0)
        << c.Name << error.toStdString();
    EXPECT_EQ(keys.toList(), c.Found) << c.Name;
    EXPECT_EQ(count, c.Found.size()) << c.Name;
    if (c.Found.endsWith(p2) && c.Found.size() <= 2) {
      EXPECT_EQ(vers.toStringList().last(), QStringLiteral("2")) << c.Name;
    }
  }

  int32_t count = 0;
  QVariant keys, names, dnames, ints, obs;
  ASSERT_EQ(KVO_GetParameterNames(Session(), count, keys, names, dnames, ints, obs, error), 0);
  EXPECT_EQ(names.toStringList(), (QStringList{"CompanyName", "MaxRetries", "CurrentUser", "WorkingCalendar",
                                               "OldDiscount", "ShipperReference", "VoyageDays", "ServerClock",
                                               "HarbourMaster", "ReportSearch", "RetiredRate", "CustomerActive",
                                               "CustomerArea", "SkipperOnDuty", "StandbySkipper", "MinimumCrew", "Group", "Customer"}));
}

}  // namespace
