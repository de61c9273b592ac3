#pragma once
// Facts whose value is a byte buffer: the blob pair (the base of memo and
// image), memos, and images whose pictures feed the cache's picture lists.
// A dataset reads and writes them through a TQvBlobStream, never as a field
// value.
#include <QIODevice>

#include "src/runtime/QvdFact.h"
#include "src/shared/global/QvgBlob.h"

class TQvBlobStream;

class TQvdFactDefBlob : public TQvdFactDef {
  RTL_CLASS(TQvdFactDefBlob)
 public:
  TQvdFactDefBlob(int key, TQvdObjectClass* owner, quint8 type = 0);
  TFieldType FieldType() const override { return TFieldType::Unknown; }
  std::unique_ptr<TQvdFactVal> CreateFactVal(TQvdBaseObj* owner) override;
};

class TQvdFactDefMemo : public TQvdFactDefBlob {
  RTL_CLASS(TQvdFactDefMemo)
 public:
  TQvdFactDefMemo(int key, TQvdObjectClass* owner) : TQvdFactDefBlob(key, owner, 4) {}
  TQvdEditKind EditKind() const override { return TQvdEditKind::ekMemo; }
  TFieldType FieldType() const override { return TFieldType::Memo; }
  std::unique_ptr<TQvdFactVal> CreateFactVal(TQvdBaseObj* owner) override;
};

class TQvdFactDefImage : public TQvdFactDefBlob {
  RTL_CLASS(TQvdFactDefImage)
 public:
  TQvdFactDefImage(int key, TQvdObjectClass* owner) : TQvdFactDefBlob(key, owner, 5) {}
  TQvdEditKind EditKind() const override { return TQvdEditKind::ekImage; }
  TFieldType FieldType() const override { return TFieldType::Graphic; }
  std::unique_ptr<TQvdFactVal> CreateFactVal(TQvdBaseObj* owner) override;
};

// The buffer's text form is Base64; memos override it with the characters.
class TQvdFactValBlob : public TQvdFactVal {
  RTL_CLASS(TQvdFactValBlob)
 public:
  // The most a buffer, a position or a seek may reach.
  static constexpr int Limit = 0x3FFFFF;

  using TQvdFactVal::TQvdFactVal;
  void SetDataValue(int32_t nInt, const QString& sStr, double dDec) override;
  void GetDataValue(int32_t& nInt, QString& sStr, double& dDec) const override;
  void ReadSelf(TRCacheStream& stream) override;
  void WriteSelf(TRCacheStream& stream) const override;
  // Refused (40812, 40813, 40814): blobs go through the blob stream.
  QVariant GetData() const override;
  void SetData(const QVariant& data) override;
  int Compare(const TQvdFactVal& other) const override;

  // A bad Base64 text shows 41280 and leaves the buffer empty.
  virtual void SetBlobFromText(const QString& text, TRBlob& blob);
  virtual void GetBlobAsText(const TRBlob& blob, QString& text) const;
  // The bytes a field's data stands for (a picture's or a blob's as they
  // are, a memo's text as its characters); false, with why, for data the
  // value cannot hold.
  virtual bool FieldBytes(const QVariant& data, QByteArray& bytes, QString& why);
  // The bytes become the value's, as they are.
  void SetBytes(const QByteArray& bytes);

  // mode 0 read, 1 write, 2 read and write; the caller owns the stream.
  std::unique_ptr<TQvBlobStream> CreateBlobStream(int mode);
  void GetBlobAsStr(QString& text) const { GetBlobAsText(Blob, text); }
  // The stream wrote: its count bytes are the value's new bytes, taken as
  // they are (a stream carries bytes, not the text form).
  void WriteBlobData(const char* buffer, qint64 count);
  // The stream moved: origin 0 from the start, 1 from here, 2 from the end.
  void SeekBlob(qint64 offset, int origin);

  TRBlob Blob;
  int32_t Position = 0;

 protected:
  void CheckLimits(const char* sizeText) const;
};

class TQvdFactValMemo : public TQvdFactValBlob {
  RTL_CLASS(TQvdFactValMemo)
 public:
  using TQvdFactValBlob::TQvdFactValBlob;
  // Memos only; by their texts, case counting.
  int Compare(const TQvdFactVal& other) const override;
  void SetBlobFromText(const QString& text, TRBlob& blob) override;
  void GetBlobAsText(const TRBlob& blob, QString& text) const override;
  // A memo holds its text's bytes as the wire carries them to the server (in
  // the wire's code page): a text with a character the wire cannot carry is refused.
  bool FieldBytes(const QVariant& data, QByteArray& bytes, QString& why) override;
};

class TQvdFactValImage : public TQvdFactValBlob {
  RTL_CLASS(TQvdFactValImage)
 public:
  using TQvdFactValBlob::TQvdFactValBlob;
  void ReadSelf(TRCacheStream& stream) override;
  int ImageIndex() const override { return ImageLargeIndex; }
  // Only a picture the platform can load.
  bool FieldBytes(const QVariant& data, QByteArray& bytes, QString& why) override;
  // The picture's place in the cache's 20-pixel list; asks the server for
  // icon iconKey's picture the first time only. -1 when there is none.
  int ListIndex(int iconKey);

  int ImageLargeIndex = -2;
  int ImageBigIndex = -2;

 private:
  void LoadPicture();
};

// A memory stream over a copy of a blob value's bytes; every write and seek
// is passed on to the value.
class TQvBlobStream : public QIODevice {
 public:
  explicit TQvBlobStream(TQvdFactValBlob* value);
  bool isSequential() const override { return false; }
  qint64 size() const override { return FBuffer.size(); }
  bool seek(qint64 pos) override;
  // Seek by origin (0 start, 1 here, 2 end); answers the new position.
  qint64 Seek(qint64 offset, int origin);
  const QByteArray& Bytes() const { return FBuffer; }
  // Fills the stream's own memory without passing it on.
  void Fill(const QByteArray& bytes);

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char* data, qint64 size) override;

 private:
  TQvdFactValBlob* FValue;
  QByteArray FBuffer;
};
