#include "src/runtime/QvdSearchDefs.h"

#include "src/comm/QvcCacheRPCs.h"
#include "src/runtime/QvdCache.h"
#include "src/shared/global/QvgCacheStream.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgTrace.h"

RTL_CLASS_IMPL(TQvdSearchDef, TQvdStructObj)
RTL_CLASS_IMPL(TQvdParmDef, TQvdStructObj)
RTL_CLASS_IMPL(TQvdCalendarDef, TQvdStructObj)
RTL_CLASS_IMPL(TQvdTemplateDef, TQvdStructObj)
RTL_CLASS_IMPL(TQvdDefinitionClass, TQvdStructObjectClass)
RTL_CLASS_IMPL(TQvdSearchDefClass, TQvdDefinitionClass)
RTL_CLASS_IMPL(TQvdParameterDefClass, TQvdDefinitionClass)
RTL_CLASS_IMPL(TQvdCalendarDefClass, TQvdDefinitionClass)
RTL_CLASS_IMPL(TQvdTemplateDefClass, TQvdDefinitionClass)

namespace {

TraceContext ObjCtx(const TObject* o) { return {o->ClassType(), o, tcObjects}; }
TraceContext ClassCtx(const TObject* o) { return {o->ClassType(), o, tcClasses}; }

const QString kBatchVersion = QStringLiteral("7.00.00.00");

// A list of keys framed by its count and the end mark.
void WriteKeyList(TRCacheStream& stream, const std::vector<int32_t>& keys) {
  stream.WriteCount(static_cast<int32_t>(keys.size()));
  for (int32_t key : keys) stream.WriteKey(key);
  stream.WriteCount(-1);
}

std::vector<int32_t> ReadKeyList(TRCacheStream& stream) {
  const int32_t count = stream.ReadCount();
  std::vector<int32_t> keys;
  for (int32_t i = 0; i < count; ++i) keys.push_back(stream.ReadKey());
  stream.ReadCount();
  return keys;
}

}  // namespace

// ---- Definitions ------------------------------------------------------------------

void TQvdSearchDef::WriteSelf(TRCacheStream& stream) const {
  TraceScope trace("WriteSelf", ObjCtx(this));
  TQvdStructObj::WriteSelf(stream);
  stream.WriteClass(FirstClassKey);
  stream.WriteClass(SecondClassKey);
  stream.WriteBool(SearchFlag);
  stream.WriteKey(SearchKey);
  stream.WriteInt(SearchValue);
  stream.WriteStamp(SearchStamp);
  WriteKeyList(stream, ParmKeys);
}

void TQvdSearchDef::ReadSelf(TRCacheStream& stream) {
  TraceScope trace("ReadSelf", ObjCtx(this));
  TQvdStructObj::ReadSelf(stream);
  FirstClassKey = stream.ReadClass();
  SecondClassKey = stream.ReadClass();
  SearchFlag = stream.ReadBool();
  SearchKey = stream.ReadKey();
  SearchValue = stream.ReadInt();
  SearchStamp = stream.ReadStamp();
  ParmKeys.clear();
  for (int32_t key : ReadKeyList(stream)) AddParm(key);
}

uint32_t TQvdParmDef::TypeSet(int32_t type) {
  const quint8 code = static_cast<quint8>(type);
  return code < 24 ? (1u << code) : 0u;
}

void TQvdParmDef::WriteSelf(TRCacheStream& stream) const {
  TraceScope trace("WriteSelf", ObjCtx(this));
  TQvdStructObj::WriteSelf(stream);
  stream.WriteClass(ParmClassKey);
  stream.WritePType(ParmType);
  stream.WriteStr(ParmText);
  stream.WriteDMethod(DerivMethod);
  stream.WriteBool(HasExtraText);
  if (HasExtraText) stream.WriteStr(ExtraText);
}

void TQvdParmDef::ReadSelf(TRCacheStream& stream) {
  TraceScope trace("ReadSelf", ObjCtx(this));
  TQvdStructObj::ReadSelf(stream);
  ParmClassKey = stream.ReadClass();
  ParmType = stream.ReadPType();
  ParmText = stream.ReadStr();
  DerivMethod = stream.ReadDMethod();
  HasExtraText = stream.ReadBool();
  ExtraText = HasExtraText ? stream.ReadStr() : QString();
}

void TQvdTemplateDef::WriteSelf(TRCacheStream& stream) const {
  TraceScope trace("WriteSelf", ObjCtx(this));
  TQvdStructObj::WriteSelf(stream);
  stream.WriteKey(TemplateInt);
  stream.WriteStr(TemplateText);
  WriteKeyList(stream, AssocActions);
  WriteKeyList(stream, MergeFields);
}

void TQvdTemplateDef::ReadSelf(TRCacheStream& stream) {
  TraceScope trace("ReadSelf", ObjCtx(this));
  TQvdStructObj::ReadSelf(stream);
  TemplateInt = stream.ReadKey();
  TemplateText = stream.ReadStr();
  AssocActions = ReadKeyList(stream);
  MergeFields = ReadKeyList(stream);
}

// ---- Containers ---------------------------------------------------------------------

void TQvdDefinitionClass::ReLoad(TQvcRPC_Validate* validate) {
  std::vector<int> keys;
  int key = 0;
  while (validate && validate->NextObj(key)) keys.push_back(key);
  ReLoadKeys(keys);
}

void TQvdDefinitionClass::Refreshed(TQvdStructObj* def) {
  def->SetComplete(true);
  if (OnObjectRefreshed) OnObjectRefreshed();
}

void TQvdSearchDefClass::ReLoadKeys(const std::vector<int>& keys) {
  TraceScope trace("ReLoad", ClassCtx(this));
  TQvcRPC_GetPartSearch rpc(Cache->QvConnection);
  const bool batch = ServerVersionAtLeast(kBatchVersion);
  for (int key : keys) {
    DeleteObjByKey(key);
    rpc.AddSearch(key);
    if (!batch) {
      rpc.Call();
      if (rpc.Succeeded()) LoadSearch(rpc, 0);
    }
  }
  if (batch && !keys.empty()) {
    rpc.Call();
    if (rpc.Succeeded())
      for (int i = 0; i < rpc.ResultCount; ++i) LoadSearch(rpc, i);
  }
  TQvdStructObjectClass::ReLoad(nullptr);
}

void TQvdSearchDefClass::LoadSearch(const TQvcRPC_GetPartSearch& r, int i) {
  TraceScope trace("LoadSearch", ClassCtx(this));
  if (r.Names[i].isEmpty()) return;
  auto def = std::make_unique<TQvdSearchDef>(r.SearchKeys[i], this);
  def->Name = r.Names[i];
  def->DisplayName = r.DisplayNames[i];
  def->FirstClassKey = r.IntColumn5[i];
  def->SecondClassKey = r.IntColumn4[i];
  def->SearchFlag = r.FlagColumn6[i] != 0;
  def->SearchKey = r.IntColumn7[i];
  def->SearchValue = r.IntColumn8[i];
  def->SearchStamp = r.RealColumn9[i];
  // The request checked the counts against the flat key array when the reply came.
  const int count = r.ParamCounts[i];
  const int first = count > 0 ? r.ParamOffset(i) : 0;
  for (int k = 0; k < count; ++k) def->AddParm(r.ParamKeys[first + k]);
  Refreshed(static_cast<TQvdStructObj*>(AddObj(std::move(def))));
}

void TQvdParameterDefClass::ReLoadKeys(const std::vector<int>& keys) {
  TraceScope trace("ReLoad", ClassCtx(this));
  TQvcRPC_GetPartParameter rpc(Cache->QvConnection);
  const bool batch = ServerVersionAtLeast(kBatchVersion);
  for (int key : keys) {
    DeleteObjByKey(key);
    rpc.SetParams(key);
    if (!batch) {
      rpc.Call();
      if (rpc.Succeeded()) LoadParameter(rpc, 0);
    }
  }
  if (batch && !keys.empty()) {
    rpc.Call();
    if (rpc.Succeeded())
      for (int i = 0; i < rpc.ResultCount; ++i) LoadParameter(rpc, i);
  }
  TQvdStructObjectClass::ReLoad(nullptr);
}

void TQvdParameterDefClass::LoadParameter(const TQvcRPC_GetPartParameter& r, int i) {
  TraceScope trace("LoadParameter", ClassCtx(this));
  if (r.Names[i].isEmpty()) return;
  auto def = std::make_unique<TQvdParmDef>(r.ParameterKeys[i], this);
  def->Name = r.Names[i];
  def->DisplayName = r.DisplayNames[i];
  def->ParmText = r.TextColumn4[i];
  def->ParmClassKey = r.SmallColumn5[i];
  def->ParmType = TQvdParmDef::TypeSet(r.ParmTypes[i]);
  def->DerivMethod = static_cast<quint8>(r.DerivMethods[i]);
  Refreshed(static_cast<TQvdStructObj*>(AddObj(std::move(def))));
}

void TQvdCalendarDefClass::ReLoadKeys(const std::vector<int>& keys) {
  TraceScope trace("ReLoad", ClassCtx(this));
  TQvcRPC_GetPartCalendar rpc(Cache->QvConnection);
  for (int key : keys) {
    DeleteObjByKey(key);
    rpc.SetParams(key);
    rpc.Call();
    if (!rpc.Succeeded() || rpc.Name.isEmpty()) continue;
    auto def = std::make_unique<TQvdCalendarDef>(key, this);
    def->Name = rpc.Name;
    def->DisplayName = rpc.CalendarDisplayName;
    Refreshed(static_cast<TQvdStructObj*>(AddObj(std::move(def))));
  }
  TQvdStructObjectClass::ReLoad(nullptr);
}

void TQvdTemplateDefClass::ReLoadKeys(const std::vector<int>& keys) {
  TraceScope trace("ReLoad", ClassCtx(this));
  TQvcRPC_GetPartTemplate rpc(Cache->QvConnection);
  for (int key : keys) {
    DeleteObjByKey(key);
    rpc.SetParams(key);
    rpc.Call();
    if (!rpc.Succeeded() || rpc.Name.isEmpty()) continue;
    auto def = std::make_unique<TQvdTemplateDef>(key, this);
    def->Name = rpc.Name;
    def->DisplayName = rpc.TemplateDisplayName;
    def->TemplateInt = rpc.TemplateInt;
    def->TemplateText = rpc.TemplateText;
    for (int a = 0; a < rpc.AssocActionCount; ++a) def->AddAssocAction(rpc.AssocAction(a));
    for (int m = 0; m < rpc.MergeFieldCount; ++m) def->AddMergeField(rpc.MergeField(m));
    Refreshed(static_cast<TQvdStructObj*>(AddObj(std::move(def))));
  }
  TQvdStructObjectClass::ReLoad(nullptr);
}

std::unique_ptr<TQvdStructObjectClass> NewSearchDefClass(TQvdCache& cache) {
  return std::make_unique<TQvdSearchDefClass>(&cache, qvd::SearchDefs);
}
std::unique_ptr<TQvdStructObjectClass> NewParameterDefClass(TQvdCache& cache) {
  return std::make_unique<TQvdParameterDefClass>(&cache, qvd::ParameterDefs);
}
std::unique_ptr<TQvdStructObjectClass> NewCalendarDefClass(TQvdCache& cache) {
  return std::make_unique<TQvdCalendarDefClass>(&cache, qvd::CalendarDefs);
}
std::unique_ptr<TQvdStructObjectClass> NewTemplateDefClass(TQvdCache& cache) {
  return std::make_unique<TQvdTemplateDefClass>(&cache, qvd::TemplateDefs);
}
