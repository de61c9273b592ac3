#include "src/runtime/QvdFactBlob.h"

#include <QImage>
#include <QPixmap>

#include "platform/rtl/RtlErrors.h"
#include "src/comm/QvcObjectDataRPCs.h"
#include "src/runtime/QvdCache.h"
#include "src/shared/global/QvgCacheStream.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgNQW.h"
#include "src/shared/global/QvgTrace.h"

RTL_CLASS_IMPL(TQvdFactDefBlob, TQvdFactDef)
RTL_CLASS_IMPL(TQvdFactDefMemo, TQvdFactDefBlob)
RTL_CLASS_IMPL(TQvdFactDefImage, TQvdFactDefBlob)
RTL_CLASS_IMPL(TQvdFactValBlob, TQvdFactVal)
RTL_CLASS_IMPL(TQvdFactValMemo, TQvdFactValBlob)
RTL_CLASS_IMPL(TQvdFactValImage, TQvdFactValBlob)

namespace {

TraceContext Ctx(const TObject* o) { return {o->ClassType(), o, tcObjects}; }

void BlobAssert(bool condition, const char* text) {
  if (!condition) throw EAssertionFailed(QString::fromLatin1(text), QStringLiteral("qvdfactblob"));
}

constexpr int IconClass = 70;

// A picture cut (never scaled) to a square of the given side, its top-left
// kept; what the picture does not cover stays transparent.
QPixmap Cut(const QImage& picture, int side) { return QPixmap::fromImage(picture.copy(0, 0, side, side)); }

}  // namespace

// ---- definitions ------------------------------------------------------------------

TQvdFactDefBlob::TQvdFactDefBlob(int key, TQvdObjectClass* owner, quint8 type) : TQvdFactDef(key, owner) {
  FactType = type;
}

std::unique_ptr<TQvdFactVal> TQvdFactDefBlob::CreateFactVal(TQvdBaseObj* owner) {
  return std::make_unique<TQvdFactValBlob>(this, owner);
}
std::unique_ptr<TQvdFactVal> TQvdFactDefMemo::CreateFactVal(TQvdBaseObj* owner) {
  return std::make_unique<TQvdFactValMemo>(this, owner);
}
std::unique_ptr<TQvdFactVal> TQvdFactDefImage::CreateFactVal(TQvdBaseObj* owner) {
  return std::make_unique<TQvdFactValImage>(this, owner);
}

// ---- blob values ------------------------------------------------------------------

void TQvdFactValBlob::SetDataValue(int32_t, const QString& sStr, double) { SetBlobFromText(sStr, Blob); }
void TQvdFactValBlob::GetDataValue(int32_t&, QString& sStr, double&) const { GetBlobAsText(Blob, sStr); }

void TQvdFactValBlob::SetBlobFromText(const QString& text, TRBlob& blob) { blob.FromBase64(text); }
void TQvdFactValBlob::GetBlobAsText(const TRBlob& blob, QString& text) const { blob.ToBase64(text); }

bool TQvdFactValBlob::FieldBytes(const QVariant& data, QByteArray& bytes, QString& why) {
  bytes = data.toByteArray();
  if (bytes.size() <= Limit) return true;
  why = QStringLiteral("%1 bytes are more than a value holds (%2).").arg(bytes.size()).arg(Limit);
  return false;
}

// The buffer takes the bytes unchanged (8-bit characters map to bytes one to one).
void TQvdFactValBlob::SetBytes(const QByteArray& bytes) {
  Blob.SetSize(0);
  Blob.SetFromString(QString::fromLatin1(bytes), true);
}

QVariant TQvdFactValBlob::GetData() const { throw EQvgException::CreateMsgID(40812, nullptr, true); }
void TQvdFactValBlob::SetData(const QVariant&) { throw EQvgException::CreateMsgID(40813, nullptr, true); }
int TQvdFactValBlob::Compare(const TQvdFactVal&) const { throw EQvgException::CreateMsgID(40814, nullptr, true); }

void TQvdFactValBlob::WriteSelf(TRCacheStream& stream) const {
  TQvdFactVal::WriteSelf(stream);
  stream.WriteBlob(Blob.Size());
  if (Blob.Size() > 0) stream.WriteBytes(Blob.Data());
}

void TQvdFactValBlob::ReadSelf(TRCacheStream& stream) {
  TQvdFactVal::ReadSelf(stream);
  Position = 0;
  const int32_t size = stream.ReadBlob();
  if (size > 0) {
    SetBytes(stream.ReadBytes(size));
  } else {
    Blob.SetSize(0);
  }
}

void TQvdFactValBlob::CheckLimits(const char* sizeText) const {
  BlobAssert(Blob.Size() >= 0 && Blob.Size() <= Limit, sizeText);
  BlobAssert(Position >= 0 && Position <= Limit, "nPos illegal");
}

std::unique_ptr<TQvBlobStream> TQvdFactValBlob::CreateBlobStream(int mode) {
  TraceScope trace("CreateBlobStream", Ctx(this));
  CheckLimits("FrBlob.Size illegal");
  auto stream = std::make_unique<TQvBlobStream>(this);
  if (mode != 0) {
    SetNull(true);
    Blob.SetSize(0);
  }
  if (mode != 1 && !IsNull()) stream->Fill(Blob.Data());
  stream->seek(0);
  return stream;
}

void TQvdFactValBlob::WriteBlobData(const char* buffer, qint64 count) {
  TraceScope trace("WriteBlobData", Ctx(this));
  CheckLimits("Size illegal");
  if (buffer == Blob.Data().constData()) return;
  // Checked before anything changes: a write the value cannot hold leaves it as it was.
  BlobAssert(count >= 0 && count <= Limit, "Size illegal");
  SetNull(false);
  SetBytes(QByteArray(buffer, static_cast<qsizetype>(count)));
  SeekBlob(count, 0);
}

void TQvdFactValBlob::SeekBlob(qint64 offset, int origin) {
  CheckLimits("FrBlob.Size illegal");
  BlobAssert(offset <= Limit, "Offset too big");
  qint64 pos = Position;
  switch (origin) {
    case 0: pos = offset; break;
    case 1: pos = Position + offset; break;
    case 2: pos = Blob.Size() + offset; break;
    default: break;
  }
  BlobAssert(pos >= 0 && pos <= Limit, "nPos illegal");
  Position = static_cast<int32_t>(pos);
  if (Position > Blob.Size()) Blob.SetSize(Position);
}

// ---- memo values -------------------------------------------------------------------

// The memo's bytes are the text as the server sent it and takes it back: in the wire's code page, so
// that every character the server sent is kept, and a stream reads the bytes the server holds.
void TQvdFactValMemo::SetBlobFromText(const QString& text, TRBlob& blob) {
  blob.SetFromString(QString::fromLatin1(TQvgNQW::WireBytes(text)), true);
}
void TQvdFactValMemo::GetBlobAsText(const TRBlob& blob, QString& text) const {
  text = TQvgNQW::FromWireText(blob.Data().constData(), blob.Size());
}

bool TQvdFactValMemo::FieldBytes(const QVariant& data, QByteArray& bytes, QString& why) {
  const QString text = data.toString();
  const QString uncarried = TQvgNQW::UncarriedCharacter(text);
  if (!uncarried.isEmpty()) {
    why = uncarried == QString(QChar(0)) ? TQvgNQW::UncarriedMessage(uncarried)
                                         : QStringLiteral("The character %1 cannot be kept in a memo.").arg(uncarried);
    return false;
  }
  TRBlob blob;
  SetBlobFromText(text, blob);
  return TQvdFactValBlob::FieldBytes(blob.Data(), bytes, why);
}

int TQvdFactValMemo::Compare(const TQvdFactVal& other) const {
  const auto& memo = dynamic_cast<const TQvdFactValMemo&>(other);
  QString mine, theirs;
  GetBlobAsStr(mine);
  memo.GetBlobAsStr(theirs);
  return QString::localeAwareCompare(mine, theirs);
}

// ---- image values ------------------------------------------------------------------

void TQvdFactValImage::ReadSelf(TRCacheStream& stream) {
  TQvdFactValBlob::ReadSelf(stream);
  LoadPicture();
}

bool TQvdFactValImage::FieldBytes(const QVariant& data, QByteArray& bytes, QString& why) {
  if (!TQvdFactValBlob::FieldBytes(data, bytes, why)) return false;
  if (bytes.isEmpty() || !QImage::fromData(bytes).isNull()) return true;
  why = QStringLiteral("The %1 bytes are not a picture.").arg(bytes.size());
  return false;
}

void TQvdFactValImage::LoadPicture() {
  TraceScope trace("LoadPicture", Ctx(this));
  std::unique_ptr<TQvBlobStream> stream = CreateBlobStream(0);
  if (stream->size() < 1 || !Cache) return;
  QImage image;
  if (!image.loadFromData(stream->Bytes(), "BMP")) return;
  // The colour of the top-left pixel is the picture's transparent one.
  const QRgb mask = image.pixel(0, 0);
  image = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((line[x] | 0xFF000000u) == (mask | 0xFF000000u)) line[x] = 0;
  }
  if (image.height() == qvd::ImageBigSize) {
    Cache->ImageBig.append(QPixmap::fromImage(image));
    ImageBigIndex = static_cast<int>(Cache->ImageBig.size()) - 1;
  }
  Cache->ImageLarge.append(Cut(image, qvd::ImageLargeSize));
  ImageLargeIndex = static_cast<int>(Cache->ImageLarge.size()) - 1;
  Cache->ImageMedium.append(Cut(image, qvd::ImageMediumSize));
  Cache->ImageSmall.append(Cut(image, qvd::ImageSmallSize));
}

int TQvdFactValImage::ListIndex(int iconKey) {
  TraceScope trace("ListIndex", Ctx(this));
  if (ImageLargeIndex != -2) return ImageLargeIndex;
  if (Cache && Cache->QvConnection) {
    TQvcRPC_GetObjData rpc(Cache->QvConnection, iconKey, IconClass, 0, 0, 1);
    TQvdFactDef* def = GetFactDef();
    if (!def || !def->SkipInRequests()) rpc.AddFact(FactKey);
    TQvdCache* cache = Cache;
    rpc.OnAfterProcessResult = [cache](TQvcRemoteProc* r) { cache->OnRequestResults(r); };
    rpc.Call();  // a failure is the request's to report; the picture comes from what the value holds
  }
  if (Blob.Size() == 0 || IsNull())
    ImageLargeIndex = -1;
  else
    LoadPicture();
  // Bytes that are no picture count as none, and are not asked for again.
  if (ImageLargeIndex == -2) ImageLargeIndex = -1;
  return ImageLargeIndex;
}

// ---- the blob stream ---------------------------------------------------------------

TQvBlobStream::TQvBlobStream(TQvdFactValBlob* value) : FValue(value) { QIODevice::open(QIODevice::ReadWrite); }

void TQvBlobStream::Fill(const QByteArray& bytes) { FBuffer = bytes; }

bool TQvBlobStream::seek(qint64 pos) {
  if (!QIODevice::seek(pos)) return false;
  FValue->SeekBlob(pos, 0);
  return true;
}

qint64 TQvBlobStream::Seek(qint64 offset, int origin) {
  qint64 target = offset;
  if (origin == 1) target = pos() + offset;
  else if (origin == 2) target = FBuffer.size() + offset;
  if (target >= 0) QIODevice::seek(target);
  FValue->SeekBlob(offset, origin);
  return pos();
}

qint64 TQvBlobStream::readData(char* data, qint64 maxSize) {
  const qint64 from = pos();
  const qint64 n = qBound<qint64>(0, FBuffer.size() - from, maxSize);
  if (n > 0) memcpy(data, FBuffer.constData() + from, static_cast<size_t>(n));
  return n;
}

qint64 TQvBlobStream::writeData(const char* data, qint64 size) {
  const qint64 from = pos();
  // Refused before the stream changes: the value keeps what it holds.
  if (from + size > TQvdFactValBlob::Limit) {
    setErrorString(QStringLiteral("A value holds at most %1 bytes.").arg(TQvdFactValBlob::Limit));
    return -1;
  }
  if (from + size > FBuffer.size()) FBuffer.resize(static_cast<int>(from + size), '\0');
  memcpy(FBuffer.data() + from, data, static_cast<size_t>(size));
  // The value holds what the stream holds, every write so far.
  FValue->WriteBlobData(FBuffer.constData(), FBuffer.size());
  return size;
}
