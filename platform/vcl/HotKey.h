#pragma once
// Keyboard shortcuts as the configuration stores them: a 16-bit value, the
// low byte a virtual-key code and the bits Shift $2000, Ctrl $4000 and Alt
// $8000; written as text like "Shift+Ctrl+F11". THotKey is the box a
// shortcut is typed into: it keeps the combination pressed instead of
// letting the window's menus act on it.
#include <QKeyCombination>
#include <QLineEdit>
#include <QString>

#include "platform/vcl/Controls.h"

namespace vcl {
constexpr quint16 scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000, scKeyMask = 0x00FF;

// "Shift+Ctrl+Alt+Key"; empty for 0 or a key code without a name.
QString ShortCutToText(quint16 shortCut);
// The value of a text ShortCutToText writes (any case, spaces ignored); 0 when it is none.
quint16 TextToShortCut(const QString& text);
// The value of a Qt key with modifiers; 0 for a key without a code (a modifier alone).
quint16 ShortCutFromKey(int qtKey, Qt::KeyboardModifiers modifiers);
// The Qt key and modifiers of a value; Qt::Key_unknown for none.
QKeyCombination KeyOfShortCut(quint16 shortCut);
}  // namespace vcl

class THotKey : public TWinControl<QLineEdit> {
 public:
  explicit THotKey(QObject* owner = nullptr);
  quint16 HotKey() const { return FHotKey; }
  // Shows the value; raises no OnChange.
  void SetHotKey(quint16 value);

  // A combination typed or cleared by the user.
  TNotifyEvent OnChange;

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Typed(quint16 value);
  quint16 FHotKey = 0;
};
