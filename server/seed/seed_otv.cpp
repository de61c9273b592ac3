// Starter data of the OTV functions (class 164): the facts of a function, a
// few functions of every kind the OTV Function Tool lists (the server's own
// CX functions, built-in functions with system keys, a billing-product DQ
// function, an obsolete one whose end date lies ahead) and the stored
// searches 8 to 15 that list and filter them.
#include <string>
#include <vector>

#include "server/handlers/Handlers.h"
#include "server/seed/SeedValues.h"
#include "server/store/FactValues.h"
#include "server/store/SearchStore.h"

namespace corvex {

namespace {

using namespace facts;

constexpr int32_t FunctionClass = 164;
constexpr int32_t NameFact = 803, SecondName = 804, Description = 805, ResultType = 806, CallType = 807,
                  NoTrans = 808, Service = 812, Environment = 813, BuiltinCode = 815, Definition = 818,
                  SecurityGroup = 819, ObsoleteDate = 821, StartDate = 923, EndDate = 924, LastModified = 1324,
                  LastModUser = 1325, Categories = 1326, Version = 1327;
constexpr int32_t EnvironmentAny = 0, EnvironmentCx = 7;
constexpr double FirstDay = 2.0, LastDay = 2958464.99998843, LongAgo = 45000.0;

struct OtvFact {
  int32_t Key;
  const char* Name;
  int32_t Type, Length = 0, RefClass = 0;
};
// 803, the name, is the class's name fact among the starter facts of the classes.
const OtvFact kFacts[] = {
    {SecondName, "FunctionName2", TypeText, 80},
    {Description, "FunctionDescription", TypeText, 255},
    {ResultType, "ResultType", TypeInteger},
    {CallType, "RemoteCallType", TypeInteger},
    {NoTrans, "RemoteNoTransInd", TypeInteger},
    {809, "RemoteNoTimeInd", TypeInteger},
    {810, "RemoteAliasInd", TypeInteger},
    {811, "RemoteQueueSpace", TypeText, 80},
    {Service, "RemoteService", TypeText, 80},
    {Environment, "ApplicationEnvironment", TypeInteger},
    {814, "ContextCode", TypeInteger},
    {BuiltinCode, "BuiltinFunctionCode", TypeInteger},
    {816, "Deterministic", TypeInteger},
    {Definition, "FunctionDefinition", TypeMemo, 32000},
    {SecurityGroup, "FunctionSecurityGroup", TypeReference, 0, 54},
    {ObsoleteDate, "FunctionObsoleteDate", TypeDateTime},
    {StartDate, "EffectiveStartDate", TypeDateTime},
    {EndDate, "EffectiveEndDate", TypeDateTime},
    {LastModified, "FunctionLastModified", TypeDateTime},
    {LastModUser, "FunctionLastModUser", TypeReference, 0, 56},
    {Categories, "FunctionCategories", TypeText, 255},
    {Version, "FunctionVersion", TypeText, 40},
};

struct OtvFunction {
  int32_t Key;
  const char* Name;
  int32_t Type, Environment;
  const char* Definition;
  int32_t CallType = -1;  // -1: none
  const char* Service = nullptr;
  int32_t BuiltinCode = 0;  // not 0: a built-in function
  bool Obsolete = false;
};
// Keys up to 100 are the system's own (the class's core-key limit).
const OtvFunction kFunctions[] = {
    {1, "Abs#", 1, EnvironmentCx, "Abs#(x) = { builtin }", 0, nullptr, 1},
    {2, "Upper$", 2, EnvironmentCx, "Upper$(s) = { builtin }", 0, nullptr, 2},
    {3, "RaiseError&", 0, EnvironmentCx, "RaiseError&(message) = { builtin }", 0, nullptr, 3},
    {101, "Total#", 1, EnvironmentCx, "# Adds two numbers.\r\nTotal#(a, b) = { a + b }\r\n"},
    {102, "CheckCreditLimit&", 0, EnvironmentCx,
     "CheckCreditLimit&(limit) = {\r\n  if (limit < 0) { RaiseError&(\"The credit limit is below zero.\") };\r\n  1\r\n}\r\n"},
    {103, "RemoteRate#", 1, EnvironmentCx, "RemoteRate#(code) = { 0 }", 1, "rjFnEvaluate"},
    {104, "TariffBand$", 2, EnvironmentAny, "TariffBand$(usage) = { \"standard\" }"},
    {105, "OldDiscount#", 1, EnvironmentCx, "OldDiscount#(a) = { a * 0.9 }", -1, nullptr, 0, true},
};

constexpr int32_t OpEqual = 15, OpNull = 11, OpNotNull = 12, OpLike = 53, ParamText = 4;
struct OtvClause {
  int32_t Fact, Op;
  const char* Operand;  // null: parameter 4, the name text
};
struct OtvSearch {
  int32_t Key;
  const char* Name;
  int32_t Obsolete;  // search::IncludeObsolete
  std::vector<OtvClause> Clauses;
  int32_t MaxRows;  // 0: no limit
};
const OtvClause kName{NameFact, OpLike, nullptr};
const OtvClause kCx{Environment, OpEqual, "7"}, kAny{Environment, OpEqual, "0"};
const OtvClause kNotBuiltin{BuiltinCode, OpNull, ""}, kBuiltin{BuiltinCode, OpNotNull, ""};
const OtvSearch kSearches[] = {
    {8, "OtvValidationFunctions", 0, {kCx, kNotBuiltin}, 0},
    {9, "OtvDqFunctionsByName", 0, {kAny, kName}, 500},
    {10, "OtvCxFunctions", 0, {kCx, kNotBuiltin}, 2000},
    {11, "OtvDqFunctions", 0, {kAny}, 1000},
    {12, "OtvBuiltinFunctions", 0, {kBuiltin}, 1000},
    {13, "OtvObsoleteFunctions", search::ObsoleteOnly, {}, 1000},
    {14, "OtvCxFunctionsByName", 0, {kCx, kName}, 2000},
    // Not limited to built-in functions: the tool keeps the system ones itself.
    {15, "OtvBuiltinFunctionsByName", 0, {kName}, 1000},
};

void SeedFacts(ObjectStore& store, double stamp) {
  for (const OtvFact& f : kFacts) {
    if (store.Exists(ClassOfFacts, f.Key)) continue;
    ObjectChange c{ClassOfFacts, f.Key, {}, {}, false};
    c.Values = seed::FactValues(f.Name, f.Type, FunctionClass);
    if (f.Length) c.Values[20007] = int64_t{f.Length};
    if (f.RefClass) c.Values[FactRefClass] = int64_t{f.RefClass};
    store.Save(c, stamp);
  }
  // The class's system facts: obsolete date, categories, last modifier, last change, version.
  store.Save({ClassOfClasses, FunctionClass,
              {{10010, int64_t{ObsoleteDate}}, {10052, int64_t{Categories}}, {10050, int64_t{LastModUser}},
               {10051, int64_t{LastModified}}, {10053, int64_t{Version}}},
              {}, std::nullopt},
             stamp);
}

void SeedFunctions(ObjectStore& store, double stamp) {
  for (const OtvFunction& f : kFunctions) {
    if (store.Exists(FunctionClass, f.Key)) continue;
    ObjectChange c{FunctionClass, f.Key, {}, {}, f.Obsolete};
    c.Values = {{NameFact, std::string(f.Name)},        {SecondName, std::string(f.Name)},
                {ResultType, int64_t{f.Type}},          {Environment, int64_t{f.Environment}},
                {Definition, std::string(f.Definition)}, {StartDate, FirstDay},
                {EndDate, LastDay},                     {SecurityGroup, int64_t{1}},
                {LastModified, LongAgo},                {LastModUser, int64_t{1}},
                {Version, std::string("1.0")},          {Categories, std::string(",Finance,")}};
    if (f.CallType >= 0) {
      c.Values[CallType] = int64_t{f.CallType};
      c.Values[NoTrans] = int64_t{f.CallType == 2};
    }
    if (f.Service) c.Values[Service] = std::string(f.Service);
    if (f.BuiltinCode) c.Values[BuiltinCode] = int64_t{f.BuiltinCode};
    if (f.Obsolete) c.Values[ObsoleteDate] = LongAgo;
    store.Save(c, stamp);
  }
}

void SeedSearches(ObjectStore& store, double stamp) {
  for (const OtvSearch& s : kSearches) {
    if (store.Exists(search::ClassKey, s.Key)) continue;
    ObjectChange c{search::ClassKey, s.Key, {}, {}, false};
    c.Values = {{70001, std::string(s.Name)},
                {70002, std::string(s.Name)},
                {search::ClassSearched, int64_t{FunctionClass}},
                {search::IncludeObsolete, int64_t{s.Obsolete}},
                {search::SearchOperator, int64_t{search::And}},
                {70013, int64_t{1}},
                {search::MaxRows, int64_t{s.MaxRows}},
                {70031, int64_t{s.MaxRows ? 0 : 1}}};
    std::vector<ChildRow>& groups = c.Children[search::GroupSet];
    std::vector<ChildRow>& clauses = c.Children[search::ClauseSet];
    c.Children[search::BinRefSet];
    // And searches join the clauses of a group by Or: one group per clause.
    auto add = [&](int32_t fact, int32_t op, const char* operand) {
      groups.push_back({{{search::GroupNot, int64_t{0}}, {search::GroupClauses, int64_t{1}}}});
      ChildRow clause{{{search::ClauseFact, int64_t{fact}},
                       {search::ClauseOperator, int64_t{op}},
                       {search::ClauseBinRefs, int64_t{0}}}};
      if (operand)
        clause.Values[search::ClauseOperand] = std::string(operand);
      else
        clause.Values[search::ClauseParameter] = int64_t{ParamText};
      clauses.push_back(std::move(clause));
    };
    for (const OtvClause& k : s.Clauses) add(k.Fact, k.Op, k.Operand);
    add(NameFact, search::SortAscending, "");
    store.Save(c, stamp);
  }
}

void Seed(Store& db, const InitSettings&) {
  ObjectStore store(db);
  const double stamp = NowAsDateTime();
  SeedFacts(store, stamp);
  SeedFunctions(store, stamp);
  SeedSearches(store, stamp);
}

}  // namespace

const ServerFamily OtvFunctionSeed{"OtvFunctions", nullptr, nullptr, Seed};

}  // namespace corvex
