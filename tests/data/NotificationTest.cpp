// Change notifications: listener ranks, holds, re-entry and misuse.
#include "data/DataTestSupport.h"
#include "platform/rtl/RtlErrors.h"
#include "support/TraceCapture.h"

namespace {

class NotificationTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    DM()->SubscribeCoreListener(&Core);
    DM()->SubscribeListener(&Tool);
  }
  void TearDown() override {
    // Some tests leave them unsubscribed on purpose.
    for (IRDMListener* l : {static_cast<IRDMListener*>(&Core), static_cast<IRDMListener*>(&Tool)}) try {
        DM()->UnsubscribeListener(l);
      } catch (const EAssertionFailed&) {
      }
    DataTest::TearDown();
  }
  std::vector<QString> Order() const {
    std::vector<QString> who;
    for (const Heard& h : Log) who.push_back(h.Who);
    return who;
  }

  std::vector<Heard> Log;
  TLogListener Core{QStringLiteral("core"), Log};
  TLogListener Tool{QStringLiteral("tool"), Log};
};

TEST_F(NotificationTest, CoreListenersHearFirstExceptOfARemoval) {
  const QString core = QStringLiteral("core"), tool = QStringLiteral("tool");
  const struct {
    std::function<void()> Raise;
    std::vector<QString> Order;
  } cases[] = {
      {[] { GetDataMan()->NotifyObjCreated(9, 1); }, {core, tool}},
      {[] { GetDataMan()->NotifyObjRemoved(9, 1); }, {tool, core}},
      {[] { GetDataMan()->NotifyObjObsoleteChanged(9, 1); }, {core, tool}},
      {[] { GetDataMan()->NotifyFactChanged(9, 1, 77); }, {core, tool}},
  };
  for (const auto& c : cases) {
    Log.clear();
    c.Raise();
    EXPECT_EQ(Order(), c.Order);
  }
  EXPECT_EQ(Log.back(), (Heard{tool, nkFactChanged, 9, 1, 77}));  // the fact key travels apart from the object key
}

TEST_F(NotificationTest, HeldNotificationsComeAtTheLastReleaseInRaisingOrder) {
  DM()->HoldNotifications();
  DM()->HoldNotifications();
  DM()->NotifyObjCreated(9, 1);
  DM()->NotifyObjObsoleteChanged(9, 2);
  DM()->NotifyFactChanged(9, 3, 30);
  DM()->ReleaseNotifications();
  EXPECT_TRUE(Log.empty());
  DM()->ReleaseNotifications();
  const QString c = QStringLiteral("core"), t = QStringLiteral("tool");
  const std::vector<Heard> expected{{c, 1, 9, 1, 0}, {t, 1, 9, 1, 0}, {c, 3, 9, 2, 0},
                                    {t, 3, 9, 2, 0}, {c, 4, 9, 3, 30}, {t, 4, 9, 3, 30}};
  EXPECT_EQ(Log, expected);
  EXPECT_EQ(DM()->QueuedNotifications(), 0u);
}

TEST_F(NotificationTest, ANotificationRaisedDuringDeliveryComesAfterIt) {
  CapturingObserver capture;
  QvgTrace()->SetActive(true);
  QvgTrace()->SetFlags(1u << tcDataSets);
  QvgTrace()->AddObserver(&capture);
  Core.OnObj = [&](int kind, int, int key) {
    if (kind == nkCreated && key == 1) GetDataMan()->NotifyObjCreated(9, 2);
  };
  DM()->NotifyObjCreated(9, 1);
  QvgTrace()->RemoveObserver(&capture);
  QvgTrace()->SetActive(false);

  const QString c = QStringLiteral("core"), t = QStringLiteral("tool");
  const std::vector<Heard> expected{{c, 1, 9, 1, 0}, {t, 1, 9, 1, 0}, {c, 1, 9, 2, 0}, {t, 1, 9, 2, 0}};
  EXPECT_EQ(Log, expected);
  EXPECT_EQ(capture.Lines().filter(QStringLiteral("Warning: Recursive call to SendNotifications")).size(), 1)
      << capture.Lines().join(QLatin1Char('\n')).toStdString();
}

TEST_F(NotificationTest, AListenerThatRaisesLosesOnlyTheCurrentNotification) {
  Core.OnObj = [](int, int, int key) {
    if (key == 1) throw std::runtime_error("listener failed");
  };
  DM()->HoldNotifications();
  DM()->NotifyObjCreated(9, 1);
  DM()->NotifyObjCreated(9, 2);
  EXPECT_THROW(DM()->ReleaseNotifications(), std::runtime_error);
  EXPECT_EQ(DM()->QueuedNotifications(), 1u);  // the second waits for the next delivery
  DM()->SendNotifications();
  EXPECT_EQ(Log.back(), (Heard{QStringLiteral("tool"), 1, 9, 2, 0}));
}

TEST_F(NotificationTest, MisuseFailsItsAssertionAndChangesNothing) {
  TLogListener stranger(QStringLiteral("stranger"), Log);
  bool during = false;
  const struct {
    std::function<void()> Misuse;
    const char* Text;
  } cases[] = {
      {[] { GetDataMan()->ReleaseNotifications(); }, "Assertion failure"},
      {[&] { DM()->SubscribeListener(&Tool); }, "Listener already subscribed"},
      {[&] { DM()->SubscribeListener(&Core); }, "Listener already subscribed as core listener"},
      {[&] { DM()->SubscribeCoreListener(&Tool); }, "Listener already subscribed as non-core listener"},
      {[&] { DM()->SubscribeCoreListener(&Core); }, "Listener already subscribed"},
      {[&] { DM()->UnsubscribeListener(&stranger); }, "Listener does not exist"},
  };
  for (const auto& c : cases) {
    try {
      c.Misuse();
      ADD_FAILURE() << "no assertion for " << c.Text;
    } catch (const EAssertionFailed& e) {
      EXPECT_TRUE(e.Message().startsWith(QString::fromLatin1(c.Text) + QStringLiteral(" ("))) << e.Message().toStdString();
    }
  }
  EXPECT_EQ(DM()->HoldCount(), 0);

  // Changing subscriptions from inside a delivery.
  std::vector<QString> texts;
  Tool.OnObj = [&](int, int, int) {
    if (during) return;
    during = true;
    for (const auto& change : std::vector<std::function<void()>>{
             [&] { DM()->SubscribeListener(&stranger); }, [&] { DM()->SubscribeCoreListener(&stranger); },
             [&] { DM()->UnsubscribeListener(&Core); }})
      try {
        change();
      } catch (const EAssertionFailed& e) {
        texts.push_back(e.Message().section(QStringLiteral(" ("), 0, 0));
      }
  };
  DM()->NotifyObjCreated(9, 5);
  const std::vector<QString> expected{QStringLiteral("SubscribeListener: SendNotifications in progress"),
                                      QStringLiteral("SubscribeCoreListener: SendNotifications in progress"),
                                      QStringLiteral("UnsubscribeListener: SendNotifications in progress")};
  EXPECT_EQ(texts, expected);

  // The subscriptions are as they were: core first, tool second, no stranger.
  Log.clear();
  Tool.OnObj = nullptr;
  DM()->NotifyObjCreated(9, 6);
  EXPECT_EQ(Order(), (std::vector<QString>{QStringLiteral("core"), QStringLiteral("tool")}));
}

}  // namespace
