// Blob, memo and image values: the blob stream a dataset reads and writes
// them through, their Base64 and character text forms, and pictures into
// the cache's picture lists.
#include <QBuffer>
#include <QImage>
#include <gmock/gmock.h>

#include "comm/CommTestSupport.h"
#include "runtime/QvdTestSupport.h"
#include "shared/global/bindings/BlobSupport.h"
#include "src/runtime/QvdFactBlob.h"
#include "src/shared/global/QvgCacheStream.h"
#include "src/shared/global/QvgGlobals.h"

static auto* const kEnv = ::testing::AddGlobalTestEnvironment(new CommTestEnvironment);

namespace {

constexpr int Owners = 140, MemoFact = 1401, ImageFact = 1402;

// A BMP of the given side, its top-left pixel (and a frame) red, the rest blue.
QByteArray Bmp(int side) {
  QImage image(side, side, QImage::Format_RGB32);
  image.fill(Qt::blue);
  for (int i = 0; i < side; ++i) image.setPixel(i, 0, qRgb(255, 0, 0));
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  image.save(&out, "BMP");
  return out.data();
}

class BlobFacts : public BlobLibraryTest {
 protected:
  void SetUp() override {
    BlobLibraryTest::SetUp();
    AddClass(Cache, Owners, true);
    TQvdStructObjectClass* facts = Cache.StructClass(qvd::FactDefs);
    facts->AddObj(std::make_unique<TQvdFactDefMemo>(MemoFact, facts));
    facts->AddObj(std::make_unique<TQvdFactDefImage>(ImageFact, facts));
    Cache.GetFactDef(MemoFact)->SetClassKey(Owners);
    Cache.GetFactDef(ImageFact)->SetClassKey(Owners);
  }
  TQvdFactValBlob* Value(int fact, int obj = 1) {
    return static_cast<TQvdFactValBlob*>(
        Cache.GetFactObjClass(Owners)->FactObj(obj, true)->GetFactValByKey(fact, false));
  }
  TQvdFactValImage* Picture(int obj, const QByteArray& bytes) {
    auto* v = static_cast<TQvdFactValImage*>(Value(ImageFact, obj));
    v->SetValue(0, 0, QString::fromLatin1(bytes.toBase64()), 0);
    return v;
  }

  TQvdCache Cache;
};

TEST_F(BlobFacts, DefinitionsDescribeTheirFields) {
  const struct {
    int Fact;
    TQvdEditKind Kind;
    TFieldType Field;
  } cases[] = {{MemoFact, TQvdEditKind::ekMemo, TFieldType::Memo},
               {ImageFact, TQvdEditKind::ekImage, TFieldType::Graphic}};
  for (const auto& c : cases) {
    TQvdFactDef* def = Cache.GetFactDef(c.Fact);
    EXPECT_EQ(std::tuple(def->EditKind(), def->FieldType(), def->FieldSize()), std::tuple(c.Kind, c.Field, quint16(0)));
  }
}

TEST_F(BlobFacts, TheBlobStreamByMode) {
  TQvdFactValBlob* memo = Value(MemoFact);
  memo->SetValue(0, 0, QStringLiteral("held"), 0);

  // Read: the value's bytes, the value untouched.
  std::unique_ptr<TQvBlobStream> read = memo->CreateBlobStream(0);
  EXPECT_EQ(read->readAll(), QByteArray("held"));
  EXPECT_FALSE(memo->IsNull());

  // Write: empty, and the value null until the first write.
  std::unique_ptr<TQvBlobStream> write = memo->CreateBlobStream(1);
  EXPECT_EQ(write->size(), 0);
  EXPECT_TRUE(memo->IsNull());
  EXPECT_EQ(memo->Blob.Size(), 0);
  write->write("new text");
  EXPECT_FALSE(memo->IsNull());
  EXPECT_EQ(memo->AsStr(), QStringLiteral("new text"));

  // Read and write: also empty.
  std::unique_ptr<TQvBlobStream> both = memo->CreateBlobStream(2);
  EXPECT_EQ(both->size(), 0);
  EXPECT_TRUE(memo->IsNull());
  both->write("a\r\nb");
  EXPECT_EQ(memo->AsStr(), QStringLiteral("a\nb"));
  QString raw;
  memo->GetBlobAsStr(raw);
  EXPECT_EQ(raw, QStringLiteral("a\r\nb"));

  // Seeking 0 from the end leaves the value's position at its size.
  EXPECT_EQ(both->Seek(0, 2), 4);
  EXPECT_EQ(memo->Position, memo->Blob.Size());
  both->Seek(-2, 2);
  EXPECT_EQ(memo->Position, 2);
  EXPECT_EQ(both->readAll(), QByteArray("\nb"));
}

// A stream carries the value's bytes as they are: a picture's, or a memo's.
// The text form (Base64 for a picture, the characters for a memo) is what the
// server sends and is sent back, unchanged.
TEST_F(BlobFacts, AStreamWritesTheValuesBytesAndTheServersTextGoesBackAsItCame) {
  const QByteArray three("\x01\x00\xff", 3);
  TQvdFactValBlob* image = Value(ImageFact);
  {
    std::unique_ptr<TQvBlobStream> stream = image->CreateBlobStream(1);
    stream->write(three.left(1));
    stream->write(three.mid(1));  // a second write adds to the first
  }
  EXPECT_EQ(image->Blob.Data(), three);
  image->SetValue(0, 0, QString::fromLatin1(three.toBase64()), 0);
  EXPECT_EQ(image->Blob.Data(), three);
  int32_t n;
  QString s;
  double d;
  image->GetValue(n, s, d);
  EXPECT_EQ(s, QString::fromLatin1(three.toBase64()));
  EXPECT_TRUE(Shown.isEmpty());
}

// A memo keeps every character the server sent: its bytes are the text in the
// wire's code page (UTF-8 when the server says so, else the single-byte one, where
// "€" is one byte), through the value, the blob stream and the typing check. The
// check refuses only a character the wire cannot carry to the server. Slip: the
// memo held one Latin-1 byte a character, "€", "Ł" and "日" turning into "?".
TEST_F(BlobFacts, AMemoKeepsEveryCharacterTheWireCarries) {
  struct Restore {
    ~Restore() { ServerCodePage = -1; }
  } restore;
  const struct {
    int CodePage;  // the server's; -1: none said, the program's own single-byte one
    QString Text;
    QByteArray Bytes;   // the memo's, as the server holds them
    QString Refused;    // the character the typing check names; empty: taken
  } cases[] = {
      {65001, QStringLiteral("Caf\u00e9 cr\u00e8me"), QByteArray("Caf\xc3\xa9 cr\xc3\xa8me"), {}},
      {65001, QStringLiteral("Price: 5 \u20ac"), QByteArray("Price: 5 \xe2\x82\xac"), {}},
      {65001, QStringLiteral("\u0141\u00f3d\u017a"), QByteArray("\xc5\x81\xc3\xb3" "d\xc5\xba"), {}},
      {65001, QStringLiteral("\u65e5\u672c \u2013 notes"), QByteArray("\xe6\x97\xa5\xe6\x9c\xac \xe2\x80\x93 notes"), {}},
      {-1, QStringLiteral("Caf\u00e9 cr\u00e8me"), QByteArray("Caf\xe9 cr\xe8me"), {}},
      {-1, QStringLiteral("Price: 5 \u20ac"), QByteArray("Price: 5 \x80"), {}},
      {-1, QStringLiteral("\u0141\u00f3d\u017a"), {}, QStringLiteral("\u0141")},
      {-1, QStringLiteral("\u65e5\u672c \u2013 notes"), {}, QStringLiteral("\u65e5")},
      {65001, QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"), {}, QString(QChar(0xD800))},
  };
  int obj = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text.toStdString() + " in code page " + std::to_string(c.CodePage));
    ServerCodePage = c.CodePage;
    TQvdFactValBlob* memo = Value(MemoFact, ++obj);
    QByteArray bytes;
    QString why;
    const bool taken = memo->FieldBytes(c.Text, bytes, why);
    if (!c.Refused.isEmpty()) {
      EXPECT_FALSE(taken);
      EXPECT_EQ(why, QStringLiteral("The character %1 cannot be kept in a memo.").arg(c.Refused));
      continue;
    }
    ASSERT_TRUE(taken) << why.toStdString();
    EXPECT_EQ(bytes, c.Bytes);
    // The server's text: held as its bytes, given back as it came.
    memo->SetValue(0, 0, c.Text, 0);
    EXPECT_EQ(memo->Blob.Data(), c.Bytes);
    int32_t n;
    QString s;
    double d;
    memo->GetValue(n, s, d);
    EXPECT_EQ(s, c.Text);
    EXPECT_EQ(memo->AsStr(), c.Text);
    // The stream reads those bytes, and bytes written through it read as the text.
    EXPECT_EQ(memo->CreateBlobStream(0)->readAll(), c.Bytes);
    memo->CreateBlobStream(1)->write(c.Bytes);
    EXPECT_EQ(memo->AsStr(), c.Text);
  }
  EXPECT_TRUE(Shown.isEmpty());
}

// A bad Base64 text from the server shows 41280 and leaves the value empty;
// a stream's bytes are the value's as they are, never decoded.
TEST_F(BlobFacts, BadBase64Shows41280AndLeavesTheValueEmpty) {
  TQvdFactValBlob* image = Value(ImageFact);
  image->SetValue(0, 0, QStringLiteral("AQID"), 0);
  ASSERT_EQ(image->Blob.Size(), 3);
  image->SetValue(0, 0, QStringLiteral("AQ*D"), 0);
  EXPECT_EQ(image->Blob.Size(), 0);
  ASSERT_EQ(Shown.size(), 1);
  EXPECT_THAT(Shown[0].toStdString(), testing::HasSubstr("41280"));
  Shown.clear();
  image->CreateBlobStream(1)->write("AQ*D");
  EXPECT_EQ(image->Blob.Data(), QByteArray("AQ*D"));
  EXPECT_TRUE(Shown.isEmpty());
}

TEST_F(BlobFacts, BlobsAreNoFieldValuesAndMemosCompareByText) {
  TQvdFactValBlob* image = Value(ImageFact);
  EXPECT_EQ(MsgNoOf([&] { image->GetData(); }), 40812);
  EXPECT_EQ(MsgNoOf([&] { image->SetData(QVariant()); }), 40813);
  EXPECT_EQ(MsgNoOf([&] { image->Compare(*image); }), 40814);
  image->SetValue(0, 0, QStringLiteral("AQID"), 0);
  EXPECT_EQ(MsgNoOf([&] { image->AsStr(); }), 40938);

  TQvdFactValBlob* a = Value(MemoFact, 1);
  TQvdFactValBlob* b = Value(MemoFact, 2);
  a->SetValue(0, 0, QStringLiteral("same"), 0);
  b->SetValue(0, 0, QStringLiteral("same"), 0);
  EXPECT_EQ(a->Compare(*b), 0);
  b->SetValue(0, 0, QStringLiteral("samf"), 0);
  EXPECT_LT(a->Compare(*b), 0);
}

TEST_F(BlobFacts, BytesThroughTheCacheStream) {
  TQvdFactValBlob* memo = Value(MemoFact, 1);
  memo->SetValue(qvd::vsFlagged, 0, QString::fromLatin1(QByteArray("a\0b\xe9", 4)), 0);
  TQvdFactValBlob* empty = Value(MemoFact, 2);
  empty->SetValue(0, 0, QString(), 0);
  TRCacheStream stream;
  memo->WriteSelf(stream);
  empty->WriteSelf(stream);
  stream.SetPosition(0);
  TQvdFactValBlob* back = Value(MemoFact, 3);
  back->SetValue(0, 0, QStringLiteral("stale"), 0);
  back->ReadSelf(stream);
  EXPECT_EQ(back->Blob.Data(), QByteArray("a\0b\xe9", 4));
  EXPECT_EQ(back->State, qvd::vsFlagged);
  back->ReadSelf(stream);
  EXPECT_EQ(back->Blob.Size(), 0);
  EXPECT_EQ(stream.Position(), stream.Bytes().size());
}

TEST_F(BlobFacts, PicturesEnterTheListsTheirHeightFits) {
  const struct {
    int Side;
    int Big;  // the picture's place in the 40-pixel list
  } cases[] = {{40, 0}, {16, -2}, {40, 1}};
  int obj = 0, large = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Side);
    TQvdFactValImage* v = Picture(++obj, Bmp(c.Side));
    EXPECT_EQ(v->ListIndex(70), large);
    EXPECT_EQ(v->ImageIndex(), large);
    EXPECT_EQ(v->ImageBigIndex, c.Big);
    ++large;
    EXPECT_EQ(std::tuple(Cache.ImageLarge.size(), Cache.ImageMedium.size(), Cache.ImageSmall.size()),
              std::tuple(large, large, large));
    // Cut, never scaled: transparent where the top-left colour was, blue below it.
    const QImage small = Cache.ImageSmall.back().toImage();
    EXPECT_EQ(small.size(), QSize(14, 14));
    EXPECT_EQ(qAlpha(small.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(small.pixel(5, 0)), 0);
    EXPECT_EQ(small.pixel(5, 5), qRgb(0, 0, 255));
    // Loaded once.
    EXPECT_EQ(v->ListIndex(70), large - 1);
    EXPECT_EQ(Cache.ImageLarge.size(), large);
  }
  EXPECT_EQ(Cache.ImageBig.size(), 2);
  EXPECT_EQ(Cache.ImageBig[0].size(), QSize(40, 40));

  // Without a picture, or with bytes that are none: -1.
  TQvdFactValImage* none = static_cast<TQvdFactValImage*>(Value(ImageFact, 10));
  EXPECT_EQ(none->ListIndex(70), -1);
  EXPECT_EQ(Picture(11, QByteArray("not a bitmap"))->ListIndex(70), -1);
  EXPECT_EQ(Cache.ImageLarge.size(), large);
}

}  // namespace
