#include "src/shared/global/QvgNQW.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextStream>
#include <cstring>
#include <memory>

#include "platform/nqw32/wire/EnvAddress.h"
#include "platform/rtl/Exception.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgLibrary.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgOTV.h"

RTL_CLASS_IMPL(TQvgNQW, TObject)

const QString NqwHashMarker = QStringLiteral("HaShMaRkEr");

TQvgNQW* QvgNQW() {
  static std::unique_ptr<TQvgNQW> instance = std::make_unique<TQvgNQW>();
  return instance.get();
}

void* TQvgNQW::GetLibraryHandle() { return FLibrary.Handle(); }

void* TQvgNQW::GetFunction(const char* exportName) { return FLibrary.Function(exportName); }

void TQvgNQW::UnloadLibrary() {
  FLibrary.Unload();
  if (FLibrary.Loaded()) return;
  // The exports went with the library: each is bound afresh on its next use.
  FInit = nullptr; FConnect = nullptr; FConnectExternal = nullptr; FDisconnect = nullptr;
  FOperatorGetId = nullptr; FOperatorGetSessionId = nullptr; FSetLongConversion = nullptr;
  FGetErrno = nullptr; FErrmsg = nullptr; FEventCheck = nullptr; FEventSetHandler = nullptr;
  FVariantCall = nullptr; FMalloc = nullptr; FMallocString = nullptr; FFree = nullptr;
  FFreeVariantArray = nullptr; FTraceOn = nullptr; FTraceOff = nullptr; FHandleToPointer = nullptr;
  FMallocTexts = nullptr; FRecordTexts = nullptr;
}

int32_t TQvgNQW::nqwInit(const QByteArray& appCode, const QByteArray& msgDir, const QByteArray& tempDir,
                         const QByteArray& envFile) {
  return FLibrary.Entry(FInit, "nqwInit")(appCode.constData(), msgDir.constData(), tempDir.constData(), envFile.constData());
}
int32_t TQvgNQW::nqwConnectFlagsCX(const char* user, const char* password, const char* newPassword,
                                   const char* host, int32_t flags, int32_t clientType, const char* clientVersion,
                                   const char* extra) {
  return FLibrary.Entry(FConnect, "nqwConnectFlagsCX")(user, password, newPassword, host, flags, clientType, clientVersion,
                                              extra);
}
int32_t TQvgNQW::nqwConnectExternalFlagsCX(const char* user, const void* token, uint16_t tokenLength,
                                           const char* host, int32_t flags, int32_t clientType,
                                           const char* clientVersion, const char* extra) {
  return FLibrary.Entry(FConnectExternal, "nqwConnectExternalFlagsCX")(user, token, tokenLength, host, flags, clientType,
                                                              clientVersion, extra);
}
int32_t TQvgNQW::nqwDisconnect() { return FLibrary.Entry(FDisconnect, "nqwDisconnect")(); }
int32_t TQvgNQW::nqwOperatorGetId() { return FLibrary.Entry(FOperatorGetId, "nqwOperatorGetId")(); }
int32_t TQvgNQW::nqwOperatorGetSessionId() { return FLibrary.Entry(FOperatorGetSessionId, "nqwOperatorGetSessionId")(); }
void TQvgNQW::nqwSetLongConversion(int32_t mode) { FLibrary.Entry(FSetLongConversion, "nqwSetLongConversion")(mode); }
int32_t TQvgNQW::nqwGetErrno() { return FLibrary.Entry(FGetErrno, "nqwGetErrno")(); }
const char* TQvgNQW::nqwErrmsg() { return FLibrary.Entry(FErrmsg, "nqwErrmsg")(); }
int32_t TQvgNQW::nqwEventCheck(int32_t* eventCount) { return FLibrary.Entry(FEventCheck, "nqwEventCheck")(eventCount); }
int32_t TQvgNQW::nqwEventSetHandlerx(TNqwEventHandler handler) {
  return FLibrary.Entry(FEventSetHandler, "nqwEventSetHandlerx")(handler);
}
int32_t TQvgNQW::nqwVariantCall(const char* service, TNqwDate date, int32_t eight, TNqwValue* result,
                                int32_t count, TNqwValue* first) {
  return FLibrary.Entry(FVariantCall, "nqwVariantCall")(service, date, eight, result, count, first);
}
TNqwHandle TQvgNQW::nqwMalloc(uint32_t size) { return FLibrary.Entry(FMalloc, "nqwMalloc")(size); }
TNqwHandle TQvgNQW::nqwMallocString(const char* text) { return FLibrary.Entry(FMallocString, "nqwMallocString")(text); }
void TQvgNQW::nqwFree(TNqwHandle block) { FLibrary.Entry(FFree, "nqwFree")(block); }
int32_t TQvgNQW::nqwFreeVariantArray(int32_t lastIndex, TNqwValue* first) {
  return FLibrary.Entry(FFreeVariantArray, "nqwFreeVariantArray")(lastIndex, first);
}
void TQvgNQW::nqwTraceOn(const char* fileName) { FLibrary.Entry(FTraceOn, "nqwTraceOn")(fileName); }
void TQvgNQW::nqwTraceOff() { FLibrary.Entry(FTraceOff, "nqwTraceOff")(); }
void* TQvgNQW::nqwHandleToPointer(TNqwHandle block, uint32_t* size) {
  return FLibrary.Entry(FHandleToPointer, "nqwHandleToPointer")(block, size);
}
int32_t TQvgNQW::nqwMallocTexts(int32_t count, const char* texts, uint32_t size, TNqwValue* records) {
  return FLibrary.Entry(FMallocTexts, "nqwMallocTexts")(count, texts, size, records);
}
int32_t TQvgNQW::nqwRecordTexts(int32_t count, const TNqwValue* records, const char** texts, uint32_t* lengths) {
  return FLibrary.Entry(FRecordTexts, "nqwRecordTexts")(count, records, texts, lengths);
}

namespace {
const char* const kDateFormat = "dd-mm-yyyy hh:nn:ss";
}

void TQvgNQW::DateTimeToNqwDate(TDateTime value, TNqwDate& date) {
  TQvgOTV* otv = QvgOTV();
  uint32_t v = otv->otv_create_value();
  int y, mo, d, h, mi, s, ms;
  rtl::DecodeDate(value, y, mo, d);
  rtl::DecodeTime(value, h, mi, s, ms);
  QByteArray text = QString::asprintf("%02d-%02d-%04d %02d:%02d:%02d", d, mo, y, h, mi, s).toLatin1();
  otv->otv_string_tovalue(text, kDateFormat, OTV_KIND_DATETIME, v);
  TOtvDate out{};
  otv->otv_todate(v, &out);
  static_assert(sizeof out == sizeof date);
  std::memcpy(date.Bytes, out.Bytes, sizeof date.Bytes);
}

TDateTime TQvgNQW::NqwDateToDateTime(const TNqwDate& date) {
  TOtvDate in;
  std::memcpy(in.Bytes, date.Bytes, sizeof in.Bytes);
  char buffer[OTV_FORMAT_BUFFER] = {};
  QvgOTV()->otv_format_date(in, kDateFormat, buffer);
  QString text = QString::fromLatin1(buffer, qstrnlen(buffer, sizeof buffer));
  int d, mo, y, h, mi, s;
  char tail;
  if (std::sscanf(buffer, "%2d-%2d-%4d %2d:%2d:%2d%c", &d, &mo, &y, &h, &mi, &s, &tail) != 6)
    throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
  return rtl::EncodeDate(y, mo, d) + rtl::EncodeTime(h, mi, s, 0);
}

void TQvgNQW::ShowLastError() {
  int32_t no = nqwGetErrno();
  QString text = QString::fromLocal8Bit(nqwErrmsg());
  qvMessageDlgText(text, mtError, {mbOK}, no == nqweServiceFailed ? -1024 : 0, nullptr);
}

bool TQvgNQW::WriteEnvFile(const QString& fileName, const QString& host, const QString& port,
                           const QString& appPassword) {
  for (const QString* value : {&host, &port, &appPassword})
    if (value->contains(QLatin1Char('\n')) || value->contains(QLatin1Char('\r')) || !UncarriedCharacter(*value).isEmpty())
      return false;
  QFile f(fileName);
  const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate, owner)) return false;
  // An existing file keeps its permissions on open: narrow them before writing.
  if (!f.setPermissions(owner)) return false;
  QByteArray text = "WSNADDR=//" + WireBytes(host) + ":" + WireBytes(port) + "\r\n" +
                    "OBE_TUXEDO_APP_PW=" + WireBytes(appPassword) + "\r\n";
  bool ok = f.write(text) == text.size();
  f.close();
  return ok && f.error() == QFileDevice::NoError;
}

bool TQvgNQW::ReadEnvFile(const QString& fileName, QString& host, int32_t& port, QString& appPassword) {
  QFile f(fileName);
  if (!f.open(QIODevice::ReadOnly))
    throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, f.errorString()), 2);
  const QList<QByteArray> lines = f.readAll().split('\n');
  for (QByteArray line : lines) {
    if (line.endsWith('\r')) line.chop(1);
    if (line.trimmed().isEmpty()) continue;
    qsizetype eq = line.indexOf('=');
    QByteArray name = eq < 0 ? line : line.left(eq);
    QByteArray value = eq < 0 ? QByteArray() : line.mid(eq + 1);
    if (name.trimmed().contains("WSNADDR")) {
      std::string hostPart, portPart;
      nqw::wire::SplitWsnAddr(value.toStdString(), hostPart, portPart);
      bool ok = false;
      int32_t number = QByteArray::fromStdString(portPart).toInt(&ok);
      if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(QString::fromStdString(portPart)));
      host = FromWireText(hostPart.data(), static_cast<qsizetype>(hostPart.size()));
      port = number;
    } else if (name.trimmed().contains("OBE_TUXEDO_APP_PW")) {
      appPassword = FromWireText(value.constData(), value.size());
    }
  }
  return true;
}

namespace {
// The code page of texts on the wire (65001 for UTF-8).
int WireCodePage() {
  int cp = ServerCodePage == 65001 ? 65001 : (ServerCodePage > 0 ? ServerCodePage : ClientCodePage);
  return cp <= 0 ? 65001 : cp;
}

// The converters of the wire's code page, opened once per thread and code
// page: opening one costs far more than converting a short text.
struct WireConverters {
  int CodePage = 0;
  QStringEncoder Encoder;
  QStringDecoder Decoder;
  bool AsciiSame = false;  // the code page keeps ASCII as it is: plain texts skip the converters
};

// ASCII that the wire carries as it is: a NUL ends a text there, so it is none.
bool IsAscii(QStringView s) {
  for (QChar c : s)
    if (c.unicode() >= 0x80 || c.unicode() == 0) return false;
  return true;
}

bool IsAscii(QByteArrayView s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

WireConverters& Converters() {
  thread_local WireConverters c;
  const int cp = WireCodePage();
  if (c.CodePage != cp && cp != 65001) {
    const QByteArray name = "windows-" + QByteArray::number(cp);
    c.Encoder = QStringEncoder(name.constData());
    c.Decoder = QStringDecoder(name.constData());
    QByteArray ascii(0x80, Qt::Uninitialized);
    for (int i = 0; i < 0x80; ++i) ascii[i] = static_cast<char>(i);
    c.AsciiSame = c.Encoder.isValid() && c.Decoder.isValid() && c.Encoder.encode(QString::fromLatin1(ascii)) == ascii &&
                  c.Decoder.decode(ascii) == QString::fromLatin1(ascii);
  }
  c.CodePage = cp;
  return c;
}
}  // namespace

QString TQvgNQW::UncarriedCharacter(const QString& text) {
  WireConverters& c = Converters();
  const bool utf8 = c.CodePage == 65001;
  if (IsAscii(text) && (utf8 || !c.Encoder.isValid() || c.AsciiSame)) return {};
  if (!utf8 && c.Encoder.isValid() && !text.contains(QChar(0))) {
    // Mostly the whole text goes there and back as it is: then no character needs a look.
    c.Encoder.resetState();
    const QByteArray wire = c.Encoder.encode(text);
    c.Decoder.resetState();
    if (!c.Encoder.hasError() && c.Decoder.decode(wire) == text) return {};
  }
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar ch = text[i];
    if (ch.unicode() == 0) return QString(ch);  // the wire would end the text there
    if (ch.unicode() < 0x80 && (utf8 || c.AsciiSame)) continue;
    const bool pair = ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    const QString one = text.mid(i, pair ? 2 : 1);
    if (ch.isSurrogate() && !pair) return one;  // half a character: no page carries it
    if (!utf8) {
      // A character the page has none for comes back as another (the page's substitute).
      QByteArray wire;
      if (c.Encoder.isValid()) {
        c.Encoder.resetState();
        wire = c.Encoder.encode(one);
        if (c.Encoder.hasError()) return one;
        c.Decoder.resetState();
        if (c.Decoder.decode(wire) != one) return one;
      } else if (ch.unicode() > 0xFF || pair) {
        return one;
      }
    }
    if (pair) ++i;
  }
  return {};
}

QString TQvgNQW::UncarriedMessage(const QString& character) {
  if (character == QString(QChar(0)))
    return QStringLiteral("A NUL character (U+0000) cannot be kept: the server would end the text there.");
  return QStringLiteral("The character %1 cannot be kept: the server's code page has no such character.").arg(character);
}

QString TQvgNQW::UncarriedRefusal(const QString& text, const QString& field, bool secret) {
  const QString uncarried = UncarriedCharacter(text);
  if (uncarried.isEmpty()) return {};
  const QString why = secret ? SecretRefusal() : UncarriedMessage(uncarried);
  return field.isEmpty() ? why : QStringLiteral("%1: %2").arg(field, why);
}

QByteArray TQvgNQW::ToWireText(const QString& text) {
  const QString uncarried = UncarriedCharacter(text);
  if (!uncarried.isEmpty())
    throw EQvgException(UncarriedMessage(uncarried), MsgNoReadyText512);
  return WireBytes(text);
}

QString TQvgNQW::SecretRefusal() {
  return QStringLiteral("The password holds a character the server's code page has not.");
}

QByteArray TQvgNQW::SecretToWireText(const QString& text) {
  if (!UncarriedCharacter(text).isEmpty()) throw EQvgException(SecretRefusal(), MsgNoReadyText512);
  return WireBytes(text);
}

QByteArray TQvgNQW::WireBytes(const QString& text) {
  WireConverters& c = Converters();
  if (c.CodePage == 65001) return text.toUtf8();
  if (!c.Encoder.isValid() || (c.AsciiSame && IsAscii(text))) return text.toLatin1();
  c.Encoder.resetState();
  return c.Encoder.encode(text);
}

void TQvgNQW::AppendWireText(const QString& text, QByteArray& out) {
  WireConverters& c = Converters();
  if (IsAscii(text) && (c.CodePage == 65001 || !c.Encoder.isValid() || c.AsciiSame)) {
    const qsizetype at = out.size();
    out.resize(at + text.size());
    char* p = out.data() + at;
    for (QChar ch : text) *p++ = static_cast<char>(ch.unicode());
    return;
  }
  out += ToWireText(text);
}

QString TQvgNQW::FromWireText(const char* text, qsizetype length) {
  WireConverters& c = Converters();
  if (c.CodePage == 65001) return QString::fromUtf8(text, length);
  if (!c.Decoder.isValid() || (c.AsciiSame && IsAscii(QByteArrayView(text, length))))
    return QString::fromLatin1(text, length);
  c.Decoder.resetState();
  return c.Decoder.decode(QByteArrayView(text, length));
}

void TQvgNQW::AppendFromWireText(const char* text, qsizetype length, QString& out) {
  WireConverters& c = Converters();
  if (c.CodePage == 65001 || !c.Decoder.isValid() || c.AsciiSame) {
    // Widened as it is checked; a text with a byte above ASCII is taken back.
    const qsizetype at = out.size();
    out.resize(at + length);
    char16_t* p = reinterpret_cast<char16_t*>(out.data()) + at;
    unsigned char high = 0;
    for (qsizetype i = 0; i < length; ++i) {
      const auto b = static_cast<unsigned char>(text[i]);
      high |= b;
      p[i] = b;
    }
    if (high < 0x80) return;
    out.resize(at);
  }
  out += FromWireText(text, length);
}

// ---- CopyNQWVariant ------------------------------------------------------------

namespace {

[[noreturn]] void Unsupported() {
  throw EQvgException(QStringLiteral("NQW type not supported by CopyNQWVariant"), 0);
}

[[noreturn]] void BadHandle() {
  throw EQvgException(QStringLiteral("NQW record refers to memory the library did not issue"), 0);
}

// A block of n records of the given size, or an error: never a wild pointer.
const char* Elements(TNqwHandle handle, int32_t n, size_t each) {
  if (n <= 0) return nullptr;
  uint32_t size = 0;
  const char* p = static_cast<const char*>(QvgNQW()->nqwHandleToPointer(handle, &size));
  if (!p || size / each < static_cast<uint32_t>(n)) BadHandle();
  return p;
}

QString Text(TNqwHandle handle) {
  uint32_t size = 0;
  const char* p = static_cast<const char*>(QvgNQW()->nqwHandleToPointer(handle, &size));
  const void* nul = p ? std::memchr(p, 0, size) : nullptr;
  if (!nul) BadHandle();
  return TQvgNQW::FromWireText(p, static_cast<const char*>(nul) - p);
}

// Converts a decoded element to the element type of its array.
QVariant ToElementType(const QVariant& v, int base) {
  bool ok = true;
  QVariant out;
  switch (base) {
    case nqwIntArray: out = v.toInt(&ok); break;
    case nqwRealArray: out = v.toDouble(&ok); break;
    case nqwTextArray: out = v.toString(); break;
    case nqwDateArray:
      if (v.typeId() == QMetaType::QDateTime)
        out = v;
      else
        out = rtl::ToQDateTime(v.toDouble(&ok));
      break;
    default: out = v; break;
  }
  if (!ok) throw EConvertError(QStringLiteral("Could not convert variant of type (%1)").arg(v.typeName()));
  return out;
}

// The kind of a record: the code as written, or as returned (0x20 added);
// every other code is refused.
int BaseCode(int32_t code) {
  const int32_t base = code & ~nqwReturnedFlag;
  switch (base) {
    case nqwInt: case nqwReal: case nqwText: case nqwDate:
    case nqwIntArray: case nqwRealArray: case nqwTextArray: case nqwDateArray: case nqwAnyArray:
    case nqwHash: return base;
    default: Unsupported();
  }
}

void Copy(const TNqwValue& rec, int expected, QVariant& value, int depth) {
  if (depth > 8) Unsupported();
  bool null = rec.Null == 1;
  const int base = BaseCode(rec.Type);
  switch (base) {
    case nqwInt: value = null ? 0 : rec.Value.Int; return;
    case nqwReal:
      if (expected == nqwInt)
        value = static_cast<int>(0x80000000u);
      else
        value = null ? 0.0 : rec.Value.Real;
      return;
    case nqwText: value = null ? QString() : Text(rec.Value.Text); return;
    case nqwDate: {
      if (null) {
        value = 0.0;
        return;
      }
      TNqwDate d;
      std::memcpy(d.Bytes, rec.Value.Bytes, 8);
      value = rtl::ToQDateTime(QvgNQW()->NqwDateToDateTime(d));
      return;
    }
    case nqwIntArray: case nqwRealArray: case nqwTextArray: case nqwDateArray: case nqwAnyArray: {
      QVariantList list;
      if (!null) {
        int32_t n = rec.Value.Array.Count;
        const char* p = Elements(rec.Value.Array.First, n, sizeof(TNqwValue));
        list.reserve(n > 0 ? n : 0);
        for (int32_t i = 0; i < n; ++i) {
          TNqwValue elem;
          std::memcpy(&elem, p + i * sizeof(TNqwValue), sizeof elem);
          QVariant v;
          Copy(elem, NqwNoExpectedType, v, depth + 1);
          list.append(ToElementType(v, base));
        }
      }
      value = list;
      return;
    }
    case nqwHash: {
      QVariantList keys, values;
      if (!null) {
        int32_t n = rec.Value.Array.Count;
        const char* p = Elements(rec.Value.Array.First, n, sizeof(TNqwHashEntry));
        for (int32_t i = 0; i < n; ++i) {
          TNqwHashEntry entry;
          std::memcpy(&entry, p + i * sizeof(TNqwHashEntry), sizeof entry);
          keys.append(Text(entry.Key));
          QVariant v;
          Copy(entry.Value, NqwNoExpectedType, v, depth + 1);
          values.append(v);
        }
      }
      value = QVariantList{NqwHashMarker, QVariant(keys), QVariant(values)};
      return;
    }
    default:
      Unsupported();
  }
}

}  // namespace

void CopyNQWVariant(const TNqwValue& record, int expected, QVariant& value) { Copy(record, expected, value, 0); }

int NqwVarType(const TNqwValue& record) {
  constexpr int varArray = 0x2000, varVariant = 0x0C;
  const int base = BaseCode(record.Type);
  if (base == nqwHash) return varVariant;  // no variant array: a hash has keys
  const bool array = (base & nqwArrayFlag) != 0;
  if (record.Null == 1 && !array) return 1;
  switch (base) {
    case nqwInt: case nqwIntArray: return (array ? varArray : 0) | 3;
    case nqwReal: case nqwRealArray: return (array ? varArray : 0) | 5;
    case nqwDate: case nqwDateArray: return (array ? varArray : 0) | 7;
    case nqwText: case nqwTextArray: return (array ? varArray : 0) | 8;
    default: return varArray | varVariant;
  }
}

QList<int> NqwElementVarTypes(const TNqwValue& record) {
  QList<int> types;
  const int base = BaseCode(record.Type);
  if (!(base & nqwArrayFlag) || record.Null == 1) return types;
  const int32_t n = record.Value.Array.Count;
  const char* p = Elements(record.Value.Array.First, n, sizeof(TNqwValue));
  for (int32_t i = 0; i < n; ++i) {
    TNqwValue elem;
    std::memcpy(&elem, p + i * sizeof(TNqwValue), sizeof elem);
    types.append(NqwVarType(elem));
  }
  return types;
}
