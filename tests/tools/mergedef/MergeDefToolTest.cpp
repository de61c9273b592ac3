// The Merge Definition Tool through the real main window against the
// server: its trees and lists, the merge-field grid, a new definition saved
// and read back by another session, a refused define, Cancel, and the
// "Open" button with the merge editor in each of its outcomes.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QFile>
#include <QHeaderView>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "EditorProcess.h"
#include "src/app/ConfigError.h"
#include "src/app/ConfigLoomstead.h"
#include "src/comm/QvcConnection.h"
#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/stubs/DiagnosticStubs.h"
#include "src/tools/mergedef/MergeDefTool.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/MouseDrag.h"
#include "support/Screenshots.h"
#include "support/ServerFixture.h"
#include "support/WireSession.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

using W = WireSession;
using M = TfrmMergDef;

constexpr int Merge = M::MergeClass;
// Starter definitions: 201 Incident Letter (Letter.doc; Incident Title,
// Incident Priority, User UserName), 202 Campaign Summary (Dir\Report.v1.doc;
// Campaign CampaignName, District DistrictName), 203 Old Circular (obsolete).
constexpr int Letter = 201, Summary = 202;
constexpr int Incident = 100, District = 101, Campaign = 102, CampaignKind = 103;
constexpr int Title = 17100, DistrictName = 2411, CampaignName = 48510, KindName = 48516;
constexpr int ClassCol = 0, FactCol = 1;

QByteArray Golden(const char* name) {
  QFile f(QStringLiteral(MERGEDEF_GOLDEN_DIR "/") + QLatin1String(name));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no golden file>");
}

QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class MergeDefToolTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() {
    StartServer({QStringLiteral("--test-hooks")});
    if (HasFatalFailure()) return;
    AddUser(FServer->DbFile(), "reader", 1);
  }
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    RegisterMergeDefinitionTool();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
  void TearDown() override {
    Tool = nullptr;
    ReleaseEdits();
    CloseMainWindow();
    RegisterToolWindow(Merge, {});
    QLocale::setDefault(QLocale::c());
    qunsetenv("LOOMSTEAD_MERGE_EDITOR");
  }

  M* Open() {
    LogIn({QStringLiteral("-nss")});
    if (HasFatalFailure()) return nullptr;
    Window->show();
    DM = GetDataMan();
    Window->CreateConfigTool(Merge, 0, 0);
    auto* tool = dynamic_cast<M*>(Window->ActiveConfigTool());
    if (tool) Activate(tool);
    Tool = tool;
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
  void Lock(M* tool) {
    Window->btnLock->click();
    Activate(tool);
  }
  static void Select(M* tool, int key) {
    TTreeNode* node = tool->FindNode(Merge, key);
    ASSERT_NE(node, nullptr) << key;
    tool->pgcListView->SetActivePage(node->TreeView() == tool->tvObsolete ? tool->tsObsolete : tool->tsCurrent);
    node->TreeView()->SetSelected(node);
    QApplication::processEvents();
  }
  static void TypeAndLeave(M* tool, TEdit* edit, const QString& text) {
    Focus(edit);
    edit->SetText(text);
    Focus(tool->edtObjKey);
  }
  // Puts the grid's cursor on a data cell, as a click does.
  static void GoTo(M* tool, int col, int row) {
    TDunmoreStringGrid* g = tool->grdTemplate;
    Focus(g);
    g->SetRow(row);
    g->SetCol(col + g->ColOffset());
    QApplication::processEvents();
  }
  // Chooses the item of key in the grid's list of a column, as the user does.
  static void ChooseInGrid(M* tool, int col, int row, int key) {
    GoTo(tool, col, row);
    TQvComboBox* combo = col == ClassCol ? tool->cmbTemplate_Class : tool->cmbTemplate_Fact;
    const int i = combo->Items().IndexOfObject(key);
    ASSERT_GE(i, 0) << key << " is offered in " << combo->objectName().toStdString();
    Focus(combo);
    combo->SetItemIndex(i);
    emit combo->activated(i);
    QApplication::processEvents();
  }
  static QStringList Items(TComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->Items().Count(); ++i)
      items << combo->Items().Strings(i) + '=' + QString::number(combo->Items().Objects(i));
    return items;
  }
  static QStringList Texts(TTreeView* tree) {
    QStringList texts;
    for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNextSibling()) texts << n->Text();
    return texts;
  }
  // The grid as "Class/Fact" per row below the headings.
  static QStringList Rows(M* tool) {
    QStringList rows;
    TDunmoreStringGrid* g = tool->grdTemplate;
    for (int r = 1; r < g->RowCount(); ++r) rows << g->GetCellText(ClassCol, r) + '/' + g->GetCellText(FactCol, r);
    return rows;
  }
  std::vector<int> Fields(int key) {
    std::vector<int> facts;
    for (int i = 0; i < DM->GetObjIntVal(Merge, key, M::FieldCountFact); ++i)
      facts.push_back(DM->GetObjChildRefKey(Merge, key, M::FieldFactFact, i));
    return facts;
  }
  bool Saved() const {
    if (TfrmConfigError* form = Window->ErrorForm())
      for (int i = 0; i < form->RowCount(); ++i)
        if (form->RowText(i, 3) == QStringLiteral("The commit process was successful")) return true;
    return false;
  }
  // Another session's view: name, main document and the merge fields' facts.
  struct Stored {
    std::string Name, Document;
    std::vector<int> Facts;
  };
  Stored ReadBack(int key) {
    W other;
    std::string error;
    EXPECT_TRUE(other.Login(*FServer, "reader", error)) << error;
    std::vector<nqw::wire::Value> out;
    EXPECT_EQ(other.Call("KVO_GetFullTemplate", {W::Int(other.SessionId), W::Int(key)}, &out), 0) << other.ErrorText();
    other.Logout();
    Stored s;
    if (out.size() < 12) return s;
    s.Name = out[0].Text;
    s.Document = out[4].Text;
    for (int i = 0; i < out[10].Int; ++i) s.Facts.push_back(out[11].At(static_cast<size_t>(i)).Int());
    return s;
  }
  QStringList Calls(qsizetype mark) const {
    QStringList calls;
    const QRegularExpression wanted(QStringLiteral("^(KVO_LockObject .* 2=10 |KVO_DefineTemplate)"));
    for (const QString& line : FServer->CallLog().mid(mark))
      if (wanted.match(line).hasMatch()) calls << line.section(u' ', 0, 0);
    return calls;
  }

  // The open dialog: its filter and folder noted, ChosenFile chosen (none: Cancel).
  int Answer(const DialogRequest& r) override {
    if (auto* files = qobject_cast<QFileDialog*>(r.Dialog)) {
      Filters = files->nameFilters();
      SelectedFilter = files->selectedNameFilter();
      Folder = files->directory().absolutePath();
      if (ChosenFile.isEmpty()) return mrCancel;
      files->selectFile(ChosenFile);
      return mrOk;
    }
    if (Tool && r.Text == QStringLiteral("Press OK when finished editing and file saved")) {
      OpenEnabledWhileAsking = Tool->btnTemplate_OpenMain->isEnabled();
      const QCursor* cursor = QGuiApplication::overrideCursor();
      HourglassWhileAsking = cursor && cursor->shape() == Qt::WaitCursor;
    }
    return MainWindowServerTest::Answer(r);
  }

  TRDataMan* DM = nullptr;
  M* Tool = nullptr;
  bool OpenEnabledWhileAsking = true, HourglassWhileAsking = false;
  QString ChosenFile, Folder, SelectedFilter;
  QStringList Filters;
};

TEST_F(MergeDefToolTest, BrowseWritesTheChosenDocumentAndCancelWritesNothing) {
  M* tool = Open();
  ASSERT_NE(tool, nullptr);
  EXPECT_FALSE(tool->btnTemplate_BrowseForMainDoc->isEnabled());  // not locked
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Letter));
  ASSERT_TRUE(tool->btnTemplate_BrowseForMainDoc->isEnabled());
  tool->btnTemplate_BrowseForMainDoc->click();
  QApplication::processEvents();
  ASSERT_EQ(Filters.size(), 2);
  EXPECT_TRUE(Filters[0].startsWith(QStringLiteral("Main Doc files (*.doc)"))) << Filters[0].toStdString();
  EXPECT_TRUE(Filters[1].startsWith(QStringLiteral("All files (*.*)"))) << Filters[1].toStdString();
  EXPECT_EQ(SelectedFilter, Filters[0]);
  EXPECT_EQ(Folder, QDir(DM->Connection->GetDocsFolder()).absolutePath());
  EXPECT_FALSE(DM->IsModified(Merge, Letter));  // cancelled
  QTemporaryDir dir;
  ChosenFile = dir.filePath(QStringLiteral("Chosen.doc"));
  {
    QFile f(ChosenFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  tool->btnTemplate_BrowseForMainDoc->click();
  QApplication::processEvents();
  QString stored;
  DM->GetObjStrVal(Merge, Letter, M::MainDocFact, stored);
  EXPECT_EQ(stored, ChosenFile);
  EXPECT_EQ(tool->edtTemplate_MainDoc->Text(), ChosenFile);
}

TEST_F(MergeDefToolTest, TheTreesListsAndGridShowTheDefinitions) {
  M* tool = Open();
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->Caption(), QStringLiteral("Merge Definition Tool"));
  EXPECT_GE(tool->width(), 885);
  const QStringList current = Texts(tool->tvCurrent);
  EXPECT_TRUE(current.contains(QStringLiteral("Incident Letter")) && current.contains(QStringLiteral("Campaign Summary")));
  QStringList sorted = current;
  sorted.sort(Qt::CaseInsensitive);
  EXPECT_EQ(current, sorted);
  EXPECT_EQ(Texts(tool->tvObsolete), QStringList({"Old Circular"}));
  // Only the user class and 100 to 103, whatever other classes there are.
  EXPECT_EQ(Items(tool->cmbTemplate_Class),
            QStringList({"Campaign=102", "CampaignKind=103", "District=101", "Incident=100", "User=56"}));

  ASSERT_NO_FATAL_FAILURE(Select(tool, Letter));
  EXPECT_EQ(tool->edtTemplate_MainDoc->Text(), QStringLiteral("Letter.doc"));
  EXPECT_EQ(tool->lblLastMod->Caption(), QStringLiteral("Last Modified"));
  EXPECT_FALSE(tool->edtTemplate_LastMod->Text().isEmpty());
  EXPECT_EQ(tool->edtTemplate_ModUser->Text(), QStringLiteral("admin"));
  // One empty row follows the fields.
  EXPECT_EQ(Rows(tool), QStringList({"Incident/Title", "Incident/Priority", "User/UserName", "/"}));
  EXPECT_TRUE(tool->edtTemplate_Name->ReadOnly());  // not locked
  EXPECT_FALSE(tool->btnTemplate_OpenMain->isEnabled());
  EXPECT_EQ(tool->OpButtons(), 776);

  // The fact list of a row: its class's facts a merge may use, not obsolete.
  GoTo(tool, FactCol, 1);
  QStringList facts = Items(tool->cmbTemplate_Fact);
  EXPECT_TRUE(facts.contains(QStringLiteral("Title=17100")) && facts.contains(QStringLiteral("Priority=17102")));
  EXPECT_FALSE(facts.contains(QStringLiteral("OldCode=17107")));  // obsolete
  ASSERT_NO_FATAL_FAILURE(Select(tool, Summary));
  GoTo(tool, FactCol, 2);
  facts = Items(tool->cmbTemplate_Fact);
  EXPECT_TRUE(facts.contains(QStringLiteral("DistrictName=2411")) && facts.contains(QStringLiteral("DistrictCode=2412")));
  // Not Directions (usage 4), not OldZone (obsolete).
  EXPECT_FALSE(facts.filter(QStringLiteral("Directions=")).size() + facts.filter(QStringLiteral("OldZone=")).size());
  // Slip: a fact chosen before its class, also when the grid can be edited.
  Lock(tool);
  GoTo(tool, FactCol, 3);
  EXPECT_TRUE(tool->grdTemplate->CellOptions().Contains(coReadOnly));
  GoTo(tool, FactCol, 2);
  EXPECT_FALSE(tool->grdTemplate->CellOptions().Contains(coReadOnly));

  ASSERT_NO_FATAL_FAILURE(Select(tool, 203));
  EXPECT_EQ(tool->lblLastMod->Caption(), QStringLiteral("Obsolete Date"));
  EXPECT_EQ(Rows(tool), QStringList({"Incident/Resolution", "/"}));
}

// The merge cycle as the user makes it: each step names the slip it guards against.
TEST_F(MergeDefToolTest, ANewDefinitionIsCheckedSavedAndReadBackInFieldOrder) {
  M* tool = Open();
  ASSERT_NE(tool, nullptr);
  const qsizetype mark = FServer->CallLog().size();
  Lock(tool);
  tool->New();
  const int key = tool->GetObjectKey();
  ASSERT_GT(key, 0);
  Focus(tool->edtObjKey);  // ends the label editing
  EXPECT_EQ(tool->edtTemplate_Name->Text(), QStringLiteral("New Merge Definition"));
  EXPECT_EQ(tool->edtDisplayName->Text(), QStringLiteral("New Merge Definition"));
  EXPECT_EQ(tool->edtTemplate_Description->Text(), QStringLiteral("New Merge Definition Description"));
  EXPECT_EQ(Rows(tool), QStringList({"/"}));
  Focus(tool->edtTemplate_Description);
  EXPECT_EQ(tool->OpButtons(), 990);  // created, focus off the trees

  // Slip: leaving a definition without its main document.
  Shown.clear();
  tool->New();
  EXPECT_EQ(Shown, QStringList({"Error: A file must be entered."}));
  EXPECT_EQ(tool->GetObjectKey(), key);
  TypeAndLeave(tool, tool->edtTemplate_MainDoc, QStringLiteral("Merged.doc"));

  // Choosing a class in the empty last row appends a field and a new empty row.
  ASSERT_NO_FATAL_FAILURE(ChooseInGrid(tool, ClassCol, 1, Incident));
  EXPECT_EQ(Rows(tool), QStringList({"Incident/", "/"}));
  EXPECT_EQ(Fields(key), std::vector<int>({0}));
  ASSERT_NO_FATAL_FAILURE(ChooseInGrid(tool, FactCol, 1, Title));
  ASSERT_NO_FATAL_FAILURE(ChooseInGrid(tool, ClassCol, 2, District));
  ASSERT_NO_FATAL_FAILURE(ChooseInGrid(tool, FactCol, 2, DistrictName));
  ASSERT_NO_FATAL_FAILURE(ChooseInGrid(tool, ClassCol, 3, Campaign));
  ASSERT_NO_FATAL_FAILURE(ChooseInGrid(tool, FactCol, 3, CampaignName));
  EXPECT_EQ(Rows(tool), QStringList({"Incident/Title", "District/DistrictName", "Campaign/CampaignName", "/"}));
  EXPECT_TRUE(tool->btnTemplate_OpenMain->isEnabled());

  // Slip: another class keeping the old class's fact.
  ASSERT_NO_FATAL_FAILURE(ChooseInGrid(tool, ClassCol, 2, CampaignKind));
  EXPECT_EQ(Rows(tool)[1], QStringLiteral("CampaignKind/"));
  EXPECT_EQ(Fields(key), std::vector<int>({Title, 0, CampaignName}));
  EXPECT_FALSE(tool->btnTemplate_OpenMain->isEnabled());
  Focus(tool->edtObjKey);
  Shown.clear();
  EXPECT_FALSE(tool->ValidateChanges());
  EXPECT_EQ(Shown, QStringList({"Error: A fact must be selected."}));
  EXPECT_EQ(tool->grdTemplate->Row(), 2);
  EXPECT_EQ(tool->grdTemplate->Col() - tool->grdTemplate->ColOffset(), FactCol);
  ASSERT_NO_FATAL_FAILURE(ChooseInGrid(tool, FactCol, 2, KindName));

  // Slip: Delete on the empty last row taking a field, or the key running on.
  GoTo(tool, ClassCol, 4);
  QTest::keyClick(tool->grdTemplate, Qt::Key_Delete);
  EXPECT_EQ(Fields(key), std::vector<int>({Title, KindName, CampaignName}));
  // The last row dragged to the top by its selector.
  {
    QHeaderView* rows = tool->grdTemplate->verticalHeader();
    const auto at = [&](int row, double part) {
      const int section = row - 1;
      return QPoint(rows->width() / 2, rows->sectionViewportPosition(section) + int(rows->sectionSize(section) * part));
    };
    MouseDrag(rows->viewport(), at(3, 0.5), rows->viewport(), at(1, 0.25));
    QApplication::processEvents();
  }
  EXPECT_EQ(Fields(key), std::vector<int>({CampaignName, Title, KindName}));
  EXPECT_EQ(Rows(tool), QStringList({"Campaign/CampaignName", "Incident/Title", "CampaignKind/KindName", "/"}));

  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  const QStringList calls = Calls(mark);
  ASSERT_FALSE(calls.isEmpty());
  EXPECT_EQ(calls.first(), QStringLiteral("KVO_LockObject"));
  EXPECT_EQ(calls.last(), QStringLiteral("KVO_DefineTemplate"));
  const Stored stored = ReadBack(key);
  EXPECT_EQ(stored.Name, "New Merge Definition");
  EXPECT_EQ(stored.Document, "Merged.doc");
  EXPECT_EQ(stored.Facts, std::vector<int>({CampaignName, Title, KindName}));

  // The next names.
  Activate(tool);
  Lock(tool);
  tool->New();
  Focus(tool->edtObjKey);
  EXPECT_EQ(tool->edtTemplate_Name->Text(), QStringLiteral("New Merge Definition 2"));
  tool->Undo();
  for (const char* expected : {"Copy of Incident Letter", "Copy 2 of Incident Letter"}) {
    ASSERT_NO_FATAL_FAILURE(Select(tool, Letter));
    tool->CopyObject();
    Focus(tool->edtObjKey);
    EXPECT_EQ(tool->edtTemplate_Name->Text(), QString::fromLatin1(expected));
    EXPECT_EQ(Rows(tool).size(), 4);  // the fields come along
  }
}

// Undo of a stored definition takes back every edit: its name, main
// document and a merge field added in the grid, in the window and in what
// the next Save sends. Slip: an Undo that only lets the lock go.
TEST_F(MergeDefToolTest, UndoTakesBackTheEditsOfAStoredDefinition) {
  M* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Summary));
  const Stored before = ReadBack(Summary);
  const QString name = tool->edtTemplate_Name->Text(), document = tool->edtTemplate_MainDoc->Text();
  const QStringList rows = Rows(tool);
  const std::vector<int> fields = Fields(Summary);
  TypeAndLeave(tool, tool->edtTemplate_Name, QStringLiteral("Summary Undone"));
  TypeAndLeave(tool, tool->edtTemplate_MainDoc, QStringLiteral("Undone.doc"));
  const int last = static_cast<int>(rows.size());
  ASSERT_NO_FATAL_FAILURE(ChooseInGrid(tool, ClassCol, last, Incident));
  ASSERT_NO_FATAL_FAILURE(ChooseInGrid(tool, FactCol, last, Title));
  Focus(tool->edtObjKey);
  ASSERT_EQ(Fields(Summary).size(), fields.size() + 1);
  ASSERT_EQ(tool->FindNode(Merge, Summary)->Text(), QStringLiteral("Summary Undone"));

  tool->Undo();
  EXPECT_FALSE(DM->IsModified(Merge, Summary));
  EXPECT_EQ(tool->GetObjectKey(), Summary);
  EXPECT_EQ(tool->edtTemplate_Name->Text(), name);
  EXPECT_EQ(tool->edtTemplate_MainDoc->Text(), document);
  EXPECT_EQ(Rows(tool), rows);
  EXPECT_EQ(Fields(Summary), fields);
  EXPECT_EQ(tool->FindNode(Merge, Summary)->Text(), name);
  Window->btnCommit->click();
  const Stored after = ReadBack(Summary);
  EXPECT_EQ(after.Name, before.Name);
  EXPECT_EQ(after.Document, before.Document);
  EXPECT_EQ(after.Facts, before.Facts);
}

TEST_F(MergeDefToolTest, ARefusedDefineKeepsTheEditsAndCancelTakesThemBack) {
  M* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Summary));
  // Make Obsolete with the focus in the grid takes the field, not the definition.
  GoTo(tool, ClassCol, 2);
  tool->ControlRecycling();
  EXPECT_FALSE(DM->IsObsolete(Merge, Summary));
  EXPECT_EQ(Fields(Summary), std::vector<int>({CampaignName}));
  TypeAndLeave(tool, tool->edtDisplayName, QStringLiteral("Summary of contracts"));
  QString error;
  ASSERT_EQ(DIAG_FailNext(QStringLiteral("KVO_DefineTemplate"), 1, QStringLiteral("Refused by the test"), error), 0);
  Window->btnCommit->click();
  EXPECT_FALSE(Saved());
  EXPECT_EQ(ReadBack(Summary).Facts, std::vector<int>({CampaignName, DistrictName}));
  EXPECT_TRUE(DM->IsModified(Merge, Summary));
  Activate(tool);
  EXPECT_EQ(tool->edtDisplayName->Text(), QStringLiteral("Summary of contracts"));
  EXPECT_EQ(Rows(tool), QStringList({"Campaign/CampaignName", "/"}));

  // Cancel: the new definition's node goes, the edits are taken back.
  const QStringList current = Texts(tool->tvCurrent);
  tool->New();
  const int key = tool->GetObjectKey();
  Focus(tool->edtObjKey);
  YesAnswer = mrYes;
  Shown.clear();
  Window->btnCancel->click();
  Activate(tool);
  // Slip: the new definition, lacking its main document, checked on its way out.
  EXPECT_FALSE(Shown.contains(QStringLiteral("Error: A file must be entered.")));
  EXPECT_EQ(tool->FindNode(Merge, key), nullptr);
  EXPECT_EQ(Texts(tool->tvCurrent), current);
  EXPECT_FALSE(tool->EditMode());
  ASSERT_NO_FATAL_FAILURE(Select(tool, Summary));
  EXPECT_EQ(Rows(tool), QStringList({"Campaign/CampaignName", "District/DistrictName", "/"}));
  EXPECT_EQ(tool->edtDisplayName->Text(), QStringLiteral("Campaign Summary"));
}

// A server of its own: the save of another session changes a starter definition the other tests read.
class MergeDefMeanwhileTest : public MergeDefToolTest {};

// Slip: a field deleted by its row in a grid another session's save has made stale.
TEST_F(MergeDefMeanwhileTest, AnotherSessionsSaveIsLoadedBeforeAFieldIsDeleted) {
  M* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Letter));
  ASSERT_EQ(Rows(tool).size(), 4);

  W other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "reader", error)) << error;
  const std::map<size_t, nqw::wire::Value> given{
      {2, W::Int(1)},     {3, W::Ints({Letter})},  {4, W::Texts({"Incident Letter"})}, {5, W::Texts({"Incident Letter"})},
      {6, W::Texts({""})}, {7, W::Ints({0})},     {8, W::Texts({"Other.doc"})},       {9, W::Texts({""})},
      {10, W::Int(0)},    {11, W::Ints({0})},      {12, W::Ints({})},                  {13, W::Int(2)},
      {14, W::Ints({2})}, {15, W::Ints({KindName, Title})}, {16, W::Ints({0})}};
  ASSERT_TRUE(other.CommitDefine(Merge, Letter, "KVO_DefineTemplate", given, &error)) << error;
  other.Logout();

  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Letter));
  GoTo(tool, ClassCol, 3);  // User/UserName in the stale grid, if it is still shown
  QTest::keyClick(tool->grdTemplate, Qt::Key_Delete);
  QApplication::processEvents();
  // The other session's copy, whatever the stale grid showed; a row beyond its fields deletes nothing.
  EXPECT_EQ(tool->edtTemplate_MainDoc->Text(), QStringLiteral("Other.doc"));
  EXPECT_EQ(Fields(Letter), std::vector<int>({KindName, Title}));
  GoTo(tool, ClassCol, 1);
  QTest::keyClick(tool->grdTemplate, Qt::Key_Delete);
  EXPECT_EQ(Fields(Letter), std::vector<int>({Title}));
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  const Stored stored = ReadBack(Letter);
  EXPECT_EQ(stored.Document, "Other.doc");
  EXPECT_EQ(stored.Facts, std::vector<int>({Title}));
}

class MergeDefOpenTest : public MergeDefToolTest {
 protected:
  void SetUp() override {
    MergeDefToolTest::SetUp();
    FOldCurrent = QDir::currentPath();
    QDir::setCurrent(Files.path());
  }
  void TearDown() override {
    QDir::setCurrent(FOldCurrent);
    MergeDefToolTest::TearDown();
  }
  M* OpenLocked(int key, const QString& mainDoc = {}) {
    M* tool = Open();
    if (!tool) return nullptr;
    tool->ProgramFolder = Files.filePath(QStringLiteral("prog"));
    QDir().mkpath(tool->ProgramFolder);
    Lock(tool);
    Select(tool, key);
    if (!mainDoc.isEmpty()) TypeAndLeave(tool, tool->edtTemplate_MainDoc, mainDoc);
    return tool;
  }
  QString Docs() const { return DM->Connection->GetDocsFolder(); }
  void ClickOpen(M* tool) {
    Shown.clear();
    EXPECT_TRUE(tool->btnTemplate_OpenMain->isEnabled());
    tool->btnTemplate_OpenMain->click();
    QApplication::processEvents();
    EXPECT_TRUE(tool->btnTemplate_OpenMain->isEnabled());  // back after the sequence, whatever it gave
  }
  QTemporaryDir Files;
  QString FOldCurrent;
};

const QString Confirmation = QStringLiteral("Press OK when finished editing and file saved");

TEST_F(MergeDefOpenTest, OpenWritesTheFilesAndCallsTheEditorInEachOrder) {
  M* tool = OpenLocked(Letter);
  ASSERT_NE(tool, nullptr);
  const QString doc = Docs() + "/Letter.doc", mrg = Docs() + "/Letter.mrg", tmp = Docs() + "/~Letter.tmp";
  QFile::remove(doc);
  const QString log = Files.filePath(QStringLiteral("editor.log"));
  EditorProcess editor(log);
  ASSERT_TRUE(editor.Ready);
  qputenv("LOOMSTEAD_MERGE_EDITOR", editor.Name.toUtf8());
  const QStringList open = {"FileOpen " + doc, "MailMergeMainDocumentType 0", "MailMergeOpenDataSource " + mrg,
                            "AppShow", "AppMaximize"};

  // No main document, no template: the blank document, made for this, becomes it.
  ClickOpen(tool);
  EXPECT_EQ(Shown, QStringList({Confirmation}));
  EXPECT_FALSE(OpenEnabledWhileAsking);  // "Open" is off and the hourglass on while the sequence runs
  EXPECT_TRUE(HourglassWhileAsking);
  EXPECT_EQ(editor.Calls(), QStringList({"FileOpen " + tmp, "FileSaveAs " + doc}) + open);
  EXPECT_EQ(Read(mrg), Golden("Letter.mrg"));
  EXPECT_FALSE(QFile::exists(tmp));
  EXPECT_TRUE(QFile::exists(doc));

  // The main document there: opened directly.
  QFile::remove(log);
  ClickOpen(tool);
  EXPECT_EQ(editor.Calls(), open);

  // No main document, the template in the program folder.
  QFile::remove(log);
  QFile::remove(doc);
  const QString dot = tool->ProgramFolder + "/KLS_CreateMerge.dot";
  {
    QFile f(dot);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  ClickOpen(tool);
  EXPECT_EQ(editor.Calls(),
            QStringList({"AppShow", "FileNew Template=" + dot, "FileSaveAs " + doc, "FileClose 2"}) + open);
  EXPECT_EQ(Shown, QStringList({Confirmation}));

  // A folder part: beside that document, against the current folder.
  ASSERT_NO_FATAL_FAILURE(Select(tool, Summary));
  ClickOpen(tool);
  EXPECT_EQ(Read(Files.filePath(QStringLiteral("Dir/Report.v1.mrg"))), Golden("Report.v1.mrg"));
  EXPECT_FALSE(QFile::exists(Files.filePath(QStringLiteral("Dir/~Report.v1.tmp"))));
}

TEST_F(MergeDefOpenTest, AnEditorErrorStillAsksAndCleansUpAMissingEditorKeepsTheBlank) {
  M* tool = OpenLocked(Letter, QStringLiteral("Sub\\Failing.doc"));
  ASSERT_NE(tool, nullptr);
  const QString tmp = Files.filePath(QStringLiteral("Sub/~Failing.tmp"));
  {
    EditorProcess editor(Files.filePath(QStringLiteral("editor.log")), {QStringLiteral("FileSaveAs=The disk is full")});
    ASSERT_TRUE(editor.Ready);
    qputenv("LOOMSTEAD_MERGE_EDITOR", editor.Name.toUtf8());
    ClickOpen(tool);
    EXPECT_EQ(Shown, QStringList({"The disk is full", Confirmation}));
    EXPECT_EQ(editor.Calls().size(), 2);  // FileOpen, FileSaveAs; the rest skipped
    EXPECT_FALSE(QFile::exists(tmp));
  }
  // No editor: the application's exception display, no confirmation, the blank kept.
  qputenv("LOOMSTEAD_MERGE_EDITOR", "merge-editor-test-nobody-listens");
  ClickOpen(tool);
  ASSERT_EQ(Shown.size(), 1);
  EXPECT_NE(Shown[0], Confirmation);
  EXPECT_TRUE(Shown[0].contains(QStringLiteral("unexpected error"))) << Shown[0].toStdString();
  EXPECT_TRUE(QFile::exists(tmp));
}

TEST_F(MergeDefOpenTest, AFolderThatCannotBeMadeAndANamelessDocumentAreRefused) {
  {
    QFile blocker(QDir::current().filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  }
  M* tool = OpenLocked(Letter, QStringLiteral("blocker/sub/Letter.doc"));
  ASSERT_NE(tool, nullptr);
  const QString tmp = Files.filePath(QStringLiteral("blocker/sub/~Letter.tmp"));
  ClickOpen(tool);
  ASSERT_EQ(Shown.size(), 1);
  EXPECT_TRUE(Shown[0].contains(tmp)) << Shown[0].toStdString();
  EXPECT_TRUE(Shown[0].contains(QStringLiteral("could not be written"))) << Shown[0].toStdString();

  TypeAndLeave(tool, tool->edtTemplate_MainDoc, QStringLiteral("Dir\\"));
  ClickOpen(tool);
  EXPECT_EQ(Shown, QStringList({"Error: A file must be entered."}));
  EXPECT_FALSE(QFile::exists(Files.filePath(QStringLiteral("Dir/.mrg"))));
}

TEST_F(MergeDefToolTest, ARenameTakesTheDisplayNameAlongOnlyWhenItWasTheSameAndUndoTakesANewOneAway) {
  M* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Letter));
  TypeAndLeave(tool, tool->edtTemplate_Name, QStringLiteral("  Incident Mail  "));
  EXPECT_EQ(tool->edtDisplayName->Text(), QStringLiteral("Incident Mail"));  // it was the name
  EXPECT_EQ(tool->tvCurrent->Selected()->Text(), QStringLiteral("Incident Mail"));
  TypeAndLeave(tool, tool->edtDisplayName, QStringLiteral("Mail to the reporter"));
  TypeAndLeave(tool, tool->edtTemplate_Name, QStringLiteral("Incident Post"));
  EXPECT_EQ(tool->edtDisplayName->Text(), QStringLiteral("Mail to the reporter"));
  // Slip: a duplicate name stored.
  Shown.clear();
  TypeAndLeave(tool, tool->edtTemplate_Name, QStringLiteral("campaign summary"));
  EXPECT_EQ(Shown, QStringList({"Error: Duplicated Name."}));
  EXPECT_EQ(tool->edtTemplate_Name->Text(), QStringLiteral("Incident Post"));

  const QStringList current = Texts(tool->tvCurrent);
  tool->New();
  const int key = tool->GetObjectKey();
  Focus(tool->edtTemplate_Description);
  tool->Undo();
  EXPECT_EQ(tool->FindNode(Merge, key), nullptr);
  EXPECT_TRUE(DM->ObjNotFound(Merge, key));
  EXPECT_EQ(Texts(tool->tvCurrent), current);
}

// Slip: a field whose class is not known (its fact's class could not be read)
// taken for the empty last row, so that choosing its class adds another field.
TEST_F(MergeDefToolTest, AClassChosenForAFieldWithoutOneSetsThatField) {
  M* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  tool->New();
  const int key = tool->GetObjectKey();
  Focus(tool->edtTemplate_Description);
  ASSERT_EQ(DM->AddTemplateItem(Merge, key), 0);
  ASSERT_TRUE(DM->SetChildObjVal(Merge, key, M::FieldFactFact, 0, Title, QString()));
  tool->ShowDetails();
  ASSERT_EQ(Rows(tool), QStringList({"/Title", "/"}));
  ASSERT_NO_FATAL_FAILURE(ChooseInGrid(tool, ClassCol, 1, Incident));
  EXPECT_EQ(Fields(key), std::vector<int>({Title}));
  EXPECT_EQ(DM->GetObjChildRefKey(Merge, key, M::FieldClassFact, 0), Incident);
  EXPECT_EQ(Rows(tool), QStringList({"Incident/Title", "/"}));
}

TEST_F(MergeDefToolTest, ThePickerMakesADefinitionWithTheDefaultsOfNew) {
  M* tool = Open();
  ASSERT_NE(tool, nullptr);
  int key = 0;
  std::unique_ptr<M> picker(TfrmMaint::Create<M>(nullptr, Merge, 0, key, {mmModal}));
  ASSERT_GT(key, 0);
  EXPECT_EQ(picker->GetObjectKey(), key);
  // (Another test of the suite may have saved "New Merge Definition" already.)
  const QString name = picker->edtTemplate_Name->Text();
  EXPECT_TRUE(name.startsWith(QStringLiteral("New Merge Definition"))) << name.toStdString();
  EXPECT_EQ(picker->edtTemplate_Description->Text(), name + QStringLiteral(" Description"));
  EXPECT_EQ(picker->cmbTemplate_Class->Items().Count(), 5);
  EXPECT_TRUE(DM->IsModified(Merge, key));
  picker->ModalCancel();
}

// Slip: a key at the grid's edge running on, writing, or taking the empty row as a field.
TEST_F(MergeDefToolTest, GridKeysAtTheEdgesWriteNothingAndNeverLoop) {
  M* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Letter));
  const std::vector<int> fields = Fields(Letter);
  const Qt::Key keys[] = {Qt::Key_Up,     Qt::Key_Down,   Qt::Key_Left,   Qt::Key_Right,     Qt::Key_Home,
                          Qt::Key_End,    Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Return,  Qt::Key_Escape,
                          Qt::Key_Backspace, Qt::Key_Tab, Qt::Key_Delete};
  for (bool locked : {false, true}) {
    if (locked) Lock(tool);
    for (int row : {1, 4})
      for (int col : {ClassCol, FactCol})
        for (Qt::Key key : keys) {
          if (key == Qt::Key_Delete && locked && row == 1) continue;  // a field's row: deleted, below
          GoTo(tool, col, row);
          QTest::keyClick(tool->grdTemplate, key);
          QApplication::processEvents();
          EXPECT_EQ(Fields(Letter), fields) << locked << " row " << row << " col " << col << " key " << key;
          EXPECT_EQ(tool->grdTemplate->RowCount(), 5) << locked << " row " << row << " key " << key;
          EXPECT_FALSE(DM->IsModified(Merge, Letter)) << locked << " row " << row << " key " << key;
        }
  }
  GoTo(tool, ClassCol, 1);
  QTest::keyClick(tool->grdTemplate, Qt::Key_Delete);
  EXPECT_EQ(Fields(Letter), std::vector<int>(fields.begin() + 1, fields.end()));
  EXPECT_EQ(Rows(tool), QStringList({"Incident/Priority", "User/UserName", "/"}));
}

// Bad input: a main document name longer than 255 characters is cut by the field, never written long.
TEST_F(MergeDefToolTest, AnOverlongMainDocumentIsCutByTheField) {
  M* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Letter));
  const QString name = QString(300, u'd') + QStringLiteral(".doc");
  Focus(tool->edtTemplate_MainDoc);
  tool->edtTemplate_MainDoc->selectAll();
  QTest::keyClicks(tool->edtTemplate_MainDoc, name);
  Focus(tool->edtObjKey);
  QString stored;
  DM->GetObjStrVal(Merge, Letter, M::MainDocFact, stored);
  EXPECT_EQ(stored, name.left(255));
}

TEST_F(MergeDefToolTest, Screenshot) {
  M* tool = Open();
  ASSERT_NE(tool, nullptr);
  Window->resize(1280, 800);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Letter));
  GoTo(tool, FactCol, 2);
  QApplication::processEvents();
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("merge-definition-tool.png"))));
  // The whole tool stays on a 1280 x 800 screen.
  EXPECT_LE(tool->frameGeometry().right(), 1280);
  EXPECT_LE(tool->frameGeometry().bottom(), 800);
  // Exit: the window goes and forgets its nodes.
  tool->close();
  QApplication::processEvents();
  EXPECT_EQ(DM->GetObjectNode(Merge, Letter, 0), 0);
}

}  // namespace
