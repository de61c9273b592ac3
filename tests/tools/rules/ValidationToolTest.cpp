// The Validation Tool through the real main window against the server: a new
// validation with value facts dragged in and rows typed, saved and read back
// by another session, then rows changed, deleted and loaded from a file; the
// file check; criteria, rows and Search; names, checks and the obsolete
// switch; trees and masks; screenshots.
#include <QScrollBar>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "src/app/ConfigError.h"
#include "src/app/ConfigLoomstead.h"
#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/MoreStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/tools/rules/QvaFrmBusValidRule.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/MouseDrag.h"
#include "support/Screenshots.h"
#include "support/WireSession.h"

namespace {

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

using W = WireSession;

constexpr int Val = 22;
// Starter data: the fact-based class Freight (520) with six text facts, an obsolete
// one, a decimal and one tied to the object type Hazardous; RouteCheck on it
// (Origin, Destination, Carrier; rows GB FR DHL, US CA UPS, DE NL DPD); an
// obsolete validation under an obsolete class, one on a configuration class,
// and a static class.
constexpr int Shipment = 520, LegacyShipment = 522, ShipmentSettings = 523, PortCode = 524;
constexpr int Origin = 5201, Destination = 5202, Carrier = 5203, Incoterm = 5204, Route = 5205, Port = 5206,
              Weight = 5207, OldCode = 5208, HazardCode = 5210;
constexpr int RouteCheck = 520, LegacyRefCheck = 521, SettingCheck = 522;

class ValidationToolTest : public MainWindowServerTest {
 protected:
  // A server of its own per test: the tests change the starter validations.
  void SetUp() override {
    TearDownTestSuite();
    ASSERT_NO_FATAL_FAILURE(StartServer({}));
    AddUser(FServer->DbFile(), "valreader", 1);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    RegisterValidationTool();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
    RegisterToolWindow(Val, {});
    QLocale::setDefault(QLocale::c());
  }
  // The open dialog picks ChosenFile; message boxes are noted (and may be grabbed).
  int Answer(const DialogRequest& r) override {
    if (auto* files = qobject_cast<QFileDialog*>(r.Dialog)) {
      Dialogs << r.Kind;
      if (ChosenFile.isEmpty()) return mrCancel;
      files->selectFile(ChosenFile);
      return mrOk;
    }
    if (OnMessage) OnMessage(r);
    return MainWindowServerTest::Answer(r);
  }

  TfrmBusValidRule* Open() {
    LogIn({QStringLiteral("-nss")});
    if (HasFatalFailure()) return nullptr;
    Window->show();
    DM = GetDataMan();
    Window->CreateConfigTool(Val, 0, 0);
    auto* tool = dynamic_cast<TfrmBusValidRule*>(Window->ActiveConfigTool());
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
  void Lock(TfrmBusValidRule* tool) {
    Window->btnLock->click();
    Activate(tool);
  }
  static TTreeNode* ClassNode(TfrmBusValidRule* tool, int classKey, bool obsolete = false) {
    return tool->FindClassNode(obsolete ? tool->tvObsolete : tool->tvCurrent, classKey);
  }
  static void Select(TTreeNode* node) {
    ASSERT_NE(node, nullptr);
    node->TreeView()->SetSelected(node);
    QApplication::processEvents();
  }
  // A new validation under Shipment, its label editing ended.
  static int NewUnderShipment(TfrmBusValidRule* tool) {
    Select(ClassNode(tool, Shipment));
    tool->New();
    Focus(tool->edtVersion);
    return tool->GetObjectKey();
  }
  // Clicks a type button as the user does (it takes the focus), and leaves it.
  static void ChooseType(TfrmBusValidRule* tool, int index) {
    Focus(tool->rgType->Button(index));
    tool->rgType->Button(index)->click();
    Focus(tool->edtVersion);
  }
  static void TypeAndLeave(TfrmBusValidRule* tool, TControl* editor, const QString& text) {
    Focus(editor->Widget());
    if (auto* edit = dynamic_cast<TEdit*>(editor)) edit->SetText(text);
    if (auto* memo = dynamic_cast<TMemo*>(editor)) memo->SetText(text);
    Focus(tool->edtVersion);
  }
  // Drags the field from the field list onto the grid with the mouse.
  static void DragField(TfrmBusValidRule* tool, int fact) {
    TListBox* list = tool->lbValidFields;
    for (int i = 0; i < list->Count(); ++i)
      if (static_cast<int>(list->Objects(i)) == fact) {
        list->SetItemIndex(-1);
        // A short window shows part of the list and of the detail panel.
        list->scrollToItem(list->item(i));
        tool->scbDetailView->verticalScrollBar()->setValue(tool->scbDetailView->verticalScrollBar()->maximum());
        MouseDrag(list->viewport(), list->visualItemRect(list->item(i)).center(), tool->rsgValidFacts->viewport(),
                  {20, 30});
        QApplication::processEvents();
        return;
      }
    ADD_FAILURE() << "field " << fact << " is not offered";
  }
  // Drags criterion n's label back onto the field list.
  static void DragCriterionBack(TfrmBusValidRule* tool, int n) {
    TLabel* label = tool->CriterionLabels().value(n);
    ASSERT_NE(label, nullptr);
    MouseDrag(label, {2, 2}, tool->lbValidFields->viewport(), {10, 10});
    QApplication::processEvents();  // the grid is rebuilt once the drop is over
  }
  // Types text into grid cell (col, row) through its column editor and leaves it.
  static void TypeCell(TfrmBusValidRule* tool, int col, int row, const QString& text) {
    TDunmoreStringGrid* grid = tool->rsgValidFacts;
    ASSERT_TRUE(grid->FocusCell(col, row)) << col << "," << row;
    grid->ShowColumnControl(col);
    TEdit* editor = tool->edtColControl[size_t(col)];
    Focus(editor);
    editor->SetText(text);
    Focus(tool->edtVersion);
  }
  static QStringList GridRows(TfrmBusValidRule* tool) {
    QStringList rows;
    TDunmoreStringGrid* grid = tool->rsgValidFacts;
    for (int r = 0; r < grid->RowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < grid->ColCount(); ++c) cells << grid->GetCellText(c, r);
      rows << cells.join(QLatin1Char(','));
    }
    return rows;
  }
  QList<int> ValueFacts(int key) {
    QList<int> facts;
    for (int i = 1; i <= DM->GetObjIntVal(Val, key, 220012); ++i) facts << DM->GetObjChildRefKey(Val, key, 220013, i);
    return facts;
  }
  // Each data row: "op:v1,v2,..." for the first `columns` values.
  QStringList DataRows(int key, int columns) {
    QStringList rows;
    for (int i = 1; i <= DM->GetObjIntVal(Val, key, 220016); ++i) {
      QStringList values;
      for (int k = 0; k < columns; ++k) {
        QString v;
        if (!DM->IsChildNull(Val, key, 220019 + k, i)) DM->GetObjChildStrVal(Val, key, 220019 + k, i, v);
        values << (DM->IsChildNull(Val, key, 220019 + k, i) ? QStringLiteral("null") : v);
      }
      rows << QStringLiteral("%1:").arg(DM->GetObjChildIntVal(Val, key, 220018, i)) + values.join(QLatin1Char(','));
    }
    return rows;
  }
  QString FileWith(const QString& name, const QByteArray& text) {
    const QString path = FFiles.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    return path;
  }
  QStringList Rows() const {
    QStringList rows;
    if (TfrmConfigError* form = Window->ErrorForm())
      for (int i = 0; i < form->RowCount(); ++i) rows << form->RowText(i, 3);
    return rows;
  }
  bool Saved() const { return Rows().contains(QStringLiteral("The commit process was successful")); }
  void Mark() { FMark = FServer->CallLog().size(); }
  QStringList Sent(const QString& service) const {
    return FServer->CallLog().mid(FMark).filter(QRegularExpression(QStringLiteral("^") + service + QStringLiteral(" ")));
  }
  // The row operations sent for a validation since the mark, in order.
  QList<int> RowOperationsSent(int key) const {
    QList<int> ops;
    const QRegularExpression re(QStringLiteral(" 2=%1 3=(\\d+) ").arg(key));
    for (const QString& line : Sent(QStringLiteral("KVO_DefineXValidData")))
      if (const auto m = re.match(line); m.hasMatch()) ops << m.captured(1).toInt();
    return ops;
  }
  // The validation as another session reads it: its value facts and its rows "a,b,c".
  static std::pair<QList<int>, QStringList> ServerTable(int key) {
    WireSession s;
    std::string error;
    EXPECT_TRUE(s.Login(*FServer, "valreader", error)) << error;
    std::vector<nqw::wire::Value> out;
    EXPECT_EQ(s.Call("KVO_GetFullXVEx2", {W::Int(s.SessionId), W::Int(key), W::Text("RES_NULL")}, &out), 0)
        << s.ErrorText();
    QList<int> facts;
    for (size_t i = 0; i < out.at(12).Size(); ++i) facts << out.at(12).At(i).Int();
    out.clear();
    EXPECT_EQ(s.Call("KVO_GetXValidData",
                     {W::Int(s.SessionId), W::Int(key),
                      W::Texts({"RES_NULL", "RES_NULL", "RES_NULL", "RES_NULL", "RES_NULL"}), W::Int(0)},
                     &out),
              0)
        << s.ErrorText();
    QStringList rows;
    for (int i = 0; i < out.at(0).Int; ++i) {
      QStringList values;
      for (int k = 0; k < static_cast<int>(facts.size()); ++k)
        values << QString::fromUtf8(out.at(size_t(2 + k)).At(size_t(i)).Text());
      rows << values.join(QLatin1Char(','));
    }
    s.Logout();
    return {facts, rows};
  }

  TRDataMan* DM = nullptr;
  QString ChosenFile;
  QStringList Dialogs;
  std::function<void(const DialogRequest&)> OnMessage;
  QTemporaryDir FFiles;
  qsizetype FMark = 0;
};

TEST_F(ValidationToolTest, ANewValidationIsFilledSavedAndReadBackThenItsRowsChangeAndAFileIsLoaded) {
  TfrmBusValidRule* tool = Open();
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->Caption(), QStringLiteral("Validation Tool"));
  EXPECT_GE(tool->height(), 560);  // taller where the screen has room for three rows of its grid
  Mark();
  Lock(tool);
  const int key = NewUnderShipment(tool);
  EXPECT_EQ(Sent(QStringLiteral("KVO_LockObject")).filter(QRegularExpression(QStringLiteral(" 2=22 3=0$"))).size(), 1)
      << FServer->CallLog().mid(FMark).join(u'|').toStdString();
  ASSERT_GT(key, 0);
  EXPECT_EQ(tool->edtName->Text(), QStringLiteral("New Validation"));
  ChooseType(tool, 1);  // Warning
  TypeAndLeave(tool, tool->memMessage, QStringLiteral("The route is closed."));
  EXPECT_EQ(DM->GetObjIntVal(Val, key, 220003), 2);
  for (int fact : {Origin, Destination, Carrier}) DragField(tool, fact);
  EXPECT_EQ(ValueFacts(key), (QList<int>{Origin, Destination, Carrier}));
  EXPECT_EQ(GridRows(tool).value(0), QStringLiteral("Origin,Destination,Carrier"));
  TypeCell(tool, 0, 1, QStringLiteral("GB"));
  TypeCell(tool, 1, 1, QStringLiteral("IE"));
  TypeCell(tool, 2, 1, QStringLiteral("DHL"));
  TypeCell(tool, 0, 2, QStringLiteral("FR"));
  TypeCell(tool, 2, 2, QStringLiteral("GLS"));
  EXPECT_EQ(DataRows(key, 3), (QStringList{"1:GB,IE,DHL", "1:FR,null,GLS"}));
  EXPECT_EQ(tool->rsgValidFacts->RowCount(), 4);  // headings, two rows, the empty row

  Mark();
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Rows().join(u'|').toStdString() << Shown.join(u'|').toStdString();
  EXPECT_EQ(Sent(QStringLiteral("KVO_DefineXValidEx2")).size(), 1);
  EXPECT_EQ(RowOperationsSent(key), (QList<int>{1}));
  auto [facts, rows] = ServerTable(key);
  EXPECT_EQ(facts, (QList<int>{Origin, Destination, Carrier}));
  EXPECT_EQ(rows, (QStringList{"GB,IE,DHL", "FR,,GLS"}));
  EXPECT_TRUE(tool->EditMode());  // a commit leaves update mode on

  // Coming back to the tool takes update mode from the class lock, which the commit released.
  Window->ErrorForm()->hide();
  Activate(tool);
  Activate(tool);  // once more: the messages window activates itself after the commit's events
  if (!tool->EditMode()) Lock(tool);

  // Change a row, delete the other and type a third; load a file into RouteCheck.
  Select(tool->FindNode(Val, key));
  Shown.clear();
  TypeCell(tool, 1, 1, QStringLiteral("NL"));
  EXPECT_EQ(DataRows(key, 3), (QStringList{"2:GB,NL,DHL", "0:FR,null,GLS"})) << Shown.join(u'|').toStdString();
  ASSERT_TRUE(tool->rsgValidFacts->FocusCell(0, 2));
  QTest::keyClick(tool->rsgValidFacts, Qt::Key_Delete);
  TypeCell(tool, 0, 2, QStringLiteral("ES"));
  Select(tool->FindNode(Val, RouteCheck));
  ChosenFile = FileWith(QStringLiteral("routes.csv"), "Origin,Destination,Carrier\r\nIT,AT,SDA\r\n\"New York\",CA,FedEx\r\n");
  tool->sbValidFileChoose->click();
  EXPECT_EQ(Dialogs, QStringList{QStringLiteral("dlgOpen")});
  EXPECT_EQ(tool->edtValidFile->Text(), ChosenFile);
  EXPECT_TRUE(tool->btnLoadFile->isEnabled());
  tool->btnLoadFile->click();
  EXPECT_TRUE(tool->edtValidFile->Text().isEmpty());
  EXPECT_FALSE(tool->btnLoadFile->isEnabled());
  EXPECT_EQ(GridRows(tool), (QStringList{"Origin,Destination,Carrier", "IT,AT,SDA", "New York,CA,FedEx", ",,"}));
  Mark();
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Rows().join(u'|').toStdString();
  // Each validation's rows go as delete-all, delete, replace, insert.
  EXPECT_EQ(RowOperationsSent(key), (QList<int>{3, 2, 1})) << Shown.join(u'|').toStdString();
  EXPECT_EQ(RowOperationsSent(RouteCheck), (QList<int>{4, 1}));
  EXPECT_EQ(ServerTable(key).second, (QStringList{"GB,NL,DHL", "ES,,"}));
  EXPECT_EQ(ServerTable(RouteCheck).second, (QStringList{"IT,AT,SDA", "New York,CA,FedEx"}));
}

TEST_F(ValidationToolTest, AFileIsCheckedAgainstTheHeadingsBeforeItsNameIsTaken) {
  TfrmBusValidRule* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  const int key = NewUnderShipment(tool);
  DragField(tool, Origin);
  DragField(tool, Destination);
  ASSERT_EQ(tool->CriteriaCount(), 2);
  QString emptied = FFiles.filePath(QStringLiteral("a-folder"));
  QDir().mkpath(emptied);
  const QString expectedHeader = QStringLiteral(" Origin,  Destination");
  const struct {
    const char* Name;
    QByteArray Text;  // empty: no such file
    QString Error;    // empty: accepted
  } cases[] = {
      {"comma", "Origin,Destination\nGB,FR\n", {}},
      {"comma and blank", "Origin, Destination\nGB,FR\n", {}},
      {"blank", "Origin Destination\nGB FR\n", {}},
      {"swapped", "Destination,Origin\n", QStringLiteral("header line for file %1 is incorrect. It should read [%2]")},
      {"lower case", "origin,destination\n", QStringLiteral("header line for file %1 is incorrect. It should read [%2]")},
      {"three fields", "Origin,Destination\nx,y,z\n", QStringLiteral("Error in file %1 and line 2 [x,y,z]")},
      {"unquoted blank", "Origin,Destination\nGB,FR\nNew York,NY\n",
       QStringLiteral("Error in file %1 and line 3 [New York,NY]")},
      {"quoted blank", "Origin,Destination\n\"New York\",NY\n", {}},
      {"header alone", "Origin,Destination", {}},
      {"missing", {}, QStringLiteral("Error: File does not exist.")},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Every case starts from an accepted name, so a refusal shows nothing was written.
    const QString good = FileWith(QStringLiteral("good.csv"), "Origin,Destination\n");
    TypeAndLeave(tool, tool->edtValidFile, good);
    const QString path = c.Text.isEmpty() ? FFiles.filePath(QStringLiteral("none.csv"))
                                          : FileWith(QStringLiteral("f%1.csv").arg(++n), c.Text);
    Shown.clear();
    TypeAndLeave(tool, tool->edtValidFile, path);
    QString stored;
    DM->GetObjStrVal(Val, key, 220006, stored);
    if (c.Error.isEmpty()) {
      EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
      EXPECT_EQ(stored, path);
    } else {
      const QString error = c.Error.contains(QLatin1String("%2")) ? c.Error.arg(path, expectedHeader)
                            : c.Error.contains(QLatin1String("%1")) ? c.Error.arg(path)
                                                                    : c.Error;
      ASSERT_EQ(Shown.size(), 1);
      EXPECT_TRUE(Shown.first().endsWith(error)) << Shown.first().toStdString();
      EXPECT_EQ(stored, good);
      EXPECT_EQ(QApplication::focusWidget(), tool->edtValidFile);
    }
  }
  // A file changed after its name was taken: Load checks the lines it reads
  // itself, refuses them with the name check's text and leaves the table.
  TypeCell(tool, 0, 1, QStringLiteral("SE"));
  const QStringList table = DataRows(key, 2);
  ASSERT_EQ(table, QStringList{QStringLiteral("1:SE,null")});
  const struct {
    const char* Name;
    QByteArray Later;  // empty: removed
    QString Error;
  } changed[] = {
      {"a row with a value too many and one short", "Origin,Destination\nGB,FR\nUS,CA,UPS\nDE\n",
       QStringLiteral("Error in file %1 and line 3 [US,CA,UPS]")},
      {"the last row one short", "Origin,Destination\nGB,FR\nDE\n", QStringLiteral("Error in file %1 and line 3 [DE]")},
      {"header swapped", "Destination,Origin\nGB,FR\n",
       QStringLiteral("header line for file %1 is incorrect. It should read [%2]")},
      {"removed", {}, QStringLiteral("Error: File does not exist.")},
  };
  for (const auto& c : changed) {
    SCOPED_TRACE(c.Name);
    const QString path = FileWith(QStringLiteral("later.csv"), "Origin,Destination\nGB,FR\n");
    Shown.clear();
    TypeAndLeave(tool, tool->edtValidFile, path);
    ASSERT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
    if (c.Later.isEmpty())
      QFile::remove(path);
    else
      FileWith(QStringLiteral("later.csv"), c.Later);
    ASSERT_TRUE(tool->btnLoadFile->isEnabled());
    tool->btnLoadFile->click();
    const QString error = c.Error.contains(QLatin1String("%2")) ? c.Error.arg(path, expectedHeader)
                          : c.Error.contains(QLatin1String("%1")) ? c.Error.arg(path)
                                                                  : c.Error;
    ASSERT_EQ(Shown.size(), 1);
    EXPECT_TRUE(Shown.first().endsWith(error)) << Shown.first().toStdString();
    EXPECT_EQ(DataRows(key, 2), table);
    EXPECT_EQ(GridRows(tool), (QStringList{"Origin,Destination", "SE,", ","}));
  }
  // Unchanged since the check, the same file loads.
  TypeAndLeave(tool, tool->edtValidFile, FileWith(QStringLiteral("later.csv"), "Origin,Destination\nGB,FR\n"));
  tool->btnLoadFile->click();
  EXPECT_EQ(DataRows(key, 2), (QStringList{"4:null,null", "1:GB,FR"}));

  // The header alone loads no rows; the file name goes once loaded.
  TypeAndLeave(tool, tool->edtValidFile, FileWith(QStringLiteral("header.csv"), "Origin,Destination"));
  tool->btnLoadFile->click();
  EXPECT_EQ(DataRows(key, 2), QStringList{QStringLiteral("4:null,null")});
  EXPECT_EQ(tool->rsgValidFacts->RowCount(), 2);

  // A file that cannot be read: message 40445, and the emptied name is written.
  TypeAndLeave(tool, tool->edtValidFile, FileWith(QStringLiteral("good.csv"), "Origin,Destination\n"));
  Shown.clear();
  TypeAndLeave(tool, tool->edtValidFile, emptied);
  EXPECT_EQ(Shown.size(), 1);
  EXPECT_TRUE(Shown.value(0).contains(emptied)) << Shown.join(u'|').toStdString();
  EXPECT_TRUE(tool->edtValidFile->Text().isEmpty());
  QString stored;
  DM->GetObjStrVal(Val, key, 220006, stored);
  EXPECT_TRUE(stored.isEmpty());

  // A screenshot of a refusal: the window, and over it the message box as the program shows it.
  QPixmap shot;
  OnMessage = [&](const DialogRequest& r) {
    QMessageBox box(QMessageBox::Critical, r.Caption, r.Text, QMessageBox::Ok, tool);
    box.show();
    QApplication::processEvents();
    shot = tool->grab();
    QPainter painter(&shot);
    const QPixmap message = box.grab();
    painter.drawPixmap((shot.width() - message.width()) / 2, (shot.height() - message.height()) / 2, message);
  };
  TypeAndLeave(tool, tool->edtValidFile, FileWith(QStringLiteral("bad.csv"), "Destination,Origin\n"));
  OnMessage = nullptr;
  EXPECT_TRUE(shot.save(ScreenshotPath(QStringLiteral("validation-tool-file-error.png"))));
}

TEST_F(ValidationToolTest, CriteriaColumnsRowsAndSearchFollowTheValueFacts) {
  TfrmBusValidRule* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  const int key = NewUnderShipment(tool);
  // Only live text facts of the class without an object type are offered.
  QList<int> offered;
  for (int i = 0; i < tool->lbValidFields->Count(); ++i) offered << int(tool->lbValidFields->Objects(i));
  std::sort(offered.begin(), offered.end());
  EXPECT_EQ(offered, (QList<int>{Origin, Destination, Carrier, Incoterm, Route, Port}));
  EXPECT_FALSE(offered.contains(Weight) || offered.contains(OldCode) || offered.contains(HazardCode));

  for (int fact : {Origin, Destination, Carrier, Incoterm, Route}) DragField(tool, fact);
  Shown.clear();
  DragField(tool, Port);
  EXPECT_EQ(Shown, QStringList{QStringLiteral("Error: You can only add five search criteria")});
  EXPECT_EQ(tool->rsgValidFacts->ColCount(), 5);
  EXPECT_EQ(ValueFacts(key).size(), 5);
  const QList<TLabel*> labels = tool->CriterionLabels();
  ASSERT_EQ(labels.size(), 5);
  EXPECT_EQ(labels[2]->pos(), QPoint(8, 96));
  EXPECT_EQ(labels[3]->pos(), QPoint(152, 16));
  EXPECT_EQ(tool->CriterionEdits()[2]->pos(), QPoint(8, 112));
  tool->grab().save(ScreenshotPath(QStringLiteral("validation-tool.png")));

  // Back to three facts; one row as if read from the server, one new.
  for (int i = 0; i < 2; ++i) DragCriterionBack(tool, 3);
  EXPECT_EQ(ValueFacts(key), (QList<int>{Origin, Destination, Carrier}));
  TypeCell(tool, 0, 1, QStringLiteral("a1"));
  TypeCell(tool, 1, 1, QStringLiteral("b1"));
  TypeCell(tool, 2, 1, QStringLiteral("c1"));
  TypeCell(tool, 0, 2, QStringLiteral("a2"));
  TypeCell(tool, 2, 2, QStringLiteral("c2"));
  ASSERT_TRUE(DM->SetChildObjVal(Val, key, 220018, 1, 0, QString()));  // as read
  DragCriterionBack(tool, 1);  // Destination
  EXPECT_EQ(ValueFacts(key), (QList<int>{Origin, Carrier}));
  EXPECT_EQ(DataRows(key, 3), (QStringList{"2:a1,c1,null", "1:a2,c2,null"}));
  EXPECT_EQ(GridRows(tool), (QStringList{"Origin,Carrier", "a1,c1", "a2,c2", ","}));
  EXPECT_TRUE(tool->lbValidFields->findItems(QStringLiteral("Destination"), Qt::MatchExactly).size() == 1);

  // Delete on the empty row does nothing; on a row it marks it deleted.
  ASSERT_TRUE(tool->rsgValidFacts->FocusCell(0, 3));
  QTest::keyClick(tool->rsgValidFacts, Qt::Key_Delete);
  EXPECT_EQ(DataRows(key, 1), (QStringList{"2:a1", "1:a2"}));

  // Search: upper case, up to a NUL, trimmed; hidden rows stay as stored.
  for (const char* v : {"ABC", "abc", " Abc ", "abd"}) {
    const int r = tool->rsgValidFacts->RowCount() - 1;
    TypeCell(tool, 0, r, QString::fromLatin1(v));
  }
  const QStringList stored = DataRows(key, 2);
  tool->CriterionEdits()[0]->SetText(QStringLiteral("abc"));
  tool->btnSearch->click();
  EXPECT_EQ(GridRows(tool), (QStringList{"Origin,Carrier", "ABC,", "abc,", " Abc ,", ","}));
  EXPECT_EQ(DataRows(key, 2), stored);
  tool->CriterionEdits()[0]->SetText(QString());
  tool->btnSearch->click();
  EXPECT_EQ(tool->rsgValidFacts->RowCount(), 8);  // headings, six rows, the empty row
  EXPECT_EQ(tool->NormalizeText(QStringLiteral(" x ") + QChar(0) + QStringLiteral("tail")), QStringLiteral("x"));

  // The last value fact removed: every row shown is marked deleted.
  DragCriterionBack(tool, 1);
  DragCriterionBack(tool, 0);
  EXPECT_TRUE(ValueFacts(key).isEmpty());
  for (const QString& row : DataRows(key, 0)) EXPECT_TRUE(row.startsWith(QLatin1String("3:"))) << row.toStdString();
  EXPECT_EQ(tool->rsgValidFacts->RowCount(), 2);

  // Rows typed and deleted before a commit are not sent; the rest commits.
  TypeAndLeave(tool, tool->memMessage, QStringLiteral("Checked"));
  Window->btnCommit->click();
  EXPECT_TRUE(Saved()) << Rows().join(u'|').toStdString() << Shown.join(u'|').toStdString();
}

TEST_F(ValidationToolTest, NamesChecksAndTheObsoleteSwitch) {
  TfrmBusValidRule* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  Select(tool->FindNode(Val, RouteCheck));
  tool->CopyObject();
  const int copy = tool->GetObjectKey();
  EXPECT_EQ(tool->edtName->Text(), QStringLiteral("Copy of RouteCheck"));
  EXPECT_EQ(DM->GetObjRefKey(Val, copy, 220005), Shipment);
  EXPECT_EQ(DM->GetObjIntVal(Val, copy, 220003), 1);
  EXPECT_TRUE(ValueFacts(copy).isEmpty());
  EXPECT_EQ(DM->GetObjIntVal(Val, copy, 220016), 0);
  Focus(tool->edtVersion);
  Select(tool->FindNode(Val, RouteCheck));
  tool->CopyObject();
  EXPECT_EQ(tool->edtName->Text(), QStringLiteral("Copy 2 of RouteCheck"));
  Focus(tool->edtVersion);

  // A 35-character name: the copy is cut to 40, node and name alike, the message once.
  Select(tool->FindNode(Val, RouteCheck));
  const QString longName = QStringLiteral("R").repeated(35);
  TypeAndLeave(tool, tool->edtName, longName);
  Shown.clear();
  tool->CopyObject();
  const int longCopy = tool->GetObjectKey();
  QString name;
  DM->GetObjStrVal(Val, longCopy, 220001, name);
  EXPECT_EQ(name, (QStringLiteral("Copy of ") + longName).left(40));
  EXPECT_EQ(tool->tvCurrent->Selected()->Text(), name);
  EXPECT_EQ(Shown.filter(QStringLiteral("truncated to 40 characters")).size(), 1);
  Focus(tool->edtVersion);

  // New validations are numbered; a modified one without type, then message, is refused.
  const int first = NewUnderShipment(tool);
  TypeAndLeave(tool, tool->memMessage, QStringLiteral("Soon gone"));  // New checks the current one first
  const int second = NewUnderShipment(tool);
  QString secondName;
  DM->GetObjStrVal(Val, second, 220001, secondName);
  EXPECT_EQ(secondName, QStringLiteral("New Validation 2"));
  DM->SetNull(Val, second, 220003, true);
  Shown.clear();
  EXPECT_FALSE(tool->ValidateChanges());
  EXPECT_EQ(Shown, QStringList{QStringLiteral("Error: Type is required")});
  ChooseType(tool, 2);
  Shown.clear();
  EXPECT_FALSE(tool->ValidateChanges());
  EXPECT_EQ(Shown, QStringList{QStringLiteral("Error: Message is required")});
  TypeAndLeave(tool, tool->memMessage, QStringLiteral("Present"));
  EXPECT_TRUE(tool->ValidateChanges());

  // Renaming changes the display name only while it equals the name.
  TypeAndLeave(tool, tool->edtName, QStringLiteral("Renamed"));
  QString display;
  DM->GetObjStrVal(Val, second, 220002, display);
  EXPECT_EQ(display, QStringLiteral("Renamed"));
  TypeAndLeave(tool, tool->edtDisplayName, QStringLiteral("Shown"));
  TypeAndLeave(tool, tool->edtName, QStringLiteral("Renamed again"));
  DM->GetObjStrVal(Val, second, 220002, display);
  EXPECT_EQ(display, QStringLiteral("Shown"));
  Shown.clear();
  TypeAndLeave(tool, tool->edtName, QStringLiteral("Copy of RouteCheck"));
  EXPECT_EQ(Shown, QStringList{QStringLiteral("Error: Duplicated Name.")});
  TypeAndLeave(tool, tool->edtName, QStringLiteral("Renamed again"));

  // A new validation made obsolete goes, node and all.
  Select(tool->FindNode(Val, first));
  tool->ControlRecycling();
  EXPECT_TRUE(DM->ObjNotFound(Val, first));
  EXPECT_EQ(tool->FindNode(Val, first), nullptr);
  // A stored one moves to the Obsolete tree and back.
  Select(tool->FindNode(Val, RouteCheck));
  tool->ControlRecycling();
  ASSERT_NE(tool->FindNode(Val, RouteCheck), nullptr);
  EXPECT_EQ(tool->FindNode(Val, RouteCheck)->TreeView(), tool->tvObsolete);
  EXPECT_TRUE(DM->IsObsolete(Val, RouteCheck));
}

TEST_F(ValidationToolTest, TreesShowFactBasedClassesAndMasksFollowUpdateMode) {
  TfrmBusValidRule* tool = Open();
  ASSERT_NE(tool, nullptr);
  EXPECT_NE(ClassNode(tool, Shipment), nullptr);
  for (int hidden : {LegacyShipment, ShipmentSettings, PortCode}) EXPECT_EQ(ClassNode(tool, hidden), nullptr) << hidden;
  EXPECT_EQ(tool->FindNode(Val, SettingCheck), nullptr);
  EXPECT_EQ(tool->FindNode(Val, LegacyRefCheck), nullptr);

  Select(tool->FindNode(Val, RouteCheck));
  EXPECT_EQ(tool->OpButtons(), 776);
  EXPECT_EQ(tool->CriteriaCount(), 3);
  EXPECT_EQ(GridRows(tool).value(1), QStringLiteral("GB,FR,DHL"));
  EXPECT_TRUE(tool->edtName->isReadOnly());
  // Without update mode the changes are refused and nothing moves: no lock, no value fact, no row.
  const qsizetype calls = FServer->CallLog().size();
  DragField(tool, Route);
  DragCriterionBack(tool, 0);
  tool->edtColControl[0]->SetText(QStringLiteral("XX"));
  EXPECT_EQ(ValueFacts(RouteCheck), (QList<int>{Origin, Destination, Carrier}));
  EXPECT_EQ(DataRows(RouteCheck, 3), (QStringList{"0:GB,FR,DHL", "0:US,CA,UPS", "0:DE,NL,DPD"}));
  EXPECT_EQ(tool->CriteriaCount(), 3);
  EXPECT_FALSE(DM->IsModified(Val, RouteCheck));
  EXPECT_TRUE(FServer->CallLog().mid(calls).filter(QStringLiteral("KVO_LockObject")).isEmpty());
  Lock(tool);
  Select(ClassNode(tool, Shipment));
  EXPECT_EQ(tool->OpButtons(), 770);
  Select(tool->FindNode(Val, RouteCheck));
  TypeAndLeave(tool, tool->memMessage, QStringLiteral("Changed"));
  EXPECT_TRUE(tool->OpButtons() & 64) << tool->OpButtons();  // Undo while it is locked here
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Rows().join(u'|').toStdString();
  Activate(tool);
  Select(ClassNode(tool, Shipment));
  EXPECT_EQ(tool->OpButtons(), 770);
  TypeAndLeave(tool, tool->memMessage, QStringLiteral("ignored"));
  Select(tool->FindNode(Val, RouteCheck));
  TypeAndLeave(tool, tool->memMessage, QStringLiteral("Changed again"));
  QTest::mouseClick(Window->btnCancel, Qt::LeftButton);  // as the user clicks: the lock typing took is seen
  Activate(tool);
  EXPECT_FALSE(tool->EditMode());
  EXPECT_EQ(tool->OpButtons(), 776);
  QString message;
  DM->GetObjStrVal(Val, RouteCheck, 220004, message);
  EXPECT_EQ(message, QStringLiteral("Changed"));
}

// Down from a cell's editor moves to the row below, the empty row for new
// values included, and never hands the keyboard to the window's next control
// (the search fields below the grid); on the empty last row it stays there.
TEST_F(ValidationToolTest, DownFromACellEditorStaysInTheGridToTheEmptyRow) {
  TfrmBusValidRule* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  Select(tool->FindNode(Val, RouteCheck));
  TDunmoreStringGrid* grid = tool->rsgValidFacts;
  const int empty = grid->RowCount() - 1;  // the row new values are typed into
  ASSERT_EQ(GridRows(tool).value(empty), QStringLiteral(",,"));
  auto inGrid = [grid] {
    QWidget* f = QApplication::focusWidget();
    return f && (f == grid || grid->isAncestorOf(f));
  };
  for (int row : {empty - 1, empty}) {
    SCOPED_TRACE(row);
    ASSERT_TRUE(grid->FocusCell(0, row));
    Focus(grid);
    grid->ShowColumnControl(0);
    Focus(tool->edtColControl[0]);
    QTest::keyClick(tool->edtColControl[0], Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_TRUE(inGrid()) << QApplication::focusWidget()->metaObject()->className() << " "
                          << QApplication::focusWidget()->objectName().toStdString();
    EXPECT_EQ(grid->Row(), empty);
    EXPECT_EQ(grid->RowCount(), empty + 1);  // the empty row is the new row; no second one
  }
  // Typing there goes into the empty row's cell (each key to where the keyboard is: the first opens the editor).
  for (QChar c : QStringLiteral("PL")) QTest::keyClicks(QApplication::focusWidget(), QString(c));
  Focus(tool->edtVersion);
  EXPECT_EQ(GridRows(tool).value(empty), QStringLiteral("PL,,"));
}

// The main window's Cancel while the tool is the active window: update mode
// ends with the locks (a commit leaves it on), the buttons offer the lock
// again and the details show the stored validation, read from the server
// once (slip: Cancel taking the commit's end, which keeps update mode on).
TEST_F(ValidationToolTest, CancelEndsUpdateModeAndShowsTheStoredValidation) {
  TfrmBusValidRule* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  Select(tool->FindNode(Val, RouteCheck));
  const QString stored = tool->memMessage->Text();
  TypeAndLeave(tool, tool->memMessage, QStringLiteral("Changed"));
  ASSERT_TRUE(DM->IsModified(Val, RouteCheck));
  const qsizetype calls = FServer->CallLog().size();
  Window->btnCancel->click();
  QApplication::processEvents();
  EXPECT_FALSE(tool->EditMode());
  EXPECT_FALSE(Window->btnLock->isChecked());
  EXPECT_EQ(tool->OpButtons(), 776);
  EXPECT_EQ(tool->memMessage->Text(), stored);
  EXPECT_TRUE(tool->memMessage->isReadOnly());
  EXPECT_EQ(FServer->CallLog().mid(calls).filter(QStringLiteral("KVO_GetFullXVEx2")).size(), 1);
}

// A user's walk on a server that speaks UTF-8: a stored row changed and a
// new row typed with texts beyond Latin-1, Undo (the grid and the rows as
// stored), the same again kept through Refresh, Save; then a UTF-8 file
// loaded and saved. Another session reads every text as typed. Slips: Undo
// leaving the new row, Refresh dropping pending rows, a text converted twice.
TEST_F(ValidationToolTest, RowsBeyondLatinOneGoWithUndoStayThroughRefreshAndAreStoredAsTyped) {
  ASSERT_TRUE(SpeakUtf8(FIni));
  TfrmBusValidRule* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  Select(tool->FindNode(Val, RouteCheck));
  const QStringList storedGrid = GridRows(tool);
  const QStringList storedRows = ServerTable(RouteCheck).second;
  ASSERT_GE(storedGrid.size(), 3) << "headings, a stored row, the empty row";
  const QString zurich = QString::fromUtf8("Z\xc3\xbcrich"), nagoya = QString::fromUtf8("\xe5\x90\x8d\xe5\x8f\xa4\xe5\xb1\x8b");
  const int empty = int(storedGrid.size()) - 1;
  auto edit = [&] {
    TypeCell(tool, 0, 1, zurich);
    TypeCell(tool, 0, empty, nagoya);
    TypeCell(tool, 2, empty, QStringLiteral("DHL"));
  };
  edit();
  // The column's editor over another cell shows that cell (slip: the text it last edited, which
  // leaving it then writes into the grid while the row keeps its value).
  ASSERT_TRUE(tool->rsgValidFacts->FocusCell(2, 2));
  tool->rsgValidFacts->ShowColumnControl(2);
  EXPECT_EQ(tool->edtColControl[2]->Text(), tool->rsgValidFacts->Cells(2, 2));
  Focus(tool->edtVersion);
  EXPECT_EQ(GridRows(tool).value(2), storedGrid.value(2));
  ASSERT_EQ(GridRows(tool).value(1).section(u',', 0, 0), zurich);
  ASSERT_EQ(GridRows(tool).size(), storedGrid.size() + 1);
  tool->Undo();
  QApplication::processEvents();
  EXPECT_FALSE(DM->IsModified(Val, RouteCheck));
  EXPECT_EQ(GridRows(tool), storedGrid) << "the grid as stored";

  Select(tool->FindNode(Val, RouteCheck));
  edit();
  const QStringList edited = GridRows(tool);
  Window->btnRefresh->click();
  Activate(tool);
  Select(tool->FindNode(Val, RouteCheck));
  EXPECT_EQ(GridRows(tool), edited) << "Refresh keeps the pending rows";
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Rows().join(u'|').toStdString() << Shown.join(u'|').toStdString();
  QStringList expected = storedRows;
  expected[0] = zurich + expected[0].mid(expected[0].indexOf(u','));
  expected << nagoya + QStringLiteral(",,DHL");
  EXPECT_EQ(ServerTable(RouteCheck).second, expected);

  // A file in UTF-8 (no byte-order mark) replaces the rows.
  Window->ErrorForm()->hide();
  Activate(tool);
  Activate(tool);
  if (!tool->EditMode()) Lock(tool);
  Select(tool->FindNode(Val, RouteCheck));
  ChosenFile = FileWith(QStringLiteral("utf8.csv"), (QStringLiteral("Origin,Destination,Carrier\r\n") + zurich +
                                                     QStringLiteral(",") + nagoya + QStringLiteral(",SDA\r\n"))
                                                        .toUtf8());
  tool->sbValidFileChoose->click();
  tool->btnLoadFile->click();
  EXPECT_EQ(GridRows(tool).value(1), zurich + QStringLiteral(",") + nagoya + QStringLiteral(",SDA"));
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Rows().join(u'|').toStdString();
  EXPECT_EQ(ServerTable(RouteCheck).second, QStringList{zurich + QStringLiteral(",") + nagoya + QStringLiteral(",SDA")});
}

}  // namespace
