#include "src/data/kinds/RAdminObjConfig.h"

#include <QDateTime>
#include <QLocale>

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
  const QLocale l;
  for (const QString& f : {l.dateTimeFormat(QLocale::ShortFormat), l.dateFormat(QLocale::ShortFormat)}) {
    const bool fullYear = f.contains(QLatin1String("yyyy"));
    for (const QString& form : {fullYear ? f : QString(f).replace(QLatin1String("yy"), QLatin1String("yyyy")), f}) {
      QDateTime dt = l.toDateTime(text.trimmed(), form);
      if (!dt.isValid()) continue;
      if (!form.contains(QLatin1String("yyyy"))) {
        // Two digits: 00-65 are this century, 66-99 the last, as in the date picker.
        const int yy = dt.date().year() % 100;
        dt.setDate(QDate((yy < 66 ? 2000 : 1900) + yy, dt.date().month(), dt.date().day()));
      }
      date = rtl::FromQDateTime(dt);
      return true;
    }
  }
  return false;
}

QString TRConfigItem::DefineValue() const {
  if (!OnlySaveOriginalValue) return Value;
  if (Value == FLoadedValue) return OriginalValue;
  double date = 0;
  // A text that reads as no date is sent as it is: nothing is made up in its place.
  if (!ReadDate(Value, date)) return Value;
  return QString::number(date, 'g', 15);  // always with a full stop
}
