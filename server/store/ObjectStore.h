#pragma once
// The generic object store: objects of any class key, each with its values by
// attribute (fact) number, child rows in numbered sets, an obsolete date and a
// last-update stamp; and a last-update stamp per class. Every configuration
// kind keeps its objects here: classes are objects of class 1 keyed by class
// key, facts objects of class 2 keyed by fact key, and so on.
//
// It works on the caller's own connection. While the session's global
// transaction is open, what it writes is staged (StagedObjects.h): its reads
// see the staged objects in place of the stored ones, others see them only
// after the commit.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "server/store/Store.h"
#include "src/stubs/contract/ServiceContract.h"

namespace corvex {

class StagedObjects;
struct StagedObject;

// A stored value: none (null), an integer, a real or a text.
using StoredValue = std::variant<std::monostate, int64_t, double, std::string>;

constexpr int32_t NullInt = INT32_MIN;  // the integer null, $80000000
constexpr int32_t DatedSet = -1;        // the child set of an object's dated versions
constexpr double NoDate = 10000000.0;   // an obsolete date of this or more means none
using svc::IsNullReal;  // the real null of the wire, bits $0043FFFFFFFFFFFF
using svc::NullReal;

// Conversions used when a value travels as another type than it is stored.
int32_t AsInt(const StoredValue& v);   // null or not a number: the integer null
double AsReal(const StoredValue& v);   // null or not a number: the real null
std::string AsText(const StoredValue& v);  // null: empty

struct ChildRow {
  std::map<int32_t, StoredValue> Values;  // by attribute number
};

// The values of one object by attribute, in attribute order: a sorted vector,
// since an object has few and the store hands them over in that order (a full
// read of many objects then allocates once per object, not once per value).
class AttrValues {
 public:
  using value_type = std::pair<int32_t, StoredValue>;
  using const_iterator = std::vector<value_type>::const_iterator;

  const_iterator begin() const { return FItems.begin(); }
  const_iterator end() const { return FItems.end(); }
  bool empty() const { return FItems.empty(); }
  size_t size() const { return FItems.size(); }
  void reserve(size_t n) { FItems.reserve(n); }
  void clear() { FItems.clear(); }
  const_iterator find(int32_t attr) const {
    auto it = LowerBound(attr);
    return it != FItems.end() && it->first == attr ? it : FItems.end();
  }
  // Adds a value unless the attribute has one.
  void emplace(int32_t attr, StoredValue v) { Put(attr, std::move(v), false); }
  // Adds a value or replaces the attribute's.
  void assign(int32_t attr, StoredValue v) { Put(attr, std::move(v), true); }

 private:
  void Put(int32_t attr, StoredValue v, bool replace) {
    if (FItems.empty() || FItems.back().first < attr) {
      FItems.emplace_back(attr, std::move(v));
      return;
    }
    auto it = LowerBound(attr);
    if (it == FItems.end() || it->first != attr)
      FItems.emplace(it, attr, std::move(v));
    else if (replace)
      FItems[static_cast<size_t>(it - FItems.begin())].second = std::move(v);
  }
  std::vector<value_type>::const_iterator LowerBound(int32_t attr) const {
    return std::lower_bound(FItems.begin(), FItems.end(), attr,
                            [](const value_type& item, int32_t a) { return item.first < a; });
  }
  std::vector<value_type> FItems;
};

struct StoredObject {
  int32_t ClassKey = 0;
  int32_t Key = 0;
  double LastUpdate = 0;
  std::optional<double> ObsoleteDate;  // none: current
  AttrValues Values;
  std::map<int32_t, std::vector<ChildRow>> Children;  // by child set

  bool Obsolete() const { return ObsoleteDate.has_value(); }
  // The value of an attribute; null when the object has none.
  const StoredValue& Value(int32_t attr) const;
  int32_t Int(int32_t attr) const { return AsInt(Value(attr)); }
  std::string Text(int32_t attr) const { return AsText(Value(attr)); }
};

// What a define changes in one object.
struct ObjectChange {
  int32_t ClassKey = 0;
  int32_t Key = 0;
  std::map<int32_t, StoredValue> Values;              // attributes written; others keep theirs
  std::map<int32_t, std::vector<ChildRow>> Children;  // child sets replaced as a whole
  std::optional<bool> Obsolete;                       // none: unchanged
};

class ObjectStore {
 public:
  explicit ObjectStore(Store& db) : FDb(db) {}
  static void CreateSchema(Store& db);
  // The view object_values over the packed values and the triggers that keep
  // the value index; part of the schema.
  static void CreateValueViews(Store& db);
  // A database whose values are rows of a table object_values (made by an
  // earlier server) gets them packed, in one transaction. False when it has
  // none to convert.
  static bool ConvertValueRows(Store& db);

  std::optional<StoredObject> Load(int32_t classKey, int32_t key, bool withChildren = true);
  // Every object of a class in key order, obsolete ones too; with onlyAttrs
  // (sorted), only those attributes' values are loaded.
  std::vector<StoredObject> LoadClass(int32_t classKey, bool withChildren = false,
                                      const std::vector<int32_t>* onlyAttrs = nullptr);
  // The objects of a class whose attribute holds the value, in key order.
  std::vector<StoredObject> LoadWhere(int32_t classKey, int32_t attr, const StoredValue& value,
                                      bool withChildren = false);
  // The objects of a class with a row of a child set whose attribute holds
  // the value, in key order, with their children.
  std::vector<StoredObject> LoadWhereInRows(int32_t classKey, int32_t childSet, int32_t attr, const StoredValue& value);
  // Their keys alone, in key order.
  std::vector<int32_t> KeysWhere(int32_t classKey, int32_t attr, const StoredValue& value);
  // The same without their children, handed to fn one at a time (each valid
  // only during its call), so that many thousand need not be held at once;
  // fn must not read the store itself. count is told their number first.
  void ForEachWhere(int32_t classKey, int32_t attr, const StoredValue& value, const std::function<void(size_t)>& count,
                    const std::function<void(const StoredObject&)>& fn);
  // The stored values of these objects, in (class, key) order, read past
  // staging a class's run of keys at a time: fn gets each (null when it is
  // not stored), valid only during its call, without its children or stamps;
  // fn must not read the store itself.
  void ForEachStored(const std::vector<std::pair<int32_t, int32_t>>& keys,
                     const std::function<void(size_t, const StoredObject*)>& fn);
  bool Exists(int32_t classKey, int32_t key);
  int64_t Count(int32_t classKey, bool includeObsolete);
  int32_t MaxKey(int32_t classKey);
  // The key of the object of a class whose attributes hold these values.
  std::optional<int32_t> FindByIdentity(int32_t classKey, const std::vector<std::pair<int32_t, StoredValue>>& idents);

  // In a global transaction: reads the stored objects of these keys at once
  // (those not staged yet), for the changes of this call that stage them.
  void ReadAheadForStaging(int32_t classKey, std::vector<int32_t> keys);
  // Writes a change, stamping the object and its class with stamp.
  void Save(const ObjectChange& change, double stamp);
  // The same, staging the change's values without copying them.
  void Save(ObjectChange&& change, double stamp);
  void Remove(int32_t classKey, int32_t key, double stamp);
  // Past staging: puts the value of one attribute into these rows of an
  // object's child set, leaving their other cells (and the object's stamp)
  // as they are: a count kept in each dated version costs its own cells.
  void PutInRows(int32_t classKey, int32_t key, int32_t childSet, const std::vector<int64_t>& rows, int32_t attr,
                 const StoredValue& value);
  // Runs fn so that the changes it makes are made all or none: staged in the
  // global transaction, else in one write transaction.
  void AllOrNothing(const std::function<void()>& fn);
  // Runs fn and keeps what it changed (objects and other tables) only when it
  // answers true: staged in the global transaction, else under a savepoint.
  bool KeepIf(const std::function<bool()>& fn);
  // What writing a global transaction's staged objects needs that does not
  // depend on the store (the rows of objects written whole): made before the
  // commit's write takes the gate, so that other writers do not wait for it,
  // and kept for the write's next try when it gives the gate up.
  class PreparedWrite {
   public:
    explicit PreparedWrite(const StagedObjects& staged);
    ~PreparedWrite();
    PreparedWrite(const PreparedWrite&) = delete;
    PreparedWrite& operator=(const PreparedWrite&) = delete;
    // The value index rows of the objects written whole.
    size_t IndexRows() const;
    // Leaves those rows out of the write (WriteStaged marks their classes
    // pending instead), to be written after its commit by WriteDueIndex.
    void DeferIndex() { FDeferIndex = true; }
    bool IndexDeferred() const { return FDeferIndex; }

   private:
    friend class ObjectStore;
    struct Rows;
    std::unique_ptr<Rows> FRows;
    bool FDeferIndex = false;
  };
  // Merges the objects a global transaction changed in some values into
  // what is stored now and packs them (before the commit's write takes the
  // gate; prepared from the same staged objects).
  void MergeChanged(const StagedObjects& staged, PreparedWrite& prepared);
  // Writes what a global transaction staged (inside the commit's write
  // transaction; prepared and merged from the same staged objects), calling sliceEnd
  // after every few thousand rows (it may throw to stop the write).
  void WriteStaged(const StagedObjects& staged, PreparedWrite& prepared, const std::function<void()>& sliceEnd = {});

  // A commit of many objects written whole leaves their value index rows
  // out of its write (the most of it) and marks their classes pending in
  // the same write; the rows follow in short writes of their own, between
  // which other writers take their turn. Until the last, a look-up by value
  // in a pending class reads the class instead of the index.
  bool IndexPending(int32_t classKey);
  // Inside a write transaction: writes up to maxRows more of the rows the
  // committed prepared write left due, each object's as it is stored now
  // (another session may have changed it since); with the last, the marks
  // go. True when none is left.
  bool WriteDueIndex(PreparedWrite& prepared, size_t maxRows);
  // Completes the index of the classes a server stopped before it had
  // written their rows (at the start; adds the marks' table to a database
  // made before it).
  static void FinishPendingIndex(Store& db);

  // In a global transaction: the session's own view of an object that it
  // may change in place for its own reads alone (a count of members its
  // changes moved), never written by its commit; staged when first asked
  // without changing its stamp. Null outside a global transaction or when
  // the object is not there.
  StagedObject* ViewOnly(int32_t classKey, int32_t key);
  // A staged change of a stored object put on the object as stored (o, read
  // with its children when versions): the values and sets it wrote, its
  // stamp and obsolete date where it set them, then what the layer of fact
  // values adds (its dated saves on the versions, its counts of members
  // when counts). A new or removed object is not put on anything.
  static void PutOnStored(StoredObject& o, const StagedObject& s, bool versions, bool counts = true);
  using Viewing = void (*)(StoredObject& o, const StagedObject& s, bool versions, bool counts);
  static void SetViewing(Viewing viewing);
  // In a global transaction: stages values of a stored object saved from a
  // day on, as that change alone (read and committed on what is stored
  // then); obsolete: made obsolete or restored.
  void SaveDated(int32_t classKey, int32_t key, const std::map<int32_t, StoredValue>& values,
                 std::optional<bool> obsolete, double day, double stamp);
  // The object's stamp in the store, past staging; 0 when it is not stored.
  double StoredStamp(int32_t classKey, int32_t key);
  // What a commit's write does besides writing the staged objects, in the
  // same write transaction: set once by the layer that keeps the counts of
  // members (server/store/FactValues.h), which runs write itself.
  using Counting = void (*)(Store& db, const StagedObjects& staged, const std::function<void()>& write);
  static void SetCounting(Counting counting);
  // The number of stored objects of a class whose attribute holds the value,
  // by the value index where it holds the value (past staging).
  int64_t CountWhere(int32_t classKey, int32_t attr, const StoredValue& value);
  // The same as the session reads it, its staged objects as they stand now:
  // the number LoadWhere would find, counted without loading the objects.
  int64_t CountHolding(int32_t classKey, int32_t attr, const StoredValue& value);
  // Moves a class's stamp to stamp, or past the one it holds when that is
  // not earlier: a commit's stamps are the times its changes were made.
  void StampClassPast(int32_t classKey, double stamp);

  double ObjectStamp(int32_t classKey, int32_t key);  // 0 when none
  double ClassStamp(int32_t classKey);                // 0 when none
  void TouchClass(int32_t classKey, double stamp);

  // References held in values and child rows: (class, key, attribute) of every
  // object whose attribute among attrs holds key.
  struct Referrer {
    int32_t ClassKey, Key, Attr;
  };
  std::vector<Referrer> ReferrersOf(const std::vector<int32_t>& attrs, int32_t key);

  Store& Db() { return FDb; }

 private:
  const StagedObject* FindStaged(int32_t classKey, int32_t key) const;
  std::optional<StoredObject> LoadStored(int32_t classKey, int32_t key, bool withChildren);
  std::vector<StoredObject> StagedHolding(int32_t classKey, int32_t attr, const StoredValue& value, bool withChildren);
  StagedObject& Stage(int32_t classKey, int32_t key);
  template <typename Change>
  void SaveStaged(Change&& change, double stamp);
  std::optional<StoredObject> StoredForStaging(int32_t classKey, int32_t key);
  void TouchStoredClass(int32_t classKey, double stamp);
  void WriteStagedObjects(const StagedObjects& staged, PreparedWrite& prepared, const std::function<void()>& sliceEnd);

  Store& FDb;
  // Keys of a class from From up to (not with) To that have no stored object:
  // the last look-up found the class's next stored key at To. A call staging
  // new objects in key order so looks once, not once an object. Kept for one
  // call (an ObjectStore lives as long as its call): the objects it stages
  // are locked by its session, so no other session's commit stores them.
  struct NoneStored {
    int32_t ClassKey = 0;
    int64_t From = 0, To = 0;
  } FNoneStored;
  // Objects of a class read at once for the call's staging (ReadAheadForStaging):
  // the keys asked, sorted, whether each was handed over, and those stored.
  struct ReadAhead {
    int32_t ClassKey = 0;
    std::vector<int32_t> Keys;
    std::vector<bool> Taken;
    std::vector<StoredObject> Found;  // in key order
  } FReadAhead;
  // The stored objects of a class by a text or another real held in an
  // attribute (the index holds none of them): made by one read of the class
  // when first asked, so that a call looking up row after row (an import by
  // a text key) reads the class once. Each object named is read and checked
  // again; the writes through this store add to it; any other write of
  // objects (another session's commit, a rollback, another store on the
  // connection) makes it again.
  struct ValueMemo {
    int32_t ClassKey = 0, Attr = 0;
    bool Made = false;
    uint64_t Writes = 0;  // of the connection when it was right
    int64_t Version = 0;  // of the database
    std::unordered_map<std::string, std::vector<int32_t>> Keys;
  };
  std::vector<ValueMemo> FMemos;
  // The staged objects' moves of a (class, attribute)'s counts by value: each
  // staged object that changes the attribute (or is new or removed) counts
  // +1 for the value it holds and -1 for the value stored. Kept while the
  // staging is the same, so that counting many owners looks at the staged
  // objects once.
  struct StagedCounts {
    int32_t ClassKey = 0, Attr = 0;
    uint64_t Generation = 0;
    std::map<std::variant<long double, std::string>, int64_t> By;
  };
  std::vector<StagedCounts> FStagedCounts;
  const StagedCounts& CountsOfStaged(int32_t classKey, int32_t attr);
  std::vector<int32_t> MemoKeys(int32_t classKey, int32_t attr, const StoredValue& value);
  // Objects of the connection were written: a memo right before stays so,
  // with the object's values (if any) added.
  void NoteWritten(int32_t classKey, int32_t key, const std::map<int32_t, StoredValue>* values);
};

// Binds a stored value to a statement parameter; reads one from a column.
void BindValue(Query& q, int index, const StoredValue& v);
StoredValue ColumnValue(sqlite3_stmt* st, int col);

}  // namespace corvex
