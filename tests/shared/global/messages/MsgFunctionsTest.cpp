#include <gtest/gtest.h>

#include "shared/appforms/MsgTestSupport.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgMsgFunctions.h"

// With no handler installed every message function falls back to the
// standard message box.
TEST(MsgFunctionsWithoutHandler, FallBackToTheStandardBox) {
  ASSERT_EQ(InstalledMsgHandler(), nullptr);
  RecordingAnswerer answers;
  answers.Answers = {mrYes, mrNo, mrOk, mrCancel};

  EXPECT_EQ(qvMessageDlg(40865, mtWarning, {mbYes, mbNo}, CreateMsgDebug("U", "M", "A", true, "", ""), true), mrYes);
  EXPECT_EQ(qvMessageDlg(41301, mtConfirmation, {mbYes, mbNo}, nullptr, true, {125, 116}, {"3", "Cls"}), mrNo);
  EXPECT_EQ(qvMessageDlgText("ready text", mtInformation, {mbOK}, 0, nullptr), mrOk);
  EXPECT_EQ(qvShowException(EQvgException::CreateMsgID(40865, nullptr, true)), mrCancel);
  ASSERT_EQ(answers.Shown.size(), 4u);

  const ShownDialog& first = answers.Shown[0];
  EXPECT_EQ(first.Kind, "MessageDlg");
  EXPECT_EQ(first.Text, "qvMessageDlg: Messages not initialised cannot display error 40865.");
  EXPECT_EQ(first.DlgType, mtWarning);
  EXPECT_EQ(first.Buttons, (TMsgDlgButtons{mbYes, mbNo}));
  EXPECT_EQ(answers.Shown[1].Text, "qvMessageDlg: Messages not initialised cannot display error 41301.");
  EXPECT_EQ(answers.Shown[2].Text, "ready text");
  EXPECT_EQ(answers.Shown[2].DlgType, mtInformation);
  EXPECT_EQ(answers.Shown[3].Text, "MsgID: 40865");
  EXPECT_EQ(answers.Shown[3].DlgType, mtError);
  EXPECT_EQ(answers.Shown[3].Buttons, TMsgDlgButtons{mbOK});

  QString text;
  qvGetMessage(41280, true, {}, {}, text);
  EXPECT_EQ(text, "Message: 41280");
}

TEST(MsgDebug, CopyFromNothingAndAddUnique) {
  TQvgMsgDebug d(false, "u", "m", "a", "msg", "data");
  CopyMsgDebug(d, nullptr);
  EXPECT_TRUE(d.ClientError);
  EXPECT_TRUE(d.UnitName.isEmpty() && d.MethodName.isEmpty() && d.Area.isEmpty() && d.Message.isEmpty() &&
              d.Data.isEmpty());
  const TQvgMsgDebug src(false, "u", "m", "a", "msg", "data");
  CopyMsgDebug(d, &src);
  EXPECT_FALSE(d.ClientError);
  EXPECT_EQ(d.Data, "data");

  TQvgCtrlDebugInfoList list;
  EXPECT_EQ(list.AddUnique("ctrl class", "QLineEdit"), 0);
  EXPECT_EQ(list.AddUnique("ctrl class", "QLineEdit"), -1);
  EXPECT_EQ(list.AddUnique("ctrl class", "QWidget"), 1);
  EXPECT_EQ(list.Item(1).AsText(), "ctrl class=QWidget");
}
