#include "src/runtime/QvdFields.h"

#include <cmath>

#include "platform/rtl/RtlErrors.h"
#include "platform/rtl/TypedText.h"
#include "src/runtime/QvdCache.h"
#include "src/runtime/QvdFact.h"
#include "src/runtime/QvdFactDataSet.h"
#include "src/runtime/QvdFactTypes.h"
#include "src/runtime/QvdObjectClass.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgMsgFunctions.h"

RTL_CLASS_IMPL(TQvdStringField, TStringField)
RTL_CLASS_IMPL(TQvdIntegerField, TIntegerField)
RTL_CLASS_IMPL(TQvdBooleanField, TBooleanField)
RTL_CLASS_IMPL(TQvdFloatField, TFloatField)
RTL_CLASS_IMPL(TQvdCurrencyField, TCurrencyField)
RTL_CLASS_IMPL(TQvdDateTimeField, TDateTimeField)
RTL_CLASS_IMPL(TQvdBlobField, TBlobField)
RTL_CLASS_IMPL(TQvdMemoField, TMemoField)
RTL_CLASS_IMPL(TQvdGraphicField, TGraphicField)

namespace {

// Parameter ids of the entered text and of the field's display name.
constexpr int ParamInputText = 134, ParamFieldName = 225;

// The user's number form, as every typed number is read.
bool ToNumber(const QString& text, double& value) { return rtl::ReadFloatText(text, value); }

}  // namespace

IQvdField* GetFieldIntf(const TField* field) { return dynamic_cast<IQvdField*>(const_cast<TField*>(field)); }

TQvdFieldInfo* GetFieldInfo(const TField* field) {
  IQvdField* intf = GetFieldIntf(field);
  return intf ? intf->GetFieldInfo() : nullptr;
}

TQvdFactDef* FactDefOfField(const TField* field, int factKey) {
  auto* dataSet = dynamic_cast<TQvdFactDataSet*>(field ? field->DataSet() : nullptr);
  if (!dataSet) throw EInvalidCast();
  return dataSet->Cache ? dataSet->Cache->GetFactDef(factKey) : nullptr;
}

void RejectFieldText(int msgNo, const QString& text, const TField* field) {
  throw EQvgException::CreateMsgParams(msgNo, nullptr, true, {ParamInputText, ParamFieldName},
                                       {text, field->DisplayLabel()});
}

TQvdFactDef* TQvdFieldInfo::GetFactDef() const {
  auto* dataSet = dynamic_cast<TQvdFactDataSet*>(Field ? Field->DataSet() : nullptr);
  return dataSet && dataSet->Cache ? dataSet->Cache->GetFactDef(FactKey) : nullptr;
}

void TQvdFieldInfo::AddDebugInfo(TQvgCtrlDebugInfoList& list) const {
  list.AddUnique(QStringLiteral("fact key"), QString::number(FactKey));
  if (TQvdFactDef* def = GetFactDef()) def->AddDebugInfo(list);
}

// ---- the kinds ----------------------------------------------------------------------

void TQvdIntegerField::SetAsStringImpl(const QString& text) {
  if (text.isEmpty()) return Clear();
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  if (!ok) RejectFieldText(41547, text, this);
  SetAsInteger(value);
}

TQvdBooleanField::TQvdBooleanField(const QString& name) : TQvdField(name) {
  DisplayValues = BoolTrueText + QLatin1Char(';') + BoolFalseText;
}

QString TQvdBooleanField::GetText(bool displayText) const {
  const int semicolon = DisplayValues.indexOf(QLatin1Char(';'));
  const QString trueText = DisplayValues.left(semicolon), falseText = DisplayValues.mid(semicolon + 1);
  // Without texts of the client's own, the platform's.
  if (IsNull() || (trueText.isEmpty() && falseText.isEmpty())) return TQvdField::GetText(displayText);
  return Value().toBool() ? trueText : falseText;
}

void TQvdFloatField::SetAsStringImpl(const QString& text) {
  if (text.isEmpty()) return Clear();
  double value = 0;
  if (!ToNumber(text, value)) RejectFieldText(41548, text, this);
  SetAsFloat(value);
}

void TQvdCurrencyField::SetAsStringImpl(const QString& text) {
  if (text.isEmpty()) return Clear();
  double value = 0;
  if (!ToNumber(text, value)) RejectFieldText(41548, text, this);
  SetAsFloat(value);
}

void TQvdCurrencyField::NormaliseValue() {
  const double value = AsFloat();
  if (value == 0) return;
  const double scale = std::pow(10.0, QvdCurrencyDecimals);
  SetAsFloat(std::trunc(value * scale + (value > 0 ? 0.5 : -0.5)) / scale);
}

void TQvdDateTimeField::SetAsStringImpl(const QString& text) {
  const QVariant old = Value();
  try {
    TDateTimeField::SetAsStringImpl(text);
  } catch (const EConvertError&) {
    throw EQvgException::CreateMsgParams(
        40419, CreateMsgDebug(QString::fromLatin1(ClassName()), QStringLiteral("SetAsString"), QStringLiteral("Data"),
                              true, QString(), QString()),
        true, {ParamInputText}, {text});
  }
  if (!text.isEmpty() && !IsNull() && AsFloat() < 2.0) {
    SetValue(old);
    throw EQvgException::CreateMsgID(
        40882, CreateMsgDebug(QString::fromLatin1(ClassName()), QStringLiteral("SetAsString"), QStringLiteral("Data"),
                              true, QString(), QString()),
        true);
  }
}

QString TQvdMemoField::GetText(bool) const {
  QString text = AsString();
  text.replace(QLatin1String("\r\n"), QLatin1String(" "));
  // Memo values keep their lines with a line feed alone.
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return text;
}

void TQvdGraphicField::AssignTo(QImage& picture) const {
  try {
    TQvdField::AssignTo(picture);
  } catch (const Exception&) {
    auto* dataSet = dynamic_cast<TQvdBaseDataSet*>(DataSet());
    const TQvdBaseObj* obj = GetActiveRecordObj(DataSet());
    const TQvdFactDef* def = GetFieldInfo()->GetFactDef();
    // Without an active record the class is the dataset's, the object none.
    const TQvdObjectClass* owner = obj ? obj->Owner : nullptr;
    if (!owner && dataSet && dataSet->Cache) owner = dataSet->Cache->GetObjClass(dataSet->ClassKey);
    qvMessageDlg(40873, mtError, {mbOK},
                 CreateMsgDebug(QString::fromLatin1(ClassName()), QStringLiteral("AssignTo"), QStringLiteral("Data"),
                                true, QString(), QString()),
                 true, {117, 118, 116, 114, 23, 2},
                 {def ? def->Name : QString(), QString::number(GetFactKey()), owner ? owner->Name : QString(),
                  QString::number(dataSet ? dataSet->ClassKey : 0), obj ? obj->GetDisplayName() : QString(),
                  QString::number(obj ? obj->Key : 0)});
  }
}
