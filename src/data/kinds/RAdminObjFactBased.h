#pragma once
// An object of a fact-based class: one value per fact that has been touched.
// A value is made on first touch as not loaded; reading one that is not
// loaded loads the whole object (the names' facts excepted); changing one
// first loads, locks and, where the list asks, takes the modal copy.
#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include "src/data/ALIntegerList.h"
#include "src/data/RAdminObjList.h"
#include "src/data/RAdminObject.h"
#include "src/data/kinds/RAdminObjFact.h"

class TRBlob;
class TRAdminObj_FactBased;

// A date-time value in a field buffer: milliseconds since 1 January 0001
// (the time-stamp form), from and to days since 30 December 1899.
double ToTimeStampMs(double dateTime);
double FromTimeStampMs(double ms);

// What a fact-based object needs of the list that owns it.
class IRFactBasedList {
 public:
  virtual ~IRFactBasedList() = default;
  virtual TRAdminObjList& ObjList() = 0;
  // Name, last update, display name, security group and obsolete date: loaded with the names.
  virtual bool IsNameOnlyFact(int factKey) const = 0;
  // The list was filled from search data.
  virtual bool FromSearch() const = 0;
  // The definition of a fact of the class, or null.
  virtual TRAdminObj_Fact* FactDefByKey(int factKey) const = 0;
};

class TRAdminFactVal : public TObject {
  // The two subsets whose keys also come from a stored search.
  void RunSubsetSearch();

  RTL_CLASS(TRAdminFactVal)
 public:
  static constexpr int StateLookup = 1, StateNull = 256, StateNotLoaded = 8192;
  static constexpr int DerivationLookup = 5;

  TRAdminFactVal(TRAdminObj_Fact* factDef, TRAdminObj_FactBased* owner);
  ~TRAdminFactVal() override;

  // False when the object could not be locked: the change must not go ahead.
  bool PrepareToModify();
  // False when the change was refused (see PrepareToModify).
  bool SetValue(int intVal, const QString& text, double decVal, int flags);
  int GetValue(int& intVal, QString& text, double& decVal);
  void SetNull(bool flag);
  bool IsNull() const { return State & StateNull; }
  bool IsUnknown() const { return State & StateNotLoaded; }
  bool IsLookupFact() const { return FactDef->Derivation == DerivationLookup; }
  int FactKey() const { return FactDef->Key(); }
  int FactType() const { return FactDef->FactType; }
  void CopyFrom(TRAdminFactVal& source);
  int Compare(TRAdminFactVal& other, bool ascending);
  // Reading loads the owner in full first, unless a rule says otherwise.
  void AutoLoad(bool checkFromSearch);

  // Raw field buffers of the data manager, laid out by data type; a null
  // buffer reads nothing and sets the value null.
  void GetData(QByteArray* buffer);
  void SetData(const QByteArray* buffer);

  // Reference-subset keys (data type 14).
  void LoadBinRefKeys();
  void GetBinRefKeys(QList<int>* keys);
  void AddBinRefKey(int key);
  void DeleteBinRefKey(int key);
  void ClearBinRefKeys();

  int IntVal = 0;
  QString StrVal;
  double DecVal = 0;
  TRAdminObj_Fact* const FactDef;
  TRAdminObj_FactBased* const Owner;
  std::unique_ptr<TRBlob> Blob;
  int State;
  const bool HasBlob;
  bool KeysLoaded = false;
  std::unique_ptr<TALIntegerList> SubsetKeys;
};

class TRAdminObj_FactBased : public TRAdminObject {
  RTL_CLASS(TRAdminObj_FactBased)
 public:
  TRAdminObj_FactBased(int key, int classKey, bool created, IRFactBasedList* adminList);
  ~TRAdminObj_FactBased() override;

  void Cancel() override;
  void Assign(const TRAdminObject& source) override;
  // Every fact held (read or written) by its key; a reference subset's keys as a child set.
  void OwnValues(TRValueVisitor& v) override;

  int AddFactVal(std::unique_ptr<TRAdminFactVal> value);
  TRAdminFactVal* GetFactVal(TRAdminObj_Fact* factDef);
  TRAdminFactVal* GetFactValByKey(int factKey) const;
  TRAdminFactVal* CreateFactVal(int factKey);
  int GetFactValCount() const { return FactVals.Count(); }
  bool NameOnlyFact(int factKey) const { return AdminList && AdminList->IsNameOnlyFact(factKey); }
  void GetFull();
  int GetVal(TRAdminObj_Fact* factDef, int& intVal, QString& text, double& decVal);
  bool SetVal(TRAdminObj_Fact* factDef, int intVal, const QString& text, double decVal, int flags);
  // A copy of the value's bytes; none for a value without a buffer.
  std::optional<QByteArray> GetBlobStream(TRAdminObj_Fact* factDef);
  // The bytes become the value (a Memo value takes them as its UTF-8 text); no lock, no notification.
  void SetBlobStream(TRAdminObj_Fact* factDef, const QByteArray& bytes);
  void GetBlobAsString(TRAdminObj_Fact* factDef, QString& text);
  void SetBlobAsString(TRAdminObj_Fact* factDef, const QString& text) { SetVal(factDef, 0, text, 0, 0); }
  void GetData(TRAdminObj_Fact* factDef, QByteArray* buffer) { GetFactVal(factDef)->GetData(buffer); }
  void SetData(TRAdminObj_Fact* factDef, const QByteArray* buffer) { GetFactVal(factDef)->SetData(buffer); }
  // On a held value only; nothing for a fact key without one.
  void GetData2(int factKey, QByteArray* buffer);
  void SetData2(int factKey, const QByteArray* buffer);
  bool IsNull(TRAdminObj_Fact* factDef);
  void SetNull(TRAdminObj_Fact* factDef, bool flag) { GetFactVal(factDef)->SetNull(flag); }
  bool IsUnknown(int factKey) const;
  bool IsNil(int factKey) const { return !GetFactValByKey(factKey); }
  bool IsNull2(int factKey);
  bool SetNull2(int factKey, bool flag);  // false when refused
  void ClearList();
  int CompareObj(TRAdminObj_Fact* factDef, TRAdminObj_FactBased& other, bool ascending);
  void BinRefGetKeys(int factKey, QList<int>* keys, bool reload);
  void BinRefAddKey(int factKey, int key);
  void BinRefDeleteKey(int factKey, int key);
  // Every reference subset emptied, its keys to be read again (none for a made object).
  void ClearBinRefs();
  bool IsLoadedFromSearch() const { return AdminList && AdminList->FromSearch(); }

  TALIntegerList FactVals;
  IRFactBasedList* AdminList = nullptr;  // not owned; none for modal copies
};
