#pragma once
// The question before an action type leaves the groups that hold it: the
// names of those groups, OK to take it out of them, Cancel to keep it.
#include <QStringList>

#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "src/comp/MoreStdCtrls.h"

class TfrmWorkDepend : public TForm {
 public:
  explicit TfrmWorkDepend(QObject* owner);

  // The group names the caller hands over before showing the dialog.
  void SetDependents(const QStringList* list) { FList = list; }
  void FormShow();

  TListBox* lstDependent;
  TPanel* Panel1;
  TButton *btnOk, *btnCancel;

 private:
  const QStringList* FList = nullptr;
};
