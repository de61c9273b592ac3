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
  void TearDown() override { vcl::SetDialogAnswerer({}); }
  QStringList Shown;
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
  TRBlob copy;
  copy.Assign(raw);
  EXPECT_EQ(copy.Data(), raw.Data());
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

// Base64 goes through the Tuxedo access library: tests/shared/global/bindings.

}  // namespace
