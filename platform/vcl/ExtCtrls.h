#pragma once
// A picture and the control that shows it. The picture holds a bitmap: read
// from bitmap file bytes or a picture file and written back as bitmap file
// bytes; it may be drawn with one colour transparent. The control shows it
// at its natural size, centred, stretched to the control, or stretched and
// kept in proportion.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include "platform/rtl/Exception.h"
#include "platform/vcl/Controls.h"

// A file that cannot be read as a picture.
class EInvalidGraphic : public Exception {
  RTL_CLASS_INLINE(EInvalidGraphic, Exception)
 public:
  using Exception::Exception;
};

class TPicture {
 public:
  bool Empty() const { return FImage.isNull(); }
  int Width() const { return FImage.width(); }
  int Height() const { return FImage.height(); }
  const QImage& Image() const { return FImage; }
  void SetImage(const QImage& image) { FImage = image; }
  void Clear() { FImage = QImage(); }

  // Bitmap file bytes; false, and the picture as it was, when they are no bitmap.
  bool LoadFromBitmap(const QByteArray& bytes);
  // The picture as bitmap file bytes; empty for an empty picture.
  QByteArray SaveToBitmap() const;
  // A picture file, its format chosen by the extension; EInvalidGraphic when it
  // is missing, of an unknown format or damaged, and the picture stays as it was.
  void LoadFromFile(const QString& fileName);

  // Pixels of this colour are drawn transparent (the stored bitmap keeps them).
  bool Transparent = false;
  QColor TransparentColor;
  // The picture as drawn: the transparent colour cleared when set.
  QImage Drawn() const;

 private:
  QImage FImage;
};

// Pixels of image that are exactly colour become fully transparent.
void ClearColour(QImage& image, const QColor& colour);

class TImage : public TWinControl<QWidget> {
 public:
  explicit TImage(QObject* owner = nullptr);
  TPicture& Picture() { return FPicture; }
  // Repaints after the picture changed.
  void PictureChanged() { update(); }

  bool Center = false;
  bool Stretch = false;
  bool Proportional = false;
  // Where the picture is drawn in a control of the given size.
  QRect DrawRect(const QSize& area) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TPicture FPicture;
};
