#include "server/net/CallCheck.h"

namespace corvex {

using namespace nqw::wire;

std::string CheckCall(const svc::Service& def, const std::vector<Value>& params) {
  if (params.size() != def.Params.size())
    return std::string(def.Name) + " takes " + std::to_string(def.Params.size()) + " parameters, not " +
           std::to_string(params.size());
  for (size_t i = 0; i < params.size(); ++i) {
    const svc::Param& p = def.Params[i];
    const Value& v = params[i];
    std::string where = "parameter " + std::to_string(i + 1) + ": ";
    if (v.Type != svc::WireType(p)) return where + "type code " + std::to_string(v.Type) + " where " +
                                            std::to_string(svc::WireType(p)) + " belongs";
    if (p.Direction == svc::Dir::Out) continue;
    if (v.Null) return where + "an input without a value";
    for (Item e : v.Items())
      if (e.Null() || e.Type() != (v.Type & ~FlagArray)) return where + "bad array element";
    if (p.CountParam) {
      if (p.CountParam > params.size() || def.Params[p.CountParam - 1].Direction != svc::Dir::In)
        return where + "bad count parameter in the service table";
      int32_t count = params[p.CountParam - 1].Int;
      size_t expected = count > 0 ? static_cast<size_t>(count) : 0;
      if (v.Size() != expected)
        return where + std::to_string(v.Size()) + " elements where parameter " +
               std::to_string(p.CountParam) + " says " + std::to_string(count);
    }
  }
  return {};
}

}  // namespace corvex
