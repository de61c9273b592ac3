#pragma once
// The class picker of the Interface Design Tool's new view or summary view
// and of the Auditing Tool's new audited class: a list of the data manager's
// fact-based classes by name; the caller makes the objects.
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
