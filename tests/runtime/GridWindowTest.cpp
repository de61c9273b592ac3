// A window as a runtime client shows one: a fact dataset over the seeded
// currencies in a data grid, logged in to the real server, after the class
// was loaded whole; browsing it asks the server nothing, the grid's scroll
// bar counts from 1 over the dataset's 0-based records, and a structured
// edit on the dataset passes its record's date.
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QVBoxLayout>

#include "comm/CommTestSupport.h"
#include "platform/db/Fields.h"
#include "platform/vcl/Forms.h"
#include "runtime/QvdTestSupport.h"
#include "src/comm/QvcCacheRPCs.h"
#include "src/comp/QvvDBGrid.h"
#include "src/comp/QvvStructEdit.h"
#include "src/runtime/QvdFactDataSet.h"
#include "src/runtime/QvdFactDefClass.h"
#include "support/Screenshots.h"

namespace {

constexpr int Currency = 1680, CurrencyName = 16801, CurrencyRate = 16802;
constexpr int RowHeight = 20;

class GridWindow : public CommServerTest {
 protected:
  void SetUp() override {
    CommServerTest::SetUp();
    Cache = std::make_unique<TQvdCache>();
    Cache->QvConnection = FConnection.get();
    TQvdFactObjectClass* currencies = AddClass(*Cache, Currency, true, QStringLiteral("Currency"));
    static_cast<TQvdFactDefClass*>(Cache->StructClass(qvd::FactDefs))->ReLoadKeys({CurrencyName, CurrencyRate});
    Cache->OnRequestResultsHook = [this](TQvcRemoteProc* r) { ApplyObjData(*Cache, r); };
    // What the first validation loads: the cached class whole.
    auto first = std::make_unique<TQvcRPC_Validate>(nullptr);
    first->ClassChangeCounts.Values = {1};
    first->ChangedTotal = 1;
    first->ChangedKeys.Values = {1};
    first->CurrentClass = 1;
    currencies->ReLoad(first.get());

    Data = std::make_unique<TQvdFactDataSet>();
    Data->Name = QStringLiteral("Currencies");
    Data->Cache = Cache.get();
    Data->ClassKey = Currency;
    Data->AddRetrFactKey(CurrencyName, true);
    Data->AddRetrFactKey(CurrencyRate, true);

    Form = std::make_unique<TForm>();
    Form->setWindowTitle(QStringLiteral("Currencies"));
    auto* layout = new QVBoxLayout(Form.get());
    Grid = new TQvvDBGrid(Form.get());
    Grid->verticalHeader()->setDefaultSectionSize(RowHeight);
    Edit = new TQvvDBStructEdit(Form.get());
    layout->addWidget(Grid);
    layout->addWidget(Edit);
    Source.SetDataSet(Data.get());
    Grid->SetDataSource(&Source);
    Edit->SetDataSource(&Source);
    Edit->SetDataField(QStringLiteral("Currency CurrencyName"));
    Form->resize(420, 320);
    Form->show();
    QApplication::processEvents();

    Data->Open();
    for (int key = 1; key <= 100; ++key) Data->AddInstance(key, 46000.0);
    Data->First();
    QApplication::processEvents();
    Mark = int(Logged(QStringLiteral("KNX_ObjGetData2")).size());
  }
  void TearDown() override {
    Form.reset();
    Data.reset();
    Cache.reset();
    CommServerTest::TearDown();
  }
  int Requests() { return int(Logged(QStringLiteral("KNX_ObjGetData2")).size()) - Mark; }

  std::unique_ptr<TQvdCache> Cache;
  std::unique_ptr<TQvdFactDataSet> Data;
  TDataSource Source;
  std::unique_ptr<TForm> Form;
  TQvvDBGrid* Grid = nullptr;
  TQvvDBStructEdit* Edit = nullptr;
  int Mark = 0;
};

TEST_F(GridWindow, TheGridBrowsesTheCachedClassWithoutAskingTheServer) {
  EXPECT_EQ(Grid->RecordRows(), 100);
  EXPECT_EQ(Grid->ColumnCount(), 2);
  Grid->horizontalHeader()->resizeSections(QHeaderView::ResizeToContents);
  const QString path = ScreenshotPath(QStringLiteral("fact-dataset-grid.png"));
  ASSERT_TRUE(Form->grab().save(path)) << path.toStdString();

  // The bar counts from 1; the dataset's records from 0.
  EXPECT_EQ(Data->RecNo(), 0);
  EXPECT_EQ(Grid->ScrollInfo().Pos, 1);
  EXPECT_EQ(Grid->CurrentRow(), 0);
  Data->SetRecNo(9);
  QApplication::processEvents();
  EXPECT_EQ(Grid->ScrollInfo().Pos, 10);
  EXPECT_EQ(Grid->CurrentRow(), 9);
  Grid->RecordScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(Data->RecNo(), 10);
  EXPECT_EQ(Data->GetActiveRecordKey(), 11);
  Grid->RecordScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(Data->RecNo(), 99);
  EXPECT_EQ(Grid->ScrollInfo().Pos, 100);
  // The user puts the current cell on row 21: the dataset follows to record 20.
  Grid->setCurrentIndex(Grid->model()->index(20, 0));
  EXPECT_EQ(Data->RecNo(), 20);
  EXPECT_EQ(Data->FieldByFact(CurrencyName)->AsString(), QStringLiteral("C021"));
  Grid->viewport()->repaint();
  EXPECT_EQ(Requests(), 0);
}

TEST_F(GridWindow, AStructuredEditPassesItsRecordsDate) {
  Data->EditOptions = qvdopt::EditStamped;  // the loaded objects carry the server's stamp
  Data->SetRecNo(4);
  double date = -1;
  int key = -1;
  Edit->OnSelect = [&](QWidget*, TField*, int valueKey, double effDate) {
    key = valueKey;
    date = effDate;
  };
  Edit->ValueSelected(7);
  ASSERT_NE(GetActiveRecordObj(Data.get()), nullptr);
  EXPECT_EQ(key, 7);
  EXPECT_EQ(date, GetActiveRecordObj(Data.get())->EffDate);
  EXPECT_GT(date, 0);
}

TEST_F(GridWindow, ADatasetCarriesTheMainWindowsHandle) {
  EXPECT_EQ(TQvdFactDataSet().Tag, 0);  // no main window yet
  vcl::SetMainForm(Form.get());
  EXPECT_EQ(TQvdFactDataSet().Tag, static_cast<qintptr>(Form->winId()));
  vcl::SetMainForm(nullptr);
}

TEST_F(GridWindow, TheActiveControlTraceNamesTheFactBehindTheEdit) {
  auto* info = dynamic_cast<IQvgCtrlDebugInfo*>(static_cast<QWidget*>(Edit));
  ASSERT_NE(info, nullptr);
  TQvgCtrlDebugInfoList list;
  info->AddDebugInfo(list);
  ASSERT_GE(list.Count(), 1);
  EXPECT_EQ(list.Item(0).AsText(), QStringLiteral("fact key=16801"));
}

}  // namespace
