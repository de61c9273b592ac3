#pragma once
// The cached objects of the data layer: the base with its key, container and
// holders; structured definitions; fact objects holding their values.
//
// Ownership: a container owns its objects. An object is made with its
// container's AddObj and leaves it through DeleteObject, which hands it back.
// An object that decides in Release to free itself is handed to the cache's
// graveyard and destroyed when the outermost Release returns, never under a
// caller's frame. Holders keep raw pointers only between Acquire and Release.
#include <QString>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/RtlClass.h"
#include "src/comm/QvcObjectDataRPCs.h"

class TRCacheStream;
class TQvdObjectClass;
class TQvdFactObjectClass;
class TQvdFactDef;
class TQvdFactVal;
class TQvdCache;

// What answers a security group: an object or a container. No reference
// counting: lifetime is the containers' business.
class IQvdSecurityGroupSource {
 public:
  virtual ~IQvdSecurityGroupSource() = default;
  virtual int GetSecurityGroup() const = 0;
};

// The update record of an object: edited inside a transaction for a view.
struct TQvdUpdateInfo {
  bool InUpdateMode = false;
  int TransactionId1 = 0;
  int TransactionId2 = 0;
  int UpdateViewId = 0;
};

// One holder entry: its text and the holder.
using TQvdHolderList = std::vector<std::pair<QString, TObject*>>;

class TQvdBaseObj : public TObject, public IQvdSecurityGroupSource {
  RTL_CLASS(TQvdBaseObj)
 public:
  // EffDate 0 or less becomes today.
  TQvdBaseObj(int key, TQvdObjectClass* owner, TDateTime effDate);
  ~TQvdBaseObj() override;
  TQvdBaseObj(const TQvdBaseObj&) = delete;
  TQvdBaseObj& operator=(const TQvdBaseObj&) = delete;

  virtual QString GetDisplayName() const = 0;
  virtual void SetDisplayName(const QString& name) = 0;
  int GetSecurityGroup() const override { return 0; }
  virtual void ReleaseValues() {}
  virtual void DestroySelf() = 0;
  virtual void ReadSelf(TRCacheStream& stream) = 0;
  virtual void WriteSelf(TRCacheStream& stream) const = 0;
  virtual bool RefreshFromServer(int rootObjKey, int rootClassKey, TDateTime effDate, TQvgObjectDetailsList* details,
                                 bool forceRefs) = 0;

  void Acquire(TObject* sender, const QString& senderText);
  void Release(TObject* sender, const QString& senderText, bool freeIfUnheld);
  bool HeldOnlyByObjects();

  bool ClassCached() const;
  bool ClassFactBased() const;
  void SetComplete(bool flag) { Complete = flag; }
  void SetInUpdateMode(bool flag) { FUpdate.InUpdateMode = flag; }
  void SetUpdateViewId(int id) { FUpdate.UpdateViewId = id; }
  void SetUpdateTransaction(int id1, int id2) {
    FUpdate.TransactionId1 = id1;
    FUpdate.TransactionId2 = id2;
  }
  TQvdUpdateInfo GetUpdateInfo() const { return FUpdate; }
  // The own record when in update mode, else the container's for the key.
  bool InUpdateMode() const;
  int UpdateViewId() const;
  int UpdateTransaction1() const;
  int UpdateTransaction2() const;
  bool NeverStamped() const { return LastStamp == 0 && !InUpdateMode(); }

  int Key;
  TQvdObjectClass* Owner;
  TDateTime LastStamp = 0;
  bool Complete = false;
  int RefCount = 0;
  bool Destroyed = false;
  bool InRelease = false;
  bool CheckingHolders = false;
  TQvdHolderList DataSetHolders;
  TQvdHolderList ObjectHolders;
  TQvdHolderList OtherHolders;
  TDateTime EffDate;

 private:
  TQvdUpdateInfo FUpdate;
};

class TQvdStructObj : public TQvdBaseObj {
  RTL_CLASS(TQvdStructObj)
 public:
  using TQvdBaseObj::TQvdBaseObj;
  QString GetDisplayName() const override { return DisplayName; }
  void SetDisplayName(const QString& name) override { DisplayName = name; }
  void DestroySelf() override {}
  void ReadSelf(TRCacheStream& stream) override;
  void WriteSelf(TRCacheStream& stream) const override;
  bool RefreshFromServer(int, int, TDateTime, TQvgObjectDetailsList*, bool) override { return false; }

  QString Name;
  QString DisplayName;
};

class TQvdFactObj : public TQvdBaseObj {
  RTL_CLASS(TQvdFactObj)
 public:
  TQvdFactObj(int key, TQvdFactObjectClass* owner, TDateTime effDate);
  ~TQvdFactObj() override;

  QString GetDisplayName() const override;
  void SetDisplayName(const QString&) override {}
  int GetSecurityGroup() const override;
  void ReleaseValues() override;
  void DestroySelf() override;
  void ReadSelf(TRCacheStream& stream) override;
  void WriteSelf(TRCacheStream& stream) const override;
  bool RefreshFromServer(int rootObjKey, int rootClassKey, TDateTime effDate, TQvgObjectDetailsList* details,
                         bool forceRefs) override;

  // The value of a fact, made on demand; null when the fact cannot belong to
  // the object. A fact of the parent or child class comes through that reference.
  TQvdFactVal* GetFactVal(TQvdFactDef* fact, bool retrieve, int rootClassKey = 0, int rootObjKey = 0);
  TQvdFactVal* GetFactValByKey(int factKey, bool retrieve, int rootClassKey = 0, int rootObjKey = 0);
  TQvdFactVal* FindValue(int factKey) const;
  void ClearValues();
  bool RetrieveFactVal(int rootClassKey, int rootObjKey, TQvgObjectDetailsList* details, TDateTime effDate);
  TDateTime GetStartDate();
  TDateTime GetEndDate();
  bool IsObsolete();
  // The unfetched values (after making those of extraFacts), by fact key.
  bool CollectUnfetchedFacts(const std::vector<TQvdFactDef*>* extraFacts, std::map<int, TQvdFactVal*>& out);
  // The same into a list shared by several objects, skipping facts already in it.
  bool AddUnfetchedFacts(const std::vector<TQvdFactDef*>* extraFacts, std::vector<int>& factKeys);

  TQvdFactObjectClass* FactOwner() const;
  const std::map<int, std::unique_ptr<TQvdFactVal>>& Values() const { return FValues; }

 private:
  TDateTime DateOf(int factKey, int otherFactKey);
  std::map<int, std::unique_ptr<TQvdFactVal>> FValues;
};

// The process's data-layer switches, read from the command line once ("debug",
// "showhints"); tests set them.
struct TQvdSwitches {
  bool Debug = false;
  bool ShowHints = false;
};
TQvdSwitches& QvdSwitches();
void ReadQvdSwitches();
