// A number kept as text has one stored form for every locale: typed in one session's locale (en_US,
// en_GB, de_DE), saved, then written again by a session in another locale that changes something
// else of the object (a search clause's operator, a prompt's mandatory flag, another cell of the
// row) and saves: a third session reads the same number back, in the one form. Slips: a search
// operand stored as "2,125" from de_DE, shown as stored to an en_US session and read again by its
// locale as 2125 (and "2.125" read by de_DE as 2125); an operand an earlier client stored with a
// comma refused as "'1,5' is not a number." in en_US for a text the user never typed.
#include <QAbstractItemView>
#include <QApplication>
#include <QLocale>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include "platform/rtl/TypedText.h"
#include "src/app/ConfigError.h"
#include "src/tools/prompt/PromptTool.h"
#include "src/tools/search/SearchDefinition.h"
#include "src/tools/search/SearchTool.h"
#include "support/WireSession.h"
#include "tools/classdata/ClassToolServerTest.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

using W = WireSession;

// The starter data: the search "Fleet" with a Tonnage (decimal) clause, the prompt FreightRate (a
// Double), the Fitting Hinge with its Weight (decimal) and Pieces (integer).
constexpr int SearchClass = 7, Fleet = 51020, Tonnage = 16706;
constexpr int PromptClass = 31, FreightRate = 102;
constexpr int FittingClass = 1522, Hinge = 1, FittingWeight = 15221;

const QLocale American(QLocale::English, QLocale::UnitedStates), British(QLocale::English, QLocale::UnitedKingdom),
    German(QLocale::German, QLocale::Germany);

class StoredNumbersTest : public ClassToolServerTest {
 protected:
  static void SetUpTestSuite() {
    StartServer({});
    if (HasFatalFailure()) return;
    AddUser(FServer->DbFile(), "reader", 1);
  }
  void SetUp() override {
    ClassToolServerTest::SetUp();
    RegisterSearchTool();
    RegisterPromptTool();
  }
  void TearDown() override {
    ClassToolServerTest::TearDown();
    RegisterToolWindow(SearchClass, {});
    RegisterToolWindow(PromptClass, {});
    QLocale::setDefault(QLocale::c());
  }

  // A session of its own in the locale, with the tool of the class open and locked.
  template <typename Tool>
  Tool* Session(const QLocale& locale, int classKey) {
    QLocale::setDefault(locale);
    ReleaseEdits();
    CloseMainWindow();
    PrepareLogin();
    if (HasFatalFailure()) return nullptr;
    Start();
    if (HasFatalFailure()) return nullptr;
    Window->CreateConfigTool(classKey, 0, 0);
    auto* tool = dynamic_cast<Tool*>(Window->ActiveConfigTool());
    if (!tool) return nullptr;
    tool->resize(1280, 800);
    Activate(tool);
    Window->btnLock->click();
    Activate(tool);
    return tool;
  }
  bool Save() {
    Shown.clear();
    Window->btnCommit->click();
    if (TfrmConfigError* form = Window->ErrorForm())
      for (int i = 0; i < form->RowCount(); ++i)
        if (form->RowText(i, 3) == QStringLiteral("The commit process was successful")) return true;
    return false;
  }
  // The Data page's rows, committed.
  void SaveData() {
    Shown.clear();
    Window->Commit();
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
    ASSERT_FALSE(GetDataMan()->IsClassLocked(FittingClass));
  }
  static void TypeInto(QLineEdit* edit, const QString& text, QWidget* leaveTo) {
    Focus(edit);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    Focus(leaveTo);
  }

  // ---- The search operand
  static TRASVClause* TonnageClause(TfrmSearch* tool) {
    TTreeNode* node = tool->FindSearchNode(Fleet);
    if (!node) return nullptr;
    node->TreeView()->SetSelected(node);
    tool->pgcDetail->SetActivePage(tool->tsClauses);
    QApplication::processEvents();
    TRASVSearch* editor = tool->VisualEditor();
    for (int g = 0; g < editor->GroupCount(); ++g)
      for (int c = 0; c < editor->GroupPanel(g)->ClauseCount(); ++c)
        if (TRASVClause* clause = editor->GroupPanel(g)->ClausePanel(c); clause->lblFact->Caption() == QStringLiteral("Tonnage"))
          return clause;
    return nullptr;
  }
  // The Tonnage clause in a session of its own in the locale, with its value edit; null when it is not there.
  TRASVClause* TonnageClauseIn(const QLocale& locale, TfrmSearch*& tool) {
    tool = Session<TfrmSearch>(locale, SearchClass);
    TRASVClause* clause = tool ? TonnageClause(tool) : nullptr;
    return clause && clause->edtValue ? clause : nullptr;
  }
  // The group and place of the clause in the search; -1 when it is not there.
  static std::pair<int, int> ClauseIndex(TfrmSearch* tool, const TRASVClause* clause) {
    for (int i = 0; i < tool->VisualEditor()->GroupCount(); ++i)
      for (int j = 0; j < tool->VisualEditor()->GroupPanel(i)->ClauseCount(); ++j)
        if (tool->VisualEditor()->GroupPanel(i)->ClausePanel(j) == clause) return {i, j};
    return {-1, -1};
  }
  // Sets the Tonnage clause's operator (and operand) as another client would and saves; the operator
  // and operand it had.
  std::pair<int, QString> SetTonnageClause(int op, const std::optional<QString>& operand) {
    std::pair<int, QString> had{0, {}};
    auto* tool = Session<TfrmSearch>(American, SearchClass);
    TRASVClause* clause = tool ? TonnageClause(tool) : nullptr;
    if (!clause) {
      ADD_FAILURE() << "no Tonnage clause";
      return had;
    }
    const auto [g, c] = ClauseIndex(tool, clause);
    TRDataMan* dm = GetDataMan();
    had.first = dm->GetObjSubChildIntVal(SearchClass, Fleet, searchtool::fkClauseOperator, g, c);
    dm->GetObjSubChildStrVal(SearchClass, Fleet, searchtool::fkClauseOperand, g, c, had.second);
    EXPECT_TRUE(tool->StartUpdate(SearchClass, Fleet));
    EXPECT_TRUE(dm->SetSubChildObjVal(SearchClass, Fleet, searchtool::fkClauseOperator, g, c, op, {}));
    if (operand) EXPECT_TRUE(dm->SetSubChildObjVal(SearchClass, Fleet, searchtool::fkClauseOperand, g, c, 0, *operand));
    EXPECT_TRUE(Save()) << Shown.join(u'|').toStdString();
    return had;
  }
  // The other of two comparisons, chosen as the user chooses.
  static void ChangeOperator(TRASVClause* clause) {
    TComboBox* combo = clause->cmbOperator;
    const QString next =
        combo->Text() == QStringLiteral("Less Than") ? QStringLiteral("Greater Than") : QStringLiteral("Less Than");
    combo->setFocus();
    combo->SetItemIndex(combo->Items().IndexOf(next));
    combo->OnChange(combo);
  }
  std::string OperandElsewhere() {
    WireSession other;
    std::string error;
    std::vector<nqw::wire::Value> out;
    EXPECT_TRUE(other.Login(*FServer, "reader", error)) << error;
    EXPECT_EQ(other.Call("KVO_GetFullSearchEx4", {W::Int(other.SessionId), W::Int(Fleet), W::Text("RES_NULL"), W::Int(0)},
                         &out, &error),
              0)
        << error;
    other.Logout();
    if (out.size() < 20) return "no search";
    for (size_t i = 0; i < out.at(16).Size(); ++i)
      if (out.at(16).At(i).Int() == Tonnage) return std::string(out.at(19).At(i).Text());
    return "no clause";
  }
  std::string PromptDefaultElsewhere() {
    WireSession other;
    std::string error;
    std::vector<nqw::wire::Value> out;
    EXPECT_TRUE(other.Login(*FServer, "reader", error)) << error;
    EXPECT_EQ(other.Call("KVO_GetFullPrompt", {W::Int(other.SessionId), W::Int(FreightRate)}, &out, &error), 0) << error;
    other.Logout();
    return out.size() > 4 ? out.at(4).Text : "no prompt";
  }
  std::string WeightElsewhere() {
    const auto stored = WireSession::ReadFactsElsewhere(*FServer, "reader", FittingClass, Hinge, {FittingWeight});
    return stored.count(FittingWeight) ? stored.at(FittingWeight) : "none";
  }
};

// The number in a locale's own form.
QString Typed(const QLocale& locale, const char* number) {
  return QString::fromLatin1(number).replace(QLatin1Char('.'), locale.decimalPoint());
}

}  // namespace

TEST_F(StoredNumbersTest, ANumberSavedInOneLocaleAndWrittenAgainInAnotherKeepsItsValue) {
  const QLocale locales[] = {American, British, German};
  // Three decimals, so that "2,125" and "2.125" also read as a whole number with a group separator.
  const char* values[] = {"2.125", "3.125", "4.125", "5.125", "6.125", "7.125"};
  int n = 0;
  for (const QLocale& saver : locales)
    for (const QLocale& writer : locales) {
      if (saver == writer) continue;
      const char* value = values[n++];
      SCOPED_TRACE(saver.name().toStdString() + " then " + writer.name().toStdString() + ": " + value);
      const std::string stored(value);

      {
        SCOPED_TRACE("the search operand");
        TfrmSearch* tool = nullptr;
        TRASVClause* clause = TonnageClauseIn(saver, tool);
        ASSERT_NE(clause, nullptr);
        TypeInto(clause->edtValue, Typed(saver, value), tool->tvFacts);
        ASSERT_TRUE(Save()) << Shown.join(u'|').toStdString();
        EXPECT_EQ(OperandElsewhere(), stored);
        clause = TonnageClauseIn(writer, tool);
        ASSERT_NE(clause, nullptr);
        EXPECT_EQ(clause->edtValue->Text(), Typed(writer, value));  // shown in the user's own form
        ChangeOperator(clause);
        ASSERT_TRUE(Save()) << Shown.join(u'|').toStdString();
        EXPECT_EQ(OperandElsewhere(), stored);
      }
      {
        SCOPED_TRACE("the prompt's default");
        auto* tool = Session<TfrmPrompt>(saver, PromptClass);
        ASSERT_NE(tool, nullptr);
        TTreeNode* node = tool->FindNode(PromptClass, FreightRate);
        ASSERT_NE(node, nullptr);
        node->TreeView()->SetSelected(node);
        QApplication::processEvents();
        TypeInto(tool->edtScale, QStringLiteral("3"), tool->edtObjKey);
        TypeInto(tool->edtPDefault, Typed(saver, value), tool->edtObjKey);
        ASSERT_TRUE(Save()) << Shown.join(u'|').toStdString();
        EXPECT_EQ(PromptDefaultElsewhere(), stored);
        tool = Session<TfrmPrompt>(writer, PromptClass);
        ASSERT_NE(tool, nullptr);
        node = tool->FindNode(PromptClass, FreightRate);
        ASSERT_NE(node, nullptr);
        node->TreeView()->SetSelected(node);
        QApplication::processEvents();
        EXPECT_EQ(tool->edtPDefault->Text(), Typed(writer, value));
        Focus(tool->chkMand);
        tool->chkMand->click();
        Focus(tool->edtObjKey);
        ASSERT_TRUE(Save()) << Shown.join(u'|').toStdString();
        EXPECT_EQ(PromptDefaultElsewhere(), stored);
      }
      {
        SCOPED_TRACE("the Data page's decimal cell");
        QLocale::setDefault(saver);
        ReleaseEdits();
        CloseMainWindow();
        ASSERT_NO_FATAL_FAILURE(PrepareLogin());
        TfrmClassData* tool = Open();
        ASSERT_NE(tool, nullptr);
        ASSERT_NO_FATAL_FAILURE(OpenData(tool, QStringLiteral("Fitting")));
        ASSERT_TRUE(TypeIntoEditor(tool, Row(tool, Hinge), "Weight", Typed(saver, value)));
        Leave(tool);
        EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
        ASSERT_NO_FATAL_FAILURE(SaveData());
        EXPECT_EQ(WeightElsewhere(), stored);
        QLocale::setDefault(writer);
        ReleaseEdits();
        CloseMainWindow();
        ASSERT_NO_FATAL_FAILURE(PrepareLogin());
        tool = Open();
        ASSERT_NE(tool, nullptr);
        ASSERT_NO_FATAL_FAILURE(OpenData(tool, QStringLiteral("Fitting")));
        const int row = Row(tool, Hinge);
        EXPECT_EQ(Cell(tool, row, "Weight"), Typed(writer, value));
        ASSERT_TRUE(TypeIntoEditor(tool, row, "Pieces", QString::number(n)));
        Leave(tool);
        EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
        ASSERT_NO_FATAL_FAILURE(SaveData());
        EXPECT_EQ(WeightElsewhere(), stored);
      }
    }
}

// A list of numbers (the In operator an earlier search stored for a decimal fact) has one stored form
// too, each number in it: saved in one locale, shown in another's own form and written again there
// (typed as shown), a third session reads the same list. Slips: "2,125; 3,5" stored as typed from de_DE,
// which the server splits at its commas; "2.125, 3.5" shown to de_DE and read there as 2125 and 35.
TEST_F(StoredNumbersTest, AListOfNumbersSavedInOneLocaleAndWrittenAgainInAnotherKeepsItsValues) {
  const std::pair<int, QString> before = SetTonnageClause(14, std::nullopt);  // as an earlier client stored it
  ASSERT_FALSE(HasFatalFailure());
  // The clause compares as it did again for the other tests.
  const std::unique_ptr<void, std::function<void(void*)>> restore(
      this, [&](void*) { SetTonnageClause(before.first, before.second); });
  const QLocale locales[] = {American, British, German};
  // Each list's numbers in a locale's own form, with its list separator.
  const auto typed = [](const QLocale& locale, const char* first, const char* second) {
    return Typed(locale, first) + (locale.decimalPoint() == QStringLiteral(",") ? QStringLiteral("; ") : QStringLiteral(", ")) +
           Typed(locale, second);
  };
  const std::pair<const char*, const char*> values[] = {{"2.125", "3.5"},   {"4.125", "0.25"},  {"1.5", "6.125"},
                                                        {"7.125", "-2.5"}, {"1234.5", "8"}, {"9.125", "1e-05"}};
  int n = 0;
  for (const QLocale& saver : locales)
    for (const QLocale& writer : locales) {
      if (saver == writer) continue;
      const auto [first, second] = values[n++];
      SCOPED_TRACE(saver.name().toStdString() + " then " + writer.name().toStdString() + ": " + first + ", " + second);
      const std::string stored = std::string(first) + ", " + second;
      TfrmSearch* tool = nullptr;
      TRASVClause* clause = TonnageClauseIn(saver, tool);
      ASSERT_NE(clause, nullptr);
      ASSERT_EQ(clause->cmbOperator->Text(), QStringLiteral("In"));
      TypeInto(clause->edtValue, typed(saver, first, second), tool->tvFacts);
      EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
      ASSERT_TRUE(Save()) << Shown.join(u'|').toStdString();
      EXPECT_EQ(OperandElsewhere(), stored);
      clause = TonnageClauseIn(writer, tool);
      ASSERT_NE(clause, nullptr);
      const QString shown = clause->edtValue->Text();
      EXPECT_EQ(shown, typed(writer, first, second));
      TypeInto(clause->edtValue, shown, tool->tvFacts);
      EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
      ASSERT_TRUE(Save()) << Shown.join(u'|').toStdString();
      EXPECT_EQ(OperandElsewhere(), stored);
    }
  // A list item that is no number is refused by name, and nothing of the list is stored.
  const std::string last = OperandElsewhere();
  TfrmSearch* tool = nullptr;
  TRASVClause* clause = TonnageClauseIn(German, tool);
  ASSERT_NE(clause, nullptr);
  TypeInto(clause->edtValue, QStringLiteral("1,5; zwei"), tool->tvFacts);
  EXPECT_TRUE(Shown.join(u'|').contains(QStringLiteral("'zwei' is not one."))) << Shown.join(u'|').toStdString();
  EXPECT_FALSE(Save());
  EXPECT_EQ(OperandElsewhere(), last);
}

// A number an earlier client stored in its locale's form ("1,5" from de_DE) is read as the server
// reads it: an en_US session shows "1.5", and writing the clause or the prompt again stores 1.5 in
// the one form. Slips: "'1,5' is not a number." for a text the user never typed; a prompt's "2,125"
// stored again as 2125.
TEST_F(StoredNumbersTest, AnOperandStoredWithACommaIsReadAsTheServerReadsIt) {
  auto* tool = Session<TfrmSearch>(American, SearchClass);
  ASSERT_NE(tool, nullptr);
  TRASVClause* clause = TonnageClause(tool);
  ASSERT_NE(clause, nullptr);
  // As an earlier client stored it, and the server took it.
  TRDataMan* dm = GetDataMan();
  const auto [g, c] = ClauseIndex(tool, clause);
  ASSERT_GE(g, 0);
  ASSERT_TRUE(tool->StartUpdate(SearchClass, Fleet));
  ASSERT_TRUE(dm->SetSubChildObjVal(SearchClass, Fleet, searchtool::fkClauseOperand, g, c, 0, QStringLiteral("1,5")));
  ASSERT_TRUE(Save()) << Shown.join(u'|').toStdString();
  ASSERT_EQ(OperandElsewhere(), "1,5");

  for (const QLocale& locale : {American, German}) {
    SCOPED_TRACE(locale.name().toStdString());
    tool = Session<TfrmSearch>(locale, SearchClass);
    ASSERT_NE(tool, nullptr);
    clause = TonnageClause(tool);
    ASSERT_NE(clause, nullptr);
    EXPECT_EQ(clause->edtValue->Text(), Typed(locale, "1.5"));
    ChangeOperator(clause);
    ASSERT_TRUE(Save()) << Shown.join(u'|').toStdString();
    EXPECT_EQ(OperandElsewhere(), "1.5");
  }
}

TEST_F(StoredNumbersTest, APromptDefaultStoredWithACommaIsReadAsTheServerReadsIt) {
  {  // as an earlier client in de_DE stored it
    WireSession earlier;
    std::string error;
    ASSERT_TRUE(earlier.Login(*FServer, "reader", error)) << error;
    ASSERT_TRUE(earlier.CommitDefine(PromptClass, FreightRate, "KVO_DefinePrompt",
                                     {{2, W::Int(1)},
                                      {3, W::Ints({FreightRate})},
                                      {4, W::Texts({"FreightRate"})},
                                      {5, W::Texts({"FreightRate"})},
                                      {6, W::Ints({2})},
                                      {7, W::Texts({"Freight rate"})},
                                      {8, W::Texts({"2,125"})},
                                      {9, W::Ints({2})},
                                      {10, W::Ints({0})},
                                      {11, W::Ints({10})},
                                      {12, W::Ints({3})},
                                      {13, W::Ints({0})},
                                      {14, W::Texts({"RES_NULL"})},
                                      {15, W::Texts({"RES_NULL"})},
                                      {16, W::Ints({0})}},
                                     &error))
        << error;
    earlier.Logout();
  }
  ASSERT_EQ(PromptDefaultElsewhere(), "2,125");

  auto* tool = Session<TfrmPrompt>(American, PromptClass);
  ASSERT_NE(tool, nullptr);
  TTreeNode* node = tool->FindNode(PromptClass, FreightRate);
  ASSERT_NE(node, nullptr);
  node->TreeView()->SetSelected(node);
  QApplication::processEvents();
  EXPECT_EQ(tool->edtPDefault->Text(), QStringLiteral("2.125"));
  Focus(tool->chkMand);
  tool->chkMand->click();
  Focus(tool->edtObjKey);
  ASSERT_TRUE(Save()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(PromptDefaultElsewhere(), "2.125");
}
