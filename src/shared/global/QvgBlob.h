#pragma once
// A block of raw bytes of bounded size, convertible to and from an escaped
// text form and Base64 text.
#include <QByteArray>
#include <QString>
#include <functional>

#include "platform/rtl/RtlClass.h"

// The Base64 conversion of the Tuxedo access library, as the buffer uses it:
// a negative status is a failure. The library's binding installs its own
// pair; until then the standard alphabet (strict decoding) is used.
struct TBlobBase64Codec {
  std::function<int(const QByteArray& bytes, QByteArray& text)> Blob2Base64;
  std::function<int(const QByteArray& text, QByteArray& bytes)> Base642Blob;
};
TBlobBase64Codec& BlobBase64Codec();

class TRBlob : public TObject {
  RTL_CLASS(TRBlob)
 public:
  static constexpr int MaxSize = 0x400000;

  int Size() const { return static_cast<int>(FData.size()); }
  const QByteArray& Data() const { return FData; }

  // 0..MaxSize; outside raises EAssertionFailed and leaves the buffer as it is.
  void SetSize(int newSize);
  void Assign(const TRBlob& source);
  // The text conversions need Size below MaxSize.
  void SetFromString(const QString& text, bool raw);
  void GetAsString(bool raw, QString& text) const;
  // A failed conversion shows message 41280 and leaves an empty buffer / text.
  void FromBase64(const QString& text);
  void ToBase64(QString& text) const;

 private:
  QByteArray FData;
};
