#pragma once
// The tagged binary stream in which the data layer's objects write their
// records and read them back: every value is one tag byte naming its kind and
// a payload of fixed layout, little-endian. Texts are Latin-1 (characters it
// lacks become "?"), at most 2048 bytes, without NUL bytes.
//
// A refused write writes nothing, not even its tag, so a caught failure leaves
// no broken record behind; a read past the end raises EQvgValueOutOfRange.
// Each stream keeps its own state: streams may be used on different threads.
#include <QByteArray>
#include <QString>
#include <cstdint>

#include "src/shared/global/QvgException.h"

QVG_EXCEPTION_CLASS(EQvgValueOutOfRange, EQvgException)

enum TRCacheStreamType : quint8 {
  ctHdr, ctKey, ctInt, ctSInt, ctStr, ctDec, ctBool, ctObj, ctUsage, ctFType, ctVType,
  ctGType, ctPType, ctAssoc, ctCount, ctBlob, ctClass, ctStamp, ctFact, ctState, ctDMethod, ctFDerivType,
};

// The enumerator name of a tag; a byte past the last one by its number.
QString CacheStreamTypeName(quint8 tag);

class TRCacheStream {
 public:
  static constexpr int kMaxStr = 2048;
  static constexpr int kMaxClass = 3000;
  static constexpr int kMaxFact = 39999;

  TRCacheStream() = default;
  explicit TRCacheStream(QByteArray bytes) : FBytes(std::move(bytes)) {}

  const QByteArray& Bytes() const { return FBytes; }
  qint64 Size() const { return FBytes.size(); }
  qint64 Position() const { return FPos; }
  void SetPosition(qint64 position) { FPos = position; }
  void Clear() {
    FBytes.clear();
    FPos = 0;
  }

  void WriteKey(int32_t nKey);
  void WriteFact(int32_t nKey, bool check);
  void WriteClass(int32_t nKey);
  void WriteInt(int32_t nInt);
  void WriteBlob(int32_t nSize);  // the caller writes the bytes behind it
  void WriteCount(int32_t nCount);
  void WriteSInt(int16_t nInt);
  void WriteState(uint16_t nInt);
  void WriteStr(const QString& sStr);
  void WriteDec(double dDec);
  void WriteStamp(double dStamp);
  void WriteBool(bool bBool);
  void WriteWordBool(uint16_t bBool);
  void WriteUsage(uint16_t usage);
  void WriteDerivType(quint8 type);
  void WritePType(uint32_t types);
  void WriteFType(quint8 nFactType);
  void WriteDMethod(quint8 nMethod);
  void WriteAssoc(quint8 nAssoc);
  // Raw bytes, untagged: a blob's content.
  void WriteBytes(const QByteArray& bytes);

  // Consumes one byte; 41504 naming both tags when it is not the one expected.
  void CheckType(TRCacheStreamType expected);

  int32_t ReadKey();
  int32_t ReadFact(bool check);
  int32_t ReadClass();
  int32_t ReadInt();
  int32_t ReadBlob();
  int32_t ReadCount();
  int16_t ReadSInt();
  uint16_t ReadState();
  QString ReadStr();
  double ReadDec();
  double ReadStamp();
  bool ReadBool();
  uint16_t ReadWordBool();
  uint16_t ReadUsage();
  quint8 ReadDerivType();
  uint32_t ReadPType();
  quint8 ReadFType();
  quint8 ReadAssoc();
  quint8 ReadDMethod();
  QByteArray ReadBytes(int32_t size);

 private:
  template <typename T>
  void Put(TRCacheStreamType tag, T value);
  template <typename T>
  T Take(TRCacheStreamType tag);
  void PutRaw(const char* data, qint64 size);
  void TakeRaw(char* data, qint64 size);

  QByteArray FBytes;
  qint64 FPos = 0;
};
