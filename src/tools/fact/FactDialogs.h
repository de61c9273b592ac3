#pragma once
// The small dialogs of the Fact Tool: the type of a new fact, and the test
// of an edit mask before it is taken.
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "src/comp/QvStdCtrls.h"

// "Fact Type": ShowModal answers the chosen type code, or 999 when cancelled.
class TfrmFactType : public TForm {
 public:
  explicit TfrmFactType(QObject* owner);
  // The type code of the first checked button; none checked: Text is checked and the code stays.
  void ComputeCode();
  int Code() const { return FCode; }

  TRadioButton *rdbFactTypeBoolean, *rdbFactTypeInteger, *rdbFactTypeText, *rdbFactTypeMemo, *rdbFactTypeImage,
      *rdbFactTypeDecimal, *rdbFactTypePercent, *rdbFactTypeCurrency, *rdbFactTypeDateTime, *rdbFactTypeDuration,
      *rdbFactTypeReference, *rdbFactTypeReferenceSubset;
  TButton *BtnOK, *BtnCancel;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BtnOKClick();
  void BtnCancelClick();
  int FCode = 0;
};

// "Edit Mask Test": the mask in its stored form above a field to try it on.
class TQvafrmEditMaskTest : public TForm {
 public:
  explicit TQvafrmEditMaskTest(QObject* owner);
  // Shows the dialog on mask; newMask is the mask's text whatever the result. Answers the modal result.
  static int EditEditMask(QObject* owner, const QString& mask, QString& newMask);
  int EditEditMask(const QString& mask, QString& newMask);

  TEdit* edtEditMask;
  TQvvMaskEdit* medtTest;
  TButton *btnOK, *btnCancel;

  void medtTestEnter();

 private:
  void FormCreate();
  void FormActivate();
};
