#pragma once
// Frames over a TCP socket, and the client side of one server connection.
#include <functional>
#include <string>
#include <string_view>

#include "platform/nqw32/wire/Wire.h"

namespace nqw::wire {

// Writes length and body; false when the peer is gone.
bool WriteFrame(int fd, std::string_view body);
// The same, the body given in pieces, sent where they lie.
bool WriteFrame(int fd, const FramePieces& body);
// Reads one frame body; an empty answer on success, else what went wrong
// ("closed" when the peer closed before a frame began).
std::string ReadFrame(int fd, Bytes& body, uint32_t maxSize = MaxFrameSize);

// How long a reader waits, in milliseconds (-1: for ever): for a frame to
// begin, and for a begun frame to be complete.
struct FrameTimeouts {
  int64_t FirstByteMs = -1;
  int64_t FrameMs = -1;
};
enum class ReadResult { Done, Closed, TimedOut, TooLarge, Refused, Lost };
// Reads one frame body as its bytes arrive: memory grows with what was really
// received (or the room body already has), never with the length a frame
// announces. A length of 0 or above
// maxSize is TooLarge (announced tells it). admit, when given, is asked about
// a frame's length before its body is read: a frame it refuses is read past
// without being kept (Refused), so the next one can follow.
ReadResult ReadFrameTimed(int fd, Bytes& body, uint32_t maxSize, const FrameTimeouts& timeouts,
                          uint32_t* announced = nullptr, const std::function<bool(uint32_t)>& admit = {});

// A connected TCP socket to host:port, or -1 with the reason in error.
int ConnectTcp(const std::string& host, int port, std::string& error);

// One connection to the server: a request goes out, its reply comes back.
class Client {
 public:
  Client() = default;
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  bool Open(const std::string& host, int port, std::string& error);
  void Close();
  bool IsOpen() const { return FFd >= 0; }
  int Fd() const { return FFd; }
  // Sends r and decodes the reply; false (with error) when the transport
  // failed, after which the connection is closed. A reply read with its
  // arrays in the frame (Elements::InFrame) keeps the frame until ReplyRead.
  bool Exchange(const Request& r, Reply& reply, std::string& error, Elements arrays = Elements::Cells);
  // The arrays of the last reply read in its frame are no longer used.
  void ReplyRead();

 private:
  int FFd = -1;
  // Frame buffers kept from one call to the next: fresh memory for every
  // large frame costs more in page faults than the frame's copies.
  Bytes FOut, FIn;
};

}  // namespace nqw::wire
