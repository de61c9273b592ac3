// The expression editor: what OK, Cancel, Esc and the title bar answer, a
// read-only memo asking its owner for the edit, and the button layout. (The
// test program's environment is OTVScriptEditorTest.cpp's.)
#include <QTest>
#include <gtest/gtest.h>

#include "src/shared/global/QvgFuncs.h"
#include "src/toolkit/QvaExpressionEditor.h"
#include "src/toolkit/QvaMsgTextFuncs.h"
#include "support/Screenshots.h"

namespace {

// An owner that grants the edit or not, counting how often it was asked.
class AccessOwner : public QWidget, public IToolEditAccess {
 public:
  bool RequestEdit() override {
    ++Asked;
    return Grant;
  }
  bool Grant = true;
  int Asked = 0;
};

class ExpressionEditorTest : public ::testing::Test {
 protected:
  void TearDown() override { vcl::SetDialogAnswerer({}); }

  // Runs the editor on text, with the dialog answered by during (which sees it shown).
  static int Edit(TQvafrmExpressionEditor& editor, const QString& text, QString& result,
                  const std::function<int(TQvafrmExpressionEditor&)>& during) {
    vcl::SetDialogAnswerer([&](const DialogRequest& r) { return r.Dialog == &editor ? during(editor) : int(mrOk); });
    return editor.EditExpression(QStringLiteral("Filter Expression"), text, result);
  }
};

TEST_F(ExpressionEditorTest, OkAnswersOneAndEveryOtherWayOutTwoWithTheTypedTextEither) {
  const struct {
    const char* Way;
    std::function<void(TQvafrmExpressionEditor&)> End;
    int Answer;
  } cases[] = {
      {"OK", [](TQvafrmExpressionEditor& e) { e.btnOK->Click(); }, mrOk},
      {"Cancel", [](TQvafrmExpressionEditor& e) { e.btnCancel->Click(); }, mrCancel},
      {"Esc", [](TQvafrmExpressionEditor& e) { QTest::keyClick(e.mmoExpression, Qt::Key_Escape); }, mrCancel},
      {"title bar", [](TQvafrmExpressionEditor& e) { e.Close(); }, mrCancel},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Way);
    AccessOwner owner;
    TQvafrmExpressionEditor editor(&owner);
    QString result = QStringLiteral("untouched");
    int beforeEnd = -1;
    const int answer = Edit(editor, QStringLiteral("[Surname]"), result, [&](TQvafrmExpressionEditor& e) {
      EXPECT_EQ(e.Caption(), QStringLiteral("Filter Expression"));
      e.mmoExpression->moveCursor(QTextCursor::End);
      QTest::keyClicks(e.mmoExpression, QStringLiteral(" like 'A%'"));
      QTest::keyClick(e.mmoExpression, Qt::Key_Return);  // a new line, not OK
      beforeEnd = e.ModalResult();
      c.End(e);
      return e.ModalResult();
    });
    EXPECT_EQ(beforeEnd, mrNone);
    EXPECT_EQ(answer, c.Answer);
    // Whatever the answer: the caller keeps it only on OK.
    EXPECT_EQ(result, QStringLiteral("[Surname] like 'A%'\n"));
  }
}

// Every key but Ctrl+C asks an owner that offers IToolEditAccess; a grant
// makes the memo writable before the key is typed.
TEST_F(ExpressionEditorTest, AReadOnlyMemoAsksItsOwnerOnEveryKeyButCtrlC) {
  const struct {
    const char* Owner;
    bool Offers, Grants;
    int Asked;
    bool Writable;
    const char* Text;
  } cases[] = {
      {"grants", true, true, 1, true, "x[Amount]"},
      {"refuses", true, false, 3, false, "[Amount]"},  // x, BackSpace and Return each ask again
      {"offers nothing", false, false, 0, false, "[Amount]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Owner);
    AccessOwner owner;
    QWidget plain;
    owner.Grant = c.Grants;
    TQvafrmExpressionEditor editor(c.Offers ? static_cast<QObject*>(&owner) : &plain);
    editor.mmoExpression->SetReadOnly(true);
    QString result;
    int afterReturn = -1;
    Edit(editor, QStringLiteral("[Amount]"), result, [&](TQvafrmExpressionEditor& e) {
      QTest::keyClick(e.mmoExpression, Qt::Key_C, Qt::ControlModifier);
      QTest::keyClick(e.mmoExpression, Qt::Key_Right);
      EXPECT_EQ(owner.Asked, 0);  // neither copying nor moving asks
      e.mmoExpression->moveCursor(QTextCursor::Start);
      QTest::keyClick(e.mmoExpression, Qt::Key_X);
      if (e.mmoExpression->ReadOnly()) {
        QTest::keyClick(e.mmoExpression, Qt::Key_Backspace);
        QTest::keyClick(e.mmoExpression, Qt::Key_Return);
      }
      afterReturn = e.ModalResult();
      return int(mrOk);
    });
    EXPECT_EQ(owner.Asked, c.Asked);
    EXPECT_EQ(!editor.mmoExpression->ReadOnly(), c.Writable);
    EXPECT_EQ(result, QString::fromLatin1(c.Text));
    EXPECT_EQ(afterReturn, mrNone);  // Return in a read-only memo is no OK either
  }
}

TEST_F(ExpressionEditorTest, CaptionsFromTheCatalogueAndBothButtonsAsWideAsTheWiderNeeds) {
  AccessOwner owner;
  TQvafrmExpressionEditor editor(&owner);
  QString ok, cancel;
  GetMsgText(40715, ok);
  GetMsgText(40716, cancel);
  EXPECT_EQ(editor.btnOK->Caption(), MakeMenuCaption(ok));
  EXPECT_EQ(editor.btnCancel->Caption(), MakeMenuCaption(cancel));
  EXPECT_FALSE(editor.btnOK->Caption().isEmpty());

  editor.SetCaption(QStringLiteral("Filter Expression"));
  editor.mmoExpression->SetText(QStringLiteral("[Surname] like 'A%' and [Amount] > 100"));
  editor.show();
  QCoreApplication::processEvents();
  editor.grab().save(ScreenshotPath(QStringLiteral("expression_editor.png")));
  editor.hide();

  const QFontMetrics metrics(editor.font());
  const int glyph = editor.btnOK->iconSize().width();
  const struct {
    const char* What;
    const char* Cancel;
    int Width;
  } cases[] = {
      {"the catalogue's captions", nullptr, 502},
      {"a long Cancel caption", "Cancel without keeping the expression", 502},
      {"narrowed below the buttons", nullptr, 100},  // grows back
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    if (c.Cancel) editor.btnCancel->SetCaption(QString::fromLatin1(c.Cancel));
    editor.resize(c.Width, 298);
    editor.ArrangeButtons();
    const int w = std::max(metrics.horizontalAdvance(editor.btnOK->Caption()),
                           metrics.horizontalAdvance(editor.btnCancel->Caption())) +
                  glyph + 12;
    EXPECT_EQ(editor.btnOK->width(), w);
    EXPECT_EQ(editor.btnCancel->width(), w);
    EXPECT_GE(editor.width(), 2 * w + 90 - 1);
    EXPECT_EQ(editor.btnOK->x(), editor.width() / 2 - w - 5);
    EXPECT_EQ(editor.btnCancel->x(), editor.width() / 2 + 5);
    EXPECT_EQ(editor.btnOK->y(), 6);
    EXPECT_EQ(editor.btnOK->height(), 27);
  }
  EXPECT_GT(editor.btnOK->width(), metrics.horizontalAdvance(QStringLiteral("Cancel without keeping")));
}

}  // namespace
