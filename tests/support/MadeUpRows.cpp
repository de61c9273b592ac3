#include "support/MadeUpRows.h"

#include <string>

#include "src/stubs/contract/ServiceContract.h"

std::vector<nqw::wire::Value> MadeUpDefineInputs(const char* service, int32_t sessionId,
                                                 const std::vector<int32_t>& keys, int32_t owner, int round) {
  using nqw::wire::Value;
  const svc::Service* def = svc::FindService(service);
  std::vector<Value> inputs;
  for (size_t no = 1; def && no <= def->Params.size(); ++no) {
    const svc::Param& p = def->Params[no - 1];
    if (p.Direction != svc::Dir::In) continue;
    Value v = Value::MakeInt(no == 1 ? sessionId : static_cast<int32_t>(keys.size()));
    if (svc::IsArray(p.ParamType)) {
      std::vector<int32_t> ints;
      std::vector<double> reals(keys.size(), 1.5);
      std::vector<std::string> texts;
      for (int32_t k : keys) {
        const bool changing = no == 22 || no == 23;  // numbers the value index does not hold
        ints.push_back(no == 3 ? k : no == 20 ? owner : no == 16 ? 1 : static_cast<int32_t>(no) + (changing ? round : 0));
        texts.push_back("v" + std::to_string(no) + "-" + std::to_string(k) + (round ? "-r" + std::to_string(round) : ""));
      }
      v = p.ParamType == svc::Type::StrArr    ? Value::MakeTexts(texts)
          : p.ParamType == svc::Type::RealArr ? Value::MakeReals(reals)
                                              : Value::MakeInts(ints);
    }
    inputs.push_back(std::move(v));
  }
  return inputs;
}
