// The picture and its control: bitmap bytes in and out, picture files, where
// the control draws the picture, and the transparent colour.
#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/vcl/ExtCtrls.h"

namespace {

// Bitmap file bytes of a w x h picture, olive but for a red pixel at (1, 1).
QByteArray Bitmap(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(QColor(0x80, 0x80, 0x00));
  image.setPixelColor(1, 1, Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  return bytes;
}

TEST(Picture, BitmapBytesGoInAndComeOutAndOtherBytesLeaveThePictureAsItWas) {
  TPicture picture;
  EXPECT_TRUE(picture.Empty());
  EXPECT_TRUE(picture.SaveToBitmap().isEmpty());
  ASSERT_TRUE(picture.LoadFromBitmap(Bitmap(16, 32)));
  EXPECT_EQ(picture.Width(), 16);
  EXPECT_EQ(picture.Height(), 32);
  TPicture again;
  ASSERT_TRUE(again.LoadFromBitmap(picture.SaveToBitmap()));
  EXPECT_EQ(again.Image().pixelColor(1, 1), QColor(Qt::red));
  EXPECT_EQ(again.Image().pixelColor(0, 0), QColor(0x80, 0x80, 0x00));
  // Slip: text taken for an empty picture over the old one.
  EXPECT_FALSE(picture.LoadFromBitmap(QByteArray("plain text, not a bitmap")));
  EXPECT_EQ(picture.Width(), 16);
  picture.Clear();
  EXPECT_TRUE(picture.Empty());
}

TEST(Picture, FilesThatCannotBeReadAreRefusedAndThePictureKept) {
  QTemporaryDir dir;
  const auto write = [&](const char* name, const QByteArray& bytes) {
    QFile file(dir.filePath(QLatin1String(name)));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
  };
  TPicture picture;
  picture.LoadFromFile(write("logo.bmp", Bitmap(32, 16)));
  EXPECT_EQ(picture.Width(), 32);
  for (const QString& bad : {write("text.bmp", "hello"), write("picture.xyz", Bitmap(8, 8)), dir.filePath("gone.bmp")}) {
    EXPECT_THROW(picture.LoadFromFile(bad), EInvalidGraphic) << bad.toStdString();
    EXPECT_EQ(picture.Width(), 32) << bad.toStdString();
  }
}

TEST(Picture, TheTransparentColourIsDrawnClearAndStoredAsItIs) {
  TPicture picture;
  ASSERT_TRUE(picture.LoadFromBitmap(Bitmap(4, 4)));
  EXPECT_EQ(picture.Drawn().pixelColor(0, 0).alpha(), 255);
  picture.Transparent = true;
  picture.TransparentColor = QColor(0x80, 0x80, 0x00);
  EXPECT_EQ(picture.Drawn().pixelColor(0, 0).alpha(), 0);
  EXPECT_EQ(picture.Drawn().pixelColor(1, 1), QColor(Qt::red));
  EXPECT_EQ(picture.Image().pixelColor(0, 0).alpha(), 255);
}

TEST(Image, WhereThePictureIsDrawn) {
  struct Case {
    const char* Name;
    bool Center, Stretch, Proportional;
    QSize Picture;
    QRect Drawn;  // in a 100 x 50 control
  };
  const Case cases[] = {
      {"natural size, top left", false, false, false, {20, 10}, {0, 0, 20, 10}},
      {"centred", true, false, false, {20, 10}, {40, 20, 20, 10}},
      {"stretched", false, true, false, {20, 10}, {0, 0, 100, 50}},
      {"stretched in proportion, centred", true, true, true, {10, 10}, {25, 0, 50, 50}},
      {"proportional shrinks a large one", true, false, true, {200, 50}, {0, 12, 100, 25}},
      {"proportional leaves a small one", true, false, true, {10, 10}, {45, 20, 10, 10}},
  };
  for (const Case& c : cases) {
    TImage image;
    image.Center = c.Center;
    image.Stretch = c.Stretch;
    image.Proportional = c.Proportional;
    QImage picture(c.Picture, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    image.Picture().SetImage(picture);
    EXPECT_EQ(image.DrawRect(QSize(100, 50)), c.Drawn) << c.Name;
  }
}

}  // namespace
