#pragma once
// TDateTime: days since 1899-12-30 with the time of day as the fraction.
#include <QDateTime>
#include <functional>

using TDateTime = double;

namespace rtl {

constexpr double MSecsPerDay = 86400000.0;
constexpr double SecsPerDay = 86400.0;

TDateTime EncodeDate(int year, int month, int day);  // raises EConvertError
TDateTime EncodeTime(int hour, int min, int sec, int msec);  // raises EConvertError
void DecodeDate(TDateTime dt, int& year, int& month, int& day);
void DecodeTime(TDateTime dt, int& hour, int& min, int& sec, int& msec);

TDateTime FromQDateTime(const QDateTime& dt);  // local wall-clock value
QDateTime ToQDateTime(TDateTime dt);           // local time
TDateTime FromQDate(const QDate& d);
TDateTime Now();
TDateTime Date();  // today: the date requests to the server are made at
// Fixes what Date() gives (its whole day), so that what a test stores and reads back does not depend
// on the hour it runs at; empty: the real clock again.
void SetTodaySource(std::function<TDateTime()> source);

}  // namespace rtl
