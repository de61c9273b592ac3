#include "src/comm/QvcCalendarRPCs.h"

#include "src/stubs/DefineColumns.h"
#include "src/stubs/KindsStubs.h"

RTL_CLASS_IMPL(TQvcRPC_GetCalendarNames, TQvcKindNamesRPC)
RTL_CLASS_IMPL(TQvcRPC_GetFullCalendar, TQvcKindRPC)
RTL_CLASS_IMPL(TQvcRPC_DefineCalendar, TQvcKindRPC)

void TQvcRPC_GetCalendarNames::MakeCall() {
  ServiceName = QStringLiteral("KVO_GetCalendarNames");
  QVariant keys, names, displayNames, obsoleteDates;
  ReturnCode = KVO_GetCalendarNames(GetSessionId(), Count, keys, names, displayNames, obsoleteDates, ErrorText);
  TakeNames(keys, names, displayNames, obsoleteDates);
}

void TQvcRPC_GetFullCalendar::MakeCall() {
  stubs::Unread unread;
  int32_t periodCount = 0;
  QVariant categories, starts, finishes, descriptions;
  if (ChooseVariant({"7.00.00.00"}) == 1) {
    ServiceName = QStringLiteral("KVO_GetFullCalendarEx");
    ReturnCode = KVO_GetFullCalendarEx(GetSessionId(), Key, QString(), unread.Int, Name, DisplayName, CalendarValue,
                                       Description, LastUpdate, ObsoleteDate, CalendarText, periodCount, categories,
                                       starts, finishes, descriptions, LastModUser, LastModified, Categories,
                                       VersionStr, ErrorText);
  } else {
    ServiceName = QStringLiteral("KVO_GetFullCalendar");
    ReturnCode = KVO_GetFullCalendar(GetSessionId(), Key, Name, DisplayName, CalendarValue, Description, LastUpdate,
                                     ObsoleteDate, CalendarText, periodCount, categories, starts, finishes,
                                     descriptions, ErrorText);
  }
  const qsizetype rows = std::max(periodCount, 0);
  PeriodCategories = stubs::IntsOf(categories).mid(0, rows);
  Starts = stubs::RealsOf(starts).mid(0, rows);
  Finishes = stubs::RealsOf(finishes).mid(0, rows);
  PeriodDescriptions = stubs::TextsOf(descriptions).mid(0, rows);
}

void TQvcRPC_DefineCalendar::AddCalendar(int key, const QString& name, const QString& displayName,
                                         int calendarValue, const QString& description, bool obsolete,
                                         const QString& calendarText, int lastModUser, double lastModified,
                                         const QString& categories, const QString& versionStr) {
  FKeys << key;
  FNames << name;
  FDisplayNames << displayName;
  FValues << calendarValue;
  FDescriptions << description;
  FTexts << calendarText;
  FObsolete << (obsolete ? 1 : 0);
  FPeriodCounts << 0;
  FLastModUsers << lastModUser;
  FLastModified << lastModified;
  FCategories << categories;
  FVersions << versionStr;
}

void TQvcRPC_DefineCalendar::AddPeriod(int category, const QString& description, double start, double finish) {
  FPeriodCategories << category;
  FStarts << start;
  FFinishes << finish;
  FPeriodDescriptions << description;
  if (!FPeriodCounts.isEmpty()) ++FPeriodCounts.last();
}

void TQvcRPC_DefineCalendar::MakeCall() {
  using stubs::NumberColumn;
  const auto texts = [](const QStringList& column) { return stubs::TextColumn(column, stubs::kBatchOfFive); };
  const auto periods = static_cast<int32_t>(FPeriodCategories.size());
  if (ChooseVariant({"7.00.00.00"}) == 1) {
    ServiceName = QStringLiteral("KVO_DefineCalendarEx");
    ReturnCode = KVO_DefineCalendarEx(
        GetSessionId(), CalendarCount(), NumberColumn(FKeys), texts(FNames), texts(FDisplayNames),
        NumberColumn(FValues), texts(FDescriptions), texts(FTexts), NumberColumn(FObsolete),
        NumberColumn(FPeriodCounts), periods, NumberColumn(FPeriodCategories), NumberColumn(FStarts),
        NumberColumn(FFinishes), texts(FPeriodDescriptions), NumberColumn(FLastModUsers), NumberColumn(FLastModified),
        texts(FCategories), texts(FVersions), ErrorText);
  } else {
    ServiceName = QStringLiteral("KVO_DefineCalendar");
    ReturnCode = KVO_DefineCalendar(GetSessionId(), CalendarCount(), NumberColumn(FKeys), texts(FNames),
                                    texts(FDisplayNames), NumberColumn(FValues), texts(FDescriptions), texts(FTexts),
                                    NumberColumn(FObsolete), NumberColumn(FPeriodCounts), periods,
                                    NumberColumn(FPeriodCategories), NumberColumn(FStarts), NumberColumn(FFinishes),
                                    texts(FPeriodDescriptions), ErrorText);
  }
}
