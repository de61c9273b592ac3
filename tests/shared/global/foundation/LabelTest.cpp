#include <QImage>
#include <gtest/gtest.h>

#include "GuiApp.h"
#include "src/shared/global/QvgLabel.h"

namespace {

const QString kLong = QStringLiteral("A rather long caption that cannot fit");

TEST(TruncatingLabel, EllipsisAndHintWhileTheTextDoesNotFit) {
  GuiApp();
  TQvgLabel label(kLong);
  label.Loaded();
  label.resize(50, 20);
  label.grab();
  EXPECT_TRUE(label.DisplayedText().endsWith(QChar(0x2026)));
  EXPECT_TRUE(label.ShowHint);
  EXPECT_EQ(label.HintText(), kLong);

  label.resize(label.fontMetrics().horizontalAdvance(kLong) + 20, 20);
  label.grab();
  EXPECT_EQ(label.DisplayedText(), kLong);
  EXPECT_FALSE(label.ShowHint);  // back to the designed switch

  label.UseEllipsis = false;
  label.resize(50, 20);
  EXPECT_EQ(label.DisplayedText(), kLong);  // cut at the edge by the painter

  label.AutoPopulateHint = false;
  label.grab();
  EXPECT_FALSE(label.ShowHint);
}

TEST(TruncatingLabel, HintWithoutTheAccelerator) {
  GuiApp();
  TQvgLabel label(QStringLiteral("&Name && Co"));
  EXPECT_EQ(label.HintText(), QStringLiteral("Name & Co"));
  label.Options = 0;
  EXPECT_EQ(label.HintText(), QStringLiteral("&Name && Co"));
}

TEST(TruncatingLabel, DisabledTextIsDrawnInTwoColours) {
  GuiApp();
  TQvgLabel label(QStringLiteral("MMMM"));
  label.resize(80, 24);
  label.setEnabled(false);
  const QImage img = label.grab().toImage();
  const QColor light = label.palette().color(QPalette::Light);
  const QColor dark = label.palette().color(QPalette::Dark);
  bool sawLight = false, sawDark = false;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = img.pixelColor(x, y);
      sawLight = sawLight || c == light;
      sawDark = sawDark || c == dark;
    }
  EXPECT_TRUE(sawLight);
  EXPECT_TRUE(sawDark);
}

}  // namespace
