#pragma once
// The call log: one line per service call with its decoded inputs, so tests
// and administrators can see what arrived. Secret inputs are masked.
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/nqw32/wire/Wire.h"
#include "src/stubs/contract/ServiceContract.h"

namespace corvex {

// "SERVICE session=N 1=5 2=\"text\" 3=[1,2]" (outputs left out). Secret
// inputs are masked, and so are the fact values (FactParam in the service
// table) of the facts that secretFact names (passwords), whatever the service.
std::string FormatCall(const svc::Service& def, int32_t sessionId, const std::vector<nqw::wire::Value>& params,
                       const std::function<bool(int32_t)>& secretFact = {});

// The same for a call without a service table row (an expression function
// called by name): every record that is not a returned value.
std::string FormatRecords(const std::string& name, int32_t sessionId, const std::vector<nqw::wire::Value>& params);

class CallLog {
 public:
  ~CallLog();
  bool Open(const std::string& file);
  void Write(const std::string& line);
  bool IsOpen() const { return FFd >= 0; }  // set once, before serving

 private:
  int FFd = -1;
};

}  // namespace corvex
