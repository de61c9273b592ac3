#pragma once
// The scalar fact types: text (also keyword and expression), boolean,
// integer, indicator, decimal with percent and currency, date-time and
// period. Each definition says how its dataset field looks and which typed
// texts it takes; each value keeps its data in its own form and converts it
// between the server triple, the dataset field value, the cache stream and
// display text.
#include "src/runtime/QvdFact.h"

// The client-wide display texts of true and false; nothing assigns them, so
// a boolean value shows the empty text unless a client does.
extern QString BoolTrueText;
extern QString BoolFalseText;

// ---- text, keyword, expression ----------------------------------------------

class TQvdFactDefStr : public TQvdFactDef {
  RTL_CLASS(TQvdFactDefStr)
 public:
  // type 3 (text), 12 (keyword, 256) or 13 (expression, 1024).
  TQvdFactDefStr(int key, TQvdObjectClass* owner, quint8 type = 3, quint16 maxLength = 0);
  TQvdEditKind EditKind() const override { return TQvdEditKind::ekText; }
  TFieldType FieldType() const override { return TFieldType::String; }
  quint16 FieldSize() const override { return MaxLength; }
  std::unique_ptr<TQvdFactVal> CreateFactVal(TQvdBaseObj* owner) override;
  void ReadSelf(TRCacheStream& stream) override;
  void WriteSelf(TRCacheStream& stream) const override;

  quint16 MaxLength = 0;
};

class TQvdFactValStr : public TQvdFactVal {
  RTL_CLASS(TQvdFactValStr)
 public:
  using TQvdFactVal::TQvdFactVal;
  void SetDataValue(int32_t nInt, const QString& sStr, double dDec) override;
  void GetDataValue(int32_t& nInt, QString& sStr, double& dDec) const override;
  void ReadSelf(TRCacheStream& stream) override;
  void WriteSelf(TRCacheStream& stream) const override;
  // The empty text for a null value; never longer than the field.
  QVariant GetData() const override;
  void SetData(const QVariant& data) override;
  int Compare(const TQvdFactVal& other) const override;

  QString Text;
};

// ---- boolean ----------------------------------------------------------------

class TQvdFactDefBool : public TQvdFactDef {
  RTL_CLASS(TQvdFactDefBool)
 public:
  TQvdFactDefBool(int key, TQvdObjectClass* owner);
  TQvdEditKind EditKind() const override { return TQvdEditKind::ekBool; }
  TFieldType FieldType() const override { return TFieldType::Boolean; }
  quint16 FieldSize() const override { return 2; }
  std::unique_ptr<TQvdFactVal> CreateFactVal(TQvdBaseObj* owner) override;
  void ReadSelf(TRCacheStream& stream) override;
  void WriteSelf(TRCacheStream& stream) const override;
  // Exactly "0" or "1".
  bool IsValidStr(const QString& text) const override;
};

class TQvdFactValBool : public TQvdFactVal {
  RTL_CLASS(TQvdFactValBool)
 public:
  using TQvdFactVal::TQvdFactVal;
  void SetDataValue(int32_t nInt, const QString& sStr, double dDec) override;
  void GetDataValue(int32_t& nInt, QString& sStr, double& dDec) const override;
  void ReadSelf(TRCacheStream& stream) override;
  void WriteSelf(TRCacheStream& stream) const override;
  QVariant GetData() const override;
  void SetData(const QVariant& data) override;
  int Compare(const TQvdFactVal& other) const override;
  void ValueAsStr(QString& text) const override;

  // 0 false, -1 true.
  quint16 Value = 0;
};

// ---- integer and indicator ----------------------------------------------------

class TQvdFactDefInt : public TQvdFactDef {
  RTL_CLASS(TQvdFactDefInt)
 public:
  TQvdFactDefInt(int key, TQvdObjectClass* owner);
  TQvdEditKind EditKind() const override { return TQvdEditKind::ekText; }
  TFieldType FieldType() const override { return TFieldType::Integer; }
  quint16 FieldSize() const override { return 4; }
  std::unique_ptr<TQvdFactVal> CreateFactVal(TQvdBaseObj* owner) override;
  bool IsValidStr(const QString& text) const override;
};

class TQvdFactValInt : public TQvdFactVal {
  RTL_CLASS(TQvdFactValInt)
 public:
  using TQvdFactVal::TQvdFactVal;
  void SetDataValue(int32_t nInt, const QString& sStr, double dDec) override;
  void GetDataValue(int32_t& nInt, QString& sStr, double& dDec) const override;
  void ReadSelf(TRCacheStream& stream) override;
  void WriteSelf(TRCacheStream& stream) const override;
  QVariant GetData() const override;
  void SetData(const QVariant& data) override;
  // Own minus the other's integer, wrapping as 32 bits do.
  int Compare(const TQvdFactVal& other) const override;

  int32_t Value = 0;
};

// Two server integers travel with an indicator; the fact model leaves them alone.
class TQvdFactDefIndicator : public TQvdFactDef {
  RTL_CLASS(TQvdFactDefIndicator)
 public:
  TQvdFactDefIndicator(int key, TQvdObjectClass* owner);
  TQvdEditKind EditKind() const override { return TQvdEditKind::ekIndicator; }
  TFieldType FieldType() const override { return TFieldType::Integer; }
  std::unique_ptr<TQvdFactVal> CreateFactVal(TQvdBaseObj* owner) override;
  void ReadSelf(TRCacheStream& stream) override;
  void WriteSelf(TRCacheStream& stream) const override;

  quint16 IndicatorParam1 = 0;
  int32_t IndicatorParam2 = 0;
};

class TQvdFactValIndicator : public TQvdFactValInt {
  RTL_CLASS(TQvdFactValIndicator)
 public:
  using TQvdFactValInt::TQvdFactValInt;
};

// ---- decimal, percent, currency -------------------------------------------------

class TQvdFactDefDec : public TQvdFactDef {
  RTL_CLASS(TQvdFactDefDec)
 public:
  TQvdFactDefDec(int key, TQvdObjectClass* owner, quint8 type = 6);
  TQvdEditKind EditKind() const override { return TQvdEditKind::ekText; }
  TFieldType FieldType() const override { return TFieldType::Float; }
  quint16 FieldSize() const override { return 8; }
  std::unique_ptr<TQvdFactVal> CreateFactVal(TQvdBaseObj* owner) override;
  void ReadSelf(TRCacheStream& stream) override;
  void WriteSelf(TRCacheStream& stream) const override;
  bool IsValidStr(const QString& text) const override;
  virtual void SetDisplayFormat(const QString& format);
  // A field of the fact shows the display format.
  void InitField(TField* field) override;
  // The format a field of the fact edits with: the display format's digits, "#" and ".".
  virtual QString EditFormat() const { return NumericEditFormat(DisplayFormat); }

  QString DisplayFormat;
};

// An empty display format gives "#0.##%", and "#.##" as edit mask when none is set.
class TQvdFactDefPercent : public TQvdFactDefDec {
  RTL_CLASS(TQvdFactDefPercent)
 public:
  TQvdFactDefPercent(int key, TQvdObjectClass* owner) : TQvdFactDefDec(key, owner, 7) {}
  void SetDisplayFormat(const QString& format) override;
  QString EditFormat() const override { return EditMask; }
};

class TQvdFactDefCurrency : public TQvdFactDefDec {
  RTL_CLASS(TQvdFactDefCurrency)
 public:
  TQvdFactDefCurrency(int key, TQvdObjectClass* owner) : TQvdFactDefDec(key, owner, 8) {}
  TFieldType FieldType() const override { return TFieldType::Currency; }
  // "0." and one "0" per currency decimal place.
  QString EditFormat() const override;
  QString FieldDisplayFormat() const;
  void InitField(TField* field) override;
};

class TQvdFactValDec : public TQvdFactVal {
  RTL_CLASS(TQvdFactValDec)
 public:
  using TQvdFactVal::TQvdFactVal;
  void SetDataValue(int32_t nInt, const QString& sStr, double dDec) override;
  void GetDataValue(int32_t& nInt, QString& sStr, double& dDec) const override;
  void ReadSelf(TRCacheStream& stream) override;
  void WriteSelf(TRCacheStream& stream) const override;
  QVariant GetData() const override;
  void SetData(const QVariant& data) override;
  int Compare(const TQvdFactVal& other) const override;

  double Value = 0;
};

// ---- date-time -------------------------------------------------------------------

class TQvdFactDefStamp : public TQvdFactDef {
  RTL_CLASS(TQvdFactDefStamp)
 public:
  TQvdFactDefStamp(int key, TQvdObjectClass* owner);
  TQvdEditKind EditKind() const override { return TQvdEditKind::ekDateTime; }
  TFieldType FieldType() const override { return TFieldType::DateTime; }
  quint16 FieldSize() const override { return 8; }
  std::unique_ptr<TQvdFactVal> CreateFactVal(TQvdBaseObj* owner) override;
  void ReadSelf(TRCacheStream& stream) override;
  void WriteSelf(TRCacheStream& stream) const override;
  bool IsValidStr(const QString& text) const override;
  // Cut to 255 characters.
  void SetDisplayFormat(const QString& format);
  // A field of the fact shows the display format.
  void InitField(TField* field) override;

  QString DisplayFormat;
};

// A date-time of 0 is null.
class TQvdFactValStamp : public TQvdFactVal {
  RTL_CLASS(TQvdFactValStamp)
 public:
  using TQvdFactVal::TQvdFactVal;
  void SetDataValue(int32_t nInt, const QString& sStr, double dDec) override;
  void GetDataValue(int32_t& nInt, QString& sStr, double& dDec) const override;
  void ReadSelf(TRCacheStream& stream) override;
  void WriteSelf(TRCacheStream& stream) const override;
  // A local date-time to the millisecond.
  QVariant GetData() const override;
  void SetData(const QVariant& data) override;
  int Compare(const TQvdFactVal& other) const override;
  void ValueAsStr(QString& text) const override;

  TDateTime Value = 0;
};

// ---- period ------------------------------------------------------------------------

class TQvdFactDefPeriod : public TQvdFactDef {
  RTL_CLASS(TQvdFactDefPeriod)
 public:
  TQvdFactDefPeriod(int key, TQvdObjectClass* owner);
  TQvdEditKind EditKind() const override { return TQvdEditKind::ekText; }
  TFieldType FieldType() const override { return TFieldType::String; }
  quint16 FieldSize() const override { return 30; }
  std::unique_ptr<TQvdFactVal> CreateFactVal(TQvdBaseObj* owner) override;
  bool IsValidStr(const QString& text) const override;
  // What a field of the fact lets the user type: blanks, digits, d, h, m, w.
  static bool IsValidChar(QChar c);
};

// Days; shown as a period text even when null (a null period held at 0 shows "0d").
class TQvdFactValPeriod : public TQvdFactVal {
  RTL_CLASS(TQvdFactValPeriod)
 public:
  using TQvdFactVal::TQvdFactVal;
  void SetDataValue(int32_t nInt, const QString& sStr, double dDec) override;
  void GetDataValue(int32_t& nInt, QString& sStr, double& dDec) const override;
  void GetAsStr(QString& text) const override;
  void ValueAsStr(QString& text) const override;
  void ReadSelf(TRCacheStream& stream) override;
  void WriteSelf(TRCacheStream& stream) const override;
  QVariant GetData() const override;
  // Text that is no period raises EQvgInvalidPeriod and changes nothing.
  void SetData(const QVariant& data) override;
  int Compare(const TQvdFactVal& other) const override;

  double Value = 0;
};

// -1, 0 or 1 as a against b.
int CompareDoubles(double a, double b);
