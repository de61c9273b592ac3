#include <QLocale>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "platform/rtl/TypedText.h"
#include "src/shared/global/ExprOperTable.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgLists.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgPeriod.h"
#include "src/toolkit/QvaExpressionEditor.h"
#include "src/tools/search/SearchDefinition.h"
#include "src/tools/search/SearchTool.h"

// One clause of a group: the operators its fact's type allows, the value
// editor of that type, the parameter in place of a value, and the writes of
// each control.

using namespace searchtool;
using namespace searchdef;

namespace searchdef {

std::function<TDateTime()> Now = [] { return rtl::Now(); };

bool IsOperatorForFactType(int op, int factType) {
  auto in = [op](std::initializer_list<int> ops) { return std::find(ops.begin(), ops.end(), op) != ops.end(); };
  switch (factType) {
    case ftBoolean:
    case ftReference: return in({opNull, opNotNull, opEqual, opNotEqual});
    case ftInteger:
    case ftDecimal:
    case ftPercent:
    case ftCurrency:
    case ftDateTime:
    case ftDuration:
      return in({opNull, opNotNull, opEqual, opNotEqual, opLess, opGreater, opLessEqual, opGreaterEqual});
    case ftText:
      return in({opNull, opNotNull, opEqual, opMatches, opNotEqual, opLess, opGreater, opLessEqual, opGreaterEqual,
                 opStartsWith, opSoundsLike, opLike, opMatchesLike, opMatchesStartsWith});
    case ftMemo:
    case ftReferenceSubset: return in({opNull, opNotNull});
    case ftKeyword: return op == opInRecord;
    case ftExpression: return op == opEqual;
    default: return false;
  }
}

int DefaultOperatorForFactType(int op, int factType) {
  if (op != 0) return op;
  return factType == ftMemo ? opNull : factType == ftKeyword ? opInRecord : opEqual;
}

int ExpectedStorageType(int factType) {
  switch (factType) {
    case ftBoolean:
    case ftInteger:
    case ftReference: return 1;
    case ftText:
    case ftKeyword:
    case ftExpression: return 3;
    case ftMemo:
    case ftImage:
    case ftReferenceSubset: return 4;
    case ftDecimal:
    case ftPercent:
    case ftCurrency:
    case ftDateTime:
    case ftDuration: return 2;
    default: return 0;
  }
}

QString DayText(TDateTime date) { return rtl::StoredNumberText(date); }

bool ReadDayText(const QString& text, TDateTime& date) {
  if (text == ResNull) return false;
  return rtl::ReadStoredNumberText(text, date);
}

}  // namespace searchdef

namespace {

TRDataMan* DMan() { return GetDataMan(); }

bool IsKeyValue(int key) { return key != 0 && key != NoParameter; }

constexpr int opIn = 14;  // a comma-separated list, as opInRecord

bool IsListOperator(int op) { return op == opIn || op == opInRecord; }

// A list of numbers as the user reads and types it: a semicolon between the
// numbers where the locale's decimal separator is a comma, else a comma (a
// semicolon taken too). Stored, the server's form: numbers in the stored
// form, comma-separated.
bool CommaIsDecimal() { return QLocale().decimalPoint() == QStringLiteral(","); }
const QString StoredListSeparator = QStringLiteral(", ");

QString StoredToShownList(const QString& stored) {
  QStringList shown;
  for (const QString& item : stored.split(QLatin1Char(','))) {
    double n = 0;
    if (!rtl::ReadStoredNumberText(item, n)) return stored;  // no list of numbers: as it is
    shown << rtl::StoredToShownNumberText(item.trimmed());
  }
  return shown.join(CommaIsDecimal() ? QStringLiteral("; ") : StoredListSeparator);
}

bool ReadNumber(const QString& typed, bool whole, QString& stored) {
  double n = 0;
  if (!rtl::ReadFloatText(typed, n) || (whole && n != std::trunc(n))) return false;
  stored = searchdef::DayText(n);
  return true;
}

// A number typed the user's way, group separators and all ("1,000" where the
// comma groups thousands), is saved in the stored form every locale reads
// alike; a list, each of its numbers. Nothing typed is saved as typed. False,
// with the text refused (the list's item), for a text that is no number (or
// no whole one where the fact holds whole numbers). In a list whose items a
// comma separates, a comma that also groups thousands cannot be told from a
// separator: "1,000" is refused as grouped rather than read as 1 and 0.
bool OperandNumberText(const QString& typed, int op, bool whole, QString& text, QString& refused, bool& grouped) {
  text = typed;
  refused = typed;
  grouped = false;
  if (typed.trimmed().isEmpty()) return true;
  if (!IsListOperator(op)) return ReadNumber(typed, whole, text);
  static const QRegularExpression semicolon(QStringLiteral(";")), either(QStringLiteral("[;,]"));
  if (!CommaIsDecimal() && QLocale().groupSeparator() == QStringLiteral(",")) {
    static const QRegularExpression group(QStringLiteral(R"((?<![\d.])\d{1,3}(?:,\d{3})+(?:\.\d+)?(?!\d))"));
    if (const QRegularExpressionMatch m = group.match(typed); m.hasMatch()) {
      refused = m.captured(0);
      grouped = true;
      return false;
    }
  }
  QStringList stored;
  for (const QString& item : typed.split(CommaIsDecimal() ? semicolon : either)) {
    if (item.trimmed().isEmpty()) continue;  // "1; 2;" as "1; 2"
    QString number;
    if (!ReadNumber(item, whole, number)) {
      refused = item.trimmed();
      return false;
    }
    stored << number;
  }
  if (stored.isEmpty()) return false;
  text = stored.join(StoredListSeparator);
  return true;
}

// A number refused: the fact it is compared with, the form the value takes, what was typed.
QString OperandRefusalText(const QString& fact, const QString& refused, bool whole, bool list, bool grouped) {
  const QString number = whole ? QStringLiteral("a whole number, for example 25")
                               : QStringLiteral("a number, for example %1").arg(rtl::NumberExampleText(QStringLiteral("19.3")));
  const QString separator = CommaIsDecimal() ? QStringLiteral("';'") : QStringLiteral("','");
  if (grouped)
    return QStringLiteral("Error: the value compared with %1 is a list of numbers apart by %2, each written without "
                          "group separators: '%3' could be one number or two. Type it as %4.")
        .arg(fact, separator, refused, QString(refused).remove(QLatin1Char(',')));
  if (list)
    return QStringLiteral("Error: the value compared with %1 is a list of numbers apart by %2, each %3: '%4' is not "
                          "one.")
        .arg(fact, separator, number, refused);
  return QStringLiteral("Error: the value compared with %1 is %2: '%3' is not one.").arg(fact, number, refused);
}

int SelectedObject(const TComboBox* combo) {
  const int i = combo->ItemIndex();
  return i < 0 ? 0 : static_cast<int>(const_cast<TComboBox*>(combo)->Items().Objects(i));
}

constexpr int ParameterClass = 8, ParamNameFact = 80001, ParamTypeFact = 80004, ParamRefClassFact = 80005;
constexpr int FactStorageFact = 20038, ClassUsageFact = 10017, StaticClassUsage = 16,
              CalendarClass = 9;

}  // namespace

void FillClauseOperatorCombo(TComboBox* combo, int factKey, int factType, int currentOperator) {
  TComboItems items = combo->Items();
  items.Clear();
  const int usage = DMan()->GetObjIntVal(FactClass, factKey, FactUsageFact);
  const bool soundex = usage != IntNull && (usage & SoundexUsage) != 0;
  const int wanted = currentOperator == 0 ? DefaultOperatorForFactType(0, factType) : currentOperator;
  for (int i = 0; i <= ExprOperMaxIndex; ++i) {
    if (ExprOperKind(i) != eokComparison || !IsOperatorForFactType(i, factType)) continue;
    if (i == opSoundsLike && !soundex) continue;
    if ((i == opMatchesLike || i == opMatchesStartsWith) && soundex) continue;
    if (i == opMatchesStartsWith && !ServerVersionAtLeast(QStringLiteral("7.00.03.09"))) continue;
    items.AddObject(ExprOperName(i), i);
  }
  // A stored operator the fact no longer offers is shown as it is, never
  // replaced by another one unseen.
  if (currentOperator > 0 && currentOperator != IntNull && items.IndexOfObject(wanted) < 0 && factType > ftNone &&
      factType <= ftReferenceSubset)
    items.AddObject(wanted <= ExprOperMaxIndex ? ExprOperName(wanted) : QString::number(wanted), wanted);
  combo->SetItemIndex(items.IndexOfObject(wanted));
}

void FillReferenceCombo(TComboBox* combo, int factKey, int currentKey, const std::function<bool(int)>& reloadNames) {
  TComboItems items = combo->Items();
  items.Clear();
  TRDataMan* dm = DMan();
  const int cls = dm->GetObjRefKey(FactClass, factKey, FactRefClassFact);
  if (cls <= 0 || cls == IntNull) return;
  dm->GetFullObject(ClassClass, cls, false, false);
  const int usage = dm->GetObjIntVal(ClassClass, cls, ClassUsageFact);
  if (usage == IntNull || (usage & StaticClassUsage) == 0) return;
  dm->LoadClass(cls);
  if (!(reloadNames ? reloadNames(cls) : dm->ReloadNames(cls))) return;
  int cursor = 0;
  dm->ObjIterInit(cls, cursor);
  while (dm->ObjIterNext(cls, cursor)) {
    QString name;
    dm->GetObjectName(cls, cursor, name);
    if (name.isEmpty() && cls != CalendarClass) continue;
    items.AddObject(name, cursor);
  }
  combo->SetItemIndex(items.IndexOfObject(currentKey));
}

// ---- Building

TRASVClause::TRASVClause(TRASVGroup* group, int clauseIndex)
    : TDragPanel(group), FGroup(group), FClauseIndex(clauseIndex), FSearchKey(group->SearchKey()) {
  const QScopedValueRollback loading(FLoading, true);
  setObjectName(QStringLiteral("TRASVClause_%1").arg(clauseIndex));
  setFrameShape(QFrame::StyledPanel);
  setFrameShadow(QFrame::Raised);
  setAutoFillBackground(true);
  TRDataMan* dm = DMan();
  const int g = group->GroupIndex();
  FFactKey = dm->GetObjSubChildRefKey(SearchClass, FSearchKey, fkClauseFact, g, clauseIndex);
  QString name;
  // The editor has the names of every fact, which tell a fact that is gone without asking the server for it.
  if (FFactKey > 0 && FFactKey != IntNull && !dm->ObjNotFound(FactClass, FFactKey) &&
      dm->GetFullObject(FactClass, FFactKey, false, false)) {
    FFactType = dm->GetObjIntVal(FactClass, FFactKey, FactTypeFact);
    FStorageType = dm->GetObjIntVal(FactClass, FFactKey, FactStorageFact);
    dm->GetObjStrVal(FactClass, FFactKey, FactNameFact, name);
  }
  if (FFactType == IntNull || FFactType > ftReferenceSubset || FFactType < 0) FFactType = ftNone;
  if (FStorageType == IntNull) FStorageType = 0;

  auto wireDrag = [this](TControl* c) {
    c->OnMouseDown = [this](QObject*, Qt::MouseButton button, Qt::KeyboardModifiers, int, int) {
      if (button == Qt::LeftButton) MouseDownOnObject();
    };
    c->OnDragOver = [this](QObject*, QObject* source, int, int, TDragState state, bool& accept) {
      ClauseDragOver(source, state, accept);
    };
    c->OnDragDrop = [this](QObject*, QObject* source, int, int) { ClauseDragDrop(source); };
  };
  wireDrag(this);
  OnEndDrag = [this](QObject*, QObject* target, int, int) { ClauseEndDrag(target); };

  int left = 5;
  constexpr int top = 5, height = 24, gap = 5, editorWidth = 240;
  lblFact = Named(new TLabel(this), "lblFact");
  wireDrag(lblFact);
  if (name.isEmpty()) {
    // A fact removed since the search was saved: the clause says what is wrong and what to do, wrapped
    // to a width the editor shows whole at the window's opening size (some 270 px beside the fact tree).
    constexpr int messageWidth = 220;
    lblFact->SetCaption(FFactKey == IntNull || FFactKey == 0
                            ? QStringLiteral("This clause names no fact: drag the clause onto the fact list "
                                             "to remove it from the search.")
                            : QStringLiteral("This clause names fact %1, which no longer exists: drag the clause "
                                             "onto the fact list to remove it from the search.")
                                  .arg(FFactKey));
    lblFact->setWordWrap(true);
    const int textWidth = lblFact->fontMetrics().horizontalAdvance(lblFact->Caption()) + 4;
    const int width = std::min(textWidth, messageWidth);
    const int textHeight = std::max(height, lblFact->heightForWidth(width));
    lblFact->setGeometry(left, top, width, textHeight);
    FContentWidth = lblFact->geometry().right() + 6;
    resize(FContentWidth, textHeight + 10);
    return;
  }
  lblFact->SetCaption(name);
  lblFact->setGeometry(left, top, lblFact->sizeHint().width(), height);
  left += lblFact->width() + gap;

  const int op = dm->GetObjSubChildIntVal(SearchClass, FSearchKey, fkClauseOperator, g, clauseIndex);
  FParamKey = dm->GetObjSubChildRefKey(SearchClass, FSearchKey, fkClauseParameter, g, clauseIndex);
  const bool expression = FFactType == ftExpression;

  cmbOperator = Named(new TQvComboBox(this), "cmbOperator");
  cmbOperator->SetStyle(csDropDownList);
  cmbOperator->SetSorted(true);
  cmbOperator->SetTag(fkClauseOperator);
  FillClauseOperatorCombo(cmbOperator, FFactKey, FFactType, ShownOperator(op));
  cmbOperator->setGeometry(left, top, 170, height);
  cmbOperator->setVisible(!expression);
  if (!expression) left += cmbOperator->width() + gap;

  chkParameter = Named(new TQvCheckBox(this), "chkParameter");
  chkParameter->SetTag(ParameterTag);
  chkParameter->setGeometry(left, top, 15, height);
  chkParameter->setToolTip(QStringLiteral("Parameter"));
  chkParameter->setVisible(!expression);
  if (!expression) left += 15 + gap;

  switch (FFactType) {
    case ftBoolean:
      rdbTrue = Named(new TRadioButton(this), "rdbTrue");
      rdbTrue->SetCaption(QStringLiteral("True"));
      rdbTrue->setGeometry(left, top, 55, height);
      rdbFalse = Named(new TRadioButton(this), "rdbFalse");
      rdbFalse->SetCaption(QStringLiteral("False"));
      rdbFalse->setGeometry(left + 55 + gap, top, 55, height);
      rdbTrue->SetTag(fkClauseOperand);
      rdbFalse->SetTag(fkClauseOperand);
      break;
    case ftInteger:
    case ftText:
    case ftDecimal:
    case ftPercent:
    case ftCurrency:
    case ftKeyword:
    case ftDuration:
      edtValue = Named(new TQvEdit(this), "edtValue");
      edtValue->setGeometry(left, top, editorWidth, height);
      edtValue->SetTag(fkClauseOperand);
      break;
    case ftDateTime:
      dtpValue = Named(new TClauseDatePicker(this), "dtpValue");
      dtpValue->setGeometry(left, top, editorWidth, height);
      dtpValue->setCalendarPopup(true);
      dtpValue->setMinimumDate(QDate(1752, 9, 14));
      dtpValue->SetTag(fkClauseOperand);
      break;
    case ftReference:
      cmbValue = Named(new TQvComboBox(this), "cmbValue");
      cmbValue->SetStyle(csDropDownList);
      cmbValue->SetSorted(true);
      cmbValue->setGeometry(left, top, editorWidth, height);
      cmbValue->SetTag(fkClauseOperand);
      break;
    case ftExpression:
      mmoValue = Named(new TQvMemo(this), "mmoValue");
      mmoValue->setGeometry(left, top, editorWidth, height);
      mmoValue->SetTag(fkClauseOperand);
      btnExpression = Named(new TButton(this), "btnExpression");
      btnExpression->SetCaption(QStringLiteral("..."));
      btnExpression->setGeometry(left + editorWidth + gap, top, 24, 24);
      break;
    default:
      break;
  }
  // The fact's name is the operand's caption, which a refusal names.
  if (QWidget* value = ValueEditor()) lblFact->SetFocusControl(value);
  ShowValue(false);

  cmbParameter = Named(new TQvComboBox(this), "cmbParameter");
  cmbParameter->SetStyle(csDropDownList);
  cmbParameter->SetSorted(true);
  cmbParameter->SetTag(fkClauseParameter);
  cmbParameter->setGeometry(left, top, editorWidth, height);
  ShowParameter();

  int right = cmbParameter->geometry().right() + 1;
  for (QWidget* w : {ValueEditor(), SecondControl()})
    if (w) right = std::max(right, w->geometry().right() + 1);
  FContentWidth = right + 5;

  const bool checked = IsKeyValue(FParamKey) || (cmbValue && cmbValue->Items().Count() == 0 && cmbValue->Text().isEmpty());
  chkParameter->SetChecked(checked);
  ShowParameterState(checked);

  int panelHeight = height + 10;
  if (FStorageType != 0 && FStorageType != ExpectedStorageType(FFactType)) {
    lblWarning = Named(new TLabel(this), "lblWarning");
    QFont small = lblWarning->font();
    small.setPointSize(6);
    lblWarning->setFont(small);
    lblWarning->SetCaption(
        QStringLiteral("* The fact type (%1) does not match the storage type (%2) - search may perform poorly")
            .arg(FFactType)
            .arg(FStorageType));
    lblWarning->setGeometry(5, cmbParameter->height() + 10, lblWarning->sizeHint().width(), height);
    wireDrag(lblWarning);
    FContentWidth = std::max(FContentWidth, lblWarning->geometry().right() + 6);
    panelHeight = 2 * height + 15;
  }
  resize(FContentWidth, panelHeight);

  for (QWidget* w : std::initializer_list<QWidget*>{cmbOperator, cmbParameter, edtValue, dtpValue, cmbValue, mmoValue,
                                                    rdbTrue, rdbFalse})
    if (w) Wire(w);
  chkParameter->OnClick = [this](QObject* s) { AllControlModifyOnChange(s); };
  chkParameter->OnExit = [this](QObject* s) { AllControlOnExit(s); };
  cmbParameter->OnDropDown = [this](QObject*) { LoadParameters(); };
  if (btnExpression) btnExpression->OnClick = [this](QObject*) { ExpressionEditOnClick(); };
}

void TRASVClause::Wire(QWidget* w) {
  auto* control = dynamic_cast<TControl*>(w);
  control->OnExit = [this](QObject* s) { AllControlOnExit(s); };
  if (auto* combo = dynamic_cast<TComboBox*>(w)) combo->OnChange = [this](QObject* s) { AllControlOnChange(s); };
  if (auto* edit = dynamic_cast<TEdit*>(w)) edit->OnChange = [this](QObject* s) { AllControlOnChange(s); };
  if (auto* memo = dynamic_cast<TMemo*>(w)) memo->OnChange = [this](QObject* s) { AllControlOnChange(s); };
  if (auto* radio = dynamic_cast<TRadioButton*>(w)) radio->OnClick = [this](QObject* s) { AllControlOnChange(s); };
  if (auto* picker = dynamic_cast<TClauseDatePicker*>(w))
    QObject::connect(picker, &QDateTimeEdit::dateTimeChanged, this, [this, picker] { AllControlOnChange(picker); });
}

QWidget* TRASVClause::ValueEditor() const {
  if (rdbTrue) return rdbTrue;
  if (edtValue) return edtValue;
  if (dtpValue) return dtpValue;
  if (cmbValue) return cmbValue;
  return mmoValue;
}

QWidget* TRASVClause::SecondControl() const {
  if (rdbFalse) return rdbFalse;
  return btnExpression;
}

TfrmSearch* TRASVClause::Tool() const { return FGroup->Editor()->Tool(); }

int TRASVClause::ShownOperator(int stored) const {
  if (FFactType == ftDateTime && stored == opBetween) return opEqual;
  if (FFactType == ftDateTime && stored == opNotBetween) return opNotEqual;
  return stored == IntNull ? 0 : stored;
}

int TRASVClause::SelectedOperator() const { return cmbOperator ? SelectedObject(cmbOperator) : 0; }

// The stored operand in the value editor; `refresh` after a refused change.
void TRASVClause::ShowValue(bool refresh) {
  QString operand;
  DMan()->GetObjSubChildStrVal(SearchClass, FSearchKey, fkClauseOperand, FGroup->GroupIndex(), FClauseIndex, operand);
  const bool empty = operand.isEmpty() || operand == ResNull;
  if (empty) operand.clear();
  TDateTime day = 0;
  const bool number = ReadDayText(operand, day);
  if (edtValue) {
    QString text = operand;
    if (FFactType == ftDuration && !operand.trimmed().isEmpty() && number) text = FormatPeriod(day);
    // A stored number in the user's own form, which is how the edit reads it when the clause is written again.
    const bool numeric = FFactType == ftInteger || FFactType == ftDecimal || FFactType == ftPercent ||
                         FFactType == ftCurrency;
    if (numeric)
      text = IsListOperator(ShownOperator(DMan()->GetObjSubChildIntVal(SearchClass, FSearchKey, fkClauseOperator,
                                                                        FGroup->GroupIndex(), FClauseIndex)))
                 ? StoredToShownList(operand)
                 : rtl::StoredToShownNumberText(operand);
    edtValue->SetText(text);
  } else if (dtpValue) {
    TDateTime value = number ? day : 0;
    if (refresh && !empty && !number) value = rtl::Now();
    dtpValue->setDateTime(rtl::ToQDateTime(value));
  } else if (cmbValue) {
    TRASVSearch* editor = FGroup->Editor();
    FillReferenceCombo(cmbValue, FFactKey, number ? static_cast<int>(day) : 0,
                       [editor](int cls) { return editor->ReloadNamesOnce(cls); });
    if (cmbValue->Items().Count() == 0 && !empty) {
      cmbValue->SetStyle(csDropDown);
      cmbValue->setEditText(operand);
    }
  } else if (mmoValue) {
    mmoValue->SetText(operand);
  } else if (rdbTrue) {
    bool isTrue = number && day != 0, isFalse = number && day == 0;
    if (refresh && !number) {
      isTrue = operand.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
      isFalse = !isTrue;
    }
    for (auto [radio, on] : {std::pair{rdbTrue, isTrue}, std::pair{rdbFalse, isFalse}}) {
      radio->setAutoExclusive(false);
      radio->setChecked(on);
      radio->setAutoExclusive(true);
    }
  }
}

void TRASVClause::ShowParameter() {
  TComboItems items = cmbParameter->Items();
  items.Clear();
  if (FParamKey <= 0 || FParamKey == IntNull) return;
  TRDataMan* dm = DMan();
  // A run-time parameter the server fills in itself has no stored object: no name to show.
  dm->GetFullObject(ParameterClass, FParamKey, false, false);
  QString name;
  dm->GetObjStrVal(ParameterClass, FParamKey, ParamNameFact, name);
  items.AddObject(name, FParamKey);
  cmbParameter->SetItemIndex(0);
}

void TRASVClause::ShowParameterState(bool checked) {
  QWidget* value = ValueEditor();
  if (!value) {
    cmbParameter->setVisible(checked);
    return;
  }
  cmbParameter->setVisible(checked);
  value->setVisible(!checked);
  if (QWidget* second = SecondControl()) second->setVisible(!checked);
}

void TRASVClause::LoadParameters() {
  if (FParamsLoaded) return;
  TComboItems items = cmbParameter->Items();
  const QScopedValueRollback loading(FLoading, true);
  items.Clear();
  TQvgKeyedVarList filter;
  filter.Add(ParamTypeFact, FFactType);
  if (FFactType == ftReference) filter.Add(ParamRefClassFact, DMan()->GetObjRefKey(FactClass, FFactKey, FactRefClassFact));
  TQvgIntList found;
  {
    vcl::TWaitCursor wait;
    FParamsLoaded = DMan()->FillKeyedList(ParameterClass, &filter, &found);
  }
  for (int i = 0; i < found.Count(); ++i) {
    QString name;
    DMan()->GetObjStrVal(ParameterClass, found.GetKey(i), ParamNameFact, name);
    items.AddObject(name, found.GetKey(i));
  }
  const int stored = DMan()->GetObjSubChildRefKey(SearchClass, FSearchKey, fkClauseParameter, FGroup->GroupIndex(),
                                                  FClauseIndex);
  cmbParameter->SetItemIndex(items.IndexOfObject(stored));
}

// ---- Editable state

void TRASVClause::SetEditable(bool editable) {
  FEditable = editable;
  ApplyEditable();
}

void TRASVClause::ApplyEditable() {
  const bool readOnly = !FEditable;
  for (TQvComboBox* c : {cmbOperator, cmbParameter})
    if (c) {
      c->SetEnabled(true);
      c->SetReadOnly(readOnly);
    }
  if (chkParameter) {
    chkParameter->SetEnabled(true);
    chkParameter->SetReadOnly(readOnly);
  }
  if (edtValue) edtValue->SetReadOnly(readOnly);
  if (dtpValue) dtpValue->setReadOnly(readOnly);
  if (cmbValue) cmbValue->SetReadOnly(readOnly);
  if (mmoValue) mmoValue->SetReadOnly(readOnly);
  for (TRadioButton* r : {rdbTrue, rdbFalse})
    if (r) r->SetEnabled(FEditable);
  if (btnExpression) btnExpression->SetEnabled(true);
  setEnabled(true);
}

void TRASVClause::RefreshControl(QObject* control) {
  const QScopedValueRollback loading(FLoading, true);
  TRDataMan* dm = DMan();
  const int g = FGroup->GroupIndex();
  switch (vcl::TagOf(control)) {
    case fkClauseOperator: {
      const int shown = ShownOperator(dm->GetObjSubChildIntVal(SearchClass, FSearchKey, fkClauseOperator, g, FClauseIndex));
      cmbOperator->SetItemIndex(shown <= 0 ? -1 : cmbOperator->Items().IndexOfObject(shown));
      break;
    }
    case fkClauseParameter: {
      const int stored = dm->GetObjSubChildRefKey(SearchClass, FSearchKey, fkClauseParameter, g, FClauseIndex);
      cmbParameter->SetItemIndex(stored <= 0 ? -1 : cmbParameter->Items().IndexOfObject(stored));
      break;
    }
    case fkClauseOperand:
      ShowValue(true);
      break;
    case ParameterTag: {
      const int stored = dm->GetObjSubChildRefKey(SearchClass, FSearchKey, fkClauseParameter, g, FClauseIndex);
      chkParameter->SetChecked(stored > 0 && stored != IntNull);
      ShowParameterState(chkParameter->Checked());
      break;
    }
    default:
      ApplyEditable();
      break;
  }
}

// ---- Writes

// The update of the search started (the search locked); false when refused
// or when the editor was rebuilt meanwhile.
bool TRASVClause::Granted() {
  TfrmSearch* tool = Tool();
  return tool->StartUpdate(SearchClass, tool->CurrentSearch()) && !FGroup->Stale();
}

void TRASVClause::AllControlOnChange(QObject* sender) {
  if (FLoading || DMan()->ObjNotFound(SearchClass, FSearchKey) || FPendingTag == vcl::TagOf(sender)) return;
  if (!Granted()) {
    if (!FGroup->Stale()) RefreshControl(sender);
    return;
  }
  FPendingTag = DMan()->ObjNotFound(SearchClass, FSearchKey) ? 0 : vcl::TagOf(sender);
  Tool()->AllControlOnChange(sender);
  // A choice is written as it is made; typed text when it is left.
  const bool chosen = dynamic_cast<TComboBox*>(sender) || dynamic_cast<TRadioButton*>(sender);
  if (chosen && FPendingTag != 0 && DataChangeControl(sender)) FPendingTag = 0;
  Tool()->UpdateOpButtons();
}

void TRASVClause::AllControlModifyOnChange(QObject* sender) {
  if (FLoading || DMan()->ObjNotFound(SearchClass, FSearchKey) || FPendingTag == vcl::TagOf(sender)) return;
  if (!Granted()) {
    if (!FGroup->Stale()) RefreshControl(sender);
    return;
  }
  FPendingTag = vcl::TagOf(sender);
  if (DataChangeControl(sender)) FPendingTag = 0;
  Tool()->AllControlOnChange(sender);
  Tool()->UpdateOpButtons();
}

void TRASVClause::AllControlOnExit(QObject* sender) {
  if (!FLoading && FPendingTag != 0 && DataChangeControl(sender)) FPendingTag = 0;
}

bool TRASVClause::ValidateChanges(QObject* control) {
  if (FPendingTag == 0 || !control) return true;
  const bool ok = DataChangeControl(control);
  if (ok) FPendingTag = 0;
  return ok;
}

bool TRASVClause::DataChangeControl(QObject* control) {
  switch (vcl::TagOf(control)) {
    case fkClauseOperator:
      return WriteOperator();
    case fkClauseOperand:
      return WriteValue();
    case ParameterTag: {
      const int key = chkParameter->Checked() && cmbParameter->ItemIndex() >= 0 ? SelectedObject(cmbParameter) : 0;
      if (!DataChangeMain(fkClauseParameter, {}, key)) return false;
      FParamKey = key;
      ShowParameterState(chkParameter->Checked());
      return WriteOperator();
    }
    case fkClauseParameter: {
      const int key = SelectedObject(cmbParameter);
      if (!DataChangeMain(fkClauseParameter, {}, key)) return false;
      FParamKey = key;
      return true;
    }
    default:
      return true;
  }
}

bool TRASVClause::WriteOperator() {
  if (!cmbOperator || cmbOperator->ItemIndex() < 0) return DataChangeMain(fkClauseOperator, {}, 0);
  int op = SelectedOperator();
  if (FFactType == ftDateTime && !chkParameter->Checked() && (op == opEqual || op == opNotEqual)) {
    QString operand;
    DMan()->GetObjSubChildStrVal(SearchClass, FSearchKey, fkClauseOperand, FGroup->GroupIndex(), FClauseIndex,
                                 operand);
    TDateTime day = 0;
    // Without a date the range has no day: the operands stay empty.
    QString start, end;
    if (ReadDayText(operand, day)) DayBoundsText(day, start, end);
    if (!DataChangeMain(fkClauseOperand, start, 0) || !DataChangeMain(fkClauseOperand2, end, 0)) return false;
    op = op == opEqual ? opBetween : opNotBetween;
  } else {
    if (!DataChangeMain(fkClauseOperand2, {}, 0)) return false;
    if (!WriteValue()) return false;
  }
  return DataChangeMain(fkClauseOperator, {}, op);
}

bool TRASVClause::WriteValue() {
  QString text;
  bool grouped = false;
  switch (FFactType) {
    case ftBoolean:
      text = rdbTrue->Checked() ? QStringLiteral("1") : QStringLiteral("0");
      break;
    case ftInteger:
    case ftDecimal:
    case ftPercent:
    case ftCurrency:
      if (QString refused; !OperandNumberText(edtValue->Text(), SelectedOperator(), FFactType == ftInteger, text, refused,
                                              grouped)) {
        // Refused by name; the text stays pending in its edit, the cursor with it, for the next keys to mend.
        qvMessageDlgText(OperandRefusalText(lblFact->Caption(), refused, FFactType == ftInteger,
                                            IsListOperator(SelectedOperator()), grouped),
                         mtError, {mbOK}, 0, nullptr);
        // Queued: the refusal may come as the focus leaves for another control.
        QTimer::singleShot(0, edtValue, [edit = edtValue] { edit->setFocus(); });
        return false;
      }
      break;
    case ftText:
    case ftKeyword:
      text = edtValue->Text();
      break;
    case ftDateTime: {
      const TDateTime value = rtl::FromQDateTime(dtpValue->dateTime());
      text = DayText(value);
      if (text == QStringLiteral("0")) text.clear();
      const int shown = SelectedOperator();
      if (shown == opEqual || shown == opNotEqual) {
        QString start, end;
        if (!text.isEmpty()) DayBoundsText(value, start, end);
        return DataChangeMain(fkClauseOperand, start, 0) && DataChangeMain(fkClauseOperand2, end, 0);
      }
      if (!DataChangeMain(fkClauseOperand2, {}, 0)) return false;
      break;
    }
    case ftDuration: {
      double days = 0;
      if (!TryParsePeriod(edtValue->Text(), days)) {
        // Refused with the period's message; the stored operand is shown again.
        qvMessageDlg(40973, mtError, {mbOK}, nullptr, true);
        FPendingTag = 0;
        RefreshControl(edtValue);
        return false;
      }
      text = DayText(days);
      break;
    }
    case ftReference:
      text = cmbValue->ItemIndex() >= 0 ? QString::number(SelectedObject(cmbValue)) : cmbValue->Text();
      break;
    case ftExpression:
      text = mmoValue->Text();
      break;
    default:
      return true;
  }
  return DataChangeMain(fkClauseOperand, text, 0);
}

bool TRASVClause::DataChangeMain(int field, const QString& text, int value) {
  TRDataMan* dm = DMan();
  const int g = FGroup->GroupIndex();
  bool isNull = false;
  if (field == fkClauseOperand || field == fkClauseOperand2) isNull = text.isEmpty();
  if (field == fkClauseOperator) isNull = value <= 0;
  if (isNull) return dm->SetSubChildNull(SearchClass, FSearchKey, field, g, FClauseIndex, true);
  return dm->SetSubChildObjVal(SearchClass, FSearchKey, field, g, FClauseIndex, value, text);
}

// ---- Dragging and the expression dialog

void TRASVClause::MouseDownOnObject() {
  TfrmSearch* tool = Tool();
  if (tool->StartUpdate(SearchClass, tool->CurrentSearch()) && !FGroup->Stale()) BeginDrag(false);
}

void TRASVClause::ClauseDragOver(QObject* source, TDragState state, bool& accept) {
  TfrmSearch* tool = Tool();
  accept = source == tool->tvFacts && tool->StartUpdate(SearchClass, tool->CurrentSearch());
  setFrameShadow(accept && state != dsDragLeave ? QFrame::Sunken : QFrame::Raised);
}

void TRASVClause::ClauseDragDrop(QObject* source) {
  setFrameShadow(QFrame::Raised);
  FGroup->GroupDragDrop(source);
}

void TRASVClause::ClauseEndDrag(QObject* target) {
  TfrmSearch* tool = Tool();
  if (!target || target != tool->tvFacts || FGroup->Stale()) return;
  TRASVSearch* editor = FGroup->Editor();
  if (DMan()->DeleteSubChildObj(SearchClass, tool->CurrentSearch(), 0, FGroup->GroupIndex(), FClauseIndex)) {
    editor->LoadSearch();
    tool->UpdateOpButtons();
  } else {
    show();  // the tree hid it at the drop
  }
}

void TRASVClause::ExpressionEditOnClick() {
  TQvafrmExpressionEditor dialog(Tool());
  QString result;
  if (dialog.EditExpression(lblFact->Caption(), mmoValue->Text(), result) != 1) return;
  mmoValue->SetText(result);  // starts the update through the change handler
  if (FPendingTag == fkClauseOperand && DataChangeControl(mmoValue)) FPendingTag = 0;
}
