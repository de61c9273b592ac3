#include "src/data/RAttrTable.h"

#include <QLocale>

#include "platform/rtl/TypedText.h"
#include "platform/vcl/Dialogs.h"

namespace attr {

namespace {
// The locale's short date with the year in full, so that a shown date reads back.
QString DateFormat() {
  QString f = QLocale().dateFormat(QLocale::ShortFormat);
  if (!f.contains(QLatin1String("yyyy"))) f.replace(QLatin1String("yy"), QLatin1String("yyyy"));
  return f;
}
const QString TimeFormat = QStringLiteral("hh:mm:ss");
}  // namespace

QString FormatDate(double date) {
  const QDateTime dt = rtl::ToQDateTime(date);
  const QString day = QLocale().toString(dt.date(), DateFormat());
  if (dt.time() == QTime(0, 0)) return day;
  return day + QLatin1Char(' ') + QLocale().toString(dt.time(), TimeFormat);
}

double TextToDate(const QString& text) {
  double date = 0;
  TryTextToDate(text, date);
  return date;
}

bool TryTextToDate(const QString& text, double& date) {
  const QString t = text.trimmed();
  QDateTime typed;
  if (rtl::ReadDateTimeText(t, typed)) {
    date = rtl::FromQDateTime(typed);
    return true;
  }
  const QLocale l;
  for (const QString& f : {DateFormat() + QLatin1Char(' ') + TimeFormat, DateFormat()}) {
    const QDateTime dt = l.toDateTime(t, f);
    if (dt.isValid()) {
      date = rtl::FromQDateTime(dt);
      return true;
    }
  }
  return false;
}

quint8 DateTextOf(double date, QString& text) {
  text.clear();
  if (TRAdminObject::GetDoubleNull(date)) return vrNull;
  if (date >= NoObsoleteDate) return vrOk;
  if (date <= 0) {
    text = QStringLiteral("<Invalid Negative>");
    return vrInvalid;
  }
  text = FormatDate(date);
  return vrOk;
}

quint8 PeriodTextOf(double days, QString& text) {
  try {
    FormatPeriod(text, days);
    return vrOk;
  } catch (...) {  // a magnitude the period text cannot hold
    text.clear();
    return vrInvalid;
  }
}

void ShowInvalidPeriod() {
  MessageDlg(QStringLiteral("the period entered is invalid, please retry"), mtError, {mbOK}, 0);
}

}  // namespace attr
