#pragma once
// The run-time parameters of a search: one row per parameter, its entry text
// beside an input control chosen by its data type (Boolean a pair of radio
// buttons, DateTime a date-time edit, Reference a list of objects, else an
// edit). A value is taken when its control is left; OK also remembers the
// values under the program key in "Searches\<name> (<key>)".
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class QButtonGroup;
class QDateTimeEdit;
class QGroupBox;
class QScrollArea;

class TQvafrmResolveParam : public TForm {
 public:
  enum : int { TypeBoolean = 1, TypeDateTime = 9, TypeReference = 11 };
  explicit TQvafrmResolveParam(QObject* owner = nullptr);

  // Sizes both buttons for the wider caption and centres them, widening the
  // form when they do not fit; run again after changing a caption.
  void ArrangeButtons();
  void SetNameDesc(const QString& name, const QString& description);
  // A key already present is ignored.
  void AddParam(int key, int dataType, const QString& entryText, const QString& name = QString());
  // Offers text with its object key in the list of a Reference parameter.
  void AddRefParamString(int index, const QString& text, int refKey);
  int GetIndexByKey(int key) const;
  // Raises EAssertionFailed for an index at or above the count.
  QString GetParamValue(int index) const;
  int ParamCount() const { return FCount; }
  int GetParamKey(int index) const { return FKeys.value(index); }
  int Capacity() const { return FCapacity; }
  // The input control of parameter index (its Tag is the index).
  QWidget* ParamControl(int index) const { return FControls.value(index); }

  void FormShow();
  void btnOKClick();
  void btnCancelClick();
  void FormClose();
  void EditBoxOnExit(QWidget* control);
  void RadioBoxOnExit(QWidget* control);
  void ComboBoxOnExit(QWidget* control);
  void DTPBoxOnExit(QWidget* control);

  TPanel* pnlTop;
  TLabel* lblDescription;
  TMemo* mmoDescription;
  TLabel* lblParamCount;
  TEdit* edtParamCount;
  TLabel* lblEffectiveDate;
  QDateTimeEdit* dtpEffectiveDate;
  TPanel* pnlBottom;
  TButton* btnOK;
  TButton* btnCancel;
  QScrollArea* sbxParam;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LayOut();
  // Stores the value of the control that has the focus, as leaving it would.
  void LeaveActiveControl();
  void ControlLeft(QWidget* control);
  int RowWidth() const;

  QStringList FValues, FNames, FPrompts;
  QList<int> FKeys;
  QList<QWidget*> FControls;
  int FCount = 0;
  int FCapacity = 3;
  QString FSearchName, FSearchDescription;
  int FNextRowTop = 30;
  int FRememberedKey = 0;
  QString FRememberedName = QStringLiteral("Unknown");
  QWidget* FRows;
};

// The Import/Export dialog's parameter dialog; it adds nothing.
class TfrmKLSResolveParam : public TQvafrmResolveParam {
 public:
  using TQvafrmResolveParam::TQvafrmResolveParam;
};
