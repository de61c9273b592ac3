// The frame framework: link filters and broadcasts between frames, the update
// requests over several controllers, and a controller's operation-button mask
// over the category class of a real server.
#include <QApplication>
#include <QFile>
#include <gtest/gtest.h>

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "src/app/ConfigLoomstead.h"
#include "src/data/RAdminObjList.h"
#include "src/data/RBuiltInKinds.h"
#include "src/data/RDataMan.h"
#include "src/shared/appforms/QvaMsgHandler.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgNQW.h"
#include "src/shared/global/VantorRegistry.h"
#include "src/toolkit/BaseFrame.h"
#include "src/toolkit/BaseMaint.h"
#include "src/toolkit/ListFrames.h"
#include "src/toolkit/Maint.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/ServerFixture.h"
#include "toolkit/FrameTestSupport.h"

namespace {

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

// A frame that records the events it receives; OnEvent runs inside HandleEvent.
class TRecordingFrame : public TListFrame {
 public:
  using TListFrame::TListFrame;
  void HandleEvent(TChangeEvent& event) override {
    Received.push_back(event.EventName);
    TBaseFrame::HandleEvent(event);
    if (OnEvent) OnEvent(event);
  }
  void ObjectChanged(TObjectChangeEvent& event) override { ObjKeys.push_back(event.ObjKey); }

  std::vector<QString> Received;
  std::vector<int> ObjKeys;
  std::function<void(TChangeEvent&)> OnEvent;
};

TEST(FrameLinks, FilterDecidesDeliveryPerLink) {
  struct Case {
    const char* filter;
    const char* eventName;
    bool delivered;
  };
  const Case cases[] = {
      {"tree;details", "details", true},  // the name occurs in the filter
      {"Details", "details", false},      // case-sensitive
      {"", "details", true},              // an empty filter takes everything
      {"tree", "", true},                 // an unnamed event reaches every link
      {"tree", "details", false},
  };
  for (const Case& c : cases) {
    TRecordingFrame source, receiver;
    source.LinkFrame(&receiver, QString::fromLatin1(c.filter));
    TChangeEvent event(&source, QString::fromLatin1(c.eventName));
    source.BroadcastEvent(event);
    EXPECT_EQ(receiver.Received.size(), c.delivered ? 1u : 0u) << c.filter << " / " << c.eventName;
  }
}

TEST(FrameLinks, EachLinkDeliversInOrderAndEventsReachTheirHandler) {
  TRecordingFrame source, a, b;
  std::vector<TRecordingFrame*> order;
  a.OnEvent = [&](TChangeEvent&) { order.push_back(&a); };
  b.OnEvent = [&](TChangeEvent&) { order.push_back(&b); };
  source.LinkFrame(&b);
  source.LinkFrame(&a);
  source.LinkFrame(&b);
  TObjectChangeEvent event(&source, 101, 0);
  source.BroadcastEvent(event);
  EXPECT_EQ(order, (std::vector<TRecordingFrame*>{&b, &a, &b}));
  EXPECT_EQ(b.ObjKeys, (std::vector<int>{101, 101}));
  EXPECT_FALSE(source.FBroadcasting);
  EXPECT_EQ(source.FCurrentEvent, nullptr);
}

TEST(FrameLinks, BroadcastFromInsideAReceiverOfTheSameFrameIsDropped) {
  TRecordingFrame source, receiver, next;
  source.LinkFrame(&receiver);
  receiver.LinkFrame(&next);
  int nested = 0;
  receiver.OnEvent = [&](TChangeEvent& e) {
    if (nested++ > 3) return;  // stops a loop if the guard fails
    EXPECT_EQ(source.FCurrentEvent, &e);
    TObjectChangeEvent again(&source, 2, 0);
    source.BroadcastEvent(again);  // same frame: dropped
    TObjectChangeEvent on(&receiver, 3, 0);
    receiver.BroadcastEvent(on);  // passed on from its own frame: delivered
  };
  TObjectChangeEvent event(&source, 1, 0);
  source.BroadcastEvent(event);
  EXPECT_EQ(receiver.ObjKeys, (std::vector<int>{1}));
  EXPECT_EQ(next.ObjKeys, (std::vector<int>{3}));
  // The guard is released: the next broadcast is delivered again.
  TObjectChangeEvent later(&source, 4, 0);
  source.BroadcastEvent(later);
  EXPECT_EQ(receiver.ObjKeys, (std::vector<int>{1, 4}));
}

TEST(FrameLinks, AFreedLinkedFrameIsSkipped) {
  TRecordingFrame source;
  auto gone = std::make_unique<TRecordingFrame>();
  source.LinkFrame(gone.get());
  gone.reset();
  TChangeEvent event(&source);
  source.BroadcastEvent(event);
  SUCCEED();
}

TEST(FrameUpdates, BeginUpdatesStopsAtTheFirstRefusal) {
  TListFrame frame;
  EXPECT_EQ(frame.BeginUpdates(170, 101), 0);  // no controllers
  EXPECT_FALSE(frame.StartUpdate(170, 101));

  TScriptedController refuses(0), grants(1);
  frame.Controllers = {&refuses, &grants};
  EXPECT_EQ(frame.BeginUpdates(170, 101), 0);
  EXPECT_EQ(refuses.Asked, 1);
  EXPECT_EQ(grants.Asked, 0);

  TScriptedController first(1), second(1);
  frame.Controllers = {&first, &second};
  EXPECT_EQ(frame.BeginUpdates(170, 101), 1);
  EXPECT_EQ(second.Asked, 1);
}

TEST(FrameUpdates, AnUnlockedControllerOffersExitAndRefreshAndCopyInAnEdit) {
  TForm form;
  auto* edit = new TEdit(&form);
  auto* tree = new TTreeView(&form);
  form.show();
  TTestController controller;
  controller.Owner = &form;
  tree->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(controller.OpButtonsMask(), 768);
  edit->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(form.ActiveControl(), edit);
  EXPECT_EQ(controller.OpButtonsMask(), 776);
}

constexpr int CategoryClass = 170, CategoryNameFact = 992, SystemCategory = 1, General = 101;

class FrameServerTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() {
    StartServer({});
    if (HasFatalFailure()) return;
    // The categories get an obsolete-date fact, and the system category is obsolete.
    ExecOnDb(FServer->DbFile(),
             "INSERT INTO objects(class_key, object_key, last_update) VALUES (2, 9705, 46000.5);"
             "INSERT INTO object_values(class_key, object_key, attr, value) VALUES"
             " (2, 9705, 20001, 'CategoryObsoleteDate'), (2, 9705, 20002, 'Obsolete Date'), (2, 9705, 20003, 9),"
             " (2, 9705, 20014, 170), (2, 9705, 20015, 3), (1, 170, 10010, 9705), (170, 1, 9705, 45000);");
  }

  void SetUp() override { OpenMainWindow(); }
  void TearDown() override { CloseMainWindow(); }
};

TEST_F(FrameServerTest, ControllerOverTheCategoriesThroughLockAndFocus) {
  TForm form;
  auto* edit = new TEdit(&form);
  auto* tree = new TTreeView(&form);
  form.show();
  QApplication::setActiveWindow(&form);
  TTestController controller;
  TRDataMan* dm = GetDataMan();
  controller.Bind(dm->GetObjList(CategoryClass), &form);
  EXPECT_EQ(controller.ClassKey(), CategoryClass);
  EXPECT_EQ(controller.NameFact, CategoryNameFact);
  ASSERT_TRUE(dm->IsObsolete(CategoryClass, SystemCategory));
  ASSERT_TRUE(dm->IsSystemObject(CategoryClass, SystemCategory, true));

  TListFrame frame;
  frame.Initialise({&controller}, &form);
  EXPECT_FALSE(controller.Locked);
  EXPECT_FALSE(frame.StartUpdate(CategoryClass, General));  // not locked: nothing asked

  frame.LockRequested();
  ASSERT_TRUE(controller.Locked);
  EXPECT_EQ(controller.UpdateClass, CategoryClass);
  EXPECT_TRUE(dm->IsClassLocked(CategoryClass));

  const auto maskOf = [&](int objKey, QWidget* focus) {
    controller.ObjKey = objKey;
    focus->setFocus();
    QApplication::processEvents();
    return controller.OpButtonsMask();
  };
  EXPECT_EQ(maskOf(0, tree), 770);                  // no current object
  EXPECT_EQ(maskOf(SystemCategory, tree), 770);     // obsolete, unchanged, system: 802 without 32
  EXPECT_EQ(maskOf(General, tree), 938);            // current, unchanged
  EXPECT_EQ(maskOf(General, edit), 958);
  controller.LabelEditing = true;
  EXPECT_EQ(maskOf(General, tree), 958);            // a label being edited is not the tree
  controller.LabelEditing = false;

  // Object requests: a new object needs no lock, an unknown negative key is refused.
  EXPECT_EQ(controller.BeginUpdates(CategoryClass, 0), 1);
  EXPECT_EQ(controller.BeginUpdates(CategoryClass, NewObjectKey), 1);
  EXPECT_EQ(controller.BeginUpdates(CategoryClass, -5), 0);
  EXPECT_EQ(frame.BeginUpdates(CategoryClass, General), 1);
  EXPECT_EQ(controller.UpdateObj, General);
  EXPECT_EQ(controller.UpdateLastUpdate, dm->GetObjectLastUpdate(CategoryClass, General));
}

TEST_F(FrameServerTest, ValidateChangesWritesThePendingControl) {
  TForm form;
  auto* edit = new TEdit(&form);
  form.show();
  QApplication::setActiveWindow(&form);
  edit->setFocus();
  QApplication::processEvents();
  TTestController controller;
  controller.Bind(GetDataMan()->GetObjList(CategoryClass), &form);

  std::vector<QWidget*> written;
  bool accept = false;
  const auto writer = [&](QWidget* control) {
    written.push_back(control);
    return accept;
  };
  controller.ObjKey = 9999;  // no such object: nothing to validate
  controller.PendingTag = 7;
  EXPECT_TRUE(controller.ValidateChanges(writer));
  EXPECT_TRUE(written.empty());

  controller.ObjKey = General;
  EXPECT_FALSE(controller.ValidateChanges(writer));  // refused: stays pending
  EXPECT_EQ(controller.PendingTag, 7);
  accept = true;
  EXPECT_TRUE(controller.ValidateChanges(writer));
  EXPECT_EQ(controller.PendingTag, 0);
  EXPECT_EQ(written, (std::vector<QWidget*>{edit, edit}));
}

TEST_F(FrameServerTest, ANewerServerCopyStopsTheRequestsAndReloadsWithAWarning) {
  TListFrame frame;
  TScriptedController first(1), newer(2), last(1);
  frame.Controllers = {&first, &newer, &last};
  EXPECT_EQ(frame.BeginUpdates(CategoryClass, General), 2);
  EXPECT_EQ(last.Asked, 0);
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_TRUE(Shown[0].contains(QStringLiteral("changed by another user"))) << Shown[0].toStdString();

  frame.ReloadObject(CategoryClass, SystemCategory, true);  // the obsolete one
  ASSERT_EQ(Shown.size(), 2u);
  EXPECT_TRUE(Shown[1].contains(QStringLiteral("made obsolete"))) << Shown[1].toStdString();
}

}  // namespace
