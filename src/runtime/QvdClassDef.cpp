#include "src/runtime/QvdClassDef.h"

#include "src/comm/QvcCacheRPCs.h"
#include "src/runtime/QvdCache.h"
#include "src/shared/global/QvgCacheStream.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgTrace.h"

RTL_CLASS_IMPL(TQvdClassDef, TQvdStructObj)
RTL_CLASS_IMPL(TQvdClassDefClass, TQvdStructObjectClass)

namespace {
TraceContext Ctx(const TObject* o) { return {o->ClassType(), o, tcObjects}; }
TraceContext ContainerCtx(const TObject* o) { return {o->ClassType(), o, tcClasses}; }

void SetAttributes(TQvdObjectClass& c, const TQvdClassAttributes& a) {
  c.Name = a.Name;
  c.DisplayName = a.DisplayName;
  c.Cached = a.Cached;
  c.Static = a.Static;
  c.Usage4096 = a.Usage4096;
  c.Structured = a.Structured;
  c.DateRanged = a.DateRanged;
  c.StartDateFactKey = a.StartDateFactKey;
  c.EndDateFactKey = a.EndDateFactKey;
  c.KeyAdjusted = a.KeyAdjusted;
  c.ObsoleteFactKey = a.ObsoleteFactKey;
  c.NameFactKey = a.NameFactKey;
  c.ThisParam = a.ThisParam;
  c.AuxAttribute = a.AuxAttribute;
  c.SecurityGroup = a.SecurityGroup;
  c.SecurityGroupFactKey = a.SecurityGroupFactKey;
  if (auto* f = dynamic_cast<TQvdFactObjectClass*>(&c)) f->DisplayNameFactKey = a.DisplayNameFactKey;
}

TQvdClassAttributes AttributesAt(const TQvcRPC_GetPartClass& r, int i) {
  TQvdClassAttributes a;
  a.Name = r.Names[i];
  a.DisplayName = r.DisplayNames[i];
  a.DisplayNameFactKey = r.DisplayNameFactKeys[i];
  a.Cached = r.IsCached(i);
  a.Usage4096 = r.ClassFlag4096(i);
  a.ObsoleteFactKey = r.ObsoleteFactKeys[i];
  a.NameFactKey = r.NameFactKeys[i];
  a.ThisParam = r.ThisParams[i];
  a.AuxAttribute = r.IntColumn14[i];
  a.DateRanged = r.IsDateRanged(i);
  a.SecurityGroup = r.SecurityGroups[i];
  a.SecurityGroupFactKey = r.SecurityGroupFactKeys[i];
  a.Static = r.IsStatic(i);
  a.StartDateFactKey = r.StartDateFactKeys[i];
  a.EndDateFactKey = r.EndDateFactKeys[i];
  a.KeyAdjusted = r.ClassFlag8192(i);
  a.Structured = r.IsStructured(i);
  return a;
}

// The definition of key in the class-definition container, made when missing.
TQvdClassDef* DefinitionOf(TQvdCache* cache, int key) {
  auto* defs = static_cast<TQvdStructObjectClass*>(cache->GetObjClass(qvd::ClassDefs));
  if (auto* def = dynamic_cast<TQvdClassDef*>(defs->Find(key))) return def;
  return static_cast<TQvdClassDef*>(defs->AddObj(std::make_unique<TQvdClassDef>(key, defs)));
}

QString YesNo(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }
}  // namespace

// ---- TQvdClassDef -----------------------------------------------------------------

TQvdClassDef::TQvdClassDef(int key, TQvdObjectClass* owner, TDateTime) : TQvdStructObj(key, owner, 0) {}

TQvdClassDef* TQvdClassDef::CreateFact(int key, const TQvdClassAttributes& a, TQvdFactObjectClass* container) {
  TraceScope trace("CreateFact", Ctx(container));
  QvgTrace()->WriteMsg(
      QStringLiteral("nKey: %1, sName: %2, sDisplayName: %3, bCached: %4,nObsoleteFactKey: %5, nNameFactKey: %6, "
                     "ThisParam: %7, DisplayNameFactKey: %8, DateRanged: %9,nSecurityGroup: %10, "
                     "nSecurityGroupFactKey: %11, bStatic: %12")
          .arg(key)
          .arg(a.Name, a.DisplayName, YesNo(a.Cached))
          .arg(a.ObsoleteFactKey)
          .arg(a.NameFactKey)
          .arg(a.ThisParam)
          .arg(a.DisplayNameFactKey)
          .arg(YesNo(a.DateRanged))
          .arg(a.SecurityGroup)
          .arg(a.SecurityGroupFactKey)
          .arg(YesNo(a.Static)),
      Ctx(container));
  SetAttributes(*container, a);
  container->FactBased = true;
  return DefinitionOf(container->Cache, key);
}

TQvdClassDef* TQvdClassDef::CreateStruct(int key, const QString& name, const QString& displayName,
                                         TQvdObjectClass* container) {
  TQvdClassAttributes a;
  a.Name = name;
  a.DisplayName = displayName;
  a.Cached = true;
  const bool wasStatic = container->Static;
  SetAttributes(*container, a);
  container->Static = wasStatic;
  container->FactBased = false;
  TQvdClassDef* def = DefinitionOf(container->Cache, key);
  def->SetComplete(true);
  return def;
}

void TQvdClassDef::WriteSelf(TRCacheStream& stream) const {
  TraceScope trace("WriteSelf", Ctx(this));
  TQvdObjectClass* c = Owner->Cache->GetObjClass(Key);
  if (!c) return;
  stream.WriteStr(c->Name);
  stream.WriteStr(c->DisplayName);
  stream.WriteBool(c->Cached);
  stream.WriteBool(c->FactBased);
  stream.WriteBool(c->Usage4096);
  stream.WriteBool(c->DateRanged);
  stream.WriteBool(c->Structured);
  stream.WriteKey(c->StartDateFactKey);
  stream.WriteKey(c->EndDateFactKey);
  stream.WriteKey(c->NameFactKey);
  stream.WriteKey(c->ObsoleteFactKey);
  stream.WriteKey(c->ThisParam);
  stream.WriteKey(c->AuxAttribute);
  stream.WriteKey(c->SecurityGroup);
  stream.WriteKey(c->SecurityGroupFactKey);
  stream.WriteBool(c->Static);
  stream.WriteBool(c->KeyAdjusted);
  if (c->FactBased) {
    auto* f = dynamic_cast<TQvdFactObjectClass*>(c);
    stream.WriteKey(f ? f->DisplayNameFactKey : -1);
  }
}

void TQvdClassDef::ReadSelf(TRCacheStream& stream) {
  TraceScope trace("ReadSelf", Ctx(this));
  TQvdClassAttributes a;
  a.Name = stream.ReadStr();
  a.DisplayName = stream.ReadStr();
  a.Cached = stream.ReadBool();
  const bool factBased = stream.ReadBool();
  a.Usage4096 = stream.ReadBool();
  a.DateRanged = stream.ReadBool();
  a.Structured = stream.ReadBool();
  a.StartDateFactKey = stream.ReadKey();
  a.EndDateFactKey = stream.ReadKey();
  a.NameFactKey = stream.ReadKey();
  a.ObsoleteFactKey = stream.ReadKey();
  a.ThisParam = stream.ReadKey();
  a.AuxAttribute = stream.ReadKey();
  a.SecurityGroup = stream.ReadKey();
  a.SecurityGroupFactKey = stream.ReadKey();
  a.Static = stream.ReadBool();
  a.KeyAdjusted = stream.ReadBool();
  if (!factBased)
    throw EQvgException::CreateMsgParams(40937, nullptr, true, {116, 114}, {a.Name, QString::number(Key)});
  a.DisplayNameFactKey = stream.ReadKey();
  TQvdCache* cache = Owner->Cache;
  TQvdFactObjectClass* c = cache->GetFactObjClass(Key);
  std::unique_ptr<TQvdFactObjectClass> made;
  if (!c) {
    made = std::make_unique<TQvdFactObjectClass>(cache, Key);
    c = made.get();
  }
  // Start and end facts of 0 keep what the container had.
  if (a.StartDateFactKey <= 0) a.StartDateFactKey = c->StartDateFactKey;
  if (a.EndDateFactKey <= 0) a.EndDateFactKey = c->EndDateFactKey;
  SetAttributes(*c, a);
  c->FactBased = true;
  if (made && !cache->GetObjClass(Key)) cache->RegisterObjClass(std::move(made));
}

// ---- TQvdClassDefClass ------------------------------------------------------------

TQvdBaseObj* TQvdClassDefClass::GetObj(int key, bool autoCreate) {
  if (autoCreate && key > 0 && !ValidObject(key) && !Cache->GetObjClass(key)) {
    QvgTrace()->WriteMsg(QStringLiteral("GetObj: Creating a new class object for key %1").arg(key), ContainerCtx(this));
    auto* c = static_cast<TQvdFactObjectClass*>(
        Cache->RegisterObjClass(std::make_unique<TQvdFactObjectClass>(Cache, key)));
    TQvdClassAttributes a;
    a.Name = a.DisplayName = QStringLiteral("TEMP CLASS NAME");
    a.ObsoleteFactKey = a.NameFactKey = a.ThisParam = -1;
    TQvdClassDef::CreateFact(key, a, c);
    QvgTrace()->WriteMsg(QStringLiteral("GetObj: Class object created"), ContainerCtx(this));
  }
  return TQvdStructObjectClass::GetObj(key, autoCreate);
}

void TQvdClassDefClass::DeleteObjByKey(int key) {
  const bool had = ValidObject(key);
  TQvdStructObjectClass::DeleteObjByKey(key);
  if (had && Cache->GetObjClass(key)) Cache->DeleteObjClass(key);
}

void TQvdClassDefClass::ReLoad(TQvcRPC_Validate* validate) {
  std::vector<int> keys;
  int key = 0;
  while (validate && validate->NextObj(key)) keys.push_back(key);
  ReLoadKeys(keys);
}

void TQvdClassDefClass::ReLoadKeys(const std::vector<int>& keys) {
  TraceScope trace("ReLoad", ContainerCtx(this));
  TQvcRPC_GetPartClass rpc(Cache->QvConnection);
  const bool batch = ServerVersionAtLeast(QStringLiteral("7.00.00.00"));
  bool any = false;
  for (int key : keys) {
    // The definition containers' own classes are made by the cache, never fetched.
    if (key <= 49 || key == qvd::OperationDefs) {
      Cache->FireServerLoad(setObjectRefreshed);
      continue;
    }
    rpc.AddClass(key);
    any = true;
    if (!batch) {
      rpc.Call();
      if (rpc.Succeeded()) LoadClass(rpc, 0);
    }
  }
  if (any && batch) {
    rpc.Call();
    if (rpc.Succeeded())
      for (int i = 0; i < rpc.ResultCount; ++i) LoadClass(rpc, i);
  }
  TQvdStructObjectClass::ReLoad(nullptr);
}

void TQvdClassDefClass::LoadClass(const TQvcRPC_GetPartClass& r, int i) {
  TraceScope trace("LoadClass", ContainerCtx(this));
  const int key = r.ClassKeys[i];
  const TQvdClassAttributes a = AttributesAt(r, i);
  bool reload = false;
  if (TQvdObjectClass* c = Cache->GetObjClass(key)) {
    if (c->Cached && !a.Cached)
      c->Clear();
    else if (!c->Cached)
      reload = a.Cached;
    const bool factBased = c->FactBased;
    SetAttributes(*c, a);
    c->FactBased = factBased;
    DefinitionOf(Cache, key);
    if (reload) c->ReLoad(nullptr);
  } else {
    auto* made = static_cast<TQvdFactObjectClass*>(
        Cache->RegisterObjClass(std::make_unique<TQvdFactObjectClass>(Cache, key)));
    TQvdClassDef::CreateFact(key, a, made);
  }
  Cache->FireServerLoad(setObjectRefreshed);
}
