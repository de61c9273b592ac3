// The Local Storage grid of the Class and Data Tool through the real main
// window on corvex-server: facts dragged to other cells with the mouse, the
// drop rules, the move-facts script and the CSV export against golden files
// (and a script of awkward names run by sh with a stand-in cx_movefact), the
// Reset and class-change questions, edge scrolling and the local table.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include "platform/vcl/FileDialogs.h"
#include "src/comp/TandryStringGrid.h"
#include "src/toolkit/RemotePickers.h"
#include "support/MouseDrag.h"
#include "support/Screenshots.h"
#include "tools/classdata/ClassToolServerTest.h"

namespace {

using namespace factkeys;

constexpr int CustomerAccount = 1540, OddClass = 1541, Crowded = 1542;
constexpr int Balance = 15401, Opened = 15402, Notes = 15403, Flag = 15404, Closed = 15405, Awkward = 15410;
constexpr int CrowdedFirst = 1544000;
// Grid columns of the MOVES_Val table: row key, s1..s4, d1, d2, i1..i3, t1.
constexpr int ColS1 = 1, ColS2 = 2, ColS3 = 3, ColS4 = 4, ColD1 = 5, ColD2 = 6, ColI1 = 7, ColI2 = 8, ColI3 = 9, ColT1 = 10;

const char* const MoveQuestion = "You are about to move an existing fact.";
const char* const LoseQuestion = "Moves of existing facts will be lost if you do not save a script.";

std::string Fact(int key, int cls, const std::string& name, int type, const std::string& column, int row, int code = 0) {
  const std::string k = std::to_string(key), c = std::to_string(cls);
  std::string sql = "INSERT INTO objects(class_key, object_key, last_update) VALUES (2, " + k + ", 46000.5);"
                    "INSERT INTO object_values(class_key, object_key, attr, value) VALUES"
                    " (2, " + k + ", 20001, '" + name + "'), (2, " + k + ", 20002, '" + name + "'), (2, " + k +
                    ", 20003, " + std::to_string(type) + "), (2, " + k + ", 20014, " + c + "), (2, " + k +
                    ", 20015, 3), (2, " + k + ", 20018, 'MOVES_Val'), (2, " + k + ", 20021, '" + column + "'), (2, " +
                    k + ", 20020, " + std::to_string(row) + ")";
  if (code) sql += ", (2, " + k + ", 20033, " + std::to_string(code) + ")";
  return sql + ";";
}

std::string Class(int key, const std::string& nameSql, int nameFact) {
  const std::string k = std::to_string(key);
  return "INSERT INTO objects(class_key, object_key, last_update) VALUES (1, " + k + ", 46000.5);"
         "INSERT INTO object_values(class_key, object_key, attr, value) VALUES"
         " (1, " + k + ", 10001, " + nameSql + "), (1, " + k + ", 10002, " + nameSql + "), (1, " + k +
         ", 10017, 3), (1, " + k + ", 10022, 100), (1, " + k + ", 10014, " + std::to_string(nameFact) + "), (1, " + k +
         ", 10032, 'MOVES_Val'), (1, " + k + ", 10004, 'ObjKey');";
}

QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ClassStorageGridTest : public ClassToolServerTest {
 protected:
  static void SetUpTestSuite() {
    StartServer({});
    if (HasFatalFailure()) return;
    std::string sql =
        "CREATE TABLE MOVES_Val(ObjKey INTEGER, RowKey INTEGER, S1 VARCHAR(40), S2 VARCHAR(40), S3 VARCHAR(40),"
        " S4 VARCHAR(40), D1 DECIMAL(9,2), D2 DECIMAL(9,2), I1 INTEGER, I2 INTEGER, I3 INTEGER, T1 DATETIME);"
        "CREATE INDEX MOVES_Val_S1 ON MOVES_Val(S1); CREATE INDEX MOVES_Val_I1 ON MOVES_Val(I1);"
        "INSERT INTO storage_tables(name, local) VALUES ('MOVES_Val', 1);";
    sql += Class(CustomerAccount, "'Customer Account'", 15400) + Fact(15400, CustomerAccount, "CA_Name", 3, "s1", 1, 243) +
           Fact(Balance, CustomerAccount, "Balance", 6, "d1", 1) + Fact(Opened, CustomerAccount, "Opened", 9, "d2", 1) +
           Fact(Notes, CustomerAccount, "Notes", 3, "s2", 1) + Fact(Flag, CustomerAccount, "Flag", 1, "i2", 1) +
           Fact(Closed, CustomerAccount, "Closed", 9, "t1", 1);
    // A class whose name holds a line break, with a fact named to run a command in a shell.
    sql += Class(OddClass, "'Odd' || char(10) || 'Class'", 15411) +
           Fact(Awkward, OddClass, "a\"b $(touch x)", 3, "s1", 1) + Fact(15411, OddClass, "OddName", 3, "s3", 1, 243);
    // A class with a fact in each of 100 storage rows: the map is full.
    sql += Class(Crowded, "'Crowded'", CrowdedFirst);
    for (int i = 0; i < 100; ++i)
      sql += Fact(CrowdedFirst + i, Crowded, "Row" + std::to_string(i + 1), 3, "s2", i + 1);
    ExecOnDb(FServer->DbFile(), sql.c_str());
  }

  void SetUp() override {
    ClassToolServerTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(Start());
    Window->CreateConfigTool(ClassClass, 0, 0);
    Tool = dynamic_cast<TfrmClassData*>(Window->ActiveConfigTool());
    ASSERT_NE(Tool, nullptr);
    Tool->resize(1100, 700);
    Tool->show();
    QApplication::setActiveWindow(Tool);
    Tool->pgcDetail->SetActivePage(Tool->tabStorage);
    QApplication::processEvents();
    Grid = Tool->grdStorage;
  }
  // Files are saved as SaveAs; questions get Cancel while CancelQuestions is set.
  int Answer(const DialogRequest& r) override {
    if (auto* files = qobject_cast<QFileDialog*>(r.Dialog)) {
      Offered << files->selectedFiles().value(0);
      if (SaveAs.isEmpty()) return mrCancel;
      files->selectFile(SaveAs);
      return mrOk;
    }
    if (OnDialog && r.Kind != QStringLiteral("MessageDlg")) return OnDialog(r);
    Shown << r.Text;
    if (r.DlgType == mtConfirmation && CancelQuestions) return mrCancel;
    return r.Buttons.Contains(mbOK) ? int(mrOk) : int(mrCancel);
  }

  void Select(const QString& name) { ClassToolServerTest::Select(Tool, name); }
  // The centre of a cell in the grid's client area, scrolled into view.
  QPoint CellCentre(int col, int row) const {
    Grid->SetLeftCol(1);
    if (row >= 1 && (row < Grid->TopRow() || row >= Grid->TopRow() + Grid->VisibleRowCount()))
      Grid->SetTopRow(std::max(1, row - 1));
    QApplication::processEvents();
    return Grid->viewport()->mapFrom(Grid, Grid->CellRect(col, row).center());
  }
  // Drags the fact of one cell to another with the mouse.
  void Drag(int fromCol, int fromRow, int toCol, int toRow) {
    const QPoint from = CellCentre(fromCol, fromRow), to = CellCentre(toCol, toRow);
    MouseDrag(Grid->viewport(), from, Grid->viewport(), to);
    QApplication::processEvents();
  }
  // Whether the fact of one cell may go to another.
  bool Accepts(int fromCol, int fromRow, int toCol, int toRow) {
    Grid->FocusCell(fromCol, fromRow);
    const QPoint to = CellCentre(toCol, toRow);
    return Tool->StorageDropAccepted(to.x(), to.y());
  }
  int Count(const char* text) const {
    int n = 0;
    for (const QString& s : Shown) n += s.startsWith(QLatin1String(text));
    return n;
  }
  static QString Column(int fact) {
    QString text;
    GetDataMan()->GetObjStrVal(FactClass, fact, fkColumn, text);
    return text;
  }

  TfrmClassData* Tool = nullptr;
  TTandryStringGrid* Grid = nullptr;
  QTemporaryDir Files;
  QString SaveAs;
  QStringList Offered;
  bool CancelQuestions = false;
};

QString Golden(const char* name) { return QStringLiteral(STORAGE_GOLDEN_DIR "/") + QLatin1String(name); }

TEST_F(ClassStorageGridTest, MovesOfSavedFactsAreRecordedAndSavedAsTheGoldenScriptAndCsv) {
  ASSERT_NO_FATAL_FAILURE(Select(QStringLiteral("Customer Account")));
  Window->Lock();
  ASSERT_EQ(Grid->ColCount(), 11);
  EXPECT_EQ(Grid->Cells(ColS2, 1), QStringLiteral("Notes"));

  // The first move of a saved fact asks; the fact keeps its stored place.
  Drag(ColS2, 1, ColS4, 1);
  EXPECT_EQ(Count(MoveQuestion), 1) << Shown.join('|').toStdString();
  EXPECT_EQ(Grid->Cells(ColS4, 1), QStringLiteral("Notes"));
  EXPECT_EQ(Grid->Objects(ColS4, 1), Notes);
  EXPECT_EQ(Grid->Objects(ColS2, 1), 0);
  EXPECT_EQ(Column(Notes), QStringLiteral("s2"));
  EXPECT_FALSE(GetDataMan()->IsModified(FactClass, Notes));
  EXPECT_TRUE(Tool->pnlMoveExistingFact->isVisibleTo(Tool));
  // A DateTime fact goes from a decimal to a date column, into the empty row: the new row key is 100.
  Drag(ColD2, 1, ColT1, 2);
  EXPECT_EQ(Count(MoveQuestion), 1);  // asked once
  EXPECT_EQ(Grid->Cells(0, 2), QStringLiteral("100"));
  EXPECT_EQ(Grid->Objects(ColT1, 2), Opened);
  EXPECT_EQ(Tool->StorageRows()[2], 100);
  EXPECT_EQ(Grid->RowCount(), 4);
  // A text fact does not go to a decimal column: nothing changes.
  Drag(ColS4, 1, ColD2, 1);
  EXPECT_EQ(Grid->Objects(ColS4, 1), Notes);
  EXPECT_EQ(Grid->Objects(ColD2, 1), 0);
  Grid->FocusCell(ColS4, 1);
  QApplication::processEvents();
  EXPECT_TRUE(Tool->grab().save(ScreenshotPath(QStringLiteral("class-tool-storage-moves.png"))));

  // The script is offered as customer_account.sh and written as the golden file.
  SaveAs = Files.filePath(QStringLiteral("moves.sh"));
  Tool->btnSaveMoveFactClick();
  ASSERT_EQ(Offered.size(), 1);
  EXPECT_EQ(QFileInfo(Offered[0]).fileName(), QStringLiteral("customer_account.sh"));
  EXPECT_EQ(ReadFile(SaveAs), ReadFile(Golden("customer_account.sh")));
  SaveAs = Files.filePath(QStringLiteral("grid.csv"));
  Tool->btnCSVClick();
  EXPECT_EQ(ReadFile(SaveAs), ReadFile(Golden("customer_account.csv")));
  EXPECT_TRUE(Tool->HasPendingFactMoves());  // saving keeps them

  // Reset: Cancel keeps everything, OK shows the stored places and starts the script afresh.
  CancelQuestions = true;
  Tool->btnResetMoveFactsClick();
  EXPECT_EQ(Grid->Objects(ColS4, 1), Notes);
  EXPECT_EQ(TfrmClassData::MoveScript().size(), 17);
  CancelQuestions = false;
  Tool->btnResetMoveFactsClick();
  EXPECT_EQ(Count(LoseQuestion), 2);
  EXPECT_EQ(Grid->Objects(ColS2, 1), Notes);
  EXPECT_EQ(TfrmClassData::MoveScript().size(), 9);
  EXPECT_FALSE(Tool->pnlMoveExistingFact->isVisibleTo(Tool));
  // After Reset the next move asks again.
  Drag(ColS2, 1, ColS4, 1);
  EXPECT_EQ(Count(MoveQuestion), 2);

  // Another class while moves are recorded: Cancel keeps the class and its moves, OK drops them.
  CancelQuestions = true;
  ASSERT_NO_FATAL_FAILURE(Select(QStringLiteral("Crowded")));
  EXPECT_EQ(Count(LoseQuestion), 3);
  EXPECT_EQ(Tool->GetObjectKey(), CustomerAccount);
  EXPECT_EQ(Grid->Objects(ColS4, 1), Notes);
  CancelQuestions = false;
  ASSERT_NO_FATAL_FAILURE(Select(QStringLiteral("Crowded")));
  EXPECT_EQ(Tool->GetObjectKey(), Crowded);
  EXPECT_FALSE(Tool->HasPendingFactMoves());
}

TEST_F(ClassStorageGridTest, AScriptOfShellCharactersRunsOnlyTheMoveCommand) {
  ASSERT_NO_FATAL_FAILURE(Select(QStringLiteral("Odd\nClass")));
  Window->Lock();
  Drag(ColS1, 1, ColS2, 1);
  ASSERT_EQ(Grid->Objects(ColS2, 1), Awkward);
  const QDir dir(Files.path());
  SaveAs = dir.filePath(QStringLiteral("odd.sh"));
  Tool->btnSaveMoveFactClick();
  SaveAs = dir.filePath(QStringLiteral("odd.csv"));
  Tool->btnCSVClick();
  EXPECT_TRUE(ReadFile(SaveAs).contains("\"a\"\"b $(touch x)\","));  // the quote doubled

  // A stand-in cx_movefact notes its arguments; the script runs in the folder.
  ASSERT_TRUE(dir.mkpath(QStringLiteral("bin")));
  QFile tool(dir.filePath(QStringLiteral("bin/cx_movefact")));
  ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
  tool.write("#!/bin/sh\necho \"$@\" >> \"$(dirname \"$0\")/../args.txt\"\n");
  tool.close();
  tool.setPermissions(tool.permissions() | QFileDevice::ExeOwner);
  QProcess sh;
  sh.setWorkingDirectory(dir.path());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("PATH"), dir.filePath(QStringLiteral("bin")) + QLatin1Char(':') + env.value("PATH"));
  sh.setProcessEnvironment(env);
  sh.start(QStringLiteral("sh"), {dir.filePath(QStringLiteral("odd.sh"))});
  ASSERT_TRUE(sh.waitForFinished(10000));
  EXPECT_EQ(sh.exitCode(), 0) << sh.readAllStandardError().toStdString();
  EXPECT_EQ(ReadFile(dir.filePath(QStringLiteral("args.txt"))), QByteArray("-fk 15410 -dr 1 -dc s2\n"));
  EXPECT_EQ(sh.readAllStandardOutput(), QByteArray("*** Moving Fact 'a\"b $(touch x)' from 1,s1 to 1,s2\n\n"));
  EXPECT_FALSE(dir.exists(QStringLiteral("x")));
  // The class name's line break does not end the comment line.
  const QList<QByteArray> lines = ReadFile(dir.filePath(QStringLiteral("odd.sh"))).split('\n');
  ASSERT_GE(lines.size(), 2);
  EXPECT_EQ(lines[1], QByteArray("# Move Facts File for  <OddClass>"));
}

TEST_F(ClassStorageGridTest, DropRulesAsATable) {
  ASSERT_NO_FATAL_FAILURE(Select(QStringLiteral("Customer Account")));
  // Not in update mode: nothing is accepted.
  EXPECT_FALSE(Accepts(ColS2, 1, ColS4, 1));
  Window->Lock();
  struct Case {
    const char* What;
    int FromCol, FromRow, ToCol, ToRow;
    bool Accepted;
  };
  const Case cases[] = {
      {"text to a free text cell", ColS2, 1, ColS4, 1, true},
      {"text to a taken cell", ColS2, 1, ColS1, 1, false},
      {"text to decimal", ColS2, 1, ColD2, 2, false},
      {"DateTime from decimal to date", ColD2, 1, ColT1, 2, true},
      {"Decimal from decimal to date", ColD1, 1, ColT1, 2, false},
      {"DateTime from date to decimal", ColT1, 1, ColD1, 2, true},
      {"Boolean to an indexed integer column", ColI2, 1, ColI1, 1, false},
      {"Boolean to a plain integer column", ColI2, 1, ColI3, 1, true},
      {"the name fact within row 1", ColS1, 1, ColS3, 1, true},
      {"the name fact to a new row", ColS1, 1, ColS1, 2, false},
      {"a free cell dragged", ColS4, 1, ColS3, 1, false},
      {"onto the heading row", ColS2, 1, ColS4, 0, false},
      {"onto the row keys", ColS2, 1, 0, 1, false},
  };
  for (const Case& c : cases) EXPECT_EQ(Accepts(c.FromCol, c.FromRow, c.ToCol, c.ToRow), c.Accepted) << c.What;

  // The map is full: the empty row after the 100th storage row takes nothing; a refused drop changes nothing.
  ASSERT_NO_FATAL_FAILURE(Select(QStringLiteral("Crowded")));
  ASSERT_EQ(Grid->RowCount(), 102);
  EXPECT_TRUE(Accepts(ColS2, 2, ColS1, 100));
  EXPECT_FALSE(Accepts(ColS2, 2, ColS1, 101));
  Tool->grdStorageDragDrop(Grid, CellCentre(ColS1, 101).x(), CellCentre(ColS1, 101).y());
  EXPECT_EQ(Grid->Objects(ColS2, 2), CrowdedFirst + 1);
  EXPECT_EQ(Grid->Objects(ColS1, 101), 0);
  EXPECT_EQ(Grid->RowCount(), 102);
  EXPECT_EQ(Tool->StorageRows()[0], 101);
  EXPECT_EQ(Count(MoveQuestion), 0);
}

TEST_F(ClassStorageGridTest, ANewFactMovesAtOnceAndNewRowKeysFollowTheLast) {
  ASSERT_NO_FATAL_FAILURE(Select(QStringLiteral("Customer Account")));
  Window->Lock();
  TRDataMan* dm = GetDataMan();
  const int fresh = dm->NewObject(FactClass);
  ASSERT_GT(fresh, 0);
  for (auto [attr, value] : {std::pair{fkFactType, 3}, std::pair{fkOwningClass, CustomerAccount}, std::pair{fkRow, 1}})
    dm->SetObjVal(FactClass, fresh, attr, value, QString());
  dm->SetObjVal(FactClass, fresh, fkName, 0, QStringLiteral("Fresh"));
  dm->SetObjVal(FactClass, fresh, fkTable, 0, QStringLiteral("MOVES_Val"));
  dm->SetObjVal(FactClass, fresh, fkColumn, 0, QStringLiteral("s3"));
  dm->AddFactToClass(fresh);
  Tool->SetTableMap();
  ASSERT_EQ(Grid->Objects(3, 1), fresh);
  // Into the empty row: key 100, stored at once, no question, nothing recorded.
  Drag(3, 1, ColS4, 2);
  EXPECT_EQ(dm->GetObjIntVal(FactClass, fresh, fkRow), 100);
  EXPECT_EQ(Column(fresh), QStringLiteral("s4"));
  EXPECT_EQ(Grid->Objects(ColS4, 2), fresh);  // the map refilled from the stored places
  EXPECT_EQ(Count(MoveQuestion), 0);
  EXPECT_FALSE(Tool->HasPendingFactMoves());
  // After row key 100 the next new row gets 101.
  Drag(ColS4, 2, ColS4, 3);
  EXPECT_EQ(dm->GetObjIntVal(FactClass, fresh, fkRow), 101);
  // A move to a column indexed otherwise than the fact's old one warns.
  Drag(ColS4, 2, ColS1, 3);
  EXPECT_EQ(Column(fresh), QStringLiteral("s1"));
  EXPECT_EQ(Count("This column does not have the same indexing"), 1) << Shown.join('|').toStdString();
}

TEST_F(ClassStorageGridTest, EdgeScrollingStepsByTheTimerAndFocusFollowsTheHeadings) {
  ASSERT_NO_FATAL_FAILURE(Select(QStringLiteral("Crowded")));
  Window->Lock();
  Tool->resize(500, 400);
  QApplication::processEvents();
  Grid->FocusCell(ColS2, 1);
  const QWidget* client = Grid->viewport();
  bool accept = false;
  ASSERT_EQ(Grid->TopRow(), 1);
  // Right of the cells, lower half: one row down at once, then one per tick while the pointer stays.
  Tool->grdStorageDragOver(Grid, client->width() + 2, client->height() - 5, accept);
  EXPECT_TRUE(accept);
  EXPECT_EQ(Grid->TopRow(), 2);
  EXPECT_TRUE(Tool->EdgeScrollTimer()->isActive());
  Tool->grdStorageDragOver(Grid, client->width() + 2, client->height() - 5, accept);
  EXPECT_EQ(Grid->TopRow(), 2);  // the next step waits for the timer
  Tool->EdgeScrollStep();
  EXPECT_EQ(Grid->TopRow(), 3);
  // Upper half: up again.
  Tool->grdStorageDragOver(Grid, client->width() + 2, 5, accept);
  Tool->EdgeScrollStep();
  EXPECT_EQ(Grid->TopRow(), 2);
  // Back over the cells the scrolling stops.
  Tool->grdStorageDragOver(Grid, 60, 30, accept);
  EXPECT_FALSE(Tool->EdgeScrollTimer()->isActive());

  // Heading clicks focus a kind; the focused kind's columns take the spare width.
  struct Case {
    QWidget* Clicked;
    int Focus;
  };
  const Case cases[] = {{Tool->pnlDecHeading, skDecimal}, {Tool->pnlDateHeading, skDate}, {Tool->pnlRowKey, skDate},
                        {Tool->pnlTextHeading, skText}};
  for (const Case& c : cases) {
    QTest::mouseClick(c.Clicked, Qt::LeftButton);
    EXPECT_EQ(Tool->StorageFocus(), c.Focus) << c.Clicked->objectName().toStdString();
  }
  QTest::mouseClick(Grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                    QPoint(Grid->horizontalHeader()->sectionViewportPosition(ColI1 - 1) + 3, 3));
  EXPECT_EQ(Tool->StorageFocus(), skInteger);
  EXPECT_GE(Grid->ColWidths(ColI1), 60);
}

TEST_F(ClassStorageGridTest, TheLocalTableDialogAndARefusedTableGoingBack) {
  ASSERT_NO_FATAL_FAILURE(Select(QStringLiteral("Customer Account")));
  Window->Lock();
  QString caption, label, column;
  int defaults = 0;
  OnDialog = [&](const DialogRequest& r) {
    auto* dlg = dynamic_cast<TdlgTableSelection*>(r.Dialog);
    if (!dlg) return int(mrCancel);
    dlg->show();
    caption = dlg->Caption();
    label = dlg->lblTables->Caption();
    column = dlg->lsvTables->ColumnCaption(0);
    for (int i = 0; i < dlg->lsvTables->ItemCount(); ++i)
      defaults += dlg->lsvTables->Items(i)->Caption() == QStringLiteral("UDOCDynamic_Val");
    for (int i = 0; i < dlg->lsvTables->ItemCount(); ++i)
      if (dlg->lsvTables->Items(i)->Caption() == QStringLiteral("UDOCTEXT_Val")) dlg->lsvTables->Items(i)->SetSelected(true);
    dlg->btnOK->Click();
    dlg->hide();
    return dlg->ModalResult();
  };
  Tool->btnClassTableNameClick();
  EXPECT_EQ(caption, QStringLiteral("Local Table Selection"));
  EXPECT_EQ(label, QStringLiteral("Available Local Table"));
  EXPECT_EQ(column, QStringLiteral("Local Table Name"));
  EXPECT_GE(defaults, 1);  // the kind's default table is offered
  // A saved class that never had its default table cannot take another: the table goes back.
  EXPECT_EQ(Count("This table cannot be used for this class"), 1) << Shown.join('|').toStdString();
  QString table;
  GetDataMan()->GetObjStrVal(ClassClass, CustomerAccount, 10032, table);
  EXPECT_EQ(table, QStringLiteral("MOVES_Val"));
  EXPECT_EQ(Tool->edtClassTableName->Text(), QStringLiteral("MOVES_Val"));
}

}  // namespace
