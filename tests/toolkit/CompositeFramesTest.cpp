// Composite frames against a real server: the list-details pairs and their
// forwarding, the OK/Cancel strip over modal copies, the message search
// panel's fixed searches (checked in the server's call log), the message
// picker in a frame dialog, and a small frame tool over the categories.
#include <QApplication>
#include <QPointer>
#include <gtest/gtest.h>

#include "platform/vcl/Forms.h"
#include "src/app/ConfigLoomstead.h"
#include "src/comm/QvcObjectDataRPCs.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgNQW.h"
#include "src/toolkit/MessagePicker.h"
#include "support/MainWindowEnvironment.h"
#include "support/Screenshots.h"
#include "toolkit/TestFrameTool.h"

namespace {

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

constexpr int MessageClass = 50, GroupClass = 168, CategoryClass = 170;
constexpr int MessageTextFact = 194, GroupNameFact = 900, General = 101;
// Seeded groups by message number range, and messages the tests find.
constexpr int DataGroup = 101, ToolGroup = 102;
constexpr int Digits = 40700, NoneFoundMessage = 41516;

// The first message of a search handle's rows, 0 for none.
int FirstMessage(int handle) {
  if (!handle) return 0;
  TQvcRPC_GetSearchData rows(GetDataMan()->Connection, handle, MessageClass, 2);
  rows.AddFact(905);
  rows.Call();
  return rows.Succeeded() ? rows.ObjKeys.toList().value(0).toInt() : 0;
}

// Records what reaches it; ValidateChanges and CanClose answer Agrees.
class TRecordingFrame : public TListFrame {
 public:
  explicit TRecordingFrame(QObject* owner = nullptr) : TListFrame(owner) { resize(120, 90); }
  void ObjectChanged(TObjectChangeEvent& event) override { ObjKeys.push_back(event.ObjKey); }
  bool ValidateChanges() override { return Note("ValidateChanges"); }
  bool CanClose() override { return Note("CanClose"); }
  void New() override { Note("New"); }
  void CommitComplete() override { Note("CommitComplete"); }
  void RefreshDisplay() override { Note("RefreshDisplay"); }

  bool Note(const char* what) {
    Calls << objectName() + QLatin1Char('.') + QLatin1String(what);
    return Agrees;
  }

  bool Agrees = true;
  std::vector<int> ObjKeys;
  static inline QStringList Calls;
};

TFrameClass Recorder(const char* name) {
  return [name](QWidget* owner) -> TBaseFrame* {
    auto* frame = new TRecordingFrame(owner);
    frame->setObjectName(QLatin1String(name));
    return frame;
  };
}

// A list-details pair of recorders.
class TRecordingPair : public TListDetailsFrame {
 public:
  using TListDetailsFrame::TListDetailsFrame;
  void Initialise(const QList<TFrameController*>& controllers, QWidget* owner) override {
    TBaseFrame::Initialise(controllers, owner);
    CreateFrames(Controllers, Recorder("list"), Recorder("details"), true, false);
  }
};

class TRecordingIconPair : public TIconListDetailsFrame {
 public:
  using TIconListDetailsFrame::TIconListDetailsFrame;
  void Initialise(const QList<TFrameController*>& controllers, QWidget* owner) override {
    TBaseFrame::Initialise(controllers, owner);
    CreateFrames(Controllers, Recorder("icons"), FrameClassOf<TRecordingPair>(), true, false);
  }
};

// The message list and details as the Message Tool will give them: the
// messages (the last controller) by key text, the key text in the details;
// a found message is selected.
class TMessageTree : public TTestTreeFrame {
 public:
  using TTestTreeFrame::TTestTreeFrame;
  void AfterInitialise() override { CurrentIndex = Controllers.size() - 1; }
  // A search's handle names the messages found; the first is selected.
  void ObjectChanged(TObjectChangeEvent& event) override {
    if (TTreeNode* node = FindNode(MessageClass, FirstMessage(event.ObjKey))) {
      GetCurrentTree()->SetSelected(node);
      node->MakeVisible();
    }
  }
};

class TMessageDetails : public TTestNameDetailsFrame {
 public:
  using TTestNameDetailsFrame::TTestNameDetailsFrame;
  void AfterInitialise() override {
    CurrentIndex = Controllers.size() - 1;
    TTestNameDetailsFrame::AfterInitialise();
  }
};

class TTestMessageListDetails : public TListDetailsFrame {
 public:
  using TListDetailsFrame::TListDetailsFrame;
  void Initialise(const QList<TFrameController*>& controllers, QWidget* owner) override {
    TBaseFrame::Initialise(controllers, owner);
    CreateFrames(Controllers, FrameClassOf<TMessageTree>(), FrameClassOf<TMessageDetails>(), true, false);
  }
  // The tree selects what the search found and tells the details.
  void ObjectChanged(TObjectChangeEvent& event) override { ListFrame->HandleEvent(event); }
};

// The first frame of class T under root (the frames have no meta-object, so findChild cannot tell them apart).
template <class T>
T* FindFrame(QWidget* root) {
  for (QWidget* w : root->findChildren<QWidget*>())
    if (auto* frame = dynamic_cast<T*>(w)) return frame;
  return nullptr;
}

class CompositeTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() { StartServer({}); }

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OpenMainWindow());
    SetMessageListDetailsFrameClass(FrameClassOf<TTestMessageListDetails>());
    TRecordingFrame::Calls.clear();
  }

  void TearDown() override {
    SetMessageListDetailsFrameClass({});
    CloseMainWindow();
  }

  // A frame dialog's showing goes to OnModal; every other dialog is noted and answered OK.
  int Answer(const DialogRequest& r) override {
    if (dynamic_cast<TfrmFrameMaint*>(r.Dialog)) return OnModal ? OnModal(r) : int(mrCancel);
    Shown << r.Text;
    return int(mrOk);
  }

  // The group and message controllers of a picker, bound on owner.
  void BindPickerControllers(QWidget* owner) {
    Groups.Bind(Window->GetAdminList(GroupClass), owner);
    Messages.Bind(Window->GetAdminList(MessageClass), owner);
  }
  QList<TFrameController*> PickerControllers() { return {&Groups, &Messages}; }
  // A search panel on form whose finds reach found.
  TMessageSearchFrame* SearchPanel(TForm& form, TRecordingFrame& found) {
    BindPickerControllers(&form);
    auto* search = new TMessageSearchFrame(&form);
    search->Initialise(PickerControllers(), &form);
    search->LinkFrame(&found);
    return search;
  }

  // The fixed searches sent since mark.
  QStringList Searches(qsizetype mark) const {
    return FServer->CallLog().mid(mark).filter(QRegularExpression(QStringLiteral("^KPL_ExecSearch ")));
  }

  std::function<int(const DialogRequest&)> OnModal;
  TTestNameController Groups, Messages;
};

TEST_F(CompositeTest, MessageSearchRunsTheFixedSearchOfItsKind) {
  TForm form;
  TRecordingFrame found;
  TMessageSearchFrame* search = SearchPanel(form, found);

  // Sorted: the empty entry (no group) first and chosen.
  QStringList groups;
  for (int i = 0; i < search->cmbSearchGroup->Items().Count(); ++i) groups << search->cmbSearchGroup->Items().Strings(i);
  EXPECT_EQ(groups, (QStringList{"", "Business Rule Messages", "Connection and Data", "Customer Notices", "Reports",
                                 "System Messages", "Tool Messages", "Unused Messages"}));
  EXPECT_EQ(search->cmbSearchGroup->ItemIndex(), 0);

  struct Case {
    int Group;
    bool ById;
    const char* Value;
    const char* Sent;  // search key, count, parameter keys and values (with the spare null) as the call log shows them
    int Found;
  };
  const Case cases[] = {
      {0, false, "123", R"( 2=4 3=1 4=[4] 5=["%123%","RES_NULL"])", Digits},
      {DataGroup, false, "123", R"( 2=5 3=2 4=[4,168] 5=["%123%","101","RES_NULL"])", Digits},
      {ToolGroup, false, "123", R"( 2=5 3=2 4=[4,168] 5=["%123%","102","RES_NULL"])", 0},
      {0, true, "RJ-41516", R"( 2=6 3=1 4=[4] 5=["RJ-41516","RES_NULL"])", NoneFoundMessage},
      {ToolGroup, true, "RJ-41516", R"( 2=7 3=2 4=[4,168] 5=["RJ-41516","102","RES_NULL"])", NoneFoundMessage},
      {DataGroup, true, "RJ-41516", R"( 2=7 3=2 4=[4,168] 5=["RJ-41516","101","RES_NULL"])", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Sent);
    search->btnClear->Click();
    found.ObjKeys.clear();
    Shown.clear();
    search->cmbSearchGroup->SetItemIndex(search->cmbSearchGroup->Items().IndexOfObject(c.Group));
    (c.ById ? search->EdtSearchMessageId : search->edtSearchMessageText)->SetText(QString::fromLatin1(c.Value));
    const qsizetype mark = FServer->CallLog().size();
    search->btnApply->Click();
    const QStringList sent = Searches(mark);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].contains(QLatin1String(c.Sent))) << sent[0].toStdString();
    if (c.Found) {
      // The event carries the search's handle; its first row is the message.
      ASSERT_EQ(found.ObjKeys.size(), 1u);
      EXPECT_EQ(FirstMessage(found.ObjKeys[0]), c.Found);
      EXPECT_TRUE(Shown.empty());
    } else {
      EXPECT_TRUE(found.ObjKeys.empty());
      ASSERT_EQ(Shown.size(), 1u);
      EXPECT_TRUE(Shown[0].contains(QStringLiteral("No Message was found."))) << Shown[0].toStdString();
    }
  }
}

TEST_F(CompositeTest, IdAndTextGreyEachOtherAndClearRestoresBoth) {
  TForm form;
  TRecordingFrame found;
  TMessageSearchFrame* search = SearchPanel(form, found);
  TEdit* id = search->EdtSearchMessageId;
  TEdit* text = search->edtSearchMessageText;
  const QColor window = QApplication::palette().color(QPalette::Base);
  const auto editable = [](TEdit* e) { return e->isEnabled(); };
  const auto colour = [](TEdit* e) { return e->palette().color(QPalette::Base); };

  text->SetText(QStringLiteral("half typed"));
  id->SetText(QStringLiteral("RJ-4"));
  EXPECT_TRUE(search->FSearchById);
  EXPECT_TRUE(text->Text().isEmpty());
  EXPECT_FALSE(editable(text));
  EXPECT_NE(colour(text), window);

  id->SetText(QString());
  EXPECT_FALSE(search->FSearchById);
  EXPECT_TRUE(editable(text));
  EXPECT_EQ(colour(text), window);

  text->SetText(QStringLiteral("123"));
  EXPECT_FALSE(editable(id));
  EXPECT_FALSE(search->FSearchById);

  search->cmbSearchGroup->SetItemIndex(2);
  search->btnClear->Click();
  EXPECT_EQ(found.ObjKeys, std::vector<int>{0});
  for (TEdit* e : {id, text}) {
    EXPECT_TRUE(editable(e));
    EXPECT_EQ(colour(e), window);
    EXPECT_TRUE(e->Text().isEmpty());
  }
  EXPECT_EQ(search->cmbSearchGroup->ItemIndex(), 0);
  EXPECT_FALSE(search->FSearchById);
}

TEST_F(CompositeTest, OkKeepsAndCancelDropsTheModalCopiesOfEveryClass) {
  TRDataMan* dm = GetDataMan();
  for (const bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    TForm form;
    BindPickerControllers(&form);
    auto* strip = new TModalButtonsFrame(&form);
    strip->Initialise(PickerControllers(), &form);
    EXPECT_EQ(strip->height(), 41);

    // A new group and an edited message, both modal copies.
    const int group = dm->SetModalObject(GroupClass, 0);
    ASSERT_GT(group, 0);
    ASSERT_TRUE(dm->SetObjStrVal(GroupClass, group, GroupNameFact, QStringLiteral("Picked")));
    QString before, after;
    ASSERT_EQ(dm->SetModalObject(MessageClass, Digits), Digits);
    dm->GetObjStrVal(MessageClass, Digits, MessageTextFact, before);
    ASSERT_TRUE(dm->SetObjStrVal(MessageClass, Digits, MessageTextFact, QStringLiteral("Changed")));
    Messages.PendingTag = MessageTextFact;

    (ok ? strip->btnOk : strip->btnCancel)->Click();
    dm->GetObjStrVal(MessageClass, Digits, MessageTextFact, after);
    EXPECT_EQ(dm->ObjNotFound(GroupClass, group), !ok);
    EXPECT_EQ(after, ok ? QStringLiteral("Changed") : before);
    EXPECT_EQ(Messages.PendingTag, ok ? MessageTextFact : 0);
    // What OK kept is taken back for the next case.
    dm->CancelObject(GroupClass, group, false);
    dm->CancelObject(MessageClass, Digits, false);
    Messages.PendingTag = 0;
  }
}

// A frame dialog over a stored message edited under the controller's own
// lock (no modal copy): Cancel takes the edit and the lock back, so the next
// Save stores nothing of it. Slip: Cancel dropping only modal copies.
TEST_F(CompositeTest, CancelTakesBackAnEditMadeUnderTheControllersOwnLock) {
  TRDataMan* dm = GetDataMan();
  QString before;
  ASSERT_TRUE(dm->GetFullObject(MessageClass, Digits, false, false));
  dm->GetObjStrVal(MessageClass, Digits, MessageTextFact, before);
  ASSERT_FALSE(before.isEmpty());
  TForm form;
  BindPickerControllers(&form);
  auto* strip = new TModalButtonsFrame(&form);
  strip->Initialise(PickerControllers(), &form);
  Messages.Locked = true;  // the dialog's lock button
  Messages.ObjKey = Digits;
  ASSERT_TRUE(Messages.StartUpdate(MessageClass, Digits));
  ASSERT_TRUE(Messages.SetObjectValue(MessageTextFact, QStringLiteral("Typed in the dialog"), 0, 0));
  ASSERT_TRUE(dm->IsModified(MessageClass, Digits));

  strip->btnCancel->Click();
  QString after;
  dm->GetObjStrVal(MessageClass, Digits, MessageTextFact, after);
  EXPECT_EQ(after, before);
  EXPECT_FALSE(dm->IsModified(MessageClass, Digits));
  EXPECT_FALSE(dm->IsLocked(MessageClass, Digits));
  const qsizetype mark = FServer->CallLog().size();
  Window->Commit();
  EXPECT_TRUE(FServer->CallLog().mid(mark).filter(QRegularExpression(QStringLiteral("^KVO_Define"))).isEmpty())
      << FServer->CallLog().mid(mark).join(u'\n').toStdString();
}

TEST_F(CompositeTest, AListDetailsPairAsksTheDetailsFirstAndReportsOnce) {
  TForm form;
  Groups.Bind(Window->GetAdminList(GroupClass), &form);
  Groups.ObjKey = DataGroup;
  auto* pair = new TRecordingPair(&form);
  pair->Initialise({&Groups}, &form);
  auto* list = dynamic_cast<TRecordingFrame*>(pair->ListFrame.data());
  auto* details = dynamic_cast<TRecordingFrame*>(pair->DetailsFrame.data());
  ASSERT_TRUE(list && details);
  EXPECT_EQ(pair->size(), QSize(120 + 3 + 120, 90));  // side by side with the splitter between

  // Each part receives the other's events.
  TObjectChangeEvent fromList(list, 7, 0), fromDetails(details, 8, 0);
  list->BroadcastEvent(fromList);
  details->BroadcastEvent(fromDetails);
  EXPECT_EQ(details->ObjKeys, std::vector<int>{7});
  EXPECT_EQ(list->ObjKeys, std::vector<int>{8});

  EXPECT_TRUE(pair->ValidateChanges());
  EXPECT_EQ(TRecordingFrame::Calls, (QStringList{"details.ValidateChanges", "list.ValidateChanges"}));

  TRecordingFrame::Calls.clear();
  details->Agrees = false;
  Groups.LastError = 1;
  EXPECT_FALSE(pair->ValidateChanges());
  EXPECT_FALSE(pair->CanClose());
  EXPECT_EQ(TRecordingFrame::Calls, (QStringList{"details.ValidateChanges", "details.CanClose"}));
  EXPECT_EQ(Shown, QStringList{QStringLiteral("A name is needed.")});

  TRecordingFrame::Calls.clear();
  pair->New();
  pair->RefreshDisplay();
  EXPECT_EQ(TRecordingFrame::Calls, (QStringList{"list.New", "list.RefreshDisplay", "details.RefreshDisplay"}));

  // The owner may free a part before the pair; the pair then frees only the other.
  QPointer<TBaseFrame> detailsLeft(details);
  delete list;
  delete pair;
  EXPECT_TRUE(detailsLeft.isNull());
}

TEST_F(CompositeTest, AnIconListPairSendsCommandsToTheInnerPairAndCommitsToBoth) {
  TForm form;
  auto* frame = new TRecordingIconPair(&form);
  frame->Initialise({}, &form);
  frame->New();
  EXPECT_EQ(TRecordingFrame::Calls, QStringList{"list.New"});

  TRecordingFrame::Calls.clear();
  frame->CommitComplete();
  EXPECT_EQ(TRecordingFrame::Calls, (QStringList{"icons.CommitComplete", "list.CommitComplete"}));

  TRecordingFrame::Calls.clear();
  EXPECT_TRUE(frame->ValidateChanges());  // the inner pair alone: details, then its list
  EXPECT_EQ(TRecordingFrame::Calls, (QStringList{"details.ValidateChanges", "list.ValidateChanges"}));
}

TEST_F(CompositeTest, AFrameToolOfAListAndDetailsKeepsThemInStep) {
  int objKey = 0;
  auto* tool = new TfrmTestFrameTool(Window.get(), CategoryClass, 0, objKey);
  tool->show();
  QApplication::setActiveWindow(tool);
  TTestCategoryFrame* frame = tool->Frame();
  ASSERT_TRUE(frame);
  auto* tree = dynamic_cast<TTestTreeFrame*>(frame->ListFrame.data());
  auto* details = dynamic_cast<TTestNameDetailsFrame*>(frame->DetailsFrame.data());
  ASSERT_TRUE(tree && details);

  // The tree tells the details which category is current.
  TTreeNode* general = tree->FindNode(CategoryClass, General);
  ASSERT_TRUE(general);
  tree->GetCurrentTree()->SetSelected(general);
  EXPECT_EQ(details->edtName->Text(), QStringLiteral("General"));

  // A name written in the details renames the node.
  tool->LockRequested();
  details->edtName->setFocus();
  QApplication::processEvents();
  details->edtName->SetText(QStringLiteral("General Ledger"));
  EXPECT_TRUE(tool->ValidateChanges());
  EXPECT_EQ(general->Text(), QStringLiteral("General Ledger"));
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("composite-frame-tool.png"))));
  delete tool;
}

TEST_F(CompositeTest, ThePickerInAMessageDialogHandsBackTheFoundMessage) {
  int objKey = 0;
  auto* tool = new TfrmTestFrameTool(Window.get(), CategoryClass, 0, objKey);
  auto* dialog = new TfrmFrameMaintDlg(tool, QStringLiteral("Message"));
  dialog->SetCaption(QStringLiteral("Select Message"));
  BindPickerControllers(dialog);
  for (TFrameController* c : PickerControllers()) c->ModalMode = true;
  dialog->SetupFrame(FrameClassOf<TMessageDlgFrame>(), PickerControllers());
  dialog->resize(640, 520);

  OnModal = [&](const DialogRequest& r) {
    EXPECT_EQ(r.Dialog, dialog);
    auto* search = FindFrame<TMessageSearchFrame>(dialog);
    auto* strip = FindFrame<TModalButtonsFrame>(dialog);
    auto* messages = FindFrame<TTestMessageListDetails>(dialog);
    if (!search || !strip || !messages) return int(mrCancel);
    dialog->show();
    QApplication::processEvents();
    // The search above the messages, OK and Cancel below them.
    const auto top = [&](QWidget* w) { return w->mapTo(dialog, QPoint()).y(); };
    EXPECT_LT(top(search), top(messages));
    EXPECT_LT(top(messages), top(strip));
    search->edtSearchMessageText->SetText(QStringLiteral("123"));
    search->btnApply->Click();
    QApplication::processEvents();
    EXPECT_TRUE(dialog->grab().save(ScreenshotPath(QStringLiteral("composite-message-picker.png"))));
    strip->btnOk->Click();
    dialog->hide();
    return int(mrOk);
  };
  EXPECT_EQ(dialog->ShowModal(), int(mrOk));
  EXPECT_EQ(Messages.ObjKey, Digits);
  EXPECT_TRUE(Shown.empty()) << Shown.front().toStdString();
  delete dialog;
  delete tool;
}

}  // namespace
