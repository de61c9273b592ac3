#include "src/shared/global/QvgTestRecorder.h"

#include "platform/rtl/Exception.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"

RTL_CLASS_IMPL(TQvgGridSelection, TObject)
RTL_CLASS_IMPL(TQvgTestCmd, TObject)
RTL_CLASS_IMPL(TQvgTestCmdModify, TQvgTestCmd)
RTL_CLASS_IMPL(TQvgTestCmdCheckState, TQvgTestCmd)
RTL_CLASS_IMPL(TQvgTestGenerator, TObject)

std::function<bool(TQvgTestCmd&, bool)> TestGridSelectionForm;
std::function<bool(TQvgTestCmdCheckState&)> TestCriteriaForm;

namespace {

const char* const kModifyNames[] = {
    "ctlNoControl", "EDIT_TEXTBOX", "EDIT_MEMO",  "EDIT_COMBOBOX",        "SET_CHECKBOX",   "EDIT_DATETIMEBOX",
    "EDIT_TREE",    "CLICK_BUTTON", "ctlDlgButton", "ctlMenu",            "EDIT_GRID",      "SELECT_SEARCH_RESULT",
    "EDIT_STRUCTMENU", "OPEN_TAB",  "OPEN_GROUP_TAB", "ctlBaseView",      "ctlActivateBaseView", "CLOSE_WINDOW",
    "ctlWindowItem"};
const char* const kCheckNames[] = {
    "ctlNoControl",   "CHECK_TEXTBOX", "CHECK_MEMO",         "CHECK_COMBOBOX", "CHECK_CHECKBOX",
    "CHECK_DATETIMEBOX", "ctlTree",    "CHECK_BUTTON",       "CHECK_DIALOGBUTTON", "CHECK_MENU",
    "CHECK_GRID",     "ctlSearchResultForm", "ctlStructMenu", "ctlTab",        "ctlTabGroup",
    "CHECK_VIEW",     "ctlActivateBaseView", "CHECK_WINDOW",  "CHECK_WINDOW_ITEM"};
const char* const kSectionKeywords[] = {"LISTSECTION", "TREESECTION", "DETAILSECTION", "TABSECTION"};
const char* const kCriteria[] = {"",         "EXISTS",         "COLOUR=", "TEXT=",      "READONLY",   "ROWCOUNT=",
                                 "DROPDOWN=", "BASEVIEW_MODE=", "CLASS=",  "IS_FOCUSED", "WINDOW_OPEN"};
const QString kBlanks17 = QString(17, QLatin1Char(' '));

// The next blank-separated token (quotes removed); empty at the end.
QString Token(QString& rest) {
  QString token;
  ExtractToken(rest, token, QLatin1Char(' '), true);
  return token;
}

int ToInt(const QString& text) {
  bool ok = false;
  const QString t = text.trimmed();
  const int v = t.startsWith(QLatin1Char('$')) ? static_cast<int>(t.mid(1).toUInt(&ok, 16)) : t.toInt(&ok);
  if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
  return v;
}

quint8 FrameFromName(const QString& name) {
  for (int i = 0; i < static_cast<int>(TestFrameNames.size()); ++i)
    if (name == QLatin1String(TestFrameNames[static_cast<size_t>(i)])) return static_cast<quint8>(i);
  return 0;
}

QString FrameName(quint8 frame) {
  return QString::fromLatin1(TestFrameNames[frame < TestFrameNames.size() ? frame : 0]);
}

// "   [KW 'a'", "<17 blanks>'b'", "<17 blanks>'c']" for several lines, else "   [KW 'value']".
void WriteBracketed(QStringList& script, const char* keyword, const QStringList& lines, const QString& one) {
  const QString kw = QString::fromLatin1(keyword);
  if (lines.size() <= 1) {
    script << QStringLiteral("   [%1 '%2']").arg(kw, lines.size() == 1 && one.isEmpty() ? lines[0] : one);
    return;
  }
  script << QStringLiteral("   [%1 '%2'").arg(kw, lines.first());
  for (qsizetype i = 1; i + 1 < lines.size(); ++i) script << kBlanks17 + QStringLiteral("'%1'").arg(lines[i]);
  script << kBlanks17 + QStringLiteral("'%1']").arg(lines.last());
}

}  // namespace

// ---- Grid selection

QString TQvgGridSelection::RowText() const {
  if (!RowByWhere) return QString::number(RowIndex);
  return QStringLiteral("%1 '%2' %3 '%4'").arg(QStringLiteral("WHERE_COL"), WhereColumn, QStringLiteral("="), WhereValue);
}

QString TQvgGridSelection::ColumnText() const {
  return ColumnByName ? QStringLiteral("'%1'").arg(ColumnName) : QString::number(ColumnIndex);
}

void TQvgGridSelection::ReadRow(QString& rest) {
  if (Token(rest) != QLatin1String("ROW")) throw EConvertError(QStringLiteral("ROW expected"));
  const QString t = Token(rest);
  RowByWhere = t == QLatin1String("WHERE_COL");
  if (RowByWhere) {
    WhereColumn = Token(rest);
    Token(rest);  // "="
    WhereValue = Token(rest);
  } else {
    RowIndex = ToInt(t);
  }
}

void TQvgGridSelection::ReadColumn(QString& rest) {
  if (Token(rest) != QLatin1String("COLUMN")) throw EConvertError(QStringLiteral("COLUMN expected"));
  const QString t = Token(rest);
  bool isNumber = false;
  const int index = t.toInt(&isNumber);
  ColumnByName = !isNumber;
  if (isNumber)
    ColumnIndex = index;
  else
    ColumnName = t;
}

// ---- Commands

TQvgTestCmd::TQvgTestCmd(const QString& controlName, quint8 section) : ControlName(controlName), Section(section) {}
TQvgTestCmd::~TQvgTestCmd() = default;

void TQvgTestCmd::SetKind(quint8 kind) {
  Kind = kind;
  if (kind == 11) Selection = std::make_unique<TQvgGridSelection>();
}

bool TQvgTestCmd::SetKindFromTable(const QString& name, const char* const* names, int last) {
  for (int i = 0; i <= last; ++i)
    if (name == QLatin1String(names[i])) {
      SetKind(static_cast<quint8>(i));
      return true;
    }
  return false;
}

QString TQvgTestCmd::SectionKeyword() const { return QString::fromLatin1(kSectionKeywords[Section < 4 ? Section : 3]); }

quint8 TQvgTestCmd::SectionFromKeyword(const QString& word) {
  for (quint8 i = 0; i < 4; ++i)
    if (word == QLatin1String(kSectionKeywords[i])) return i;
  if (word == QLatin1String("List")) return 0;
  if (word == QLatin1String("Tree")) return 1;
  if (word == QLatin1String("Detail")) return 2;
  return 3;
}

bool TQvgTestCmd::IsSectionKeyword(const QString& word) {
  for (const char* k : kSectionKeywords)
    if (word == QLatin1String(k)) return true;
  return word == QLatin1String("List") || word == QLatin1String("Tree") || word == QLatin1String("Detail");
}

void TQvgTestCmd::ReadSectionTail(QString& rest, bool withName) {
  if (rest.trimmed().isEmpty()) return;
  Section = SectionFromKeyword(Token(rest));
  if (withName && Section != 0) SectionName = Token(rest);
}

QString TQvgTestCmd::ReadGridSelection(QString& rest, const QStringList& script, int& index) {
  if (!Selection) Selection = std::make_unique<TQvgGridSelection>();
  QString t = Token(rest);
  if (!IsSectionKeyword(t)) {
    SectionName = t;
    t = Token(rest);
  }
  Section = SectionFromKeyword(t);
  if (index + 1 < script.size()) {
    QString row = script[++index];
    Selection->ReadRow(row);
  }
  QString col;
  if (index + 1 < script.size()) {
    col = script[++index];
    Selection->ReadColumn(col);
  }
  return col;
}

void TQvgTestCmd::ReadLines(const QStringList& script, int& index, int count) {
  Lines.clear();
  if (count >= 0) {
    for (int i = 0; i < count && index + 1 < script.size(); ++i) Lines << script[++index];
  } else {
    // Bracketed: the value after the keyword, then one quoted value per line up to "]".
    QString line = script[index].trimmed();
    for (bool first = true;; first = false) {
      const bool last = line.endsWith(QLatin1Char(']'));
      if (last) line.chop(1);
      if (first) {
        if (line.startsWith(QLatin1Char('['))) line.remove(0, 1);
        Token(line);  // the keyword
      }
      Lines << Token(line);
      if (last || index + 1 >= script.size()) break;
      line = script[++index].trimmed();
    }
  }
  if (Kind == 2) Value = Lines.join(QStringLiteral("\r\n"));
  if (Kind == 12 && !Lines.isEmpty()) Value = Lines.last();
}

bool TQvgTestCmd::Confirm() {
  if (Kind == 10 || Kind == 11)
    Accepted = TestGridSelectionForm && TestGridSelectionForm(*this, Kind == 10);
  else
    Accepted = true;
  return Accepted;
}

QString TQvgTestCmdModify::CommandName() const { return QString::fromLatin1(kModifyNames[Kind <= 18 ? Kind : 0]); }
bool TQvgTestCmdModify::SetCommandName(const QString& name) { return SetKindFromTable(name, kModifyNames, 17); }

bool TQvgTestCmdModify::WriteScript(QStringList& script) {
  if (!Accepted) return false;
  const QString name = CommandName();
  auto gridHead = [&] {
    script << (Section != 0 ? QStringLiteral("%1 '%2' %3").arg(name, SectionName, SectionKeyword())
                            : QStringLiteral("%1 %2").arg(name, SectionKeyword()));
    script << QStringLiteral("  ROW %1").arg(Selection ? Selection->RowText() : QStringLiteral("0"));
  };
  switch (Kind) {
    case 1: case 3: case 4: case 5:
      script << QStringLiteral("%1 '%2'  %3 '%4' %5 '%6'")
                    .arg(name, ControlName, QStringLiteral("TEXT"), Value, SectionKeyword(), SectionName);
      break;
    case 2: case 12:
      script << QStringLiteral("%1 '%2'  %3 '%4' %5 '%6'")
                    .arg(name, ControlName, Kind == 2 ? QStringLiteral("LINE_COUNT") : QStringLiteral("MENU_DEPTH"),
                         QString::number(Lines.size()), SectionKeyword(), SectionName);
      script << Lines;
      break;
    case 7:
      if (Value.isEmpty())
        script << QStringLiteral("%1 %2 '%3'").arg(name, FrameName(Frame), ControlName);
      else
        script << QStringLiteral("%1 %2 '%3' TEXT '%4'").arg(name, FrameName(Frame), ControlName, Value);
      break;
    case 10:
      gridHead();
      script << QStringLiteral("  COLUMN %1 TEXT '%2'").arg(Selection ? Selection->ColumnText() : QStringLiteral("0"), Value);
      break;
    case 11:
      script << QStringLiteral("%1 ROW %2").arg(name, Selection ? Selection->RowText() : QStringLiteral("0"));
      break;
    case 13:
      script << QStringLiteral("%1 '%2'").arg(name, ControlName);
      break;
    case 14:
      script << QStringLiteral("%1 '%2' NUMBER %3 %4 '%5'")
                    .arg(name, ControlName, QString::number(Number), SectionKeyword(), SectionName);
      break;
    case 17:
      script << QStringLiteral("%1 %2 '%3'").arg(name, WindowName, ControlName);
      break;
    default:
      break;  // kinds without a command write nothing
  }
  return true;
}

bool TQvgTestCmdModify::ReadScript(const QStringList& script, int& index) {
  if (index < 0 || index >= script.size()) return false;
  QString rest = script[index];
  if (!SetCommandName(Token(rest))) return false;
  switch (Kind) {
    case 7: {
      Frame = FrameFromName(Token(rest));
      ControlName = Token(rest);
      QString probe = rest;
      if (Token(probe) == QLatin1String("TEXT")) Value = Token(probe);
      return true;
    }
    case 10: {
      QString col = ReadGridSelection(rest, script, index);
      if (Token(col) == QLatin1String("TEXT")) Value = Token(col);
      return true;
    }
    case 11:
      Selection->ReadRow(rest);
      return true;
    case 17:
      WindowName = Token(rest);
      ControlName = Token(rest);
      return true;
    default:
      break;
  }
  ControlName = Token(rest);
  int count = 0;
  if (Kind != 13) {
    QString probe = rest;
    const QString word = Token(probe);
    if (word == QLatin1String("TEXT")) {
      Value = Token(probe);
      rest = probe;
    } else if (word == QLatin1String("LINE_COUNT") || word == QLatin1String("MENU_DEPTH")) {
      count = ToInt(Token(probe));
      rest = probe;
    } else if (word == QLatin1String("NUMBER")) {
      Number = ToInt(Token(probe));
      rest = probe;
    }
  }
  ReadSectionTail(rest, Kind != 6 && Kind != 11);
  if (Kind == 2 || Kind == 12) ReadLines(script, index, count);
  if (Kind == 6) SectionName = ControlName;
  return true;
}

QString TQvgTestCmdCheckState::CommandName() const { return QString::fromLatin1(kCheckNames[Kind <= 18 ? Kind : 0]); }
bool TQvgTestCmdCheckState::SetCommandName(const QString& name) { return SetKindFromTable(name, kCheckNames, 18); }

void TQvgTestCmdCheckState::AddFailedCheck(int number) {
  FailedChecks |= 1u << number;
  AddMessage(QStringLiteral("%1: Failed check: %2").arg(CommandName(), QString::fromLatin1(kCriteria[number])));
}

bool TQvgTestCmdCheckState::Confirm() {
  if (TestCheckPending) return false;
  if (!TQvgTestCmd::Confirm()) return false;
  if (Kind != 17) Accepted = TestCriteriaForm && TestCriteriaForm(*this);
  return Accepted;
}

bool TQvgTestCmdCheckState::WriteScript(QStringList& script) {
  if (TestCheckPending) {
    TestRecorderPaused = true;
    TestCheckDone = true;
    TestCheckPending = false;
    return false;
  }
  if (!Accepted) return false;
  const QString name = CommandName();
  switch (Kind) {
    case 1: case 2: case 3: case 4: case 5:
      script << QStringLiteral("%1 '%2'  %3 '%4'").arg(name, ControlName, SectionKeyword(), SectionName);
      break;
    case 7:
      script << QStringLiteral("%1 %2 '%3'").arg(name, FrameName(Frame), ControlName);
      break;
    case 9:
      script << QStringLiteral("%1 '%2'").arg(name, ControlName);
      return true;  // no criteria
    case 10:
      script << (Section != 0 ? QStringLiteral("%1 '%2' %3").arg(name, SectionName, SectionKeyword())
                              : QStringLiteral("%1 %2").arg(name, SectionKeyword()));
      script << QStringLiteral("  ROW %1").arg(Selection ? Selection->RowText() : QStringLiteral("0"));
      script << QStringLiteral("  COLUMN %1").arg(Selection ? Selection->ColumnText() : QStringLiteral("0"));
      break;
    case 15:
      script << name;
      break;
    case 17:
      script << QStringLiteral("%1 %2 '%3'").arg(name, WindowName, ControlName);
      break;
    case 18:
      script << QStringLiteral("%1 %2 '%3' %4").arg(name, WindowName, ControlName, WindowItem);
      break;
    default:
      script << QStringLiteral("%1 '%2'").arg(name, ControlName);
      break;
  }
  if (HasCheck(1)) script << QStringLiteral("  [%1EXISTS]").arg(Exists ? QString() : QStringLiteral("NOT "));
  if (HasCheck(3)) {
    if (Kind == 2)
      WriteBracketed(script, "TEXT=", Lines, Lines.size() > 1 ? QString() : Value);
    else if (Kind == 4)
      script << QStringLiteral("   [VALUE= '%1']").arg(Value);
    else if (Kind == 1 || Kind == 3 || Kind == 5 || Kind == 10 || Kind == 18)
      script << QStringLiteral("   [TEXT= '%1']").arg(Value);
  }
  if (HasCheck(2)) script << QStringLiteral("  [COLOUR= $%1]").arg(Colour, 8, 16, QLatin1Char('0')).toUpper();
  if (HasCheck(4)) script << QStringLiteral("  [%1READONLY]").arg(ReadOnly ? QString() : QStringLiteral("NOT "));
  if (HasCheck(9)) script << QStringLiteral("   [IS_FOCUSED]");
  if (HasCheck(5)) script << QStringLiteral("   [ROWCOUNT= %1]").arg(RowCount);
  if (HasCheck(6)) WriteBracketed(script, "DROPDOWN=", DropDown, DropDown.size() == 1 ? DropDown[0] : QString());
  if (HasCheck(7)) script << QStringLiteral("   [BASEVIEW_MODE= %1]").arg(Value);
  if (HasCheck(8)) script << QStringLiteral("   [CLASS= %1]").arg(ControlName);
  if (HasCheck(10)) script << QStringLiteral("   [WINDOW_OPEN]");
  return true;
}

bool TQvgTestCmdCheckState::ReadScript(const QStringList& script, int& index) {
  if (index < 0 || index >= script.size()) return false;
  QString rest = script[index];
  if (!SetCommandName(Token(rest))) return false;
  switch (Kind) {
    case 7:
      Frame = FrameFromName(Token(rest));
      ControlName = Token(rest);
      break;
    case 8: case 9:
      ControlName = Token(rest);
      break;
    case 10: {
      ReadGridSelection(rest, script, index);
      break;
    }
    case 15:
      break;
    case 17:
      WindowName = Token(rest);
      ControlName = Token(rest);
      break;
    case 18:
      WindowName = Token(rest);
      ControlName = Token(rest);
      WindowItem = Token(rest);
      break;
    default:
      ControlName = Token(rest);
      ReadSectionTail(rest, Kind != 6 && Kind != 7);
      break;
  }
  while (index + 1 < script.size() && !script[index + 1].trimmed().isEmpty()) {
    QString line = script[++index].trimmed();
    if (line.startsWith(QLatin1Char('['))) line.remove(0, 1);
    if (line.endsWith(QLatin1Char(']'))) line.chop(1);
    bool negated = false;
    if (line.startsWith(QLatin1String("NOT "))) {
      negated = true;
      line = line.mid(4);
    }
    QString value = line;
    const QString keyword = Token(value);
    if (keyword == QLatin1String("EXISTS")) {
      AddCheck(1);
      Exists = !negated;
    } else if (keyword == QLatin1String("READONLY")) {
      AddCheck(4);
      ReadOnly = !negated;
    } else if (keyword == QLatin1String("COLOUR=")) {
      AddCheck(2);
      Colour = static_cast<quint32>(ToInt(value));
    } else if (keyword == QLatin1String("ROWCOUNT=")) {
      AddCheck(5);
      RowCount = ToInt(value);
    } else if (keyword == QLatin1String("TEXT=") || keyword == QLatin1String("VALUE=")) {
      AddCheck(3);
      if (Kind == 2)
        ReadLines(script, index, -1);
      else
        Value = Token(value);
    } else if (keyword == QLatin1String("DROPDOWN=")) {
      AddCheck(6);
      const QStringList keep = Lines;
      const QString keepValue = Value;
      ReadLines(script, index, -1);
      DropDown = Lines;
      Lines = keep;
      Value = keepValue;
    } else if (keyword == QLatin1String("BASEVIEW_MODE=")) {
      AddCheck(7);
      Value = value.trimmed();
    } else if (keyword == QLatin1String("CLASS=")) {
      AddCheck(8);
      ControlName = value.trimmed();
    } else if (keyword == QLatin1String("IS_FOCUSED")) {
      AddCheck(9);
    }
  }
  return true;
}

// ---- Recorder

TQvgTestGenerator* QvgTestGenerator() {
  static TQvgTestGenerator generator;
  return &generator;
}

void TQvgTestGenerator::AddCommand(TQvgTestCmd& command) {
  if (!TestRecording) return;
  const int start = static_cast<int>(Script.size());
  if (command.WriteScript(Script) && Script.size() > start)
    Script.insert(start, QString());
  else
    RemoveEnterField(command.ControlName);
}

void TQvgTestGenerator::AddDialogButton(int kind, const QString& message, const QString& buttonName,
                                        const QString& caption, const QString& style, const QString& view) {
  if (!TestRecording || TestRecorderPaused) return;
  const QString kindName = QString::fromLatin1(TestDialogKinds[kind >= 0 && kind < 3 ? kind : 0]);
  Script << QStringLiteral("CLICK_DIALOGBUTTON '%1' %2").arg(buttonName, kindName);
  if (kind == 2) {
    Script << QStringLiteral("  CAPTION '%1'").arg(caption);
    Script << QStringLiteral("  STYLE '%1'").arg(style);
    Script << QStringLiteral("  ASSOCIATED_VIEW '%1'").arg(view);
  }
  for (QString line : message.split(QLatin1Char('\n'))) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    Script << QStringLiteral("  %1").arg(line);
  }
}

void TQvgTestGenerator::AddMenuItem(const QString& caption) {
  if (MenuPathComplete) {
    MenuPath.clear();
    MenuPathComplete = false;
  }
  MenuPath << QString(caption).remove(QLatin1Char('&'));
}

void TQvgTestGenerator::InsertBlank(int index) {
  if (!TestRecording) return;
  if (index < 0 || index > Script.size())
    Script << QString();
  else
    Script.insert(index, QString());
}

void TQvgTestGenerator::RemoveEnterField(const QString& controlName) {
  for (qsizetype i = Script.size() - 1; i >= 0; --i) {
    QString rest = Script[i];
    if (Token(rest) != QLatin1String("ENTER_FIELD") || Token(rest) != controlName) continue;
    Script.removeAt(i);
    if (i > 0 && Script[i - 1].isEmpty()) Script.removeAt(i - 1);
    return;
  }
}
