#include "src/data/kinds/RAdminObjCalendar.h"

#include "platform/rtl/RtlErrors.h"
#include "src/data/RValueMap.h"

RTL_CLASS_IMPL(TRAdminObj_Calendar, TRAdminObject)

TRAdminObj_Calendar::TRAdminObj_Calendar(int key, bool created, int classKey) : TRAdminObject(key, classKey, created) {
  Name = QStringLiteral("New Calendar");
  Description.clear();
  // A new object is updated now; a loaded one takes the server's time (reading
  // the clock for each of thousands of loaded objects costs more than the load).
  if (created) LastUpdate = DataNow();
}

void TRAdminObj_Calendar::Assign(const TRAdminObject& source) {
  TRAdminObject::Assign(source);
  const auto* c = dynamic_cast<const TRAdminObj_Calendar*>(&source);
  if (!c || c == this) return;
  vmap::CopyOwn(*this, source);
}

void TRAdminObj_Calendar::OwnValues(TRValueVisitor& v) {
  v.Value(QStringLiteral("CalendarValue"), CalendarValue);
  v.Value(QStringLiteral("CalendarText"), CalendarText);
  v.Rows(QStringLiteral("Periods"), Periods, [](TRAdminCalPeriod& p, TRValueVisitor& r) {
    r.Value(QStringLiteral("Category"), p.Category);
    r.Value(QStringLiteral("Description"), p.Description);
    r.Value(QStringLiteral("Start"), p.Start);
    r.Value(QStringLiteral("Finish"), p.Finish);
  });
}

int TRAdminObj_Calendar::AddPeriod(int category) {
  Periods.push_back(std::make_unique<TRAdminCalPeriod>(category));
  return PeriodCount();
}

TRAdminCalPeriod* TRAdminObj_Calendar::GetPeriod(int position) const {
  if (position > PeriodCount())
    throw EAssertionFailed(QStringLiteral("Index too high"), QStringLiteral("RAdminObjCalendar.cpp"));
  return Periods.at(static_cast<size_t>(position - 1)).get();
}

void TRAdminObj_Calendar::DeletePeriod(int position) {
  GetPeriod(position);
  Periods.erase(Periods.begin() + (position - 1));
}
