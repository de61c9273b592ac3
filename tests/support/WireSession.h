#pragma once
// A second server session made directly on the wire, beside the transport
// library's one (which is a process-wide singleton). Calls are built from the
// service table: the caller gives the inputs, outputs come back in wire order.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/nqw32/wire/Channel.h"

class CorvexServer;

class WireSession {
 public:
  // Connects and logs in with the connect flags; false with the reason in error.
  bool Login(int port, const std::string& user, const std::string& password, std::string& error, int32_t flags = 0);
  // The same as a user of a test server, whose users share the administrator's password.
  bool Login(const CorvexServer& server, const std::string& user, std::string& error, int32_t flags = 0);
  // Logs out and returns once the server has closed the connection (at most 20 s).
  void Logout();

  // Calls a service; answers its return code, or -1 when the call did not
  // complete (error then holds why). Outputs holds the outputs in wire order.
  int Call(std::string_view service, std::vector<nqw::wire::Value> inputs, std::vector<nqw::wire::Value>* outputs,
           std::string* error = nullptr);
  // Calls a service with the inputs given by their number, the session at 1
  // and a blank value for every other (Inputs); error says why it failed,
  // the server's error text included.
  int CallGiven(std::string_view service, std::map<size_t, nqw::wire::Value> given,
                std::vector<nqw::wire::Value>* outputs, std::string& error);
  // The request of a call as Call sends it; its service is empty (and error
  // says why) when the service or an input is missing.
  static nqw::wire::Request CallRequest(std::string_view service, std::vector<nqw::wire::Value> inputs,
                                        std::string* error = nullptr);
  // The connection's socket, for a test that sends raw bytes on it.
  int Fd() const { return FClient.Fd(); }
  // The error text of the last completed call.
  const std::string& ErrorText() const { return FErrorText; }
  // Global transaction: 1 begin, 2 commit, 3 abort; true when done.
  bool Tx(int32_t operation, std::string* error = nullptr);
  // An administrative commit around the define calls that defines makes:
  // clean-up, begin, start, defines, end with warnings overridden, commit,
  // release. True when committed, else false with the reason in error.
  bool Commit(const std::function<bool()>& defines, std::string* error = nullptr);
  // A new object of a fact-based class with one text value, committed by
  // this session; its key, or 0 with the reason in error.
  int32_t CommitNewFactBased(int32_t classKey, int32_t factKey, const std::string& text, std::string* error = nullptr);
  // Another administrator's save of one object: locks (classKey, key), then
  // commits one call of a define service whose inputs are those given by
  // number and the session at 1 (Inputs fills the rest). True when
  // committed, else false with the reason in error.
  bool CommitDefine(int32_t classKey, int32_t key, std::string_view service, std::map<size_t, nqw::wire::Value> given,
                    std::string* error = nullptr);
  // The inputs of a service: those given by their number (from 1), a blank
  // value of its type for every other one (arrays of one element, a text
  // array of six with "x" first).
  static std::vector<nqw::wire::Value> Inputs(std::string_view service,
                                              std::map<size_t, nqw::wire::Value> given);
  // Text values of an object's facts as this session reads them; a fact
  // without a value is left out. False with the reason in error.
  bool ReadFacts(int32_t classKey, int32_t key, const std::vector<int32_t>& facts,
                 std::map<int32_t, std::string>& values, std::string* error = nullptr);
  // The same through a session of its own of user on a test server: what
  // another administrator reads after a commit. A failure stands at key 0.
  static std::map<int32_t, std::string> ReadFactsElsewhere(const CorvexServer& server, const std::string& user,
                                                           int32_t classKey, int32_t key,
                                                           const std::vector<int32_t>& facts);
  // The keys of an object's reference subset (its fact subsetFact, which
  // holds objects of refClass) as user reads them in a session of their own,
  // in ascending order; an empty list when the read fails.
  static std::vector<int32_t> ReadSubsetElsewhere(const CorvexServer& server, const std::string& user,
                                                  int32_t key, int32_t subsetFact, int32_t refClass);
  // Whether user, in a session of their own, can take the object's lock now
  // (given back at once with the session): no lock of another session is left on it.
  static bool LockableElsewhere(const CorvexServer& server, const std::string& user, int32_t classKey, int32_t key);
  // Queued server events.
  std::vector<nqw::wire::Event> Events();
  // Collects events until n have come, or 20 s have passed.
  std::vector<nqw::wire::Event> AwaitEvents(size_t n);

  int32_t OperatorId = 0;
  int32_t SessionId = 0;

  static nqw::wire::Value Int(int32_t v) { return nqw::wire::Value::MakeInt(v); }
  static nqw::wire::Value Real(double v) { return nqw::wire::Value::MakeReal(v); }
  static nqw::wire::Value Text(std::string v) { return nqw::wire::Value::MakeText(std::move(v)); }
  static nqw::wire::Value Ints(const std::vector<int32_t>& v);
  static nqw::wire::Value Reals(const std::vector<double>& v);
  static nqw::wire::Value Texts(const std::vector<std::string>& v);

 private:
  nqw::wire::Client FClient;
  std::string FErrorText;
};
