#pragma once
// The OTV script editor: a sizeable dialog with one OTV syntax memo, the
// cursor's line and column, OK, Cancel and Find. The Trigger Tool and the OTV
// Function Tool open it on the script they show. Its owner may offer
// IQvaEditRequest: a read-only memo then asks the owner, on the first key
// that would change the text, to lock what it shows, and becomes writable
// when the owner could.
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TQvSyntaxMemo;
class TQvSyntaxMemoParser;

// What a window or frame that opens an editor offers it: lock and start
// editing what the editor shows.
class IQvaEditRequest {
 public:
  virtual ~IQvaEditRequest() = default;
  // True when the owner could lock it; the editor then lets the user type.
  virtual bool RequestEdit() = 0;
};

class TQvafrmOTVScriptEditor : public TForm {
 public:
  // Owner: the window or frame that opens the editor (asked for IQvaEditRequest).
  explicit TQvafrmOTVScriptEditor(QObject* owner);

  // Shows script under caption modally; edited holds the memo's whole text
  // whatever the answer (the caller keeps it only on OK, answer 1).
  int EditExpression(const QString& caption, const QString& script, QString& edited);

  // A read-only memo asks the owner for the edit: true (and the memo
  // writable) when granted.
  bool AskForEdit();
  // The memo was made writable during this edit.
  bool EditGranted() const { return FEditGranted; }
  // Cancel: closes at once, or after the user confirms (41632) that a
  // granted edit may be dropped.
  void btnCancelClick();
  void btnFindDialogClick();
  // Lays the buttons out by their captions (also on every resize).
  void ArrangeButtons();

  TQvSyntaxMemo* mmoOTVScript;
  TQvSyntaxMemoParser* parOTVScriptParser;
  TLabel *lblLine, *lblCol;
  TPanel *pnlStatus, *pnlButtons;
  TButton *btnOK, *btnCancel, *btnFindDialog;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // The close box is Cancel, with its question.
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate();
  void ShowCursorPosition();

  bool FEditGranted = false;
};
