// The fact dataset on a cache of its own: fields by fact, field data through
// the active object's values, read-only states from the values, the data
// events it drops or holds back, and the root of a master/detail tree.
#include "platform/db/MemoryDataSet.h"
#include "runtime/DataSetTestSupport.h"

using namespace dstest;

namespace {

// A control on the dataset that counts what it hears.
class CountingLink : public TDataLink {
 public:
  std::map<TDataEvent, int> Heard;

 protected:
  void DataEvent(TDataEvent event, TDataEventInfo info) override {
    ++Heard[event];
    TDataLink::DataEvent(event, info);
  }
};

class FactDataSet : public FactDataSetFixture {
 protected:
  void SetUp() override {
    FactDataSetFixture::SetUp();
    for (int o : {1, 2, 3}) {
      Put(o, Name, QStringLiteral("W%1").arg(o));
      Put(o, Count, QString(), o);
      Put(o, Weight, QString(), 0, o * 1.5);
    }
  }
};

TEST_F(FactDataSet, FieldsAreMadeOncePerFactAndFoundByTheirFact) {
  Data.AddRetrFactKey(Name, true);
  Data.AddRetrFactKey(Flag, true);
  Data.AddRetrFactKey(Name, true);  // again: nothing new
  ASSERT_EQ(Data.FieldCount(), 2);
  EXPECT_EQ(Data.Fields(0)->Name, QStringLiteral("Field12"));
  EXPECT_EQ(Data.Fields(1)->Name, QStringLiteral("Field500"));
  EXPECT_EQ(Data.FieldByFact(Flag), Data.Fields(1));
  EXPECT_EQ(Data.FieldByFact(0), nullptr);
  EXPECT_EQ(Data.FieldByFact(-12), nullptr);
  EXPECT_EQ(Data.FieldByFact(Count), nullptr);
  // The index and the field disagree: the dataset says so rather than hand out the wrong field.
  GetFieldInfo(Data.Fields(1))->FactKey = Count;
  EXPECT_EQ(MsgNoOf([&] { Data.FieldByFact(Flag); }), 41280);
  GetFieldInfo(Data.Fields(1))->FactKey = Flag;
  EXPECT_EQ(Cache.GetFactDef(Name)->RecordFirstChange, false);
}

TEST_F(FactDataSet, AContainerWithoutFactsCannotBeOpened) {
  Data.ClassKey = qvd::SearchDefs;
  EXPECT_EQ(MsgNoOf([&] { Data.Open(); }), 40963);
  EXPECT_FALSE(Data.Active());
  Data.ClassKey = Widget;
  Data.Cache = nullptr;
  EXPECT_EQ(MsgNoOf([&] { Data.Open(); }), 40960);
}

TEST_F(FactDataSet, OpeningAddsTheClassesSecurityGroupFactWhenItHasOne) {
  OpenWith({Name}, {1});
  EXPECT_EQ(Data.FieldCount(), 1);  // none to add
  Data.Close();
  Widgets->SecurityGroupFactKey = Flag;
  Data.Open();
  ASSERT_NE(Data.FieldByFact(Flag), nullptr);
  EXPECT_EQ(Data.FieldByFact(Flag)->Name, QStringLiteral("Field500"));
  EXPECT_NE(Data.RetrievalFacts()->count(Flag), 0u);
}

TEST_F(FactDataSet, FieldsReadAndWriteTheActiveObjectsValues) {
  OpenWith({Name, Count, Weight}, {1, 2, 3});
  EXPECT_EQ(F(Name)->AsString(), QStringLiteral("W1"));
  Data.Next();
  EXPECT_EQ(F(Count)->AsInteger(), 2);
  Data.Edit();
  F(Count)->SetAsInteger(20);
  auto* count = static_cast<TQvdFactValInt*>(Widgets->FactObj(2, false)->FindValue(Count));
  EXPECT_EQ(count->Value, 20);
  EXPECT_TRUE(count->Modified);
  // A null write leaves the text as it was.
  F(Name)->Clear();
  auto* name = static_cast<TQvdFactValStr*>(Widgets->FactObj(2, false)->FindValue(Name));
  EXPECT_TRUE(name->IsNull());
  EXPECT_EQ(name->Text, QStringLiteral("W2"));
  EXPECT_TRUE(F(Name)->IsNull());
  Data.Cancel();
}

TEST_F(FactDataSet, WithoutARecordFieldsReadNothingAndAreReadOnly) {
  OpenWith({Name, Notes}, {});
  EXPECT_TRUE(F(Name)->IsNull());
  EXPECT_TRUE(F(Name)->ReadOnly());
  auto* notes = static_cast<TBlobField*>(F(Notes));
  std::unique_ptr<QIODevice> stream = notes->CreateBlobStream(QIODevice::ReadOnly);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->size(), 0);
}

// What a control writes through a blob stream is a change like any other:
// sent at Post, taken back by Cancel.
TEST_F(FactDataSet, AWriteThroughABlobStreamIsAChangeThatCancelPutsBack) {
  Put(1, Notes, QStringLiteral("old notes"));
  OpenWith({Name, Notes}, {1});
  TField* notes = F(Notes);  // a memo: a text field, whose stream is the dataset's
  ASSERT_EQ(notes->AsString(), QStringLiteral("old notes"));
  auto* value = Widgets->FactObj(1, false)->FindValue(Notes);
  Data.Edit();
  Data.CreateBlobStream(notes, QIODevice::WriteOnly)->write("new notes");
  EXPECT_TRUE(value->Modified);
  EXPECT_EQ(notes->AsString(), QStringLiteral("new notes"));
  Data.Cancel();
  EXPECT_FALSE(value->Modified);
  EXPECT_EQ(notes->AsString(), QStringLiteral("old notes"));
}

TEST_F(FactDataSet, EachFieldIsReadOnlyAsItsValueSays) {
  using namespace qvd;
  const struct {
    quint16 State;
    bool ReadOnly;
    int Tag;
    bool Mask;
  } cases[] = {
      {0, false, 0, true},
      {vsReadOnly, true, 0, true},
      {vsNull | vsNullLocked, true, 0, true},
      {vsNullLocked, false, 0, true},  // locked only while null
      {vsFlagged, false, 1, true},
      {vsNoMaskA, false, 0, false},
      {vsNoMaskB, false, 0, false},
  };
  OpenWith({Count}, {1, 2});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.State);
    Put(2, Count, QString(), 5, 0, c.State);
    Data.First();
    Data.Next();
    EXPECT_EQ(F(Count)->ReadOnly(), c.ReadOnly);
    EXPECT_EQ(F(Count)->Tag, c.Tag);
    EXPECT_EQ(F(Count)->EditMask.isEmpty(), !c.Mask);
  }
  // Stamped by the server: read-only unless the options allow it.
  Widgets->FactObj(2, false)->LastStamp = 46000.0;
  Put(2, Count, QString(), 5, 0, 0);
  Data.First();
  Data.Next();
  EXPECT_TRUE(F(Count)->ReadOnly());
  Data.EditOptions = qvdopt::EditStamped;
  Data.First();
  Data.Next();
  EXPECT_FALSE(F(Count)->ReadOnly());
}

TEST_F(FactDataSet, ALayoutChangeDuringTheFieldStateUpdateIsDeliveredOnceAfterIt) {
  for (int f : {Name, Count, Weight}) Put(2, f, QStringLiteral("x"), 1, 1, qvd::vsReadOnly);
  OpenWith({Name, Count, Weight}, {1, 2});
  TDataSource source(&Data);
  CountingLink link;
  link.SetDataSource(&source);
  link.Heard.clear();
  Data.Next();  // three fields turn read-only
  EXPECT_TRUE(F(Weight)->ReadOnly());
  EXPECT_EQ(link.Heard[deLayoutChange], 1);
  link.Heard.clear();
  Data.Prior();
  EXPECT_EQ(link.Heard[deLayoutChange], 1);
  link.SetDataSource(nullptr);
}

TEST_F(FactDataSet, OptionEightDropsDataSetChangedEvents) {
  OpenWith({Name}, {1, 2});
  TDataSource source(&Data);
  CountingLink link;
  link.SetDataSource(&source);
  Data.Options = qvdopt::IgnoreDataSetChange;
  link.Heard.clear();
  Data.DataEvent(deDataSetChange, 0);
  Data.Last();
  EXPECT_EQ(link.Heard[deDataSetChange], 0);
  Data.Options = 0;
  Data.DataEvent(deDataSetChange, 0);
  EXPECT_EQ(link.Heard[deDataSetChange], 1);
  link.SetDataSource(nullptr);
}

// D's master is M; M has no master and its parent dataset is P.
TEST_F(FactDataSet, TheRootOfATreeIsItsTopMastersParent) {
  TQvdFactDataSet p, m, d;
  for (TQvdFactDataSet* s : {&p, &m, &d}) {
    s->Cache = &Cache;
    s->ClassKey = Widget;
  }
  // A root without parent object or active record answers 0.
  EXPECT_EQ(m.GetRootClassKey(), 0);
  EXPECT_EQ(m.GetRootObjKey(), 0);
  p.Open();
  p.AddInstance(3, 46000.0);
  p.First();
  m.ParentDataSet = &p;
  TDataSource masterSource(&m);
  d.SetMasterSource(&masterSource);
  EXPECT_EQ(d.GetRootDataSet(), &p);
  EXPECT_EQ(m.GetRootDataSet(), &p);
  EXPECT_EQ(p.GetRootDataSet(), &p);
  // The parent's active record is the root object for M and, through M, for D.
  EXPECT_EQ(m.GetRootObjKey(), 3);
  EXPECT_EQ(m.GetRootClassKey(), Widget);
  EXPECT_EQ(d.GetRootObjKey(), 3);
  EXPECT_EQ(d.GetRootClassKey(), Widget);
  EXPECT_TRUE(d.HasMasterSource());
  EXPECT_TRUE(d.HasParentLink());
  // A master of another kind has no root to give.
  TMemoryDataSet other;
  TDataSource otherSource(&other);
  d.SetMasterSource(&otherSource);
  EXPECT_EQ(d.GetRootClassKey(), -1);
  EXPECT_EQ(d.GetRootObjKey(), -1);
  d.SetMasterSource(nullptr);
}

TEST_F(FactDataSet, OpenDatasetsKeepTheirFactsRecordingFirstChanges) {
  TQvdFactDataSet other;
  other.Cache = &Cache;
  other.ClassKey = Widget;
  other.AddRetrFactKey(Name, true);
  OpenWith({Name, Count}, {1});
  other.Open();
  EXPECT_TRUE(Cache.GetFactDef(Name)->RecordFirstChange);
  EXPECT_TRUE(Cache.GetFactDef(Count)->RecordFirstChange);
  EXPECT_FALSE(Cache.GetFactDef(Weight)->RecordFirstChange);
  Data.Close();
  EXPECT_TRUE(Cache.GetFactDef(Name)->RecordFirstChange);  // the other still shows it
  EXPECT_FALSE(Cache.GetFactDef(Count)->RecordFirstChange);
  other.Close();
  EXPECT_FALSE(Cache.GetFactDef(Name)->RecordFirstChange);
  EXPECT_TRUE(Data.CacheDataLink()->FactKeys.contains(QString::number(Count)));
}

}  // namespace
