#pragma once
// The fields of a fact dataset: the platform's field kinds, each knowing the
// fact it shows (TQvdFieldInfo) and answering the data-layer interface. The
// number and date fields refuse text they cannot take with the catalogue's
// messages and keep their old value.
#include <memory>

#include "platform/db/Fields.h"

class TQvdFactDef;
class TQvgCtrlDebugInfoList;
class TQvdFieldInfo;

// What the dataset, the message handler and data-aware controls ask of a
// field. Not counted: a field lives as long as its dataset.
class IQvdField {
 public:
  virtual ~IQvdField() = default;
  virtual int GetFactKey() const = 0;
  // The definition of the fact from the cache of the field's fact dataset;
  // EInvalidCast when the dataset is of another kind.
  virtual TQvdFactDef* GetFactDef() const = 0;
  virtual TQvdFieldInfo* GetFieldInfo() const = 0;
  // The field's dataset tells its controls that this field changed.
  virtual void DataChanged() = 0;
  virtual void NormaliseValue() {}
};

class TQvdFieldInfo {
 public:
  explicit TQvdFieldInfo(TField* field) : Field(field) {}
  // Null without a field, a dataset, or when the dataset is not a fact dataset.
  TQvdFactDef* GetFactDef() const;
  void AddDebugInfo(TQvgCtrlDebugInfoList& list) const;

  int FactKey = 0;
  TField* Field;
};

// The interface of a field; null for a null field or a plain one.
IQvdField* GetFieldIntf(const TField* field);
// The fact information of a field; null for a plain one.
TQvdFieldInfo* GetFieldInfo(const TField* field);

// The definition of a field's fact through its fact dataset's cache;
// EInvalidCast when the dataset is of another kind.
TQvdFactDef* FactDefOfField(const TField* field, int factKey);
// Raises msgNo with the entered text and the field's display name.
[[noreturn]] void RejectFieldText(int msgNo, const QString& text, const TField* field);

// What every data-layer field adds to its platform kind.
template <typename Base>
class TQvdField : public Base, public IQvdField {
 public:
  explicit TQvdField(const QString& name) : Base(name), FInfo(std::make_unique<TQvdFieldInfo>(this)) {}
  int GetFactKey() const override { return FInfo->FactKey; }
  TQvdFactDef* GetFactDef() const override { return FactDefOfField(this, FInfo->FactKey); }
  TQvdFieldInfo* GetFieldInfo() const override { return FInfo.get(); }
  void DataChanged() override {
    if (this->DataSet()) this->DataSet()->DataEvent(deFieldChange, FieldEventInfo(this));
  }

 private:
  std::unique_ptr<TQvdFieldInfo> FInfo;
};

class TQvdStringField : public TQvdField<TStringField> {
  RTL_CLASS(TQvdStringField)
 public:
  using TQvdField::TQvdField;
};

// Empty text clears; anything but a whole number gives 41547.
class TQvdIntegerField : public TQvdField<TIntegerField> {
  RTL_CLASS(TQvdIntegerField)
 public:
  using TQvdField::TQvdField;

 protected:
  void SetAsStringImpl(const QString& text) override;
};

// Shows the client's true and false texts when it has them.
class TQvdBooleanField : public TQvdField<TBooleanField> {
  RTL_CLASS(TQvdBooleanField)
 public:
  explicit TQvdBooleanField(const QString& name);
  // "true text;false text".
  QString DisplayValues;

 protected:
  QString GetText(bool displayText) const override;
};

// Empty text clears; a number in another decimal form gives 41548.
class TQvdFloatField : public TQvdField<TFloatField> {
  RTL_CLASS(TQvdFloatField)
 public:
  using TQvdField::TQvdField;

 protected:
  void SetAsStringImpl(const QString& text) override;
};

class TQvdCurrencyField : public TQvdField<TCurrencyField> {
  RTL_CLASS(TQvdCurrencyField)
 public:
  using TQvdField::TQvdField;
  // Rounds to the currency decimals, halves away from zero.
  void NormaliseValue() override;

 protected:
  void SetAsStringImpl(const QString& text) override;
};

// A date before 1 January 1900 gives 40882 and keeps the old value; text
// that is no date gives 40419.
class TQvdDateTimeField : public TQvdField<TDateTimeField> {
  RTL_CLASS(TQvdDateTimeField)
 public:
  using TQvdField::TQvdField;

 protected:
  void SetAsStringImpl(const QString& text) override;
};

class TQvdBlobField : public TQvdField<TBlobField> {
  RTL_CLASS(TQvdBlobField)
 public:
  using TQvdField::TQvdField;
};

// Shown on one line: line breaks become blanks.
class TQvdMemoField : public TQvdField<TMemoField> {
  RTL_CLASS(TQvdMemoField)
 public:
  using TQvdField::TQvdField;

 protected:
  QString GetText(bool displayText) const override;
};

class TQvdGraphicField : public TQvdField<TGraphicField> {
  RTL_CLASS(TQvdGraphicField)
 public:
  using TQvdField::TQvdField;
  // A picture that cannot be read is reported (40873, naming the fact and
  // the object), not raised: a picture control keeps drawing the rest.
  void AssignTo(QImage& picture) const override;
};

// The currency decimals NormaliseValue rounds to.
constexpr int QvdCurrencyDecimals = 2;
