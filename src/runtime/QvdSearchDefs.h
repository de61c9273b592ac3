#pragma once
// Searches (class 7), parameters (8), calendars (9) and merge templates (10)
// as the runtime client keeps them: each a structured definition with its name
// and display name and the values of its kind, in a container of its own.
// A container rebuilds the definitions a validation names from the server;
// a definition is never updated in place, so one the server no longer gives
// stays removed.
#include <functional>
#include <memory>
#include <vector>

#include "src/runtime/QvdObjectClass.h"

class TQvcRPC_GetPartSearch;
class TQvcRPC_GetPartParameter;

class TQvdSearchDef : public TQvdStructObj {
  RTL_CLASS(TQvdSearchDef)
 public:
  TQvdSearchDef(int key, TQvdObjectClass* owner, TDateTime = 0) : TQvdStructObj(key, owner, 0) {}
  void AddParm(int key) { ParmKeys.push_back(key); }
  void ReadSelf(TRCacheStream& stream) override;
  void WriteSelf(TRCacheStream& stream) const override;

  int32_t FirstClassKey = 0;
  int32_t SecondClassKey = 0;
  bool SearchFlag = false;
  int32_t SearchKey = 0;
  int32_t SearchValue = 0;
  TDateTime SearchStamp = 0;
  std::vector<int32_t> ParmKeys;
};

class TQvdParmDef : public TQvdStructObj {
  RTL_CLASS(TQvdParmDef)
 public:
  TQvdParmDef(int key, TQvdObjectClass* owner, TDateTime = 0) : TQvdStructObj(key, owner, 0) {}
  void ReadSelf(TRCacheStream& stream) override;
  void WriteSelf(TRCacheStream& stream) const override;
  // The one-element set of a type code; none for a code past the set's 24 types.
  static uint32_t TypeSet(int32_t type);

  bool HasExtraText = false;
  QString ExtraText;
  QString ParmText;
  int32_t ParmClassKey = 0;
  uint32_t ParmType = 0;  // bit v for type v
  quint8 DerivMethod = 0;
};

class TQvdCalendarDef : public TQvdStructObj {
  RTL_CLASS(TQvdCalendarDef)
 public:
  TQvdCalendarDef(int key, TQvdObjectClass* owner, TDateTime = 0) : TQvdStructObj(key, owner, 0) {}
};

class TQvdTemplateDef : public TQvdStructObj {
  RTL_CLASS(TQvdTemplateDef)
 public:
  TQvdTemplateDef(int key, TQvdObjectClass* owner, TDateTime = 0) : TQvdStructObj(key, owner, 0) {}
  void AddAssocAction(int action) { AssocActions.push_back(action); }
  void AddMergeField(int fact) { MergeFields.push_back(fact); }
  void ReadSelf(TRCacheStream& stream) override;
  void WriteSelf(TRCacheStream& stream) const override;

  int32_t TemplateInt = 0;
  QString TemplateText;
  std::vector<int32_t> AssocActions;
  std::vector<int32_t> MergeFields;
};

// What the four containers share: the keys a validation names, and the load
// event fired once per definition built.
class TQvdDefinitionClass : public TQvdStructObjectClass {
  RTL_CLASS(TQvdDefinitionClass)
 public:
  using TQvdStructObjectClass::TQvdStructObjectClass;
  void ReLoad(TQvcRPC_Validate* validate) override;
  // Drops the definitions of the keys and builds them again from the server.
  virtual void ReLoadKeys(const std::vector<int>& keys) = 0;

 protected:
  void Refreshed(TQvdStructObj* def);
};

// Searches and parameters: one batch request from server 7.00.00.00 on, one per key below.
class TQvdSearchDefClass : public TQvdDefinitionClass {
  RTL_CLASS(TQvdSearchDefClass)
 public:
  using TQvdDefinitionClass::TQvdDefinitionClass;
  void ReLoadKeys(const std::vector<int>& keys) override;
  void LoadSearch(const TQvcRPC_GetPartSearch& request, int index);
};

class TQvdParameterDefClass : public TQvdDefinitionClass {
  RTL_CLASS(TQvdParameterDefClass)
 public:
  using TQvdDefinitionClass::TQvdDefinitionClass;
  void ReLoadKeys(const std::vector<int>& keys) override;
  void LoadParameter(const TQvcRPC_GetPartParameter& request, int index);
};

// Calendars and templates: one request per key whatever the server.
class TQvdCalendarDefClass : public TQvdDefinitionClass {
  RTL_CLASS(TQvdCalendarDefClass)
 public:
  using TQvdDefinitionClass::TQvdDefinitionClass;
  void ReLoadKeys(const std::vector<int>& keys) override;
};

class TQvdTemplateDefClass : public TQvdDefinitionClass {
  RTL_CLASS(TQvdTemplateDefClass)
 public:
  using TQvdDefinitionClass::TQvdDefinitionClass;
  void ReLoadKeys(const std::vector<int>& keys) override;
};

// The containers a cache registers under class keys 7, 8, 9 and 10.
std::unique_ptr<TQvdStructObjectClass> NewSearchDefClass(TQvdCache& cache);
std::unique_ptr<TQvdStructObjectClass> NewParameterDefClass(TQvdCache& cache);
std::unique_ptr<TQvdStructObjectClass> NewCalendarDefClass(TQvdCache& cache);
std::unique_ptr<TQvdStructObjectClass> NewTemplateDefClass(TQvdCache& cache);
