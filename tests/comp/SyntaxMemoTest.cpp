#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QFile>
#include <QKeySequenceEdit>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>

#include "comp/CompTestSupport.h"
#include "src/comp/QvSyntaxMemo.h"
#include "src/comp/QvSyntaxMemoOptions.h"
#include "src/comp/ReadOnlyLook.h"

namespace {

using Menu = TQvSyntaxMemoPopupMenu;

class SyntaxMemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QGuiApplication::clipboard()->clear();
    memo.SetParser1(&parser);
    memo.resize(420, 200);
    memo.show();
    menu()->SetMemo(&memo);
  }
  Menu* menu() { return memo.OwnPopupMenu(); }
  // The enabled items after the menu's popup step.
  std::vector<Menu::TItem> Enabled() {
    menu()->UpdateItems();
    std::vector<Menu::TItem> out;
    for (int i = 0; i < Menu::ItemCount; ++i) {
      QAction* a = menu()->Item(static_cast<Menu::TItem>(i));
      if (!a->isSeparator() && a->isEnabled()) out.push_back(static_cast<Menu::TItem>(i));
    }
    return out;
  }
  void Type(const QString& text) {
    memo.setFocus();
    QTest::keyClicks(&memo, text);
  }
  void Select(int from, int to) {
    QTextCursor c = memo.textCursor();
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    memo.setTextCursor(c);
  }
  QString UndoCaption() {
    menu()->UpdateItems();
    return menu()->Item(Menu::miUndo)->text();
  }
  // Clicks an item as the user would: after the popup step enabled it.
  void Click(Menu::TItem item) {
    menu()->UpdateItems();
    menu()->Item(item)->trigger();
  }
  QString RedoCaption() {
    menu()->UpdateItems();
    return menu()->Item(Menu::miRedo)->text();
  }

  TQvSyntaxMemoParser parser;
  TQvSyntaxMemo memo;
};

TEST_F(SyntaxMemoTest, MenuHasItsSeventeenItemsWithDrilldownHidden) {
  const QStringList captions{"&Undo", "&Redo", "", "Cu&t", "&Copy", "&Paste", "&Delete", "", "Select &All", "",
                             "Comment Selected", "Uncomment Selected", "", "&Editor Options...", "&Print", "",
                             "&Drilldown"};
  const QList<QAction*> actions = menu()->actions();
  ASSERT_EQ(actions.size(), 17);
  for (int i = 0; i < 17; ++i) {
    EXPECT_EQ(actions[i]->isSeparator(), captions[i].isEmpty()) << i;
    if (!captions[i].isEmpty()) {
      EXPECT_EQ(actions[i]->text(), captions[i]) << i;
    }
    EXPECT_EQ(actions[i]->isVisible(), i < 15) << i;
  }
  menu()->UpdateItems();
  EXPECT_FALSE(menu()->Item(Menu::miDrilldown)->isEnabled());
  EXPECT_FALSE(menu()->Item(Menu::miDrilldown)->isVisible());
}

TEST_F(SyntaxMemoTest, RightClickOpensTheAssignedMenuElseItsOwn) {
  auto rightClick = [&] {
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(10, 10), memo.mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(memo.viewport(), &e);
  };
  EXPECT_EQ(memo.PopupMenu(), memo.OwnPopupMenu());
  TQvSyntaxMemo other;
  menu()->SetMemo(&other);
  rightClick();
  EXPECT_TRUE(menu()->isVisible());
  EXPECT_EQ(menu()->Memo(), &memo);  // the menu acts on the memo that opened it
  menu()->hide();

  QMenu assigned;
  assigned.addAction(QStringLiteral("Mine"));
  memo.SetPopupMenu(&assigned);
  EXPECT_EQ(memo.PopupMenu(), &assigned);
  rightClick();
  EXPECT_TRUE(assigned.isVisible());
  EXPECT_FALSE(menu()->isVisible());
  assigned.hide();
}

TEST_F(SyntaxMemoTest, EnablingFollowsTheMemosState) {
  using enum Menu::TItem;
  struct Case {
    const char* name;
    bool readOnly;
    bool select;
    bool undone;  // one step undone, so one can be redone
    bool clipboard;
    bool withParser;
    std::vector<Menu::TItem> enabled;
  };
  const Case cases[] = {
      {"read-only with a selection and history", true, true, true, true, true,
       {miCopy, miSelectAll, miEditorOptions, miPrint}},
      {"read-only without a selection", true, false, false, true, true, {miSelectAll, miEditorOptions, miPrint}},
      {"read-only without a parser", true, false, false, false, false, {miSelectAll, miPrint}},
      {"editable, nothing selected", false, false, false, false, true,
       {miUndo, miSelectAll, miComment, miUncomment, miEditorOptions, miPrint}},
      {"editable with a selection and the clipboard", false, true, false, true, true,
       {miUndo, miCut, miCopy, miPaste, miDelete, miSelectAll, miComment, miUncomment, miEditorOptions, miPrint}},
      {"editable, a step undone", false, false, true, false, true,
       {miUndo, miRedo, miSelectAll, miComment, miUncomment, miEditorOptions, miPrint}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    memo.setReadOnly(false);
    memo.setPlainText(QString());
    Type(QStringLiteral("var x"));
    QTest::keyClick(&memo, Qt::Key_Backspace);
    if (c.undone) memo.Undo();
    if (c.select) Select(0, 3);
    if (c.clipboard) QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
    else QGuiApplication::clipboard()->clear();
    memo.SetParser1(c.withParser ? &parser : nullptr);
    memo.setReadOnly(c.readOnly);
    EXPECT_EQ(Enabled(), c.enabled);
  }
  // An empty editable memo: nothing to select, undo or copy.
  memo.setReadOnly(false);
  memo.setPlainText(QString());
  memo.SetParser1(&parser);
  EXPECT_EQ(Enabled(), (std::vector<Menu::TItem>{miComment, miUncomment, miEditorOptions, miPrint}));
}

TEST_F(SyntaxMemoTest, UndoAndRedoAreNamedByTheirAction) {
  EXPECT_EQ(UndoCaption(), QStringLiteral("&Undo"));
  Type(QStringLiteral("abc"));
  EXPECT_EQ(UndoCaption(), QStringLiteral("&Undo Typing"));
  QTest::keyClick(&memo, Qt::Key_Backspace);
  EXPECT_EQ(UndoCaption(), QStringLiteral("&Undo Delete"));
  Select(0, 1);
  Click(Menu::miCut);
  EXPECT_EQ(UndoCaption(), QStringLiteral("&Undo Cut"));
  Click(Menu::miPaste);
  EXPECT_EQ(UndoCaption(), QStringLiteral("&Undo Paste"));

  // Ctrl+Z takes the same named path as the menu.
  QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(memo.toPlainText(), QStringLiteral("b"));
  EXPECT_EQ(UndoCaption(), QStringLiteral("&Undo Cut"));
  EXPECT_EQ(RedoCaption(), QStringLiteral("&Redo Paste"));
  Click(Menu::miUndo);
  EXPECT_EQ(memo.toPlainText(), QStringLiteral("ab"));
  EXPECT_EQ(RedoCaption(), QStringLiteral("&Redo Cut"));
  Click(Menu::miRedo);
  EXPECT_EQ(memo.toPlainText(), QStringLiteral("b"));
  EXPECT_EQ(RedoCaption(), QStringLiteral("&Redo Paste"));

  // A new step drops what could be redone; a new text drops everything.
  Click(Menu::miComment);
  EXPECT_EQ(UndoCaption(), QStringLiteral("&Undo Comment"));
  EXPECT_EQ(RedoCaption(), QStringLiteral("&Redo"));
  memo.setPlainText(QStringLiteral("new"));
  EXPECT_EQ(UndoCaption(), QStringLiteral("&Undo"));
  EXPECT_FALSE(menu()->Item(Menu::miUndo)->isEnabled());
}

TEST(CommentTextTest, AddsAndRemovesHashesAtLineStarts) {
  struct Case {
    const char* text;
    bool adding;
    const char* expected;
  };
  const Case cases[] = {
      {"x = 1\n#y", true, "#x = 1\n#y"},   // a line with "#" gets no second one
      {"x = 1\n#y", false, "x = 1\ny"},
      {"#x = 1\n#y", false, "x = 1\ny"},
      {"a\n", true, "#a\n#"},              // the end after a final line feed starts a line
      {"", true, "#"},
      {"a\r\nb", true, "#a\r\n#b"},
      {"##a", false, "a"},                 // every leading "#" goes
      {"  # a", false, "   a"},            // blanks before the "#" stay
      {"a # b", false, "a # b"},           // a "#" after a letter stays
      {"a#b\n #c", false, "a#b\n c"},
      {"#\n##\n#", false, "\n\n"},
      {"\r#a", false, "\ra"},
      {"\t#a", false, "\t#a"},             // a tab is not a blank
  };
  for (const Case& c : cases)
    EXPECT_EQ(CommentText(QString::fromLatin1(c.text), c.adding), QString::fromLatin1(c.expected))
        << (c.adding ? "adding " : "removing ") << c.text;
}

TEST_F(SyntaxMemoTest, CommentingIsOneUndoStepAndNeedsAnEditableMemo) {
  memo.setPlainText(QStringLiteral("x = 1\n#y"));
  menu()->Item(Menu::miComment)->trigger();
  EXPECT_EQ(memo.toPlainText(), QStringLiteral("#x = 1\n#y"));
  menu()->Item(Menu::miUncomment)->trigger();
  EXPECT_EQ(memo.toPlainText(), QStringLiteral("x = 1\ny"));
  memo.Undo();
  EXPECT_EQ(memo.toPlainText(), QStringLiteral("#x = 1\n#y"));

  memo.setReadOnly(true);
  memo.CommentSelected(false);
  EXPECT_EQ(memo.toPlainText(), QStringLiteral("#x = 1\n#y"));
}

TEST(SyntaxParserTest, TokensOfTheLanguage) {
  using T = TSyntaxToken;
  struct Case {
    const char* line;
    std::vector<TSyntaxTokenSpan> tokens;
  };
  const Case cases[] = {
      {"logl0(x)", {{0, 5, T::BuiltinFunction}, {5, 1, T::Parenthesis}, {6, 1, T::Identifier}, {7, 1, T::Parenthesis}}},
      {"Business_Rule:Check", {{0, 14, T::ObjectPrefix}, {14, 5, T::Identifier}}},
      {"C2CScriptRun&(s)", {{0, 13, T::BuiltinFunction}, {13, 1, T::Parenthesis}, {14, 1, T::Identifier}, {15, 1, T::Parenthesis}}},
      {"ObjectSearch@[] x", {{0, 15, T::BuiltinFunction}, {16, 1, T::Identifier}}},
      {"if a <<= 3 # if", {{0, 2, T::ReservedWord}, {3, 1, T::Identifier}, {5, 3, T::Operator}, {9, 1, T::Number}, {11, 4, T::Comment}}},
      {"TRUE and not PI", {{0, 4, T::Constant}, {5, 3, T::Operator}, {9, 3, T::Operator}, {13, 2, T::Constant}}},
      {"s := \"a\\\"#\" + 'b'", {{0, 1, T::Identifier}, {2, 2, T::Operator}, {5, 6, T::String}, {12, 1, T::Operator}, {14, 3, T::String}}},
      {"12.5e3 {[x]}", {{0, 6, T::Number}, {7, 1, T::Brace}, {8, 1, T::Bracket}, {9, 1, T::Identifier}, {10, 1, T::Bracket}, {11, 1, T::Brace}}},
      {"Class:=1", {{0, 5, T::Identifier}, {5, 2, T::Operator}, {7, 1, T::Number}}},  // ":=" after a name, not a prefix
      {"iffy Fact:a", {{0, 4, T::Identifier}, {5, 5, T::ObjectPrefix}, {10, 1, T::Identifier}}},
      {"x $ \"open", {{0, 1, T::Identifier}, {2, 1, T::Default}, {4, 5, T::String}}},
  };
  for (const Case& c : cases) EXPECT_EQ(TQvSyntaxMemoParser::Tokenize(QString::fromLatin1(c.line)), c.tokens) << c.line;
}

TEST_F(SyntaxMemoTest, ParserColoursTheMemosText) {
  memo.setPlainText(QStringLiteral("if x # note"));
  const QList<QTextLayout::FormatRange> formats = memo.document()->firstBlock().layout()->formats();
  auto at = [&](int pos) {
    for (const auto& r : formats)
      if (r.start <= pos && pos < r.start + r.length) return r.format;
    return QTextCharFormat();
  };
  const auto& styles = parser.Styles();
  EXPECT_EQ(at(0).fontWeight(), QFont::Bold);
  EXPECT_EQ(at(0).foreground().color(), styles[size_t(TSyntaxToken::ReservedWord)].Color);
  EXPECT_TRUE(at(6).fontItalic());
  EXPECT_EQ(at(6).foreground().color(), styles[size_t(TSyntaxToken::Comment)].Color);
}

TEST_F(SyntaxMemoTest, EditorOptionsApplyOnlyWhenConfirmed) {
  const auto before = parser.Styles();
  const size_t reserved = size_t(TSyntaxToken::ReservedWord);
  auto answer = [&](int result) {
    return [&, result](const DialogRequest& req) {
      if (req.Kind == QLatin1String("ColorDialog")) {
        static_cast<QColorDialog*>(req.Dialog)->setCurrentColor(Qt::darkRed);
        return int(mrOk);
      }
      EXPECT_EQ(req.Kind, QStringLiteral("QvSyntaxMemoOptionsDlg"));
      EXPECT_EQ(req.Caption, QStringLiteral("Editor Options"));
      auto* dlg = static_cast<TQvSyntaxMemoOptionsDlg*>(req.Dialog);
      EXPECT_EQ(dlg->spnTabWidth->value(), 4);
      EXPECT_EQ(dlg->Rows.size(), size_t(SyntaxTokenCount));
      dlg->spnTabWidth->setValue(8);
      dlg->Rows[reserved].chkBold->setChecked(false);
      dlg->Rows[reserved].btnColor->click();
      if (result == mrOk) {
        dlg->adjustSize();
        EXPECT_TRUE(dlg->grab().save(ScreenshotPath(QStringLiteral("comp_syntax_memo_options.png"))));
      }
      return result;
    };
  };
  {
    ScopedAnswerer a(answer(mrCancel));
    menu()->Item(Menu::miEditorOptions)->trigger();
  }
  EXPECT_EQ(memo.TabWidth(), 4);
  EXPECT_EQ(parser.Styles(), before);
  {
    ScopedAnswerer a(answer(mrOk));
    menu()->Item(Menu::miEditorOptions)->trigger();
  }
  EXPECT_EQ(memo.TabWidth(), 8);
  EXPECT_EQ(memo.tabStopDistance(), memo.fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 8);
  EXPECT_FALSE(parser.Styles()[reserved].Bold);
  EXPECT_EQ(parser.Styles()[reserved].Color, QColor(Qt::darkRed));
}

TEST_F(SyntaxMemoTest, PrintGoesThroughThePrintDialog) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("memo.pdf"));
  memo.setPlainText(QStringLiteral("var total := 0\n# sum\n"));
  int asked = 0;
  auto answer = [&](int result) {
    return [&, result](const DialogRequest& req) {
      ++asked;
      EXPECT_EQ(req.Kind, QStringLiteral("PrintDialog"));
      QPrinter* printer = static_cast<QPrintDialog*>(req.Dialog)->printer();
      printer->setOutputFormat(QPrinter::PdfFormat);
      printer->setOutputFileName(pdf);
      return result;
    };
  };
  {
    ScopedAnswerer a(answer(mrCancel));
    EXPECT_FALSE(memo.Print());
  }
  EXPECT_FALSE(QFile::exists(pdf));
  {
    ScopedAnswerer a(answer(mrOk));
    menu()->Item(Menu::miPrint)->trigger();
  }
  EXPECT_EQ(asked, 2);
  QFile f(pdf);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.read(5).startsWith("%PDF"));
}

TEST_F(SyntaxMemoTest, OnlyTheUsersEditsCountAsTheUsersChange) {
  int changes = 0;
  memo.OnChange = [&](QObject*) { ++changes; };
  memo.SetText(QStringLiteral("a"));
  EXPECT_FALSE(memo.UserChanged());
  EXPECT_EQ(changes, 1);  // every change is reported; only the flag tells who made it
  Type(QStringLiteral("b"));
  EXPECT_TRUE(memo.UserChanged());
  memo.SetText(QStringLiteral("c"));
  EXPECT_FALSE(memo.UserChanged());
  memo.selectAll();
  memo.CommentSelected(true);  // a menu command is the user's too
  EXPECT_TRUE(memo.UserChanged());
}

TEST_F(SyntaxMemoTest, FindNextSelectsTheNextMatchFromTheStartAgain) {
  memo.SetText(QStringLiteral("Warn&(a)\nwarn&(b)"));
  EXPECT_TRUE(memo.FindNext(QStringLiteral("warn&"), false));
  EXPECT_EQ(memo.textCursor().selectionStart(), 0);
  EXPECT_TRUE(memo.FindNext(QStringLiteral("warn&"), false));
  EXPECT_EQ(memo.textCursor().selectionStart(), 9);
  EXPECT_TRUE(memo.FindNext(QStringLiteral("Warn&"), true));  // past the end: from the start
  EXPECT_EQ(memo.textCursor().selectionStart(), 0);
  EXPECT_FALSE(memo.FindNext(QStringLiteral("WARN&"), true));
  EXPECT_EQ(memo.textCursor().selectionStart(), 0);
}

TEST(SyntaxParserSettingsTest, StylesReadBackFromTheirTextAndBadEntriesChangeNothing) {
  auto styles = TQvSyntaxMemoParser::DefaultStyles();
  styles[0].Color = QColor(1, 2, 3);
  styles[3].Bold = false;
  styles[5].Italic = true;
  EXPECT_EQ(TQvSyntaxMemoParser::StylesFromText(TQvSyntaxMemoParser::StylesText(styles),
                                                TQvSyntaxMemoParser::DefaultStyles()),
            styles);
  const auto defaults = TQvSyntaxMemoParser::DefaultStyles();
  EXPECT_EQ(TQvSyntaxMemoParser::StylesFromText(QStringLiteral(";=;Comment;String=#zz;Unknown=#010203,B"), defaults),
            defaults);
}

TEST(SyntaxParserSettingsTest, KeyAssignmentsReadBackFromTheirTextAndBadEntriesChangeNothing) {
  auto keys = TQvSyntaxMemoParser::DefaultKeyAssignments();
  keys[0].Keys = QKeySequence(Qt::ALT | Qt::Key_Backspace);
  keys[6].Keys = QKeySequence(Qt::CTRL | Qt::Key_Equal);  // "=" in the key text itself
  keys[7].Keys = QKeySequence();                          // a command without a key
  const QString text = TQvSyntaxMemoParser::KeyAssignmentsText(keys);
  EXPECT_TRUE(text.startsWith(QStringLiteral("Undo=Alt+Backspace;Redo=Ctrl+Y;"))) << text.toStdString();
  EXPECT_EQ(TQvSyntaxMemoParser::KeyAssignmentsFromText(text, TQvSyntaxMemoParser::DefaultKeyAssignments()), keys);
  const auto defaults = TQvSyntaxMemoParser::DefaultKeyAssignments();
  EXPECT_EQ(TQvSyntaxMemoParser::KeyAssignmentsFromText(QStringLiteral(";=;Undo;Redo=Nonsense+Key;Unknown=Ctrl+Q"),
                                                        defaults),
            defaults);
}

TEST_F(SyntaxMemoTest, AKeyAssignedInTheOptionsRunsItsCommandAndTheOldKeyNoLonger) {
  ScopedAnswerer a([](const DialogRequest& req) {
    auto* dlg = static_cast<TQvSyntaxMemoOptionsDlg*>(req.Dialog);
    auto* undo = dlg->findChild<QKeySequenceEdit*>(QStringLiteral("edtKeysUndo"));
    EXPECT_NE(undo, nullptr);
    if (undo) undo->setKeySequence(QKeySequence(Qt::ALT | Qt::Key_Backspace));
    return int(mrOk);
  });
  ASSERT_TRUE(memo.ShowEditorOptions());
  EXPECT_EQ(parser.KeyAssignments()[0].Keys, QKeySequence(Qt::ALT | Qt::Key_Backspace));

  Type(QStringLiteral("abc"));
  QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(memo.toPlainText(), QStringLiteral("abc"));
  QTest::keyClick(&memo, Qt::Key_Backspace, Qt::AltModifier);
  EXPECT_EQ(memo.toPlainText(), QString());
  // The other commands keep their keys.
  memo.SetText(QStringLiteral("x"));
  QTest::keyClick(&memo, Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(memo.toPlainText(), QStringLiteral("#x"));
}

TEST_F(SyntaxMemoTest, DisabledAndReadOnlyMemosHaveTheirOwnBackground) {
  EXPECT_EQ(memo.palette().color(QPalette::Base), ReadOnlyLookColor(true, false));
  memo.setReadOnly(true);
  EXPECT_EQ(memo.palette().color(QPalette::Base), ReadOnlyLookColor(true, true));
  memo.setEnabled(false);
  EXPECT_EQ(memo.palette().color(QPalette::Disabled, QPalette::Base), ReadOnlyLookColor(false, true));
  EXPECT_NE(ReadOnlyLookColor(true, true), ReadOnlyLookColor(true, false));
}

TEST_F(SyntaxMemoTest, ScreenshotWithMenuOpen) {
  memo.setPlainText(QStringLiteral(
      "# Rounds the total of the order\n"
      "var total := ObjectFactGet?(Fact:OrderTotal, 0);\n"
      "if total >= 100.5 then {\n"
      "  Message&(\"Large order\", MB_OK);\n"
      "} else { total := round(total * 1.2); }\n"
      "return total;"));
  memo.moveCursor(QTextCursor::End);
  Type(QStringLiteral(" # done"));
  Select(0, 9);
  QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
  QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(120, 40), memo.mapToGlobal(QPoint(120, 40)));
  QApplication::sendEvent(memo.viewport(), &e);
  ASSERT_TRUE(menu()->isVisible());
  SaveWithPopup(&memo, menu(), QStringLiteral("comp_syntax_memo_menu.png"));
  menu()->hide();
}

}  // namespace
