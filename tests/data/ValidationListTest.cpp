// The validation list (class 22) against the real server: the commit order of
// value-table changes and definitions, a refused value-table define, the
// services by target version, value facts by their numbered names, the value
// table from a comma-separated file, and the attribute rules.
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "comm/CommTestSupport.h"
#include "data/DataTestSupport.h"
#include "data/KindListTestSupport.h"
#include "platform/vcl/Dialogs.h"
#include "src/data/kinds/RAdminListValidation.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/stubs/KindsStubs.h"
#include "stubs/CoreTestSupport.h"

namespace {

struct Core : CoreTest {
  using CoreTest::LoginSecond;
  using CoreTest::RunCommit;
};

using W = WireSession;
using Row = TRValidationDataObj;

// Attribute ids.
constexpr int Name = 220001, Display = 220002, MessageType = 220003, Message = 220004, ClassRef = 220005,
              FileName = 220006, ExtraText = 220010, Facts = 220011, FactCount = 220012, FactKey = 220013,
              FactText = 220014, Rows = 220015, RowCount = 220016, RowKey = 220017, Operation = 220018,
              Value1 = 220019, Value2 = 220020;
// Starter facts used as value facts.
constexpr int UserName = 1056, StatusName = 1064;

class ValidationListTest : public KindListServerTest {
 protected:
  void SetUp() override {
    KindListServerTest::SetUp();
    List = std::make_unique<TRAdminList_Validation>();
    DM()->AddObjList(22, List.get(), false);
    vcl::SetDialogAnswerer([this](const DialogRequest& r) {
      Shown << r.Text;
      return int(mrOk);
    });
  }
  void TearDown() override {
    vcl::SetDialogAnswerer(nullptr);
    KindListServerTest::TearDown();
  }
  void DropLists() override { List.reset(); }
  // Services called since Mark, without the transaction's own.
  QStringList Calls() const {
    QStringList calls;
    for (const QString& line : NewCallLog().mid(FMark))
      if (line.startsWith(QLatin1String("KVO_DefineXValid")) || line.startsWith(QLatin1String("KVO_GetFullX")))
        calls << line;
    return calls;
  }
  // "KVO_DefineXValidData <key>/<operation>" per value-table call, the
  // service name for the others.
  QStringList Sequence() const {
    QStringList seq;
    for (const QString& line : Calls()) {
      const QString service = line.section(QLatin1Char(' '), 0, 0);
      seq << (service == QLatin1String("KVO_DefineXValidData")
                  ? service + QLatin1Char(' ') + Input(line, 2) + QLatin1Char('/') + Input(line, 3)
                  : service);
    }
    return seq;
  }

  TRAdminObj_Validation* Load(int key) {
    DM()->GetNames(22);
    return static_cast<TRAdminObj_Validation*>(List->GetFullObject(key, true));
  }
  bool Commit() { return CommitList(*List, &FCommitError); }
  int AddRow(int key, int operation, const QString& a, const QString& b) {
    const int n = List->AddChildObj(key, Rows);
    EXPECT_TRUE(List->SetChildObjVal(key, Operation, n, operation, {}));
    EXPECT_TRUE(List->SetChildObjVal(key, Value1, n, 0, a));
    EXPECT_TRUE(List->SetChildObjVal(key, Value2, n, 0, b));
    return n;
  }
  // A new validation of class 1 with the value facts user and status name and
  // the rows inserted, committed.
  int Committed(const QString& name, const QList<QStringList>& rows) {
    const int key = DM()->NewObject(22);
    EXPECT_GT(key, 0);
    EXPECT_TRUE(List->SetObjVal(key, Name, 0, name));
    EXPECT_TRUE(List->SetObjVal(key, Display, 0, name));
    EXPECT_TRUE(List->SetObjVal(key, Message, 0, QStringLiteral("Not a known pair")));
    EXPECT_TRUE(List->SetObjVal(key, MessageType, 1, {}));
    EXPECT_TRUE(List->SetObjVal(key, ClassRef, 1, {}));
    for (int fact : {UserName, StatusName}) {
      const int n = List->AddChildObj(key, Facts);
      EXPECT_TRUE(List->SetChildObjVal(key, FactKey, n, fact, {}));
    }
    for (const QStringList& r : rows) AddRow(key, Row::Insert, r[0], r[1]);
    EXPECT_TRUE(Commit()) << FCommitError.toStdString() << Calls().join(QStringLiteral("\n")).toStdString();
    return key;
  }
  // The value table as another session reads it, "a,b" per row: as the
  // server holds the bytes of the two first values, and as UTF-8 text.
  QList<QByteArray> ServerBytes(int key) {
    WireSession other;
    Core::LoginSecond(other);
    std::vector<nqw::wire::Value> out;
    EXPECT_EQ(other.Call("KVO_GetXValidData",
                         {W::Int(other.SessionId), W::Int(key),
                          W::Texts({"RES_NULL", "RES_NULL", "RES_NULL", "RES_NULL", "RES_NULL"}), W::Int(0)},
                         &out),
              0)
        << other.ErrorText();
    QList<QByteArray> rows;
    for (int i = 0; i < out.at(0).Int; ++i)
      rows << QByteArray::fromStdString(std::string(out.at(2).At(size_t(i)).Text())) + ',' +
                  QByteArray::fromStdString(std::string(out.at(3).At(size_t(i)).Text()));
    other.Logout();
    return rows;
  }
  QStringList ServerTable(int key) {
    QStringList rows;
    for (const QByteArray& row : ServerBytes(key)) rows << QString::fromUtf8(row);
    return rows;
  }
  // The held table as "a,b" per row, with the operation when asked.
  static QStringList Table(const TRAdminObj_Validation& o, bool withOperation = false) {
    QStringList rows;
    for (const auto& r : o.DataRows)
      rows << (withOperation ? QString::number(r->Operation) + QLatin1Char(':') : QString()) + r->Value1 +
                  QLatin1Char(',') + r->Value2;
    return rows;
  }
  QString WriteFile(const QByteArray& bytes) {
    const QString path = FDir.filePath(QStringLiteral("table%1.csv").arg(++FFiles));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }

  std::unique_ptr<TRAdminList_Validation> List;
  QStringList Shown;
  QTemporaryDir FDir;
  int FFiles = 0;
  QString FCommitError;
};

// Per validation the deletes of the whole table, the deletes, the replaces
// and the inserts go in that order, before the one batch of definitions whose
// value-fact names come from their positions; another session reads the
// tables back as the client holds them.
TEST_F(ValidationListTest, ACommitSendsTheValueTablesInOperationOrderThenTheDefinitions) {
  const int a = Committed(QStringLiteral("OrderA"), {{"GB", "GBP"}, {"FR", "EUR"}, {"US", "USD"}});
  const int b = Committed(QStringLiteral("OrderB"), {{"NO", "NOK"}});
  EXPECT_EQ(ServerTable(a), QStringList({"GB,GBP", "FR,EUR", "US,USD"}));

  // a: row 2 deleted, row 1 replaced, a row inserted; b: a file replaces the table.
  TRAdminObj_Validation* oa = Load(a);
  ASSERT_TRUE(oa && oa->DataRows.size() == 3u);
  ASSERT_TRUE(DM()->LockObject(22, a));
  ASSERT_TRUE(List->SetChildObjVal(a, FactText, 1, 0, QStringLiteral("whatever")));
  AddRow(a, Row::Insert, QStringLiteral("DE"), QStringLiteral("EUR"));
  ASSERT_TRUE(List->SetChildObjVal(a, Value2, 1, 0, QStringLiteral("GBX")));
  ASSERT_TRUE(List->SetChildObjVal(a, Operation, 1, Row::Replace, {}));
  ASSERT_TRUE(List->DeleteChildObj(a, Rows, 2));
  EXPECT_EQ(Table(*oa, true), QStringList({"2:GB,GBX", "3:FR,EUR", "0:US,USD", "1:DE,EUR"}));
  ASSERT_TRUE(Load(b));
  ASSERT_TRUE(DM()->LockObject(22, b));
  ASSERT_TRUE(List->SetObjVal(b, FileName, 0, WriteFile("Country,Currency\r\nSE,SEK\r\nDK,DKK\r\n")));
  ASSERT_TRUE(DM()->LoadValidationFacts(b));

  Mark();
  ASSERT_TRUE(Commit());
  const QString ka = QString::number(a), kb = QString::number(b);
  EXPECT_EQ(Sequence(), QStringList({"KVO_DefineXValidData " + ka + "/3", "KVO_DefineXValidData " + ka + "/2",
                                     "KVO_DefineXValidData " + ka + "/1", "KVO_DefineXValidData " + kb + "/4",
                                     "KVO_DefineXValidData " + kb + "/1", "KVO_DefineXValidEx2"}));
  const QStringList calls = Calls();
  EXPECT_EQ(Input(calls[0], 11), QStringLiteral("[1]"));  // a delete goes as obsolete
  EXPECT_EQ(Input(calls[3], 4), QStringLiteral("1"));     // one delete-all row
  EXPECT_EQ(Input(calls[3], 11), QStringLiteral("[1]"));
  EXPECT_EQ(Input(calls[4], 11), QStringLiteral("[0,0]"));
  EXPECT_EQ(Input(calls[5], 12), QStringLiteral("4"));  // two value facts each, named by position
  EXPECT_TRUE(Input(calls[5], 15).startsWith(
      QStringLiteral("[\"FACTSTRING1\",\"FACTSTRING2\",\"FACTSTRING1\",\"FACTSTRING2\"")))
      << calls[5].toStdString();

  EXPECT_EQ(ServerTable(a), QStringList({"GB,GBX", "US,USD", "DE,EUR"}));
  EXPECT_EQ(ServerTable(b), QStringList({"SE,SEK", "DK,DKK"}));
  EXPECT_EQ(Table(*Load(a), true), QStringList({"0:GB,GBX", "0:US,USD", "0:DE,EUR"}));
  EXPECT_EQ(Load(a)->GetValFact(1)->Text, QStringLiteral("FACTSTRING1"));

  // Seven new validations go in one batch, each with its value facts.
  std::vector<int> keys;
  for (int i = 0; i < 7; ++i) {
    const int key = DM()->NewObject(22);
    ASSERT_GT(key, 0);
    ASSERT_TRUE(List->SetObjVal(key, Name, 0, QStringLiteral("Seven%1").arg(i)));
    ASSERT_TRUE(List->SetObjVal(key, Display, 0, QStringLiteral("Seven %1").arg(i)));
    ASSERT_TRUE(List->SetObjVal(key, ClassRef, 1, {}));
    for (int f = 0; f < i % 3; ++f) ASSERT_TRUE(List->SetChildObjVal(key, FactKey, List->AddChildObj(key, Facts), UserName, {}));
  }
  Mark();
  ASSERT_TRUE(Commit());
  ASSERT_EQ(Calls().size(), 1);
  EXPECT_EQ(Input(Calls()[0], 2), QStringLiteral("7"));
  EXPECT_EQ(Input(Calls()[0], 13), QStringLiteral("[0,1,2,0,1,2,0]"));
}

// A value-table define the server refuses fails the commit before the
// definitions go; the transaction stores nothing and the edits stay.
TEST_F(ValidationListTest, ARefusedValueTableDefineFailsTheCommitAndStoresNothing) {
  const int key = Committed(QStringLiteral("Refused"), {{"GB", "GBP"}});
  TRAdminObj_Validation* o = Load(key);
  ASSERT_TRUE(DM()->LockObject(22, key));
  ASSERT_TRUE(List->SetObjVal(key, Message, 0, QStringLiteral("Changed message")));
  AddRow(key, Row::Insert, QStringLiteral("FR"), QStringLiteral("EUR"));
  FailNext("KVO_DefineXValidData", 1, QStringLiteral("refused by the test"));
  Mark();
  Messages.clear();
  EXPECT_FALSE(Commit());
  EXPECT_EQ(Sequence(), QStringList({"KVO_DefineXValidData " + QString::number(key) + "/1"}));
  ASSERT_EQ(Messages.size(), 1u);  // the refusal says why
  EXPECT_EQ(Messages[0].Text, QStringLiteral("refused by the test"));
  EXPECT_EQ(ServerTable(key), QStringList({"GB,GBP"}));
  EXPECT_TRUE(List->IsModified(key));
  EXPECT_EQ(Table(*o, true), QStringList({"0:GB,GBP", "1:FR,EUR"}));

  WireSession other;
  Core::LoginSecond(other);
  std::vector<nqw::wire::Value> out;
  ASSERT_EQ(other.Call("KVO_GetFullXValid", {W::Int(other.SessionId), W::Int(key)}, &out), 0) << other.ErrorText();
  EXPECT_EQ(out.at(3).Text, "Not a known pair");
  other.Logout();
}

// Each target version reads and defines through its own services; below
// 7.00.00.00 the server takes no definitions: a changed validation fails the
// commit with a message and sends nothing, an unchanged list sends nothing.
TEST_F(ValidationListTest, TheTargetVersionChoosesTheServices) {
  const int key = Committed(QStringLiteral("Versions"), {{"GB", "GBP"}});
  const struct {
    const char* Version;
    const char* Full;
    const char* Define;  // empty: the commit is refused with the message
    int ObjectType;  // read back after the commit
  } cases[] = {
      {"7.00.05.00", "KVO_GetFullXVEx2", "KVO_DefineXValidEx2", 4},
      {"7.00.00.00", "KVO_GetFullXValidEx", "KVO_DefineXValid", 0},
      {"6.99.99.99", "KVO_GetFullXValid", "", 0},
  };
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Version);
    SetTarget(QString::fromLatin1(c.Version));
    Mark();
    TRAdminObj_Validation* o = Load(key);
    ASSERT_TRUE(o);
    EXPECT_EQ(Sequence(), QStringList({QString::fromLatin1(c.Full)}));
    EXPECT_EQ(Table(*o), QStringList({"GB,GBP"}));
    ASSERT_TRUE(DM()->LockObject(22, key));
    const QString message = QStringLiteral("Message %1").arg(++round);
    ASSERT_TRUE(List->SetObjVal(key, Message, 0, message));
    ASSERT_TRUE(List->SetObjVal(key, 220028, 4, {}));
    Mark();
    if (*c.Define) {
      ASSERT_TRUE(Commit());
      EXPECT_EQ(Sequence(), QStringList({QString::fromLatin1(c.Define)}));
      EXPECT_EQ(Load(key)->Message, message);
      EXPECT_EQ(Load(key)->ObjectTypeKey, c.ObjectType);
    } else {
      Shown.clear();
      EXPECT_THROW(List->CommitObjects(), Exception);
      EXPECT_TRUE(Calls().isEmpty());
      EXPECT_TRUE(List->IsModified(key));
      DM()->ReleaseAll(false);
      List->Cancel();
      // Nothing changed: success without a call.
      Load(key);
      Mark();
      EXPECT_TRUE(List->CommitObjects());
      EXPECT_TRUE(Calls().isEmpty());
    }
  }
  // From 7.00.00.00 on an unchanged list still sends its (empty) batch.
  SetTarget(QString());
  Load(key);
  Mark();
  EXPECT_TRUE(Commit());
  EXPECT_EQ(Sequence(), QStringList({"KVO_DefineXValidEx2"}));
}

// Value facts follow the number their name ends in, whatever its case; a
// number above five is dropped.
TEST_F(ValidationListTest, ValueFactsAreOrderedByTheNumberInTheirName) {
  const int key = Committed(QStringLiteral("Numbered"), {});
  ASSERT_TRUE(DM()->LockObject(22, key));
  const auto r = Core::RunCommit([&](QString& error) {
    QVariantList count{3};
    return KVO_DefineXValid(QvgNQW()->nqwOperatorGetSessionId(), 1, QVariantList{key}, QVariantList{"Numbered"},
                            QVariantList{"Numbered"}, QVariantList{1}, QVariantList{"m"}, QVariantList{0},
                            QVariantList{1}, QVariantList{""}, 3, count, QVariantList{905, UserName, StatusName},
                            QVariantList{"factstring3", "FACTSTRING1", "FACTSTRING6"}, QVariantList{0}, error);
  });
  ASSERT_TRUE(r.Committed) << r.DefineError.toStdString();
  DM()->ReleaseAll(false);
  TRAdminObj_Validation* o = Load(key);
  ASSERT_EQ(o->ValFacts.size(), 2u);
  EXPECT_EQ(o->GetValFact(1)->FactKey, UserName);
  EXPECT_EQ(o->GetValFact(1)->Text, QStringLiteral("FACTSTRING1"));
  EXPECT_EQ(o->GetValFact(2)->FactKey, 905);
  EXPECT_EQ(o->GetValFact(2)->Text, QStringLiteral("factstring3"));
}

// A value file in the client's code page (Windows-1252 here), or in UTF-8
// with or without a byte-order mark, stores "Zürich" as it is; a file with a
// byte the code page has no character for is refused with its line named,
// and the table stays as it was.
TEST_F(ValidationListTest, AValueFileIsReadInTheClientCodePageOrInUtf8) {
  const int key = Committed(QStringLiteral("Cities"), {{"GB", "GBP"}});
  TRAdminObj_Validation* o = Load(key);
  ASSERT_TRUE(DM()->LockObject(22, key));
  const struct {
    const char* Name;
    QByteArray Bytes;
  } files[] = {
      {"code page", QByteArray("City,Country\r\nZ\xFCrich,CH\r\n")},
      {"UTF-8", QByteArray("City,Country\r\nZ\xC3\xBCrich,CH\r\n")},
      {"UTF-8 with its mark", QByteArray("\xEF\xBB\xBF" "City,Country\r\nZ\xC3\xBCrich,CH\r\n")},
      {"UTF-16 with its mark, little end first",
       QByteArray("\xFF\xFE") + QByteArray(QStringEncoder(QStringConverter::Utf16LE).encode(QStringLiteral("City,Country\r\nZ\u00FCrich,CH\r\n")))},
      {"UTF-16 with its mark, big end first",
       QByteArray("\xFE\xFF") + QByteArray(QStringEncoder(QStringConverter::Utf16BE).encode(QStringLiteral("City,Country\r\nZ\u00FCrich,CH\r\n")))},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.Name);
    ASSERT_TRUE(List->SetObjVal(key, FileName, 0, WriteFile(f.Bytes)));
    ASSERT_TRUE(DM()->LoadValidationFacts(key));
    EXPECT_EQ(Table(*o, true), QStringList({"4:,", QStringLiteral("1:Z\u00FCrich,CH")}));
  }

  const QStringList before = Table(*o, true);
  ASSERT_TRUE(List->SetObjVal(key, FileName, 0, WriteFile("City,Country\r\nBern,CH\r\nA\x81" "B,XX\r\n")));
  Shown.clear();
  EXPECT_FALSE(DM()->LoadValidationFacts(key));
  EXPECT_EQ(Table(*o, true), before);
  ASSERT_EQ(Shown.size(), 1);
  EXPECT_TRUE(Shown[0].contains(QStringLiteral("line 3"))) << Shown[0].toStdString();
  // With the UTF-8 mark, a byte that is no UTF-8 is refused by its line too, not read as U+FFFD.
  ASSERT_TRUE(List->SetObjVal(key, FileName, 0, WriteFile("\xEF\xBB\xBF" "City,Country\r\nBern,CH\r\nA\xFC" "B,XX\r\n")));
  Shown.clear();
  EXPECT_FALSE(DM()->LoadValidationFacts(key));
  EXPECT_EQ(Table(*o, true), before);
  ASSERT_EQ(Shown.size(), 1);
  EXPECT_TRUE(Shown[0].contains(QStringLiteral("line 3 is not UTF-8 text"))) << Shown[0].toStdString();

  ASSERT_TRUE(Commit());
  // Texts travel in the client's code page: "Zürich" in Windows-1252, byte for byte.
  EXPECT_EQ(ServerBytes(key), QList<QByteArray>({QByteArray("Z\xFCrich,CH")}));
}

// The same table in CR LF, LF and CR lines; quoting and commas as the comma
// text reads them; a header alone leaves the delete-all row; an unreadable
// file leaves the table and says why.
TEST_F(ValidationListTest, AValueTableLoadsFromACommaSeparatedFile) {
  const int key = Committed(QStringLiteral("FromFile"), {{"GB", "GBP"}});
  TRAdminObj_Validation* o = Load(key);
  ASSERT_TRUE(DM()->LockObject(22, key));
  auto load = [&](const QByteArray& text) {
    EXPECT_TRUE(List->SetObjVal(key, FileName, 0, WriteFile(text)));
    EXPECT_TRUE(DM()->LoadValidationFacts(key));
    QStringList rows;
    for (const auto& r : o->DataRows) {
      QStringList values;
      for (int k = 0; k < Row::ValueCount; ++k) values << r->Value(k);
      rows << QString::number(r->Operation) + QLatin1Char(':') + values.join(QLatin1Char('|'));
    }
    return rows;
  };
  const QStringList expected = {"4:||||", "1:New|York|||", "1:New York||||", "1:a||b||", "1:x|y|||",
                                "1:||||", "1:1|2|3|4|5"};
  const QByteArray body[] = {"Head,er", "New York", "\"New York\"", "a,,b", "x,y,", "", "1,2,3,4,5,6"};
  for (const char* eol : {"\r\n", "\n", "\r"}) {
    SCOPED_TRACE(QByteArray(eol).toHex().toStdString());
    QByteArray text;
    for (const QByteArray& line : body) text += line + eol;
    EXPECT_EQ(load(text), expected);
    for (const auto& r : o->DataRows) EXPECT_TRUE(r->Modified);
  }
  EXPECT_EQ(load("Country,Currency"), QStringList({"4:||||"}));
  EXPECT_EQ(load("Country,Currency\n"), QStringList({"4:||||"}));

  // A file that is not there: the rows stay, with a message.
  load("Country,Currency\nSE,SEK");
  const QStringList before = Table(*o, true);
  ASSERT_TRUE(List->SetObjVal(key, FileName, 0, FDir.filePath(QStringLiteral("missing.csv"))));
  Shown.clear();
  EXPECT_FALSE(DM()->LoadValidationFacts(key));
  EXPECT_EQ(Table(*o, true), before);
  ASSERT_EQ(Shown.size(), 1);
  EXPECT_TRUE(Shown[0].contains(QStringLiteral("missing.csv"))) << Shown[0].toStdString();
  EXPECT_FALSE(DM()->LoadValidationFacts(0));
  EXPECT_FALSE(DM()->LoadValidationFacts(999999));

  // Committed: the server's table is replaced.
  ASSERT_TRUE(Commit());
  EXPECT_EQ(ServerTable(key), QStringList({"SE,SEK"}));
}

TEST_F(ValidationListTest, ValuesFollowTheAttributeRules) {
  const int key = Committed(QStringLiteral("Rules"), {{"GB", "GBP"}, {"FR", "EUR"}, {"US", "USD"}});
  const int other = Committed(QStringLiteral("RulesOther"), {});
  TRAdminObj_Validation* o = Load(key);
  ASSERT_TRUE(o);
  List->ClearLastError();
  const QString forty(40, u'n'), fortyOne(41, u'n');
  const struct {
    int Attr;
    int Child;  // -1: an object attribute
    int Int;
    QString Text;
    bool Done;
    int Error;
  } sets[] = {
      {Name, -1, 0, fortyOne, false, leEmptyValue},
      {Name, -1, 0, QString(), false, leEmptyValue},
      {Name, -1, 0, QStringLiteral("RulesOther"), false, leNameNotUnique},
      {Name, -1, 0, forty, true, 0},
      {Display, -1, 0, fortyOne, false, leEmptyValue},
      {ClassRef, -1, 0, QString(), false, leFactNotSettable},
      {FactCount, -1, 5, QString(), false, leFactNotSettable},
      {FactKey, 3, 7, QString(), false, leFactNotSettable},  // beyond the count
      {FactKey, 1, 0, QString(), false, leFactNotSettable},
      {FactKey, 0, 7, QString(), false, leNoObject},  // below position 1
      {Value1, 4, 0, QStringLiteral("x"), false, leFactNotSettable},
      {220099, 1, 0, QStringLiteral("x"), false, leFactNotSettable},
  };
  for (const auto& s : sets) {
    List->ClearLastError();
    const bool done = s.Child >= 0 ? List->SetChildObjVal(key, s.Attr, s.Child, s.Int, s.Text)
                              : List->SetObjVal(key, s.Attr, s.Int, s.Text);
    EXPECT_EQ(done, s.Done) << s.Attr << " " << s.Child;
    EXPECT_EQ(List->GetLastError(), s.Error) << s.Attr << " " << s.Child;
  }
  QString text;
  EXPECT_EQ(List->GetObjStrVal(key, ExtraText, text), vrUnknownFact);
  EXPECT_TRUE(List->IsNull(key, ExtraText));
  EXPECT_FALSE(List->IsNull(key, ClassRef));
  int ref = 0;
  EXPECT_EQ(List->GetObjChildRefKey(key, FactKey, 3, ref), vrNotSupported);
  EXPECT_EQ(ref, IntNull);
  EXPECT_EQ(List->GetObjChildRefKey(key, FactKey, 2, ref), vrOk);
  EXPECT_EQ(ref, StatusName);
  EXPECT_EQ(List->GetObjChildStrVal(key, Value1, 0, text), vrNotSupported);
  EXPECT_EQ(List->GetObjChildStrVal(key, 220099, 1, text), vrUnknownFact);

  // An emptied message is null once; the null rules of the child values.
  ASSERT_TRUE(List->SetObjVal(key, Message, 0, QString()));
  EXPECT_EQ(o->Message, ResNull);
  EXPECT_TRUE(List->IsNull(key, Message));
  EXPECT_TRUE(List->SetChildNull(key, Value1, 1, true));
  EXPECT_EQ(o->GetDataRow(1)->Value1, QString());
  EXPECT_TRUE(List->IsChildNull(key, Value1, 1));
  EXPECT_TRUE(List->SetChildNull(key, Value1, 1, false));
  EXPECT_EQ(o->GetDataRow(1)->Value1, QStringLiteral(" "));
  EXPECT_TRUE(List->SetChildNull(key, RowKey, 2, true));
  EXPECT_TRUE(List->IsChildNull(key, RowKey, 2));
  EXPECT_FALSE(List->IsChildNull(key, FactKey, 1));

  // Deleting row 2 of 3 keeps three rows; value facts go.
  EXPECT_TRUE(List->DeleteChildObj(key, Rows, 2));
  EXPECT_EQ(List->GetInt(key, RowCount), 3);
  EXPECT_EQ(List->GetChildInt(key, Operation, 2), int(Row::Delete));
  EXPECT_FALSE(List->DeleteChildObj(key, Rows, 4));
  EXPECT_TRUE(List->DeleteChildObj(key, Facts, 1));
  EXPECT_EQ(List->GetInt(key, FactCount), 1);
  EXPECT_FALSE(List->MoveChildObj(key, Rows, 1, 2));
  EXPECT_EQ(List->AddChildObj(key, 220099), -1);

  // A copy starts without value facts and rows.
  const int copy = List->CopyObject(other);
  ASSERT_GT(copy, 0);
  EXPECT_EQ(List->GetInt(copy, FactCount), 0);
  EXPECT_EQ(List->GetInt(copy, RowCount), 0);
  EXPECT_EQ(List->GetStr(copy, Name), QStringLiteral("RulesOther"));
}

// A modal cancel gives back the value facts and the rows as they were, with
// the other fields; a later session starts from the cancelled state.
TEST_F(ValidationListTest, AModalCancelRestoresValueFactsAndRows) {
  const int key = Committed(QStringLiteral("Modal"), {{"GB", "GBP"}, {"FR", "EUR"}});
  Load(key);
  ASSERT_EQ(List->SetModalObject(key), key);
  ASSERT_TRUE(List->SetObjVal(key, Message, 0, QStringLiteral("Edited")));
  ASSERT_TRUE(List->SetChildObjVal(key, Value1, 1, 0, QStringLiteral("XX")));
  ASSERT_TRUE(List->DeleteChildObj(key, Rows, 2));
  ASSERT_TRUE(List->DeleteChildObj(key, Facts, 1));
  AddRow(key, Row::Insert, QStringLiteral("DE"), QStringLiteral("EUR"));
  List->ModalCancel();
  const TRAdminObj_Validation* o = List->FindTyped(key);
  EXPECT_EQ(o->Message, QStringLiteral("Not a known pair"));
  EXPECT_EQ(Table(*o, true), QStringList({"0:GB,GBP", "0:FR,EUR"}));
  ASSERT_EQ(o->ValFacts.size(), 2u);
  EXPECT_EQ(o->GetValFact(1)->FactKey, UserName);
  EXPECT_FALSE(List->IsModified(key) || List->IsLocked(key));

  // A second modal session edits again: its copy is its own, not the first's.
  ASSERT_EQ(List->SetModalObject(key), key);
  ASSERT_TRUE(List->SetChildObjVal(key, Value2, 2, 0, QStringLiteral("XPF")));
  List->ModalAccept();
  ASSERT_EQ(List->SetModalObject(key), key);
  List->ModalCancel();
  EXPECT_EQ(Table(*List->FindTyped(key)), QStringList({"GB,GBP", "FR,XPF"}));
}

}  // namespace
