// The User Prompt Tool's edit protocol, the checks of a prompt and its
// default value, and the test in the data-entry dialog.
#include <QApplication>
#include <QLocale>
#include <QScopedValueRollback>
#include <memory>

#include "platform/rtl/Exception.h"
#include "platform/rtl/TypedText.h"
#include "platform/vcl/Dialogs.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/shared/appforms/QvaPromptDefinition.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/tools/prompt/PromptTool.h"

using namespace prompt;

namespace {
constexpr int FieldFacts[] = {0,        NameFact,      DisplayName, 0,         Description, Policy,
                              EntryText, DefaultValue, DataType, Mandatory, Width,       Decimals};
constexpr int MsgTestCaption = 40728, MsgOK = 40715, MsgCancel = 40716, MessageTextFact = 194;

// A stored DateTime default, as the data-entry dialog reads it.
QDateTime ReadStored(const QString& text) {
  const QString t = text.trimmed();
  for (const char* format : {"yyyy/M/d H:m:s", "yyyy/M/d"}) {
    const QDateTime dt = QDateTime::fromString(t, QLatin1String(format));
    if (dt.isValid()) return dt;
  }
  return {};
}

// A date-time typed as every date edit reads it, or the date alone.
QDateTime ReadTyped(const QString& text) {
  QDateTime typed;
  return rtl::ReadDateTimeText(text, typed) ? typed : QDateTime();
}

// A Double default is stored in the one form every locale reads alike, as
// the data-entry dialog writes the values it takes; it is shown and typed in
// the user's own form.
QString DoubleShown(const QString& stored) { return rtl::StoredToShownNumberText(stored); }

QString DoubleStored(const QString& typed) {
  QString stored;
  return rtl::TypedToStoredNumberText(typed, stored) ? stored : typed;
}

int IntegerOrError(const QString& text, bool& ok) {
  if (text.trimmed().isEmpty()) {
    ok = true;
    return 0;
  }
  return text.trimmed().toInt(&ok);
}
}  // namespace

// ---- Conversions and checks of the default value

bool TfrmPrompt::DefaultToDisplay(const QString& stored, int dataType, QString& shown) {
  if (dataType == pdtDouble && !stored.isEmpty()) {
    shown = DoubleShown(stored);
    return true;
  }
  if (dataType != pdtDateTime || stored.isEmpty()) {
    shown = stored;
    return true;
  }
  const QDateTime dt = ReadStored(stored);
  if (!dt.isValid()) return false;
  const QLocale locale;
  shown = dt.time() == QTime(0, 0) ? locale.toString(dt.date(), ShortDateFormat(locale))
                                   : locale.toString(dt, ShortDateFormat(locale) + QLatin1Char(' ') +
                                                             LongTimeFormat(locale));
  return true;
}

QString TfrmPrompt::DefaultToStorage(const QString& typed, int dataType) {
  if (dataType == pdtDouble) return DoubleStored(typed);
  if (dataType != pdtDateTime) return typed;
  const QDateTime dt = ReadTyped(typed);
  return dt.isValid() ? dt.toString(TQvafrmResolvePrompt::PromptDateTimeFormat) : typed;
}

bool TfrmPrompt::IsFloatText(const QString& text) {
  double value = 0;
  return rtl::ReadFloatText(text, value);
}

bool TfrmPrompt::HasDecimalPlaces(const QString& text, int places) { return rtl::FitsDecimalPlaces(text, places); }

bool TfrmPrompt::IsHexText(const QString& text) {
  int digits = 0;
  for (QChar c : text) {
    if (c == QLatin1Char(' ')) continue;
    if (!isxdigit(c.toLatin1()) || c.unicode() > 0x7f) return false;
    ++digits;
  }
  return digits % 2 == 0;
}

int TfrmPrompt::DefaultValueError(const QString& stored, int dataType, int places) {
  if (stored.isEmpty()) return 0;
  switch (dataType) {
    case pdtInteger: {
      bool ok = false;
      stored.toInt(&ok);
      return ok ? 0 : ErrInteger;
    }
    case pdtDouble: {
      const QString t = DoubleShown(stored).trimmed();
      if (!IsFloatText(t)) return ErrFloat;
      return HasDecimalPlaces(t, places) ? 0 : ErrDecimals;
    }
    case pdtDateTime: {
      QString shown;
      return DefaultToDisplay(stored, dataType, shown) && ReadTyped(shown).isValid() ? 0 : ErrDate;
    }
    case pdtBinary: return IsHexText(stored.trimmed()) ? 0 : ErrBinary;
    default: return 0;
  }
}

bool TfrmPrompt::CheckDefaultValue() {
  if (NoCurrentObject()) return true;
  const QString stored = TextOf(DefaultValue);
  const int type = IntOf(DataType);
  if (const int error = DefaultValueError(stored, type, IntOf(Decimals))) {
    FValidationError = error;
    return false;
  }
  if (stored.isEmpty()) return true;
  QString shown;
  DefaultToDisplay(stored, type, shown);
  {
    const QScopedValueRollback displaying(FDisplaying, true);
    edtPDefault->SetText(shown);
  }
  // The stored form made normal (a date typed without seconds gets them).
  const QString normal = DefaultToStorage(shown, type);
  if (normal != stored) GetDataMan()->SetObjVal(PromptClass, Key(), DefaultValue, 0, normal);
  return true;
}

// ---- The edit protocol

void TfrmPrompt::ControlOnChange(QObject* sender) {
  const int tag = vcl::TagOf(sender);
  if (FDisplaying || NoCurrentObject() || FPendingTag == tag) return;
  const int key = Key();
  if (!StartUpdate(PromptClass, key)) {
    ChangeRefused();
    return;
  }
  if (key == Key()) FPendingTag = NoCurrentObject() ? 0 : tag;
}

void TfrmPrompt::ControlOnExit(QObject* sender) {
  const int tag = vcl::TagOf(sender);
  if (FPendingTag != tag || DataChangeControl(sender)) {
    FPendingTag = 0;
  } else {
    ReportRefusal();
    if (FPendingTag == tag) {
      ShowDetails();
      if (auto* control = dynamic_cast<TControl*>(sender); control && control->CanFocus()) control->SetFocus();
    }
  }
  UpdateOpButtons();
}

bool TfrmPrompt::DataChangeControl(QObject* control) {
  const int tag = vcl::TagOf(control);
  bool ok = true;
  switch (tag) {
    case 1:
      if (control == tvCurrent) return true;  // label edits are written when they end
      ok = SetObjectText(1, edtName->Text().trimmed(), 0);
      if (ok && tvCurrent->Selected() && FToolMode) tvCurrent->Selected()->SetText(edtName->Text().trimmed());
      break;
    case 2: ok = SetObjectText(2, edtDisplayName->Text(), 0); break;
    case 4: ok = SetObjectText(4, edtDesc->Text(), 0); break;
    case 6: ok = SetObjectText(6, edtPString->Text(), 0); break;
    case 7: ok = SetObjectText(7, edtPDefault->Text(), 0); break;
    case 5: {
      const int policy = rdbPolicyLogin->Checked() ? 1 : rdbPolicyFirst->Checked() ? 2 : rdbPolicyEach->Checked() ? 3 : 0;
      ok = SetObjectText(5, QString(), policy);
      break;
    }
    case 8: {
      const int i = cmbDataType->ItemIndex();
      const int type = i < 0 ? 0 : static_cast<int>(cmbDataType->Items().Objects(i));
      ok = SetObjectText(8, QString(), type);
      // Only a Double has decimal places.
      if (ok && type != pdtDouble && IntOf(Decimals) > 0) {
        const QScopedValueRollback displaying(FDisplaying, true);
        edtScale->SetText(QStringLiteral("0"));
        ok = SetObjectText(11, QString(), 0);
      }
      if (ok) {
        MaskDefault(type == pdtPassword);
        UpdateControlStates();
      }
      break;
    }
    case 9: ok = SetObjectText(9, QString(), chkMand->Checked() ? 1 : 0); break;
    case 10:
    case 11: {
      bool number = false;
      const int value = IntegerOrError((tag == 10 ? edtWidth : edtScale)->Text(), number);
      if (!number || value < 0 || (tag == 11 && value > MaxScale)) {
        FValidationError = tag == 10 ? ErrWidth : ErrScale;
        return false;
      }
      ok = SetObjectText(tag, QString(), value);
      break;
    }
    default: return true;
  }
  return ok && CheckDefaultValue();
}

bool TfrmPrompt::SetObjectText(int field, const QString& text, int value) {
  if (field < 1 || field > 11 || field == 3 || NoCurrentObject()) return false;
  TRDataMan* dm = GetDataMan();
  const int key = Key(), fact = FieldFacts[field];
  bool ok = false;
  switch (field) {
    case 1: ok = WriteName(text.trimmed(), edtDisplayName); break;
    case 7: ok = dm->SetObjVal(PromptClass, key, fact, 0, DefaultToStorage(text, IntOf(DataType))); break;
    case 2:
    case 4:
    case 6: ok = dm->SetObjVal(PromptClass, key, fact, 0, text); break;
    default: ok = dm->SetObjVal(PromptClass, key, fact, value, QString()); break;
  }
  if (!ok) FValidationError = WriteErrorKind(ErrWrite);
  return ok;
}

bool TfrmPrompt::ValidateChanges() {
  Traced trace(this, "ValidateChanges");
  if (NoCurrentObject()) return true;
  if (!WritePendingEdit()) return false;
  TRDataMan* dm = GetDataMan();
  const int key = Key();
  bool ok = true;
  if (dm->IsModified(PromptClass, key)) {
    FPendingTag = 0;
    const int decimals = IntOf(Decimals);
    if (dm->IsNull(PromptClass, key, EntryText))
      FValidationError = ErrEntryText;
    else if (IntOf(Width) < 0)
      FValidationError = ErrWidth;
    else if (decimals < 0 || decimals > MaxScale)
      FValidationError = ErrScale;
    ok = FValidationError == 0 && CheckDefaultValue();
  }
  if (FValidationError) ShowValidationError();
  return ok;
}

void TfrmPrompt::ShowToolError(int kind) {
  auto focusDefault = [this](const QString& text) {
    FPendingTag = edtPDefault->Tag();
    ShowPlainAt(text, edtPDefault);
  };
  switch (kind) {
    case ErrEntryText: ShowPlainAt(QStringLiteral("Error: Prompt entry text is required"), edtPString); break;
    case ErrWidth: ShowPlainAt(QStringLiteral("Error: Field width is invalid, must be a positive number"), edtWidth); break;
    case ErrScale:
      ShowPlainAt(QStringLiteral("Error: Field scale is invalid, must be between 0 and %1 inclusive").arg(MaxScale),
                  edtScale);
      break;
    case ErrInteger: focusDefault(QStringLiteral("Error: Default value is invalid, must be an integer")); break;
    case ErrFloat: focusDefault(QStringLiteral("Error: Default value is invalid, must be a floating-point number")); break;
    case ErrDecimals:
      focusDefault(QStringLiteral("Error: Default value is invalid, must be a decimal number; check decimal places"));
      break;
    case ErrDate: focusDefault(QStringLiteral("Error: Default value is invalid, must be a date")); break;
    case ErrBinary: focusDefault(QStringLiteral("Error: Default value is invalid, must be binary (hexadecimal digits)")); break;
    default: break;
  }
}

// ---- The test

QString TfrmPrompt::TestRecord() {
  TPromptRecord r;
  r.Key = Key();
  r.EntryText = TextOf(EntryText);
  r.Width = IntOf(Width);
  r.DefaultValue = TextOf(DefaultValue);
  r.DataType = IntOf(DataType);
  r.Mandatory = IntOf(Mandatory);
  r.DecimalPlaces = IntOf(Decimals);
  r.HelpContext = IntOf(HelpContextFact);
  // Escaped, so that a "," or ";" in a text stays in its field.
  return PromptDefinitionRecord(r);
}

void TfrmPrompt::SetTestDialogTexts(TQvafrmResolvePrompt* dialog) {
  TRDataMan* dm = GetDataMan();
  dm->GetNames(MessageClass);
  auto text = [dm](int key) {
    QString value;
    if (dm->ObjNotFound(MessageClass, key)) return value;
    dm->GetFullObject(MessageClass, key, false, false);
    dm->GetObjStrVal(MessageClass, key, MessageTextFact, value);
    return value;
  };
  dialog->SetCaption(text(MsgTestCaption));
  dialog->btnOK->SetCaption(MakeMenuCaption(text(MsgOK)));
  dialog->btnCancel->SetCaption(MakeMenuCaption(text(MsgCancel)));
}

void TfrmPrompt::btnTestClick() {
  Traced trace(this, "btnTestClick");
  if (NoCurrentObject()) return;
  auto dialog = std::make_unique<TfrmKLSResolvePrompt>(qApp);
  const QString record = TestRecord();
  SetTestDialogTexts(dialog.get());
  dialog->ArrangeButtons();
  bool invalid = false;
  try {
    dialog->DefinePrompts(record, false);
    invalid = dialog->ResultState() == prsInvalidDefinition;
  } catch (const EConvertError&) {
    invalid = true;  // a DateTime default the dialog cannot read
  }
  if (invalid) {
    treetool::ShowPlain(QStringLiteral("Error in prompt definition"));
    return;
  }
  if (dialog->PromptCount() > 0) dialog->ShowModal();
}
