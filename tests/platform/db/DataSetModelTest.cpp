// The table model over a dataset: rows, columns and changes reach a view,
// and reading rows neither moves the dataset nor echoes back as changes.
#include <QApplication>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <gtest/gtest.h>

#include "platform/db/DataSetModel.h"
#include "tests/platform/db/DbTestSupport.h"

namespace {

class WidgetEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "test_db";
    static char* argv[] = {name, nullptr};
    FApp = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override { FApp.reset(); }

 private:
  std::unique_ptr<QApplication> FApp;
};
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new WidgetEnvironment);

struct Shown {
  explicit Shown(int count, bool sequenced = true)
      : ds(MakeItems(count, sequenced)), source(ds.get()), model(&source) {
    view.setModel(&model);
    view.resize(400, 300);
    view.show();
  }
  QString Cell(int row, int column) { return model.data(model.index(row, column)).toString(); }
  int ViewRows() { return view.verticalHeader()->count(); }
  int ViewColumns() { return view.horizontalHeader()->count(); }
  std::unique_ptr<TMemoryDataSet> ds;
  TDataSource source;
  TDataSetModel model;
  QTableView view;
};

TEST(DataSetModel, RowsColumnsAndHeaders) {
  Shown t(3);
  EXPECT_EQ(t.ViewRows(), 3);
  EXPECT_EQ(t.ViewColumns(), 3);
  QStringList headers;
  for (int c = 0; c < 3; ++c) headers << t.model.headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(headers, (QStringList{"ID", "NAME", "PRICE"}));
  EXPECT_EQ(t.Cell(1, 1), "N2");
  EXPECT_EQ(t.Cell(2, 2), "1.5");
  // An editor is given the text it shows, whatever the field's type: no editor of the value's type.
  EXPECT_EQ(t.model.data(t.model.index(2, 0), Qt::EditRole), QVariant(QStringLiteral("3")));
  EXPECT_EQ(t.model.data(t.model.index(2, 2), Qt::EditRole), QVariant(QStringLiteral("1.5")));
  EXPECT_FALSE(t.model.data(t.model.index(3, 0)).isValid());
  EXPECT_EQ(t.model.ColumnField(1), t.ds->FieldByName("NAME"));
}

TEST(DataSetModel, ChangesReachTheView) {
  Shown t(3);
  QSignalSpy changed(&t.model, &QAbstractItemModel::dataChanged);
  QSignalSpy reset(&t.model, &QAbstractItemModel::modelReset);
  QSignalSpy current(&t.model, &TDataSetModel::currentRowChanged);

  t.ds->Next();
  ASSERT_FALSE(current.isEmpty());
  EXPECT_EQ(current.last().at(0).toInt(), 1);

  t.ds->Edit();
  changed.clear();
  t.ds->FieldByName("NAME")->SetAsString("typed");
  ASSERT_EQ(changed.size(), 1);
  EXPECT_EQ(changed[0][0].value<QModelIndex>(), t.model.index(1, 1)) << "just that cell";
  EXPECT_EQ(changed[0][1].value<QModelIndex>(), t.model.index(1, 1));
  EXPECT_EQ(t.Cell(1, 1), "typed") << "the pending edit shows";
  t.ds->Cancel();
  EXPECT_EQ(t.Cell(1, 1), "N2");

  const struct {
    std::function<void()> run;
    int rows;
  } steps[] = {
      {[&] { t.ds->AppendRecord({4, "N4", 2.0}); }, 4},
      {[&] { t.ds->First(); t.ds->Delete(); }, 3},
      {[&] { t.ds->Close(); }, 0},
      {[&] { t.ds->Open(); }, 3},
  };
  for (const auto& step : steps) {
    reset.clear();
    step.run();
    EXPECT_FALSE(reset.isEmpty());
    EXPECT_EQ(t.ViewRows(), step.rows);
    EXPECT_EQ(t.ViewColumns(), step.rows ? 3 : 0);
  }
  EXPECT_EQ(t.Cell(0, 1), "N2");
  EXPECT_EQ(t.Cell(2, 1), "N4");

  reset.clear();
  changed.clear();
  t.ds->Edit();
  t.ds->FieldByName("PRICE")->SetAsFloat(9);
  t.ds->Post();
  EXPECT_TRUE(reset.isEmpty()) << "same rows: no reset";
  EXPECT_FALSE(changed.isEmpty());
  EXPECT_EQ(t.Cell(0, 2), "9");
}

// A layout change that keeps the columns repaints them without a reset, which
// would take the view's current cell and selection; one that changes them reloads.
TEST(DataSetModel, ALayoutChangeResetsOnlyWhenTheColumnsChange) {
  Shown t(3);
  t.view.setCurrentIndex(t.model.index(1, 2));
  QSignalSpy changed(&t.model, &QAbstractItemModel::dataChanged);
  QSignalSpy headers(&t.model, &QAbstractItemModel::headerDataChanged);
  QSignalSpy reset(&t.model, &QAbstractItemModel::modelReset);
  t.ds->FieldByName("NAME")->SetReadOnly(true);
  EXPECT_TRUE(reset.isEmpty());
  EXPECT_FALSE(changed.isEmpty());
  EXPECT_FALSE(headers.isEmpty());
  EXPECT_EQ(t.view.currentIndex(), t.model.index(1, 2));
  t.ds->FieldByName("NAME")->Visible = false;
  t.ds->FieldByName("ID")->SetReadOnly(true);  // the layout event that finds a column gone
  EXPECT_FALSE(reset.isEmpty());
  EXPECT_EQ(t.ViewColumns(), 2);
}

// Painting reads every visible cell; that must leave the dataset where it is
// and must not come back as a change (which would repaint for ever).
TEST(DataSetModel, ReadingRowsLeavesTheDataSetAlone) {
  for (bool sequenced : {true, false}) {
    SCOPED_TRACE(sequenced ? "sequenced" : "not sequenced");
    Shown t(50, sequenced);
    t.ds->MoveBy(2);
    RecordingLink other(&t.source);
    TDataSetModel second(&t.source);  // a second view on the same dataset
    QSignalSpy changed(&t.model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&t.model, &QAbstractItemModel::modelReset);
    QSignalSpy secondChanged(&second, &QAbstractItemModel::dataChanged);
    QSignalSpy secondReset(&second, &QAbstractItemModel::modelReset);
    t.view.grab();
    QCoreApplication::processEvents();
    QStringList column;
    for (int row = 0; row < 50; ++row) column << t.Cell(row, 1);
    EXPECT_EQ(column.first(), "N1");
    EXPECT_EQ(column.last(), "N50");
    EXPECT_EQ(CurrentId(*t.ds), 3);
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_TRUE(reset.isEmpty());
    EXPECT_TRUE(secondChanged.isEmpty()) << "one view's reading does not redraw another";
    EXPECT_TRUE(secondReset.isEmpty());
    if (sequenced) {
      EXPECT_TRUE(other.Log.isEmpty()) << "direct reads tell no one";
    }
  }
}

TEST(DataSetModel, AFieldThatCannotBeReadShowsAnEmptyCell) {
  for (bool sequenced : {true, false}) {
    SCOPED_TRACE(sequenced ? "sequenced" : "not sequenced");
    TMemoryDataSet ds;
    ds.SetSequenced(sequenced);
    ds.AddField(std::make_unique<FailingField>());
    ds.Open();
    for (const char* name : {"A", "BAD", "C"}) ds.AppendRecord({QString::fromLatin1(name)});
    ds.First();
    TDataSource source(&ds);
    TDataSetModel model(&source);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "A");
    EXPECT_FALSE(model.data(model.index(1, 0)).isValid());
    EXPECT_EQ(model.data(model.index(2, 0)).toString(), "C");
    EXPECT_EQ(ds.FieldByName("NAME")->AsString(), "A");
    EXPECT_FALSE(ds.ControlsDisabled());
  }
}

TEST(DataSetModel, ModelWithoutSourceOrClosedDataSetIsEmpty) {
  TDataSetModel model;
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_EQ(model.columnCount(), 0);
  EXPECT_EQ(model.CurrentRow(), -1);
  auto ds = MakeItems(2);
  ds->Close();
  TDataSource source(ds.get());
  model.SetDataSource(&source);
  EXPECT_EQ(model.rowCount(), 0);
  ds->Open();
  EXPECT_EQ(model.rowCount(), 2);
  ds.reset();  // the dataset goes first: the model follows it to empty
  EXPECT_EQ(model.rowCount(), 0);
}

// A change of a record that is not the active one (another session's, say)
// repaints that row alone: not the active row, not every row. The cursor and
// the modified flag stay; a field control, which shows the active record,
// keeps what is being typed in it; a link that cannot tell records apart
// hears a record change, as the source's handler does.
TEST(DataSetModel, AChangeOfAnotherRecordRepaintsItsRowOnly) {
  Shown t(10);
  t.ds->MoveBy(4);
  ASSERT_EQ(t.model.CurrentRow(), 4);
  TField* name = t.ds->FieldByName("NAME");
  TField* price = t.ds->FieldByName("PRICE");
  RecordingLink plain(&t.source);
  TFieldDataLink control;
  control.SetDataSource(&t.source);
  control.SetFieldName("NAME");
  int controlHeard = 0;
  control.OnDataChange = [&](TFieldDataLink*) { ++controlHeard; };
  QStringList sourceHeard;
  t.source.OnDataChange = [&](TDataSource*, TField* field) { sourceHeard << (field ? field->FieldName() : "*"); };
  QSignalSpy changed(&t.model, &QAbstractItemModel::dataChanged);
  QSignalSpy current(&t.model, &TDataSetModel::currentRowChanged);
  QSignalSpy reset(&t.model, &QAbstractItemModel::modelReset);
  // Each dataChanged as "top,left-bottom,right".
  auto cells = [&] {
    QStringList list;
    for (const QList<QVariant>& signal : changed) {
      const auto from = signal[0].value<QModelIndex>(), to = signal[1].value<QModelIndex>();
      list << QStringLiteral("%1,%2-%3,%4").arg(from.row()).arg(from.column()).arg(to.row()).arg(to.column());
    }
    return list;
  };
  const struct {
    const char* Name;
    bool Editing;
    int Row;
    TField* Field;
    QStringList Repainted;
    QString Heard;
  } cases[] = {
      {"a field of row 7", false, 7, name, {"7,1-7,1"}, "NAME"},
      {"every field of row 7", false, 7, nullptr, {"7,0-7,2"}, "*"},
      {"the first row", false, 0, price, {"0,2-0,2"}, "PRICE"},
      {"while the active record is edited", true, 9, name, {"9,1-9,1"}, "NAME"},
      {"past the last row", false, 10, name, {}, "NAME"},
      {"before the first row", false, -1, name, {}, "NAME"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Editing) {
      t.ds->Edit();
      control.Modified();  // the user typed into the control
    }
    changed.clear();
    current.clear();
    plain.Log.clear();
    sourceHeard.clear();
    controlHeard = 0;
    t.ds->RecordChangedAt(c.Row, c.Field);
    EXPECT_EQ(cells(), c.Repainted);
    EXPECT_TRUE(current.isEmpty());
    EXPECT_TRUE(reset.isEmpty());
    EXPECT_EQ(t.model.CurrentRow(), 4);
    EXPECT_EQ(CurrentId(*t.ds), 5);
    EXPECT_EQ(t.ds->State(), c.Editing ? dsEdit : dsBrowse);
    EXPECT_FALSE(t.ds->Modified());
    EXPECT_EQ(controlHeard, 0);
    EXPECT_EQ(plain.Log, QStringList{QStringLiteral("record:") + c.Heard});
    EXPECT_EQ(sourceHeard, QStringList{c.Heard});
    if (c.Editing) t.ds->Cancel();
  }

  // Held while the controls are disabled; the enable repaints everything.
  changed.clear();
  t.ds->DisableControls();
  t.ds->RecordChangedAt(7, name);
  EXPECT_TRUE(changed.isEmpty());
  t.ds->EnableControls();
  EXPECT_EQ(cells(), QStringList{"0,0-9,2"});
}

}  // namespace
