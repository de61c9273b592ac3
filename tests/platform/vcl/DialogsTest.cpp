// The dialog seam beyond the test answerer: every message box leaves a line
// on standard error, and on a display nobody sees nothing waits for a click.
#include <QDialog>
#include <QPushButton>
#include <gtest/gtest.h>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "support/AppTestEnvironment.h"
#include "support/StderrCapture.h"

namespace {

// A message box as the program's own message dialog presents itself.
struct NumberedBox : QDialog {
  NumberedBox(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int msgNo) {
    setWindowTitle(QStringLiteral("Error"));
    setProperty("vclText", text);
    setProperty("vclDlgType", int(type));
    setProperty("vclButtons", buttons.Bits());
    setProperty("vclMsgNo", msgNo);
  }
};

class UnseenDisplay : public ::testing::Test {
 protected:
  void SetUp() override { qputenv("LOOMSTEAD_UNSEEN_DISPLAY", "1"); }
  void TearDown() override { qunsetenv("LOOMSTEAD_UNSEEN_DISPLAY"); }
};

}  // namespace

TEST(DialogLogTest, EveryMessageBoxIsOneLineOnStandardErrorWithItsNumber) {
  vcl::SetDialogAnswerer([](const DialogRequest&) { return int(mrOk); });
  StderrCapture err;
  MessageDlg(QStringLiteral("Disk full."), mtWarning, {mbOK}, 0);
  MessageDlg(QStringLiteral("Error: Invalid Name."), mtError, {mbOK}, 0);  // not "Error: Error: "
  NumberedBox numbered(QStringLiteral("The settings file\r\ncx.ini\r\n\r\nwas not found."), mtError, {mbAbort}, 41466);
  vcl::ShowModal(&numbered);
  QDialog plain;  // not a message box: nothing to log
  plain.setWindowTitle(QStringLiteral("Login"));
  vcl::ShowModal(&plain);
  vcl::SetDialogAnswerer(nullptr);
  const QString program = QString::fromLocal8Bit(program_invocation_short_name);
  EXPECT_EQ(err.Text(), program + ": Warning: Disk full.\n" + program + ": Error: Invalid Name.\n" + program +
                            ": Error 41466: The settings file cx.ini was not found.\n");
}

TEST_F(UnseenDisplay, AMessageBoxAnswersWithItsDefaultButtonAtOnce) {
  const struct {
    TMsgDlgButtons Buttons;
    int Answer;
    const char* Said;
  } cases[] = {
      {{mbYes, mbNo}, mrYes, "Yes"},          {{mbOK, mbCancel}, mrOk, "OK"},
      {{mbCancel, mbOK, mbYes}, mrYes, "Yes"}, {{mbAbort}, mrAbort, "Abort"},
      {{mbNo, mbCancel}, mrNo, "No"},          {{mbRetry, mbIgnore, mbHelp}, mrRetry, "Retry"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Said);
    StderrCapture err;
    EXPECT_EQ(MessageDlg(QStringLiteral("Go on?"), mtConfirmation, c.Buttons, 0), c.Answer);
    NumberedBox box(QStringLiteral("Go on?"), mtConfirmation, c.Buttons, 40415);
    EXPECT_EQ(vcl::ShowModal(&box), c.Answer);
    const QString said = QStringLiteral("nobody sees this display: answered %1\n").arg(QLatin1String(c.Said));
    EXPECT_EQ(err.Text().count(said), 2) << err.Text().toStdString();
  }
}

TEST_F(UnseenDisplay, AnyOtherModalDialogIsCancelledAndATestAnswererStillAnswers) {
  StderrCapture err;
  TForm form;
  form.SetCaption(QStringLiteral("&Login"));
  EXPECT_EQ(form.ShowModal(), mrCancel);
  EXPECT_TRUE(err.Text().contains(QStringLiteral("the dialog \"Login\" is cancelled"))) << err.Text().toStdString();

  vcl::SetDialogAnswerer([](const DialogRequest&) { return int(mrNo); });
  EXPECT_EQ(MessageDlg(QStringLiteral("Go on?"), mtConfirmation, {mbYes, mbNo}, 0), mrNo);
  EXPECT_EQ(form.ShowModal(), mrNo);
  vcl::SetDialogAnswerer(nullptr);
}
