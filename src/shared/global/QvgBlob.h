#pragma once
// A block of raw bytes of bounded size, convertible to and from an escaped
// text form and Base64 text. Base64 goes through the Tuxedo access library
// (TuxFunctions), so its errors (missing library or export, a fault in the
// call) reach the caller as the binding raises them.
#include <QByteArray>
#include <QString>

#include "platform/rtl/RtlClass.h"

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
  // A conversion the library refuses shows message 41280 and leaves an empty
  // buffer / text; an error of the binding itself is raised.
  void FromBase64(const QString& text);
  void ToBase64(QString& text) const;

 private:
  QByteArray FData;
};
