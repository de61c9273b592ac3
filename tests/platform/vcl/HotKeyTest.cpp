// Shortcut values, their texts and Qt keys; the shortcut box's keys.
#include <QAction>
#include <QKeyEvent>
#include <QSignalSpy>

#include "platform/vcl/HotKey.h"
#include "VclTestSupport.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

using namespace vcl;

TEST(ShortCutTest, TextsValuesAndQtKeysRoundTrip) {
  const struct {
    const char* Text;
    quint16 Value;
    int QtKey;
    Qt::KeyboardModifiers Modifiers;
  } cases[] = {
      {"Shift+Ctrl+F11", 0x6000 | 0x7A, Qt::Key_F11, Qt::ShiftModifier | Qt::ControlModifier},
      {"Shift+Ctrl+F12", 0x6000 | 0x7B, Qt::Key_F12, Qt::ShiftModifier | Qt::ControlModifier},
      {"Ctrl+Q", 0x4000 | 'Q', Qt::Key_Q, Qt::ControlModifier},
      {"Alt+F4", 0x8000 | 0x73, Qt::Key_F4, Qt::AltModifier},
      {"F5", 0x74, Qt::Key_F5, Qt::NoModifier},
      {"Shift+Ctrl+Alt+Del", 0xE000 | 0x2E, Qt::Key_Delete, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier},
      {"Ctrl+7", 0x4000 | '7', Qt::Key_7, Qt::ControlModifier},
      {"Enter", 0x0D, Qt::Key_Return, Qt::NoModifier},
      {"Ctrl+PgDn", 0x4000 | 0x22, Qt::Key_PageDown, Qt::ControlModifier},
      {"Shift+F24", 0x2000 | 0x87, Qt::Key_F24, Qt::ShiftModifier},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(ShortCutToText(c.Value), QLatin1String(c.Text));
    EXPECT_EQ(TextToShortCut(QLatin1String(c.Text)), c.Value);
    EXPECT_EQ(ShortCutFromKey(c.QtKey, c.Modifiers), c.Value);
    const QKeyCombination key = KeyOfShortCut(c.Value);
    EXPECT_EQ(int(key.key()), c.QtKey);
    EXPECT_EQ(key.keyboardModifiers(), c.Modifiers);
  }
  // Any case and spaces read; none for what names no key.
  EXPECT_EQ(TextToShortCut(QStringLiteral(" shift+ctrl+f11 ")), 0x607A);
  for (const char* none : {"", "Ctrl+", "Ctrl+Foo", "Shift", "F25"}) EXPECT_EQ(TextToShortCut(QLatin1String(none)), 0) << none;
  EXPECT_EQ(ShortCutToText(0), QString());
  EXPECT_EQ(ShortCutToText(0x4000), QString());  // Ctrl without a key
  EXPECT_EQ(ShortCutFromKey(Qt::Key_Control, Qt::ControlModifier), 0);
  EXPECT_EQ(KeyOfShortCut(0).key(), Qt::Key_unknown);
}

class HotKeyTest : public FormTest {};

// Slips: Backspace typed as a shortcut instead of clearing; a typed combination reaching the window's menu.
TEST_F(HotKeyTest, TypedCombinationsAreKeptBackspaceClearsAndNoMenuCommandRuns) {
  auto* box = new THotKey(Form.get());
  auto* other = new THotKey(Form.get());
  other->move(0, 40);
  auto* action = new QAction(Form.get());
  action->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
  Form->addAction(action);
  QSignalSpy fired(action, &QAction::triggered);
  int changes = 0;
  box->OnChange = [&](QObject*) { ++changes; };
  Activate(*Form);
  box->setFocus();
  QApplication::processEvents();

  QTest::keyClick(box, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(box->HotKey(), 0x4000 | 'Q');
  EXPECT_EQ(box->text(), QStringLiteral("Ctrl+Q"));
  EXPECT_EQ(fired.count(), 0);
  QTest::keyClick(box, Qt::Key_F11, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(box->text(), QStringLiteral("Shift+Ctrl+F11"));
  QTest::keyClick(box, Qt::Key_Shift, Qt::ShiftModifier);  // a modifier alone changes nothing
  EXPECT_EQ(box->HotKey(), 0x607A);
  EXPECT_EQ(changes, 2);
  QTest::keyClick(box, Qt::Key_Backspace);
  EXPECT_EQ(box->HotKey(), 0);
  EXPECT_EQ(box->text(), QString());
  EXPECT_EQ(changes, 3);
  // The program's own value raises nothing.
  box->SetHotKey(0x74);
  EXPECT_EQ(box->text(), QStringLiteral("F5"));
  EXPECT_EQ(changes, 3);
  // Tab moves on instead of becoming the shortcut.
  QTest::keyClick(box, Qt::Key_Tab);
  EXPECT_EQ(box->HotKey(), 0x74);
  EXPECT_TRUE(other->hasFocus());
}

}  // namespace
