#pragma once
// The requests of the calendars (class 9): their names, one calendar in full
// with its periods, and the define of the created and modified calendars.
// None of them reports an error itself; the full and define requests pick
// their service when they are called.
#include <QList>
#include <QString>
#include <QStringList>

#include "src/comm/QvcKindRPCs.h"

class TQvcRPC_GetCalendarNames : public TQvcKindNamesRPC {
  RTL_CLASS(TQvcRPC_GetCalendarNames)
 public:
  explicit TQvcRPC_GetCalendarNames(TQvcConnection* connection) : TQvcKindNamesRPC(connection, false) {}
  void MakeCall() override;
};

class TQvcRPC_GetFullCalendar : public TQvcKindRPC {
  RTL_CLASS(TQvcRPC_GetFullCalendar)
 public:
  TQvcRPC_GetFullCalendar(TQvcConnection* connection, int key) : TQvcKindRPC(connection, false), Key(key) {}
  void MakeCall() override;

  int Key;
  QString Name, DisplayName, Description, CalendarText;
  int32_t CalendarValue = 0;
  double LastUpdate = 0, ObsoleteDate = 0;
  // From the newer service only.
  int32_t LastModUser = 0;
  double LastModified = 0;
  QString Categories, VersionStr;
  // The periods, row by row.
  QList<int32_t> PeriodCategories;
  QList<double> Starts, Finishes;
  QStringList PeriodDescriptions;
};

// Two batches: the calendars, and the periods of each calendar in turn.
class TQvcRPC_DefineCalendar : public TQvcKindRPC {
  RTL_CLASS(TQvcRPC_DefineCalendar)
 public:
  explicit TQvcRPC_DefineCalendar(TQvcConnection* connection) : TQvcKindRPC(connection, false) {}
  void MakeCall() override;

  // One calendar row; its period count starts at 0.
  void AddCalendar(int key, const QString& name, const QString& displayName, int calendarValue,
                   const QString& description, bool obsolete, const QString& calendarText, int lastModUser,
                   double lastModified, const QString& categories, const QString& versionStr);
  // One period of the last calendar row, whose period count goes up by one.
  void AddPeriod(int category, const QString& description, double start, double finish);
  int CalendarCount() const { return static_cast<int>(FKeys.size()); }

 private:
  QList<int32_t> FKeys, FValues, FObsolete, FPeriodCounts, FLastModUsers;
  QStringList FNames, FDisplayNames, FDescriptions, FTexts, FCategories, FVersions;
  QList<double> FLastModified;
  QList<int32_t> FPeriodCategories;
  QList<double> FStarts, FFinishes;
  QStringList FPeriodDescriptions;
};
