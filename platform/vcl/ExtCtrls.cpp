#include "platform/vcl/ExtCtrls.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

bool TPicture::LoadFromBitmap(const QByteArray& bytes) {
  QImage image;
  if (!image.loadFromData(bytes, "BMP")) return false;
  FImage = image;
  return true;
}

QByteArray TPicture::SaveToBitmap() const {
  QByteArray bytes;
  if (FImage.isNull()) return bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // Without an alpha channel the bitmap is the plain 24-bit kind every reader knows.
  FImage.convertToFormat(QImage::Format_RGB32).save(&buffer, "BMP");
  return bytes;
}

void TPicture::LoadFromFile(const QString& fileName) {
  const QFileInfo info(fileName);
  if (!info.isFile()) throw EInvalidGraphic(QStringLiteral("Cannot open file \"%1\".").arg(fileName));
  const QByteArray format = info.suffix().toLower().toLatin1();
  if (format.isEmpty() || !QImageReader::supportedImageFormats().contains(format))
    throw EInvalidGraphic(QStringLiteral("Unknown picture file extension (.%1)").arg(info.suffix()));
  QImageReader reader(fileName, format);
  reader.setDecideFormatFromContent(false);
  QImage image = reader.read();
  if (image.isNull()) throw EInvalidGraphic(QStringLiteral("Bitmap image is not valid"));
  FImage = image;
}

QImage TPicture::Drawn() const {
  if (!Transparent || FImage.isNull()) return FImage;
  QImage image = FImage;
  ClearColour(image, TransparentColor);
  return image;
}

void ClearColour(QImage& image, const QColor& colour) {
  image = image.convertToFormat(QImage::Format_ARGB32);
  const QRgb match = colour.rgb();
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((line[x] | 0xff000000u) == match) line[x] = qRgba(0, 0, 0, 0);
  }
}

TImage::TImage(QObject* owner) : TWinControl<QWidget>(owner) {}

QRect TImage::DrawRect(const QSize& area) const {
  QSize size(FPicture.Width(), FPicture.Height());
  if (size.isEmpty()) return {};
  if (Stretch) {
    if (Proportional)
      size.scale(area, Qt::KeepAspectRatio);
    else
      size = area;
  } else if (Proportional && (size.width() > area.width() || size.height() > area.height())) {
    size.scale(area, Qt::KeepAspectRatio);  // shrunk to fit, never enlarged
  }
  QPoint at(0, 0);
  if (Center) at = QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2);
  return QRect(at, size);
}

void TImage::paintEvent(QPaintEvent*) {
  if (FPicture.Empty()) return;
  QPainter painter(this);
  painter.drawImage(DrawRect(size()), FPicture.Drawn());
}
