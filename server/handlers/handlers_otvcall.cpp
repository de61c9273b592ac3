// A direct call of an expression function by its name, as the client makes it
// to prove that an inplace search validation function can be called: the
// service name is the name (fact 803) of a current function of class 164. The
// call carries the twelve records of an inplace search; the function is not
// evaluated here: it answers success, or the function's own error (reply
// status 4) when its definition (fact 818) raises one through RaiseError&.
#include <string>

#include "platform/nqw32/nqw32.h"
#include "server/net/CallLog.h"
#include "server/net/Dispatch.h"
#include "server/store/ObjectStore.h"

namespace corvex {

namespace {

using namespace nqw::wire;

constexpr int32_t FunctionClass = 164, FunctionName = 803, FunctionDefinition = 818;
// The reply status of a call whose function raised an error; the transport
// answers the same number, with the function's text as its error text.
constexpr int32_t FunctionRaised = 4;

// Search mode; input facts, their reference subsets and values; six integer
// arrays and two variant arrays returned.
bool IsInplaceSearchShape(const std::vector<Value>& params) {
  if (params.size() != 12) return false;
  const int32_t types[12] = {TInt, TIntArray, TIntArray, TAnyArray, 0x61, 0x61, 0x61, 0x61, 0x61, 0x61, 0x70, 0x70};
  for (size_t i = 0; i < 12; ++i)
    if (params[i].Type != types[i]) return false;
  return !params[0].Null;
}

}  // namespace

std::optional<Reply> CallExpressionFunction(ServerContext& server, Store& db, const Session& caller,
                                            const CallRequest& call) try {
  const std::optional<StoredObject> function = db.InGlobal([&]() -> std::optional<StoredObject> {
    ObjectStore store(db);
    for (StoredObject& o : store.LoadWhere(FunctionClass, FunctionName, StoredValue(call.Service)))
      if (!o.Obsolete()) return std::move(o);
    return std::nullopt;
  });
  if (!function) return std::nullopt;
  if (server.Log.IsOpen()) server.Log.Write(FormatRecords(call.Service, caller.Id, call.Params));
  if (!IsInplaceSearchShape(call.Params))
    return Refuse(nqweBadRequest, "Function " + call.Service + " was called with parameters it does not take");
  if (function->Text(FunctionDefinition).find("RaiseError&") != std::string::npos) {
    Reply raised;
    raised.Status = FunctionRaised;
    raised.Errmsg = "Function " + call.Service + " raised an error.";
    return raised;
  }
  Reply reply;
  reply.Result = Value::MakeInt(0);
  return reply;
} catch (const std::exception& e) {
  return Refuse(nqweBadRequest, std::string("Internal server error: ") + e.what());
}

}  // namespace corvex
