// Import and export through a map, run by the server inside its data folder,
// with progress and result events; names outside the folder are refused.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QVariant>
#include <algorithm>
#include <functional>
#include <map>
#include <thread>

#include "src/shared/global/QvgGlobals.h"
#include "src/stubs/CacheLoadStubs.h"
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
  EXPECT_EQ(again.Progress.back(), (std::vector<int32_t>{0, 1, 2, 1, 0}));  // one stored of two rows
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

// ---- Files as they are: non-ASCII text, quotes, tabs and line breaks,
// malformed and cut files, fixed widths in characters, columns that a map
// skips. What a run wrote is read from the file (by Python's csv module for
// comma- and tab-separated ones); what it stored, by a second session.

namespace files {

using Rows = std::vector<std::vector<std::string>>;

// The rows of a data file as Python's csv module reads them in a dialect.
Rows PythonRows(const QString& path, const char* dialect) {
  QProcess python;
  python.start(QStringLiteral("python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import csv, json, sys\n"
                               "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                               "    print(json.dumps(list(csv.reader(f, dialect=sys.argv[2]))))\n"),
                path, QLatin1String(dialect)});
  Rows rows;
  if (!python.waitForFinished(60000) || python.exitCode() != 0) {
    rows.push_back({"python3 failed: " + python.readAllStandardError().toStdString()});
    return rows;
  }
  for (const QJsonValue& row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
    rows.emplace_back();
    for (const QJsonValue& cell : row.toArray()) rows.back().push_back(cell.toString().toStdString());
  }
  return rows;
}

// A text padded with blanks to a width in characters.
std::string Padded(const std::string& text, int width) {
  return text + std::string(std::max<qsizetype>(0, width - QString::fromStdString(text).size()), ' ');
}

}  // namespace files

class ImportExportFilesTest : public ImportExportTest {
 protected:
  // Texts travel in the server's charset, UTF-8, as the program sends them after its login.
  void SetUp() override {
    ImportExportTest::SetUp();
    ServerCodePage = 65001;
  }
  void TearDown() override { ServerCodePage = -1; }
  struct FieldDef {
    int32_t Width;
    const char* Header;
    int32_t Fact, RefFact;
  };
  // A map of messages (class 50) or of another class; its key.
  static int32_t DefineMap(const char* name, int32_t format, int32_t header, int32_t keyField,
                           const std::vector<FieldDef>& fields, int32_t classKey = 50) {
    int32_t key = 0;
    CommitResult r = TryDefineMap(name, format, header, keyField, fields, classKey, key);
    EXPECT_TRUE(r.Committed) << r.DefineError.toStdString() << r.EndError.toStdString();
    return key;
  }
  static CommitResult TryDefineMap(const char* name, int32_t format, int32_t header, int32_t keyField,
                                   const std::vector<FieldDef>& fields, int32_t classKey, int32_t& key) {
    key = Lock(24, 0);
    QVariantList numbers, widths, facts, refs;
    QStringList headers;
    for (size_t i = 0; i < fields.size(); ++i) {
      numbers << int32_t(i + 1);
      widths << fields[i].Width;
      headers << QLatin1String(fields[i].Header);
      facts << fields[i].Fact;
      refs << fields[i].RefFact;
    }
    const int32_t count = int32_t(fields.size());
    return RunCommit([&](QString& e) {
      return KVO_DefineMapEx(Session(), 1, Col(key), Texts5({name}), Texts5({name}), Col(classKey), Col(header),
                             Col(format), Col(keyField), Col(0), Texts5({}), Texts5({}), Col(0), Col(count), count,
                             numbers, widths, TextCol(headers), facts, refs, Col(int32_t(0x80000000)),
                             QVariantList{0.0}, Texts5({}), Texts5({}), e);
    });
  }
  // A message group (class 168) of that name; its key.
  static int32_t DefineGroup(const char* name) {
    const int32_t key = Lock(168, 0);
    CommitResult r = RunCommit([&](QString& e) {
      return KVO_DefineFBEx(Session(), 1, Col(168), Col(key), Col(0), 1, Col(1), Col(900), Col(0), Col(0),
                            TextCol({QLatin1String(name)}), QVariantList{0.0}, 0, e);
    });
    EXPECT_TRUE(r.Committed) << r.DefineError.toStdString() << r.EndError.toStdString();
    return key;
  }
  struct Message {
    std::string Id, Name;  // an empty name is none
  };
  // Saves messages of a group: new ones where keys has no entry yet, else those of the keys.
  static void SaveMessages(int32_t group, const std::vector<Message>& messages, std::vector<int32_t>& keys) {
    QVariantList classes, objects, obsolete, counts, facts, nulls, ints, decs;
    QStringList texts;
    for (size_t i = 0; i < messages.size(); ++i) {
      if (keys.size() <= i) keys.push_back(Lock(50, 0));
      else ASSERT_EQ(Lock(50, keys[i]), keys[i]);
      classes << 50;
      objects << keys[i];
      obsolete << 0;
      const bool named = !messages[i].Name.empty();
      counts << (named ? 3 : 2);
      facts << 905 << 897;
      ints << 0 << group;
      texts << QString::fromStdString(messages[i].Id) << QString();
      if (named) {
        facts << 195;
        ints << 0;
        texts << QString::fromStdString(messages[i].Name);
      }
    }
    for (qsizetype i = 0; i < facts.size(); ++i) {
      nulls << 0;
      decs << 0.0;
    }
    CommitResult r = RunCommit([&](QString& e) {
      return KVO_DefineFBEx(Session(), int32_t(messages.size()), classes, objects, obsolete, int32_t(facts.size()),
                            counts, facts, nulls, ints, TextCol(texts), decs, 0, e);
    });
    ASSERT_TRUE(r.Committed) << r.DefineError.toStdString() << r.EndError.toStdString();
    QString error;
    ASSERT_EQ(KVO_ReleaseObject(Session(), 0, 0, 1, error), 0) << error.toStdString();  // as a saving client does
  }
  // Runs the group's messages search (key 2) and exports its rows through a map; the run's events.
  static Run ExportGroup(W& s, int32_t group, int32_t map, const std::string& file) {
    std::vector<nqw::wire::Value> out;
    Run run;
    if (s.Call("KPL_ExecSearch", {W::Int(s.SessionId), W::Int(2), W::Int(1), W::Ints({168}),
                                  W::Texts({std::to_string(group), "RES_NULL"}), W::Real(0)}, &out) != 0 ||
        s.Call("KWZ_Export", {W::Int(s.SessionId), W::Int(out.at(0).Int), W::Text(file), W::Int(map), W::Int(1),
                              W::Real(0)}, nullptr) != 0) {
      run.Result = "call failed: " + s.ErrorText();
      return run;
    }
    return Events(s, "ExportProgress", "ExportResult");
  }
  // The number of current messages of a group, as the search finds them.
  static int32_t GroupCount(W& s, int32_t group) {
    std::vector<nqw::wire::Value> out;
    if (s.Call("KPL_ExecSearch", {W::Int(s.SessionId), W::Int(2), W::Int(1), W::Ints({168}),
                                  W::Texts({std::to_string(group), "RES_NULL"}), W::Real(0)}, &out) != 0)
      return -1;
    return out.at(1).Int;
  }
  static int ImportWith(W& s, int32_t map, const std::string& data, const std::string& log, bool ignoreWarnings) {
    return s.Call("KWZ_Import", {W::Int(s.SessionId), W::Text(data), W::Text(log), W::Int(map),
                                 W::Int(ignoreWarnings ? 1 : 0), W::Int(1), W::Int(0), W::Ints({}),
                                 W::Texts({"RES_NULL", "RES_NULL", "RES_NULL", "RES_NULL", "RES_NULL"}), W::Ints({}),
                                 W::Real(0)},
                  nullptr);
  }
  // Whether a message of that ID is stored, as another session looks it up.
  static bool Stored(W& s, const std::string& id) {
    return s.Call("KPL_GetRefKey", {W::Int(s.SessionId), W::Int(50), W::Int(905), W::Text(id), W::Real(0)},
                  nullptr) == 0;
  }
};

// Every kind of text a spreadsheet or a script puts in a value goes out to
// each format and comes back from the exported file as it was; an import of
// the export updates the same messages, adding none.
TEST_F(ImportExportFilesTest, EachFormatTakesAnyTextOutAndBackByteExact) {
  WireSession other;
  LoginSecond(other);
  const int32_t group = DefineGroup("RoundTrip");
  const int32_t csv = DefineMap("RT csv", 1, 1, 1, {{0, "Key", 905, 0}, {0, "Name", 195, 0}, {0, "Group", 897, 900}});
  const int32_t tsv = DefineMap("RT tsv", 3, 1, 1, {{0, "Key", 905, 0}, {0, "Name", 195, 0}, {0, "Group", 897, 900}});
  const int32_t sdf = DefineMap("RT sdf", 2, 0, 1, {{6, "Key", 905, 0}, {24, "Name", 195, 0}, {10, "Group", 897, 900}});
  const std::vector<Message> messages = {
      {"RT-1", "Comma, and more"},      {"RT-2", "Say \"hi\" and \"\""},    {"RT-3", "tab\tinside"},
      {"RT-4", "Zürich"},               {"RT-5", " leading blank"},         {"RT-6", "12345678901234567890"},
      {"RT-7", "\"starts with a quote"}, {"RT-8", "line\r\nbreak\nand more"}, {"RT-9", "trailing tab\t"}};
  std::vector<int32_t> keys;
  ASSERT_NO_FATAL_FAILURE(SaveMessages(group, messages, keys));

  const struct {
    const char* Name;
    int32_t Map;
    const char* File;
    const char* Dialect;  // null: fixed width
  } formats[] = {{"csv", csv, "rt.csv", "excel"}, {"tsv", tsv, "rt.tsv", "excel-tab"}, {"sdf", sdf, "rt.sdf", nullptr}};
  for (const auto& f : formats) {
    SCOPED_TRACE(f.Name);
    // A fixed-width line cannot hold a line break: that message is an error of the run, named in its log.
    const bool fixed = !f.Dialect;
    Run exported = ExportGroup(other, group, f.Map, f.File);
    const QByteArray file = ReadData(QLatin1String(f.File));
    if (fixed) {
      EXPECT_NE(exported.Result, "SUCCESS");
      EXPECT_TRUE(ReadData(QLatin1String(f.File) + ".log").contains("(row 8) was not exported: the value of field 2 holds a line break"))
          << ReadData(QLatin1String(f.File) + ".log").toStdString();
      std::string expected;
      for (const Message& m : messages)
        if (m.Id != "RT-8") expected += files::Padded(m.Id, 6) + files::Padded(m.Name, 24) + "RoundTrip \r\n";
      EXPECT_EQ(file.toStdString(), expected);
    } else {
      EXPECT_EQ(exported.Result, "SUCCESS");
      files::Rows expected = {{"Key", "Name", "Group"}};
      for (const Message& m : messages) expected.push_back({m.Id, m.Name, "RoundTrip"});
      EXPECT_EQ(files::PythonRows(Server().TempPath("data/" + QLatin1String(f.File)), f.Dialect), expected)
          << file.toStdString();
    }

    // Changed meanwhile; the import of the exported file puts every value back.
    std::vector<Message> changed = messages;
    for (Message& m : changed) m.Name = "changed";
    ASSERT_NO_FATAL_FAILURE(SaveMessages(group, changed, keys));
    ASSERT_EQ(ImportWith(other, f.Map, f.File, std::string(f.File) + ".in.log", false), 0) << other.ErrorText();
    EXPECT_EQ(Events(other, "ImportProgress", "ImportResult").Result, "SUCCESS")
        << ReadData(QLatin1String(f.File) + ".in.log").toStdString();
    for (size_t i = 0; i < messages.size(); ++i) {
      std::map<int32_t, std::string> values;
      ASSERT_TRUE(other.ReadFacts(50, keys[i], {195}, values));
      const bool skipped = fixed && messages[i].Id == "RT-8";
      EXPECT_EQ(values[195], skipped ? "changed" : messages[i].Name) << messages[i].Id;
    }
    EXPECT_EQ(GroupCount(other, group), int32_t(messages.size())) << "an import of the export adds nothing";
    ASSERT_NO_FATAL_FAILURE(SaveMessages(group, messages, keys));
  }
  other.Logout();
}

// A malformed, cut or wrongly encoded file is refused with its line named,
// and nothing of it is stored, not even its good rows before the fault.
TEST_F(ImportExportFilesTest, MalformedCutOrWronglyEncodedFilesAreRefusedAtTheirLine) {
  WireSession other;
  LoginSecond(other);
  static int32_t tsv = 0, sdf = 0;
  if (!tsv) tsv = DefineMap("Bad tsv", 3, 1, 1, {{0, "Key", 905, 0}, {0, "Name", 195, 0}, {0, "Group", 897, 900}});
  if (!sdf) sdf = DefineMap("Bad sdf", 2, 0, 1, {{8, "Key", 905, 0}, {8, "Name", 195, 0}, {10, "Group", 897, 900}});
  // Bytes that are not text; the first of them never starts a UTF-8 character.
  QByteArray random(1 << 16, '\0');
  uint32_t seed = 12345;
  for (char& b : random) b = char((seed = seed * 1103515245u + 12345u) >> 16);
  random[0] = char(0xFE);
  const QByteArray head = "Key,Name,Group\r\nBAD-1,good,Errors\r\n";
  const struct {
    const char* Name;
    int32_t Map;  // 0: the messages' CSV map
    QByteArray Content;
    int Line;
  } cases[] = {
      {"a quote that never closes", 0, head + "BAD-2,\"never closed,Errors\r\nBAD-3,x,Errors\r\n", 3},
      {"a file cut inside a quoted value", 0, head + "BAD-2,\"cut he", 3},
      {"a tab-separated quote that never closes", tsv, "Key\tName\tGroup\r\nBAD-1\tgood\tErrors\r\nBAD-2\t\"open\tErrors\r\n", 3},
      {"random bytes", 0, head + random, 3},
      {"a NUL byte", 0, head + QByteArray("BAD-2,a\0b,Errors\r\n", 18), 3},
      {"Latin-1 text", 0, head + "BAD-2,M\xFCller,Errors\r\n", 3},
      {"a file cut inside a character", 0, head + "BAD-2,Z\xC3", 3},
      {"an overlong form", 0, head + "BAD-2,\xC0\xAF,Errors\r\n", 3},
      {"a surrogate", 0, head + "BAD-2,\xED\xA0\x80,Errors\r\n", 3},
      {"fixed width Latin-1", sdf, "BAD-1   good    Errors    \r\nBAD-2   M\xFCller  Errors    \r\n", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteData("bad.txt", c.Content);
    EXPECT_EQ(ImportWith(other, c.Map ? c.Map : FMap, "bad.txt", "bad.log", false), 1);
    EXPECT_NE(other.ErrorText().find("bad.txt could not be read: line " + std::to_string(c.Line) + " "),
              std::string::npos)
        << other.ErrorText();
    // The refusal goes back with the call: no log is written.
    EXPECT_FALSE(QFile::exists(Server().TempPath("data/bad.log")));
    EXPECT_TRUE(Events(other, "ImportProgress", "ImportResult").Progress.empty());
    EXPECT_FALSE(Stored(other, "BAD-1"));
  }
  other.Logout();
}

// The log of an import never takes the place of the file it reads.
TEST_F(ImportExportFilesTest, ALogNamedLikeTheInputIsRefusedAndTheInputKept) {
  WireSession other;
  LoginSecond(other);
  const QByteArray content = "Key,Name,Group\r\nSAME-1,kept,Errors\r\n";
  WriteData("same.csv", content);
  EXPECT_EQ(ImportWith(other, FMap, "same.csv", "same.csv", false), 1);
  EXPECT_NE(other.ErrorText().find("same.csv could not be used as the log"), std::string::npos) << other.ErrorText();
  EXPECT_EQ(ReadData("same.csv"), content);
  EXPECT_FALSE(Stored(other, "SAME-1"));
  other.Logout();
}

// "Objects Imported" counts the objects stored: a row with an error is not,
// nor one with a warning unless warnings are ignored. Every row counts once,
// so stored, errors and warnings add up to the rows done.
TEST_F(ImportExportFilesTest, ProgressCountsTheObjectsStoredNotTheRowsRead) {
  WireSession other;
  LoginSecond(other);
  const struct {
    bool IgnoreWarnings;
    std::vector<int32_t> Progress;  // kind, stored, rows, errors, warnings
    const char* Logged;
  } cases[] = {{false, {0, 1, 3, 1, 1}, "Imported 1 of 3 rows"}, {true, {0, 2, 3, 1, 0}, "Imported 2 of 3 rows"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.IgnoreWarnings);
    const std::string tag = c.IgnoreWarnings ? "CNI-" : "CNT-";
    WriteData("counts.csv", QByteArray::fromStdString("Key,Name,Group\r\n" + tag + "1,good,Errors\r\n" + tag +
                                                      "2,one too many,Errors,extra\r\n" + tag + "3,bad,No such\r\n"));
    ASSERT_EQ(ImportWith(other, FMap, "counts.csv", "counts.log", c.IgnoreWarnings), 0) << other.ErrorText();
    Run run = Events(other, "ImportProgress", "ImportResult");
    ASSERT_FALSE(run.Progress.empty());
    EXPECT_EQ(run.Progress.back(), c.Progress);
    EXPECT_TRUE(ReadData("counts.log").contains(c.Logged)) << ReadData("counts.log").toStdString();
    EXPECT_TRUE(Stored(other, tag + "1"));
    EXPECT_EQ(Stored(other, tag + "2"), c.IgnoreWarnings);
    EXPECT_FALSE(Stored(other, tag + "3"));
  }
  other.Logout();
}

// A fixed-width field is a width in characters both ways; a value wider than
// its field is an error of its row, named in the run's log, never cut.
TEST_F(ImportExportFilesTest, FixedWidthCountsCharactersAndRefusesWiderValues) {
  WireSession other;
  LoginSecond(other);
  const int32_t group = DefineGroup("Width");
  const int32_t sdf = DefineMap("Width sdf", 2, 0, 1, {{8, "Key", 905, 0}, {8, "Name", 195, 0}, {10, "Group", 897, 900}});
  std::vector<int32_t> keys;
  ASSERT_NO_FATAL_FAILURE(SaveMessages(group, {{"W-1", "12345678"}, {"W-2", "123456789"}, {"W-3", "Müller"}}, keys));
  Run exported = ExportGroup(other, group, sdf, "width.sdf");
  EXPECT_NE(exported.Result, "SUCCESS");
  ASSERT_FALSE(exported.Progress.empty());
  EXPECT_EQ(exported.Progress.back(), (std::vector<int32_t>{0, 2, 0, 1, 3}));  // written, warnings, errors, total
  EXPECT_EQ(ReadData("width.sdf").toStdString(), "W-1     12345678Width     \r\nW-3     Müller  Width     \r\n");
  EXPECT_TRUE(ReadData("width.sdf.log")
                  .contains(QByteArray::number(keys[1]) + " (row 2) was not exported: the value of field 2 is 9 "
                                                          "characters, wider than its 8"))
      << ReadData("width.sdf.log").toStdString();

  // A line aligned in characters is read so; what lies beyond the fields is a warning.
  WriteData("width-in.sdf", "W-4     Müller  Width     \r\nW-5     Zoë     Width     beyond\r\n");
  ASSERT_EQ(ImportWith(other, sdf, "width-in.sdf", "width-in.log", false), 0) << other.ErrorText();
  EXPECT_EQ(Events(other, "ImportProgress", "ImportResult").Progress.back(), (std::vector<int32_t>{0, 1, 2, 0, 1}));
  EXPECT_EQ(GroupCount(other, group), 4);
  int32_t key = 0;
  QString error;
  ASSERT_EQ(KPL_GetRefKey(Session(), 50, 905, QStringLiteral("W-4"), 0, key, error), 0) << error.toStdString();
  std::map<int32_t, std::string> values;
  ASSERT_TRUE(other.ReadFacts(50, key, {195}, values));
  EXPECT_EQ(values[195], "Müller");
  EXPECT_TRUE(ReadData("width-in.log").contains("Row 2 was not imported: warning: it has more values"))
      << ReadData("width-in.log").toStdString();
  other.Logout();
}

// A map entry without a fact skips as many columns as its width, in a
// comma- or tab-separated file, on export and on import alike.
TEST_F(ImportExportFilesTest, AnEntryWithoutAFactSkipsItsWidthInColumns) {
  WireSession other;
  LoginSecond(other);
  const int32_t group = DefineGroup("Skips");
  std::vector<int32_t> keys;
  ASSERT_NO_FATAL_FAILURE(SaveMessages(group, {{"SK-1", "9712"}}, keys));
  const struct {
    const char* Name;
    int32_t Format;
    char Sep;
  } cases[] = {{"csv", 1, ','}, {"tsv", 3, '\t'}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const int32_t map = DefineMap((std::string("Skip ") + c.Name).c_str(), c.Format, 1, 1,
                                  {{0, "Key", 905, 0}, {2, "Skip", 0, 0}, {0, "Name", 195, 0}, {0, "Group", 897, 900}});
    const std::string file = std::string("skip.") + c.Name;
    EXPECT_EQ(ExportGroup(other, group, map, file).Result, "SUCCESS");
    std::string expected = "Key,Skip,,Name,Group\r\nSK-1,,,9712,Skips\r\n";
    std::replace(expected.begin(), expected.end(), ',', c.Sep);
    EXPECT_EQ(ReadData(QString::fromStdString(file)).toStdString(), expected);

    std::string in = "Key,Skip,,Name,Group\r\nSK-2,x,y,two,Errors\r\n";
    std::replace(in.begin(), in.end(), ',', c.Sep);
    WriteData("skip-in.txt", QByteArray::fromStdString(in));
    ASSERT_EQ(ImportWith(other, map, "skip-in.txt", "skip-in.log", false), 0) << other.ErrorText();
    EXPECT_EQ(Events(other, "ImportProgress", "ImportResult").Result, "SUCCESS") << ReadData("skip-in.log").toStdString();
    int32_t key = 0;
    QString error;
    ASSERT_EQ(KPL_GetRefKey(Session(), 50, 905, QStringLiteral("SK-2"), 0, key, error), 0) << error.toStdString();
    std::map<int32_t, std::string> values;
    ASSERT_TRUE(other.ReadFacts(50, key, {195}, values));
    EXPECT_EQ(values[195], "two");
  }
  other.Logout();
}

// A spreadsheet's UTF-8 file starts with a byte order mark, which is no part of its first value.
TEST_F(ImportExportFilesTest, AByteOrderMarkIsNoPartOfTheFirstValue) {
  WireSession other;
  LoginSecond(other);
  const int32_t map = DefineMap("Keys only", 1, 0, 0, {{0, "Key", 905, 0}});
  WriteData("bom.csv", "\xEF\xBB\xBF" "BOM-1\r\nBOM-2\r\n");
  ASSERT_EQ(ImportWith(other, map, "bom.csv", "bom.log", false), 0) << other.ErrorText();
  EXPECT_EQ(Events(other, "ImportProgress", "ImportResult").Result, "SUCCESS");
  EXPECT_TRUE(Stored(other, "BOM-1"));
  EXPECT_TRUE(Stored(other, "BOM-2"));
  other.Logout();
}

// A row of one empty value is written so that a reader sees a row, not a
// blank line, and an import of it reads that row.
TEST_F(ImportExportFilesTest, ARowOfOneEmptyValueSurvivesARoundTrip) {
  WireSession other;
  LoginSecond(other);
  const int32_t group = DefineGroup("OneField");
  const int32_t map = DefineMap("One field", 1, 0, 0, {{0, "Name", 195, 0}});
  std::vector<int32_t> keys;
  ASSERT_NO_FATAL_FAILURE(SaveMessages(group, {{"OF-1", "a"}, {"OF-2", ""}, {"OF-3", "b"}}, keys));
  EXPECT_EQ(ExportGroup(other, group, map, "one.csv").Result, "SUCCESS");
  EXPECT_EQ(ReadData("one.csv").toStdString(), "a\r\n\"\"\r\nb\r\n");
  EXPECT_EQ(files::PythonRows(Server().TempPath("data/one.csv"), "excel"), (files::Rows{{"a"}, {""}, {"b"}}));
  ASSERT_EQ(ImportWith(other, map, "one.csv", "one.log", false), 0) << other.ErrorText();
  Run run = Events(other, "ImportProgress", "ImportResult");
  ASSERT_FALSE(run.Progress.empty());
  EXPECT_EQ(run.Progress.back(), (std::vector<int32_t>{0, 3, 3, 0, 0}));
  other.Logout();
}

// On a map that updates by key, a row whose key is empty would make a new
// object at every import: it is a warning, stored only when warnings are ignored.
TEST_F(ImportExportFilesTest, ARowWithAnEmptyKeyIsAWarningTheUserMayIgnore) {
  WireSession other;
  LoginSecond(other);
  WriteData("nokey.csv", "Key,Name,Group\r\n,no key,Errors\r\n");
  const int32_t before = GroupCount(other, FGroup);
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(ImportWith(other, FMap, "nokey.csv", "nokey.log", false), 0) << other.ErrorText();
    Run run = Events(other, "ImportProgress", "ImportResult");
    ASSERT_FALSE(run.Progress.empty());
    EXPECT_EQ(run.Progress.back(), (std::vector<int32_t>{0, 0, 1, 0, 1}));
    EXPECT_EQ(run.Result, "SUCCESS");
    EXPECT_TRUE(ReadData("nokey.log").contains("Row 1 was not imported: warning: its key field 1 is empty"))
        << ReadData("nokey.log").toStdString();
  }
  EXPECT_EQ(GroupCount(other, FGroup), before);
  ASSERT_EQ(ImportWith(other, FMap, "nokey.csv", "nokey.log", true), 0) << other.ErrorText();
  EXPECT_EQ(Events(other, "ImportProgress", "ImportResult").Progress.back(), (std::vector<int32_t>{0, 1, 1, 0, 0}));
  EXPECT_TRUE(ReadData("nokey.log").contains("Row 1 was imported, its warning ignored: its key field 1 is empty"));
  EXPECT_EQ(GroupCount(other, FGroup), before + 1);
  other.Logout();
}

// A key on an entry without a fact could find no object: each run would make
// a new object of every row. The define refuses such a map, and the run of
// one stored before refuses it too, storing nothing and writing no log.
TEST_F(ImportExportFilesTest, AKeyOnAnEntryWithoutAFactIsRefusedAtDefineAndAtRun) {
  WireSession other;
  LoginSecond(other);
  const std::vector<FieldDef> fields = {{0, "Key", 905, 0}, {1, "Skip", 0, 0}, {0, "Name", 195, 0}, {0, "Group", 897, 900}};
  int32_t refused = 0;
  CommitResult r = TryDefineMap("Key without fact", 1, 1, 2, fields, 50, refused);
  EXPECT_FALSE(r.Committed);
  EXPECT_EQ(r.EndError, QStringLiteral("<RJ-43012>  The commit found 1 errors."));
  EXPECT_EQ(CountRows(Server().DbFile(), "SELECT count(*) FROM admin_messages WHERE object_key = " +
                                             std::to_string(refused) + " AND text LIKE '%the key field 2 has no fact%'"),
            1);

  // One stored before the define checked it: its key moved to the skipping entry behind the server's back.
  const int32_t map = DefineMap("Key moved", 1, 1, 1, fields);
  ExecOnDb(Server().DbFile(),
           ("UPDATE objects SET last_update = last_update + 1 WHERE class_key = 24 AND object_key = " +
            std::to_string(map) + "; UPDATE object_values SET value = 2 WHERE class_key = 24 AND object_key = " +
            std::to_string(map) + " AND attr = 240006;")
               .c_str());
  WriteData("twice.csv", "Key,Skip,Name,Group\r\nTW-1,x,once,Errors\r\n");
  const int32_t before = GroupCount(other, FGroup);
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    EXPECT_EQ(ImportWith(other, map, "twice.csv", "twice.log", false), 1);
    EXPECT_NE(other.ErrorText().find("the key field 2 has no fact"), std::string::npos) << other.ErrorText();
    EXPECT_TRUE(Events(other, "ImportProgress", "ImportResult").Progress.empty());
  }
  EXPECT_EQ(GroupCount(other, FGroup), before);
  EXPECT_FALSE(Stored(other, "TW-1"));
  EXPECT_FALSE(QFile::exists(Server().TempPath("data/twice.log")));
  other.Logout();
}

// A row with fewer values than the map has fields is warned of as one with
// too many; stored when warnings are ignored, its missing cells change
// nothing of the object it updates.
TEST_F(ImportExportFilesTest, ARowWithFewerValuesIsWarnedOfAndItsMissingCellsClearNothing) {
  WireSession other;
  LoginSecond(other);
  const int32_t group = DefineGroup("Fewer");
  const int32_t sdf = DefineMap("Fewer sdf", 2, 0, 1, {{8, "Key", 905, 0}, {8, "Name", 195, 0}, {10, "Group", 897, 900}});
  const struct {
    const char* Name;
    int32_t Map;  // 0: the messages' CSV map
    const char* Id;
    QByteArray Content;
  } cases[] = {{"csv", 0, "FV-1", "Key,Text,Group\r\nFV-1,renamed\r\n"}, {"sdf", sdf, "FV-2", "FV-2    renamed\r\n"}};
  int32_t messages = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<int32_t> keys;
    ASSERT_NO_FATAL_FAILURE(SaveMessages(group, {{c.Id, "kept"}}, keys));
    ++messages;
    WriteData("fewer.txt", c.Content);
    const int32_t map = c.Map ? c.Map : FMap;
    ASSERT_EQ(ImportWith(other, map, "fewer.txt", "fewer.log", false), 0) << other.ErrorText();
    EXPECT_EQ(Events(other, "ImportProgress", "ImportResult").Progress.back(), (std::vector<int32_t>{0, 0, 1, 0, 1}));
    EXPECT_TRUE(ReadData("fewer.log").contains("Row 1 was not imported: warning: it has fewer values"))
        << ReadData("fewer.log").toStdString();
    std::map<int32_t, std::string> values;
    ASSERT_TRUE(other.ReadFacts(50, keys[0], {195, 897}, values));
    EXPECT_EQ(values[195], "kept");
    const std::string groupBefore = values[897];
    EXPECT_FALSE(groupBefore.empty());

    ASSERT_EQ(ImportWith(other, map, "fewer.txt", "fewer.log", true), 0) << other.ErrorText();
    EXPECT_EQ(Events(other, "ImportProgress", "ImportResult").Progress.back(), (std::vector<int32_t>{0, 1, 1, 0, 0}));
    EXPECT_TRUE(ReadData("fewer.log").contains("Row 1 was imported, its warning ignored: it has fewer values"))
        << ReadData("fewer.log").toStdString();
    ASSERT_TRUE(other.ReadFacts(50, keys[0], {195, 897}, values));
    EXPECT_EQ(values[195], "renamed");
    EXPECT_EQ(values[897], groupBefore) << "the missing group cell left the group as it was";
    EXPECT_EQ(GroupCount(other, group), messages);
  }
  other.Logout();
}

// A log the server cannot write (a folder of that name stands in the way) is
// never a success: the last progress counts it as a warning and the result
// says it is missing, for an import and for an export alike.
TEST_F(ImportExportFilesTest, AnUnwritableLogNeverEndsSuccess) {
  WireSession other;
  LoginSecond(other);
  const int32_t group = DefineGroup("NoLog");
  const int32_t csv = DefineMap("NoLog csv", 1, 1, 1, {{0, "Key", 905, 0}, {0, "Name", 195, 0}, {0, "Group", 897, 900}});
  std::vector<int32_t> keys;
  ASSERT_NO_FATAL_FAILURE(SaveMessages(group, {{"NL-1", "one"}}, keys));
  ASSERT_TRUE(QDir().mkpath(Server().TempPath("data/blocked.log")));
  ASSERT_TRUE(QDir().mkpath(Server().TempPath("data/nolog.csv.log")));
  WriteData("nolog-in.csv", "Key,Name,Group\r\nNL-2,two,NoLog\r\n");
  ASSERT_EQ(ImportWith(other, csv, "nolog-in.csv", "blocked.log", false), 0) << other.ErrorText();
  Run imported = Events(other, "ImportProgress", "ImportResult");
  EXPECT_NE(imported.Result, "SUCCESS");
  EXPECT_NE(imported.Result.find("blocked.log could not be written"), std::string::npos) << imported.Result;
  ASSERT_FALSE(imported.Progress.empty());
  EXPECT_EQ(imported.Progress.back(), (std::vector<int32_t>{0, 1, 1, 0, 1}));  // stored, rows, errors, warnings
  EXPECT_TRUE(Stored(other, "NL-2")) << "the run itself stands";

  Run exported = ExportGroup(other, group, csv, "nolog.csv");
  EXPECT_NE(exported.Result, "SUCCESS");
  EXPECT_NE(exported.Result.find("nolog.csv.log could not be written"), std::string::npos) << exported.Result;
  ASSERT_FALSE(exported.Progress.empty());
  EXPECT_EQ(exported.Progress.back(), (std::vector<int32_t>{0, 2, 1, 0, 2}));  // written, warnings, errors, total
  EXPECT_TRUE(ReadData("nolog.csv").contains("NL-2,two,NoLog"));
  other.Logout();
}

// A refused call writes nothing into the data folder: neither a log nor the
// file, nor a half of either.
TEST_F(ImportExportFilesTest, RefusedCallsLeaveTheDataFolderAsItWas) {
  WireSession other;
  LoginSecond(other);
  const int32_t group = DefineGroup("Refused");
  const int32_t csv = DefineMap("Refused csv", 1, 1, 1, {{0, "Key", 905, 0}, {0, "Name", 195, 0}, {0, "Group", 897, 900}});
  std::vector<int32_t> keys;
  ASSERT_NO_FATAL_FAILURE(SaveMessages(group, {{"RF-1", "one"}}, keys));
  WriteData("refused.csv", "Key,Name,Group\r\nRF-2,\"never closed,Refused\r\n");
  ASSERT_TRUE(QDir().mkpath(Server().TempPath("data/a folder")));
  ASSERT_TRUE(Server().AddUser(QStringLiteral("noreader"), {{QStringLiteral("KLS_EXP"), 2}}));
  WireSession noReader;
  std::string error;
  ASSERT_TRUE(noReader.Login(Server(), "noreader", error)) << error;
  // Each file of the folder with its content.
  const auto listing = [] {
    std::map<QString, QByteArray> files;
    const QDir dir(Server().TempPath("data"));
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
      files[name] = QFileInfo(dir.filePath(name)).isDir() ? QByteArray("<folder>") : ReadData(name);
    return files;
  };
  const auto exportTo = [&](W& s, int32_t handle, const std::string& name) {
    return s.Call("KWZ_Export", {W::Int(s.SessionId), W::Int(handle), W::Text(name), W::Int(csv), W::Int(1), W::Real(0)},
                  nullptr);
  };
  const struct {
    const char* Name;
    std::function<int()> Call;
    const char* Refusal;  // in the error text
  } cases[] = {
      {"an import of a malformed file", [&] { return ImportWith(other, csv, "refused.csv", "refused.log", false); },
       "refused.csv could not be read: line 2"},
      {"an import of a missing file", [&] { return ImportWith(other, csv, "missing.csv", "missing.log", false); },
       "missing.csv could not be read"},
      {"an export to ..", [&] { return exportTo(other, 0, ".."); }, "<RJ-43112>"},
      {"an export to a name ending in a dot", [&] { return exportTo(other, 0, "report."); },
       "The file name report. is refused"},
      {"an export to a name of 256 characters", [&] { return exportTo(other, 0, std::string(256, 'n')); },
       "could not be written"},
      {"an export to a folder's name", [&] { return exportTo(other, 0, "a folder"); }, "a folder could not be written"},
      {"an export through a stale handle", [&] { return exportTo(other, 987654, "stale.csv"); }, "<RJ-43109>"},
      {"an export of all without the class's rights", [&] { return exportTo(noReader, 0, "norights.csv"); },
       "<RJ-43007>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::map<QString, QByteArray> before = listing();
    W& caller = std::string(c.Name).find("rights") != std::string::npos ? noReader : other;
    EXPECT_EQ(c.Call(), 1);
    EXPECT_NE(caller.ErrorText().find(c.Refusal), std::string::npos) << caller.ErrorText();
    EXPECT_EQ(caller.ErrorText().find("report..log"), std::string::npos) << caller.ErrorText();
    EXPECT_EQ(listing(), before);
  }
  noReader.Logout();
  other.Logout();
}

// Read access to a class is what an export of its objects needs, whether it
// writes them all or those a search found; without it both are refused.
TEST_F(ImportExportFilesTest, ExportOfAllAndThroughASearchNeedTheSameRights) {
  const int32_t group = DefineGroup("Rights");
  const int32_t csv = DefineMap("Rights csv", 1, 1, 1, {{0, "Key", 905, 0}, {0, "Name", 195, 0}, {0, "Group", 897, 900}});
  std::vector<int32_t> keys;
  ASSERT_NO_FATAL_FAILURE(SaveMessages(group, {{"RI-1", "one"}}, keys));
  const struct {
    const char* User;
    int Level;  // on the messages' class
    int Expected;
  } cases[] = {{"reader0", 0, 1}, {"reader1", 1, 0}, {"reader2", 2, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.User);
    ASSERT_TRUE(Server().AddUser(QLatin1String(c.User), {{QStringLiteral("KLS_EXP"), 2}, {QStringLiteral("KLS_MES"), c.Level}}));
    WireSession s;
    std::string error;
    ASSERT_TRUE(s.Login(Server(), c.User, error)) << error;
    std::vector<nqw::wire::Value> out;
    ASSERT_EQ(s.Call("KPL_ExecSearch", {W::Int(s.SessionId), W::Int(2), W::Int(1), W::Ints({168}),
                                        W::Texts({std::to_string(group), "RES_NULL"}), W::Real(0)}, &out), 0)
        << s.ErrorText();
    for (const int32_t handle : {0, out.at(0).Int}) {
      SCOPED_TRACE(handle ? "through a search" : "all");
      EXPECT_EQ(s.Call("KWZ_Export", {W::Int(s.SessionId), W::Int(handle), W::Text("rights.csv"), W::Int(csv),
                                      W::Int(1), W::Real(0)}, nullptr),
                c.Expected)
          << s.ErrorText();
      if (c.Expected) EXPECT_EQ(s.ErrorText().substr(0, 12), "<RJ-43007>  ") << s.ErrorText();
    }
    s.Logout();
  }
}

// A reference column reads the class it refers to: an appliance's icon (a
// class of its own right) by its name. A user who may read appliances but not
// icons neither exports the icons' names nor imports by them.
TEST_F(ImportExportFilesTest, AReferenceColumnNeedsTheRightToReadTheClassItRefersTo) {
  constexpr int32_t Appliance = 1684, ApplianceName = 16841, ApplianceIcon = 16856, IconName = 221;
  const int32_t map = DefineMap("Appliance icons", 1, 1, 1, {{0, "Name", ApplianceName, 0}, {0, "Icon", ApplianceIcon, IconName}},
                                Appliance);
  ASSERT_NE(map, 0);
  WriteData("icons-in.csv", "Name,Icon\r\nSprocket,Blank\r\n");
  const struct {
    const char* User;
    int Icons;  // the user's level on icons
    int Expected;
  } cases[] = {{"iconsnone", 0, 1}, {"iconsread", 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.User);
    ASSERT_TRUE(Server().AddUser(QLatin1String(c.User), {{QStringLiteral("KLS_EXP"), 2}, {QStringLiteral("KLS_IMP"), 2},
                                                           {QStringLiteral("KLS_DAT"), 2}, {QStringLiteral("KLS_ICO"), c.Icons}}));
    WireSession s;
    std::string error;
    ASSERT_TRUE(s.Login(Server(), c.User, error)) << error;
    const std::string out = std::string(c.User) + ".csv";
    EXPECT_EQ(s.Call("KWZ_Export", {W::Int(s.SessionId), W::Int(0), W::Text(out), W::Int(map), W::Int(1), W::Real(0)},
                     nullptr),
              c.Expected)
        << s.ErrorText();
    QFile written(Server().TempPath(QString::fromStdString("data/" + out)));
    const QByteArray content = written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
    EXPECT_EQ(content.contains("Sprocket,Gadget"), c.Expected == 0) << content.toStdString();
    if (c.Expected) {
      EXPECT_EQ(s.ErrorText().substr(0, 12), "<RJ-43007>  ") << s.ErrorText();
    }
    EXPECT_EQ(ImportWith(s, map, "icons-in.csv", "RES_NULL", false), c.Expected) << s.ErrorText();
    if (c.Expected) {
      EXPECT_EQ(s.ErrorText().substr(0, 12), "<RJ-43007>  ") << s.ErrorText();
    }
    s.Logout();
  }
}

// ---- Caches and imports: a cache validation taken while an import runs
// cannot see its rows; the stamp it answers lets the next validation list them.

class ImportValidationTest : public ImportExportFilesTest {
 protected:
  static void SetUpTestSuite() {
    StartSuiteServer({QStringLiteral("--test-hooks")});
    FMap = 0;
  }
  // The keys a validation since that time lists for a class; the stamp for the next one.
  static std::vector<int32_t> Changed(double since, int32_t classKey, double& next) {
    int32_t v3 = 0, entries = -1, v10 = -1;
    QVariant ends, groups, entryKeys;
    QString error;
    std::vector<int32_t> keys;
    EXPECT_EQ(KJB_ValidateCache(Session(), since, v3, entries, ends, groups, entryKeys, next, error, v10), 0)
        << error.toStdString();
    qsizetype at = 0;
    for (qsizetype g = 0; g < groups.toList().size(); ++g) {
      const int count = ends.toList().at(g).toInt();
      if (groups.toList().at(g).toInt() == classKey)
        for (int i = 0; i < count; ++i) keys.push_back(entryKeys.toList().at(at + i).toInt());
      at += count;
    }
    return keys;
  }
};

TEST_F(ImportValidationTest, AValidationDuringAnImportLetsTheNextListEveryImportedObject) {
  constexpr int32_t Currency = 1680, CurrencyName = 16801, CurrencyRate = 16802, Rows = 200;
  WireSession importer, watcher;
  LoginSecond(importer);
  LoginSecond(watcher, "watcher");
  const int32_t map = DefineMap("Currencies", 1, 0, 0, {{0, "Name", CurrencyName, 0}, {0, "Rate", CurrencyRate, 0}},
                                Currency);
  QByteArray file;
  for (int i = 1; i <= Rows; ++i) file += "Imported currency " + QByteArray::number(i) + "," + QByteArray::number(i) + ".5\r\n";
  WriteData("currencies.csv", file);

  double first = 0, during = 0, after = 0;
  Changed(0, Currency, first);
  // The run holds with its rows written and not yet committed; a validation then sees none of them.
  ASSERT_EQ(importer.Call("DIAG_FailNext", {W::Text("TX_COMMIT"), W::Int(0), W::Text("")}, nullptr), 0)
      << importer.ErrorText();
  int imported = -1;
  std::thread run([&] { imported = ImportWith(importer, map, "currencies.csv", "RES_NULL", false); });
  const bool held = watcher.Call("DIAG_Held", {W::Text("TX_COMMIT"), W::Int(0)}, nullptr) == 0;
  std::vector<int32_t> seen;
  if (held) seen = Changed(first, Currency, during);
  const bool released = held && watcher.Call("DIAG_Held", {W::Text("TX_COMMIT"), W::Int(1)}, nullptr) == 0;
  run.join();
  ASSERT_TRUE(held && released) << watcher.ErrorText();
  ASSERT_EQ(imported, 0) << importer.ErrorText();
  EXPECT_EQ(Events(importer, "ImportProgress", "ImportResult").Result, "SUCCESS");

  // Every object the run made, as a second session finds it, is listed by the validation after.
  const std::vector<int32_t> listed = Changed(during, Currency, after);
  int missing = 0;
  for (int i = 1; i <= Rows; ++i) {
    std::vector<nqw::wire::Value> out;
    ASSERT_EQ(watcher.Call("KPL_GetRefKey", {W::Int(watcher.SessionId), W::Int(Currency), W::Int(CurrencyName),
                                             W::Text("Imported currency " + std::to_string(i)), W::Real(0)}, &out), 0)
        << watcher.ErrorText();
    const int32_t key = out.at(0).Int;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), key), 0) << "uncommitted, yet listed: " << key;
    missing += std::count(listed.begin(), listed.end(), key) == 0;
  }
  EXPECT_EQ(missing, 0) << "of " << Rows << " imported objects";
  importer.Logout();
  watcher.Logout();
}

}  // namespace
