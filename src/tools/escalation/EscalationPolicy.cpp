#include "src/tools/escalation/EscalationPolicy.h"

#include <QSet>
#include <algorithm>

#include "src/data/RAdminObject.h"
#include "src/data/RDataMan.h"

using namespace esc;

namespace {

int RefOf(int key, int fact) {
  const int ref = GetDataMan()->GetObjRefKey(EscalationClass, key, fact);
  return ref > 0 && ref != IntNull ? ref : 0;
}

// Writes an integer fact only when it differs, so an unchanged record stays unmodified.
void SetInt(int key, int fact, int value) {
  TRDataMan* dm = GetDataMan();
  if (dm->IsNull(EscalationClass, key, fact) || dm->GetObjIntVal(EscalationClass, key, fact) != value)
    dm->SetObjVal(EscalationClass, key, fact, value, QString());
}

void SetNullIfNot(int key, int fact) {
  if (!GetDataMan()->IsNull(EscalationClass, key, fact)) GetDataMan()->SetNull(EscalationClass, key, fact, true);
}

// base_number, the number raised until no other record holds the name.
QString FreeMemberName(const QString& base, int key, int& number) {
  for (;; ++number) {
    const QString candidate = base + '_' + QString::number(number);
    if (GetDataMan()->IsNameUnique(EscalationClass, key, candidate)) return candidate;
  }
}

}  // namespace

// ---- TRPolicy, TRPolicyList

int TRPolicy::NextKey() const { return RefOf(Key, NextFact); }

TRPolicy* TRPolicyList::Add(int key) {
  FItems.push_back(std::make_unique<TRPolicy>(key));
  return FItems.back().get();
}

TRPolicy* TRPolicyList::FindByKey(int key) const {
  const int i = IndexOfKey(key);
  return i < 0 ? nullptr : Items(i);
}

int TRPolicyList::IndexOfKey(int key) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Key == key) return i;
  return -1;
}

// ---- TRPolicyGroup

bool TRPolicyGroup::Contains(int key) const { return IndexOfKey(key) >= 0; }

int TRPolicyGroup::IndexOfKey(int key) const {
  for (int i = 0; i < Members.size(); ++i)
    if (Members[i]->Key == key) return i;
  return -1;
}

QString TRPolicyGroup::PolicyName() {
  if (const int head = HeadKey()) GetDataMan()->GetObjectName(EscalationClass, head, FPolicyName);
  return FPolicyName;
}

bool TRPolicyGroup::SetPolicyName(const QString& name, bool& displayFollowed) {
  TRDataMan* dm = GetDataMan();
  displayFollowed = false;
  int skip = 0;  // the numbers refused so far
  auto memberName = [&](int i) {
    TRPolicy* member = Members[i];
    int number = i + skip;
    const QString candidate = FreeMemberName(name, member->Key, number);
    skip = number - i;
    dm->SetObjVal(EscalationClass, member->Key, NameFact, 0, candidate);
  };
  // A member holding the name itself gives it up first, or the head could not take it.
  for (int i = 1; i < Members.size(); ++i) {
    QString current;
    dm->GetObjStrVal(EscalationClass, Members[i]->Key, NameFact, current);
    if (current == name) memberName(i);
  }
  for (int i = 0; i < Members.size(); ++i) {
    if (i > 0) {
      memberName(i);
      continue;
    }
    const int head = Members[0]->Key;
    QString old, display;
    dm->GetObjStrVal(EscalationClass, head, NameFact, old);
    dm->GetObjStrVal(EscalationClass, head, DisplayNameFact, display);
    if (!dm->SetObjVal(EscalationClass, head, NameFact, 0, name)) return false;
    if (display == old && old != name) {
      dm->SetObjVal(EscalationClass, head, DisplayNameFact, 0, name);
      displayFollowed = true;
    }
    FPolicyName = name;
  }
  return !Members.isEmpty();
}

QString TRPolicyGroup::Description() const {
  QString text;
  if (const int head = HeadKey()) GetDataMan()->GetObjStrVal(EscalationClass, head, DescriptionFact, text);
  return text;
}

void TRPolicyGroup::SetDescription(const QString& text) {
  TRDataMan* dm = GetDataMan();
  for (TRPolicy* m : Members) {
    if (text.isEmpty())
      SetNullIfNot(m->Key, DescriptionFact);
    else
      dm->SetObjVal(EscalationClass, m->Key, DescriptionFact, 0, text);
  }
}

bool TRPolicyGroup::IsObsolete() const {
  const int head = HeadKey();
  return head > 0 && GetDataMan()->IsObsolete(EscalationClass, head);
}

void TRPolicyGroup::SetObsolete(bool value) {
  for (TRPolicy* m : Members)
    if (GetDataMan()->IsObsolete(EscalationClass, m->Key) != value) GetDataMan()->SetObsolete(EscalationClass, m->Key, value);
}

// ---- TREscalationModel

QString TREscalationModel::ProblemText(TProblem problem) {
  switch (problem) {
    case pbNoMember: return QStringLiteral("The Escalation Policy must have at least 1 Escalation");
    case pbZeroPeriod: return QStringLiteral("One or more Escalations have an invalid Period");
    default: return {};
  }
}

void TREscalationModel::LoadPolicies() {
  TRDataMan* dm = GetDataMan();
  dm->GetAllFull(EscalationClass);
  dm->GetAllFull(ActionTypeClass);
  BuildPolicies();
}

void TREscalationModel::BuildPolicies() {
  TRDataMan* dm = GetDataMan();
  FPolicies.clear();
  FRecords.Clear();
  QList<int> keys;
  int key = 0;
  dm->ObjIterInit(EscalationClass, key);
  while (dm->ObjIterNext(EscalationClass, key))
    if (key > 0) keys << key;
  std::sort(keys.begin(), keys.end());
  for (int k : keys) {
    TRPolicy* record = FRecords.Add(k);
    if (!dm->IsNull(EscalationClass, k, HeadFact) && dm->GetObjIntVal(EscalationClass, k, HeadFact) != 0) {
      FPolicies.push_back(std::make_unique<TRPolicyGroup>());
      FPolicies.back()->Members << record;
      record->Position = 0;
    }
  }
  for (const auto& policy : FPolicies) {
    if (policy->First()->NextKey() > 0) FollowChain(policy.get());
    policy->PolicyName();
  }
}

void TREscalationModel::FollowChain(TRPolicyGroup* policy) {
  for (;;) {
    const int next = policy->Members.last()->NextKey();
    if (next <= 0) return;
    if (policy->Contains(next)) {
      const int head = policy->HeadKey();
      if (!FReportedLoops.contains(head)) {
        FReportedLoops.insert(head);
        Error(QStringLiteral("Escalation Tool, escalation policy \"%1\" (key %2): Invalid recursive policy found at Key %3")
                  .arg(policy->PolicyName())
                  .arg(head)
                  .arg(next));
      }
      return;
    }
    // A next record that was never loaded ends the chain where it stands.
    TRPolicy* record = FRecords.FindByKey(next);
    if (!record) return;
    policy->Members << record;
    record->Position = policy->Count() - 1;
  }
}

TRPolicyGroup* TREscalationModel::FindPolicy(int key) const {
  for (const auto& p : FPolicies)
    if (p->HeadKey() == key) return p.get();
  for (const auto& p : FPolicies)
    if (p->Contains(key)) return p.get();
  return nullptr;
}

TRPolicyGroup* TREscalationModel::CreatePolicy(int key) {
  TRPolicy* record = FRecords.Add(key);
  record->Position = 0;
  FPolicies.push_back(std::make_unique<TRPolicyGroup>());
  FPolicies.back()->Members << record;
  return FPolicies.back().get();
}

TRPolicy* TREscalationModel::AddPolicyRecord(int key, TRPolicyGroup* policy) {
  TRPolicy* record = FRecords.Add(key);
  record->Position = policy->Count();
  policy->Members << record;
  return record;
}

TRPolicy* TREscalationModel::AppendMember(TRPolicyGroup* policy, int key) {
  const int last = policy->Count() > 0 ? policy->Members.last()->Key : 0;
  TRPolicy* record = AddPolicyRecord(key, policy);
  if (last > 0 && RefOf(last, NextFact) != key) GetDataMan()->SetObjVal(EscalationClass, last, NextFact, key, QString());
  return record;
}

void TREscalationModel::DropPolicy(TRPolicyGroup* policy) {
  std::erase_if(FPolicies, [policy](const auto& p) { return p.get() == policy; });
}

void TREscalationModel::NormaliseChain(TRPolicyGroup* policy) {
  if (!policy) return;
  TRDataMan* dm = GetDataMan();
  const int oldHead = policy->HeadKey();
  const QString name = policy->StoredPolicyName().isEmpty() ? policy->PolicyName() : policy->StoredPolicyName();
  QString display;
  if (oldHead > 0) dm->GetObjStrVal(EscalationClass, oldHead, DisplayNameFact, display);
  TRPolicy* repeat = nullptr;
  for (int i = 0; i < policy->Count(); ++i)
    if (!dm->IsNull(EscalationClass, policy->Members[i]->Key, RepeatFact)) {
      repeat = policy->Members.takeAt(i);
      break;
    }
  if (policy->Count() > 1)
    std::stable_sort(policy->Members.begin(), policy->Members.end(), [dm](TRPolicy* a, TRPolicy* b) {
      return dm->GetObjDblVal(EscalationClass, a->Key, PeriodFact) < dm->GetObjDblVal(EscalationClass, b->Key, PeriodFact);
    });
  if (repeat) policy->Members << repeat;
  const int last = policy->Count() - 1;
  for (int i = 0; i <= last; ++i) {
    TRPolicy* m = policy->Members[i];
    m->Position = i;
    SetInt(m->Key, HeadFact, i == 0 ? 1 : 0);
    if (i < last) {
      const int next = policy->Members[i + 1]->Key;
      if (m->NextKey() != next) {
        dm->SetObjVal(EscalationClass, m->Key, NextFact, next, QString());
        SetNullIfNot(m->Key, RepeatFact);
      }
    } else if (!dm->IsNull(EscalationClass, m->Key, NextFact)) {
      dm->SetNull(EscalationClass, m->Key, NextFact, true);
    }
  }
  if (policy->HeadKey() != oldHead && policy->HeadKey() > 0) {
    bool followed = false;
    policy->SetPolicyName(name, followed);
    // The display name is the policy's, not the old head's: the new head takes it.
    if (!display.isEmpty()) dm->SetObjVal(EscalationClass, policy->HeadKey(), DisplayNameFact, 0, display);
  }
}

void TREscalationModel::RemoveMember(TRPolicyGroup* policy, int key) {
  const int at = policy ? policy->IndexOfKey(key) : -1;
  if (at < 0) return;
  TRDataMan* dm = GetDataMan();
  const QString name = policy->StoredPolicyName().isEmpty() ? policy->PolicyName() : policy->StoredPolicyName();
  QString display;
  if (at == 0) dm->GetObjStrVal(EscalationClass, key, DisplayNameFact, display);
  dm->SetObsolete(EscalationClass, key, true);
  SetNullIfNot(key, NextFact);
  SetInt(key, HeadFact, 0);
  // A head that goes gives the policy's name up, so the next member can take it.
  if (at == 0) {
    int number = policy->Count();
    dm->SetObjVal(EscalationClass, key, NameFact, 0, FreeMemberName(name, key, number));
  }
  policy->Members.removeAt(at);
  NormaliseChain(policy);
  bool followed = false;
  policy->SetPolicyName(name, followed);
  if (at == 0 && policy->HeadKey() > 0 && !display.isEmpty())
    dm->SetObjVal(EscalationClass, policy->HeadKey(), DisplayNameFact, 0, display);
  // A record made since the last commit was never stored: it goes, or Save
  // would store an obsolete record that belongs to no policy.
  if (dm->IsCreated(EscalationClass, key)) dm->DeleteObject(EscalationClass, key);
}

QString TREscalationModel::TimingOf(int key) {
  TRDataMan* dm = GetDataMan();
  if (!dm->IsNull(EscalationClass, key, RepeatFact)) return RepeatTiming;
  return dm->GetObjDblVal(EscalationClass, key, PeriodFact) < 0 ? BeforeDue : AfterDue;
}

bool TREscalationModel::ApplyTiming(TRPolicyGroup* policy, TRPolicy* record, const QString& timing) {
  if (!record) return true;
  TRDataMan* dm = GetDataMan();
  const int key = record->Key;
  const double period = dm->GetObjDblVal(EscalationClass, key, PeriodFact);
  if (timing == RepeatTiming) {
    if (!IsRepeatFree(policy, key)) {
      Error(QStringLiteral("The \"Repeat\" value has already been set; please amend"));
      return false;
    }
    if (period < 0) dm->SetObjDblVal(EscalationClass, key, PeriodFact, -period);
    SetInt(key, RepeatFact, 0);
  } else {
    if (timing == BeforeDue ? period > 0 : period < 0) dm->SetObjDblVal(EscalationClass, key, PeriodFact, -period);
    SetNullIfNot(key, RepeatFact);
  }
  record->Timing = TimingOf(key);
  return true;
}

bool TREscalationModel::IsRepeatFree(const TRPolicyGroup* policy, int key) {
  if (!policy) return true;
  for (const TRPolicy* m : policy->Members)
    if (m->Key != key && TimingOf(m->Key) == RepeatTiming) return false;
  return true;
}

TREscalationModel::TCheck TREscalationModel::CheckPolicy(const TRPolicyGroup* policy) {
  if (!policy) return {};
  if (policy->Members.isEmpty()) return {pbNoMember, -1};
  TRDataMan* dm = GetDataMan();
  for (int i = 0; i < policy->Count(); ++i) {
    const int key = policy->Members[i]->Key;
    if (dm->GetObjDblVal(EscalationClass, key, PeriodFact) == 0) return {pbZeroPeriod, i};
    bool acts = false;
    for (int fact : {PriorityFact, WorkGroupFact, NotifyToFact, NotifyByFact, NotifyManagerFact})
      acts = acts || RefOf(key, fact) > 0;
    if (!acts) return {pbNoAction, i};
  }
  return {};
}

bool TREscalationModel::IsPolicyInUse(const TRPolicyGroup* policy) {
  if (!policy) return false;
  TRDataMan* dm = GetDataMan();
  int key = 0;
  dm->ObjIterInit(ActionTypeClass, key);
  while (dm->ObjIterNext(ActionTypeClass, key)) {
    if (dm->IsObsolete(ActionTypeClass, key)) continue;
    const int ref = dm->GetObjRefKey(ActionTypeClass, key, ActionTypeEscalationFact);
    if (ref > 0 && ref != IntNull && policy->Contains(ref)) return true;
  }
  return false;
}

QString TREscalationModel::NewEscalationName(int key) {
  for (int n = 1;; ++n) {
    const QString name = n == 1 ? QStringLiteral("New Escalation") : QStringLiteral("New Escalation %1").arg(n);
    if (GetDataMan()->IsNameUnique(EscalationClass, key, name)) return name;
  }
}
