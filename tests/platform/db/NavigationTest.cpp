// Navigation at both ends, record numbers, bookmarks, the links' buffer
// windows and reading other records without losing the current one.
#include <gtest/gtest.h>

#include "tests/platform/db/DbTestSupport.h"

namespace {

struct Shape {
  bool sequenced;
  int bufferCount;
};

std::string ShapeName(const ::testing::TestParamInfo<Shape>& info) {
  return std::string(info.param.sequenced ? "Sequenced" : "NotSequenced") + "Window" +
         std::to_string(info.param.bufferCount);
}

class Navigation : public ::testing::TestWithParam<Shape> {
 protected:
  void SetUp() override {
    ds = MakeItems(20, GetParam().sequenced);
    source = std::make_unique<TDataSource>(ds.get());
    link = std::make_unique<RecordingLink>(source.get(), GetParam().bufferCount);
  }
  // The window holds consecutive records around the current one.
  void ExpectWindowAroundCurrent() {
    const QList<int> ids = link->WindowIds();
    ASSERT_EQ(ids.size(), std::min(GetParam().bufferCount, 20));
    for (int i = 1; i < ids.size(); ++i) EXPECT_EQ(ids[i], ids[i - 1] + 1) << "window " << ids.size();
    EXPECT_EQ(ids.value(link->ActiveRecord()), CurrentId(*ds));
  }
  std::unique_ptr<TMemoryDataSet> ds;
  std::unique_ptr<TDataSource> source;
  std::unique_ptr<RecordingLink> link;
};

TEST_P(Navigation, BothEndsAndMovesBeyondThem) {
  enum Act { First, Last, Next, Prior, MoveBy };
  const struct {
    Act act;
    int distance;
    int moved;
    int id;
    bool bof;
    bool eof;
  } steps[] = {
      {First, 0, 0, 1, true, false},     {Prior, 0, 0, 1, true, false},
      {Next, 0, 1, 2, false, false},     {MoveBy, 10, 10, 12, false, false},
      {MoveBy, -3, -3, 9, false, false}, {MoveBy, 100, 11, 20, false, true},
      {Next, 0, 0, 20, false, true},     {MoveBy, -1, -1, 19, false, false},
      {MoveBy, 1, 1, 20, false, false},  // on the last record, not beyond it
      {Next, 0, 0, 20, false, true},     {MoveBy, -100, -19, 1, true, false},
      {Last, 0, 0, 20, false, true},     {MoveBy, -19, -19, 1, false, false},
      {MoveBy, 0, 0, 1, false, false},
  };
  int i = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE("step " + std::to_string(i++));
    int moved = 0;
    switch (s.act) {
      case First: ds->First(); break;
      case Last: ds->Last(); break;
      case Next: moved = ds->MoveBy(1); break;
      case Prior: moved = ds->MoveBy(-1); break;
      case MoveBy: moved = ds->MoveBy(s.distance); break;
    }
    EXPECT_EQ(moved, s.moved);
    EXPECT_EQ(CurrentId(*ds), s.id);
    EXPECT_EQ(ds->Bof(), s.bof);
    EXPECT_EQ(ds->Eof(), s.eof);
    EXPECT_EQ(ds->RecNo(), GetParam().sequenced ? s.id : -1);
    EXPECT_EQ(ds->RecordCount(), 20);
    ExpectWindowAroundCurrent();
  }
}

TEST_P(Navigation, BookmarkReturnsAfterMovesAndChangesElsewhere) {
  const struct {
    const char* what;
    std::function<void()> run;
    int recNo;  // of record 4 afterwards
  } cases[] = {
      {"last", [&] { ds->Last(); }, 4},
      {"first", [&] { ds->First(); }, 4},
      {"far move", [&] { ds->MoveBy(12); }, 4},
      {"delete before", [&] { ds->First(); ds->Next(); ds->Delete(); }, 3},
      {"delete after", [&] { ds->MoveBy(5); ds->Delete(); }, 4},
      {"insert before", [&] { ds->First(); ds->Insert(); ds->FieldByName("ID")->SetAsInteger(99); ds->Post(); }, 5},
      {"edit it elsewhere",
       [&] { ds->Edit(); ds->FieldByName("NAME")->SetAsString("kept"); ds->Post(); ds->Last(); }, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    ds->MoveBy(3);
    TBookmark mark = ds->GetBookmark();
    ASSERT_FALSE(mark.isEmpty());
    c.run();
    EXPECT_TRUE(ds->BookmarkValid(mark));
    ds->GotoBookmark(mark);
    EXPECT_EQ(CurrentId(*ds), 4);
    EXPECT_EQ(ds->RecNo(), GetParam().sequenced ? c.recNo : -1);
    ExpectWindowAroundCurrent();
    ds->FreeBookmark(mark);
    EXPECT_TRUE(mark.isEmpty());
  }
}

TEST_P(Navigation, BookmarkOfADeletedRecordIsRefused) {
  ds->MoveBy(3);
  const TBookmark mark = ds->GetBookmark();
  ds->Delete();
  ds->Last();
  EXPECT_FALSE(ds->BookmarkValid(mark));
  EXPECT_THROW(ds->GotoBookmark(mark), EDatabaseError);
  EXPECT_EQ(CurrentId(*ds), 20) << "a refused bookmark leaves the cursor";
  for (const TBookmark& junk : {TBookmark("xyz"), TBookmark(8, '\xff')}) {
    EXPECT_FALSE(ds->BookmarkValid(junk));
    EXPECT_THROW(ds->GotoBookmark(junk), EDatabaseError);
  }
  ds->GotoBookmark(TBookmark());  // "none" goes nowhere
  EXPECT_EQ(CurrentId(*ds), 20);
}

TEST_P(Navigation, BookmarksCompareInRecordOrder) {
  ds->MoveBy(1);
  const TBookmark two = ds->GetBookmark();
  ds->MoveBy(8);
  const TBookmark ten = ds->GetBookmark();
  EXPECT_EQ(ds->CompareBookmarks(two, ten), -1);
  EXPECT_EQ(ds->CompareBookmarks(ten, two), 1);
  EXPECT_EQ(ds->CompareBookmarks(ten, ten), 0);
  EXPECT_EQ(ds->CompareBookmarks(TBookmark(), ten), -1);
}

// Growing or shrinking the window keeps the current record, and a pending
// edit with it.
TEST_P(Navigation, WindowSizeChangesKeepTheCurrentRecord) {
  ds->MoveBy(9);
  ds->Edit();
  ds->FieldByName("NAME")->SetAsString("pending");
  for (int size : {7, 2, 25}) {
    link->SetBufferCount(size);
    EXPECT_EQ(ds->State(), dsEdit);
    EXPECT_EQ(ds->FieldByName("NAME")->AsString(), "pending");
    EXPECT_EQ(CurrentId(*ds), 10);
    EXPECT_EQ(link->ActiveRecord() >= 0 && link->ActiveRecord() < link->RecordCount(), true);
  }
  ds->Post();
  link->SetBufferCount(GetParam().bufferCount);
  ExpectWindowAroundCurrent();
  EXPECT_EQ(ds->FieldByName("NAME")->AsString(), "pending");
}

// Reading a cell of another row: the dataset comes back to its record, and
// the controls hear one refresh at the end.
TEST_P(Navigation, ReadFieldTextAtReturnsToTheRecord) {
  ds->MoveBy(4);
  link->Log.clear();
  TField* name = ds->FieldByName("NAME");
  EXPECT_EQ(ds->ReadFieldTextAt(11, name), "N12");
  EXPECT_EQ(CurrentId(*ds), 5);
  EXPECT_EQ(link->Log, QStringList{"changed"});
  ExpectWindowAroundCurrent();
  EXPECT_EQ(ds->ReadFieldTextAt(50, name), "") << "no such row";
  EXPECT_EQ(ds->ReadFieldTextAt(-1, name), "");
  EXPECT_EQ(CurrentId(*ds), 5);
  link->Log.clear();
  EXPECT_EQ(ds->ReadFieldTextAt(4, name), "N5");
  EXPECT_EQ(link->Log, GetParam().sequenced ? QStringList() : QStringList{"changed"})
      << "the current row is read in place";
}

TEST_P(Navigation, PeekReadsWithoutMovingOrNotifying) {
  ds->MoveBy(4);
  ds->Edit();
  ds->FieldByName("NAME")->SetAsString("edited");
  link->Log.clear();
  QStringList names;
  bool peeked = true;
  for (int row : {0, 4, 5, 15, 19}) peeked &= ds->PeekRecord(row, [&] { names << ds->FieldByName("NAME")->AsString(); });
  if (!GetParam().sequenced) {
    EXPECT_FALSE(peeked) << "without record numbers there is no direct position";
    return;
  }
  EXPECT_TRUE(peeked);
  EXPECT_EQ(names, (QStringList{"N1", "edited", "N6", "N16", "N20"}));
  EXPECT_FALSE(ds->PeekRecord(20, [] { FAIL(); }));
  EXPECT_TRUE(link->Log.isEmpty()) << link->Log.join(',').toStdString();
  EXPECT_EQ(ds->FieldByName("NAME")->AsString(), "edited");
  // The cursor moved underneath; Post and Delete still act on record 5.
  ds->Post();
  ds->PeekRecord(15, [] {});
  ds->Delete();
  ds->First();
  QStringList all;
  for (; !ds->Eof(); ds->Next()) all << ds->FieldByName("NAME")->AsString();
  EXPECT_FALSE(all.contains("edited"));
  EXPECT_TRUE(all.contains("N16"));
  EXPECT_EQ(all.size(), 19);
}

TEST_P(Navigation, EmptyDataSetIsAtBothEnds) {
  ds->EmptyDataSet();
  const std::function<void()> moves[] = {[&] { ds->First(); }, [&] { ds->Last(); }, [&] { ds->Next(); },
                                         [&] { ds->Prior(); }, [&] { ds->MoveBy(5); }};
  for (const auto& move : moves) {
    move();
    EXPECT_TRUE(ds->Bof());
    EXPECT_TRUE(ds->Eof());
    EXPECT_TRUE(ds->IsEmpty());
    EXPECT_EQ(ds->RecNo(), -1);
    EXPECT_EQ(ds->RecordCount(), 0);
    EXPECT_TRUE(ds->FieldByName("ID")->IsNull());
    EXPECT_TRUE(ds->GetBookmark().isEmpty());
    EXPECT_EQ(link->RecordCount(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, Navigation,
                         ::testing::Values(Shape{true, 1}, Shape{true, 3}, Shape{false, 1}, Shape{false, 3}),
                         ShapeName);

TEST(RecNo, SetRecNoWithinRangeOnly) {
  auto ds = MakeItems(5);
  int scrolls = 0;
  ds->AfterScroll = [&](TDataSet*) { ++scrolls; };
  ds->SetRecNo(3);
  EXPECT_EQ(CurrentId(*ds), 3);
  EXPECT_EQ(scrolls, 1);
  for (int ignored : {0, -1, 6, 3}) ds->SetRecNo(ignored);
  EXPECT_EQ(CurrentId(*ds), 3);
  EXPECT_EQ(scrolls, 1);

  auto unsequenced = MakeItems(5, false);
  EXPECT_FALSE(unsequenced->IsSequenced());
  unsequenced->SetRecNo(3);
  EXPECT_EQ(CurrentId(*unsequenced), 1);
  EXPECT_EQ(unsequenced->RecNo(), -1);
  unsequenced->Close();
  EXPECT_EQ(unsequenced->RecordCount(), -1);
}

}  // namespace
