#pragma once
// The data-aware edit: shows one field of its data source's active record
// and writes the typed text back into it when the focus leaves. Typing puts
// the dataset into edit state (when the data source allows it); a control
// without a field, or whose field cannot be modified, takes no typing.
#include <memory>

#include "platform/vcl/StdCtrls.h"

class TDataSource;
class TField;
class TFieldDataLink;

class TDBEdit : public TEdit {
 public:
  explicit TDBEdit(QObject* owner = nullptr);
  ~TDBEdit() override;

  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* source);
  QString DataField() const;
  void SetDataField(const QString& name);
  // The field shown, or null.
  TField* Field() const;
  // The control's own read-only flag (the field's is apart from it).
  bool ReadOnly() const;
  void SetReadOnly(bool value);

  void DoExit() override;

 protected:
  TFieldDataLink* DataLink() const { return FDataLink.get(); }
  // Shows the field's text again.
  virtual void DataChange();
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void UpdateEditable();
  std::unique_ptr<TFieldDataLink> FDataLink;
};
