// Where server data enters the cache: the results of every object-returning
// request are stored into the cached objects, objects the server changed
// since they were read are reloaded, and the data links hear what changed.
#include <QElapsedTimer>
#include <QHash>
#include <cmath>

#include "src/comm/QvcConnection.h"
#include "src/comm/QvcObjectDataRPCs.h"
#include "src/runtime/QvdCache.h"
#include "src/runtime/QvdFact.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgTrace.h"

namespace {

TraceContext Ctx(const TQvdCache* cache) { return {TQvdCache::StaticClass(), cache, tcCache}; }

const QString kSender = QStringLiteral("HandleObjDataResults");

double Ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

// Sets a flag for a scope and puts the old value back, also on failure.
class TFlagScope {
 public:
  TFlagScope(bool& flag, bool value) : FFlag(flag), FOld(flag) { FFlag = value; }
  ~TFlagScope() { FFlag = FOld; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  bool& FFlag;
  bool FOld;
};

// The arrays of a reply as lists, checked once against the counts.
struct TRows {
  QVariantList ClassKeys, ObjKeys, FactCounts, Stamps, FactKeys, Ints, Texts, Decs, States;

  explicit TRows(const TQvcObjectFactResult& r)
      : ClassKeys(r.ObjClassKeys.toList()), ObjKeys(r.ObjKeys.toList()), FactCounts(r.ObjFactCounts.toList()),
        Stamps(r.ObjTimeStamps.toList()), FactKeys(r.FactKeys.toList()), Ints(r.FactIntVals.toList()),
        Texts(r.FactStrVals.toList()), Decs(r.FactDecVals.toList()), States(r.FactStates.toList()) {}

  // Why the counts do not fit the arrays; empty when they do.
  QString Problem(const TQvcObjectFactResult& r) const {
    if (r.ObjCount < 0 || r.FactCount < 0) return QStringLiteral("negative counts");
    for (const QVariantList* a : {&ClassKeys, &ObjKeys, &FactCounts, &Stamps})
      if (a->size() < r.ObjCount) return QStringLiteral("%1 objects announced, an array holds %2").arg(r.ObjCount).arg(a->size());
    qint64 total = 0;
    for (int i = 0; i < r.ObjCount; ++i) {
      const int n = FactCounts.at(i).toInt();
      if (n < 0) return QStringLiteral("object %1 has %2 facts").arg(i).arg(n);
      total += n;
    }
    for (const QVariantList* a : {&FactKeys, &Ints, &Texts, &Decs, &States})
      if (a->size() < total) return QStringLiteral("%1 facts announced, an array holds %2").arg(total).arg(a->size());
    return {};
  }
};

}  // namespace

void TQvdCache::OnRequestResults(TQvcRemoteProc* request) {
  TraceScope trace("OnRequestResults", Ctx(this));
  if (OnRequestResultsHook) {
    OnRequestResultsHook(request);
    return;
  }
  if (auto* r = dynamic_cast<TQvcRPC_ObjectReturningProc*>(request)) {
    // A fact update answers for an object this session holds locked: a newer
    // stamp there is its own write's, not another session's change to reload.
    const bool ownWrite = dynamic_cast<TQvcRPC_FactUpdate*>(request) || dynamic_cast<TQvcRPC_FactValidate*>(request);
    HandleObjDataResults(request, *r, r->EffectiveDate, !ownWrite, true, r->RootClass, r->RootKey, true);
  }
  else if (auto* r = dynamic_cast<TQvcRPC_GetData*>(request))
    HandleObjDataResults(request, *r, r->EffDate, false, false, r->RootClass, r->RootKey);
  else if (auto* r = dynamic_cast<TQvcRPC_ObjTerminate*>(request))
    HandleObjDataResults(request, *r, r->EffDate, false, true, 0, 0, true);
  else if (auto* r = dynamic_cast<TQvcRPC_GetDateRangedObj*>(request))
    HandleObjDataResults(request, *r, -1, false, true, 0, 0);
}

bool TQvdCache::HandleObjDataResults(TQvcRemoteProc* request, const TQvcObjectFactResult& results, TDateTime effDate,
                                     bool checkStamps, bool notifyBinRefs, int rootClassKey, int rootObjKey,
                                     bool forceRefs) {
  TraceScope trace("HandleObjDataResults", Ctx(this));
  QElapsedTimer timer;
  timer.start();
  const QString requestName = request ? QString::fromLatin1(request->ClassName()) : QString();
  const TRows rows(results);
  // Counts that do not fit the arrays: nothing is applied.
  if (const QString problem = rows.Problem(results); !problem.isEmpty()) {
    ReportLoadError(QStringLiteral("The results of %1 were not applied: %2.").arg(requestName, problem));
    return false;
  }
  TQvdChangeTree changes;
  TQvdBaseObj* held = nullptr;
  // A reply repeats the same few facts for every object: each looked up once.
  QHash<int, TQvdFactDef*> defs;
  auto defOf = [&](int factKey) {
    auto it = defs.constFind(factKey);
    if (it == defs.constEnd()) it = defs.insert(factKey, GetFactDef(factKey));
    return *it;
  };
  auto finalLine = [&] {
    QvgTrace()->WriteMsg(QStringLiteral("HandleObjDataResults for %1 objects for %2. Call took %3 ms")
                             .arg(results.ObjCount)
                             .arg(requestName)
                             .arg(Ms(timer), 8, 'f', 2),
                         Ctx(this));
  };
  try {
    int p = 0;
    TDateTime date = 0;
    for (int i = 0; i < results.ObjCount; p += rows.FactCounts.at(i).toInt(), ++i) {
      const int classKey = rows.ClassKeys.at(i).toInt(), objKey = rows.ObjKeys.at(i).toInt();
      const int count = rows.FactCounts.at(i).toInt();
      TQvdObjectClass* container = GetObjClass(classKey);
      if (!container) {
        QvgTrace()->WriteMsg(
            QStringLiteral("HandleObjDataResults: no container for class %1, object %2 skipped").arg(classKey).arg(objKey),
            Ctx(this));
        continue;
      }
      if (effDate > 0) {
        date = effDate;
      } else if (effDate == -1) {
        for (int e = p; e < p + count; ++e)
          if (container->StartDateFactKey > 0 && rows.FactKeys.at(e).toInt() == container->StartDateFactKey)
            date = rows.Decs.at(e).toDouble();
      } else {
        date = 0;
      }
      auto* obj = dynamic_cast<TQvdFactObj*>(container->GetObjAt(objKey, true, date, false));
      if (!obj) throw EQvgObjectNotFound::CreateMsgID(40954, nullptr, true);
      obj->Acquire(this, kSender);
      held = obj;
      const double stamp = rows.Stamps.at(i).toDouble();
      if (checkStamps && obj->LastStamp != 0 && RoundToSecond(obj->LastStamp) < RoundToSecond(stamp)) {
        {
          // The reload's own results store the values; the links hear only that it was refreshed.
          TFlagScope quiet(NotificationsSuspended, true);
          obj->RefreshFromServer(0, 0, effDate, nullptr, true);
        }
        NotifyObjectRefreshed(classKey, objKey);
      } else {
        for (int e = p; e < p + count; ++e) {
          const int factKey = rows.FactKeys.at(e).toInt();
          TQvdFactDef* def = defOf(factKey);
          if (!def) continue;
          TQvdFactVal* val = obj->GetFactVal(def, false, rootClassKey, rootObjKey);
          if (!val) continue;
          const quint16 state = static_cast<quint16>(rows.States.at(e).toInt());
          const int32_t n = rows.Ints.at(e).toInt();
          const QString text = rows.Texts.at(e).toString();
          const double dec = rows.Decs.at(e).toDouble();
          const bool binRef = def->Type() == TQvdFactType::ftBinRef;
          const bool known = !val->IsUnknown() && !(binRef && forceRefs) && !val->Modified && val->State == state;
          int32_t oldN = 0;
          QString oldText;
          double oldDec = 0;
          if (known) {
            val->GetValue(oldN, oldText, oldDec);
            if (oldN == n && oldText == text && oldDec == dec) continue;
          }
          val->SetValue(state, n, text, dec);
          val->Modified = false;
          // A reply gives a value in every form (a decimal's text, a text's
          // number): only a change of what the value keeps is a change.
          if (known && !binRef) {
            int32_t nowN = 0;
            QString nowText;
            double nowDec = 0;
            val->GetValue(nowN, nowText, nowDec);
            if (nowN == oldN && nowText == oldText && nowDec == oldDec) continue;
          }
          if (binRef) {
            const int target = def->RefClassKey();
            const QString key = QStringLiteral("%1_%2").arg(target).arg(objKey);
            if (!BinRefChangeKeys.contains(key) || def->RecordFirstChange) {
              BinRefChangeKeys << key;
              BinRefChanges.push_back(std::make_unique<TQvdBinRefChangeDetails>(objKey, target, factKey, n));
            }
          } else if (!NotificationsSuspended) {
            RecordObjectChange(classKey, objKey, factKey, false, 0, &changes);
          }
        }
      }
      obj->LastStamp = stamp;
      held = nullptr;
      obj->Release(this, kSender, false);
    }
    if (QvConnection)
      QvConnection->TracePerformance(QStringLiteral("HandleObjDataResults parsed %1 Objects (%2 Facts) in %3 ms.")
                                         .arg(results.ObjCount)
                                         .arg(results.FactCount)
                                         .arg(Ms(timer), 8, 'f', 2));
    if (!NotificationsSuspended) {
      TFlagScope quiet(NotificationsSuspended, true);
      if (notifyBinRefs && !BinRefChanges.empty()) {
        QElapsedTimer step;
        step.start();
        Notifier.OrderBinRefsAndNotifyLinks(BinRefChanges, date);
        if (QvConnection)
          QvConnection->TracePerformance(QStringLiteral("HandleObjDataResults notifying listeners of BinRef took %1 ms.")
                                             .arg(Ms(step), 8, 'f', 2));
        while (!BinRefChanges.empty()) {
          BinRefChanges.pop_back();
          BinRefChangeKeys.removeLast();
        }
      }
      if (!changes.Empty()) {
        QElapsedTimer step;
        step.start();
        Notifier.ObjUpdsNotifyLinks(changes);
        if (QvConnection)
          QvConnection->TracePerformance(QStringLiteral("HandleObjDataResults notifying listeners of Object took %1 ms.")
                                             .arg(Ms(step), 8, 'f', 2));
      }
    }
  } catch (...) {
    if (held) held->Release(this, kSender, false);
    finalLine();
    throw;
  }
  finalLine();
  return true;
}

void TQvdCache::RecordObjectChange(int classKey, int objKey, int factKey, bool forceEdit, int baseViewId,
                                   TQvdChangeTree* changes) {
  if (!Notifier.HasLinks(classKey)) return;
  TQvdFactDef* def = GetFactDef(factKey);
  if (!def) return;
  const bool record = def->RecordFirstChange || def->RecordEveryChange;
  const QString factText = QString::number(factKey);
  // The fact's entry on a path of the tree, made only when it is filled.
  auto entry = [&](int viewClass, const char* event) -> TQvdFactChange& {
    return changes->Entry(QString::number(baseViewId))
        .Entry(QString::number(viewClass))
        .Entry(QString::fromLatin1(event))
        .Entry(QString::number(objKey))
        .Entry(factText);
  };
  if (def->Type() == TQvdFactType::ftBinRef) {
    const int target = def->RefClassKey();
    if (!changes) {
      TQvdChangeRecord r;
      r.ObjKey = objKey;
      r.FactKey = factKey;
      Notifier.NotifyLinks(target, int(TQvdCacheEvent::BINREF_CHANGED), r);
    } else if (record) {
      TQvdFactChange& f = entry(target, "BinRefChangeEvent");
      if (!f.Details || def->RecordEveryChange)
        f.Details = std::make_unique<TQvdBinRefChangeDetails>(objKey, target, factKey, 0);
    }
  }
  TQvdChangeRecord r;
  r.ClassKey = classKey;
  r.ObjKey = objKey;
  r.FactKey = factKey;
  r.BaseViewID = baseViewId;
  r.ForceEdit = forceEdit;
  if (!changes) {
    Notifier.NotifyLinks(classKey, int(TQvdCacheEvent::OBJ_UPDATE), r);
  } else if (record) {
    TQvdFactChange& f = entry(classKey, "ObjectUpdateEvent");
    if (!f.Details || def->RecordEveryChange) f.Details = std::make_unique<TQvdObjChangeDetails>(r);
  }
}

void TQvdCache::NotifyObjectRefreshed(int classKey, int objKey) {
  TQvdChangeRecord r;
  r.ClassKey = classKey;
  r.ObjKey = objKey;
  Notifier.NotifyLinks(classKey, int(TQvdCacheEvent::OBJ_REFRESHED), r);
}
