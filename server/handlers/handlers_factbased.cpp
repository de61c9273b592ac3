// The services of fact-based classes (usage flag 1): their objects read fact
// by fact at an effective date, and defined in batches that share one.
#include "server/handlers/Generic.h"
#include "server/net/Access.h"
#include "server/net/ServerMessages.h"
#include "server/store/FactValues.h"

#include <sodium.h>

#include <cmath>

namespace corvex {

namespace {

using namespace facts;

std::string N(int32_t v) { return std::to_string(v); }

constexpr int32_t ClassObsoleteDateAttr = 10010;  // the class's obsolete-date fact
// The class's last-update and last-modified-date facts: a define stamps both;
// its last-modified-user fact takes the caller.
constexpr int32_t ClassLastUpdateAttr = 10009, ClassLastModifiedAttr = 10051, ClassLastModUserAttr = 10050;

int GetFactBased(CallContext& c) {
  if (!generic::CheckCaller(c, 1)) return 1;
  const int32_t mode = c.Int(2), classKey = c.Int(3), key = c.Int(4), subsetFact = c.Int(6);
  const std::vector<int32_t> wanted = c.Ints(8);
  const double day = EffectiveDay(c.Real(9));
  if (!ClassKnown(c.Objects, classKey)) return c.Fail(msg::Text(msg::ObjectMissing, {{"Key", N(classKey)}, {"Number", "1"}}));

  std::vector<StoredObject> objects;
  switch (mode) {
    case 1: {
      std::optional<StoredObject> o = c.Objects.Load(classKey, key, true);
      if (!o) return c.Fail(msg::Text(msg::ObjectMissing, {{"Key", N(key)}, {"Number", N(classKey)}}));
      objects.push_back(std::move(*o));
      break;
    }
    case 2:  // the current objects of the class
    case 4:
      for (StoredObject& o : c.Objects.LoadClass(classKey, true))
        if (mode == 4 || !o.Obsolete()) objects.push_back(std::move(o));
      break;
    case 3: {
      FactInfo fact = Fact(c.Objects, subsetFact);
      if (!fact.Known || fact.Type != TypeRefSubset)
        return c.Fail(msg::Text(msg::NotSubset, {{"Key", N(subsetFact)}}));
      std::optional<StoredObject> owner = c.Objects.Load(fact.OwnerClass, key, true);
      if (!owner) return c.Fail(msg::Text(msg::ObjectMissing, {{"Key", N(key)}, {"Number", N(fact.OwnerClass)}}));
      for (StoredObject& m : Members(c.Objects, fact, key))
        if (m.ClassKey == classKey) objects.push_back(std::move(m));
      break;
    }
    default:
      return c.Fail(msg::Text(msg::UnknownMode, {{"Number", N(mode)}, {"RequestName", std::string(c.Def.Name)}}));
  }

  // A reference subset asked for is answered with the number of its members (null for none).
  std::vector<FactInfo> subsets;
  for (int32_t f : wanted)
    if (FactInfo info = Fact(c.Objects, f); info.Known && info.Type == TypeRefSubset && info.OwnerClass == classKey)
      subsets.push_back(info);
  ObjectSet set;
  for (const StoredObject& o : objects) {
    std::optional<std::map<int32_t, StoredValue>> values = ValuesAt(o, day);
    if (!values) continue;  // not yet in existence at that date
    for (const FactInfo& subset : subsets)
      if (const int64_t n = MemberCount(c.Objects, subset, o)) (*values)[subset.Key] = n;
    set.AddObject(o.ClassKey, o.Key, o.LastUpdate, false);
    set.AddValues(c.Objects, *values, wanted);
  }
  WriteSet(c, set, {10, 11, 12, 13, 14, 15, 0, 16, 20, 17, 18, 19});
  return 0;
}

struct FactRow {
  int32_t Fact;
  StoredValue Value;
};

// The day a define's values take effect: an OTV function's Effective Start
// Date (as sent, else as stored), so that it is read at that date; else the
// define's own day.
double VersionDay(ObjectStore& store, int32_t classKey, int32_t key, const std::map<int32_t, StoredValue>& values,
                  double day) {
  constexpr int32_t FunctionClass = 164, FunctionStartFact = 923;
  if (classKey != FunctionClass) return day;
  auto sent = values.find(FunctionStartFact);
  double start = AsReal(sent != values.end() ? sent->second : StoredValue{});
  if (sent == values.end())
    if (std::optional<StoredObject> stored = store.Load(classKey, key, true)) start = AsReal(stored->Value(FunctionStartFact));
  return IsNullReal(start) || start <= 0 ? day : std::floor(start);
}

int Define(CallContext& c, bool withDate) {
  if (!generic::CheckCaller(c, 1) || !RequireAdminTrans(c)) return 1;
  const int32_t objects = std::max(c.Int(2), 0), rows = std::max(c.Int(6), 0);
  const std::vector<int32_t> classes = c.Ints(3), keys = c.Ints(4), obsolete = c.Ints(5), rowCounts = c.Ints(7),
                             factKeys = c.Ints(8), nulls = c.Ints(9), ints = c.Ints(10);
  const std::vector<std::string> texts = c.Texts(11);
  const std::vector<double> decs = c.Reals(12);
  const double day = EffectiveDay(withDate ? c.Real(13) : 0);

  auto bad = [&](const std::string& why) {
    return c.Fail(msg::Text(msg::BadRows, {{"RequestName", std::string(c.Def.Name)}, {"Text", why}}));
  };
  int64_t total = 0;
  for (int32_t n : rowCounts) {
    if (n < 0) return bad("a negative number of value rows");
    total += n;
  }
  if (total != rows) return bad("the value rows of the objects do not add up to " + N(rows));
  if (texts.size() < static_cast<size_t>(rows)) return bad("fewer text values than value rows");

  // Every row is checked before any is written.
  std::vector<std::vector<FactRow>> values(objects);
  size_t r = 0;
  for (int32_t i = 0; i < objects; ++i) {
    const int32_t classKey = classes[i], key = keys[i];
    if (!(ClassUsageFlags(c.Objects, classKey) & UsageFactBased))
      return c.Fail(msg::Text(msg::NotFactBased, {{"Number", N(classKey)}}));
    if (!RequireClassAccess(c, classKey)) return 1;
    if (!c.Server.Locks.HeldBy(classKey, key, c.Caller.Id))
      return c.Fail(msg::Text(msg::ObjectNotLocked, {{"Key", N(key)}, {"Number", N(classKey)}}));
    for (int32_t k = 0; k < rowCounts[i]; ++k, ++r) {
      FactInfo fact = Fact(c.Objects, factKeys[r]);
      if (!fact.Known || fact.OwnerClass != classKey)
        return c.Fail(msg::Text(msg::FactNotOfClass, {{"Key", N(factKeys[r])}, {"Number", N(classKey)}}));
      WireValue in{nulls[r] != 0, ints[r], texts[r], decs[r]};
      StoredValue v;
      std::string why;
      if (!ToStored(fact, in, v, why)) return c.Fail(msg::Text(msg::BadFactValue, {{"Key", N(fact.Key)}, {"Text", why}}));
      // A password reads back as null; sent back so, it keeps the stored hash.
      if ((fact.Flags & FlagPassword) && std::holds_alternative<std::monostate>(v)) continue;
      values[i].push_back({fact.Key, std::move(v)});
    }
  }

  const double stamp = NowAsDateTime();
  const int64_t user = c.CallerUser();
  for (int32_t i = 0; i < objects; ++i) {
    std::map<int32_t, StoredValue> changed;
    for (FactRow& f : values[i]) changed[f.Fact] = std::move(f.Value);
    if (std::optional<StoredObject> cls = c.Objects.Load(ClassOfClasses, classes[i], false)) {
      // The last-update and last-modified facts take the time of every define (clients never send them).
      for (const int32_t attr : {ClassLastUpdateAttr, ClassLastModifiedAttr})
        if (const int32_t fact = cls->Int(attr); fact > 0 && fact != NullInt) {
          const FactInfo info = Fact(c.Objects, fact);
          if (info.OwnerClass == classes[i] && info.Type == TypeDateTime) changed[fact] = stamp;
        }
      // Whatever the client sent (the user it read, or nothing), the user who saved it.
      if (const int32_t fact = cls->Int(ClassLastModUserAttr); fact > 0 && fact != NullInt) {
        const FactInfo info = Fact(c.Objects, fact);
        if (info.OwnerClass == classes[i] && info.Type == TypeReference)
          changed[fact] = user;
      }
      // Made obsolete, an object's obsolete-date fact takes the time unless a date was sent;
      // restored, it loses the date.
      const int32_t dateFact = cls->Int(ClassObsoleteDateAttr);
      if (dateFact > 0 && dateFact != NullInt && !changed.count(dateFact)) {
        const std::optional<StoredObject> was = c.Objects.Load(classes[i], keys[i], true);
        if (obsolete[i] != 0 && !(was && was->Obsolete()))
          changed[dateFact] = stamp;
        else if (obsolete[i] == 0 && was && was->Obsolete())
          changed[dateFact] = StoredValue{};
      }
    }
    SaveAt(c.Objects, classes[i], keys[i], changed, obsolete[i] != 0, VersionDay(c.Objects, classes[i], keys[i], changed, day),
           stamp);
    NoteDefined(c, classes[i], keys[i]);
  }
  return 0;
}

int DefineFactBased(CallContext& c) { return Define(c, false); }
int DefineFBEx(CallContext& c) { return Define(c, true); }

// Starter classes and facts that the client's fixed searches and tools use,
// beside those of the class family. A class's ThisParam is the parameter key
// under which its searches take an object key of the class.
struct SeedClass {
  int32_t Key;
  const char* Name;
  const char* DisplayName;
  int32_t NameFact, ThisParam;
};
const SeedClass kSeedClasses[] = {
    {168, "MessageGroup", "Message Group", 900, 0},
    {171, "AuditProfile", "Audit Profile", 0, 171},
    {172, "AuditGroup", "Audit Group", 1372, 172},
    {173, "AuditedFact", "Audited Fact", 1373, 0},
};
struct SeedFact {
  int32_t Key, ClassKey;
  const char* Name;
  const char* DisplayName;
  int32_t TypeCode, RefClass;
  int32_t RefFact = 0;  // of a subset: the members' fact that names their owner
  int32_t Flags = 0;
};
const SeedFact kSeedFacts[] = {
    {900, 168, "GroupName", "Group Name", TypeText, 0},
    {897, 50, "MessageGroup", "Message Group", TypeReference, 168},
    {1372, 172, "AuditGroupName", "Audit Group Name", TypeText, 0},
    {1315, 172, "AuditProfile", "Audit Profile", TypeReference, 171},
    {1373, 173, "AuditedFactName", "Audited Fact Name", TypeText, 0},
    {1319, 173, "AuditGroup", "Audit Group", TypeReference, 172},
    {1236, 171, "AuditGroups", "Audit Groups", TypeRefSubset, 172, 1315},
    {1256, 172, "AuditedFacts", "Audited Facts", TypeRefSubset, 173, 1319},
    {1701, 70, "IconPicture", "Icon Picture", TypeImage, 0},
    {1702, 70, "IconSize", "Icon Size", TypeInteger, 0},
    {1703, 70, "IconScale", "Icon Scale", TypeDecimal, 0},
    {1704, 56, "UserPassword", "User Password", TypeText, 0, 0, FlagPassword},
    {219, 70, "IconImage", "Image", TypeImage, 0},
    // The rest of an icon: display name, description, source file, security
    // group, obsolete date, last change and its user.
    {620, 70, "IconDisplayName", "Display Name", TypeText, 0},
    {217, 70, "IconDescription", "Description", TypeText, 0},
    {218, 70, "IconSourceFile", "Source Filename", TypeText, 0},
    {223, 70, "IconSecurityGroup", "Security Group", TypeReference, 54},
    {222, 70, "IconObsoleteDate", "Obsolete Date", TypeDateTime, 0},
    {1073, 70, "IconLastModified", "Last Modified", TypeDateTime, 0},
    {1074, 70, "IconLastModUser", "Last Modified User", TypeReference, 56},
    // An image: display name, description, format, picture, size, security
    // group, obsolete date, last change and its user.
    {621, 69, "ImageDisplayName", "Display Name", TypeText, 0},
    {224, 69, "ImageDescription", "Description", TypeText, 0},
    {225, 69, "ImageFormat", "Format", TypeText, 0},
    {226, 69, "ImagePicture", "Image", TypeImage, 0},
    {231, 69, "ImageSize", "Size", TypeInteger, 0},
    {230, 69, "ImageSecurityGroup", "Security Group", TypeReference, 54},
    {229, 69, "ImageObsoleteDate", "Obsolete Date", TypeDateTime, 0},
    {1069, 69, "ImageLastModified", "Last Modified", TypeDateTime, 0},
    {1070, 69, "ImageLastModUser", "Last Modified User", TypeReference, 56},
};

// Starter icons: a 20 x 20 picture each, a shape on olive, the colour the
// client draws as transparent. One is obsolete, as a configuration gathers.
constexpr int32_t IconClass = 70, IconNameFact = 221, IconImageFact = 219, ImageClass = 69, ImageNameFact = 228,
                  ImagePictureFact = 226;
struct SeedIcon {
  int32_t Key;
  const char* Name;
  uint8_t R, G, B;
  bool Round, Obsolete;
};
const SeedIcon kSeedIcons[] = {
    {1, "Folder", 230, 190, 40, false, false},
    {2, "Person", 40, 90, 200, true, false},
    {3, "Alarm", 210, 30, 30, true, false},
    {4, "Old Arrow", 120, 120, 120, false, true},
};

// A 24-bit bottom-up bitmap file of 20 x 20 pixels, as Base64.
std::string IconPicture(const SeedIcon& icon) {
  constexpr int Side = 20, Row = Side * 3;  // a row of 60 bytes needs no padding
  std::vector<uint8_t> bmp(54 + Row * Side, 0);
  auto put = [&](size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) bmp[at + i] = uint8_t(v >> (8 * i));
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put(2, uint32_t(bmp.size()), 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, Side, 4);
  put(22, Side, 4);
  put(26, 1, 2);
  put(28, 24, 2);
  put(34, Row * Side, 4);
  for (int y = 0; y < Side; ++y)
    for (int x = 0; x < Side; ++x) {
      const int dx = 2 * x - 19, dy = 2 * y - 19;
      const bool inside = icon.Round ? dx * dx + dy * dy <= 14 * 14 : (x >= 3 && x <= 16 && y >= 4 && y <= 15);
      uint8_t* px = &bmp[54 + y * Row + x * 3];  // blue, green, red
      if (inside) {
        px[0] = icon.B, px[1] = icon.G, px[2] = icon.R;
      } else {
        px[0] = 0, px[1] = 128, px[2] = 128;
      }
    }
  std::string out(sodium_base64_ENCODED_LEN(bmp.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), bmp.data(), bmp.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating zero
  return out;
}

void SeedCategories(ObjectStore& store, double stamp);
void SeedFactToolData(ObjectStore& store, double stamp);

// Icons and images tell their obsolete date, display name, description,
// security group, last change and its user through the facts the class
// names, as the client's list of a fact-based class reads them.
void SeedIconObsoleteDates(ObjectStore& store, double stamp) {
  constexpr int32_t ObsoleteDateFact = 222;
  constexpr double LongAgo = 45000;  // 15 March 2023
  store.Save({ClassOfClasses, IconClass,
              {{10010, int64_t{ObsoleteDateFact}}, {10015, int64_t{620}}, {10016, int64_t{217}}, {10011, int64_t{223}},
               {10051, int64_t{1073}}, {10050, int64_t{1074}}},
              {}, std::nullopt},
             stamp);
  store.Save({ClassOfClasses, ImageClass,
              {{10010, int64_t{229}}, {10015, int64_t{621}}, {10016, int64_t{224}}, {10011, int64_t{230}},
               {10051, int64_t{1069}}, {10050, int64_t{1070}}},
              {}, std::nullopt},
             stamp);
  for (const SeedIcon& i : kSeedIcons)
    if (i.Obsolete) store.Save({IconClass, i.Key, {{ObsoleteDateFact, LongAgo}}, {}, std::nullopt}, stamp);
}

// Starter images: a company logo and an obsolete banner, bitmaps made as the icons' pictures.
void SeedImages(ObjectStore& store, double stamp) {
  constexpr double LongAgo = 45000;
  const struct {
    int32_t Key;
    const char* Name;
    SeedIcon Look;
    bool Obsolete;
  } images[] = {{101, "Company Logo", {0, "", 40, 90, 200, true, false}, false},
                {102, "Old Banner", {0, "", 120, 120, 120, false, false}, true}};
  for (const auto& i : images) {
    if (store.Exists(ImageClass, i.Key)) continue;
    const std::string picture = IconPicture(i.Look);
    std::map<int32_t, StoredValue> values{{ImageNameFact, std::string(i.Name)}, {621, std::string(i.Name)},
                                          {ImagePictureFact, picture}, {225, std::string("bmp")},
                                          {231, int64_t{1254}}, {1069, LongAgo}, {1070, int64_t{1}}};
    if (i.Obsolete) values[229] = LongAgo;
    store.Save({ImageClass, i.Key, std::move(values), {}, i.Obsolete}, stamp);
  }
}

void Seed(Store& db, const InitSettings&) {
  ObjectStore store(db);
  const double stamp = NowAsDateTime();
  for (const SeedClass& k : kSeedClasses) {
    ObjectChange c{ClassOfClasses, k.Key, {}, {}, false};
    if (!store.Exists(ClassOfClasses, k.Key))
      c.Values = {{10001, std::string(k.Name)}, {10002, std::string(k.DisplayName)},
                  {ClassUsage, int64_t{UsageFactBased}}, {10022, int64_t{100}}};
    if (k.NameFact) c.Values[ClassNameFact] = int64_t{k.NameFact};
    if (k.ThisParam) c.Values[ClassThisParam] = int64_t{k.ThisParam};
    store.Save(c, stamp);
  }
  for (const SeedFact& f : kSeedFacts) {
    if (store.Exists(ClassOfFacts, f.Key)) continue;
    ObjectChange c{ClassOfFacts, f.Key, {}, {}, false};
    c.Values = {{FactName, std::string(f.Name)}, {20002, std::string(f.DisplayName)}, {FactType, int64_t{f.TypeCode}},
                {FactOwnerClass, int64_t{f.ClassKey}}, {20015, int64_t{3}}};
    if (f.RefClass) c.Values[FactRefClass] = int64_t{f.RefClass};
    if (f.RefFact) c.Values[FactRefFact] = int64_t{f.RefFact};
    if (f.Flags) c.Values[FactAttrFlags] = int64_t{f.Flags};
    store.Save(c, stamp);
  }
  for (const SeedIcon& i : kSeedIcons) {
    if (store.Exists(IconClass, i.Key)) continue;
    store.Save({IconClass, i.Key, {{IconNameFact, std::string(i.Name)}, {IconImageFact, IconPicture(i)}}, {}, i.Obsolete},
               stamp);
  }
  SeedIconObsoleteDates(store, stamp);
  SeedImages(store, stamp);
  SeedCategories(store, stamp);
  SeedFactToolData(store, stamp);
}

// What the fact tools show of a configuration: the security groups (class 54,
// named by fact 635), the user's login (426) and an extensible, shared
// Customer class with facts of every common kind, two of them in columns of
// the remote CONTACT table, its companions (a Soundex and a link fact), an
// obsolete fact and an obsolete customer.
void SeedFactToolData(ObjectStore& store, double stamp) {
  constexpr int32_t SecurityGroupClass = 54, GroupNameFact = 635, UserClass = 56, UserLoginFact = 426;
  constexpr int32_t CustomerClass = 500, SurnameFact = 5001, AccountManagerFact = 5004;
  // Fact-based, extensible, referable (usage 8) and shared (1024).
  constexpr int32_t CustomerUsage = 1 | 2 | 8 | 1024;
  // A shared class names the remote table's column of its object keys, or it could not be saved.
  auto saveClass = [&](int32_t key, const char* name, const char* display, int32_t usage, int32_t nameFact,
                       const char* remoteTable, const char* keyColumn) {
    if (store.Exists(ClassOfClasses, key)) return;
    ObjectChange c{ClassOfClasses, key, {}, {}, false};
    c.Values = {{10001, std::string(name)}, {10002, std::string(display)}, {ClassUsage, int64_t{usage}},
                {10022, int64_t{100}}, {ClassNameFact, int64_t{nameFact}}};
    if (remoteTable) c.Values[10033] = std::string(remoteTable);
    if (keyColumn) c.Values[10034] = std::string(keyColumn);
    store.Save(c, stamp);
  };
  saveClass(SecurityGroupClass, "SecurityGroup", "Security Group", UsageFactBased, GroupNameFact, nullptr, nullptr);
  saveClass(CustomerClass, "Customer", "Customer", CustomerUsage, SurnameFact, "CONTACT", "CONTACT_ID");

  struct ToolFact {
    int32_t Key, ClassKey;
    const char* Name;
    int32_t Type, Derivation, Length;
    int32_t RefClass = 0, LocalFact = 0, ForeignFact = 0, Usage = 3;
    const char* RemoteColumn = nullptr;  // a column of the class's remote table
    bool Obsolete = false;
  };
  const ToolFact facts[] = {
      {GroupNameFact, SecurityGroupClass, "SecurityGroupName", TypeText, 1, 60},
      {UserLoginFact, UserClass, "UserLogin", TypeText, 1, 80},
      {SurnameFact, CustomerClass, "Surname", TypeText, 1, 30},
      {5002, CustomerClass, "CustomerNumber", TypeInteger, 1, 0},
      {5003, CustomerClass, "DateJoined", TypeDateTime, 1, 0},
      {AccountManagerFact, CustomerClass, "AccountManager", TypeReference, 1, 0, UserClass},
      {5005, CustomerClass, "ReferredBy", TypeReference, 1, 0, CustomerClass},
      {5006, CustomerClass, "Preferred", TypeInteger, 7, 5},
      {5007, CustomerClass, "AccountManagerName", TypeText, 5, 80, 0, AccountManagerFact, 1056},
      {5008, CustomerClass, "Email", TypeText, 1, 80, 0, 0, 0, 3, "EMAIL"},
      {5009, CustomerClass, "Phone", TypeText, 1, 30, 0, 0, 0, 3, "PHONE"},
      {5010, CustomerClass, "OldCode", TypeText, 1, 10, 0, 0, 0, 3, nullptr, true},
      {5011, CustomerClass, "SurnameSoundex", TypeText, 8, 4, 0, SurnameFact},
      {5012, CustomerClass, "ReferredByLink", TypeInteger, 1, 0, 0, 0, 0, 8192},
  };
  for (const ToolFact& f : facts) {
    if (store.Exists(ClassOfFacts, f.Key)) continue;
    ObjectChange c{ClassOfFacts, f.Key, {}, {}, f.Obsolete};
    c.Values = {{FactName, std::string(f.Name)}, {20002, std::string(f.Name)}, {FactType, int64_t{f.Type}},
                {20004, int64_t{0}}, {20005, int64_t{f.Derivation}}, {FactOwnerClass, int64_t{f.ClassKey}},
                {20015, int64_t{f.Usage}}};
    if (f.Length) c.Values[20007] = int64_t{f.Length};
    if (f.RefClass) c.Values[FactRefClass] = int64_t{f.RefClass};
    if (f.LocalFact) c.Values[FactRefFact] = int64_t{f.LocalFact};
    if (f.ForeignFact) c.Values[20012] = int64_t{f.ForeignFact};
    if (f.Derivation == 5) c.Values[20026] = int64_t{1};  // a lookup is evaluated when its reference is
    if (f.RemoteColumn)
      c.Values.insert({{20018, std::string("CONTACT")}, {20021, std::string(f.RemoteColumn)}, {20038, int64_t{3}}});
    store.Save(c, stamp);
  }

  const std::tuple<int32_t, const char*> groups[] = {{1, "Administrators"}, {2, "Clerks"}};
  for (const auto& [key, name] : groups)
    if (!store.Exists(SecurityGroupClass, key))
      store.Save({SecurityGroupClass, key, {{GroupNameFact, std::string(name)}}, {}, false}, stamp);
  const std::tuple<int32_t, const char*, bool> customers[] = {{1, "Smith", false}, {2, "Gone Ltd", true}};
  for (const auto& [key, name, obsolete] : customers)
    if (!store.Exists(CustomerClass, key))
      store.Save({CustomerClass, key, {{SurnameFact, std::string(name)}}, {}, obsolete}, stamp);
}

// The category class (170) with its facts and starter categories. Key 1 lies
// within the class's core key limit and so is a system category; "General"
// is the read-only profile's default.
void SeedCategories(ObjectStore& store, double stamp) {
  constexpr int32_t CategoryClass = 170, NameFact = 992, CodeFact = 996, DescriptionFact = 989, KindFact = 994;
  if (!store.Exists(ClassOfClasses, CategoryClass))
    store.Save({ClassOfClasses, CategoryClass,
                {{10001, std::string("Category")}, {10002, std::string("Category")},
                 {ClassUsage, int64_t{UsageFactBased}}, {10022, int64_t{100}}, {ClassNameFact, int64_t{NameFact}}},
                {}, false},
               stamp);
  const std::pair<int32_t, const char*> facts[] = {
      {NameFact, "CategoryName"}, {CodeFact, "CategoryCode"}, {DescriptionFact, "CategoryDescription"}, {KindFact, "CategoryKind"}};
  for (const auto& [key, name] : facts) {
    if (store.Exists(ClassOfFacts, key)) continue;
    store.Save({ClassOfFacts, key,
                {{FactName, std::string(name)}, {20002, std::string(name)},
                 {FactType, int64_t{key == KindFact ? TypeInteger : TypeText}},
                 {FactOwnerClass, int64_t{CategoryClass}}, {20015, int64_t{3}}},
                {}, false},
               stamp);
  }
  const std::tuple<int32_t, const char*, int64_t> categories[] = {
      {1, "System", 1}, {101, "General", 2}, {102, "Finance", 2}, {103, "Marketing", 2}};
  for (const auto& [key, name, kind] : categories) {
    if (store.Exists(CategoryClass, key)) continue;
    store.Save({CategoryClass, key, {{NameFact, std::string(name)}, {CodeFact, std::string(name)}, {KindFact, kind}}, {}, false},
               stamp);
  }
}

void Register(HandlerRegistry& r) {
  r.Add("KVO_GetFactBased", GetFactBased);
  r.Add("KVO_DefineFactBased", DefineFactBased);
  r.Add("KVO_DefineFBEx", DefineFBEx);
}

}  // namespace

const ServerFamily FactBasedHandlers{"FactBased", Register, nullptr, Seed};

}  // namespace corvex
