// Through the real main window and a frame tool whose tree-list frame shows
// the categories (a fact-based class) of a real server: an edit of a locked
// category survives selecting another one and selecting it again, also after
// another session's commit and Refresh, and it is what the commit sends.
#include <QApplication>
#include <gtest/gtest.h>

#include "src/app/ConfigLoomstead.h"
#include "src/data/RDataMan.h"
#include "src/toolkit/BaseMaint.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/WireSession.h"
#include "toolkit/TestFrameTool.h"

namespace {

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

constexpr int ToolKey = 50, CategoryClass = TfrmTestFrameTool::CategoryClass, CategoryName = 992;
constexpr int General = 101, Finance = 102, Marketing = 103;

class LockedEditsToolTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() { StartServer({}); }

  void SetUp() override {
    RegisterToolWindow(ToolKey, [](QObject* owner, int classKey, int tabClass, int& objKey, int) {
      return new TfrmTestFrameTool(owner, classKey, tabClass, objKey);
    });
    ASSERT_NO_FATAL_FAILURE(OpenMainWindow({QStringLiteral("-nss")}));
    Window->CreateConfigTool(ToolKey, 0, 0);
    Tool = dynamic_cast<TfrmTestFrameTool*>(Window->ActiveConfigTool());
    ASSERT_NE(Tool, nullptr);
    Tree = dynamic_cast<TTestTreeFrame*>(Tool->Frame()->ListFrame.data());
    Details = dynamic_cast<TTestNameDetailsFrame*>(Tool->Frame()->DetailsFrame.data());
    ASSERT_TRUE(Tree && Details);
    Tool->show();
    QApplication::setActiveWindow(Tool);
    QApplication::processEvents();
  }

  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
    RegisterToolWindow(ToolKey, {});
  }

  void Select(int key) {
    TTreeNode* node = Tree->FindNode(CategoryClass, key);
    ASSERT_NE(node, nullptr) << key;
    Tree->GetCurrentTree()->SetSelected(node);
    QApplication::processEvents();
    ASSERT_EQ(Tree->GetObjectKey(), key);
  }
  // Types the name into the details and leaves the edit, which writes it.
  void TypeName(const QString& name) {
    QApplication::setActiveWindow(Tool);  // the commit's message window took it
    Details->edtName->setFocus();
    QApplication::processEvents();
    Details->edtName->setText(name);
    Tree->GetCurrentTree()->setFocus();
    QApplication::processEvents();
  }
  // The define calls of the next commit through the main window.
  QStringList CommitDefines() {
    const qsizetype mark = FServer->CallLog().size();
    Window->Commit();
    return FServer->CallLog().mid(mark).filter(QStringLiteral("KVO_DefineFBEx"));
  }
  // Another administrator adds a category and commits; its key (0 when that failed).
  int OtherSessionAddsACategory(const std::string& name) {
    AddUser(FServer->DbFile(), "editor", 1);
    WireSession other;
    std::string error;
    int key = 0;
    if (other.Login(*FServer, "editor", error)) key = other.CommitNewFactBased(CategoryClass, CategoryName, name, &error);
    other.Logout();
    EXPECT_GT(key, 0) << error;
    return key;
  }

  TfrmTestFrameTool* Tool = nullptr;
  TTestTreeFrame* Tree = nullptr;
  TTestNameDetailsFrame* Details = nullptr;
};

TEST_F(LockedEditsToolTest, AnEditSurvivesReselectingAndIsWhatTheCommitSends) {
  // This session commits once in the class.
  Window->Lock();
  ASSERT_NO_FATAL_FAILURE(Select(Marketing));
  TypeName(QStringLiteral("Marketing Office"));
  ASSERT_EQ(CommitDefines().size(), 1);

  for (bool otherCommitsAndRefresh : {false, true}) {
    SCOPED_TRACE(otherCommitsAndRefresh ? "another session commits, Refresh" : "after this session's commit");
    const QString edit = otherCommitsAndRefresh ? QStringLiteral("Head Office") : QStringLiteral("General Ledger");
    Window->Lock();
    ASSERT_NO_FATAL_FAILURE(Select(General));
    TypeName(edit);
    ASSERT_TRUE(GetDataMan()->IsModified(CategoryClass, General));
    if (otherCommitsAndRefresh) {
      const int added = OtherSessionAddsACategory("Logistics");
      Window->Refresh();
      EXPECT_NE(Tree->FindNode(CategoryClass, added), nullptr);  // the Refresh read the other commit
    }

    ASSERT_NO_FATAL_FAILURE(Select(Finance));
    EXPECT_EQ(Details->edtName->Text(), QStringLiteral("Finance"));
    ASSERT_NO_FATAL_FAILURE(Select(General));
    EXPECT_EQ(Details->edtName->Text().toStdString(), edit.toStdString());
    EXPECT_EQ(Tree->FindNode(CategoryClass, General)->Text().toStdString(), edit.toStdString());

    const QStringList defines = CommitDefines();
    ASSERT_EQ(defines.size(), 1);
    EXPECT_TRUE(defines[0].contains(QLatin1Char('"') + edit + QLatin1Char('"'))) << defines[0].toStdString();
    EXPECT_FALSE(GetDataMan()->IsModified(CategoryClass, General));
  }
  EXPECT_TRUE(Shown.empty()) << Shown.join(QStringLiteral(" | ")).toStdString();
}

}  // namespace
