// The fact-based object and its values, with a local stand-in for the list:
// the state a value starts in, the auto-load rule, what a change does first
// (load, lock, modal copy), and which changes are heard as fact changes.
#include <set>

#include "data/DataTestSupport.h"
#include "platform/rtl/RtlErrors.h"
#include "shared/appforms/MsgTestSupport.h"
#include "src/data/kinds/RAdminObjFactBased.h"

namespace {

constexpr int IconClass = 70;
// Facts of the stand-in class: a name fact, a description, numbers and texts, a lookup.
constexpr int NameFact = 1, DescFact = 2, IntFact = 3, DecFact = 4, TextFact = 5, LookupFact = 6, BoolFact = 7,
              DateFact = 8, DurationFact = 9, RefFact = 10;

class TFactBasedTestList : public TRAdminObjList, public IRFactBasedList {
 public:
  TFactBasedTestList() : TRAdminObjList(IconClass) {
    Def(NameFact, ftText);
    Def(DescFact, ftText);
    Def(IntFact, ftInteger);
    Def(DecFact, ftDecimal);
    Def(TextFact, ftText);
    Def(LookupFact, ftInteger, TRAdminFactVal::DerivationLookup);
    Def(BoolFact, ftBoolean);
    Def(DateFact, ftDateTime);
    Def(DurationFact, ftDuration);
    Def(RefFact, ftReference);
  }
  TRAdminObjList& ObjList() override { return *this; }
  bool IsNameOnlyFact(int factKey) const override { return factKey == NameFact; }
  bool FromSearch() const override { return Search; }
  TRAdminObj_Fact* FactDefByKey(int factKey) const override {
    auto it = Defs.find(factKey);
    return it == Defs.end() ? nullptr : it->second.get();
  }
  // A full load: the server's values arrive while the list is busy.
  TRAdminObject* GetFullObject(int key, bool) override {
    ++FullLoads;
    auto* o = static_cast<TRAdminObj_FactBased*>(FindObject(key));
    FBusy = true;
    for (const auto& [fact, value] : ServerInts) o->SetVal(FactDefByKey(fact), value, {}, 0, 0);
    FBusy = false;
    o->Full = true;
    return o;
  }
  int SetModalObject(int) override { return ++ModalCalls; }
  void SetBusy(bool busy) { FBusy = busy; }

  TRAdminObj_FactBased* Obj(int key) {
    auto o = std::make_unique<TRAdminObj_FactBased>(key, IconClass, false, this);
    TRAdminObj_FactBased* raw = o.get();
    PutObject(key, std::move(o));
    return raw;
  }
  TRAdminObj_Fact* D(int factKey) const { return FactDefByKey(factKey); }

  bool Search = false;
  bool LockSucceeds = true;
  std::map<int, int> ServerInts;  // what a full load sends
  int FullLoads = 0, LockCalls = 0, ModalCalls = 0;

 protected:
  bool LockObjectRPC(int, double& remote) override {
    ++LockCalls;
    remote = 0;
    return LockSucceeds;
  }
  std::unique_ptr<TRAdminObject> CreateObjectInstance(int key) override {
    return std::make_unique<TRAdminObj_FactBased>(key, IconClass, false, this);
  }

 private:
  void Def(int key, int type, int derivation = 1) {
    auto d = std::make_unique<TRAdminObj_Fact>(key, false, nullptr);
    d->FactType = type;
    d->Derivation = derivation;
    d->OwningClass = IconClass;
    Defs[key] = std::move(d);
  }
  std::map<int, std::unique_ptr<TRAdminObj_Fact>> Defs;
};

class FactBasedObjTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    DM()->SubscribeListener(&Listener);
    List = std::make_unique<TFactBasedTestList>();
  }
  void TearDown() override {
    List.reset();
    DM()->UnsubscribeListener(&Listener);
    DataTest::TearDown();
  }
  int FactChanges() const {
    return static_cast<int>(std::count_if(Log.begin(), Log.end(), [](const Heard& h) { return h.Kind == nkFactChanged; }));
  }
  std::vector<Heard> Log;
  TLogListener Listener{QStringLiteral("tool"), Log};
  std::unique_ptr<TFactBasedTestList> List;
};

TEST_F(FactBasedObjTest, ANewValueStartsNotLoadedOrAsLookup) {
  TRAdminObj_FactBased* o = List->Obj(10);
  o->Full = true;  // no load in the way
  const struct {
    int Fact;
    int State;
    bool Unknown, Null;
  } cases[] = {{IntFact, TRAdminFactVal::StateNotLoaded, true, true}, {LookupFact, TRAdminFactVal::StateLookup, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Fact);
    TRAdminFactVal* v = o->GetFactVal(List->D(c.Fact));
    EXPECT_EQ(v->State, c.State);
    EXPECT_EQ(o->IsUnknown(c.Fact), c.Unknown);
    EXPECT_EQ(o->IsNull(List->D(c.Fact)), c.Null);
  }
  // State moves: set, null, a false SetNull, and a lookup that stays one.
  TRAdminFactVal* v = o->GetFactVal(List->D(IntFact));
  v->SetValue(5, {}, 0, 0);
  EXPECT_EQ(v->State, 0);
  v->SetNull(true);
  EXPECT_EQ(v->State, TRAdminFactVal::StateNull);
  v->SetNull(false);
  EXPECT_EQ(v->State, TRAdminFactVal::StateNull);
  TRAdminFactVal* lookup = o->GetFactVal(List->D(LookupFact));
  lookup->SetValue(0, {}, 0, TRAdminFactVal::StateNull);
  EXPECT_EQ(lookup->State, TRAdminFactVal::StateNull | TRAdminFactVal::StateLookup);
}

TEST_F(FactBasedObjTest, ReadingANotLoadedValueLoadsTheObjectOnceUnlessARuleSaysNo) {
  const struct {
    const char* Name;
    int Fact;
    bool Busy, Search, ByKey;
    int Loads;
  } cases[] = {
      {"description", DescFact, false, false, false, 1},
      {"name-only fact", NameFact, false, false, false, 0},
      {"list busy", DescFact, true, false, false, 0},
      {"from search, by definition", DescFact, false, true, false, 0},
      {"from search, by key", DescFact, false, true, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    List = std::make_unique<TFactBasedTestList>();
    List->Search = c.Search;
    TRAdminObj_FactBased* o = List->Obj(10);
    List->SetBusy(c.Busy);
    o->GetFactVal(List->D(c.Fact));
    // A value the server did not send stays not loaded and reads as null.
    EXPECT_TRUE(c.ByKey ? o->IsNull2(c.Fact) : o->IsNull(List->D(c.Fact)));
    EXPECT_EQ(List->FullLoads, c.Loads);
    int i = 0;
    QString s;
    double d = 0;
    o->GetVal(List->D(c.Fact), i, s, d);
    if (!c.Busy && !c.Search) {
      EXPECT_EQ(List->FullLoads, c.Loads);  // the object is Full now, or needs no load
    }
  }
  // The values a load brings are loaded.
  List = std::make_unique<TFactBasedTestList>();
  List->ServerInts = {{IntFact, 42}};
  TRAdminObj_FactBased* o = List->Obj(11);
  int i = 0;
  QString s;
  double d = 0;
  EXPECT_EQ(o->GetVal(List->D(IntFact), i, s, d), ftInteger);
  EXPECT_EQ(i, 42);
  EXPECT_FALSE(o->IsNull(List->D(IntFact)));
  EXPECT_EQ(List->LockCalls, 0);  // a load locks nothing
}

TEST_F(FactBasedObjTest, AChangeLoadsLocksAndTakesTheModalCopyFirst) {
  const struct {
    const char* Name;
    int Fact;
    bool Busy, Locked, Modal, LockSucceeds;
    int Loads, Locks, Modals;
    bool Changed;
  } cases[] = {
      {"plain change", IntFact, false, false, false, true, 1, 1, 0, true},
      {"already locked", IntFact, false, true, false, true, 1, 0, 0, true},
      {"name-only fact, locked", NameFact, false, true, false, true, 0, 0, 0, true},  // a lock would load
      {"modal editing", IntFact, false, false, true, true, 1, 1, 1, true},
      {"lock refused", IntFact, false, false, false, false, 1, 1, 0, false},
      {"list busy", IntFact, true, false, true, true, 0, 0, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    List = std::make_unique<TFactBasedTestList>();
    List->LockSucceeds = c.LockSucceeds;
    List->SetModalEditing(c.Modal);
    TRAdminObj_FactBased* o = List->Obj(10);
    o->Locked = c.Locked;
    List->SetBusy(c.Busy);
    o->SetVal(List->D(c.Fact), 7, QStringLiteral("seven"), 0, 0);
    List->SetBusy(false);
    EXPECT_EQ(List->FullLoads, c.Loads);
    EXPECT_EQ(List->LockCalls, c.Locks);
    EXPECT_EQ(List->ModalCalls, c.Modals);
    EXPECT_EQ(o->GetFactValByKey(c.Fact)->IntVal, c.Changed ? 7 : 0);  // a refused lock keeps the value
  }
}

TEST_F(FactBasedObjTest, ChangesOfNullStateOrComparedContentAreHeard) {
  TRAdminObj_FactBased* o = List->Obj(10);
  o->Full = o->Locked = true;
  for (int f : {IntFact, DecFact, TextFact}) o->SetVal(List->D(f), 1, QStringLiteral("a"), 1.5, 0);
  Log.clear();
  const struct {
    const char* Name;
    int Fact, Int;
    const char* Text;
    double Dec;
    int Flags;
    int Heard;
  } cases[] = {
      {"integer changed", IntFact, 2, "a", 1.5, 0, 1},   {"integer same", IntFact, 2, "b", 9, 0, 0},
      {"decimal changed", DecFact, 1, "a", 2.5, 0, 0},   {"text changed", TextFact, 1, "b", 1.5, 0, 1},
      {"text same", TextFact, 7, "b", 3, 0, 0},          {"made null", DecFact, 0, "", 0, 256, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const int before = FactChanges();
    o->SetVal(List->D(c.Fact), c.Int, QLatin1String(c.Text), c.Dec, c.Flags);
    EXPECT_EQ(FactChanges() - before, c.Heard);
  }
  // SetNull is heard when it changes the null state only.
  int before = FactChanges();
  o->SetNull(List->D(IntFact), true);
  o->SetNull(List->D(IntFact), true);
  o->SetNull(List->D(IntFact), false);
  EXPECT_EQ(FactChanges() - before, 1);

  // Assign copies every value, each heard once.
  TRAdminObj_FactBased copy(10, IconClass, false, nullptr);
  before = FactChanges();
  copy.Assign(*o);
  EXPECT_EQ(FactChanges() - before, 3);
  EXPECT_EQ(copy.GetFactValCount(), 3);
  EXPECT_TRUE(copy.GetFactValByKey(IntFact)->IsNull());
  EXPECT_EQ(copy.GetFactValByKey(TextFact)->StrVal, QStringLiteral("b"));
}

TEST_F(FactBasedObjTest, CreateFactValNeedsTheListAndAFactOfIt) {
  RecordingAnswerer boxes;
  TRAdminObj_FactBased* o = List->Obj(10);
  EXPECT_NE(o->CreateFactVal(IntFact), nullptr);
  EXPECT_EQ(o->CreateFactVal(99), nullptr);
  TRAdminObj_FactBased orphan(11, IconClass, false, nullptr);
  EXPECT_EQ(orphan.CreateFactVal(IntFact), nullptr);
  EXPECT_EQ(boxes.Texts(), (std::vector<QString>{QStringLiteral("CreateFactVal :  FactDef 99 does not exist for class 70"),
                                         QStringLiteral("CreateFactVal :  Fact based object does not know it's Admin List")}));
}

template <typename T>
QByteArray Bytes(T value) {
  return QByteArray(reinterpret_cast<const char*>(&value), sizeof value);
}

TEST_F(FactBasedObjTest, FieldBuffersByDataType) {
  TRAdminObj_FactBased* o = List->Obj(10);
  o->Full = o->Locked = true;
  // 10 March 2026 noon as time-stamp milliseconds: days since 1 January 0001 plus one.
  const double noonMs = (46091.0 + 693594.0) * 86400000.0 + 43200000.0;
  const struct {
    const char* Name;
    int Fact;
    QByteArray In;
    int State;
    QByteArray Out;
  } cases[] = {
      {"integer", IntFact, Bytes<qint32>(-70000), 0, Bytes<qint32>(-70000)},
      {"boolean in 16 bits", BoolFact, Bytes<qint16>(-1), 0, Bytes<qint16>(-1)},
      {"decimal", DecFact, Bytes<double>(2.25), 0, Bytes<double>(2.25)},
      {"date-time as milliseconds", DateFact, Bytes<double>(noonMs), 0, Bytes<double>(noonMs)},
      {"text with its zero", TextFact, QByteArray("abc\0junk", 8), 0, QByteArray("abc\0", 4)},
      {"empty text is null, buffer untouched", TextFact, QByteArray(1, '\0'), 256, QByteArray("keep")},
      {"lookup stays a lookup", LookupFact, Bytes<qint32>(9), TRAdminFactVal::StateLookup, Bytes<qint32>(0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TRAdminFactVal* v = o->GetFactVal(List->D(c.Fact));
    v->SetData(&c.In);
    EXPECT_EQ(v->State, c.State);
    QByteArray out("keep");
    v->GetData(&out);
    EXPECT_EQ(out.toHex().toStdString(), c.Out.toHex().toStdString());
  }
  EXPECT_DOUBLE_EQ(o->GetFactValByKey(DateFact)->DecVal, TestNow());

  // A null buffer makes the value null.
  o->GetFactVal(List->D(IntFact))->SetData(nullptr);
  EXPECT_TRUE(o->GetFactValByKey(IntFact)->IsNull());

  // A reference is set by name look-up, never through a buffer.
  const QByteArray key = Bytes<qint32>(5);
  EXPECT_THROW(o->GetFactVal(List->D(RefFact))->SetData(&key), EAssertionFailed);

  // A period that does not parse is reported and reads 0.
  RecordingAnswerer boxes;
  const QByteArray period("not a period", 13);
  TRAdminFactVal* duration = o->GetFactVal(List->D(DurationFact));
  duration->SetData(&period);
  EXPECT_EQ(boxes.Texts(), std::vector<QString>{QStringLiteral("the period entered is invalid, please retry")});
  EXPECT_EQ(duration->DecVal, 0);
  EXPECT_EQ(duration->State, 0);
}

}  // namespace
