#include "src/layout/LayoutGroups.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextEdit>
#include <QTreeWidgetItemIterator>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QHeaderView>
#include <algorithm>

#include "src/comp/ColourCombo.h"
#include "src/comp/RObjGrid.h"
#include "src/comp/TreeViewDrag.h"
#include "src/data/AdminEnums.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "src/layout/CellLayout.h"
#include "src/layout/ResizePanel.h"
#include "src/shared/global/QvgTrace.h"

namespace {

// System colours: the base plus the window system's colour index.
constexpr uint32_t clBtnFace = SystemColourBase + 15, clWindow = SystemColourBase + 5;
constexpr int ImageFactType = 5;

TraceContext Ctx(const void*) { return TraceContext{nullptr, nullptr, tcVisualComponents}; }

bool IsCheckBox(const QWidget* w) { return qobject_cast<const QCheckBox*>(w) != nullptr; }
bool IsColoured(const QWidget* w) {
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w) || IsCheckBox(w);
}

void SetBackground(QWidget* w, uint32_t colour) {
  const QColor c = ColourToQColor(colour);
  if (!c.isValid()) return;
  QPalette p = w->palette();
  p.setColor(QPalette::Base, c);
  p.setColor(QPalette::Window, c);
  p.setColor(QPalette::Button, c);
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

QString TextOf(const QWidget* w) {
  if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
  if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
  return {};
}

// Reports mouse presses on a cell's parts to its group's NotifyMouseDown.
class MouseHook : public QObject {
 public:
  explicit MouseHook(TResizeGroup* group) : FGroup(group) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress && FGroup && FGroup->NotifyMouseDown) {
      auto* m = static_cast<QMouseEvent*>(event);
      FGroup->NotifyMouseDown(watched, m->button(), int(m->position().x()), int(m->position().y()));
    }
    return false;
  }

 private:
  QPointer<TResizeGroup> FGroup;
};

// Every item of a tree, in display order.
std::vector<TTreeNode*> AllItems(TTreeView* tree) {
  std::vector<TTreeNode*> items;
  for (QTreeWidgetItemIterator it(tree); *it; ++it) items.push_back(static_cast<TTreeNode*>(*it));
  return items;
}

// Stands in for the class tool's object grid until it exists: the same
// object-grid operations, a column per object named "F<object>".
class TPlaceholderObjGrid : public TRObjGrid {
 public:
  using TRObjGrid::TRObjGrid;
  TColumn* CreateObjectColumn(TItemObject object) override {
    return AddColumn(QStringLiteral("F%1").arg(object));
  }
};

}  // namespace

// ---- TRControl

TRControl::TRControl(QObject* owner) : TWinControl(owner) {}

TRControl::~TRControl() {
  // The caption is the cell's; the control belongs to the cell's maker but
  // goes with the cell when the group frees it.
  delete FLabel.data();
}

QString TRControl::GetCaption() const { return TextOf(FLabel); }

void TRControl::SetCaption(const QString& text) {
  if (auto* l = qobject_cast<QLabel*>(FLabel.data())) l->setText(text);
  if (auto* e = qobject_cast<QLineEdit*>(FLabel.data())) e->setText(text);
}

void TRControl::SetLabel(QWidget* label) {
  if (FLabel == label) return;
  delete FLabel.data();
  FLabel = label;
}

void TRControl::SetDesignMode(bool on) {
  if (DesignMode == on) return;
  DesignMode = on;
  QWidget* old = FLabel;
  if (!old) return;
  QWidget* caption = nullptr;
  if (on && qobject_cast<QLabel*>(old)) {
    auto* edit = new TEdit(old->parentWidget());
    edit->setFrame(false);
    edit->setText(TextOf(old));
    const TResizeGroup* group = Group ? Group : dynamic_cast<const TResizeGroup*>(this);
    SetBackground(edit, group && group->BackColour != layout::NoColour ? uint32_t(group->BackColour) : clBtnFace);
    caption = edit;
  } else if (!on && qobject_cast<QLineEdit*>(old)) {
    auto* label = new TLabel(old->parentWidget());
    label->setText(TextOf(old));
    caption = label;
  }
  if (!caption) return;
  if (auto* c = dynamic_cast<TControl*>(caption))
    if (auto* o = dynamic_cast<TControl*>(old)) c->SetTag(o->Tag());
  caption->setGeometry(old->geometry());
  caption->setVisible(!old->isHidden());
  FLabel = caption;
  delete old;
}

void TRControl::SetReadOnly(bool on) {
  ReadOnly = on;
  if (IsCheckBox(FControl)) FControl->setEnabled(!on);
  ApplyColours();
}

void TRControl::SetEditColour(int colour) {
  EditColour = colour;
  ApplyColours();
}

void TRControl::SetReadOnlyColour(int colour) {
  ReadOnlyColour = colour;
  ApplyColours();
}

void TRControl::ApplyColours() {
  if (EditColour == layout::NoColour && FControl) EditColour = int(IsCheckBox(FControl) ? clBtnFace : clWindow);
  if (ReadOnlyColour == layout::NoColour) ReadOnlyColour = int(clBtnFace);
  if (FControl && IsColoured(FControl)) SetBackground(FControl, uint32_t(ReadOnly ? ReadOnlyColour : EditColour));
}

void TRControl::SetControl(QWidget* control) {
  if (FControl == control) return;
  FControl = control;
  if (control && DesignMode && Group) HookNotifications(Group);
}

TResizePanel* TRControl::GetResizePanel() const {
  const QWidget* start = Group ? static_cast<const QWidget*>(Group) : this;
  for (QWidget* w = start->parentWidget(); w; w = w->parentWidget())
    if (auto* panel = dynamic_cast<TResizePanel*>(w)) return panel;
  return nullptr;
}

int TRControl::ControlWidth() const { return FControl ? FControl->width() : 0; }
int TRControl::ControlHeight() const { return FControl ? FControl->height() : 0; }
bool TRControl::ControlIsImageOrMemo() const {
  return FControl && (qobject_cast<const QPlainTextEdit*>(FControl) || qobject_cast<const QTextEdit*>(FControl) ||
                      (qobject_cast<const QLabel*>(FControl) && FactType == ImageFactType));
}
void TRControl::SetControlWidth(int w) {
  if (FControl) FControl->resize(w, FControl->height());
}
void TRControl::SetControlHeight(int h) {
  if (FControl) FControl->resize(FControl->width(), h);
}
void TRControl::SetControlPos(int left, int top) {
  if (FControl) FControl->move(left, top);
}
void TRControl::SetCaptionBounds(int left, int top, int width) {
  if (FLabel) FLabel->setGeometry(left, top, width, FLabel->height());
}
bool TRControl::ParentedByGrid() const { return dynamic_cast<const TGridGroup*>(parentWidget()) != nullptr; }

void TRControl::HookNotifications(TResizeGroup* to) {
  FHook = std::make_unique<MouseHook>(to);
  if (FLabel) {
    FLabel->installEventFilter(FHook.get());
    if (auto* edit = qobject_cast<QLineEdit*>(FLabel.data()); edit && to != this)
      QObject::connect(edit, &QLineEdit::textChanged, FHook.get(), [this, to] {
        if (to->NotifyCaptionChange) to->NotifyCaptionChange(FLabel);
      });
  }
  if (FControl && FControl != FLabel) {
    FControl->installEventFilter(FHook.get());
    // A grid's or tree's clicks land on its viewport.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(FControl.data()))
      area->viewport()->installEventFilter(FHook.get());
    if (auto* grid = dynamic_cast<TRObjGrid*>(FControl.data()))
      QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentColumnChanged, FHook.get(), [grid, to] {
        if (to->NotifyColEnter) to->NotifyColEnter(grid);
      });
  }
}

void TRControl::mousePressEvent(QMouseEvent* event) {
  TResizeGroup* group = Group ? Group : dynamic_cast<TResizeGroup*>(this);
  if (DesignMode && group && group->NotifyMouseDown)
    group->NotifyMouseDown(this, event->button(), int(event->position().x()), int(event->position().y()));
  TWinControl::mousePressEvent(event);
}

// ---- TResizeGroup

TResizeGroup::TResizeGroup(QObject* owner) : TRControl(owner) {
  auto* caption = new TLabel(nullptr);
  SetLabel(caption);
}

TResizeGroup::~TResizeGroup() = default;

void TResizeGroup::TakeCell(TRControl* cell, QWidget* parent) {
  if (cell->Control()) cell->Control()->setParent(parent), cell->Control()->show();
  if (cell->Label()) cell->Label()->setParent(parent), cell->Label()->show();
  cell->Group = this;
  cell->SetReadOnly(cell->ReadOnly || ReadOnly);
  if (ResizePanel) layout::CalcControlDimensions(ResizePanel->Arrangement(), *this, *cell);
  cell->ApplyColours();
}

bool TResizeGroup::Add(std::unique_ptr<TRControl> cell, int index) {
  TraceScope ts("Add", Ctx(this));
  TakeCell(cell.get(), this);
  // A single cell may have filled the group; with a second it no longer does.
  if (FCells.size() == 1 && FCells.front()->Control()) FCells.front()->Control()->setSizePolicy(QSizePolicy());
  TRControl* added = cell.get();
  if (index < 0 || index >= int(FCells.size()))
    FCells.push_back(std::move(cell));
  else
    FCells.insert(FCells.begin() + index, std::move(cell));
  added->SetDesignMode(DesignMode);
  if (DesignMode) added->HookNotifications(this);
  return true;
}

std::unique_ptr<TRControl> TResizeGroup::TakeOut(TRControl* cell) {
  const int i = CellIndex(cell);
  if (i < 0) return nullptr;
  std::unique_ptr<TRControl> out = std::move(FCells[i]);
  FCells.erase(FCells.begin() + i);
  return out;
}

bool TResizeGroup::Remove(TRControl* cell) {
  TraceScope ts("Remove", Ctx(this));
  std::unique_ptr<TRControl> out = TakeOut(cell);
  if (!out) return true;
  delete out->Control();
  out->SetControl(nullptr);
  out->SetLabel(nullptr);
  return true;
}

bool TResizeGroup::Rename(TRControl*, const QString&) { return true; }

bool TResizeGroup::MoveItem(int from, int to) {
  TraceScope ts("MoveItem", Ctx(this));
  if (QvgTrace()->IsTraced(Ctx(this)))
    QvgTrace()->WriteMsg(QString::asprintf("nFrom: %d, nTo: %d", from, to), Ctx(this));
  if (from < 0 || from >= int(FCells.size()) || to < 0 || to >= int(FCells.size())) return true;
  auto cell = std::move(FCells[from]);
  FCells.erase(FCells.begin() + from);
  FCells.insert(FCells.begin() + to, std::move(cell));
  return true;
}

bool TResizeGroup::BuildFactDefList() {
  for (const auto& c : FCells)
    if (auto* g = dynamic_cast<TResizeGroup*>(c.get())) g->BuildFactDefList();
  return true;
}

bool TResizeGroup::CalculateSizeExtent() {
  if (!ResizePanel) return true;
  layout::CalculatePanelExtent(ResizePanel->Arrangement(), *this,
                               QFontMetrics(ResizePanel->Panel()->font()).height());
  return true;
}

void TResizeGroup::LayoutCells(int width, int height) {
  const int fh = std::abs(QFontMetrics(font()).height());
  layout::LayoutCells(*this, width, height, fh, QFontMetrics(font()).height());
}

void TResizeGroup::SetDesignMode(bool on) {
  const bool was = DesignMode;
  TRControl::SetDesignMode(on);
  if (on && !was) {
    HookNotifications(this);
    for (const auto& c : FCells) {
      c->SetDesignMode(true);
      c->HookNotifications(this);
    }
  }
}

void TResizeGroup::SetReadOnly(bool on) {
  for (const auto& c : FCells) c->SetReadOnly(on);
  ReadOnly = on;
}

TRControl* TResizeGroup::FindTRControl(const QObject* control) const {
  for (const auto& c : FCells) {
    if (c->Control() == control || c->Label() == control) return c.get();
    if (auto* g = dynamic_cast<TResizeGroup*>(c.get()))
      if (TRControl* found = g->FindTRControl(control)) return found;
  }
  return nullptr;
}

bool TResizeGroup::IsLabel(const QObject* control, TRControl*& cell) const {
  for (const auto& c : FCells) {
    if (c->Label() == control) {
      cell = c.get();
      return true;
    }
    if (auto* g = dynamic_cast<TResizeGroup*>(c.get()))
      if (g->IsLabel(control, cell)) return true;
  }
  return false;
}

int TResizeGroup::CellIndex(const TRControl* cell) const {
  for (int i = 0; i < int(FCells.size()); ++i)
    if (FCells[i].get() == cell) return i;
  return -1;
}

void TResizeGroup::resizeEvent(QResizeEvent* event) {
  TRControl::resizeEvent(event);
  PlaceInnerControl();
}

void TResizeGroup::paintEvent(QPaintEvent*) {
  if (!PaintsFrame()) return;
  QPainter p(this);
  const bool captioned = !GetCaption().isEmpty();
  QRect r = rect().adjusted(0, captioned ? 5 : 0, 0, 0);
  const QColor back = BackColour != layout::NoColour ? ColourToQColor(uint32_t(BackColour)) : palette().color(QPalette::Window);
  p.fillRect(r, back);
  if (!captioned && !FCells.empty()) return;
  const Qt::BrushStyle style = FCells.empty() && CrossBrushWhenEmpty() ? Qt::DiagCrossPattern : Qt::SolidPattern;
  auto frame = [&](const QRect& rc, QPalette::ColorRole role) {
    const QBrush brush(palette().color(role), style);
    p.fillRect(QRect(rc.left(), rc.top(), rc.width(), 1), brush);
    p.fillRect(QRect(rc.left(), rc.bottom(), rc.width(), 1), brush);
    p.fillRect(QRect(rc.left(), rc.top(), 1, rc.height()), brush);
    p.fillRect(QRect(rc.right(), rc.top(), 1, rc.height()), brush);
  };
  frame(r.adjusted(1, 1, 0, 0), QPalette::Light);
  frame(r.adjusted(0, 0, -1, -1), QPalette::Dark);
  if (captioned) {
    const QColor ink = CaptionColour != layout::NoColour ? ColourToQColor(uint32_t(CaptionColour)) : QColor(Qt::blue);
    const QFontMetrics fm(font());
    const QRect textRect(5, -2, fm.horizontalAdvance(GetCaption()), fm.height());
    p.fillRect(textRect, palette().color(QPalette::Button));
    p.setPen(ink);
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignTop, GetCaption());
  }
}

// ---- TTabGroup

TTabGroup::TTabGroup(QObject* owner)
    : TResizeGroup(owner), FTabs(new QTabBar(this)), FPage(new QWidget(this)),
      FLink(std::make_unique<TFieldDataLink>()) {
  GroupType = layout::lgtTab;
  FTabs->setDrawBase(true);
  FLink->OnActiveChange = [this](TFieldDataLink*) { ActiveChange(); };
  QObject::connect(FTabs, &QTabBar::currentChanged, this, [this](int index) { TabChanged(index); });
  SetControl(FTabs);
}

TTabGroup::~TTabGroup() { FLink->SetDataSource(nullptr); }

QString TTabGroup::DataField() const { return FLink->FieldName(); }
void TTabGroup::SetDataField(const QString& name) { FLink->SetFieldName(name); }
TDataSource* TTabGroup::DataSource() const { return FLink->DataSource(); }
void TTabGroup::SetDataSource(TDataSource* source) { FLink->SetDataSource(source); }

bool TTabGroup::Add(std::unique_ptr<TRControl> cell, int) {
  TraceScope ts("Add", Ctx(this));
  TakeCell(cell.get(), FPage);
  TRControl* added = cell.get();
  FCells.push_back(std::move(cell));
  added->SetDesignMode(DesignMode);
  if (DesignMode) added->HookNotifications(this);
  return true;
}

void TTabGroup::ActiveChange() {
  FFilling = true;
  while (FTabs->count() > 0) FTabs->removeTab(0);
  FBookmarks.clear();
  TDataSet* ds = FLink->DataSet();
  if (FLink->Active() && ds && ds->Active()) {
    ds->DisableControls();
    ds->First();
    while (!ds->Eof()) {
      TField* field = ds->FieldByName(DataField());
      FTabs->addTab(field ? field->AsString() : QString());
      FBookmarks.push_back(ds->GetBookmark());
      ds->Next();
    }
    ds->First();
    ds->EnableControls();
  }
  FFilling = false;
}

void TTabGroup::TabChanged(int index) {
  if (FFilling || index < 0 || index >= int(FBookmarks.size())) return;
  if (QWidget* focused = QApplication::focusWidget())
    if (auto* c = dynamic_cast<TControl*>(focused)) c->DoExit();
  if (TDataSet* ds = FLink->DataSet()) ds->GotoBookmark(FBookmarks[index]);
}

void TTabGroup::resizeEvent(QResizeEvent* event) {
  TResizeGroup::resizeEvent(event);
  FTabs->setGeometry(0, 0, width(), FTabs->sizeHint().height());
  FPage->setGeometry(0, 0, width(), height());
  FPage->lower();
}

// ---- TGridGroup

TGridGroup::TGridGroup(QObject* owner) : TResizeGroup(owner), FGrid(new TPlaceholderObjGrid(this)) {
  GroupType = layout::lgtGrid;
  TDBGridOptions options = FGrid->Options();
  options >> dgEditing >> dgColumnResize >> dgRowSelect >> dgCancelOnExit;
  FGrid->SetOptions(options);
  FGrid->SetDefaultTitleClickBehaviour(true);
  SetControl(FGrid);
  QObject::connect(FGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
                   [this] { PlaceInPlaceEditor(); });
  FGrid->OnTopLeftChanged = [this](QObject*) { HideCellControls(); };
  FGrid->OnColResize = [this](QObject*) { HideCellControls(); };
  FGrid->installEventFilter(this);
}

bool TGridGroup::CurrentFieldEditable() const {
  const TColumn* column = FGrid->Columns(FGrid->currentIndex().column());
  return column && !column->ReadOnly && !ReadOnly;
}

void TGridGroup::HideCellControls() {
  for (const auto& c : FCells)
    if (c->Control()) c->Control()->hide();
}

bool TGridGroup::eventFilter(QObject* watched, QEvent* event) {
  QWidget* current = FGrid->CurrentCtrl;
  if (watched == FGrid && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
      case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_End: case Qt::Key_Home:
      case Qt::Key_Left: case Qt::Key_Up: case Qt::Key_Right: case Qt::Key_Down:
        if (current) current->hide();
        return false;
      case Qt::Key_Tab: case Qt::Key_Backtab:
        return false;
      default:
        if (!current || !CurrentFieldEditable() || key->text().isEmpty()) return false;
        // The first key typed opens the cell's control and goes into it.
        current->show();
        current->setFocus();
        FTyping = true;
        QKeyEvent copy(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
        QCoreApplication::sendEvent(current, &copy);
        return true;
    }
  }
  if (watched == current && event->type() == QEvent::KeyRelease && FTyping &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab) {
    FTyping = false;
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(FGrid, &tab);
  }
  if (watched == FGrid && event->type() == QEvent::FocusOut) {
    const TColumn* column = FGrid->Columns(FGrid->currentIndex().column());
    for (const auto& c : FCells) {
      QWidget* control = c->Control();
      if (!control || !column || control->property("DataField").toString() != column->FieldName) continue;
      if (control->hasFocus())
        FTyping = true;
      else
        control->hide();
    }
  }
  return false;
}

TGridGroup::~TGridGroup() = default;

bool TGridGroup::Add(std::unique_ptr<TRControl> cell, int) {
  TraceScope ts("Add", Ctx(this));
  cell->Group = this;
  if (QWidget* c = cell->Control()) {
    c->setParent(this);
    c->hide();
  }
  if (cell->Label()) cell->Label()->setParent(this), cell->Label()->hide();
  cell->SetReadOnly(cell->ReadOnly || ReadOnly);
  if (ResizePanel) layout::CalcControlDimensions(ResizePanel->Arrangement(), *this, *cell);
  cell->ApplyColours();
  TColumn* column = FGrid->AddObjectColumn(cell->Control() ? vcl::TagOf(cell->Control()) : 0);
  if (!column) return false;
  column->Title = cell->GetCaption();
  column->ReadOnly = cell->ReadOnly;
  const int index = FGrid->ColumnIndex(column);
  if (cell->Length > 0) FGrid->setColumnWidth(index, cell->WidthMin + (cell->WidthMax - cell->WidthMin) / 2);
  FColumnColours.push_back(ColourToQColor(cell->ReadOnly ? clBtnFace : clWindow));
  TRControl* added = cell.get();
  FCells.push_back(std::move(cell));
  added->SetDesignMode(DesignMode);
  if (DesignMode) added->HookNotifications(this);
  return true;
}

bool TGridGroup::Remove(TRControl* cell) {
  const int index = CellIndex(cell);
  if (index >= 0 && index < FGrid->ColumnCount()) {
    FGrid->RemoveColumn(FGrid->Columns(index));
    FColumnColours.erase(FColumnColours.begin() + index);
  }
  return TResizeGroup::Remove(cell);
}

bool TGridGroup::MoveItem(int from, int to) {
  TResizeGroup::MoveItem(from, to);
  if (from >= 0 && to >= 0 && from < int(FColumnColours.size()) && to < int(FColumnColours.size())) {
    FGrid->horizontalHeader()->moveSection(FGrid->horizontalHeader()->visualIndex(from), to);
    const QColor c = FColumnColours[from];
    FColumnColours.erase(FColumnColours.begin() + from);
    FColumnColours.insert(FColumnColours.begin() + to, c);
  }
  return true;
}

void TGridGroup::SetReadOnly(bool on) {
  TResizeGroup::SetReadOnly(on);
  for (QColor& c : FColumnColours) c = ColourToQColor(on ? clBtnFace : clWindow);
}

void TGridGroup::PlaceInnerControl() {
  if (GetCaption().isEmpty())
    FGrid->setGeometry(0, 0, width(), height());
  else
    FGrid->setGeometry(2, 12, width() - 4, height() - 14);
}

void TGridGroup::PlaceInPlaceEditor() {
  const QModelIndex current = FGrid->currentIndex();
  TColumn* column = FGrid->Columns(current.column());
  if (!current.isValid() || !column || column->ReadOnly || ReadOnly) return;
  QWidget* shown = nullptr;
  for (const auto& c : FCells) {
    QWidget* control = c->Control();
    if (!control) continue;
    if (control->property("DataField").toString() == column->FieldName) {
      const QRect cell = FGrid->visualRect(current).translated(FGrid->viewport()->mapTo(this, QPoint(0, 0)));
      const int right = std::min(cell.left() + 2 + cell.width(), width() - 21);
      control->setGeometry(cell.left() + 2, cell.top() + 2, std::max(right - cell.left() - 2, 0), cell.height());
      control->setFont(FGrid->font());
      c->InPlaceGrid = this;
      shown = control;
    }
  }
  if (!shown) return;
  if (FGrid->CurrentCtrl && FGrid->CurrentCtrl != shown) {
    FGrid->CurrentCtrl->removeEventFilter(this);
    FGrid->CurrentCtrl->hide();
  }
  FGrid->CurrentCtrl = shown;
  shown->installEventFilter(this);
  shown->show();
  shown->raise();
}

// ---- Trees

TTreeGroup::TTreeGroup(QObject* owner) : TTreeGroup(owner, new TTreeViewDrag(nullptr)) {
  GroupType = layout::lgtHierarchyTree;
  FTree->SetSortType(stText);
}

TTreeGroup::TTreeGroup(QObject* owner, TTreeView* tree) : TResizeGroup(owner), FTree(tree) {
  FTree->setParent(this);
  FTree->SetReadOnly(true);
  FTree->setHeaderHidden(true);
  FTree->setRootIsDecorated(true);
  SetControl(FTree);
}

bool TTreeGroup::Add(std::unique_ptr<TRControl> cell, int) {
  TraceScope ts("Add", Ctx(this));
  cell->Group = this;
  if (cell->Label()) cell->Label()->hide();
  if (FTree->Items().Count() == 0) FTree->Items().Add(nullptr, QString());
  TTreeNode* root = FTree->Items().GetFirstNode();
  TTreeNode* item = FTree->Items().AddChild(root, cell->GetCaption());
  item->SetData(cell->Control() ? vcl::TagOf(cell->Control()) : 0);
  root->setExpanded(true);
  FCells.push_back(std::move(cell));
  return true;
}

bool TTreeGroup::Remove(TRControl* cell) {
  const int tag = cell->Control() ? vcl::TagOf(cell->Control()) : 0;
  const std::vector<TTreeNode*> items = AllItems(FTree);
  for (size_t i = 1; i < items.size(); ++i)
    if (items[i]->Data() == tag) {
      delete items[i];
      break;
    }
  return TResizeGroup::Remove(cell);
}

bool TTreeGroup::CalculateSizeExtent() {
  layout::CalculateTreeExtent(*this);
  return true;
}

void TTreeGroup::PlaceInnerControl() {
  if (GetCaption().isEmpty())
    FTree->setGeometry(0, 0, width(), height());
  else
    FTree->setGeometry(2, 12, width() - 4, height() - 14);
}

void TTreeGroup::SetRootCaption(const QString& caption) {
  TraceScope ts("SetCaption", Ctx(this));
  if (FTree->Items().Count() == 0) FTree->Items().Add(nullptr, QString());
  FTree->Items().GetFirstNode()->SetText(caption);
}

TAssocTreeGroup::TAssocTreeGroup(QObject* owner) : TTreeGroup(owner, new TTreeView(nullptr)) {
  GroupType = layout::lgtAssocTree;
}

bool TAssocTreeGroup::Add(std::unique_ptr<TRControl> cell, int) {
  TraceScope ts("Add", Ctx(this));
  cell->Group = this;
  if (cell->Label()) cell->Label()->hide();
  TTreeNodes& items = FTree->Items();
  const std::vector<TTreeNode*> all = AllItems(FTree);
  TTreeNode* parent = nullptr;
  if (all.empty()) {
    parent = items.Add(nullptr, QString());
    parent->SetData(cell->ParentNodeKey);
  } else if (all.size() == 1) {
    parent = all.front();
    parent->SetData(cell->ParentNodeKey);
  } else {
    for (TTreeNode* item : all)
      if (item->Data() == cell->ParentNodeKey) {
        parent = item;
        break;
      }
  }
  TTreeNode* item = parent ? items.AddChild(parent, cell->GetCaption()) : items.Add(nullptr, cell->GetCaption());
  item->SetData(cell->Control() ? vcl::TagOf(cell->Control()) : 0);
  TRControl* added = cell.get();
  FCells.push_back(std::move(cell));
  added->SetDesignMode(DesignMode);
  if (DesignMode) added->HookNotifications(this);
  if (TTreeNode* first = items.GetFirstNode()) {
    first->setExpanded(true);
    FTree->expandAll();
  }
  return true;
}

TTreeNode* TAssocTreeGroup::ItemOf(const TRControl* cell) const {
  const int tag = cell->Control() ? vcl::TagOf(cell->Control()) : 0;
  const std::vector<TTreeNode*> items = AllItems(FTree);
  for (size_t i = 1; i < items.size(); ++i) {
    TTreeNode* item = items[i];
    if (item->Data() == tag && item->Parent() && item->Parent()->Data() == cell->ParentNodeKey) return item;
  }
  return nullptr;
}

bool TAssocTreeGroup::Remove(TRControl* cell) {
  delete ItemOf(cell);
  TResizeGroup::Remove(cell);
  if (FTree->Items().Count() > 0) FTree->SetSelected(FTree->TopItem());
  return true;
}

bool TAssocTreeGroup::Rename(TRControl* cell, const QString& caption) {
  if (TTreeNode* item = ItemOf(cell)) item->SetText(caption);
  return true;
}

// ---- TOverlayGroup

TOverlayGroup::TOverlayGroup(QObject* owner) : TResizeGroup(owner), FPages(new TPageControl(this)) {
  SetControl(FPages);
}

bool TOverlayGroup::CalculateSizeExtent() {
  const int pageWidth =
      FPages->PageCount() > 0 ? QFontMetrics(font()).horizontalAdvance(FPages->Pages(0)->Caption()) : -1;
  QList<layout::ILayoutGroup*> children;
  if (ResizePanel) {
    const auto& list = ResizePanel->CurLayoutList();
    for (int i = Position; i < int(list.size()) && list[i]->OverlayChild; ++i) children << list[i];
  }
  layout::CalculateOverlayExtent(*this, pageWidth, children, [](layout::ILayoutGroup& g) {
    auto& child = dynamic_cast<TResizeGroup&>(g);
    // The child measures itself without its alignment.
    const int left = child.LeftAlignKey, right = child.RightAlignKey;
    child.LeftAlignKey = child.RightAlignKey = 0;
    child.CalculateSizeExtent();
    child.LeftAlignKey = left, child.RightAlignKey = right;
  });
  return true;
}

void TOverlayGroup::resizeEvent(QResizeEvent* event) {
  TResizeGroup::resizeEvent(event);
  FPages->setGeometry(0, 0, width(), height());
}

// ---- TExternalGroup

TExternalGroup::TExternalGroup(QObject* owner) : TResizeGroup(owner), FContent(new TLabel(this)) {
  FContent->setText(QStringLiteral("External Content"));
  FContent->setAlignment(Qt::AlignCenter);
  FContent->setWordWrap(true);
  SetControl(FContent);
}

bool TExternalGroup::CalculateSizeExtent() {
  layout::CalculateTreeExtent(*this);
  return true;
}

void TExternalGroup::resizeEvent(QResizeEvent* event) {
  TResizeGroup::resizeEvent(event);
  FContent->setGeometry(0, 0, width(), height());
}
