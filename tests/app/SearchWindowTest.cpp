// Searches (class 7) through the real main window: a new search keyed by the
// server's lock, with groups, a bin-ref path and a sort clause, saved with the
// window's Save and read back by another session through every form of the
// full read; a refused define fails the save, stores nothing and keeps the
// edits. (The test program's environment is CommandsTest.cpp's.)
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cstdint>

#include "src/app/ConfigError.h"
#include "src/app/ConfigLoomstead.h"
#include "src/data/RDataMan.h"
#include "src/data/kinds/RAdminListSearch.h"
#include "src/stubs/DiagnosticStubs.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/WireSession.h"

// Readable texts in the failures of this file.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using W = WireSession;
// The starter Voyage class and its facts (server/seed/seed_search.cpp); parameter 11 is a starter one.
constexpr int VoyageClass = 1590, VoyageName = 15900, VoyagePort = 15901, CompanyParam = 11;

class SearchWindowTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() { StartServer({QStringLiteral("--test-hooks")}); }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
    ASSERT_NO_FATAL_FAILURE(LogIn({QStringLiteral("-nss")}));
    Searches = dynamic_cast<TRAdminList_Search*>(Window->GetAdminList(7));
    ASSERT_NE(Searches, nullptr);
    AddUser(FServer->DbFile(), "reader", 1);
    ASSERT_TRUE(Other.Login(*FServer, "reader", FError)) << FError;
  }
  void TearDown() override {
    Other.Logout();
    ReleaseEdits();
    CloseMainWindow();
  }
  static TRDataMan* DM() { return GetDataMan(); }
  void Mark() { FMark = FServer->CallLog().size(); }
  QStringList Calls(const QString& pattern) const {
    return FServer->CallLog().mid(FMark).filter(QRegularExpression(pattern));
  }
  std::string ErrorRows() const {
    QStringList rows;
    if (TfrmConfigError* form = Window->ErrorForm())
      for (int i = 0; i < form->RowCount(); ++i) rows << form->RowText(i, 3);
    return (rows + Shown).join(QStringLiteral(" | ")).toStdString();
  }

  // What another session reads of a search through one form of the full
  // read: every field the form carries, then the groups, clauses and bin-refs.
  QStringList ReadBack(const std::string& service, int key) {
    const bool plain = service == "KVO_GetFullSearch";
    const bool ex3 = service == "KVO_GetFullSearchEx3" || service == "KVO_GetFullSearchEx4";
    std::vector<nqw::wire::Value> in{W::Int(Other.SessionId), W::Int(key)};
    if (!plain) in.insert(in.end(), {W::Text("RES_NULL"), W::Int(0)});
    std::vector<nqw::wire::Value> out;
    EXPECT_EQ(Other.Call(service, in, &out), 0) << Other.ErrorText();
    if (out.size() < 34) return {QStringLiteral("short reply")};
    const size_t h = plain ? 0 : 1;             // the head's first output
    const size_t t = h + 26 + (ex3 ? 2 : 0);    // the tail's
    // An empty text travels as "RES_NULL", and reads back so.
    auto text = [&](size_t i) {
      const QString t = QString::fromStdString(out.at(i).Text);
      return t == QLatin1String("RES_NULL") ? QString() : t;
    };
    auto num = [&](size_t i) { return QString::number(out.at(i).Int); };
    QStringList r{QStringLiteral("owner ") + num(h),         QStringLiteral("available ") + num(h + 1),
                  QStringLiteral("name ") + text(h + 2),     QStringLiteral("display ") + text(h + 3),
                  QStringLiteral("description ") + text(h + 4), QStringLiteral("security ") + num(h + 6),
                  QStringLiteral("class ") + num(h + 7),     QStringLiteral("result ") + num(h + 8),
                  QStringLiteral("obsolete included ") + num(h + 9), QStringLiteral("operator ") + num(h + 10),
                  QStringLiteral("pass-through ") + text(t + 2), QStringLiteral("max rows ") + num(t + 3),
                  QStringLiteral("unlimited ") + num(t + 4), QStringLiteral("date source ") + num(t + 5)};
    const int groups = out.at(h + 11).Int, clauses = out.at(h + 13).Int, binRefs = out.at(h + 21).Int;
    r << QStringLiteral("rows %1 %2 %3").arg(groups).arg(clauses).arg(binRefs);
    int clause = 0, binRef = 0;
    for (int g = 0; g < groups; ++g) {
      r << QStringLiteral("group not=%1").arg(out.at(h + 12).At(size_t(g)).Int());
      for (int k = 0; k < out.at(h + 14).At(size_t(g)).Int(); ++k, ++clause) {
        const size_t c = size_t(clause);
        QStringList refs;
        for (int b = 0; b < out.at(h + 22).At(c).Int(); ++b, ++binRef)
          refs << QString::number(out.at(h + 23).At(size_t(binRef)).Int());
        QString operand = QString::fromUtf8(out.at(h + 18).At(c).Text());
        if (operand == QLatin1String("RES_NULL")) operand.clear();
        r << QStringLiteral("  fact=%1 op=%2 param=%3 '%4' refs=%5")
                 .arg(out.at(h + 15).At(c).Int())
                 .arg(out.at(h + 16).At(c).Int())
                 .arg(out.at(h + 17).At(c).Int())
                 .arg(operand, refs.join(u','));
      }
    }
    if (!plain) r << QStringLiteral("categories ") + text(t + 9);
    if (ex3) r << QStringLiteral("sql extra ") + text(h + 27);
    if (service == "KVO_GetFullSearchEx4") r << QStringLiteral("show count ") + num(t + 11);
    return r;
  }

  TRAdminList_Search* Searches = nullptr;
  W Other;
  std::string FError;
  qsizetype FMark = 0;
};

TEST_F(SearchWindowTest, ANewSearchSavedThroughTheWindowReadsBackEqualThroughEveryFullRead) {
  ASSERT_TRUE(DM()->GetNames(7));
  Mark();
  const int key = Searches->NewObject();
  const QStringList locks = Calls(QStringLiteral("^KVO_LockObject "));
  ASSERT_EQ(locks.size(), 1);
  EXPECT_TRUE(locks[0].contains(QStringLiteral(" 2=7 3=0"))) << locks[0].toStdString();
  ASSERT_GT(key, 0);
  QString name;
  DM()->GetObjectName(7, key, name);
  EXPECT_EQ(name, QStringLiteral("New Search %1").arg(key));
  EXPECT_EQ(DM()->GetObjRefKey(7, key, 70004), 0);
  EXPECT_EQ(DM()->GetObjRefKey(7, key, 70005), 2);

  const struct {
    int Fact, Int;
    const char* Text;
  } values[] = {{70001, 0, "VoyagesFromLisbon"}, {70002, 0, "Voyages from Lisbon"}, {70003, 0, "By port"},
                {70006, VoyageClass, ""},        {70007, VoyageName, ""},           {70008, 1, ""},
                {70013, 1, ""},                  {70030, 40, ""},                   {70031, 1, ""},
                {70032, 2, ""},                  {70036, 0, ",Voyages,"},           {70040, 1, ""}};
  for (const auto& v : values)
    ASSERT_TRUE(DM()->SetObjVal(7, key, v.Fact, v.Int, QString::fromLatin1(v.Text))) << v.Fact;
  // A condition through the Port path and a parameter's condition, And-ed; a
  // negated group with the sort clause.
  const int first = DM()->AddChildObj(7, key, 70018);
  const int byName = DM()->AddSubChildObj(7, key, 70018, first, VoyageName);
  ASSERT_TRUE(DM()->SetSubChildObjVal(7, key, 70022, first, byName, 29, QString()));
  ASSERT_TRUE(DM()->SetSubChildObjVal(7, key, 70024, first, byName, 0, QStringLiteral("L")));
  DM()->SetSubChildData(7, key, 70027, first, byName, reinterpret_cast<TObject*>(std::intptr_t{VoyagePort}));
  const int byParam = DM()->AddSubChildObj(7, key, 70018, first, VoyagePort);
  ASSERT_TRUE(DM()->SetSubChildObjVal(7, key, 70022, first, byParam, 15, QString()));
  ASSERT_TRUE(DM()->SetSubChildObjVal(7, key, 70023, first, byParam, CompanyParam, QString()));
  const int second = DM()->AddChildObj(7, key, 70018);
  ASSERT_TRUE(DM()->SetChildObjVal(7, key, 70019, second, 1, QString()));
  const int sort = DM()->AddSubChildObj(7, key, 70018, second, VoyageName);
  ASSERT_TRUE(DM()->SetSubChildObjVal(7, key, 70022, second, sort, 73, QString()));
  ASSERT_TRUE(DM()->ValidateChanges(7, key));

  Mark();
  Window->Commit();
  ASSERT_FALSE(Searches->IsCreated(key)) << ErrorRows();
  ASSERT_EQ(Calls(QStringLiteral("^KVO_DefineSearchEx2 ")).size(), 1);

  const QStringList expected{QStringLiteral("owner 0"),
                             QStringLiteral("available 1"),
                             QStringLiteral("name VoyagesFromLisbon"),
                             QStringLiteral("display Voyages from Lisbon"),
                             QStringLiteral("description By port"),
                             QStringLiteral("security 2"),
                             QStringLiteral("class %1").arg(VoyageClass),
                             QStringLiteral("result %1").arg(VoyageName),
                             QStringLiteral("obsolete included -1"),
                             QStringLiteral("operator 24"),
                             QStringLiteral("pass-through "),
                             QStringLiteral("max rows 40"),
                             QStringLiteral("unlimited 1"),
                             QStringLiteral("date source 2"),
                             QStringLiteral("rows 2 3 1"),
                             QStringLiteral("group not=0"),
                             QStringLiteral("  fact=%1 op=29 param=0 'L' refs=%2").arg(VoyageName).arg(VoyagePort),
                             QStringLiteral("  fact=%1 op=15 param=%2 '' refs=").arg(VoyagePort).arg(CompanyParam),
                             QStringLiteral("group not=1"),
                             QStringLiteral("  fact=%1 op=73 param=0 '' refs=").arg(VoyageName)};
  const QString where = QStringLiteral("(F15901.F15900 LIKE 'L' || '%' AND F15901 = :P11)");
  for (const char* service : {"KVO_GetFullSearch", "KVO_GetFullSearchEx", "KVO_GetFullSearchEx3",
                              "KVO_GetFullSearchEx4"}) {
    SCOPED_TRACE(service);
    const QStringList read = ReadBack(service, key);
    EXPECT_EQ(read.mid(0, expected.size()), expected);
    if (QLatin1String(service) != QLatin1String("KVO_GetFullSearch")) {
      EXPECT_TRUE(read.contains(QStringLiteral("categories ,Voyages,")));
    }
    if (QLatin1String(service).endsWith(QLatin1String("Ex3")) || QLatin1String(service).endsWith(QLatin1String("Ex4"))) {
      EXPECT_TRUE(read.contains(QStringLiteral("sql extra ORDER BY F15900 DESC"))) << read.join(u'|').toStdString();
    }
    if (QLatin1String(service).endsWith(QLatin1String("Ex4"))) {
      EXPECT_EQ(read.last(), QStringLiteral("show count 1"));
    }
  }
  // The server's SQL texts come back to the window's list with the next full read.
  ASSERT_TRUE(DM()->GetFullObject(7, key, true, true));
  QString sqlText;
  DM()->GetObjStrVal(7, key, 70017, sqlText);
  EXPECT_EQ(sqlText, where);

  // The next edit is refused by the server: nothing is stored, the edit stays for another try.
  ASSERT_TRUE(DM()->LockObject(7, key));
  ASSERT_TRUE(DM()->SetSubChildObjVal(7, key, 70024, 0, 0, 0, QStringLiteral("M")));
  QString error;
  ASSERT_EQ(DIAG_FailNext(QStringLiteral("KVO_DefineSearchEx2"), 1, QStringLiteral("Refused by the test"), error), 0)
      << error.toStdString();
  Window->Commit();
  ASSERT_NE(Window->ErrorForm(), nullptr);
  EXPECT_EQ(ErrorRows(), "Refused by the test");
  EXPECT_TRUE(Searches->IsModified(key));
  QString operand;
  DM()->GetObjSubChildStrVal(7, key, 70024, 0, 0, operand);
  EXPECT_EQ(operand, QStringLiteral("M"));
  EXPECT_TRUE(ReadBack("KVO_GetFullSearchEx4", key).contains(expected[16]));

  Window->Commit();  // saved on the second try
  EXPECT_FALSE(Searches->IsModified(key)) << ErrorRows();
  EXPECT_TRUE(ReadBack("KVO_GetFullSearchEx4", key)
                  .contains(QStringLiteral("  fact=%1 op=29 param=0 'M' refs=%2").arg(VoyageName).arg(VoyagePort)));
}

}  // namespace
