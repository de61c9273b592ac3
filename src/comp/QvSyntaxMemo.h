#pragma once
// The expression-language editor: a plain-text memo with highlighting, named
// undo and redo steps, printing, an options dialog and its own popup menu
// whose commands comment or uncomment lines with "#".
#include <QColor>
#include <QKeySequence>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStringList>
#include <QSyntaxHighlighter>
#include <vector>

#include "platform/vcl/Controls.h"

class QPrinter;
class TQvSyntaxMemo;

// Token classes of the expression language, in the definition's order.
enum class TSyntaxToken {
  Comment, String, Number, ReservedWord, Operator, BuiltinFunction, Constant, Identifier,
  Brace, Bracket, Parenthesis, Default, ObjectPrefix
};
constexpr int SyntaxTokenCount = static_cast<int>(TSyntaxToken::ObjectPrefix) + 1;

struct TSyntaxStyle {
  QString Name;  // "Comment", "Reserved word", ...
  QColor Color;
  bool Bold = false;
  bool Italic = false;
  bool operator==(const TSyntaxStyle&) const = default;
};

// An editor command the user can put on a key of their own choice.
struct TSyntaxKeyAssignment {
  QString Command;  // "Undo", "Redo", "Cut", "Copy", "Paste", "Select All", ...
  QKeySequence Keys;
  bool operator==(const TSyntaxKeyAssignment&) const = default;
};

// One token of a line: where it starts, how long it is, its class.
struct TSyntaxTokenSpan {
  int Start;
  int Length;
  TSyntaxToken Token;
  bool operator==(const TSyntaxTokenSpan&) const = default;
};

// Highlighter of the expression language ("#" comments, strings, numbers,
// reserved words, operators, built-in and engine functions, constants and
// object prefixes such as "Fact:").
class TQvSyntaxMemoParser : public QSyntaxHighlighter {
  Q_OBJECT
 public:
  explicit TQvSyntaxMemoParser(QObject* parent = nullptr);

  QString LanguageName() const { return QStringLiteral("OTV"); }
  // The language's styles can be changed in the editor options.
  virtual bool HasOptionsPage() const { return true; }

  const std::vector<TSyntaxStyle>& Styles() const { return FStyles; }
  void SetStyles(const std::vector<TSyntaxStyle>& styles);
  static std::vector<TSyntaxStyle> DefaultStyles();

  // The keys of the editor commands, for every memo of the language.
  const std::vector<TSyntaxKeyAssignment>& KeyAssignments() const { return FKeys; }
  void SetKeyAssignments(const std::vector<TSyntaxKeyAssignment>& keys);
  static std::vector<TSyntaxKeyAssignment> DefaultKeyAssignments();

  // The user's saved settings live in the current user's registry under this
  // key, in the values "Highlighting - <language>" and "Key Assignments -
  // <language>"; empty: none.
  QString RegistryKey() const { return FRegistryKey; }
  void SetRegistryKey(const QString& key) { FRegistryKey = key; }
  // Takes the saved style of every class and the saved keys of every command
  // the values name; the others, and all of them when the key or a value is
  // missing, stay as they are.
  void ReadSettings();
  // Saves the styles and the keys under the registry key (nothing without one).
  void WriteSettings() const;
  // The registry value's text of these styles, and the styles read from one
  // (a style the text does not name, or names badly, stays as it was).
  static QString StylesText(const std::vector<TSyntaxStyle>& styles);
  static std::vector<TSyntaxStyle> StylesFromText(const QString& text, std::vector<TSyntaxStyle> styles);
  // The same for the key assignments: "Undo=Ctrl+Z;Redo=Ctrl+Y;..." (an
  // empty key: the command has none; a key text that does not parse leaves
  // the command's key as it was).
  static QString KeyAssignmentsText(const std::vector<TSyntaxKeyAssignment>& keys);
  static std::vector<TSyntaxKeyAssignment> KeyAssignmentsFromText(const QString& text,
                                                                  std::vector<TSyntaxKeyAssignment> keys);

  // Splits one line into tokens (blanks belong to no token).
  static std::vector<TSyntaxTokenSpan> Tokenize(const QString& line);

 protected:
  void highlightBlock(const QString& text) override;

 private:
  std::vector<TSyntaxStyle> FStyles;
  std::vector<TSyntaxKeyAssignment> FKeys;
  QString FRegistryKey;
};

// Where the OTV memos keep the user's highlighting.
inline const QString OTVSyntaxRegistryKey = QStringLiteral("\\Software\\Halvorn\\Velmora\\Corvex\\Syntax\\OTV");

// Adds "#" to the start of every line that does not begin with one (adding),
// or removes every "#" before the first character of its line that is not a
// blank, carriage return, line feed or "#" (removing). Over the whole text.
QString CommentText(const QString& text, bool adding);

// The memo's popup menu. Items in order: Undo, Redo, -, Cut, Copy, Paste,
// Delete, -, Select All, -, Comment Selected, Uncomment Selected, -, Editor
// Options, Print, - (hidden), Drilldown (hidden).
class TQvSyntaxMemoPopupMenu : public QMenu {
  Q_OBJECT
 public:
  enum TItem {
    miUndo, miRedo, miSep1, miCut, miCopy, miPaste, miDelete, miSep2, miSelectAll, miSep3,
    miComment, miUncomment, miSep4, miEditorOptions, miPrint, miSep5, miDrilldown, ItemCount
  };

  explicit TQvSyntaxMemoPopupMenu(QWidget* parent = nullptr);

  QAction* Item(TItem item) const { return FItems[item]; }
  // The memo the menu acts on (the one that opened it last).
  TQvSyntaxMemo* Memo() const { return FMemo; }
  void SetMemo(TQvSyntaxMemo* memo) { FMemo = memo; }
  // Enables and names the items for the memo's state (done on every popup).
  void UpdateItems();

 private:
  void ItemClick(TItem item);

  QAction* FItems[ItemCount] = {};
  QPointer<TQvSyntaxMemo> FMemo;
};

// A control (Tag, enter and exit, key events) like the other memos. OnChange
// is raised on every change of the text; UserChanged tells a change the user
// made (typing, pasting, the menu's edits) from text set by the program.
class TQvSyntaxMemo : public TWinControl<QPlainTextEdit> {
  Q_OBJECT
 public:
  explicit TQvSyntaxMemo(QObject* owner = nullptr);

  QString Text() const { return toPlainText(); }
  // Text set by the program: no change of the user's.
  void SetText(const QString& value);
  bool ReadOnly() const { return isReadOnly(); }
  void SetReadOnly(bool value) { setReadOnly(value); }
  // The user has changed the text since the program last set it.
  bool UserChanged() const { return FUserChanged; }

  // The column after which a thin line marks the right margin (0: none).
  int RightMargin() const { return FRightMargin; }
  void SetRightMargin(int chars);

  // The find dialog (through the dialog seam): on OK, finds its text from the
  // cursor on. FindNext selects the next match, from the start again after
  // the end; false (and nothing selected anew) when there is none.
  bool ShowFindDialog();
  bool FindNext(const QString& text, bool matchCase);

  TNotifyEvent OnChange;

  // The assigned popup menu when there is one, else the memo's own.
  QMenu* PopupMenu() const;
  void SetPopupMenu(QMenu* menu) { FAssignedMenu = menu; }
  TQvSyntaxMemoPopupMenu* OwnPopupMenu() const { return FOwnMenu; }

  // The first parser: the highlighter of the memo's language (not owned).
  TQvSyntaxMemoParser* Parser1() const { return FParser1; }
  void SetParser1(TQvSyntaxMemoParser* parser);

  // Spaces a tab advances.
  int TabWidth() const { return FTabWidth; }
  void SetTabWidth(int chars);

  // Named undo and redo: the name of the step that Undo or Redo would take
  // back or do again ("Typing", "Delete", "Cut", "Paste", "Comment", ...),
  // empty when there is none.
  bool CanUndo() const;
  bool CanRedo() const;
  QString UndoName() const;
  QString RedoName() const;
  void Undo();
  void Redo();

  // Clipboard and selection commands as named undo steps.
  void CutToClipboard();
  void PasteFromClipboard();
  void DeleteSelection();
  // Comments (adding) or uncomments every line of the text, in one undo step.
  void CommentSelected(bool adding);

  // Runs the editor command a key is assigned to (the parser's keys, the
  // built-in ones without a parser); false when the key has none.
  bool RunAssignedCommand(const QKeySequence& key);

  // The options dialog (through the dialog seam); true when confirmed.
  bool ShowEditorOptions();
  // The print dialog (through the dialog seam); prints when confirmed.
  bool Print();
  // Prints the text on a printer already set up.
  void PrintTo(QPrinter* printer) const;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // Runs an edit under a name for the undo step it adds.
  template <typename Edit>
  void NamedEdit(const QString& name, Edit edit);
  // Runs an action of the user's: a change it makes is the user's.
  template <typename Action>
  void ByUser(Action action);
  void UndoStepAdded();
  void UpdateLook();

  TQvSyntaxMemoPopupMenu* FOwnMenu;
  QPointer<QMenu> FAssignedMenu;
  QPointer<TQvSyntaxMemoParser> FParser1;
  int FTabWidth = 4;
  int FRightMargin = 0;
  int FUserActions = 0;
  bool FUserChanged = false;
  QString FFindText;
  bool FFindMatchCase = false;
  QString FPendingName;
  QStringList FUndoNames;  // last is the next to undo
  QStringList FRedoNames;  // last is the next to redo
};
