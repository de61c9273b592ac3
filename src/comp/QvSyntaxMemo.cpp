#include "src/comp/QvSyntaxMemo.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPushButton>
#include <QPrinter>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>

#include "platform/vcl/Dialogs.h"
#include "platform/win/Registry.h"
#include "src/comp/QvSyntaxMemoOptions.h"
#include "src/comp/ReadOnlyLook.h"

// ---- Language -----------------------------------------------------------------

namespace {

const QSet<QString>& ReservedWords() {
  static const QSet<QString> words{"var",   "try", "except", "if",     "then",  "else", "elseif",
                                   "while", "do",  "for",    "return", "break", "const"};
  return words;
}

const QSet<QString>& WordOperators() {
  static const QSet<QString> words{"not", "and", "or"};
  return words;
}

// Words matched by their start go longest first, so that "<<=" wins over "<<".
QStringList LongestFirst(QStringList words) {
  std::stable_sort(words.begin(), words.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
  return words;
}

const QStringList& SymbolOperators() {
  static const QStringList ops = LongestFirst({"+",  "+=", "-", "-=", "*",  "*=",  "/",  "/=",  "%",  "%=",  "^",
                                               "^=", ":=", "=", "!=", "<>", "<=>", "<",  "<=",  ">",  ">=",  "!",
                                               "&&", "||", "&", "&=", "|",  "|=",  "<<", "<<=", ">>", ">>=", "~"});
  return ops;
}

const QSet<QString>& BuiltinFunctions() {
  static const QSet<QString> words{
      "is_defined", "sin",           "cos",           "tan",         "asin",         "acos",         "atan",
      "atan2",      "exp",           "log",           "logl0",       "sqrt",         "abs",          "floor",
      "ceil",       "max",           "min",           "to_string",   "to_date",      "to_long",      "to_double",
      "substr",     "length",        "position",      "to_lower",    "to_upper",     "char",         "ord",
      "dayofweek",  "dayofmonth",    "dayofyear",     "weekofyear",  "monthofyear",  "seconds",      "minutes",
      "hourofday",  "monthsbetween", "daysbetween",   "daysinmonth", "current_date", "current_time", "to_time",
      "add_months", "nvl",           "undefine",      "print",       "message_box",  "bit_and",      "bit_or",
      "bit_shl",    "bit_shr",       "bit_xor",       "bit_not",     "bit_set",      "bit_reset",    "bit_test",
      "abort",      "error_number",  "error_message", "sizeof",      "push",         "pop",          "to_integer",
      "to_real",    "bcd_add",       "lpad",          "rpad",        "ltrim",        "rtrim",        "is_long",
      "is_integer", "is_double",     "is_real",       "is_string",   "is_date",      "keys",         "values",
      "round",      "hash",          "array",         "eval",        "delete",       "sleep",        "debug",
      "assert",     "line",          "parse",         "sort",        "sum",          "count",        "avg",
      "bsearch",    "distinct",      "to_blob"};
  return words;
}

// Engine functions carry their result's type sigil in the name.
const QStringList& EngineFunctions() {
  static const QStringList names =
      LongestFirst({"StaticObj@",        "ObjectInsert@",   "ObjectUpdate&",   "ObjectRemove&",
                    "ObjectSearch@[]",   "ObjectValidate&", "ObjectFactGet?",  "ObjectFactGetOld?",
                    "ObjectFactDerive?", "ClassGet@",       "ObjectState&",    "TransactionGet@[]",
                    "CurrentObjectGet@", "ParamValue?",     "BusRuleExecute&", "ExternalServiceCall&",
                    "ActionEscalate&",   "Warn&",           "RaiseError&",     "Message&",
                    "ScriptOpen",        "C2CScriptRun&",   "Trace&",          "to_blob_array@[]"});
  return names;
}

const QSet<QString>& Constants() {
  static const QSet<QString> words{
      "TRUE",        "FALSE",      "PI",          "EPS",        "SECOND",         "MINUTE",   "HOUR",
      "DAY",         "MB_OK",      "MB_OKCANCEL", "MB_ABORTRETRYIGNORE", "MB_YESNOCANCEL", "MB_YESNO",
      "MB_RETRYCANCEL", "IDOK",    "IDCANCEL",    "IDABORT",    "IDRETRY",        "IDIGNORE", "IDYES",
      "IDNO",        "MAX_LONG",   "MAX_DOUBLE",  "MAX_DATE",   "MIN_LONG",       "MIN_DOUBLE", "MIN_DATE",
      "MAX_INTEGER", "MAX_REAL",   "MIN_INTEGER", "MIN_REAL",   "STDOUT",         "STDERR"};
  return words;
}

const QStringList& ObjectPrefixes() {
  static const QStringList words{
      "Class:", "Fact:", "Search:", "Business_Rule:", "External_Service:", "Parameter:", "Script:", "Error_Message:"};
  return words;
}

bool IsIdentChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Length of the number at i (digits, a fraction, an exponent).
int NumberLength(const QString& s, int i) {
  int j = i;
  auto digits = [&] {
    while (j < s.size() && s[j].isDigit()) ++j;
  };
  digits();
  if (j + 1 < s.size() && s[j] == QLatin1Char('.') && s[j + 1].isDigit()) {
    ++j;
    digits();
  }
  if (j < s.size() && (s[j] == QLatin1Char('e') || s[j] == QLatin1Char('E'))) {
    int k = j + 1;
    if (k < s.size() && (s[k] == QLatin1Char('+') || s[k] == QLatin1Char('-'))) ++k;
    if (k < s.size() && s[k].isDigit()) {
      j = k;
      digits();
    }
  }
  return j - i;
}

// Length of the string at i up to and with its closing quote (or the line's end).
int StringLength(const QString& s, int i) {
  const QChar quote = s[i];
  int j = i + 1;
  while (j < s.size()) {
    if (s[j] == QLatin1Char('\\') && j + 1 < s.size()) {
      j += 2;
      continue;
    }
    if (s[j++] == quote) break;
  }
  return j - i;
}

// An engine function or object prefix at i, spelled exactly, not followed by
// more of a name (and a prefix not the start of ":=").
int FixedWordLength(const QString& s, int i, const QStringList& words) {
  for (const QString& w : words) {
    if (QStringView(s).mid(i).startsWith(w)) {
      const int end = i + int(w.size());
      if (end < s.size() && IsIdentChar(s[end]) && IsIdentChar(w.back())) continue;
      if (w.endsWith(QLatin1Char(':')) && end < s.size() && s[end] == QLatin1Char('=')) continue;
      return int(w.size());
    }
  }
  return 0;
}

}  // namespace

TQvSyntaxMemoParser::TQvSyntaxMemoParser(QObject* parent)
    : QSyntaxHighlighter(parent), FStyles(DefaultStyles()), FKeys(DefaultKeyAssignments()) {}

std::vector<TSyntaxKeyAssignment> TQvSyntaxMemoParser::DefaultKeyAssignments() {
  auto key = [](const char* text) { return QKeySequence(QString::fromLatin1(text), QKeySequence::PortableText); };
  return {
      {QStringLiteral("Undo"), key("Ctrl+Z")},
      {QStringLiteral("Redo"), key("Ctrl+Y")},
      {QStringLiteral("Cut"), key("Ctrl+X")},
      {QStringLiteral("Copy"), key("Ctrl+C")},
      {QStringLiteral("Paste"), key("Ctrl+V")},
      {QStringLiteral("Select All"), key("Ctrl+A")},
      {QStringLiteral("Comment Selected"), key("Ctrl+K")},
      {QStringLiteral("Uncomment Selected"), key("Shift+Ctrl+K")},
  };
}

void TQvSyntaxMemoParser::SetKeyAssignments(const std::vector<TSyntaxKeyAssignment>& keys) {
  if (keys.size() == FKeys.size()) FKeys = keys;
}

std::vector<TSyntaxStyle> TQvSyntaxMemoParser::DefaultStyles() {
  return {
      {QStringLiteral("Comment"), QColor(0, 128, 0), false, true},
      {QStringLiteral("String"), QColor(128, 0, 0)},
      {QStringLiteral("Number"), QColor(0, 0, 160)},
      {QStringLiteral("Reserved word"), QColor(0, 0, 0), true},
      {QStringLiteral("Operator"), QColor(0, 0, 0)},
      {QStringLiteral("Builtin function"), QColor(0, 0, 255)},
      {QStringLiteral("Constant"), QColor(128, 0, 128)},
      {QStringLiteral("Identifier"), QColor(0, 0, 0)},
      {QStringLiteral("Brace"), QColor(128, 64, 0), true},
      {QStringLiteral("Bracket"), QColor(128, 64, 0), true},
      {QStringLiteral("Parenthesis"), QColor(0, 0, 0), true},
      {QStringLiteral("Default"), QColor(0, 0, 0)},
      {QStringLiteral("Object prefix"), QColor(0, 128, 128), true},
  };
}

void TQvSyntaxMemoParser::SetStyles(const std::vector<TSyntaxStyle>& styles) {
  if (styles.size() != FStyles.size()) return;
  FStyles = styles;
  rehighlight();
}

namespace {
QString HighlightingValueName(const QString& language) { return QStringLiteral("Highlighting - ") + language; }
}  // namespace

// One entry per style, "Name=#rrggbb" and the letters B (bold) and I
// (italic) after a comma: "Comment=#008000,I;String=#800000,".
QString TQvSyntaxMemoParser::StylesText(const std::vector<TSyntaxStyle>& styles) {
  QStringList entries;
  for (const TSyntaxStyle& s : styles)
    entries << QStringLiteral("%1=%2,%3%4")
                   .arg(s.Name, s.Color.name(), s.Bold ? QStringLiteral("B") : QString(),
                        s.Italic ? QStringLiteral("I") : QString());
  return entries.join(QLatin1Char(';'));
}

std::vector<TSyntaxStyle> TQvSyntaxMemoParser::StylesFromText(const QString& text, std::vector<TSyntaxStyle> styles) {
  for (const QString& entry : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const qsizetype eq = entry.lastIndexOf(QLatin1Char('='));
    if (eq <= 0) continue;
    const QString name = entry.left(eq).trimmed();
    const QStringList parts = entry.mid(eq + 1).split(QLatin1Char(','));
    const QColor color = QColor::fromString(parts.value(0).trimmed());
    if (!color.isValid()) continue;
    const QString flags = parts.value(1).toUpper();
    for (TSyntaxStyle& s : styles)
      if (s.Name.compare(name, Qt::CaseInsensitive) == 0) {
        s.Color = color;
        s.Bold = flags.contains(QLatin1Char('B'));
        s.Italic = flags.contains(QLatin1Char('I'));
      }
  }
  return styles;
}

QString TQvSyntaxMemoParser::KeyAssignmentsText(const std::vector<TSyntaxKeyAssignment>& keys) {
  QStringList entries;
  for (const TSyntaxKeyAssignment& k : keys)
    entries << k.Command + QLatin1Char('=') + k.Keys.toString(QKeySequence::PortableText);
  return entries.join(QLatin1Char(';'));
}

std::vector<TSyntaxKeyAssignment> TQvSyntaxMemoParser::KeyAssignmentsFromText(const QString& text,
                                                                             std::vector<TSyntaxKeyAssignment> keys) {
  for (const QString& entry : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    // The key text itself may hold "=" ("Ctrl+="), so the command ends at the first one.
    const qsizetype eq = entry.indexOf(QLatin1Char('='));
    if (eq <= 0) continue;
    const QString command = entry.left(eq).trimmed();
    const QString keyText = entry.mid(eq + 1).trimmed();
    const QKeySequence parsed(keyText, QKeySequence::PortableText);
    const bool parses = parsed.count() == 1 && parsed[0].key() != Qt::Key_unknown;
    if (!keyText.isEmpty() && !parses) continue;
    for (TSyntaxKeyAssignment& k : keys)
      if (k.Command.compare(command, Qt::CaseInsensitive) == 0) k.Keys = parsed;
  }
  return keys;
}

namespace {
QString KeyAssignmentsValueName(const QString& language) { return QStringLiteral("Key Assignments - ") + language; }
}  // namespace

void TQvSyntaxMemoParser::ReadSettings() {
  if (FRegistryKey.isEmpty()) return;
  TRegistry reg;
  if (!reg.OpenKeyReadOnly(FRegistryKey)) return;
  const QString styles = HighlightingValueName(LanguageName());
  if (reg.GetDataType(styles) == TRegDataType::rdString) SetStyles(StylesFromText(reg.ReadString(styles), FStyles));
  const QString keys = KeyAssignmentsValueName(LanguageName());
  if (reg.GetDataType(keys) == TRegDataType::rdString) FKeys = KeyAssignmentsFromText(reg.ReadString(keys), FKeys);
}

void TQvSyntaxMemoParser::WriteSettings() const {
  if (FRegistryKey.isEmpty()) return;
  TRegistry reg;
  if (!reg.OpenKey(FRegistryKey, true)) return;
  reg.WriteString(HighlightingValueName(LanguageName()), StylesText(FStyles));
  reg.WriteString(KeyAssignmentsValueName(LanguageName()), KeyAssignmentsText(FKeys));
}

std::vector<TSyntaxTokenSpan> TQvSyntaxMemoParser::Tokenize(const QString& s) {
  std::vector<TSyntaxTokenSpan> out;
  const int n = int(s.size());
  int i = 0;
  auto add = [&](int len, TSyntaxToken t) {
    out.push_back({i, len, t});
    i += len;
  };
  while (i < n) {
    const QChar c = s[i];
    if (c.isSpace()) {
      ++i;
    } else if (c == QLatin1Char('#')) {
      add(n - i, TSyntaxToken::Comment);
    } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      add(StringLength(s, i), TSyntaxToken::String);
    } else if (c.isDigit()) {
      add(NumberLength(s, i), TSyntaxToken::Number);
    } else if (IsIdentChar(c)) {
      if (int len = FixedWordLength(s, i, EngineFunctions())) {
        add(len, TSyntaxToken::BuiltinFunction);
      } else if (int plen = FixedWordLength(s, i, ObjectPrefixes())) {
        add(plen, TSyntaxToken::ObjectPrefix);
      } else {
        int j = i;
        while (j < n && IsIdentChar(s[j])) ++j;
        const QString word = s.mid(i, j - i);
        TSyntaxToken t = TSyntaxToken::Identifier;
        if (ReservedWords().contains(word))
          t = TSyntaxToken::ReservedWord;
        else if (WordOperators().contains(word))
          t = TSyntaxToken::Operator;
        else if (BuiltinFunctions().contains(word))
          t = TSyntaxToken::BuiltinFunction;
        else if (Constants().contains(word))
          t = TSyntaxToken::Constant;
        add(j - i, t);
      }
    } else if (c == QLatin1Char('{') || c == QLatin1Char('}')) {
      add(1, TSyntaxToken::Brace);
    } else if (c == QLatin1Char('[') || c == QLatin1Char(']')) {
      add(1, TSyntaxToken::Bracket);
    } else if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
      add(1, TSyntaxToken::Parenthesis);
    } else {
      const auto& ops = SymbolOperators();
      auto op =
          std::find_if(ops.begin(), ops.end(), [&](const QString& o) { return QStringView(s).mid(i).startsWith(o); });
      add(op != ops.end() ? int(op->size()) : 1, op != ops.end() ? TSyntaxToken::Operator : TSyntaxToken::Default);
    }
  }
  return out;
}

void TQvSyntaxMemoParser::highlightBlock(const QString& text) {
  for (const TSyntaxTokenSpan& span : Tokenize(text)) {
    const TSyntaxStyle& style = FStyles[static_cast<size_t>(span.Token)];
    QTextCharFormat f;
    f.setForeground(style.Color);
    if (style.Bold) f.setFontWeight(QFont::Bold);
    f.setFontItalic(style.Italic);
    setFormat(span.Start, span.Length, f);
  }
}

// ---- Commenting ---------------------------------------------------------------

QString CommentText(const QString& text, bool adding) {
  QString out;
  out.reserve(text.size() + (adding ? text.count(QLatin1Char('\n')) + 1 : 0));
  if (adding) {
    bool lineStart = true;
    for (qsizetype i = 0; i <= text.size(); ++i) {
      const bool atEnd = i == text.size();
      if (lineStart && (atEnd || text[i] != QLatin1Char('#'))) out += QLatin1Char('#');
      if (atEnd) break;
      out += text[i];
      lineStart = text[i] == QLatin1Char('\n');
    }
    return out;
  }
  bool leading = true;  // still before the line's first character that counts
  for (const QChar c : text) {
    if (c == QLatin1Char('\n')) {
      leading = true;
    } else if (leading) {
      if (c == QLatin1Char('#')) continue;
      if (c != QLatin1Char(' ') && c != QLatin1Char('\r')) leading = false;
    }
    out += c;
  }
  return out;
}

// ---- Popup menu -----------------------------------------------------------------

TQvSyntaxMemoPopupMenu::TQvSyntaxMemoPopupMenu(QWidget* parent) : QMenu(parent) {
  static const char* const captions[ItemCount] = {
      "&Undo", "&Redo", "-", "Cu&t", "&Copy", "&Paste", "&Delete", "-", "Select &All", "-",
      "Comment Selected", "Uncomment Selected", "-", "&Editor Options...", "&Print", "-", "&Drilldown"};
  for (int i = 0; i < ItemCount; ++i) {
    const QString caption = QString::fromLatin1(captions[i]);
    QAction* a = caption == QLatin1String("-") ? addSeparator() : addAction(caption);
    FItems[i] = a;
    if (!a->isSeparator()) connect(a, &QAction::triggered, this, [this, i] { ItemClick(static_cast<TItem>(i)); });
  }
  FItems[miSep5]->setVisible(false);
  FItems[miDrilldown]->setVisible(false);
  connect(this, &QMenu::aboutToShow, this, &TQvSyntaxMemoPopupMenu::UpdateItems);
}

void TQvSyntaxMemoPopupMenu::UpdateItems() {
  if (!FMemo) return;
  TQvSyntaxMemo* m = FMemo;
  const bool editable = !m->isReadOnly();
  const bool selected = m->textCursor().hasSelection();
  auto named = [](const char* caption, const QString& name) {
    return name.isEmpty() ? QString::fromLatin1(caption) : QString::fromLatin1(caption) + QLatin1Char(' ') + name;
  };
  FItems[miUndo]->setEnabled(editable && m->CanUndo());
  FItems[miUndo]->setText(named("&Undo", m->UndoName()));
  FItems[miRedo]->setEnabled(editable && m->CanRedo());
  FItems[miRedo]->setText(named("&Redo", m->RedoName()));
  FItems[miCut]->setEnabled(editable && selected);
  FItems[miDelete]->setEnabled(editable && selected);
  FItems[miCopy]->setEnabled(selected);
  FItems[miPaste]->setEnabled(editable && !QGuiApplication::clipboard()->text().isEmpty());
  FItems[miSelectAll]->setEnabled(!m->document()->isEmpty());
  FItems[miComment]->setEnabled(editable);
  FItems[miUncomment]->setEnabled(editable);
  FItems[miEditorOptions]->setEnabled(m->Parser1() && m->Parser1()->HasOptionsPage());
  FItems[miPrint]->setEnabled(true);
  FItems[miDrilldown]->setEnabled(false);
  FItems[miSep5]->setVisible(false);
  FItems[miDrilldown]->setVisible(false);
}

void TQvSyntaxMemoPopupMenu::ItemClick(TItem item) {
  if (!FMemo) return;
  TQvSyntaxMemo* m = FMemo;
  switch (item) {
    case miUndo:
      m->Undo();
      break;
    case miRedo:
      m->Redo();
      break;
    case miCut:
      m->CutToClipboard();
      break;
    case miCopy:
      m->copy();
      break;
    case miPaste:
      m->PasteFromClipboard();
      break;
    case miDelete:
      m->DeleteSelection();
      break;
    case miSelectAll:
      m->selectAll();
      break;
    case miComment:
      m->CommentSelected(true);
      break;
    case miUncomment:
      m->CommentSelected(false);
      break;
    case miEditorOptions:
      m->ShowEditorOptions();
      break;
    case miPrint:
      m->Print();
      break;
    default:
      break;
  }
}

// ---- Memo -------------------------------------------------------------------------

TQvSyntaxMemo::TQvSyntaxMemo(QObject* owner) : TWinControl(owner), FOwnMenu(new TQvSyntaxMemoPopupMenu(this)) {
  QFont f(QStringLiteral("Courier New"));
  f.setStyleHint(QFont::TypeWriter);
  f.setFixedPitch(true);
  setFont(f);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  SetTabWidth(FTabWidth);
  connect(document(), &QTextDocument::undoCommandAdded, this, &TQvSyntaxMemo::UndoStepAdded);
  // The document forgets its steps (a new text, the end of a chain): so do the names.
  connect(this, &QPlainTextEdit::undoAvailable, this, [this](bool available) {
    if (!available) FUndoNames.clear();
  });
  connect(this, &QPlainTextEdit::redoAvailable, this, [this](bool available) {
    if (!available) FRedoNames.clear();
  });
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    if (FUserActions > 0) FUserChanged = true;
    if (OnChange) OnChange(this);
  });
  UpdateLook();
}

void TQvSyntaxMemo::SetText(const QString& value) {
  setPlainText(value);
  FUserChanged = false;
}

template <typename Action>
void TQvSyntaxMemo::ByUser(Action action) {
  ++FUserActions;
  struct Done {
    int& Count;
    ~Done() { --Count; }
  } done{FUserActions};
  action();
}

void TQvSyntaxMemo::SetRightMargin(int chars) {
  FRightMargin = std::max(chars, 0);
  viewport()->update();
}

void TQvSyntaxMemo::paintEvent(QPaintEvent* event) {
  QPlainTextEdit::paintEvent(event);
  if (FRightMargin <= 0) return;
  const int x = int(contentOffset().x() + document()->documentMargin()) +
                fontMetrics().horizontalAdvance(QLatin1Char('M')) * FRightMargin;
  QPainter painter(viewport());
  painter.setPen(QColor(192, 192, 192));
  painter.drawLine(x, 0, x, viewport()->height());
}

bool TQvSyntaxMemo::FindNext(const QString& text, bool matchCase) {
  if (text.isEmpty()) return false;
  const QTextDocument::FindFlags flags = matchCase ? QTextDocument::FindCaseSensitively : QTextDocument::FindFlags();
  QTextCursor found = document()->find(text, textCursor(), flags);
  if (found.isNull()) found = document()->find(text, 0, flags);
  if (found.isNull()) return false;
  setTextCursor(found);
  return true;
}

bool TQvSyntaxMemo::ShowFindDialog() {
  QDialog dlg(this);
  dlg.setObjectName(QStringLiteral("FindDialog"));
  dlg.setWindowTitle(QStringLiteral("Find"));
  auto* form = new QFormLayout(&dlg);
  auto* edit = new QLineEdit(&dlg);
  edit->setObjectName(QStringLiteral("edtFindText"));
  edit->setText(textCursor().hasSelection() ? textCursor().selectedText() : FFindText);
  auto* matchCase = new QCheckBox(QStringLiteral("Match &case"), &dlg);
  matchCase->setObjectName(QStringLiteral("chkMatchCase"));
  matchCase->setChecked(FFindMatchCase);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Find Next"));
  connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
  form->addRow(QStringLiteral("Find &what:"), edit);
  form->addRow(matchCase);
  form->addRow(buttons);
  if (vcl::ShowModal(&dlg) != mrOk) return false;
  FFindText = edit->text();
  FFindMatchCase = matchCase->isChecked();
  if (FindNext(FFindText, FFindMatchCase)) return true;
  MessageDlg(QStringLiteral("Cannot find \"%1\".").arg(FFindText), mtInformation, {mbOK}, 0);
  return false;
}

QMenu* TQvSyntaxMemo::PopupMenu() const {
  if (FAssignedMenu) return FAssignedMenu;
  return FOwnMenu;
}

void TQvSyntaxMemo::SetParser1(TQvSyntaxMemoParser* parser) {
  if (FParser1 && FParser1 != parser) FParser1->setDocument(nullptr);
  FParser1 = parser;
  if (parser) parser->setDocument(document());
}

void TQvSyntaxMemo::SetTabWidth(int chars) {
  FTabWidth = std::clamp(chars, 1, 32);
  setTabStopDistance(fontMetrics().horizontalAdvance(QLatin1Char(' ')) * FTabWidth);
}

bool TQvSyntaxMemo::CanUndo() const { return document()->isUndoAvailable(); }
bool TQvSyntaxMemo::CanRedo() const { return document()->isRedoAvailable(); }
QString TQvSyntaxMemo::UndoName() const { return CanUndo() && !FUndoNames.isEmpty() ? FUndoNames.last() : QString(); }
QString TQvSyntaxMemo::RedoName() const { return CanRedo() && !FRedoNames.isEmpty() ? FRedoNames.last() : QString(); }

void TQvSyntaxMemo::Undo() {
  if (isReadOnly() || !CanUndo()) return;
  const QString name = FUndoNames.isEmpty() ? QString() : FUndoNames.takeLast();
  ByUser([this] { undo(); });
  FRedoNames.append(name);
}

void TQvSyntaxMemo::Redo() {
  if (isReadOnly() || !CanRedo()) return;
  const QString name = FRedoNames.isEmpty() ? QString() : FRedoNames.takeLast();
  ByUser([this] { redo(); });
  FUndoNames.append(name);
}

template <typename Edit>
void TQvSyntaxMemo::NamedEdit(const QString& name, Edit edit) {
  const QString saved = FPendingName;
  FPendingName = name;
  ByUser(edit);
  FPendingName = saved;
}

void TQvSyntaxMemo::UndoStepAdded() {
  FUndoNames.append(FPendingName.isEmpty() ? QStringLiteral("Edit") : FPendingName);
  FRedoNames.clear();
}

void TQvSyntaxMemo::CutToClipboard() {
  if (isReadOnly()) return;
  NamedEdit(QStringLiteral("Cut"), [this] { cut(); });
}

void TQvSyntaxMemo::PasteFromClipboard() {
  if (isReadOnly()) return;
  NamedEdit(QStringLiteral("Paste"), [this] { paste(); });
}

void TQvSyntaxMemo::DeleteSelection() {
  if (isReadOnly()) return;
  NamedEdit(QStringLiteral("Delete"), [this] {
    QTextCursor c = textCursor();
    c.removeSelectedText();
    setTextCursor(c);
  });
}

void TQvSyntaxMemo::CommentSelected(bool adding) {
  if (isReadOnly()) return;
  const QString before = toPlainText();
  const QString after = CommentText(before, adding);
  if (after == before) return;
  // Keep the cursor on its line, as near its column as the new line allows.
  const QTextCursor old = textCursor();
  const int line = old.blockNumber();
  const int column = old.positionInBlock();
  NamedEdit(adding ? QStringLiteral("Comment") : QStringLiteral("Uncomment"), [&] {
    QTextCursor c(document());
    c.beginEditBlock();
    c.select(QTextCursor::Document);
    c.insertText(after);
    c.endEditBlock();
  });
  QTextCursor c(document()->findBlockByNumber(line));
  c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, std::min(column, c.block().length() - 1));
  setTextCursor(c);
}

bool TQvSyntaxMemo::ShowEditorOptions() {
  TQvSyntaxMemoOptionsDlg dlg(*this, this);
  if (vcl::ShowModal(&dlg) != mrOk) return false;
  dlg.ApplyTo(*this);
  if (Parser1()) Parser1()->WriteSettings();  // the user's settings, for every memo of the language
  return true;
}

bool TQvSyntaxMemo::Print() {
  QPrinter printer;
  QPrintDialog dlg(&printer, this);
  dlg.setObjectName(QStringLiteral("PrintDialog"));
  if (vcl::ShowModal(&dlg) != mrOk) return false;
  PrintTo(&printer);
  return true;
}

void TQvSyntaxMemo::PrintTo(QPrinter* printer) const { print(printer); }

void TQvSyntaxMemo::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = PopupMenu();
  if (auto* own = qobject_cast<TQvSyntaxMemoPopupMenu*>(menu)) own->SetMemo(this);
  menu->popup(event->globalPos());
  event->accept();
}

bool TQvSyntaxMemo::RunAssignedCommand(const QKeySequence& key) {
  const std::vector<TSyntaxKeyAssignment> keys =
      FParser1 ? FParser1->KeyAssignments() : TQvSyntaxMemoParser::DefaultKeyAssignments();
  const auto it = std::find_if(keys.begin(), keys.end(), [&](const TSyntaxKeyAssignment& k) {
    return !k.Keys.isEmpty() && k.Keys.matches(key) == QKeySequence::ExactMatch;
  });
  if (it == keys.end()) return false;
  const QString& c = it->Command;
  if (c == QLatin1String("Undo")) Undo();
  else if (c == QLatin1String("Redo")) Redo();
  else if (c == QLatin1String("Cut")) CutToClipboard();
  else if (c == QLatin1String("Copy")) copy();
  else if (c == QLatin1String("Paste")) PasteFromClipboard();
  else if (c == QLatin1String("Select All")) selectAll();
  else if (c == QLatin1String("Comment Selected")) CommentSelected(true);
  else if (c == QLatin1String("Uncomment Selected")) CommentSelected(false);
  return true;
}

void TQvSyntaxMemo::keyPressEvent(QKeyEvent* original) {
  std::unique_ptr<QKeyEvent> changed;
  if (!FilterKey(original, changed)) return;
  QKeyEvent* event = changed ? changed.get() : original;
  const bool standardCommand = event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo) ||
                               event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Copy) ||
                               event->matches(QKeySequence::Paste) || event->matches(QKeySequence::SelectAll);
  // A command's usual key does nothing once the user has put the command on another key.
  if (RunAssignedCommand(QKeySequence(event->keyCombination())) || standardCommand) {
    event->accept();
    return;
  }
  const bool deleting = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
  NamedEdit(deleting ? QStringLiteral("Delete") : QStringLiteral("Typing"),
            [&] { QPlainTextEdit::keyPressEvent(event); });
}

void TQvSyntaxMemo::inputMethodEvent(QInputMethodEvent* event) {
  ByUser([&] { QPlainTextEdit::inputMethodEvent(event); });
}

void TQvSyntaxMemo::dropEvent(QDropEvent* event) {
  ByUser([&] { QPlainTextEdit::dropEvent(event); });
}

void TQvSyntaxMemo::changeEvent(QEvent* event) {
  QPlainTextEdit::changeEvent(event);
  if (event->type() == QEvent::EnabledChange || event->type() == QEvent::ReadOnlyChange) UpdateLook();
  if (event->type() == QEvent::FontChange) SetTabWidth(FTabWidth);
}

void TQvSyntaxMemo::UpdateLook() { ApplyReadOnlyLook(this, isReadOnly(), false); }
