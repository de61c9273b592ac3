#include "src/comp/DataAwareSpeedButton.h"

#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "src/shared/global/QvgResStrings.h"

TDataAwareSpeedButton::TDataAwareSpeedButton(QObject* owner)
    : TButton(owner), FDataLink(std::make_unique<TFieldDataLink>()) {
  FDataLink->OnDataChange = [this](TFieldDataLink*) { DataChange(); };
}

TDataAwareSpeedButton::~TDataAwareSpeedButton() { FDataLink->OnDataChange = nullptr; }

TDataSource* TDataAwareSpeedButton::DataSource() const { return FDataLink->DataSource(); }

void TDataAwareSpeedButton::SetDataSource(TDataSource* source) { FDataLink->SetDataSource(source); }

QString TDataAwareSpeedButton::DataField() const { return FDataLink->FieldName(); }

void TDataAwareSpeedButton::SetDataField(const QString& name) { FDataLink->SetFieldName(name); }

void TDataAwareSpeedButton::DataChange() {
  const TField* field = FDataLink->Field();
  if (!field) {
    SetCaption(LoadResourceString(40734, false, false));
    return;
  }
  int value = 0;
  try {
    value = field->AsInteger();
  } catch (const Exception&) {
    value = 0;  // a text that is no number counts as no value
  }
  const bool on = value >= FThreshHold && value > 0;
  SetCaption(on ? field->DisplayText() : QString());
  setEnabled(on);
}
