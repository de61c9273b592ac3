// The Parameter Tool's writes of its detail controls and its checks of a
// changed parameter.
#include <QDateTime>
#include <QLocale>
#include <QScopedValueRollback>
#include <cmath>

#include "platform/rtl/TypedText.h"
#include "platform/vcl/Dialogs.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/AdminEnums.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgPeriod.h"
#include "src/toolkit/QvaCategories.h"
#include "src/tools/parameter/ParamTool.h"

using namespace param;

namespace {
constexpr int MsgFieldRequired = 40417, ParamFieldName = 48;
constexpr int FieldFacts[] = {0, NameFact, DisplayName, EntryText, InputMethod, FactType, RefClass, Expression, Categories};
constexpr int ErrDefaultValue = 7;

int SelectedObject(TComboBox* combo);

int SelectedObject(TComboBox* combo) {
  const int i = combo->ItemIndex();
  return i < 0 ? 0 : static_cast<int>(combo->Items().Objects(i));
}
}  // namespace

bool TfrmParam::IsNumberType(int factType) {
  return factType == IntegerType || factType == DecimalType || factType == PercentType || factType == CurrencyType;
}

namespace {
QString UserDateTimeFormat() {
  const QLocale locale;
  return ShortDateFormat(locale) + QLatin1Char(' ') + LongTimeFormat(locale);
}

// "true", "false" and their digits, as a Boolean default is typed; -1 for another text.
int ReadBoolean(const QString& text) {
  const QString t = text.trimmed();
  if (t == QLatin1String("1") || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return 1;
  if (t == QLatin1String("0") || t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return 0;
  return -1;
}
}  // namespace

bool TfrmParam::DefaultValueText(int factType, QString& text) {
  if (text.trimmed().isEmpty()) return true;
  switch (factType) {
    case BooleanType: {
      const int value = ReadBoolean(text);
      if (value < 0) return false;
      text = QString::number(value);
      return true;
    }
    case DateTimeType: {
      QDateTime value = rtl::ReadStoredDateTimeText(text);
      if (!value.isValid() && !rtl::ReadDateTimeText(text.trimmed(), value)) return false;
      text = rtl::StoredDateTimeText(value);
      return true;
    }
    case DurationType: {
      double days = 0;
      if (!TryParsePeriod(text, days)) return false;
      text = FormatPeriod(days);
      return true;
    }
    default: break;
  }
  if (!IsNumberType(factType)) return true;
  double value = 0;
  // Typed (the user's form) or as stored (the common form).
  QString stored;
  if (rtl::TypedToStoredNumberText(text, stored)) rtl::ReadStoredNumberText(stored, value);
  else if (rtl::ReadStoredNumberText(text, value)) stored = text.trimmed();
  else return false;
  if (factType == IntegerType && value != std::trunc(value)) return false;
  text = stored;
  return true;
}

QString TfrmParam::ShownDefaultText(int factType, const QString& stored) {
  if (stored.trimmed().isEmpty()) return stored;
  switch (factType) {
    case BooleanType: return ReadBoolean(stored) == 1 ? QStringLiteral("True")
                             : ReadBoolean(stored) == 0 ? QStringLiteral("False") : stored;
    case DateTimeType: {
      const QDateTime value = rtl::ReadStoredDateTimeText(stored);
      return value.isValid() ? QLocale().toString(value, UserDateTimeFormat()) : stored;
    }
    default: return IsNumberType(factType) ? rtl::StoredToShownNumberText(stored) : stored;
  }
}

bool TfrmParam::DataChangeControl(QObject* control) {
  const int tag = vcl::TagOf(control);
  bool ok = true;
  switch (tag) {
    case 1:
      if (control == tvCurrent) return true;  // label edits are written when they end
      ok = SetObjectText(1, edtParamName->Text().trimmed(), 0);
      if (ok && tvCurrent->Selected() && FToolMode) tvCurrent->Selected()->SetText(edtParamName->Text().trimmed());
      break;
    case 2: ok = SetObjectText(2, edtDisplayName->Text(), 0); break;
    case 3: ok = SetObjectText(3, edtParamDesc->Text(), 0); break;
    case 7: {
      // A default value is read by the parameter's type where a number is wanted, and stored in the form
      // every locale reads alike.
      QString text = memParamExpr->Text();
      if (SelectedObject(cmbParamIMeth) == Input && !DefaultValueText(SelectedObject(cmbFactType), text)) {
        FRefusedDefault = {memParamExpr->Text().trimmed(), SelectedObject(cmbFactType)};
        FValidationError = ErrDefaultValue;
        return false;
      }
      ok = SetObjectText(7, text, 0);
      break;
    }
    case 4:
    case 5:
    case 6: {
      auto* combo = tag == 4 ? cmbParamIMeth : tag == 5 ? cmbFactType : cmbParamRefC;
      ok = SetObjectText(tag, QString(), SelectedObject(combo));
      if (ok && tag != 6) UpdateControlStates();
      break;
    }
    case 8: ok = SetObjectText(8, treetool::ItemsOf(lbxCategories).join(QLatin1Char(',')), 0); break;
    default: return true;
  }
  if (ok) ApplyDefaultCategory(this, lbxCategories, ParamClass, Key());
  return ok;
}

bool TfrmParam::SetObjectText(int field, const QString& text, int value) {
  if (field < 1 || field > 8 || NoCurrentObject()) return false;
  TRDataMan* dm = GetDataMan();
  const int key = Key(), fact = FieldFacts[field];
  bool ok = false;
  switch (field) {
    case 1: ok = WriteName(text.trimmed(), edtDisplayName); break;
    case 2:
    case 7: ok = text.isEmpty() ? dm->SetNull(ParamClass, key, fact, true) : dm->SetObjVal(ParamClass, key, fact, 0, text); break;
    case 3:
      ok = text.trimmed().isEmpty() ? dm->SetNull(ParamClass, key, fact, true)
                                    : dm->SetObjVal(ParamClass, key, fact, 0, text);
      break;
    case 4:
    case 5:
    case 6:
      // The empty reference item's null counts as below 1.
      ok = value < 1 ? dm->SetNull(ParamClass, key, fact, true) : dm->SetObjVal(ParamClass, key, fact, value, QString());
      break;
    case 8: ok = dm->SetObjVal(ParamClass, key, fact, 0, WrapCategoryDelimiters(text)); break;
    default: break;
  }
  if (!ok) FValidationError = WriteErrorKind(6);
  return ok;
}

bool TfrmParam::ValidateChanges() {
  Traced trace(this, "ValidateChanges");
  if (NoCurrentObject()) return true;
  if (!WritePendingEdit()) return false;
  TRDataMan* dm = GetDataMan();
  const int key = Key();
  bool ok = true;
  if (dm->IsModified(ParamClass, key)) {
    FPendingTag = 0;
    const int method = IntOf(InputMethod);
    const int refClass = RefClassOf(key);
    if (IntOf(FactType) == ReferenceType) {
      if (!IsReferenceClassAllowed(refClass)) {
        FValidationError = 3;
        ok = false;
      }
    } else if (method != Internal && !dm->IsNull(ParamClass, key, RefClass)) {
      dm->SetNull(ParamClass, key, RefClass, true);
    }
    if (ok && method == ByExpression && dm->IsNull(ParamClass, key, Expression)) {
      FValidationError = 4;
      ok = false;
    }
    if (method == Internal && !dm->IsNull(ParamClass, key, Expression)) {
      dm->SetNull(ParamClass, key, Expression, true);
      const QScopedValueRollback displaying(FDisplaying, true);
      memParamExpr->SetText(QString());
    }
    // A default typed under another fact type: read by the one it has now.
    if (QString stored = TextOf(Expression); ok && method == Input && !DefaultValueText(IntOf(FactType), stored)) {
      FRefusedDefault = {stored.trimmed(), IntOf(FactType)};
      FValidationError = ErrDefaultValue;
      ok = false;
    }
    if (ok && method == Input) {
      if (dm->IsSystemObject(ParamClass, key, true)) return ok;
      if (TextOf(EntryText).isEmpty()) {
        qvMessageDlg(MsgFieldRequired, mtError, {mbOK},
                     CreateMsgDebug(FormClassName(), QStringLiteral("ValidateUserFields"), QString(), true, QString(),
                                    QString()),
                     false, {ParamFieldName}, {QStringLiteral("Entry Text")});
        ok = false;
      }
    }
  }
  if (FValidationError) ShowValidationError();
  return ok;
}

void TfrmParam::ShowToolError(int kind) {
  switch (kind) {
    case 3: ShowPlainAt(QStringLiteral("Error: Reference Class is mandatory for Fact Type of Reference"), cmbParamRefC); break;
    case 4: ShowPlainAt(QStringLiteral("Error: Expression is mandatory for a Expression parameter"), memParamExpr); break;
    case ErrDefaultValue: {
      // What the type takes, the form it is written in and an example in the user's form.
      const auto& [typed, type] = FRefusedDefault;
      QString what = QStringLiteral("a number"), form = what, example = rtl::NumberExampleText(QStringLiteral("19.3"));
      switch (type) {
        case IntegerType: what = form = QStringLiteral("a whole number"), example = QStringLiteral("25"); break;
        case BooleanType: what = form = QStringLiteral("True or False"), example = QStringLiteral("True"); break;
        case DateTimeType:
          what = QStringLiteral("a date and time");
          form = QStringLiteral("a date and, if wanted, a time");
          example = QLocale().toString(QDateTime(QDate(2026, 12, 31), QTime(17, 45)), UserDateTimeFormat());
          break;
        case DurationType:
          what = QStringLiteral("a duration");
          form = QStringLiteral("weeks, days, hours, minutes and seconds (w, d, h, m, s)");
          example = QStringLiteral("1d 4h 30m");
          break;
        default: break;
      }
      ShowPlainAt(QStringLiteral("Error: Default Value '%1' is not %2: the Default Value of this %3 parameter is %4, "
                                 "for example %5.")
                      .arg(typed, what, QString::fromLatin1(FactTypeNames[size_t(type)]), form, example),
                  memParamExpr);
      break;
    }
    default: break;  // 6: the write's own message was shown
  }
}
