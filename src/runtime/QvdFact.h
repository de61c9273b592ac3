#pragma once
// The fact model's bases: the definition of one fact of one class, and the
// value of one fact of one object with its server state word.
#include <QString>
#include <QVariant>
#include <cstdint>

#include "platform/db/DataSet.h"
#include "src/runtime/QvdObjects.h"

class TField;
class TQvcRPC_ObjGetRefSubset;
class TQvgCtrlDebugInfoList;

// The one-byte fact type; 0 to 14 are the server's codes, 16 to 18 are derived.
enum class TQvdFactType : quint8 {
  ftError = 0, ftBool, ftInt, ftStr, ftMemo, ftImage, ftDec, ftPercent, ftCurrency, ftStamp, ftPeriod, ftRef,
  ftKeyword, ftExpr, ftBinRef, ftNUM_ELTS, ftIcon, ftStructRef, ftIndicator
};

// The kind of editor a client offers for a fact.
enum class TQvdEditKind : quint8 {
  ekNone, ekRefSubset, ekBool, ekText, ekImage, ekIndicator, ekMemo, ekRef, ekStructRef, ekDateTime
};

// Bits of a value's state word, as the server sends it.
namespace qvd {
constexpr quint16 vsReadOnly = 0x0001, vsNullLocked = 0x0010, vsFlagged = 0x0020, vsNull = 0x0100,
                  vsWithheld = 0x0200, vsNoMaskA = 0x0400, vsNoMaskB = 0x0800, vsHidden = 0x1000,
                  vsUnknown = 0x2000;
constexpr quint16 NewValueState = vsUnknown | vsNull;
constexpr int PasswordFact = 428;  // editable even when the server marks it read-only
}  // namespace qvd

class TQvdFactDef : public TQvdStructObj {
  RTL_CLASS(TQvdFactDef)
 public:
  // owner: the fact-definition container (class 2) of a cache.
  TQvdFactDef(int key, TQvdObjectClass* owner);
  ~TQvdFactDef() override;

  void ReadSelf(TRCacheStream& stream) override;
  void WriteSelf(TRCacheStream& stream) const override;

  virtual TQvdEditKind EditKind() const { return TQvdEditKind::ekNone; }
  virtual TFieldType FieldType() const = 0;
  virtual quint16 FieldSize() const { return 0; }
  virtual bool SkipInRequests() const { return false; }
  virtual std::unique_ptr<TQvdFactVal> CreateFactVal(TQvdBaseObj* owner) = 0;
  virtual void InitField(TField*) {}
  virtual bool IsValidStr(const QString&) const { return true; }
  // The class a reference fact leads to; 0 for the other types.
  virtual int RefClassKey() const { return 0; }

  // Joins the fact list of the class's container when the cache has a fact-based one.
  void SetClassKey(int key);
  int ClassKey() const { return FClassKey; }
  TQvdCache* Cache() const;
  QString GetFieldName() const;
  int GetFieldDefSize() const;
  static QString NumericEditFormat(const QString& format);
  void AddDebugInfo(TQvgCtrlDebugInfoList& list) const;
  TQvdFactType Type() const { return static_cast<TQvdFactType>(FactType); }

  quint16 Usage = 0;
  quint8 FactType = 0;
  bool RecordFirstChange = false;
  quint8 DerivationType = 0;
  int32_t FactFlags = 0;
  int32_t FactParam = 0;
  QString EditMask;
  int32_t FactOptions = 0;
  bool RecordEveryChange = false;

 private:
  void LeaveClassList();
  int FClassKey = 0;
};

class TQvdFactVal : public TObject {
  RTL_CLASS(TQvdFactVal)
 public:
  TQvdFactVal(TQvdFactDef* definition, TQvdBaseObj* owner);
  ~TQvdFactVal() override = default;
  TQvdFactVal(const TQvdFactVal&) = delete;
  TQvdFactVal& operator=(const TQvdFactVal&) = delete;

  virtual void SetDataValue(int32_t nInt, const QString& sStr, double dDec) = 0;
  virtual void GetDataValue(int32_t& nInt, QString& sStr, double& dDec) const;
  virtual void GetAsStr(QString& text) const;
  virtual bool IsUnknown() const { return State & qvd::vsUnknown; }
  virtual void SetUnknown(bool flag);
  virtual bool IsNull() const { return State & (qvd::vsWithheld | qvd::vsNull); }
  virtual void SetNull(bool flag);
  virtual int ImageIndex() const { return -1; }
  virtual bool IsEditable() const;
  virtual void ReadSelf(TRCacheStream& stream);
  virtual void WriteSelf(TRCacheStream& stream) const;
  // The value as a dataset field holds it.
  virtual QVariant GetData() const = 0;
  virtual void SetData(const QVariant& data) = 0;
  virtual int Compare(const TQvdFactVal& other) const = 0;
  virtual void ValueAsStr(QString& text) const;
  // The object a reference value leads to; null for the other types.
  virtual TQvdBaseObj* GetRefObj(bool /*raiseErrors*/) { return nullptr; }
  // A reference-subset value takes its members from a batch (number item keys
  // from first), or loads them itself.
  virtual void ApplyRefSubset(const TQvcRPC_ObjGetRefSubset& /*request*/, int /*first*/, int /*number*/) {}
  virtual void LoadSubset(TDateTime /*effDate*/) {}

  TQvdFactDef* GetFactDef() const;
  // Server data in: the state word, then the triple unless null or withheld.
  void SetValue(quint16 nState, int32_t nInt, const QString& sStr, double dDec);
  void GetValue(int32_t& nInt, QString& sStr, double& dDec) const;
  int32_t ValueAsInt() const;
  double ValueAsDec() const;
  QString AsStr() const {
    QString s;
    ValueAsStr(s);
    return s;
  }
  bool IsWithheld() const { return State & qvd::vsWithheld; }
  bool IsNullLocked() const { return State & qvd::vsNullLocked; }
  bool IsFlagged() const { return State & qvd::vsFlagged; }
  bool HasNoMaskA() const { return State & qvd::vsNoMaskA; }
  bool HasNoMaskB() const { return State & qvd::vsNoMaskB; }
  bool TestState(quint16 mask, quint16 expected) const { return (State & mask) == expected; }

  int FactKey;
  quint16 State = qvd::NewValueState;
  TDateTime EffectiveDate = 0;
  TQvdCache* Cache;
  TQvdBaseObj* Owner;
  bool Modified = false;
  // The value as it stood before an edit first changed it, which a cancel of
  // the edit puts back (the cache object is shared, nothing was sent).
  void KeepOld();
  void RestoreOld();

 private:
  quint8 StoredType() const;
  quint16 FOldState = qvd::NewValueState;
  int32_t FOldInt = 0;
  QString FOldStr;
  double FOldDec = 0;
};
