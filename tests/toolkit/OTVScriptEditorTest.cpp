// The OTV script editor: asking its owner for the edit, Cancel's question,
// the cursor position, Find, the button layout and the saved highlighting.
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/win/Registry.h"
#include "src/comp/QvSyntaxMemo.h"
#include "src/toolkit/QvaOTVScriptEditor.h"
#include "support/MainWindowEnvironment.h"
#include "support/Screenshots.h"

namespace {

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

// An owner that grants the edit or not, counting how often it was asked.
class EditOwner : public QWidget, public IQvaEditRequest {
 public:
  bool RequestEdit() override {
    ++Asked;
    return Grant;
  }
  bool Grant = true;
  int Asked = 0;
};

class OTVScriptEditorTest : public ::testing::Test {
 protected:
  void TearDown() override { vcl::SetDialogAnswerer({}); }

  // Runs the editor on script, with the dialog answered by during (which
  // sees the editor shown) and the message boxes by messages.
  int Edit(TQvafrmOTVScriptEditor& editor, const QString& script, QString& edited,
           const std::function<int(TQvafrmOTVScriptEditor&)>& during) {
    vcl::SetDialogAnswerer([&](const DialogRequest& r) {
      if (r.Dialog == &editor) return during(editor);
      Asked << r.MsgNo;
      return MessageAnswer;
    });
    return editor.EditExpression(QStringLiteral("OTV Script"), script, edited);
  }

  QList<int> Asked;  // message boxes, by number
  int MessageAnswer = mrNo;
};

TEST_F(OTVScriptEditorTest, AReadOnlyMemoAsksItsOwnerOnAKeyThatChangesTheTextButNeverOnCopy) {
  struct Case {
    const char* name;
    bool offersRequest, grants;
    int askedAfterTyping;
    bool writable;
    const char* text;
  };
  const Case cases[] = {
      {"granted", true, true, 1, true, "xa = 1"},
      {"refused", true, false, 2, false, "a = 1"},  // each key asks again
      {"no IQvaEditRequest", false, false, 0, false, "a = 1"},
  };
  for (const Case& c : cases) {
    EditOwner owner;
    QWidget plainOwner;
    TQvafrmOTVScriptEditor editor(c.offersRequest ? static_cast<QObject*>(&owner) : &plainOwner);
    owner.Grant = c.grants;
    editor.mmoOTVScript->SetReadOnly(true);
    QString edited;
    Edit(editor, QStringLiteral("a = 1"), edited, [&](TQvafrmOTVScriptEditor& e) {
      QTest::keyClick(e.mmoOTVScript, Qt::Key_C, Qt::ControlModifier);
      QTest::keyClick(e.mmoOTVScript, Qt::Key_Right);
      QTest::keyClick(e.mmoOTVScript, Qt::Key_Left);
      EXPECT_EQ(owner.Asked, 0) << c.name;  // neither copying nor moving asks
      QTest::keyClick(e.mmoOTVScript, Qt::Key_X);
      if (!e.mmoOTVScript->ReadOnly()) return int(mrOk);
      QTest::keyClick(e.mmoOTVScript, Qt::Key_Delete);
      return int(mrOk);
    });
    EXPECT_EQ(owner.Asked, c.askedAfterTyping) << c.name;
    EXPECT_EQ(!editor.mmoOTVScript->ReadOnly(), c.writable) << c.name;
    EXPECT_EQ(editor.EditGranted(), c.writable) << c.name;
    EXPECT_EQ(edited, QString::fromLatin1(c.text)) << c.name;
  }
}

TEST_F(OTVScriptEditorTest, CancelAsksOnlyAfterAGrantedEditAndNoKeepsTheDialogOpen) {
  {  // writable from the start: typed, then Cancel closes without a question
    EditOwner owner;
    TQvafrmOTVScriptEditor editor(&owner);
    QString edited;
    const int result = Edit(editor, QStringLiteral("x"), edited, [](TQvafrmOTVScriptEditor& e) {
      QTest::keyClicks(e.mmoOTVScript, QStringLiteral("yz"));
      e.btnCancel->Click();
      return e.ModalResult();
    });
    EXPECT_EQ(result, mrCancel);
    EXPECT_TRUE(Asked.isEmpty());
    EXPECT_EQ(owner.Asked, 0);
    EXPECT_FALSE(editor.EditGranted());
  }
  {  // granted during this edit: 41632; No stays with the text, Yes closes
    EditOwner owner;
    TQvafrmOTVScriptEditor editor(&owner);
    editor.mmoOTVScript->SetReadOnly(true);
    QString edited;
    int afterNo = -1;
    QString textAfterNo;
    const int result = Edit(editor, QStringLiteral("x"), edited, [&](TQvafrmOTVScriptEditor& e) {
      QTest::keyClick(e.mmoOTVScript, Qt::Key_Y);
      MessageAnswer = mrNo;
      e.btnCancel->Click();
      afterNo = e.ModalResult();
      textAfterNo = e.mmoOTVScript->Text();
      MessageAnswer = mrYes;
      e.btnCancel->Click();
      return e.ModalResult();
    });
    EXPECT_EQ(afterNo, mrNone);
    EXPECT_EQ(textAfterNo, QStringLiteral("yx"));
    EXPECT_EQ(Asked, (QList<int>{41632, 41632}));
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(edited, QStringLiteral("yx"));  // returned whatever the answer; the caller drops it
  }
}

TEST_F(OTVScriptEditorTest, LineAndColumnCountFromOneAndCtrlFFinds) {
  EditOwner owner;
  TQvafrmOTVScriptEditor editor(&owner);
  QStringList shown;
  vcl::SetDialogAnswerer([&](const DialogRequest& r) {
    shown << r.Kind;
    if (r.Kind == QLatin1String("FindDialog")) {
      r.Dialog->findChild<QLineEdit*>(QStringLiteral("edtFindText"))->setText(QStringLiteral("Warn&"));
      return int(mrOk);
    }
    if (r.Dialog != &editor) return int(mrOk);
    EXPECT_EQ(editor.lblLine->Caption(), QStringLiteral("1"));
    EXPECT_EQ(editor.lblCol->Caption(), QStringLiteral("1"));
    QTest::keyClick(editor.mmoOTVScript, Qt::Key_F, Qt::ControlModifier);
    return int(mrOk);
  });
  QString edited;
  const QString script = QStringLiteral("var a := 1\n  Warn&(a)\n");
  editor.mmoOTVScript->SetText(QString());
  editor.EditExpression(QStringLiteral("OTV Script"), script, edited);
  EXPECT_EQ(shown, (QStringList{QStringLiteral("QvafrmOTVScriptEditor"), QStringLiteral("FindDialog")}));
  EXPECT_EQ(editor.mmoOTVScript->textCursor().selectedText(), QStringLiteral("Warn&"));
  EXPECT_EQ(editor.lblLine->Caption(), QStringLiteral("2"));
  EXPECT_EQ(editor.lblCol->Caption(), QStringLiteral("8"));  // after the match, counted from 1
  EXPECT_EQ(edited, script);
}

TEST_F(OTVScriptEditorTest, CaptionsFromTheCatalogueAndButtonsCentredAsWideAsTheWiderNeeds) {
  EditOwner owner;
  TQvafrmOTVScriptEditor editor(&owner);
  EXPECT_EQ(editor.btnOK->Caption(), QStringLiteral("OK"));
  EXPECT_EQ(editor.btnCancel->Caption(), QStringLiteral("Cancel"));
  EXPECT_EQ(editor.mmoOTVScript->RightMargin(), 80);
  EXPECT_EQ(editor.mmoOTVScript->TabWidth(), 4);
  for (int width : {640, 120}) {  // 120 is too narrow: the form widens
    editor.resize(width, 300);
    editor.ArrangeButtons();
    const int w = editor.btnOK->width();
    EXPECT_EQ(editor.btnCancel->width(), w);
    const QFontMetrics metrics(editor.font());
    EXPECT_EQ(w, 12 + std::max(metrics.horizontalAdvance(QStringLiteral("OK")),
                               metrics.horizontalAdvance(QStringLiteral("Cancel"))));
    EXPECT_GE(editor.width() / 2, w - 12 + 57 - 1);
    EXPECT_EQ(editor.btnOK->x(), editor.width() / 2 - w - 5);
    EXPECT_EQ(editor.btnCancel->x(), editor.width() / 2 + 5);
    EXPECT_EQ(editor.btnFindDialog->geometry().right(), editor.width() - 9);
  }
}

TEST_F(OTVScriptEditorTest, SavedHighlightingAndKeysAreReadAtCreationAndMissingOnesStayBuiltIn) {
  const auto builtIn = TQvSyntaxMemoParser::DefaultStyles();
  {
    TRegistry reg;
    reg.DeleteKey(OTVSyntaxRegistryKey);
  }
  EditOwner owner;
  EXPECT_EQ(TQvafrmOTVScriptEditor(&owner).parOTVScriptParser->Styles(), builtIn);  // no key: built in

  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(OTVSyntaxRegistryKey, true));
    reg.WriteString(QStringLiteral("Highlighting - OTV"), QStringLiteral("Comment=#ff0000,B;Nonsense=#00ff00;String=bad"));
    reg.WriteString(QStringLiteral("Key Assignments - OTV"), QStringLiteral("Comment Selected=Ctrl+M"));
  }
  TQvafrmOTVScriptEditor editor(&owner);
  auto keys = TQvSyntaxMemoParser::DefaultKeyAssignments();
  keys[6].Keys = QKeySequence(Qt::CTRL | Qt::Key_M);
  EXPECT_EQ(editor.parOTVScriptParser->KeyAssignments(), keys);
  auto expected = builtIn;
  expected[size_t(TSyntaxToken::Comment)].Color = QColor(255, 0, 0);
  expected[size_t(TSyntaxToken::Comment)].Bold = true;
  expected[size_t(TSyntaxToken::Comment)].Italic = false;
  EXPECT_EQ(editor.parOTVScriptParser->Styles(), expected);

  // The options dialog saves them for the next memo of the language.
  vcl::SetDialogAnswerer([](const DialogRequest&) { return int(mrOk); });
  auto changed = expected;
  changed[size_t(TSyntaxToken::Number)].Color = QColor(1, 2, 3);
  editor.parOTVScriptParser->SetStyles(changed);
  keys[0].Keys = QKeySequence(Qt::ALT | Qt::Key_Backspace);
  editor.parOTVScriptParser->SetKeyAssignments(keys);
  ASSERT_TRUE(editor.mmoOTVScript->ShowEditorOptions());
  EXPECT_EQ(TQvafrmOTVScriptEditor(&owner).parOTVScriptParser->Styles(), changed);
  EXPECT_EQ(TQvafrmOTVScriptEditor(&owner).parOTVScriptParser->KeyAssignments(), keys);
  TRegistry reg;
  reg.DeleteKey(OTVSyntaxRegistryKey);
}

TEST_F(OTVScriptEditorTest, Screenshot) {
  EditOwner owner;
  TQvafrmOTVScriptEditor editor(&owner);
  editor.SetCaption(QStringLiteral("OTV Script"));
  editor.mmoOTVScript->SetText(QStringLiteral(
      "# Raise the case count when the object is committed\n"
      "var n := ObjectFactGet?(CurrentObjectGet@(), Fact:CaseCount@)\n"
      "if is_defined(n) then\n"
      "    ObjectUpdate&(CurrentObjectGet@(), Fact:CaseCount@, n + 1)\n"
      "else\n"
      "    Warn&(\"no count\", MB_OK)\n"));
  editor.resize(640, 300);
  editor.show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(editor.grab().save(ScreenshotPath(QStringLiteral("otv-script-editor.png"))));
}

}  // namespace
