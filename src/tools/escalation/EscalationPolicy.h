#pragma once
// Escalation policies as the Escalation Tool holds them. The server keeps no
// policy object: a policy is a chain of escalation records (class 65), the
// head flagged and each record naming the next. TREscalationModel turns the
// flat records into policies, restores the chain's order and links before
// it is committed, names members after their policy and checks a policy.
// Everything is read and written through the data manager; messages go
// through a seam the window (or a test) sets.
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace esc {

constexpr int EscalationClass = 65, PriorityClass = 141, WorkGroupClass = 62, NotifyClass = 149,
              ActionTypeClass = 122, UserClass = 56, SecurityGroupClass = 54;
// Facts of an escalation record.
constexpr int DescriptionFact = 205, PeriodFact = 206, NameFact = 208, NextFact = 209, ObsoleteDateFact = 211,
              HeadFact = 212, PriorityFact = 213, WorkGroupFact = 214, RepeatFact = 215, NewHeadFact = 216,
              NotifyToFact = 597, NotifyByFact = 598, NotifyManagerFact = 599, DisplayNameFact = 619,
              LastModifiedFact = 1053, LastModUserFact = 1054;
// The action type's reference to a policy, the user's login.
constexpr int ActionTypeEscalationFact = 64, UserLoginFact = 426;

inline const QString BeforeDue = QStringLiteral("Before Due");
inline const QString AfterDue = QStringLiteral("After Due");
inline const QString RepeatTiming = QStringLiteral("Repeat");

}  // namespace esc

// One escalation record.
class TRPolicy {
 public:
  explicit TRPolicy(int key) : Key(key) {}
  int NextKey() const;  // 0 when null
  int Key;
  QString Timing;  // as last shown
  int Position = 0;
};

// Every record the tool knows: in key order as loaded, new ones appended. Owns them.
class TRPolicyList {
 public:
  TRPolicy* Add(int key);
  TRPolicy* FindByKey(int key) const;
  int IndexOfKey(int key) const;
  int Count() const { return int(FItems.size()); }
  TRPolicy* Items(int index) const { return FItems.at(size_t(index)).get(); }
  void Clear() { FItems.clear(); }

 private:
  std::vector<std::unique_ptr<TRPolicy>> FItems;
};

// One policy: its members in chain order (not owned).
class TRPolicyGroup {
 public:
  QList<TRPolicy*> Members;

  TRPolicy* First() const { return Members.isEmpty() ? nullptr : Members.first(); }
  int HeadKey() const { return Members.isEmpty() ? 0 : Members.first()->Key; }
  bool Contains(int key) const;
  int IndexOfKey(int key) const;
  int Count() const { return int(Members.size()); }
  // The head's name, remembered as the policy's name.
  QString PolicyName();
  QString StoredPolicyName() const { return FPolicyName; }
  // The head takes name, the others name_1, name_2, ... skipping names other
  // records hold; false (and the head unchanged) when the data manager
  // refuses the head's name. displayFollowed: the head's display name equalled
  // its old name and took the new one too.
  bool SetPolicyName(const QString& name, bool& displayFollowed);
  QString Description() const;
  void SetDescription(const QString& text);
  bool IsObsolete() const;
  void SetObsolete(bool value);

 private:
  QString FPolicyName;
};

class TREscalationModel {
 public:
  // What a check found wrong with a policy, and the member it found it at.
  enum TProblem { pbNone, pbNoMember, pbZeroPeriod, pbNoAction };
  struct TCheck {
    TProblem Problem = pbNone;
    int Member = -1;
  };
  static QString ProblemText(TProblem problem);

  // A message for the user; the window shows it in an error box.
  std::function<void(const QString&)> OnError;

  // Reads every record and action type in full and rebuilds both lists.
  void LoadPolicies();
  // Records of class 65 as they stand in the data manager, without reloading them.
  void BuildPolicies();
  void FollowChain(TRPolicyGroup* policy);

  TRPolicyGroup* FindPolicy(int key) const;
  TRPolicyGroup* CreatePolicy(int key);
  TRPolicy* AddPolicyRecord(int key, TRPolicyGroup* policy);
  // Drops a policy (its records stay in the record list until the next load).
  void DropPolicy(TRPolicyGroup* policy);

  // Repeat member last, the others by period; positions, head flags and links
  // follow. A new head takes the policy's name and display name.
  void NormaliseChain(TRPolicyGroup* policy);
  // A member taken out of its policy: made obsolete, linked to nothing and no
  // head; the chain is put in order again and the policy named again, a new
  // head taking the policy's name and display name. A member made since the
  // last commit is deleted instead.
  void RemoveMember(TRPolicyGroup* policy, int key);
  // A new member appended to the policy's chain: the last member names it
  // next, so that a reload still finds it in the policy.
  TRPolicy* AppendMember(TRPolicyGroup* policy, int key);
  // The timing a record's facts give.
  static QString TimingOf(int key);
  // The record's period and repeat marker made to fit timing; false when
  // "Repeat" is taken by another member (the user is told).
  bool ApplyTiming(TRPolicyGroup* policy, TRPolicy* record, const QString& timing);
  // No member other than key's has the timing "Repeat" (key 0: none at all).
  static bool IsRepeatFree(const TRPolicyGroup* policy, int key);
  static TCheck CheckPolicy(const TRPolicyGroup* policy);
  // Some action type that is not obsolete names a member of the policy.
  static bool IsPolicyInUse(const TRPolicyGroup* policy);
  // "New Escalation", "New Escalation 2", ...: the first unique for key.
  static QString NewEscalationName(int key);

  TRPolicyList& Records() { return FRecords; }
  const std::vector<std::unique_ptr<TRPolicyGroup>>& Policies() const { return FPolicies; }

 private:
  void Error(const QString& text) {
    if (OnError) OnError(text);
  }
  TRPolicyList FRecords;
  // Loops already reported: a rebuild (after every Save) reports only new ones.
  QSet<int> FReportedLoops;
  std::vector<std::unique_ptr<TRPolicyGroup>> FPolicies;
};
