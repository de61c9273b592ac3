#include <gmock/gmock.h>

#include "platform/rtl/RtlErrors.h"
#include "platform/vcl/Dialogs.h"
#include "src/shared/global/QvgBlob.h"
#include "src/shared/global/QvgTrace.h"

namespace {

class BlobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vcl::SetDialogAnswerer([this](const DialogRequest& r) {
      Shown << r.Text;
      return static_cast<int>(mrOk);
    });
  }
  void TearDown() override {
    vcl::SetDialogAnswerer({});
    BlobBase64Codec() = Saved;
  }
  QStringList Shown;
  TBlobBase64Codec Saved = BlobBase64Codec();
};

QByteArray Bytes(std::initializer_list<int> b) {
  QByteArray out;
  for (int c : b) out += static_cast<char>(c);
  return out;
}

TRBlob Filled(const QByteArray& bytes) {
  TRBlob blob;
  blob.SetFromString(QString::fromLatin1(bytes), true);
  return blob;
}

TEST_F(BlobTest, EscapedAndRawTextForms) {
  struct Case {
    QByteArray bytes;
    QString escaped;
  } cases[] = {
      {Bytes({0x41, 0x00, 0x5C, 0x42}), QStringLiteral("A\\00\\\\B")},
      {QByteArray(), QString()},
      {Bytes({0x00, 0x00}), QStringLiteral("\\00\\00")},
      {Bytes({0xE9, 0xFF}), QString::fromLatin1("\xE9\xFF")},
  };
  for (const Case& c : cases) {
    TRBlob blob = Filled(c.bytes);
    EXPECT_EQ(blob.Data(), c.bytes);
    QString text;
    blob.GetAsString(false, text);
    EXPECT_EQ(text, c.escaped);
    TRBlob back;
    back.SetFromString(text, false);
    EXPECT_EQ(back.Data(), c.bytes);
    blob.GetAsString(true, text);
    EXPECT_EQ(text.size(), c.bytes.size());
  }
  TRBlob raw = Filled(Bytes({0x41, 0x00, 0x5C, 0x42}));
  QString text;
  raw.GetAsString(true, text);
  ASSERT_EQ(text.size(), 4);
  EXPECT_EQ(text[1], QChar(0));
}

TEST_F(BlobTest, ReadingEscapes) {
  struct Case {
    QString text;
    QByteArray bytes;
  } cases[] = {
      {QStringLiteral("ab\\"), Bytes({'a', 'b', '\\'})},        // a lone final backslash
      {QStringLiteral("\\0x"), Bytes({0})},                      // "\0" takes the next character too
      {QStringLiteral("\\q"), Bytes({'\\'})},                    // any other escape is one backslash
      {QStringLiteral("\\0"), Bytes({0})},
  };
  for (const Case& c : cases) {
    TRBlob blob;
    blob.SetFromString(c.text, false);
    EXPECT_EQ(blob.Data(), c.bytes) << c.text.toStdString();
  }
}

TEST_F(BlobTest, SizeLimits) {
  TRBlob blob;
  blob.SetSize(TRBlob::MaxSize);
  EXPECT_EQ(blob.Size(), 0x400000);
  QString text;
  EXPECT_THROW(blob.GetAsString(false, text), EAssertionFailed);
  EXPECT_THROW(blob.SetFromString(QStringLiteral("x"), false), EAssertionFailed);
  EXPECT_EQ(blob.Size(), 0x400000);
  EXPECT_THROW(blob.SetSize(0x400001), EAssertionFailed);
  EXPECT_THROW(blob.SetSize(-1), EAssertionFailed);
  EXPECT_EQ(blob.Size(), 0x400000);
  blob.SetSize(2);
  EXPECT_EQ(blob.Size(), 2);
  blob.SetSize(0);
  EXPECT_EQ(blob.Size(), 0);
  try {
    blob.SetSize(-1);
  } catch (const EAssertionFailed& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Input parameter, nSize, is illegal (rblob)"));
  }
}

TEST_F(BlobTest, Base64BothWays) {
  TRBlob blob = Filled(Bytes({0x41, 0x00, 0x5C, 0x42}));
  QString b64;
  blob.ToBase64(b64);
  EXPECT_EQ(b64, QStringLiteral("QQBcQg=="));
  TRBlob back;
  back.FromBase64(b64);
  EXPECT_EQ(back.Data(), Bytes({0x41, 0x00, 0x5C, 0x42}));
  TRBlob copy;
  copy.Assign(back);
  EXPECT_EQ(copy.Data(), back.Data());
  EXPECT_TRUE(Shown.isEmpty());
}

TEST_F(BlobTest, EmptyBufferEncodesWithoutTheLibrary) {
  int calls = 0;
  BlobBase64Codec().Blob2Base64 = [&](const QByteArray&, QByteArray&) {
    ++calls;
    return 0;
  };
  TRBlob empty;
  QString text = QStringLiteral("stale");
  empty.ToBase64(text);
  EXPECT_EQ(text, QString());
  EXPECT_EQ(calls, 0);
}

TEST_F(BlobTest, RejectedConversionsReport41280AndLeaveNothing) {
  TRBlob blob = Filled("abc");
  blob.FromBase64(QStringLiteral("not*base64"));
  EXPECT_EQ(blob.Size(), 0);
  ASSERT_EQ(Shown.size(), 1);
  EXPECT_THAT(Shown[0].toStdString(), testing::HasSubstr("41280"));

  BlobBase64Codec().Blob2Base64 = [](const QByteArray&, QByteArray&) { return -1; };
  QString text = QStringLiteral("stale");
  Filled("abc").ToBase64(text);
  EXPECT_EQ(text, QString());
  EXPECT_EQ(Shown.size(), 2);
}

}  // namespace
