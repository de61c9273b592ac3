#include "platform/vcl/Controls.h"
#include "platform/vcl/FocusDispatch.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCursor>
#include <QHash>
#include <QMenuBar>
#include <QtDebug>

namespace {

// The components an owner frees, kept as a child of the owner so that they
// go when it goes.
class OwnedComponents : public QObject {
 public:
  explicit OwnedComponents(QObject* owner) : QObject(owner) {}
  ~OwnedComponents() override {
    // The last created goes first, as an owner frees its components.
    for (qsizetype i = FItems.size(); i-- > 0;) delete FItems[i].data();
  }
  QList<QPointer<QObject>> FItems;
};

std::function<void(std::exception_ptr)>& ExceptionHandler() {
  static std::function<void(std::exception_ptr)> handler;
  return handler;
}

TControl* AsControl(QObject* object) { return dynamic_cast<TControl*>(object); }

// The form a widget belongs to: the nearest form or window up its parents.
QWidget* FormOf(QWidget* w) {
  for (; w; w = w->parentWidget()) {
    TControl* c = AsControl(w);
    if ((c && c->IsForm()) || w->isWindow()) return w;
  }
  return nullptr;
}

// The controls from w up to its form (not included), innermost first.
QList<QPointer<QWidget>> ControlChain(QWidget* w, const QWidget* form) {
  QList<QPointer<QWidget>> chain;
  for (; w && w != form; w = w->parentWidget())
    if (AsControl(w)) chain.append(w);
  return chain;
}

// Remembers per form which widget has the form's focus, and raises exit and
// enter when that changes. Focus that goes to another window, a popup or the
// menu bar is not a change within the form.
class FocusTracker : public QObject {
 public:
  static FocusTracker& Instance() {
    static QPointer<FocusTracker> tracker;
    if (!tracker) tracker = new FocusTracker(QCoreApplication::instance());
    return *tracker;
  }
  bool Dispatching() const { return FDispatching > 0; }
  QWidget* FocusedOf(const QWidget* form) const { return FFocused.value(form); }

 private:
  explicit FocusTracker(QObject* app) : QObject(app) {
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { Changed(now); });
  }

  void Changed(QWidget* now) {
    if (!now) return;
    const Qt::WindowType type = now->window()->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || qobject_cast<QMenuBar*>(now)) return;
    QWidget* form = FormOf(now);
    if (!FFocused.contains(form))
      connect(form, &QObject::destroyed, this, [this, form] { FFocused.remove(form); });
    QWidget* prev = FFocused.value(form);
    if (prev == now) return;
    FFocused.insert(form, now);
    const QList<QPointer<QWidget>> left = ControlChain(prev, form);
    const QList<QPointer<QWidget>> entered = ControlChain(now, form);
    ++FDispatching;
    // A handler that moved the focus directly has had its own change raised: stop.
    const auto moved = [&] { return FFocused.value(form) != now; };
    for (const QPointer<QWidget>& c : left) {
      if (moved()) break;
      if (c && !entered.contains(c)) Raise(c, &TControl::DoExit);
    }
    for (qsizetype i = entered.size(); i-- > 0;) {
      if (moved()) break;
      if (entered[i] && !left.contains(entered[i])) Raise(entered[i], &TControl::DoEnter);
    }
    --FDispatching;
  }

  static void Raise(QWidget* w, void (TControl::*event)()) {
    try {
      (AsControl(w)->*event)();
    } catch (...) {
      vcl::HandleException(std::current_exception());
    }
  }

  QHash<const QWidget*, QPointer<QWidget>> FFocused;
  int FDispatching = 0;
};

// The one drag of controls at a time. It watches the application's mouse and
// key events while a drag is pending or running: the pressed control keeps
// the mouse, so the moves and the release come to it (or its viewport).
class DragTracker : public QObject {
 public:
  static DragTracker& Instance() {
    static QPointer<DragTracker> tracker;
    if (!tracker) tracker = new DragTracker(QCoreApplication::instance());
    return *tracker;
  }

  void Begin(TControl* source, bool immediate, int threshold) {
    Cancel();
    FSource = source->Widget();
    FStart = FPressed ? FPress : QCursor::pos();
    FThreshold = threshold < 0 ? QApplication::startDragDistance() : threshold;
    FRunning = immediate;
    if (!FInstalled) {
      qApp->installEventFilter(this);
      FInstalled = true;
    }
  }
  bool IsSource(const TControl* c) const { return FSource && FSource == c->Widget(); }
  void NotePress(const QPoint& global) {
    FPress = global;
    FPressed = true;
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (!FSource) return false;
    switch (event->type()) {
      case QEvent::MouseMove: {
        const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        if (!FRunning && (global - FStart).manhattanLength() < FThreshold) return true;
        FRunning = true;
        Over(global);
        return true;
      }
      case QEvent::MouseButtonRelease: {
        if (FRunning) Drop(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        End();
        return false;  // the pressed control still hears its release
      }
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) return false;
        Cancel();
        return true;
      default: return false;
    }
  }

 private:
  explicit DragTracker(QObject* app) : QObject(app) {}

  // The innermost control under a point of the screen: looked for in the
  // source's window first, then in any window.
  static TControl* ControlAt(const QPoint& global, QWidget* sourceWindow) {
    QWidget* w = nullptr;
    if (sourceWindow && sourceWindow->rect().contains(sourceWindow->mapFromGlobal(global)))
      w = sourceWindow->childAt(sourceWindow->mapFromGlobal(global));
    if (!w) w = QApplication::widgetAt(global);
    for (; w; w = w->parentWidget())
      if (TControl* c = AsControl(w)) return c;
    return nullptr;
  }
  static QPoint ClientPoint(TControl* c, const QPoint& global) { return c->ClientWidget()->mapFromGlobal(global); }

  static void Raise(const std::function<void()>& f) {
    try {
      f();
    } catch (...) {
      vcl::HandleException(std::current_exception());
    }
  }

  void Over(const QPoint& global) {
    TControl* target = ControlAt(global, FSource ? FSource->window() : nullptr);
    QWidget* targetWidget = target ? target->Widget() : nullptr;
    if (FTarget && FTarget != targetWidget) Leave();
    bool accept = false;
    if (target) {
      const QPoint at = ClientPoint(target, global);
      const TDragState state = FTarget == targetWidget ? dsDragMove : dsDragEnter;
      FTarget = targetWidget;
      QWidget* source = FSource;
      Raise([&] { accept = target->DragOver(source, at.x(), at.y(), state); });
    }
    FAccepted = accept;
    SetCursor(accept ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
  }

  void Leave() {
    if (TControl* old = AsControl(FTarget)) {
      QWidget* source = FSource;
      Raise([&] { old->DragOver(source, 0, 0, dsDragLeave); });
    }
    FTarget = nullptr;
    FAccepted = false;
  }

  void Drop(const QPoint& global) {
    Over(global);  // the release point decides, as the last move may be older
    QPointer<QWidget> source = FSource;
    TControl* target = FAccepted ? AsControl(FTarget) : nullptr;
    QPointer<QWidget> targetWidget = target ? target->Widget() : nullptr;
    FSource = nullptr;  // handlers may start the next drag
    FTarget = nullptr;
    RestoreCursor();
    if (target) {
      const QPoint at = ClientPoint(target, global);
      Raise([&] { target->DragDrop(source, at.x(), at.y()); });
    }
    if (TControl* s = AsControl(source)) {
      const QPoint at = ClientPoint(s, global);
      Raise([&] { s->DoEndDrag(targetWidget, at.x(), at.y()); });
    }
  }

  void Cancel() {
    if (!FSource) return;
    QPointer<QWidget> source = FSource;
    const bool running = FRunning;
    if (FRunning && FTarget) Leave();
    End();
    if (TControl* s = AsControl(source); s && running) Raise([&] { s->DoEndDrag(nullptr, 0, 0); });
  }

  void End() {
    FSource = nullptr;
    FTarget = nullptr;
    FRunning = false;
    FAccepted = false;
    RestoreCursor();
  }

  void SetCursor(Qt::CursorShape shape) {
    if (FCursorSet) QGuiApplication::changeOverrideCursor(shape);
    else QGuiApplication::setOverrideCursor(shape);
    FCursorSet = true;
  }
  void RestoreCursor() {
    if (FCursorSet) QGuiApplication::restoreOverrideCursor();
    FCursorSet = false;
  }

  QPointer<QWidget> FSource, FTarget;
  QPoint FStart, FPress;
  bool FPressed = false;
  int FThreshold = 0;
  bool FRunning = false, FAccepted = false, FInstalled = false, FCursorSet = false;
};

}  // namespace

namespace vcl {

void SetOwner(QObject* component, QObject* owner) {
  OwnedComponents* list = nullptr;
  for (QObject* child : owner->children())
    if ((list = dynamic_cast<OwnedComponents*>(child))) break;
  if (!list) list = new OwnedComponents(owner);
  list->FItems.append(component);
}

int TagOf(const QObject* object) {
  const auto* c = dynamic_cast<const TControl*>(object);
  return c ? c->Tag() : 0;
}

void SetExceptionHandler(std::function<void(std::exception_ptr)> handler) { ExceptionHandler() = std::move(handler); }

void HandleException(std::exception_ptr error) {
  if (ExceptionHandler()) {
    ExceptionHandler()(error);
    return;
  }
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    qWarning("Exception in an event handler: %s", e.what());
  } catch (...) {
    qWarning("Exception in an event handler");
  }
}

QWidget* FocusedControlOf(const QWidget* form) {
  QWidget* w = FocusTracker::Instance().FocusedOf(form);
  const QList<QPointer<QWidget>> chain = ControlChain(w, form);
  return chain.isEmpty() ? w : chain.first().data();
}

TWaitCursor::TWaitCursor() : FOn(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
  if (FOn) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

TWaitCursor::~TWaitCursor() {
  if (FOn) QGuiApplication::restoreOverrideCursor();
}

}  // namespace vcl

TControl::TControl(QWidget* self, QObject* owner) : FWidget(self), FOwner(owner) {
  if (owner) vcl::SetOwner(self, owner);
  FocusTracker::Instance();
}

TControl::~TControl() = default;

void TControl::SetParent(QWidget* parent) {
  FWidget->setParent(parent);
  if (parent && FVisible) FWidget->show();
}

void TControl::SetVisible(bool visible) {
  FVisible = visible;
  // A control without a parent would show as a window of its own.
  if (!visible || FWidget->parentWidget() || IsForm()) FWidget->setVisible(visible);
}

bool TControl::CanFocus() const {
  return FWidget->isVisible() && FWidget->isEnabled() && FWidget->focusPolicy() != Qt::NoFocus;
}

void TControl::SetFocus() {
  if (FocusTracker::Instance().Dispatching()) {
    QPointer<QWidget> w = FWidget;
    QMetaObject::invokeMethod(
        FWidget, [w] { if (w && w->isVisible()) w->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
    return;
  }
  FWidget->setFocus(Qt::OtherFocusReason);
}

void TControl::DoEnter() {
  if (OnEnter) OnEnter(FWidget);
}

namespace {
std::function<bool(QWidget*)>& ExitCheck() {
  static std::function<bool(QWidget*)> check;
  return check;
}
}  // namespace

void vcl::SetExitCheck(std::function<bool(QWidget*)> check) { ExitCheck() = std::move(check); }

bool vcl::FocusChangeDispatching() { return FocusTracker::Instance().Dispatching(); }

void TControl::DoExit() {
  if (!OnExit) return;
  if (const auto& check = ExitCheck(); check && !check(FWidget)) return;
  OnExit(FWidget);
}

void TControl::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(FWidget, button, shift, x, y);
}

// ---- Dragging controls

void TControl::BeginDrag(bool immediate, int threshold) { DragTracker::Instance().Begin(this, immediate, threshold); }

void TControl::NotePress(const QPoint& global) { DragTracker::Instance().NotePress(global); }

bool TControl::Dragging() const { return DragTracker::Instance().IsSource(this); }

bool TControl::DragOver(QObject* source, int x, int y, TDragState state) {
  bool accept = false;
  if (OnDragOver) {
    accept = true;
    OnDragOver(FWidget, source, x, y, state, accept);
  }
  return accept;
}

void TControl::DragDrop(QObject* source, int x, int y) {
  if (OnDragDrop) OnDragDrop(FWidget, source, x, y);
}

void TControl::DoEndDrag(QObject* target, int x, int y) {
  if (OnEndDrag) OnEndDrag(FWidget, target, x, y);
}

QWidget* TControl::ClientWidget() const {
  if (auto* area = qobject_cast<QAbstractScrollArea*>(FWidget)) return area->viewport();
  return FWidget;
}

void TControl::KeyDown(int& key, Qt::KeyboardModifiers shift) {
  if (OnKeyDown) OnKeyDown(FWidget, key, shift);
}

void TControl::KeyPress(QChar& key) {
  if (OnKeyPress) OnKeyPress(FWidget, key);
}

bool TControl::FilterKey(QKeyEvent* event, std::unique_ptr<QKeyEvent>& changed) {
  int key = event->key();
  KeyDown(key, event->modifiers());
  if (key == 0) return false;
  QString text = event->text();
  // Select all, copy, cut, undo and redo bring no character into the field: a handler that keeps out the
  // characters a field does not take leaves them to work. Paste still goes by the handler.
  const bool editing = event->matches(QKeySequence::SelectAll) || event->matches(QKeySequence::Copy) ||
                       event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Undo) ||
                       event->matches(QKeySequence::Redo);
  if (!text.isEmpty() && !editing) {
    QChar ch = text.front();
    KeyPress(ch);
    if (ch.isNull()) return false;
    text.front() = ch;
  }
  if (key != event->key() || text != event->text())
    changed = std::make_unique<QKeyEvent>(event->type(), key, event->modifiers(), text, event->isAutoRepeat(),
                                          event->count());
  return true;
}
