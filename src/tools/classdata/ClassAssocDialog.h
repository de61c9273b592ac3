#pragma once
// "Class Association": the modal dialog in which the administrator chooses
// the class to associate with the current class, or confirms the removal of
// an existing association. In create mode the modal result is the chosen
// class's key (always above 10, as 1 to 10 are the standard modal results);
// in remove mode it is the OK result.
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TdlgClassAssocClass : public TForm {
 public:
  explicit TdlgClassAssocClass(QObject* owner);

  // True when "Create Storage" is not ticked.
  bool NoStorage() const { return !chkCreateStorage->Checked(); }

  int SelectedClass = 0;    // the class chosen in the combo box; 0 none
  int AssociatedClass = 0;  // remove mode: the associated class
  bool RemoveMode = false;
  bool StaticClass = false;  // only classes with the same static flag are offered
  int CurrentClass = 0;
  TCloseAction CloseAction = caFree;

  void FormCreate();
  void FormShow();
  void cmbClassAssocClassDropDown();
  void cmbClassAssocClassChange();
  void OKBtnClick();
  void CancelBtnClick();

  TPanel *pnlClassAssocCreate, *pnlClassAssocRemove;
  TComboBox* cmbClassAssocClass;
  TCheckBox* chkCreateStorage;
  TEdit* edtClassAssocClass;
  TButton *OKBtn, *CancelBtn;
};
