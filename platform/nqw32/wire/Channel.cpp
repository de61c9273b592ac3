#include "platform/nqw32/wire/Channel.h"

#include <netdb.h>
#include <poll.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <vector>

namespace nqw::wire {

namespace {
// Sends the pieces in order, in as few calls as the socket takes them.
bool WriteAll(int fd, std::span<iovec> pieces) {
  size_t first = 0;
  while (first < pieces.size()) {
    msghdr m{};
    m.msg_iov = pieces.data() + first;
    m.msg_iovlen = std::min<size_t>(pieces.size() - first, IOV_MAX);
    ssize_t k = ::sendmsg(fd, &m, MSG_NOSIGNAL);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    // Whole pieces sent are passed; one sent in part goes on from where it stopped.
    for (auto sent = static_cast<size_t>(k); sent > 0; ++first) {
      iovec& p = pieces[first];
      if (sent < p.iov_len) {
        p.iov_base = static_cast<char*>(p.iov_base) + sent;
        p.iov_len -= sent;
        break;
      }
      sent -= p.iov_len;
    }
    while (first < pieces.size() && pieces[first].iov_len == 0) ++first;
  }
  return true;
}

// The length of a frame as it goes before the body.
std::array<char, 4> LengthOf(size_t n) { return {char(n), char(n >> 8), char(n >> 16), char(n >> 24)}; }

}  // namespace

// Length and body go in one call: a small frame stays one segment.
bool WriteFrame(int fd, std::string_view body) {
  std::array<char, 4> len = LengthOf(body.size());
  iovec iov[2] = {{len.data(), 4}, {const_cast<char*>(body.data()), body.size()}};
  return WriteAll(fd, iov);
}

bool WriteFrame(int fd, const FramePieces& body) {
  const size_t size = body.Size();
  if (size > UINT32_MAX) return false;
  std::array<char, 4> len = LengthOf(size);
  constexpr size_t OnStack = 64;
  iovec stack[OnStack];
  const size_t n = body.Count() + 1;
  std::vector<iovec> heap(n > OnStack ? n : 0);
  const std::span<iovec> iov(heap.empty() ? stack : heap.data(), n);
  iov[0] = {len.data(), 4};
  size_t i = 1;
  body.ForEach([&](std::string_view p) { iov[i++] = {const_cast<char*>(p.data()), p.size()}; });
  return WriteAll(fd, iov);
}

std::string ReadFrame(int fd, Bytes& body, uint32_t maxSize) {
  switch (ReadFrameTimed(fd, body, maxSize, {})) {
    case ReadResult::Done: return {};
    case ReadResult::Closed: return "closed";
    case ReadResult::TooLarge: return "bad frame length";
    default: return "connection lost";
  }
}

namespace {
using Clock = std::chrono::steady_clock;

// Receives up to n bytes before the deadline (none when it is max()): the
// count received, 0 when the peer closed, -1 on failure, -2 on time-out.
ssize_t ReceiveBy(int fd, char* p, size_t n, Clock::time_point deadline) {
  const bool timed = deadline != Clock::time_point::max();
  for (;;) {
    // What has arrived is taken at once; only then is it worth waiting.
    ssize_t k = ::recv(fd, p, n, timed ? MSG_DONTWAIT : 0);
    if (k >= 0) return k;
    if (errno == EINTR) continue;
    if (!timed || (errno != EAGAIN && errno != EWOULDBLOCK)) return -1;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return -2;
    pollfd pf{fd, POLLIN, 0};
    if (::poll(&pf, 1, static_cast<int>(std::min<int64_t>(left, 60000))) < 0 && errno != EINTR) return -1;
  }
}

Clock::time_point DeadlineAfter(int64_t ms) {
  return ms < 0 ? Clock::time_point::max() : Clock::now() + std::chrono::milliseconds(ms);
}
}  // namespace

ReadResult ReadFrameTimed(int fd, Bytes& body, uint32_t maxSize, const FrameTimeouts& timeouts,
                          uint32_t* announced, const std::function<bool(uint32_t)>& admit) {
  unsigned char len[4];
  size_t got = 0;
  Clock::time_point deadline = DeadlineAfter(timeouts.FirstByteMs);
  while (got < 4) {
    ssize_t k = ReceiveBy(fd, reinterpret_cast<char*>(len) + got, 4 - got, deadline);
    if (k == -2) return ReadResult::TimedOut;
    if (k == 0) return got == 0 ? ReadResult::Closed : ReadResult::Lost;
    if (k < 0) return ReadResult::Lost;
    if (got == 0) deadline = DeadlineAfter(timeouts.FrameMs);  // the frame has begun
    got += static_cast<size_t>(k);
  }
  uint32_t n = uint32_t(len[0]) | uint32_t(len[1]) << 8 | uint32_t(len[2]) << 16 | uint32_t(len[3]) << 24;
  if (announced) *announced = n;
  if (n == 0 || n > maxSize) return ReadResult::TooLarge;
  if (admit && !admit(n)) {
    char skip[16 * 1024];
    for (got = 0; got < n;) {
      ssize_t k = ReceiveBy(fd, skip, std::min<size_t>(sizeof skip, n - got), deadline);
      if (k == -2) return ReadResult::TimedOut;
      if (k <= 0) return ReadResult::Lost;
      got += static_cast<size_t>(k);
    }
    return ReadResult::Refused;
  }
  // The buffer grows with what arrived (at most doubling), so a frame that
  // announces much and sends little costs little; the room it already has
  // costs nothing.
  constexpr size_t Chunk = 64 * 1024;
  body.clear();
  got = 0;
  while (got < n) {
    if (got == body.size()) body.resize(std::min<size_t>(n, std::max({Chunk, 2 * got, body.capacity()})));
    ssize_t k = ReceiveBy(fd, body.data() + got, body.size() - got, deadline);
    if (k == -2) return ReadResult::TimedOut;
    if (k <= 0) return ReadResult::Lost;
    got += static_cast<size_t>(k);
  }
  return ReadResult::Done;
}

int ConnectTcp(const std::string& host, int port, std::string& error) {
  if (port <= 0 || port > 65535) {
    error = "bad port " + std::to_string(port);
    return -1;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* res = nullptr;
  int rc = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &res);
  if (rc != 0) {
    error = "cannot resolve " + host + ": " + gai_strerror(rc);
    return -1;
  }
  int fd = -1;
  for (addrinfo* a = res; a; a = a->ai_next) {
    fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) break;
    ::close(fd);
    fd = -1;
  }
  ::freeaddrinfo(res);
  if (fd < 0) {
    error = "cannot connect to " + host + ":" + std::to_string(port) + ": " + std::strerror(errno);
    return -1;
  }
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

namespace {
// The most room the frame buffers keep for the next frame. A connection's
// reply buffer keeps more: a full read of 100,000 facts is a 51 MB reply, and
// memory fresh from the system for each one costs more on a large read than
// the read's own copies (a page fault a page).
constexpr size_t KeptFrame = 16u << 20, KeptReply = 64u << 20;
}  // namespace

Client::~Client() { Close(); }

bool Client::Open(const std::string& host, int port, std::string& error) {
  Close();
  FFd = ConnectTcp(host, port, error);
  return FFd >= 0;
}

void Client::Close() {
  if (FFd >= 0) ::close(FFd);
  FFd = -1;
}

bool Client::Exchange(const Request& r, Reply& reply, std::string& error, Elements arrays) {
  if (FFd < 0) {
    error = "not connected";
    return false;
  }
  EncodeRequest(r, FOut);
  bool ok = false;
  if (!WriteFrame(FFd, FOut)) {
    error = "connection lost";
  } else if (std::string err = ReadFrame(FFd, FIn); !err.empty()) {
    error = err == "closed" ? "connection closed by the server" : err;
  } else if (std::string derr = DecodeReply(r.RequestKind, FIn, reply, arrays); !derr.empty()) {
    error = "bad reply: " + derr;
  } else {
    ok = true;
  }
  // Only calls' frames are kept, and not the largest: the others may carry
  // passwords, which are wiped.
  if (r.RequestKind != Kind::Call) ::explicit_bzero(FOut.data(), FOut.capacity());
  if (r.RequestKind != Kind::Call || FOut.capacity() > KeptFrame) Bytes().swap(FOut);
  if (arrays == Elements::Cells || !ok) ReplyRead();
  if (!ok) Close();
  return ok;
}

void Client::ReplyRead() {
  if (FIn.capacity() > KeptReply) Bytes().swap(FIn);
}

}  // namespace nqw::wire
