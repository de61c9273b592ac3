#include "src/data/kinds/RAdminListFactBased.h"

#include <QLocale>
#include <cmath>
#include <limits>
#include <set>

#include "platform/rtl/Exception.h"
#include "platform/vcl/Dialogs.h"
#include "src/comm/QvcConnection.h"
#include "src/comm/QvcObjectDataRPCs.h"
#include "src/data/RAttrTable.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/FlagScope.h"
#include "src/shared/global/QvgBlob.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgPeriod.h"

RTL_CLASS_IMPL(TRAdminList_FactBased, TRAdminObjList)

namespace {

constexpr int ClassOfClasses = 1, ClassOfFacts = 2;
constexpr int MessageClass = 50, FunctionClass = 164, FunctionDateFact = 923;
constexpr int TypeFactAttr = 10008, CategoriesFactAttr = 10052, ClassUsageAttr = 10017;
constexpr int LastModUserFactAttr = 10050, LastModifiedFactAttr = 10051, VersionFactAttr = 10053;
constexpr int FactRefClassAttr = 20010;
constexpr int KeyAdjustedUsage = 0x2000;
constexpr int DerivationDerived = 4, DerivationLookup = 5, DerivationAlias = 6, DerivationIndicator = 7,
              DerivationSoundex = 8;
constexpr int NullKeyMessage = 41922;
// The obsolete date of an object the server holds obsolete where no fact keeps the date: a day long past.
constexpr double ObsoleteDateNotKept = 2;
// A write to a fact the class lacks fails with the catalogue's message for it.
constexpr int MsgFactNotOfClass = 40943;

// Holds the data manager's notifications for a scope.
class HeldNotifications {
 public:
  HeldNotifications() { GetDataMan()->HoldNotifications(); }
  ~HeldNotifications() noexcept(false) {
    if (std::uncaught_exceptions() == 0) {
      GetDataMan()->ReleaseNotifications();
      return;
    }
    try {  // an exception is already on its way
      GetDataMan()->ReleaseNotifications();
    } catch (...) {
    }
  }
  HeldNotifications(const HeldNotifications&) = delete;
  HeldNotifications& operator=(const HeldNotifications&) = delete;
};

// The integer part of a double; 0 when it does not fit.
int FloorToInt(double d) {
  const double f = std::floor(d);
  if (!std::isfinite(f) || f < std::numeric_limits<int>::min() || f > std::numeric_limits<int>::max()) return 0;
  return static_cast<int>(f);
}

bool ToDouble(const QString& text, double& value) {
  bool ok = false;
  value = text.trimmed().toDouble(&ok);
  if (!ok) value = QLocale().toDouble(text.trimmed(), &ok);
  return ok;
}

}  // namespace

TQvcFactReply FactReplyOf(const TQvcObjectFactResult& r) {
  TQvcFactReply out;
  out.ObjCount = r.ObjCount;
  out.ObjClassKeys = r.ObjClassKeys.toList();
  out.ObjKeys = r.ObjKeys.toList();
  out.ObjFactCounts = r.ObjFactCounts.toList();
  out.ObjTimeStamps = r.ObjTimeStamps.toList();
  out.FactKeys = r.FactKeys.toList();
  out.FactIntVals = r.FactIntVals.toList();
  out.FactStrVals = r.FactStrVals.toList();
  out.FactDecVals = r.FactDecVals.toList();
  out.FactStates = r.FactStates.toList();
  return out;
}

TRAdminList_FactBased::TRAdminList_FactBased(int classKey) : TRAdminObjList(classKey) {
  FFactDefs.SetSorted(true);
  FFactDefs.Duplicates = dupIgnore;
}

TRAdminList_FactBased::~TRAdminList_FactBased() = default;

bool TRAdminList_FactBased::IsNameOnlyFact(int factKey) const {
  return factKey != 0 && (factKey == NameFact || factKey == LastUpdateFact || factKey == DisplayNameFact ||
                          factKey == SecurityGroupFact || factKey == ObsoleteDateFact);
}

// ---- Fact definitions

TRAdminObj_Fact* TRAdminList_FactBased::GetFactDef(int factKey) const {
  return static_cast<TRAdminObj_Fact*>(FFactDefs.GetObjectByValue(factKey));
}

void TRAdminList_FactBased::AddFactDef(TRAdminObj_Fact* fact) {
  if (fact && !GetFactDef(fact->Key())) FFactDefs.AddObject(fact->Key(), fact);
}

void TRAdminList_FactBased::AddFactDefs(const QList<TRAdminObj_Fact*>& facts) {
  for (TRAdminObj_Fact* f : facts) AddFactDef(f);
}

void TRAdminList_FactBased::RemoveFactDef(int factKey) {
  const int i = FFactDefs.IndexOf(factKey);
  if (i >= 0) FFactDefs.Delete(i);
  LoadedForAll.removeIf([&](const TRAdminObj_Fact* f) { return f->Key() == factKey; });
}

void TRAdminList_FactBased::GetFactDefs(QList<TRAdminObj_Fact*>* list) const {
  if (!list) return;
  for (int i = 0; i < FFactDefs.Count(); ++i) list->append(static_cast<TRAdminObj_Fact*>(FFactDefs.GetObject(i)));
}

TRAdminObj_Fact* TRAdminList_FactBased::GetFactDefByIndex(int index) const {
  if (index < 0 || index >= FFactDefs.Count()) return nullptr;
  return static_cast<TRAdminObj_Fact*>(FFactDefs.GetObject(index));
}

QList<TQvcFactDefInfo> TRAdminList_FactBased::FactInfos(const QList<TRAdminObj_Fact*>& facts) {
  QList<TQvcFactDefInfo> out;
  out.reserve(facts.size());
  for (const TRAdminObj_Fact* f : facts)
    if (f) out.append({f->Key(), f->Obsolete(), f->Created, f->FactType, (f->Attributes & faPassword) != 0});
  return out;
}

void TRAdminList_FactBased::LoadOwnFacts() {
  if (!FactsLoaded || FFactDefs.Count() == 0) GetDataMan()->LoadClassFacts(FClassKey, false);
}

// ---- Objects

TRAdminObject* TRAdminList_FactBased::CreateNewObject() {
  if (!FClassLocked) return nullptr;
  auto o = std::make_unique<TRAdminObj_FactBased>(FNewObjKey, FClassKey, true, this);
  o->Full = true;
  TRAdminObject* raw = o.get();
  PutObject(FNewObjKey, std::move(o));
  return raw;
}

TRAdminObject* TRAdminList_FactBased::GetOrCreateObject(int key) {
  if (TRAdminObject* held = FindObject(key)) {
    held->Full = false;
    return held;
  }
  auto o = std::make_unique<TRAdminObj_FactBased>(key, FClassKey, false, this);
  TRAdminObject* raw = o.get();
  PutObject(key, std::move(o));
  return raw;
}

std::unique_ptr<TRAdminObject> TRAdminList_FactBased::CreateObjectInstance(int key) {
  return std::make_unique<TRAdminObj_FactBased>(key, FClassKey, false, nullptr);
}

int TRAdminList_FactBased::CopyObject(int key) {
  const int copyKey = CopyAs(key, DataNow());
  if (TRAdminObject* copy = copyKey > 0 ? FindObject(copyKey) : nullptr) {
    copy->Locked = true;
    copy->Modified = false;
    // The copy starts with empty reference subsets: the source's members are its own, and the tool
    // adds copies of them where it copies them.
    if (auto* made = dynamic_cast<TRAdminObj_FactBased*>(copy)) made->ClearBinRefs();
  }
  return copyKey;
}

void TRAdminList_FactBased::DropEmptyObjects() {
  QList<int> empty;
  First();
  TRAdminObject* o;
  while (Next(o))
    // A created object is the user's, values or not.
    if (!o->Created && static_cast<TRAdminObj_FactBased*>(o)->GetFactValCount() == 0) empty.append(o->Key());
  for (int key : empty) DeleteObject(key);
}

// ---- Reading replies

void TRAdminList_FactBased::ApplySystemFact(int factKey, TRAdminFactVal& value, TRAdminObj_FactBased& object) {
  if (factKey == 0) return;
  if (factKey == ObsoleteDateFact)
    object.SetObsoleteDate(value.IsNull() ? NoObsoleteDate : value.DecVal);
  else if (factKey == NameFact)
    object.SetName(value.StrVal);
  else if (factKey == DisplayNameFact)
    object.DisplayName = value.StrVal;
  else if (factKey == DescriptionFact)
    object.Description = value.StrVal;
}

void TRAdminList_FactBased::ResetObsoleteDate(TRAdminObj_FactBased& object) {
  if (TRAdminObj_Fact* f = ObsoleteDateFact > 0 ? GetFactDef(ObsoleteDateFact) : nullptr)
    object.GetFactVal(f)->SetValue(0, QString(), NoObsoleteDate, TRAdminFactVal::StateNull);
  // Without a date fact the reply says nothing of it: the object stays as the server's current objects tell.
  object.SetObsoleteDate(ObsoleteDateFact <= 0 && FStoredObsolete.contains(object.Key()) ? ObsoleteDateNotKept
                                                                                          : NoObsoleteDate);
}

void TRAdminList_FactBased::ApplyReplyValue(const TQvcFactReply& reply, int v, TRAdminObj_Fact& fact,
                                            TRAdminObj_FactBased& object, bool cutAtZero) {
  QString text = reply.FactStrVals.at(v).toString();
  if (cutAtZero && fact.FactType != ftMemo && fact.FactType != ftImage) {
    const qsizetype zero = text.indexOf(QChar(0));
    if (zero >= 0) text.truncate(zero);
  }
  // The server's word marks a null value with StateNull (0x0100); its lowest
  // bit (read-only) is not taken over, as the value keeps its lookup flag there.
  const int state = reply.FactStates.at(v).toInt() & ~TRAdminFactVal::StateLookup;
  TRAdminFactVal* value = object.GetFactVal(&fact);
  value->SetValue(reply.FactIntVals.at(v).toInt(), text, reply.FactDecVals.at(v).toDouble(), state);
  ApplySystemFact(fact.Key(), *value, object);
}

void TRAdminList_FactBased::ReadReply(const TQvcFactReply& reply, TReplyForm form, QList<int>* keys) {
  // A reply that does not add up is read as far as it does.
  if (!reply.CountProblem().isEmpty()) return;
  bool nullKey = false;
  int offset = 0;
  for (int i = 0; i < reply.ObjCount; ++i) {
    const int first = offset, count = reply.ObjFactCounts.at(i).toInt();
    offset += count;  // over the values of every object, whatever its class
    if (reply.ObjClassKeys.at(i).toInt() != FClassKey) continue;
    const int key = reply.ObjKeys.at(i).toInt();
    if (key == IntNull) {
      nullKey = true;
      continue;
    }
    if (keys) keys->append(key);
    auto* o = static_cast<TRAdminObj_FactBased*>(ReplyObject(key));
    if (!o) continue;
    o->LastUpdate = reply.ObjTimeStamps.at(i).toDouble();
    for (int v = first; v < first + count; ++v) {
      TRAdminObj_Fact* fact = GetFactDef(reply.FactKeys.at(v).toInt());
      if (fact && fact->OwningClass == FClassKey) ApplyReplyValue(reply, v, *fact, *o, form == TReplyForm::Names);
    }
  }
  if (nullKey) qvMessageDlg(NullKeyMessage, mtWarning, {mbOK}, nullptr, true);
}

void TRAdminList_FactBased::ReadNamesReply(const TQvcFactReply& reply) {
  HeldNotifications held;
  FlagScope busy(FBusy);
  if (RefreshInProgress) {
    First();
    TRAdminObject* o;
    while (Next(o))
      if (!o->Locked) static_cast<TRAdminObj_FactBased*>(o)->ClearList();
  }
  ReadReply(reply, TReplyForm::Names, nullptr);
}

void TRAdminList_FactBased::HandleGetNamesReturn(TQvcRemoteProc& request) {
  ReadNamesReply(static_cast<TQvcRPC_GetFactBasedObj&>(request).Reply);
}

void TRAdminList_FactBased::HandleGetFullReturn(TQvcRemoteProc& request) {
  ApplyFullReply(static_cast<TQvcRPC_GetFactBasedObj&>(request).Reply, true);
}

void TRAdminList_FactBased::ApplyFullReply(const TQvcFactReply& reply, bool keepLocked) {
  if (!reply.CountProblem().isEmpty()) return;
  if (!FCurObj) {
    if (reply.ObjCount < 1 || reply.ObjClassKeys.at(0).toInt() != FClassKey || reply.ObjKeys.at(0).toInt() != FCurKey ||
        FCurKey <= 0)
      return;
    FCurObj = GetOrCreateObject(FCurKey);
  }
  if (keepLocked && FCurObj->Locked) return;  // a locked object keeps its edits
  auto* o = static_cast<TRAdminObj_FactBased*>(FCurObj);
  int offset = 0;
  for (int i = 0; i < reply.ObjCount; ++i) {
    const int first = offset;
    offset += reply.ObjFactCounts.at(i).toInt();
    if (reply.ObjClassKeys.at(i).toInt() == FClassKey && reply.ObjKeys.at(i).toInt() == o->Key())
      FillFromFullReply(reply, i, first, *o);
  }
}

void TRAdminList_FactBased::FillFromFullReply(const TQvcFactReply& reply, int index, int first,
                                              TRAdminObj_FactBased& object) {
  ResetObsoleteDate(object);
  object.LastUpdate = reply.ObjTimeStamps.at(index).toDouble();
  for (int v = first; v < first + reply.ObjFactCounts.at(index).toInt(); ++v)
    if (TRAdminObj_Fact* fact = GetFactDef(reply.FactKeys.at(v).toInt())) ApplyReplyValue(reply, v, *fact, object, true);
}

void TRAdminList_FactBased::HandleGetObjDataReturn(const TQvcObjectFactResult& reply, QList<int>* keys) {
  FlagScope busy(FBusy);
  ReadReply(FactReplyOf(reply), TReplyForm::ObjData, keys);
}

void TRAdminList_FactBased::FillFromSearchData(const TQvcRPC_GetData& request) {
  FFromSearch = true;
  FlagScope busy(FBusy);
  ReadReply(FactReplyOf(request), TReplyForm::Search, nullptr);
}

// ---- Loading

std::unique_ptr<TQvcRemoteProc> TRAdminList_FactBased::CreateGetNamesRPC() {
  FCurObj = nullptr;
  FCurKey = 0;
  return CreateGetFullRPC(false);
}

std::unique_ptr<TQvcRemoteProc> TRAdminList_FactBased::CreateGetFullRPC(bool) {
  return FullReadRPC(FCurObj ? FCurObj->Key() : FCurKey);
}

std::unique_ptr<TQvcRPC_GetFactBasedObj> TRAdminList_FactBased::FullReadRPC(int key) {
  const int mode = key > 0 ? 1 : 4;
  auto request = std::make_unique<TQvcRPC_GetFactBasedObj>(FConnection, mode, key, FClassKey);
  request->IncludeRefSubsets = IncludeRefSubsets;
  if (mode == 1 && ReadAtOwnDate(key)) request->EffDate = GetDbl(key, FunctionDateFact);
  if (FFactDefs.Count() == 0) GetDataMan()->LoadClassFacts(FClassKey, false);
  QList<TRAdminObj_Fact*> all;
  GetFactDefs(&all);
  request->SetFactDefs(FactInfos(all));
  return request;
}

// A function is read at its own date.
bool TRAdminList_FactBased::ReadAtOwnDate(int key) {
  return FClassKey == FunctionClass && FindObject(key) && !IsNull(key, FunctionDateFact);
}

bool TRAdminList_FactBased::LoadFactValues(int objKey, QList<TRAdminObj_Fact*> facts, bool force) {
  const bool all = objKey <= 0;
  force = force || RefreshInProgress;
  facts.removeAll(nullptr);
  if (!force) {
    if (all) {
      facts.removeIf([&](TRAdminObj_Fact* f) { return LoadedForAll.contains(f); });
    } else if (const TRAdminObj_FactBased* o = Obj(objKey)) {
      facts.removeIf([&](TRAdminObj_Fact* f) {
        const TRAdminFactVal* v = o->GetFactValByKey(f->Key());
        return v && !v->IsUnknown();
      });
    }
    if (facts.isEmpty()) return true;
  }
  TQvcRPC_GetFactBasedObj request(FConnection, all ? 4 : 1, all ? 0 : objKey, FClassKey);
  request.IncludeRefSubsets = IncludeRefSubsets;
  request.SetFactDefs(FactInfos(facts));
  request.Call();
  if (!request.Succeeded()) return false;
  HandleGetNamesReturn(request);
  if (all)
    for (TRAdminObj_Fact* f : facts)
      if (!LoadedForAll.contains(f)) LoadedForAll.append(f);
  return true;
}

bool TRAdminList_FactBased::GetNames() { return FFromSearch || TRAdminObjList::GetNames(); }

bool TRAdminList_FactBased::ReloadNames() {
  if (FFromSearch) return true;
  // The class's time as the server has it now, so that the next lock does
  // not take this session's own commit for another user's change.
  CheckLastUpdate();
  GetDataMan()->LoadClassFacts(FClassKey, false);
  QList<TRAdminObj_Fact*> system;
  for (int k : {NameFact, LastUpdateFact, DisplayNameFact, DescriptionFact, SecurityGroupFact, ObsoleteDateFact})
    if (k > 0)
      if (TRAdminObj_Fact* f = GetFactDef(k)) system.append(f);
  const bool ok = LoadFactValues(0, system, !FNamesLoaded);
  if (ok) {
    FNamesLoaded = true;
    ReadStoredObsolete();
  }
  return ok;
}

bool TRAdminList_FactBased::FetchValues(bool& loaded) {
  CheckLastUpdate();
  if (loaded) return true;
  GetDataMan()->LoadClassFacts(FClassKey, false);
  FCurObj = nullptr;
  QList<TRAdminObj_Fact*> all;
  GetFactDefs(&all);
  const bool ok = LoadFactValues(0, all, true);
  if (ok) {
    loaded = true;
    DropEmptyObjects();
    ReadStoredObsolete();
  }
  return ok;
}

void TRAdminList_FactBased::ReadStoredObsolete() {
  if (ObsoleteDateFact > 0 || !GetDataMan()->IsClassStatic(FClassKey)) return;
  // Mode 2: the current objects only, each with its name.
  TQvcRPC_GetFactBasedObj request(FConnection, 2, 0, FClassKey);
  QList<TRAdminObj_Fact*> names;
  if (TRAdminObj_Fact* f = NameFact > 0 ? GetFactDef(NameFact) : nullptr) names.append(f);
  request.SetFactDefs(FactInfos(names));
  request.Call();
  if (!request.Succeeded() || !request.Reply.CountProblem().isEmpty()) return;
  QSet<int> current;
  for (int i = 0; i < request.Reply.ObjCount; ++i)
    if (request.Reply.ObjClassKeys.at(i).toInt() == FClassKey) current.insert(request.Reply.ObjKeys.at(i).toInt());
  FStoredObsolete.clear();
  HeldNotifications held;
  First();
  TRAdminObject* o;
  while (Next(o)) {
    if (o->Created) continue;
    const bool obsolete = !current.contains(o->Key());
    if (obsolete) FStoredObsolete.insert(o->Key());
    if (!o->Locked) o->SetObsoleteDate(obsolete ? ObsoleteDateNotKept : NoObsoleteDate);
  }
}

bool TRAdminList_FactBased::FetchNames() { return FetchValues(FNamesLoaded); }
bool TRAdminList_FactBased::FetchAll() { return FetchValues(FAllLoaded); }

bool TRAdminList_FactBased::GetAllFull() {
  const bool r = TRAdminObjList::GetAllFull();
  if (FAllFull) {
    First();
    TRAdminObject* o;
    while (Next(o)) o->Full = true;
  }
  return r;
}

TRAdminObject* TRAdminList_FactBased::GetFullObject(int key, bool force) { return GetFullObjectEx(key, force, true); }

TRAdminObject* TRAdminList_FactBased::GetFullObjectEx(int key, bool force, bool keepLocked) {
  if (FBusy) return nullptr;
  HeldNotifications held;
  FlagScope busy(FBusy);
  struct Clear {
    TRAdminList_FactBased& L;
    ~Clear() {
      L.FCurObj = nullptr;
      L.FCurKey = 0;
    }
  } clear{*this};
  FCurObj = FindObject(key);
  if (!FCurObj) FCurKey = key;
  if (FCurObj && KeepsLocalCopy(*FCurObj, force)) return FCurObj;
  std::unique_ptr<TQvcRemoteProc> made = CreateGetFullRPC(force);
  auto& request = static_cast<TQvcRPC_GetFactBasedObj&>(*made);
  if (FClassKey == MessageClass) request.IgnoreTransportFailure = true;
  request.Call();
  ApplyFullReply(request.Succeeded() ? request.Reply : TQvcFactReply(), keepLocked);
  if (FCurObj) {
    FCurObj->Full = request.Succeeded();
    FCurObj->EffDate = request.EffDate;
  }
  if (!request.Succeeded() && request.IgnoreTransportFailure) {
    FBusy = false;
    if (FConnection && FConnection->OnMessage) FConnection->OnMessage(FConnection, amtError, request.ErrorText, &request);
  }
  return FCurObj;
}

// Each object ends as its own full read leaves it, the set read in one request.
bool TRAdminList_FactBased::GetFullObjects(const QList<int>& keys, bool force) {
  if (ServerSystemState != 2) CheckLastUpdate();
  if (FBusy) return false;
  QList<int> wanted, alone;
  for (int key : keys) {
    const TRAdminObject* o = FindObject(key);
    if (o && KeepsLocalCopy(*o, force)) continue;
    (ReadAtOwnDate(key) ? alone : wanted).append(key);
  }
  bool ok = wanted.isEmpty() || ReadFullSet(wanted);
  for (int key : alone) {
    const TRAdminObject* o = GetFullObjectEx(key, force, true);
    ok = ok && o && o->Full;
  }
  return ok;
}

bool TRAdminList_FactBased::ReadFullSet(const QList<int>& keys) {
  HeldNotifications held;
  FlagScope busy(FBusy);
  FCurObj = nullptr;
  // The facts and the date of a single object's read.
  const std::unique_ptr<TQvcRPC_GetFactBasedObj> single = FullReadRPC(0);
  TQvcRPC_GetObjData request(FConnection, 0, FClassKey, 0, 0, 7);
  request.EffDate = single->EffDate;
  for (const QVariant& fact : single->InputFacts) request.AddFact(fact.toInt());
  for (int key : keys) request.AddObject(key);
  request.Call();
  if (!request.Succeeded()) return false;
  const TQvcFactReply reply = FactReplyOf(request);
  if (!reply.CountProblem().isEmpty()) return false;
  const QSet<int> asked(keys.cbegin(), keys.cend());
  int offset = 0;
  for (int i = 0; i < reply.ObjCount; ++i) {
    const int first = offset, key = reply.ObjKeys.at(i).toInt();
    offset += reply.ObjFactCounts.at(i).toInt();
    if (reply.ObjClassKeys.at(i).toInt() != FClassKey || !asked.contains(key)) continue;
    if (const TRAdminObject* held = FindObject(key); held && held->Locked) continue;  // its edits stay
    auto* o = static_cast<TRAdminObj_FactBased*>(GetOrCreateObject(key));
    FillFromFullReply(reply, i, first, *o);
    o->Full = true;
    o->EffDate = request.EffDate;
  }
  return true;
}

std::unique_ptr<TQvcRPC_GetObjData> TRAdminList_FactBased::CreateSubsetRPC(int objKey, int factKey) {
  LoadOwnFacts();
  auto request = std::make_unique<TQvcRPC_GetObjData>(FConnection, objKey, FClassKey, 0, 0, 3);
  for (int i = 0; i < FFactDefs.Count(); ++i) request->AddFact(FFactDefs.Integers(i));
  request->AddBinarySearchFact(factKey);
  return request;
}

bool TRAdminList_FactBased::GetFullFact(int key, int factKey, QVariantList& values, bool) {
  if (FBusy) return false;
  if (IsCreated(key)) return true;
  TRAdminObj_Fact* fact = GetFactDef(factKey);
  TRAdminObj_FactBased* o = Obj(key);
  if (!fact || !o) return false;
  TRAdminFactVal* value = o->GetFactVal(fact);
  FlagScope busy(FBusy);
  QList<int> keys;
  if (o->Modified) {
    value->GetBinRefKeys(&keys);
    for (int k : keys) values.append(k);
    return false;
  }
  auto* members = dynamic_cast<TRAdminList_FactBased*>(GetDataMan()->GetObjList(fact->RefClass));
  if (!members) return false;
  std::unique_ptr<TQvcRPC_GetObjData> request = members->CreateSubsetRPC(key, factKey);
  request->Call();
  members->HandleGetObjDataReturn(*request, &keys);
  value->ClearBinRefKeys();
  value->KeysLoaded = true;
  for (int k : keys) {
    value->AddBinRefKey(k);
    values.append(k);
  }
  return request->Succeeded();
}

void TRAdminList_FactBased::Cancel() {
  TRAdminObjList::Cancel();
  LoadedForAll.clear();
}

bool TRAdminList_FactBased::SetObsolete(int key, bool value) {
  const bool r = TRAdminObjList::SetObsolete(key, value);
  if (r && ObsoleteDateFact > 0)
    if (const TRAdminObject* o = FindObject(key)) SetObjDblVal(key, ObsoleteDateFact, o->ObsoleteDate());
  return r;
}

// ---- Values

bool TRAdminList_FactBased::Locate(int key, int factKey, TRAdminObj_FactBased*& object, TRAdminObj_Fact*& fact) const {
  object = Obj(key);
  fact = GetFactDef(factKey);
  return object && fact;
}

quint8 TRAdminList_FactBased::ReadValue(int key, int factKey, TValueRead& read) {
  TRAdminObj_FactBased* o;
  TRAdminObj_Fact* f;
  if (!Locate(key, factKey, o, f)) return vrNotSupported;
  if (o->IsNull(f)) return vrNull;
  read.Type = o->GetVal(f, read.Int, read.Text, read.Dec);
  return vrOk;
}

int TRAdminList_FactBased::GetFactType(int factKey) {
  const TRAdminObj_Fact* f = GetFactDef(factKey);
  return f ? f->FactType : 0;
}

quint8 TRAdminList_FactBased::GetObjStrVal(int key, int factKey, QString& value) {
  value.clear();
  TValueRead r;
  if (const quint8 code = ReadValue(key, factKey, r); code != vrOk) return code;
  const int type = r.Type, i = r.Int;
  const double d = r.Dec;
  switch (type) {
    case ftBoolean: value = i != 0 ? QStringLiteral("T") : QStringLiteral("F"); return vrOk;
    case ftInteger: value = QString::number(i); return vrOk;
    case ftText: case ftMemo: case ftImage: value = r.Text; return vrOk;
    case ftDecimal: value = QString::number(d, 'g', 15); return vrOk;
    case ftPercent: case ftCurrency: case ftDuration: case ftReference: return vrOk;
    case ftDateTime:
      value = attr::FormatDate(d);
      if (value.isEmpty()) value = QStringLiteral("INVALID VAL");
      return vrOk;
    default: return vrUnknownFact;
  }
}

quint8 TRAdminList_FactBased::GetObjIntVal(int key, int factKey, int& value) {
  value = 0;
  TValueRead r;
  if (const quint8 code = ReadValue(key, factKey, r); code != vrOk) return code;
  const int type = r.Type, i = r.Int;
  const double d = r.Dec;
  switch (type) {
    case ftBoolean: value = i != 0 ? 1 : 0; return vrOk;
    case ftInteger: value = AddObjKeyOffset(key, factKey, i); return vrOk;
    case ftDecimal: case ftCurrency: value = FloorToInt(d); return vrOk;
    case ftPercent: return vrOk;
    case ftReference: value = i; return vrOk;
    default: return vrUnknownFact;
  }
}

quint8 TRAdminList_FactBased::GetObjDblVal(int key, int factKey, double& value) {
  value = 0;
  TValueRead r;
  if (const quint8 code = ReadValue(key, factKey, r); code != vrOk) return code;
  const int type = r.Type, i = r.Int;
  const double d = r.Dec;
  if (type == ftInteger) {
    value = i;
    return vrOk;
  }
  if (type >= ftDecimal && type <= ftDuration) {
    value = d;
    return vrOk;
  }
  return vrUnknownFact;
}

quint8 TRAdminList_FactBased::GetObjRefKey(int key, int factKey, int& value) {
  value = 0;
  TValueRead r;
  if (const quint8 code = ReadValue(key, factKey, r); code != vrOk) return code;
  if (r.Type != ftReference) return vrUnknownFact;
  value = r.Int;
  return vrOk;
}

quint8 TRAdminList_FactBased::GetObjBlobVal(int key, int factKey, QByteArray& value) {
  value.clear();
  TRAdminObj_FactBased* o;
  TRAdminObj_Fact* f;
  if (!Locate(key, factKey, o, f) || f->FactType != ftImage) return vrNotSupported;
  if (o->IsNull(f)) return vrNull;
  value = o->GetBlobStream(f).value_or(QByteArray());
  return vrOk;
}

void TRAdminList_FactBased::GetObjectName(int key, QString& name) {
  if (NameFact > 0)
    name = GetStr(key, NameFact);
  else
    TRAdminObjList::GetObjectName(key, name);
}

double TRAdminList_FactBased::GetObjectLastUpdate(int key) { return GetDbl(key, LastUpdateFact); }

int TRAdminList_FactBased::CategoriesFactKey() {
  TRAdminObjList* classes = GetDataMan()->GetObjList(ClassOfClasses);
  return classes ? classes->GetRef(FClassKey, CategoriesFactAttr) : 0;
}

bool TRAdminList_FactBased::SetObjVal(int key, int factKey, int intValue, const QString& strValue) {
  TRAdminObj_FactBased* o;
  TRAdminObj_Fact* f;
  if (!Locate(key, factKey, o, f)) return Fail(o ? MsgFactNotOfClass : leNoObject);
  int newInt = 0;
  QString newText;
  double newDbl = 0;
  bool changed = o->IsNull(f);
  switch (f->FactType) {
    case ftBoolean: {
      if (!strValue.isEmpty())
        newInt = QStringLiteral("TYty").contains(strValue.front()) ? 1 : 0;
      else
        newInt = intValue != 0 ? 1 : 0;
      changed = changed || GetInt(key, factKey) != newInt;
      break;
    }
    case ftInteger:
      changed = changed || GetInt(key, factKey) != intValue;  // both with the offset
      newInt = RemoveObjKeyOffset(key, factKey, intValue);
      break;
    case ftText: case ftImage:
      newText = strValue;
      if (factKey == NameFact) {
        if (!IsNameUnique(key, strValue)) return Fail(leNameNotUnique);
        if (strValue.isEmpty()) return Fail(leEmptyValue);
      } else if (factKey == DisplayNameFact && strValue.isEmpty()) {
        return Fail(leEmptyValue);
      } else if (factKey == CategoriesFactKey()) {
        const QString t = strValue.trimmed();
        if (t.isEmpty() || t == QStringLiteral(",,")) newText.clear();
      }
      changed = changed || GetStr(key, factKey) != newText;
      break;
    case ftMemo:
      newText = strValue;
      changed = changed || GetStr(key, factKey) != newText;
      break;
    case ftDecimal: case ftPercent: case ftCurrency:
      if (!ToDouble(strValue, newDbl)) return false;
      changed = changed || GetDbl(key, factKey) != newDbl;
      break;
    case ftDateTime:
      newDbl = attr::TextToDate(strValue);
      if (newDbl == 0) return false;
      changed = changed || GetDbl(key, factKey) != newDbl;
      break;
    case ftDuration:
      try {
        newDbl = ParsePeriod(strValue);
      } catch (const EQvgInvalidPeriod&) {
        MessageDlg(QStringLiteral("the period entered is invalid, please retry"), mtError, {mbOK}, 0);
        return false;
      }
      changed = changed || GetDbl(key, factKey) != newDbl;
      break;
    case ftReference:
      newInt = intValue;
      changed = changed || GetRef(key, factKey) != newInt;
      break;
    default: return true;
  }
  if (!changed) return true;
  if (!o->SetVal(f, newInt, newText, newDbl, 0)) return false;  // another session holds the object
  SetModified(key);
  if (factKey == NameFact) o->SetName(newText);
  return true;
}

bool TRAdminList_FactBased::SetObjDblVal(int key, int factKey, double value) {
  TRAdminObj_FactBased* o;
  TRAdminObj_Fact* f;
  if (!Locate(key, factKey, o, f)) return Fail(o ? MsgFactNotOfClass : leNoObject);
  const int type = f->FactType;
  if ((type >= ftBoolean && type <= ftImage) || type == ftReference) return false;
  // A null value reads 0: writing 0 must still store it.
  if (type >= ftDecimal && type <= ftDuration && (IsNull(key, factKey) || GetDbl(key, factKey) != value)) {
    if (!o->SetVal(f, 0, QString(), value, 0)) return false;
    SetModified(key);
  }
  return true;
}

bool TRAdminList_FactBased::SetObjBlobVal(int key, int factKey, const QByteArray& value) {
  TRAdminObj_FactBased* o;
  TRAdminObj_Fact* f;
  if (!Locate(key, factKey, o, f) || (f->FactType != ftMemo && f->FactType != ftImage)) return false;
  o->SetBlobStream(f, value);
  return true;
}

bool TRAdminList_FactBased::IsUnknown(int key, int factKey) {
  const TRAdminObj_FactBased* o = Obj(key);
  return !o || o->IsUnknown(factKey);
}

bool TRAdminList_FactBased::IsNil(int key, int factKey) {
  const TRAdminObj_FactBased* o = Obj(key);
  return !o || o->IsNil(factKey);
}

bool TRAdminList_FactBased::IsNull(int key, int factKey) {
  TRAdminObj_FactBased* o = Obj(key);
  return !o || o->IsNull2(factKey);
}

bool TRAdminList_FactBased::SetNull(int key, int factKey, bool isNull) {
  TRAdminObj_FactBased* o = Obj(key);
  if (!o) return false;
  if (isNull != o->IsNull2(factKey)) {
    if (!o->SetNull2(factKey, isNull)) return false;
    o->Modified = true;
  }
  return true;
}

bool TRAdminList_FactBased::ValidateChanges(int key) {
  QString name;
  GetObjectName(key, name);
  return IsNameUnique(key, name);
}

void TRAdminList_FactBased::GetFieldData(int key, int factKey, QByteArray* buffer) {
  if (TRAdminObj_FactBased* o = Obj(key)) o->GetData2(factKey, buffer);
}

void TRAdminList_FactBased::SetFieldData(int key, int factKey, const QByteArray* buffer) {
  TRAdminObj_FactBased* o;
  TRAdminObj_Fact* f;
  if (!Locate(key, factKey, o, f)) return;
  o->SetData(f, buffer);
  SetModified(key);
}

bool TRAdminList_FactBased::IsDefinableFact(int factKey, bool created) const {
  const TRAdminObj_Fact* f = GetFactDef(factKey);
  if (!f || factKey == LastUpdateFact) return false;
  if (f->FactType == ftKeyword || f->FactType == ftExpression || f->FactType == ftReferenceSubset) return false;
  switch (f->Derivation) {
    case DerivationLookup: case DerivationAlias: case DerivationIndicator: case DerivationSoundex: return false;
    case DerivationDerived:
      if (f->StorageColumnNull()) return false;
      break;
    default: break;
  }
  if (!(f->InitialState & isReadOnly)) return true;
  return created && (factKey == AssocAFact || factKey == AssocBFact);
}

// ---- Object key offset

bool TRAdminList_FactBased::UsesObjKeyOffset(int key, int factKey) {
  if (factKey != 316 && factKey != 305) return false;
  if (ServerVersionBelow(QStringLiteral("6.00.04.00"))) return false;
  TRAdminObj_FactBased* o = Obj(key);
  TRAdminObj_Fact* companion = GetFactDef(factKey == 316 ? 315 : 304);
  if (!o || !companion) return false;
  int classKey = 0;
  QString text;
  double d = 0;
  o->GetVal(companion, classKey, text, d);
  if (classKey <= 0) return false;  // none, or the integer null
  TRDataMan* dm = GetDataMan();
  const int typeFact = dm->GetObjRefKey(ClassOfClasses, classKey, TypeFactAttr);
  if (typeFact <= 0) return false;  // a class without a type fact reads as the integer null
  dm->GetFullObject(ClassOfFacts, typeFact, false, true);
  const int refClass = dm->GetObjRefKey(ClassOfFacts, typeFact, FactRefClassAttr);
  return (dm->GetObjIntVal(ClassOfClasses, refClass, ClassUsageAttr) & KeyAdjustedUsage) != 0;
}

namespace {
int ObjKeyOffset() {
  QString text;
  GetDataMan()->GetConfigValue(QStringLiteral("Objkey_Offset"), text);
  bool ok = false;
  const int offset = text.trimmed().toInt(&ok);
  return ok ? offset : 0;
}
}  // namespace

int TRAdminList_FactBased::AddObjKeyOffset(int key, int factKey, int value) {
  return UsesObjKeyOffset(key, factKey) ? value + ObjKeyOffset() : value;
}

int TRAdminList_FactBased::RemoveObjKeyOffset(int key, int factKey, int value) {
  return UsesObjKeyOffset(key, factKey) ? value - ObjKeyOffset() : value;
}

// ---- Commit

bool TRAdminList_FactBased::MustSendObsoleteDate(const TRAdminObj_FactBased& object,
                                                 const TRAdminFactVal& value) const {
  return !object.Obsolete() && value.DecVal != NoObsoleteDate && value.DecVal > std::floor(DataNow());
}

bool TRAdminList_FactBased::DefineObjects() {
  TRAdminObjList* classes = GetDataMan()->GetObjList(ClassOfClasses);
  int adminInfo[3] = {0, 0, 0};
  if (classes)
    for (int i = 0; int attr : {LastModUserFactAttr, LastModifiedFactAttr, VersionFactAttr})
      adminInfo[i++] = classes->GetRef(FClassKey, attr);
  const int categories = CategoriesFactKey();
  TQvcRPC_DefineFactBased request(FConnection);
  request.EffDate = 0;
  bool result = true;
  First();
  TRAdminObject* next;
  QList<TRAdminObj_FactBased*> sent;
  while (Next(next))
    if (next->Created || next->Modified) sent.append(static_cast<TRAdminObj_FactBased*>(next));
  for (TRAdminObj_FactBased* o : sent) {
    // Objects go in batches of equal effective date.
    if (o->EffDate != request.EffDate && request.ObjCount > 0) {
      request.Call();
      if (!request.Succeeded()) return false;
      request.Reset();
    }
    request.EffDate = o->EffDate;
    request.AddObject(FClassKey, o->Key(), o->Obsolete());
    const bool system = IsSystemObject(o->Key(), true);
    for (int i = 0; i < FFactDefs.Count(); ++i) {
      auto* f = static_cast<TRAdminObj_Fact*>(FFactDefs.GetObject(i));
      const int factKey = f->Key();
      TRAdminFactVal* v = o->GetFactVal(f);
      if (factKey == ObsoleteDateFact && !MustSendObsoleteDate(*o, *v)) continue;
      if (v->IsUnknown() || !IsDefinableFact(factKey, o->Created)) continue;
      // A system object sends only the facts that may change on it, and its
      // password: a system user (the administrator) keeps his own.
      if (system && !(f->Usage & 0x200) && !(f->Attributes & faPassword)) continue;
      if (factKey == adminInfo[0] || factKey == adminInfo[1] || factKey == adminInfo[2]) continue;
      if (factKey == categories && !v->IsNull() && v->StrVal.isEmpty()) v->SetNull(true);
      QString text = v->StrVal;
      if (v->HasBlob) v->Blob->ToBase64(text);
      const QString traced = (f->Attributes & faPassword) ? MaskedTraceText : v->StrVal;
      request.AddFactValue(factKey, v->IsNull(), v->IntVal, text, v->DecVal, traced);
    }
  }
  if (request.ObjCount > 0) {
    request.Call();
    result = request.Succeeded();
  }
  // What was sent is what the server holds now.
  if (result && ObsoleteDateFact <= 0)
    for (const TRAdminObj_FactBased* o : sent) {
      if (o->Created) continue;
      if (o->Obsolete()) FStoredObsolete.insert(o->Key());
      else FStoredObsolete.remove(o->Key());
    }
  return result;
}

// ---- Taking back a command's change

void TRAdminList_FactBased::ReadAsIn(TRAdminObject& copy, const TRAdminObject& other) {
  auto* c = dynamic_cast<TRAdminObj_FactBased*>(&copy);
  const auto* o = dynamic_cast<const TRAdminObj_FactBased*>(&other);
  if (!c || !o) return;
  // A subset's keys the command read: before it, they were as stored.
  for (int i = 0; i < o->FactVals.Count(); ++i) {
    auto* ov = static_cast<TRAdminFactVal*>(o->FactVals.GetObject(i));
    if (!ov->SubsetKeys || !ov->KeysLoaded) continue;
    if (TRAdminFactVal* cv = c->GetFactValByKey(ov->FactKey()); cv && cv->SubsetKeys && !cv->KeysLoaded)
      cv->LoadBinRefKeys();
  }
}
