#pragma once
// The containers: the objects of one class with the class's attributes.
// Structured containers keep definitions by key; fact-object containers keep
// one object per key for a class the cache holds whole, else the dated
// versions of each key under their version keys ("dd.mm.yyyy.hh.nn.ss").
//
// A container owns its objects. Walks go over a snapshot of the keys (no
// shared cursor), so a walk that frees what it visits still visits each once.
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "src/runtime/QvdObjects.h"

class TQvcRPC_Validate;
class TQvdCache;
class TQvdFactDef;

class TQvdObjectClass : public TObject, public IQvdSecurityGroupSource {
  RTL_CLASS(TQvdObjectClass)
 public:
  TQvdObjectClass(TQvdCache* cache, int classKey);
  ~TQvdObjectClass() override = default;
  TQvdObjectClass(const TQvdObjectClass&) = delete;
  TQvdObjectClass& operator=(const TQvdObjectClass&) = delete;

  int GetSecurityGroup() const override { return SecurityGroup; }

  virtual int Count() const { return 0; }
  virtual TQvdBaseObj* GetObj(int key, bool autoCreate) = 0;
  virtual TQvdBaseObj* GetObjAt(int key, bool autoCreate, TDateTime effDate, bool matchRange) = 0;
  // Takes the object out and hands it back (null when it is not here).
  virtual std::unique_ptr<TQvdBaseObj> DeleteObject(TQvdBaseObj* obj) = 0;
  virtual void DeleteObjByKey(int key) = 0;
  // Takes the object in and answers it.
  virtual TQvdBaseObj* AddObj(std::unique_ptr<TQvdBaseObj> obj) = 0;
  virtual bool ValidObject(int key) const = 0;
  virtual TQvdUpdateInfo GetUpdateInfo(int) const { return {}; }
  virtual void ReLoad(TQvcRPC_Validate*) { Loaded = true; }
  // Every object (every version), in key order.
  virtual void GetAllObjects(std::vector<TQvdBaseObj*>& list) const = 0;
  // Frees every object of a cached container.
  void Clear();
  // Changes whenever an object comes into or goes out of the container, and
  // differs from every other container's: a key looked up while it holds
  // still gives the same object.
  quint64 LookupStamp() const { return FLookupStamp; }

  static void RegisterBaseClass(TClass cls);
  static const std::vector<TClass>& BaseClasses();

  TQvdCache* Cache;
  QString Name;
  QString DisplayName;
  const int ClassKey;
  bool Cached = false;
  bool Static = false;
  bool FactBased = false;
  bool DateRanged = false;
  bool Structured = false;
  bool Usage4096 = false;
  int StartDateFactKey = 0;
  int EndDateFactKey = 0;
  int NameFactKey = 0;
  int ObsoleteFactKey = 0;
  int ThisParam = 0;
  int AuxAttribute = 0;
  bool Loaded = false;
  int SecurityGroup = 0;
  int SecurityGroupFactKey = 0;
  bool KeyAdjusted = false;

 protected:
  void ObjectsChanged();

 private:
  quint64 FLookupStamp;
};

class TQvdStructObjectClass : public TQvdObjectClass {
  RTL_CLASS(TQvdStructObjectClass)
 public:
  TQvdStructObjectClass(TQvdCache* cache, int classKey);
  ~TQvdStructObjectClass() override;

  int Count() const override { return static_cast<int>(FObjects.size()); }
  TQvdBaseObj* GetObj(int key, bool autoCreate) override;
  TQvdBaseObj* GetObjAt(int key, bool autoCreate, TDateTime, bool) override { return GetObj(key, autoCreate); }
  std::unique_ptr<TQvdBaseObj> DeleteObject(TQvdBaseObj* obj) override;
  void DeleteObjByKey(int key) override;
  TQvdBaseObj* AddObj(std::unique_ptr<TQvdBaseObj> obj) override;
  bool ValidObject(int key) const override { return key > 0 && FObjects.count(key); }
  void GetAllObjects(std::vector<TQvdBaseObj*>& list) const override;
  // The object of a key, or null.
  TQvdStructObj* Find(int key) const;

  // Called once per definition a reload applied (the cache's load event).
  std::function<void()> OnObjectRefreshed;

 private:
  std::map<int, std::unique_ptr<TQvdStructObj>> FObjects;
};

// The version key of a date: "dd.mm.yyyy.hh.nn.ss", "00" for 0.
QString DateKeyText(TDateTime date);

class TQvdFactObjectClass : public TQvdObjectClass {
  RTL_CLASS(TQvdFactObjectClass)
 public:
  TQvdFactObjectClass(TQvdCache* cache, int classKey);
  ~TQvdFactObjectClass() override;

  int Count() const override;
  TQvdBaseObj* GetObj(int key, bool autoCreate) override;
  TQvdBaseObj* GetObjAt(int key, bool autoCreate, TDateTime effDate, bool matchRange) override;
  std::unique_ptr<TQvdBaseObj> DeleteObject(TQvdBaseObj* obj) override;
  void DeleteObjByKey(int key) override;
  TQvdBaseObj* AddObj(std::unique_ptr<TQvdBaseObj> obj) override;
  bool ValidObject(int key) const override { return key > 0; }
  TQvdUpdateInfo GetUpdateInfo(int key) const override;
  void ReLoad(TQvcRPC_Validate* validate) override;
  void GetAllObjects(std::vector<TQvdBaseObj*>& list) const override;

  TQvdFactObj* FactObj(int key, bool autoCreate) { return static_cast<TQvdFactObj*>(GetObj(key, autoCreate)); }
  TQvdFactDef* OwnerRefFact() const;
  TQvdFactDef* ParentRefFact() const;
  TQvdFactDef* ChildRefFact() const;
  TQvdFactDef* DisplayNameFact() const;
  TQvdFactDef* SecurityGroupFact() const;
  TQvdFactDef* FactAt(int index) const;
  bool IsDateRangedLike() const;
  void RefreshVersions(TQvdFactDef* fact, TQvdFactObj* obj, bool allowRetrieve);
  bool RemoveObj(int objKey, int transactionId1, int transactionId2, TQvgObjectDetailsList* removed, TDateTime effDate,
                 QString& errorText, int& returnCode);
  bool RetrieveFactVals(const std::vector<TQvdFactDef*>* extraFacts, const std::vector<TQvdFactObj*>& objects,
                        bool allObjects, TDateTime effDate, int rootClassKey, int rootObjKey);
  // The versions of a key, in the order they came (null when none).
  const std::vector<std::pair<QString, std::unique_ptr<TQvdFactObj>>>* Versions(int key) const;
  TQvdFactObj* FindVersion(const std::vector<std::pair<QString, std::unique_ptr<TQvdFactObj>>>& versions,
                           bool matchRange, TDateTime date) const;
  TQvdFactObj* FetchObject(int key, TDateTime date);

  std::vector<TQvdFactDef*> FactDefs;  // not owned: the fact-definition container's
  int ParentRefFactKey = 0;
  int ChildRefFactKey = 0;
  int OwnerRefFactKey = 0;
  int DisplayNameFactKey = 0;

 private:
  using TVersions = std::vector<std::pair<QString, std::unique_ptr<TQvdFactObj>>>;
  TDateTime ReferenceDate(TDateTime effDate) const;
  [[noreturn]] void RaiseNotFound(int key) const;
  void LoadRefSubsets(const std::vector<int>& keys);
  std::map<int, std::unique_ptr<TQvdFactObj>> FObjects;  // a cached class
  std::map<int, TVersions> FVersions;                     // any other
  std::vector<std::unique_ptr<TQvdFactObj>> FDetached;    // taken out by key, maybe still held
};
