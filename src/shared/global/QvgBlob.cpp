#include "src/shared/global/QvgBlob.h"

#include "platform/rtl/RtlErrors.h"
#include "src/shared/global/CommonTux.h"
#include "src/shared/global/QvgMsgFunctions.h"

RTL_CLASS_IMPL(TRBlob, TObject)

namespace {

void BlobAssert(bool condition, const char* text) {
  if (!condition) throw EAssertionFailed(QString::fromLatin1(text), QStringLiteral("rblob"));
}

void ReportBase64Failure(const char* what) {
  qvMessageDlg(41280, mtError, {mbOK}, nullptr, true, {99}, {QString::fromLatin1(what)});
}

}  // namespace

void TRBlob::SetSize(int newSize) {
  BlobAssert(newSize >= 0 && newSize <= MaxSize, "Input parameter, nSize, is illegal");
  BlobAssert(Size() >= 0 && Size() <= MaxSize, "FnSize illegal");
  if (newSize != Size()) FData.resize(newSize);
}

void TRBlob::Assign(const TRBlob& source) {
  SetSize(source.Size());
  FData = source.FData;
}

void TRBlob::SetFromString(const QString& text, bool raw) {
  BlobAssert(Size() >= 0 && Size() < MaxSize, "nSize illegal");
  // Characters map to bytes of the same code (8-bit text).
  const QByteArray in = text.toLatin1();
  SetSize(static_cast<int>(in.size()));
  int out = 0;
  for (qsizetype i = 0; i < in.size(); ++i) {
    char c = in[i];
    if (!raw && c == '\\' && i + 1 < in.size()) {
      if (in[i + 1] == '0') {
        c = '\0';
        i += 2;  // the backslash, the 0 and whatever follows
      } else {
        i += 1;
      }
    }
    FData[out++] = c;
  }
  SetSize(out);
}

void TRBlob::GetAsString(bool raw, QString& text) const {
  BlobAssert(Size() >= 0 && Size() < MaxSize, "FnSize illegal");
  QByteArray out;
  out.reserve(FData.size());
  for (char c : FData) {
    if (!raw && c == '\0')
      out += "\\00";
    else if (!raw && c == '\\')
      out += "\\\\";
    else
      out += c;
  }
  text = QString::fromLatin1(out);
}

void TRBlob::FromBase64(const QString& text) {
  const QByteArray work = text.toLatin1();  // zero-terminated
  FData.clear();
  TCommonTux* tux = TuxFunctions();
  void* block = nullptr;
  int32_t count = 0;
  const int32_t status = tux->Base642Blob(work.constData(), &block, &count);
  if (status < 0) {
    ReportBase64Failure("Failed to convert Base64 String to blob");
    return;
  }
  // More than a buffer may hold is refused like a bad text.
  const bool fits = count <= MaxSize;
  if (fits && count > 0) FData = QByteArray(static_cast<const char*>(block), count);
  if (block) tux->FreeDLLMem(block);
  if (!fits) ReportBase64Failure("Failed to convert Base64 String to blob");
}

void TRBlob::ToBase64(QString& text) const {
  text.clear();
  if (Size() <= 0) return;
  TCommonTux* tux = TuxFunctions();
  char* out = nullptr;
  int32_t length = 0;
  if (tux->Blob2Base64(FData.constData(), Size(), &out, &length) < 0) {
    ReportBase64Failure("Failed to convert blob into a Base64 String");
    return;
  }
  text = QString::fromLatin1(out);
  if (out) tux->FreeDLLMem(out);
}
