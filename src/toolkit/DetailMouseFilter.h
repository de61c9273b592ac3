#pragma once
// The diagnostic gesture on a tool's detail area, for the tools that have
// one (scbDetailViewMouse with the keys held at a press or release of a
// mouse button, scbDetailViewDblClick at a double click). The area still
// handles the mouse itself.
#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QWidget>
#include <functional>

class TDetailMouseFilter : public QObject {
 public:
  TDetailMouseFilter(QObject* owner, std::function<void(Qt::KeyboardModifiers)> mouse,
                     std::function<void()> doubleClick)
      : QObject(owner), FMouse(std::move(mouse)), FDoubleClick(std::move(doubleClick)) {}
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease: FMouse(static_cast<QMouseEvent*>(event)->modifiers()); break;
      case QEvent::MouseButtonDblClick: FDoubleClick(); break;
      default: break;
    }
    return false;
  }

 private:
  std::function<void(Qt::KeyboardModifiers)> FMouse;
  std::function<void()> FDoubleClick;
};

// Watches form's detail area for the gesture.
template <class Form>
void WatchDetailMouse(Form* form, QWidget* area) {
  area->installEventFilter(new TDetailMouseFilter(
      form, [form](Qt::KeyboardModifiers keys) { form->scbDetailViewMouse(keys); },
      [form] { form->scbDetailViewDblClick(); }));
}
