// The "Search Definition" page through the real main window against the
// server, with real drags: facts dropped from the fact tree become groups and
// clauses, panels dragged back remove them, each clause control writes its
// value, and a save is read back by another session. The layout's
// arithmetic is checked apart from any widget.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSplitter>
#include <QLocale>
#include <QScrollBar>
#include <QTest>

#include "platform/rtl/TypedText.h"
#include "src/app/ConfigError.h"
#include "src/app/ConfigLoomstead.h"
#include "src/data/RDataMan.h"
#include "src/data/kinds/RAdminListSearch.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgPeriod.h"
#include "src/stubs/DiagnosticStubs.h"
#include "src/toolkit/QvaExpressionEditor.h"
#include "src/tools/search/SearchDefinition.h"
#include "src/tools/search/SearchTool.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/MouseDrag.h"
#include "support/Screenshots.h"
#include "support/ServerFixture.h"
#include "support/TypeText.h"
#include "support/WireSession.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using W = WireSession;
using namespace searchtool;
using namespace searchdef;

// The starter data of server/seed/seed_search_definition.cpp.
constexpr int Vessel = 1670, Fleet = 51020, NewVessels = 51021, GhostVessels = 51022, SpareVessels = 51023;
constexpr int VesselName = 16700, HomePort = 16701, Seaworthy = 16702, CrewSize = 16703, Tonnage = 16706,
              Launched = 16709, VoyageTime = 16710, VesselRig = 16711, Captain = 16712, Tags = 16713, Rating = 16714,
              CrewMembers = 16715, Unclassified = 16716, Berth = 16718, Certificates = 16722, Grade = 16752,
              SkipperOnDuty = 16790, StandbySkipper = 16791;
// The clock of the drops: 1 January 2026, 14:24.
constexpr double Today = 46023.6;

// ---- The layout's arithmetic

TEST(SearchDefinitionLayout, GroupsAndClausesStandWhereTheirSizesPutThem) {
  // Two groups of 2 and 1 clauses (34 high, labels 13 high) in an editor 700 wide.
  const std::vector<TGroupSize> groups = {{30, 13, 200, {{400, 34, 13}, {300, 34, 13}}}, {50, 13, 200, {{350, 63, 13}}}};
  const TEditorPlaces places = PlaceGroups(groups, 700);
  const struct {
    const char* What;
    TBox Got, Expected;
  } rows[] = {
      {"label of group 0", places.Labels[0], {5, 5, 30, 13}},
      {"group 0", places.Groups[0], {5, 23, 420, 153}},
      {"clause 0.0", places.Inside[0].Clauses[0], {5, 34, 410, 34}},
      {"label under clause 0.0", places.Inside[0].Labels[0], {5, 73, 0, 13}},
      {"clause 0.1", places.Inside[0].Clauses[1], {5, 91, 310, 34}},
      {"label under clause 0.1", places.Inside[0].Labels[1], {5, 130, 0, 13}},
      {"label of group 1", places.Labels[1], {5, 181, 50, 13}},
      {"group 1, its clause with a warning", places.Groups[1], {5, 199, 370, 125}},
      {"clause 1.0", places.Inside[1].Clauses[0], {5, 34, 360, 63}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.What);
    EXPECT_EQ(r.Got.Left, r.Expected.Left);
    EXPECT_EQ(r.Got.Top, r.Expected.Top);
    EXPECT_EQ(r.Got.Width, r.Expected.Width);
    EXPECT_EQ(r.Got.Height, r.Expected.Height);
  }
  EXPECT_EQ(places.Height, 329);
  // A group without clauses keeps the editor's width less the margins, and the height of its empty frame.
  const TEditorPlaces empty = PlaceGroups({{0, 13, 100, {}}}, 700);
  EXPECT_EQ(empty.Groups[0].Width, 690);
  EXPECT_EQ(empty.Groups[0].Height, 39);
  EXPECT_EQ(GroupContentHeight({}), 39);
}

TEST(SearchDefinitionLayout, OperandTextsAreShortestNumbersInOneFormForEveryLocale) {
  const QLocale before;
  const struct {
    QLocale::Language Language;
    QLocale::Country Country;
    double Day;
    const char* Text;
  } rows[] = {{QLocale::English, QLocale::UnitedKingdom, 46023, "46023"},
              {QLocale::English, QLocale::UnitedKingdom, 46023.5, "46023.5"},
              {QLocale::German, QLocale::Germany, 46023.5, "46023.5"},
              {QLocale::English, QLocale::UnitedKingdom, 46023 + 86399.0 / 86400, "46023.9999884259"}};
  for (const auto& r : rows) {
    QLocale::setDefault(QLocale(r.Language, r.Country));
    EXPECT_EQ(DayText(r.Day), QString::fromLatin1(r.Text));
    TDateTime back = 0;
    EXPECT_TRUE(ReadDayText(DayText(r.Day), back));
    EXPECT_NEAR(back, r.Day, 1e-9);
  }
  QLocale::setDefault(before);
  TDateTime none = 0;
  for (const char* text : {"", "RES_NULL", "soon", "1.000,5", "nan", "inf"})
    EXPECT_FALSE(ReadDayText(QString::fromLatin1(text), none)) << text;
  // A comma stored from a locale that writes one is read as the server reads it, in any locale.
  for (const char* text : {"2,125", "2.125"}) {
    TDateTime read = 0;
    EXPECT_TRUE(ReadDayText(QString::fromLatin1(text), read)) << text;
    EXPECT_DOUBLE_EQ(read, 2.125) << text;
  }
}

// ---- Through the main window

class SearchDefinitionTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() {
    StartServer({QStringLiteral("--test-hooks")});
    if (HasFatalFailure()) return;
    AddUser(FServer->DbFile(), "reader", 1);
  }
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    FProgramClock = searchdef::Now;
    searchdef::Now = [] { return Today; };
    RegisterSearchTool();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
    RegisterToolWindow(SearchClass, {});
    searchdef::Now = FProgramClock;
    QLocale::setDefault(QLocale::c());
  }

  std::function<TDateTime()> FProgramClock;  // the window's clock outside these tests

  TfrmSearch* Open() {
    LogIn({QStringLiteral("-nss")});
    if (HasFatalFailure()) return nullptr;
    Window->show();
    DM = GetDataMan();
    for (TSpeedButton* b : Window->pnlToolsToolBar->Buttons())
      if (b->Tag() == SearchClass) b->click();
    QApplication::processEvents();
    auto* tool = dynamic_cast<TfrmSearch*>(Window->ActiveConfigTool());
    if (!tool) return nullptr;
    tool->resize(1280, 800);
    Activate(tool);
    return tool;
  }
  static void Activate(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
  }
  void Lock(TfrmSearch* tool) {
    Window->btnLock->click();
    Activate(tool);
  }
  // The search selected, its definition page in front.
  static void Show(TfrmSearch* tool, int key) {
    TTreeNode* node = tool->FindSearchNode(key);
    ASSERT_NE(node, nullptr) << key;
    node->TreeView()->SetSelected(node);
    tool->pgcDetail->SetActivePage(tool->tsClauses);
    QApplication::processEvents();
  }
  // The node of a fact in tvFacts, found by the names from the top down.
  static TTreeNode* FactNode(TfrmSearch* tool, const QStringList& path) {
    TTreeNode* node = nullptr;
    for (const QString& name : path) {
      TTreeNode* child = node ? node->GetFirstChild() : tool->tvFacts->Items().GetFirstNode();
      while (child && child->Text() != name) child = child->GetNextSibling();
      if (!child) return nullptr;
      node = child;
      if (&name != &path.back()) {
        node->SetExpanded(true);
        QApplication::processEvents();
      }
    }
    return node;
  }
  // A fact dragged with the mouse from the tree onto a widget of the editor.
  static void DropFact(TfrmSearch* tool, TTreeNode* node, QWidget* onto, QPoint at = {-1, -1}) {
    ASSERT_NE(node, nullptr);
    tool->tvFacts->scrollToItem(node);
    QApplication::processEvents();
    const QRect row = tool->tvFacts->visualItemRect(node);
    if (at.x() < 0) at = QPoint(2, onto->height() - 3);  // the panel's own margin
    MouseDrag(tool->tvFacts->viewport(), row.center(), onto, at);
    QApplication::processEvents();
  }
  TRASClause* Clause(int key, int g, int c) const {
    auto* list = dynamic_cast<TRAdminList_Search*>(DM->GetObjList(SearchClass));
    TRAdminObj_Search* s = list ? list->FindTyped(key) : nullptr;
    return s && g < s->GroupCount() && c < s->Group(g)->ClauseCount() ? s->Group(g)->Clause(c) : nullptr;
  }
  static QStringList Items(TComboBox* combo) {
    QStringList r;
    for (int i = 0; i < combo->Items().Count(); ++i) r << combo->Items().Strings(i);
    return r;
  }
  static void Choose(TComboBox* combo, const QString& text) {
    combo->setFocus();
    const int i = combo->Items().IndexOf(text);
    ASSERT_GE(i, 0) << text.toStdString();
    combo->SetItemIndex(i);
    combo->OnChange(combo);
  }
  static QString Text(const QString& s) { return s == ResNull ? QString() : s; }
  QStringList Calls(qsizetype mark, const QString& service) const {
    QStringList r;
    for (const QString& line : FServer->CallLog().mid(mark))
      if (line.startsWith(service + QLatin1Char(' '))) r << line;
    return r;
  }
  // What "Commit Process Messages" lists.
  QString FormText() const {
    QStringList rows;
    if (TfrmConfigError* form = Window->ErrorForm())
      for (int i = 0; i < form->RowCount(); ++i) rows << form->RowText(i, 3);
    return rows.join(u'|');
  }
  // The commits that ended well, as the messages list them.
  int Saved() const {
    int n = 0;
    if (TfrmConfigError* form = Window->ErrorForm())
      for (int i = 0; i < form->RowCount(); ++i)
        n += form->RowText(i, 3) == QStringLiteral("The commit process was successful");
    return n;
  }
  int Answer(const DialogRequest& r) override {
    if (auto* editor = dynamic_cast<TQvafrmExpressionEditor*>(r.Dialog); editor && OnExpression)
      return OnExpression(*editor);
    Numbers << r.MsgNo;
    return MainWindowServerTest::Answer(r);
  }

  TRDataMan* DM = nullptr;
  QList<int> Numbers;
  std::function<int(TQvafrmExpressionEditor&)> OnExpression;
};

TEST_F(SearchDefinitionTest, TheFactTreeShowsSearchableFactsWithTheirImagesAndExpandsAcrossAssociations) {
  TfrmSearch* tool = Open();
  ASSERT_NE(tool, nullptr);
  Show(tool, NewVessels);
  EXPECT_EQ(tool->FactTreeClass(), Vessel);
  QStringList top;
  for (TTreeNode* n = tool->tvFacts->Items().GetFirstNode(); n; n = n->GetNextSibling())
    top << QStringLiteral("%1:%2").arg(n->Text()).arg(TfrmSearch::FactImageOf(n));
  // No memo, no image, no fact without the searching usage; the reference subset with image 12.
  EXPECT_EQ(top, QStringList({"VesselName:9", "HomePort:9", "Seaworthy:11", "CrewSize:3", "Tonnage:1",
                              "LoadFactor:6", "HullValue:10", "Launched:0", "VoyageTime:7", "VesselRig:8",
                              "Captain:8", "Tags:4", "Rating:13", "CrewMembers:12", "Unclassified:12", "Berth:3"}));
  // Expanding the subset reaches the association's facts and its far side, then the far class's facts.
  TTreeNode* grade = FactNode(tool, {"CrewMembers", "CrewSailor", "Certificates", "Grade"});
  ASSERT_NE(grade, nullptr);
  QStringList crew;
  for (TTreeNode* n = grade->Parent()->Parent()->Parent()->GetFirstChild(); n; n = n->GetNextSibling())
    crew << n->Text();
  EXPECT_EQ(crew, QStringList({"Role", "CrewSailor"}));
  QStringList sailor;
  for (TTreeNode* n = grade->Parent()->Parent()->GetFirstChild(); n; n = n->GetNextSibling()) sailor << n->Text();
  EXPECT_EQ(sailor, QStringList({"SailorName", "Rank", "Certificates"}));
  // Collapsing drops the children made; the node can be expanded again.
  TTreeNode* subset = FactNode(tool, {"CrewMembers"});
  subset->SetExpanded(false);
  QApplication::processEvents();
  EXPECT_EQ(subset->Count(), 0);
  EXPECT_TRUE(subset->HasChildren());
  subset->SetExpanded(true);
  EXPECT_EQ(subset->Count(), 2);
  // Another search of the same class keeps the tree as it is.
  Show(tool, Fleet);
  EXPECT_EQ(subset->Count(), 2);
  EXPECT_EQ(FactNode(tool, {"CrewMembers"}), subset);
}

// Every current public starter search of every class: its definition page offers its class's facts, each
// fact a clause of it tests among them; then a clause of CustomersActive is built through that list and saved.
// Slip: the starter facts of a class lack the searching usage, so its list is empty and no clause can be made.
TEST_F(SearchDefinitionTest, EveryStarterSearchOffersTheFactsOfItsClass) {
  constexpr int CustomersActive = 5310, Surname = 5001;
  TfrmSearch* tool = Open();
  ASSERT_NE(tool, nullptr);
  auto* list = dynamic_cast<TRAdminList_Search*>(DM->GetObjList(SearchClass));
  ASSERT_NE(list, nullptr);
  QList<int> searches;
  int key = 0;
  DM->ObjIterInit(SearchClass, key);
  while (DM->ObjIterNext(SearchClass, key))
    if (!DM->IsObsolete(SearchClass, key) && tool->FindSearchNode(key)) searches << key;
  ASSERT_GT(searches.size(), 5);
  int withClauses = 0;
  for (const int search : searches) {
    ASSERT_NO_FATAL_FAILURE(Show(tool, search));
    TRAdminObj_Search* s = list->FindTyped(search);
    ASSERT_NE(s, nullptr);
    if (s->GetOwner() != 0) continue;
    QString name;
    DM->GetObjectName(SearchClass, search, name);
    const std::string what = name.toStdString() + " of class " + std::to_string(s->SearchClass);
    QList<int> offered;
    for (TTreeNode* n = tool->tvFacts->Items().GetFirstNode(); n; n = n->GetNextSibling())
      offered << static_cast<int>(n->Data());
    EXPECT_FALSE(offered.isEmpty()) << what;
    for (int g = 0; g < s->GroupCount(); ++g)
      for (int c = 0; c < s->Group(g)->ClauseCount(); ++c) {
        const TRASClause* clause = s->Group(g)->Clause(c);
        // A clause reached through a path tests a fact of another class, under its subset's node.
        const int tested = clause->BinRefs().isEmpty() ? clause->FactKey : clause->BinRefs().first();
        // A fact gone, obsolete or of a kind no list offers (memo 4, image 5) is the stored search's own fault.
        const int type = DM->ObjNotFound(FactClass, tested) ? 0 : DM->GetObjIntVal(FactClass, tested, FactTypeFact);
        if (type == 0 || type == 4 || type == 5 || DM->IsObsolete(FactClass, tested)) continue;
        ++withClauses;
        EXPECT_TRUE(offered.contains(tested)) << "fact " << tested << " in " << what;
      }
  }
  EXPECT_GT(withClauses, 0);

  // A clause built through the list: Surname dropped beside the stored clause, given a value and saved.
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Show(tool, CustomersActive));
  TRASVSearch* editor = tool->VisualEditor();
  ASSERT_EQ(editor->GroupCount(), 1);
  DropFact(tool, FactNode(tool, {"Surname"}), editor->viewport(), {300, 300});
  ASSERT_EQ(editor->GroupCount(), 2);
  TRASVClause* surname = editor->GroupPanel(1)->ClausePanel(0);
  ASSERT_NE(surname->edtValue, nullptr);
  surname->edtValue->setFocus();
  QTest::keyClicks(surname->edtValue, QStringLiteral("Smith"));
  tool->tvFacts->setFocus();
  QApplication::processEvents();
  ASSERT_NE(Clause(CustomersActive, 1, 0), nullptr);
  EXPECT_EQ(Clause(CustomersActive, 1, 0)->FactKey, Surname);
  EXPECT_EQ(Clause(CustomersActive, 1, 0)->Operand, QStringLiteral("Smith"));
  Window->btnCommit->click();
  EXPECT_EQ(Saved(), 1) << Shown.join(u'|').toStdString();
}

// Each row: a fact, its type, what the operator combo offers at two server versions.
TEST_F(SearchDefinitionTest, TheOperatorsOfferedFollowTheFactTypeTheSoundUsageAndTheVersion) {
  struct Restore {
    ~Restore() {
      TargetVersion.clear();
      ResetVersionGates();
    }
  } restore;
  ASSERT_NE(Open(), nullptr);
  DM->LoadClassFacts(Vessel, false);
  const QString comparisons = QStringLiteral(
      "Equal to|Greater Than|Greater Than or Equal to|Less Than|Less Than or Equal to|Not Equal To|Not Null|Null");
  const struct {
    int Fact, Type;
    const char *Before, *From;  // 7.00.03.08, 7.00.03.09
  } rows[] = {
      {Seaworthy, ftBoolean, "Equal to|Not Equal To|Not Null|Null", nullptr},
      {CrewSize, ftInteger, nullptr, nullptr},
      {Tonnage, ftDecimal, nullptr, nullptr},
      {Launched, ftDateTime, nullptr, nullptr},
      {VoyageTime, ftDuration, nullptr, nullptr},
      {VesselName, ftText,
       "Equal to|Greater Than|Greater Than or Equal to|Less Than|Less Than or Equal to|Like|Matches|Not Equal To|"
       "Not Null|Null|Sounds Like|Starts With",
       nullptr},
      {HomePort, ftText,
       "Equal to|Greater Than|Greater Than or Equal to|Less Than|Less Than or Equal to|Like|Matches|Matches Like|"
       "Not Equal To|Not Null|Null|Starts With",
       "Equal to|Greater Than|Greater Than or Equal to|Less Than|Less Than or Equal to|Like|Matches|Matches Like|"
       "Matches Starts With|Not Equal To|Not Null|Null|Starts With"},
      {VesselRig, ftReference, "Equal to|Not Equal To|Not Null|Null", nullptr},
      {Tags, ftKeyword, "In Record", nullptr},
      {Rating, ftExpression, "Equal to", nullptr},
      {16704, ftMemo, "Not Null|Null", nullptr},
      {CrewMembers, ftReferenceSubset, "Not Null|Null", nullptr},
      {Unclassified, ftNone, "", nullptr},
  };
  for (const char* version : {"7.00.03.08", "7.00.03.09"}) {
    TargetVersion = QLatin1String(version);
    ResetVersionGates();
    for (const auto& r : rows) {
      SCOPED_TRACE(QStringLiteral("%1 at %2").arg(r.Fact).arg(QLatin1String(version)).toStdString());
      TQvComboBox combo;
      combo.SetSorted(true);
      FillClauseOperatorCombo(&combo, r.Fact, r.Type, 0);
      const bool later = QLatin1String(version) == QLatin1String("7.00.03.09");
      const char* expected = later && r.From ? r.From : r.Before;
      EXPECT_EQ(Items(&combo).join(u'|'), expected ? QString::fromLatin1(expected) : comparisons);
      const int wanted = DefaultOperatorForFactType(0, r.Type);
      EXPECT_EQ(combo.ItemIndex() < 0 ? 0 : int(combo.Items().Objects(combo.ItemIndex())),
                r.Type == ftNone || r.Type == ftReferenceSubset ? 0 : wanted);
    }
  }
  // A stored operator the fact does not offer is shown as it is: Sounds Like without the sound usage.
  TQvComboBox combo;
  combo.SetSorted(true);
  FillClauseOperatorCombo(&combo, HomePort, ftText, opSoundsLike);
  EXPECT_EQ(combo.Text(), QStringLiteral("Sounds Like"));
  EXPECT_EQ(int(combo.Items().Objects(combo.ItemIndex())), opSoundsLike);
  EXPECT_EQ(DefaultOperatorForFactType(0, ftMemo), opNull);
  EXPECT_EQ(DefaultOperatorForFactType(0, ftKeyword), opInRecord);
  EXPECT_EQ(DefaultOperatorForFactType(19, ftMemo), 19);
}

TEST_F(SearchDefinitionTest, ADateTimeFactDroppedOnTheEmptyEditorLocksTheSearchAndCoversToday) {
  TfrmSearch* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  Show(tool, NewVessels);
  const qsizetype mark = FServer->CallLog().size();
  TRASVSearch* editor = tool->VisualEditor();
  ASSERT_EQ(editor->GroupCount(), 0);
  DropFact(tool, FactNode(tool, {"Launched"}), editor->viewport(), {200, 200});
  const QStringList locks = Calls(mark, QStringLiteral("KVO_LockObject"));
  ASSERT_EQ(locks.size(), 1) << FServer->CallLog().mid(mark).join(u'\n').toStdString();
  EXPECT_TRUE(locks[0].contains(QStringLiteral(" 2=7 ")) && locks[0].contains(QStringLiteral(" 3=51021"))) << locks[0].toStdString();
  ASSERT_EQ(editor->GroupCount(), 1);
  TRASVGroup* group = editor->GroupPanel(0);
  ASSERT_EQ(group->ClauseCount(), 1);
  TRASClause* stored = Clause(NewVessels, 0, 0);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->FactKey, Launched);
  EXPECT_EQ(stored->Operator, opBetween);
  EXPECT_EQ(stored->Operand, QStringLiteral("46023"));
  EXPECT_EQ(stored->Operand2, QStringLiteral("46023.9999884259"));
  EXPECT_TRUE(stored->BinRefs().isEmpty());
  TRASVClause* panel = group->ClausePanel(0);
  EXPECT_EQ(panel->cmbOperator->Text(), QStringLiteral("Equal to"));
  EXPECT_EQ(panel->dtpValue->dateTime(), QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
  EXPECT_EQ(group->Caption(), QString());
  EXPECT_TRUE(DM->IsModified(SearchClass, NewVessels));

  // Less Than keeps the exact date-time and no second operand; Not Equal To makes the day's range again.
  Choose(panel->cmbOperator, QStringLiteral("Less Than"));
  EXPECT_EQ(stored->Operator, opLess);
  EXPECT_EQ(stored->Operand, QStringLiteral("46023"));
  EXPECT_EQ(Text(stored->Operand2), QString());
  Choose(panel->cmbOperator, QStringLiteral("Not Equal To"));
  EXPECT_EQ(stored->Operator, opNotBetween);
  EXPECT_EQ(stored->Operand2, QStringLiteral("46023.9999884259"));
  // Checking the parameter box keeps Equal to as itself (a parameter has no range).
  Choose(panel->cmbOperator, QStringLiteral("Equal to"));
  panel->chkParameter->click();
  EXPECT_EQ(stored->Operator, opEqual);
  EXPECT_TRUE(panel->cmbParameter->isVisibleTo(panel));
  EXPECT_FALSE(panel->dtpValue->isVisibleTo(panel));
  EXPECT_TRUE(Numbers.isEmpty());
}

TEST_F(SearchDefinitionTest, LabelsJoinGroupsByTheSearchOperatorAndClausesByTheOther) {
  TfrmSearch* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  Show(tool, Fleet);
  TRASVSearch* editor = tool->VisualEditor();
  ASSERT_EQ(editor->GroupCount(), 2);
  auto labels = [&] {
    QStringList r;
    for (int p = 0; p < editor->GroupCount(); ++p) {
      r << QStringLiteral("[%1]").arg(editor->GroupLabel(p)->Caption());
      for (int c = 0; c < editor->GroupPanel(p)->ClauseCount(); ++c)
        r << editor->GroupPanel(p)->ClauseLabel(c)->Caption();
    }
    return r.join(u'|');
  };
  EXPECT_EQ(labels(), QStringLiteral("[]|OR|OR|OR|OR|OR||[AND NOT]|OR|OR|OR|OR|OR|OR|"));
  // The search operator changed on the Attributes page flips every label.
  tool->pgcDetail->SetActivePage(tool->TabSheet2);
  Choose(tool->cmbSearchOperator, QStringLiteral("OR"));
  tool->edtObjKey->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(DM->GetObjIntVal(SearchClass, Fleet, fkOperator), search::OperatorOr);
  EXPECT_EQ(labels(), QStringLiteral("[]|AND|AND|AND|AND|AND||[OR NOT]|AND|AND|AND|AND|AND|AND|"));
  // NOT toggled on the second group is stored and relabelled.
  TRASVGroup* second = editor->GroupPanel(1);
  EXPECT_TRUE(second->chkNot->Checked());
  second->chkNot->click();
  EXPECT_EQ(DM->GetObjChildIntVal(SearchClass, Fleet, fkGroupNot, 1), 0);
  EXPECT_EQ(editor->GroupLabel(1)->Caption(), QStringLiteral("OR "));
  editor->GroupPanel(0)->chkNot->click();
  EXPECT_EQ(editor->GroupLabel(0)->Caption(), QStringLiteral("NOT"));
}

// Lock, build two groups by drops (one clause reached through two
// reference-subset facts), Save: the define carries the counts and the path,
// and another session reads them back; a refused define keeps the panels.
// A number operand typed with the user's group separators is saved as the
// number meant, in the user's decimal separator. Nothing is saved: the
// next test begins with the search empty.
TEST_F(SearchDefinitionTest, ANumberTypedWithGroupSeparatorsIsSavedAsTheNumberMeant) {
  TfrmSearch* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  Show(tool, SpareVessels);
  TRASVSearch* editor = tool->VisualEditor();
  DropFact(tool, FactNode(tool, {"CrewSize"}), editor->viewport(), {300, 300});
  DropFact(tool, FactNode(tool, {"Tonnage"}), editor->GroupPanel(0)->ClausePanel(0));
  ASSERT_EQ(editor->GroupPanel(0)->ClauseCount(), 2);
  TRASVClause* clauses[] = {editor->GroupPanel(0)->ClausePanel(0), editor->GroupPanel(0)->ClausePanel(1)};
  const struct {
    QLocale::Language Language;
    QLocale::Country Country;
    int Clause;  // 0 the crew's size (a whole number), 1 the tonnage
    const char* Typed;
    const char* Saved;
  } rows[] = {
      {QLocale::English, QLocale::UnitedKingdom, 0, "1,000", "1000"},
      {QLocale::English, QLocale::UnitedKingdom, 1, "1,250.5", "1250.5"},
      {QLocale::English, QLocale::UnitedKingdom, 1, "2.5", "2.5"},
      {QLocale::German, QLocale::Germany, 1, "1.250,5", "1250.5"},
      {QLocale::German, QLocale::Germany, 1, "2,5", "2.5"},
      {QLocale::German, QLocale::Germany, 0, "1.000", "1000"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Typed);
    QLocale::setDefault(QLocale(r.Language, r.Country));
    TRASVClause* clause = clauses[r.Clause];
    clause->edtValue->setFocus();
    clause->edtValue->selectAll();
    QTest::keyClicks(clause->edtValue, QLatin1String(r.Typed));
    tool->tvFacts->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(Clause(SpareVessels, 0, r.Clause)->Operand, QLatin1String(r.Saved));
  }
  // An "In" list of tonnages (an operator a stored search may hold): where a comma both separates the
  // numbers and groups thousands, a grouped number is refused by name, not read as two (1,000 as 1 and 0).
  ASSERT_TRUE(DM->SetSubChildObjVal(SearchClass, SpareVessels, fkClauseOperator, 0, 1, 14, {}));
  editor->LoadSearch();
  TRASVClause* tonnage = editor->GroupPanel(0)->ClausePanel(1);
  ASSERT_NE(tonnage->edtValue, nullptr);
  ASSERT_EQ(tonnage->cmbOperator->Text(), QStringLiteral("In"));
  const struct {
    QLocale::Language Language;
    QLocale::Country Country;
    const char* Typed;
    const char* Saved;    // null: refused
    const char* Refused;  // the item the refusal names
  } lists[] = {
      {QLocale::English, QLocale::UnitedStates, "1,000, 3.5", nullptr, "1,000"},
      {QLocale::English, QLocale::UnitedKingdom, "3.5, 2,500", nullptr, "2,500"},
      {QLocale::English, QLocale::UnitedKingdom, "1,250.75", nullptr, "1,250.75"},
      {QLocale::English, QLocale::UnitedKingdom, "1000, 3.5", "1000, 3.5", nullptr},
      {QLocale::English, QLocale::UnitedStates, "1,2,3", "1, 2, 3", nullptr},
      {QLocale::English, QLocale::UnitedStates, "3.5,100", "3.5, 100", nullptr},
      {QLocale::German, QLocale::Germany, "1.000; 3,5", "1000, 3.5", nullptr},
  };
  for (const auto& l : lists) {
    SCOPED_TRACE(l.Typed);
    QLocale::setDefault(QLocale(l.Language, l.Country));
    const QString before = Clause(SpareVessels, 0, 1)->Operand;
    Shown.clear();
    tonnage->edtValue->setFocus();
    tonnage->edtValue->selectAll();
    QTest::keyClicks(tonnage->edtValue, QLatin1String(l.Typed));
    tool->tvFacts->setFocus();
    QApplication::processEvents();
    if (l.Saved) {
      EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
      EXPECT_EQ(Clause(SpareVessels, 0, 1)->Operand, QLatin1String(l.Saved));
    } else {
      ASSERT_EQ(Shown.size(), 1);
      EXPECT_TRUE(Shown.first().contains(QStringLiteral("'%1' could be one number or two").arg(QLatin1String(l.Refused))))
          << Shown.first().toStdString();
      EXPECT_TRUE(Shown.first().contains(QStringLiteral("Tonnage"))) << Shown.first().toStdString();
      EXPECT_EQ(Clause(SpareVessels, 0, 1)->Operand, before);
      tonnage->edtValue->SetText(QString());  // mended
      tool->tvFacts->setFocus();
      QApplication::processEvents();
    }
  }
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
}

// Operands typed as each locale writes them: a date with one or two digits for day and month and a
// two- or four-digit year, a decimal with the locale's separator; saved and read back by a second session.
// Slips: the date edit's sections cutting "17.12.2026" or "10/12/25" into the wrong parts, and a text
// that is no number (or a fraction for whole numbers) stored as typed, to fail only when the search runs.
class SearchTypedOperandsTest : public SearchDefinitionTest {};  // a server of its own: the spare search is saved

TEST_F(SearchTypedOperandsTest, DatesAndDecimalsTypedAsEachLocaleWritesThemAreSavedOrRefusedByName) {
  struct Case {
    QLocale Locale;
    std::vector<std::pair<const char*, QDate>> Dates;
    const char* Decimal;
  };
  const Case cases[] = {
      {QLocale(QLocale::German, QLocale::Germany),
       {{"1.2.26", {2026, 2, 1}}, {"3.4.70", {1970, 4, 3}}, {"17.12.2026", {2026, 12, 17}}},
       "3,5"},
      {QLocale(QLocale::English, QLocale::UnitedKingdom), {{"1/2/2026", {2026, 2, 1}}, {"10/12/25", {2025, 12, 10}}}, "3.5"},
      {QLocale(QLocale::English, QLocale::UnitedStates), {{"2/1/2026", {2026, 2, 1}}, {"12/10/25", {2025, 12, 10}}}, "3.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Locale.name().toStdString());
    QLocale::setDefault(c.Locale);
    TfrmSearch* tool = Open();
    ASSERT_NE(tool, nullptr);
    Lock(tool);
    Show(tool, SpareVessels);
    TRASVSearch* editor = tool->VisualEditor();
    if (editor->GroupCount() == 0) {  // the first locale adds the clauses; the others find them saved
      DropFact(tool, FactNode(tool, {"Tonnage"}), editor->viewport(), {300, 300});
      DropFact(tool, FactNode(tool, {"Launched"}), editor->GroupPanel(0)->ClausePanel(0));
      DropFact(tool, FactNode(tool, {"CrewSize"}), editor->GroupPanel(0)->ClausePanel(1));
    }
    ASSERT_EQ(editor->GroupPanel(0)->ClauseCount(), 3);
    TRASVClause* tonnage = editor->GroupPanel(0)->ClausePanel(0);
    TRASVClause* launched = editor->GroupPanel(0)->ClausePanel(1);
    TRASVClause* crew = editor->GroupPanel(0)->ClausePanel(2);
    // A decimal where the fact holds whole numbers: refused, not stored as a fraction.
    Shown.clear();
    const QString half = QLocale().toString(2.5);
    const QString crewBefore = Text(Clause(SpareVessels, 0, 2)->Operand);
    crew->edtValue->setFocus();
    crew->edtValue->selectAll();
    QTest::keyClicks(crew->edtValue, half);
    tool->tvFacts->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(Shown, QStringList{QStringLiteral("Error: the value compared with CrewSize is a whole number, for "
                                                "example 25: '%1' is not one.")
                                     .arg(half)});
    EXPECT_EQ(Text(Clause(SpareVessels, 0, 2)->Operand), crewBefore);
    crew->edtValue->selectAll();
    QTest::keyClicks(crew->edtValue, QStringLiteral("12"));
    ASSERT_NE(tonnage->edtValue, nullptr);
    ASSERT_NE(launched->dtpValue, nullptr);
    // A text that is no number: refused by name, kept in its edit with the cursor; nothing stored.
    const QString before = Clause(SpareVessels, 0, 0)->Operand;
    Shown.clear();
    tonnage->edtValue->setFocus();
    tonnage->edtValue->selectAll();
    QTest::keyClicks(tonnage->edtValue, QStringLiteral("3,5 t"));
    tool->tvFacts->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(Shown, QStringList{QStringLiteral("Error: the value compared with Tonnage is a number, for example %1: "
                                                "'3,5 t' is not one.")
                                     .arg(rtl::NumberExampleText(QStringLiteral("19.3")))});
    EXPECT_EQ(Clause(SpareVessels, 0, 0)->Operand, before);
    EXPECT_EQ(tonnage->edtValue->Text(), QStringLiteral("3,5 t"));
    EXPECT_EQ(QApplication::focusWidget(), tonnage->edtValue);
    // Mended by the next keys.
    Shown.clear();
    tonnage->edtValue->selectAll();
    QTest::keyClicks(tonnage->edtValue, QLatin1String(c.Decimal));
    tool->tvFacts->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
    EXPECT_EQ(Clause(SpareVessels, 0, 0)->Operand, DayText(3.5));
    for (const auto& [typed, date] : c.Dates) {
      SCOPED_TRACE(typed);
      launched->dtpValue->setFocus();
      for (QChar key : QString::fromLatin1(typed)) QTest::keyClicks(launched->dtpValue, QString(key));
      tool->tvFacts->setFocus();
      QApplication::processEvents();
      EXPECT_EQ(launched->dtpValue->date(), date);
      EXPECT_EQ(Clause(SpareVessels, 0, 1)->Operand, DayText(rtl::FromQDate(date)));
    }
    // A text that makes no date: refused by name, the clause keeps its day.
    Shown.clear();
    launched->dtpValue->setFocus();
    QTest::keyClicks(launched->dtpValue, QStringLiteral("31"));
    QTest::keyClicks(launched->dtpValue, c.Locale.dateFormat(QLocale::ShortFormat).mid(2, 1));
    QTest::keyClicks(launched->dtpValue, QStringLiteral("2"));
    tool->tvFacts->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(Shown.size(), 1) << Shown.join(u'|').toStdString();
    EXPECT_EQ(Clause(SpareVessels, 0, 1)->Operand, DayText(rtl::FromQDate(c.Dates.back().second)));
    Shown.clear();
    Window->btnCommit->click();
    ASSERT_EQ(Saved(), 1) << FormText().toStdString() << Shown.join(u'|').toStdString();
    WireSession other;
    std::string error;
    ASSERT_TRUE(other.Login(*FServer, "reader", error)) << error;
    std::vector<nqw::wire::Value> out;
    ASSERT_EQ(other.Call("KVO_GetFullSearchEx4",
                         {W::Int(other.SessionId), W::Int(SpareVessels), W::Text("RES_NULL"), W::Int(0)}, &out, &error),
              0)
        << error;
    other.Logout();
    ASSERT_GT(out.size(), 19u);
    ASSERT_EQ(out.at(19).Size(), 3u);
    EXPECT_EQ(QString::fromStdString(std::string(out.at(19).At(2).Text())), QStringLiteral("12"));
    EXPECT_EQ(QString::fromStdString(std::string(out.at(19).At(0).Text())), DayText(3.5));
    EXPECT_EQ(QString::fromStdString(std::string(out.at(19).At(1).Text())), DayText(rtl::FromQDate(c.Dates.back().second)));
    ReleaseEdits();
    CloseMainWindow();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
}

TEST_F(SearchDefinitionTest, ASearchBuiltByDropsIsSavedAndReadBackWithItsPath) {
  TfrmSearch* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  Show(tool, SpareVessels);
  TRASVSearch* editor = tool->VisualEditor();
  DropFact(tool, FactNode(tool, {"CrewSize"}), editor->viewport(), {300, 300});
  ASSERT_EQ(editor->GroupCount(), 1);
  TRASVClause* size = editor->GroupPanel(0)->ClausePanel(0);
  ASSERT_NE(size->edtValue, nullptr);
  size->edtValue->setFocus();
  QTest::keyClicks(size->edtValue, QStringLiteral("12"));
  tool->tvFacts->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(Clause(SpareVessels, 0, 0)->Operand, QStringLiteral("12"));
  // Onto the clause panel: the fact joins its group.
  DropFact(tool, FactNode(tool, {"CrewMembers", "CrewSailor", "Certificates", "Grade"}),
           editor->GroupPanel(0)->ClausePanel(0));
  ASSERT_EQ(editor->GroupCount(), 1);
  ASSERT_EQ(editor->GroupPanel(0)->ClauseCount(), 2);
  EXPECT_EQ(Clause(SpareVessels, 0, 1)->FactKey, Grade);
  EXPECT_EQ(Clause(SpareVessels, 0, 1)->BinRefs(), QList<int>({CrewMembers, Certificates}));
  TRASVClause* grade = editor->GroupPanel(0)->ClausePanel(1);
  grade->edtValue->setFocus();
  QTest::keyClicks(grade->edtValue, QStringLiteral("3"));
  tool->tvFacts->setFocus();
  QApplication::processEvents();
  // A reference-subset fact itself adds nothing.
  DropFact(tool, FactNode(tool, {"CrewMembers"}), editor->viewport(), {300, 400});
  EXPECT_EQ(editor->GroupCount(), 1);
  DropFact(tool, FactNode(tool, {"HomePort"}), editor->viewport(), {300, 400});
  ASSERT_EQ(editor->GroupCount(), 2);
  EXPECT_EQ(editor->GroupLabel(1)->Caption(), QStringLiteral("AND "));
  TRASVClause* port = editor->GroupPanel(1)->ClausePanel(0);
  port->edtValue->setFocus();
  QTest::keyClicks(port->edtValue, QStringLiteral("Lisbon"));
  port->cmbOperator->setFocus();  // leaving the edit writes it
  QApplication::processEvents();
  Choose(port->cmbOperator, QStringLiteral("Starts With"));

  const qsizetype mark = FServer->CallLog().size();
  Window->btnCommit->click();
  ASSERT_EQ(Saved(), 1) << Shown.join(u'|').toStdString();
  const QStringList defines = Calls(mark, QStringLiteral("KVO_DefineSearchEx2"));
  ASSERT_EQ(defines.size(), 1) << FServer->CallLog().mid(mark).join(u'\n').toStdString();
  for (const char* part : {" 15=2 ", " 16=[2] ", " 18=3 ", " 19=[2,1] ", " 26=2 ", " 28=[16715,16722] "})
    EXPECT_TRUE(defines[0].contains(QLatin1String(part))) << part << " in " << defines[0].toStdString();

  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "reader", error)) << error;
  std::vector<nqw::wire::Value> out;
  ASSERT_EQ(other.Call("KVO_GetFullSearchEx4",
                       {W::Int(other.SessionId), W::Int(SpareVessels), W::Text("RES_NULL"), W::Int(0)}, &out, &error),
            0)
      << error;
  ASSERT_GT(out.size(), 24u);
  auto ints = [&](size_t i) {
    QList<int> r;
    for (size_t k = 0; k < out.at(i).Size(); ++k) r << out.at(i).At(k).Int();
    return r;
  };
  EXPECT_EQ(out.at(12).Int, 2);                                               // groups
  EXPECT_EQ(ints(16), QList<int>({CrewSize, Grade, HomePort}));               // clause facts
  EXPECT_EQ(ints(17), QList<int>({opEqual, opEqual, opStartsWith}));          // operators
  EXPECT_EQ(out.at(19).At(0).Text(), "12");
  EXPECT_EQ(out.at(19).At(2).Text(), "Lisbon");
  EXPECT_EQ(ints(24), QList<int>({CrewMembers, Certificates}));               // the path, outermost first
  // After the commit the editor shows the saved search.
  ASSERT_EQ(editor->GroupCount(), 2);
  EXPECT_EQ(editor->GroupPanel(0)->ClausePanel(0)->edtValue->Text(), QStringLiteral("12"));

  // A define refused by the server: nothing stored, the panels and the edit stay.
  Lock(tool);
  Show(tool, SpareVessels);
  DropFact(tool, FactNode(tool, {"Seaworthy"}), editor->GroupPanel(1));
  ASSERT_EQ(editor->GroupPanel(1)->ClauseCount(), 2);
  editor->GroupPanel(1)->ClausePanel(1)->rdbTrue->click();
  QString refusal;
  ASSERT_EQ(DIAG_FailNext(QStringLiteral("KVO_DefineSearchEx2"), 1, QStringLiteral("Refused by the test"), refusal), 0);
  Window->btnCommit->click();
  EXPECT_EQ(Saved(), 0);
  EXPECT_TRUE(FormText().contains(QStringLiteral("Refused by the test"))) << FormText().toStdString();
  EXPECT_TRUE(DM->IsModified(SearchClass, SpareVessels));
  ASSERT_EQ(editor->GroupCount(), 2);
  EXPECT_EQ(editor->GroupPanel(1)->ClauseCount(), 2);
  out.clear();
  ASSERT_EQ(other.Call("KVO_GetFullSearchEx4",
                       {W::Int(other.SessionId), W::Int(SpareVessels), W::Text("RES_NULL"), W::Int(0)}, &out, &error),
            0);
  EXPECT_EQ(out.at(14).Int, 3);  // still three clauses
  other.Logout();
}

TEST_F(SearchDefinitionTest, AReferenceClauseComparesWithAParameterOfItsClass) {
  TfrmSearch* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  Show(tool, NewVessels);
  TRASVSearch* editor = tool->VisualEditor();
  // The rig's class is static: its objects are offered and the box starts unchecked.
  DropFact(tool, FactNode(tool, {"VesselRig"}), editor->viewport(), {300, 300});
  TRASVClause* rig = editor->GroupPanel(0)->ClausePanel(0);
  EXPECT_EQ(Items(rig->cmbValue), QStringList({"Brig", "Schooner", "Sloop"}));
  EXPECT_FALSE(rig->chkParameter->Checked());
  Choose(rig->cmbValue, QStringLiteral("Schooner"));
  EXPECT_EQ(Clause(NewVessels, 0, 0)->Operand, QStringLiteral("2"));
  // The captain's class is not: nothing to pick, so the clause starts with a parameter.
  DropFact(tool, FactNode(tool, {"Captain"}), editor->GroupPanel(0));
  ASSERT_EQ(editor->GroupCount(), 1);
  ASSERT_EQ(editor->GroupPanel(0)->ClauseCount(), 2);
  TRASVClause* captain = editor->GroupPanel(0)->ClausePanel(1);
  EXPECT_TRUE(captain->chkParameter->Checked());
  EXPECT_TRUE(captain->cmbParameter->isVisibleTo(captain));
  EXPECT_FALSE(captain->cmbValue->isVisibleTo(captain));
  EXPECT_FALSE(captain->ParametersLoaded());
  captain->cmbParameter->showPopup();  // the list is fetched on the first drop-down
  captain->cmbParameter->hidePopup();
  EXPECT_TRUE(captain->ParametersLoaded());
  EXPECT_EQ(Items(captain->cmbParameter), QStringList({"SkipperOnDuty", "StandbySkipper"}));
  Choose(captain->cmbParameter, QStringLiteral("StandbySkipper"));
  EXPECT_EQ(Clause(NewVessels, 0, 1)->Parameter, StandbySkipper);
  EXPECT_EQ(Text(Clause(NewVessels, 0, 1)->Operand), QString());
  // The rig clause takes a parameter by its box: the value editor goes, the parameter is none yet.
  rig->chkParameter->click();
  EXPECT_TRUE(rig->cmbParameter->isVisibleTo(rig));
  EXPECT_FALSE(rig->cmbValue->isVisibleTo(rig));
  EXPECT_EQ(Clause(NewVessels, 0, 0)->Parameter, 0);
  EXPECT_TRUE(tool->ValidateChanges());
  // A stored parameter is shown as the only item until the list is fetched.
  Show(tool, Fleet);
  TRASVClause* stored = editor->GroupPanel(1)->ClausePanel(0);
  EXPECT_EQ(stored->FactKey(), Captain);
  EXPECT_EQ(Items(stored->cmbParameter), QStringList({"SkipperOnDuty"}));
  EXPECT_EQ(stored->cmbParameter->ItemIndex(), 0);
}

// Dragging a clause panel onto the fact tree removes the clause; the editor
// is built again, as a fresh build would place it.
TEST_F(SearchDefinitionTest, APanelDraggedBackOntoTheFactTreeIsRemoved) {
  TfrmSearch* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  Show(tool, Fleet);
  TRASVSearch* editor = tool->VisualEditor();
  ASSERT_EQ(editor->GroupPanel(0)->ClauseCount(), 6);
  auto facts = [&](int g) {
    QList<int> r;
    for (int c = 0; c < editor->GroupPanel(g)->ClauseCount(); ++c) r << editor->GroupPanel(g)->ClausePanel(c)->FactKey();
    return r;
  };
  auto places = [&] {
    QList<QRect> r;
    for (int g = 0; g < editor->GroupCount(); ++g) {
      r << editor->GroupPanel(g)->geometry() << editor->GroupLabel(g)->geometry();
      for (int c = 0; c < editor->GroupPanel(g)->ClauseCount(); ++c)
        r << editor->GroupPanel(g)->ClausePanel(c)->geometry() << editor->GroupPanel(g)->ClauseLabel(c)->geometry();
    }
    return r;
  };
  TRASVClause* middle = editor->GroupPanel(0)->ClausePanel(2);
  ASSERT_EQ(middle->FactKey(), CrewSize);
  MouseDrag(middle, {2, 2}, tool->tvFacts->viewport(), {20, 20});
  QApplication::processEvents();
  EXPECT_EQ(facts(0), QList<int>({VesselName, Seaworthy, Launched, VoyageTime, VesselRig}));
  EXPECT_EQ(Clause(Fleet, 0, 2)->FactKey, Launched);
  const QList<QRect> afterRemoval = places();
  editor->LoadSearch();
  EXPECT_EQ(places(), afterRemoval);
  EXPECT_EQ(editor->GroupPanel(0)->ClausePanel(2)->geometry().top(),
            34 + 2 * (editor->GroupPanel(0)->ClausePanel(0)->height() + editor->GroupPanel(0)->ClauseLabel(0)->height() + 10));
  EXPECT_EQ(editor->GroupPanel(0)->ClauseLabel(4)->Caption(), QString());

  // A group dragged away goes with its clauses; the other group keeps its real index.
  MouseDrag(editor->GroupPanel(0), {2, 28}, tool->tvFacts->viewport(), {20, 20});
  QApplication::processEvents();
  ASSERT_EQ(editor->GroupCount(), 1);
  EXPECT_EQ(editor->GroupPanel(0)->GroupIndex(), 0);
  EXPECT_EQ(facts(0).first(), Captain);
  EXPECT_EQ(editor->GroupLabel(0)->Caption(), QStringLiteral("NOT"));
  EXPECT_EQ(DM->GetObjIntVal(SearchClass, Fleet, fkGroupCount), 1);
  // The last clause of a group dragged away removes the group too.
  Show(tool, GhostVessels);
  MouseDrag(editor->GroupPanel(0)->ClausePanel(0), {2, 2}, tool->tvFacts->viewport(), {20, 20});
  MouseDrag(editor->GroupPanel(0)->ClausePanel(0), {2, 2}, tool->tvFacts->viewport(), {20, 20});
  QApplication::processEvents();
  EXPECT_EQ(editor->GroupCount(), 0);
  EXPECT_EQ(DM->GetObjIntVal(SearchClass, GhostVessels, fkGroupCount), 0);
}

// Without the lock nothing is dropped, dragged away or toggled.
TEST_F(SearchDefinitionTest, AnUnlockedToolLetsNothingChange) {
  TfrmSearch* tool = Open();
  ASSERT_NE(tool, nullptr);
  Show(tool, Fleet);
  TRASVSearch* editor = tool->VisualEditor();
  const qsizetype mark = FServer->CallLog().size();
  DropFact(tool, FactNode(tool, {"CrewSize"}), editor->GroupPanel(0));
  EXPECT_EQ(editor->GroupPanel(0)->ClauseCount(), 6);
  MouseDrag(editor->GroupPanel(0)->ClausePanel(0), {2, 2}, tool->tvFacts->viewport(), {20, 20});
  QApplication::processEvents();
  EXPECT_EQ(editor->GroupPanel(0)->ClauseCount(), 6);
  editor->GroupPanel(0)->chkNot->click();  // read-only: the click does not take
  EXPECT_FALSE(editor->GroupPanel(0)->chkNot->Checked());
  EXPECT_EQ(DM->GetObjChildIntVal(SearchClass, Fleet, fkGroupNot, 0), 0);
  EXPECT_FALSE(DM->IsModified(SearchClass, Fleet));
  EXPECT_TRUE(Calls(mark, QStringLiteral("KVO_LockObject")).isEmpty());
  EXPECT_TRUE(editor->GroupPanel(0)->ClausePanel(2)->edtValue->ReadOnly());
}

// Another session holds the search: a chosen operator, a typed value and a
// drop are refused and the stored values are shown again.
TEST_F(SearchDefinitionTest, ASearchAnotherSessionHoldsShowsItsStoredValuesAgain) {
  TfrmSearch* tool = Open();
  ASSERT_NE(tool, nullptr);
  WireSession holder;
  std::string error;
  ASSERT_TRUE(holder.Login(*FServer, "reader", error)) << error;
  std::vector<nqw::wire::Value> out;
  ASSERT_EQ(holder.Call("KVO_LockObject", {W::Int(holder.OperatorId), W::Int(SearchClass), W::Int(Fleet)}, &out), 0)
      << holder.ErrorText();
  Lock(tool);
  Show(tool, Fleet);
  TRASVSearch* editor = tool->VisualEditor();
  TRASVClause* size = editor->GroupPanel(0)->ClausePanel(2);
  Shown.clear();
  Choose(size->cmbOperator, QStringLiteral("Less Than"));
  EXPECT_EQ(size->cmbOperator->Text(), QStringLiteral("Greater Than"));
  EXPECT_EQ(Clause(Fleet, 0, 2)->Operator, opGreater);
  EXPECT_EQ(size->PendingTag(), 0);
  EXPECT_FALSE(Shown.isEmpty());  // the server's refusal is said
  size->edtValue->setFocus();
  QTest::keyClicks(size->edtValue, QStringLiteral("7"));
  tool->tvFacts->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(size->edtValue->Text(), QStringLiteral("10"));
  EXPECT_EQ(Clause(Fleet, 0, 2)->Operand, QStringLiteral("10"));
  DropFact(tool, FactNode(tool, {"Tonnage"}), editor->GroupPanel(0));
  EXPECT_EQ(editor->GroupPanel(0)->ClauseCount(), 6);
  EXPECT_FALSE(DM->IsModified(SearchClass, Fleet));
  holder.Logout();
}

// Bad operands: each row edits one clause of Fleet and checks what is stored and said.
TEST_F(SearchDefinitionTest, BadOperandsAreRefusedWithAMessageAndLoseNothing) {
  TfrmSearch* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  Show(tool, Fleet);
  TRASVSearch* editor = tool->VisualEditor();
  TRASVClause* voyage = editor->GroupPanel(0)->ClausePanel(4);
  TRASVClause* launched = editor->GroupPanel(0)->ClausePanel(3);
  ASSERT_EQ(voyage->FactKey(), VoyageTime);
  ASSERT_EQ(launched->FactKey(), Launched);
  EXPECT_EQ(voyage->edtValue->Text(), FormatPeriod(0.5));
  const struct {
    const char* Name;
    std::function<void()> Edit;
    std::function<void()> Check;
    QList<int> Messages;
  } rows[] = {
      {"a duration that is no period",
       [&] {
         voyage->edtValue->setFocus();
         voyage->edtValue->selectAll();
         QTest::keyClicks(voyage->edtValue, QStringLiteral("xyz"));
         tool->tvFacts->setFocus();
       },
       [&] {
         EXPECT_EQ(Clause(Fleet, 0, 4)->Operand, QStringLiteral("0.5"));
         EXPECT_EQ(voyage->edtValue->Text(), FormatPeriod(0.5));
         EXPECT_EQ(voyage->PendingTag(), 0);
       },
       {40973}},
      {"a period in days and hours",
       [&] {
         voyage->edtValue->setFocus();
         voyage->edtValue->selectAll();
         QTest::keyClicks(voyage->edtValue, QStringLiteral("1d 12h"));
         tool->tvFacts->setFocus();
       },
       [&] { EXPECT_EQ(Clause(Fleet, 0, 4)->Operand, QStringLiteral("1.5")); },
       {}},
      {"a date emptied under Less Than",
       [&] {
         Choose(launched->cmbOperator, QStringLiteral("Less Than"));
         launched->dtpValue->setFocus();
         launched->dtpValue->setDateTime(rtl::ToQDateTime(0));
         tool->tvFacts->setFocus();
       },
       [&] {
         EXPECT_EQ(Clause(Fleet, 0, 3)->Operator, opLess);
         EXPECT_EQ(Text(Clause(Fleet, 0, 3)->Operand), QString());
       },
       {}},
      {"Equal to chosen without a date: the range stays empty",
       [&] { Choose(launched->cmbOperator, QStringLiteral("Equal to")); },
       [&] {
         EXPECT_EQ(Clause(Fleet, 0, 3)->Operator, opBetween);
         EXPECT_EQ(Text(Clause(Fleet, 0, 3)->Operand), QString());
         EXPECT_EQ(Text(Clause(Fleet, 0, 3)->Operand2), QString());
       },
       {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Name);
    Numbers.clear();
    Shown.clear();
    r.Edit();
    QApplication::processEvents();
    r.Check();
    EXPECT_EQ(Numbers, r.Messages) << Shown.join(u'|').toStdString();
  }
  // The search is not left with a date clause that has no date; a date given again lets it go.
  Shown.clear();
  EXPECT_FALSE(tool->ValidateChanges());
  EXPECT_EQ(Shown, QStringList{QStringLiteral("Invalid Clause Operand or Parameter")});
  QApplication::processEvents();  // the box gives the window its activation back before the next click
  launched->dtpValue->setFocus();
  launched->dtpValue->setDateTime(QDateTime(QDate(2026, 1, 2), QTime(9, 30)));
  tool->tvFacts->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(Clause(Fleet, 0, 3)->Operand, QStringLiteral("46024"));
  EXPECT_EQ(Clause(Fleet, 0, 3)->Operand2, QStringLiteral("46024.9999884259"));
  EXPECT_TRUE(tool->ValidateChanges());
  // A clause whose fact is gone says so and shows nothing else, whole in the editor the user narrows to
  // some 270 px beside the fact tree.
  Numbers.clear();
  tool->pgcDetail->SetActivePage(tool->tsClauses);
  QApplication::processEvents();
  Show(tool, GhostVessels);
  const int splitterWidth = tool->splSearchDefinition->width();
  tool->splSearchDefinition->setSizes({splitterWidth - 275, 275});
  QApplication::processEvents();
  ASSERT_LE(editor->viewport()->width(), 275);
  EXPECT_TRUE(Numbers.isEmpty()) << Numbers.size() << " " << Shown.join(u'|').toStdString();
  TRASVClause* ghost = editor->GroupPanel(0)->ClausePanel(0);
  EXPECT_EQ(ghost->lblFact->Caption(),
            QStringLiteral("This clause names fact 16799, which no longer exists: drag the clause onto the fact "
                           "list to remove it from the search."));
  EXPECT_EQ(ghost->cmbOperator, nullptr);
  // Shown whole: every wrapped line inside the label, the label inside the clause and the clause inside the
  // part of the editor the window shows.
  TLabel* words = ghost->lblFact;
  EXPECT_TRUE(words->wordWrap());
  EXPECT_GE(words->height(), words->heightForWidth(words->width()));
  EXPECT_GE(words->width(), words->minimumSizeHint().width());
  EXPECT_TRUE(ghost->rect().contains(words->geometry())) << ghost->width() << " " << words->geometry().right();
  EXPECT_GE(ghost->ContentWidth(), words->geometry().right() + 1);
  const QRect inView(ghost->mapTo(editor->viewport(), QPoint(0, 0)), ghost->size());
  EXPECT_LE(inView.right(), editor->viewport()->width() - 1) << "the clause runs past the editor's right edge";
}

TEST_F(SearchDefinitionTest, EveryEditorKindShowsItsStoredValueAndTheExpressionDialogWritesOnOk) {
  TfrmSearch* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  Show(tool, Fleet);
  TRASVSearch* editor = tool->VisualEditor();
  auto panel = [&](int g, int c) { return editor->GroupPanel(g)->ClausePanel(c); };
  EXPECT_EQ(panel(0, 0)->cmbOperator->Text(), QStringLiteral("Sounds Like"));
  EXPECT_EQ(panel(0, 0)->edtValue->Text(), QStringLiteral("Endevour"));
  EXPECT_TRUE(panel(0, 1)->rdbTrue->Checked());
  EXPECT_FALSE(panel(0, 1)->rdbFalse->Checked());
  EXPECT_EQ(panel(0, 3)->cmbOperator->Text(), QStringLiteral("Equal to"));
  EXPECT_EQ(panel(0, 3)->dtpValue->date(), QDate(2026, 1, 1));
  EXPECT_EQ(panel(0, 5)->cmbValue->Text(), QStringLiteral("Schooner"));
  EXPECT_EQ(panel(1, 1)->cmbOperator->Text(), QStringLiteral("In Record"));
  EXPECT_EQ(panel(1, 4)->lblWarning->Caption(),
            QStringLiteral("* The fact type (2) does not match the storage type (3) - search may perform poorly"));
  EXPECT_EQ(panel(1, 4)->height(), 63);
  EXPECT_EQ(panel(1, 5)->cmbOperator->Text(), QStringLiteral("Matches Starts With"));
  EXPECT_EQ(panel(1, 6)->ValueEditor(), nullptr);  // a memo fact: Null or Not Null only
  // Boolean: False is written as "0" at once.
  panel(0, 1)->rdbFalse->click();
  EXPECT_EQ(Clause(Fleet, 0, 1)->Operand, QStringLiteral("0"));
  // The expression: no operator, no parameter box; Cancel writes nothing, OK writes at once.
  TRASVClause* rating = panel(1, 2);
  EXPECT_FALSE(rating->cmbOperator->isVisibleTo(rating));
  EXPECT_FALSE(rating->chkParameter->isVisibleTo(rating));
  for (int answer : {int(mrCancel), int(mrOk)}) {
    SCOPED_TRACE(answer);
    QString caption;
    OnExpression = [&](TQvafrmExpressionEditor& dialog) {
      caption = dialog.windowTitle();
      dialog.Memo()->SetText(QStringLiteral("[CrewSize] > 6"));
      return answer;
    };
    rating->btnExpression->click();
    EXPECT_TRUE(caption.contains(QStringLiteral("Rating"))) << caption.toStdString();
    EXPECT_EQ(Clause(Fleet, 1, 2)->Operand,
              answer == mrOk ? QStringLiteral("[CrewSize] > 6") : QStringLiteral("[CrewSize] > 4"));
  }
  OnExpression = nullptr;
  EXPECT_EQ(rating->mmoValue->Text(), QStringLiteral("[CrewSize] > 6"));
}

// Cancel puts the stored definition back on the page; closing the window
// with panels built goes quietly.
TEST_F(SearchDefinitionTest, CancelShowsTheStoredDefinitionAgainAndTheWindowCloses) {
  TfrmSearch* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  Show(tool, Fleet);
  TRASVSearch* editor = tool->VisualEditor();
  DropFact(tool, FactNode(tool, {"Tonnage"}), editor->GroupPanel(0));
  ASSERT_EQ(editor->GroupPanel(0)->ClauseCount(), 7);
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("search-tool-definition-dropped.png"))));
  YesAnswer = mrYes;
  Window->btnCancel->click();
  YesAnswer = mrNone;
  Activate(tool);
  EXPECT_FALSE(DM->IsClassLocked(SearchClass));
  ASSERT_EQ(editor->GroupCount(), 2);
  EXPECT_EQ(editor->GroupPanel(0)->ClauseCount(), 6);
  EXPECT_TRUE(editor->GroupPanel(0)->ClausePanel(2)->edtValue->ReadOnly());
  EXPECT_FALSE(editor->GroupPanel(0)->chkNot->isEnabled());
  tool->close();
  QApplication::processEvents();
  EXPECT_EQ(Window->ActiveConfigTool(), nullptr);
}

TEST_F(SearchDefinitionTest, Screenshots) {
  TfrmSearch* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  Show(tool, Fleet);
  FactNode(tool, {"CrewMembers", "CrewSailor", "Certificates"});
  QApplication::processEvents();
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("search-tool-definition.png"))));
  tool->VisualEditor()->verticalScrollBar()->setValue(tool->VisualEditor()->verticalScrollBar()->maximum());
  QApplication::processEvents();
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("search-tool-definition-end.png"))));
}

// Save straight from a clause's edit, which is never left: the typed value is
// written by the validation before the commit and read back elsewhere.
TEST_F(SearchDefinitionTest, AValueTypedAndSavedWithoutLeavingItsEditIsStored) {
  TfrmSearch* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  Show(tool, NewVessels);
  TRASVSearch* editor = tool->VisualEditor();
  DropFact(tool, FactNode(tool, {"CrewSize"}), editor->viewport(), {300, 300});
  ASSERT_EQ(editor->GroupCount(), 1);
  TRASVClause* size = editor->GroupPanel(0)->ClausePanel(0);
  size->edtValue->setFocus();
  QApplication::processEvents();
  QTest::keyClicks(size->edtValue, QStringLiteral("42"));
  ASSERT_EQ(size->PendingTag(), fkClauseOperand);
  const int before = Saved();
  Window->btnCommit->click();
  ASSERT_EQ(Saved(), before + 1) << Shown.join(u'|').toStdString();
  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "reader", error)) << error;
  std::vector<nqw::wire::Value> out;
  ASSERT_EQ(other.Call("KVO_GetFullSearchEx4",
                       {W::Int(other.SessionId), W::Int(NewVessels), W::Text("RES_NULL"), W::Int(0)}, &out, &error),
            0)
      << error;
  ASSERT_EQ(out.at(14).Int, 1);
  EXPECT_EQ(out.at(16).At(0).Int(), CrewSize);
  EXPECT_EQ(out.at(19).At(0).Text(), "42");
  other.Logout();
}

// A date typed into a clause's operand and Save clicked at once, the edit not left (the picker reads
// what is typed only when it ends): another session reads the day typed, in each locale's own form.
// Slip: the picker's old day stored and "successful" said while the edit shows the typing.
class SearchDateSavedAtOnceTest : public SearchDefinitionTest {};  // a server of its own: the search is saved

TEST_F(SearchDateSavedAtOnceTest, ADateTypedAndSavedWithoutLeavingItsEditIsStored) {
  const struct {
    QLocale Locale;
    const char* Typed;
    QDate Day;
  } cases[] = {{QLocale(QLocale::German, QLocale::Germany), "2.1.27", {2027, 1, 2}},
               {QLocale(QLocale::English, QLocale::UnitedStates), "1/3/27", {2027, 1, 3}},
               {QLocale(QLocale::English, QLocale::UnitedKingdom), "4/1/27", {2027, 1, 4}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Locale.name().toStdString());
    QLocale::setDefault(c.Locale);
    TfrmSearch* tool = Open();
    ASSERT_NE(tool, nullptr);
    Lock(tool);
    Show(tool, NewVessels);
    TRASVSearch* editor = tool->VisualEditor();
    if (editor->GroupCount() == 0) DropFact(tool, FactNode(tool, {"Launched"}), editor->viewport(), {300, 300});
    ASSERT_EQ(editor->GroupCount(), 1);
    TRASVClause* launched = editor->GroupPanel(0)->ClausePanel(0);
    ASSERT_NE(launched->dtpValue, nullptr);
    launched->dtpValue->setFocus();
    QApplication::processEvents();
    for (QChar key : QString::fromLatin1(c.Typed)) QTest::keyClicks(launched->dtpValue, QString(key));
    ASSERT_TRUE(launched->dtpValue->Typing());
    Shown.clear();
    const int before = Saved();
    Window->btnCommit->click();
    ASSERT_EQ(Saved(), before + 1) << Shown.join(u'|').toStdString();
    EXPECT_EQ(launched->dtpValue->date(), c.Day);
    WireSession other;
    std::string error;
    ASSERT_TRUE(other.Login(*FServer, "reader", error)) << error;
    std::vector<nqw::wire::Value> out;
    ASSERT_EQ(other.Call("KVO_GetFullSearchEx4",
                         {W::Int(other.SessionId), W::Int(NewVessels), W::Text("RES_NULL"), W::Int(0)}, &out, &error),
              0)
        << error;
    other.Logout();
    ASSERT_GT(out.size(), 19u);
    ASSERT_EQ(out.at(19).Size(), 1u);
    EXPECT_EQ(QString::fromStdString(std::string(out.at(19).At(0).Text())), DayText(rtl::FromQDate(c.Day)));
    ReleaseEdits();
    CloseMainWindow();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
}

// Another session saved the search since it was read: the drop onto a group
// reads it again, says so, and adds the clause to that group as stored now.
TEST_F(SearchDefinitionTest, ADropOnASearchSavedElsewhereMeanwhileAddsToTheNewerSearch) {
  TfrmSearch* tool = Open();
  ASSERT_NE(tool, nullptr);
  Show(tool, Fleet);
  ExecOnDb(FServer->DbFile(),
           "UPDATE objects SET last_update = last_update + 1 WHERE class_key = 7 AND object_key = 51020;"
           "UPDATE child_values SET value = 'Endeavour' WHERE class_key = 7 AND object_key = 51020 "
           "AND child_set = 2 AND row_no = 0 AND attr = 4;");
  Lock(tool);
  Numbers.clear();
  TRASVSearch* editor = tool->VisualEditor();
  DropFact(tool, FactNode(tool, {"HomePort"}), editor->GroupPanel(0));
  EXPECT_TRUE(Numbers.contains(41707)) << Shown.join(u'|').toStdString();
  ASSERT_EQ(editor->GroupCount(), 2);
  ASSERT_EQ(editor->GroupPanel(0)->ClauseCount(), 7);
  EXPECT_EQ(Clause(Fleet, 0, 0)->Operand, QStringLiteral("Endeavour"));
  EXPECT_EQ(editor->GroupPanel(0)->ClausePanel(0)->edtValue->Text(), QStringLiteral("Endeavour"));
  EXPECT_EQ(Clause(Fleet, 0, 6)->FactKey, HomePort);
  EXPECT_TRUE(DM->IsLocked(SearchClass, Fleet));
}

}  // namespace

namespace {

// A server of its own: the walk saves a clause into a starter search.
// On a server of the single-byte code page a clause's value holding a letter the page has not (the Omega)
// is refused when its edit is left, naming the clause's fact, and again by Save before anything is sent;
// the text stays for mending. Slip: the value taken and Save refused later with a message naming no field.
class SearchUncarriedTest : public SearchDefinitionTest {};  // a server of its own: a clause is added

TEST_F(SearchUncarriedTest, AClauseValueTheWireCannotCarryIsRefusedWhereItIsTyped) {
  TfrmSearch* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  Show(tool, NewVessels);
  TRASVSearch* editor = tool->VisualEditor();
  DropFact(tool, FactNode(tool, {"HomePort"}), editor->viewport(), {300, 300});
  ASSERT_EQ(editor->GroupCount(), 1);
  TRASVClause* port = editor->GroupPanel(0)->ClausePanel(0);
  const QString typed = QStringLiteral("Port \u03A9");
  const QString says = QStringLiteral("HomePort: The character \u03A9 cannot be kept: the server's code page has no such character.");
  port->edtValue->setFocus();
  QApplication::processEvents();
  TypeText(port->edtValue, typed);
  Shown.clear();
  tool->tvFacts->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(Shown, QStringList{says});
  EXPECT_EQ(port->edtValue->Text(), typed);
  EXPECT_EQ(QApplication::focusWidget(), port->edtValue);
  Shown.clear();
  const qsizetype mark = FServer->CallLog().size();
  Window->btnCommit->click();
  QApplication::processEvents();
  EXPECT_EQ(Shown, QStringList{says});
  for (const QString& call : FServer->CallLog().mid(mark))
    EXPECT_FALSE(call.startsWith(QStringLiteral("KVO_StartAdminTrans"))) << call.toStdString();
  EXPECT_EQ(port->edtValue->Text(), typed);
}

class SearchUtf8Test : public SearchDefinitionTest {};

// On a server that speaks UTF-8 a clause's value typed beyond Latin-1 is
// stored as typed and shown so again once read back. Slip: the value
// converted twice on its way (shown or stored as mojibake).
TEST_F(SearchUtf8Test, AClauseValueBeyondLatinOneIsStoredAndShownAsTyped) {
  ASSERT_TRUE(SpeakUtf8(FIni));
  TfrmSearch* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  Show(tool, NewVessels);
  TRASVSearch* editor = tool->VisualEditor();
  DropFact(tool, FactNode(tool, {"HomePort"}), editor->viewport(), {300, 300});
  ASSERT_EQ(editor->GroupCount(), 1);
  TRASVClause* port = editor->GroupPanel(0)->ClausePanel(0);
  const QString typed = QString::fromUtf8("G\xc3\xb6teborg \xe5\x93\xa5\xe5\xbe\xb7\xe5\xa0\xa1");
  port->edtValue->setFocus();
  QApplication::processEvents();
  TypeText(port->edtValue, typed);
  const int before = Saved();
  Window->btnCommit->click();
  ASSERT_EQ(Saved(), before + 1) << Shown.join(u'|').toStdString();
  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "reader", error)) << error;
  std::vector<nqw::wire::Value> out;
  ASSERT_EQ(other.Call("KVO_GetFullSearchEx4",
                       {W::Int(other.SessionId), W::Int(NewVessels), W::Text("RES_NULL"), W::Int(0)}, &out, &error),
            0)
      << error;
  ASSERT_EQ(out.at(14).Int, 1);
  EXPECT_EQ(out.at(16).At(0).Int(), HomePort);
  EXPECT_EQ(QString::fromStdString(std::string(out.at(19).At(0).Text())), typed);
  other.Logout();

  Window->btnRefresh->click();
  Show(tool, NewVessels);
  ASSERT_GE(tool->VisualEditor()->GroupCount(), 1);
  EXPECT_EQ(tool->VisualEditor()->GroupPanel(0)->ClausePanel(0)->edtValue->Text(), typed);
}

}  // namespace
