// Two clients whose clocks are a day apart each save one fact of an icon, one
// through the data manager as a tool does: a save made now is what every
// reader reads from now on, today and on every later day.
#include <cmath>

#include "data/ClassFactServerLists.h"
#include "platform/rtl/DateTime.h"
#include "src/shared/global/QvgFuncs.h"
#include "stubs/CoreTestSupport.h"

namespace {

using W = WireSession;

struct Core : CoreTest {
  using CoreTest::LoginSecond;
  using CoreTest::RunCommit;
};

constexpr int IconClass = 70, IconName = 221, IconSize = 1702;

class ServerDayTest : public ClassFactServerLists {
 protected:
  void TearDown() override {
    rtl::SetTodaySource({});
    SetServerClockSeam({});
    ResetServerClock();
    ClassFactServerLists::TearDown();
  }

  // The icon's name and size as another session reads them on a day.
  static std::pair<std::string, int> ReadOn(int32_t key, double day) {
    WireSession reader;
    EXPECT_NO_FATAL_FAILURE(Core::LoginSecond(reader, "reader"));
    std::vector<nqw::wire::Value> out;
    std::pair<std::string, int> read{"unread", -1};
    if (reader.Call("KVO_GetFactBased",
                    W::Inputs("KVO_GetFactBased", {{1, W::Int(reader.SessionId)}, {2, W::Int(1)}, {3, W::Int(IconClass)},
                                                   {4, W::Int(key)}, {7, W::Int(2)}, {8, W::Ints({IconName, IconSize})},
                                                   {9, W::Real(day)}}),
                    &out) == 0)
      for (size_t i = 0; i < out.at(6).Size(); ++i) {
        if (out.at(6).At(i).Int() == IconName) read.first = out.at(8).At(i).Text();
        if (out.at(6).At(i).Int() == IconSize) read.second = out.at(7).At(i).Int();
      }
    reader.Logout();
    return read;
  }
};

TEST_F(ServerDayTest, TwoClientsADayApartEachSaveAFactAndAThirdSessionReadsBothOnEveryLaterDay) {
  std::string error;
  int32_t icon = 0;
  {
    WireSession maker;
    ASSERT_NO_FATAL_FAILURE(Core::LoginSecond(maker));
    icon = maker.CommitNewFactBased(IconClass, IconName, "Icon", &error);
    ASSERT_GT(icon, 0) << error;
    maker.Logout();  // and its lock with it
  }
  const double today = std::floor(FConnection->FetchServerTime());

  // This client's clock and date run a day and a half ahead of the server's
  // (a zone east of it, past the server's evening); the login notes the server's time.
  const auto ahead = [today] { return today + 1.5; };
  rtl::SetTodaySource(ahead);
  SetServerClockSeam({ahead, {}});
  NoteServerTime(FConnection->FetchServerTime());
  ASSERT_TRUE(DM()->GetFullObject(IconClass, icon, true, false));
  ASSERT_TRUE(DM()->LockObject(IconClass, icon));
  ASSERT_TRUE(DM()->SetObjIntVal(IconClass, icon, IconSize, 32));
  TRAdminObjList* icons = DM()->GetObjList(IconClass);
  const auto saved = Core::RunCommit([&](QString&) { return icons->CommitObjects() ? 0 : 1; }, true);
  ASSERT_TRUE(saved.Committed) << saved.EndError.toStdString() << saved.DefineError.toStdString();
  icons->AfterCommit();
  DM()->ReleaseAll(false);

  // Minutes later a client at the server's day renames it.
  WireSession other;
  ASSERT_NO_FATAL_FAILURE(Core::LoginSecond(other));
  ASSERT_TRUE(other.CommitDefine(IconClass, icon, "KVO_DefineFBEx",
                                 {{2, W::Int(1)}, {3, W::Ints({IconClass})}, {4, W::Ints({icon})}, {5, W::Ints({0})},
                                  {6, W::Int(1)}, {7, W::Ints({1})}, {8, W::Ints({IconName})}, {9, W::Ints({0})},
                                  {10, W::Ints({0})}, {11, W::Texts({"Renamed"})}, {12, W::Reals({0})},
                                  {13, W::Real(today)}},
                                 &error))
      << error;
  other.Logout();

  for (double day : {today, today + 1, today + 30}) {
    SCOPED_TRACE(day - today);
    EXPECT_EQ(ReadOn(icon, day), (std::pair<std::string, int>{"Renamed", 32}));
  }
}

}  // namespace
