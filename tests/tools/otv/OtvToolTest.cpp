// The OTV Function Tool through the real main window against the server: the
// four pages and their searches, the name, result type and call type writes,
// New, Copy, Restore, the filters and the row limit, a session's edits read
// back by the next one, files and the script editor, a user's whole sequence
// with another session saving meanwhile; screenshots.
#include <csignal>
#include <functional>
#include <map>
#include <vector>

#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLocale>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include "src/app/ConfigLoomstead.h"
#include "src/comp/QvStdCtrls.h"
#include "src/comp/QvSyntaxMemo.h"
#include "src/data/RDataMan.h"
#include "src/toolkit/TreeMarks.h"
#include "src/tools/otv/OtvDatePicker.h"
#include "src/tools/otv/OtvFunctionController.h"
#include "src/tools/otv/OtvFunctionDetails.h"
#include "src/tools/otv/OtvFunctionFrames.h"
#include "src/tools/otv/QvaFrmOtvFunction.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/PaintCounter.h"
#include "support/Screenshots.h"
#include "support/ServerFixture.h"
#include "support/WireSession.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// While it lives, the process may write no file past `bytes`: a write beyond
// fails as on a full disk (the signal such a write raises is ignored).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    FSignal = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &FOld);
    rlimit limit = FOld;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &FOld);
    std::signal(SIGXFSZ, FSignal);
  }

 private:
  rlimit FOld{};
  void (*FSignal)(int) = nullptr;
};

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

using namespace otv;
// Starter functions: built-in 1 Abs#, 2 Upper$, 3 RaiseError&; CX 101 Total#,
// 102 CheckCreditLimit&, 103 RemoteRate# (synchronous); DQ 104 TariffBand$;
// obsolete 105 OldDiscount#.
constexpr int Abs = 1, Total = 101, Credit = 102, RemoteRate = 103, Tariff = 104, OldDiscount = 105;

class OtvToolTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() { StartServer({}); }

  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Configuration Loomstead"));
    RegisterOtvFunctionTool();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
    RegisterToolWindow(FunctionClass, {});
    QLocale::setDefault(QLocale::c());
  }

  int Answer(const DialogRequest& r) override {
    if (OnDialog) {
      const int answer = OnDialog(r);
      if (answer != mrNone) return answer;
    }
    return MainWindowServerTest::Answer(r);
  }

  TfrmOTVFunction* Open() {
    LogIn({QStringLiteral("-nss")});
    if (HasFatalFailure()) return nullptr;
    Window->show();
    DM = GetDataMan();
    Mark();
    Window->CreateConfigTool(FunctionClass, 0, 0);
    auto* tool = dynamic_cast<TfrmOTVFunction*>(Window->ActiveConfigTool());
    if (tool) Activate(tool);
    return tool;
  }
  static void Activate(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
  }
  static void Focus(QWidget* w) {
    w->setFocus();
    QApplication::processEvents();
  }
  void Lock(TfrmOTVFunction* tool) {
    Window->btnLock->click();
    Activate(tool);
  }
  static TTreeNode* Node(TTreeView* tree, const QString& text) {
    for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNextSibling())
      if (n->Text() == text) return n;
    return nullptr;
  }
  static QStringList Texts(TTreeView* tree) {
    QStringList texts;
    for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNextSibling()) texts << n->Text();
    return texts;
  }
  static void Select(TTreeView* tree, const QString& text) {
    TTreeNode* node = Node(tree, text);
    ASSERT_NE(node, nullptr) << text.toStdString();
    tree->SetSelected(node);
    QApplication::processEvents();
  }
  // Types into a field and leaves it for the key field, which writes it.
  static void TypeAndLeave(TOTVFunctionDetailsFrame* d, QWidget* field, const QString& text) {
    Focus(field);
    if (auto* edit = dynamic_cast<TEdit*>(field)) edit->SetText(text);
    Focus(d->edtKey);
  }
  static void ChooseAndLeave(TOTVFunctionDetailsFrame* d, TComboBox* combo, int value) {
    Focus(combo);
    const int i = combo->Items().IndexOfObject(value);
    ASSERT_GE(i, 0) << value;
    combo->SetItemIndex(i);
    if (combo->OnChange) combo->OnChange(combo);
    Focus(d->edtKey);
  }
  static void ShowPage(TOTVFunctionTreeListFrame* tree, int page) {
    QTabBar* tabs = tree->pgcListView->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
    QApplication::processEvents();
  }
  void Mark() { FMark = FServer->CallLog().size(); }
  QStringList Sent(const QString& service) const {
    return FServer->CallLog().mid(FMark).filter(QRegularExpression(QStringLiteral("^") + service + QStringLiteral(" ")));
  }
  // The search keys (and parameter lists) of the searches run since the mark.
  QStringList Searches() const {
    QStringList out;
    static const QRegularExpression key(QStringLiteral(" 2=(\\d+) 3=\\d+ 4=(\\[[^\\]]*\\]) 5=(\\[[^\\]]*\\])"));
    for (const QString& line : Sent(QStringLiteral("KPL_ExecSearch"))) {
      const QRegularExpressionMatch m = key.match(line);
      out << (m.captured(2) == QStringLiteral("[]") ? m.captured(1) : m.captured(1) + m.captured(3));
    }
    return out;
  }
  QString Str(int key, int fact) {
    QString s;
    DM->GetObjStrVal(FunctionClass, key, fact, s);
    return s;
  }

  TRDataMan* DM = nullptr;
  std::function<int(const DialogRequest&)> OnDialog;
  qsizetype FMark = 0;
};

TEST_F(OtvToolTest, ThePagesListThroughTheirSearches) {
  TfrmOTVFunction* tool = Open();
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->Caption(), QStringLiteral("OTV Function Tool"));
  EXPECT_EQ(tool->height(), 560);
  TOTVFunctionTreeListFrame* tree = tool->TreeFrame();
  ASSERT_NE(tree, nullptr);
  QStringList captions;
  for (int i = 0; i < tree->pgcListView->PageCount(); ++i) captions << tree->pgcListView->Pages(i)->Caption();
  EXPECT_EQ(captions, (QStringList{"CX", "CX Built-in", "DQ", "Obsolete"}));
  EXPECT_EQ(Texts(tree->tvCurrentTree), (QStringList{"CheckCreditLimit&", "RemoteRate#", "Total#"}));
  EXPECT_EQ(Searches(), QStringList{"10"}) << Sent("KPL_ExecSearch").join(u'\n').toStdString();
  ShowPage(tree, 1);
  ShowPage(tree, 2);
  ShowPage(tree, 3);
  ShowPage(tree, 0);
  EXPECT_EQ(Searches(), (QStringList{"10", "12", "11", "13"}));
  EXPECT_EQ(Texts(tree->tvBuiltinTree), (QStringList{"Abs#", "RaiseError&", "Upper$"}));
  EXPECT_EQ(Texts(tree->tvDQTree), QStringList{"TariffBand$"});
  EXPECT_EQ(Texts(tree->tvObsoleteTree), QStringList{"OldDiscount#"});
  // The details of the selected function.
  TOTVFunctionDetailsFrame* d = tool->DetailsFrame();
  Select(tree->tvCurrentTree, QStringLiteral("Total#"));
  EXPECT_EQ(d->edtName->Text(), QStringLiteral("Total#"));
  // The memos show line ends as line feeds.
  EXPECT_EQ(d->mmoDefinition->Text(), QStringLiteral("# Adds two numbers.\nTotal#(a, b) = { a + b }\n"));
  EXPECT_EQ(d->mmoDefMain->Text(), d->mmoDefinition->Text());
  EXPECT_EQ(d->cmbResultType->Text(), QStringLiteral("Double"));
  EXPECT_EQ(d->cmbEnvironment->Text(), QStringLiteral("CX"));
  EXPECT_EQ(d->edtLastModUser->Text(), QStringLiteral("admin"));
  EXPECT_EQ(d->cmbSecurityGroup->Text(), QStringLiteral("Administrators"));
  EXPECT_TRUE(d->edtName->ReadOnly());  // not locked
}


// Closing a tool leaves Lock off (nothing is open); the tool opened next offers it again.
TEST_F(OtvToolTest, LockIsOfferedWhenTheToolOpensAfterAnotherClosed) {
  TfrmOTVFunction* tool = Open();
  ASSERT_NE(tool, nullptr);
  tool->Close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  ASSERT_FALSE(Window->btnLock->isEnabled());
  Window->CreateConfigTool(FunctionClass, 0, 0);
  tool = dynamic_cast<TfrmOTVFunction*>(Window->ActiveConfigTool());
  ASSERT_NE(tool, nullptr);
  Activate(tool);
  EXPECT_TRUE(Window->btnLock->isEnabled());
  Lock(tool);
  EXPECT_TRUE(DM->IsClassLocked(FunctionClass));
  EXPECT_FALSE(Window->btnLock->isEnabled());
}

TEST_F(OtvToolTest, CallTypesAndTheEnvironmentRule) {
  TfrmOTVFunction* tool = Open();
  ASSERT_NE(tool, nullptr);
  TOTVFunctionTreeListFrame* tree = tool->TreeFrame();
  TOTVFunctionDetailsFrame* d = tool->DetailsFrame();
  Lock(tool);
  Select(tree->tvCurrentTree, QStringLiteral("RemoteRate#"));
  ASSERT_EQ(tree->GetObjectKey(), RemoteRate);
  EXPECT_FALSE(d->edtName->ReadOnly());
  // Switches of the call type, each with the service it starts from.
  const struct {
    int CallType;
    const char* ServiceBefore;  // typed into Remote Service first (null: as stored)
    int NoTrans;
    const char* Service;
  } cases[] = {
      {CallAsynchronous, nullptr, 1, "VKTrjFnEvaluate"},
      {CallSynchronous, nullptr, 0, "rjFnEvaluate"},
      {CallAsynchronous, "RatingService", 1, "RatingService"},
      {CallSynchronous, nullptr, 0, "RatingService"},
      // An emptied service of a synchronous function is the default one.
      {CallSynchronous, "", 0, "rjFnEvaluate"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.CallType);
    if (c.ServiceBefore) TypeAndLeave(d, d->edtService, QString::fromLatin1(c.ServiceBefore));
    ChooseAndLeave(d, d->cmbCallType, c.CallType);
    EXPECT_EQ(DM->GetObjIntVal(FunctionClass, RemoteRate, CallTypeFact), c.CallType);
    EXPECT_EQ(DM->GetObjIntVal(FunctionClass, RemoteRate, NoTransFact), c.NoTrans);
    EXPECT_EQ(Str(RemoteRate, ServiceFact), QString::fromLatin1(c.Service));
    EXPECT_EQ(d->edtService->Text(), QString::fromLatin1(c.Service));
  }
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();

  // A function of the environment "Any" stays read-only while the class is locked.
  ShowPage(tree, TOTVFunctionTreeListFrame::pgDQ);
  ASSERT_EQ(tree->GetObjectKey(), Tariff);
  EXPECT_TRUE(DM->IsClassLocked(FunctionClass));
  EXPECT_TRUE(d->edtName->ReadOnly());
  EXPECT_EQ(tree->BeginUpdates(FunctionClass, Tariff), 0);
  EXPECT_FALSE(DM->IsLocked(FunctionClass, Tariff));
  QStringList calls;
  for (int i = 0; i < d->cmbCallType->Items().Count(); ++i) calls << d->cmbCallType->Items().Strings(i);
  EXPECT_EQ(calls, (QStringList{"", "Unknown Call Type"}));
  Window->btnCancel->click();
}

TEST_F(OtvToolTest, CopiesRestoreAndRefusedNames) {
  TfrmOTVFunction* tool = Open();
  ASSERT_NE(tool, nullptr);
  TOTVFunctionTreeListFrame* tree = tool->TreeFrame();
  TOTVFunctionDetailsFrame* d = tool->DetailsFrame();
  Lock(tool);
  QList<int> copies;
  for (const char* expected : {"Copy_of_Total#", "Copy_2_of_Total#"}) {
    Select(tree->tvCurrentTree, QStringLiteral("Total#"));
    tool->CopyObject();
    Focus(d->edtKey);  // ends the label editing
    const int copy = tree->GetObjectKey();
    ASSERT_NE(copy, Total);
    copies << copy;
    EXPECT_EQ(Str(copy, NameFact), QString::fromLatin1(expected));
    EXPECT_EQ(Str(copy, SecondNameFact), QString::fromLatin1(expected));
    EXPECT_EQ(Str(copy, DefinitionFact),
              QStringLiteral("# Adds two numbers.\r\n%1(a, b) = { a + b }\r\n").arg(QString::fromLatin1(expected)));
    EXPECT_NE(Node(tree->tvCurrentTree, QString::fromLatin1(expected)), nullptr);
  }

  // Refused names: the message, nothing written, the stored name shown again.
  const struct {
    const char* Typed;
    const char* Message;
  } refused[] = {{"Total", "Error: Duplicated Name"}, {"1Total", "Error: Invalid Name"}, {"a b", "Error: Invalid Name"}};
  for (const auto& r : refused) {
    Shown.clear();
    TypeAndLeave(d, d->edtName, QString::fromLatin1(r.Typed));
    EXPECT_EQ(Shown, QStringList{QString::fromLatin1(r.Message)}) << r.Typed;
    EXPECT_EQ(Str(copies.last(), NameFact), QStringLiteral("Copy_2_of_Total#"));
    EXPECT_EQ(d->edtName->Text(), QStringLiteral("Copy_2_of_Total#"));
    Focus(d->edtKey);
  }

  // Restore: the end date first, then the function is current again.
  ShowPage(tree, TOTVFunctionTreeListFrame::pgObsolete);
  ASSERT_EQ(tree->GetObjectKey(), OldDiscount);
  DM->SetObjDblVal(FunctionClass, OldDiscount, EndDateFact, 50000);  // as a retired function may have
  Focus(tree->tvObsoleteTree);
  tool->ControlRecycling();
  EXPECT_FALSE(DM->IsObsolete(FunctionClass, OldDiscount));
  EXPECT_DOUBLE_EQ(DM->GetObjDblVal(FunctionClass, OldDiscount, EndDateFact), LastEndDate);
  EXPECT_NE(Node(tree->tvCurrentTree, QStringLiteral("OldDiscount#")), nullptr);
  Window->btnCancel->click();
}

TEST_F(OtvToolTest, FiltersKeepTheirPagesAndShowTheSearchLimit) {
  TfrmOTVFunction* tool = Open();
  ASSERT_NE(tool, nullptr);
  TOTVFunctionTreeListFrame* tree = tool->TreeFrame();
  TOtvFunctionSearchFrame* strip = tool->SearchFrame();
  // No page limit yet: the listing search's limit of the page (search 10: 2000).
  EXPECT_TRUE(tree->pnlBottom->isVisible());
  EXPECT_TRUE(tree->lblSearchLimit->Caption().contains(QStringLiteral("2000")));

  Mark();
  strip->EdtSearchOtvName->SetText(QStringLiteral("%to%"));
  strip->btnApply->Click();
  EXPECT_EQ(Searches(), QStringList{R"(14["%to%","RES_NULL"])"});
  EXPECT_EQ(Texts(tree->tvCurrentTree), QStringList{"Total#"});

  // "CX Built-in" keeps the system functions of what the search finds.
  ShowPage(tree, TOTVFunctionTreeListFrame::pgBuiltin);
  EXPECT_EQ(strip->EdtSearchOtvName->Text(), QString());
  Mark();
  strip->EdtSearchOtvName->SetText(QStringLiteral("%e%"));  // also CheckCreditLimit& and RemoteRate#
  strip->btnApply->Click();
  EXPECT_EQ(Searches(), QStringList{R"(15["%e%","RES_NULL"])"});
  EXPECT_EQ(Texts(tree->tvBuiltinTree), (QStringList{"RaiseError&", "Upper$"}));

  // "Obsolete" has no filter; back on "CX" its filter shows again.
  ShowPage(tree, TOTVFunctionTreeListFrame::pgObsolete);
  EXPECT_FALSE(strip->EdtSearchOtvName->isEnabled());
  EXPECT_FALSE(strip->btnApply->isEnabled());
  ShowPage(tree, TOTVFunctionTreeListFrame::pgCurrent);
  EXPECT_TRUE(strip->btnApply->isEnabled());
  EXPECT_EQ(strip->EdtSearchOtvName->Text(), QStringLiteral("%to%"));

  // Clear: the page's listing again, its limit forgotten.
  Mark();
  strip->btnClear->Click();
  EXPECT_EQ(Searches(), QStringList{"10"});
  EXPECT_EQ(Texts(tree->tvCurrentTree).size(), 3);

  // After a filter on "DQ" (search 9, limit 500, "0" as parameter 14) only "DQ" shows a limit.
  ShowPage(tree, TOTVFunctionTreeListFrame::pgBuiltin);
  strip->btnClear->Click();
  ShowPage(tree, TOTVFunctionTreeListFrame::pgDQ);
  Mark();
  strip->EdtSearchOtvName->SetText(QStringLiteral("tariff%"));
  strip->btnApply->Click();
  EXPECT_EQ(Searches(), QStringList{R"(9["tariff%","0","RES_NULL"])"});
  EXPECT_EQ(Texts(tree->tvDQTree), QStringList{"TariffBand$"});
  EXPECT_TRUE(tree->pnlBottom->isVisible());
  EXPECT_TRUE(tree->lblSearchLimit->Caption().contains(QStringLiteral("500")));
  ShowPage(tree, TOTVFunctionTreeListFrame::pgCurrent);
  EXPECT_FALSE(tree->pnlBottom->isVisible());

  // Nothing found: message 41516 with the class name; the tree stays.
  Shown.clear();
  strip->EdtSearchOtvName->SetText(QStringLiteral("nothing%"));
  strip->btnApply->Click();
  ASSERT_EQ(Shown.size(), 1);
  EXPECT_TRUE(Shown[0].contains(QStringLiteral("ExpressionFunction")) || Shown[0].contains(QStringLiteral("Expression")))
      << Shown[0].toStdString();
  EXPECT_EQ(Texts(tree->tvCurrentTree).size(), 3);
}

TEST_F(OtvToolTest, TheRowLimitQuestionAnsweredNoLeavesTheTree) {
  TfrmOTVFunction* tool = Open();
  ASSERT_NE(tool, nullptr);
  TOTVFunctionTreeListFrame* tree = tool->TreeFrame();
  TOtvFunctionSearchFrame* strip = tool->SearchFrame();
  const QStringList all = Texts(tree->tvCurrentTree);
  ASSERT_EQ(all.size(), 3);
  // Searches 10 and 14 now find more rows than they may answer.
  ExecOnDb(FServer->DbFile(), "UPDATE object_values SET value = 2 WHERE class_key = 7 AND object_key IN (10, 14) "
                              "AND attr = 70030");
  int answer = mrNo;
  QStringList asked;
  OnDialog = [&](const DialogRequest& r) {
    if (!r.Text.startsWith(QStringLiteral("<RJ-41159>"))) return int(mrNone);
    asked << r.Text;
    EXPECT_TRUE(r.Buttons.Contains(mbYes) && r.Buttons.Contains(mbNo) && r.Buttons.Contains(mbHelp));
    EXPECT_EQ(r.DlgType, mtInformation);
    return answer;
  };
  strip->btnClear->Click();  // the listing again
  EXPECT_EQ(asked.size(), 1);
  EXPECT_EQ(Texts(tree->tvCurrentTree), all);
  strip->EdtSearchOtvName->SetText(QStringLiteral("%"));
  strip->btnApply->Click();
  EXPECT_EQ(asked.size(), 2);
  EXPECT_EQ(Texts(tree->tvCurrentTree), all);
  // Yes: the first two rows (Abs# and CheckCreditLimit&), of which "CX" keeps the one that is no system function.
  answer = mrYes;
  strip->btnApply->Click();
  EXPECT_EQ(Texts(tree->tvCurrentTree), QStringList{"CheckCreditLimit&"});
  ExecOnDb(FServer->DbFile(), "UPDATE object_values SET value = 2000 WHERE class_key = 7 AND object_key IN (10, 14) "
                              "AND attr = 70030");
}


TEST_F(OtvToolTest, FilesTheScriptEditorTheDebugBoxAndScreenshots) {
  TfrmOTVFunction* tool = Open();
  ASSERT_NE(tool, nullptr);
  tool->resize(900, 600);
  TOTVFunctionTreeListFrame* tree = tool->TreeFrame();
  TOTVFunctionDetailsFrame* d = tool->DetailsFrame();
  Lock(tool);
  Select(tree->tvCurrentTree, QStringLiteral("Total#"));
  const QString definition = d->mmoDefinition->Text();

  // Save: an existing file is replaced only when the question is answered Yes.
  const QString saved = FDir.filePath(QStringLiteral("total.txt"));
  QFile old(saved);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("kept");
  old.close();
  int replace = mrNo;
  QStringList questions;
  OnDialog = [&](const DialogRequest& r) {
    if (auto* files = qobject_cast<QFileDialog*>(r.Dialog)) {
      EXPECT_EQ(files->objectName(), QStringLiteral("dlgSaveOTV"));
      EXPECT_EQ(files->windowTitle(), QStringLiteral("Save OTV Function Definiton"));
      EXPECT_EQ(files->defaultSuffix(), QStringLiteral("txt"));
      files->selectFile(saved);
      return int(mrOk);
    }
    if (r.Text.contains(QStringLiteral("already exists."))) {
      questions << r.Text;
      return replace;
    }
    return int(mrNone);
  };
  const auto contents = [&] {
    QFile f(saved);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  };
  d->btnSaveOTV->Click();
  EXPECT_EQ(questions, QStringList{saved + QStringLiteral(" already exists.\r\nDo you want to replace it?")});
  EXPECT_EQ(contents(), QStringLiteral("kept"));
  replace = mrYes;
  d->btnSaveOTV->Click();
  EXPECT_EQ(contents(), definition);

  // A save whose data cannot reach the disk (here: past the size the process
  // may write) says so and leaves the old file whole, with nothing beside it.
  ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
  old.write("kept");
  old.close();
  ASSERT_GT(definition.size(), 8);
  Shown.clear();
  {
    const FileSizeLimit fullDisk(8);
    d->btnSaveOTV->Click();
  }
  EXPECT_EQ(contents(), QStringLiteral("kept"));
  ASSERT_EQ(Shown.size(), 1);
  EXPECT_TRUE(Shown.first().startsWith(QStringLiteral("Cannot write \"%1\"").arg(saved))) << Shown.first().toStdString();
  EXPECT_EQ(contents(), QStringLiteral("kept"));
  EXPECT_EQ(QDir(FDir.path()).entryList({QStringLiteral("total.txt*")}, QDir::Files), QStringList{"total.txt"});
  QApplication::processEvents();  // the box gives the window its activation back before the next click

  // Load: the file's first code line takes the function's name; leaving the memo writes it.
  const QString loaded = FDir.filePath(QStringLiteral("other.txt"));
  QFile other(loaded);
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.write("# Doubles.\nOther#(x) = { x * 2 }\n");
  other.close();
  OnDialog = [&](const DialogRequest& r) {
    auto* files = qobject_cast<QFileDialog*>(r.Dialog);
    if (!files) return int(mrNone);
    EXPECT_EQ(files->objectName(), QStringLiteral("dlgOpenOTV"));
    EXPECT_EQ(files->windowTitle(), QStringLiteral("Open OTV Function Definition"));
    files->selectFile(loaded);
    return int(mrOk);
  };
  d->btnLoadOTV->Click();
  EXPECT_TRUE(d->mmoDefinition->hasFocus());
  Focus(d->edtKey);
  EXPECT_EQ(Str(Total, DefinitionFact), QStringLiteral("# Doubles.\r\nTotal#(x) = { x * 2 }\r\n"));
  EXPECT_EQ(Str(Total, NameFact), QStringLiteral("Total#"));

  // Files as editors write them: UTF-8 with or without its byte-order mark,
  // UTF-16 with its mark either end first, and the client's code page bring
  // the same characters; a byte neither can read, or one that does not read as
  // what the mark says, refuses the file, its line named, and the memo keeps
  // its text.
  const QString accented = QStringLiteral("# Gr\u00F6\u00DFe\r\nTotal#(x) = { \"Z\u00FCrich\" }\r\n");
  const auto utf16 = [&](QStringConverter::Encoding encoding, const char* mark) {
    return QByteArray(mark) + QByteArray(QStringEncoder(encoding).encode(QStringLiteral("# Gr\u00F6\u00DFe\nTotal#(x) = { \"Z\u00FCrich\" }\n")));
  };
  const struct {
    const char* Name;
    QByteArray Bytes;
    QString Error;  // empty: loaded as `accented`
  } files[] = {
      {"UTF-8", "# Gr\xC3\xB6\xC3\x9F" "e\nTotal#(x) = { \"Z\xC3\xBC" "rich\" }\n", {}},
      {"UTF-8 with its mark", "\xEF\xBB\xBF# Gr\xC3\xB6\xC3\x9F" "e\nTotal#(x) = { \"Z\xC3\xBC" "rich\" }\n", {}},
      {"code page", "# Gr\xF6\xDF" "e\r\nTotal#(x) = { \"Z\xFC" "rich\" }\r\n", {}},
      {"neither", "# Sizes\nTotal#(x) = { \"A\x81" "B\" }\n", QStringLiteral("line 2 is not text of the client's code page")},
      {"UTF-16, little end first", utf16(QStringConverter::Utf16LE, "\xFF\xFE"), {}},
      {"UTF-16, big end first", utf16(QStringConverter::Utf16BE, "\xFE\xFF"), {}},
      {"UTF-8 with its mark and a byte that is not", "\xEF\xBB\xBF# Gr\xC3\xB6\xC3\x9F" "e\nTotal#(x) = { \"A\x81" "B\" }\n",
       QStringLiteral("line 2 is not UTF-8 text")},
      {"UTF-16 cut short", utf16(QStringConverter::Utf16LE, "\xFF\xFE").append(QByteArray("\n\0x", 3)), QStringLiteral("line 4 is not UTF-16 text")},
      // Without its mark UTF-16 is told by its NULs; any other NUL is no text.
      {"UTF-16, little end first, without its mark", utf16(QStringConverter::Utf16LE, ""), {}},
      {"UTF-16, big end first, without its mark", utf16(QStringConverter::Utf16BE, ""), {}},
      {"a file of NULs", QByteArray(64, '\0'), QStringLiteral("line 1 holds a NUL character")},
      {"UTF-8 with a NUL", QByteArray("# Sizes\nTotal#(x) = { \"A\0B\" }\n", 30), QStringLiteral("line 2 holds a NUL character")},
      {"UTF-16 with its mark and a NUL character", utf16(QStringConverter::Utf16LE, "\xFF\xFE").append(QByteArray("\0\0", 2)),
       QStringLiteral("line 3 holds a NUL character")},
      {"unreadable", {}, QStringLiteral("Cannot read \"%1\"").arg(loaded)},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.Name);
    if (f.Bytes.isEmpty()) {  // a folder in its place: it exists, and cannot be read
      ASSERT_TRUE(QFile::remove(loaded));
      ASSERT_TRUE(QDir().mkpath(loaded));
    } else {
      ASSERT_TRUE(other.open(QIODevice::WriteOnly | QIODevice::Truncate));
      other.write(f.Bytes);
      other.close();
    }
    const QString before = f.Error.isEmpty() ? QString() : d->mmoDefinition->Text();
    Shown.clear();
    d->btnLoadOTV->Click();
    Focus(d->edtKey);
    if (f.Error.isEmpty()) {
      EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
      EXPECT_EQ(Str(Total, DefinitionFact), accented);
    } else {
      ASSERT_EQ(Shown.size(), 1);
      EXPECT_TRUE(Shown.first().contains(f.Error)) << Shown.first().toStdString();
      EXPECT_EQ(d->mmoDefinition->Text(), before);
      EXPECT_EQ(Str(Total, DefinitionFact), accented);
    }
  }
  Shown.clear();

  // The script editor: writable for a locked function; OK writes the text at once.
  bool editorWritable = false;
  OnDialog = [&](const DialogRequest& r) {
    auto* editor = dynamic_cast<TQvafrmOTVScriptEditor*>(r.Dialog);
    if (!editor) return int(mrNone);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Function Definition"));
    editorWritable = !editor->mmoOTVScript->ReadOnly();
    editor->mmoOTVScript->SetText(QStringLiteral("Sum@(x) = { x }"));
    return int(mrOk);
  };
  d->btnDefinitionZoom->Click();
  OnDialog = nullptr;
  EXPECT_TRUE(editorWritable);
  EXPECT_EQ(Str(Total, NameFact), QStringLiteral("Sum@"));
  EXPECT_EQ(DM->GetObjIntVal(FunctionClass, Total, ResultTypeFact), 4);
  EXPECT_EQ(d->edtName->Text(), QStringLiteral("Sum@"));
  EXPECT_EQ(tree->tvCurrentTree->Selected()->Text(), QStringLiteral("Sum@"));
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();

  QApplication::processEvents();
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("otv-function-tool.png"))));
  // The Debug box: a release with Ctrl and Alt held, then a double click.
  EXPECT_FALSE(d->grpDebug->isVisible());
  const auto releaseAndDoubleClick = [&](Qt::KeyboardModifiers held) {
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton, held);
    QApplication::sendEvent(d->pnlDetailBox, &release);
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, held);
    QApplication::sendEvent(d->pnlDetailBox, &twice);
  };
  releaseAndDoubleClick(Qt::ControlModifier | Qt::AltModifier);
  EXPECT_TRUE(d->grpDebug->isVisible());
  EXPECT_EQ(d->edtNoTrans->Text(), QString());
  QApplication::processEvents();
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("otv-function-debug.png"))));
  releaseAndDoubleClick(Qt::NoModifier);
  EXPECT_TRUE(d->grpDebug->isVisible());  // not armed
  QTest::keyClick(d->edtName, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_FALSE(d->grpDebug->isVisible());
  // The other page shows the same definition.
  QTabBar* pages = d->PageControl1->tabBar();
  QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(1).center());
  EXPECT_EQ(d->mmoDefMain->Text(), d->mmoDefinition->Text());
  EXPECT_EQ(d->edtNameRO->Text(), QStringLiteral("Sum@"));
  QApplication::processEvents();
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("otv-function-definition.png"))));
  Window->btnCancel->click();
}

TEST_F(OtvToolTest, AReadOnlyScriptEditorAsksTheFrameToLockAndALabelEditShowsTheStoredName) {
  TfrmOTVFunction* tool = Open();
  ASSERT_NE(tool, nullptr);
  TOTVFunctionTreeListFrame* tree = tool->TreeFrame();
  TOTVFunctionDetailsFrame* d = tool->DetailsFrame();
  Select(tree->tvCurrentTree, QStringLiteral("CheckCreditLimit&"));
  ASSERT_EQ(tree->GetObjectKey(), Credit);
  // Not locked: the editor opens read-only; its request for the edit locks the class and the function.
  bool readOnlyAtFirst = false, granted = false;
  OnDialog = [&](const DialogRequest& r) {
    auto* editor = dynamic_cast<TQvafrmOTVScriptEditor*>(r.Dialog);
    if (!editor) return int(mrNone);
    readOnlyAtFirst = editor->mmoOTVScript->ReadOnly();
    granted = editor->AskForEdit();
    return int(mrCancel);
  };
  d->btnDefinitionZoom->Click();
  OnDialog = nullptr;
  EXPECT_TRUE(readOnlyAtFirst);
  EXPECT_TRUE(granted);
  EXPECT_TRUE(DM->IsClassLocked(FunctionClass));
  EXPECT_TRUE(DM->IsLocked(FunctionClass, Credit));
  EXPECT_FALSE(d->edtName->ReadOnly());
  // A built-in function is never handed to the editor for editing.
  ShowPage(tree, TOTVFunctionTreeListFrame::pgBuiltin);
  ASSERT_EQ(tree->GetObjectKey(), Abs);
  EXPECT_FALSE(d->RequestEdit());
  EXPECT_TRUE(d->edtName->ReadOnly());

  // The label takes the name as stored: "#" for a name without sigil.
  ShowPage(tree, TOTVFunctionTreeListFrame::pgCurrent);
  Select(tree->tvCurrentTree, QStringLiteral("CheckCreditLimit&"));
  TTreeNode* node = tree->tvCurrentTree->Selected();
  QString typed = QStringLiteral("Limit");
  bool allow = false;
  tree->tvCurrentEditing(tree->tvCurrentTree, node, allow);
  ASSERT_TRUE(allow);
  tree->tvOtvEdited(tree->tvCurrentTree, node, typed);
  EXPECT_EQ(typed, QStringLiteral("Limit#"));
  EXPECT_EQ(Str(Credit, NameFact), QStringLiteral("Limit#"));
  EXPECT_EQ(Str(Credit, DefinitionFact).left(15), QStringLiteral("Limit#(limit) ="));
  EXPECT_EQ(d->edtName->Text(), QStringLiteral("Limit#"));
  Window->btnCancel->click();
}

// A server of its own: the sequence commits to starter objects the suite's other tests read.
class OtvToolSequenceTest : public OtvToolTest {};

// A user's working sequence: lock, typed edits, a picker cancelled, another object shown and this one
// again, another session's save, Refresh, Save; each step names the slip it guards against.
TEST_F(OtvToolSequenceTest, AUserSequenceStoresWhatWasTypedAndKeepsAnotherSessionsSave) {
  using W = WireSession;
  TfrmOTVFunction* tool = Open();
  ASSERT_NE(tool, nullptr);
  TOTVFunctionTreeListFrame* tree = tool->TreeFrame();
  TOTVFunctionDetailsFrame* d = tool->DetailsFrame();
  Lock(tool);
  Select(tree->tvCurrentTree, QStringLiteral("CheckCreditLimit&"));
  ASSERT_EQ(tree->GetObjectKey(), Credit);
  const QString description = QStringLiteral("Checks, typed");
  TypeAndLeave(d, d->edtDescription, description);
  Focus(d->mmoDefinition);
  d->mmoDefinition->selectAll();
  QTest::keyClicks(d->mmoDefinition, QStringLiteral("CheckCreditLimit&(limit) = { limit >= 0 }"));
  Focus(d->edtKey);
  const QString definition = Str(Credit, DefinitionFact);
  ASSERT_TRUE(definition.startsWith(QStringLiteral("CheckCreditLimit&(limit) = { limit >= 0 }"))) << definition.toStdString();
  // The tree marks the function locked and changed.
  EXPECT_EQ(NodeMarksOf(tree->tvCurrentTree, tree->tvCurrentTree->Selected()), (TNodeMarks{true, true}));

  // The script editor typed into and cancelled; slip, the Cancel writing the text or releasing the lock.
  OnDialog = [](const DialogRequest& r) {
    auto* editor = dynamic_cast<TQvafrmOTVScriptEditor*>(r.Dialog);
    if (!editor) return int(mrNone);
    editor->mmoOTVScript->SetText(QStringLiteral("Dropped#() = { 0 }"));
    return int(mrCancel);
  };
  d->btnDefinitionZoom->Click();
  OnDialog = nullptr;
  EXPECT_EQ(Str(Credit, DefinitionFact), definition);
  AddUser(FServer->DbFile(), "otvother", 1);
  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "otvother", error)) << error;
  EXPECT_NE(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(FunctionClass), W::Int(Credit)}, nullptr), 0);

  // Another function shown and this one again; slip, a reselection losing a pending value.
  Select(tree->tvCurrentTree, QStringLiteral("RemoteRate#"));
  Select(tree->tvCurrentTree, QStringLiteral("CheckCreditLimit&"));
  EXPECT_EQ(d->edtDescription->Text(), description);
  EXPECT_EQ(d->mmoDefinition->Text().trimmed(), definition.trimmed());

  // Another administrator renames Total# meanwhile; slip, Refresh overwriting a held edit.
  ASSERT_TRUE(other.CommitDefine(FunctionClass, Total, "KVO_DefineFBEx",
                                 {{2, W::Int(1)}, {3, W::Ints({FunctionClass})}, {4, W::Ints({Total})}, {5, W::Ints({0})},
                                  {6, W::Int(1)}, {7, W::Ints({1})}, {8, W::Ints({NameFact})}, {11, W::Texts({"GrandTotal#"})}},
                                 &error))
      << error;
  other.Logout();
  Window->btnRefresh->click();
  Activate(tool);
  EXPECT_NE(Node(tree->tvCurrentTree, QStringLiteral("GrandTotal#")), nullptr) << Texts(tree->tvCurrentTree).join(u'|').toStdString();
  EXPECT_EQ(d->edtDescription->Text(), description);

  Window->btnCommit->click();
  EXPECT_FALSE(DM->IsModified(FunctionClass, Credit)) << Shown.join(u'|').toStdString();
  const auto credit = W::ReadFactsElsewhere(*FServer, "otvother", FunctionClass, Credit,
                                            {NameFact, DescriptionFact, DefinitionFact, ResultTypeFact});
  EXPECT_EQ(credit.at(DescriptionFact), description.toStdString());
  EXPECT_EQ(credit.at(DefinitionFact), definition.toStdString());
  EXPECT_EQ(credit.at(NameFact), "CheckCreditLimit&");
  EXPECT_EQ(credit.at(ResultTypeFact), "0");
  EXPECT_EQ(W::ReadFactsElsewhere(*FServer, "otvother", FunctionClass, Total, {NameFact}).at(NameFact), "GrandTotal#");
  EXPECT_EQ(W::ReadFactsElsewhere(*FServer, "otvother", FunctionClass, RemoteRate, {DefinitionFact}).at(DefinitionFact),
            "RemoteRate#(code) = { 0 }");
}

class OtvAfterSaveTest : public OtvToolTest {};

// After Save each function saved shows what the server stored: Last
// Modified is the date the Save gave it (slips: the date read before the
// Save stays on show; only the selected function is read again, or only
// those changed before Save wrote the value still typed), nothing is left to
// undo and the lock is offered again.
TEST_F(OtvAfterSaveTest, LastModifiedShowsTheDateTheSaveStored) {
  TfrmOTVFunction* tool = Open();
  ASSERT_NE(tool, nullptr);
  TOTVFunctionTreeListFrame* tree = tool->TreeFrame();
  TOTVFunctionDetailsFrame* d = tool->DetailsFrame();
  Lock(tool);
  std::map<int, QString> before;
  for (const auto& [key, name] : {std::pair{Credit, QStringLiteral("CheckCreditLimit&")}, {Total, QStringLiteral("Total#")}}) {
    Select(tree->tvCurrentTree, name);
    ASSERT_EQ(tree->GetObjectKey(), key);
    before[key] = d->edtLastModified->Text();
    if (key == Credit) {
      TypeAndLeave(d, d->edtDescription, QStringLiteral("Saved after ") + name);
      ASSERT_TRUE(DM->IsModified(FunctionClass, key));
    } else {  // typed, not left: Save writes it
      Focus(d->edtDescription);
      d->edtDescription->SetText(QStringLiteral("Saved after ") + name);
    }
  }
  Window->btnCommit->click();
  Activate(tool);
  ASSERT_FALSE(DM->IsModified(FunctionClass, Total)) << Shown.join(u'|').toStdString();
  AddUser(FServer->DbFile(), "otvsaver", 1);
  for (const auto& [key, name] : {std::pair{Total, QStringLiteral("Total#")}, {Credit, QStringLiteral("CheckCreditLimit&")}}) {
    SCOPED_TRACE(name.toStdString());
    Select(tree->tvCurrentTree, name);
    ASSERT_EQ(tree->GetObjectKey(), key);
    const std::string stored =
        WireSession::ReadFactsElsewhere(*FServer, "otvsaver", FunctionClass, key, {LastModifiedFact})[LastModifiedFact];
    ASSERT_FALSE(stored.empty());
    EXPECT_NEAR(DM->GetObjDblVal(FunctionClass, key, LastModifiedFact), std::stod(stored), 1.0 / 86400) << stored;
    EXPECT_EQ(d->edtLastModified->Text(), Str(key, LastModifiedFact));
    EXPECT_NE(d->edtLastModified->Text(), before[key]);
    EXPECT_EQ(d->lblLastModified->Caption(), QStringLiteral("Last Modified"));
    EXPECT_FALSE(Window->btnUndo->isEnabled());
    EXPECT_TRUE(Window->btnLock->isEnabled());
  }
}

// Without the starter Total#, so that a new function may take its name.
class OtvMarksTest : public OtvToolTest {};

// The tree's marks are drawn when the tree paints: an edit written from the
// details (the function becomes locked and changed) and a Save (neither any
// more) each repaint the tree, or it shows the marks of the step before.
TEST_F(OtvMarksTest, TheTreeIsRepaintedWhenAnEditOrASaveChangesItsMarks) {
  TfrmOTVFunction* tool = Open();
  ASSERT_NE(tool, nullptr);
  TOTVFunctionTreeListFrame* tree = tool->TreeFrame();
  TOTVFunctionDetailsFrame* d = tool->DetailsFrame();
  Lock(tool);
  Select(tree->tvCurrentTree, QStringLiteral("CheckCreditLimit&"));
  TTreeNode* node = tree->tvCurrentTree->Selected();
  ASSERT_EQ(NodeMarksOf(tree->tvCurrentTree, node), (TNodeMarks{true, false}));  // the tool's Lock holds them all
  Focus(d->edtDescription);  // the tree's own repaint as it loses the focus is not counted
  PaintCounter paints(tree->tvCurrentTree->viewport());

  TypeAndLeave(d, d->edtDescription, QStringLiteral("Marked"));
  ASSERT_EQ(NodeMarksOf(tree->tvCurrentTree, node), (TNodeMarks{true, true}));
  EXPECT_GT(paints.Count, 0) << "the edit";

  paints.Count = 0;
  Window->btnCommit->click();
  Activate(tool);
  ASSERT_EQ(NodeMarksOf(tree->tvCurrentTree, tree->tvCurrentTree->Selected()), TNodeMarks{});
  EXPECT_GT(paints.Count, 0) << "the Save";
}

class OtvToolUndoTest : public OtvToolTest {};

// Undo on a function after each kind of change takes it back with what the
// change wrote beside it: a new function and a copy leave the tree, a rename
// and a result type take back the name, the other name and the definition's
// first line, a function made obsolete is current again on its page (slip:
// the object cancelled while its node or a value written beside the edited
// one stays); on a function another session holds the edit and the Undo are
// refused. Another session reads after Save that nothing undone was stored.
TEST_F(OtvToolUndoTest, UndoTakesBackEachChangeWithWhatItWroteAndNothingUndoneIsSaved) {
  using W = WireSession;
  AddUser(FServer->DbFile(), "otvreader", 1);
  AddUser(FServer->DbFile(), "otvholder", 1);
  W holder;
  std::string error;
  ASSERT_TRUE(holder.Login(*FServer, "otvholder", error)) << error;
  ASSERT_EQ(holder.Call("KVO_LockObject", {W::Int(holder.OperatorId), W::Int(FunctionClass), W::Int(RemoteRate)},
                        nullptr),
            0)
      << holder.ErrorText();
  TfrmOTVFunction* tool = Open();
  ASSERT_NE(tool, nullptr);
  TOTVFunctionTreeListFrame* tree = tool->TreeFrame();
  TOTVFunctionDetailsFrame* d = tool->DetailsFrame();
  Lock(tool);
  const std::vector<int32_t> facts = {NameFact, SecondNameFact, DescriptionFact, DefinitionFact, ResultTypeFact,
                                      ObsoleteDateFact, EndDateFact};
  // "page/label" of the function's node, or "none".
  auto place = [&](int key) -> QString {
    for (int page : {TOTVFunctionTreeListFrame::pgCurrent, TOTVFunctionTreeListFrame::pgObsolete})
      for (TTreeNode* n = tree->PageTree(page)->Items().GetFirstNode(); n; n = n->GetNextSibling())
        if (int(n->Data()) == key)
          return (page == TOTVFunctionTreeListFrame::pgCurrent ? QStringLiteral("current/") : QStringLiteral("obsolete/")) +
                 n->Text();
    return QStringLiteral("none");
  };
  auto values = [&](int key) {
    QStringList v;
    for (int fact : facts) v << Str(key, fact);
    return v;
  };
  auto selectCurrent = [&](const char* name) {
    ShowPage(tree, TOTVFunctionTreeListFrame::pgCurrent);
    Select(tree->tvCurrentTree, QString::fromLatin1(name));
  };
  std::map<int, QStringList> stored;
  std::map<int, std::map<int32_t, std::string>> read;  // as another session reads it
  for (const char* name : {"Total#", "RemoteRate#"}) {
    selectCurrent(name);
    const int key = tree->GetObjectKey();
    stored[key] = values(key);
    read[key] = W::ReadFactsElsewhere(*FServer, "otvreader", FunctionClass, key, facts);
  }
  int made = 0, copy = 0;
  const struct {
    const char* Name;
    std::function<int()> Change;  // the function it changed
    const char* Place;            // where Undo leaves its node
  } cases[] = {
      {"a new function",
       [&] {
         selectCurrent("Total#");
         tool->New();
         made = tree->GetObjectKey();
         Focus(d->edtKey);
         TypeAndLeave(d, d->edtDescription, QStringLiteral("Made to be undone"));
         return made;
       },
       "none"},
      {"a copy",
       [&] {
         selectCurrent("Total#");
         tool->CopyObject();
         copy = tree->GetObjectKey();
         Focus(d->edtKey);
         return copy;
       },
       "none"},
      {"a rename",
       [&] {
         selectCurrent("Total#");
         TypeAndLeave(d, d->edtName, QStringLiteral("Grand"));
         EXPECT_EQ(Str(Total, DefinitionFact).section(u'\n', 1, 1).left(6), QStringLiteral("Grand#"));
         return Total;
       },
       "current/Total#"},
      {"a result type",
       [&] {
         selectCurrent("Total#");
         ChooseAndLeave(d, d->cmbResultType, 10);
         EXPECT_EQ(Str(Total, NameFact), QStringLiteral("Total$[]"));
         return Total;
       },
       "current/Total#"},
      {"a function made obsolete",
       [&] {
         selectCurrent("Total#");
         Focus(tree->tvCurrentTree);
         tool->ControlRecycling();
         EXPECT_TRUE(DM->IsObsolete(FunctionClass, Total));
         EXPECT_EQ(place(Total), QStringLiteral("obsolete/Total#"));
         ShowPage(tree, TOTVFunctionTreeListFrame::pgObsolete);
         EXPECT_EQ(place(Total), QStringLiteral("obsolete/Total#"));
         Select(tree->tvObsoleteTree, QStringLiteral("Total#"));
         return Total;
       },
       "current/Total#"},
      {"a function another session holds",
       [&] {
         selectCurrent("RemoteRate#");
         Shown.clear();
         TypeAndLeave(d, d->edtDescription, QStringLiteral("Held"));
         EXPECT_FALSE(Shown.isEmpty()) << "the refused lock is said";
         return RemoteRate;
       },
       "current/RemoteRate#"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const int key = c.Change();
    ASSERT_GT(key, 0);
    tool->Undo();
    QApplication::processEvents();
    EXPECT_EQ(place(key), QString::fromLatin1(c.Place));
    if (key == made || key == copy) {
      EXPECT_TRUE(DM->ObjNotFound(FunctionClass, key));
      continue;
    }
    EXPECT_FALSE(DM->IsModified(FunctionClass, key));
    EXPECT_FALSE(DM->IsObsolete(FunctionClass, key));
    EXPECT_EQ(values(key), stored[key]);
  }

  selectCurrent("Total#");
  TypeAndLeave(d, d->edtDescription, QStringLiteral("Kept"));
  Window->btnCommit->click();
  Activate(tool);
  EXPECT_FALSE(DM->IsModified(FunctionClass, Total));
  holder.Logout();
  read[Total][DescriptionFact] = "Kept";
  for (int key : {Total, RemoteRate}) {
    auto now = W::ReadFactsElsewhere(*FServer, "otvreader", FunctionClass, key, facts);
    EXPECT_EQ(now, read[key]) << key;
  }
  for (int key : {made, copy})
    EXPECT_EQ(W::ReadFactsElsewhere(*FServer, "otvreader", FunctionClass, key, {NameFact}).count(NameFact), 0u) << key;
}

class OtvToolSessionTest : public OtvToolTest {
 protected:
  static void SetUpTestSuite() {
    StartServer({});
    if (HasFatalFailure()) return;
    ExecOnDb(FServer->DbFile(), "DELETE FROM object_values WHERE class_key = 164 AND object_key = 101;"
                                "DELETE FROM objects WHERE class_key = 164 AND object_key = 101;");
  }
};

TEST_F(OtvToolSessionTest, ANewFunctionIsNamedTypedCommittedAndReadBackByTheNextSession) {
  TfrmOTVFunction* tool = Open();
  ASSERT_NE(tool, nullptr);
  TOTVFunctionTreeListFrame* tree = tool->TreeFrame();
  TOTVFunctionDetailsFrame* d = tool->DetailsFrame();
  Lock(tool);
  tool->New();
  const int key = tree->GetObjectKey();
  ASSERT_FALSE(DM->ObjNotFound(FunctionClass, key));
  const QString newName = QStringLiteral("New_Function_%1#").arg(key);
  EXPECT_EQ(Str(key, NameFact), newName);
  EXPECT_EQ(Str(key, DefinitionFact), newName + QStringLiteral("() = {  }"));
  EXPECT_EQ(DM->GetObjIntVal(FunctionClass, key, ResultTypeFact), 1);
  EXPECT_EQ(DM->GetObjIntVal(FunctionClass, key, EnvironmentFact), EnvironmentCx);
  EXPECT_DOUBLE_EQ(DM->GetObjDblVal(FunctionClass, key, StartDateFact), FirstStartDate);
  EXPECT_DOUBLE_EQ(DM->GetObjDblVal(FunctionClass, key, EndDateFact), LastEndDate);
  EXPECT_EQ(tree->tvCurrentTree->Selected()->Text(), newName);

  // A name without sigil gets "#"; the definition's first line follows.
  TypeAndLeave(d, d->edtName, QStringLiteral("Total"));
  EXPECT_EQ(Str(key, NameFact), QStringLiteral("Total#"));
  EXPECT_EQ(Str(key, SecondNameFact), QStringLiteral("Total#"));
  EXPECT_EQ(DM->GetObjIntVal(FunctionClass, key, ResultTypeFact), 1);
  EXPECT_EQ(Str(key, DefinitionFact), QStringLiteral("Total#() = {  }\r\n"));
  EXPECT_EQ(tree->tvCurrentTree->Selected()->Text(), QStringLiteral("Total#"));
  // The result type renames 803 alone.
  ChooseAndLeave(d, d->cmbResultType, 10);
  EXPECT_EQ(Str(key, NameFact), QStringLiteral("Total$[]"));
  EXPECT_EQ(Str(key, SecondNameFact), QStringLiteral("Total#"));
  EXPECT_EQ(DM->GetObjIntVal(FunctionClass, key, ResultTypeFact), 10);
  EXPECT_EQ(Str(key, DefinitionFact), QStringLiteral("Total$[]() = {  }\r\n"));
  EXPECT_EQ(d->edtNameRO->Text(), QStringLiteral("Total$[]"));
  // So does the definition's first line, with the type of its sigil.
  Focus(d->mmoDefinition);
  d->mmoDefinition->selectAll();
  QTest::keyClicks(d->mmoDefinition, QStringLiteral("# Sums."));
  QTest::keyClick(d->mmoDefinition, Qt::Key_Return);
  QTest::keyClicks(d->mmoDefinition, QStringLiteral("Total$[](a) = { a }"));
  Focus(d->edtKey);
  EXPECT_EQ(Str(key, NameFact), QStringLiteral("Total$[]"));
  EXPECT_EQ(Str(key, DefinitionFact), QStringLiteral("# Sums.\r\nTotal$[](a) = { a }\r\n"));
  TypeAndLeave(d, d->edtDescription, QStringLiteral("Sums the rows"));
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();

  Window->btnCommit->click();
  Activate(tool);
  ASSERT_FALSE(DM->ObjNotFound(FunctionClass, key));
  EXPECT_FALSE(DM->IsCreated(FunctionClass, key));
  const QList<int> facts = {NameFact, SecondNameFact, DescriptionFact, DefinitionFact, ResultTypeFact,
                            EnvironmentFact, StartDateFact, EndDateFact};
  QStringList written;
  for (int fact : facts) written << Str(key, fact);
  EXPECT_EQ(written[0], QStringLiteral("Total$[]"));

  // The next session reads the function as it was written.
  ReleaseEdits();
  CloseMainWindow();
  ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  tool = Open();
  ASSERT_NE(tool, nullptr);
  tree = tool->TreeFrame();
  Select(tree->tvCurrentTree, QStringLiteral("Total$[]"));
  ASSERT_EQ(tree->GetObjectKey(), key);
  QStringList read;
  for (int fact : facts) read << Str(key, fact);
  EXPECT_EQ(read, written);
  EXPECT_EQ(tool->DetailsFrame()->edtDescription->Text(), QStringLiteral("Sums the rows"));
}

}  // namespace
