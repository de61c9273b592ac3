// A new field of the Map Tool made as a user makes one in a German session: it starts empty, its fact
// is typed or picked from the list Alt+Down opens, its header typed; a map that has no field shows
// none after Lock and exports no empty lines; a refused skip count keeps its cell; and a map with a
// decimal and a date field exports to CSV and TSV and imports back with no value changed.
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QProcess>

#include "platform/rtl/DateTime.h"
#include "tools/map/MapFixture.h"

namespace maptest {
namespace {

using W = WireSession;
constexpr int GroupsFixedWidth = 51501, Price = 5013, CustomerClass = 500;

class MapNewFieldTest : public MapToolTest {
 protected:
  void SetUp() override {
    MapToolTest::SetUp();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  }
  void TearDown() override {
    MapToolTest::TearDown();
    QLocale::setDefault(QLocale::c());
  }
  // Adds a decimal (Price) and a date (DateJoined) field to the Orders map, saved.
  void AddADecimalAndADateField(TfrmMapMaint* tool) {
    Lock(tool);
    SelectMap(tool, Orders);
    for (const char* fact : {"Price", "DateJoined"}) {
      Cell(tool, colFact, 1);
      tool->New();
      Cell(tool, colFact, tool->grdMapFields->Row());
      Choose(tool->cmbMapFieldFact, QString::fromLatin1(fact));
    }
    ASSERT_EQ(FieldFacts(Orders), (std::vector<int>{Surname, CustomerNumber, ReferredBy, Price, DateJoined}));
    ASSERT_TRUE(Commit()) << CommitRows().join(u'|').toStdString();
  }
  // Keys typed onto the grid's current cell: the first reaches the grid, which hands it to the cell's
  // control; the rest go to whatever then has the keyboard.
  static void TypeOntoCell(TfrmMapMaint* tool, const QString& text) {
    tool->grdMapFields->setFocus();
    QApplication::processEvents();
    for (const QChar c : text) {
      QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
      QApplication::processEvents();
    }
  }
  static QString FactName(int factKey) {
    QString name;
    DM()->GetObjStrVal(ClassOfFacts, factKey, FactNameAttr, name);
    return name;
  }
  static QString Header(int map, int index) {
    QString text;
    DM()->GetObjChildStrVal(MapClass, map, M::FieldHeaderAttr, index, text);
    return text;
  }
  bool Commit() {
    Window->btnCommit->click();
    QApplication::processEvents();
    return Saved();
  }
};

// New gives an empty row: no "NULL" in Fact or Header Text. Alt+Down in the Fact cell adds no field;
// a fact picked names the header, a header typed replaces it; another session reads the fields back.
// Slips: "NULL" shown and stored as the header, the header typed as "NULLPreis", Alt+Down read as
// Down past the last row, which adds a field.
TEST_F(MapNewFieldTest, ANewFieldStartsEmptyAndTakesItsFactAndHeader) {
  TfrmMapMaint* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  SelectMap(tool, Orders);
  TDunmoreStringGrid* g = tool->grdMapFields;
  Cell(tool, colHeader, 2);  // pending before the new field: a header typed
  Type(tool, tool->edtMapFieldHdrText, QStringLiteral("Nummer"));
  Cell(tool, colFact, 1);
  tool->New();
  ASSERT_EQ(Int(Orders, M::FieldCountAttr), 4);
  EXPECT_EQ(g->Row(), 4);
  EXPECT_EQ(g->GetCellText(colFact, 4), QString());
  EXPECT_EQ(g->GetCellText(colHeader, 4), QString());
  EXPECT_EQ(Header(Orders, 3), QString());

  Cell(tool, colFact, 4);
  g->setFocus();
  QApplication::processEvents();
  QTest::keyClick(g, Qt::Key_Down, Qt::AltModifier);  // the list's key, no move past the last row
  QApplication::processEvents();
  EXPECT_EQ(Int(Orders, M::FieldCountAttr), 4) << "Alt+Down added a field";
  EXPECT_EQ(g->Row(), 4);
  tool->cmbMapFieldFact->hidePopup();
  Cell(tool, colFact, 4);
  Choose(tool->cmbMapFieldFact, QStringLiteral("Price"));
  EXPECT_EQ(FieldFacts(Orders).back(), Price);
  EXPECT_EQ(g->GetCellText(colFact, 4), QStringLiteral("Price"));
  EXPECT_EQ(Header(Orders, 3), QStringLiteral("Price"));

  Cell(tool, colHeader, 4);
  Type(tool, tool->edtMapFieldHdrText, QStringLiteral("Preis"));
  EXPECT_EQ(Header(Orders, 3), QStringLiteral("Preis"));
  EXPECT_EQ(Header(Orders, 1), QStringLiteral("Nummer"));
  EXPECT_TRUE(TakeShown().isEmpty());

  ASSERT_TRUE(Commit()) << CommitRows().join(u'|').toStdString();
  W other;
  std::string why;
  ASSERT_TRUE(other.Login(*FServer, "reader", why)) << why;
  std::vector<nqw::wire::Value> out;
  ASSERT_EQ(other.Call("KVO_GetFullMapEx", {W::Int(other.SessionId), W::Int(Orders), W::Text("")}, &out), 0)
      << other.ErrorText();
  std::vector<std::string> headers;
  std::vector<int> facts;
  for (size_t i = 0; i < out.at(15).Size(); ++i) headers.push_back(std::string(out.at(15).At(i).Text()));
  for (size_t i = 0; i < out.at(16).Size(); ++i) facts.push_back(out.at(16).At(i).Int());
  EXPECT_EQ(headers, (std::vector<std::string>{"Surname", "Nummer", "Referred by", "Preis"}));
  EXPECT_EQ(facts, (std::vector<int>{Surname, CustomerNumber, ReferredBy, Price}));
  other.Logout();
}

// The starter map without fields: Lock and a look at its empty row make no field, and the map stays as
// stored; the server exports no line of empty values for it. Slip: the row selected at Lock made a
// field without a fact, and the export wrote a blank line per object.
TEST_F(MapNewFieldTest, AMapWithoutFieldsGetsNoneByLockAndExportsNoEmptyLines) {
  TfrmMapMaint* tool = Open();
  ASSERT_NE(tool, nullptr);
  SelectMap(tool, GroupsFixedWidth);
  Lock(tool);
  SelectMap(tool, GroupsFixedWidth);
  Cell(tool, colFact, 1);
  Cell(tool, colHeader, 1);
  EXPECT_EQ(Int(GroupsFixedWidth, M::FieldCountAttr), 0);
  EXPECT_FALSE(DM()->IsModified(MapClass, GroupsFixedWidth));
  EXPECT_EQ(tool->grdMapFields->GetCellText(colFact, 1), QString());

  QDir().mkpath(FServer->TempPath(QStringLiteral("data")));
  W other;
  std::string why;
  ASSERT_TRUE(other.Login(*FServer, "reader", why)) << why;
  const int result = other.Call("KWZ_Export", {W::Int(other.SessionId), W::Int(0), W::Text("groups.txt"),
                                               W::Int(GroupsFixedWidth), W::Int(1), W::Real(0)}, nullptr);
  EXPECT_NE(result, 0) << "exported";
  EXPECT_NE(other.ErrorText().find("no field with a fact"), std::string::npos) << other.ErrorText();
  EXPECT_FALSE(QFile::exists(FServer->TempPath(QStringLiteral("data/groups.txt"))));
  other.Logout();
}

// A skip count refused keeps its cell: the next text typed there is what is stored. Slip: the refused
// "1abc" left in the cell, so that a "2" typed next made "1abc2", or 1 was stored.
TEST_F(MapNewFieldTest, ARefusedSkipCountKeepsItsCellAndTheNextTextIsStored) {
  TfrmMapMaint* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  SelectMap(tool, Orders);
  TDunmoreStringGrid* g = tool->grdMapFields;
  Cell(tool, colFact, 1);
  Choose(tool->cmbMapFieldFact, QString());
  ASSERT_EQ(FieldFacts(Orders)[0], 0);
  Cell(tool, colWidth, 1);
  TypeOntoCell(tool, QStringLiteral("1abc"));
  tool->edtMapFieldWidth->DoExit();
  QApplication::processEvents();
  EXPECT_EQ(TakeShown(), QStringList({"Invalid data: the number of fields to skip is a whole number, for example 1"}));
  EXPECT_EQ(DM()->GetObjChildIntVal(MapClass, Orders, M::FieldWidthAttr, 0), 1);
  EXPECT_EQ(g->Col(), colWidth + g->ColOffset());
  EXPECT_EQ(g->Row(), 1);
  TypeOntoCell(tool, QStringLiteral("2"));
  tool->edtMapFieldWidth->DoExit();
  QApplication::processEvents();
  EXPECT_TRUE(TakeShown().isEmpty());
  EXPECT_EQ(DM()->GetObjChildIntVal(MapClass, Orders, M::FieldWidthAttr, 0), 2);
  EXPECT_EQ(g->GetCellText(colWidth, 1), QStringLiteral("2"));
}

// A map with a decimal and a date field, made in the German session, exports to CSV and to TSV; the
// file read back line by line holds the values in the server's own form (a full stop, whatever the
// user's locale), and imported back through the same map changes no value, so that a second export
// is the first byte for byte. Slip: a value written or read by the session's locale, a date cut.
TEST_F(MapNewFieldTest, ADecimalAndADateFieldExportAndImportBackUnchangedInCsvAndTsv) {
  TfrmMapMaint* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(AddADecimalAndADateField(tool));

  QDir().mkpath(FServer->TempPath(QStringLiteral("data")));
  auto write = [&](const QString& name, const QByteArray& content) {
    QFile f(FServer->TempPath(QStringLiteral("data/") + name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
  };
  auto read = [&](const QString& name) {
    QFile f(FServer->TempPath(QStringLiteral("data/") + name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  };
  W other;
  std::string why;
  ASSERT_TRUE(other.Login(*FServer, "reader", why)) << why;
  auto import = [&](const QString& name) {
    return other.Call("KWZ_Import", {W::Int(other.SessionId), W::Text(name.toStdString()), W::Text("round.log"),
                                     W::Int(Orders), W::Int(0), W::Int(1), W::Int(0), W::Ints({}), W::Texts({}),
                                     W::Ints({}), W::Real(0)},
                       nullptr);
  };
  auto exportTo = [&](const QString& name) {
    return other.Call("KWZ_Export", {W::Int(other.SessionId), W::Int(0), W::Text(name.toStdString()), W::Int(Orders),
                                     W::Int(1), W::Real(0)},
                      nullptr);
  };
  auto stored = [&] {
    std::vector<nqw::wire::Value> key;
    EXPECT_EQ(other.Call("KPL_GetRefKey", {W::Int(other.SessionId), W::Int(CustomerClass), W::Int(CustomerNumber),
                                           W::Text("9301"), W::Real(0)},
                         &key),
              0);
    return WireSession::ReadFactsElsewhere(*FServer, "reader", CustomerClass, key.empty() ? 0 : key.at(0).Int,
                                           {Price, DateJoined});
  };
  ASSERT_NO_FATAL_FAILURE(write(QStringLiteral("round-in.csv"),
                                "Surname,Number,Referred by,Price,DateJoined\r\nRound-A,9301,,1234.5678,46000.6041666667\r\n"));
  ASSERT_EQ(import(QStringLiteral("round-in.csv")), 0) << other.ErrorText();
  const auto before = stored();
  ASSERT_FALSE(before.empty()) << read(QStringLiteral("round.log")).toStdString();

  for (const char* format : {"CSV", "TSV"}) {
    SCOPED_TRACE(format);
    const bool tabs = QLatin1String(format) == QLatin1String("TSV");
    if (tabs) {
      Lock(tool);
      SelectMap(tool, Orders);
      Choose(tool->cmbFormat, QStringLiteral("TSV"));
      ASSERT_TRUE(Commit()) << CommitRows().join(u'|').toStdString();
    }
    const QString first = tabs ? QStringLiteral("round-1.tsv") : QStringLiteral("round-1.csv");
    const QString second = tabs ? QStringLiteral("round-2.tsv") : QStringLiteral("round-2.csv");
    ASSERT_EQ(exportTo(first), 0) << other.ErrorText();
    const QByteArray file = read(first);
    const char sep = tabs ? '\t' : ',';
    QByteArray line;
    for (const QByteArray& l : file.split('\n'))
      if (l.startsWith("Round-A")) line = l.trimmed();
    EXPECT_EQ(line.split(sep), (QList<QByteArray>{"Round-A", "9301", "", "1234.5678", "46000.6041666667"}))
        << file.toStdString();
    ASSERT_EQ(import(first), 0) << other.ErrorText();
    EXPECT_EQ(stored(), before) << read(QStringLiteral("round.log")).toStdString();
    ASSERT_EQ(exportTo(second), 0) << other.ErrorText();
    EXPECT_EQ(read(second), file);
  }
  other.Logout();
}

// The Fact cell's tests start from the starter maps: a server of their own.
class MapFactCellTest : public MapNewFieldTest {};

// The Fact cell takes a fact's name typed onto it, in any case or only its start, once Return ends the
// edit or Tab leaves it. A name no fact of the class has is refused with a word: the cell keeps the text
// and the cursor (a click on another cell moves nowhere) until the name is mended. Another session reads
// the facts back, and the header typed before is kept. Slips: the list's own key search choosing nothing
// or a fact per key, an unknown name dropped without a word, the refused text lost or the cursor moved on.
TEST_F(MapFactCellTest, AFactNameTypedInTheFactCellChoosesThatFactOrIsRefusedInPlace) {
  constexpr int Email = 5008;
  TfrmMapMaint* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  SelectMap(tool, Orders);
  TDunmoreStringGrid* g = tool->grdMapFields;
  TQvComboBox* fact = tool->cmbMapFieldFact;
  Cell(tool, colHeader, 2);  // pending before: a header typed
  Type(tool, tool->edtMapFieldHdrText, QStringLiteral("Nummer"));
  const struct {
    const char* Typed;
    Qt::Key Leave;
    int Fact;
  } cases[] = {{"price", Qt::Key_Return, Price}, {"DATEJ", Qt::Key_Tab, DateJoined}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Typed);
    Cell(tool, colFact, 1);
    tool->New();
    const int row = g->Row();
    Cell(tool, colFact, row);
    TypeOntoCell(tool, QString::fromLatin1(c.Typed));
    QTest::keyClick(QApplication::focusWidget(), c.Leave);
    QApplication::processEvents();
    EXPECT_EQ(TakeShown(), QStringList());
    EXPECT_EQ(FieldFacts(Orders).at(row - 1), c.Fact);
    EXPECT_EQ(g->GetCellText(colFact, row), FactName(c.Fact));
    EXPECT_EQ(Header(Orders, row - 1), FactName(c.Fact));
  }

  Cell(tool, colFact, 1);
  tool->New();
  const int row = g->Row();
  Cell(tool, colFact, row);
  TypeOntoCell(tool, QStringLiteral("Prix"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(TakeShown(), QStringList({"No fact named 'Prix' can be chosen for this field"}));
  auto staysInPlace = [&] {
    EXPECT_EQ(FieldFacts(Orders).at(row - 1), 0);
    EXPECT_EQ(g->Row(), row);
    EXPECT_EQ(g->Col(), colFact + g->ColOffset());
    EXPECT_TRUE(fact->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), fact);
    EXPECT_EQ(fact->currentText(), QStringLiteral("Prix"));
  };
  staysInPlace();
  const QRect header = g->CellRect(colHeader + g->ColOffset(), row);
  QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, header.center());
  QApplication::processEvents();
  EXPECT_EQ(TakeShown(), QStringList({"No fact named 'Prix' can be chosen for this field"}));
  staysInPlace();
  QTest::keyClicks(fact, QStringLiteral("emai"));  // over the refused text, which is selected
  QTest::keyClick(fact, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_TRUE(TakeShown().isEmpty());
  EXPECT_EQ(FieldFacts(Orders).at(row - 1), Email);

  ASSERT_TRUE(Commit()) << CommitRows().join(u'|').toStdString();
  W other;
  std::string why;
  ASSERT_TRUE(other.Login(*FServer, "reader", why)) << why;
  std::vector<nqw::wire::Value> out;
  ASSERT_EQ(other.Call("KVO_GetFullMapEx", {W::Int(other.SessionId), W::Int(Orders), W::Text("")}, &out), 0)
      << other.ErrorText();
  std::vector<std::string> headers;
  std::vector<int> facts;
  for (size_t i = 0; i < out.at(15).Size(); ++i) headers.push_back(std::string(out.at(15).At(i).Text()));
  for (size_t i = 0; i < out.at(16).Size(); ++i) facts.push_back(out.at(16).At(i).Int());
  EXPECT_EQ(headers, (std::vector<std::string>{"Surname", "Nummer", "Referred by", "Price", "DateJoined", "Email"}));
  EXPECT_EQ(facts, (std::vector<int>{Surname, CustomerNumber, ReferredBy, Price, DateJoined, Email}));
  other.Logout();

  // The row of a map without fields: an unknown name makes no field, and Esc takes it back so that the
  // cursor may go. Slip: the refusal of that row passed as "nothing given", silently.
  Lock(tool);
  SelectMap(tool, GroupsFixedWidth);
  Cell(tool, colFact, 1);
  TypeOntoCell(tool, QStringLiteral("Zzz"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(TakeShown(), QStringList({"No fact named 'Zzz' can be chosen for this field"}));
  EXPECT_EQ(Int(GroupsFixedWidth, M::FieldCountAttr), 0);
  EXPECT_EQ(QApplication::focusWidget(), fact);
  QTest::keyClick(fact, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(fact->currentText(), QString());
  Cell(tool, colWidth, 1);
  EXPECT_EQ(g->Col(), colWidth + g->ColOffset());
  EXPECT_TRUE(TakeShown().isEmpty());
  EXPECT_EQ(Int(GroupsFixedWidth, M::FieldCountAttr), 0);
}

// A skip count refused as Return or Tab leaves its cell is reopened selected whole, after the refusal's box
// gave the window its activation back: the next text typed replaces it and is stored. Slip: the selection
// lost with the activation, so that "3" made "1abc3", refused again.
TEST_F(MapFactCellTest, ARefusedSkipCountIsReopenedSelectedSoTheNextTextReplacesIt) {
  TfrmMapMaint* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  SelectMap(tool, Orders);
  Cell(tool, colFact, 1);
  Choose(tool->cmbMapFieldFact, QString());
  for (Qt::Key leave : {Qt::Key_Return, Qt::Key_Tab}) {
    Cell(tool, colWidth, 1);
    TypeOntoCell(tool, QStringLiteral("1abc"));
    QTest::keyClick(QApplication::focusWidget(), leave);
    QApplication::processEvents();
    EXPECT_EQ(TakeShown(), QStringList({"Invalid data: the number of fields to skip is a whole number, for example 1"}));
    EXPECT_EQ(QApplication::focusWidget(), tool->edtMapFieldWidth) << leave;
    EXPECT_EQ(tool->edtMapFieldWidth->selectedText(), QStringLiteral("1abc")) << leave;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_3);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(TakeShown().isEmpty());
    EXPECT_EQ(DM()->GetObjChildIntVal(MapClass, Orders, M::FieldWidthAttr, 0), 3) << leave;
  }
}

// Alt+Down in a Fact cell opens the list of the class's facts and the list stays open: Down and Return
// there choose the next fact, which the field takes. Slip: the list's own view taking the keyboard
// counted as leaving the cell, which hid the editor and closed the list as soon as it opened.
TEST_F(MapFactCellTest, AltDownOpensTheFactListWhichStaysOpenForAPick) {
  TfrmMapMaint* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  SelectMap(tool, Orders);
  TDunmoreStringGrid* g = tool->grdMapFields;
  TQvComboBox* fact = tool->cmbMapFieldFact;
  Cell(tool, colHeader, 2);  // pending before: a header typed
  Type(tool, tool->edtMapFieldHdrText, QStringLiteral("Nummer"));
  Cell(tool, colFact, 3);
  g->setFocus();
  QApplication::processEvents();
  QTest::keyClick(g, Qt::Key_Down, Qt::AltModifier);
  QApplication::processEvents();
  ASSERT_TRUE(fact->isVisible());
  ASSERT_TRUE(fact->view()->isVisible()) << "the list closed";
  EXPECT_EQ(g->Row(), 3);
  EXPECT_GE(fact->Items().IndexOf(QStringLiteral("Price")), 0);
  const int at = fact->currentIndex();
  ASSERT_EQ(fact->itemText(at), QStringLiteral("ReferredBy"));
  ASSERT_LT(at + 1, fact->count());
  const QString next = fact->itemText(at + 1);
  QTest::keyClick(fact->view(), Qt::Key_Down);
  QTest::keyClick(fact->view(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_FALSE(fact->view()->isVisible());
  EXPECT_EQ(FactName(FieldFacts(Orders).at(2)), next);
  EXPECT_EQ(Header(Orders, 1), QStringLiteral("Nummer"));
  EXPECT_TRUE(TakeShown().isEmpty());
}

// The rows of a data file as Python's csv module reads them in a dialect ("excel" or "excel-tab").
std::vector<std::vector<std::string>> PythonRows(const QString& path, const char* dialect) {
  QProcess python;
  python.start(QStringLiteral("python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import csv, json, sys\n"
                               "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                               "    print(json.dumps(list(csv.reader(f, dialect=sys.argv[2]))))\n"),
                path, QLatin1String(dialect)});
  std::vector<std::vector<std::string>> rows;
  if (!python.waitForFinished(60000) || python.exitCode() != 0) {
    rows.push_back({"python3 failed: " + python.readAllStandardError().toStdString()});
    return rows;
  }
  for (const QJsonValue& row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
    rows.emplace_back();
    for (const QJsonValue& cell : row.toArray()) rows.back().push_back(cell.toString().toStdString());
  }
  return rows;
}

// The round trip starts from the starter maps: a server of its own.
class MapRoundTripTest : public MapNewFieldTest {};

// Values typed in a German session (a decimal with a comma, a date with a time of day) go out through a
// map with a decimal and a date field to CSV and to TSV: Python's csv module reads each cell back as the
// very number stored, the file imported again through the map changes no stored value, and a second
// export is the first byte for byte. Slip: a real written with fifteen digits, which cuts a date's time
// of day (17 digits), so that the import stores another value.
TEST_F(MapRoundTripTest, ValuesTypedInGermanExportAndImportBackExactlyInCsvAndTsv) {
  TfrmMapMaint* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(AddADecimalAndADateField(tool));

  QDir().mkpath(FServer->TempPath(QStringLiteral("data")));
  const auto path = [&](const QString& name) { return FServer->TempPath(QStringLiteral("data/") + name); };
  const auto read = [&](const QString& name) {
    QFile f(path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  };
  W other;
  std::string why;
  ASSERT_TRUE(other.Login(*FServer, "reader", why)) << why;
  const auto import = [&](const QString& name) {
    return other.Call("KWZ_Import", {W::Int(other.SessionId), W::Text(name.toStdString()), W::Text("round.log"),
                                     W::Int(Orders), W::Int(0), W::Int(1), W::Int(0), W::Ints({}), W::Texts({}),
                                     W::Ints({}), W::Real(0)},
                      nullptr);
  };
  const auto exportTo = [&](const QString& name) {
    return other.Call("KWZ_Export", {W::Int(other.SessionId), W::Int(0), W::Text(name.toStdString()), W::Int(Orders),
                                     W::Int(1), W::Real(0)},
                      nullptr);
  };
  // The customers' stored reals, by number, as another session reads them.
  const auto stored = [&](const std::vector<std::string>& numbers) {
    std::map<std::string, std::pair<double, double>> values;
    for (const std::string& number : numbers) {
      std::vector<nqw::wire::Value> key, out;
      EXPECT_EQ(other.Call("KPL_GetRefKey", {W::Int(other.SessionId), W::Int(CustomerClass), W::Int(CustomerNumber),
                                             W::Text(number), W::Real(0)},
                           &key),
                0);
      const auto in = W::Inputs("KVO_GetFactBased", {{1, W::Int(other.SessionId)}, {2, W::Int(1)},
                                                      {3, W::Int(CustomerClass)}, {4, W::Int(key.at(0).Int)},
                                                      {7, W::Int(2)}, {8, W::Ints({Price, DateJoined})}});
      EXPECT_EQ(other.Call("KVO_GetFactBased", in, &out), 0) << other.ErrorText();
      for (size_t i = 0; i < out.at(6).Size(); ++i)
        (out.at(6).At(i).Int() == Price ? values[number].first : values[number].second) = out.at(9).At(i).Real();
    }
    return values;
  };

  // Two customers made by an import; their price and date then typed in the German session.
  {
    QFile f(path(QStringLiteral("round-in.csv")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Surname,Number,Referred by,Price,DateJoined\r\nRound-A,9301,,,\r\nRound-B,9302,,,\r\n");
  }
  ASSERT_EQ(import(QStringLiteral("round-in.csv")), 0) << other.ErrorText();
  const QLocale german;
  const struct {
    const char* Number;
    const char* Price;
    const char* Date;
    const char* Format;
  } typed[] = {{"9301", "1234,5678", "17.12.2026 14:30", "dd.MM.yyyy HH:mm"},
               {"9302", "0,1", "29.02.2028 08:15:30", "dd.MM.yyyy HH:mm:ss"}};
  Lock(tool);
  TRDataMan* dm = DM();
  dm->LoadClass(CustomerClass);
  std::map<std::string, std::pair<double, double>> before;
  for (const auto& t : typed) {
    SCOPED_TRACE(t.Number);
    std::vector<nqw::wire::Value> key;
    ASSERT_EQ(other.Call("KPL_GetRefKey", {W::Int(other.SessionId), W::Int(CustomerClass), W::Int(CustomerNumber),
                                           W::Text(t.Number), W::Real(0)},
                         &key),
              0);
    const int customer = key.at(0).Int;
    bool number = false;
    const double price = german.toDouble(QString::fromLatin1(t.Price), &number);
    ASSERT_TRUE(number);
    const QDateTime date = german.toDateTime(QString::fromLatin1(t.Date), QString::fromLatin1(t.Format));
    ASSERT_TRUE(date.isValid());
    ASSERT_TRUE(dm->GetFullObject(CustomerClass, customer, true, false));
    ASSERT_TRUE(dm->SetObjDblVal(CustomerClass, customer, Price, price));
    ASSERT_TRUE(dm->SetObjDblVal(CustomerClass, customer, DateJoined, rtl::FromQDateTime(date)));
    before[t.Number] = {price, rtl::FromQDateTime(date)};
  }
  ASSERT_TRUE(Commit()) << CommitRows().join(u'|').toStdString();
  ASSERT_EQ(stored({"9301", "9302"}), before);

  for (const char* format : {"CSV", "TSV"}) {
    SCOPED_TRACE(format);
    const bool tabs = QLatin1String(format) == QLatin1String("TSV");
    if (tabs) {
      Lock(tool);
      SelectMap(tool, Orders);
      Choose(tool->cmbFormat, QStringLiteral("TSV"));
      ASSERT_TRUE(Commit()) << CommitRows().join(u'|').toStdString();
    }
    const QString first = tabs ? QStringLiteral("round-1.tsv") : QStringLiteral("round-1.csv");
    const QString second = tabs ? QStringLiteral("round-2.tsv") : QStringLiteral("round-2.csv");
    ASSERT_EQ(exportTo(first), 0) << other.ErrorText();
    std::map<std::string, std::pair<double, double>> inFile;
    for (const std::vector<std::string>& row : PythonRows(path(first), tabs ? "excel-tab" : "excel")) {
      ASSERT_EQ(row.size(), 5u) << row.at(0);
      if (!before.count(row[1])) continue;
      // Read as the C locale reads a number, whatever the test's own locale.
      inFile[row[1]] = {QString::fromStdString(row[3]).toDouble(), QString::fromStdString(row[4]).toDouble()};
    }
    EXPECT_EQ(inFile, before) << read(first).toStdString();
    ASSERT_EQ(import(first), 0) << other.ErrorText();
    EXPECT_EQ(stored({"9301", "9302"}), before) << read(QStringLiteral("round.log")).toStdString();
    ASSERT_EQ(exportTo(second), 0) << other.ErrorText();
    EXPECT_EQ(read(second), read(first));
  }
  other.Logout();
}

}  // namespace
}  // namespace maptest
