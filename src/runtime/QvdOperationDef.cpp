#include "src/runtime/QvdOperationDef.h"

#include <QCollator>
#include <QLocale>

#include "src/comm/QvcCacheRPCs.h"
#include "src/runtime/QvdCache.h"
#include "src/runtime/QvdFact.h"
#include "src/shared/global/QvgCacheStream.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgTrace.h"

RTL_CLASS_IMPL(TQvdOperationDef, TQvdStructObj)
RTL_CLASS_IMPL(TQvdOpNewObj, TQvdOperationDef)
RTL_CLASS_IMPL(TQvdOpNewCampaign, TQvdOpNewObj)
RTL_CLASS_IMPL(TQvdOpNavButton, TQvdOperationDef)
RTL_CLASS_IMPL(TQvdOpNewAssoc, TQvdOperationDef)
RTL_CLASS_IMPL(TQvdOpZoom, TQvdOperationDef)
RTL_CLASS_IMPL(TQvdOpSetFactVal, TQvdOperationDef)
RTL_CLASS_IMPL(TQvdOpClassOperation, TQvdOperationDef)
RTL_CLASS_IMPL(TQvdOpSmallClassOperation, TQvdOpClassOperation)
RTL_CLASS_IMPL(TQvdOpSummaryView, TQvdOpClassOperation)
RTL_CLASS_IMPL(TQvdOpTriggerOnly, TQvdOperationDef)
RTL_CLASS_IMPL(TQvdOpTriggerValue, TQvdOpTriggerOnly)
RTL_CLASS_IMPL(TQvdOpRunSearch, TQvdOperationDef)
RTL_CLASS_IMPL(TQvdOperationDefClass, TQvdStructObjectClass)

namespace {

TraceContext ObjCtx(const TObject* o) { return {o->ClassType(), o, tcObjects}; }
TraceContext ClassCtx(const TObject* o) { return {o->ClassType(), o, tcClasses}; }

const QString kBatchVersion = QStringLiteral("7.00.00.00");
bool WithStateKeys() { return ServerVersionAtLeast(kBatchVersion); }

// Reference keys between client and server form through the program's cache;
// without a cache they pass unchanged.
int RefKeyFromServer(int classKey, int key) { return g_QvdCache ? g_QvdCache->RefKeyFromServer(classKey, key) : key; }
int RefKeyToServer(int classKey, int key) { return g_QvdCache ? g_QvdCache->RefKeyToServer(classKey, key) : key; }

// A type key in client form: only an operation that names a class has one.
int32_t TypeKeyFromServer(int classFact, int32_t key) {
  return classFact > 0 ? RefKeyFromServer(classFact, key) : kQvdNullKey;
}

constexpr int kOperationNameParam = 226, kObjectKeyParam = 214, kTypeNameParam = 215;

using TMaker = std::unique_ptr<TQvdOperationDef> (*)(int, TQvdObjectClass*);
template <typename T>
std::unique_ptr<TQvdOperationDef> Make(int key, TQvdObjectClass* owner) {
  return std::make_unique<T>(key, owner, 0);
}

// The class of each standard operation type, by its number (index 0 is type 1).
// Types 63 ("ExportData") and the rest that do nothing here are left out.
const std::array<TMaker, 62> kMakers = {
    Make<TQvdOpNewObj>,            Make<TQvdOpAccept>,          Make<TQvdOpCancel>,
    Make<TQvdOpSearchList>,        Make<TQvdOpDbIndicator>,     Make<TQvdOpExit>,
    Make<TQvdOpInPlaceSearch>,     Make<TQvdOpGap>,             Make<TQvdOpNavFirst>,
    Make<TQvdOpNavLast>,           Make<TQvdOpNavNext>,         Make<TQvdOpNavPrior>,
    Make<TQvdOpDocument>,          Make<TQvdOpRunSearch>,       Make<TQvdOpInsertSearchData>,
    Make<TQvdOpSetFactVal>,        Make<TQvdOpZoom>,            Make<TQvdOpRefreshFacts>,
    Make<TQvdOpDeleteObj>,         Make<TQvdOpExcelExport>,     Make<TQvdOpNewCampaign>,
    Make<TQvdOpGetNextAction>,     Make<TQvdOpClientScript>,    Make<TQvdOpCloseView>,
    Make<TQvdOpToggleViewList>,    Make<TQvdOpToggleViewDetails>, Make<TQvdOpToggleViewTab>,
    Make<TQvdOpComplexSearchView>, Make<TQvdOpInPlaceSearchView>, Make<TQvdOpSavedSearch>,
    Make<TQvdOpChangePassword>,    Make<TQvdOpUpdateCache>,     Make<TQvdOpReloadCache>,
    Make<TQvdOpToggleCommitPrompt>, Make<TQvdOpCascadeWindows>, Make<TQvdOpTileWindowsVertical>,
    Make<TQvdOpTileWindowsHorizontal>, Make<TQvdOpHelpContents>, Make<TQvdOpHelpSearch>,
    Make<TQvdOpHelpHowTo>,         Make<TQvdOpAbout>,           Make<TQvdOpNewSearch>,
    Make<TQvdOpOpenSearch>,        Make<TQvdOpSaveSearch>,      Make<TQvdOpSaveAsSearch>,
    Make<TQvdOpCloseSearch>,       Make<TQvdOpRunComplexSearch>, Make<TQvdOpDeleteSearch>,
    Make<TQvdOpDisplayAll>,        Make<TQvdOpTriggerOnly>,     Make<TQvdOpOperationsMenuFrame>,
    Make<TQvdOpOperationsMenuView>, Make<TQvdOpOperationsMenuTab>, Make<TQvdOpSummaryView>,
    Make<TQvdOpSetEffectiveDate>,  Make<TQvdOpNewAssocLink>,    Make<TQvdOpCSVExport>,
    Make<TQvdOpTroubleshooting>,   Make<TQvdOpNewAssocCreate>,  Make<TQvdOpNewAssocSearch>,
    Make<TQvdOpCloseAllViews>,     Make<TQvdOpTriggerValue>,
};
constexpr int kExportData = 63;

// Case-insensitive in the user's locale, as type names are compared.
bool SameTypeName(const QString& a, const char* b) {
  static const QCollator collator = [] {
    QCollator c{QLocale()};
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
  }();
  return collator.compare(a, QLatin1String(b)) == 0;
}

int StandardTypeNumber(const QString& name) {
  for (size_t i = 0; i < StandardOperationNames.size(); ++i)
    if (SameTypeName(name, StandardOperationNames[i])) return static_cast<int>(i) + 1;
  return 0;
}

// The facts the container asks of every operation, in this order.
constexpr int kRequestFacts[] = {305, 304, 307, 311, 312, 630, 314, 316, 315, 308, 528, 310,
                                 656, 657, 679, 695, 852, 691, 692, 693, 694, 877, 878, 879};
constexpr int kStateFacts[] = {1007, 987, 988};

}  // namespace

bool& AcceptUnknownOperationTypes() {
  static bool accept = false;
  return accept;
}

// ---- Records ------------------------------------------------------------------------

void TQvdOperationDef::WriteSelf(TRCacheStream& s) const {
  TraceScope trace("WriteSelf", ObjCtx(this));
  TQvdStructObj::WriteSelf(s);
  s.WriteKey(IconKey);
  s.WriteBool(Fact311Flag);
  s.WriteStr(MacroName);
  s.WriteInt(TriggerKey);
  s.WriteBool(RunOnceOnly);
  s.WriteBool(AutoCommit);
  for (const TQvdKeyFlagPair& p : KeyFlagPairs) {
    s.WriteInt(p.Key);
    s.WriteBool(p.Flag);
  }
  s.WriteBool(SuppressSingleResult);
  if (WithStateKeys()) {
    s.WriteInt(StateObjectKey);
    s.WriteInt(StateFactKey);
  }
}

void TQvdOperationDef::ReadSelf(TRCacheStream& s) {
  TraceScope trace("ReadSelf", ObjCtx(this));
  TQvdStructObj::ReadSelf(s);
  IconKey = s.ReadKey();
  Fact311Flag = s.ReadBool();
  MacroName = s.ReadStr();
  TriggerKey = s.ReadInt();
  RunOnceOnly = s.ReadBool();
  AutoCommit = s.ReadBool();
  for (TQvdKeyFlagPair& p : KeyFlagPairs) {
    p.Key = s.ReadInt();
    p.Flag = s.ReadBool();
  }
  SuppressSingleResult = s.ReadBool();
  if (WithStateKeys()) {
    StateObjectKey = s.ReadInt();
    StateFactKey = s.ReadInt();
  }
}

void TQvdOpNewObj::WriteSelf(TRCacheStream& s) const {
  TQvdOperationDef::WriteSelf(s);
  s.WriteClass(NewClassKey);
  s.WriteKey(RefKeyToServer(NewClassKey, NewTypeKey));
}
void TQvdOpNewObj::ReadSelf(TRCacheStream& s) {
  TQvdOperationDef::ReadSelf(s);
  NewClassKey = static_cast<qint16>(s.ReadClass());
  NewTypeKey = RefKeyFromServer(NewClassKey, s.ReadKey());
}
void TQvdOpNewObj::LoadOwnFacts(const TQvcRPC_GetPartOperation& r, int i) {
  NewClassKey = r.NewClassKey(i);
  NewTypeKey = TypeKeyFromServer(r.NewClassKey(i), r.NewTypeKey(i));
}

void TQvdOpNewCampaign::LoadOwnFacts(const TQvcRPC_GetPartOperation& r, int i) {
  TQvdOpNewObj::LoadOwnFacts(r, i);
  if (r.NewClassKey(i) < 1) NewClassKey = kCampaignClass;
}

void TQvdOpNavButton::WriteSelf(TRCacheStream& s) const {
  TQvdOperationDef::WriteSelf(s);
  s.WriteInt(NavKind);
}
void TQvdOpNavButton::ReadSelf(TRCacheStream& s) {
  TQvdOperationDef::ReadSelf(s);
  NavKind = s.ReadInt();
}

void TQvdOpNewAssoc::WriteSelf(TRCacheStream& s) const {
  TQvdOperationDef::WriteSelf(s);
  s.WriteClass(AssocClassKey);
  s.WriteInt(RefKeyToServer(AssocClassKey, AssocTypeKey));
  s.WriteClass(NewClassKey);
  s.WriteInt(RefKeyToServer(NewClassKey, NewTypeKey));
  s.WriteBool(CreateOne);
}
void TQvdOpNewAssoc::ReadSelf(TRCacheStream& s) {
  TQvdOperationDef::ReadSelf(s);
  AssocClassKey = static_cast<qint16>(s.ReadClass());
  AssocTypeKey = RefKeyFromServer(AssocClassKey, s.ReadInt());
  NewClassKey = static_cast<qint16>(s.ReadClass());
  NewTypeKey = RefKeyFromServer(NewClassKey, s.ReadInt());
  CreateOne = s.ReadBool();
}
void TQvdOpNewAssoc::LoadOwnFacts(const TQvcRPC_GetPartOperation& r, int i) {
  AssocClassKey = r.AssocClassKey(i);
  AssocTypeKey = TypeKeyFromServer(r.AssocClassKey(i), r.AssocTypeKey(i));
  NewClassKey = r.NewClassKey(i);
  NewTypeKey = TypeKeyFromServer(r.NewClassKey(i), r.NewTypeKey(i));
  CreateOne = r.CreateOne(i);
}

void TQvdOpZoom::WriteSelf(TRCacheStream& s) const {
  TQvdOperationDef::WriteSelf(s);
  s.WriteClass(ClassKey);
  s.WriteKey(ZoomFactKey);
}
void TQvdOpZoom::ReadSelf(TRCacheStream& s) {
  TQvdOperationDef::ReadSelf(s);
  ClassKey = s.ReadClass();
  ZoomFactKey = s.ReadKey();
}
void TQvdOpZoom::LoadOwnFacts(const TQvcRPC_GetPartOperation& r, int i) {
  ClassKey = r.IntFact(315, i);
  ZoomFactKey = r.ZoomFactKey(i);
}

void TQvdOpSetFactVal::WriteSelf(TRCacheStream& s) const {
  TQvdOperationDef::WriteSelf(s);
  s.WriteKey(FactKey);
}
void TQvdOpSetFactVal::ReadSelf(TRCacheStream& s) {
  TQvdOperationDef::ReadSelf(s);
  FactKey = s.ReadKey();
}
void TQvdOpSetFactVal::LoadOwnFacts(const TQvcRPC_GetPartOperation& r, int i) { FactKey = r.ZoomFactKey(i); }

void TQvdOpClassOperation::WriteSelf(TRCacheStream& s) const {
  TQvdOperationDef::WriteSelf(s);
  s.WriteClass(ClassKey);
}
void TQvdOpClassOperation::ReadSelf(TRCacheStream& s) {
  TQvdOperationDef::ReadSelf(s);
  ClassKey = s.ReadClass();
}
void TQvdOpClassOperation::LoadOwnFacts(const TQvcRPC_GetPartOperation& r, int i) { ClassKey = r.IntFact(315, i); }
void TQvdOpSmallClassOperation::LoadOwnFacts(const TQvcRPC_GetPartOperation& r, int i) {
  ClassKey = r.NewClassKey(i);
}

void TQvdOpSummaryView::WriteSelf(TRCacheStream& s) const {
  TQvdOpClassOperation::WriteSelf(s);
  s.WriteKey(SummaryKey);
}
void TQvdOpSummaryView::ReadSelf(TRCacheStream& s) {
  TQvdOpClassOperation::ReadSelf(s);
  SummaryKey = s.ReadKey();
}
void TQvdOpSummaryView::LoadOwnFacts(const TQvcRPC_GetPartOperation& r, int i) {
  TQvdOpClassOperation::LoadOwnFacts(r, i);
  SummaryKey = r.SummaryKey(i);
}

void TQvdOpTriggerOnly::WriteSelf(TRCacheStream& s) const {
  TQvdOperationDef::WriteSelf(s);
  s.WriteBool(AlwaysEnabled);
}
void TQvdOpTriggerOnly::ReadSelf(TRCacheStream& s) {
  TQvdOperationDef::ReadSelf(s);
  AlwaysEnabled = s.ReadBool();
}
void TQvdOpTriggerOnly::LoadOwnFacts(const TQvcRPC_GetPartOperation& r, int i) { AlwaysEnabled = r.AlwaysEnabled(i); }

void TQvdOpTriggerValue::WriteSelf(TRCacheStream& s) const {
  TQvdOpTriggerOnly::WriteSelf(s);
  s.WriteKey(SelectionMenuKey);
}
void TQvdOpTriggerValue::ReadSelf(TRCacheStream& s) {
  TQvdOpTriggerOnly::ReadSelf(s);
  SelectionMenuKey = s.ReadKey();
}
void TQvdOpTriggerValue::LoadOwnFacts(const TQvcRPC_GetPartOperation& r, int i) {
  TQvdOpTriggerOnly::LoadOwnFacts(r, i);
  SelectionMenuKey = WithStateKeys() ? r.SelectionMenuKey(i) : 0;
}

void TQvdOpRunSearch::WriteSelf(TRCacheStream& s) const { TQvdOperationDef::WriteSelf(s); }
void TQvdOpRunSearch::ReadSelf(TRCacheStream& s) { TQvdOperationDef::ReadSelf(s); }

// ---- The container ------------------------------------------------------------------

void TQvdOperationDefClass::ReLoad(TQvcRPC_Validate* validate) {
  std::vector<int> keys;
  int key = 0;
  while (validate && validate->NextObj(key)) keys.push_back(key);
  ReLoadKeys(keys);
}

void TQvdOperationDefClass::ReLoadKeys(const std::vector<int>& keys) {
  TraceScope trace("ReLoad", ClassCtx(this));
  TQvcRPC_GetPartOperation rpc(Cache->QvConnection);
  for (int key : keys) {
    DeleteObjByKey(key);
    rpc.AddObject(key);
  }
  // Without keys the request would answer every operation of the server.
  if (keys.empty()) {
    TQvdStructObjectClass::ReLoad(nullptr);
    return;
  }
  AddRequestFacts(rpc);
  rpc.Call();
  if (rpc.Succeeded()) {
    LoadOperations(rpc);
    if (OnClassObjectsRefreshed) OnClassObjectsRefreshed(static_cast<int>(keys.size()));
  }
  TQvdStructObjectClass::ReLoad(nullptr);
}

void TQvdOperationDefClass::AddRequestFacts(TQvcRPC_GetPartOperation& request) const {
  auto add = [&](int fact) {
    TQvdFactDef* def = Cache->GetFactDef(fact);
    if (!def || !def->SkipInRequests()) request.AddFact(fact);
  };
  for (int fact : kRequestFacts) add(fact);
  if (WithStateKeys())
    for (int fact : kStateFacts) add(fact);
}

void TQvdOperationDefClass::LoadOperations(const TQvcRPC_GetPartOperation& r) {
  TraceScope trace("LoadOperations", ClassCtx(this));
  const bool stateKeys = WithStateKeys();
  for (int i = 0; i < r.Rows(); ++i) {
    if (r.OperationName(i).isEmpty()) continue;
    std::unique_ptr<TQvdOperationDef> d = CreateOperation(r, i);
    if (!d) {
      if (!r.OperationTypeName(i).isEmpty()) throw EQvgException::CreateMsgID(40950, nullptr, true);
      continue;
    }
    d->Name = r.OperationName(i);
    d->DisplayName = r.OperationDisplayName(i);
    d->SetComplete(true);
    d->IconKey = r.IconKey(i);
    d->Fact311Flag = r.Fact311Flag(i);
    d->MacroName = r.MacroName(i);
    d->TriggerKey = r.TriggerKey(i);
    d->RunOnceOnly = r.RunOnceOnly(i);
    d->KeyFlagPairs = {{{r.PairKey0(i), r.PairFlag0(i)}, {r.PairKey1(i), r.PairFlag1(i)}, {r.PairKey2(i), r.PairFlag2(i)}}};
    d->AutoCommit = r.AutoCommit(i);
    d->SuppressSingleResult = r.SuppressSingleResult(i);
    d->StateObjectKey = stateKeys ? r.StateObjectKey(i) : 0;
    d->StateFactKey = stateKeys ? r.StateFactKey(i) : 0;
    AddObj(std::move(d));
  }
}

std::unique_ptr<TQvdOperationDef> TQvdOperationDefClass::CreateOperation(const TQvcRPC_GetPartOperation& r, int i) {
  TraceScope trace("CreateOperation", ClassCtx(this));
  const int key = r.ObjKeys.toList().value(i).toInt();
  const QString type = r.OperationTypeName(i);
  const int number = StandardTypeNumber(type);
  if (number >= 1 && number <= static_cast<int>(kMakers.size())) {
    std::unique_ptr<TQvdOperationDef> d = kMakers[static_cast<size_t>(number - 1)](key, this);
    d->LoadOwnFacts(r, i);
    return d;
  }
  if (type == QLatin1String("NewList") || number == kExportData || AcceptUnknownOperationTypes())
    return std::make_unique<TQvdOpDoNothing>(key, this, 0);

  const QString name = r.OperationName(i);
  const bool untyped = type.isEmpty() || type == QLatin1String("RES_NULL");
  TQvgMsgDebug* debug = CreateMsgDebug(QString::fromLatin1(ClassName()), QStringLiteral("CreateOperation"),
                                       QStringLiteral("Startup"), true, QString(), QString());
  const TMsgDlgButtons buttons{mbYes, mbNo, mbYesToAll};
  const int answer = untyped ? qvMessageDlg(41477, mtWarning, buttons, debug, true, {kOperationNameParam, kObjectKeyParam},
                                            {name, QString::number(key)})
                             : qvMessageDlg(41497, mtWarning, buttons, debug, true, {kTypeNameParam, kOperationNameParam},
                                            {type, name});
  if (answer == mrYesToAll) AcceptUnknownOperationTypes() = true;
  if (answer == mrYes || answer == mrYesToAll) return std::make_unique<TQvdOpDoNothing>(key, this, 0);
  return nullptr;  // No, or the box closed without an answer
}

std::unique_ptr<TQvdStructObjectClass> NewOperationDefClass(TQvdCache& cache) {
  return std::make_unique<TQvdOperationDefClass>(&cache, qvd::OperationDefs);
}
