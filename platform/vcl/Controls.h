#pragma once
// What every control of the forms shares, on top of its Qt widget: Tag,
// Name, an owner that frees it apart from the Qt parent that shows it, and
// the enter, exit and key events.
//
// Enter and exit follow the form's own focus: OnExit is raised only when the
// focus moves to another control of the same form, never when the window is
// deactivated or a popup or menu takes the keyboard. A handler that moves the
// focus (SetFocus) has it moved once the events in progress are done.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>

class QObject;

// What a combo item, a tree node or a grid cell carries besides its text: an
// integer key, or an address cast to an integer.
using TItemObject = qintptr;

// The owner of a window or control: the object that frees it with itself.
using TComponent = QObject;

// A control (or any object) given its object name, as the windows built in
// code name theirs: Named(new TEdit(panel), "edtName").
template <class T>
T* Named(T* control, const char* name) {
  control->setObjectName(QLatin1String(name));
  return control;
}

using TNotifyEvent = std::function<void(QObject* Sender)>;
// Key is a Qt::Key code; a handler sets it to 0 to eat the key.
using TKeyEvent = std::function<void(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)>;
// Key is the typed character; a handler sets it to a null QChar to eat it.
using TKeyPressEvent = std::function<void(QObject* Sender, QChar& Key)>;
// A mouse button went down at (X, Y), in the control's client coordinates.
using TMouseEvent =
    std::function<void(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)>;

// Dragging one control onto another (see TControl::BeginDrag). Source is the
// dragged control; (X, Y) are the target's client coordinates.
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
using TDragOverEvent =
    std::function<void(QObject* Sender, QObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(QObject* Sender, QObject* Source, int X, int Y)>;
// The drag of Sender ended: dropped on Target, or cancelled (Target null).
using TEndDragEvent = std::function<void(QObject* Sender, QObject* Target, int X, int Y)>;

namespace vcl {

// Makes owner free component when the owner goes, whatever the component's
// Qt parent is at that time.
void SetOwner(QObject* component, QObject* owner);

// The Tag of a control (0 for anything that is not one).
int TagOf(const QObject* object);

// The application's handler of exceptions raised by event handlers that run
// from the event loop; they never travel into Qt. Without one, the message is
// written as a warning.
void SetExceptionHandler(std::function<void(std::exception_ptr)> handler);
void HandleException(std::exception_ptr error);

// The control of a form that last had the focus there (its active control),
// or null.
QWidget* FocusedControlOf(const QWidget* form);

// A check that a control's exit passes before its OnExit is raised: false
// keeps what the control holds unwritten (the check has said why and given
// the control the keyboard back). Empty: every exit is raised.
void SetExitCheck(std::function<bool(QWidget* control)> check);

// The hourglass while it lives (when there is a screen); the cursor before it
// comes back when it goes, also when an exception passes.
class TWaitCursor {
 public:
  TWaitCursor();
  ~TWaitCursor();
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;

 private:
  bool FOn;
};

// The press of Tab or Shift+Tab (without Ctrl or Alt) in event, which a grid
// takes as its own key before the form moves the focus; null for any other event.
inline QKeyEvent* TabKeyPress(QEvent* event) {
  if (event->type() != QEvent::KeyPress) return nullptr;
  auto* key = static_cast<QKeyEvent*>(event);
  const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
  return tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) ? key : nullptr;
}

}  // namespace vcl

class TControl {
 public:
  virtual ~TControl();
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  int Tag() const { return FTag; }
  virtual void SetTag(int value) { FTag = value; }
  QString Name() const { return FWidget->objectName(); }
  void SetName(const QString& name) { FWidget->setObjectName(name); }
  QObject* Owner() const { return FOwner; }
  QWidget* Widget() const { return FWidget; }

  // Where the control shows; a control that is not hidden shows with it.
  QWidget* Parent() const { return FWidget->parentWidget(); }
  void SetParent(QWidget* parent);
  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool visible);
  bool Enabled() const { return FWidget->isEnabled(); }
  virtual void SetEnabled(bool enabled) { FWidget->setEnabled(enabled); }

  // Visible and enabled up to its window, and a control that takes the focus.
  bool CanFocus() const;
  bool Focused() const { return FWidget->hasFocus(); }
  void SetFocus();

  // True for a form: the focus events of its controls stop there.
  virtual bool IsForm() const { return false; }

  // The help page of the control: F1 in it opens the page of this number;
  // 0 leaves it to the control's parents, up to its form.
  int HelpContext = 0;

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;
  TMouseEvent OnMouseDown;

  // ---- Dragging controls
  // Any control can be dragged onto any other of the program. The source
  // calls BeginDrag while a mouse button is down (typically in OnMouseDown):
  // the drag begins at once, or once the mouse has moved by threshold pixels
  // (-1: the system's drag distance). While it is held, the control under
  // the mouse is asked DragOver; on the button's release an accepting target
  // takes DragDrop, and the source hears EndDrag with the target (null when
  // nothing took it). Escape cancels.
  TDragOverEvent OnDragOver;
  TDragDropEvent OnDragDrop;
  TEndDragEvent OnEndDrag;
  void BeginDrag(bool immediate, int threshold = -1);
  // A drag from this control is pending or running.
  bool Dragging() const;
  // May source drop at (x, y)? OnDragOver decides (it starts from true);
  // without a handler, no.
  virtual bool DragOver(QObject* source, int x, int y, TDragState state);
  // Source was dropped at (x, y): OnDragDrop.
  virtual void DragDrop(QObject* source, int x, int y);
  // This control's drag ended on target (null: cancelled): OnEndDrag.
  virtual void DoEndDrag(QObject* target, int x, int y);
  // The widget whose coordinates are the control's client coordinates: the
  // viewport of a scroll area, else the control itself.
  QWidget* ClientWidget() const;

  // The focus came into or left the control within its form.
  virtual void DoEnter();
  virtual void DoExit();

 protected:
  TControl(QWidget* self, QObject* owner);
  virtual void KeyDown(int& key, Qt::KeyboardModifiers shift);
  virtual void KeyPress(QChar& key);
  virtual void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  // Where the last mouse press was, on the screen: a drag's threshold counts from there.
  static void NotePress(const QPoint& global);
  // Runs the key events; false when they ate the key, else the event the
  // control handles (the original, or a new one when a handler changed the key).
  bool FilterKey(QKeyEvent* event, std::unique_ptr<QKeyEvent>& changed);

 private:
  QWidget* FWidget;
  QPointer<QObject> FOwner;
  int FTag = 0;
  bool FVisible = true;
};

// A control on a Qt widget class: TWinControl<QLineEdit> and so on. Created
// with an owner that is a widget, it shows there until SetParent moves it.
template <class Q>
class TWinControl : public Q, public TControl {
 public:
  explicit TWinControl(QObject* owner = nullptr) : Q(qobject_cast<QWidget*>(owner)), TControl(this, owner) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    std::unique_ptr<QKeyEvent> changed;
    if (FilterKey(event, changed)) Q::keyPressEvent(changed ? changed.get() : event);
  }
  // The widget's own handling first (a list selects the item), then OnMouseDown.
  void mousePressEvent(QMouseEvent* event) override {
    Q::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    NotePress(event->globalPosition().toPoint());
    try {
      MouseDown(event->button(), event->modifiers(), at.x(), at.y());
    } catch (...) {
      vcl::HandleException(std::current_exception());
    }
  }
};

// A plain container.
class TPanel : public TWinControl<QWidget> {
 public:
  using TWinControl::TWinControl;
};
