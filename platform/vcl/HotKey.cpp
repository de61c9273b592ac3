#include "platform/vcl/HotKey.h"

#include <QKeyEvent>

namespace {

struct TKeyName {
  quint8 Code;
  int QtKey;
  const char* Name;
};

// Keys with a name of their own; letters, digits and F1 to F24 are worked out.
constexpr TKeyName kNamedKeys[] = {
    {0x08, Qt::Key_Backspace, "Backspace"}, {0x09, Qt::Key_Tab, "Tab"},       {0x0D, Qt::Key_Return, "Enter"},
    {0x1B, Qt::Key_Escape, "Esc"},          {0x20, Qt::Key_Space, "Space"},   {0x21, Qt::Key_PageUp, "PgUp"},
    {0x22, Qt::Key_PageDown, "PgDn"},       {0x23, Qt::Key_End, "End"},       {0x24, Qt::Key_Home, "Home"},
    {0x25, Qt::Key_Left, "Left"},           {0x26, Qt::Key_Up, "Up"},         {0x27, Qt::Key_Right, "Right"},
    {0x28, Qt::Key_Down, "Down"},           {0x2D, Qt::Key_Insert, "Ins"},    {0x2E, Qt::Key_Delete, "Del"},
    {0x6A, Qt::Key_Asterisk, "Num *"},      {0x6B, Qt::Key_Plus, "Num +"},    {0x6D, Qt::Key_Minus, "Num -"},
    {0x6F, Qt::Key_Slash, "Num /"},         {0xBA, Qt::Key_Semicolon, ";"},   {0xBB, Qt::Key_Equal, "="},
    {0xBC, Qt::Key_Comma, ","},             {0xBE, Qt::Key_Period, "."},      {0xC0, Qt::Key_QuoteLeft, "`"},
    {0xDB, Qt::Key_BracketLeft, "["},       {0xDC, Qt::Key_Backslash, "\\"},  {0xDD, Qt::Key_BracketRight, "]"},
    {0xDE, Qt::Key_Apostrophe, "'"},
};

QString KeyName(quint8 code) {
  if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) return QString(QChar(code));
  if (code >= 0x70 && code <= 0x87) return QStringLiteral("F%1").arg(code - 0x70 + 1);
  for (const TKeyName& k : kNamedKeys)
    if (k.Code == code) return QString::fromLatin1(k.Name);
  return {};
}

quint8 CodeOfQtKey(int key) {
  if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) return quint8(key);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return quint8(0x70 + key - Qt::Key_F1);
  if (key == Qt::Key_Enter) return 0x0D;
  if (key == Qt::Key_Backtab) return 0x09;
  for (const TKeyName& k : kNamedKeys)
    if (k.QtKey == key) return k.Code;
  return 0;
}

int QtKeyOfCode(quint8 code) {
  if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) return code;
  if (code >= 0x70 && code <= 0x87) return Qt::Key_F1 + (code - 0x70);
  for (const TKeyName& k : kNamedKeys)
    if (k.Code == code) return k.QtKey;
  return Qt::Key_unknown;
}

}  // namespace

QString vcl::ShortCutToText(quint16 shortCut) {
  const QString key = KeyName(quint8(shortCut & scKeyMask));
  if (key.isEmpty()) return {};
  QString text;
  if (shortCut & scShift) text += QStringLiteral("Shift+");
  if (shortCut & scCtrl) text += QStringLiteral("Ctrl+");
  if (shortCut & scAlt) text += QStringLiteral("Alt+");
  return text + key;
}

quint16 vcl::TextToShortCut(const QString& text) {
  QString rest = text.trimmed();
  quint16 bits = 0;
  // Modifiers in any order before the key; the key itself may be "+".
  for (bool more = true; more;) {
    more = false;
    for (const auto& [prefix, bit] : {std::pair{QStringLiteral("Shift+"), scShift}, std::pair{QStringLiteral("Ctrl+"), scCtrl},
                                      std::pair{QStringLiteral("Alt+"), scAlt}})
      if (rest.size() > prefix.size() && rest.startsWith(prefix, Qt::CaseInsensitive)) {
        bits |= bit;
        rest = rest.mid(prefix.size()).trimmed();
        more = true;
      }
  }
  for (int code = 1; code <= 0xFF; ++code) {
    const QString name = KeyName(quint8(code));
    if (!name.isEmpty() && name.compare(rest, Qt::CaseInsensitive) == 0) return quint16(bits | code);
  }
  return 0;
}

quint16 vcl::ShortCutFromKey(int qtKey, Qt::KeyboardModifiers modifiers) {
  const quint8 code = CodeOfQtKey(qtKey);
  if (code == 0) return 0;
  quint16 value = code;
  if (modifiers & Qt::ShiftModifier) value |= scShift;
  if (modifiers & Qt::ControlModifier) value |= scCtrl;
  if (modifiers & Qt::AltModifier) value |= scAlt;
  return value;
}

QKeyCombination vcl::KeyOfShortCut(quint16 shortCut) {
  const int key = QtKeyOfCode(quint8(shortCut & scKeyMask));
  if (key == Qt::Key_unknown) return QKeyCombination(Qt::Key_unknown);
  Qt::KeyboardModifiers mods;
  if (shortCut & scShift) mods |= Qt::ShiftModifier;
  if (shortCut & scCtrl) mods |= Qt::ControlModifier;
  if (shortCut & scAlt) mods |= Qt::AltModifier;
  return QKeyCombination(mods, Qt::Key(key));
}

THotKey::THotKey(QObject* owner) : TWinControl<QLineEdit>(owner) {
  setReadOnly(true);
  setPlaceholderText(QStringLiteral("None"));
  setFocusPolicy(Qt::StrongFocus);
}

void THotKey::SetHotKey(quint16 value) {
  FHotKey = value;
  setText(vcl::ShortCutToText(value));
}

bool THotKey::event(QEvent* e) {
  // Every combination comes here first, so no menu or button of the window acts on it.
  if (e->type() == QEvent::ShortcutOverride) {
    auto* k = static_cast<QKeyEvent*>(e);
    const bool tab = (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) &&
                     !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (!tab) {
      e->accept();
      return true;
    }
  }
  return TWinControl<QLineEdit>::event(e);
}

void THotKey::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  // Tab moves on; Backspace or Delete alone clears.
  if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
    event->ignore();
    return;
  }
  if ((key == Qt::Key_Backspace || key == Qt::Key_Delete) && mods == Qt::NoModifier) {
    Typed(0);
    return;
  }
  const quint16 value = vcl::ShortCutFromKey(key, mods);
  if (value != 0) Typed(value);
  event->accept();
}

void THotKey::Typed(quint16 value) {
  if (value == FHotKey) return;
  SetHotKey(value);
  if (OnChange) OnChange(this);
}
