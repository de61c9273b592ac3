#include "src/comp/QvvStructEdit.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <qdrawutil.h>

#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "src/comm/QvcConnection.h"
#include "src/comm/QvcStructMenuRPCs.h"
#include "src/runtime/QvdDataSet.h"
#include "src/runtime/QvdFields.h"
#include "src/runtime/QvdObjects.h"

namespace {

// Runs a handler from the event loop; its exception goes to the application's handler.
template <typename Fn>
void Guarded(Fn&& fn) {
  try {
    fn();
  } catch (...) {
    vcl::HandleException(std::current_exception());
  }
}

// An opaque copy on white: a glyph is combined with the button by AND, where
// white leaves the button as it is.
QPixmap OnWhite(const QPixmap& image) {
  QPixmap out(image.size());
  out.fill(Qt::white);
  QPainter p(&out);
  p.drawPixmap(0, 0, image);
  return out;
}

// The image's shape in one colour.
QImage Silhouette(const QImage& shape, const QColor& colour) {
  QImage out(shape.size(), QImage::Format_ARGB32_Premultiplied);
  out.fill(colour);
  QPainter p(&out);
  p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
  p.drawImage(0, 0, shape);
  return out;
}

// The embossed look of a disabled button: the image's shape in the highlight
// colour one pixel right and down, under it in the shadow colour.
QPixmap DisabledLook(const QPixmap& image, const QPalette& palette) {
  QPixmap masked = image;
  if (!masked.hasAlphaChannel()) masked.setMask(masked.createHeuristicMask());
  const QImage shape = masked.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPixmap out(image.size());
  out.fill(palette.color(QPalette::Button));
  QPainter p(&out);
  p.drawImage(1, 1, Silhouette(shape, palette.color(QPalette::Light)));
  p.drawImage(0, 0, Silhouette(shape, palette.color(QPalette::Dark)));
  return out;
}

}  // namespace

// ---- TQvvStructPopupMenu

TQvvStructPopupMenu::TQvvStructPopupMenu(QWidget* owner) : QMenu(owner) {}

int TQvvStructPopupMenu::ItemTag(const QAction* item) { return item->data().toInt(); }

TQvcConnection* TQvvStructPopupMenu::RequestConnection() const {
  return Connection ? Connection : dynamic_cast<TQvcConnection*>(GlobalMsgConnection());
}

void TQvvStructPopupMenu::Popup(int x, int y) {
  if (const auto* edit = dynamic_cast<const TQvvDBStructEdit*>(parentWidget()); edit && edit->ReadOnly()) return;
  ClearItems();
  if (MenuId != 0) BuildMenu(MenuId, nullptr);
  popup(QPoint(x, y));
}

void TQvvStructPopupMenu::BuildMenu(int menuId, QAction* parent) {
  TQvcConnection* connection = RequestConnection();
  if (!connection) return;  // nothing to read the level from
  TQvcRPC_GetStructMenu rpc(connection, menuId, QString());
  rpc.Call();
  QMenu* into = parent ? parent->menu() : this;
  for (int i = 0; i < rpc.EntryCount; ++i) {
    const int subMenu = rpc.GetSubMenuId(i);
    QAction* item;
    if (subMenu >= 1) {
      QMenu* level = into->addMenu(rpc.GetEntryText(i));
      item = level->menuAction();
      item->setData(subMenu);
      level->addAction(QString());  // the placeholder until the level is read: an item without a tag
      connect(level, &QMenu::aboutToShow, this, [this, item] { Guarded([&] { ItemClick(item); }); });
    } else {
      item = into->addAction(rpc.GetEntryText(i));
      item->setData(-rpc.GetValueKey(i));
      connect(item, &QAction::triggered, this, [this, item] { Guarded([&] { ItemClick(item); }); });
    }
  }
}

void TQvvStructPopupMenu::ItemClick(QAction* item) {
  const int tag = ItemTag(item);
  if (tag > 0) {
    QMenu* level = item->menu();
    // Known by its missing tag: an entry may have an empty caption too.
    QAction* placeholder = level && !level->actions().isEmpty() ? level->actions().first() : nullptr;
    if (!placeholder || placeholder->data().isValid()) return;
    BuildMenu(tag, item);
    level->removeAction(placeholder);
    placeholder->deleteLater();
    return;
  }
  if (OnValueSelected) OnValueSelected(-tag);
}

// Items go later: the click that selected a value is still running in one.
void TQvvStructPopupMenu::ClearItems() {
  const QList<QAction*> items = actions();
  for (QAction* item : items) {
    removeAction(item);
    if (item->menu())
      item->menu()->deleteLater();
    else
      item->deleteLater();
  }
}

// ---- TQvvStructEditBase

TQvvStructEditBase::TQvvStructEditBase(QObject* owner)
    : TDBEdit(owner),
      FPopupMenu(new TQvvStructPopupMenu(this)),
      FButtonWidth(style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this)),
      FDefaultButtonWidth(FButtonWidth) {
  FPopupMenu->OnValueSelected = [this](int key) { ValueSelected(key); };
  setMouseTracking(true);
  setTextMargins(0, 0, FButtonWidth + 4, 0);
}

TQvvStructEditBase::~TQvvStructEditBase() { FPopupMenu->OnValueSelected = nullptr; }

void TQvvStructEditBase::SetImageList(const TImageList* list) {
  FImageList = list;
  ApplyGlyph();
}

void TQvvStructEditBase::SetImageIndex(int index) {
  FImageIndex = index;
  ApplyGlyph();
}

// An index the list does not have shows no glyph.
void TQvvStructEditBase::ApplyGlyph() {
  if (!FImageList) return;
  if (FImageIndex >= 0 && FImageIndex < FImageList->size()) {
    const QPixmap& image = FImageList->at(FImageIndex);
    FGlyph = OnWhite(image);
    FDisabledGlyph = DisabledLook(image, palette());
    FButtonWidth = std::max(image.width(), FDefaultButtonWidth);
  } else {
    FGlyph = FDisabledGlyph = QPixmap();
    FButtonWidth = FDefaultButtonWidth;
  }
  setTextMargins(0, 0, FButtonWidth + 4, 0);
  update();
}

void TQvvStructEditBase::ClearMenu() { FPopupMenu->ClearItems(); }

QRect TQvvStructEditBase::ClientRect() const {
  const int frame = hasFrame() ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) : 0;
  return rect().adjusted(frame, frame, -frame, -frame);
}

QRect TQvvStructEditBase::ButtonRect() const {
  const QRect client = ClientRect();
  return QRect(client.right() + 1 - FButtonWidth, client.top(), FButtonWidth, client.height());
}

void TQvvStructEditBase::SetHot(bool value) {
  if (HotTrackingIgnored()) value = false;
  if (value == FButtonHot) return;
  FButtonHot = value;
  update(ButtonRect());
}

// The arrow over the button (its width, ending 4 pixels before the right
// edge, down to 4 pixels above the bottom), the edit's own cursor elsewhere.
void TQvvStructEditBase::UpdateCursor(QPoint at) {
  const QRect arrow(width() - 4 - FButtonWidth, 0, FButtonWidth, height() - 4);
  setCursor(arrow.contains(at) || isReadOnly() ? Qt::ArrowCursor : Qt::IBeamCursor);
}

void TQvvStructEditBase::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !ButtonRect().contains(event->position().toPoint()))
    return TDBEdit::mousePressEvent(event);
  FTracking = true;  // the press grabs the mouse until the release
  SetHot(true);
}

void TQvvStructEditBase::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (FTracking)
    SetHot(ButtonRect().contains(at));
  else
    TDBEdit::mouseMoveEvent(event);
  UpdateCursor(at);
}

void TQvvStructEditBase::mouseReleaseEvent(QMouseEvent* event) {
  if (!FTracking) return TDBEdit::mouseReleaseEvent(event);
  FTracking = false;
  const bool clicked = FButtonHot && event->button() == Qt::LeftButton;
  SetHot(false);
  if (!clicked) return;
  Guarded([&] {
    FPopupMenu->MenuId = FRPCIndex;
    const QPoint at = mapToGlobal(QPoint(ButtonRect().left(), 0));
    FPopupMenu->Popup(at.x(), at.y());
  });
}

void TQvvStructEditBase::paintEvent(QPaintEvent* event) {
  TDBEdit::paintEvent(event);
  QPainter painter(this);
  PaintButton(painter);
}

void TQvvStructEditBase::PaintButton(QPainter& p) {
  const QRect area = ButtonRect();
  const QBrush face = palette().button();
  if (FButtonHot)
    qDrawPlainRect(&p, area, palette().color(QPalette::Dark), 1, &face);
  else
    qDrawWinButton(&p, area, palette(), false, &face);
  const bool enabled = ButtonLooksEnabled();
  if (!FGlyph.isNull()) {
    p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    p.drawPixmap(QRect(area.left() + 2, area.top() + 2, area.width() - 2, area.height() - 2),
                 enabled ? FGlyph : FDisabledGlyph);
    return;
  }
  const int dot = std::max(1, height() / 8);
  const int shift = FButtonHot ? 1 : 0;
  const int x = area.left() + (area.width() - dot) / 2 + shift;
  const int y = area.top() + (area.height() - dot) / 2 + shift;
  // A button that is not usable inverts its dots against the edit's own colour.
  if (!enabled) p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  const QColor colour = enabled ? QColor(Qt::black) : palette().color(QPalette::Base);
  for (int left : {x - 2 * dot, x, x + 2 * dot}) p.fillRect(left, y, dot, dot, colour);
}

// ---- TQvvDBStructEdit

TQvvDBStructEdit::TQvvDBStructEdit(QObject* owner) : TQvvStructEditBase(owner) {}

void TQvvDBStructEdit::AddDebugInfo(TQvgCtrlDebugInfoList& list) {
  if (const TQvdFieldInfo* info = GetFieldInfo(Field())) info->AddDebugInfo(list);
}

void TQvvDBStructEdit::ValueSelected(int valueKey) {
  TField* field = Field();
  if (!field || ReadOnly() || field->ReadOnly()) return;
  if (OnSelect) {
    // On a data-layer dataset the chosen value holds at its record's date.
    const TQvdBaseObj* record = GetActiveRecordObj(field->DataSet());
    OnSelect(this, field, valueKey, record ? record->EffDate : 0.0);
  } else {
    DataLink()->Edit();
    field->SetAsInteger(valueKey);
  }
  setText(field->DisplayText());
  if (OnExit) OnExit(this);
  ClearMenu();
}

// ---- TDBTandEdit

TDBTandEdit::TDBTandEdit(QObject* owner) : TQvvStructEditBase(owner) {}

bool TDBTandEdit::ButtonLooksEnabled() const { return Field() && !Field()->ReadOnly(); }

bool TDBTandEdit::HotTrackingIgnored() const { return Field() && Field()->ReadOnly(); }

void TDBTandEdit::focusInEvent(QFocusEvent* event) {
  TQvvStructEditBase::focusInEvent(event);
  update();
}

void TDBTandEdit::ValueSelected(int valueKey) {
  TField* field = Field();
  if (!field) return;
  if (OnSelect) {
    OnSelect(field, valueKey);
  } else {
    DataLink()->Edit();
    field->SetAsInteger(valueKey);
  }
  TDataSet* dataSet = field->DataSet();
  if (IsEditState(dataSet->State())) {
    // Switching the flag there and back makes every control show the record
    // again; a resync would drop a record being inserted.
    dataSet->DisableControls();
    const bool readOnly = field->ReadOnly();
    field->SetReadOnly(!readOnly);
    field->SetReadOnly(readOnly);
    dataSet->EnableControls();
  } else {
    dataSet->Resync(0);
  }
  ClearMenu();
}
