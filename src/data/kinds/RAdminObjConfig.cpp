#include "src/data/kinds/RAdminObjConfig.h"

#include <QDateTime>
#include <QLocale>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/TypedText.h"
#include "src/data/RAttrTable.h"

RTL_CLASS_IMPL(TRAdminObj_Config, TRAdminObject)

TRAdminObj_Config::TRAdminObj_Config(int key, bool created, int classKey) : TRAdminObject(key, classKey, created) {
  Name = QStringLiteral("New Config ") + QString::number(key);
  Description.clear();
}

void TRAdminObj_Config::Assign(const TRAdminObject& source) {
  TRAdminObject::Assign(source);
  Items.clear();
  const auto* config = dynamic_cast<const TRAdminObj_Config*>(&source);
  if (!config) return;
  for (const auto& item : config->Items) {
    auto copy = std::make_unique<TRConfigItem>(item->ConfigType);
    copy->Assign(*item);
    Items.push_back(std::move(copy));
  }
}

bool TRConfigItem::ReadDate(const QString& text, double& date) {
  if (attr::TryTextToDate(text, date)) return true;
  QDateTime typed;
  if (!rtl::ReadDateTimeText(text, typed)) return false;
  date = rtl::FromQDateTime(typed);
  return true;
}

QString TRConfigItem::DefineValue() const {
  if (!OnlySaveOriginalValue) return Value;
  if (Value == FLoadedValue) return OriginalValue;
  double date = 0;
  // A text that reads as no date is sent as it is: nothing is made up in its place.
  if (!ReadDate(Value, date)) return Value;
  return QString::number(date, 'g', 15);  // always with a full stop
}
