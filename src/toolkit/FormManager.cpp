#include "src/toolkit/FormManager.h"

#include <QCoreApplication>
#include <QLayout>
#include <QScreen>
#include <QHeaderView>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "src/shared/global/QvgFuncs.h"
#include "src/toolkit/BaseMaint.h"
#include "src/toolkit/WindowFrame.h"

RTL_CLASS_IMPL(TRFormManager, TObject)

TRFormManager::~TRFormManager() {
  FreeForm();
  // The modal window stays with its owner after this manager goes: it must not report back here.
  if (ModalForm) ModalForm->FManager = nullptr;
}

void TRFormManager::WindowGone(TfrmBaseMaint* form) {
  if (Form == form) Form = nullptr;
  if (ModalForm == form) ModalForm = nullptr;
}

void TRFormManager::RemoveList(TRAdminObjList* list) { std::erase(Lists, list); }

void TRFormManager::FormClosed(TfrmBaseMaint* form) {
  SaveToolFormBounds(form);
  FHost->ReSetActiveConfigTool(form);
  Form = nullptr;
}

void BringToolWindowBack(QWidget* window) {
  if (!window) return;
  if (window->isHidden()) window->show();
  if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  window->activateWindow();
  window->raise();
}

void TRFormManager::ShowToolForm(int classKey, int objKey, int tabClass, bool readOnly) {
  if (Form) {
    BringToolWindowBack(Form);
  } else {
    // A window whose creation raised is still set up and shown when it exists.
    auto setUp = [&] {
      if (!Form) return;
      Form->FManager = this;
      const bool stored = RestoreToolFormBounds(Form);
      if (!stored) FHost->PlaceToolWindow(Form);
      Form->FReadOnly = readOnly;
      if (readOnly) Form->SetCaption(Form->Caption() + QStringLiteral(" (Read-Only)"));
      Form->show();
      // Placed again at the size its pages need.
      if (FitWindowToPages(Form) && !stored) FHost->PlaceToolWindow(Form);
      // A page that still scrolls a cascade step down: the window goes up to where the first one stands and
      // takes all the height there is below the main window.
      if (!stored && PageLacksHeight(Form)) {
        Form->resize(Form->width(), Form->screen()->availableGeometry().height());
        FHost->PlaceToolWindow(Form);
      }
    };
    try {
      CreateToolForm(classKey, objKey, tabClass);
    } catch (...) {
      setUp();
      throw;
    }
    setUp();
  }
  if (Form && objKey > 0) Form->FocusOnError(classKey, tabClass, objKey, {});
  FHost->SetActiveConfigTool(Form);
}

int TRFormManager::ShowModalToolForm(int classKey, int objKey, int tabClass, const TObjKeyEvent& onCreated,
                                     bool readOnly) {
  CreateModalForm(classKey, objKey, tabClass);
  if (objKey == 0 || !ModalForm) return 0;
  TfrmBaseMaint* form = ModalForm;
  FHost->PushModalForm(form);
  struct Pop {
    IRToolHost* Host;
    ~Pop() { Host->PopModalForm(); }
  } pop{FHost};
  if (onCreated) onCreated(objKey);
  form->FReadOnly = readOnly;
  if (readOnly) form->SetCaption(form->Caption() + QStringLiteral(" (Read-Only)"));
  if (form->ShowModal() != 1) return 0;
  if (Form) Form->RefreshDisplay();
  return objKey;
}

bool TRFormManager::WriteTypingForm() { return !Form || Form->WriteTyping(); }

bool TRFormManager::CanCommitForm() { return !Form || Form->CanCommit(); }

bool TRFormManager::ValidateForm() {
  if (!Form) return true;
  if (Form->ValidateChanges()) return true;
  Form->activateWindow();
  // The control holding the refused value keeps the focus: leaving it would
  // write the value again and say the refusal twice.
  if (QWidget* at = Form->focusWidget(); !at || at == Form) Form->setFocus();
  return false;
}

void TRFormManager::NotifyBeforeCancel() {
  if (Form) Form->BeforeCancel();
}
void TRFormManager::NotifyCancelComplete() {
  if (Form) Form->CancelComplete();
}
void TRFormManager::NotifyCommitComplete() {
  if (Form) Form->CommitComplete();
}

void TRFormManager::FreeForm() {
  if (!Form) return;
  TfrmBaseMaint* form = Form;
  Form = nullptr;
  form->FManager = nullptr;
  delete form;
}

// ---- Stored bounds

namespace {
const QString kBoundsKey = QStringLiteral("Configuration Loomstead");
}  // namespace

void SaveToolFormBounds(QWidget* form) { SaveFormBounds(form, kBoundsKey); }

bool RestoreToolFormBounds(QWidget* form) { return RestoreFormBounds(form, kBoundsKey); }

namespace {

bool ScrollsSideways(const QWidget* w) { return w->property("scrollsSideways").toBool(); }

// The size an area needs to show what it holds without scrolling.
QSize WholeSize(const QScrollArea* area) {
  const int bar =
      area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ? 0 : area->verticalScrollBar()->sizeHint().width();
  return area->widget()->minimumSizeHint() + QSize(2 * area->frameWidth() + bar, 2 * area->frameWidth());
}

// What a grid's columns take beyond its width.
int GridLack(const QTableView* grid) {
  int width = grid->verticalHeader()->isVisible() ? grid->verticalHeader()->width() : 0;
  for (int c = 0; c < grid->horizontalHeader()->count(); ++c)
    if (!grid->isColumnHidden(c)) width += grid->columnWidth(c);
  return width - grid->viewport()->width();
}

// The room a window has on its screen, frame aside: the screen's width, and
// the height from where it stands down to the screen's bottom.
QSize Room(const QWidget* form) {
  // Right after show the window manager may not have framed the window yet: its frame then starts a title bar
  // above the client area, not at it.
  const QMargins margins = FrameMarginsOf(form);
  const QRect frame = form->geometry().marginsAdded(margins);
  const QRect available = form->screen()->availableGeometry();
  const int top = std::clamp(frame.top(), available.top(), available.bottom());
  return QSize(available.width(), available.bottom() + 1 - top) - (frame.size() - form->size());
}

// Back onto the screen sideways after growing.
void KeepOnScreen(QWidget* form) {
  const QRect available = form->screen()->availableGeometry(), frame = form->frameGeometry();
  if (frame.right() > available.right()) form->move(std::max(available.left(), form->x() - (frame.right() - available.right())), form->y());
}

// The height of a widget's part that its window shows: what the widgets
// holding it (a scroll area's viewport among them) leave in sight.
int ShownHeight(const QWidget* w, const QWidget* form) {
  QRect shown = w->rect();
  for (const QWidget* p = w; p != form && p->parentWidget(); p = p->parentWidget()) {
    shown.translate(p->pos());
    shown &= p->parentWidget()->rect();
  }
  return std::max(0, shown.height());
}

// What a grid lacks downwards to show three rows: a grid the user adds rows
// to, or scrolls through, is no use through a slit. A grid kept low by design
// (a row of totals) has its height fixed.
int GridLackDownwards(const QTableView* grid, const QWidget* form) {
  constexpr int LeastRows = 3;
  if (grid->maximumHeight() <= grid->minimumHeight()) return 0;
  const int rows = LeastRows * grid->verticalHeader()->defaultSectionSize();
  return std::max(0, rows - ShownHeight(grid->viewport(), form));
}

// What the shown window's shown page lacks: sideways what a scroll area needs
// and what a grid's columns need (a grid in scrolled content too: the area
// widens with the window); downwards what a grid needs to show three rows and
// what a page or grid that scrolls down lacks of its content.
// The caller grows the window as far as its screen allows: a grid wider than
// the screen scrolls through what the screen leaves it. Otherwise the window
// keeps its own height, and its areas scroll.
QSize Lacking(const QWidget* form) {
  QSize lacking(0, 0);
  for (const QScrollArea* area : form->findChildren<QScrollArea*>()) {
    if (!area->widget() || !area->isVisible() || ScrollsSideways(area)) continue;
    lacking.setWidth(std::max(lacking.width(), WholeSize(area).width() - area->width()));
    // A page that scrolls down where the screen has room below.
    if (area->verticalScrollBar()->isVisible())
      lacking.setHeight(std::max(lacking.height(), area->verticalScrollBar()->maximum()));
  }
  for (const QTableView* grid : form->findChildren<QTableView*>()) {
    if (!grid->isVisible() || ScrollsSideways(grid)) continue;
    lacking.setWidth(std::max(lacking.width(), GridLack(grid)));
    lacking.setHeight(std::max(lacking.height(), GridLackDownwards(grid, form)));
    if (grid->verticalScrollBar()->isVisible())
      lacking.setHeight(std::max(lacking.height(), grid->verticalScrollBar()->maximum() *
                                                       (grid->verticalScrollMode() == QAbstractItemView::ScrollPerItem
                                                            ? grid->verticalHeader()->defaultSectionSize()
                                                            : 1)));
  }
  return lacking;
}

// Grows the shown window by what its shown page lacks, as far as its screen
// allows; the layout may give part of it elsewhere (to a tree beside the
// page), so again while it lacks.
// Answers whether it grew.
bool GrowToShownPage(QWidget* form) {
  const QSize room = Room(form), before = form->size();
  for (int round = 0; round < 8; ++round) {
    const QSize size = (form->size() + Lacking(form)).boundedTo(room).expandedTo(form->size());
    if (size == form->size()) break;
    form->resize(size);
  }
  return form->size() != before;
}

}  // namespace

bool PageLacksHeight(const QWidget* form) { return form->isVisible() && form->screen() && Lacking(form).height() > 0; }

bool FitWindowToPages(QWidget* form) {
  if (!form->isVisible() || !form->screen()) return false;
  const QSize before = form->size();
  GrowToShownPage(form);
  // Every page's areas keep their whole width where the screen has the room.
  const int room = Room(form).width();
  for (QScrollArea* area : form->findChildren<QScrollArea*>()) {
    if (!area->widget() || ScrollsSideways(area) || WholeSize(area).width() <= area->minimumWidth()) continue;
    const int least = area->minimumWidth();
    area->setMinimumWidth(WholeSize(area).width());
    for (QWidget* w = area->parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget())
      if (w->layout()) w->layout()->invalidate();
    if (form->minimumSizeHint().width() > room) area->setMinimumWidth(least);  // it scrolls as before
  }
  if (form->minimumSizeHint().width() > form->width()) form->resize(form->minimumSizeHint().width(), form->height());
  // Another page shown may need more; the window grows then and stays on its screen.
  for (QTabWidget* pages : form->findChildren<QTabWidget*>())
    QObject::connect(pages, &QTabWidget::currentChanged, form, [form] {
      if (GrowToShownPage(form)) KeepOnScreen(form);
    });
  if (form->size() == before) return false;
  KeepOnScreen(form);
  return true;
}
