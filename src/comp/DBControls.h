#pragma once
// Data-aware controls beside TDBEdit: a check box, a memo, an image and a
// combo box, each showing one field of its data source's active record. The
// layout preview gives each fact cell one of them by the fact's type.
#include <memory>

#include "platform/vcl/StdCtrls.h"

class TDataSource;
class TField;
class TFieldDataLink;

// What the four controls share: the link to their field.
class TDBFieldLink {
 public:
  TDBFieldLink();
  ~TDBFieldLink();
  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* source);
  QString DataField() const;
  void SetDataField(const QString& name);
  TField* Field() const;

 protected:
  // Shows the field's value again.
  virtual void DataChange() = 0;
  TFieldDataLink* DataLink() const { return FDataLink.get(); }
  void Wire();

 private:
  std::unique_ptr<TFieldDataLink> FDataLink;
};

// Checked for a field whose value is not 0.
class TDBCheckBox : public TCheckBox, public TDBFieldLink {
 public:
  explicit TDBCheckBox(QObject* owner = nullptr);

 protected:
  void DataChange() override;
};

class TDBMemo : public TMemo, public TDBFieldLink {
 public:
  explicit TDBMemo(QObject* owner = nullptr);

 protected:
  void DataChange() override;
};

// Shows the field's bytes as a picture; nothing for a value that is none.
class TDBImage : public TWinControl<QLabel>, public TDBFieldLink {
 public:
  explicit TDBImage(QObject* owner = nullptr);

 protected:
  void DataChange() override;
};

// A drop-down list showing the field's text.
class TDBComboBox : public TComboBox, public TDBFieldLink {
 public:
  explicit TDBComboBox(QObject* owner = nullptr);

 protected:
  void DataChange() override;
};
