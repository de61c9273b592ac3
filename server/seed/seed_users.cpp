// The user model: users (class 56) with every fact the User Tool shows, and
// what they refer to: user types (57, one obsolete, each naming an audit
// profile), profiles (55) listing work-group entries (184) that name work
// groups (62), teams (140), sexes (143), titles (145), contacts (101, kept
// in a remote table) and the calendar a user works by.
//
// A user object is the server's login: every write of it (a define, an object
// data service, an import) checks its login and, with the write's commit,
// copies the login (426), password (428, a salted hash), enabled flag (939)
// and obsolete state to the users table, so the user logs in with them. A
// user never written here keeps the row it has.
#include <string>

#include "server/handlers/Handlers.h"
#include "server/net/Auth.h"
#include "server/seed/SeedValues.h"
#include "server/store/FactValues.h"

namespace corvex {

namespace {

using namespace facts;
using seed::Num;
using seed::Put;
using seed::Txt;

constexpr int32_t UserClass = 56, UserTypeClass = 57, ProfileClass = 55, EntryClass = 184, WorkGroupClass = 62,
                  TeamClass = 140, SexClass = 143, LanguageClass = 144, TitleClass = 145, ContactClass = 101,
                  SecurityGroupClass = 54, AuditProfileClass = 171, CalendarClass = 9;
constexpr int32_t Login = 426, UserType = 440, Manager = 424, Enabled = 939, ObsoleteDate = 427, Password = 428,
                  Surname = 435, FirstName = 413, Profile = 1449, Team = 437, DefaultWorkGroup = 406,
                  SecurityGroup = 430, UserName = 1056;
constexpr int32_t UserTypeName = 1168, UserTypeObsoleteDate = 1169, AuditProfileOfType = 1167, ProfileName = 1455, ProfileEntries = 1452,
                  EntryName = 1458, EntryProfile = 1456, EntryWorkGroup = 1457, TeamName = 1140,
                  TeamDescription = 387, WorkGroupDescription = 479, SexName = 1143, LanguageName = 1144,
                  TitleName = 1145, ContactName = 131, WorkGroupName = 478, AuditProfileName = facts::AuditProfileNameFact;
// Access profiles of the users table: a user made in the tool gets read-only
// access; Super User (938) ticked gives full access, unticked read-only.
constexpr int32_t FullAccess = 1, ReadOnlyAccess = 2, SuperUser = 938;

struct ClassRow {
  int32_t Key;
  const char* Name;
  int32_t NameFact;
};
const ClassRow kClasses[] = {
    {UserTypeClass, "UserType", UserTypeName},      {ProfileClass, "UserProfile", ProfileName},
    {EntryClass, "ProfileWorkGroup", EntryName},    {TeamClass, "UserTeam", TeamName},
    {SexClass, "UserSex", SexName},                 {LanguageClass, "UserLanguage", LanguageName},
    {TitleClass, "UserTitle", TitleName},           {ContactClass, "UserContact", ContactName},
};

struct FactRow {
  int32_t Key, ClassKey;
  const char* Name;
  int32_t Type, Length = 0, RefClass = 0, RefFact = 0, Flags = 0;
};
const FactRow kFacts[] = {
    {UserTypeName, UserTypeClass, "UserTypeName", TypeText, 40},
    {AuditProfileOfType, UserTypeClass, "UserTypeAuditProfile", TypeReference, 0, AuditProfileClass},
    {UserTypeObsoleteDate, UserTypeClass, "UserTypeObsoleteDate", TypeDateTime},
    {ProfileName, ProfileClass, "ProfileName", TypeText, 40},
    {EntryProfile, EntryClass, "EntryProfile", TypeReference, 0, ProfileClass},
    {ProfileEntries, ProfileClass, "ProfileWorkGroups", TypeRefSubset, 0, EntryClass, EntryProfile},
    {EntryName, EntryClass, "EntryName", TypeText, 40},
    {EntryWorkGroup, EntryClass, "EntryWorkGroup", TypeReference, 0, WorkGroupClass},
    {TeamName, TeamClass, "TeamName", TypeText, 40},
    {TeamDescription, TeamClass, "TeamDescription", TypeText, 100},
    {WorkGroupDescription, WorkGroupClass, "WorkGroupDescription", TypeText, 100},
    {SexName, SexClass, "SexName", TypeText, 20},
    {LanguageName, LanguageClass, "LanguageName", TypeText, 40},
    {TitleName, TitleClass, "TitleName", TypeText, 20},
    {ContactName, ContactClass, "ContactName", TypeText, 80},
    // The user's own facts; 426 (the login) is defined with the fact tools' data.
    {UserType, UserClass, "UserType", TypeReference, 0, UserTypeClass},
    {Manager, UserClass, "UserManager", TypeReference, 0, UserClass},
    {Enabled, UserClass, "UserEnabled", TypeInteger},
    {ObsoleteDate, UserClass, "UserObsoleteDate", TypeDateTime},
    {Password, UserClass, "UserLoginPassword", TypeText, 20, 0, 0, FlagPassword},
    {Surname, UserClass, "UserSurname", TypeText, 40},
    {FirstName, UserClass, "UserFirstName", TypeText, 30},
    {439, UserClass, "UserTitle", TypeReference, 0, TitleClass},
    {431, UserClass, "UserSex", TypeReference, 0, SexClass},
    {404, UserClass, "UserDateOfBirth", TypeDateTime},
    {937, UserClass, "UserContact", TypeReference, 0, ContactClass},
    {409, UserClass, "UserDisplayName", TypeText, 255},
    {SecurityGroup, UserClass, "UserSecurityGroup", TypeReference, 0, SecurityGroupClass},
    {419, UserClass, "UserInterfaceDirectory", TypeText, 255},
    {SuperUser, UserClass, "UserSuperUser", TypeInteger},
    {Profile, UserClass, "UserProfile", TypeReference, 0, ProfileClass},
    {933, UserClass, "UserProfileKey", TypeInteger},
    {975, UserClass, "UserLoginFlags", TypeInteger},
    {1314, UserClass, "UserAuditProfile", TypeReference, 0, AuditProfileClass},
    {403, UserClass, "UserContactNumber", TypeText, 40},
    {412, UserClass, "UserExtension", TypeText, 255},
    {410, UserClass, "UserEmailAddress", TypeText, 100},
    {934, UserClass, "UserWorkNumber", TypeText, 40},
    {935, UserClass, "UserHomeNumber", TypeText, 40},
    {936, UserClass, "UserFaxNumber", TypeText, 40},
    {Team, UserClass, "UserTeam", TypeReference, 0, TeamClass},
    {DefaultWorkGroup, UserClass, "UserDefaultWorkGroup", TypeReference, 0, WorkGroupClass},
    {405, UserClass, "UserDefaultWorkGroupEntry", TypeReference, 0, EntryClass},
    {438, UserClass, "UserLanguage", TypeReference, 0, LanguageClass},
    {420, UserClass, "UserJobTitle", TypeText, 60},
    {402, UserClass, "UserCalendar", TypeReference, 0, CalendarClass},
    {433, UserClass, "UserStartDate", TypeDateTime},
    {407, UserClass, "UserDepartureDate", TypeDateTime},
    {534, UserClass, "UserCtiAgentId", TypeText, 30},
    {943, UserClass, "UserGeneral1", TypeText, 80},
    {944, UserClass, "UserGeneral2", TypeText, 80},
    {945, UserClass, "UserGeneral3", TypeText, 80},
    {946, UserClass, "UserGeneral4", TypeText, 80},
    {947, UserClass, "UserGeneral5", TypeText, 80},
    {948, UserClass, "UserGeneral6", TypeText, 80},
    {949, UserClass, "UserGeneral7", TypeText, 80},
    {950, UserClass, "UserGeneral8", TypeText, 80},
    {951, UserClass, "UserGeneral9", TypeText, 80},
    {952, UserClass, "UserGeneral10", TypeText, 80},
    {1020, UserClass, "UserVersion", TypeInteger},
    {1019, UserClass, "UserCategories", TypeText, 255},
    {1018, UserClass, "UserLastModUser", TypeReference, 0, UserClass},
    {1017, UserClass, "UserLastModified", TypeDateTime},
    {423, UserClass, "UserAccountLastModified", TypeDateTime},
    {942, UserClass, "UserAccountStatus", TypeText, 40},
    {940, UserClass, "UserLocked", TypeInteger},
    {941, UserClass, "UserExpired", TypeInteger},
    {422, UserClass, "UserLastLogin", TypeDateTime},
    {960, UserClass, "UserLastLogout", TypeDateTime},
};

// The display names the "General Fields" page shows for facts 943 to 952.
const char* const kGeneralNames[] = {"Region", "Branch", "Cost Centre", "Shift", "Badge",
                                     "Locker", "Car Park", "Mentor", "Skill", "Notes"};

struct SeedUser {
  int32_t Key;
  const char* Login;
  const char* Surname;
  int32_t Type, Manager, Profile, Team, WorkGroup;
  bool Obsolete;
};
// 1 and 2 are the administrator and the operator of the users table; 3 is a
// system user (within the class's core-key limit). Anna manages Ben; Olga
// (obsolete) managed Carl; Ian is of the obsolete type.
const SeedUser kUsers[] = {
    {1, "admin", "Administrator", 1, 0, 1, 1, 1, false},
    {2, "operator", "Operator", 2, 0, 2, 2, 2, false},
    {3, "SYSTEM", "System", 1, 0, 0, 0, 0, false},
    {101, "ANNA", "Archer", 1, 0, 1, 1, 1, false},
    {102, "BEN", "Baker", 2, 101, 2, 2, 2, false},
    {103, "CARL", "Cole", 2, 104, 0, 0, 0, false},
    {104, "OLGA", "Olsen", 2, 0, 1, 1, 1, true},
    {105, "IAN", "Irons", 3, 0, 0, 0, 0, false},
};

void Seed(Store& db, const InitSettings&) {
  db.Exec("INSERT INTO user_objects(object_key, user_id) VALUES(1, 1)");
  ObjectStore store(db);
  const double stamp = NowAsDateTime();
  for (const ClassRow& c : kClasses) {
    auto values = seed::ClassValues(c.Name, UsageFactBased, c.NameFact);
    if (c.Key == ContactClass) {
      values[10033] = Txt("CONTACT");
      values[10034] = Txt("CONTACT_ID");
    }
    Put(store, stamp, ClassOfClasses, c.Key, std::move(values));
  }
  store.Save({ClassOfClasses, UserTypeClass, {{10010, Num(UserTypeObsoleteDate)}}, {}, std::nullopt}, stamp);
  // Users keep their obsolete date in 427, their last change in 1017.
  store.Save({ClassOfClasses, UserClass,
              {{10010, Num(ObsoleteDate)}, {10009, Num(1017)}, {10052, Num(1019)}, {10050, Num(1018)}}, {}, std::nullopt},
             stamp);
  for (const FactRow& f : kFacts) {
    auto values = seed::FactValues(f.Name, f.Type, f.ClassKey);
    if (f.Length) values[20007] = Num(f.Length);
    if (f.RefClass) values[FactRefClass] = Num(f.RefClass);
    if (f.RefFact) values[FactRefFact] = Num(f.RefFact);
    if (f.Flags) values[FactAttrFlags] = Num(f.Flags);
    Put(store, stamp, ClassOfFacts, f.Key, std::move(values));
  }
  for (int i = 0; i < 10; ++i) store.Save({ClassOfFacts, 943 + i, {{20002, Txt(kGeneralNames[i])}}, {}, std::nullopt}, stamp);
  // The contact's name is the remote table's column.
  store.Save({ClassOfFacts, ContactName, {{20021, Txt("CONTACT_NAME")}}, {}, std::nullopt}, stamp);

  for (auto [key, name] : {std::pair{1, "Sales Audit"}, {2, "Full Audit"}})
    Put(store, stamp, AuditProfileClass, key, {{AuditProfileName, Txt(name)}});
  Put(store, stamp, UserTypeClass, 1, {{UserTypeName, Txt("Staff")}, {AuditProfileOfType, Num(1)}});
  Put(store, stamp, UserTypeClass, 2, {{UserTypeName, Txt("Agents")}, {AuditProfileOfType, Num(2)}});
  constexpr double LongAgo = 45000.0;
  Put(store, stamp, UserTypeClass, 3, {{UserTypeName, Txt("Retired Type")}, {UserTypeObsoleteDate, LongAgo}}, true);
  Put(store, stamp, WorkGroupClass, 3, {{WorkGroupName, Txt("Night Desk")}});
  for (auto [key, text] : {std::pair{1, "Customer facing"}, {2, "Processing"}, {3, "After hours"}})
    store.Save({WorkGroupClass, key, {{WorkGroupDescription, Txt(text)}}, {}, std::nullopt}, stamp);
  Put(store, stamp, ProfileClass, 1, {{ProfileName, Txt("Office")}});
  Put(store, stamp, ProfileClass, 2, {{ProfileName, Txt("Nights")}});
  // Office offers Front Office and Back Office, Nights only Night Desk.
  const int32_t entries[][3] = {{1, 1, 1}, {2, 1, 2}, {3, 2, 3}};
  for (const auto& e : entries)
    Put(store, stamp, EntryClass, e[0],
        {{EntryName, Txt("Entry")}, {EntryProfile, Num(e[1])}, {EntryWorkGroup, Num(e[2])}});
  Put(store, stamp, TeamClass, 1, {{TeamName, Txt("Alpha")}, {TeamDescription, Txt("First line")}});
  Put(store, stamp, TeamClass, 2, {{TeamName, Txt("Beta")}, {TeamDescription, Txt("Second line")}});
  for (auto [key, name] : {std::pair{1, "Female"}, {2, "Male"}}) Put(store, stamp, SexClass, key, {{SexName, Txt(name)}});
  for (auto [key, name] : {std::pair{1, "English"}, {2, "French"}})
    Put(store, stamp, LanguageClass, key, {{LanguageName, Txt(name)}});
  for (auto [key, name] : {std::pair{1, "Mr"}, {2, "Ms"}, {3, "Dr"}}) Put(store, stamp, TitleClass, key, {{TitleName, Txt(name)}});
  Put(store, stamp, ContactClass, 7, {{ContactName, Txt("Acme Ltd")}});

  for (const SeedUser& u : kUsers) {
    std::map<int32_t, StoredValue> values{{Login, Txt(u.Login)}, {UserName, Txt(u.Surname)}, {Surname, Txt(u.Surname)},
                                          {UserType, Num(u.Type)}, {Enabled, Num(u.Obsolete ? 0 : 1)},
                                          {SecurityGroup, Num(1)}};
    if (u.Manager) values[Manager] = Num(u.Manager);
    if (u.Profile) values[Profile] = Num(u.Profile), values[933] = Num(u.Profile);
    if (u.Team) values[Team] = Num(u.Team);
    if (u.WorkGroup) values[DefaultWorkGroup] = Num(u.WorkGroup);
    if (u.Key == 101) values[975] = Num(1 | 2 | 8);
    if (u.Key == 1) values[SuperUser] = Num(1);  // the administrator of the users table
    if (u.Obsolete) values[ObsoleteDate] = LongAgo;
    // The users of the users table keep the values other starter data gave them.
    if (store.Exists(UserClass, u.Key))
      store.Save({UserClass, u.Key, std::move(values), {}, std::nullopt}, stamp);
    else
      store.Save({UserClass, u.Key, std::move(values), {}, u.Obsolete}, stamp);
  }
}

// ---- The users table follows the user objects.

void CreateSchema(Store& db) {
  // Which row of the users table a user object is; the administrator's is his own.
  db.Exec(R"sql(
    CREATE TABLE user_objects(object_key INTEGER PRIMARY KEY, user_id INTEGER NOT NULL UNIQUE REFERENCES users(id));
  )sql");
}

// Runs for every write of a user (a define's end, an object data service, an
// import), inside the writer's transaction: in a global one the reads see the
// table as committed and the writes wait for the commit, so each write below
// holds whichever of this transaction's earlier ones ran before it.
void SyncLogin(ObjectStore& objects, const StoredObject& user, std::vector<AdminFinding>& findings) {
  Store& db = objects.Db();
  const std::string login = user.Text(Login);
  if (login.empty()) return;
  const int64_t key = user.Key, off = user.Obsolete() || user.Int(Enabled) == 0 ? 1 : 0;
  const std::string hash = user.Text(Password);
  {
    Query q = db.Sql("SELECT 1 FROM users WHERE name = ? COLLATE NOCASE "
                     "AND id NOT IN (SELECT user_id FROM user_objects WHERE object_key = ?)");
    q.With(login, key);
    if (q.Next()) {
      findings.push_back({AdminFinding::Error, UserClass, user.Key, "The login " + login + " is already in use."});
      return;
    }
  }
  // A user without a row gets one; with no password yet, a hash no password matches.
  db.Sql("INSERT INTO users(name, password_hash, profile_id, obsolete) SELECT ?, ?, ?, ? "
         "WHERE NOT EXISTS (SELECT 1 FROM user_objects WHERE object_key = ?)")
      .With(login, hash.empty() ? DummyHash() : hash, int64_t{ReadOnlyAccess}, off, key)
      .Run();
  db.Sql("INSERT INTO user_objects(object_key, user_id) SELECT ?, id FROM users WHERE name = ? COLLATE NOCASE "
         "ON CONFLICT(object_key) DO NOTHING")
      .With(key, login)
      .Run();
  db.Sql("UPDATE users SET name = ?, obsolete = ? WHERE id = (SELECT user_id FROM user_objects WHERE object_key = ?)")
      .With(login, off, key)
      .Run();
  if (!hash.empty())
    db.Sql("UPDATE users SET password_hash = ?, password_expired = 0 "
           "WHERE id = (SELECT user_id FROM user_objects WHERE object_key = ?)")
        .With(hash, key)
        .Run();
  // A user whose Super User was never set keeps the access he has (the
  // starter administrator among them).
  if (!std::holds_alternative<std::monostate>(user.Value(SuperUser)))
    db.Sql("UPDATE users SET profile_id = ? WHERE id = (SELECT user_id FROM user_objects WHERE object_key = ?)")
        .With(int64_t{user.Int(SuperUser) == 1 ? FullAccess : ReadOnlyAccess}, key)
        .Run();
}

void Register(HandlerRegistry& r) { r.AddValidator(UserClass, SyncLogin); }

}  // namespace

std::string SetUserPassword(const std::string& file, const std::string& name, const std::string& password) {
  Store db(file);
  int64_t id = 0;
  {
    Query q = db.Sql("SELECT id FROM users WHERE name = ? COLLATE NOCASE");
    q.With(name);
    if (!q.Next()) return "the database " + file + " has no user " + name;
    id = q.Int(0);
  }
  const std::string hash = HashPassword(password);
  InTransaction(db, [&] {
    db.Sql("UPDATE users SET password_hash = ?, password_expired = 0 WHERE id = ?").With(hash, id).Run();
    int64_t key = 0;
    {
      Query q = db.Sql("SELECT object_key FROM user_objects WHERE user_id = ?");
      q.With(id);
      if (q.Next()) key = q.Int(0);
    }
    ObjectStore store(db);
    if (const std::optional<StoredObject> user = key ? store.Load(UserClass, int32_t(key), false) : std::nullopt;
        user && !user->Text(Password).empty())
      store.Save({UserClass, int32_t(key), {{Password, hash}}, {}, std::nullopt}, NowAsDateTime());
  });
  return {};
}

const ServerFamily UserSeed{"Users", Register, CreateSchema, Seed};

}  // namespace corvex
