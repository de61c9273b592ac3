// Configurations, calendars, the action hierarchy, external services, user
// prompts, merge templates and cross-validations: each service is a shape of
// the generic handlers (which parameter carries which attribute), plus the few
// pieces the generic ones do not cover: the configuration item catalogue, the
// second level of an external service's fields (their BinRef keys), the value
// table of a cross-validation, and the composite key of action hierarchy
// entries. See docs/server.md.
#include <algorithm>
#include <map>
#include <set>

#include "server/handlers/Generic.h"
#include "server/handlers/Handlers.h"
#include "server/net/Access.h"
#include "server/net/ServerMessages.h"
#include "server/store/ActionHierKey.h"

namespace corvex {

namespace {

using namespace generic;

constexpr int32_t ConfigClass = 3, CalendarClass = 9, TemplateClass = 10, XValidClass = 22, ExtServClass = 30,
                  PromptClass = 31;

int BadRowsOf(CallContext& c, const std::string& why) {
  return c.Fail(msg::Text(msg::BadRows, {{"RequestName", std::string(c.Def.Name)}, {"Text", why}}));
}

// ---------------------------------------------------------------------------
// Configurations (class 3). Items are child set 1. What an item is (name, data
// type, description, value range, restart flags) comes from the server's item
// catalogue, keyed by the item key; a configuration stores only each item's
// value, exactly as sent, with its modification details.

constexpr int32_t CfgName = 30001, CfgDisplay = 30002, CfgDesc = 30003, CfgModUser = 30020, CfgModDate = 30021,
                  CfgCategories = 30022, CfgVersion = 30023;
constexpr int32_t ItemKey = 30008, ItemValue = 30009, ItemRange = 30010, ItemName = 30011, ItemType = 30012,
                  ItemDesc = 30013, ItemRestart = 30014, ItemRefresh = 30015, ItemCategories = 30016,
                  ItemModDate = 30017, ItemModUser = 30018, ItemVersion = 30019;

constexpr Field kConfigNames[] = {Count(2), Key(3), Attr(4, CfgName), Attr(5, CfgDisplay), ObsoleteDate(6)};
constexpr Field kConfigFull[] = {Attr(3, CfgName),
                                 Attr(4, CfgDisplay),
                                 Attr(5, CfgDesc),
                                 LastUpdate(6),
                                 ObsoleteDate(7),
                                 ChildTotal(8, 1),
                                 ChildAttr(9, 1, ItemKey),
                                 ChildAttr(10, 1, ItemName),
                                 ChildAttr(11, 1, ItemValue),
                                 ChildAttr(12, 1, ItemType),
                                 ChildAttr(13, 1, ItemDesc),
                                 ChildAttr(17, 1, ItemRange)};
constexpr Field kConfigExFull[] = {Attr(3, CfgName),
                                   Attr(4, CfgDisplay),
                                   Attr(5, CfgDesc),
                                   LastUpdate(6),
                                   ObsoleteDate(7),
                                   ChildTotal(8, 1),
                                   ChildAttr(9, 1, ItemKey),
                                   ChildAttr(10, 1, ItemName),
                                   ChildAttr(11, 1, ItemValue),
                                   ChildAttr(12, 1, ItemType),
                                   ChildAttr(13, 1, ItemDesc),
                                   ChildAttr(17, 1, ItemRange),
                                   ChildAttr(21, 1, ItemRestart),
                                   ChildAttr(22, 1, ItemRefresh)};
constexpr Field kConfigEx2Full[] = {Fixed(4),
                                    Attr(5, CfgName),
                                    Attr(6, CfgDisplay),
                                    Attr(7, CfgDesc),
                                    LastUpdate(8),
                                    ObsoleteDate(9),
                                    ChildTotal(10, 1),
                                    ChildAttr(11, 1, ItemKey),
                                    ChildAttr(12, 1, ItemName),
                                    ChildAttr(13, 1, ItemValue),
                                    ChildAttr(14, 1, ItemType),
                                    ChildAttr(15, 1, ItemDesc),
                                    ChildAttr(19, 1, ItemRange),
                                    ChildAttr(22, 1, ItemRestart),
                                    ChildAttr(23, 1, ItemRefresh),
                                    LastModUser(24, CfgModUser),
                                    LastModDate(25, CfgModDate),
                                    Attr(26, CfgCategories),
                                    Attr(27, CfgVersion),
                                    ChildAttr(28, 1, ItemModUser),
                                    ChildAttr(29, 1, ItemModDate),
                                    ChildAttr(30, 1, ItemCategories),
                                    ChildAttr(31, 1, ItemVersion)};
// The key column (3) stands in for the stamps the older service does not carry.
constexpr Field kConfigDefine[] = {Count(2),
                                   Key(3),
                                   Attr(4, CfgName),
                                   Attr(5, CfgDisplay),
                                   Attr(6, CfgDesc),
                                   ObsoleteFlag(7),
                                   ChildCount(8, 1),
                                   ChildTotal(9, 1),
                                   ChildAttr(10, 1, ItemKey),
                                   ChildAttr(11, 1, ItemValue),
                                   LastModUser(3, CfgModUser),
                                   LastModDate(3, CfgModDate)};
constexpr Field kConfigDefineEx[] = {Count(2),
                                     Key(3),
                                     Attr(4, CfgName),
                                     Attr(5, CfgDisplay),
                                     Attr(6, CfgDesc),
                                     ObsoleteFlag(7),
                                     ChildCount(8, 1),
                                     ChildTotal(9, 1),
                                     ChildAttr(10, 1, ItemKey),
                                     ChildAttr(11, 1, ItemValue),
                                     LastModUser(12, CfgModUser),
                                     LastModDate(13, CfgModDate),
                                     Attr(14, CfgCategories),
                                     Attr(15, CfgVersion),
                                     ChildAttr(16, 1, ItemModUser),
                                     ChildAttr(17, 1, ItemModDate),
                                     ChildAttr(18, 1, ItemCategories),
                                     ChildAttr(19, 1, ItemVersion)};

struct CatalogueItem {
  int32_t Key;
  const char* Name;
  int32_t DataType;  // 1 Boolean, 2 Integer, 3 Text, 9 DateTime
  const char* Description;
  const char* Range;  // empty: none
  int32_t Restart, Refresh;
};

const CatalogueItem kCatalogue[] = {
    {1, "DefaultRowLimit", 2, "Rows a search returns unless the user asks for more", "1-100000", 0, 1},
    {2, "HardRowLimit", 2, "Rows a search never exceeds", "1-1000000", 1, 0},
    {3, "AuditEnabled", 1, "Record changes of audited facts", "0,1", 1, 1},
    {4, "MailHost", 3, "Host that relays notification mail", "", 0, 0},
    {5, "LicenceExpiry", 9, "When the server licence ends", "", 1, 0},
    {57, "CollectUserInfo", 1, "Ask for user details on unexpected errors", "0,1", 0, 1},
};

void CreateSchema(Store& db) {
  db.Exec(R"sql(
    CREATE TABLE config_item_types(
      item_key INTEGER PRIMARY KEY, name TEXT NOT NULL, data_type INTEGER NOT NULL,
      description TEXT NOT NULL DEFAULT '', value_range TEXT,
      need_restart INTEGER NOT NULL DEFAULT 0, need_refresh INTEGER NOT NULL DEFAULT 0);
  )sql");
}

bool InCatalogue(Store& db, int32_t itemKey) {
  Query q = db.Sql("SELECT 1 FROM config_item_types WHERE item_key = ?");
  q.With(itemKey);
  return q.Next();
}

// Fills in what the catalogue says of each item of a configuration.
void AddCatalogue(Store& db, StoredObject& config) {
  auto it = config.Children.find(1);
  if (it == config.Children.end()) return;
  for (ChildRow& row : it->second) {
    Query q = db.Sql(
        "SELECT name, data_type, description, value_range, need_restart, need_refresh FROM config_item_types "
        "WHERE item_key = ?");
    q.With(AsInt(row.Values[ItemKey]));
    if (!q.Next()) continue;
    row.Values[ItemName] = q.Text(0);
    row.Values[ItemType] = q.Int(1);
    row.Values[ItemDesc] = q.Text(2);
    row.Values[ItemRange] = q.IsNull(3) ? StoredValue() : StoredValue(q.Text(3));
    row.Values[ItemRestart] = q.Int(4);
    row.Values[ItemRefresh] = q.Int(5);
  }
}

// The error text of KVO_ExGetFullConfiguration is not its last output.
constexpr int ExErrorText = 20;

// KVO_ExGetFullConfiguration gets its error text as No. 20 as well.
int FailConfigRead(CallContext& c, const std::string& text) {
  if (c.Def.Flags & svc::NoErrorText) c.SetText(ExErrorText, text);
  return c.Fail(text);
}

int ReadConfig(CallContext& c, std::span<const Field> fields) {
  const int32_t session = c.Int(1), key = c.Int(2);
  if (session != c.Caller.Id)
    return FailConfigRead(c, c.Server.Sessions.IsLive(session)
                                 ? msg::Text(msg::NotCallersSession, {{"SessionId", std::to_string(session)}})
                                 : msg::Text(msg::NotLoggedIn, {{"UserId", std::to_string(c.Caller.OperatorId)},
                                                                {"SessionId", std::to_string(session)}}));
  std::optional<StoredObject> o = c.Objects.Load(ConfigClass, key);
  if (!o)
    return FailConfigRead(
        c, msg::Text(msg::ObjectMissing, {{"Key", std::to_string(key)}, {"Number", std::to_string(ConfigClass)}}));
  AddCatalogue(c.Db, *o);
  return Rows(c, {ConfigClass, fields}, {std::move(*o)});
}

int GetConfigurationNames(CallContext& c) { return CheckCaller(c, 1) ? Names(c, {ConfigClass, kConfigNames}) : 1; }
int GetFullConfiguration(CallContext& c) { return ReadConfig(c, kConfigFull); }
int ExGetFullConfiguration(CallContext& c) { return ReadConfig(c, kConfigExFull); }
int GetFullConfigEx2(CallContext& c) { return ReadConfig(c, kConfigEx2Full); }

// Every item must be one the catalogue knows, once per configuration.
int DefineConfig(CallContext& c, std::span<const Field> fields) {
  if (!CheckCaller(c, 1)) return 1;
  const std::vector<int32_t> counts = c.Ints(8), items = c.Ints(10);
  size_t next = 0;
  for (size_t row = 0; row < counts.size(); ++row) {
    std::set<int32_t> seen;
    for (int32_t k = 0; k < counts[row] && next < items.size(); ++k, ++next) {
      if (!InCatalogue(c.Db, items[next]))
        return c.Fail(msg::Text(msg::ConfigItemUnknown, {{"Key", std::to_string(items[next])}}));
      if (!seen.insert(items[next]).second)
        return BadRowsOf(c, "the item " + std::to_string(items[next]) + " is sent twice for one configuration");
    }
  }
  return Define(c, {ConfigClass, fields});
}

int DefineConfiguration(CallContext& c) { return DefineConfig(c, kConfigDefine); }
int DefineConfigurationEx(CallContext& c) { return DefineConfig(c, kConfigDefineEx); }

// ---------------------------------------------------------------------------
// Calendars (class 9), periods in child set 1.

constexpr int32_t CalName = 90001, CalDisplay = 90002, CalInt = 90003, CalDesc = 90004, CalText = 90007,
                  PerCategory = 90009, PerStart = 90010, PerFinish = 90011, PerDesc = 90012, CalModDate = 90013,
                  CalModUser = 90014, CalVersion = 90015, CalCategories = 90016;

constexpr Field kCalendarNames[] = {Count(2), Key(3), Attr(4, CalName), Attr(5, CalDisplay), ObsoleteDate(6)};
constexpr Field kCalendarFull[] = {Attr(3, CalName),
                                   Attr(4, CalDisplay),
                                   Attr(5, CalInt),
                                   Attr(6, CalDesc),
                                   LastUpdate(7),
                                   ObsoleteDate(8),
                                   Attr(9, CalText),
                                   ChildTotal(10, 1),
                                   ChildAttr(11, 1, PerCategory),
                                   ChildAttr(12, 1, PerStart),
                                   ChildAttr(13, 1, PerFinish),
                                   ChildAttr(14, 1, PerDesc)};
constexpr Field kCalendarFullEx[] = {Fixed(4),
                                     Attr(5, CalName),
                                     Attr(6, CalDisplay),
                                     Attr(7, CalInt),
                                     Attr(8, CalDesc),
                                     LastUpdate(9),
                                     ObsoleteDate(10),
                                     Attr(11, CalText),
                                     ChildTotal(12, 1),
                                     ChildAttr(13, 1, PerCategory),
                                     ChildAttr(14, 1, PerStart),
                                     ChildAttr(15, 1, PerFinish),
                                     ChildAttr(16, 1, PerDesc),
                                     LastModUser(17, CalModUser),
                                     LastModDate(18, CalModDate),
                                     Attr(19, CalCategories),
                                     Attr(20, CalVersion)};
constexpr Field kCalendarDefine[] = {Count(2),
                                     Key(3),
                                     Attr(4, CalName),
                                     Attr(5, CalDisplay),
                                     Attr(6, CalInt),
                                     Attr(7, CalDesc),
                                     Attr(8, CalText),
                                     ObsoleteFlag(9),
                                     ChildCount(10, 1),
                                     ChildTotal(11, 1),
                                     ChildAttr(12, 1, PerCategory),
                                     ChildAttr(13, 1, PerStart),
                                     ChildAttr(14, 1, PerFinish),
                                     ChildAttr(15, 1, PerDesc),
                                     LastModUser(3, CalModUser),
                                     LastModDate(3, CalModDate)};
constexpr Field kCalendarDefineEx[] = {Count(2),
                                       Key(3),
                                       Attr(4, CalName),
                                       Attr(5, CalDisplay),
                                       Attr(6, CalInt),
                                       Attr(7, CalDesc),
                                       Attr(8, CalText),
                                       ObsoleteFlag(9),
                                       ChildCount(10, 1),
                                       ChildTotal(11, 1),
                                       ChildAttr(12, 1, PerCategory),
                                       ChildAttr(13, 1, PerStart),
                                       ChildAttr(14, 1, PerFinish),
                                       ChildAttr(15, 1, PerDesc),
                                       LastModUser(16, CalModUser),
                                       LastModDate(17, CalModDate),
                                       Attr(18, CalCategories),
                                       Attr(19, CalVersion)};

int GetCalendarNames(CallContext& c) { return CheckCaller(c, 1) ? Names(c, {CalendarClass, kCalendarNames}) : 1; }
int GetFullCalendar(CallContext& c) { return CheckCaller(c, 1) ? One(c, {CalendarClass, kCalendarFull}, c.Int(2)) : 1; }
int GetFullCalendarEx(CallContext& c) {
  return CheckCaller(c, 1) ? One(c, {CalendarClass, kCalendarFullEx}, c.Int(2)) : 1;
}
int DefineCalendar(CallContext& c) { return CheckCaller(c, 1) ? Define(c, {CalendarClass, kCalendarDefine}) : 1; }
int DefineCalendarEx(CallContext& c) { return CheckCaller(c, 1) ? Define(c, {CalendarClass, kCalendarDefineEx}) : 1; }

// ---------------------------------------------------------------------------
// The action hierarchy (class 28). An entry is named by its parent and action
// keys; its object key is the composite key of the pair, the one the older
// lock service sends, so both lock forms name the same lock.

constexpr int32_t AhParent = 280003, AhAction = 280004, AhPrecedent = 280005, AhDuration = 280006, AhUser = 280007,
                  AhGroup = 280008, AhCalendar = 280009;
constexpr int32_t kAhIdentity[] = {AhParent, AhAction};

constexpr Field kAhNames[] = {Count(2), Attr(3, AhParent), Attr(4, AhAction), Attr(5, AhPrecedent), ObsoleteDate(6)};
constexpr Field kAhFull[] = {Attr(4, AhPrecedent), Attr(5, AhDuration), Attr(6, AhUser), Attr(7, AhGroup),
                             Attr(8, AhCalendar),  LastUpdate(9),       ObsoleteDate(10)};
constexpr Field kAhDefine[] = {
    Count(2),        Attr(3, AhParent), Attr(4, AhAction),   Attr(5, AhPrecedent), Attr(6, AhDuration),
    Attr(7, AhUser), Attr(8, AhGroup),  Attr(9, AhCalendar), ObsoleteFlag(10)};

int GetActionHierarNames(CallContext& c) { return CheckCaller(c, 1) ? Names(c, {ActionHierClass, kAhNames}) : 1; }

int GetFullActionHierar(CallContext& c) {
  if (!CheckCaller(c, 1)) return 1;
  const int32_t parent = c.Int(2), action = c.Int(3);
  // An entry defined here lives under its pair's composite key: one look-up,
  // where the search by parent read every entry of the group at each call.
  std::optional<int32_t> key;
  if (const std::optional<int32_t> composite = ActionHierKey(parent, action)) {
    std::optional<StoredObject> o = c.Objects.Load(ActionHierClass, *composite, false);
    if (o && o->Int(AhParent) == parent && o->Int(AhAction) == action) key = composite;
  }
  if (!key)
    key = c.Objects.FindByIdentity(
        ActionHierClass, {{AhParent, static_cast<int64_t>(parent)}, {AhAction, static_cast<int64_t>(action)}});
  if (!key)
    return c.Fail(msg::Text(msg::ObjectMissing, {{"Key", std::to_string(parent) + "-" + std::to_string(action)},
                                                 {"Number", std::to_string(ActionHierClass)}}));
  return One(c, {ActionHierClass, kAhFull}, key.value());
}

int DefineActionHierarchy(CallContext& c) {
  if (!CheckCaller(c, 1)) return 1;
  // Every entry is stored under the composite key of its pair, the key its
  // lock (either form) holds.
  const int32_t n = std::max(c.Int(2), 0);
  const std::vector<int32_t> parents = c.Ints(3), actions = c.Ints(4);
  for (size_t i = 0; i < static_cast<size_t>(n) && i < parents.size() && i < actions.size(); ++i) {
    std::optional<int32_t> key = ActionHierKey(parents[i], actions[i]);
    if (!key)
      return c.Fail(msg::Text(msg::ActionHierPairInvalid,
                              {{"Key", std::to_string(parents[i])}, {"Number", std::to_string(actions[i])}}));
    if (!c.Server.Locks.HeldBy(ActionHierClass, *key, c.Caller.Id))
      return c.Fail(msg::Text(msg::ObjectNotLocked,
                              {{"Key", std::to_string(*key)}, {"Number", std::to_string(ActionHierClass)}}));
  }
  Shape shape{ActionHierClass, kAhDefine};
  shape.Identity = kAhIdentity;
  return Define(c, shape);
}

// ---------------------------------------------------------------------------
// External services (class 30). Fields are child set 1; the BinRef keys of all
// fields are child set 2, in field order, each field's count kept with it.

constexpr int32_t EsName = 300001, EsDisplay = 300002, EsService = 300003, EsServer = 300004, EsSystem = 300005,
                  EsCategory = 300006, EsErrorMessage = 300007, EsConnPolicy = 300008, EsConnAffiliation = 300009,
                  EsConnLimit = 300010, EsConnTimeout = 300011, EsDisconnect = 300012, EsConnect = 300013,
                  EsStart = 300014, EsReady = 300015, EsCommit = 300016, EsRollback = 300017, EsTemplate = 300018,
                  EsHelpContext = 300019, EsDesc = 300020, EsDocumentation = 300023;
// Field attributes (set 1) and the BinRef key (set 2).
constexpr int32_t FdSequence = 300101, FdDirection = 300102, FdStorage = 300103, FdFact = 300104, FdPrompt = 300105,
                  FdStructName = 300106, FdDataType = 300107, FdName = 300108, FdWidth = 300109, FdValue = 300110,
                  FdRefLookup = 300111, FdArrayDepth = 300112, FdBinRefCount = 300113, BinRefKey = 300121;

constexpr Field kEsNames[] = {Count(2),
                              Key(3),
                              Attr(4, EsName),
                              Attr(5, EsDisplay),
                              Attr(6, EsService),
                              Attr(7, EsServer),
                              Attr(8, EsSystem),
                              Attr(9, EsCategory),
                              Attr(10, EsTemplate),
                              ObsoleteDate(11)};
constexpr Field kEsFull[] = {Attr(3, EsName),
                             Attr(4, EsDisplay),
                             Attr(5, EsService),
                             Attr(6, EsServer),
                             Attr(7, EsSystem),
                             Attr(8, EsCategory),
                             Attr(9, EsErrorMessage),
                             Attr(10, EsConnPolicy),
                             Attr(11, EsConnAffiliation),
                             Attr(12, EsConnLimit),
                             Attr(13, EsConnTimeout),
                             Attr(14, EsDisconnect),
                             Attr(15, EsConnect),
                             Attr(16, EsStart),
                             Attr(17, EsReady),
                             Attr(18, EsCommit),
                             Attr(19, EsRollback),
                             Attr(20, EsTemplate),
                             Attr(21, EsHelpContext),
                             Attr(22, EsDesc),
                             LastUpdate(23),
                             ObsoleteDate(24),
                             Attr(25, EsDocumentation),
                             ChildTotal(26, 1),
                             ChildAttr(27, 1, FdSequence),
                             ChildAttr(28, 1, FdDirection),
                             ChildAttr(29, 1, FdStorage),
                             ChildAttr(30, 1, FdFact),
                             ChildAttr(31, 1, FdPrompt),
                             ChildAttr(32, 1, FdStructName),
                             ChildAttr(33, 1, FdDataType),
                             ChildAttr(34, 1, FdName),
                             ChildAttr(35, 1, FdWidth),
                             ChildAttr(36, 1, FdValue),
                             ChildAttr(37, 1, FdRefLookup),
                             ChildAttr(38, 1, FdArrayDepth),
                             ChildAttr(39, 1, FdBinRefCount),
                             ChildTotal(40, 2),
                             ChildAttr(41, 2, BinRefKey)};
// The BinRef keys (40, 41) are stored apart, after the rows and fields.
constexpr Field kEsDefine[] = {Count(2),
                               Key(3),
                               Attr(4, EsName),
                               Attr(5, EsDisplay),
                               Attr(6, EsService),
                               Attr(7, EsServer),
                               Attr(8, EsSystem),
                               Attr(9, EsCategory),
                               Attr(10, EsErrorMessage),
                               Attr(11, EsConnPolicy),
                               Attr(12, EsConnAffiliation),
                               Attr(13, EsConnLimit),
                               Attr(14, EsConnTimeout),
                               Attr(15, EsDisconnect),
                               Attr(16, EsConnect),
                               Attr(17, EsStart),
                               Attr(18, EsReady),
                               Attr(19, EsCommit),
                               Attr(20, EsRollback),
                               Attr(21, EsTemplate),
                               Attr(22, EsHelpContext),
                               Attr(23, EsDesc),
                               Attr(24, EsDocumentation),
                               ChildTotal(25, 1),
                               ChildCount(26, 1),
                               ChildAttr(27, 1, FdSequence),
                               ChildAttr(28, 1, FdDirection),
                               ChildAttr(29, 1, FdStorage),
                               ChildAttr(30, 1, FdFact),
                               ChildAttr(31, 1, FdPrompt),
                               ChildAttr(32, 1, FdStructName),
                               ChildAttr(33, 1, FdDataType),
                               ChildAttr(34, 1, FdName),
                               ChildAttr(35, 1, FdWidth),
                               ChildAttr(36, 1, FdValue),
                               ChildAttr(37, 1, FdRefLookup),
                               ChildAttr(38, 1, FdArrayDepth),
                               ChildAttr(39, 1, FdBinRefCount),
                               ObsoleteFlag(42)};

int GetExtServNames(CallContext& c) { return CheckCaller(c, 1) ? Names(c, {ExtServClass, kEsNames}) : 1; }
int GetFullExtServ(CallContext& c) { return CheckCaller(c, 1) ? One(c, {ExtServClass, kEsFull}, c.Int(2)) : 1; }

int DefineExtServ(CallContext& c) {
  if (!CheckCaller(c, 1)) return 1;
  // The second level first, so nothing is written when it does not agree:
  // each field's BinRef count, in field order, adding up to the total.
  const std::vector<int32_t> binCounts = c.Ints(39), binKeys = c.Ints(41);
  int64_t sum = 0;
  for (size_t i = 0; i < binCounts.size(); ++i) {
    if (binCounts[i] < 0) return BadRowsOf(c, "a negative BinRef count in field " + std::to_string(i + 1));
    sum += binCounts[i];
  }
  if (sum != c.Int(40)) return BadRowsOf(c, "the BinRef counts do not add up to parameter 40");
  if (int rc = Define(c, {ExtServClass, kEsDefine})) return rc;

  // Each service's share of the fields, then of the keys.
  const std::vector<int32_t> keys = c.Ints(3), fieldCounts = c.Ints(26);
  size_t field = 0, binRef = 0;
  for (size_t row = 0; row < keys.size(); ++row) {
    ObjectChange change;
    change.ClassKey = ExtServClass;
    change.Key = keys[row];
    auto& refs = change.Children[2];
    for (int32_t f = 0; f < fieldCounts[row]; ++f, ++field)
      for (int32_t k = 0; k < binCounts[field]; ++k, ++binRef)
        refs.push_back(ChildRow{{{BinRefKey, static_cast<int64_t>(binKeys[binRef])}}});
    c.Objects.Save(change, c.Objects.ObjectStamp(ExtServClass, keys[row]));  // the define's own stamp
  }
  return 0;
}

// ---------------------------------------------------------------------------
// User prompts (class 31).

constexpr int32_t PrName = 310001, PrDisplay = 310002, PrDesc = 310003, PrPolicy = 310004, PrEntry = 310005,
                  PrDefault = 310006, PrDataType = 310007, PrMandatory = 310008, PrWidth = 310009, PrDecimals = 310010,
                  PrInt = 310013, PrText = 310014, PrModDate = 310015, PrModUser = 310016;

constexpr Field kPromptNames[] = {Count(2), Key(3), Attr(4, PrName), Attr(5, PrDisplay), ObsoleteDate(6)};
constexpr Field kPromptFull[] = {Attr(3, PrName),      Attr(4, PrDisplay),  Attr(5, PrPolicy),    Attr(6, PrEntry),
                                 Attr(7, PrDefault),   Attr(8, PrDataType), Attr(9, PrMandatory), Attr(10, PrWidth),
                                 Attr(11, PrDecimals), Attr(12, PrInt),     Attr(13, PrDesc),     LastUpdate(14),
                                 ObsoleteDate(15),     Attr(16, PrText)};
constexpr Field kPromptFullEx[] = {Fixed(4),
                                   Attr(5, PrName),
                                   Attr(6, PrDisplay),
                                   Attr(7, PrPolicy),
                                   Attr(8, PrEntry),
                                   Attr(9, PrDefault),
                                   Attr(10, PrDataType),
                                   Attr(11, PrMandatory),
                                   Attr(12, PrWidth),
                                   Attr(13, PrDecimals),
                                   Attr(14, PrInt),
                                   Attr(15, PrDesc),
                                   LastUpdate(16),
                                   ObsoleteDate(17),
                                   Attr(18, PrText),
                                   LastModUser(19, PrModUser),
                                   LastModDate(20, PrModDate)};
constexpr Field kPromptDefine[] = {Count(2),
                                   Key(3),
                                   Attr(4, PrName),
                                   Attr(5, PrDisplay),
                                   Attr(6, PrPolicy),
                                   Attr(7, PrEntry),
                                   Attr(8, PrDefault),
                                   Attr(9, PrDataType),
                                   Attr(10, PrMandatory),
                                   Attr(11, PrWidth),
                                   Attr(12, PrDecimals),
                                   Attr(13, PrInt),
                                   Attr(14, PrDesc),
                                   Attr(15, PrText),
                                   ObsoleteFlag(16),
                                   LastModUser(3, PrModUser),
                                   LastModDate(3, PrModDate)};

int GetPromptNames(CallContext& c) { return CheckCaller(c, 1) ? Names(c, {PromptClass, kPromptNames}) : 1; }
int GetFullPrompt(CallContext& c) { return CheckCaller(c, 1) ? One(c, {PromptClass, kPromptFull}, c.Int(2)) : 1; }
int GetFullPromptEx(CallContext& c) { return CheckCaller(c, 1) ? One(c, {PromptClass, kPromptFullEx}, c.Int(2)) : 1; }
int DefinePrompt(CallContext& c) { return CheckCaller(c, 1) ? Define(c, {PromptClass, kPromptDefine}) : 1; }

// ---------------------------------------------------------------------------
// Merge templates (class 10): action types in child set 1, merge fields in 2.

constexpr int32_t TpName = 100001, TpDisplay = 100002, TpDesc = 100003, TpInt = 100004, TpDocument = 100005,
                  TpText = 100008, TpActionType = 100009, TpFieldFact = 100010, TpModDate = 100014, TpModUser = 100015;

constexpr Field kTemplateNames[] = {Count(2),           Key(3),         Attr(4, TpName),
                                    Attr(5, TpDisplay), Attr(6, TpInt), ObsoleteDate(7)};
constexpr Field kTemplateFull[] = {Attr(3, TpName),     Attr(4, TpDisplay),
                                   Attr(5, TpDesc),     Attr(6, TpInt),
                                   Attr(7, TpDocument), LastUpdate(8),
                                   ObsoleteDate(9),     Attr(10, TpText),
                                   ChildTotal(11, 1),   ChildAttr(12, 1, TpActionType),
                                   ChildTotal(13, 2),   ChildAttr(14, 2, TpFieldFact)};
constexpr Field kTemplateFullEx[] = {Fixed(4),
                                     Attr(5, TpName),
                                     Attr(6, TpDisplay),
                                     Attr(7, TpDesc),
                                     Attr(8, TpInt),
                                     Attr(9, TpDocument),
                                     LastUpdate(10),
                                     ObsoleteDate(11),
                                     Attr(12, TpText),
                                     ChildTotal(13, 1),
                                     ChildAttr(14, 1, TpActionType),
                                     ChildTotal(15, 2),
                                     ChildAttr(16, 2, TpFieldFact),
                                     LastModUser(17, TpModUser),
                                     LastModDate(18, TpModDate)};
constexpr Field kTemplateDefine[] = {Count(2),
                                     Key(3),
                                     Attr(4, TpName),
                                     Attr(5, TpDisplay),
                                     Attr(6, TpDesc),
                                     Attr(7, TpInt),
                                     Attr(8, TpDocument),
                                     Attr(9, TpText),
                                     ChildTotal(10, 1),
                                     ChildCount(11, 1),
                                     ChildAttr(12, 1, TpActionType),
                                     ChildTotal(13, 2),
                                     ChildCount(14, 2),
                                     ChildAttr(15, 2, TpFieldFact),
                                     ObsoleteFlag(16),
                                     LastModUser(3, TpModUser),
                                     LastModDate(3, TpModDate)};

int GetTemplateNames(CallContext& c) { return CheckCaller(c, 1) ? Names(c, {TemplateClass, kTemplateNames}) : 1; }
int GetFullTemplate(CallContext& c) { return CheckCaller(c, 1) ? One(c, {TemplateClass, kTemplateFull}, c.Int(2)) : 1; }
int GetFullTemplateEx(CallContext& c) {
  return CheckCaller(c, 1) ? One(c, {TemplateClass, kTemplateFullEx}, c.Int(2)) : 1;
}
int DefineTemplate(CallContext& c) { return CheckCaller(c, 1) ? Define(c, {TemplateClass, kTemplateDefine}) : 1; }

// ---------------------------------------------------------------------------
// Cross-validations (class 22): value facts in child set 1, the value table in
// child set 2 (a row key and five values per row).

constexpr int32_t XvName = 220001, XvDisplay = 220002, XvType = 220003, XvMessage = 220004, XvClass = 220005,
                  XvInt = 220009, XvText = 220010, XvFactKey = 220013, XvFactName = 220014, XvRowKey = 220017,
                  XvValue1 = 220019, XvModDate = 220024, XvModUser = 220025, XvCategories = 220026, XvVersion = 220027,
                  XvObjectType = 220028;

constexpr Field kXvNames[] = {Count(2), Key(3), Attr(4, XvName), Attr(5, XvDisplay), Attr(6, XvClass), ObsoleteDate(7)};
constexpr Field kXvFull[] = {Attr(3, XvName),
                             Attr(4, XvDisplay),
                             Attr(5, XvType),
                             Attr(6, XvMessage),
                             Attr(7, XvInt),
                             Attr(8, XvClass),
                             LastUpdate(9),
                             ObsoleteDate(10),
                             Attr(11, XvText),
                             ChildTotal(12, 1),
                             ChildAttr(13, 1, XvFactKey),
                             ChildAttr(14, 1, XvFactName)};
constexpr Field kXvFullEx[] = {Fixed(4),
                               Attr(5, XvName),
                               Attr(6, XvDisplay),
                               Attr(7, XvType),
                               Attr(8, XvMessage),
                               Attr(9, XvInt),
                               Attr(10, XvClass),
                               LastUpdate(11),
                               ObsoleteDate(12),
                               Attr(13, XvText),
                               ChildTotal(14, 1),
                               ChildAttr(15, 1, XvFactKey),
                               ChildAttr(16, 1, XvFactName),
                               LastModUser(17, XvModUser),
                               LastModDate(18, XvModDate),
                               Attr(19, XvCategories),
                               Attr(20, XvVersion)};
constexpr Field kXvFullEx2[] = {Fixed(4),
                                Attr(5, XvName),
                                Attr(6, XvDisplay),
                                Attr(7, XvType),
                                Attr(8, XvMessage),
                                Attr(9, XvInt),
                                Attr(10, XvClass),
                                Attr(11, XvObjectType),
                                LastUpdate(12),
                                ObsoleteDate(13),
                                Attr(14, XvText),
                                ChildTotal(15, 1),
                                ChildAttr(16, 1, XvFactKey),
                                ChildAttr(17, 1, XvFactName),
                                LastModUser(18, XvModUser),
                                LastModDate(19, XvModDate),
                                Attr(20, XvCategories),
                                Attr(21, XvVersion)};
constexpr Field kXvDefine[] = {Count(2),
                               Key(3),
                               Attr(4, XvName),
                               Attr(5, XvDisplay),
                               Attr(6, XvType),
                               Attr(7, XvMessage),
                               Attr(8, XvInt),
                               Attr(9, XvClass),
                               Attr(10, XvText),
                               ChildTotal(11, 1),
                               ChildCount(12, 1),
                               ChildAttr(13, 1, XvFactKey),
                               ChildAttr(14, 1, XvFactName),
                               ObsoleteFlag(15),
                               LastModUser(3, XvModUser),
                               LastModDate(3, XvModDate)};
constexpr Field kXvDefineEx2[] = {Count(2),
                                  Key(3),
                                  Attr(4, XvName),
                                  Attr(5, XvDisplay),
                                  Attr(6, XvType),
                                  Attr(7, XvMessage),
                                  Attr(8, XvInt),
                                  Attr(9, XvClass),
                                  Attr(10, XvObjectType),
                                  Attr(11, XvText),
                                  ChildTotal(12, 1),
                                  ChildCount(13, 1),
                                  ChildAttr(14, 1, XvFactKey),
                                  ChildAttr(15, 1, XvFactName),
                                  ObsoleteFlag(16),
                                  LastModUser(17, XvModUser),
                                  LastModDate(18, XvModDate),
                                  Attr(19, XvCategories),
                                  Attr(20, XvVersion)};
constexpr Field kXvData[] = {ChildTotal(5, 2),
                             ChildAttr(6, 2, XvRowKey),
                             ChildAttr(7, 2, XvValue1),
                             ChildAttr(8, 2, XvValue1 + 1),
                             ChildAttr(9, 2, XvValue1 + 2),
                             ChildAttr(10, 2, XvValue1 + 3),
                             ChildAttr(11, 2, XvValue1 + 4)};

int GetXValidNames(CallContext& c) { return CheckCaller(c, 1) ? Names(c, {XValidClass, kXvNames}) : 1; }
int GetFullXValid(CallContext& c) { return CheckCaller(c, 1) ? One(c, {XValidClass, kXvFull}, c.Int(2)) : 1; }
int GetFullXValidEx(CallContext& c) { return CheckCaller(c, 1) ? One(c, {XValidClass, kXvFullEx}, c.Int(2)) : 1; }
int GetFullXVEx2(CallContext& c) { return CheckCaller(c, 1) ? One(c, {XValidClass, kXvFullEx2}, c.Int(2)) : 1; }
int DefineXValid(CallContext& c) { return CheckCaller(c, 1) ? Define(c, {XValidClass, kXvDefine}) : 1; }
int DefineXValidEx2(CallContext& c) { return CheckCaller(c, 1) ? Define(c, {XValidClass, kXvDefineEx2}) : 1; }
// The filter texts (3) and the integer (4) are not used: the whole table is sent.
int GetXValidData(CallContext& c) { return CheckCaller(c, 1) ? One(c, {XValidClass, kXvData}, c.Int(2)) : 1; }

enum RowOperation { Insert = 1, Replace = 2, Remove = 3, Clear = 4 };

// One row operation on a validation's value table, applied at once: the
// client sends clear, remove, replace and insert as separate calls, in that
// order, and each call sees the table as the ones before left it.
int DefineXValidData(CallContext& c) {
  if (!CheckCaller(c, 1) || !RequireAdminTrans(c) || !RequireClassAccess(c, XValidClass)) return 1;
  const int32_t key = c.Int(2), op = c.Int(3), n = c.Int(4);
  if (op < Insert || op > Clear)
    return c.Fail(msg::Text(msg::RowOperationUnknown, {{"Number", std::to_string(op)}}));
  if (n < 0) return BadRowsOf(c, "a negative row count");
  // The validation may be new in this transaction: its lock is what counts.
  if (!c.Server.Locks.HeldBy(XValidClass, key, c.Caller.Id))
    return c.Fail(
        msg::Text(msg::ObjectNotLocked, {{"Key", std::to_string(key)}, {"Number", std::to_string(XValidClass)}}));
  std::vector<std::vector<std::string>> values;
  for (int col = 6; col <= 10; ++col) {
    values.push_back(c.Texts(col));
    if (values.back().size() < static_cast<size_t>(n))
      return BadRowsOf(c, "parameter " + std::to_string(col) + " has fewer elements than rows");
  }
  const std::vector<int32_t> rowKeys = c.Ints(5);

  std::vector<ChildRow> table;
  if (std::optional<StoredObject> o = c.Objects.Load(XValidClass, key)) table = std::move(o->Children[2]);
  auto keyOf = [](const ChildRow& r) {
    auto it = r.Values.find(XvRowKey);
    return it == r.Values.end() ? NullInt : AsInt(it->second);
  };
  auto find = [&](int32_t rowKey) {
    return std::find_if(table.begin(), table.end(), [&](const ChildRow& r) { return keyOf(r) == rowKey; });
  };
  auto fill = [&](ChildRow& r, size_t i) {
    for (int v = 0; v < 5; ++v) {
      const std::string& text = values[static_cast<size_t>(v)][i];
      r.Values[XvValue1 + v] = text == "RES_NULL" ? StoredValue() : StoredValue(text);
    }
  };
  // Rows named by key must all exist, each named once, before any is changed.
  if (op == Replace || op == Remove) {
    std::set<int32_t> named;
    for (int32_t i = 0; i < n; ++i) {
      const int32_t rowKey = rowKeys[static_cast<size_t>(i)];
      if (find(rowKey) == table.end())
        return c.Fail(msg::Text(msg::ValidationRowMissing,
                                {{"Key", std::to_string(key)}, {"Number", std::to_string(rowKey)}}));
      if (!named.insert(rowKey).second) return BadRowsOf(c, "the row " + std::to_string(rowKey) + " is sent twice");
    }
  }

  if (op == Clear) {
    table.clear();
  } else {
    int32_t next = 0;
    for (const ChildRow& r : table) next = std::max(next, keyOf(r));
    for (int32_t i = 0; i < n; ++i) {
      const size_t row = static_cast<size_t>(i);
      if (op == Insert) {
        ChildRow& r = table.emplace_back();
        r.Values[XvRowKey] = static_cast<int64_t>(++next);  // the server numbers new rows
        fill(r, row);
      } else if (op == Replace) {
        fill(*find(rowKeys[row]), row);
      } else {
        table.erase(find(rowKeys[row]));
      }
    }
  }
  ObjectChange change;
  change.ClassKey = XValidClass;
  change.Key = key;
  change.Children[2] = std::move(table);
  c.Objects.Save(change, NowAsDateTime());
  NoteDefined(c, XValidClass, key);
  return 0;
}

// ---------------------------------------------------------------------------
// The starter configuration.

using SeedValues = std::map<int32_t, StoredValue>;
using SeedChildren = std::map<int32_t, std::vector<ChildRow>>;

void SaveSeed(ObjectStore& store, double stamp, int32_t cls, int32_t key, SeedValues values,
              SeedChildren children = {}) {
  ObjectChange change;
  change.ClassKey = cls;
  change.Key = key;
  change.Values = std::move(values);
  change.Children = std::move(children);
  store.Save(change, stamp);
}

ChildRow Row(std::initializer_list<std::pair<const int32_t, StoredValue>> values) { return ChildRow{values}; }

// An update service (category 4) beside the access one, a retired service,
// and the second level of the action groups: group 3 (a step of group 1) with
// an active and a retired step. Retired objects carry a date long past.
void SeedServicesAndHierarchy(ObjectStore& store, double now) {
  constexpr double LongAgo = 45000.0;
  auto save = [&](int32_t cls, int32_t key, SeedValues values, SeedChildren children, bool obsolete) {
    ObjectChange change;
    change.ClassKey = cls;
    change.Key = key;
    change.Values = std::move(values);
    change.Children = std::move(children);
    if (obsolete) change.Obsolete = true;
    store.Save(change, obsolete ? LongAgo : now);
  };
  auto text = [](const char* s) { return StoredValue(std::string(s)); };
  auto num = [](int64_t v) { return StoredValue(v); };
  auto service = [&](const char* name, const char* display, const char* code, int64_t category) {
    return SeedValues{{EsName, text(name)},       {EsDisplay, text(display)},  {EsService, text(code)},
                      {EsServer, text("ledger")}, {EsSystem, text("Ledger")},  {EsCategory, num(category)},
                      {EsConnPolicy, num(2)},     {EsConnLimit, num(2)},       {EsConnTimeout, StoredValue(15.0)},
                      {EsTemplate, num(0)},       {EsHelpContext, num(0)},     {EsDesc, text("")}};
  };
  save(ExtServClass, 2, service("LedgerPost", "Post to the ledger", "LGPOST", 4),
       {{1,
         {Row({{FdSequence, num(1)},
               {FdDirection, num(1)},
               {FdStructName, text("amount")},
               {FdDataType, num(4)},
               {FdName, text("Amount")},
               {FdWidth, num(12)},
               {FdBinRefCount, num(1)}})}},
        {2, {Row({{BinRefKey, num(9)}})}}},
       false);
  save(ExtServClass, 3, service("OldBureau", "Old credit bureau", "OLDBUR", 3), {}, true);

  for (const auto& [action, obsolete] : {std::pair{7, false}, std::pair{9, true}})
    save(ActionHierClass, *ActionHierKey(3, action),
         {{AhParent, num(3)},
          {AhAction, num(action)},
          {AhPrecedent, num(2)},
          {AhDuration, StoredValue(1.0)},
          {AhUser, num(1)},
          {AhGroup, StoredValue()},
          {AhCalendar, num(1)}},
         {}, obsolete);
}

void Seed(Store& db, const InitSettings&) {
  for (const CatalogueItem& item : kCatalogue) {
    Query q = db.Sql(
        "INSERT INTO config_item_types(item_key, name, data_type, description, value_range, need_restart, "
        "need_refresh) VALUES(?, ?, ?, ?, ?, ?, ?)");
    q.With(item.Key, item.Name, item.DataType, item.Description);
    if (*item.Range)
      q.Bind(5, item.Range);
    else
      q.BindNull(5);
    q.Bind(6, item.Restart).Bind(7, item.Refresh).Run();
  }
  ObjectStore store(db);
  const double now = NowAsDateTime();
  using S = std::string;
  auto text = [](const char* s) { return StoredValue(S(s)); };
  auto num = [](int64_t v) { return StoredValue(v); };

  // Configuration 1 holds the row limits (its first two items) the data manager reads.
  SaveSeed(store, now, ConfigClass, 1,
           {{CfgName, text("System")},
            {CfgDisplay, text("System settings")},
            {CfgDesc, text("Server-wide settings")},
            {CfgModUser, num(1)},
            {CfgModDate, StoredValue(now)}},
           {{1,
             {Row({{ItemKey, num(1)}, {ItemValue, text("500")}}), Row({{ItemKey, num(2)}, {ItemValue, text("5000")}}),
              Row({{ItemKey, num(3)}, {ItemValue, text("1")}}), Row({{ItemKey, num(5)}, {ItemValue, text("47848.5")}}),
              Row({{ItemKey, num(57)}, {ItemValue, text("0")}})}}});
  SaveSeed(store, now, ConfigClass, 2, {{CfgName, text("Mail")}, {CfgDisplay, text("Mail settings")}},
           {{1, {Row({{ItemKey, num(4)}, {ItemValue, text("mail.example.org")}})}}});
  // An obsolete configuration, as one made obsolete on an earlier day.
  SaveSeed(store, now, ConfigClass, 3, {{CfgName, text("Legacy")}, {CfgDisplay, text("Legacy settings")}},
           {{1, {Row({{ItemKey, num(3)}, {ItemValue, text("0")}})}}});
  {
    ObjectChange obsolete;
    obsolete.ClassKey = ConfigClass;
    obsolete.Key = 3;
    obsolete.Obsolete = true;
    store.Save(obsolete, now);
  }

  // A working calendar: the roster week days, a holiday and an overtime evening.
  SaveSeed(store, now, CalendarClass, 1,
           {{CalName, text("Standard")},
            {CalDisplay, text("Standard working week")},
            {CalInt, num(0)},
            {CalDesc, text("Monday to Friday, nine to five")}},
           {{1,
             {Row({{PerCategory, num(1)},
                   {PerStart, StoredValue(45292.375)},
                   {PerFinish, StoredValue(45292.708333)},
                   {PerDesc, text("Monday")}}),
              Row({{PerCategory, num(8)},
                   {PerStart, StoredValue(45651.0)},
                   {PerFinish, StoredValue(45652.0)},
                   {PerDesc, text("Christmas Day")}}),
              Row({{PerCategory, num(9)},
                   {PerStart, StoredValue(45296.75)},
                   {PerFinish, StoredValue(45296.875)},
                   {PerDesc, text("Stock take")}})}}});

  // An action group (action type 1) with two steps, keyed by their composite keys.
  for (int32_t action : {2, 3})
    SaveSeed(store, now, ActionHierClass, *ActionHierKey(1, action),
             {{AhParent, num(1)},
              {AhAction, num(action)},
              {AhPrecedent, num(action - 1)},
              {AhDuration, StoredValue(0.5 * action)},
              {AhUser, num(1)},
              {AhGroup, StoredValue()},
              {AhCalendar, num(1)}});

  // An external service with two fields, the first with two BinRef keys.
  SaveSeed(store, now, ExtServClass, 1,
           {{EsName, text("CreditCheck")},
            {EsDisplay, text("Credit check")},
            {EsService, text("CRCHK")},
            {EsServer, text("bureau")},
            {EsSystem, text("Bureau")},
            {EsCategory, num(3)},
            {EsErrorMessage, text("")},
            {EsConnPolicy, num(1)},
            {EsConnAffiliation, num(0)},
            {EsConnLimit, num(4)},
            {EsConnTimeout, StoredValue(30.0)},
            {EsDisconnect, num(0)},
            {EsConnect, num(0)},
            {EsStart, num(0)},
            {EsReady, num(0)},
            {EsCommit, num(0)},
            {EsRollback, num(0)},
            {EsTemplate, num(0)},
            {EsHelpContext, num(0)},
            {EsDesc, text("Asks the bureau for a credit score")}},
           {{1,
             {Row({{FdSequence, num(1)},
                   {FdDirection, num(1)},
                   {FdStorage, num(0)},
                   {FdFact, num(0)},
                   {FdPrompt, num(0)},
                   {FdStructName, text("customer")},
                   {FdDataType, num(3)},
                   {FdName, text("Customer")},
                   {FdWidth, num(20)},
                   {FdRefLookup, num(0)},
                   {FdArrayDepth, num(0)},
                   {FdBinRefCount, num(2)}}),
              Row({{FdSequence, num(2)},
                   {FdDirection, num(2)},
                   {FdStorage, num(0)},
                   {FdFact, num(0)},
                   {FdPrompt, num(0)},
                   {FdStructName, text("score")},
                   {FdDataType, num(2)},
                   {FdName, text("Score")},
                   {FdWidth, num(4)},
                   {FdRefLookup, num(0)},
                   {FdArrayDepth, num(0)},
                   {FdBinRefCount, num(0)}})}},
            {2, {Row({{BinRefKey, num(7)}}), Row({{BinRefKey, num(8)}})}}});

  SeedServicesAndHierarchy(store, now);

  // Two user prompts.
  SaveSeed(store, now, PromptClass, 1,
           {{PrName, text("Branch")},
            {PrDisplay, text("Branch")},
            {PrPolicy, num(1)},
            {PrEntry, text("Which branch are you working at?")},
            {PrDataType, num(3)},
            {PrMandatory, num(1)},
            {PrWidth, num(10)},
            {PrDecimals, num(0)}});
  SaveSeed(store, now, PromptClass, 2,
           {{PrName, text("Discount")},
            {PrDisplay, text("Discount rate")},
            {PrPolicy, num(3)},
            {PrEntry, text("Discount to apply")},
            {PrDefault, text("0")},
            {PrDataType, num(2)},
            {PrMandatory, num(0)},
            {PrWidth, num(6)},
            {PrDecimals, num(2)}});

  // A merge definition with one action type and two merge fields, facts of the
  // user-group and icon classes.
  SaveSeed(store, now, TemplateClass, 1,
           {{TpName, text("WelcomeLetter")},
            {TpDisplay, text("Welcome letter")},
            {TpInt, num(0)},
            {TpDocument, text("welcome.doc")}},
           {{1, {Row({{TpActionType, num(2)}})}},
            {2, {Row({{TpFieldFact, num(900)}}), Row({{TpFieldFact, num(1702)}})}}});

  // A cross-validation with two value facts and a value table of three rows.
  auto valueRow = [&](int64_t rowKey, const char* a, const char* b) {
    return Row({{XvRowKey, num(rowKey)}, {XvValue1, text(a)}, {XvValue1 + 1, text(b)}});
  };
  SaveSeed(store, now, XValidClass, 1,
           {{XvName, text("CountryCurrency")},
            {XvDisplay, text("Country and currency")},
            {XvType, num(1)},
            {XvMessage, text("The currency does not belong to the country")},
            {XvClass, num(1)},
            {XvInt, num(0)},
            {XvObjectType, num(0)}},
           {{1,
             {Row({{XvFactKey, num(10001)}, {XvFactName, text("FACTSTRING1")}}),
              Row({{XvFactKey, num(10002)}, {XvFactName, text("FACTSTRING2")}})}},
            {2, {valueRow(1, "GB", "GBP"), valueRow(2, "FR", "EUR"), valueRow(3, "US", "USD")}}});
}

void Register(HandlerRegistry& r) {
  r.Add("KVO_GetConfigurationNames", GetConfigurationNames);
  r.Add("KVO_GetFullConfiguration", GetFullConfiguration);
  r.Add("KVO_ExGetFullConfiguration", ExGetFullConfiguration);
  r.Add("KVO_GetFullConfigEx2", GetFullConfigEx2);
  r.Add("KVO_DefineConfiguration", DefineConfiguration);
  r.Add("KVO_DefineConfigurationEx", DefineConfigurationEx);
  r.Add("KVO_GetCalendarNames", GetCalendarNames);
  r.Add("KVO_GetFullCalendar", GetFullCalendar);
  r.Add("KVO_GetFullCalendarEx", GetFullCalendarEx);
  r.Add("KVO_DefineCalendar", DefineCalendar);
  r.Add("KVO_DefineCalendarEx", DefineCalendarEx);
  r.Add("KVO_GetActionHierarNames", GetActionHierarNames);
  r.Add("KVO_GetFullActionHierar", GetFullActionHierar);
  r.Add("KVO_DefineActionHierarchy", DefineActionHierarchy);
  r.Add("KVO_GetExtServNames", GetExtServNames);
  r.Add("KVO_GetFullExtServ", GetFullExtServ);
  r.Add("KVO_DefineExtServ", DefineExtServ);
  r.Add("KVO_GetPromptNames", GetPromptNames);
  r.Add("KVO_GetFullPrompt", GetFullPrompt);
  r.Add("KVO_GetFullPromptEx", GetFullPromptEx);
  r.Add("KVO_DefinePrompt", DefinePrompt);
  r.Add("KVO_GetTemplateNames", GetTemplateNames);
  r.Add("KVO_GetFullTemplate", GetFullTemplate);
  r.Add("KVO_GetFullTemplateEx", GetFullTemplateEx);
  r.Add("KVO_DefineTemplate", DefineTemplate);
  r.Add("KVO_GetXValidNames", GetXValidNames);
  r.Add("KVO_GetFullXValid", GetFullXValid);
  r.Add("KVO_GetFullXValidEx", GetFullXValidEx);
  r.Add("KVO_GetFullXVEx2", GetFullXVEx2);
  r.Add("KVO_DefineXValid", DefineXValid);
  r.Add("KVO_DefineXValidEx2", DefineXValidEx2);
  r.Add("KVO_GetXValidData", GetXValidData);
  r.Add("KVO_DefineXValidData", DefineXValidData);

  // Keys held in values, for the dependencies.
  r.AddReference(AhCalendar, CalendarClass);
  r.AddReference(AhUser, 56);
  r.AddReference(AhGroup, 62);
  r.AddReference(AhParent, 122);
  r.AddReference(AhAction, 122);
  r.AddReference(AhPrecedent, 122);
  r.AddReference(TpActionType, 122);
  r.AddReference(TpFieldFact, 2);
  r.AddReference(XvFactKey, 2);
  r.AddReference(XvClass, 1);
  r.AddReference(FdFact, 2);
  r.AddReference(FdPrompt, PromptClass);
}

}  // namespace

const ServerFamily KindsHandlers{"Kinds", Register, CreateSchema, Seed};

}  // namespace corvex
