#include "src/runtime/QvdFactDefClass.h"

#include "src/comm/QvcCacheRPCs.h"
#include "src/runtime/QvdCache.h"
#include "src/runtime/QvdFactBinRef.h"
#include "src/runtime/QvdFactBlob.h"
#include "src/runtime/QvdFactRef.h"
#include "src/runtime/QvdFactTypes.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgTrace.h"

RTL_CLASS_IMPL(TQvdFactDefClass, TQvdStructObjectClass)

namespace {

TraceContext Ctx(const TQvdFactDefClass* c) { return {TQvdFactDefClass::StaticClass(), c, tcClasses}; }

constexpr int IconClass = 70;
constexpr int kNumberParam = 114;
constexpr quint8 DerivedIndicator = 7;
constexpr int kMaxStampFormat = 255;

[[noreturn]] void RaiseBadType(int value) {
  throw EQvgException::CreateMsgParams(40942, nullptr, true, {kNumberParam}, {QString::number(value)});
}

}  // namespace

TQvdFactDefClass::TQvdFactDefClass(TQvdCache* cache, int classKey) : TQvdStructObjectClass(cache, classKey) {}

quint16 TQvdFactDefClass::UsageFromMask(int32_t mask) {
  return mask > 0 ? static_cast<quint16>(mask & 0xFFFF) : 0;
}

void TQvdFactDefClass::ReLoad(TQvcRPC_Validate* validate) {
  std::vector<int> keys;
  int key = 0;
  while (validate && validate->NextObj(key)) keys.push_back(key);
  ReLoadKeys(keys);
}

void TQvdFactDefClass::ReLoadKeys(const std::vector<int>& keys) {
  TraceScope trace("ReLoad", Ctx(this));
  TQvcRPC_GetPartFact rpc(Cache->QvConnection);
  const bool batch = ServerVersionAtLeast(QStringLiteral("7.00.00.00"));
  bool any = false;
  for (int key : keys) {
    if (ValidObject(key)) DeleteObjByKey(key);
    rpc.SetParams(key);
    any = true;
    if (!batch) {
      rpc.Call();
      if (rpc.Succeeded()) ApplyFact(rpc, 0);
    }
  }
  if (any && batch) {
    rpc.Call();
    if (rpc.Succeeded())
      for (int i = 0; i < rpc.ResultCount; ++i) ApplyFact(rpc, i);
  }
  TQvdStructObjectClass::ReLoad(nullptr);
}

void TQvdFactDefClass::ApplyFact(const TQvcRPC_GetPartFact& r, int i) {
  TraceScope trace("ApplyFact", Ctx(this));
  TQvdDefineFactInfo info;
  info.FactKey = r.FactKeys[i];
  if (r.Names[i].isEmpty()) return;
  const int classKey = r.ClassKeys[i];
  if (classKey < 1 || classKey > 3000)
    throw EQvgException::CreateMsgParams(40940, nullptr, true, {kNumberParam}, {QString::number(classKey)});
  if (!Cache->GetObjClass(classKey))
    throw EQvgException::CreateMsgParams(40941, nullptr, true, {kNumberParam}, {QString::number(classKey)});
  CurrentClassKey = classKey;
  info.Name = r.Names[i];
  info.DisplayName = r.DisplayNames[i];
  info.UsageMask = r.UsageMasks[i];
  info.FactFlags = r.IntColumn16[i];
  info.FactParam = r.IntColumn9[i];
  info.FactType = static_cast<quint8>(r.FactTypes[i]);
  info.DerivationType = static_cast<quint8>(r.DerivationTypes[i]);
  info.FactOptions = r.FlagsColumn[i];

  if (info.FactType == 11) {
    const int refClass = r.RefClassKeys[i];
    TQvdObjectClass* target = Cache->GetObjClass(refClass);
    if (refClass == IconClass)
      info.FactType = 16;
    else if (target && target->Structured)
      info.FactType = 17;
  }
  if (info.DerivationType == DerivedIndicator) info.FactType = 18;
  if (info.DerivationType == 0) RaiseBadType(0);

  switch (info.FactType) {
    case 2: case 10:
      info.EditMask = r.TextColumn18[i];
      break;
    case 3:
      info.Length = r.IntColumn8[i];
      info.EditMask = r.TextColumn18[i];
      // A text's row carries its attributes where a reference's has its kind:
      // a password's values are masked in the trace.
      if (r.AssocKinds[i] & 8) info.FactFlags |= 8;
      break;
    case 6: case 7: case 8: case 9:
      info.DisplayFormat = r.TextColumn17[i];
      info.EditMask = r.TextColumn18[i];
      break;
    case 11: case 16: case 17:
      info.RefClassKey = r.RefClassKeys[i];
      info.DisplayFactKey = r.RefFactKeys[i];
      info.RefParam = r.IntColumn13[i];
      info.AssocKind = static_cast<quint8>(r.AssocKinds[i]);
      info.RefFlag = r.RefFlags[i] != 0;
      info.RefInt = r.IntColumn7[i];
      if (info.FactType == 11 && info.DisplayFactKey == 0)
        if (TQvdFactObjectClass* target = Cache->GetFactObjClass(info.RefClassKey))
          info.DisplayFactKey = target->DisplayNameFactKey;
      break;
    case 14:
      info.RefClassKey = r.RefClassKeys[i];
      info.DisplayFactKey = r.RefFactKeys[i];
      info.LinkParam = r.IntColumn21[i];
      break;
    case 18:
      info.Length = r.IntColumn8[i];
      info.RefParam = r.IntColumn13[i];
      break;
    case 1: case 4: case 5: case 12: case 13:
      break;
    default:
      RaiseBadType(info.FactType);
  }
  CreateFactDef(info)->SetComplete(true);
  if (OnObjectRefreshed) OnObjectRefreshed();
}

TQvdFactDef* TQvdFactDefClass::CreateFactDef(const TQvdDefineFactInfo& info) {
  TraceScope trace("CreateFactDef", Ctx(this));
  const int key = info.FactKey;
  std::unique_ptr<TQvdFactDef> def;
  TQvdFactDefRef* ref = nullptr;
  switch (info.FactType) {
    case 1: def = std::make_unique<TQvdFactDefBool>(key, this); break;
    case 2: def = std::make_unique<TQvdFactDefInt>(key, this); break;
    case 3: def = std::make_unique<TQvdFactDefStr>(key, this, 3, static_cast<quint16>(info.Length)); break;
    case 4: def = std::make_unique<TQvdFactDefMemo>(key, this); break;
    case 5: def = std::make_unique<TQvdFactDefImage>(key, this); break;
    case 6: def = std::make_unique<TQvdFactDefDec>(key, this); break;
    case 7: def = std::make_unique<TQvdFactDefPercent>(key, this); break;
    case 8: def = std::make_unique<TQvdFactDefCurrency>(key, this); break;
    case 9: def = std::make_unique<TQvdFactDefStamp>(key, this); break;
    case 10: def = std::make_unique<TQvdFactDefPeriod>(key, this); break;
    case 11: def = std::make_unique<TQvdFactDefRef>(key, this); break;
    case 12: def = std::make_unique<TQvdFactDefStr>(key, this, 12, 256); break;
    case 13: def = std::make_unique<TQvdFactDefStr>(key, this, 13, 1024); break;
    case 14: def = std::make_unique<TQvdFactDefBinRef>(key, this); break;
    case 16: def = std::make_unique<TQvdFactDefIconRef>(key, this); break;
    case 17: def = std::make_unique<TQvdFactDefStructRef>(key, this); break;
    case 18: def = std::make_unique<TQvdFactDefIndicator>(key, this); break;
    default: throw EQvgException::CreateFmt("Invalid fact type.");
  }
  def->Name = info.Name;
  def->SetDisplayName(info.DisplayName);
  def->Usage = UsageFromMask(info.UsageMask);
  def->FactFlags = info.FactFlags;
  def->FactParam = info.FactParam;
  auto* added = static_cast<TQvdFactDef*>(AddObj(std::move(def)));
  added->SetClassKey(CurrentClassKey);
  switch (info.FactType) {
    case 2: case 10:
      added->EditMask = info.EditMask;
      break;
    case 3:
      added->EditMask = info.EditMask;
      break;
    case 6: case 7: case 8:
      // The edit mask first: the percent defaults keep one that is set.
      added->EditMask = info.EditMask;
      static_cast<TQvdFactDefDec*>(added)->SetDisplayFormat(info.DisplayFormat);
      break;
    case 9:
      if (!info.DisplayFormat.isEmpty())
        static_cast<TQvdFactDefStamp*>(added)->SetDisplayFormat(info.DisplayFormat.left(kMaxStampFormat));
      added->EditMask = info.EditMask;
      break;
    case 11: case 16: case 17:
      ref = static_cast<TQvdFactDefRef*>(added);
      ref->SetRefClassKey(static_cast<qint16>(info.RefClassKey));
      ref->DisplayFactKey = info.DisplayFactKey;
      ref->RefParam = info.RefParam;
      ref->SetAssocKind(info.AssocKind);
      ref->RefFlag = info.RefFlag;
      ref->RefInt = info.RefInt;
      break;
    case 14: {
      auto* subset = static_cast<TQvdFactDefBinRef*>(added);
      subset->LinkedClassKey = info.RefClassKey;
      subset->LinkParam1 = info.DisplayFactKey;
      subset->LinkParam2 = info.LinkParam;
      break;
    }
    case 18: {
      auto* indicator = static_cast<TQvdFactDefIndicator*>(added);
      indicator->IndicatorParam1 = static_cast<quint16>(info.Length);
      indicator->IndicatorParam2 = info.RefParam;
      break;
    }
    default:
      break;
  }
  added->DerivationType = info.DerivationType;
  added->FactOptions = info.FactOptions;
  return added;
}
