#pragma once
// Checking a decoded call against the service table and running its handler.
#include <memory>
#include <string>
#include <vector>

#include "platform/nqw32/wire/Wire.h"
#include "server/CallCheck.h"
#include "server/Handlers.h"

namespace corvex {

// Runs one call of a logged-in session and builds its reply. Never throws.
nqw::wire::Reply DispatchCall(ServerContext& server, Store& db, const Session& caller,
                              nqw::wire::CallRequest& call);

// Appends a line to a session's server-side error trace.
void AddSessionTrace(Store& db, const Session& session, const std::string& line);

}  // namespace corvex
