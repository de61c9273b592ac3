#include "src/shared/global/QvgCacheStream.h"

#include <QtEndian>
#include <cstring>

#include "platform/rtl/RtlErrors.h"
#include "src/shared/global/QvgMsgDebug.h"
#include "src/shared/global/QvgResStrings.h"

namespace {

constexpr int kTagFoundParam = 218, kTagExpectedParam = 219;

const char* const kTypeNames[] = {"ctHdr",   "ctKey",   "ctInt",   "ctSInt",  "ctStr",   "ctDec",    "ctBool",   "ctObj",
                                  "ctUsage", "ctFType", "ctVType", "ctGType", "ctPType", "ctAssoc",  "ctCount",  "ctBlob",
                                  "ctClass", "ctStamp", "ctFact",  "ctState", "ctDMethod", "ctFDerivType"};

[[noreturn]] void OutOfBounds(const char* routine, int32_t value) {
  throw EQvgValueOutOfRange(QStringLiteral("%1 %2 is out of bounds").arg(QLatin1String(routine)).arg(value));
}

[[noreturn]] void ShortRead(qint64 wanted, qint64 left) {
  throw EQvgValueOutOfRange(
      QStringLiteral("The cache stream ends: %1 bytes wanted, %2 left").arg(wanted).arg(std::max<qint64>(left, 0)));
}

}  // namespace

QString CacheStreamTypeName(quint8 tag) {
  return tag < std::size(kTypeNames) ? QString::fromLatin1(kTypeNames[tag]) : QString::number(tag);
}

void TRCacheStream::PutRaw(const char* data, qint64 size) {
  if (FPos + size > FBytes.size()) FBytes.resize(FPos + size);
  std::memcpy(FBytes.data() + FPos, data, static_cast<size_t>(size));
  FPos += size;
}

void TRCacheStream::TakeRaw(char* data, qint64 size) {
  if (FPos < 0 || size > FBytes.size() - FPos) ShortRead(size, FBytes.size() - FPos);
  std::memcpy(data, FBytes.constData() + FPos, static_cast<size_t>(size));
  FPos += size;
}

// The tag and the payload in one piece: checks come before, so a refused
// value writes nothing.
template <typename T>
void TRCacheStream::Put(TRCacheStreamType tag, T value) {
  char buffer[1 + sizeof(T)];
  buffer[0] = static_cast<char>(tag);
  qToLittleEndian(value, buffer + 1);
  PutRaw(buffer, sizeof buffer);
}

template <typename T>
T TRCacheStream::Take(TRCacheStreamType tag) {
  CheckType(tag);
  char buffer[sizeof(T)];
  TakeRaw(buffer, sizeof buffer);
  return qFromLittleEndian<T>(buffer);
}

void TRCacheStream::CheckType(TRCacheStreamType expected) {
  char found = 0;
  TakeRaw(&found, 1);
  if (static_cast<quint8>(found) == expected) return;
  throw EQvgException::CreateMsgParams(
      41504, new TQvgMsgDebug(true, QStringLiteral("TRCacheStream"), QStringLiteral("CheckType"),
                              QStringLiteral("Startup"), QString()),
      true, {kTagFoundParam, kTagExpectedParam},
      {CacheStreamTypeName(static_cast<quint8>(found)), CacheStreamTypeName(expected)});
}

void TRCacheStream::WriteKey(int32_t nKey) { Put(ctKey, nKey); }

void TRCacheStream::WriteFact(int32_t nKey, bool check) {
  if (check && (nKey < 0 || nKey > kMaxFact)) OutOfBounds("WriteFact", nKey);
  Put(ctFact, nKey);
}

void TRCacheStream::WriteClass(int32_t nKey) {
  if (nKey < 0 || nKey > kMaxClass)
    throw EAssertionFailed(QStringLiteral("WriteClass %1 is out of bounds").arg(nKey), QStringLiteral("QvgCacheStream.cpp"));
  Put(ctClass, nKey);
}

void TRCacheStream::WriteInt(int32_t nInt) { Put(ctInt, nInt); }
void TRCacheStream::WriteBlob(int32_t nSize) { Put(ctBlob, nSize); }
void TRCacheStream::WriteCount(int32_t nCount) { Put(ctCount, nCount); }
void TRCacheStream::WriteSInt(int16_t nInt) { Put(ctSInt, nInt); }
void TRCacheStream::WriteState(uint16_t nInt) { Put(ctState, nInt); }

void TRCacheStream::WriteStr(const QString& sStr) {
  // A NUL ends the text, as it does on reading.
  const qsizetype nul = sStr.indexOf(QChar(0));
  const QByteArray bytes = (nul < 0 ? sStr : sStr.left(nul)).toLatin1();
  if (bytes.size() > kMaxStr) throw EQvgValueOutOfRange::CreateMsgID(40712, nullptr, true);
  QByteArray record(1 + 4 + bytes.size(), Qt::Uninitialized);
  record[0] = static_cast<char>(ctStr);
  qToLittleEndian(static_cast<int32_t>(bytes.size()), record.data() + 1);
  std::memcpy(record.data() + 5, bytes.constData(), static_cast<size_t>(bytes.size()));
  PutRaw(record.constData(), record.size());
}

void TRCacheStream::WriteDec(double dDec) { Put(ctDec, dDec); }
void TRCacheStream::WriteStamp(double dStamp) { Put(ctStamp, dStamp); }
void TRCacheStream::WriteBool(bool bBool) { Put(ctBool, static_cast<quint8>(bBool ? 1 : 0)); }
void TRCacheStream::WriteWordBool(uint16_t bBool) { Put(ctBool, bBool); }
void TRCacheStream::WriteUsage(uint16_t usage) { Put(ctUsage, usage); }
void TRCacheStream::WriteDerivType(quint8 type) { Put(ctFDerivType, type); }
void TRCacheStream::WritePType(uint32_t types) { Put(ctPType, types); }
void TRCacheStream::WriteFType(quint8 nFactType) { Put(ctFType, nFactType); }
void TRCacheStream::WriteDMethod(quint8 nMethod) { Put(ctDMethod, nMethod); }
void TRCacheStream::WriteAssoc(quint8 nAssoc) { Put(ctAssoc, nAssoc); }
void TRCacheStream::WriteBytes(const QByteArray& bytes) { PutRaw(bytes.constData(), bytes.size()); }

int32_t TRCacheStream::ReadKey() { return Take<int32_t>(ctKey); }

int32_t TRCacheStream::ReadFact(bool check) {
  const int32_t key = Take<int32_t>(ctFact);
  if (check && (key < 0 || key > kMaxFact)) OutOfBounds("ReadFact", key);
  return key;
}

int32_t TRCacheStream::ReadClass() {
  const int32_t key = Take<int32_t>(ctClass);
  if (key < 0 || key > kMaxClass) OutOfBounds("ReadClass", key);
  return key;
}

int32_t TRCacheStream::ReadInt() { return Take<int32_t>(ctInt); }
int32_t TRCacheStream::ReadBlob() { return Take<int32_t>(ctBlob); }
int32_t TRCacheStream::ReadCount() { return Take<int32_t>(ctCount); }
int16_t TRCacheStream::ReadSInt() { return Take<int16_t>(ctSInt); }
uint16_t TRCacheStream::ReadState() { return Take<uint16_t>(ctState); }

QString TRCacheStream::ReadStr() {
  const int32_t length = Take<int32_t>(ctStr);
  if (length < 0 || length > kMaxStr) throw EQvgValueOutOfRange::CreateMsgID(40713, nullptr, true);
  char buffer[kMaxStr];
  TakeRaw(buffer, length);
  const void* nul = std::memchr(buffer, 0, static_cast<size_t>(length));
  const qsizetype used = nul ? static_cast<const char*>(nul) - buffer : length;
  return QString::fromLatin1(buffer, used);
}

double TRCacheStream::ReadDec() { return Take<double>(ctDec); }
double TRCacheStream::ReadStamp() { return Take<double>(ctStamp); }
bool TRCacheStream::ReadBool() { return Take<quint8>(ctBool) != 0; }
uint16_t TRCacheStream::ReadWordBool() { return Take<uint16_t>(ctBool); }
uint16_t TRCacheStream::ReadUsage() { return Take<uint16_t>(ctUsage); }
quint8 TRCacheStream::ReadDerivType() { return Take<quint8>(ctFDerivType); }
uint32_t TRCacheStream::ReadPType() { return Take<uint32_t>(ctPType); }
quint8 TRCacheStream::ReadFType() { return Take<quint8>(ctFType); }
quint8 TRCacheStream::ReadAssoc() { return Take<quint8>(ctAssoc); }
quint8 TRCacheStream::ReadDMethod() { return Take<quint8>(ctDMethod); }

QByteArray TRCacheStream::ReadBytes(int32_t size) {
  if (size < 0) OutOfBounds("ReadBytes", size);
  QByteArray bytes(size, Qt::Uninitialized);
  TakeRaw(bytes.data(), size);
  return bytes;
}
