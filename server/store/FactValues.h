#pragma once
// Fact values of the objects of fact-based classes (and of any class read
// fact by fact): how a value travels (null flag, integer, text and decimal)
// and how it is stored for its fact's type, the date-ranged versions of an
// object, and the object sets that the object data services return.
//
// An object's values by fact key are its attributes in the generic object
// store. Its date-ranged versions are the child rows of set VersionSet: each
// row holds the date it takes effect (attribute 0) and the object's values from
// then on. The attributes themselves are the version in effect today.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "server/handlers/Handlers.h"
#include "server/store/ObjectStore.h"
#include "server/store/StagedObjects.h"

namespace corvex::facts {

constexpr int32_t ClassOfClasses = 1;
constexpr int32_t ClassOfFacts = 2;
constexpr int32_t VersionSet = DatedSet;
constexpr int32_t UsageFactBased = 1;  // class usage flag 1: objects kept fact by fact

// Class attributes and fact attributes as the class and fact definitions keep them.
constexpr int32_t ClassNameAttr = 10001, ClassDisplayNameAttr = 10002, ClassUsage = 10017, ClassNameFact = 10014,
                  ClassThisParam = 10006;
constexpr int32_t FactName = 20001, FactType = 20003, FactRefClass = 20010, FactRefFact = 20011,
                  FactOwnerClass = 20014, FactAttrFlags = 20027;
constexpr int32_t FlagPassword = 0x08;

// The audit profiles' short name that the starter views and users show; a key
// of this server's own, as 1171 is the toolbar buttons' categories.
constexpr int32_t AuditProfileNameFact = 48519;
// Keys of this server's own for facts of the interface design classes whose
// standard keys are action type facts (856 contact-action tab layout, 1356
// document template). A database made before keeps the definitions it was
// made with.
constexpr int32_t ToolbarObsoleteDateFact = 48521, TransformNameFact = 48522;
// The class of the document templates an action type may name (fact 1356),
// which the stored search of the same key lists; a class of this server's own.
constexpr int32_t DocumentTemplateClass = 1698, DocumentTemplateSearch = 1356;

// Fact type codes.
enum : int32_t {
  TypeBoolean = 1, TypeInteger = 2, TypeText = 3, TypeMemo = 4, TypeImage = 5, TypeDecimal = 6, TypePercent = 7,
  TypeCurrency = 8, TypeDateTime = 9, TypeDuration = 10, TypeReference = 11, TypeKeyword = 12, TypeExpression = 13,
  TypeRefSubset = 14
};

struct FactInfo {
  int32_t Key = 0;
  bool Known = false;
  int32_t Type = TypeText;
  int32_t OwnerClass = 0;
  int32_t RefClass = 0;
  int32_t RefFact = 0;
  int32_t Flags = 0;
};

FactInfo Fact(ObjectStore& store, int32_t factKey);
int32_t ClassUsageFlags(ObjectStore& store, int32_t classKey);  // 0 for an unknown class
bool ClassKnown(ObjectStore& store, int32_t classKey);

// The members of a reference subset of an owner, in key order: the objects of
// the subset's class whose reference fact (the subset fact's reference fact)
// names the owner; for a subset fact without one, the keys kept in the
// owner's child set of that fact.
std::vector<StoredObject> Members(ObjectStore& store, const FactInfo& subset, int32_t ownerKey);
// How many members Members finds for the owner (read with its children),
// counted by the value index or the owner's rows, never loading a member.
int64_t MemberCount(ObjectStore& store, const FactInfo& subset, const StoredObject& owner);
// The keys of the members Members finds, in its order, without loading them.
std::vector<int32_t> MemberKeys(ObjectStore& store, const FactInfo& subset, int32_t ownerKey);

// The count of a reference subset's members that its owner keeps as the
// subset's value, for the subsets whose members name their owner through a
// reference fact. It is kept by what moves: a member made, removed, restored
// or pointed at another owner moves its owners' counts by one each; a change
// of a member's other facts moves none, and no count loads the members. A
// session's changes move the counts it reads (MoveCountsInView); a commit
// counts, inside its write, the members it stores, over the counts other
// sessions stored meanwhile (installed in ObjectStore::WriteStaged).
using CountMoves = std::map<std::tuple<int32_t, int32_t, int32_t>, int64_t>;  // (owner class, owner, subset) -> by

// The counted subsets by class, looked up once each.
class CountedSubsets {
 public:
  explicit CountedSubsets(ObjectStore& store) : FStore(store) {}
  // Those whose members are objects of the class.
  const std::vector<FactInfo>& Over(int32_t memberClass);
  // Those the class's objects own.
  const std::vector<FactInfo>& Of(int32_t ownerClass);

 private:
  ObjectStore& FStore;
  std::map<int32_t, std::vector<FactInfo>> FOver, FOf;
};

// Adds the moves of a member (of memberClass) that stood as before and
// stands as after (null: not there).
void MoveMember(CountedSubsets& subsets, int32_t memberClass, const StoredObject* before, const StoredObject* after,
                CountMoves& moves);
// What the staged objects move, against what the store holds (past staging).
CountMoves StagedMoves(ObjectStore& stored, CountedSubsets& subsets, const StagedObjects& staged);
// The session's own reads of the owners take the moves; the stamps stay.
void MoveCountsInView(ObjectStore& view, const CountMoves& moves);
// Takes back what the session's transaction staged for these objects (a
// root's cancel); the counts its reads show lose the moves of those objects
// and keep the others'.
void ForgetCounted(ObjectStore& view, const std::vector<std::pair<int32_t, int32_t>>& keys);
// After part, taken from the session's staging, was committed: the counts
// the session reads are those stored now plus the moves still staged.
void RecountViewAfter(ObjectStore& view, const StagedObjects& part, const CountMoves& committed);

// Whether values (an object's or a dated version's) store the count n; a
// count never stored holds no number.
template <typename Values>
bool HoldsCount(const Values& values, int32_t subset, int64_t n) {
  const auto v = values.find(subset);
  return v != values.end() && SameStoredValue(v->second, n);
}
// Stores n as an owner's count (the owner as stored, read with its versions)
// wherever it is not held: its value and each dated version, so that a read
// on any day gives the members' number; only those cells are written. False
// when every place held it.
bool StoreCount(ObjectStore& stored, const StoredObject& o, int32_t subset, int64_t n, double stamp);

// A value as it travels: null flag, integer, text and decimal representations.
struct WireValue {
  bool Null = true;
  int32_t Int = NullInt;
  std::string Text;
  double Dec = 0;
};

// The stored form of a sent value for its fact's type; false with the reason
// when the value does not fit (a Base64 text that is not one, for example).
bool ToStored(const FactInfo& fact, const WireValue& in, StoredValue& out, std::string& why);
WireValue ToWire(const FactInfo& fact, const StoredValue& v);

bool IsBase64(const std::string& s);

// The date part of a date-time; 0 or less means today.
double EffectiveDay(double dt);

// The object's values in effect on a day: none when the object did not exist
// yet. An object without versions is taken as it stands.
std::optional<std::map<int32_t, StoredValue>> ValuesAt(const StoredObject& o, double day);
// The objects of a class whose fact holds the value on a day, in key order,
// with their children: a value that starts later, or that a later version
// replaced, finds none, as a read of that day shows none.
std::vector<StoredObject> HoldingOn(ObjectStore& store, int32_t classKey, int32_t factKey, const StoredValue& value,
                                    double day);
// The date-ranged versions of an object, oldest first: (day, values). A
// version holds what it changed; the values in effect from its day are
// those of every version up to it, each over the ones before.
std::vector<std::pair<double, std::map<int32_t, StoredValue>>> Versions(const StoredObject& o);
// The same, each version with the values in effect from its day.
std::vector<std::pair<double, std::map<int32_t, StoredValue>>> VersionsInEffect(const StoredObject& o);
// Puts values saved from a day on into the object's versions: the version of
// that day holds them (made when there is none, holding them alone); a later
// version that held a fact only as it was before it (a copy, not a change of
// its own) no longer holds it, so the save is read there too. The saved
// facts' values follow the version in effect today.
void ApplyDatedSave(StoredObject& o, double day, const std::map<int32_t, StoredValue>& values, double today);

// Writes values of an object effective from a day (creating the object when it
// is new): the version of that day takes them, later versions keep theirs, and
// the attributes follow the version in effect today.
void SaveAt(ObjectStore& store, int32_t classKey, int32_t key, const std::map<int32_t, StoredValue>& values,
            std::optional<bool> obsolete, double day, double stamp);

// SaveAt for a write outside a define (an object data service, an import): the
// checks the end of a define runs (a user's login, for one) run on the object
// as it then stands, and what refuses it is answered: an error, or a warning
// unless warnings are overridden. A refused write is taken back whole.
std::optional<AdminFinding> SaveChecked(ObjectStore& store, int32_t classKey, int32_t key,
                                        const std::map<int32_t, StoredValue>& values, std::optional<bool> obsolete,
                                        double day, double stamp, bool overrideWarnings);

// The returned object set of the object data services: per object its class,
// key, number of facts, time stamp and update flag; per fact its key, state
// (0 a value, 0x0100 null), integer, text and decimal value.
struct ObjectSet {
  std::vector<int32_t> ObjClass, ObjKey, ObjFactCount, ObjInUpdate;
  std::vector<double> ObjStamp;
  std::vector<int32_t> FactKey, State, Int;
  std::vector<std::string> Text;
  std::vector<double> Dec;

  void AddObject(int32_t classKey, int32_t key, double stamp, bool inUpdate);
  // A fact of the object added last.
  void AddFact(int32_t factKey, const WireValue& v);
  // The values of the wanted facts (every fact of the values when wanted is empty).
  void AddValues(ObjectStore& store, const std::map<int32_t, StoredValue>& values, const std::vector<int32_t>& wanted);
  int32_t Objects() const { return static_cast<int32_t>(ObjKey.size()); }
  int32_t Facts() const { return static_cast<int32_t>(FactKey.size()); }

 private:
  // The facts' definitions, read once per set: a set may hold thousands of objects.
  const FactInfo& FactOf(ObjectStore& store, int32_t factKey);
  std::map<int32_t, FactInfo> FFacts;
};

// Where a service puts the columns of an object set (parameter numbers, 0: not there).
struct SetLayout {
  int ObjectCount, FactCount, ObjClass, ObjKey, ObjFactCount, ObjStamp, ObjInUpdate;
  int FactKey, State, Int, Text, Dec;
};
void WriteSet(CallContext& c, const ObjectSet& set, const SetLayout& layout);

}  // namespace corvex::facts
