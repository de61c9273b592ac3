// Fact storage against the real server: the database look-ups and their
// caches, the storage grid's column search, system columns, blob facts,
// soundex placement, switching a class's table, and the allocation committed
// and read back by a second session.
#include <QRegularExpression>

#include "comm/CommTestSupport.h"
#include "data/ClassFactCommit.h"
#include "data/DataTestSupport.h"
#include "shared/appforms/MsgTestSupport.h"
#include "src/comm/QvcStorageRPCs.h"
#include "src/data/RBuiltInKinds.h"
#include "src/data/kinds/RAdminListClass.h"
#include "src/data/kinds/RAdminListFact.h"
#include "stubs/CoreTestSupport.h"

namespace {

using W = WireSession;
using namespace storage;

const TDateTime FarFuture = rtl::EncodeDate(2100, 1, 1);
constexpr int FactBased = 1, Static = 16, AdminStatic = 512;
constexpr int UserClass = 56;  // a starter class that is not static

// Where a fact's values go, as its definition says.
struct Place {
  QString Table, KeyColumn, Column;
  int Row;
  bool operator==(const Place&) const = default;
};
void PrintTo(const Place& p, std::ostream* os) {
  *os << p.Table.toStdString() << "/" << p.KeyColumn.toStdString() << "/" << p.Column.toStdString() << "/" << p.Row;
}
const Place NoPlace{};

QString Text(const nqw::wire::Value& array, size_t i) {
  const std::string_view text = array.At(i).Text();
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

class FactStorageTest : public CommServerTest {
 protected:
  void SetUp() override {
    CommServerTest::SetUp();
    FreeDataMan();
    SetDataClock([] { return FarFuture; });
    DM()->SetConnection(FConnection.get());
    Classes = std::make_unique<TRAdminList_Class>();
    Facts = std::make_unique<TRAdminList_Fact>();
    DM()->AddObjList(1, Classes.get(), false);
    DM()->AddObjList(2, Facts.get(), false);
  }
  void TearDown() override {
    FreeDataMan();
    Facts.reset();
    Classes.reset();
    SetDataClock({});
    CommServerTest::TearDown();
  }
  static TRDataMan* DM() { return GetDataMan(); }
  static TQvdFactStorageGrd& Grid() { return DM()->StorageGrid(); }

  int NewClass(const QString& name, int usage) {
    const int key = Classes->NewObject();
    EXPECT_GT(key, 0);
    EXPECT_TRUE(Classes->SetObjVal(key, 10001, 0, name));
    EXPECT_TRUE(Classes->SetObjVal(key, 10002, 0, name));
    EXPECT_TRUE(Classes->SetObjVal(key, ClassUsage, FactBased | usage, {}));
    return key;
  }
  int NewFact(int owner, int type, int code = 0) {
    const int key = Facts->NewObject();
    EXPECT_GT(key, 0);
    const QString name = QStringLiteral("F%1").arg(key);
    EXPECT_TRUE(Facts->SetObjVal(key, OwningClass, owner, {}));
    EXPECT_TRUE(Facts->SetObjVal(key, 20001, 0, name));
    EXPECT_TRUE(Facts->SetObjVal(key, 20002, 0, name));
    EXPECT_TRUE(Facts->SetObjVal(key, FactType, type, {}));
    EXPECT_TRUE(Facts->SetObjVal(key, Derivation, 1, {}));
    if (code) {
      EXPECT_TRUE(Facts->SetObjVal(key, SystemCode, code, {}));
    }
    return key;
  }
  static Place PlaceOf(int fact) {
    Place p;
    DM()->GetObjStrVal(2, fact, Table, p.Table);
    DM()->GetObjStrVal(2, fact, RowKey, p.KeyColumn);
    DM()->GetObjStrVal(2, fact, Column, p.Column);
    p.Row = p.Column.isEmpty() ? 0 : DM()->GetObjIntVal(2, fact, Row);
    return p;
  }
  // The message numbers of the boxes shown since the last call.
  std::vector<int> TakeBoxes() {
    std::vector<int> numbers;
    static const QRegularExpression number(QStringLiteral("4162[5-8]"));
    for (const ShownDialog& d : Boxes.Shown) {
      const QRegularExpressionMatch m = number.match(d.Text + d.Caption);
      numbers.push_back(m.hasMatch() ? m.captured().toInt() : 0);
    }
    Boxes.Shown.clear();
    return numbers;
  }
  void Commit() { CommitClassesAndFacts(*Classes, *Facts); }

  RecordingAnswerer Boxes;
  std::unique_ptr<TRAdminList_Class> Classes;
  std::unique_ptr<TRAdminList_Fact> Facts;
};

// ---- Look-ups and caches

TEST_F(FactStorageTest, TableNamesAreAskedOnceUntilTheCacheIsCleared) {
  ASSERT_TRUE(DM()->GetTableNames(true));
  EXPECT_FALSE(DM()->GetTableNames(true));
  EXPECT_EQ(Logged(QStringLiteral("KVO_GetTableNames")).size(), 1);
  QStringList names;
  int cursor;
  QString name;
  TRDataMan::TableNameIterInit(cursor);
  while (DM()->TableNameIterNext(cursor, name, true)) names << name;
  for (const char* t : {"UDOC_Val", "UDOC_Bin", "UDOCDynamic_Val", "UDOCDynamic_Bin", "UDOCADMIN_Val", "UDOCADMIN_Bin"})
    EXPECT_TRUE(names.contains(QLatin1String(t))) << t;
  EXPECT_FALSE(names.contains(QStringLiteral("CONTACT")));  // a remote table

  DM()->ClearTableNameCache();
  EXPECT_TRUE(DM()->GetTableNames(true));
  EXPECT_EQ(Logged(QStringLiteral("KVO_GetTableNames")).size(), 2);
}

TEST_F(FactStorageTest, ColumnsAreCachedPerTableNameAndTellTheirIndexing) {
  const QString table = QStringLiteral("UDOC_Val");
  ASSERT_TRUE(DM()->GetColumnNames(table));
  ASSERT_TRUE(DM()->GetColumnNames(table));
  EXPECT_EQ(Logged(QStringLiteral("KVO_GetColumnNames")).size(), 1);
  ASSERT_TRUE(DM()->GetColumnNames(QStringLiteral("udoc_val")));  // another name, asked again
  EXPECT_EQ(Logged(QStringLiteral("KVO_GetColumnNames")).size(), 2);

  EXPECT_TRUE(DM()->IsStorageColumnIndexed(QLatin1Char('s'), 1, table));
  EXPECT_FALSE(DM()->IsStorageColumnIndexed(QLatin1Char('s'), 3, table));
  EXPECT_TRUE(DM()->IsStorageColumnIndexed(QLatin1Char('S'), 6, table));
  EXPECT_FALSE(DM()->IsStorageColumnIndexed(QLatin1Char('s'), 21, table));  // no such column
  EXPECT_EQ(Logged(QStringLiteral("KVO_GetColumnNames")).size(), 3);  // back to the exact name once

  EXPECT_EQ(DM()->GetColumnType(-1), -1);
  EXPECT_EQ(DM()->GetColumnSize(DM()->GetColumnCount()), -1);
  QStringList strings;
  ASSERT_TRUE(DM()->CountStorageColumns(NewClass(QStringLiteral("Counted"), Static), nullptr, &strings));
  EXPECT_EQ(strings, QStringList{});  // no table yet
}

TEST_F(FactStorageTest, AFilterWithAQuoteGoesAsALiteralAndFindsExactlyItsRow) {
  const QString filter = TQvcRPC_GetColumnValues::QuoteFilter(QStringLiteral("O'Brien"));
  EXPECT_EQ(filter, QStringLiteral("'O''Brien'"));
  ASSERT_TRUE(DM()->GetColumnValues("CONTACT", "CONTACT_ID", "NAME", "NAME", filter));
  EXPECT_TRUE(Logged(QStringLiteral("KVO_GetColumnValues")).value(0).contains(QStringLiteral("\"'O''Brien'\"")))
      << Logged(QStringLiteral("KVO_GetColumnValues")).value(0).toStdString();
  int cursor;
  QStringList rows;
  TRDataMan::ColValueIterInit(cursor);
  while (DM()->ColValueIterNext(cursor)) {
    QString value, text;
    DM()->GetColValue(cursor, value);
    DM()->GetColValueText(cursor, text);
    rows << value + QLatin1Char('=') + text;
  }
  EXPECT_EQ(rows, QStringList{QStringLiteral("103=O'Brien")});

  FailNext("KVO_GetColumnValues", 1, QStringLiteral("refused"));
  EXPECT_FALSE(DM()->GetColumnValues("CONTACT", "CONTACT_ID", "NAME", "", ""));
  TRDataMan::ColValueIterInit(cursor);
  EXPECT_FALSE(DM()->ColValueIterNext(cursor));
}

TEST_F(FactStorageTest, AReplyWhoseCountExceedsItsArraysIsRefusedAndLeavesTheCacheEmpty) {
  // Each look-up once with the server's count spoiled: (service, position of its count, the look-up).
  const struct {
    const char* Service;
    int CountAt;
    std::function<bool()> LookUp;
    std::function<int()> Cached;
  } cases[] = {
      {"KVO_GetTableNames", 3, [] { return DM()->GetTableNames(true); },
       [] {
         int cursor, n = 0;
         QString name;
         TRDataMan::TableNameIterInit(cursor);
         while (DM()->TableNameIterNext(cursor, name, true)) ++n;
         return n;
       }},
      {"KVO_GetColumnNames", 3, [] { return DM()->GetColumnNames(QStringLiteral("UDOC_Val")); },
       [] { return DM()->GetColumnCount(); }},
      {"KVO_GetColumnValues", 7, [] { return DM()->GetColumnValues("CONTACT", "CONTACT_ID", "NAME", "", ""); },
       [] {
         int cursor, n = 0;
         TRDataMan::ColValueIterInit(cursor);
         while (DM()->ColValueIterNext(cursor)) ++n;
         return n;
       }},
  };
  for (const auto& c : cases) {
    for (int count : {1000000, -1}) {
      SCOPED_TRACE(std::string(c.Service) + " " + std::to_string(count));
      Messages.clear();
      DM()->ClearTableNameCache();
      QString error;
      ASSERT_EQ(DIAG_ForceNextOutput(QLatin1String(c.Service), c.CountAt, count, error), 0) << error.toStdString();
      EXPECT_FALSE(c.LookUp());
      EXPECT_EQ(c.Cached(), 0);
      ASSERT_EQ(Messages.size(), 1u);
      EXPECT_EQ(Messages[0].Kind, amtError);
      EXPECT_TRUE(Messages[0].Text.contains(QStringLiteral("counts do not add up"))) << Messages[0].Text.toStdString();
      // The same look-up with the server's own count is read whole.
      DM()->ClearTableNameCache();
      EXPECT_TRUE(c.LookUp());
      EXPECT_GT(c.Cached(), 0);
    }
  }
}

// ---- System facts, blob facts, facts without storage

TEST_F(FactStorageTest, NameFactsTakeS1ThenIndexedThenUnindexedColumnsOfRowOne) {
  const int cls = NewClass(QStringLiteral("Named"), Static);
  struct Want {
    const char* Column;
    std::vector<int> Boxes;
  };
  std::vector<Want> wants = {{"s1", {}}, {"s6", {}}, {"s7", {}}, {"s8", {}}};
  for (const char* c : {"s2", "s3", "s4", "s5", "s9", "s10", "s11", "s12", "s13", "s14", "s15", "s16", "s17", "s18",
                        "s19", "s20"})
    wants.push_back({c, {41626}});
  for (const Want& w : wants) {
    const int fact = NewFact(cls, ftText, 243);
    ASSERT_TRUE(DM()->AllocateFactStorage(fact, false)) << w.Column;
    EXPECT_EQ(PlaceOf(fact), (Place{"UDOC_Val", "RowKey", QLatin1String(w.Column), 1}));
    EXPECT_EQ(TakeBoxes(), w.Boxes) << w.Column;
  }
  const int last = NewFact(cls, ftText, 243);
  EXPECT_FALSE(DM()->AllocateFactStorage(last, false));
  EXPECT_EQ(PlaceOf(last), NoPlace);
  ASSERT_EQ(Boxes.Shown.size(), 1u);
  EXPECT_TRUE(Boxes.Shown[0].Text.contains(QStringLiteral("string column of the first row is left for the fact F%1(%1)")
                                               .arg(last)))
      << Boxes.Shown[0].Text.toStdString();
  EXPECT_EQ(TakeBoxes(), std::vector<int>{41627});
  EXPECT_FALSE(DM()->AllocateFactStorage(NewFact(cls, ftText, 243), true));  // quiet
  EXPECT_EQ(TakeBoxes(), std::vector<int>{});

  // The class got its table, key columns and counts from the first allocation.
  QString text;
  DM()->GetObjStrVal(1, cls, TableName, text);
  EXPECT_EQ(text, QStringLiteral("UDOC_Val"));
  DM()->GetObjStrVal(1, cls, PrimaryKeyCol, text);
  EXPECT_EQ(text, QStringLiteral("ObjKey"));
  EXPECT_EQ(DM()->GetObjIntVal(1, cls, StrCount), 20);
  EXPECT_EQ(DM()->GetObjIntVal(1, cls, StrIndexed), 4);
  EXPECT_EQ(DM()->GetObjIntVal(1, cls, DateCount), 4);
}

TEST_F(FactStorageTest, BlobFactsGoToTheBinTableAndKeywordsGetNothing) {
  const int cls = NewClass(QStringLiteral("Blobs"), Static);
  const int memo = NewFact(cls, ftMemo), keyword = NewFact(cls, ftKeyword), lookup = NewFact(cls, ftText);
  ASSERT_TRUE(DM()->AllocateFactStorage(memo, false));
  EXPECT_EQ(PlaceOf(memo), (Place{"UDOC_Bin", "FactKey", "b1", memo}));
  ASSERT_TRUE(DM()->SetFactStorage(keyword, "UDOC_Val", 100, "s2", "RowKey"));
  EXPECT_FALSE(DM()->AllocateFactStorage(keyword, false));
  EXPECT_EQ(PlaceOf(keyword), NoPlace);
  EXPECT_EQ(Grid().FactAt(QLatin1Char('s'), 100, 2), 0);  // its column is free again
  ASSERT_TRUE(Facts->SetObjVal(lookup, Derivation, dvLookup, {}));
  EXPECT_TRUE(DM()->AllocateFactStorage(lookup, false));  // needs none
  EXPECT_EQ(PlaceOf(lookup), NoPlace);
}

// ---- Ordinary facts

TEST_F(FactStorageTest, TextFactsFillUnindexedColumnsFirstThenIndexedOnesThenANewRow) {
  const int cls = NewClass(QStringLiteral("Texts"), Static);
  std::vector<int> facts;
  auto allocate = [&] {
    facts.push_back(NewFact(cls, ftText));
    EXPECT_TRUE(DM()->AllocateFactStorage(facts.back(), false));
    return PlaceOf(facts.back());
  };
  for (int c : {2, 3, 4, 5, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}) {
    EXPECT_EQ(allocate(), (Place{"UDOC_Val", "RowKey", QStringLiteral("s%1").arg(c), 100}));
    EXPECT_EQ(TakeBoxes(), std::vector<int>{});
  }
  for (int c : {1, 6, 7, 8}) {
    EXPECT_EQ(allocate(), (Place{"UDOC_Val", "RowKey", QStringLiteral("s%1").arg(c), 100}));
    EXPECT_EQ(TakeBoxes(), std::vector<int>{41626});
  }
  EXPECT_EQ(allocate(), (Place{"UDOC_Val", "RowKey", "s2", 101}));  // every column taken: a new row
  EXPECT_EQ(TakeBoxes(), std::vector<int>{});
  EXPECT_EQ(Grid().RowNumbers(QLatin1Char('s')), (std::vector<int>{1, 100, 101}));

  // A column freed in row 100 is the first free unindexed one again.
  ASSERT_TRUE(DM()->ClearFactStorage(facts[1]));
  EXPECT_EQ(allocate(), (Place{"UDOC_Val", "RowKey", "s3", 100}));
  // All these allocations asked for the table's columns once.
  EXPECT_EQ(Logged(QStringLiteral("KVO_GetColumnNames")).size(), 1);
}

TEST_F(FactStorageTest, IndexingWishesAndTheDateFallback) {
  const int cls = NewClass(QStringLiteral("Wishes"), Static);
  auto reference = [&](int refClass) {
    const int f = NewFact(cls, ftReference);
    EXPECT_TRUE(Facts->SetObjVal(f, RefClass, refClass, {}));
    return f;
  };
  // A reference to a class that is not static wants an indexed integer column, and opens a row for it.
  for (const auto& [column, row] : std::vector<std::pair<const char*, int>>{{"i1", 100}, {"i2", 100}, {"i6", 100},
                                                                            {"i7", 100}, {"i1", 101}}) {
    const int f = reference(UserClass);
    ASSERT_TRUE(DM()->AllocateFactStorage(f, false));
    EXPECT_EQ(PlaceOf(f), (Place{"UDOC_Val", "RowKey", QLatin1String(column), row}));
  }
  EXPECT_EQ(TakeBoxes(), std::vector<int>{});
  // The status fact wants an unindexed column, whatever it references.
  const int status = reference(UserClass);
  ASSERT_TRUE(Classes->SetObjVal(cls, StatusFact, status, {}));
  ASSERT_TRUE(DM()->AllocateFactStorage(status, false));
  EXPECT_EQ(PlaceOf(status), (Place{"UDOC_Val", "RowKey", "i3", 100}));
  // A date fact takes a date column; with none in the table a decimal one.
  const int date = NewFact(cls, ftDateTime);
  ASSERT_TRUE(DM()->AllocateFactStorage(date, false));
  EXPECT_EQ(PlaceOf(date), (Place{"UDOC_Val", "RowKey", "t2", 100}));
  EXPECT_EQ(DM()->GetObjIntVal(2, date, ColumnDataType), 5);

  const int admin = NewClass(QStringLiteral("AdminWishes"), AdminStatic);
  const int adminDate = NewFact(admin, ftDateTime);
  ASSERT_TRUE(DM()->AllocateFactStorage(adminDate, false));
  EXPECT_EQ(PlaceOf(adminDate), (Place{"UDOCADMIN_Val", "RowKey", "d3", 100}));
  EXPECT_EQ(DM()->GetObjIntVal(2, adminDate, ColumnDataType), 0);
  EXPECT_EQ(TakeBoxes(), std::vector<int>{});
}

TEST_F(FactStorageTest, ChangingTheTableMovesOrdinaryFactsInPlaceAndBlobsToTheNewBin) {
  const int cls = NewClass(QStringLiteral("Moving"), Static);
  const int name = NewFact(cls, ftText, 243), text = NewFact(cls, ftText), memo = NewFact(cls, ftMemo),
            number = NewFact(cls, ftInteger);
  for (int f : {name, text, memo, number}) ASSERT_TRUE(DM()->AllocateFactStorage(f, false));
  DM()->ChangeStorageTable(cls, 230);
  QString table;
  DM()->GetObjStrVal(1, cls, TableName, table);
  EXPECT_EQ(table, QStringLiteral("UDOCDynamic_Val"));
  EXPECT_EQ(PlaceOf(name), (Place{"UDOCDynamic_Val", "RowKey", "s1", 1}));
  EXPECT_EQ(PlaceOf(text), (Place{"UDOCDynamic_Val", "RowKey", "s2", 100}));
  EXPECT_EQ(PlaceOf(number), (Place{"UDOCDynamic_Val", "RowKey", "i3", 100}));
  EXPECT_EQ(PlaceOf(memo), (Place{"UDOCDynamic_Bin", "FactKey", "b1", memo}));
  EXPECT_EQ(DM()->GetObjIntVal(1, cls, StrCount), 100);  // the counts follow the table

  DM()->ChangeStorageTable(cls, 233);  // not a table kind: nothing
  DM()->GetObjStrVal(1, cls, TableName, table);
  EXPECT_EQ(table, QStringLiteral("UDOCDynamic_Val"));

  for (const auto& [column, kind] : std::vector<std::pair<const char*, int>>{{"t3", 5}, {"s3", 0}}) {
    ASSERT_TRUE(Facts->SetObjVal(text, Column, 0, QLatin1String(column)));
    DM()->SetFactStorageKind(text);
    EXPECT_EQ(DM()->GetObjIntVal(2, text, ColumnDataType), kind) << column;
  }
}

// ---- Remote storage and whole classes

TEST_F(FactStorageTest, RemoteClassesKeepTheirFactsInTheRemoteTable) {
  constexpr int Shared = 1024, RemoteStorage = 4096;
  const int cls = NewClass(QStringLiteral("Remote"), Shared | RemoteStorage);
  ASSERT_TRUE(Classes->SetObjVal(cls, RemoteTableName, 0, QStringLiteral("CONTACT")));
  EXPECT_TRUE(DM()->HasRemoteStorage(cls));
  const int plain = NewFact(cls, ftText), group = NewFact(cls, ftInteger);
  ASSERT_TRUE(Classes->SetObjVal(cls, 10011, group, {}));
  ASSERT_TRUE(DM()->AllocateFactStorage(plain, false));
  EXPECT_EQ(PlaceOf(plain), (Place{"CONTACT", "", "", 0}));
  EXPECT_TRUE(DM()->IsFactInRemoteTable(plain));
  ASSERT_TRUE(DM()->AllocateFactStorage(group, false));  // the security group fact is derived, without storage
  EXPECT_EQ(PlaceOf(group), NoPlace);
  EXPECT_EQ(DM()->GetObjIntVal(2, group, Derivation), dvDerived);
  EXPECT_EQ(DM()->GetObjIntVal(2, group, InitialState) & 1, 1);
  EXPECT_TRUE(DM()->IsClassTableUnused(cls));

  // A copy into the remote table takes the source's table and column, without key column or row.
  const int source = NewFact(cls, ftText), copy = NewFact(cls, ftText);
  ASSERT_TRUE(Facts->SetObjVal(source, Table, 0, QStringLiteral("CONTACT")));
  ASSERT_TRUE(Facts->SetObjVal(source, Column, 0, QStringLiteral("NAME")));
  DM()->CopyFactStorage(cls, copy, cls, source);
  QString column;
  DM()->GetObjStrVal(2, copy, Column, column);
  EXPECT_EQ(column, QStringLiteral("NAME"));
  EXPECT_TRUE(DM()->IsNull(2, copy, RowKey));
}

TEST_F(FactStorageTest, AClassTableIsSetClearedAndItsFactsReallocated) {
  const int cls = NewClass(QStringLiteral("Whole"), Static);
  const int name = NewFact(cls, ftText, 243), text = NewFact(cls, ftText), memo = NewFact(cls, ftMemo);
  DM()->SetClassStorageTable(cls, false, false);
  EXPECT_EQ(PlaceOf(name), (Place{"UDOC_Val", "RowKey", "s1", 1}));
  EXPECT_EQ(PlaceOf(text), (Place{"UDOC_Val", "RowKey", "s2", 100}));
  EXPECT_EQ(PlaceOf(memo), (Place{"UDOC_Bin", "FactKey", "b1", memo}));
  EXPECT_EQ(DM()->GetObjIntVal(2, name, Usage) & 4, 4);  // a system fact placed by the class's table
  EXPECT_EQ(DM()->GetObjIntVal(2, text, Usage) & 4, 0);

  DM()->SetClassStorageTable(cls, true, false);
  QString table;
  DM()->GetObjStrVal(1, cls, TableName, table);
  EXPECT_EQ(table, QString());
  for (int f : {name, text, memo}) EXPECT_EQ(PlaceOf(f), NoPlace) << f;
  EXPECT_EQ(DM()->GetObjIntVal(2, name, Usage) & 4, 0);

  DM()->SetClassStorageTable(cls, false, true);
  EXPECT_EQ(PlaceOf(name), (Place{"UDOCDynamic_Val", "RowKey", "s1", 1}));
  EXPECT_EQ(PlaceOf(text), (Place{"UDOCDynamic_Val", "RowKey", "s2", 100}));
  EXPECT_EQ(PlaceOf(memo), (Place{"UDOCDynamic_Bin", "FactKey", "b1", memo}));

  // Reallocation finds each fact its place again, quietly.
  ASSERT_TRUE(Facts->SetObjVal(text, Column, 0, QStringLiteral("s9")));
  EXPECT_TRUE(DM()->ReallocateClassStorage(cls));
  EXPECT_EQ(PlaceOf(name), (Place{"UDOCDynamic_Val", "RowKey", "s1", 1}));
  EXPECT_EQ(PlaceOf(text), (Place{"UDOCDynamic_Val", "RowKey", "s2", 100}));
  EXPECT_EQ(TakeBoxes(), std::vector<int>{});
  const int plainClass = NewClass(QStringLiteral("NotFactBased"), 0);
  ASSERT_TRUE(Classes->SetObjVal(plainClass, ClassUsage, 0, {}));
  EXPECT_FALSE(DM()->ReallocateClassStorage(plainClass));
}

// ---- Soundex facts

TEST_F(FactStorageTest, SoundexFactsGoBesideTheirTextFact) {
  const int cls = NewClass(QStringLiteral("Soundex"), Static);
  DM()->SetClassStorageTable(cls, false, false);
  DM()->PrepareStorageGrid(cls);
  auto placed = [&](const char* column, int row = 100) {
    const int f = NewFact(cls, ftText);
    EXPECT_TRUE(DM()->SetFactStorage(f, "UDOC_Val", row, QLatin1String(column), "RowKey")) << column;
    return f;
  };
  // Beside: the first free indexed column of the text fact's row.
  const int text = placed("s2");
  const int soundex = NewFact(cls, ftText);
  ASSERT_TRUE(DM()->MoveFactStorage(soundex, text));
  EXPECT_EQ(PlaceOf(soundex), (Place{"UDOC_Val", "RowKey", "s1", 100}));

  // A new text fact in an indexed column gives it up when the row has no other indexed one.
  const int indexedText = placed("s6", 101);
  for (const char* c : {"s7", "s8", "s1"}) placed(c, 101);
  const int second = NewFact(cls, ftText);
  ASSERT_TRUE(DM()->MoveFactStorage(second, indexedText));
  EXPECT_EQ(PlaceOf(second), (Place{"UDOC_Val", "RowKey", "s6", 101}));
  EXPECT_EQ(PlaceOf(indexedText), (Place{"UDOC_Val", "RowKey", "s2", 101}));

  // A full row: both move to the next row with room for the pair.
  const int crowded = placed("s2", 102);
  for (int c = 1; c <= 20; ++c)
    if (c != 2) placed(QStringLiteral("s%1").arg(c).toLatin1().constData(), 102);
  const int third = NewFact(cls, ftText);
  ASSERT_TRUE(DM()->MoveFactStorage(third, crowded));
  EXPECT_EQ(PlaceOf(third), (Place{"UDOC_Val", "RowKey", "s1", 103}));
  EXPECT_EQ(PlaceOf(crowded), (Place{"UDOC_Val", "RowKey", "s2", 103}));
  EXPECT_EQ(Grid().FactAt(QLatin1Char('s'), 102, 2), 0);
  EXPECT_EQ(TakeBoxes(), std::vector<int>{});
}

// ---- Rows

TEST_F(FactStorageTest, ARowGoesWithItsLastFactAndRowOneComesBackOnTheNextLoad) {
  const int cls = NewClass(QStringLiteral("Rows"), Static);
  const int name = NewFact(cls, ftText, 243), text = NewFact(cls, ftText);
  for (int f : {name, text}) ASSERT_TRUE(DM()->AllocateFactStorage(f, false));
  const QChar s = QLatin1Char('s');
  EXPECT_EQ(Grid().RowNumbers(s), (std::vector<int>{1, 100}));
  ASSERT_TRUE(DM()->ClearFactStorage(text));
  ASSERT_TRUE(DM()->ClearFactStorage(name));
  EXPECT_EQ(Grid().RowNumbers(s), std::vector<int>{});
  EXPECT_FALSE(Grid().ReleaseColumn(name));  // nothing left to free
  Grid().LoadClass(cls, true);
  EXPECT_EQ(Grid().RowNumbers(s), std::vector<int>{1});

  // Columns out of the table's range are never pictured or claimed.
  ASSERT_TRUE(Facts->SetObjVal(text, Table, 0, QStringLiteral("UDOC_Val")));
  for (const char* column : {"s0", "s21", "s-1", "sx"}) {
    ASSERT_TRUE(Facts->SetObjVal(text, Column, 0, QLatin1String(column)));
    ASSERT_TRUE(Facts->SetObjVal(text, Row, 100, {}));
    Grid().LoadClass(cls, true);
    EXPECT_EQ(Grid().RowNumbers(s), std::vector<int>{1}) << column;
    EXPECT_FALSE(DM()->SetFactRowStorage(text, 100, QLatin1String(column))) << column;
    EXPECT_FALSE(Grid().IsColumnFree(100, QLatin1String(column))) << column;
  }
}

TEST_F(FactStorageTest, ALinkFactIsNamedAfterItsFactsAndTakenBackWhenNoColumnIsFound) {
  RegisterClassFactKinds();  // the link facts are found through the class's fact-based list
  auto linkPair = [&](int cls) {
    const int owner = NewFact(cls, ftInteger), id = NewFact(cls, ftInteger);
    EXPECT_TRUE(Facts->SetObjVal(owner, 20001, 0, QStringLiteral("Owner")));
    EXPECT_TRUE(Facts->SetObjVal(id, 20001, 0, QStringLiteral("Id")));
    return std::pair{owner, id};
  };
  const int cls = NewClass(QStringLiteral("Links"), Static);
  const auto [owner, id] = linkPair(cls);
  ASSERT_TRUE(DM()->CreateLinkFact(owner, id));
  const int link = DM()->FindLinkFact(owner, id);
  ASSERT_GT(link, 0);
  QString name;
  DM()->GetObjectName(2, link, name);
  EXPECT_EQ(name, QStringLiteral("Owner_FKV_Id"));
  const Place placed = PlaceOf(link);
  EXPECT_EQ(placed.Table, QStringLiteral("UDOC_Val"));
  EXPECT_TRUE(placed.Column.startsWith(QLatin1Char('i'))) << placed.Column.toStdString();

  // A table without columns: the new fact is deleted again.
  const int bare = NewClass(QStringLiteral("Bare"), Static);
  ASSERT_TRUE(Classes->SetObjVal(bare, TableName, 0, QStringLiteral("NoSuch_Val")));
  const auto [bareOwner, bareId] = linkPair(bare);
  const int before = Facts->Count();
  EXPECT_FALSE(DM()->CreateLinkFact(bareOwner, bareId));
  EXPECT_EQ(DM()->FindLinkFact(bareOwner, bareId), 0);
  EXPECT_EQ(Facts->Count(), before);
  EXPECT_EQ(TakeBoxes(), std::vector<int>{41625});  // the table has no integer columns
}

// ---- Commit and a second session

TEST_F(FactStorageTest, TheAllocationIsCommittedAndReadBackByASecondSession) {
  const int cls = NewClass(QStringLiteral("Stored"), Static);
  const int name = NewFact(cls, ftText, 243), memo = NewFact(cls, ftMemo), text = NewFact(cls, ftText);
  ASSERT_TRUE(Classes->SetObjVal(cls, 10014, name, {}));
  for (int f : {name, memo, text}) ASSERT_TRUE(DM()->AllocateFactStorage(f, false));
  for (const char* c : {"s1", "s6", "s7", "s8"}) {
    const int f = NewFact(cls, ftText);
    ASSERT_TRUE(DM()->SetFactStorage(f, "UDOC_Val", 100, QLatin1String(c), "RowKey"));
  }
  ASSERT_NO_FATAL_FAILURE(Commit());

  WireSession other;
  ClassFactCore::LoginSecond(other);
  std::vector<nqw::wire::Value> out;
  ASSERT_EQ(other.Call("KVO_GetFullFctEx5", {W::Int(other.SessionId), W::Int(0), W::Int(cls), W::Text("RES_NULL"),
                                             W::Text("RES_NULL")},
                       &out),
            0)
      << other.ErrorText();
  // Outputs from No. 6 on: fact key No. 8, storage table .. column No. 30 to 33.
  enum { KeyOut = 2, TableOut = 24, KeyColumnOut = 25, RowOut = 26, ColumnOut = 27 };
  std::map<int, Place> read;
  for (size_t i = 0; i < out.at(KeyOut).Size(); ++i)
    read[out.at(KeyOut).At(i).Int()] = Place{Text(out.at(TableOut), i), Text(out.at(KeyColumnOut), i),
                                             Text(out.at(ColumnOut), i), out.at(RowOut).At(i).Int()};
  EXPECT_EQ(read[name], (Place{"UDOC_Val", "RowKey", "s1", 1}));
  EXPECT_EQ(read[memo], (Place{"UDOC_Bin", "FactKey", "b1", memo}));
  EXPECT_EQ(read[text], (Place{"UDOC_Val", "RowKey", "s2", 100}));
  ASSERT_EQ(other.Call("KVO_GetClassNames", {W::Int(other.SessionId)}, &out), 0) << other.ErrorText();
  bool found = false;
  for (size_t i = 0; i < out.at(1).Size(); ++i)
    if (out.at(1).At(i).Int() == cls) {
      found = true;
      EXPECT_EQ(out.at(7).At(i).Text(), "UDOC_Val");
    }
  EXPECT_TRUE(found);
  other.Logout();

  // A soundex fact beside a committed text fact whose row has no free indexed column: the spare, with 41628.
  Grid().LoadClass(cls, true);
  const int soundex = NewFact(cls, ftText);
  ASSERT_TRUE(DM()->MoveFactStorage(soundex, text));
  EXPECT_EQ(PlaceOf(soundex), (Place{"UDOC_Val", "RowKey", "s3", 100}));
  EXPECT_EQ(TakeBoxes(), std::vector<int>{41628});
}

// ---- The starter classes

TEST_F(FactStorageTest, StarterClassesHaveTheirTableAndSystemColumns) {
  ASSERT_NE(Classes->GetFullObject(UserClass, true), nullptr);
  QString table;
  DM()->GetObjStrVal(1, UserClass, TableName, table);
  EXPECT_EQ(table, QStringLiteral("UDOCDynamic_Val"));
  DM()->PrepareStorageGrid(UserClass);
  const int nameFact = DM()->GetObjRefKey(1, UserClass, 10014);
  ASSERT_GT(nameFact, 0);
  EXPECT_EQ(PlaceOf(nameFact), (Place{"UDOCDynamic_Val", "RowKey", "s1", 1}));
  EXPECT_EQ(Grid().FactAt(QLatin1Char('s'), 1, 1), nameFact);
  EXPECT_EQ(DM()->GetObjIntVal(1, UserClass, StrCount), 100);
  ASSERT_NE(Classes->GetFullObject(50, true), nullptr);
  DM()->PrepareStorageGrid(50);
  EXPECT_EQ(PlaceOf(194), (Place{"UDOCDynamic_Bin", "FactKey", "b1", 194}));  // a Memo fact
}

}  // namespace
