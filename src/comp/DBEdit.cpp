#include "src/comp/DBEdit.h"

#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"

TDBEdit::TDBEdit(QObject* owner) : TEdit(owner), FDataLink(std::make_unique<TFieldDataLink>()) {
  FDataLink->OnDataChange = [this](TFieldDataLink*) { DataChange(); };
  FDataLink->OnEditingChange = [this](TFieldDataLink*) { UpdateEditable(); };
  FDataLink->OnActiveChange = [this](TFieldDataLink*) { DataChange(); };
  FDataLink->OnUpdateData = [this](TFieldDataLink* link) { link->Field()->SetAsString(text()); };
  connect(this, &QLineEdit::textEdited, this, [this] { FDataLink->Modified(); });
  UpdateEditable();
}

TDBEdit::~TDBEdit() {
  FDataLink->OnDataChange = nullptr;
  FDataLink->OnEditingChange = nullptr;
  FDataLink->OnActiveChange = nullptr;
  FDataLink->OnUpdateData = nullptr;
}

TDataSource* TDBEdit::DataSource() const { return FDataLink->DataSource(); }
void TDBEdit::SetDataSource(TDataSource* source) {
  FDataLink->SetDataSource(source);
  DataChange();
}
QString TDBEdit::DataField() const { return FDataLink->FieldName(); }
void TDBEdit::SetDataField(const QString& name) {
  FDataLink->SetFieldName(name);
  DataChange();
}
TField* TDBEdit::Field() const { return FDataLink->Field(); }
bool TDBEdit::ReadOnly() const { return FDataLink->ReadOnly(); }

void TDBEdit::SetReadOnly(bool value) {
  FDataLink->SetReadOnly(value);
  UpdateEditable();
}

void TDBEdit::DataChange() {
  const TField* field = FDataLink->Field();
  // The same text set again would drop the selection being typed over.
  if (const QString shown = field ? field->DisplayText() : QString(); shown != text()) setText(shown);
  UpdateEditable();
}

// Without a field that may change, the text cannot be typed over.
void TDBEdit::UpdateEditable() { QLineEdit::setReadOnly(!FDataLink->CanModify()); }

// The first key that changes the text starts editing, before the change
// (the state change shows the record again); when the dataset refuses, the
// key is dropped.
void TDBEdit::keyPressEvent(QKeyEvent* event) {
  const bool changes = (!event->text().isEmpty() && event->text().at(0).isPrint()) ||
                       event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete ||
                       event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut);
  if (changes && !isReadOnly()) {
    try {
      if (!FDataLink->Edit()) return;
    } catch (...) {
      vcl::HandleException(std::current_exception());
      return;
    }
  }
  TEdit::keyPressEvent(event);
}

// Leaving writes the text into the field; a text the field refuses is shown
// again as the field has it, and the error goes to the handler.
void TDBEdit::DoExit() {
  try {
    FDataLink->UpdateRecord();
  } catch (...) {
    DataChange();
    vcl::HandleException(std::current_exception());
  }
  TEdit::DoExit();
}
