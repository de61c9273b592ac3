#include "src/comp/ColourCombo.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <optional>

#include "src/data/AdminEnums.h"

namespace {

const char* const CustomColourText = "Custom Colour";

// The palette role of each window-system colour index, as near as the
// palette has one.
std::optional<QPalette::ColorRole> SystemColourRole(uint32_t index) {
  switch (index) {
    case 0: return QPalette::Button;            // scroll bar track
    case 1: return QPalette::Dark;              // desktop
    case 2: return QPalette::Highlight;         // active title bar
    case 3: return QPalette::Mid;               // inactive title bar
    case 4: return QPalette::Window;            // menu background
    case 5: return QPalette::Base;              // window background
    case 6: return QPalette::Shadow;            // window frame
    case 7: return QPalette::WindowText;        // menu text
    case 8: return QPalette::Text;              // window text
    case 9: return QPalette::HighlightedText;   // active title bar text
    case 10: return QPalette::Midlight;         // active border
    case 11: return QPalette::Midlight;         // inactive border
    case 12: return QPalette::Mid;              // application background
    case 13: return QPalette::Highlight;        // selected items background
    case 14: return QPalette::HighlightedText;  // selected items text
    case 15: return QPalette::Button;           // button face
    case 16: return QPalette::Dark;             // button shadow
    case 17: return QPalette::PlaceholderText;  // dimmed text
    case 19: return QPalette::WindowText;       // inactive title bar text
    case 20: return QPalette::Light;            // button highlight
    case 21: return QPalette::Shadow;           // 3D dark shadow
    case 22: return QPalette::Midlight;         // 3D light
    case 23: return QPalette::ToolTipText;
    case 24: return QPalette::ToolTipBase;
    case 27: return QPalette::Highlight;        // gradient active title bar
    case 28: return QPalette::Mid;              // gradient inactive title bar
    default: return std::nullopt;
  }
}

}  // namespace

QColor ColourToQColor(uint32_t colour) {
  if (colour == NoColour) return {};
  if ((colour & 0xFF000000u) == SystemColourBase) {
    const std::optional<QPalette::ColorRole> role = SystemColourRole(colour & 0x00FFFFFFu);
    if (!role) return {};
    return QApplication::palette().color(QPalette::Active, *role);
  }
  return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

void FillColourCombo(TComboBox* combo, uint32_t colour) {
  TComboItems items = combo->Items();
  items.Clear();
  items.AddObject(QString(), NoColour);
  for (size_t i = 0; i < StandardColourNames.size(); ++i)
    items.AddObject(QString::fromLatin1(StandardColourNames[i]), StandardColourValues[i]);
  for (size_t i = 0; i < SystemColourNames.size(); ++i)
    items.AddObject(QString::fromLatin1(SystemColourNames[i]), SystemColourValues[i]);
  const int found = items.IndexOfObject(colour);
  if (colour == NoColour || found >= 0) {
    items.InsertObject(1, QString::fromLatin1(CustomColourText), 0);
    combo->SetItemIndex(found >= 1 ? found + 1 : found);
  } else {
    items.InsertObject(1, QString::fromLatin1(CustomColourText), colour);
    combo->SetItemIndex(1);
  }
}

uint32_t ColourComboValue(TComboBox* combo, int index) { return uint32_t(combo->Items().Objects(index)); }

void DrawColourComboItem(TComboBox* combo, int index, const QRect& rect, TOwnerDrawState state) {
  QPainter* canvas = combo->Canvas();
  const QBrush brush = canvas->brush();
  canvas->fillRect(rect, brush);
  if (index < 0 || index >= combo->Items().Count()) return;
  const QString text = combo->Items().Strings(index);
  if (text.isEmpty()) return;
  const uint32_t colour = ColourComboValue(combo, index);
  const int side = rect.height();
  const QRect swatch(QPoint(rect.left() + 2, rect.top() + 2), QPoint(rect.left() + side - 2, rect.bottom() - 2));
  const QColor fill = index <= 1 && colour == 0 ? QColor(Qt::white) : ColourToQColor(colour);
  const QPen pen = canvas->pen();
  canvas->setPen(Qt::black);
  canvas->setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
  canvas->drawRect(swatch.adjusted(0, 0, -1, -1));
  canvas->setBrush(brush);
  // The list's unmarked entries in grey text, the rest in the font's colour.
  canvas->setPen(state.Empty() ? combo->palette().color(QPalette::Disabled, QPalette::Text) : pen.color());
  const QRect at(rect.left() + side - 2 + 5, rect.top() + 2, rect.width(), rect.height() - 2);
  canvas->drawText(at, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
  canvas->setPen(pen);
}
