// The storage look-ups through their stubs, against the real server.
#include <QVariant>

#include "src/shared/global/QvgNQW.h"
#include "src/stubs/StorageStubs.h"
#include "support/ServerFixture.h"

namespace {

class StorageStubsTest : public ServerTest {
 protected:
  static int32_t Session() { return QvgNQW()->nqwOperatorGetSessionId(); }
  QString LastLogged() const { return NewCallLog().value(NewCallLog().size() - 1); }
};

TEST_F(StorageStubsTest, TableNamesOfTheCatalogueOnly) {
  int32_t count = -1;
  QVariant names;
  QString error;
  ASSERT_EQ(KVO_GetTableNames(Session(), 0, count, names, error), 0) << error.toStdString();
  EXPECT_EQ(names.toStringList(), (QStringList{"ACCOUNT", "CONTACT", "ENTITY_MAPPING"}));
  EXPECT_EQ(count, 3);
  // The server's own tables (users with their password hashes among them) are never listed.
  ASSERT_EQ(KVO_GetTableNames(Session(), 1, count, names, error), 0);
  EXPECT_FALSE(names.toStringList().contains(QStringLiteral("users"), Qt::CaseInsensitive));
  EXPECT_EQ(count, names.toList().size());
}

TEST_F(StorageStubsTest, ColumnsWithTypesSizesAndIndexing) {
  int32_t count = 0;
  QVariant names, indexed, types, sizes;
  QString error;
  ASSERT_EQ(KVO_GetColumnNames(Session(), QStringLiteral("contact"), count, names, indexed, types, sizes, error), 0)
      << error.toStdString();
  EXPECT_EQ(names.toStringList(),
            (QStringList{"CONTACT_ID", "NAME", "EMAIL", "PHONE", "CREDIT_LIMIT", "PHOTO", "CREATED"}));
  EXPECT_EQ(types.toList(), (QVariantList{1, 3, 3, 3, 2, 4, 5}));
  EXPECT_EQ(sizes.toList(), (QVariantList{0, 60, 80, 30, 0, 0, 0}));
  EXPECT_EQ(indexed.toList(), (QVariantList{1, 0, 0, 0, 0, 0, 0}));  // the row id only

  // A storage table: the columns that lead an index of their own, not those of the key's second place.
  ASSERT_EQ(KVO_GetColumnNames(Session(), QStringLiteral("UDOC_Val"), count, names, indexed, types, sizes, error), 0)
      << error.toStdString();
  QStringList indexedNames;
  for (int i = 0; i < count; ++i)
    if (indexed.toList().value(i).toInt()) indexedNames << names.toStringList().value(i);
  EXPECT_EQ(indexedNames, (QStringList{"ObjKey", "I1", "I2", "I6", "I7", "S1", "S6", "S7", "S8", "D1", "D2", "T1"}));
  EXPECT_EQ(types.toList().mid(0, 3), (QVariantList{1, 1, 1}));

  for (const char* bad : {"users", "CONTACT; DROP TABLE CONTACT", "", "sqlite_master"}) {
    error.clear();
    EXPECT_EQ(KVO_GetColumnNames(Session(), QString::fromLatin1(bad), count, names, indexed, types, sizes, error), 1)
        << bad;
    EXPECT_TRUE(error.contains(QStringLiteral("is not a storage table"))) << error.toStdString();
  }
}

TEST_F(StorageStubsTest, ColumnValuesWithAndWithoutAFilter) {
  struct Case {
    const char* Name;
    QString Table, ValueCol, TextCol, FilterCol, Filter;
    int Rc;
    QStringList Values, Texts;
  };
  const Case cases[] = {
      {"entity names, no filter", "ENTITY_MAPPING", "ENTITY_NAME", "ENTITY_TABLE_NAME", "", "", 0,
       {"Account", "Contact"}, {"ACCOUNT", "CONTACT"}},
      {"a quote in the filter finds exactly that name", "CONTACT", "CONTACT_ID", "NAME", "NAME", "'O''Brien'", 0,
       {"103"}, {"O'Brien"}},
      {"a pattern with a quote", "CONTACT", "CONTACT_ID", "NAME", "NAME", "'%O''Brien%'", 0, {"102", "103"},
       {"Sean O'Brien", "O'Brien"}},
      {"quote injection stays a value", "CONTACT", "CONTACT_ID", "NAME", "NAME", "'x'' OR ''1''=''1'", 0, {}, {}},
      {"the default pattern lists all", "CONTACT", "CONTACT_ID", "NAME", "NAME", "'%'", 0,
       {"101", "102", "103", "104"}, {"Ann Smith", "Sean O'Brien", "O'Brien", "Bob Jones"}},
      {"a filter column without a value is no filter", "ACCOUNT", "ACCOUNT_ID", "ACCOUNT_NAME", "ACCOUNT_NAME", "",
       0, {"9001", "9002"}, {"Smith Household", "O'Brien Trading"}},
      {"null texts come back empty", "CONTACT", "CONTACT_ID", "EMAIL", "NAME", "'O%'", 0, {"103"}, {""}},
      {"unknown value column", "CONTACT", "NAME) FROM users --", "NAME", "", "", 1, {}, {}},
      {"unknown filter column", "CONTACT", "NAME", "NAME", "password_hash", "'x'", 1, {}, {}},
      {"table outside the catalogue", "users", "name", "password_hash", "", "", 1, {}, {}},
  };
  for (const Case& k : cases) {
    int32_t count = -1;
    QVariant values, texts;
    QString error;
    int rc = KVO_GetColumnValues(Session(), k.Table, k.ValueCol, k.TextCol, k.FilterCol, k.Filter, count, values,
                                 texts, error);
    EXPECT_EQ(rc, k.Rc) << k.Name << ": " << error.toStdString();
    if (rc != 0) continue;
    EXPECT_EQ(values.toStringList(), k.Values) << k.Name;
    EXPECT_EQ(texts.toStringList(), k.Texts) << k.Name;
    EXPECT_EQ(count, k.Values.size()) << k.Name;
  }
  // The data is untouched by any of it.
  int32_t count = 0;
  QVariant values, texts;
  QString error;
  ASSERT_EQ(KVO_GetColumnValues(Session(), "CONTACT", "CONTACT_ID", "NAME", "", "", count, values, texts, error), 0);
  EXPECT_EQ(count, 4);
}

TEST_F(StorageStubsTest, NoFilterTravelsAsNullTexts) {
  int32_t count = 0;
  QVariant values, texts;
  QString error;
  ASSERT_EQ(KVO_GetColumnValues(Session(), "ENTITY_MAPPING", "ENTITY_NAME", "ENTITY_TABLE_NAME", "", "", count,
                                values, texts, error),
            0);
  EXPECT_TRUE(LastLogged().endsWith(QStringLiteral("5=\"RES_NULL\" 6=\"RES_NULL\""))) << LastLogged().toStdString();
}

TEST_F(StorageStubsTest, AttributeTypes) {
  int32_t count = 0;
  QVariant codes, names;
  QString error;
  ASSERT_EQ(KVO_GetAttributeTypes(Session(), 50, QString(), count, codes, names, error), 0) << error.toStdString();
  EXPECT_EQ(count, codes.toList().size());
  EXPECT_EQ(codes.toList().value(0), QVariant(1));
  EXPECT_EQ(names.toList().size(), count);
}

}  // namespace
