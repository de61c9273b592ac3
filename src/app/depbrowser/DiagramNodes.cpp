#include "src/app/depbrowser/DiagramNodes.h"

#include <QPalette>
#include <algorithm>

#include "platform/rtl/Exception.h"
#include "src/app/depbrowser/DiagramScrollBox.h"
#include "src/data/RDataMan.h"

using namespace diagram;

namespace {

TCfgDiagramScrollBox* DiagramOwner(QObject* owner, const char* what) {
  auto* box = qobject_cast<TCfgDiagramScrollBox*>(owner);
  if (!box) throw Exception(QStringLiteral("Creating a Diagram %1, owner is not a TCfgDiagramScrollBox").arg(QLatin1String(what)));
  return box;
}

class TDataManSource : public IDiagramSource {
 public:
  void Retrieve(int classKey, int objKey) override {
    DM()->LoadClass(classKey);
    DM()->RetrieveDependents(classKey, objKey);
  }
  int Count(int classKey, int objKey, int side) override {
    return side == 0 ? DM()->GetBaseCount(classKey, objKey) : DM()->GetDependentCount(classKey, objKey);
  }
  TDiagramEntry Entry(int classKey, int objKey, int side, int index) override {
    TDiagramEntry e;
    int type = 0;
    if (side == 0)
      DM()->GetBase(classKey, objKey, index, e.ClassKey, e.ObjKey, e.ObjectName, e.ClassName, type, e.HasMore);
    else
      DM()->GetDependent(classKey, objKey, index, e.ClassKey, e.ObjKey, e.ObjectName, e.ClassName, type, e.HasMore);
    return e;
  }
  QString ClassName(int classKey) override {
    QString name;
    DM()->GetObjectName(1, classKey, name);
    return name;
  }
  QString ObjectName(int classKey, int objKey) override {
    QString name;
    DM()->GetObjectName(classKey, objKey, name);
    return name;
  }
  QString Description(int classKey, int objKey) override {
    QString text;
    DM()->GetObjectDescription(classKey, objKey, text);
    return text;
  }
  bool Exists(int classKey, int objKey) override { return !DM()->ObjNotFound(classKey, objKey); }
  int ImageIndex(int classKey) override { return TRDataMan::GetClassImageIndex(classKey); }
};

}  // namespace

std::unique_ptr<IDiagramSource> DataManDiagramSource() { return std::make_unique<TDataManSource>(); }

QString TakeLine(QString& text, int maxWidth, const QFontMetrics& metrics) {
  text = text.trimmed();
  if (text.isEmpty()) return {};
  const int colon = text.indexOf(QLatin1Char(':'));
  if (colon >= 0) {
    QString line = text.left(colon + 1);
    text = text.mid(colon + 1);
    return line;
  }
  if (metrics.horizontalAdvance(text) <= maxWidth) {
    QString line = text;
    text.clear();
    return line;
  }
  int lastBreak = -1;
  for (int i = 0; i < text.size(); ++i) {
    if (i > 0 && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('_'))) lastBreak = i;
    if (metrics.horizontalAdvance(text.left(i + 1)) > maxWidth) {
      if (i == 0)
        throw Exception(QStringLiteral("Could not show one character when breaking '%1' to fit in a %2 pixel width")
                            .arg(text)
                            .arg(maxWidth));
      // A break found at the character that overflows still ends the line before it.
      const int end = lastBreak > 0 ? lastBreak : i;
      QString line = text.left(end);
      text = text.mid(end);
      return line;
    }
  }
  QString line = text;  // not reached: the whole text did not fit
  text.clear();
  return line;
}

void TCfgDiagramGraphicControl::DrawTo(int, QPainter&, int, int) {}

// ---- Nodes

TCfgDiagramGraphic::TCfgDiagramGraphic(QObject* owner, TCfgDiagramGraphic* parentNode, quint8 kind, bool hasMore,
                                       const QString& objectName, const QString& className, int objKey,
                                       int classKey)
    : TCfgDiagramGraphicControl(DiagramOwner(owner, "Graphic")),
      FParentNode(parentNode),
      FClassKey(classKey),
      FObjectKey(objKey),
      FClassName(className),
      FObjectName(objectName),
      FHasMore(hasMore),
      FKind(kind),
      FId(FOwner->NextNodeId()) {}

TCfgDiagramGraphic::TNodeList* TCfgDiagramGraphic::GetChildList(int side) const {
  if (side == 0) return FBaseNodes.get();
  if (side == 1) return FDependentNodes.get();
  return nullptr;
}

void TCfgDiagramGraphic::SetChildList(int side, std::unique_ptr<TNodeList> list) {
  if (side == 0) FBaseNodes = std::move(list);
  if (side == 1) FDependentNodes = std::move(list);
}

int TCfgDiagramGraphic::ColumnWidth(int kind) {
  return kind == kBase ? BaseColumn : kind == kDependent ? DependentColumn : RootColumn;
}

void TCfgDiagramGraphic::PopulateChildren(int side) {
  IDiagramSource* source = FOwner->Source();
  const int count = source->Count(FClassKey, FObjectKey, side);
  if (count <= 0) return;
  auto list = std::make_unique<TNodeList>();
  for (int i = 0; i < count; ++i) {
    const TDiagramEntry e = source->Entry(FClassKey, FObjectKey, side, i);
    list->push_back(new TCfgDiagramGraphic(FOwner, this, side == 0 ? kBase : kDependent, e.HasMore, e.ObjectName,
                                           e.ClassName, e.ObjKey, e.ClassKey));
    FOwner->Adopt(list->back());
  }
  for (TCfgDiagramGraphic* child : {list->front(), list->back()}) {
    if (child->FConnector) continue;
    child->FConnector = side == 0 ? new TCfgDiagramConnector(FOwner, this, child)
                                  : new TCfgDiagramConnector(FOwner, child, this);
    FOwner->Adopt(child->FConnector);
  }
  SetChildList(side, std::move(list));
}

QString TCfgDiagramGraphic::Text() const {
  return FOwner->ShowClassNames() ? FClassName + QStringLiteral(": ") + FObjectName : FObjectName;
}

QSize TCfgDiagramGraphic::IconSize() const {
  const bool root = FKind == kRoot;
  const TImageList* list = root ? FOwner->LargeIcons() : FOwner->SmallIcons();
  if (list && !list->isEmpty()) return list->front().deviceIndependentSize().toSize();
  return root ? QSize(32, 32) : QSize(20, 20);
}

int TCfgDiagramGraphic::HorizontalMargin() const {
  return FKind == kRoot ? 2 * IconMargin : 2 * IconMargin + TextGap + IconSize().width();
}

QStringList TCfgDiagramGraphic::Lines() const {
  // Measuring is the layout's main cost: the lines are kept while text and font stay.
  const QString text = Text(), font = FOwner->font().key();
  if (text == FLinesText && font == FLinesFont) return FLines;
  const QFontMetrics metrics(FOwner->font());
  QStringList lines;
  QString rest = text;
  for (QString line = TakeLine(rest, ColumnWidth(FKind) - HorizontalMargin(), metrics); !line.isNull();
       line = TakeLine(rest, ColumnWidth(FKind) - HorizontalMargin(), metrics))
    lines << line;
  FLines = lines;
  FLinesText = text;
  FLinesFont = font;
  return lines;
}

int TCfgDiagramGraphic::TextWidth() const {
  const QFontMetrics metrics(FOwner->font());
  int width = 0;
  for (const QString& line : Lines()) width = std::max(width, metrics.horizontalAdvance(line));
  return width;
}

int TCfgDiagramGraphic::TextHeight() const { return static_cast<int>(Lines().size()) * QFontMetrics(FOwner->font()).height(); }

int TCfgDiagramGraphic::CalcWidth() const {
  if (FKind == kRoot) return std::max(TextWidth() + 2 * IconMargin, IconSize().width() + 2 * IconMargin);
  return TextWidth() + HorizontalMargin();
}

int TCfgDiagramGraphic::CalcHeight() const {
  const int icon = IconSize().height();
  if (FKind == kRoot) return icon + RootIconGap + TextHeight() + 2 * VerticalMargin;
  return std::max(TextHeight() + 2 * VerticalMargin, icon + 2 * VerticalMargin);
}

bool TCfgDiagramGraphic::CanExpand(int side) const {
  if (FKind == kBase) return side == 0 && FHasMore;
  if (FKind == kDependent) return side == 1 && FHasMore;
  if (FKind == kRoot && (side == 0 || side == 1)) return FOwner->Source()->Count(FClassKey, FObjectKey, side) > 0;
  return false;
}

namespace {
int IconLeft(const TCfgDiagramGraphic& n, int width) {
  const int icon = n.IconSize().width();
  if (n.FKind == TCfgDiagramGraphic::kBase) return IconMargin;
  if (n.FKind == TCfgDiagramGraphic::kDependent) return width - IconMargin - icon;
  return (width - icon) / 2;
}
int IconTop(const TCfgDiagramGraphic& n, int height) {
  return n.FKind == TCfgDiagramGraphic::kRoot ? VerticalMargin : (height - n.IconSize().height()) / 2;
}
}  // namespace

int TCfgDiagramGraphic::ExpandBoxLeft(int side) const {
  const int iconLeft = IconLeft(*this, FLogicalWidth);
  const int icon = IconSize().width();
  int left = 0;
  if (FKind == kBase)
    left = iconLeft - IconMargin;
  else if (FKind == kDependent)
    left = iconLeft + icon + IconMargin - ExpandBox;
  else
    left = side == 0 ? iconLeft + icon + IconMargin - ExpandBox : iconLeft - IconMargin;
  return std::max(0, left);
}

int TCfgDiagramGraphic::ExpandBoxTop() const { return std::max(0, IconTop(*this, FLogicalHeight) - VerticalMargin); }

bool TCfgDiagramGraphic::InExpandBox(int side, int x, int y) const {
  const int left = ExpandBoxLeft(side), top = ExpandBoxTop();
  return x >= left && x < left + ExpandBox && y >= top && y < top + ExpandBox;
}

QString TCfgDiagramGraphic::Hint() const {
  return QStringLiteral("|") + FOwner->Source()->Description(FClassKey, FObjectKey);
}

void TCfgDiagramGraphic::DrawTo(int mode, QPainter& canvas, int, int) {
  if (mode != 0) return;
  const int w = BoundsRect.width(), h = BoundsRect.height();
  const QPalette& pal = FOwner->palette();
  const TCfgDiagramGraphic* selected = FOwner->Selected();
  const bool focused = FOwner->hasFocus();
  QColor brush = pal.color(QPalette::Base), pen = pal.color(QPalette::Text);
  if (selected == this) {
    brush = pal.color(focused ? QPalette::Highlight : QPalette::Button);
    pen = pal.color(focused ? QPalette::HighlightedText : QPalette::ButtonText);
  } else if (focused && selected && selected->FClassKey == FClassKey && selected->FObjectKey == FObjectKey) {
    brush = pal.color(QPalette::Button);
    pen = pal.color(QPalette::ButtonText);
  }
  const QSize icon = IconSize();
  const int iconLeft = IconLeft(*this, w), iconTop = IconTop(*this, h);
  const TImageList* list = FKind == kRoot ? FOwner->LargeIcons() : FOwner->SmallIcons();
  const int image = FOwner->Source()->ImageIndex(FClassKey);
  if (list && image >= 0 && image < list->size())
    canvas.drawPixmap(QRect(QPoint(iconLeft, iconTop), icon), list->at(image));

  const QFontMetrics metrics(FOwner->font());
  canvas.setFont(FOwner->font());
  int x = IconMargin, width = w - 2 * IconMargin - TextGap - icon.width(), y = VerticalMargin;
  if (FKind == kBase) x = 2 * IconMargin + TextGap;
  if (FKind == kRoot) {
    width = w - 2 * IconMargin;
    y = icon.height() + RootIconGap + VerticalMargin;
  }
  for (const QString& line : Lines()) {
    const int lw = metrics.horizontalAdvance(line);
    int lx = x;
    if (FKind == kDependent) lx = x + width - lw;
    if (FKind == kRoot) lx = x + (width - lw) / 2;
    const QRect r(lx, y, lw, metrics.height());
    canvas.fillRect(r, brush);
    canvas.setPen(pen);
    canvas.drawText(r, Qt::AlignLeft | Qt::AlignTop, line);
    y += metrics.height();
  }

  for (int side : {0, 1}) {
    const bool shown = FKind == kRoot || (FKind == kBase && side == 0) || (FKind == kDependent && side == 1);
    if (!shown || !CanExpand(side)) continue;
    const QRect box(ExpandBoxLeft(side), ExpandBoxTop(), ExpandBox, ExpandBox);
    canvas.fillRect(box, pal.color(QPalette::Base));
    canvas.setPen(QPen(pal.color(QPalette::Dark), 1));
    canvas.drawRect(box.adjusted(0, 0, -1, -1));
    canvas.setPen(QPen(pal.color(QPalette::Text), 1));
    const int midY = box.top() + ExpandBox / 2, midX = box.left() + ExpandBox / 2;
    canvas.drawLine(box.left() + 2, midY, box.right() - 2, midY);
    if (!IsExpanded(side)) canvas.drawLine(midX, box.top() + 2, midX, box.bottom() - 2);
  }
}

// ---- Connectors

TCfgDiagramConnector::TCfgDiagramConnector(QObject* owner, TCfgDiagramGraphic* leftNode,
                                           TCfgDiagramGraphic* rightNode)
    : TCfgDiagramGraphicControl(DiagramOwner(owner, "Connector")), FLeftNode(leftNode), FRightNode(rightNode) {}

void TCfgDiagramConnector::PlaceConnector() {
  const int sx = FLeftNode->FLogicalLeft + FLeftNode->FLogicalWidth + ConnectionGap;
  const int sy = FLeftNode->FLogicalTop + FLeftNode->FLogicalHeight / 2;
  const int ex = FRightNode->FLogicalLeft - ConnectionGap;
  const int ey = FRightNode->FLogicalTop + FRightNode->FLogicalHeight / 2;
  constexpr int a = ArrowHeight / 2;
  FLogicalLeft = sx;
  FLogicalWidth = std::max(0, ex - sx);
  if (sy < ey - a) {
    FLogicalTop = sy;
    FLogicalHeight = a + ey - sy + 1;
  } else {
    FLogicalTop = ey - a;
    FLogicalHeight = sy > ey + a ? sy - FLogicalTop + 1 : ArrowHeight;
  }
}

void TCfgDiagramConnector::DrawTo(int mode, QPainter& canvas, int, int) {
  if (mode != 0) return;
  const QRect l = FLeftNode->BoundsRect, r = FRightNode->BoundsRect, me = BoundsRect;
  const int sx = l.left() + l.width() + ConnectionGap - me.left(), sy = l.top() + l.height() / 2 - me.top();
  const int ex = r.left() - ConnectionGap - me.left(), ey = r.top() + r.height() / 2 - me.top();
  const int leftSlack = FLeftNode->FKind == TCfgDiagramGraphic::kBase ? BaseColumn - l.width() : 0;
  const int rightSlack = FRightNode->FKind == TCfgDiagramGraphic::kDependent ? DependentColumn - r.width() : 0;
  const int w = me.width() - leftSlack - rightSlack;
  int first = Knee, second = Knee, n = ArrowHeight;
  if ((w - 1) / 2 < Knee) {
    first = (w - 1) / 2;
    second = w - 1 - first;
    if (n / 2 + 1 > first - 2) n = std::max(0, 2 * (first - 2) - 1);
  }
  canvas.setPen(QPen(FOwner->palette().color(QPalette::Dark), 1));
  const int x1 = sx + first + leftSlack;
  canvas.drawLine(sx, sy, x1, sy);
  const int x2 = ex - second - 1 - rightSlack;
  canvas.drawLine(x1, sy, x2, ey);
  const int x3 = n > 0 ? ex - (n / 2 + 1) : ex;
  canvas.drawLine(x2, ey, x3, ey);
  for (int i = 0; n > 0 && i < n / 2 + 1; ++i) {
    const int top = ey - n / 2 + i, length = n - 2 * i;
    if (length > 0) canvas.drawLine(x3 + i, top, x3 + i, top + length - 1);
  }
}
