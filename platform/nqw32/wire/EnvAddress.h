#pragma once
// The server address of a workstation environment file.
#include <string>

namespace nqw::wire {

// Splits a WSNADDR value into host and port text: quotes are dropped; a list
// ("(//a:1|//b:2),(//c:3)") yields its first address; slashes are dropped; the
// host ends at the first ":", the port at the next one.
void SplitWsnAddr(std::string value, std::string& host, std::string& port);

}  // namespace nqw::wire
