#pragma once
#include <QSet>
// The list of every fact-based class: the fact definitions of the class and
// the facts of its system roles, the loads of its objects' values (names,
// single objects, chosen facts, reference subsets, search rows), the value
// access by fact key and the batch define at commit.
#include <QList>
#include <QString>
#include <memory>

#include "src/comm/QvcFactBasedRPCs.h"
#include "src/data/ALIntegerList.h"
#include "src/data/kinds/RAdminObjFactBased.h"

class TQvcRPC_GetObjData;
class TQvcRPC_GetData;
struct TQvcObjectFactResult;

class TRAdminList_FactBased : public TRAdminObjList, public IRFactBasedList {
  RTL_CLASS(TRAdminList_FactBased)
 public:
  explicit TRAdminList_FactBased(int classKey);
  ~TRAdminList_FactBased() override;

  // ---- What the objects need of their list.
  TRAdminObjList& ObjList() override { return *this; }
  bool IsNameOnlyFact(int factKey) const override;
  bool FromSearch() const override { return FFromSearch; }
  TRAdminObj_Fact* FactDefByKey(int factKey) const override { return GetFactDef(factKey); }

  // ---- Fact definitions (owned by the fact list), by ascending fact key.
  TRAdminObj_Fact* GetFactDef(int factKey) const;
  void AddFactDef(TRAdminObj_Fact* fact);  // a key already held keeps its definition
  void AddFactDefs(const QList<TRAdminObj_Fact*>& facts);
  void RemoveFactDef(int factKey);
  void GetFactDefs(QList<TRAdminObj_Fact*>* list) const;
  int GetFactDefCount() const { return FFactDefs.Count(); }
  TRAdminObj_Fact* GetFactDefByIndex(int index) const;

  // ---- Loading.
  bool GetNames() override;
  bool ReloadNames() override;
  bool GetAllFull() override;
  TRAdminObject* GetFullObject(int key, bool force) override;
  TRAdminObject* GetFullObjectEx(int key, bool force, bool keepLocked) override;
  bool GetFullObjects(const QList<int>& keys, bool force) override;
  // The keys of a Reference Subset fact of one object through the object data request.
  bool GetFullFact(int key, int factKey, QVariantList& values, bool flag) override;
  bool LoadFactValues(int objKey, QList<TRAdminObj_Fact*> facts, bool force);
  void FillFromSearchData(const TQvcRPC_GetData& request);
  // Reads a reply into the list: the names form (locked objects keep their
  // values, null keys skipped and reported) or the search form.
  void ReadNamesReply(const TQvcFactReply& reply);
  void ApplyFullReply(const TQvcFactReply& reply, bool keepLocked);
  void ApplySystemFact(int factKey, TRAdminFactVal& value, TRAdminObj_FactBased& object);
  void ResetObsoleteDate(TRAdminObj_FactBased& object);
  void DropEmptyObjects();

  // ---- Object life.
  void Cancel() override;
  bool SetObsolete(int key, bool value) override;
  int CopyObject(int key) override;

  // ---- Values by fact key.
  int GetFactType(int factKey) override;
  quint8 GetObjStrVal(int key, int factKey, QString& value) override;
  quint8 GetObjIntVal(int key, int factKey, int& value) override;
  quint8 GetObjDblVal(int key, int factKey, double& value) override;
  quint8 GetObjRefKey(int key, int factKey, int& value) override;
  quint8 GetObjBlobVal(int key, int factKey, QByteArray& value) override;
  void GetObjectName(int key, QString& name) override;
  double GetObjectLastUpdate(int key) override;
  bool SetObjVal(int key, int factKey, int intValue, const QString& strValue) override;
  bool SetObjDblVal(int key, int factKey, double value) override;
  bool SetObjBlobVal(int key, int factKey, const QByteArray& value) override;
  bool IsUnknown(int key, int factKey) override;
  bool IsNil(int key, int factKey) override;
  bool IsNull(int key, int factKey) override;
  bool SetNull(int key, int factKey, bool isNull) override;
  bool ValidateChanges(int key) override;
  void GetFieldData(int key, int factKey, QByteArray* buffer);
  void SetFieldData(int key, int factKey, const QByteArray* buffer);
  bool IsFactEditable(int key, int factKey) { return (void)key, IsDefinableFact(factKey, false); }
  bool IsDefinableFact(int factKey, bool created) const;

  // ---- Commit.
  bool DefineObjects() override;

  // The object key offset of facts 316 and 305.
  bool UsesObjKeyOffset(int key, int factKey);
  int AddObjKeyOffset(int key, int factKey, int value);
  int RemoveObjKeyOffset(int key, int factKey, int value);

  TRAdminObj_FactBased* FindFB(int key) const { return static_cast<TRAdminObj_FactBased*>(FindObject(key)); }
  // What the read request needs to know of the definitions.
  static QList<TQvcFactDefInfo> FactInfos(const QList<TRAdminObj_Fact*>& facts);

  int ObsoleteDateFact = 0;
  int LastUpdateFact = 0;
  int NameFact = 0;
  int DisplayNameFact = 0;
  int DescriptionFact = 0;
  int SecurityGroupFact = 0;
  int AssocAFact = 0;
  int AssocBFact = 0;
  QList<TRAdminObj_Fact*> LoadedForAll;
  bool FactsLoaded = false;
  bool IncludeRefSubsets = false;

 protected:
  // Each fact value as the base does its values; a reference subset by its keys.
  void ReadAsIn(TRAdminObject& copy, const TRAdminObject& other) override;
  std::unique_ptr<TQvcRemoteProc> CreateGetNamesRPC() override;
  void HandleGetNamesReturn(TQvcRemoteProc& request) override;
  std::unique_ptr<TQvcRemoteProc> CreateGetFullRPC(bool force) override;
  void HandleGetFullReturn(TQvcRemoteProc& request) override;
  TRAdminObject* CreateNewObject() override;
  TRAdminObject* GetOrCreateObject(int key) override;
  std::unique_ptr<TRAdminObject> CreateObjectInstance(int key) override;
  bool FetchNames() override;
  bool FetchAll() override;

 public:
  // The object data request of the subset held by factKey of objKey, members of this class.
  std::unique_ptr<TQvcRPC_GetObjData> CreateSubsetRPC(int objKey, int factKey);
  // Reads an object data reply; the keys of this class's objects go to keys when given.
  void HandleGetObjDataReturn(const TQvcObjectFactResult& reply, QList<int>* keys);

 private:
  enum class TReplyForm { Names, Search, ObjData };
  // The walk shared by every reader, with its running value offset.
  void ReadReply(const TQvcFactReply& reply, TReplyForm form, QList<int>* keys);
  // One value of a reply into the object; Names and full replies cut texts at a zero.
  void ApplyReplyValue(const TQvcFactReply& reply, int v, TRAdminObj_Fact& fact, TRAdminObj_FactBased& object,
                       bool cutAtZero);
  struct TValueRead {
    int Type = 0, Int = 0;
    QString Text;
    double Dec = 0;
  };
  // Code 0 with the value's data type and parts, else 1 (null) or 3 (no object or fact).
  quint8 ReadValue(int key, int factKey, TValueRead& read);
  bool FetchValues(bool& loaded);
  // A static class without an obsolete-date fact: its values do not say which objects are obsolete, so the
  // server's current objects are asked for, and every other object it holds is obsolete. Objects held here
  // (locked or made) keep their own state.
  void ReadStoredObsolete();
  void LoadOwnFacts();
  TRAdminObj_FactBased* Obj(int key) const { return FindFB(key); }
  // The request of one object's full read (of every object for key 0).
  std::unique_ptr<TQvcRPC_GetFactBasedObj> FullReadRPC(int key);
  bool ReadAtOwnDate(int key);
  // The objects of the keys read in one request; a held locked object keeps its values.
  bool ReadFullSet(const QList<int>& keys);
  // One object of a full reply: its obsolete date reset, its time stamp and values taken.
  void FillFromFullReply(const TQvcFactReply& reply, int index, int first, TRAdminObj_FactBased& object);
  // The value of (key, fact) with its definition; false when either is missing.
  bool Locate(int key, int factKey, TRAdminObj_FactBased*& object, TRAdminObj_Fact*& fact) const;
  bool MustSendObsoleteDate(const TRAdminObj_FactBased& object, const TRAdminFactVal& value) const;
  bool IsAdminInfoFact(int factKey);
  int CategoriesFactKey();

  TALIntegerList FFactDefs;  // fact key -> TRAdminObj_Fact, not owned
  bool FFromSearch = false;
  // The objects the server holds obsolete, where no obsolete-date fact tells it (ReadStoredObsolete).
  QSet<int> FStoredObsolete;
};

// The object-and-fact reply of the object data requests in the shape the list reads.
TQvcFactReply FactReplyOf(const TQvcObjectFactResult& result);
