#pragma once
// The pickers of the Interface Design Tool's commands: a business class for
// a new view or summary view (also the Auditing Tool's class picker), a fact
// of a view's class for a new list column, and a live operation for a
// toolbar's new button. They read the data manager only and answer a key;
// the caller makes the objects.
#include <QList>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "src/comp/MoreStdCtrls.h"

class TfrmSelectClass : public TForm {
 public:
  explicit TfrmSelectClass(QObject* owner = nullptr);

  // A class never offered; call before filling.
  void ExcludeClass(int classKey) { FExcluded.append(classKey); }
  // The fact-based classes a new view (views set, summary not), summary view
  // (summary set) or any class (both clear) can be made for, by name.
  void FillClassList(bool summary, bool views);
  // The chosen class: the first when none is chosen; 0 with an empty list.
  int GetSelectedClass();

  TListBox* lbClasses;
  TButton *btnOk, *btnCancel;

 private:
  QList<int> FExcluded;
};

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
