#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "shared/appforms/MsgTestSupport.h"
#include "src/shared/appforms/QvaMsgDlg.h"
#include "src/shared/appforms/QvaMsgHandler.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgResStrings.h"

static auto* const kEnv = ::testing::AddGlobalTestEnvironment(new MsgTestEnvironment);

namespace {

class MsgHandler : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGlobals();
    ResetMessageLibraries();
    FHandler = std::make_unique<TQvaMsgHandler>();
    // Keep a copy of each message dialog's detail for the checks.
    FAnswers.OnDialog = [this](const DialogRequest& req) {
      if (auto* dlg = qobject_cast<TQvaMsgDlg*>(req.Dialog)) {
        FDetails.push_back(dlg->Debug() ? *dlg->Debug() : TQvgMsgDebug());
        FMsgNos.push_back(dlg->MsgNo());
      }
    };
  }
  void TearDown() override {
    FHandler.reset();
    ResetGlobals();
    ExceptionStackSource = nullptr;
    MessageStrValueHook = nullptr;
    MessageFormatHook = nullptr;
  }
  QString Text(int msgNo) { return LoadResourceString(msgNo, false, false); }

  RecordingAnswerer FAnswers;
  std::unique_ptr<TQvaMsgHandler> FHandler;
  std::vector<TQvgMsgDebug> FDetails;
  std::vector<int> FMsgNos;
};

}  // namespace

TEST_F(MsgHandler, InstallsItselfAndLoadsCaptions) {
  EXPECT_EQ(InstalledMsgHandler(), FHandler.get());
  EXPECT_EQ(MsgButtonCaptions()[mbYes], "&Yes");
  EXPECT_EQ(MsgButtonCaptions()[mbNoToAll], "N&o to All");
  EXPECT_EQ(MsgButtonCaptions()[mbRetry], "");
  EXPECT_EQ(MsgDialogCaptions()[mtError], "Error");
  EXPECT_EQ(MsgDialogCaptions()[mtCustom], "");
  TQvaMsgHandler second;  // a second handler does not replace the first
  EXPECT_EQ(InstalledMsgHandler(), FHandler.get());
}

TEST_F(MsgHandler, ReadyTexts) {
  EXPECT_EQ(qvMessageDlgText("Plain ready text", mtWarning, {mbOK}, -256, nullptr), mrOk);
  FAnswers.Answers = {mrCancel};
  EXPECT_EQ(qvMessageDlgText("Transport failed: \"<CX-00012>  Service down\"", mtError, {mbOK, mbCancel}, -1024,
                             nullptr),
            mrCancel);
  ASSERT_EQ(FAnswers.Shown.size(), 2u);
  EXPECT_EQ(FAnswers.Shown[0].Kind, "QvaMsgDlg");
  EXPECT_EQ(FAnswers.Shown[0].Text, "Plain ready text");
  EXPECT_EQ(FAnswers.Shown[0].Caption, "Warning");
  EXPECT_EQ(FAnswers.Shown[0].ButtonNames, QStringList{"OK"});  // no Help for ready texts
  EXPECT_EQ(FAnswers.Shown[1].Text, "<CX-00012>  Service down");
  EXPECT_EQ(FAnswers.Shown[1].ButtonNames, (QStringList{"OK", "Cancel"}));
  EXPECT_EQ(FMsgNos[1], -512);
}

TEST_F(MsgHandler, NumberedMessagesCarryKeyAndHelp) {
  qvMessageDlg(41321, mtError, {mbOK}, nullptr, true, {40}, {"libotv32.so"});
  qvMessageDlg(40865, mtWarning, {mbYes, mbNo}, nullptr, true);
  ASSERT_EQ(FAnswers.Shown.size(), 2u);
  EXPECT_EQ(FAnswers.Shown[0].Text, "<RJ-41321>  The library libotv32.so could not be loaded.");
  EXPECT_EQ(FAnswers.Shown[0].ButtonNames, (QStringList{"OK", "Help"}));
  EXPECT_EQ(FAnswers.Shown[1].ButtonNames, (QStringList{"Yes", "No", "Help"}));
  // Not local: without lookup mode the server text cannot be had.
  QString text;
  FHandler->GetMessage(123, false, {}, {}, text);
  EXPECT_EQ(text, "qvMessageDlg: Could not retrieve message 123.");
}

TEST_F(MsgHandler, NumberZeroAndForeignExceptionsShowUnexpectedError) {
  EXPECT_EQ(qvShowException(EQvgException("Index out of range", 0, nullptr)), mrOk);
  const Exception foreign("Access violation at address 00000000");
  FHandler->DisplayException(foreign);
  ASSERT_EQ(FAnswers.Shown.size(), 2u);
  const QString unexpected = "<RJ-41280>  An unexpected error has occurred.";
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(FAnswers.Shown[i].Text, unexpected);
    EXPECT_EQ(FAnswers.Shown[i].DlgType, mtError);
    EXPECT_EQ(FAnswers.Shown[i].ButtonNames, (QStringList{"OK", "Help"}));
    EXPECT_EQ(FDetails[i].UnitName, "TQvaMsgHandler");
    EXPECT_EQ(FDetails[i].MethodName, "DisplayException");
    EXPECT_EQ(FDetails[i].Area, "Core Client Error");
    EXPECT_TRUE(FDetails[i].ClientError);
  }
  EXPECT_TRUE(FDetails[0].Message.startsWith("Index out of range\r\n"));
  EXPECT_TRUE(FDetails[1].Message.startsWith("Access violation at address 00000000\r\n"));
}

TEST_F(MsgHandler, OwnExceptionsByKind) {
  // -256: own text, OK only; a detail of the exception travels along.
  qvShowException(EQvgException("The message file 'x' is missing.", -256,
                                 CreateMsgDebug("QvgResStrings", "LoadErrMsgLibrary", "Messages", true, "", "")));
  // By number with parameters.
  qvShowException(EQvgException::CreateMsgParams(40978, nullptr, true, {56, 40}, {"nqwCall", "libnqw32.so"}));
  // A negative number other than the ready-text ones falls to 41280.
  qvShowException(EQvgException("odd", -7, nullptr));
  ASSERT_EQ(FAnswers.Shown.size(), 3u);
  EXPECT_EQ(FAnswers.Shown[0].Text, "The message file 'x' is missing.");
  EXPECT_EQ(FAnswers.Shown[0].ButtonNames, QStringList{"OK"});
  EXPECT_EQ(FDetails[0].MethodName, "LoadErrMsgLibrary");
  EXPECT_EQ(FAnswers.Shown[1].Text, "<RJ-40978>  The function nqwCall cannot be found in libnqw32.so.");
  EXPECT_TRUE(FAnswers.Shown[2].Text.startsWith("<RJ-41280>"));
}

TEST_F(MsgHandler, FatalErrorsAskToShutDown) {
  FAnswers.Answers = {mrYes};
  EXPECT_EQ(qvShowException(EQvgFatal::CreateMsgID(40865, nullptr, true)), mrYes);
  ASSERT_EQ(FAnswers.Shown.size(), 1u);
  EXPECT_EQ(FAnswers.Shown[0].Text, "<RJ-40865>  " + Text(40865) + "\r\n" + Text(41000));
  EXPECT_EQ(FAnswers.Shown[0].ButtonNames, (QStringList{"Yes", "No", "Help"}));
  EXPECT_EQ(FAnswers.Shown[0].DlgType, mtError);

  // A text that cannot be built becomes part of the question.
  FAnswers.Answers = {mrNo};
  EXPECT_EQ(qvShowException(EQvgFatal::CreateMsgID(44998, nullptr, true)), mrNo);
  EXPECT_EQ(FAnswers.Shown[1].Text,
            "An unexpected error has occurred while attempting to retrieve the message for error 44998.\r\n"
            "The error is \"Could not load message 4998 from the message file cx_errmsg.txt.\".\r\n"
            "Do you wish to shut down the application now?");
  // Without a number the fatal error shows its own text.
  qvShowException(EQvgFatal("Server gone", 0, nullptr));
  EXPECT_EQ(FAnswers.Shown[2].Text, "Server gone");
  EXPECT_EQ(FAnswers.Shown[2].ButtonNames, (QStringList{"Yes", "No"}));
}

TEST_F(MsgHandler, BrokenTextShowsInnerErrorThenNumber) {
  qvMessageDlg(44998, mtWarning, {mbOK}, nullptr, true);
  qvMessageDlg(44998, mtWarning, {mbOK}, nullptr, true, {40}, {"x"});
  ASSERT_EQ(FAnswers.Shown.size(), 4u);
  EXPECT_EQ(FAnswers.Shown[0].Text, "Could not load message 4998 from the message file cx_errmsg.txt.");
  EXPECT_EQ(FAnswers.Shown[1].Text, "44998");
  EXPECT_EQ(FMsgNos[1], 0);
  EXPECT_EQ(FAnswers.Shown[1].ButtonNames, QStringList{"OK"});
  EXPECT_EQ(FAnswers.Shown[3].Text, "44998");
  EXPECT_EQ(FMsgNos[3], 41280);
}

// The server may lack a message object, or hold it without text (a database older than the program): the
// box still says something, from the message file, and a number in neither names what went wrong.
TEST_F(MsgHandler, AServerMessageWithoutTextIsReadFromTheMessageFile) {
  MessageLookupMode = 2;
  for (const QString serverText : {QString(), QStringLiteral(" \r\n")}) {
    SCOPED_TRACE(serverText.size());
    FAnswers.Shown.clear();
    MessageFormatHook = [serverText](int, bool, const QList<int>&, const QStringList&, QString& text) {
      text = serverText;
    };
    qvMessageDlg(41255, mtConfirmation, {mbYes, mbNo}, nullptr, false);
    qvMessageDlg(44998, mtWarning, {mbOK}, nullptr, false);
    ASSERT_EQ(FAnswers.Shown.size(), 3u);
    EXPECT_EQ(FAnswers.Shown[0].Text, "<RJ-41255>  Undo all the changes made since the last commit?");
    EXPECT_EQ(FAnswers.Shown[1].Text, "Could not load message 4998 from the message file cx_errmsg.txt.");
    EXPECT_EQ(FAnswers.Shown[2].Text, "44998");
  }
}

TEST_F(MsgHandler, DebugSwitchAddsDetailBeforeCallStack) {
  DebugSwitch = true;
  qvMessageDlg(41281, mtError, {mbOK},
               CreateMsgDebug("U", "M", "A", true, "\r\nFirst line\r\nCalled Functions:\r\nFoo", ""), true);
  qvMessageDlg(41281, mtError, {mbOK}, CreateMsgDebug("U", "M", "A", true, "no marker", ""), true);
  ASSERT_EQ(FAnswers.Shown.size(), 2u);
  EXPECT_EQ(FAnswers.Shown[0].Text, "<RJ-41281>  " + Text(41281) + "\r\r\nFirst line\r\n");
  EXPECT_EQ(FAnswers.Shown[1].Text, "<RJ-41281>  " + Text(41281) + "\r");
}

TEST_F(MsgHandler, LookupModesForKeysAndTexts) {
  QString key;
  FHandler->GetMessageKey(41280, false, key);
  EXPECT_EQ(key, "<41280>  ");  // mode 0: the bare number
  MessageLookupMode = 3;
  FHandler->GetMessageKey(41280, false, key);
  EXPECT_EQ(key, "<RJ-41280>  ");
  MessageLookupMode = 2;
  MessageStrValueHook = [](int cls, int obj, int fact) {
    return cls == 50 && obj == 41280 && fact == 905 ? QStringLiteral("CX-UNEXPECTED") : QString();
  };
  FHandler->GetMessageKey(41280, false, key);
  EXPECT_EQ(key, "<CX-UNEXPECTED>  ");
  FHandler->GetMessageKey(41281, false, key);
  EXPECT_EQ(key, "<41281>  ");
  EXPECT_EQ(GetMessageKey(41280, false), "<CX-UNEXPECTED>  ");  // the catalogue asks the handler

  DebugSwitch = true;
  MessageFormatHook = [](int msgNo, bool showKey, const QList<int>& ids, const QStringList& values, QString& text) {
    text = QStringLiteral("%1 %2 %3=%4").arg(msgNo).arg(showKey).arg(ids.value(0)).arg(values.value(0));
  };
  QString text;
  FHandler->GetMessage(1234, false, {7}, {"v"}, text);
  EXPECT_EQ(text, "1234 1 7=v");
}

TEST_F(MsgHandler, SessionLostPattern) {
  const QString lost = "<RJ-40042>  User 5 at session 7 is not logged in";
  EXPECT_TRUE(FHandler->IsSessionLostError(lost, 5, 7));
  EXPECT_FALSE(FHandler->IsSessionLostError(lost, 5, 8));
  EXPECT_FALSE(FHandler->IsSessionLostError(lost, 6, 7));
  EXPECT_FALSE(FHandler->IsSessionLostError("<RJ-4004", 5, 7));  // 8 characters
  EXPECT_FALSE(FHandler->IsSessionLostError("<RJ-40043>  User 5 at session 7 is not logged in", 5, 7));
  EXPECT_FALSE(FHandler->IsSessionLostError("<RJ-40042>  user 5 at session 7 is not logged in", 5, 7));
  EXPECT_TRUE(FHandler->IsSessionLostError("<RJ-40042>  User x at session y is not logged in", 0, 0));
  EXPECT_EQ(FHandler->MessageNoFromText(lost), 40042);
}

TEST_F(MsgHandler, ExtractMessageKey) {
  // No ">" (or one too early): nothing changes.
  QString text = "no key here";
  int msgNo = 99;
  QString key;
  TQvaMsgHandler::ExtractMessageKey(text, msgNo, true, key);
  EXPECT_EQ(text, "no key here");
  EXPECT_EQ(msgNo, 99);

  // A client key while connected: no server question.
  FakeMsgConnection conn;
  ScopedConnection scoped(&conn);
  text = "<RJ-41280> rest";
  msgNo = 0;
  TQvaMsgHandler::ExtractMessageKey(text, msgNo, true, key);
  EXPECT_EQ(msgNo, 41280);
  EXPECT_EQ(key, "RJ-41280");
  EXPECT_EQ(text, "<RJ-41280>   rest");
  EXPECT_EQ(conn.RefKeyCalls, 0);

  // A server key while connected: the server names the number, 40985 when it cannot.
  conn.RefKeyResult = 41777;
  text = "<CX-BAD-VALUE>  Value too large";
  msgNo = 0;
  TQvaMsgHandler::ExtractMessageKey(text, msgNo, true, key);
  EXPECT_EQ(msgNo, 41777);
  EXPECT_EQ(conn.LastRefKey, "CX-BAD-VALUE");
  conn.RefKeyOk = false;
  EXPECT_EQ(FHandler->MessageNoFromText("<CX-BAD-VALUE>  x"), 40985);
  conn.ThrowOnRefKey = true;
  text = "<CX-BAD-VALUE>x";
  TQvaMsgHandler::ExtractMessageKey(text, msgNo, true, key);
  EXPECT_EQ(msgNo, 40985);
  EXPECT_EQ(text, "<CX-BAD-VALUE>x");  // unchanged after a failed look-up

  // Not connected: the key is read locally.
  conn.Connected = false;
  EXPECT_EQ(FHandler->MessageNoFromText("<CX-1>  x"), -512);
  EXPECT_EQ(FHandler->MessageNoFromText("x"), 0);
  EXPECT_EQ(FHandler->MessageNoFromServerText("Call failed: \"<RJ-41309>  boom\""), 41309);
  EXPECT_EQ(TQvaMsgHandler::KeyToMessageNo("RJ-4128x"), -512);
  EXPECT_TRUE(TQvaMsgHandler::IsClientKey("RJ-44999"));
  EXPECT_FALSE(TQvaMsgHandler::IsClientKey("RJ-39999"));

  int resolved = -512;
  text = "<RJ-40865>  lost";
  TQvaMsgHandler::ResolveServerMessage(&conn, text, resolved);
  EXPECT_EQ(resolved, 40865);
}

TEST_F(MsgHandler, CallStackAndActiveControlTrace) {
  ExceptionStackSource = [] {
    return QStringList{"[00401234] Main.TfrmMain.Commit (Line 120, \"Main.pas\")", "[00401300] QvgTrace.Write (Line 5)",
                       "[00401400] no line info", "[00401500] Data.TRDataMan.Get (Line 88)"};
  };
  Exception foreign("boom");
  std::unique_ptr<EQvgException> created;
  EQvgException* e = FHandler->GetCallStack(foreign, created);
  ASSERT_EQ(e, created.get());
  EXPECT_EQ(e->Message(), "boom");
  EXPECT_EQ(e->Debug->Message,
            "\r\nCalled Functions:\r\nTfrmMain.Commit (Line 120, \"Main.pas\")\r\nTRDataMan.Get (Line 88)\r\n");

  // One of ours is extended in place.
  EQvgException own("own", 0, nullptr);
  std::unique_ptr<EQvgException> none;
  EXPECT_EQ(FHandler->GetActiveControlTrace(own, none), &own);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(own.Debug->Message, "\r\nActive Control Trace:\r\nNo active control\r\n");

  QWidget form;
  form.setObjectName("frmFact");
  auto* edit = new QLineEdit(&form);
  edit->setObjectName("edtName");
  (new QVBoxLayout(&form))->addWidget(edit);
  form.show();
  QApplication::setActiveWindow(&form);
  edit->setFocus();
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), edit);
  EQvgException traced("t", 0, nullptr);
  FHandler->GetActiveControlTrace(traced, none);
  EXPECT_EQ(traced.Debug->Message,
            "\r\nActive Control Trace:\r\nctrl class=QLineEdit, ctrl name=edtName\r\n"
            "ctrl class=QWidget, ctrl name=frmFact\r\n");
}

TEST(MsgHandlerStart, MissingCatalogueRaisesBeforeAnyWindow) {
  QTemporaryDir empty;
  qputenv("LOOMSTEAD_MESSAGES_DIR", empty.path().toLocal8Bit());
  ResetMessageLibraries();
  try {
    TQvaMsgHandler handler;
    FAIL() << "no error";
  } catch (const EQvgException& e) {
    EXPECT_EQ(e.MsgNo, -256);
    EXPECT_EQ(e.Message(), "The message file 'cx_errmsg.txt' is missing.  Please contact support.");
  }
  EXPECT_EQ(InstalledMsgHandler(), nullptr);
  qunsetenv("LOOMSTEAD_MESSAGES_DIR");
  ResetMessageLibraries();
}
