// The base dataset over a cache: its cursor and record numbers, bookmarks,
// the records it holds acquired, and the post/cancel and parent-scroll
// broadcasts it hears or does not while a post runs.
#include <gtest/gtest.h>

#include "runtime/QvdTestSupport.h"
#include "src/runtime/QvdDataSet.h"
#include "src/runtime/QvdObjectClass.h"
#include "support/TraceCapture.h"

namespace {

constexpr int Widgets = 1700;  // a class the cache keeps whole
constexpr int Orders = 1701;   // one whose objects come by date

// Trace lines of the datasets' category while it lives.
class TraceTestScope {
 public:
  TraceTestScope() : FActive(QvgTrace()->Active()), FFlags(QvgTrace()->Flags()) {
    QvgTrace()->SetActive(true);
    QvgTrace()->SetFlags(FFlags | (1u << tcDataSets));
    QvgTrace()->AddObserver(&FLines);
  }
  ~TraceTestScope() {
    QvgTrace()->RemoveObserver(&FLines);
    QvgTrace()->SetFlags(FFlags);
    QvgTrace()->SetActive(FActive);
  }
  int Count(const QString& text) const {
    const QStringList lines = FLines.Lines();
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [&](const QString& line) { return line.contains(text); }));
  }

 private:
  CapturingObserver FLines;
  bool FActive;
  quint32 FFlags;
};

// The base with nothing of its own, its cursor open to the tests.
class TestDataSet : public TQvdBaseDataSet {
 public:
  using TQvdBaseDataSet::TQvdBaseDataSet;
  bool InclusiveClass(int classKey) const override { return classKey == ClassKey; }
  TField* FieldByFact(int) const override { return nullptr; }
  QVariant GetFieldData(TField*) const override { return {}; }
  void SetFieldData(TField*, const QVariant&) override {}
  TGetResult Get(TGetMode mode) {
    TQvdBuffer buffer;
    return GetRecord(&buffer, mode, false);
  }
  void DataEvent(TDataEvent event, TDataEventInfo info) override {
    Heard.push_back(event);
    TQvdBaseDataSet::DataEvent(event, info);
  }
  std::vector<TDataEvent> Heard;
};

class BaseDataSet : public ::testing::Test {
 protected:
  void SetUp() override {
    AddClass(Cache, Widgets, true);
    AddClass(Cache, Orders, false);
    Cache.ServerTime = [] { return 46100.25; };
    Data.Name = QStringLiteral("Widgets");
    Data.Cache = &Cache;
    Data.ClassKey = Widgets;
  }
  void OpenWith(int records) {
    Data.Open();
    for (int key = 1; key <= records; ++key) Data.AddInstance(key, 46000.0);
    Data.First();
  }
  TQvdCache Cache;
  TestDataSet Data;
};

TEST_F(BaseDataSet, AnEmptyDatasetIsAtItsEndInEveryMode) {
  EXPECT_EQ(Data.RecordCount(), -1);  // closed
  Data.Open();
  EXPECT_EQ(Data.RecordCount(), 0);
  for (TGetMode mode : {gmCurrent, gmNext, gmPrior}) EXPECT_EQ(Data.Get(mode), grEOF) << mode;
  EXPECT_TRUE(Data.Eof());
  EXPECT_TRUE(Data.Bof());
  EXPECT_EQ(GetActiveRecordObj(&Data), nullptr);
  Data.Close();
  EXPECT_EQ(Data.RecordCount(), -1);
}

TEST_F(BaseDataSet, RecordNumbersCountFromZeroAndOutOfRangeNumbersChangeNothing) {
  OpenWith(5);
  EXPECT_EQ(Data.RecNoBase(), 0);
  EXPECT_EQ(Data.RecNo(), 0);
  EXPECT_EQ(Data.GetActiveRecordKey(), 1);
  Data.SetRecNo(3);
  int scrolls = 0;
  Data.AfterScroll = [&](TDataSet*) { ++scrolls; };
  for (int n : {-1, 5, 3}) {
    Data.SetRecNo(n);
    EXPECT_EQ(Data.RecNo(), 3) << n;
  }
  EXPECT_EQ(scrolls, 0);
  EXPECT_EQ(Data.GetActiveRecordKey(), 4);
  Data.SetRecNo(4);
  EXPECT_EQ(scrolls, 1);
  EXPECT_EQ(Data.GetActiveRecordKey(), 5);
  Data.Next();
  EXPECT_TRUE(Data.Eof());
}

TEST_F(BaseDataSet, WithOneRecordBeingInsertedNextAndPriorStopAtItsEnds) {
  OpenWith(1);
  Data.Insert();
  ASSERT_EQ(Data.State(), dsInsert);
  EXPECT_EQ(Data.Get(gmNext), grEOF);
  EXPECT_EQ(Data.CurrentIndex(), 0);
  EXPECT_EQ(Data.Get(gmPrior), grBOF);
  EXPECT_EQ(Data.CurrentIndex(), 0);
  Data.Cancel();
  // Browsing, the one record is a record like any other.
  Data.First();
  EXPECT_EQ(Data.Get(gmNext), grEOF);
  EXPECT_EQ(Data.Get(gmCurrent), grOK);
}

// A bookmark kept as text would order record 10 before record 9 and could
// not hold an index above 999 in its four bytes.
TEST_F(BaseDataSet, BookmarksOrderAsNumbersAndHoldLargeIndexes) {
  OpenWith(1501);
  Data.SetRecNo(9);
  const TBookmark nine = Data.GetBookmark();
  Data.SetRecNo(10);
  const TBookmark ten = Data.GetBookmark();
  EXPECT_EQ(Data.CompareBookmarks(nine, ten), -1);
  EXPECT_EQ(Data.CompareBookmarks(ten, nine), 1);
  EXPECT_EQ(Data.CompareBookmarks(ten, ten), 0);
  Data.SetRecNo(1500);
  const TBookmark last = Data.GetBookmark();
  EXPECT_EQ(last.size(), 4);
  EXPECT_EQ(Data.CompareBookmarks(nine, last), -1);
  Data.First();
  Data.GotoBookmark(last);
  EXPECT_EQ(Data.RecNo(), 1500);
  EXPECT_EQ(Data.GetActiveRecordKey(), 1501);
  EXPECT_TRUE(Data.BookmarkValid(last));
}

TEST_F(BaseDataSet, ARecordWithoutDateTakesTheServerTimeWithOneWarning) {
  TraceTestScope trace;
  Data.Open();
  Data.AddInstance(7, 0);
  Data.AddInstance(8, 46000.0);
  EXPECT_EQ(Data.Instance(0)->EffDate, 46100.25);
  EXPECT_EQ(Data.Instance(1)->EffDate, 46000.0);
  EXPECT_EQ(trace.Count(QStringLiteral("Warning inserting record with 0 timestamp - defaulting to server time.")), 1);
}

TEST_F(BaseDataSet, RemovingTheActiveRecordMovesToThePreviousOne) {
  OpenWith(3);
  Data.SetRecNo(2);
  Data.RemoveCurrentInstance();
  EXPECT_EQ(Data.RecNo(), 1);
  EXPECT_EQ(Data.CurrentIndex(), 1);
  EXPECT_EQ(Data.RecordCount(), 2);
  Data.First();
  Data.RemoveInstance(0);
  EXPECT_EQ(Data.RecNo(), -1);
  EXPECT_EQ(GetActiveRecordObj(&Data), nullptr);
  // Outside the list: nothing.
  Data.RemoveInstance(5);
  Data.RemoveInstance(-1);
  EXPECT_EQ(Data.RecordCount(), 1);
}

TEST_F(BaseDataSet, EveryRecordHoldsItsObjectOnceUntilTheDatasetCloses) {
  Data.ClassKey = Orders;
  TObject keeper;
  auto* order = static_cast<TQvdFactObjectClass*>(Cache.GetObjClass(Orders))->GetObjAt(5, true, 46000.0, false);
  order->Acquire(&keeper, QStringLiteral("keeper"));
  Data.Open();
  Data.AddInstance(5, 46000.0);
  Data.AddInstance(5, 46000.0);
  EXPECT_EQ(order->RefCount, 3);
  EXPECT_EQ(order->DataSetHolders.size(), 2u);
  Data.RemoveInstance(1);
  EXPECT_EQ(order->RefCount, 2);
  Data.Close();
  EXPECT_EQ(order->RefCount, 1);
  EXPECT_TRUE(order->DataSetHolders.empty());
  order->Release(&keeper, QStringLiteral("keeper"), false);
}

// The class leaving the cache under an open dataset leaves records without
// objects: they read as none, and closing touches nothing.
TEST_F(BaseDataSet, ARecordWhoseObjectIsGoneReadsNone) {
  OpenWith(2);
  Cache.DeleteObjClass(Widgets);
  EXPECT_EQ(GetActiveRecordObj(&Data), nullptr);
  EXPECT_EQ(Data.GetInstanceObj(1), nullptr);
  EXPECT_EQ(Data.GetActiveRecordKey(), 0);
  Data.Close();
}

// A record keeps what its last look-up in a cached container gave only
// while that container's objects stay as they were: an object taken out,
// or another record's object coming in, makes it look again.
TEST_F(BaseDataSet, ARecordLooksItsObjectUpAgainOnceTheContainerChanges) {
  OpenWith(2);
  auto* widgets = static_cast<TQvdFactObjectClass*>(Cache.GetObjClass(Widgets));
  TQvdBaseObj* first = Data.GetInstanceObj(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, widgets->GetObj(1, false));
  EXPECT_EQ(Data.GetInstanceObj(0), first);
  std::unique_ptr<TQvdBaseObj> taken = widgets->DeleteObject(first);  // still alive: a stale record would give it
  TQvdBaseObj* second = Data.GetInstanceObj(0);
  EXPECT_NE(second, first);
  EXPECT_EQ(second, widgets->GetObj(1, false));
  widgets->DeleteObjByKey(1);
  TQvdBaseObj* third = Data.GetInstanceObj(0);
  EXPECT_NE(third, second);
  EXPECT_EQ(third, widgets->GetObj(1, false));
  Data.AddInstance(3, 46000.0);  // a new object in the container
  EXPECT_EQ(Data.GetInstanceObj(0), third);
  EXPECT_EQ(Data.GetInstanceObj(2), widgets->GetObj(3, false));
  Data.Close();
}

TEST_F(BaseDataSet, WhilePostingBroadcastsAndParentScrollsAreSwallowed) {
  OpenWith(2);
  TestDataSet master;
  master.Cache = &Cache;
  master.ClassKey = Widgets;
  master.Open();
  master.AddInstance(1, 46000.0);
  TDataSource source(&master);
  TQvdMasterDataLink link(&Data);
  link.SetDataSource(&source);

  Data.Edit();
  Data.StateFlags = sfPosting;
  Data.DataEvent(deConnectChange, ccPost);
  EXPECT_EQ(Data.State(), dsEdit);
  Data.Heard.clear();
  source.DataSet()->DataEvent(deParentScroll, 1);
  EXPECT_TRUE(Data.Heard.empty());

  Data.StateFlags = 0;
  source.DataSet()->DataEvent(deParentScroll, 1);
  EXPECT_EQ(Data.Heard, std::vector<TDataEvent>{deParentScroll});
  Data.DataEvent(deConnectChange, ccPost);
  EXPECT_EQ(Data.State(), dsBrowse);
  Data.Edit();
  Data.DataEvent(deConnectChange, ccCancel);
  EXPECT_EQ(Data.State(), dsBrowse);
  link.SetDataSource(nullptr);
}

}  // namespace

namespace {

// The owner hears every Cancel once, before and after, as it hears Post:
// whether the record was edited or inserted, and by Esc's Cancel or by the
// master's cancel broadcast.
TEST_F(BaseDataSet, CancelFiresBeforeAndAfterCancelOncePerCancel) {
  OpenWith(3);
  int before = 0, after = 0, posts = 0;
  Data.BeforeCancel = [&](TDataSet*) { ++before; };
  Data.AfterCancel = [&](TDataSet* d) {
    EXPECT_EQ(d->State(), dsBrowse);
    ++after;
  };
  Data.AfterPost = [&](TDataSet*) { ++posts; };
  Data.Edit();
  Data.Cancel();
  EXPECT_EQ(before, 1);
  EXPECT_EQ(after, 1);
  Data.Insert();
  Data.Cancel();
  EXPECT_EQ(after, 2);
  Data.Edit();
  Data.DataEvent(deConnectChange, ccCancel);
  EXPECT_EQ(before, 3);
  EXPECT_EQ(after, 3);
  Data.Cancel();  // browsing: nothing to cancel
  EXPECT_EQ(after, 3);
  EXPECT_EQ(posts, 0);
}

}  // namespace
