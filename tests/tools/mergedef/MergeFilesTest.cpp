// The files of the merge step, byte for byte against golden files, the names
// derived from the main-document text, and the merge editor's calls in each
// of its three orders.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "EditorProcess.h"
#include "src/shared/global/QvgException.h"
#include "src/tools/mergedef/MergeEditor.h"
#include "src/tools/mergedef/MergeFiles.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

using namespace mergefiles;

QByteArray Golden(const char* name) {
  QFile f(QStringLiteral(MERGEDEF_GOLDEN_DIR "/") + QLatin1String(name));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
  return f.readAll();
}

QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void Write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  f.write(bytes);
}

TEST(MergeFiles, TheNamesFollowTheMainDocumentText) {
  const QString prog = QStringLiteral("/opt/prog");
  const QString cwd = QDir::currentPath();
  const struct {
    const char* Text;
    const char* Docs;
    QString MainDoc, DataSource, BlankDoc;
  } cases[] = {
      // A bare name: the documents folder, a relative one under the program folder.
      {"Letter.doc", "/home/u/Docs", "/home/u/Docs/Letter.doc", "/home/u/Docs/Letter.mrg", "/home/u/Docs/~Letter.tmp"},
      {"Letter.doc", "Docs", "/opt/prog/Docs/Letter.doc", "/opt/prog/Docs/Letter.mrg", "/opt/prog/Docs/~Letter.tmp"},
      // A folder part: against the current folder; only the last extension goes.
      {"Dir\\Report.v1.doc", "/d", cwd + "/Dir/Report.v1.doc", cwd + "/Dir/Report.v1.mrg", cwd + "/Dir/~Report.v1.tmp"},
      {"/abs/x/NoExt", "/d", "/abs/x/NoExt", "/abs/x/NoExt.mrg", "/abs/x/~NoExt.tmp"},
      // Climbing parts are settled first: the files sit beside the document.
      {"/abs/x/../../y/Doc.doc", "/d", "/y/Doc.doc", "/y/Doc.mrg", "/y/~Doc.tmp"},
      {"  Spaced.doc  ", "/d", "/d/Spaced.doc", "/d/Spaced.mrg", "/d/~Spaced.tmp"},
  };
  for (const auto& c : cases) {
    TMergePaths p;
    ASSERT_TRUE(DerivePaths(QString::fromUtf8(c.Text), prog, QString::fromUtf8(c.Docs), p)) << c.Text;
    EXPECT_EQ(p.MainDoc, c.MainDoc) << c.Text;
    EXPECT_EQ(p.DataSource, c.DataSource) << c.Text;
    EXPECT_EQ(p.BlankDoc, c.BlankDoc) << c.Text;
    EXPECT_EQ(p.Template, QStringLiteral("/opt/prog/KLS_CreateMerge.dot")) << c.Text;
  }
  // No file named: nothing derived (a bare ".." would climb out of the documents folder).
  for (const char* text : {"", "   ", "Dir\\", "/abs/x/", ".", ".."}) {
    TMergePaths p;
    EXPECT_FALSE(DerivePaths(QString::fromUtf8(text), prog, QStringLiteral("/d"), p)) << text;
    EXPECT_TRUE(p.MainDoc.isEmpty()) << text;
  }
}

TEST(MergeFiles, TheDataSourceIsWrittenByteForByteAndReplacesALongerOne) {
  const struct {
    const char* Golden;
    QStringList Fields;
  } cases[] = {
      {"Letter.mrg", {"Incident Title", "Incident Priority", "User UserName"}},
      {"Report.v1.mrg", {"Campaign CampaignName", "District DistrictName"}},
      {"OneField.mrg", {"Incident Title"}},  // the empty second item
      {"Quoted.mrg", {"Incident \"Nick\" Name", QStringLiteral("Address Stra\u00DFe")}},  // doubled quote, one byte
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    EXPECT_EQ(DataSourceBytes(c.Fields), Golden(c.Golden)) << c.Golden;
    // Slip: an existing longer file kept its tail.
    const QString path = dir.filePath(QString::fromLatin1(c.Golden));
    Write(path, QByteArray(500, 'x'));
    QString error;
    ASSERT_TRUE(CreateTemplateMergeFile(path, c.Fields, error)) << error.toStdString();
    EXPECT_EQ(Read(path), Golden(c.Golden)) << c.Golden;
  }
}

TEST(MergeFiles, TheBlankDocumentIsEmptyInFoldersMadeForItOrRefusedWithTheReason) {
  QTemporaryDir dir;
  const QString nested = dir.filePath(QStringLiteral("a/b/~Letter.tmp"));
  QString error;
  ASSERT_TRUE(CreateBlankMainDocFile(nested, error)) << error.toStdString();
  EXPECT_TRUE(QFileInfo::exists(nested));
  EXPECT_EQ(QFileInfo(nested).size(), 0);
  Write(nested, "left over");
  ASSERT_TRUE(CreateBlankMainDocFile(nested, error));
  EXPECT_EQ(QFileInfo(nested).size(), 0);  // truncated

  // A folder that cannot be made: a file stands where it would go.
  Write(dir.filePath(QStringLiteral("file")), "x");
  EXPECT_FALSE(CreateBlankMainDocFile(dir.filePath(QStringLiteral("file/sub/~X.tmp")), error));
  EXPECT_EQ(error, QStringLiteral("Cannot create directory structure"));
  EXPECT_FALSE(CreateTemplateMergeFile(dir.filePath(QStringLiteral("file/sub/X.mrg")), {"A B"}, error));
  EXPECT_FALSE(error.isEmpty());
}

class MergeEditorCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(DerivePaths(Dir.filePath(QStringLiteral("docs/Letter.doc")), Dir.filePath(QStringLiteral("prog")),
                            QStringLiteral("docs"), Paths));
    Write(Paths.DataSource, Golden("Letter.mrg"));
  }
  QString Log() const { return Dir.filePath(QStringLiteral("editor.log")); }
  QStringList OpenCalls() const {
    return {"FileOpen " + Paths.MainDoc, "MailMergeMainDocumentType 0", "MailMergeOpenDataSource " + Paths.DataSource,
            "AppShow", "AppMaximize"};
  }
  QTemporaryDir Dir;
  TMergePaths Paths;
};

TEST_F(MergeEditorCalls, EachOfTheThreeOrdersIsCalledAndTheDocumentGetsTheFields) {
  const QByteArray placeholders =
      QStringLiteral("«Incident Title»\n«Incident Priority»\n«User UserName»\n").toUtf8();
  // 1: no main document, the merge template there.
  {
    Write(Paths.Template, "template");
    Write(Paths.BlankDoc, "");
    EditorProcess editor(Log());
    ASSERT_TRUE(editor.Ready);
    mergeeditor::TEditorLink link(editor.Name);
    EXPECT_TRUE(mergeeditor::RunSequence(link, Paths));
    EXPECT_EQ(editor.Calls(), QStringList({"AppShow", "FileNew Template=" + Paths.Template, "FileSaveAs " + Paths.MainDoc,
                                           "FileClose 2"}) +
                                  OpenCalls());
    EXPECT_EQ(Read(Paths.MainDoc), placeholders);
  }
  // 2: no main document, no template: the blank document saved as it.
  QFile::remove(Log());
  QFile::remove(Paths.MainDoc);
  QFile::remove(Paths.Template);
  {
    EditorProcess editor(Log());
    ASSERT_TRUE(editor.Ready);
    mergeeditor::TEditorLink link(editor.Name);
    EXPECT_TRUE(mergeeditor::RunSequence(link, Paths));
    EXPECT_EQ(editor.Calls(), QStringList({"FileOpen " + Paths.BlankDoc, "FileSaveAs " + Paths.MainDoc}) + OpenCalls());
  }
  // 3: the main document there: opened as it is, nothing saved over it first.
  QFile::remove(Log());
  Write(Paths.MainDoc, QStringLiteral("Dear «Incident Title»\n").toUtf8());
  {
    EditorProcess editor(Log());
    ASSERT_TRUE(editor.Ready);
    mergeeditor::TEditorLink link(editor.Name);
    EXPECT_TRUE(mergeeditor::RunSequence(link, Paths));
    EXPECT_EQ(editor.Calls(), OpenCalls());
    EXPECT_EQ(Read(Paths.MainDoc), QStringLiteral("Dear «Incident Title»\n«Incident Priority»\n«User UserName»\n")
                                       .toUtf8());
  }
  // Neither document nor template nor blank: no call, not opened.
  QFile::remove(Log());
  QFile::remove(Paths.MainDoc);
  QFile::remove(Paths.BlankDoc);
  {
    EditorProcess editor(Log());
    ASSERT_TRUE(editor.Ready);
    mergeeditor::TEditorLink link(editor.Name);
    EXPECT_FALSE(mergeeditor::RunSequence(link, Paths));
    EXPECT_TRUE(editor.Calls().isEmpty());
  }
}

TEST_F(MergeEditorCalls, AnErrorTextEndsTheCallsAndAMissingEditorRaises) {
  Write(Paths.BlankDoc, "");
  {
    EditorProcess editor(Log(), {QStringLiteral("FileSaveAs=The disk is full")});
    ASSERT_TRUE(editor.Ready);
    mergeeditor::TEditorLink link(editor.Name);
    try {
      mergeeditor::RunSequence(link, Paths);
      ADD_FAILURE() << "no error reported";
    } catch (const mergeeditor::EEditorReported& e) {
      EXPECT_EQ(e.Text, QStringLiteral("The disk is full"));
    }
    EXPECT_EQ(editor.Calls(), QStringList({"FileOpen " + Paths.BlankDoc, "FileSaveAs " + Paths.MainDoc}));
  }
  EXPECT_THROW(mergeeditor::TEditorLink(QStringLiteral("merge-editor-test-nobody-listens")), EQvgException);
}

}  // namespace
