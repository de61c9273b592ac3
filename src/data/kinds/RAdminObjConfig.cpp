#include "src/data/kinds/RAdminObjConfig.h"

#include <QDateTime>
#include <QLocale>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/TypedText.h"
#include "src/data/RAttrTable.h"
#include "src/data/RValueMap.h"

RTL_CLASS_IMPL(TRAdminObj_Config, TRAdminObject)

TRAdminObj_Config::TRAdminObj_Config(int key, bool created, int classKey) : TRAdminObject(key, classKey, created) {
  Name = QStringLiteral("New Config ") + QString::number(key);
  Description.clear();
}

void TRAdminObj_Config::Assign(const TRAdminObject& source) {
  TRAdminObject::Assign(source);
  Items.clear();
  if (dynamic_cast<const TRAdminObj_Config*>(&source)) vmap::CopyOwn(*this, source);
}

void TRAdminObj_Config::OwnValues(TRValueVisitor& v) {
  v.Rows(QStringLiteral("Items"), Items, [] { return std::make_unique<TRConfigItem>(0); },
         [](TRConfigItem& item, TRValueVisitor& r) { item.Values(r); });
}

void TRConfigItem::Values(TRValueVisitor& v) {
  v.Value(QStringLiteral("Name"), Name);
  v.Value(QStringLiteral("Value"), Value);
  v.Value(QStringLiteral("OriginalValue"), OriginalValue);
  v.Value(QStringLiteral("OnlySaveOriginalValue"), OnlySaveOriginalValue);
  v.Value(QStringLiteral("ConfigType"), ConfigType);
  v.Value(QStringLiteral("DataType"), DataType);
  v.Value(QStringLiteral("ConfigItem"), ConfigItem);
  v.Value(QStringLiteral("ValueRange"), ValueRange);
  v.Value(QStringLiteral("Description"), Description);
  v.Value(QStringLiteral("NeedServerRestart"), NeedServerRestart);
  v.Value(QStringLiteral("NeedClientRefresh"), NeedClientRefresh);
  v.Value(QStringLiteral("ItemLastModUser"), ItemLastModUser);
  v.Value(QStringLiteral("ItemLastModified"), ItemLastModified);
  v.Value(QStringLiteral("ItemCategories"), ItemCategories);
  v.Value(QStringLiteral("ItemVersionStr"), ItemVersionStr);
  v.Value(QStringLiteral("LoadedValue"), FLoadedValue);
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
