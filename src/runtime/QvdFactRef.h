#pragma once
// Reference facts: the key of an object of another class, shown through a
// display fact of that object or its display name, typed back into a key
// through the server's lookup. Icon and structure references are the same
// with their own editor kind; icon references answer their picture's index.
#include <QHash>

#include "src/runtime/QvdFact.h"

class TQvdFactDefRef : public TQvdFactDef {
  RTL_CLASS(TQvdFactDefRef)
 public:
  // Stored as a plain reference (11) whatever kind it was built as.
  TQvdFactDefRef(int key, TQvdObjectClass* owner);

  TQvdEditKind EditKind() const override { return TQvdEditKind::ekRef; }
  // A text field for classes shown as text, else the display fact's field.
  TFieldType FieldType() const override;
  quint16 FieldSize() const override;
  std::unique_ptr<TQvdFactVal> CreateFactVal(TQvdBaseObj* owner) override;
  void ReadSelf(TRCacheStream& stream) override;
  void WriteSelf(TRCacheStream& stream) const override;
  int RefClassKey() const override { return FRefClassKey; }

  void SetRefClassKey(int key) { FRefClassKey = key; }
  // The referenced class's container when its key is 1 to 3000.
  TQvdObjectClass* GetRefClass() const;
  // Static cached classes that are not fact-based are edited and shown as text.
  bool IsTextKeyed() const;
  // The display fact, followed through references derived from another (5).
  int EffectiveDisplayFact() const;
  // 1 owner, 2 parent, 3 child: the own class's container learns the fact.
  void SetAssocKind(quint8 kind);
  // The key of the object a text names; one server lookup per text. 0 when none.
  int GetRefKey(const QString& text);
  QString DisplayTextOf(int objKey) const;

  int DisplayFactKey = 0;
  int32_t RefParam = 0;
  quint8 AssocKind = 0;
  bool RefFlag = false;
  int32_t RefInt = 0;

 private:
  int FRefClassKey = 0;
  QHash<QString, int> FKeyLookups;
};

class TQvdFactDefStructRef : public TQvdFactDefRef {
  RTL_CLASS(TQvdFactDefStructRef)
 public:
  using TQvdFactDefRef::TQvdFactDefRef;
  TQvdEditKind EditKind() const override { return TQvdEditKind::ekStructRef; }
};

class TQvdFactDefIconRef : public TQvdFactDefRef {
  RTL_CLASS(TQvdFactDefIconRef)
 public:
  using TQvdFactDefRef::TQvdFactDefRef;
  std::unique_ptr<TQvdFactVal> CreateFactVal(TQvdBaseObj* owner) override;
};

class TQvdFactValRef : public TQvdFactVal {
  RTL_CLASS(TQvdFactValRef)
 public:
  using TQvdFactVal::TQvdFactVal;
  ~TQvdFactValRef() override;

  void SetDataValue(int32_t nInt, const QString& sStr, double dDec) override;
  void GetDataValue(int32_t& nInt, QString& sStr, double& dDec) const override;
  // The definition's display fact key.
  void GetAsStr(QString& text) const override;
  // Only a value without a key can be null.
  bool IsNull() const override;
  void SetNull(bool flag) override;
  int ImageIndex() const override;
  void ReadSelf(TRCacheStream& stream) override;
  void WriteSelf(TRCacheStream& stream) const override;
  QVariant GetData() const override;
  void SetData(const QVariant& data) override;
  int Compare(const TQvdFactVal& other) const override;
  void ValueAsStr(QString& text) const override;
  // Without raiseErrors a refused key shows 41361 once; the value then stops asking.
  TQvdBaseObj* GetRefObj(bool raiseErrors) override;

  void SetRefObj(int key);
  TQvdFactDefRef* RefDef() const;

  int RefKey = 0;
  bool LookupFailed = false;
  TQvdBaseObj* RefObj = nullptr;  // held for the owner: classes that are not cached only
};

class TQvdFactValIconRef : public TQvdFactValRef {
  RTL_CLASS(TQvdFactValIconRef)
 public:
  using TQvdFactValRef::TQvdFactValRef;
  QVariant GetData() const override { return QString::number(RefKey); }
  int Compare(const TQvdFactVal& other) const override;
};
