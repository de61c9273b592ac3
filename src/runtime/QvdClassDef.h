#pragma once
// Class definitions: one thin entry per class the cache knows, kept in the
// class-definition container (class 1). The class's attributes live on the
// object container the cache holds under the same key; a definition makes
// that container when needed, fills it from the server, and streams it.
#include "src/runtime/QvdObjectClass.h"

class TQvcRPC_GetPartClass;

// The attributes a fact class is made with.
struct TQvdClassAttributes {
  QString Name;
  QString DisplayName;
  int DisplayNameFactKey = 0;
  bool Cached = false;
  bool Usage4096 = false;
  int ObsoleteFactKey = 0;
  int NameFactKey = 0;
  int ThisParam = 0;
  int AuxAttribute = 0;
  bool DateRanged = false;
  int SecurityGroup = 0;
  int SecurityGroupFactKey = 0;
  bool Static = false;
  int StartDateFactKey = 0;
  int EndDateFactKey = 0;
  bool KeyAdjusted = false;
  bool Structured = false;
};

class TQvdClassDef : public TQvdStructObj {
  RTL_CLASS(TQvdClassDef)
 public:
  // Always at date 0: a class has no versions.
  TQvdClassDef(int key, TQvdObjectClass* owner, TDateTime = 0);

  // The definition of a fact class: sets every attribute on its container,
  // then joins the cache's class-definition container.
  static TQvdClassDef* CreateFact(int key, const TQvdClassAttributes& attrs, TQvdFactObjectClass* container);
  // The definition of one of the cache's structured containers.
  static TQvdClassDef* CreateStruct(int key, const QString& name, const QString& displayName,
                                    TQvdObjectClass* container);

  // The class record from the container; nothing when the cache has none.
  void WriteSelf(TRCacheStream& stream) const override;
  // 40937 for a record of a class that is not fact-based.
  void ReadSelf(TRCacheStream& stream) override;
};

class TQvdClassDefClass : public TQvdStructObjectClass {
  RTL_CLASS(TQvdClassDefClass)
 public:
  using TQvdStructObjectClass::TQvdStructObjectClass;

  // With autoCreate an unknown class gets a "TEMP CLASS NAME" entry and container.
  TQvdBaseObj* GetObj(int key, bool autoCreate) override;
  // The definition and the class's container go together.
  void DeleteObjByKey(int key) override;
  // Reloads the classes the validation names: the structured ones (up to 49,
  // and 52) are not fetched, but each key fires the load event.
  void ReLoad(TQvcRPC_Validate* validate) override;
  void ReLoadKeys(const std::vector<int>& keys);
  // Applies row i of the reply.
  void LoadClass(const TQvcRPC_GetPartClass& request, int i);
};
