#include "src/tools/otv/OtvDatePicker.h"

#include "platform/rtl/DateTime.h"

TOtvDatePicker::TOtvDatePicker(QObject* owner) : TWinControl<TQvvDateTimePicker>(owner) {
  setMinimumDate(QDate(1899, 12, 30));
  QObject::connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] {
    if (!FSetting && OnChange) OnChange(this);
  });
}

double TOtvDatePicker::Value() const { return rtl::FromQDateTime(dateTime()); }

void TOtvDatePicker::SetValue(double value) {
  FSetting = true;
  setDateTime(value > 0 ? rtl::ToQDateTime(value) : minimumDateTime());
  FSetting = false;
}
