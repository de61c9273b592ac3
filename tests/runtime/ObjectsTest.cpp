// The data layer's objects on fakes: holders and who frees what, fact values
// and their state word, containers of cached and dated objects.
#include <gtest/gtest.h>

#include "runtime/QvdTestSupport.h"
#include "platform/db/MemoryDataSet.h"
#include "platform/vcl/Dialogs.h"
#include "src/shared/global/QvgCacheStream.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgRTree.h"
#include "src/shared/global/QvgResStrings.h"

namespace {

constexpr int Volatile = 120, Cached = 121, Dated = 122;
constexpr int VName = 1201, CName = 1211, DName = 1221, DStart = 1222, DEnd = 1223;
constexpr quint8 Text = 3, Decimal = 6, Currency = 8, Memo = 4, Image = 5, Stamp = 9;

// A cache with a class of objects freed when unheld, a cached class and a
// date-ranged class, one text fact each (and the dates).
class DataObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    QvdSwitches() = {};
    AddClass(Cache, Volatile, false);
    AddClass(Cache, Cached, true);
    TQvdFactObjectClass* dated = AddClass(Cache, Dated, false);
    dated->DateRanged = true;
    dated->StartDateFactKey = DStart;
    dated->EndDateFactKey = DEnd;
    AddFact(Cache, VName, Volatile, Text);
    AddFact(Cache, CName, Cached, Text);
    AddFact(Cache, DName, Dated, Text);
    AddFact(Cache, DStart, Dated, Stamp);
    AddFact(Cache, DEnd, Dated, Stamp);
    Cache.ServerTime = [] { return 46000.5; };
  }
  void TearDown() override {
    QvdSwitches() = {};
    vcl::SetDialogAnswerer({});
  }
  TQvdFactObjectClass* Class(int key) { return Cache.GetFactObjClass(key); }
  TQvdFactObj* Obj(int classKey, int key, double date = 0) {
    return static_cast<TQvdFactObj*>(Class(classKey)->GetObjAt(key, true, date, false));
  }
  // A version of a dated object with its start and end.
  TQvdFactObj* Version(int key, double effDate, double start, double end) {
    auto* v = static_cast<TQvdFactObj*>(
        Class(Dated)->AddObj(std::make_unique<TQvdFactObj>(key, Class(Dated), effDate)));
    v->GetFactValByKey(DStart, false)->SetValue(0, 0, QString(), start);
    v->GetFactValByKey(DEnd, false)->SetValue(0, 0, QString(), end);
    return v;
  }

  TQvdCache Cache;
};

TEST_F(DataObjects, TheCacheIsTheProgramsOneWhileItLives) {
  EXPECT_EQ(g_QvdCache, &Cache);
  {
    TQvdCache other;
    EXPECT_EQ(g_QvdCache, &other);
  }
  EXPECT_EQ(g_QvdCache, nullptr);
  EXPECT_EQ(MsgNoOf([&] { AddClass(Cache, Cached, true); }), 40927);
  EXPECT_EQ(MsgNoOf([&] { Cache.DeleteObjClass(999); }), 40928);
  EXPECT_NE(Cache.GetFactDef(CName), nullptr);
  EXPECT_EQ(Cache.GetFactDef(999), nullptr);
  EXPECT_EQ(Class(Cached)->FactDefs, (std::vector<TQvdFactDef*>{Cache.GetFactDef(CName)}));
}

// A dataset that took the object once and gives it back three times: the
// count goes below zero, and only a release from there is reported, and only
// with the "showhints" switch.
TEST_F(DataObjects, ReleasesOfAHolderNeverRecorded) {
  for (const bool showHints : {false, true}) {
    SCOPED_TRACE(showHints);
    QvdSwitches().ShowHints = showHints;
    TQvdFactObj* obj = Obj(Volatile, 10 + showHints);
    TMemoryDataSet dataSet;
    dataSet.Name = QStringLiteral("Orders");
    std::vector<int> countsWhenShown;
    vcl::SetDialogAnswerer([&](const DialogRequest& r) {
      EXPECT_EQ(r.Text, QStringLiteral("Error releasing object [%1,%2] from sender Orders").arg(Volatile).arg(obj->Key));
      countsWhenShown.push_back(obj->RefCount);
      return int(mrOk);
    });
    obj->Acquire(&dataSet, QString());
    EXPECT_EQ(obj->DataSetHolders.size(), 1u);
    for (int i = 0; i < 3; ++i) obj->Release(&dataSet, QString(), false);
    EXPECT_EQ(obj->RefCount, -2);
    EXPECT_TRUE(obj->DataSetHolders.empty());
    EXPECT_EQ(countsWhenShown, showHints ? std::vector<int>{-1} : std::vector<int>{});
  }
}

TEST_F(DataObjects, HoldersOfACachedClassAreCountedOnlyWithDebug) {
  for (const bool debug : {false, true}) {
    SCOPED_TRACE(debug);
    QvdSwitches().Debug = debug;
    TQvdFactObj* obj = Obj(Cached, 20 + debug);
    TObject caller;
    obj->Acquire(&caller, QStringLiteral("GetMessage"));
    EXPECT_EQ(obj->RefCount, 1);
    EXPECT_EQ(obj->OtherHolders.size(), debug ? 1u : 0u);
    if (debug) {
      EXPECT_EQ(obj->OtherHolders.front().first, QStringLiteral("TObject.GetMessage"));
    }
    obj->Release(&caller, QStringLiteral("GetMessage"), true);
    EXPECT_EQ(obj->RefCount, debug ? 0 : 1);
    EXPECT_EQ(Class(Cached)->FactObj(obj->Key, false), obj);  // a cached object is never freed by a release
  }
}

// X is held by a dataset and by A and B, which hold each other. When the
// dataset lets go, X is held only by objects: its values go, X stays.
// Another holder that is no object keeps them.
TEST_F(DataObjects, AnObjectHeldOnlyByACycleOfObjectsReleasesItsValues) {
  for (const bool otherHolder : {false, true}) {
    SCOPED_TRACE(otherHolder);
    TQvdFactObj* x = Obj(Volatile, 30);
    TQvdFactObj* a = Obj(Volatile, 31);
    TQvdFactObj* b = Obj(Volatile, 32);
    x->GetFactValByKey(VName, false)->SetValue(0, 0, QStringLiteral("kept?"), 0);
    TMemoryDataSet dataSet, other;
    dataSet.Name = QStringLiteral("D");
    other.Name = QStringLiteral("E");
    x->Acquire(&dataSet, QString());
    x->Acquire(a, QString());
    x->Acquire(b, QString());
    a->Acquire(b, QString());
    b->Acquire(a, QString());
    if (otherHolder) x->Acquire(&other, QString());
    x->Release(&dataSet, QString(), true);
    EXPECT_EQ(x->Values().empty(), !otherHolder);
    EXPECT_FALSE(x->Destroyed);
    EXPECT_FALSE(x->InRelease);
    EXPECT_FALSE(a->CheckingHolders || b->CheckingHolders);
    EXPECT_EQ(Class(Volatile)->FactObj(30, false), x);
    // The last holder's release frees x; A and B stay with the container.
    if (otherHolder) x->Release(&other, QString(), true);
    x->Release(a, QString(), true);
    x->Release(b, QString(), true);
    EXPECT_EQ(Class(Volatile)->Count(), 2);
    Class(Volatile)->DeleteObject(a);
    Class(Volatile)->DeleteObject(b);
  }
}

// The last release frees the object, but only when the outermost release
// returns: inside it the object is still there to read.
TEST_F(DataObjects, TheLastReleaseFreesTheObjectWhenTheOutermostReleaseReturns) {
  TQvdFactObj* obj = Obj(Volatile, 40);
  TObject caller;
  obj->Acquire(&caller, QStringLiteral("HandleObjDataResults"));
  Cache.EnterRelease();
  obj->Release(&caller, QStringLiteral("HandleObjDataResults"), true);
  EXPECT_EQ(Class(Volatile)->Count(), 0);  // out of the container
  EXPECT_TRUE(obj->Destroyed);             // still readable (AddressSanitizer would see otherwise)
  EXPECT_EQ(obj->Key, 40);
  obj->Release(&caller, QStringLiteral("again"), true);  // a destroyed object ignores further releases
  Cache.LeaveRelease();
  EXPECT_EQ(Class(Volatile)->Count(), 0);
  // Without FreeIfUnheld the object stays at 0.
  TQvdFactObj* kept = Obj(Volatile, 41);
  kept->Acquire(&caller, QString());
  kept->Release(&caller, QString(), false);
  EXPECT_EQ(kept->RefCount, 0);
  EXPECT_EQ(Class(Volatile)->FactObj(41, false), kept);
}

// ---- Values -------------------------------------------------------------------------

class FactValues : public DataObjects {
 protected:
  void TearDown() override {
    TargetVersion.clear();
    ResetVersionGates();
    DataObjects::TearDown();
  }
  TQvdFactVal* Value(int type, int factKey = 1299) {
    if (!Cache.GetFactDef(factKey)) AddFact(Cache, factKey, Cached, static_cast<quint8>(type));
    return Obj(Cached, 1)->GetFactValByKey(factKey, false);
  }
  static void SetVersion(const char* version) {
    TargetVersion = QString::fromLatin1(version);
    ResetVersionGates();
  }
};

TEST_F(FactValues, ANewValueIsUnknownAndNullThenServerDataComesIn) {
  TQvdFactVal* v = Value(Text);
  EXPECT_EQ(v->State, 0x2100);
  EXPECT_EQ(v->AsStr(), QString());
  EXPECT_EQ(v->ValueAsInt(), 0);
  v->SetValue(0, 0, QStringLiteral("five"), 0);
  EXPECT_FALSE(v->IsUnknown());
  EXPECT_EQ(v->AsStr(), QStringLiteral("five"));
  // A null from the server keeps the held data but counts as null.
  v->SetValue(qvd::vsNull, 0, QStringLiteral("nine"), 0);
  EXPECT_TRUE(v->IsNull());
  EXPECT_EQ(v->State, qvd::vsNull);
  EXPECT_EQ(static_cast<TTestFactVal*>(v)->S, QStringLiteral("five"));
  EXPECT_EQ(v->AsStr(), QString());
  v->SetUnknown(true);
  EXPECT_TRUE(v->IsUnknown() && v->IsNull());
}

TEST_F(FactValues, WithheldValuesByServerVersion) {
  const struct {
    const char* Version;
    quint16 Sent;
    quint16 State;  // after SetValue
  } cases[] = {
      {"6.01.08.00", qvd::vsWithheld, qvd::vsWithheld},
      {"6.01.08.00", qvd::vsWithheld | qvd::vsNull, qvd::vsNull},
      {"6.01.09.00", qvd::vsWithheld, qvd::vsWithheld},
      {"6.01.09.00", qvd::vsWithheld | qvd::vsNull, qvd::vsWithheld | qvd::vsNull},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Version) + " " + std::to_string(c.Sent));
    SetVersion(c.Version);
    TQvdFactVal* v = Value(Text, 1300 + c.Sent);
    v->SetValue(0, 0, QStringLiteral("held"), 0);
    v->SetValue(c.Sent, 0, QStringLiteral("sent"), 0);
    EXPECT_EQ(v->State, c.State);
    EXPECT_EQ(static_cast<TTestFactVal*>(v)->S, QStringLiteral("held"));  // never the withheld text
    EXPECT_TRUE(v->IsNull());
  }
}

TEST_F(FactValues, EditableUnlessReadOnlyButThePasswordFact) {
  const struct {
    int Fact;
    quint16 State;
    bool Editable;
  } cases[] = {
      {1400, 0, true},
      {1401, qvd::vsReadOnly, false},
      {428, qvd::vsReadOnly, true},
      {1402, qvd::vsNullLocked | qvd::vsNull, false},
      {1403, qvd::vsNullLocked, true},
      {1404, qvd::vsNullLocked | qvd::vsNull, false},
  };
  for (const auto& c : cases) {
    TQvdFactVal* v = Value(Text, c.Fact);
    v->SetValue(c.State, 0, QStringLiteral("x"), 0);
    EXPECT_EQ(v->IsEditable(), c.Editable) << c.Fact << " " << c.State;
  }
  TQvdFactVal* password = Value(Text, 428);
  password->SetValue(qvd::vsNullLocked | qvd::vsNull, 0, QString(), 0);
  EXPECT_FALSE(password->IsEditable());
}

TEST_F(FactValues, ConversionsByTheDefinitionsType) {
  TQvdFactVal* memo = Value(Memo, 1500);
  memo->SetValue(0, 0, QStringLiteral("one\r\ntwo"), 0);
  EXPECT_EQ(memo->AsStr(), QStringLiteral("one\ntwo"));
  TQvdFactVal* dec = Value(Decimal, 1501);
  dec->SetValue(0, 0, QString(), -2.7);
  EXPECT_EQ(dec->ValueAsInt(), -2);
  EXPECT_EQ(dec->AsStr(), QStringLiteral("-2.7"));
  TQvdFactVal* money = Value(Currency, 1502);
  money->SetValue(0, 0, QString(), 3.5);
  EXPECT_EQ(MsgNoOf([&] { money->ValueAsInt(); }), 40939);
  TQvdFactVal* image = Value(Image, 1503);
  image->SetValue(0, 0, QString(), 0);
  EXPECT_EQ(MsgNoOf([&] { image->AsStr(); }), 40938);
  TQvdFactVal* text = Value(Text, 1504);
  text->SetValue(0, 0, QStringLiteral("12a"), 0);
  EXPECT_THROW(text->ValueAsInt(), EConvertError);
  // Any text is acceptable input to the base.
  EXPECT_TRUE(Cache.GetFactDef(1504)->IsValidStr(QStringLiteral("12a")));
  EXPECT_EQ(TQvdFactDef::NumericEditFormat(QStringLiteral("#,##0.00;-x")), QStringLiteral("###0.00"));
  EXPECT_EQ(Cache.GetFactDef(1504)->GetFieldName(), QStringLiteral("Class121 F1504"));
}

// ---- Containers ---------------------------------------------------------------------

TEST_F(DataObjects, VersionsOfADatedClass) {
  TQvdFactObjectClass* dated = Class(Dated);
  const double day = 46000.5, second = 1.0 / 86400;
  Version(7, day, day, day + 10);
  // Less than a second apart: the same version key.
  EXPECT_EQ(MsgNoOf([&] { Version(7, day + 0.4 * second, 0, 0); }), 40874);
  EXPECT_EQ(dated->Count(), 1);
  Version(7, day + 20, day + 20, 0);  // open-ended
  Version(8, day, day, day + 1);
  Version(8, day + 2, day + 2, day + 3);
  Version(8, day + 4, day + 4, day + 5);
  EXPECT_EQ(dated->Count(), 5);
  EXPECT_EQ(DateKeyText(day), QStringLiteral("09.12.2025.12.00.00"));
  EXPECT_EQ(DateKeyText(0), QStringLiteral("00"));

  // GetObj takes the exact version key of the server's time; GetObjAt with
  // MatchRange takes the version whose range holds the date.
  EXPECT_EQ(dated->GetObj(7, false)->EffDate, day);
  Cache.ServerTime = [day] { return day + 1; };
  EXPECT_THROW(dated->GetObj(8, false), EQvgObjectNotFound) << "no version keyed at the server's time";
  Cache.ServerTime = [day] { return day + 2; };
  EXPECT_EQ(dated->GetObj(8, false)->EffDate, day + 2);
  EXPECT_EQ(dated->GetObjAt(8, true, day + 4.5, true)->EffDate, day + 4);
  EXPECT_EQ(dated->GetObjAt(7, true, day + 5, true)->EffDate, day);
  // An end of 0 matches any date, even one before its start.
  auto* open = static_cast<TQvdFactObj*>(dated->GetObjAt(7, true, day - 100, true));
  EXPECT_EQ(open->EffDate, day + 20);
  EXPECT_EQ(dated->Count(), 5);  // nothing was made on the way
  // Out of range with AutoCreate: a new version at that date.
  EXPECT_EQ(dated->GetObjAt(8, true, day + 100, true)->EffDate, day + 100);
  EXPECT_EQ(dated->Count(), 6);

  EXPECT_EQ(MsgNoOf([&] { dated->DeleteObjByKey(8); }), 41280);
  EXPECT_EQ(dated->Count(), 6);
  // Taking one version out hands it back; the key's list goes with its last version.
  std::unique_ptr<TQvdBaseObj> out = dated->DeleteObject(open);
  EXPECT_EQ(out.get(), open);
  EXPECT_EQ(dated->Count(), 5);
  EXPECT_EQ(dated->DeleteObject(open), nullptr);
}

TEST_F(DataObjects, StructuredContainersRefuseBadKeysAndForeignObjects) {
  TQvdStructObjectClass* searches = Cache.StructClass(qvd::SearchDefs);
  searches->Name = QStringLiteral("Searches");
  try {
    searches->GetObj(0, false);
    ADD_FAILURE() << "key 0 taken";
  } catch (const EQvgInvalidIndex& e) {
    EXPECT_EQ(e.Message(), LoadResourceString(40952, false, false) + QStringLiteral(" ClassKey : 7; ObjectKey : 0"));
  }
  try {
    searches->GetObj(5, false);
    ADD_FAILURE() << "absent key found";
  } catch (const EQvgObjectNotFound& e) {
    EXPECT_EQ(e.MsgNo, 40953);
    EXPECT_EQ(e.ParamValues, (QStringList{QStringLiteral("7"), QStringLiteral("Searches"), QStringLiteral("5")}));
  }
  EXPECT_EQ(MsgNoOf([&] { searches->AddObj(std::make_unique<TQvdFactObj>(5, Class(Cached), 0)); }), 40954);
  auto* first = searches->AddObj(std::make_unique<TQvdStructObj>(5, searches, 0));
  auto* second = searches->AddObj(std::make_unique<TQvdStructObj>(5, searches, 0));  // replaces the first
  EXPECT_NE(first, second);
  EXPECT_EQ(searches->GetObj(5, false), second);
  EXPECT_EQ(searches->Count(), 1);
}

// Clearing a cached container frees what it visits and still visits each once;
// a key taken out by DeleteObjByKey stays readable for whoever holds it.
TEST_F(DataObjects, AWalkThatFreesWhatItVisits) {
  TQvdFactObjectClass* cached = Class(Cached);
  for (int key = 1; key <= 50; ++key) Obj(Cached, key)->GetFactValByKey(CName, false);
  TQvdFactObj* held = cached->FactObj(7, false);
  cached->DeleteObjByKey(7);
  EXPECT_EQ(cached->Count(), 49);
  EXPECT_EQ(held->Key, 7);
  EXPECT_THROW(cached->GetObj(7, false), EQvgObjectNotFound);
  cached->Clear();
  EXPECT_EQ(cached->Count(), 0);
  EXPECT_THROW(Class(Volatile)->DeleteObjByKey(1), EQvgException);  // not cached: refused
}

// Definitions and objects write themselves to the cache stream and read back
// the same; a definition read back joins its class's fact list.
TEST_F(DataObjects, DefinitionsAndObjectsThroughTheCacheStream) {
  TTestFactDef* name = static_cast<TTestFactDef*>(Cache.GetFactDef(CName));
  name->DisplayName = QStringLiteral("Name");
  name->Usage = 0x8003;
  name->FactFlags = 8;
  name->EditMask = QStringLiteral("#0.00");
  name->FactOptions = 0x400;
  name->DerivationType = 7;
  TRCacheStream stream;
  TQvdFactObj* obj = Obj(Cached, 3);
  obj->GetFactValByKey(CName, false)->SetValue(qvd::vsFlagged, 0, QStringLiteral("x"), 0);
  obj->WriteSelf(stream);
  name->WriteSelf(stream);

  stream.SetPosition(0);
  // The object: one state word per fact of the class, in the class's order.
  TQvdFactObj* back = Obj(Cached, 4);
  back->ReadSelf(stream);
  EXPECT_TRUE(back->Complete);
  EXPECT_EQ(back->FindValue(CName)->State, qvd::vsFlagged);
  TQvdStructObjectClass* facts = Cache.StructClass(qvd::FactDefs);
  auto* copy = static_cast<TTestFactDef*>(facts->AddObj(std::make_unique<TTestFactDef>(1219, facts, 0, 0)));
  copy->ReadSelf(stream);
  EXPECT_EQ(QStringList({copy->Name, copy->DisplayName, copy->EditMask}),
            QStringList({name->Name, QStringLiteral("Name"), QStringLiteral("#0.00")}));
  EXPECT_EQ(copy->ClassKey(), Cached);
  EXPECT_EQ(std::tuple(copy->Usage, copy->FactType, copy->FactFlags, copy->FactOptions, copy->DerivationType),
            std::tuple(quint16(0x8003), quint8(Text), 8, 0x400, quint8(7)));
  EXPECT_EQ(Class(Cached)->FactDefs.back(), copy);
  // A definition that goes leaves its class's list.
  facts->DeleteObjByKey(1219);
  EXPECT_EQ(Class(Cached)->FactDefs, (std::vector<TQvdFactDef*>{name}));
}

TEST_F(DataObjects, DatesAndObsolescence) {
  const double day = 46000.25, fraction = 0.4 / 86400;
  TQvdFactObj* v = Version(9, day, day + fraction, day + 3);
  EXPECT_EQ(v->GetStartDate(), day);  // to the second
  EXPECT_EQ(v->GetEndDate(), day + 3);
  EXPECT_EQ(Obj(Cached, 9)->GetStartDate(), 0);  // not date-ranged
  constexpr int Gone = 1212;
  AddFact(Cache, Gone, Cached, Stamp);
  Class(Cached)->ObsoleteFactKey = Gone;
  TQvdFactObj* obj = Obj(Cached, 9);
  obj->GetFactValByKey(Gone, false)->SetValue(qvd::vsNull, 0, QString(), 0);
  EXPECT_FALSE(obj->IsObsolete());  // no date: current
  for (const double when : {46000.5, 46000.6}) {
    obj->GetFactValByKey(Gone, false)->SetValue(0, 0, QString(), when);
    EXPECT_EQ(obj->IsObsolete(), when <= 46000.5) << when;  // the server's time is 46000.5
  }
}

// ---- Values through references ------------------------------------------------------

// A branch names its region through its parent reference: the region's own
// fact comes from the region, nothing is made in the branch; a fact of a
// class the branch has no reference to is refused.
TEST_F(DataObjects, AFactOfTheParentClassComesThroughTheParentReference) {
  constexpr int Region = 130, Branch = 131, RegionName = 1301, BranchRegion = 1311, Unrelated = 1201;
  AddClass(Cache, Region, true);
  TQvdFactObjectClass* branches = AddClass(Cache, Branch, true);
  AddFact(Cache, RegionName, Region, Text);
  AddFact(Cache, BranchRegion, Branch, 11, Region);
  branches->ParentRefFactKey = BranchRegion;
  Obj(Region, 5)->GetFactValByKey(RegionName, false)->SetValue(0, 0, QStringLiteral("North"), 0);
  TQvdFactObj* branch = Obj(Branch, 9);
  branch->GetFactValByKey(BranchRegion, false)->SetValue(0, 5, QString(), 0);

  TQvdFactVal* name = branch->GetFactValByKey(RegionName, false);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->AsStr(), QStringLiteral("North"));
  EXPECT_EQ(branch->Values().size(), 1u);  // only its own reference
  EXPECT_EQ(branch->FindValue(RegionName), nullptr);
  EXPECT_EQ(MsgNoOf([&] { branch->GetFactValByKey(Unrelated, false); }), 40943);
  // Without a value of the reference there is nothing to follow.
  EXPECT_EQ(Obj(Branch, 10)->GetFactValByKey(RegionName, false), nullptr);
  // Retrieving needs the cache's connection.
  EXPECT_EQ(MsgNoOf([&] { Obj(Cached, 3)->GetFactValByKey(CName, true); }), 40944);
}

}  // namespace
