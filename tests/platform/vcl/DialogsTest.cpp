// The dialog seam beyond the test answerer: every message box leaves a line
// on standard error, and on a display nobody sees nothing waits for a click.
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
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

// Esc on a message box shown for real answers Cancel where it has one, else
// No, else OK: an OK and Help box closes as by its OK (slip: Esc did nothing
// there and the box waited for a click). The key goes to the box once its
// loop runs; a box Esc left open is closed with its first button and counted.
TEST(MessageBoxKeys, EscAnswersCancelElseNoElseOk) {
  const struct {
    TMsgDlgButtons Buttons;
    int Answer;
    const char* Name;
  } cases[] = {
      {{mbOK}, mrOk, "OK"},
      {{mbOK, mbHelp}, mrOk, "OK Help"},
      {{mbOK, mbCancel}, mrCancel, "OK Cancel"},
      {{mbYes, mbNo}, mrNo, "Yes No"},
      {{mbYes, mbNo, mbCancel}, mrCancel, "Yes No Cancel"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    bool leftOpen = false;
    QTimer::singleShot(0, [&] {
      QPointer<QWidget> box = QApplication::activeModalWidget();
      ASSERT_FALSE(box.isNull());
      QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(box->focusWidget() ? box->focusWidget() : box.data(), &esc);
      QTimer::singleShot(0, [&leftOpen, box] {
        if (box && box->isVisible()) {
          leftOpen = true;
          if (auto* first = box->findChild<QPushButton*>()) first->click();
        }
      });
    });
    EXPECT_EQ(MessageDlg(QStringLiteral("Read this."), mtInformation, c.Buttons, 0), c.Answer);
    QApplication::processEvents();  // the check after the key, while leftOpen is still this case's
    EXPECT_FALSE(leftOpen);
  }
}
