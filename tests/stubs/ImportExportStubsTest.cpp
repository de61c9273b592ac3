// Import and export through a map, run by the server inside its data folder,
// with progress and result events; names outside the folder are refused.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <QVariant>

#include "src/stubs/MapStubs.h"
#include "src/stubs/ObjectDataStubs.h"
#include "src/stubs/SearchRunStubs.h"
#include "src/stubs/StorageStubs.h"
#include "stubs/CoreTestSupport.h"

namespace {

using W = WireSession;
using nqw::wire::Event;

QVariant Texts5(QStringList t) {
  while (t.size() < 5) t << QString();
  return QVariant(t);
}

class ImportExportTest : public CoreTest {
 protected:
  static void SetUpTestSuite() {
    CoreTest::SetUpTestSuite();
    FMap = 0;
  }
  void SetUp() override {
    CoreTest::SetUp();
    QDir().mkpath(Server().TempPath("data"));
    if (FMap) return;
    FGroup = Lock(168, 0);
    FMap = Lock(24, 0);
    CommitResult r = RunCommit([&](QString& e) {
      int rc = KVO_DefineFBEx(Session(), 1, Col(168), Col(FGroup), Col(0), 1, Col(1), Col(900), Col(0), Col(0),
                              QVariant(QStringList{"Errors"}), QVariantList{0.0}, 0, e);
      if (rc) return rc;
      // Messages by key (field 1), text, and group by the group's name.
      return KVO_DefineMapEx(Session(), 1, Col(FMap), Texts5({"Messages"}), Texts5({"Messages"}), Col(50), Col(1),
                             Col(1), Col(1), Col(0), Texts5({}), Texts5({}), Col(0), Col(3), 3, Col(1, 2, 3),
                             Col(0, 0, 0), Texts5({"Key", "Text", "Group"}), Col(905, 195, 897), Col(0, 0, 900),
                             Col(int32_t(0x80000000)), QVariantList{0.0}, Texts5({}), Texts5({}), e);
    });
    ASSERT_TRUE(r.Committed) << r.DefineError.toStdString() << r.EndError.toStdString();
  }
  static void WriteData(const QString& name, const QByteArray& content) {
    QFile f(Server().TempPath("data/" + name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
  }
  static QByteArray ReadData(const QString& name) {
    QFile f(Server().TempPath("data/" + name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  static int Import(W& s, const std::string& data, const std::string& log = "RES_NULL") {
    return s.Call("KWZ_Import", {W::Int(s.SessionId), W::Text(data), W::Text(log), W::Int(FMap), W::Int(0), W::Int(1),
                                 W::Int(0), W::Ints({}), W::Texts({"RES_NULL", "RES_NULL", "RES_NULL", "RES_NULL", "RES_NULL"}),
                                 W::Ints({}), W::Real(0)},
                  nullptr);
  }
  // The events of one run: the progress counts and the result's text.
  struct Run {
    std::vector<std::vector<int32_t>> Progress;
    std::string Result;
  };
  static Run Events(W& s, const char* progress, const char* result) {
    Run run;
    for (const Event& e : s.Events()) {
      if (e.Name == progress) {
        std::vector<int32_t> v;
        for (nqw::wire::Item item : e.Param.Items()) v.push_back(item.Int());
        run.Progress.push_back(v);
      } else if (e.Name == result) {
        run.Result = e.Param.At(1).Text();
      }
    }
    return run;
  }
  static inline int32_t FMap = 0, FGroup = 0;
};

const QByteArray Messages =
    "Key,Text,Group\r\nIE-1,First,Errors\r\nIE-2,\"Second, with comma and \"\"quotes\"\"\",Errors\r\n";

TEST_F(ImportExportTest, ImportThenExportASmallFileWithEvents) {
  WireSession other;
  LoginSecond(other);
  WriteData("messages.csv", Messages);
  ASSERT_EQ(Import(other, "messages.csv"), 0) << other.ErrorText();
  Run imported = Events(other, "ImportProgress", "ImportResult");
  EXPECT_EQ(imported.Result, "SUCCESS");
  ASSERT_FALSE(imported.Progress.empty());
  EXPECT_EQ(imported.Progress.back(), (std::vector<int32_t>{0, 2, 2, 0, 0}));

  // The rows of the group, through a stored search, written back out as they came in.
  std::vector<nqw::wire::Value> out;
  ASSERT_EQ(other.Call("KPL_ExecSearch", {W::Int(other.SessionId), W::Int(2), W::Int(1), W::Ints({168}),
                                          W::Texts({std::to_string(FGroup), "RES_NULL"}), W::Real(0)}, &out), 0)
      << other.ErrorText();
  const int32_t handle = out.at(0).Int;
  ASSERT_EQ(out.at(1).Int, 2);
  ASSERT_EQ(other.Call("KWZ_Export", {W::Int(other.SessionId), W::Int(handle), W::Text("out.csv"), W::Int(FMap),
                                      W::Int(1), W::Real(0)}, nullptr), 0)
      << other.ErrorText();
  Run exported = Events(other, "ExportProgress", "ExportResult");
  EXPECT_EQ(exported.Result, "SUCCESS");
  ASSERT_FALSE(exported.Progress.empty());
  EXPECT_EQ(exported.Progress.back(), (std::vector<int32_t>{0, 2, 0, 0, 2}));  // processed, warnings, errors, total
  EXPECT_EQ(ReadData("out.csv"), Messages);

  // Importing again by key updates the two messages; a bad row is logged and counted.
  WriteData("again.csv", "Key,Text,Group\r\nIE-1,Changed,Errors\r\nIE-3,Third,No such group\r\n");
  ASSERT_EQ(Import(other, "again.csv", "again.log"), 0) << other.ErrorText();
  Run again = Events(other, "ImportProgress", "ImportResult");
  EXPECT_NE(again.Result, "SUCCESS");
  EXPECT_EQ(again.Progress.back(), (std::vector<int32_t>{0, 2, 2, 1, 0}));
  EXPECT_TRUE(ReadData("again.log").contains("Row 2 was not imported")) << ReadData("again.log").toStdString();
  int32_t key = 0;
  QString error;
  ASSERT_EQ(KPL_GetRefKey(Session(), 50, 905, QStringLiteral("IE-1"), 0, key, error), 0);
  ASSERT_EQ(other.Call("KPL_ExecSearch", {W::Int(other.SessionId), W::Int(2), W::Int(1), W::Ints({168}),
                                          W::Texts({std::to_string(FGroup), "RES_NULL"}), W::Real(0)}, &out), 0);
  EXPECT_EQ(out.at(1).Int, 2);  // updated, not added
  other.Logout();
}

TEST_F(ImportExportTest, NamesOutsideTheDataFolderAndMissingRightsAreRefused) {
  WireSession other;
  LoginSecond(other);
  WriteData("ok.csv", Messages);
  struct Case {
    const char* Name;
    std::string Data, Log;
  };
  const Case cases[] = {
      {"parent folder", "../ok.csv", "RES_NULL"},
      {"absolute path", "/etc/passwd", "RES_NULL"},
      {"folder part", "data/ok.csv", "RES_NULL"},
      {"back slash", "x\\ok.csv", "RES_NULL"},
      {"dot dot alone", "..", "RES_NULL"},
      {"empty name", "RES_NULL", "RES_NULL"},
      {"a log outside", "ok.csv", "../x.log"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Import(other, c.Data, c.Log), 1) << c.Name;
    EXPECT_EQ(other.ErrorText().substr(0, 12), "<RJ-43112>  ") << c.Name << ": " << other.ErrorText();
  }
  EXPECT_EQ(other.Call("KWZ_Export", {W::Int(other.SessionId), W::Int(1), W::Text("../out.csv"), W::Int(FMap),
                                      W::Int(1), W::Real(0)}, nullptr), 1);
  EXPECT_EQ(other.ErrorText().substr(0, 12), "<RJ-43112>  ");
  EXPECT_FALSE(QFile::exists(Server().TempPath("out.csv")));
  EXPECT_TRUE(Events(other, "ImportProgress", "ImportResult").Progress.empty()) << "a refused run reports nothing";

  // Read-only import and export rights are not enough.
  ExecOnDb(Server().DbFile(), "UPDATE access_levels SET level = 1 WHERE code IN ('KLS_IMP', 'KLS_EXP')");
  EXPECT_EQ(Import(other, "ok.csv"), 1);
  EXPECT_EQ(other.ErrorText().substr(0, 12), "<RJ-43007>  ");
  EXPECT_EQ(other.Call("KWZ_Export", {W::Int(other.SessionId), W::Int(1), W::Text("out.csv"), W::Int(FMap),
                                      W::Int(1), W::Real(0)}, nullptr), 1);
  EXPECT_EQ(other.ErrorText().substr(0, 12), "<RJ-43007>  ");
  ExecOnDb(Server().DbFile(), "UPDATE access_levels SET level = 2 WHERE code IN ('KLS_IMP', 'KLS_EXP')");
  other.Logout();
}

// A link planted at the name of a file the server writes beside its target
// (the temporary of an export, that of an import's log) is never followed: the
// file outside the data folder keeps its content and the run writes its own.
TEST_F(ImportExportTest, LinksPlantedBesideTheTargetAreNotFollowed) {
  WireSession other;
  LoginSecond(other);
  const QString outside = Server().TempPath("outside.txt");
  {
    QFile f(outside);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep me");
  }
  WriteData("linked.csv", Messages);
  auto exportGroup = [&] {
    std::vector<nqw::wire::Value> out;
    if (other.Call("KPL_ExecSearch", {W::Int(other.SessionId), W::Int(2), W::Int(1), W::Ints({168}),
                                      W::Texts({std::to_string(FGroup), "RES_NULL"}), W::Real(0)}, &out) != 0)
      return -1;
    return other.Call("KWZ_Export", {W::Int(other.SessionId), W::Int(out.at(0).Int), W::Text("linked-out.csv"),
                                     W::Int(FMap), W::Int(1), W::Real(0)}, nullptr);
  };
  struct Case {
    const char* Name;
    QString Planted, Written;
    std::function<int()> Run;
    const char* Expected;  // in the written file
  } cases[] = {
      {"an import's log", "linked.log.part", "linked.log", [&] { return Import(other, "linked.csv", "linked.log"); },
       "Imported 2 of 2 rows"},
      {"an export's temporary", "linked-out.csv.part", "linked-out.csv", exportGroup, "IE-2,"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(QFile::link(outside, Server().TempPath("data/" + c.Planted))) << c.Name;
    EXPECT_EQ(c.Run(), 0) << c.Name << ": " << other.ErrorText();
    EXPECT_TRUE(ReadData(c.Written).contains(c.Expected)) << c.Name << ": " << ReadData(c.Written).toStdString();
    EXPECT_FALSE(QFileInfo(Server().TempPath("data/" + c.Written)).isSymLink()) << c.Name;
    EXPECT_TRUE(QFileInfo(Server().TempPath("data/" + c.Planted)).isSymLink()) << c.Name;
    QFile f(outside);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep me")) << c.Name;
  }
  other.Logout();
}

TEST_F(ImportExportTest, StubSendsTheFixedParameterArrays) {
  // The import request's arrays: count 0, two empty integer arrays, five empty texts.
  WriteData("stub.csv", "Key,Text,Group\r\nIE-9,Ninth,Errors\r\n");
  QString error;
  EXPECT_EQ(KWZ_Import(Session(), QStringLiteral("stub.csv"), QString(), FMap, 0, 1, 0, QVariantList{},
                       Texts5({}), QVariantList{}, 0, error),
            0)
      << error.toStdString();
  EXPECT_TRUE(NewCallLog().join('\n').contains("KWZ_Import")) << NewCallLog().join('\n').toStdString();
}

}  // namespace
