#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QKeyEvent>
#include <QSplitter>
#include <gtest/gtest.h>

#include "support/Screenshots.h"
#include "support/StderrCapture.h"

#include "shared/appforms/MsgTestSupport.h"
#include "src/shared/appforms/QvaMsgDlg.h"
#include "src/shared/appforms/QvaMsgDlgHelp.h"
#include "src/shared/appforms/QvaMsgHandler.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgResStrings.h"
#include "src/shared/global/VantorRegistry.h"

namespace {

class MsgDlg : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGlobals();
    ResetMessageLibraries();
    FHandler = std::make_unique<TQvaMsgHandler>();
  }
  void TearDown() override {
    FHandler.reset();
    ResetGlobals();
  }
  static QString Text(int msgNo) { return LoadResourceString(msgNo, false, false); }
  std::unique_ptr<TQvaMsgHandler> FHandler;
};

}  // namespace

TEST_F(MsgDlg, ButtonsInOrderWithHelpOnlyForNumbers) {
  auto numbered = TQvaMsgDlg::Create("Unexpected", mtError, {mbOK}, 41280);
  auto ready = TQvaMsgDlg::Create("Ready", mtError, {mbOK}, -256);
  auto many = TQvaMsgDlg::Create("Choose", mtConfirmation, {mbHelp, mbCancel, mbNo, mbYes, mbYesToAll, mbNoToAll}, 0);
  auto names = [](const TQvaMsgDlg& d) {
    QStringList n;
    for (QPushButton* b : d.ButtonList()) n << b->objectName();
    return n;
  };
  EXPECT_EQ(names(*numbered), (QStringList{"OK", "Help"}));
  EXPECT_EQ(names(*ready), QStringList{"OK"});
  EXPECT_EQ(names(*many), (QStringList{"Yes", "No", "Cancel", "NoToAll", "YesToAll", "Help"}));
  // Left to right, one row, centred, captions from the catalogue.
  const auto& buttons = many->ButtonList();
  for (size_t i = 1; i < buttons.size(); ++i) {
    EXPECT_GT(buttons[i]->x(), buttons[i - 1]->x());
    EXPECT_EQ(buttons[i]->y(), buttons[0]->y());
    EXPECT_EQ(buttons[i]->width(), buttons[0]->width());
  }
  const int leftGap = buttons.front()->x();
  const int rightGap = many->width() - buttons.back()->geometry().right() - 1;
  EXPECT_LE(std::abs(leftGap - rightGap), 1);
  EXPECT_EQ(buttons[3]->text(), "N&o to All");
  EXPECT_EQ(buttons[3]->property("modalResult").toInt(), mrNoToAll);
  EXPECT_EQ(buttons[4]->property("modalResult").toInt(), mrYesToAll);
  EXPECT_EQ(many->windowTitle(), "Confirm");
  // The text sits below the top margin, right of the icon, above the buttons.
  EXPECT_GT(many->lblMessage->x(), many->imgDlgIcon->geometry().right());
  EXPECT_LT(many->lblMessage->geometry().bottom(), buttons[0]->y());
}

// Esc answers Cancel where there is one, else No: a Yes/No question (with
// Help too) is declined, not left open; else OK, so a box that only tells
// (OK, with Help beside it for a numbered or server message) closes as by
// its OK; a box of one other button answers that one.
TEST_F(MsgDlg, EscAnswersCancelElseNoElseOk) {
  const struct {
    const char* Name;
    TMsgDlgButtons Buttons;
    int Result;  // mrNone: still open
  } cases[] = {
      {"yes no help", {mbYes, mbNo, mbHelp}, mrNo},
      {"yes no", {mbYes, mbNo}, mrNo},
      {"yes no cancel", {mbYes, mbNo, mbCancel}, mrCancel},
      {"ok cancel", {mbOK, mbCancel}, mrCancel},
      {"ok", {mbOK}, mrOk},
      {"ok help", {mbOK, mbHelp}, mrOk},
      {"abort", {mbAbort}, mrAbort},
      {"abort retry ignore", {mbAbort, mbRetry, mbIgnore}, mrNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto dialog = TQvaMsgDlg::Create("Save the changes?", mtConfirmation, c.Buttons, 0);
    dialog->setResult(mrNone);
    dialog->show();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(dialog.get(), &esc);
    EXPECT_EQ(dialog->result(), c.Result);
    EXPECT_EQ(dialog->isVisible(), c.Result == mrNone);
  }
}

TEST_F(MsgDlg, AHandlersMessageReachesStandardErrorWithItsNumberAndAnswersUnseenWithItsDefault) {
  StderrCapture err;
  {
    RecordingAnswerer answerer;
    qvMessageDlg(41466, mtError, {mbAbort}, nullptr, true, {40}, {QStringLiteral("cx.ini")});
  }
  // With Help beside it, Abort is still the button Enter and an unseen display press.
  qputenv("LOOMSTEAD_UNSEEN_DISPLAY", "1");
  EXPECT_EQ(qvMessageDlg(41466, mtError, {mbAbort}, nullptr, true, {40}, {QStringLiteral("cx.ini")}), mrAbort);
  qunsetenv("LOOMSTEAD_UNSEEN_DISPLAY");
  const QRegularExpression line(QStringLiteral("^[^:]+: Error 41466: .*The settings file cx\\.ini cannot be found\\.$"),
                                QRegularExpression::MultilineOption);
  EXPECT_EQ(err.Text().count(line), 2) << err.Text().toStdString();
  EXPECT_TRUE(err.Text().endsWith(QStringLiteral(": nobody sees this display: answered Abort\n")));

  auto dlg = TQvaMsgDlg::Create("x", mtError, {mbAbort}, 41466);
  EXPECT_TRUE(dlg->findChild<QPushButton*>(QStringLiteral("Abort"))->isDefault());
  // A message box has a close box, but no minimise or maximise box.
  const Qt::WindowFlags flags = dlg->windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint) && flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint) || flags.testFlag(Qt::WindowMaximizeButtonHint));
}

TEST_F(MsgDlg, LongTextsAreCutOnScreenButKeptInTheDetail) {
  const QString longText = QString(1001, 'a');
  auto dlg = TQvaMsgDlg::Create(longText, mtError, {mbOK}, 41280);
  EXPECT_EQ(dlg->DisplayText(), QString(1000, 'a') + "\r\n\r\n...");
  EXPECT_EQ(dlg->FullText(), longText);
  dlg->CreateDetails();
  EXPECT_TRUE(dlg->Debug()->Message.endsWith("\r\n" + longText));
  EXPECT_TRUE(dlg->Details()->Debug.Message.endsWith(longText));
  EXPECT_EQ(dlg->Details()->MessageText, dlg->DisplayText());
  auto shortDlg = TQvaMsgDlg::Create(QString(1000, 'b'), mtError, {mbOK}, 41280);
  EXPECT_EQ(shortDlg->DisplayText(), QString(1000, 'b'));
}

// The limit counts whole characters as users see them: a text of 1000 of them is shown whole however
// many UTF-16 units they take, and a cut never splits one. Slips: a flag halved into one regional
// indicator, an emoji's lone high surrogate, "e" without its accent, a family ending in a joiner.
TEST_F(MsgDlg, ALongTextIsCutAtAWholeCharacter) {
  const QString flag = QStringLiteral("\U0001F1E9\U0001F1EA"), emoji = QStringLiteral("\U0001F600"),
                accented = QStringLiteral("e\u0301"),
                family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
  for (const QString& character : {flag, emoji, accented, family}) {
    SCOPED_TRACE(character.toStdString());
    // 999 letters and the character: 1000 characters, shown whole.
    const QString fits = QString(999, 'a') + character;
    EXPECT_EQ(TQvaMsgDlg::Create(fits, mtError, {mbOK}, 41280)->DisplayText(), fits);
    // One more: cut after the 999 letters and the whole character.
    auto dlg = TQvaMsgDlg::Create(fits + character, mtError, {mbOK}, 41280);
    EXPECT_EQ(dlg->DisplayText(), fits + "\r\n\r\n...");
    dlg->CreateDetails();
    EXPECT_TRUE(dlg->Debug()->Message.endsWith(fits + character));
  }
}

// A short message still shows its whole title: the window manager writes it in a bold font, the program's name
// after the dialog's own, beside its buttons. Slip: the dialog is as wide as its text and buttons only.
TEST_F(MsgDlg, AShortMessageShowsItsWholeTitle) {
  const QString program = QGuiApplication::applicationDisplayName();
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Configuration Loomstead"));
  auto dlg = TQvaMsgDlg::Create(QStringLiteral("No."), mtError, {mbOK}, 0);
  QGuiApplication::setApplicationDisplayName(program);
  QFont bold = dlg->font();
  bold.setBold(true);
  const QString title = dlg->windowTitle() + QStringLiteral(" \u2014 Configuration Loomstead");
  EXPECT_GT(dlg->width(), QFontMetrics(bold).horizontalAdvance(title) + 100) << dlg->width();
}

TEST_F(MsgDlg, CustomTypeHasTitleAndNoIcon) {
  auto custom = TQvaMsgDlg::Create("Hello", mtCustom, {mbOK}, 0);
  EXPECT_EQ(custom->windowTitle(), "Configuration Loomstead");
  EXPECT_TRUE(custom->imgDlgIcon->isHidden());
  auto warning = TQvaMsgDlg::Create("Hello", mtWarning, {mbOK}, 0);
  EXPECT_FALSE(warning->imgDlgIcon->isHidden());
  EXPECT_EQ(warning->imgDlgIcon->size(), QSize(32, 32));
  // The icon widens the dialog.
  const QString text = "A text wider than the button row of the dialog";
  EXPECT_GT(TQvaMsgDlg::Create(text, mtWarning, {mbOK}, 0)->width(), TQvaMsgDlg::Create(text, mtCustom, {mbOK}, 0)->width());
}

TEST_F(MsgDlg, ReportLevels) {
  RecordingAnswerer answers;
  auto ordinary = TQvaMsgDlg::Create("x", mtError, {mbOK}, 41321);
  ordinary->ShowModal();
  EXPECT_EQ(ordinary->ReportLevel(), 2);
  for (int n : {41280, 40002, -256}) {
    auto unexpected = TQvaMsgDlg::Create("x", mtError, {mbOK}, n);
    unexpected->ShowModal();
    EXPECT_EQ(unexpected->ReportLevel(), 3) << n;
    EXPECT_TRUE(unexpected->pnlInfo->isHidden());  // no additional information without the server's switch
  }
  ErrorLoggingEnabled = 1;
  ErrorLoggingSeverity = "Info";
  auto logged = TQvaMsgDlg::Create("x", mtInformation, {mbOK}, 41321);
  logged->ShowModal();
  EXPECT_EQ(logged->ReportLevel(), 2);  // logging takes effect only with the runtime data layer
}

TEST_F(MsgDlg, AdditionalUserInfoGoesWithTheClientTrace) {
  ErrorUserInfoEnabled = true;
  FakeMsgConnection conn;
  ScopedConnection scoped(&conn);
  RecordingAnswerer answers;
  answers.OnDialog = [](const DialogRequest& req) {
    auto* dlg = qobject_cast<TQvaMsgDlg*>(req.Dialog);
    ASSERT_NE(dlg, nullptr);
    EXPECT_FALSE(dlg->pnlInfo->isHidden());
    EXPECT_EQ(dlg->pnlInfo->height(), 210);
    EXPECT_EQ(dlg->lblAddionalInfo->text(), Text(41702));
    dlg->memInfo->setPlainText("I pressed Commit twice.");
    // The buttons moved below the panel.
    EXPECT_GT(dlg->ButtonList()[0]->y(), dlg->pnlInfo->geometry().bottom());
  };
  auto dlg = TQvaMsgDlg::Create("Unexpected", mtError, {mbOK}, 41280);
  const int before = dlg->height();
  EXPECT_EQ(dlg->ShowModal(), mrOk);
  EXPECT_EQ(dlg->height(), before + 250);
  EXPECT_EQ(conn.WriteCalls, 1);  // also without Help being pressed
  EXPECT_EQ(conn.WrittenCount, 1);
  EXPECT_EQ(conn.WrittenSaveType, 1);
  const QString sent = conn.WrittenLines.join('\n');
  EXPECT_TRUE(sent.contains("Additional User Info:")) << sent.toStdString();
  EXPECT_TRUE(sent.contains("I pressed Commit twice.")) << sent.toStdString();
  EXPECT_TRUE(sent.startsWith("Message:\tUnexpected")) << sent.toStdString();

  // Not connected: nothing can be sent, and nothing fails.
  conn.Connected = false;
  auto offline = TQvaMsgDlg::Create("Unexpected", mtError, {mbOK}, 41280);
  offline->ShowModal();
  EXPECT_EQ(conn.WriteCalls, 1);
}

TEST_F(MsgDlg, HelpDialogShowsCauseActionAndVersions) {
  auto dlg = TQvaMsgDlg::Create("<RJ-41280>  " + Text(41280), mtError, {mbOK}, 41280);
  dlg->CreateDetails();
  TQvaMsgDlgHelp* help = dlg->Details();
  EXPECT_EQ(help->windowTitle(), Text(41441));
  EXPECT_EQ(help->lblMsgID->text(), "<RJ-41280>  ");
  EXPECT_EQ(help->mmoMsg->toPlainText(), Text(41280));
  QString cause, action;
  LoadMessageCause(41280, cause);
  LoadMessageAction(41280, action);
  EXPECT_EQ(help->mmoCause->toPlainText(), cause);
  EXPECT_EQ(help->mmoAction->toPlainText(), action);
  EXPECT_EQ(help->mmoVersion->toPlainText(), "Client Version\t" + VantorFullVersion());
  EXPECT_TRUE(help->ClientOnly);  // help came from the message files
  EXPECT_EQ(help->SeverityText, "Error");
  EXPECT_EQ(help->btnAdvanced->text(), "&Advanced");
  // Memos stacked top to bottom, labels level with their memos.
  EXPECT_LT(help->mmoMsg->geometry().bottom(), help->mmoCause->y());
  EXPECT_EQ(help->lblCause->y(), help->mmoCause->y());
  EXPECT_EQ(help->lblVersion->y(), help->mmoVersion->y());
  EXPECT_GT(help->mmoCause->x(), help->lblCause->geometry().right());

  // Server and target versions when they are known.
  FakeMsgConnection conn;
  conn.Version = "7.01.02.00";
  ScopedConnection scoped(&conn);
  TargetVersion = "7.0.1";
  help->ShowMessageDetails();
  EXPECT_EQ(help->mmoVersion->toPlainText(), "Client Version\t" + VantorFullVersion() +
                                                  "\nServer Version\t7.01.02.00\nTarget Version\t7.0.1");
}

TEST_F(MsgDlg, HelpForServerNumbersAndMissingHelp) {
  TQvaMsgDlgHelp help;
  help.MsgNo = 1234;  // a server message: no server help source in this program
  help.ShowMessageDetails();
  EXPECT_EQ(help.MsgNo, 41446);
  EXPECT_EQ(help.lblMsgID->text(), "");
  EXPECT_EQ(help.mmoMsg->toPlainText(), Text(41446));
  EXPECT_EQ(help.Debug.Message, "");

  TQvaMsgDlgHelp noText;
  noText.MsgNo = 44998;  // no text in the message files
  noText.ShowMessageDetails();
  EXPECT_EQ(noText.MsgNo, 41446);

  TQvaMsgDlgHelp ready;
  ready.MsgNo = -512;
  ready.MessageText = "<RJ-40865>  Lost";
  ready.ShowMessageDetails();
  EXPECT_EQ(ready.MsgNo, 40865);
  EXPECT_EQ(ready.lblMsgID->text(), "RJ-40865");
}

TEST_F(MsgDlg, HelpFillsTheStoredTextsPlaceholdersAndNeverShowsOneAsWritten) {
  // 41626: "No free {Missing} column was left for the fact {FactKey}: ..."; the cause has {Missing} too.
  const QString shown = "No free date column was left for the fact 20014: it was placed in a column of the other indexing.";
  const struct {
    const char* Name;
    QString MessageText;
    QString Message, Cause;
  } cases[] = {
      {"the box's text gives the values, the cause takes them too", shown, shown,
       "Every date column of the rows searched is taken."},
      {"a key in front of the box's text", "<RJ-41626>  " + shown, shown,
       "Every date column of the rows searched is taken."},
      {"a text that does not match: the box's own text", "Something else entirely", "Something else entirely",
       "Every \u2026 column of the rows searched is taken."},
      {"no box text (help for a number alone)", "",
       "No free \u2026 column was left for the fact \u2026: it was placed in a column of the other indexing.",
       "Every \u2026 column of the rows searched is taken."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TQvaMsgDlgHelp help;
    help.MsgNo = 41626;
    help.MessageText = c.MessageText;
    help.ShowMessageDetails();
    EXPECT_EQ(help.mmoMsg->toPlainText(), c.Message);
    EXPECT_EQ(help.mmoCause->toPlainText(), c.Cause);
  }
}

TEST_F(MsgDlg, AdvancedPanelAndTraces) {
  FakeMsgConnection conn;
  conn.HelpOk = true;  // the server answers with help: the server trace applies
  ScopedConnection scoped(&conn);
  TQvaMsgDlgHelp help;
  help.MsgNo = 41280;
  help.MessageText = "Unexpected";
  help.SeverityText = "Error";
  help.Debug = TQvgMsgDebug(true, "TfrmMain", "Commit", "Core Client Error", "detail", "a\r\nb");
  help.ShowMessageDetails();
  EXPECT_EQ(help.mmoMsg->toPlainText(), "Server message text");
  EXPECT_FALSE(help.ClientOnly);
  const int closedHeight = help.height();

  help.btnAdvancedClick();
  EXPECT_FALSE(help.pnlAdvanced->isHidden());
  EXPECT_FALSE(help.pnlAdvancedSvr->isHidden());
  EXPECT_EQ(help.GlyphIndex, 1);
  EXPECT_GT(help.height(), closedHeight);
  EXPECT_EQ(conn.TraceCalls, 1);
  EXPECT_EQ(help.mmoServerTrace->toPlainText(), "server line 1\nserver line 2");
  const QString trace = help.mmoClientTrace->toPlainText();
  EXPECT_TRUE(trace.contains("Source:\tCLIENT  [Core Client Error]")) << trace.toStdString();
  EXPECT_TRUE(trace.contains("Func:\tTfrmMain => Commit"));
  EXPECT_TRUE(trace.contains("Input Data: \n   a\n   b\n"));
  EXPECT_TRUE(trace.contains("Desc:\tServer description"));
  EXPECT_TRUE(trace.contains("Info:\tdetail"));

  help.btnAdvancedClick();  // close
  EXPECT_TRUE(help.pnlAdvanced->isHidden());
  EXPECT_EQ(help.GlyphIndex, 0);
  help.btnAdvancedClick();  // open again: read once
  EXPECT_EQ(conn.TraceCalls, 1);
  help.ShowMessageDetails();  // closes the panel and forgets the traces
  EXPECT_TRUE(help.pnlAdvanced->isHidden());
  help.btnAdvancedClick();
  EXPECT_EQ(conn.TraceCalls, 2);

  // Failures and the offline case.
  TQvaMsgDlgHelp failing;
  conn.TraceOk = false;
  failing.LoadServerTrace();
  EXPECT_EQ(failing.mmoServerTrace->toPlainText(), "<Error occurred loading server trace.>");
  conn.Connected = false;
  TQvaMsgDlgHelp offline;
  offline.LoadServerTrace();
  EXPECT_EQ(offline.mmoServerTrace->toPlainText(), "<The client is not connected to the server at this time.>");
  EXPECT_FALSE(offline.ServerTraceLoaded);
  EXPECT_FALSE(offline.WriteClientTrace(2, 1));
}

TEST_F(MsgDlg, WriteClientTraceRules) {
  FakeMsgConnection conn;
  ScopedConnection scoped(&conn);
  TQvaMsgDlgHelp help;
  help.MessageText = "m";
  EXPECT_TRUE(help.WriteClientTrace(1, 2));
  EXPECT_EQ(conn.WrittenSaveType, 4);
  EXPECT_EQ(conn.MarkCalls, 0);
  conn.TraceOk = false;
  EXPECT_FALSE(help.WriteClientTrace(2, 1));  // level 2 needs the server trace too
  EXPECT_EQ(conn.WrittenSaveType, 1);
  EXPECT_EQ(conn.MarkCalls, 1);
  help.ClientOnly = true;
  EXPECT_TRUE(help.WriteClientTrace(2, 1));
  conn.WriteOk = false;
  EXPECT_FALSE(help.WriteClientTrace(3, 1));
}

TEST_F(MsgDlg, HelpButtonOpensTheHelpDialogThroughTheSeam) {
  RecordingAnswerer answers;
  answers.OnDialog = [](const DialogRequest& req) {
    if (req.Kind == "QvaMsgDlg") {
      auto* dlg = qobject_cast<TQvaMsgDlg*>(req.Dialog);
      QPushButton* help = dlg->findChild<QPushButton*>("Help");
      ASSERT_NE(help, nullptr);
      help->click();  // shows the help dialog modally, answered below
    }
  };
  EXPECT_EQ(qvMessageDlg(41280, mtError, {mbOK}, nullptr, true, {99}, {""}), mrOk);
  ASSERT_EQ(answers.Shown.size(), 2u);
  EXPECT_EQ(answers.Shown[0].Kind, "QvaMsgDlg");
  EXPECT_EQ(answers.Shown[1].Kind, "QvaMsgDlgHelp");
  EXPECT_EQ(answers.Shown[1].Caption, Text(41441));
}

namespace {
// A dialog whose layout steps are its own: they must be the ones that run.
class RecordingDlg : public TQvaMsgDlg {
 public:
  using TQvaMsgDlg::TQvaMsgDlg;
  QStringList Steps;

 protected:
  void MeasureButtons() override {
    Steps << "Measure";
    TQvaMsgDlg::MeasureButtons();
  }
  void SizeToText() override {
    Steps << "Size";
    TQvaMsgDlg::SizeToText();
  }
  void PlaceMessage() override {
    Steps << "Place";
    TQvaMsgDlg::PlaceMessage();
  }
  void CreateButtons() override {
    Steps << "Buttons";
    TQvaMsgDlg::CreateButtons();
  }
  friend class TQvaMsgDlg;
};
}  // namespace

TEST_F(MsgDlg, LayoutStepsOfTheMostDerivedClassRun) {
  auto dlg = TQvaMsgDlg::Create<RecordingDlg>("x", mtError, {mbOK}, 0);
  EXPECT_EQ(dlg->Steps, (QStringList{"Measure", "Size", "Place", "Buttons"}));
}

TEST_F(MsgDlg, ScreenshotsLookLikeRealDialogs) {
  RecordingAnswerer answers;
  QImage shot, helpShot;
  QString shotText, helpText;
  answers.OnDialog = [&](const DialogRequest& req) {
    if (req.Kind == "QvaMsgDlg") {
      shotText = req.Text;
      shot = req.Dialog->grab().toImage();
      auto* dlg = qobject_cast<TQvaMsgDlg*>(req.Dialog);
      dlg->CreateDetails();
      dlg->Details()->btnAdvancedClick();
      helpText = dlg->Details()->mmoMsg->toPlainText();
      helpShot = dlg->Details()->grab().toImage();
    }
  };
  qvMessageDlg(41321, mtError, {mbOK, mbCancel}, CreateMsgDebug("QvgNQW", "GetLibraryHandle", "Transport", true,
                                                                   "dlopen failed", "nqw32"),
               true, {40}, {"libnqw32.so"});
  ASSERT_FALSE(shot.isNull());
  EXPECT_GE(shot.width(), 200);
  EXPECT_GE(shot.height(), 60);
  // Something is drawn: the picture is not one flat colour.
  QSet<QRgb> colours;
  for (int y = 0; y < shot.height(); y += 2)
    for (int x = 0; x < shot.width(); x += 2) colours.insert(shot.pixel(x, y));
  EXPECT_GT(colours.size(), 10);
  EXPECT_TRUE(shot.save(ScreenshotPath("QvaMsgDlg.png")));
  ASSERT_FALSE(helpShot.isNull());
  EXPECT_TRUE(helpShot.save(ScreenshotPath("QvaMsgDlgHelp.png")));
  // The dialog names the file that was looked for, and so does its help.
  EXPECT_EQ(shotText, "<RJ-41321>  The library libnqw32.so could not be loaded.");
  EXPECT_EQ(helpText, "The library libnqw32.so could not be loaded.");
}
