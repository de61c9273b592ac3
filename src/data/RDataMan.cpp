#include "src/data/RDataMan.h"

#include <QRegularExpression>
#include <algorithm>
#include <mutex>

#include "platform/rtl/RtlErrors.h"
#include "platform/vcl/Dialogs.h"
#include "src/comm/QvcLockRPCs.h"
#include "src/data/RSetByHand.h"
#include "src/data/kinds/RAdminListFactBased.h"

RTL_CLASS_IMPL(TRDMNotification, TObject)
RTL_CLASS_IMPL(TRDMObjNotification, TRDMNotification)
RTL_CLASS_IMPL(TRDMFactNotification, TRDMNotification)
RTL_CLASS_IMPL(TRDataMan, TObject)

namespace {

std::unique_ptr<TRDataMan>& Instance() {
  static std::unique_ptr<TRDataMan> instance;
  return instance;
}

IRMainWindowLink* MainWindowLink = nullptr;

constexpr int CoreKeyLimitAttr = 10022;

[[noreturn]] void AssertFailed(const char* text, int line) {
  throw EAssertionFailed(QString::fromLatin1(text), QStringLiteral("RDataMan.cpp, line %1").arg(line));
}
#define DM_ASSERT(cond, text) \
  if (!(cond)) AssertFailed(text, __LINE__)

bool Contains(const std::vector<IRDMListener*>& list, IRDMListener* l) {
  return std::find(list.begin(), list.end(), l) != list.end();
}

}  // namespace

TRDataMan* GetDataMan() {
  if (!Instance()) Instance() = std::make_unique<TRDataMan>();
  return Instance().get();
}

void FreeDataMan() { Instance().reset(); }

int NumberTraceLine(const QString&) {
  static std::mutex section;
  static int counter = 0;
  std::lock_guard<std::mutex> g(section);
  return ++counter;
}

TRDataMan::TRDataMan() = default;

TRDataMan::~TRDataMan() {
  // Companions leave while everything they listen to still stands; the owned
  // lists go next, while the notification queue they feed still exists.
  while (!FCompanions.empty()) FCompanions.pop_back();
  FOwnedLists.clear();
}

IRMainWindowLink* TRDataMan::MainWindow() { return MainWindowLink; }
void TRDataMan::SetMainWindow(IRMainWindowLink* window) { MainWindowLink = window; }

// ---- Registry

TRAdminObjList* TRDataMan::Registered(int classKey) {
  // The registry is read without growing it: a key outside it has no list.
  if (classKey < 0 || classKey >= FListMap.Count()) return nullptr;
  return static_cast<TRAdminObjList*>(FListMap.Get(classKey));
}

void TRDataMan::AddObjList(int classKey, TRAdminObjList* list, bool newClass) {
  if (classKey < 0) return;
  if (classKey == 1) {
    FClassList = list;
  } else {
    const int limit = FClassList ? FClassList->GetInt(classKey, CoreKeyLimitAttr) : 0;
    if (TRAdminObjList* held = Registered(classKey)) {
      list = held;
    } else if (!list) {
      std::unique_ptr<TRAdminObjList> made = TRAdminObjList::Create(classKey);
      if (!made) return;
      made->SetNewClass(newClass);
      list = made.get();
      FOwnedLists[classKey] = std::move(made);
    }
    list->SetCoreKeyLimit(limit);
  }
  if (!list) return;
  list->SetConnection(Connection);
  FListMap.Put(classKey, list);
}

TRAdminObjList* TRDataMan::GetResClass(int classKey) {
  TRAdminObjList* list = Registered(classKey);
  // A class the class list holds gets its list on demand. Without a class
  // list nothing can be held.
  if (!list && classKey > 1 && FClassList && !ObjNotFound(1, classKey)) {
    AddObjList(classKey, nullptr, false);
    list = Registered(classKey);
    if (!list) {
      FErrClassKey = classKey;
      FErrCode = 31;
      MessageDlg(QStringLiteral("DataMan: GetResClass, Class not found, Class Key was %1").arg(classKey), mtCustom,
                 {mbOK}, 0);
    }
  }
  return list;
}

// ---- Objects a server's refusal is about

bool TRDataMan::ObjectNamedIn(const QString& serverText, int& classKey, int& objKey) {
  static const QRegularExpression named(QStringLiteral("\\bobject (\\d{1,9}) of class (\\d{1,9})\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = named.match(serverText);
  if (!m.hasMatch()) return false;
  objKey = m.captured(1).toInt();
  classKey = m.captured(2).toInt();
  return objKey > 0 && classKey > 0;
}

bool TRDataMan::HeldObjectNames(int classKey, int objKey, QString& kind, QString& name) {
  TRAdminObjList* list = classKey == 1 ? FClassList : Registered(classKey);
  if (!list || objKey <= 0 || !list->FindObject(objKey)) return false;
  kind = list->KindName();
  name = list->ShownName(objKey);
  if (name.isEmpty()) name = list->NamedAs(objKey);
  return true;
}

QString TRDataMan::RefusalSubject(const QString& serverText) {
  int classKey = 0, objKey = 0;
  if (!ObjectNamedIn(serverText, classKey, objKey)) return {};
  TRAdminObjList* list = classKey == 1 ? FClassList : Registered(classKey);
  return list ? list->Subject(objKey) : QString();
}

// ---- Error record

void TRDataMan::BeginOp(int opCode) {
  FOpCode = opCode;
  FErrClassKey = FErrObjKey = FErrFactKey = FErrCode = 0;
}

void TRDataMan::SetError(int objKey, int factKey, int index, TRAdminObjList* list) {
  FErrClassKey = list->ClassKey();
  FErrObjKey = objKey;
  FErrFactKey = factKey;
  FErrIndex = index;
  FErrCode = list->GetLastError();
  ++FErrCount;
}

TRAdminObjList* TRDataMan::Begin(int opCode, int classKey) {
  BeginOp(opCode);
  TRAdminObjList* list = GetResClass(classKey);
  if (list) list->ClearLastError();
  return list;
}

void TRDataMan::RecordIfError(TRAdminObjList* list, int objKey, int factKey, int index) {
  if (list->GetLastError() > 0) SetError(objKey, factKey, index, list);
}

void TRDataMan::LoadClassFirst(int classKey) {
  if (FClassList && classKey > 0 && !FClassList->ObjNotFound(classKey) && !FClassList->IsFull(classKey))
    FClassList->GetFullObjectEx(classKey, false, true);
}

// ---- Loading, object life and state

bool TRDataMan::GetNames(int classKey) {
  TRAdminObjList* l = Begin(5001, classKey);
  if (!l) return false;
  LoadClassFirst(classKey);
  const bool r = l->GetNames();
  if (!r) SetError(0, 0, 0, l);
  return r;
}

bool TRDataMan::ReloadNames(int classKey) {
  TRAdminObjList* l = Begin(5002, classKey);
  if (!l) return false;
  LoadClassFirst(classKey);
  const bool r = l->ReloadNames();
  if (!r) SetError(0, 0, 0, l);
  return r;
}

bool TRDataMan::RefreshNames(int classKey) {
  TRAdminObjList* l = Begin(5003, classKey);
  if (!l) return false;
  const bool r = l->RefreshNames();
  if (!r) SetError(0, 0, 0, l);
  return r;
}

bool TRDataMan::GetAllFull(int classKey, bool includeSubsetFacts) {
  TRAdminObjList* l = Begin(5004, classKey);
  if (!l) return false;
  if (includeSubsetFacts)
    if (auto* fb = dynamic_cast<TRAdminList_FactBased*>(l)) fb->IncludeRefSubsets = true;  // and stays so
  LoadClassFirst(classKey);
  const bool r = l->GetAllFull();
  if (!r) SetError(0, 0, 0, l);
  return r;
}

bool TRDataMan::GetFullObject(int classKey, int objKey, bool force, bool keepLocked) {
  TRAdminObjList* l = Begin(5005, classKey);
  if (!l) return false;
  if (classKey > 1) LoadClassFirst(classKey);
  const bool r = l->GetFullObjectEx(objKey, force, keepLocked) != nullptr;
  if (!r) SetError(objKey, 0, 0, l);
  return r;
}

bool TRDataMan::GetFullObjects(int classKey, const QList<int>& keys, bool force) {
  TRAdminObjList* l = Begin(5005, classKey);
  if (!l) return false;
  LoadClassFirst(classKey);
  const bool r = l->GetFullObjects(keys, force);
  if (!r) SetError(0, 0, 0, l);
  return r;
}

bool TRDataMan::GetFullFact(int classKey, int objKey, int factKey, QVariantList& values, bool flag) {
  TRAdminObjList* l = Begin(5005, classKey);
  if (!l) return false;
  LoadClassFirst(classKey);
  const bool r = l->GetFullFact(objKey, factKey, values, flag);
  if (!r) SetError(objKey, factKey, 0, l);
  return r;
}

bool TRDataMan::FillKeyedList(int classKey, TQvgGenericIntList* keyedList, TQvgIntList* intList) {
  TRAdminObjList* l = GetResClass(classKey);
  if (!l) return false;
  if (intList) intList->Clear();
  return l->FillKeyedList(keyedList, intList);
}

int TRDataMan::NewObject(int classKey) {
  TRAdminObjList* l = Begin(5008, classKey);
  if (!l) return -1;
  const int r = l->NewObject();
  if (r <= 0) SetError(0, 0, 0, l);
  return r;
}

void TRDataMan::DeleteObject(int classKey, int objKey) {
  TRAdminObjList* l = Begin(5009, classKey);
  if (!l) return;
  l->DeleteObject(objKey);
  RecordIfError(l, 0);
}

void TRDataMan::CancelObject(int classKey, int objKey, bool locked) {
  TRAdminObjList* l = Begin(5011, classKey);
  if (!l) return;
  l->CancelObject(objKey, locked);
  RecordIfError(l, objKey);
}

int TRDataMan::LockObjectEx(int classKey, int objKey) {
  TRAdminObjList* l = Begin(5012, classKey);
  if (!l) return 0;
  const int r = l->LockObjectEx(objKey);
  RecordIfError(l, 0);
  return r;
}

bool TRDataMan::LockObject(int classKey, int objKey) {
  const int r = LockObjectEx(classKey, objKey);
  return r == 1 || r == 2;
}

bool TRDataMan::UnlockObject(int classKey, int objKey) {
  TRAdminObjList* l = Begin(5012, classKey);
  if (!l) return false;
  const bool r = l->ReleaseObject(objKey);
  RecordIfError(l, 0);
  return r;
}

bool TRDataMan::IsClassLocked(int classKey) {
  TRAdminObjList* l = Begin(5013, classKey);
  if (!l) return false;
  const bool r = l->ClassLocked();
  RecordIfError(l, 0);
  return r;
}

int TRDataMan::GetNextObjKey(int classKey) {
  TRAdminObjList* l = Begin(5014, classKey);
  if (!l) return -1;
  const int r = l->GetNextObjKey();
  RecordIfError(l, 0);
  return r;
}

bool TRDataMan::SetModified(int classKey, int objKey) {
  TRAdminObjList* l = Begin(5015, classKey);
  if (!l) return false;
  const bool r = l->SetModified(objKey);
  if (!r) SetError(objKey, 0, 0, l);
  return r;
}

bool TRDataMan::SetObsolete(int classKey, int objKey, bool value) {
  TRAdminObjList* l = Begin(5016, classKey);
  if (!l) return false;
  LoadClassFirst(classKey);
  const bool r = l->SetObsolete(objKey, value);
  if (!r) SetError(objKey, 0, 0, l);
  return r;
}

void TRDataMan::SetFull(int classKey, int objKey) {
  TRAdminObjList* l = Begin(5017, classKey);
  if (!l) return;
  l->SetFull(objKey);
  RecordIfError(l, objKey);
}

bool TRDataMan::ObjNotFound(int classKey, int objKey) {
  TRAdminObjList* l = Begin(5018, classKey);
  if (!l) return false;
  const bool r = l->ObjNotFound(objKey);
  RecordIfError(l, objKey);
  return r;
}

bool TRDataMan::IsObsolete(int classKey, int objKey) {
  TRAdminObjList* l = Begin(5019, classKey);
  if (!l) return false;
  // An object of an obsolete class counts as obsolete.
  const bool r = (classKey >= 2 && IsObsolete(1, classKey)) || l->IsObsolete(objKey);
  RecordIfError(l, objKey);
  return r;
}

bool TRDataMan::IsCreated(int classKey, int objKey) {
  TRAdminObjList* l = Begin(5020, classKey);
  if (!l) return false;
  const bool r = l->IsCreated(objKey);
  RecordIfError(l, objKey);
  return r;
}

bool TRDataMan::IsModified(int classKey, int objKey) {
  TRAdminObjList* l = Begin(5021, classKey);
  if (!l) return false;
  const bool r = l->IsModified(objKey);
  RecordIfError(l, objKey);
  return r;
}

bool TRDataMan::IsFull(int classKey, int objKey) {
  TRAdminObjList* l = Begin(5021, classKey);
  if (!l) return false;
  const bool r = l->IsFull(objKey);
  RecordIfError(l, objKey);
  return r;
}

bool TRDataMan::IsSystemObject(int classKey, int objKey, bool excludeAbsent) {
  TRAdminObjList* l = Begin(5022, classKey);
  if (!l) return false;
  const bool r = l->IsSystemObject(objKey, excludeAbsent);
  RecordIfError(l, objKey);
  return r;
}

bool TRDataMan::IsLocked(int classKey, int objKey) {
  TRAdminObjList* l = Begin(5022, classKey);
  if (!l) return false;
  const bool r = l->IsLocked(objKey);
  RecordIfError(l, objKey);
  return r;
}

TQvdRPCCallType TRDataMan::GetAsyncCalc(int classKey, int objKey) {
  TRAdminObjList* l = Begin(5022, classKey);
  if (!l) return rctSynchronous;
  const TQvdRPCCallType r = l->GetAsyncCalc(objKey);
  RecordIfError(l, objKey);
  return r;
}

void TRDataMan::ObjIterInit(int classKey, int& cursor) {
  TRAdminObjList* l = Begin(5023, classKey);
  if (!l) return;
  l->ObjIterInit(cursor);
  RecordIfError(l, 0);
}

bool TRDataMan::ObjIterNext(int classKey, int& cursor) {
  TRAdminObjList* l = Begin(5024, classKey);
  if (!l) return false;
  const bool r = l->ObjIterNext(cursor);
  RecordIfError(l, 0);
  return r;
}

// ---- Reset after commit or cancel

void TRDataMan::ReleaseAll(bool cancelling) {
  TQvcRPC_ReleaseObject request(Connection, 0, 0, true);
  request.Call();
  // The commit or cancel is done whatever the release answers: its changes are
  // stored or gone, and nothing Undo holds of them may be written again. Each
  // list gives back its own locks once more; one the server still refuses
  // stays shown as held, for Cancel to give back.
  ResetLists(cancelling);
}

void TRDataMan::ResetLists(bool cancelling) {
  FCommandJournal.Clear();
  for (int k = 3; k < FListMap.Count(); ++k) {
    TRAdminObjList* l = Registered(k);
    if (!l) continue;
    if (cancelling && l->NewClass()) {
      // A class created since the last commit or cancel is gone with the cancel.
      FListMap.Put(k, nullptr);
      FOwnedLists.erase(k);
      continue;
    }
    if (l->ClassLocked()) {
      l->ReleaseObject(AllObjectsKey);
      if (cancelling)
        l->Cancel();
      else if (!IsObsolete(1, k))
        l->ReloadNames();
    }
    l->SetNewClass(false);
  }
  for (int k : {2, 1}) {
    TRAdminObjList* l = Registered(k);
    if (!l || !l->ClassLocked()) continue;
    l->ReleaseObject(AllObjectsKey);
    if (cancelling)
      l->Cancel();
    else
      l->GetNames();
  }
}

std::vector<TRObjRef> TRDataMan::TakeBackCommand(int classKey, int objKey, bool release) {
  const std::vector<const TRCommandJournal::TStep*> steps = FCommandJournal.StepsBack({classKey, objKey});
  std::vector<TRObjRef> back;
  if (steps.empty()) return back;
  std::vector<int> ids;
  // Values the user set by hand on the steps' objects, put back once the steps are taken back.
  struct TByHand {
    TRObjRef Object;
    int Fact;
    QString Value;
  };
  std::vector<TByHand> byHand;
  if (FactSetByHand)
    for (const TRCommandJournal::TStep* step : steps)
      for (const TRObjRef& object : step->Objects)
        if (const int fact = FactSetByHand(object.first, object.second);
            fact > 0 && !ObjNotFound(object.first, object.second) &&
            std::none_of(byHand.begin(), byHand.end(), [&](const TByHand& h) { return h.Object == object; })) {
          byHand.push_back({object, fact, {}});
          GetObjStrVal(object.first, object.second, fact, byHand.back().Value);
        }
  HoldNotifications();
  const std::vector<TRObjRef> lockGone = LockGoneIn({classKey, objKey});
  for (const TRCommandJournal::TStep* step : steps) {  // newest first
    ids.push_back(step->Id);
    for (const TRObjRef& object : step->Objects) {
      if (std::find(back.begin(), back.end(), object) == back.end()) back.push_back(object);
      const auto [c, o] = object;
      const TRCommandJournal::TBefore& before = step->Before.at(object);
      const bool found = !ObjNotFound(c, o);
      if (step->Made.count(object) || (!before.Held && !before.Stored)) {
        // Made by the step (as MadeBack names them): it goes.
        if (found && IsCreated(c, o)) {
          // A made fact leaves its class's fact definitions first, which would otherwise keep it.
          if (c == 2) RemoveFactFromClass(o);
          DeleteObject(c, o);
        }
        continue;
      }
      if (before.Copy) {
        // The step's own change reversed: as the client held it just before the
        // step (the user's earlier edits included), but for what was written since.
        if (TRAdminObjList* l = Registered(c)) l->TakeBackChange(*before.Copy, step->AfterOf(object));
      } else if (before.Stored) {
        // A kind that keeps no copies: as the server holds it.
        try {
          if (found) {
            if (IsModified(c, o)) CancelObject(c, o, IsLocked(c, o));
          } else if (GetFullObject(c, o, true, false) && !release) {
            LockObject(c, o);  // the step held its lock: the object is the user's again to edit
          }
        } catch (const EAbort&) {
          // The server no longer gives it (another session removed it): nothing to take back.
        }
      }
      // An object edited since the step keeps the lock that edit needs.
      if (release && before.LockedHere && IsLocked(c, o) && !IsModified(c, o)) UnlockObject(c, o);
    }
  }
  for (const auto& [object, fact, value] : byHand) {
    const auto [c, o] = object;
    QString now;
    if (ObjNotFound(c, o)) continue;
    GetObjStrVal(c, o, fact, now);
    if (now == value || !SetObjVal(c, o, fact, 0, value)) continue;
    SetModified(c, o);
  }
  // An object whose lock is gone can store none of its changes: kept, they
  // would refuse every Save. It goes back as stored, its later changes too.
  for (const auto& [c, o] : lockGone)
    if (!ObjNotFound(c, o) && IsModified(c, o) && !IsLocked(c, o)) CancelObject(c, o, false);
  FCommandJournal.ForgetSteps(ids);
  ReleaseNotifications();
  return back;
}

std::vector<TRObjRef> TRDataMan::LockGoneIn(TRObjRef object) {
  std::vector<TRObjRef> gone;
  for (const TRCommandJournal::TStep* step : FCommandJournal.StepsBack(object))
    for (const TRObjRef& o : step->Objects) {
      const TRCommandJournal::TBefore& before = step->Before.at(o);
      const bool heldItsLock = before.LockedHere || (before.Copy && before.Copy->Locked);
      if (heldItsLock && before.Stored && !ObjNotFound(o.first, o.second) && !IsCreated(o.first, o.second) &&
          !IsLocked(o.first, o.second) && std::find(gone.begin(), gone.end(), o) == gone.end())
        gone.push_back(o);
    }
  return gone;
}

std::vector<TRObjRef> TRDataMan::MadeAndChangedSince(TRObjRef object) {
  std::vector<TRObjRef> changed;
  for (const TRCommandJournal::TStep* step : FCommandJournal.StepsBack(object))
    for (const TRObjRef& made : step->Objects) {
      const TRCommandJournal::TBefore& before = step->Before.at(made);
      if (!step->Made.count(made) && (before.Held || before.Stored)) continue;  // not made by the step
      const TRAdminObject* after = step->AfterOf(made);
      TRAdminObjList* list = Registered(made.first);
      if (after && list && list->FindObject(made.second) && list->ChangedSince(*after) &&
          std::find(changed.begin(), changed.end(), made) == changed.end())
        changed.push_back(made);
    }
  return changed;
}

void TRDataMan::RemoveNewObjKey(int key) {
  const int i = FNewObjKeys.IndexOfKey(key);
  if (i >= 0) FNewObjKeys.Delete(i);
}

// ---- Change notifications

void TRDataMan::Queue(std::unique_ptr<TRDMNotification> notification) {
  if (FMuted > 0) return;
  FNotifications.push_back(std::move(notification));
  if (FHoldCount == 0) SendNotifications();
}

void TRDataMan::ReleaseNotifications() {
  DM_ASSERT(FHoldCount > 0, "Assertion failure");
  if (--FHoldCount == 0) SendNotifications();
}

void TRDataMan::SendNotifications() {
  if (FSending) {
    // The loop already running delivers the new one in turn.
    TraceContext context;
    GetTraceContext(context);
    QvgTrace()->WriteMsg(QStringLiteral("Warning: Recursive call to SendNotifications"), context);
    return;
  }
  struct Sending {
    bool& Flag;
    explicit Sending(bool& f) : Flag(f) { Flag = true; }
    ~Sending() { Flag = false; }
  } sending(FSending);
  while (!FNotifications.empty()) {
    // Out of the queue first: freed even when a listener raises.
    const std::unique_ptr<TRDMNotification> n = std::move(FNotifications.front());
    FNotifications.pop_front();
    if (n->OthersFirst()) {
      DeliverNotification(FNonCoreListeners, *n);
      DeliverNotification(FCoreListeners, *n);
    } else {
      DeliverNotification(FCoreListeners, *n);
      DeliverNotification(FNonCoreListeners, *n);
    }
  }
}

void TRDataMan::DeliverNotification(const std::vector<IRDMListener*>& listeners,
                                    const TRDMNotification& notification) {
  for (IRDMListener* l : listeners) notification.Deliver(*l);
}

void TRDataMan::SubscribeListener(IRDMListener* listener) {
  DM_ASSERT(!Contains(FNonCoreListeners, listener), "Listener already subscribed");
  DM_ASSERT(!Contains(FCoreListeners, listener), "Listener already subscribed as core listener");
  DM_ASSERT(!FSending, "SubscribeListener: SendNotifications in progress");
  FNonCoreListeners.push_back(listener);
}

void TRDataMan::SubscribeCoreListener(IRDMListener* listener) {
  DM_ASSERT(!Contains(FNonCoreListeners, listener), "Listener already subscribed as non-core listener");
  DM_ASSERT(!Contains(FCoreListeners, listener), "Listener already subscribed");
  DM_ASSERT(!FSending, "SubscribeCoreListener: SendNotifications in progress");
  FCoreListeners.push_back(listener);
}

void TRDataMan::UnsubscribeListener(IRDMListener* listener) {
  DM_ASSERT(!FSending, "UnsubscribeListener: SendNotifications in progress");
  for (auto* list : {&FNonCoreListeners, &FCoreListeners}) {
    auto it = std::find(list->begin(), list->end(), listener);
    if (it != list->end()) {
      list->erase(it);
      return;
    }
  }
  AssertFailed("Listener does not exist", __LINE__);
}
