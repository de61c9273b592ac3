// Business rules (class 21): names, full definition and define in both forms,
// mapped onto the generic object store by pseudo-fact key. The parameter
// facts are child set 1.
#include "server/Generic.h"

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

void Register(HandlerRegistry& r) {
  r.Add("KVO_GetBusinessRuleNames", GetNames);
  r.Add("KVO_GetFullBusinessRule", GetFull);
  r.Add("KVO_GetFullBREx2", GetFullEx2);
  r.Add("KVO_DefineBusinessRule", DefineRules);
  r.Add("KVO_DefineBusinessRuleEx2", DefineRulesEx2);
}

}  // namespace

const ServerFamily BusinessRuleHandlers{"BusinessRule", Register, nullptr, nullptr};

}  // namespace corvex
