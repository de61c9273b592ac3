#pragma once
// Shared by the message tests: one QApplication and one temporary registry
// store per test program, a dialog answerer that records what was shown, and
// a stand-in for the server connection.
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "platform/vcl/Dialogs.h"
#include "src/shared/global/QvgMsgConnection.h"
#include "src/shared/global/QvgTrace.h"
#include "support/AppTestEnvironment.h"

class MsgTestEnvironment : public AppTestEnvironment {
 public:
  void SetUp() override {
    AppTestEnvironment::SetUp();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Configuration Loomstead"));
  }
};

// What one dialog showed.
struct ShownDialog {
  QString Kind;
  QString Caption;
  QString Text;
  TMsgDlgType DlgType = mtCustom;
  TMsgDlgButtons Buttons;
  QStringList ButtonNames;  // of a dialog run through ShowModal, in x order
};

// Records every dialog and answers from a queue (then `Default`). `OnDialog`
// may act on a dialog before it is answered (look inside it, grab it).
class RecordingAnswerer {
 public:
  RecordingAnswerer() {
    vcl::SetDialogAnswerer([this](const DialogRequest& req) {
      ShownDialog d{req.Kind, req.Caption, req.Text, req.DlgType, req.Buttons, {}};
      if (req.Dialog) {
        QList<QPushButton*> buttons = req.Dialog->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
        std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
        for (QPushButton* b : buttons) d.ButtonNames << b->objectName();
      }
      Shown.push_back(d);
      if (OnDialog) OnDialog(req);
      if (Answers.empty()) return Default;
      const int a = Answers.front();
      Answers.pop_front();
      return a;
    });
  }
  ~RecordingAnswerer() { vcl::SetDialogAnswerer(nullptr); }

  // The texts shown, in order.
  std::vector<QString> Texts() const {
    std::vector<QString> texts;
    for (const ShownDialog& d : Shown) texts.push_back(d.Text);
    return texts;
  }

  std::vector<ShownDialog> Shown;
  std::deque<int> Answers;
  int Default = mrOk;
  std::function<void(const DialogRequest&)> OnDialog;
};

// A connection that answers from its fields and counts the requests.
class FakeMsgConnection : public IQvgMsgConnection {
 public:
  bool IsConnected() const override { return Connected; }
  int UserId() const override { return User; }
  int SessionId() const override { return Session; }
  QString ServerVersion() const override { return Version; }
  bool StructuredMessages() const override { return false; }
  bool GetRefKey(const QString& value, int lookupFact, int refClass, int& resultKey) override {
    ++RefKeyCalls;
    LastRefKey = value;
    EXPECT_EQ(lookupFact, 905);
    EXPECT_EQ(refClass, 50);
    if (ThrowOnRefKey) throw std::runtime_error("transport down");
    resultKey = RefKeyResult;
    return RefKeyOk;
  }
  bool GetMessageHelp(const QString&, int, QString& message, QString& cause, QString& action,
                      QString& description) override {
    ++HelpCalls;
    if (!HelpOk) return false;
    message = QStringLiteral("Server message text");
    cause = QStringLiteral("Server cause");
    action = QStringLiteral("Server action");
    description = QStringLiteral("Server description");
    return true;
  }
  bool GetMsgTrace(int, int, bool markForTrace, QStringList& lines) override {
    ++TraceCalls;
    if (markForTrace) ++MarkCalls;
    lines = TraceLines;
    return TraceOk;
  }
  bool WriteClientTrace(const QStringList* lines, int count, int saveType) override {
    ++WriteCalls;
    WrittenLines = lines ? *lines : QStringList();
    WrittenCount = count;
    WrittenSaveType = saveType;
    return WriteOk;
  }

  bool Connected = true;
  int User = 5, Session = 7;
  QString Version;
  bool RefKeyOk = true, ThrowOnRefKey = false, HelpOk = false, TraceOk = true, WriteOk = true;
  int RefKeyResult = 0;
  int RefKeyCalls = 0, HelpCalls = 0, TraceCalls = 0, MarkCalls = 0, WriteCalls = 0;
  QString LastRefKey;
  QStringList TraceLines{QStringLiteral("server line 1"), QStringLiteral("server line 2")};
  QStringList WrittenLines;
  int WrittenCount = 0, WrittenSaveType = 0;
};

// Installs a connection for the scope.
class ScopedConnection {
 public:
  explicit ScopedConnection(IQvgMsgConnection* c) { SetGlobalMsgConnection(c); }
  ~ScopedConnection() { SetGlobalMsgConnection(nullptr); }
};
