// Password facts over the wire: a user's password (fact 428) never leaves the
// server, not in an answer, an export file, a search or the call log; and a
// password or login written by any service gives a working login, checked as
// a define checks it.
#include <QDir>
#include <QFile>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "src/stubs/contract/ServiceContract.h"
#include "stubs/StubTestSupport.h"
#include "support/ServerFixture.h"
#include "support/WireSession.h"

namespace {

using W = WireSession;
using nqw::wire::Value;

constexpr int32_t UserClass = 56, SearchClass = 7, MapClass = 24;
constexpr int32_t Login = 426, Password = 428, Manager = 424, Surname = 435;
constexpr int32_t Anna = 101, Ben = 102, Carl = 103, Ian = 105;  // Anna manages Ben
constexpr int32_t TextParam = 4;                                 // a search parameter taking a text
constexpr int32_t StartsWith = 29, Like = 53, Greater = 20, CaselessLike = 45, SortAscending = 72;
constexpr const char* PasswordRefused = "<RJ-43130>";
const int32_t NullInt = std::numeric_limits<int32_t>::min();

// Every text of a call's answer, one after the other.
std::string AnswerTexts(const std::vector<Value>& outputs) {
  std::string out;
  std::function<void(nqw::wire::Item)> add = [&](nqw::wire::Item v) {
    if (nqw::wire::IsArrayBase(nqw::wire::BaseType(v.Type())))
      for (size_t i = 0; i < v.Size(); ++i) add(v.At(i));
    else if (nqw::wire::BaseType(v.Type()) == nqw::wire::TText)
      out.append(v.Text()).append("|");
  };
  for (const Value& v : outputs) add(v.View());
  return out;
}

bool HoldsHash(const std::string& text) { return text.find("$argon2") != std::string::npos; }

class PasswordFactsTest : public ServerTest {
 protected:
  static void SetUpTestSuite() {
    ServerTest::SetUpTestSuite();
    FReady = false;  // a fresh server
  }
  void SetUp() override {
    ServerTest::SetUp();
    // The transport holds the administrator's own session: this is another administrator.
    AddUser(Server().DbFile(), "keeper", 1);
    std::string error;
    ASSERT_TRUE(FAdmin.Login(Server(), "keeper", error)) << error;
    if (FReady) return;
    QDir().mkpath(Server().TempPath("data"));
    // Anna and Ben get passwords the way the User Tool gives them: a define.
    for (const auto& [key, password] : {std::pair{Anna, "Anna-Secret-1"}, {Ben, "Ben-Secret-1"}})
      ASSERT_TRUE(DefineValue(key, Password, password, &error)) << error;
    // Users by login prefix; and one saved with a clause on the password,
    // as a search stored before such clauses were refused would hold it.
    ASSERT_TRUE(DefineSearch(Login, StartsWith, TextParam, "", FByLogin, error)) << error;
    ASSERT_TRUE(DefineSearch(Login, StartsWith, TextParam, "", FByPassword, error)) << error;
    ExecOnDb(Server().DbFile(), ("UPDATE child_values SET value = 428 WHERE class_key = 7 AND object_key = " +
                                 std::to_string(FByPassword) + " AND child_set = 2 AND attr = 1")
                                    .c_str());
    // Users written to and read from CSV files: login, password, surname; and
    // login, password, manager's password.
    ASSERT_TRUE(DefineMap({{Login, 0}, {Password, 0}, {Surname, 0}}, FImportMap, error)) << error;
    ASSERT_TRUE(DefineMap({{Login, 0}, {Password, 0}, {Manager, Password}}, FExportMap, error)) << error;
    AddUser(Server().DbFile(), "reader", 2);
    FReady = true;
  }
  void TearDown() override {
    FAdmin.Logout();
    ServerTest::TearDown();
  }

  // A new key of a class, locked by the administrator's session.
  int32_t NewKey(int32_t classKey, std::string& error) {
    std::vector<Value> out;
    if (FAdmin.Call("KVO_LockObject", {W::Int(FAdmin.OperatorId), W::Int(classKey), W::Int(0)}, &out, &error) != 0) {
      error += FAdmin.ErrorText();
      return 0;
    }
    return out.at(2).Int;
  }
  bool DefineValue(int32_t key, int32_t fact, const std::string& text, std::string* error) {
    return FAdmin.CommitDefine(UserClass, key, "KVO_DefineFBEx",
                               {{2, W::Int(1)}, {3, W::Ints({UserClass})}, {4, W::Ints({key})}, {5, W::Ints({0})},
                                {6, W::Int(1)}, {7, W::Ints({1})}, {8, W::Ints({fact})}, {9, W::Ints({0})},
                                {10, W::Ints({0})}, {11, W::Texts({text})}, {12, W::Reals({0})}},
                               error);
  }
  // A search of users with one clause (a parameter or an operand); committed or not.
  bool DefineSearch(int32_t fact, int32_t op, int32_t param, const std::string& operand, int32_t& key,
                    std::string& error) {
    if (!(key = NewKey(SearchClass, error))) return false;
    return FAdmin.CommitDefine(
        SearchClass, key, "KVO_DefineSearch",
        {{2, W::Int(1)}, {3, W::Ints({key})}, {4, W::Ints({1})}, {5, W::Texts({"Pw" + std::to_string(key)})},
         {6, W::Texts({"Pw" + std::to_string(key)})}, {11, W::Ints({UserClass})}, {14, W::Ints({23})},
         {15, W::Int(1)}, {16, W::Ints({1})}, {17, W::Ints({0})}, {18, W::Int(1)}, {19, W::Ints({1})},
         {20, W::Ints({fact})}, {21, W::Ints({op})}, {22, W::Ints({param})}, {23, W::Texts({operand})},
         {24, W::Ints({0})}, {25, W::Texts({""})}, {26, W::Int(0)}, {27, W::Ints({0})}, {28, W::Ints({})}},
        &error);
  }
  // A CSV map of users without a header line: (fact, referenced fact) per field.
  bool DefineMap(const std::vector<std::pair<int32_t, int32_t>>& fields, int32_t& key, std::string& error) {
    if (!(key = NewKey(MapClass, error))) return false;
    std::vector<int32_t> numbers, widths, facts, lookups;
    std::vector<std::string> headers;
    for (const auto& [fact, lookup] : fields) {
      numbers.push_back(int32_t(numbers.size()) + 1);
      widths.push_back(0);
      headers.push_back("F" + std::to_string(fact));
      facts.push_back(fact);
      lookups.push_back(lookup);
    }
    const std::string name = "Users " + std::to_string(key);
    return FAdmin.CommitDefine(
        MapClass, key, "KVO_DefineMapEx",
        {{2, W::Int(1)}, {3, W::Ints({key})}, {4, W::Texts({name})}, {5, W::Texts({name})}, {6, W::Ints({UserClass})},
         {7, W::Ints({0})}, {8, W::Ints({1})}, {9, W::Ints({0})}, {10, W::Ints({0})}, {11, W::Texts({""})},
         {12, W::Texts({""})}, {13, W::Ints({0})}, {14, W::Ints({int32_t(fields.size())})},
         {15, W::Int(int32_t(fields.size()))}, {16, W::Ints(numbers)}, {17, W::Ints(widths)}, {18, W::Texts(headers)},
         {19, W::Ints(facts)}, {20, W::Ints(lookups)}, {21, W::Ints({NullInt})}, {22, W::Reals({0})},
         {23, W::Texts({""})}, {24, W::Texts({""})}},
        &error);
  }

  static int Call(W& s, std::string_view service, std::map<size_t, Value> given, std::vector<Value>* out = nullptr) {
    given[1] = W::Int(s.SessionId);
    return s.Call(service, W::Inputs(service, std::move(given)), out);
  }
  // A new user with these facts, made in the session's open transaction.
  static int CreateUser(W& s, const std::vector<std::pair<int32_t, std::string>>& values, std::vector<Value>* out) {
    std::vector<int32_t> facts;
    std::vector<std::string> texts;
    for (const auto& [fact, text] : values) facts.push_back(fact), texts.push_back(text);
    const int32_t n = int32_t(values.size());
    return Call(s, "KNX_ObjCreateMulti",
                {{2, W::Ints({UserClass})}, {3, W::Int(1)}, {7, W::Int(n)}, {8, W::Ints({n})}, {9, W::Ints(facts)},
                 {10, W::Ints(std::vector<int32_t>(n, NullInt))}, {11, W::Texts(texts)},
                 {12, W::Reals(std::vector<double>(n, svc::NullReal()))}},
                out);
  }
  static int UpdateFact(W& s, int32_t key, int32_t fact, const std::string& text, std::vector<Value>* out = nullptr) {
    return Call(s, "KNX_FactUpdate", {{2, W::Int(UserClass)}, {3, W::Int(key)}, {4, W::Int(fact)}, {8, W::Text(text)}},
                out);
  }
  static int Lock(W& s, int32_t key, std::vector<Value>* out = nullptr) {
    return Call(s, "KNX_ObjUpdateMulti", {{2, W::Ints({UserClass})}, {3, W::Int(1)}, {4, W::Ints({key})}}, out);
  }
  static int Terminate(W& s, int32_t key, bool commit, std::vector<Value>* out = nullptr) {
    return Call(s, "KNX_ObjTerminate", {{2, W::Int(commit ? 1 : 0)}, {3, W::Int(UserClass)}, {4, W::Int(key)}}, out);
  }
  // progress (may be null): the run's last progress event.
  int Import(W& s, const std::string& data, const QByteArray& content, std::string& result,
             std::vector<int32_t>* progress = nullptr, bool ignoreWarnings = false, int32_t map = 0) {
    QFile f(Server().TempPath(QString::fromStdString("data/" + data)));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    const int rc = s.Call("KWZ_Import", {W::Int(s.SessionId), W::Text(data), W::Text(data + ".log"), W::Int(map ? map : FImportMap),
                                         W::Int(ignoreWarnings ? 1 : 0), W::Int(1), W::Int(0), W::Ints({}),
                                         W::Texts({"", "", "", "", ""}), W::Ints({}), W::Real(0)},
                          nullptr);
    for (const nqw::wire::Event& e : s.Events())
      if (e.Name == "ImportResult") {
        result = std::string(e.Param.At(1).Text());
      } else if (e.Name == "ImportProgress" && progress) {
        progress->clear();
        for (nqw::wire::Item item : e.Param.Items()) progress->push_back(item.Int());
      }
    return rc;
  }
  QByteArray ReadData(const std::string& name) const {
    QFile f(Server().TempPath(QString::fromStdString("data/" + name)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  // The number of users, as another session reads them.
  int Users() const {
    return CountRows(Server().DbFile(), "SELECT count(*) FROM objects WHERE class_key = 56");
  }
  // The logins of the users table.
  int Logins() const { return CountRows(Server().DbFile(), "SELECT count(*) FROM users"); }
  bool LogsIn(const std::string& user, const std::string& password, std::string* why = nullptr) const {
    W s;
    std::string error;
    const bool in = s.Login(Server().Port(), user, password, error);
    if (in) s.Logout();
    if (why) *why = error;
    return in;
  }

  W FAdmin;
  static inline bool FReady = false;
  static inline int32_t FByLogin = 0, FByPassword = 0, FImportMap = 0, FExportMap = 0;
};

// A fact value input names the input of its fact keys: an integer for a
// single value, an integer array for an array of values. A wrong number would
// leave a password unmasked in the call log.
TEST(FactValueInputs, NameTheInputsOfTheirFactKeys) {
  size_t marked = 0;
  for (const svc::Family* family : svc::Families())
    for (const svc::Service& s : family->Services)
      for (size_t i = 0; i < s.Params.size(); ++i) {
        const svc::Param& p = s.Params[i];
        if (p.FactParam == 0) continue;
        ++marked;
        ASSERT_LE(p.FactParam, s.Params.size()) << s.Name << " " << i + 1;
        const svc::Param& keys = s.Params[p.FactParam - 1];
        EXPECT_EQ(keys.Direction, svc::Dir::In) << s.Name << " " << i + 1;
        if (svc::IsArray(p.ParamType))
          EXPECT_EQ(keys.ParamType, svc::Type::IntArr) << s.Name << " " << i + 1;
        else
          EXPECT_EQ(keys.ParamType, svc::Type::Int) << s.Name << " " << i + 1;
      }
  EXPECT_GT(marked, 0u);
}

// Every service that reads users' facts or runs a search over them answers
// without a password hash; the export writes none, also not through the
// manager reference (whose referenced fact is the manager's password); the
// call log holds neither a hash nor a password sent.
TEST_F(PasswordFactsTest, NoAnswerExportOrLogLineCarriesAPassword) {
  W& s = FAdmin;
  int32_t handle = 0, created = 0;
  struct Case {
    const char* Service;
    std::function<int(std::vector<Value>&)> Run;
  };
  const Case cases[] = {
      {"KVO_GetFactBased of one user",
       [&](auto& out) {
         return Call(s, "KVO_GetFactBased", {{2, W::Int(1)}, {3, W::Int(UserClass)}, {4, W::Int(Anna)}, {7, W::Int(1)},
                                             {8, W::Ints({Password})}}, &out);
       }},
      {"KVO_GetFactBased of every user",
       [&](auto& out) {
         return Call(s, "KVO_GetFactBased", {{2, W::Int(4)}, {3, W::Int(UserClass)}, {7, W::Int(0)}, {8, W::Ints({})}},
                     &out);
       }},
      {"KNX_ObjGetData2 by key",
       [&](auto& out) {
         return Call(s, "KNX_ObjGetData2", {{2, W::Int(1)}, {4, W::Int(UserClass)}, {5, W::Int(2)},
                                            {6, W::Ints({Anna, Ben})}, {11, W::Int(0)}, {12, W::Ints({})}}, &out);
       }},
      {"KNX_ObjGetData2 of the class",
       [&](auto& out) {
         return Call(s, "KNX_ObjGetData2", {{2, W::Int(4)}, {4, W::Int(UserClass)}, {5, W::Int(0)}, {6, W::Ints({})},
                                            {11, W::Int(1)}, {12, W::Ints({Password})}}, &out);
       }},
      {"KNX_GetDateRangedObj",
       [&](auto& out) {
         return Call(s, "KNX_GetDateRangedObj", {{2, W::Int(UserClass)}, {3, W::Int(Anna)}, {4, W::Int(0)},
                                                 {5, W::Ints({})}}, &out);
       }},
      {"KPL_ExecSearch",
       [&](auto& out) {
         const int rc = Call(s, "KPL_ExecSearch", {{2, W::Int(FByLogin)}, {3, W::Int(1)}, {4, W::Ints({TextParam})},
                                                   {5, W::Texts({"B", ""})}}, &out);
         handle = out.at(0).Int;
         return rc;
       }},
      {"KNX_ObjGetData2 of a search",
       [&](auto& out) {
         return Call(s, "KNX_ObjGetData2", {{2, W::Int(2)}, {4, W::Int(UserClass)}, {5, W::Int(0)}, {6, W::Ints({})},
                                            {9, W::Int(handle)}, {11, W::Int(0)}, {12, W::Ints({})}}, &out);
       }},
      {"KNX_PDListExpression",
       [&](auto& out) {
         return Call(s, "KNX_PDListExpression", {{2, W::Int(FByLogin)}, {3, W::Int(1)}, {4, W::Ints({TextParam})},
                                                 {5, W::Texts({"A", ""})}}, &out);
       }},
      {"KWZ_Export",
       [&](auto& out) {
         return Call(s, "KWZ_Export", {{2, W::Int(handle)}, {3, W::Text("users.csv")}, {4, W::Int(FExportMap)},
                                       {5, W::Int(1)}}, &out);
       }},
      {"KNX_ObjUpdateMulti",
       [&](auto& out) {
         EXPECT_TRUE(s.Tx(1));
         return Lock(s, Anna, &out);
       }},
      {"KNX_FactValidate",
       [&](auto& out) {
         return Call(s, "KNX_FactValidate", {{2, W::Int(UserClass)}, {3, W::Int(Anna)}, {4, W::Int(Password)}}, &out);
       }},
      {"KNX_FactUpdate", [&](auto& out) { return UpdateFact(s, Anna, Surname, "Archer-Two", &out); }},
      {"KNX_ObjCreateMulti",
       [&](auto& out) {
         const int rc = CreateUser(s, {{Login, "ZED"}, {Password, "Zed-Secret-9"}}, &out);
         created = out.at(3).At(0).Int();
         return rc;
       }},
      {"KNX_ObjRemove",
       [&](auto& out) {
         return Call(s, "KNX_ObjRemove", {{2, W::Int(UserClass)}, {3, W::Int(created)}, {7, W::Real(0)}}, &out);
       }},
      {"KNX_ObjTerminate",
       [&](auto& out) {
         const int rc = Terminate(s, Anna, false, &out);
         EXPECT_TRUE(s.Tx(3));
         return rc;
       }},
  };
  for (const Case& c : cases) {
    std::vector<Value> out;
    ASSERT_EQ(c.Run(out), 0) << c.Service << ": " << s.ErrorText();
    const std::string texts = AnswerTexts(out);
    EXPECT_FALSE(HoldsHash(texts)) << c.Service << " answered " << texts;
  }
  EXPECT_GT(handle, 0);
  EXPECT_GT(created, 0);
  // Ben, whose manager is Anna: his login, and no password of his nor hers.
  const QByteArray file = ReadData("users.csv");
  EXPECT_TRUE(file.startsWith("BEN,")) << file.toStdString();
  EXPECT_FALSE(HoldsHash(file.toStdString())) << file.toStdString();
  // Nor did the call log take the new user's password or a hash.
  const std::string log = NewCallLog().join('\n').toStdString();
  EXPECT_EQ(log.find("Zed-Secret-9"), std::string::npos) << log;
  EXPECT_FALSE(HoldsHash(log)) << log;
}

// A clause on a password fact is refused where a search is defined and where
// it runs, whoever runs it and whatever the operator; the server stays up.
TEST_F(PasswordFactsTest, SearchClausesOnAPasswordAreRefused) {
  for (int32_t op : {StartsWith, Like, Greater, CaselessLike, SortAscending}) {
    int32_t key = 0;
    std::string error;
    EXPECT_FALSE(DefineSearch(Password, op, 0, "$argon2", key, error)) << "operator " << op;
    EXPECT_NE(error.find(PasswordRefused), std::string::npos) << "operator " << op << ": " << error;
  }

  // The stored search with the clause, as the administrator and as a read-only user.
  W reader;
  std::string error;
  ASSERT_TRUE(reader.Login(Server(), "reader", error)) << error;
  for (W* s : {&FAdmin, &reader}) {
    const std::map<size_t, Value> run{{2, W::Int(FByPassword)}, {3, W::Int(1)}, {4, W::Ints({TextParam})},
                                      {5, W::Texts({"$argon2", ""})}};
    for (const char* service : {"KPL_ExecSearch", "KNX_PDListExpression"}) {
      std::vector<Value> out;
      EXPECT_EQ(Call(*s, service, run, &out), 1) << service << ": " << AnswerTexts(out);
      EXPECT_EQ(s->ErrorText().rfind(PasswordRefused, 0), 0u) << service << ": " << s->ErrorText();
    }
    // A look-up of a user by the password's value is a search too.
    EXPECT_EQ(Call(*s, "KPL_GetRefKey", {{2, W::Int(UserClass)}, {3, W::Int(Password)}, {4, W::Text("$argon2")}}), 1);
    EXPECT_EQ(s->ErrorText().rfind(PasswordRefused, 0), 0u) << s->ErrorText();
  }
  reader.Logout();
  EXPECT_TRUE(LogsIn("reader", Server().AdminPassword().toStdString()));
}

// Whichever service carries a fact value, the call log masks a password's.
TEST_F(PasswordFactsTest, TheCallLogMasksPasswordValuesOfEveryService) {
  W& s = FAdmin;
  const std::string plain = "Plain-Secret-7";
  const std::map<size_t, Value> defineRow{{2, W::Int(1)}, {3, W::Ints({UserClass})}, {4, W::Ints({Anna})},
                                          {5, W::Ints({0})}, {6, W::Int(1)}, {7, W::Ints({1})},
                                          {8, W::Ints({Password})}, {9, W::Ints({0})}, {10, W::Ints({0})},
                                          {11, W::Texts({plain})}, {12, W::Reals({0})}};
  struct Case {
    const char* Service;
    std::map<size_t, Value> Given;
  };
  const Case cases[] = {
      {"KNX_FactUpdate", {{2, W::Int(UserClass)}, {3, W::Int(Anna)}, {4, W::Int(Password)}, {8, W::Text(plain)}}},
      {"KNX_FactValidate", {{2, W::Int(UserClass)}, {3, W::Int(Anna)}, {4, W::Int(Password)}, {8, W::Text(plain)}}},
      {"KNX_ObjCreateMulti",
       {{2, W::Ints({UserClass})}, {3, W::Int(1)}, {7, W::Int(2)}, {8, W::Ints({2})}, {9, W::Ints({Surname, Password})},
        {10, W::Ints({0, 0})}, {11, W::Texts({"Visible", plain})}, {12, W::Reals({0, 0})}}},
      {"KVO_DefineFactBased", defineRow},
      {"KVO_DefineFBEx", defineRow},
      {"KPL_GetRefKey", {{2, W::Int(UserClass)}, {3, W::Int(Password)}, {4, W::Text(plain)}}},
      {"KVO_DefineSearch",
       {{2, W::Int(1)}, {3, W::Ints({1})}, {15, W::Int(1)}, {16, W::Ints({1})}, {17, W::Ints({0})}, {18, W::Int(1)},
        {19, W::Ints({1})}, {20, W::Ints({Password})}, {21, W::Ints({StartsWith})}, {22, W::Ints({0})},
        {23, W::Texts({plain})}, {24, W::Ints({0})}, {25, W::Texts({plain})}, {26, W::Int(0)}, {27, W::Ints({0})},
        {28, W::Ints({})}}},
  };
  for (const Case& c : cases) {
    Call(s, c.Service, c.Given);  // refused or not: the line is written on arrival
    QString line;
    for (const QString& l : NewCallLog())
      if (l.startsWith(QLatin1String(c.Service) + QLatin1Char(' '))) line = l;
    ASSERT_FALSE(line.isEmpty()) << c.Service << " was not logged";
    EXPECT_FALSE(line.contains(QString::fromStdString(plain))) << line.toStdString();
    EXPECT_TRUE(line.contains(QLatin1String("******"))) << line.toStdString();
  }
  // What is no password stays readable.
  EXPECT_TRUE(NewCallLog().join('\n').contains(QLatin1String("\"Visible\"")));
}

// A password or login written by a run-time service is checked as a define
// checks it, and gives a working login after the commit.
TEST_F(PasswordFactsTest, PasswordsSetThroughTheObjectServicesLogIn) {
  W& s = FAdmin;
  // Carl, a user without a login of the users table yet.
  ASSERT_TRUE(s.Tx(1));
  ASSERT_EQ(Lock(s, Carl), 0) << s.ErrorText();
  ASSERT_EQ(UpdateFact(s, Carl, Password, "Carl-Secret-4"), 0) << s.ErrorText();
  ASSERT_EQ(Terminate(s, Carl, true), 0) << s.ErrorText();
  ASSERT_TRUE(s.Tx(2));
  std::string why;
  EXPECT_TRUE(LogsIn("CARL", "Carl-Secret-4", &why)) << why;

  // A new user, with a second password set before the commit.
  ASSERT_TRUE(s.Tx(1));
  std::vector<Value> out;
  ASSERT_EQ(CreateUser(s, {{Login, "NEWU"}, {Password, "Newu-Secret-5"}, {Surname, "Newman"}}, &out), 0)
      << s.ErrorText();
  const int32_t newUser = out.at(3).At(0).Int();
  ASSERT_EQ(Terminate(s, newUser, true), 0) << s.ErrorText();
  ASSERT_TRUE(s.Tx(2));
  EXPECT_TRUE(LogsIn("NEWU", "Newu-Secret-5", &why)) << why;
  ASSERT_TRUE(s.Tx(1));
  ASSERT_EQ(Lock(s, newUser), 0) << s.ErrorText();
  ASSERT_EQ(UpdateFact(s, newUser, Password, "Newu-Secret-6"), 0) << s.ErrorText();
  ASSERT_EQ(UpdateFact(s, newUser, Login, "NEWER"), 0) << s.ErrorText();
  ASSERT_EQ(Terminate(s, newUser, true), 0) << s.ErrorText();
  ASSERT_TRUE(s.Tx(2));
  EXPECT_TRUE(LogsIn("NEWER", "Newu-Secret-6", &why)) << why;
  EXPECT_FALSE(LogsIn("NEWU", "Newu-Secret-5"));
  EXPECT_FALSE(LogsIn("NEWER", "Newu-Secret-5"));
}

// A login another user holds is refused by every writer, and nothing of the
// refused write is stored.
TEST_F(PasswordFactsTest, ALoginInUseIsRefusedByEveryWriter) {
  W& s = FAdmin;
  const int users = Users(), logins = Logins();
  ASSERT_TRUE(s.Tx(1));
  ASSERT_EQ(Lock(s, Ian), 0) << s.ErrorText();
  EXPECT_EQ(UpdateFact(s, Ian, Login, "admin"), 1);
  EXPECT_EQ(s.ErrorText(), "The login admin is already in use.");
  EXPECT_EQ(CreateUser(s, {{Login, "ADMIN"}, {Password, "Other-1"}}, nullptr), 1);
  EXPECT_EQ(s.ErrorText(), "The login ADMIN is already in use.");
  ASSERT_EQ(Terminate(s, Ian, true), 0) << s.ErrorText();
  ASSERT_TRUE(s.Tx(2));
  EXPECT_EQ(W::ReadFactsElsewhere(Server(), "reader", UserClass, Ian, {Login}),
            (std::map<int32_t, std::string>{{Login, "IAN"}}));
  EXPECT_EQ(Users(), users);
  EXPECT_EQ(Logins(), logins);
}

// Users imported through a map of the user class log in; a row whose login
// is in use (also by a row before it) is refused and named in the log, and
// the run does not end "SUCCESS".
TEST_F(PasswordFactsTest, UsersImportedThroughAUserMapLogIn) {
  const int users = Users(), logins = Logins();
  std::string result;
  ASSERT_EQ(Import(FAdmin, "users-in.csv",
                   "IMPA,Imp-Secret-1,Importer\r\nadmin,Other-2,Clash\r\nimpa,Other-3,Twice\r\n", result),
            0)
      << FAdmin.ErrorText();
  EXPECT_NE(result, "SUCCESS");
  const QByteArray log = ReadData("users-in.csv.log");
  EXPECT_TRUE(log.contains("Row 2 was not imported: The login admin is already in use.")) << log.toStdString();
  EXPECT_TRUE(log.contains("Row 3 was not imported: The login impa is already in use.")) << log.toStdString();
  EXPECT_EQ(Users(), users + 1);
  EXPECT_EQ(Logins(), logins + 1);
  std::string why;
  EXPECT_TRUE(LogsIn("IMPA", "Imp-Secret-1", &why)) << why;
}

// A row whose warning is ignored but whose login a check refuses is one
// refused row: one error, no warning, and the log does not call it imported.
TEST_F(PasswordFactsTest, AUserRowRefusedAfterAnIgnoredWarningCountsOnce) {
  const int users = Users();
  std::string result;
  std::vector<int32_t> progress;
  ASSERT_EQ(Import(FAdmin, "users-warned.csv", "IMPW,Imp-Secret-2,Fresh,extra\r\nadmin,Other-4,Clash,extra\r\n",
                   result, &progress, true),
            0)
      << FAdmin.ErrorText();
  EXPECT_NE(result, "SUCCESS");
  // Kind, stored, rows, errors, warnings: each row counts once, a warning ignored only in the log.
  EXPECT_EQ(progress, (std::vector<int32_t>{0, 1, 2, 1, 0}));
  const QByteArray log = ReadData("users-warned.csv.log");
  EXPECT_TRUE(log.contains("Row 1 was imported, its warning ignored")) << log.toStdString();
  EXPECT_FALSE(log.contains("Row 2 was imported")) << log.toStdString();
  EXPECT_TRUE(log.contains("Row 2 was not imported: The login admin is already in use.")) << log.toStdString();
  EXPECT_TRUE(log.contains("Imported 1 of 2 rows of users-warned.csv: 1 errors, 0 warnings")) << log.toStdString();
  EXPECT_EQ(Users(), users + 1);
}

// A map may read a reference by the referenced object's password; no object
// is ever found so, and the row's reason in the log does not repeat the text
// the file gave for it.
TEST_F(PasswordFactsTest, AnImportByAReferencedPasswordLogsNoPassword) {
  const int users = Users();
  std::string result;
  ASSERT_EQ(Import(FAdmin, "users-by-manager.csv", "IMPM,Imp-Secret-5,Anna-Secret-1\r\n", result, nullptr, false,
                   FExportMap),
            0)
      << FAdmin.ErrorText();
  EXPECT_NE(result, "SUCCESS");
  const QByteArray log = ReadData("users-by-manager.csv.log");
  EXPECT_TRUE(log.contains("Row 1 was not imported")) << log.toStdString();
  EXPECT_TRUE(log.contains("password fact 428")) << log.toStdString();
  EXPECT_FALSE(log.contains("Anna-Secret-1")) << log.toStdString();
  EXPECT_FALSE(log.contains("Imp-Secret-5")) << log.toStdString();
  EXPECT_EQ(Users(), users);
}

}  // namespace
