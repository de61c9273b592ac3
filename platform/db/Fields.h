#pragma once
// Fields: one column of a dataset, read and written at the active record.
// A null value is an invalid QVariant. Text that does not convert raises
// EConvertError and leaves the value as it was.
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>

#include "platform/db/DataSet.h"

class QImage;

class TField : public TObject {
  RTL_CLASS(TField)
 public:
  TField(const QString& fieldName, TFieldType dataType);
  ~TField() override;

  const QString& FieldName() const { return FFieldName; }
  TFieldType DataType() const { return FDataType; }
  TDataSet* DataSet() const { return FDataSet; }
  int Index() const { return FIndex; }

  bool ReadOnly() const { return FReadOnly; }
  // Changing it refreshes the controls (a layout change of the dataset).
  void SetReadOnly(bool value);
  bool Required = false;
  bool Visible = true;
  QString DisplayLabel() const { return FDisplayLabel.isEmpty() ? FFieldName : FDisplayLabel; }
  void SetDisplayLabel(const QString& value) { FDisplayLabel = value; }

  QVariant Value() const;
  void SetValue(const QVariant& value);
  bool IsNull() const { return Value().isNull(); }
  void Clear() { SetData(QVariant()); }

  QString AsString() const { return GetAsString(); }
  void SetAsString(const QString& value) { SetAsStringImpl(value); }
  int AsInteger() const { return GetAsInteger(); }
  void SetAsInteger(int value) { SetAsIntegerImpl(value); }
  double AsFloat() const { return GetAsFloat(); }
  void SetAsFloat(double value) { SetAsFloatImpl(value); }
  // The text a control shows.
  QString DisplayText() const { return GetText(true); }
  // Text the user entered: OnSetText when set (it decides what the field
  // takes), else as AsString.
  void SetText(const QString& value);
  // The value into a picture (a picture control's load): the bytes of a
  // graphic or blob field read as a picture file, null as an empty picture.
  // EConvertError for bytes that are no picture and for any other kind of
  // field; the picture stays as it was.
  virtual void AssignTo(QImage& picture) const;

  // The field's own name among its owner's parts ("Field500"), apart from
  // the FieldName that controls and look-ups use.
  QString Name;
  // Free for the dataset class or the owner (a key the field stands for, say).
  int Tag = 0;
  // What an editor lets the user type (the mask syntax of the masked edits);
  // empty for free text.
  QString EditMask;
  // How numeric and date-time fields show their value (rtl::FormatFloat,
  // rtl::FormatDateTime); empty for the user's default form.
  QString DisplayFormat;
  std::function<void(TField*, const QString&)> OnSetText;
  std::function<void(TField*)> OnChange;
  std::function<void(TField*)> OnValidate;  // may raise to refuse the value

 protected:
  virtual QString GetAsString() const;
  virtual void SetAsStringImpl(const QString& value);
  virtual int GetAsInteger() const;
  virtual void SetAsIntegerImpl(int value);
  virtual double GetAsFloat() const;
  virtual void SetAsFloatImpl(double value);
  virtual QString GetText(bool displayText) const { Q_UNUSED(displayText); return GetAsString(); }
  // The value in the field's own type, or raises EConvertError.
  virtual QVariant Convert(const QVariant& value) const = 0;

  QVariant Data() const;
  void SetData(const QVariant& value);
  // Refuses text as no value of the kind `what`, saying the form the field takes (form, or the kind's own).
  [[noreturn]] void ConvertError(const QString& text, const char* what, const QString& form = QString()) const;

 private:
  friend class TDataSet;
  QString FFieldName;
  QString FDisplayLabel;
  TFieldType FDataType;
  bool FReadOnly = false;
  TDataSet* FDataSet = nullptr;
  int FIndex = -1;
};

class TStringField : public TField {
  RTL_CLASS(TStringField)
 public:
  explicit TStringField(const QString& name) : TField(name, TFieldType::String) {}

  // The most characters the field takes (0: any number); a longer text raises EConvertError.
  int Size = 0;

 protected:
  TStringField(const QString& name, TFieldType type) : TField(name, type) {}

 protected:
  QString GetAsString() const override { return Data().toString(); }
  void SetAsStringImpl(const QString& value) override { SetData(Convert(value)); }
  int GetAsInteger() const override;
  double GetAsFloat() const override;
  QVariant Convert(const QVariant& value) const override;
};

class TIntegerField : public TField {
  RTL_CLASS(TIntegerField)
 public:
  explicit TIntegerField(const QString& name) : TField(name, TFieldType::Integer) {}

 protected:
  QString GetAsString() const override;
  QString GetText(bool displayText) const override;
  void SetAsStringImpl(const QString& value) override;  // empty text clears
  int GetAsInteger() const override { return Data().toInt(); }
  void SetAsIntegerImpl(int value) override { SetData(value); }
  double GetAsFloat() const override { return Data().toInt(); }
  QVariant Convert(const QVariant& value) const override;
};

class TFloatField : public TField {
  RTL_CLASS(TFloatField)
 public:
  explicit TFloatField(const QString& name) : TField(name, TFieldType::Float) {}

 protected:
  TFloatField(const QString& name, TFieldType type) : TField(name, type) {}

 protected:
  QString GetAsString() const override;
  QString GetText(bool displayText) const override;
  void SetAsStringImpl(const QString& value) override;  // empty text clears; the user's locale
  int GetAsInteger() const override;
  double GetAsFloat() const override { return Data().toDouble(); }
  void SetAsFloatImpl(double value) override { SetData(Convert(value)); }
  QVariant Convert(const QVariant& value) const override;
};

// True or False; the text is "True" or "False", and takes those (any case) or 1 and 0.
class TBooleanField : public TField {
  RTL_CLASS(TBooleanField)
 public:
  explicit TBooleanField(const QString& name) : TField(name, TFieldType::Boolean) {}

 protected:
  QString GetAsString() const override;
  void SetAsStringImpl(const QString& value) override;  // empty text clears
  int GetAsInteger() const override { return Data().toBool() ? 1 : 0; }
  QVariant Convert(const QVariant& value) const override;
};

// A moment as a QDateTime (local time), shown and entered in the user's short format.
class TDateTimeField : public TField {
  RTL_CLASS(TDateTimeField)
 public:
  explicit TDateTimeField(const QString& name) : TField(name, TFieldType::DateTime) {}

 protected:
  QString GetAsString() const override;
  // A value as GetAsString shows it (so a refusal's example is in the form the cell shows).
  virtual QString ShownText(const QDateTime& value) const;
  QString GetText(bool displayText) const override;
  void SetAsStringImpl(const QString& value) override;  // empty text clears; also ISO text
  double GetAsFloat() const override;                   // TDateTime
  void SetAsFloatImpl(double value) override;
  QVariant Convert(const QVariant& value) const override;
};

// A float shown as money: two decimals in the user's locale.
class TCurrencyField : public TFloatField {
  RTL_CLASS(TCurrencyField)
 public:
  explicit TCurrencyField(const QString& name) : TFloatField(name, TFieldType::Currency) {}

 protected:
  QString GetText(bool displayText) const override;
};

// Long text; read and written as a string.
class TMemoField : public TStringField {
  RTL_CLASS(TMemoField)
 public:
  explicit TMemoField(const QString& name) : TStringField(name, TFieldType::Memo) {}
};

// A picture's bytes (a QByteArray); a control shows "(Graphic)" for one, nothing without.
class TGraphicField : public TField {
  RTL_CLASS(TGraphicField)
 public:
  explicit TGraphicField(const QString& name) : TField(name, TFieldType::Graphic) {}

 protected:
  QString GetText(bool displayText) const override;
  QVariant Convert(const QVariant& value) const override;
};

// Bytes (a QByteArray) of any kind; read and written whole or through the
// dataset's blob stream.
class TBlobField : public TField {
  RTL_CLASS(TBlobField)
 public:
  explicit TBlobField(const QString& name) : TField(name, TFieldType::Blob) {}
  // A stream over the bytes of the active record; the caller owns it.
  std::unique_ptr<QIODevice> CreateBlobStream(QIODevice::OpenMode mode);

 protected:
  TBlobField(const QString& name, TFieldType type) : TField(name, type) {}
  QString GetText(bool displayText) const override;
  QVariant Convert(const QVariant& value) const override { return value.toByteArray(); }
};
