#include "src/stubs/contract/ServiceContract.h"

#include <cstring>

#include <string>
#include <unordered_map>

namespace svc {

namespace {
// One line per family.
const Family* const kFamilies[] = {
    &ServerInfoFamily,
    &DiagnosticFamily,
    &ObjectDataFamily,
    &CacheLoadFamily,
    &SearchRunFamily,
    &StorageFamily,
    &MapFamily,
    &ParameterFamily,
    &CoreFamily,
    &BusinessRuleFamily,
    &TriggerFamily,
    &SearchFamily,
    &KindsFamily,
};
}  // namespace

bool IsArray(Type t) { return t == Type::IntArr || t == Type::RealArr || t == Type::StrArr; }

int32_t WireType(const Param& p) {
  int32_t code = 0;
  switch (p.ParamType) {
    case Type::Int: case Type::Int16: code = 0x1; break;
    case Type::Real: case Type::Date: code = 0x2; break;
    case Type::Str: code = 0x4; break;
    case Type::IntArr: code = 0x41; break;
    case Type::RealArr: code = 0x42; break;
    case Type::StrArr: code = 0x44; break;
  }
  return p.Direction == Dir::Out ? code + 0x120 : code;
}

std::span<const Family* const> Families() { return kFamilies; }

const Service* FindService(std::string_view name) {
  if (!name.empty() && name.back() == '&') name.remove_suffix(1);
  static const auto* index = [] {
    auto* m = new std::unordered_map<std::string_view, const Service*>;
    for (const Family* f : kFamilies)
      for (const Service& s : f->Services) m->emplace(s.Name, &s);
    return m;
  }();
  auto it = index->find(name);
  return it == index->end() ? nullptr : it->second;
}

double NullReal() {
  const uint64_t bits = 0x0043FFFFFFFFFFFFull;
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

bool IsNullReal(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits == 0x0043FFFFFFFFFFFFull;
}

}  // namespace svc
