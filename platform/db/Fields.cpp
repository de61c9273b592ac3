#include "platform/db/Fields.h"

#include <QDateTime>
#include <QImage>
#include <QLocale>
#include <cmath>
#include <limits>

#include "platform/rtl/Characters.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/TypedText.h"

RTL_CLASS_IMPL(TField, TObject)
RTL_CLASS_IMPL(TStringField, TField)
RTL_CLASS_IMPL(TIntegerField, TField)
RTL_CLASS_IMPL(TFloatField, TField)
RTL_CLASS_IMPL(TBooleanField, TField)
RTL_CLASS_IMPL(TDateTimeField, TField)
RTL_CLASS_IMPL(TCurrencyField, TFloatField)
RTL_CLASS_IMPL(TMemoField, TStringField)
RTL_CLASS_IMPL(TGraphicField, TField)
RTL_CLASS_IMPL(TBlobField, TField)

namespace {

// The user's number format, without group separators (they never parse back).
QLocale NumberLocale() {
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale;
}

bool ParseInteger(const QString& text, int& value) {
  bool ok = false;
  value = text.trimmed().toInt(&ok);
  return ok;
}

bool ParseFloat(const QString& text, double& value) { return rtl::ReadFloatText(text, value); }

}  // namespace

TField::TField(const QString& fieldName, TFieldType dataType)
    : FFieldName(fieldName), FDataType(dataType) {}

TField::~TField() = default;

void TField::SetReadOnly(bool value) {
  if (FReadOnly == value) return;
  FReadOnly = value;
  if (FDataSet && FDataSet->Active()) FDataSet->DataEvent(deLayoutChange, 0);
}

QVariant TField::Data() const { return FDataSet ? FDataSet->GetFieldData(const_cast<TField*>(this)) : QVariant(); }

void TField::SetData(const QVariant& value) {
  if (!FDataSet) throw EDatabaseError(QStringLiteral("Field '%1' has no dataset").arg(FFieldName));
  FDataSet->SetFieldValue(this, value);
}

QVariant TField::Value() const { return Data(); }

void TField::SetText(const QString& value) {
  if (OnSetText) OnSetText(this, value);
  else SetAsStringImpl(value);
}

void TField::SetValue(const QVariant& value) { SetData(value.isNull() ? QVariant() : Convert(value)); }

void TField::ConvertError(const QString& text, const char* what, const QString& form) const {
  // The form named so that the user can mend the text.
  QString expected = form;
  if (expected.isEmpty() && qstrcmp(what, "integer") == 0)
    expected = QStringLiteral("a whole number, for example \"12\"");
  else if (expected.isEmpty() && qstrcmp(what, "floating point") == 0)
    expected = QStringLiteral("a number, for example \"%1\"").arg(rtl::NumberExampleText(QStringLiteral("2.5")));
  else if (expected.isEmpty() && qstrcmp(what, "boolean") == 0)
    expected = QStringLiteral("True or False");
  QString message =
      QStringLiteral("'%1' is not a valid %2 value for field '%3'").arg(text, QLatin1String(what), DisplayLabel());
  if (!expected.isEmpty()) message += QStringLiteral(": ") + expected;
  throw EConvertError(message + QLatin1Char('.'));
}

void TField::AssignTo(QImage& picture) const {
  if (FDataType != TFieldType::Graphic && FDataType != TFieldType::Blob)
    throw EConvertError(QStringLiteral("Field '%1' cannot be shown as a picture").arg(DisplayLabel()));
  const QVariant value = Value();
  if (value.isNull()) {
    picture = QImage();
    return;
  }
  QImage read;
  if (!read.loadFromData(value.toByteArray()))
    throw EConvertError(QStringLiteral("The value of field '%1' is not a picture").arg(DisplayLabel()));
  picture = read;
}

QString TField::GetAsString() const { return Data().toString(); }
void TField::SetAsStringImpl(const QString& value) { SetData(Convert(value)); }
int TField::GetAsInteger() const { return Convert(Data()).toInt(); }
void TField::SetAsIntegerImpl(int value) { SetData(Convert(value)); }
double TField::GetAsFloat() const { return Convert(Data()).toDouble(); }
void TField::SetAsFloatImpl(double value) { SetData(Convert(value)); }

int TStringField::GetAsInteger() const {
  int value = 0;
  if (IsNull()) return 0;
  if (!ParseInteger(Data().toString(), value)) ConvertError(Data().toString(), "integer");
  return value;
}

// A number kept as text is read as the server reads it, whatever the user's locale; a text in the
// user's own form (group separators) is read by the locale.
double TStringField::GetAsFloat() const {
  double value = 0;
  if (IsNull()) return 0;
  const QString text = Data().toString();
  if (!rtl::ReadStoredNumberText(text, value) && !ParseFloat(text, value)) ConvertError(text, "floating point");
  return value;
}

QVariant TStringField::Convert(const QVariant& value) const {
  // A number becomes text in the one form every locale and the server read alike.
  const bool number = value.typeId() == QMetaType::Double;
  if (number && !std::isfinite(value.toDouble())) ConvertError(QString::number(value.toDouble()), "floating point");
  const QString text = number ? rtl::StoredNumberText(value.toDouble()) : value.toString();
  const qsizetype characters = rtl::CharacterCount(text);
  if (Size > 0 && characters > Size)
    throw EConvertError(QStringLiteral("The text for field '%1' has %2 characters; the field takes at most %3.")
                            .arg(DisplayLabel())
                            .arg(characters)
                            .arg(Size));
  return text;
}

QString TIntegerField::GetAsString() const { return IsNull() ? QString() : QString::number(Data().toInt()); }

QString TIntegerField::GetText(bool displayText) const {
  if (!displayText || DisplayFormat.isEmpty() || IsNull()) return GetAsString();
  return rtl::FormatFloat(DisplayFormat, Data().toInt());
}

void TIntegerField::SetAsStringImpl(const QString& value) {
  if (value.trimmed().isEmpty()) return Clear();
  SetData(Convert(value));
}

QVariant TIntegerField::Convert(const QVariant& value) const {
  int result = 0;
  switch (value.typeId()) {
    case QMetaType::Int: return value;
    case QMetaType::QString:
      if (!ParseInteger(value.toString(), result)) ConvertError(value.toString(), "integer");
      return result;
    case QMetaType::Double: {
      const double d = std::round(value.toDouble());
      if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()))
        ConvertError(QString::number(value.toDouble(), 'g', 15), "integer");
      return static_cast<int>(d);
    }
    default: {
      bool ok = false;
      result = value.toInt(&ok);
      if (!ok) ConvertError(value.toString(), "integer");
      return result;
    }
  }
}

QString TFloatField::GetAsString() const {
  return IsNull() ? QString() : NumberLocale().toString(Data().toDouble(), 'g', 15);
}

QString TFloatField::GetText(bool displayText) const {
  if (!displayText || DisplayFormat.isEmpty() || IsNull()) return GetAsString();
  return rtl::FormatFloat(DisplayFormat, Data().toDouble());
}

void TFloatField::SetAsStringImpl(const QString& value) {
  if (value.trimmed().isEmpty()) return Clear();
  SetData(Convert(value));
}

int TFloatField::GetAsInteger() const {
  const double d = std::round(Data().toDouble());
  if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()))
    ConvertError(GetAsString(), "integer");
  return static_cast<int>(d);
}

QVariant TFloatField::Convert(const QVariant& value) const {
  double result = 0;
  if (value.typeId() == QMetaType::QString) {
    if (!ParseFloat(value.toString(), result)) ConvertError(value.toString(), "floating point");
    return result;
  }
  bool ok = false;
  result = value.toDouble(&ok);
  // Infinity and NaN are no values a field keeps (the server would keep no value).
  if (!ok || !std::isfinite(result)) ConvertError(value.toString(), "floating point");
  return result;
}

QString TBooleanField::GetAsString() const {
  if (IsNull()) return QString();
  return Data().toBool() ? QStringLiteral("True") : QStringLiteral("False");
}

void TBooleanField::SetAsStringImpl(const QString& value) {
  if (value.trimmed().isEmpty()) return Clear();
  SetData(Convert(value));
}

QVariant TBooleanField::Convert(const QVariant& value) const {
  if (value.typeId() == QMetaType::Bool) return value;
  if (value.typeId() == QMetaType::QString) {
    const QString text = value.toString().trimmed();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1")) return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || text == QLatin1String("0")) return false;
    ConvertError(text, "boolean");
  }
  bool ok = false;
  const int i = value.toInt(&ok);
  if (!ok) ConvertError(value.toString(), "boolean");
  return i != 0;
}

QString TDateTimeField::GetAsString() const { return IsNull() ? QString() : ShownText(Data().toDateTime()); }

QString TDateTimeField::ShownText(const QDateTime& value) const {
  return QLocale().toString(value, QLocale::ShortFormat);
}

QString TDateTimeField::GetText(bool displayText) const {
  if (!displayText || DisplayFormat.isEmpty() || IsNull()) return GetAsString();
  return rtl::FormatDateTime(DisplayFormat, GetAsFloat());
}

void TDateTimeField::SetAsStringImpl(const QString& value) {
  if (value.trimmed().isEmpty()) return Clear();
  SetData(Convert(value));
}

double TDateTimeField::GetAsFloat() const { return IsNull() ? 0 : rtl::FromQDateTime(Data().toDateTime()); }

void TDateTimeField::SetAsFloatImpl(double value) { SetData(rtl::WallClockDateTime(value)); }

QVariant TDateTimeField::Convert(const QVariant& value) const {
  if (value.typeId() == QMetaType::QDateTime) return value;
  if (value.typeId() == QMetaType::QDate) return QDateTime(value.toDate(), QTime(0, 0), Qt::UTC);
  if (value.typeId() == QMetaType::Double) return rtl::WallClockDateTime(value.toDouble());
  const QString text = value.toString().trimmed();
  QDateTime read;
  if (rtl::ReadDateTimeText(text, read)) return read;
  read = QDateTime::fromString(text, Qt::ISODate);
  if (read.isValid()) return QDateTime(read.date(), read.time(), Qt::UTC);
  ConvertError(text, "date and time",
               QStringLiteral("a date is day, month and year, a time of day may follow, for example \"%1\"")
                   .arg(ShownText(QDateTime(QDate(2026, 12, 31), QTime(14, 30), Qt::UTC))));
}

QString TCurrencyField::GetText(bool displayText) const {
  if (!displayText || IsNull()) return GetAsString();
  if (!DisplayFormat.isEmpty()) return rtl::FormatFloat(DisplayFormat, Data().toDouble());
  QLocale locale;
  return locale.toString(Data().toDouble(), 'f', 2);
}

QString TGraphicField::GetText(bool displayText) const {
  if (!displayText) return QString();
  return IsNull() ? QString() : QStringLiteral("(Graphic)");
}

QVariant TGraphicField::Convert(const QVariant& value) const { return value.toByteArray(); }

std::unique_ptr<QIODevice> TBlobField::CreateBlobStream(QIODevice::OpenMode mode) {
  if (!DataSet()) throw EDatabaseError(QStringLiteral("Field '%1' has no dataset").arg(FieldName()));
  return DataSet()->CreateBlobStream(this, mode);
}

QString TBlobField::GetText(bool displayText) const {
  if (!displayText) return QString();
  return IsNull() ? QString() : QStringLiteral("(Blob)");
}
