// The question Undo asks after a command over several objects, in every tool
// of the commands' table, through the real main window on the server: with
// the object the command changed current, the tool's own Undo and the main
// window's Undo name the command, not "all the changes", and count exactly
// the commands that go back: one, and two once a later one changed the same
// objects (a step that only took the locks of the command is no command).
#include <QApplication>
#include <QLocale>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "src/app/ConfigLoomstead.h"
#include "src/data/RCommandStep.h"
#include "src/data/RDataMan.h"
#include "src/toolkit/BaseMaint.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/ServerFixture.h"
#include "toolkit/commands/CommandTable.h"
#include "toolkit/commands/CommandTableTest.h"

void PrintTo(const TCommandRow& row, std::ostream* os);  // the table's, by the row's name
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// (The program's environment is the table test's, in the same program.)

const QString OneCommand =
    QStringLiteral("Undo the command that changed this object? The other changes made since the last commit stay.");

// How many commands the question says go back: 1 for the question of one, 0 for another question. The
// sentence on new objects of the command changed since may follow.
int Counted(QString question) {
  static const QRegularExpression made(
      QStringLiteral("\n\nThe command made [^\n]+, changed since: it goes too, with those changes\\.$"));
  question.remove(made);
  if (question == OneCommand) return 1;
  static const QRegularExpression counted(
      QStringLiteral("^\\Q%1\\E\n\nThis takes back (\\d+) commands: the one that changed this object and the "
                     "later ones that changed the same objects\\.$")
          .arg(OneCommand));
  const QRegularExpressionMatch m = counted.match(question);
  return m.hasMatch() ? m.captured(1).toInt() : 0;
}

class UndoQuestionTest : public TCommandTableTest {
 protected:
  // The questions shown by what runs.
  QStringList Asked(const std::function<void()>& run) {
    Shown.clear();
    run();
    QApplication::processEvents();
    return Shown.filter(QStringLiteral("Undo"));
  }
};

TEST_P(UndoQuestionTest, UndoNamesTheCommandAndCountsWhatGoesBack) {
  const TCommandRow& row = GetParam();
  TfrmBaseMaint* tool = Open();
  ASSERT_NE(tool, nullptr);
  if (row.Prepare) {
    Lock(tool);
    ASSERT_NO_FATAL_FAILURE(row.Prepare(tool));
    Window->btnCommit->click();
    Activate(tool);
  }
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(row.Select(tool));
  row.Run(tool);
  QApplication::processEvents();
  QString asked;
  TRObjRef target{0, 0};
  TableUndo() = [&](TfrmBaseMaint* w) {
    target = w->UndoTarget();
    // The main window's Undo answered No, then the tool's own where it offers one, answered Yes.
    YesAnswer = mrNo;
    asked = Asked([&] { Window->UnDo(); }).value(0);
    EXPECT_EQ(Counted(asked), row.CommandsBack) << "the main window's Undo asks: " << asked.toStdString();
    YesAnswer = mrYes;
    if (w->popUndo->isEnabled())
      EXPECT_EQ(Asked([&] { w->popUndo->trigger(); }), QStringList{asked}) << "the tool's own Undo";
    else
      Window->UnDo();
  };
  // Undo where the row takes it, the first time answered Yes: the command goes back.
  if (row.Undo)
    row.Undo(tool);
  else
    UndoInTable(tool);
  ASSERT_FALSE(asked.isEmpty()) << "no Undo asked";
  EXPECT_TRUE(GetDataMan()->CommandJournal().StepsBack(target).empty()) << "the command went back";

  // Once more, with a later command on the object Undo stands on: two go back.
  ASSERT_NO_FATAL_FAILURE(row.Select(tool));
  row.Run(tool);
  QApplication::processEvents();
  bool counted = false;
  TableUndo() = [&](TfrmBaseMaint* w) {
    counted = true;
    target = w->UndoTarget();
    ASSERT_GT(target.second, 0);
    TRCommandStep later;
    ASSERT_TRUE(later.Add(target.first, target.second).LockAll());
    YesAnswer = mrYes;
    const QString question = Asked([&] { Window->UnDo(); }).value(0);
    EXPECT_EQ(Counted(question), row.CommandsBack + 1) << question.toStdString();
    EXPECT_TRUE(GetDataMan()->CommandJournal().StepsBack(target).empty()) << "all of them went back";
  };
  if (row.Undo)
    row.Undo(tool);
  else
    UndoInTable(tool);
  EXPECT_TRUE(counted);
}

std::string RowName(const ::testing::TestParamInfo<TCommandRow>& info) { return info.param.Name; }

// The layout builder is modal and offers no Undo of its own: its commands go back from the Interface
// Design Tool, whose rows ask the question.
std::vector<TCommandRow> RowsWithAnUndoOfTheirOwn() {
  std::vector<TCommandRow> rows;
  for (const TCommandRow& row : CommandRows())
    if (row.Name.rfind("LayoutBuilder_", 0) != 0) rows.push_back(row);
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Commands, UndoQuestionTest, ::testing::ValuesIn(RowsWithAnUndoOfTheirOwn()), RowName);

}  // namespace
