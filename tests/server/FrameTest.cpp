// The server answers malformed frames with an error and keeps serving.
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "platform/nqw32/nqw32.h"
#include "platform/nqw32/wire/Channel.h"
#include "support/ServerFixture.h"

namespace {

using namespace nqw::wire;

class FrameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    FServer = new CorvexServer;
    QString error;
    if (!FServer->Start(&error)) FAIL() << error.toStdString();
  }
  static void TearDownTestSuite() {
    delete FServer;
    FServer = nullptr;
  }
  // Sends one raw body and decodes the answer as a refusal.
  static Reply SendRaw(int fd, const std::string& body, Kind kind = Kind::Disconnect) {
    Reply r;
    Bytes answer;
    EXPECT_TRUE(WriteFrame(fd, body));
    EXPECT_EQ(ReadFrame(fd, answer), "");
    EXPECT_EQ(DecodeReply(kind, answer, r), "");
    return r;
  }
  static CorvexServer* FServer;
};
CorvexServer* FrameTest::FServer = nullptr;

TEST_F(FrameTest, MalformedBodiesGetAnErrorAnswer) {
  std::string error;
  int fd = ConnectTcp("127.0.0.1", FServer->Port(), error);
  ASSERT_GE(fd, 0) << error;
  Request call;
  call.RequestKind = Kind::Call;
  call.Call.Service = "KHT_GetServerVersion&";
  call.Call.Params = {Value::MakeNull(0x121)};
  const std::string good(EncodeRequest(call));
  const std::string cases[] = {
      std::string("\x63", 1),                       // unknown kind
      good.substr(0, good.size() - 3),              // truncated
      good + "x",                                   // trailing bytes
      std::string("\x04\xff\xff\xff\x7f", 5),       // text length past the end
  };
  for (const std::string& body : cases) {
    Reply r = SendRaw(fd, body);
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Errno, nqweBadRequest);
  }
  // Well-formed but not logged in.
  Reply r = SendRaw(fd, good, Kind::Call);
  EXPECT_EQ(r.Errno, nqweNotConnected);
  ::close(fd);
}

TEST_F(FrameTest, AnOversizedLengthIsAnsweredAndTheConnectionClosed) {
  std::string error;
  int fd = ConnectTcp("127.0.0.1", FServer->Port(), error);
  ASSERT_GE(fd, 0) << error;
  const char huge[4] = {'\xff', '\xff', '\xff', '\x7f'};
  ASSERT_EQ(::send(fd, huge, 4, MSG_NOSIGNAL), 4);
  Bytes answer;
  EXPECT_EQ(ReadFrame(fd, answer), "");
  Reply r;
  EXPECT_EQ(DecodeReply(Kind::Disconnect, answer, r), "");
  EXPECT_EQ(r.Errno, nqweBadRequest);
  EXPECT_EQ(ReadFrame(fd, answer), "closed");
  ::close(fd);

  // The server still serves.
  fd = ConnectTcp("127.0.0.1", FServer->Port(), error);
  EXPECT_GE(fd, 0) << error;
  ::close(fd);
}

}  // namespace
