#include "src/comp/DBControls.h"

#include <QPixmap>

#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"

TDBFieldLink::TDBFieldLink() : FDataLink(std::make_unique<TFieldDataLink>()) {}

TDBFieldLink::~TDBFieldLink() {
  FDataLink->OnDataChange = nullptr;
  FDataLink->OnActiveChange = nullptr;
}

void TDBFieldLink::Wire() {
  FDataLink->OnDataChange = [this](TFieldDataLink*) { DataChange(); };
  FDataLink->OnActiveChange = [this](TFieldDataLink*) { DataChange(); };
}

TDataSource* TDBFieldLink::DataSource() const { return FDataLink->DataSource(); }
void TDBFieldLink::SetDataSource(TDataSource* source) {
  FDataLink->SetDataSource(source);
  DataChange();
}
QString TDBFieldLink::DataField() const { return FDataLink->FieldName(); }
void TDBFieldLink::SetDataField(const QString& name) {
  FDataLink->SetFieldName(name);
  DataChange();
}
TField* TDBFieldLink::Field() const { return FDataLink->Field(); }

TDBCheckBox::TDBCheckBox(QObject* owner) : TCheckBox(owner) { Wire(); }
void TDBCheckBox::DataChange() {
  const TField* field = Field();
  setChecked(field && !field->IsNull() && field->AsInteger() != 0);
}

TDBMemo::TDBMemo(QObject* owner) : TMemo(owner) { Wire(); }
void TDBMemo::DataChange() {
  const TField* field = Field();
  setPlainText(field ? field->AsString() : QString());
}

TDBImage::TDBImage(QObject* owner) : TWinControl<QLabel>(owner) {
  Wire();
  setFrameShape(QFrame::StyledPanel);
  setAlignment(Qt::AlignCenter);
}
void TDBImage::DataChange() {
  const TField* field = Field();
  QPixmap picture;
  if (field && !field->IsNull()) picture.loadFromData(field->AsString().toLatin1());
  setPixmap(picture);
}

TDBComboBox::TDBComboBox(QObject* owner) : TComboBox(owner) { Wire(); }
void TDBComboBox::DataChange() {
  const TField* field = Field();
  Items().Clear();
  if (field && !field->IsNull()) Items().Add(field->DisplayText());
  SetItemIndex(Items().Count() ? 0 : -1);
}
