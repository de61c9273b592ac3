// The byte buffer's Base64 through the real Tuxedo access library.
#include <gmock/gmock.h>

#include "shared/global/bindings/BlobSupport.h"
#include "src/shared/global/QvgBlob.h"

namespace {

TRBlob Filled(const QByteArray& bytes) {
  TRBlob blob;
  blob.SetFromString(QString::fromLatin1(bytes), true);
  return blob;
}

const QByteArray kBytes("A\0\\B", 4);

TEST_F(BlobLibraryTest, Base64BothWaysGoesThroughTheLibrary) {
  QString b64;
  Filled(kBytes).ToBase64(b64);
  EXPECT_EQ(b64, QStringLiteral("QQBcQg=="));
  TRBlob back = Filled("stale");
  back.FromBase64(b64);
  EXPECT_EQ(back.Data(), kBytes);
  EXPECT_TRUE(Shown.isEmpty());
  // Each result block goes back to the library.
  EXPECT_EQ(LibraryLog(), (QStringList{"CMN_Blob2Base64 bytes=4 status=0", "rpc_free",
                                       "CMN_Base642Blob length=8 status=0", "rpc_free"}));
}

TEST_F(BlobLibraryTest, EmptyBufferEncodesWithoutTheLibrary) {
  TRBlob empty;
  QString text = QStringLiteral("stale");
  empty.ToBase64(text);
  EXPECT_EQ(text, QString());
  EXPECT_TRUE(LibraryLog().isEmpty());
}

TEST_F(BlobLibraryTest, RejectedDecodingReports41280AndLeavesNothing) {
  const struct {
    QByteArray Text;
    QStringList Log;
  } cases[] = {
      {"not*base64", {"CMN_Base642Blob length=10 status=-3"}},
      {"QQ=B", {"CMN_Base642Blob length=4 status=-3"}},
      // Decodes, but to more than a buffer may hold: the block is still released.
      {QByteArray((TRBlob::MaxSize + 3) / 3 * 4, 'A'),
       {QStringLiteral("CMN_Base642Blob length=%1 status=0").arg((TRBlob::MaxSize + 3) / 3 * 4), "rpc_free"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text.left(20).toStdString());
    Shown.clear();
    const QStringList before = LibraryLog();
    TRBlob blob = Filled("abc");
    blob.FromBase64(QString::fromLatin1(c.Text));
    EXPECT_EQ(blob.Size(), 0);
    ASSERT_EQ(Shown.size(), 1);
    EXPECT_THAT(Shown[0].toStdString(), testing::HasSubstr("41280"));
    EXPECT_EQ(LibraryLog().mid(before.size()), c.Log);
  }
}

}  // namespace
