#pragma once
// The expression editor: a small modal dialog with one plain memo, OK and
// Cancel, in which an expression longer than its tool's one-line field is
// edited. A tool opens it from the "..." beside the field, as its owner:
//
//   TQvafrmExpressionEditor editor(this);
//   editor.mmoExpression->SetReadOnly(!fieldWritable);   // optional
//   QString text;
//   if (editor.EditExpression(caption, field->Text(), text) == mrOk) { put text into the field, write it }
//
// The dialog checks nothing in the text. Cancel, Esc and the close box ask
// before they drop typed text (41632). A read-only memo asks an owner that
// offers IToolEditAccess for the edit on any key but Ctrl+C, and becomes
// writable (that key included) when the owner could start it. Shown through
// the dialog seam (vcl::ShowModal), so tests answer it in the memo.
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

// What a tool window or frame offers a dialog it owns: start editing its
// current object.
class IToolEditAccess {
 public:
  virtual ~IToolEditAccess() = default;
  // True when the owner has just entered update mode and started an update
  // of its current object; false when it could not, or was editing already.
  virtual bool RequestEdit() = 0;
};

class TQvafrmExpressionEditor : public TForm {
 public:
  // Owner: the tool that opens the editor (asked for IToolEditAccess).
  explicit TQvafrmExpressionEditor(QObject* owner);

  // Shows text under caption modally; result holds the memo's text whatever
  // the answer: 1 OK, 2 Cancel or a closed window. The caller keeps it only on 1.
  int EditExpression(const QString& caption, const QString& text, QString& result);

  // Both buttons as wide as the wider caption needs, centred 10 apart; a
  // dialog too narrow for them grows.
  void ArrangeButtons();
  // A typed character (Ctrl+C is 3): asks the owner for the edit unless it is Ctrl+C.
  void mmoExpressionKeyPress(QChar key);

  TMemo* Memo() const { return mmoExpression; }

  TPanel *Panel1, *Panel2;
  TMemo* mmoExpression;
  TButton *btnOK, *btnCancel;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FormCreate();

  QString FOpenedWith;  // the text the memo was opened with: any other was typed
};
