// Import and export runs through the real main window on the real server:
// the dialog's lists and checks, an export through a search into the
// server's data folder read back, and an import that a second session reads.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QProgressBar>
#include <QStatusBar>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <map>

#include "src/app/ImportExport.h"
#include "src/app/ImportExportProgress.h"
#include "src/comm/QvcConnection.h"
#include "src/comm/QvcImpExpRPCs.h"
#include "src/data/RAdminObjList.h"
#include "src/data/RDataMan.h"
#include "src/shared/appforms/QvaResolveParam.h"
#include "src/shared/global/VantorRegistry.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/Screenshots.h"
#include "support/WireSession.h"

namespace {

// The program's environment (MainWindowEnvironment) comes with CommandsTest.cpp of this test program.

using W = WireSession;
constexpr int MapClass = 24, OrdersMap = 52400, CustomersSearch = 5300;

// Delivers the server's events until done says so. The server queues a run's
// events on the session before the run's call returns, so one check fetches
// them all; each is then dispatched in turn, as the connection's timer would.
// False when they run out first.
bool DeliverEvents(const std::function<bool()>& done) {
  TQvcConnection* connection = GetDataMan()->Connection;
  connection->CheckEvents();
  while (!done() && connection->PendingAsyncMessages() > 0) connection->ProcessNewEvents();
  return done();
}

class ImportExportRunTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() { StartServer({QStringLiteral("--test-hooks")}); }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
    ASSERT_NO_FATAL_FAILURE(LogIn({QStringLiteral("-nss")}));
    TfrmImportExport::Install();
    QDir().mkpath(FServer->TempPath(QStringLiteral("data")));
    Window->show();
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
  }
  // A dialog of that object name is answered by its handler; others as the base answers.
  int Answer(const DialogRequest& r) override {
    if (r.MsgNo > 0) Numbers << r.MsgNo;
    auto it = Handlers.find(r.Kind);
    if (it == Handlers.end()) return MainWindowServerTest::Answer(r);
    Shown << r.Kind;
    return it->second(r);
  }
  void Mark() { FMark = FServer->CallLog().size(); }
  QStringList Calls(const QString& service) const {
    return FServer->CallLog().mid(FMark).filter(QRegularExpression(QStringLiteral("^") + service + QStringLiteral(" ")));
  }
  QString Log() const { return FServer->CallLog().mid(FMark).join(QStringLiteral("\n")); }
  static QByteArray ReadData(const QString& name) {
    QFile f(FServer->TempPath(QStringLiteral("data/") + name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  static void WriteData(const QString& name, const QByteArray& content) {
    QFile f(FServer->TempPath(QStringLiteral("data/") + name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
  }
  // The progress dialog: events until Close is enabled, then Close.
  int RunProgress(const DialogRequest& r) {
    auto* progress = dynamic_cast<TdlgProgress*>(r.Dialog);
    EXPECT_NE(progress, nullptr);
    if (!progress) return mrCancel;
    Captions << progress->Caption();
    const bool ended = DeliverEvents([&] {
      if (Captions.last() != progress->Caption()) Captions << progress->Caption();
      return progress->btnClose->isEnabled();
    });
    EXPECT_TRUE(ended) << Log().toStdString();
    Counts = {progress->lblObjImp->Caption(), progress->lblTotErr->Caption(), progress->lblTotWarn->Caption()};
    return mrOk;
  }
  static void Choose(TComboBox* combo, const QString& text) {
    const int i = combo->Items().IndexOf(text);
    ASSERT_GE(i, 0) << text.toStdString();
    combo->SetItemIndex(i);
    if (combo->OnChange) combo->OnChange(combo);
  }
  // The search of the customers named Smith (5312) run by another session: its handle and count, or
  // {-1, -1} when refused.
  static std::pair<int, int> SearchSmiths(W& session) {
    std::vector<nqw::wire::Value> out;
    if (session.Call("KPL_ExecSearch", {W::Int(session.SessionId), W::Int(5312), W::Int(0), W::Ints({}),
                                        W::Texts({"RES_NULL"}), W::Real(0)}, &out) != 0)
      return {-1, -1};
    return {out.at(0).Int, out.at(1).Int};
  }
  // The Smiths exported by another session through a map into a file of the server's data folder.
  static void ExportSmiths(W& session, int map, const char* file) {
    const int handle = SearchSmiths(session).first;
    ASSERT_GE(handle, 0) << session.ErrorText();
    ASSERT_EQ(session.Call("KWZ_Export", {W::Int(session.SessionId), W::Int(handle), W::Text(file), W::Int(map),
                                          W::Int(1), W::Real(0)}, nullptr), 0)
        << session.ErrorText();
  }
  // An import through the main window's dialog: the map chosen, the file named, Proceed, the progress
  // followed to its end.
  void ImportThroughDialog(const QString& map, const QString& file) {
    Handlers[QStringLiteral("dlgProgress")] = [this](const DialogRequest& r) { return RunProgress(r); };
    Handlers[QStringLiteral("frmImportExport")] = [map, file](const DialogRequest& r) {
      auto* dialog = dynamic_cast<TfrmImportExport*>(r.Dialog);
      EXPECT_NE(dialog, nullptr);
      if (!dialog) return int(mrCancel);
      Choose(dialog->cmbMap, map);
      dialog->edtFileName->setText(file);
      dialog->btnProceed->click();
      return int(mrCancel);
    };
    Shown.clear();
    Window->RunImportExport(true);
  }
  std::map<QString, std::function<int(const DialogRequest&)>> Handlers;
  QStringList Captions, Counts;
  QList<int> Numbers;
  qsizetype FMark = 0;
};

// Customers made through the server's own import on the window's
// connection, for an export to find (no dialog takes the events).
void ImportCustomers(CorvexServer& server, const QByteArray& rows) {
  QFile f(server.TempPath(QStringLiteral("data/seed-customers.csv")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("Surname,Number,Referred by\r\n" + rows);
  f.close();
  TQvcRPC_Import request(GetDataMan()->Connection, OrdersMap, QStringLiteral("seed-customers.csv"), QString(), false);
  // Its events are taken here, so that none reaches a later run's dialog.
  TQvcConnection* connection = GetDataMan()->Connection;
  auto handler = connection->OnImportExportProgress;
  bool ended = false;
  connection->OnImportExportProgress = [&](TQvcConnection*, TQvcAsyncImpExpType, int processed, int, int, int,
                                           const QString&) { ended = ended || processed == -1; };
  request.Call();
  ASSERT_TRUE(request.Succeeded()) << request.ErrorText.toStdString();
  const bool done = DeliverEvents([&] { return ended; });
  connection->OnImportExportProgress = handler;
  ASSERT_TRUE(done);
}

TEST_F(ImportExportRunTest, ModesListTheMapsARunCanUseAndProposeFileNames) {
  TfrmImportExport dialog(Window.get());
  dialog.SetMode(TfrmImportExport::ModeExport);
  EXPECT_EQ(dialog.Caption(), QStringLiteral("Export"));
  EXPECT_EQ(dialog.lblFileName->Caption(), QStringLiteral("Output File"));
  EXPECT_TRUE(dialog.cmbSearch->isVisibleTo(&dialog));
  EXPECT_FALSE(dialog.edtLogFile->isVisibleTo(&dialog));
  QStringList maps;
  for (int i = 0; i < dialog.cmbMap->Items().Count(); ++i) maps << dialog.cmbMap->Items().Strings(i);
  EXPECT_TRUE(maps.contains(QStringLiteral("Orders"))) << maps.join(QStringLiteral(", ")).toStdString();
  EXPECT_FALSE(maps.contains(QStringLiteral("Old Customers")));  // obsolete
  EXPECT_TRUE(maps.contains(QStringLiteral("Regions")));          // a static class exports
  EXPECT_FALSE(maps.contains(QStringLiteral("Orders XML")));

  dialog.SetMode(TfrmImportExport::ModeImport);
  maps.clear();
  for (int i = 0; i < dialog.cmbMap->Items().Count(); ++i) maps << dialog.cmbMap->Items().Strings(i);
  EXPECT_FALSE(maps.contains(QStringLiteral("Regions")));  // but does not import
  EXPECT_FALSE(maps.contains(QStringLiteral("Orders XML")));
  EXPECT_EQ(dialog.Caption(), QStringLiteral("Import"));
  EXPECT_EQ(dialog.lblFileName->Caption(), QStringLiteral("Input File"));

  // Each format its extension; the log beside it.
  const struct {
    const char* Map;
    const char* File;
    const char* Log;
  } cases[] = {{"Orders", "Orders.csv", "Orders.log"},
               {"Customers Fixed", "Customers Fixed.sdf", "Customers Fixed.log"},
               {" Orders Export ", "Orders Export.tsv", "Orders Export.log"}};  // the name trimmed
  for (const auto& c : cases) {
    ASSERT_NO_FATAL_FAILURE(Choose(dialog.cmbMap, QLatin1String(c.Map)));
    EXPECT_EQ(dialog.edtFileName->text(), QLatin1String(c.File));
    EXPECT_EQ(dialog.edtLogFile->text(), QLatin1String(c.Log));
  }
}

TEST_F(ImportExportRunTest, ProceedRefusesIncompleteEntriesAndALockedMapClassKeepingThem) {
  const struct {
    const char* Name;
    int Mode;
    const char* Map;
    const char* File;
    const char* Log;
    bool LockMaps;
    const char* Shown;
  } cases[] = {
      {"no map", TfrmImportExport::ModeExport, nullptr, "x.csv", "", false, "A Map must be selected"},
      {"export without file", TfrmImportExport::ModeExport, "Orders", "", "", false, "Output File must be entered"},
      {"import without file", TfrmImportExport::ModeImport, "Orders", "", "x.log", false, "Input File must be entered"},
      {"import without log", TfrmImportExport::ModeImport, "Orders", "x.csv", "", false, "Log File must be entered"},
      {"maps locked", TfrmImportExport::ModeImport, "Orders", "x.csv", "x.log", true,
       "You already have the Map class locked\rPlease save or cancel any outstanding changes."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TfrmImportExport dialog(Window.get());
    dialog.SetMode(c.Mode);
    if (c.Map) ASSERT_NO_FATAL_FAILURE(Choose(dialog.cmbMap, QLatin1String(c.Map)));
    dialog.edtFileName->setText(QLatin1String(c.File));
    dialog.edtLogFile->setText(QLatin1String(c.Log));
    if (c.LockMaps) ASSERT_TRUE(GetDataMan()->GetObjList(MapClass)->LockObject(WholeClassKey));
    Shown.clear();
    Mark();
    dialog.btnProceed->click();
    EXPECT_EQ(Shown, QStringList{QLatin1String(c.Shown)});
    EXPECT_TRUE(Calls(QStringLiteral("KWZ_Import")).isEmpty());
    EXPECT_TRUE(Calls(QStringLiteral("KWZ_Export")).isEmpty());
    // The entries stay for another try.
    EXPECT_EQ(dialog.edtFileName->text(), QLatin1String(c.File));
    EXPECT_EQ(dialog.edtLogFile->text(), QLatin1String(c.Log));
    if (c.LockMaps) GetDataMan()->ReleaseAll(true);
  }
}

TEST_F(ImportExportRunTest, ExportWritesTheSearchedObjectsIntoTheServersDataFolder) {
  ASSERT_NO_FATAL_FAILURE(ImportCustomers(*FServer, "Export-A,9101,\r\nExport-B,9102,Export-A\r\n"));
  // The launcher says where the server's folder is: the end of the run names the file in full.
  const QString folder = FServer->TempPath(QStringLiteral("data"));
  qputenv("LOOMSTEAD_SERVER_FILES", folder.toUtf8());
  struct Unset {
    ~Unset() { qunsetenv("LOOMSTEAD_SERVER_FILES"); }
  } unset;
  YesAnswer = mrYes;
  Handlers[QStringLiteral("dlgProgress")] = [this](const DialogRequest& r) { return RunProgress(r); };
  Handlers[QStringLiteral("frmImportExport")] = [this](const DialogRequest& r) {
    auto* dialog = dynamic_cast<TfrmImportExport*>(r.Dialog);
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return int(mrCancel);
    EXPECT_EQ(dialog->Caption(), QStringLiteral("Export"));
    Choose(dialog->cmbMap, QStringLiteral("Orders"));
    Choose(dialog->cmbSearch, QStringLiteral("CustomersByName"));
    dialog->edtFileName->setText(QStringLiteral("orders-out.csv"));
    Mark();
    dialog->btnProceed->click();
    return int(mrCancel);
  };
  Window->RunImportExport(false);

  const QStringList search = Calls(QStringLiteral("KPL_ExecSearch")), run = Calls(QStringLiteral("KWZ_Export"));
  ASSERT_EQ(search.size(), 1) << Log().toStdString();
  ASSERT_EQ(run.size(), 1) << Log().toStdString();
  EXPECT_TRUE(Log().indexOf(search.first()) < Log().indexOf(run.first()));
  EXPECT_TRUE(run.first().contains(QStringLiteral("3=\"orders-out.csv\""))) << run.first().toStdString();
  const QStringList confirm = Shown.filter(QStringLiteral("objects will be exported. Do you wish to continue?"));
  ASSERT_EQ(confirm.size(), 1) << Shown.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(Captions.first(), QStringLiteral("Preparing data for Export..."));
  EXPECT_EQ(Captions.last(), QStringLiteral("Export Complete"));
  const QString path = folder + QStringLiteral("/orders-out.csv");
  EXPECT_TRUE(Shown.contains(QStringLiteral("Export completed successfully: 3 objects written to ") + path + u'.'))
      << Shown.join(u'|').toStdString();

  QFile written(path);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << path.toStdString();
  const QByteArray file = written.readAll();
  // The starter customer and the two made above, the reference by the referred customer's surname.
  EXPECT_EQ(file.toStdString(), "Surname,Number,Referred by\r\nSmith,,\r\nExport-A,9101,\r\nExport-B,9102,Export-A\r\n");
  EXPECT_EQ(confirm.first(), QStringLiteral("3 objects will be exported. Do you wish to continue?"));
  EXPECT_EQ(Counts, (QStringList{"3", "0", "0"}));
}

TEST_F(ImportExportRunTest, ImportReadsTheFileIntoObjectsASecondSessionFinds) {
  ASSERT_NO_FATAL_FAILURE(WriteData(QStringLiteral("imp.csv"), "Surname,Number,Referred by\r\nImp-A,9201,\r\n"
                                                               "Imp-B,9202,Imp-A\r\nImp-C,9203,\r\n"));
  Handlers[QStringLiteral("dlgProgress")] = [this](const DialogRequest& r) { return RunProgress(r); };
  QString fileName = QStringLiteral("imp.csv");
  Handlers[QStringLiteral("frmImportExport")] = [&](const DialogRequest& r) {
    auto* dialog = dynamic_cast<TfrmImportExport*>(r.Dialog);
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return int(mrCancel);
    Choose(dialog->cmbMap, QStringLiteral("Orders"));
    dialog->edtFileName->setText(fileName);
    Mark();
    dialog->btnProceed->click();
    return int(mrCancel);
  };
  Window->RunImportExport(true);

  const QStringList run = Calls(QStringLiteral("KWZ_Import"));
  ASSERT_EQ(run.size(), 1) << Log().toStdString();
  // Twelve parameters: the names as typed, the map, no warnings ignored, no run parameters.
  EXPECT_TRUE(run.first().contains(QStringLiteral("2=\"imp.csv\" 3=\"Orders.log\" 4=52400 5=0 6=1 7=0")))
      << run.first().toStdString();
  EXPECT_TRUE(Shown.contains(
      QStringLiteral("You are about to import data into the database. Please ensure that the database has been "
                     "backed up.")));
  EXPECT_EQ(Captions.first(), QStringLiteral("Preparing data for Import..."));
  EXPECT_EQ(Captions.last(), QStringLiteral("Import Complete"));
  EXPECT_EQ(Counts, (QStringList{"3", "0", "0"}));
  EXPECT_TRUE(Shown.contains(QStringLiteral("Import completed successfully: 3 rows read, 3 stored, 0 held back.")))
      << Shown.join(u'|').toStdString();
  EXPECT_TRUE(ReadData(QStringLiteral("Orders.log")).contains("Imported 3 of 3 rows"));

  // Another session finds each row by its surname and by its number alike.
  AddUser(FServer->DbFile(), "importreader", 1);
  W other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "importreader", error)) << error;
  for (const auto& [surname, number] : {std::pair{"Imp-A", "9201"}, {"Imp-B", "9202"}, {"Imp-C", "9203"}}) {
    std::vector<nqw::wire::Value> bySurname, byNumber;
    ASSERT_EQ(other.Call("KPL_GetRefKey", {W::Int(other.SessionId), W::Int(500), W::Int(5001), W::Text(surname),
                                           W::Real(0)}, &bySurname), 0) << surname;
    ASSERT_EQ(other.Call("KPL_GetRefKey", {W::Int(other.SessionId), W::Int(500), W::Int(5002), W::Text(number),
                                           W::Real(0)}, &byNumber), 0) << number;
    EXPECT_GT(bySurname.at(0).Int, 0);
    EXPECT_EQ(bySurname.at(0).Int, byNumber.at(0).Int) << surname;
  }

  // A name outside the data folder: the server's refusal, no progress dialog.
  fileName = QStringLiteral("../x.csv");
  Shown.clear();
  Window->RunImportExport(true);
  EXPECT_EQ(Calls(QStringLiteral("KWZ_Import")).size(), 1);
  EXPECT_FALSE(Shown.contains(QStringLiteral("dlgProgress"))) << Shown.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(Shown.filter(QStringLiteral("../x.csv")).size(), 1) << Shown.join(QStringLiteral(" | ")).toStdString();
}

// Through the dialog: a file of UTF-8 names is stored as it reads; a cut or
// wrongly encoded one is refused with its line named, shows no progress and
// stores nothing of it.
TEST_F(ImportExportRunTest, ImportStoresUtf8NamesAndRefusesCutOrWronglyEncodedFilesAtTheirLine) {
  Handlers[QStringLiteral("dlgProgress")] = [this](const DialogRequest& r) { return RunProgress(r); };
  QString fileName;
  Handlers[QStringLiteral("frmImportExport")] = [&](const DialogRequest& r) {
    auto* dialog = dynamic_cast<TfrmImportExport*>(r.Dialog);
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return int(mrCancel);
    Choose(dialog->cmbMap, QStringLiteral("Orders"));
    dialog->edtFileName->setText(fileName);
    dialog->btnProceed->click();
    return int(mrCancel);
  };
  AddUser(FServer->DbFile(), "utf8reader", 1);
  W other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "utf8reader", error)) << error;
  auto stored = [&](const char* surname) {
    return other.Call("KPL_GetRefKey", {W::Int(other.SessionId), W::Int(500), W::Int(5001), W::Text(surname),
                                        W::Real(0)}, nullptr) == 0;
  };
  const struct {
    const char* Name;
    QByteArray Content;
    const char* Refusal;  // null: imported
  } cases[] = {
      {"UTF-8 names", "Surname,Number,Referred by\r\nMüller-Ünal,9401,\r\n\"Zoë, Ltd\",9402,Müller-Ünal\r\n", nullptr},
      {"Latin-1 names", "Surname,Number,Referred by\r\nLatin-A,9403,\r\nM\xFCller,9404,\r\n",
       "latin.csv could not be read: line 3 holds bytes that are not UTF-8 text"},
      {"cut inside a quote", "Surname,Number,Referred by\r\nCut-A,9405,\r\n\"Cut-B,94",
       "cut.csv could not be read: line 3 opens a quoted value that never closes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    fileName = c.Refusal ? QString::fromLatin1(c.Refusal).section(QLatin1Char(' '), 0, 0) : QStringLiteral("utf8.csv");
    ASSERT_NO_FATAL_FAILURE(WriteData(fileName, c.Content));
    Shown.clear();
    Counts.clear();
    Window->RunImportExport(true);
    if (!c.Refusal) {
      EXPECT_EQ(Counts, (QStringList{"2", "0", "0"}));
      EXPECT_TRUE(stored("Müller-Ünal"));
      EXPECT_TRUE(stored("Zoë, Ltd"));
      continue;
    }
    EXPECT_FALSE(Shown.contains(QStringLiteral("dlgProgress")));
    EXPECT_EQ(Shown.filter(QLatin1String(c.Refusal)).size(), 1) << Shown.join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(stored("Latin-A"));
    EXPECT_FALSE(stored("Cut-A"));
  }
  other.Logout();
}

// A map whose class has no search of its own exports all objects of the
// class, which the dialog offers and pre-selects; a class's all-objects
// search, where it has one, stays the choice.
TEST_F(ImportExportRunTest, ExportPreselectsASearchAndOffersAllObjectsWhereTheClassHasNone) {
  {
    TfrmImportExport dialog(Window.get());
    dialog.SetMode(TfrmImportExport::ModeExport);
    for (const char* map : {"Regions", "Orders"}) {
      ASSERT_NO_FATAL_FAILURE(Choose(dialog.cmbMap, QLatin1String(map)));
      EXPECT_EQ(dialog.cmbSearch->Text(), QStringLiteral("(All objects of the class)")) << map;
      EXPECT_EQ(dialog.SearchKey(), -1) << map;
    }
    EXPECT_GE(dialog.cmbSearch->Items().IndexOf(QStringLiteral("CustomersByName")), 0);
  }

  YesAnswer = mrYes;
  Handlers[QStringLiteral("dlgProgress")] = [this](const DialogRequest& r) { return RunProgress(r); };
  Handlers[QStringLiteral("frmImportExport")] = [this](const DialogRequest& r) {
    auto* dialog = dynamic_cast<TfrmImportExport*>(r.Dialog);
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return int(mrCancel);
    Choose(dialog->cmbMap, QStringLiteral("Regions"));
    dialog->edtFileName->setText(QStringLiteral("regions-out.csv"));
    Mark();
    dialog->btnProceed->click();
    return int(mrCancel);
  };
  Window->RunImportExport(false);
  EXPECT_TRUE(Calls(QStringLiteral("KPL_ExecSearch")).isEmpty()) << Log().toStdString();
  const QStringList run = Calls(QStringLiteral("KWZ_Export"));
  ASSERT_EQ(run.size(), 1) << Shown.join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(run.first().contains(QStringLiteral(" 2=0 "))) << run.first().toStdString();
  EXPECT_TRUE(Shown.contains(QStringLiteral("All objects of the class will be exported. Do you wish to continue?")));
  // Without a word of where the server's folder is, the file is named in it.
  EXPECT_TRUE(Shown.contains(
      QStringLiteral("Export completed successfully: 2 objects written to regions-out.csv in the server's data folder.")))
      << Shown.join(u'|').toStdString();
  EXPECT_EQ(ReadData(QStringLiteral("regions-out.csv")).toStdString(), "North\r\nSouth\r\n");
  EXPECT_EQ(Counts, (QStringList{"2", "0", "0"}));
}

// "Objects Imported" shows the objects stored: of a good row, a row with a
// warning and a row with an error, one.
TEST_F(ImportExportRunTest, ProgressCountsTheObjectsStored) {
  ASSERT_NO_FATAL_FAILURE(WriteData(QStringLiteral("counted.csv"), "Surname,Number,Referred by\r\nCount-A,9301,\r\n"
                                                                   "Count-B,9302,,one too many\r\n"
                                                                   "Count-C,9303,No such customer\r\n"));
  Handlers[QStringLiteral("dlgProgress")] = [this](const DialogRequest& r) { return RunProgress(r); };
  Handlers[QStringLiteral("frmImportExport")] = [this](const DialogRequest& r) {
    auto* dialog = dynamic_cast<TfrmImportExport*>(r.Dialog);
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return int(mrCancel);
    Choose(dialog->cmbMap, QStringLiteral("Orders"));
    dialog->edtFileName->setText(QStringLiteral("counted.csv"));
    dialog->btnProceed->click();
    return int(mrCancel);
  };
  Window->RunImportExport(true);
  EXPECT_EQ(Counts, (QStringList{"1", "1", "1"}));
  // The end says what the log says: how many rows went in, how many not and why.
  EXPECT_TRUE(Shown.filter(QStringLiteral("completed successfully")).isEmpty()) << Shown.join(u'|').toStdString();
  EXPECT_TRUE(Shown.contains(QStringLiteral("Import ended: 3 rows read, 1 stored, 2 held back.\n"
                                            "1 row held back by a warning (with Ignore Warnings ticked such rows are "
                                            "stored).\n1 row refused by an error.\n"
                                            "The log Orders.log in the server's data folder names each and why.")))
      << Shown.join(u'|').toStdString();
  EXPECT_TRUE(ReadData(QStringLiteral("Orders.log")).contains("Imported 1 of 3 rows"))
      << ReadData(QStringLiteral("Orders.log")).toStdString();
}

// With Ignore Warnings, a file whose every row carries a warning: the bar
// follows the rows done, as the server counts them, and is full only at the
// end (each stored row used to count as stored and as a warning, filling it
// at half the run).
TEST_F(ImportExportRunTest, TheBarFollowsTheRowsOfARealRunWithWarningsIgnored) {
  constexpr int Rows = 10;
  QByteArray file = "Surname,Number,Referred by\r\n";
  for (int i = 1; i <= Rows; ++i) file += "Warned-" + QByteArray::number(i) + "," + QByteArray::number(9400 + i) + ",,extra\r\n";
  ASSERT_NO_FATAL_FAILURE(WriteData(QStringLiteral("warned.csv"), file));
  QList<int> bar;
  int maximum = -1;
  Handlers[QStringLiteral("dlgProgress")] = [&](const DialogRequest& r) {
    auto* progress = dynamic_cast<TdlgProgress*>(r.Dialog);
    EXPECT_NE(progress, nullptr);
    if (!progress) return int(mrCancel);
    // Each progress event as it reaches the dialog: where the bar stands.
    const bool ended = DeliverEvents([&] {
      if (progress->pbProgress->maximum() == Rows && (bar.isEmpty() || bar.last() != progress->pbProgress->value()))
        bar << progress->pbProgress->value();
      maximum = progress->pbProgress->maximum();
      return progress->btnClose->isEnabled();
    });
    EXPECT_TRUE(ended) << Log().toStdString();
    Counts = {progress->lblObjImp->Caption(), progress->lblTotErr->Caption(), progress->lblTotWarn->Caption()};
    return int(mrOk);
  };
  Handlers[QStringLiteral("frmImportExport")] = [this](const DialogRequest& r) {
    auto* dialog = dynamic_cast<TfrmImportExport*>(r.Dialog);
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return int(mrCancel);
    Choose(dialog->cmbMap, QStringLiteral("Orders"));
    dialog->edtFileName->setText(QStringLiteral("warned.csv"));
    dialog->cbIgnoreWarnings->SetChecked(true);
    dialog->btnProceed->click();
    return int(mrCancel);
  };
  Window->RunImportExport(true);
  EXPECT_EQ(Counts, (QStringList{QString::number(Rows), "0", "0"}));
  EXPECT_EQ(maximum, Rows);
  QList<int> expected;
  for (int i = 1; i <= Rows; ++i) expected << i;
  EXPECT_EQ(bar, expected);
  EXPECT_TRUE(ReadData(QStringLiteral("Orders.log")).contains("Row 10 was imported, its warning ignored"))
      << ReadData(QStringLiteral("Orders.log")).toStdString();
}

// A file that holds its heading alone stores nothing: the end is no success
// and says what was read, stored and held back.
TEST_F(ImportExportRunTest, AFileOfNoRowsEndsWithTheCountsAndNoSuccess) {
  ASSERT_NO_FATAL_FAILURE(WriteData(QStringLiteral("heading.csv"), "Surname,Number,Referred by\r\n"));
  ImportThroughDialog(QStringLiteral("Orders"), QStringLiteral("heading.csv"));
  EXPECT_EQ(Counts, (QStringList{"0", "0", "0"}));
  EXPECT_TRUE(Shown.filter(QStringLiteral("completed successfully")).isEmpty()) << Shown.join(u'|').toStdString();
  EXPECT_TRUE(Shown.contains(QStringLiteral("Import ended: 0 rows read, 0 stored, 0 held back.\n"
                                            "The file has no rows to import.")))
      << Shown.join(u'|').toStdString();
}

// Importing an export of the Orders map, whose key field is the customer's
// number, makes no second Smith (who has no number): the row is a warning.
TEST_F(ImportExportRunTest, ReimportingAnExportWarnsOfEmptyKeysAndMakesNoSecondObject) {
  AddUser(FServer->DbFile(), "smithcounter", 1);
  W other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "smithcounter", error)) << error;
  ASSERT_NO_FATAL_FAILURE(ExportSmiths(other, OrdersMap, "smith.csv"));
  ASSERT_EQ(ReadData(QStringLiteral("smith.csv")).toStdString(), "Surname,Number,Referred by\r\nSmith,,\r\n");
  ASSERT_EQ(SearchSmiths(other).second, 1);

  ImportThroughDialog(QStringLiteral("Orders"), QStringLiteral("smith.csv"));
  EXPECT_EQ(Counts, (QStringList{"0", "0", "1"}));
  // Nothing stored is no success: the end says so, and why.
  EXPECT_TRUE(Shown.filter(QStringLiteral("completed successfully")).isEmpty()) << Shown.join(u'|').toStdString();
  EXPECT_TRUE(Shown.contains(QStringLiteral("Import ended: 1 row read, 0 stored, 1 held back.\n"
                                            "1 row held back by a warning (with Ignore Warnings ticked such rows are "
                                            "stored).\nThe log Orders.log in the server's data folder names each and why.")))
      << Shown.join(u'|').toStdString();
  EXPECT_TRUE(ReadData(QStringLiteral("Orders.log")).contains("its key field 2 is empty"))
      << ReadData(QStringLiteral("Orders.log")).toStdString();
  EXPECT_EQ(SearchSmiths(other).second, 1);
  other.Logout();
}

TEST_F(ImportExportRunTest, ScreenshotsOfBothModesAndTheProgress) {
  for (int mode : {TfrmImportExport::ModeImport, TfrmImportExport::ModeExport}) {
    TfrmImportExport dialog(Window.get());
    dialog.SetMode(mode);
    ASSERT_NO_FATAL_FAILURE(Choose(dialog.cmbMap, QStringLiteral("Orders")));
    dialog.show();
    const QImage shot = dialog.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(ScreenshotPath(mode ? "export-dialog.png" : "import-dialog.png")));
    if (mode != TfrmImportExport::ModeExport) continue;
    TdlgProgress progress(&dialog);
    progress.UpdateProgress(40, 100, 3, 2);
    progress.show();
    EXPECT_TRUE(progress.grab().toImage().save(ScreenshotPath("export-progress.png")));
  }
}

// The users' map needs a fresh connection: refused while changes are
// pending; else the window's session ends, the run goes on a session of
// client type 1 and the window logs in again afterwards, in that order, also
// when the server refuses the run.
TEST_F(ImportExportRunTest, UsersImportRunsOnAFreshConnectionAndReconnectsAfter) {
  ASSERT_NO_FATAL_FAILURE(WriteData(QStringLiteral("users.csv"), "someone\r\n"));
  TRAdminObjList* audit = Window->GetAdminList(171);
  ASSERT_NE(audit, nullptr);
  AddUser(FServer->DbFile(), "failarmer", 1);
  W armer;
  std::string error;
  ASSERT_TRUE(armer.Login(*FServer, "failarmer", error)) << error;
  const struct {
    const char* Name;
    bool Pending, ServerFails;
  } cases[] = {{"changes pending", true, false}, {"no changes", false, false}, {"the server fails it", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Pending) ASSERT_TRUE(audit->LockObject(WholeClassKey));
    if (c.ServerFails)
      ASSERT_EQ(armer.Call("DIAG_FailNextAny", {W::Text("KWZ_Import"), W::Int(1), W::Text("No users today")}, nullptr),
                0);
    int result = mrNone;
    Handlers[QStringLiteral("dlgProgress")] = [this](const DialogRequest& r) { return RunProgress(r); };
    Handlers[QStringLiteral("frmImportExport")] = [&](const DialogRequest& r) {
      auto* dialog = dynamic_cast<TfrmImportExport*>(r.Dialog);
      if (!dialog) return int(mrCancel);
      Choose(dialog->cmbMap, QStringLiteral("Users"));
      dialog->edtFileName->setText(QStringLiteral("users.csv"));
      Mark();
      dialog->btnProceed->click();
      result = dialog->ModalResult();
      return int(mrCancel);
    };
    const int before = GetDataMan()->Connection->SessionId();
    Shown.clear();
    Window->RunImportExport(true);
    const QStringList run = Calls(QStringLiteral("KWZ_Import"));
    if (c.Pending) {
      EXPECT_TRUE(Shown.contains(QStringLiteral("This Import needs to reset the Server Connection, please Commit "
                                                "your Changes before running this option.")));
      EXPECT_EQ(result, mrCancel);  // the dialog closes
      EXPECT_TRUE(run.isEmpty());
      EXPECT_EQ(GetDataMan()->Connection->SessionId(), before);
      GetDataMan()->ReleaseAll(true);
      continue;
    }
    ASSERT_EQ(run.size(), 1) << Log().toStdString();
    const int during = run.first().section(QLatin1Char(' '), 1, 1).section(QLatin1Char('='), 1).toInt();
    const int after = GetDataMan()->Connection->SessionId();
    EXPECT_TRUE(GetDataMan()->Connection->IsConnected());
    EXPECT_NE(during, before);
    EXPECT_NE(after, during);
    EXPECT_NE(after, before);
    // The sessions' ends and starts and the run, in the order of the log.
    QStringList order;
    for (const QString& line : FServer->CallLog().mid(FMark)) {
      const QString word = line.section(QLatin1Char(' '), 0, 0), session = line.section(QLatin1Char(' '), 1, 1);
      if (word == QLatin1String("LOGIN"))
        order << word + QLatin1Char(' ') + session + QLatin1Char(' ') + line.section(QLatin1Char(' '), 2, 2);
      else if (word == QLatin1String("LOGOUT") || word == QLatin1String("KWZ_Import"))
        order << word + QLatin1Char(' ') + session;
    }
    const QString s = QStringLiteral("session=%1");
    ASSERT_EQ(order.size(), 5) << order.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(order.mid(0, 4), (QStringList{QStringLiteral("LOGOUT ") + s.arg(before),
                                            QStringLiteral("LOGIN ") + s.arg(during) + QStringLiteral(" client=1"),
                                            QStringLiteral("KWZ_Import ") + s.arg(during),
                                            QStringLiteral("LOGOUT ") + s.arg(during)}));
    EXPECT_TRUE(order[4].startsWith(QStringLiteral("LOGIN ") + s.arg(after) + QStringLiteral(" client=")));
    EXPECT_FALSE(order[4].endsWith(QStringLiteral(" client=1"))) << order[4].toStdString();
    if (c.ServerFails) {
      EXPECT_EQ(Shown.filter(QStringLiteral("No users today")).size(), 1) << Shown.join(QStringLiteral(" | ")).toStdString();
      EXPECT_TRUE(Captions.isEmpty());  // no progress dialog
    }
    Captions.clear();
  }
}

// A key press as the user makes it, through the window's event handling.
void Press(QWidget* w, Qt::KeyboardModifiers modifiers) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_K, modifiers, QStringLiteral("k"));
  QApplication::sendEvent(w, &press);
}

TEST_F(ImportExportRunTest, ProgressShowsTheServersNumbersAndHowTheRunEnded) {
  TfrmImportExport owner(Window.get());
  owner.SetMode(TfrmImportExport::ModeImport);
  TdlgProgress progress(&owner);
  EXPECT_EQ(progress.Caption(), QStringLiteral("Preparing data for Import..."));
  EXPECT_EQ(progress.lblObjImpLabel->Caption(), QStringLiteral("Objects Imported:"));
  EXPECT_FALSE(progress.btnClose->isEnabled());

  const struct {
    int Processed, Total, Errors, Warnings;
    const char* Shown[3];
    int Bar, Max;
  } steps[] = {{40, 100, 3, 2, {"40", "3", "2"}, 45, 100},
               {90, 100, 8, 4, {"90", "8", "4"}, 100, 100},  // counted past the total: a full bar
               {0, 0, 0, 0, {"0", "0", "0"}, 0, 0}};
  for (const auto& s : steps) {
    progress.UpdateProgress(s.Processed, s.Total, s.Errors, s.Warnings);
    EXPECT_EQ(progress.Caption(), QStringLiteral("Import in progress..."));
    EXPECT_EQ((QStringList{progress.lblObjImp->Caption(), progress.lblTotErr->Caption(),
                           progress.lblTotWarn->Caption()}),
              (QStringList{s.Shown[0], s.Shown[1], s.Shown[2]}));
    EXPECT_EQ(progress.pbProgress->value(), s.Bar);
    EXPECT_EQ(progress.pbProgress->maximum(), s.Max);
  }

  // How the run ends, as one table: the server's counts and flag, the numbered
  // error box, the summary; only a run that stored every row it read says success.
  const struct {
    const char* Name;
    int Processed, Total, Errors;
    bool Successful;
    QList<int> Numbered;
    QString Summary;  // empty: none
  } ends[] = {
      {"clean", 10, 10, 0, true, {}, "Import completed successfully: 10 rows read, 10 stored, 0 held back."},
      {"rows neither stored nor refused", 5, 10, 0, true, {}, "Import ended: 10 rows read, 5 stored, 5 held back."},
      {"no row read", 0, 0, 0, true, {}, "Import ended: 0 rows read, 0 stored, 0 held back.\nThe file has no rows to import."},
      {"with errors", 5, 10, 3, true, {40427}, "Import ended: 10 rows read, 5 stored, 5 held back.\n3 rows refused by an error."},
      {"failed", 5, 10, 0, false, {40427}, "Import ended: 10 rows read, 5 stored, 5 held back."},
  };
  for (const auto& e : ends) {
    SCOPED_TRACE(e.Name);
    TdlgProgress dialog(&owner);
    dialog.UpdateProgress(e.Processed, e.Total, e.Errors, 0);
    Shown.clear();
    Numbers.clear();
    dialog.FinaliseImportExport(e.Successful);
    EXPECT_EQ(Numbers, e.Numbered);
    EXPECT_EQ(Shown.filter(QRegularExpression(QStringLiteral("^Import (ended|completed)"))), QStringList{e.Summary})
        << Shown.join(u'|').toStdString();
    EXPECT_EQ(dialog.Caption(), QStringLiteral("Import Complete"));
    EXPECT_TRUE(dialog.btnClose->isEnabled());
  }

  // Owned by anything else it keeps its own texts.
  TdlgProgress plain(Window.get());
  EXPECT_EQ(plain.GetOperationName(), QString());
  EXPECT_EQ(plain.lblObjImpLabel->Caption(), QStringLiteral("Objects Imported:"));
  EXPECT_EQ(plain.Caption(), QStringLiteral("Progress"));
}

TEST_F(ImportExportRunTest, ProgressClosesOnCtrlAltKOnlyAndRefusesTheTitleBarAndEscUntilTheEnd) {
  TfrmImportExport owner(Window.get());
  owner.SetMode(TfrmImportExport::ModeExport);
  TdlgProgress progress(&owner);
  EXPECT_EQ(progress.Caption(), QStringLiteral("Preparing data for Export..."));
  progress.show();
  // Not modal here: the result stands for how ShowModal would end.
  Press(&progress, Qt::AltModifier);
  EXPECT_EQ(progress.ModalResult(), mrNone);
  Press(&progress, Qt::ControlModifier);
  EXPECT_EQ(progress.ModalResult(), mrNone);
  progress.close();  // a window manager's close button
  EXPECT_TRUE(progress.isVisible());
  QTest::keyClick(&progress, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(progress.ModalResult(), mrNone) << "Esc during the run";
  Press(&progress, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(progress.ModalResult(), mrCancel);

  // Once the run has ended Esc is Close.
  TdlgProgress ended(&owner);
  ended.show();
  ended.FinaliseImportExport(true);
  QTest::keyClick(&ended, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(ended.ModalResult(), mrOk);
}

// The main window hands each event to the run's window on top, though the
// program is in the background, and a failed end reaches it too.
TEST_F(ImportExportRunTest, MainWindowRoutesEveryProgressAndEndEventToTheRunningDialog) {
  TfrmImportExport owner(Window.get());
  owner.SetMode(TfrmImportExport::ModeImport);
  TdlgProgress progress(&owner);
  TImportExportModalScope running(&progress);
  Window->activateWindow();  // the progress dialog is not the active window
  Window->QvConnectionImportExportProgress(7, 10, 1, 0, QString());
  EXPECT_EQ(progress.lblObjImp->Caption(), QStringLiteral("7"));
  Numbers.clear();
  Window->QvConnectionImportExportProgress(-1, -1, -1, -1, QStringLiteral("1 rows were not imported"));
  EXPECT_TRUE(progress.btnClose->isEnabled());
  EXPECT_EQ(Numbers, QList<int>{40427});

  TImportExportModalScope dialog(&owner);  // a search runs: its ready event goes to the dialog
  TQvcAsyncSearchDetails details;
  details.Handle = 12;
  details.RowCount = 5;
  Window->QvConnectionSearchReady(details);
  EXPECT_EQ(owner.ResultHandle(), 12);
  EXPECT_EQ(owner.ResultCount(), 5);
}

// An export's search asks for the values its clauses lack, each parameter
// by its type, and runs with them; the confirmation, the run and its handle
// follow. A clause that holds its value asks nothing; a cancelled dialog or
// a search that finds nothing exports nothing.
TEST_F(ImportExportRunTest, ExportSearchesRunWithTheParameterValuesAnsweredInTheDialog) {
  YesAnswer = mrYes;
  enum Answer { NoDialog, FirstRadio, North, Cancel };
  const struct {
    const char* Search;
    Answer Given;
    const char* SearchLogged;  // the start of the call of KPL_ExecSearch; null: no search runs
    int Exported;              // 0: "No matching records to be exported"
  } cases[] = {
      {"CustomersActive", FirstRadio, "2=5310 3=1 4=[5320] 5=[\"1\"", 1},
      {"CustomersInArea", North, "2=5311 3=1 4=[5321] 5=[\"101\"", 1},
      {"CustomersNamedSmith", NoDialog, "2=5312 3=0", 1},
      {"CustomersNone", NoDialog, "2=5313 3=0", 0},
      {"CustomersActive", Cancel, nullptr, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Search);
    QStringList offered;
    int handle = 0, rows = -2;
    Handlers.clear();
    Handlers[QStringLiteral("dlgProgress")] = [this](const DialogRequest& r) { return RunProgress(r); };
    Handlers[QStringLiteral("frmResolveParam")] = [&](const DialogRequest& r) {
      auto* params = dynamic_cast<TQvafrmResolveParam*>(r.Dialog);
      EXPECT_NE(params, nullptr);
      if (!params || c.Given == Cancel) return int(mrCancel);
      EXPECT_EQ(params->ParamCount(), 1);
      QWidget* control = params->ParamControl(0);
      if (c.Given == FirstRadio) {
        control->findChildren<TRadioButton*>().first()->setChecked(true);
        params->RadioBoxOnExit(control);
      } else if (auto* list = dynamic_cast<TComboBox*>(control)) {
        for (int i = 0; i < list->Items().Count(); ++i) offered << list->Items().Strings(i);
        list->SetItemIndex(list->Items().IndexOf(QStringLiteral("North")));
        params->ComboBoxOnExit(list);
      }
      params->btnOK->Click();
      return params->ModalResult();
    };
    Handlers[QStringLiteral("frmImportExport")] = [&](const DialogRequest& r) {
      auto* dialog = dynamic_cast<TfrmImportExport*>(r.Dialog);
      EXPECT_NE(dialog, nullptr);
      if (!dialog) return int(mrCancel);
      Choose(dialog->cmbMap, QStringLiteral("Orders"));
      Choose(dialog->cmbSearch, QLatin1String(c.Search));
      dialog->edtFileName->setText(QStringLiteral("params-out.csv"));
      Mark();
      dialog->btnProceed->click();
      handle = dialog->ResultHandle();
      rows = dialog->ResultCount();
      return int(mrCancel);
    };
    Shown.clear();
    VantorDeleteKey(QStringLiteral("Searches\\Unknown (0)"));
    Window->RunImportExport(false);

    EXPECT_EQ(Shown.contains(QStringLiteral("frmResolveParam")), c.Given != NoDialog);
    const QStringList search = Calls(QStringLiteral("KPL_ExecSearch")), run = Calls(QStringLiteral("KWZ_Export"));
    if (!c.SearchLogged) {
      EXPECT_TRUE(search.isEmpty()) << Log().toStdString();
    } else {
      ASSERT_EQ(search.size(), 1) << Log().toStdString();
      EXPECT_TRUE(search.first().contains(QLatin1String(c.SearchLogged))) << search.first().toStdString();
    }
    if (c.Exported == 0) {
      EXPECT_EQ(Shown.filter(QStringLiteral("No matching records to be exported")).size(), 1)
          << Shown.join(QStringLiteral(" | ")).toStdString();
      EXPECT_TRUE(run.isEmpty());
      continue;
    }
    EXPECT_EQ(rows, c.Exported);
    ASSERT_EQ(run.size(), 1) << Log().toStdString();
    EXPECT_LT(Log().indexOf(search.first()), Log().indexOf(run.first()));
    EXPECT_TRUE(run.first().contains(QStringLiteral(" 2=%1 ").arg(handle))) << run.first().toStdString();
    EXPECT_TRUE(Shown.contains(QStringLiteral("1 objects will be exported. Do you wish to continue?")));
    EXPECT_EQ(ReadData(QStringLiteral("params-out.csv")).toStdString(), "Surname,Number,Referred by\r\nSmith,,\r\n");
    // The answer is remembered for the search, which this client leaves unnamed.
    const QString remembered = QStringLiteral("Searches\\Unknown (0)");
    if (c.Given == FirstRadio) EXPECT_EQ(VantorStringValue(remembered, QStringLiteral(" (5320)")), QStringLiteral("1"));
    if (c.Given == North) {
      EXPECT_EQ(offered, (QStringList{QString(), QStringLiteral("North"), QStringLiteral("South")}));
      EXPECT_EQ(VantorStringValue(remembered, QStringLiteral(" (5321)")), QStringLiteral("101"));
    }
  }
}

// An exported file imported back through a map that creates: its rows are stored as new objects, and the
// summary says how many stand beside objects with the same values, rather than a plain success. (Last of
// its suite: the customers it adds would change what the tests before it count.)
TEST_F(ImportExportRunTest, ImportingAnExportBackWithCreateSaysItsRowsDoubleOthers) {
  AddUser(FServer->DbFile(), "twincounter", 1);
  W other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "twincounter", error)) << error;
  const int before = SearchSmiths(other).second;
  ASSERT_GT(before, 0) << other.ErrorText();
  ASSERT_NO_FATAL_FAILURE(ExportSmiths(other, 52402, "twins.tsv"));
  // One new row beside the exported ones, which has no twin.
  WriteData(QStringLiteral("twins.tsv"), ReadData(QStringLiteral("twins.tsv")) + "Smithson\t\r\n");

  ImportThroughDialog(QStringLiteral("Customers Tabbed"), QStringLiteral("twins.tsv"));
  const int rows = before + 1;
  EXPECT_EQ(Counts, (QStringList{QString::number(rows), "0", "0"}));
  EXPECT_TRUE(Shown.filter(QStringLiteral("completed successfully")).isEmpty()) << Shown.join(u'|').toStdString();
  const QString twins = before == 1 ? QStringLiteral("1 row was stored as a new object beside one with the same values.")
                                    : QStringLiteral("%1 rows were stored as new objects beside ones with the same "
                                                     "values.").arg(before);
  EXPECT_EQ(Shown.filter(QStringLiteral("Import ended: %1 rows read, %1 stored, 0 held back.").arg(rows)).size(), 1)
      << Shown.join(u'|').toStdString();
  EXPECT_EQ(Shown.filter(twins).size(), 1) << Shown.join(u'|').toStdString();
  EXPECT_GE(SearchSmiths(other).second, 2 * before);  // the search finds names that start so
  other.Logout();
}

// A server whose searches answer at once and send their rows by event.
class ImportExportAsyncTest : public ImportExportRunTest {
 protected:
  static void SetUpTestSuite() { StartServer({QStringLiteral("--test-hooks"), QStringLiteral("--async-searches")}); }
};

// The export waits for the search-ready event, which brings the handle and
// the count; Esc or a server stopped during the wait ends it with -1.
TEST_F(ImportExportAsyncTest, TheSearchWaitEndsOnItsEventOnEscAndOnALostServer) {
  YesAnswer = mrYes;
  Handlers[QStringLiteral("dlgProgress")] = [this](const DialogRequest& r) { return RunProgress(r); };
  int passes = 0, handle = 0, rows = 0;
  Handlers[QStringLiteral("frmImportExport")] = [&](const DialogRequest& r) {
    auto* dialog = dynamic_cast<TfrmImportExport*>(r.Dialog);
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return int(mrCancel);
    Choose(dialog->cmbMap, QStringLiteral("Orders"));
    Choose(dialog->cmbSearch, QStringLiteral("CustomersByName"));
    dialog->edtFileName->setText(QStringLiteral("async-out.csv"));
    dialog->OnAwaitSearch = [&] {
      ++passes;
      EXPECT_TRUE(dialog->Waiting());
      EXPECT_TRUE(DeliverEvents([&] { return !dialog->Waiting(); }));
    };
    Mark();
    dialog->btnProceed->click();
    handle = dialog->ResultHandle();
    rows = dialog->ResultCount();
    return int(mrCancel);
  };
  Window->RunImportExport(false);
  EXPECT_EQ(passes, 1);
  EXPECT_GT(handle, 0);
  EXPECT_EQ(rows, 1);  // the starter customer
  const QStringList run = Calls(QStringLiteral("KWZ_Export"));
  ASSERT_EQ(run.size(), 1) << Log().toStdString();
  EXPECT_TRUE(run.first().contains(QStringLiteral(" 2=%1 ").arg(handle))) << run.first().toStdString();
  EXPECT_EQ(ReadData(QStringLiteral("async-out.csv")).toStdString(), "Surname,Number,Referred by\r\nSmith,,\r\n");

  // Each way the wait ends without the event; the lost server last.
  const struct {
    const char* Name;
    std::function<void(TfrmImportExport&)> During;
  } ends[] = {
      {"Esc",
       [](TfrmImportExport& dialog) {
         QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QApplication::sendEvent(&dialog, &esc);
       }},
      {"server stopped",
       [](TfrmImportExport&) {
         FServer->Stop();
         DeliverEvents([] { return false; });
       }},
  };
  for (const auto& e : ends) {
    SCOPED_TRACE(e.Name);
    TfrmImportExport dialog(Window.get());
    dialog.SetMode(TfrmImportExport::ModeExport);
    ASSERT_NO_FATAL_FAILURE(Choose(dialog.cmbMap, QStringLiteral("Orders")));
    ASSERT_NO_FATAL_FAILURE(Choose(dialog.cmbSearch, QStringLiteral("CustomersByName")));
    int waits = 0;
    dialog.OnAwaitSearch = [&] {
      if (waits++ == 0) e.During(dialog);
    };
    dialog.RunExportSearch();
    EXPECT_GE(waits, 1);
    EXPECT_FALSE(dialog.Waiting());
    EXPECT_EQ(dialog.ResultCount(), -1);
    EXPECT_EQ(dialog.sbStatus->currentMessage(), QString());
  }
  EXPECT_FALSE(GetDataMan()->Connection->IsConnected());
}

}  // namespace
