// Starter data of the class editing: a dynamic class named by the system
// (its name fact an alias of a text and an integer fact), for renaming and
// the naming expression;
// a shared class with no fact in its remote table yet.
#include <string>

#include "server/handlers/Handlers.h"
#include "server/store/FactValues.h"

namespace corvex {

namespace {

using namespace facts;

constexpr int32_t StaffedClass = 1510, StaffedName = 15100, StaffedStr = 15101, StaffedInt = 15102;
constexpr int32_t SharedDraftClass = 1511, SharedDraftName = 15103;
constexpr int32_t FactSystemCode = 20033, FactExpression = 20006, FactDerivation = 20005, FactUsage = 20015;
constexpr int32_t DerivationDerived = 4, UsageAlias = 1, UsageDetail = 2;

void Seed(Store& db, const InitSettings&) {
  ObjectStore store(db);
  const double stamp = NowAsDateTime();
  if (!store.Exists(ClassOfClasses, StaffedClass)) {
    ObjectChange c{ClassOfClasses, StaffedClass, {}, {}, false};
    c.Values = {{10001, std::string("Staffed")},          {10002, std::string("Staffed")},
                {10007, std::string("People on the rota")}, {ClassUsage, int64_t{1 | 2}},
                {10022, int64_t{100}},                     {ClassNameFact, int64_t{StaffedName}},
                {10032, std::string("UDOCDynamic_Val")},   {10004, std::string("ObjKey")}};
    store.Save(c, stamp);
  }
  // Shared, kept in the remote ACCOUNT table, with no fact there yet.
  if (!store.Exists(ClassOfClasses, SharedDraftClass)) {
    ObjectChange c{ClassOfClasses, SharedDraftClass, {}, {}, false};
    c.Values = {{10001, std::string("SharedDraft")},     {10002, std::string("SharedDraft")},
                {ClassUsage, int64_t{1 | 2 | 1024}},     {10022, int64_t{100}},
                {ClassNameFact, int64_t{SharedDraftName}}, {10033, std::string("ACCOUNT")},
                {10034, std::string("ACCOUNT_ID")},
                {10041, 1.0},                            {10032, std::string("UDOCDynamic_Val")},
                {10004, std::string("ObjKey")}};
    store.Save(c, stamp);
  }
  struct Starter {
    int32_t Key, ClassKey;
    const char* Name;
    int32_t Type, Code, Derivation, Usage;
    const char* Expression;
  };
  const Starter starters[] = {
      {StaffedName, StaffedClass, "Staffed_Name", TypeText, 243, DerivationDerived, UsageAlias | UsageDetail,
       "alias([Staffed_Str],[Staffed_Int],4)"},
      {StaffedStr, StaffedClass, "Staffed_Str", TypeText, 245, 1, UsageDetail, "'ST'"},
      {StaffedInt, StaffedClass, "Staffed_Int", TypeInteger, 244, 1, UsageDetail, nullptr},
      {SharedDraftName, SharedDraftClass, "SharedDraftName", TypeText, 243, 1, UsageDetail, nullptr},
  };
  for (const Starter& f : starters) {
    if (store.Exists(ClassOfFacts, f.Key)) continue;
    ObjectChange c{ClassOfFacts, f.Key, {}, {}, false};
    c.Values = {{FactName, std::string(f.Name)}, {20002, std::string(f.Name)}, {FactType, int64_t{f.Type}},
                {20004, int64_t{0}},             {FactDerivation, int64_t{f.Derivation}},
                {FactOwnerClass, int64_t{f.ClassKey}}, {FactUsage, int64_t{f.Usage}},
                {FactSystemCode, int64_t{f.Code}}};
    if (f.Type == TypeText) c.Values[20007] = int64_t{40};
    if (f.Expression) c.Values[FactExpression] = std::string(f.Expression);
    if (f.ClassKey == SharedDraftClass)  // kept locally, beside the remote table
      c.Values.insert({{20018, std::string("UDOCDynamic_Val")}, {20019, std::string("RowKey")}, {20020, int64_t{1}},
                       {20021, std::string("s1")}, {20038, int64_t{0}}});
    store.Save(c, stamp);
  }
}

}  // namespace

const ServerFamily ClassEditSeed{"ClassEdit", nullptr, nullptr, Seed};

}  // namespace corvex
