#pragma once
// The pickers of the Interface Design Tool's commands: a business class for
// a new view or summary view (TfrmSelectClass, in the toolkit, which the
// Auditing Tool shares), a fact of a view's class for a new list column, and
// a live operation for a toolbar's new button. They read the data manager
// only and answer a key; the caller makes the objects.
#include <QList>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "src/comp/MoreStdCtrls.h"
#include "src/toolkit/SelectClass.h"

class TfrmSelection : public TForm {
 public:
  explicit TfrmSelection(QObject* owner = nullptr);

  // The facts of the class that a new list column of the view can show (the
  // view's list columns as the data manager holds them).
  void FillFacts(int classKey, int viewKey);
  // The operations a toolbar button may place: every one not obsolete, but
  // the gaps, by type or by the name "Gap" (they come from Add Gap
  // Operation), by name ("Select Operation").
  void FillOperations();
  // The chosen fact (or operation); 0 when none is chosen.
  int GetSelectedFact() const;

  TPanel* pnlModal;
  TListBox* lbList;
  TButton *btnOk, *btnCancel;
};
