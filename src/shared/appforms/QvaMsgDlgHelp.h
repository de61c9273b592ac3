#pragma once
// "Message Help": a message's key, text, cause, action and the client and
// server versions; under "Advanced" the client error trace and the server
// error trace of the user's session.
#include <QDialog>
#include <memory>

#include "src/shared/global/QvgMsgDebug.h"
#include "src/shared/global/QvgTrace.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QWidget;

class TQvaMsgDlgHelp : public QDialog {
  Q_OBJECT
  RTL_STATIC_CLASS(TQvaMsgDlgHelp)
 public:
  explicit TQvaMsgDlgHelp(QWidget* owner = nullptr);
  ~TQvaMsgDlgHelp() override;

  // Fills the dialog for MsgNo (set it first).
  void ShowMessageDetails();
  int ShowModal();
  void btnAdvancedClick();
  void SizeDialog(QObject* sender = nullptr);
  void BuildClientTrace();
  void LoadServerTrace();
  // Sends the client trace to the server; see the failure rules in the source.
  bool WriteClientTrace(int level, int count);
  void ResetClientTrace() { ClientTraceBuilt = false; }

  bool ClientOnly = false;
  int MsgNo = 0;
  QString KeyText;
  QString MessageText;
  QString SeverityText;
  TQvgMsgDebug Debug;  // the detail copied from the message dialog
  bool Sizing = false;
  quint8 HelpSource = 0;  // 0 server help request or message files, 1 cache, 2 data manager
  int AdvancedHeight = 250;
  QString Description;
  bool ClientTraceBuilt = false;
  bool ServerTraceLoaded = false;

  QWidget* pnlDetail = nullptr;
  QLabel* lblCause = nullptr;
  QLabel* lblAction = nullptr;
  QLabel* lblMsgID = nullptr;
  QLabel* lblVersion = nullptr;
  QPlainTextEdit* mmoMsg = nullptr;
  QPlainTextEdit* mmoCause = nullptr;
  QPlainTextEdit* mmoAction = nullptr;
  QPlainTextEdit* mmoVersion = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnAdvanced = nullptr;
  QWidget* pnlAdvanced = nullptr;
  QSplitter* spltClientServer = nullptr;
  QWidget* pnlAdvancedClient = nullptr;
  QLabel* lblAdvanced = nullptr;
  QLabel* lblClientTrace = nullptr;
  QPlainTextEdit* mmoClientTrace = nullptr;
  QWidget* pnlAdvancedSvr = nullptr;
  QLabel* lblServerTrace = nullptr;
  QPlainTextEdit* mmoServerTrace = nullptr;
  int GlyphIndex = 0;  // 0 open the advanced panel, 1 close it, 2 send the trace

  static constexpr int NoHelpMessage = 41446;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  TraceContext GetTraceContext() const { return TraceContext{StaticClass(), nullptr, tcMessages}; }
  bool HasHelp(int msgNo);
  // Both return false when they restarted ShowMessageDetails with 41446.
  bool ClientMessageHelp(QString& message, QString& cause, QString& action);
  bool ServerMessageHelp(QString& message, QString& cause, QString& action);
  void SetGlyph(int index);
  int DetailHeight() const;
  void UpdateMinimumHeight();

  int FDetailHeight = 0;
  bool FInDetails = false;  // guards the restart with 41446
};
