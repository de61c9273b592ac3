// The cache part-load services against the real server: both variants of each
// definition read the same stored definition; validation lists what changed.
#include <QVariant>

#include "src/stubs/CacheLoadStubs.h"
#include "stubs/CoreTestSupport.h"

namespace {

class CacheLoadTest : public CoreTest {};

TEST_F(CacheLoadTest, NewerAndOlderClassAndFactVariantsAgree) {
  int16_t count = 0;
  QVariant keys, names, dnames, usage, nameFacts, v[13];
  QString error;
  // A key asked twice and one that does not exist: each found definition once.
  ASSERT_EQ(KJB_GetPtClass2(3, QVariantList{50, 50, 2999}, count, keys, names, dnames, usage, nameFacts, v[0], v[1],
                            v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], error),
            0)
      << error.toStdString();
  ASSERT_EQ(count, 1);
  EXPECT_EQ(keys.toList(), QVariantList{50});
  EXPECT_EQ(names.toStringList(), QStringList{"Message"});
  EXPECT_EQ(nameFacts.toList(), QVariantList{195});

  QString name, dname;
  int32_t usageFlags = 0, nameFact = 0, x[12];
  ASSERT_EQ(KJB_GetPartClassEx(Session(), 50, name, dname, usageFlags, nameFact, x[0], x[1], x[2], x[3], x[4], x[5],
                               x[6], x[7], x[8], x[9], error),
            0);
  EXPECT_EQ(name, "Message");
  EXPECT_EQ(usageFlags, usage.toList().at(0).toInt());
  EXPECT_EQ(nameFact, 195);
  EXPECT_EQ(KJB_GetPartClassEx(Session(), 2999, name, dname, usageFlags, nameFact, x[0], x[1], x[2], x[3], x[4], x[5],
                               x[6], x[7], x[8], x[9], error),
            1);
  EXPECT_TRUE(error.startsWith(QLatin1String("<RJ-43003>"))) << error.toStdString();

  QVariant fkeys, fnames, fnames2, types, kinds, f[19];
  ASSERT_EQ(KJB_GetPtFact2(2, QVariantList{905, 897}, count, fkeys, fnames, fnames2, types, kinds, f[0], f[1], f[2],
                           f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11], f[12], f[13], f[14], f[15], error),
            0)
      << error.toStdString();
  ASSERT_EQ(count, 2);
  EXPECT_EQ(types.toList(), (QVariantList{3, 11}));
  EXPECT_EQ(kinds.toList(), (QVariantList{1, 1}));
  EXPECT_EQ(f[4].toList(), (QVariantList{int32_t(0x80000000), 168}));  // referenced class
  EXPECT_EQ(f[8].toList(), (QVariantList{50, 50}));                     // owning class
  int32_t typeCode = 0, kindCode = -1, y[12];
  int16_t refClass = 0, classKey = 0;
  QString t18, t19;
  ASSERT_EQ(KJB_GetPartFact(Session(), 897, name, dname, typeCode, kindCode, y[0], y[1], y[2], y[3], refClass, y[4],
                            y[5], y[6], classKey, y[7], y[8], t18, t19, y[9], error),
            0)
      << error.toStdString();
  EXPECT_EQ(name, "MessageGroup");
  EXPECT_EQ(typeCode, 11);
  EXPECT_EQ(kindCode, 0);
  EXPECT_EQ(refClass, 168);
  EXPECT_EQ(classKey, 50);
}

TEST_F(CacheLoadTest, SearchesWithTheirParameters) {
  int32_t count = 0, total = 0;
  QVariant keys, names, texts, v7, v8, flags, v10, v11, reals, counts, params;
  QString error;
  ASSERT_EQ(KJB_GetPartSearchEx(3, QVariantList{5, 2, 18}, count, keys, names, texts, v7, v8, flags, v10, v11, reals,
                                total, counts, params, error),
            0)
      << error.toStdString();
  EXPECT_EQ(keys.toList(), (QVariantList{5, 2, 18}));
  EXPECT_EQ(v7.toList(), (QVariantList{50, 50, 164}));  // the class searched
  EXPECT_EQ(counts.toList(), (QVariantList{2, 1, 1}));
  EXPECT_EQ(total, 4);
  EXPECT_EQ(params.toList(), (QVariantList{4, 168, 168, 4}));

  QString name, text;
  int32_t v5 = 0, flag = 0, v8s = 0, v9 = 0, paramCount = -1;
  int16_t v6 = 0;
  double real = 0;
  QVariant keys1;
  ASSERT_EQ(KJB_GetPartSearch(Session(), 5, name, text, v5, v6, flag, v8s, v9, real, paramCount, keys1, error), 0);
  EXPECT_EQ(name, names.toStringList().at(0));
  EXPECT_EQ(v5, 50);
  EXPECT_EQ(paramCount, 2);
  EXPECT_EQ(keys1.toList(), (QVariantList{4, 168}));
}

TEST_F(CacheLoadTest, MissingDefinitionsAndValidation) {
  QString name, text, text6, error;
  int32_t value = 0, n1 = 0, n2 = 0, items = 0;
  QVariant a1, a2;
  EXPECT_EQ(KJB_GetPartCalendar(Session(), 424242, name, text, error), 1);
  EXPECT_TRUE(error.startsWith(QLatin1String("<RJ-43003>")));
  EXPECT_EQ(KJB_GetPartTemplate(Session(), 424242, name, text, value, text6, n1, a1, n2, a2, error), 1);
  EXPECT_EQ(KJB_GetPartConfig(Session(), 424242, name, text, items, a1, a2, error), 1);
  int16_t count = -1;
  QVariant keys, names, t6, t7, flags, types, derivs;
  ASSERT_EQ(KJB_GetPartParameterEx(1, QVariantList{424242}, count, keys, names, t6, t7, flags, types, derivs, error), 0);
  EXPECT_EQ(count, 0);

  // Validation: everything changed since the start of time, nothing since now.
  int32_t v3 = 0, entries = -1, v10 = -1;
  QVariant ends, groups, entryKeys;
  double when = 0;
  ASSERT_EQ(KJB_ValidateCache(Session(), 0, v3, entries, ends, groups, entryKeys, when, error, v10), 0);
  // The definition containers, then the classes kept whole in the cache.
  EXPECT_EQ(groups.toList().mid(0, 8), (QVariantList{1, 2, 3, 7, 8, 9, 10, 52}));
  EXPECT_TRUE(groups.toList().mid(8).contains(1680));
  // One count per group, together all the keys.
  EXPECT_EQ(ends.toList().size(), groups.toList().size());
  int sum = 0;
  for (const QVariant& n : ends.toList()) sum += n.toInt();
  EXPECT_EQ(sum, entries);
  EXPECT_GT(ends.toList().at(1).toInt(), 0);  // fact definitions
  EXPECT_EQ(entryKeys.toList().size(), entries);
  EXPECT_GT(entries, 0);
  ASSERT_EQ(KJB_ValidateCache(Session(), when + 1, v3, entries, ends, groups, entryKeys, when, error, v10), 0);
  EXPECT_EQ(entries, 0);
  // Another session's id: refused, the text in its own place before the last output.
  EXPECT_EQ(KJB_ValidateCache(Session() + 1, 0, v3, entries, ends, groups, entryKeys, when, error, v10), 1);
  EXPECT_TRUE(error.startsWith(QLatin1String("<RJ-400"))) << error.toStdString();
}

}  // namespace
