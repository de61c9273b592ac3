#pragma once
// A date and time picker that is a control (Tag, enter and exit), as the
// OTV Function Tool's effective dates need; its value is a TDateTime.
#include "platform/vcl/Controls.h"
#include "src/comp/QvvDateTimePicker.h"

class TOtvDatePicker : public TWinControl<TQvvDateTimePicker> {
 public:
  explicit TOtvDatePicker(QObject* owner = nullptr);
  double Value() const;
  // Set by the program: no change is reported.
  void SetValue(double value);
  bool ReadOnly() const { return isReadOnly(); }
  void SetReadOnly(bool value) { setReadOnly(value); }

  // The user changed the value.
  TNotifyEvent OnChange;

 private:
  bool FSetting = false;
};
