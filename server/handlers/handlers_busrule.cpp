// Business rules (class 21): names, full definition and define in both forms,
// mapped onto the generic object store by pseudo-fact key. The parameter
// facts are child set 1.
#include "server/handlers/Generic.h"
#include "server/store/FactValues.h"

namespace corvex {

namespace {
using namespace generic;

constexpr int32_t kClass = 21;
constexpr int32_t kParams = 1;          // child set of the parameter facts
constexpr int32_t kParamFact = 210012;  // its attribute: the parameter fact key

constexpr Field kNames[] = {Count(2), Key(3), Attr(4, 210001), Attr(5, 210002), Attr(6, 210005), ObsoleteDate(7)};
constexpr Field kFull[] = {Attr(3, 210001),
                           Attr(4, 210002),
                           Attr(5, 210003),
                           Attr(6, 210004),
                           Attr(7, 210010),
                           Attr(8, 210005),
                           Attr(9, 210006),
                           Attr(10, 210007),
                           LastUpdate(11),
                           ObsoleteDate(12),
                           Attr(13, 210011),
                           ChildTotal(14, kParams),
                           ChildAttr(15, kParams, kParamFact)};
constexpr Field kFullEx2[] = {Fixed(4),
                              Attr(5, 210001),
                              Attr(6, 210002),
                              Attr(7, 210003),
                              Attr(8, 210004),
                              Attr(9, 210010),
                              Attr(10, 210005),
                              Attr(11, 210018),
                              Attr(12, 210006),
                              Attr(13, 210007),
                              LastUpdate(14),
                              ObsoleteDate(15),
                              Attr(16, 210011),
                              ChildTotal(17, kParams),
                              ChildAttr(18, kParams, kParamFact),
                              LastModUser(19, 210014),
                              LastModDate(20, 210015),
                              Attr(21, 210016),
                              Attr(22, 210017)};
constexpr Field kDefine[] = {Count(2),
                             Key(3),
                             Attr(4, 210001),
                             Attr(5, 210002),
                             Attr(6, 210003),
                             Attr(7, 210004),
                             Attr(8, 210010),
                             Attr(9, 210005),
                             Attr(10, 210006),
                             Attr(11, 210007),
                             Attr(12, 210011),
                             ObsoleteFlag(13),
                             ChildTotal(14, kParams),
                             ChildCount(15, kParams),
                             ChildAttr(16, kParams, kParamFact)};
constexpr Field kDefineEx2[] = {Count(2),
                                Key(3),
                                Attr(4, 210001),
                                Attr(5, 210002),
                                Attr(6, 210003),
                                Attr(7, 210004),
                                Attr(8, 210010),
                                Attr(9, 210005),
                                Attr(10, 210018),
                                Attr(11, 210006),
                                Attr(12, 210007),
                                Attr(13, 210011),
                                ObsoleteFlag(14),
                                ChildTotal(15, kParams),
                                ChildCount(16, kParams),
                                ChildAttr(17, kParams, kParamFact),
                                LastModUser(18, 210014),
                                LastModDate(19, 210015),
                                Attr(20, 210016),
                                Attr(21, 210017)};

int GetNames(CallContext& c) { return CheckCaller(c, 1) ? Names(c, {kClass, kNames}) : 1; }
int GetFull(CallContext& c) { return CheckCaller(c, 1) ? One(c, {kClass, kFull}, c.Int(2)) : 1; }
int GetFullEx2(CallContext& c) { return CheckCaller(c, 1) ? One(c, {kClass, kFullEx2}, c.Int(2)) : 1; }
int DefineRules(CallContext& c) { return CheckCaller(c, 1) ? Define(c, {kClass, kDefine}) : 1; }
int DefineRulesEx2(CallContext& c) { return CheckCaller(c, 1) ? Define(c, {kClass, kDefineEx2}) : 1; }


// ---- The starter rules and what they need

// A fact-based class of customers whose type fact (10008) names the customer
// type, a class with two objects; some customer facts belong to one type only
// (fact attribute 20044). A static class without AdminStatic, which the tool
// hides unless asked. Three messages of the rules' own.
constexpr int32_t kCustomer = 180, kCustomerType = 181, kCountry = 182, kStatus = 64;
constexpr int32_t kBusiness = 101, kPrivate = 102;
constexpr int32_t kMessageClass = 50;
constexpr int32_t kCreditMessage = 45001, kContactMessage = 45002, kOldMessage = 45003;

struct SeedClassRow {
  int32_t Key;
  const char* Name;
  int32_t Usage, NameFact, TypeFact;
};
const SeedClassRow kSeedClasses[] = {
    {kCustomer, "Client", 1, 1801, 1802},
    {kCustomerType, "ClientType", 1, 1811, 0},
    {kCountry, "Country", 1 | 16, 1821, 0},
};

struct SeedFactRow {
  int32_t Key, ClassKey;
  const char* Name;
  int32_t Type, RefClass, ObjectType;
};
const SeedFactRow kSeedFacts[] = {
    {1801, kCustomer, "ClientName", facts::TypeText, 0, 0},
    {1802, kCustomer, "ClientType", facts::TypeReference, kCustomerType, 0},
    {1803, kCustomer, "CreditLimit", facts::TypeDecimal, 0, kBusiness},
    {1804, kCustomer, "VatNumber", facts::TypeText, 0, kBusiness},
    {1805, kCustomer, "BirthDate", facts::TypeDateTime, 0, kPrivate},
    {1806, kCustomer, "Notes", facts::TypeMemo, 0, 0},
    {1807, kCustomer, "Email", facts::TypeText, 0, 0},
    {1811, kCustomerType, "TypeName", facts::TypeText, 0, 0},
    {1821, kCountry, "CountryName", facts::TypeText, 0, 0},
};

struct SeedRule {
  int32_t Key;
  const char* Name;
  int32_t ClassKey, Type, Message, ObjectType;
  const char* Expression;
  std::vector<int64_t> Params;
  bool Obsolete;
};

void Seed(Store& db, const InitSettings&) {
  using S = std::string;
  ObjectStore store(db);
  const double now = NowAsDateTime();
  for (const SeedClassRow& k : kSeedClasses) {
    ObjectChange c{facts::ClassOfClasses, k.Key, {}, {}, false};
    c.Values = {{10001, S(k.Name)}, {10002, S(k.Name)}, {facts::ClassUsage, int64_t{k.Usage}},
                {10022, int64_t{100}}, {facts::ClassNameFact, int64_t{k.NameFact}}};
    if (k.TypeFact) c.Values[10008] = int64_t{k.TypeFact};
    store.Save(c, now);
  }
  for (const SeedFactRow& f : kSeedFacts) {
    ObjectChange c{facts::ClassOfFacts, f.Key, {}, {}, false};
    c.Values = {{facts::FactName, S(f.Name)}, {20002, S(f.Name)},  {facts::FactType, int64_t{f.Type}},
                {20004, int64_t{0}},          {20005, int64_t{1}}, {20007, int64_t{f.Type == facts::TypeText ? 40 : 0}},
                {facts::FactOwnerClass, int64_t{f.ClassKey}}, {20015, int64_t{3}}};
    if (f.RefClass) c.Values[facts::FactRefClass] = int64_t{f.RefClass};
    if (f.ObjectType) c.Values[20044] = int64_t{f.ObjectType};
    store.Save(c, now);
  }
  store.Save({kCustomerType, kBusiness, {{1811, S("Business")}}, {}, false}, now);
  store.Save({kCustomerType, kPrivate, {{1811, S("Private")}}, {}, false}, now);

  const std::pair<int32_t, const char*> messages[] = {
      {kCreditMessage, "The credit limit must not be negative."},
      {kContactMessage, "A customer should have an e-mail address."},
      {kOldMessage, "The old check failed."}};
  for (const auto& [key, text] : messages)
    store.Save({kMessageClass, key, {{905, "RJ-" + std::to_string(key)}, {194, S(text)}, {195, S(text)}}, {}, false},
               now);

  // Rule 1 lies within the class's core key limit: a system rule. The credit
  // message has one dependent, the contact message two.
  const SeedRule rules[] = {
      {1, "StatusNamed", kStatus, 1, kContactMessage, 0, "StatusName <> \"\"", {1064}, false},
      {101, "CreditLimitPositive", kCustomer, 1, kCreditMessage, kBusiness, "CreditLimit >= 0", {1803, 1804}, false},
      {102, "EmailGiven", kCustomer, 2, kContactMessage, 0, "Email <> \"\"", {1807, 1801}, false},
      {103, "OldClientCheck", kCustomer, 3, kOldMessage, 0, "ClientName <> \"\"", {}, true},
      {104, "CountryNamed", kCountry, 1, kOldMessage, 0, "CountryName <> \"\"", {1821}, false},
  };
  for (const SeedRule& r : rules) {
    ObjectChange c{kClass, r.Key, {}, {}, r.Obsolete};
    c.Values = {{210001, S(r.Name)},         {210002, S(r.Name)},          {210003, int64_t{r.Type}},
                {210004, int64_t{r.Message}}, {210005, int64_t{r.ClassKey}}, {210006, S(r.Expression)},
                {210007, int64_t{0}},         {210010, int64_t{0}},         {210018, int64_t{r.ObjectType}}};
    std::vector<ChildRow> params;
    for (int64_t fact : r.Params) params.push_back(ChildRow{{{kParamFact, fact}}});
    c.Children[kParams] = std::move(params);
    store.Save(c, now);
  }
}

void Register(HandlerRegistry& r) {
  r.Add("KVO_GetBusinessRuleNames", GetNames);
  r.Add("KVO_GetFullBusinessRule", GetFull);
  r.Add("KVO_GetFullBREx2", GetFullEx2);
  r.Add("KVO_DefineBusinessRule", DefineRules);
  r.Add("KVO_DefineBusinessRuleEx2", DefineRulesEx2);
  // Keys held in values, for the dependencies.
  r.AddReference(210004, kMessageClass);
  r.AddReference(210005, facts::ClassOfClasses);
  r.AddReference(kParamFact, facts::ClassOfFacts);
}

}  // namespace

const ServerFamily BusinessRuleHandlers{"BusinessRule", Register, nullptr, Seed};

}  // namespace corvex
