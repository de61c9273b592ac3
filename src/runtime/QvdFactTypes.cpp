#include "src/runtime/QvdFactTypes.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>

#include "platform/db/Fields.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/TypedText.h"
#include "src/shared/global/QvgCacheStream.h"
#include "src/shared/global/QvgPeriod.h"
#include "src/shared/global/QvgTrace.h"

QString BoolTrueText;
QString BoolFalseText;

RTL_CLASS_IMPL(TQvdFactDefStr, TQvdFactDef)
RTL_CLASS_IMPL(TQvdFactValStr, TQvdFactVal)
RTL_CLASS_IMPL(TQvdFactDefBool, TQvdFactDef)
RTL_CLASS_IMPL(TQvdFactValBool, TQvdFactVal)
RTL_CLASS_IMPL(TQvdFactDefInt, TQvdFactDef)
RTL_CLASS_IMPL(TQvdFactValInt, TQvdFactVal)
RTL_CLASS_IMPL(TQvdFactDefIndicator, TQvdFactDef)
RTL_CLASS_IMPL(TQvdFactValIndicator, TQvdFactValInt)
RTL_CLASS_IMPL(TQvdFactDefDec, TQvdFactDef)
RTL_CLASS_IMPL(TQvdFactDefPercent, TQvdFactDefDec)
RTL_CLASS_IMPL(TQvdFactDefCurrency, TQvdFactDefDec)
RTL_CLASS_IMPL(TQvdFactValDec, TQvdFactVal)
RTL_CLASS_IMPL(TQvdFactDefStamp, TQvdFactDef)
RTL_CLASS_IMPL(TQvdFactValStamp, TQvdFactVal)
RTL_CLASS_IMPL(TQvdFactDefPeriod, TQvdFactDef)
RTL_CLASS_IMPL(TQvdFactValPeriod, TQvdFactVal)

namespace {

TraceContext Ctx(const TObject* o) { return {o->ClassType(), o, tcObjects}; }

// The other value's part of the server triple.
int32_t IntOf(const TQvdFactVal& v) {
  int32_t n;
  QString s;
  double d;
  v.GetValue(n, s, d);
  return n;
}
double DecOf(const TQvdFactVal& v) {
  int32_t n;
  QString s;
  double d;
  v.GetValue(n, s, d);
  return d;
}
QString StrOf(const TQvdFactVal& v) {
  int32_t n;
  QString s;
  double d;
  v.GetValue(n, s, d);
  return s;
}

constexpr int kCurrencyDecimals = 2;
constexpr int kMaxStampFormat = 255;

QString FormatStamp(TDateTime value, const QString& format) {
  const QDateTime dt = rtl::ToQDateTime(value);
  const QLocale locale;
  if (!format.isEmpty()) return rtl::FormatDateTime(format, value);
  QString text = locale.toString(dt.date(), QLocale::ShortFormat);
  if (dt.time() != QTime(0, 0)) text += QLatin1Char(' ') + locale.toString(dt.time(), QLocale::LongFormat);
  return text;
}

// A date-time to whole milliseconds.
TDateTime RoundToMs(TDateTime value) { return std::round(value * 86400000.0) / 86400000.0; }

}  // namespace

int CompareDoubles(double a, double b) { return a == b ? 0 : (a > b ? 1 : -1); }

// ---- text ------------------------------------------------------------------------

TQvdFactDefStr::TQvdFactDefStr(int key, TQvdObjectClass* owner, quint8 type, quint16 maxLength)
    : TQvdFactDef(key, owner), MaxLength(maxLength) {
  FactType = type;
}

std::unique_ptr<TQvdFactVal> TQvdFactDefStr::CreateFactVal(TQvdBaseObj* owner) {
  return std::make_unique<TQvdFactValStr>(this, owner);
}

void TQvdFactDefStr::WriteSelf(TRCacheStream& stream) const {
  TQvdFactDef::WriteSelf(stream);
  stream.WriteSInt(static_cast<int16_t>(MaxLength));
}

void TQvdFactDefStr::ReadSelf(TRCacheStream& stream) {
  TQvdFactDef::ReadSelf(stream);
  MaxLength = static_cast<quint16>(stream.ReadSInt());
}

void TQvdFactValStr::SetDataValue(int32_t, const QString& sStr, double) { Text = sStr; }
void TQvdFactValStr::GetDataValue(int32_t&, QString& sStr, double&) const { sStr = Text; }

void TQvdFactValStr::WriteSelf(TRCacheStream& stream) const {
  TQvdFactVal::WriteSelf(stream);
  stream.WriteStr(Text);
}

void TQvdFactValStr::ReadSelf(TRCacheStream& stream) {
  TQvdFactVal::ReadSelf(stream);
  Text = stream.ReadStr();
}

QVariant TQvdFactValStr::GetData() const {
  if (IsNull()) return QStringLiteral("");
  TQvdFactDef* def = GetFactDef();
  const int room = def ? def->FieldSize() : 0;
  return room > 0 ? Text.left(room) : Text;
}

void TQvdFactValStr::SetData(const QVariant& data) {
  const QString text = data.toString();
  SetNull(text.isEmpty());
  Text = text;
}

int TQvdFactValStr::Compare(const TQvdFactVal& other) const {
  return QString::localeAwareCompare(Text, StrOf(other));
}

// ---- boolean -----------------------------------------------------------------------

TQvdFactDefBool::TQvdFactDefBool(int key, TQvdObjectClass* owner) : TQvdFactDef(key, owner) { FactType = 1; }

std::unique_ptr<TQvdFactVal> TQvdFactDefBool::CreateFactVal(TQvdBaseObj* owner) {
  return std::make_unique<TQvdFactValBool>(this, owner);
}

void TQvdFactDefBool::WriteSelf(TRCacheStream& stream) const {
  TQvdFactDef::WriteSelf(stream);
  stream.WriteInt(FactParam);
}

void TQvdFactDefBool::ReadSelf(TRCacheStream& stream) {
  TQvdFactDef::ReadSelf(stream);
  FactParam = stream.ReadInt();
}

bool TQvdFactDefBool::IsValidStr(const QString& text) const {
  return text == QLatin1String("0") || text == QLatin1String("1");
}

void TQvdFactValBool::SetDataValue(int32_t nInt, const QString&, double) { Value = nInt > 0 ? 0xFFFF : 0; }
void TQvdFactValBool::GetDataValue(int32_t& nInt, QString&, double&) const { nInt = Value ? 1 : 0; }

void TQvdFactValBool::WriteSelf(TRCacheStream& stream) const {
  TQvdFactVal::WriteSelf(stream);
  stream.WriteWordBool(Value);
}

void TQvdFactValBool::ReadSelf(TRCacheStream& stream) {
  TQvdFactVal::ReadSelf(stream);
  Value = stream.ReadWordBool();
}

QVariant TQvdFactValBool::GetData() const { return Value != 0; }
void TQvdFactValBool::SetData(const QVariant& data) { Value = data.toBool() ? 0xFFFF : 0; }

int TQvdFactValBool::Compare(const TQvdFactVal& other) const {
  const bool mine = Value != 0;
  if (mine == (IntOf(other) != 0)) return 0;
  return mine ? 1 : -1;
}

void TQvdFactValBool::ValueAsStr(QString& text) const {
  text.clear();
  if (IsNull()) return;
  text = Value ? BoolTrueText : BoolFalseText;
}

// ---- integer and indicator -----------------------------------------------------------

TQvdFactDefInt::TQvdFactDefInt(int key, TQvdObjectClass* owner) : TQvdFactDef(key, owner) { FactType = 2; }

std::unique_ptr<TQvdFactVal> TQvdFactDefInt::CreateFactVal(TQvdBaseObj* owner) {
  return std::make_unique<TQvdFactValInt>(this, owner);
}

bool TQvdFactDefInt::IsValidStr(const QString& text) const {
  bool ok = false;
  text.toInt(&ok);
  return ok;
}

void TQvdFactValInt::SetDataValue(int32_t nInt, const QString&, double) { Value = nInt; }
void TQvdFactValInt::GetDataValue(int32_t& nInt, QString&, double&) const { nInt = Value; }

void TQvdFactValInt::WriteSelf(TRCacheStream& stream) const {
  TQvdFactVal::WriteSelf(stream);
  stream.WriteInt(Value);
}

void TQvdFactValInt::ReadSelf(TRCacheStream& stream) {
  TQvdFactVal::ReadSelf(stream);
  Value = stream.ReadInt();
}

QVariant TQvdFactValInt::GetData() const { return Value; }
void TQvdFactValInt::SetData(const QVariant& data) { Value = data.toInt(); }

int TQvdFactValInt::Compare(const TQvdFactVal& other) const {
  return static_cast<int32_t>(static_cast<uint32_t>(Value) - static_cast<uint32_t>(IntOf(other)));
}

TQvdFactDefIndicator::TQvdFactDefIndicator(int key, TQvdObjectClass* owner) : TQvdFactDef(key, owner) {
  FactType = 18;
}

std::unique_ptr<TQvdFactVal> TQvdFactDefIndicator::CreateFactVal(TQvdBaseObj* owner) {
  return std::make_unique<TQvdFactValIndicator>(this, owner);
}

void TQvdFactDefIndicator::WriteSelf(TRCacheStream& stream) const {
  TQvdFactDef::WriteSelf(stream);
  stream.WriteSInt(static_cast<int16_t>(IndicatorParam1));
  stream.WriteKey(FactParam);
  stream.WriteKey(IndicatorParam2);
}

void TQvdFactDefIndicator::ReadSelf(TRCacheStream& stream) {
  TQvdFactDef::ReadSelf(stream);
  IndicatorParam1 = static_cast<quint16>(stream.ReadSInt());
  FactParam = stream.ReadKey();
  IndicatorParam2 = stream.ReadKey();
}

// ---- decimal, percent, currency -----------------------------------------------------------

TQvdFactDefDec::TQvdFactDefDec(int key, TQvdObjectClass* owner, quint8 type) : TQvdFactDef(key, owner) {
  FactType = type;
}

std::unique_ptr<TQvdFactVal> TQvdFactDefDec::CreateFactVal(TQvdBaseObj* owner) {
  return std::make_unique<TQvdFactValDec>(this, owner);
}

void TQvdFactDefDec::WriteSelf(TRCacheStream& stream) const {
  TQvdFactDef::WriteSelf(stream);
  stream.WriteStr(DisplayFormat);
}

void TQvdFactDefDec::ReadSelf(TRCacheStream& stream) {
  TQvdFactDef::ReadSelf(stream);
  DisplayFormat = stream.ReadStr();
}

bool TQvdFactDefDec::IsValidStr(const QString& text) const {
  double value = 0;
  return rtl::ReadFloatText(text, value);
}

void TQvdFactDefDec::SetDisplayFormat(const QString& format) {
  if (format != DisplayFormat) DisplayFormat = format;
}

void TQvdFactDefDec::InitField(TField* field) {
  if (field) field->DisplayFormat = DisplayFormat;
}

void TQvdFactDefCurrency::InitField(TField* field) {
  if (field) field->DisplayFormat = FieldDisplayFormat();
}

void TQvdFactDefPercent::SetDisplayFormat(const QString& format) {
  if (format.isEmpty()) {
    DisplayFormat = QStringLiteral("#0.##%");
    if (EditMask.isEmpty()) EditMask = QStringLiteral("#.##");
    return;
  }
  TQvdFactDefDec::SetDisplayFormat(format);
}

QString TQvdFactDefCurrency::EditFormat() const {
  return QStringLiteral("0.") + QString(kCurrencyDecimals, QLatin1Char('0'));
}

QString TQvdFactDefCurrency::FieldDisplayFormat() const {
  return DisplayFormat.isEmpty() ? EditFormat() : DisplayFormat;
}

void TQvdFactValDec::SetDataValue(int32_t, const QString&, double dDec) { Value = dDec; }
void TQvdFactValDec::GetDataValue(int32_t&, QString&, double& dDec) const { dDec = Value; }

void TQvdFactValDec::WriteSelf(TRCacheStream& stream) const {
  TQvdFactVal::WriteSelf(stream);
  stream.WriteDec(Value);
}

void TQvdFactValDec::ReadSelf(TRCacheStream& stream) {
  TQvdFactVal::ReadSelf(stream);
  Value = stream.ReadDec();
}

QVariant TQvdFactValDec::GetData() const { return Value; }
void TQvdFactValDec::SetData(const QVariant& data) { Value = data.toDouble(); }
int TQvdFactValDec::Compare(const TQvdFactVal& other) const { return CompareDoubles(Value, DecOf(other)); }

// ---- date-time ---------------------------------------------------------------------------

TQvdFactDefStamp::TQvdFactDefStamp(int key, TQvdObjectClass* owner) : TQvdFactDef(key, owner) { FactType = 9; }

std::unique_ptr<TQvdFactVal> TQvdFactDefStamp::CreateFactVal(TQvdBaseObj* owner) {
  return std::make_unique<TQvdFactValStamp>(this, owner);
}

void TQvdFactDefStamp::WriteSelf(TRCacheStream& stream) const {
  TQvdFactDef::WriteSelf(stream);
  stream.WriteStr(DisplayFormat);
}

void TQvdFactDefStamp::ReadSelf(TRCacheStream& stream) {
  TQvdFactDef::ReadSelf(stream);
  SetDisplayFormat(stream.ReadStr());
}

void TQvdFactDefStamp::SetDisplayFormat(const QString& format) { DisplayFormat = format.left(kMaxStampFormat); }

void TQvdFactDefStamp::InitField(TField* field) {
  if (field) field->DisplayFormat = DisplayFormat;
}

bool TQvdFactDefStamp::IsValidStr(const QString& text) const {
  const QLocale locale;
  for (QLocale::FormatType f : {QLocale::ShortFormat, QLocale::LongFormat}) {
    if (locale.toDateTime(text, f).isValid() || locale.toDate(text, f).isValid()) return true;
  }
  return QDateTime::fromString(text, Qt::ISODate).isValid();
}

void TQvdFactValStamp::SetDataValue(int32_t, const QString&, double dDec) {
  Value = dDec;
  if (Value == 0 && !IsNull()) SetNull(true);
}

void TQvdFactValStamp::GetDataValue(int32_t&, QString&, double& dDec) const { dDec = Value; }

void TQvdFactValStamp::WriteSelf(TRCacheStream& stream) const {
  TQvdFactVal::WriteSelf(stream);
  stream.WriteStamp(Value);
}

void TQvdFactValStamp::ReadSelf(TRCacheStream& stream) {
  TQvdFactVal::ReadSelf(stream);
  Value = stream.ReadStamp();
}

QVariant TQvdFactValStamp::GetData() const { return rtl::ToQDateTime(RoundToMs(Value)); }

void TQvdFactValStamp::SetData(const QVariant& data) {
  const QDateTime dt = data.toDateTime();
  Value = dt.isValid() ? RoundToMs(rtl::FromQDateTime(dt)) : 0;
  if (Value == 0 && !IsNull()) SetNull(true);
}

int TQvdFactValStamp::Compare(const TQvdFactVal& other) const { return CompareDoubles(Value, DecOf(other)); }

void TQvdFactValStamp::ValueAsStr(QString& text) const {
  TraceScope trace("ValueAsStr", Ctx(this));
  text.clear();
  if (IsNull() || !(Value > 0)) return;
  auto* def = dynamic_cast<TQvdFactDefStamp*>(GetFactDef());
  text = FormatStamp(Value, def ? def->DisplayFormat : QString());
}

// ---- period -----------------------------------------------------------------------------

TQvdFactDefPeriod::TQvdFactDefPeriod(int key, TQvdObjectClass* owner) : TQvdFactDef(key, owner) { FactType = 10; }

std::unique_ptr<TQvdFactVal> TQvdFactDefPeriod::CreateFactVal(TQvdBaseObj* owner) {
  return std::make_unique<TQvdFactValPeriod>(this, owner);
}

bool TQvdFactDefPeriod::IsValidStr(const QString& text) const {
  double days = 0;
  return TryParsePeriod(text, days);
}

bool TQvdFactDefPeriod::IsValidChar(QChar c) {
  return c == QLatin1Char(' ') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
         QStringLiteral("dhmw").contains(c);
}

void TQvdFactValPeriod::SetDataValue(int32_t, const QString&, double dDec) { Value = dDec; }
void TQvdFactValPeriod::GetDataValue(int32_t&, QString&, double& dDec) const { dDec = Value; }
void TQvdFactValPeriod::GetAsStr(QString& text) const { text = FormatPeriod(Value); }
void TQvdFactValPeriod::ValueAsStr(QString& text) const { text = FormatPeriod(Value); }

void TQvdFactValPeriod::WriteSelf(TRCacheStream& stream) const {
  TQvdFactVal::WriteSelf(stream);
  stream.WriteDec(Value);
}

void TQvdFactValPeriod::ReadSelf(TRCacheStream& stream) {
  TQvdFactVal::ReadSelf(stream);
  Value = stream.ReadDec();
}

QVariant TQvdFactValPeriod::GetData() const { return IsNull() ? QStringLiteral("") : FormatPeriod(Value); }

void TQvdFactValPeriod::SetData(const QVariant& data) {
  const QString text = data.toString();
  // Parsed first: a text that is no period leaves the value as it was.
  const double days = text.isEmpty() ? 0 : ParsePeriod(text);
  SetNull(text.isEmpty());
  Value = days;
}

int TQvdFactValPeriod::Compare(const TQvdFactVal& other) const { return CompareDoubles(Value, DecOf(other)); }
