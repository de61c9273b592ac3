#pragma once
// The modal expression editor: a plain memo with OK and Cancel. Tools open it
// from the "..." button beside an expression field. Shown through the dialog
// seam (vcl::ShowModal), so tests answer it by writing into Memo().
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TQvafrmExpressionEditor : public TForm {
 public:
  explicit TQvafrmExpressionEditor(QObject* owner = nullptr);

  // Shows expression under caption; on OK (answer 1) result holds the edited
  // text, on any other answer result is left alone. A read-only editor shows
  // the text without letting it change.
  static int EditExpression(const QString& caption, const QString& expression, QString& result,
                            bool readOnly = false);

  TMemo* Memo() const { return memExpression; }

 private:
  TMemo* memExpression;
  TButton *btnOK, *btnCancel;
};
