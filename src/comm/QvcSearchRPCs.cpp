#include "src/comm/QvcSearchRPCs.h"

#include <limits>
#include <utility>

#include "platform/rtl/RtlErrors.h"

RTL_CLASS_IMPL(TQvcRPC_GetSearchNames, TQvcKindRPC)
RTL_CLASS_IMPL(TQvcRPC_GetFullSearch, TQvcKindRPC)
RTL_CLASS_IMPL(TQvcRPC_KVODefineSearch, TQvcKindRPC)

namespace {
constexpr int kShortMax = std::numeric_limits<qint16>::max();
}

void TQvcRPC_GetSearchNames::MakeCall() {
  ServiceName = QStringLiteral("KVO_GetSearchNames");
  ReturnCode = GetSearchNames(GetSessionId(), Rows, ErrorText);
}

void TQvcRPC_GetFullSearch::MakeCall() {
  static const char* const kServices[] = {"KVO_GetFullSearch", "KVO_GetFullSearchEx", "KVO_GetFullSearchEx3",
                                          "KVO_GetFullSearchEx4"};
  ServiceName = QString::fromLatin1(kServices[ChooseVariant({"8.00.02.00", "8.00.00.07", "7.00.00.00"})]);
  ReturnCode = GetFullSearch(GetSessionId(), Key, Reply, ErrorText);
  ResetCursors();
}

void TQvcRPC_GetFullSearch::ResetCursors() {
  FClauses.clear();
  FBinRefs.clear();
  // Read as const throughout, so the rows the cursors point into stay where they are.
  for (const TSearchGroup& g : std::as_const(Reply.Groups))
    for (const TSearchClause& c : g.Clauses) {
      FClauses.append(&c);
      FBinRefs.append(c.BinRefs);
    }
  FGroup = FClause = FBinRef = -1;
  FClausesLeft = FBinRefsLeft = 0;
}

bool TQvcRPC_GetFullSearch::NextGroup() {
  ++FGroup;
  if (FGroup >= Reply.Groups.size()) return false;
  FClausesLeft = static_cast<int>(Reply.Groups.at(FGroup).Clauses.size());
  return true;
}

bool TQvcRPC_GetFullSearch::NextClause() {
  --FClausesLeft;
  if (FClausesLeft >= 0) {
    ++FClause;
    FBinRefsLeft = FClause < FClauses.size() ? static_cast<int>(FClauses[FClause]->BinRefs.size()) : 0;
  }
  return FClause < FClauses.size() && FClausesLeft >= 0;
}

bool TQvcRPC_GetFullSearch::NextBinRef() {
  --FBinRefsLeft;
  if (FBinRefsLeft >= 0) ++FBinRef;
  return FBinRef < FBinRefs.size() && FBinRefsLeft >= 0;
}

namespace {
void CheckCursor(int cursor, qsizetype rows, const char* what) {
  const QString unit = QStringLiteral("QvcSearchRPCs.cpp");
  if (cursor < 0)
    throw EAssertionFailed(QStringLiteral("Current %1 Count is too low").arg(QLatin1String(what)), unit);
  if (cursor >= rows)
    throw EAssertionFailed(QStringLiteral("Current %1 Count is too high").arg(QLatin1String(what)), unit);
}
}  // namespace

bool TQvcRPC_GetFullSearch::GroupNot() const {
  CheckCursor(FGroup, Reply.Groups.size(), "Group");
  return Reply.Groups.at(FGroup).GroupNot;
}

const TSearchClause& TQvcRPC_GetFullSearch::CurrentClause() const {
  CheckCursor(FClause, FClauses.size(), "Clause");
  return *FClauses[FClause];
}

int TQvcRPC_GetFullSearch::ClauseFactKey() const { return CurrentClause().FactKey; }
int TQvcRPC_GetFullSearch::ClauseOperator() const { return CurrentClause().Operator; }
int TQvcRPC_GetFullSearch::ClauseParameter() const { return CurrentClause().Parameter; }
QString TQvcRPC_GetFullSearch::ClauseOperand() const { return CurrentClause().Operand; }
QString TQvcRPC_GetFullSearch::ClauseOperand2() const { return CurrentClause().Operand2; }

int TQvcRPC_GetFullSearch::BinRefKey() const {
  CheckCursor(FBinRef, FBinRefs.size(), "BinRef");
  return FBinRefs[FBinRef];
}

bool TQvcRPC_KVODefineSearch::Refuse(const QString& why) {
  if (FRefused.isEmpty()) FRefused = why;
  return false;
}

bool TQvcRPC_KVODefineSearch::AddSearch(const TSearch& search) {
  if (search.ClassKey > kShortMax || search.ClassKey < std::numeric_limits<qint16>::min())
    return Refuse(QStringLiteral("The search %1 finds objects of class %2, which a search cannot name.")
                      .arg(search.Key)
                      .arg(search.ClassKey));
  FSearches.append(search);
  FSearches.last().Groups.clear();
  return true;
}

bool TQvcRPC_KVODefineSearch::AddGroup(bool groupNot) {
  if (FSearches.isEmpty()) return false;
  TSearch& s = FSearches.last();
  if (s.Groups.size() >= kShortMax) return Refuse(QStringLiteral("The search %1 has too many groups.").arg(s.Key));
  TSearchGroup group;
  group.GroupNot = groupNot;
  s.Groups.append(group);
  ++FGroupRows;
  return true;
}

bool TQvcRPC_KVODefineSearch::AddClause(int factKey, int op, int parameter, const QString& operand, int,
                                        const QString& operand2) {
  if (FSearches.isEmpty() || FSearches.last().Groups.isEmpty()) return false;
  TSearchGroup& g = FSearches.last().Groups.last();
  if (g.Clauses.size() >= kShortMax)
    return Refuse(QStringLiteral("A group of the search %1 has too many clauses.").arg(FSearches.last().Key));
  TSearchClause clause;
  clause.FactKey = factKey;
  clause.Operator = op;
  clause.Parameter = parameter;
  clause.Operand = operand;
  clause.Operand2 = operand2;
  g.Clauses.append(clause);
  ++FClauseRows;
  return true;
}

bool TQvcRPC_KVODefineSearch::AddBinRef(int key) {
  if (FSearches.isEmpty() || FSearches.last().Groups.isEmpty() || FSearches.last().Groups.last().Clauses.isEmpty())
    return false;
  TSearchClause& c = FSearches.last().Groups.last().Clauses.last();
  if (c.BinRefs.size() >= kShortMax)
    return Refuse(QStringLiteral("A clause of the search %1 has too many bin-refs.").arg(FSearches.last().Key));
  c.BinRefs.append(key);
  ++FBinRefRows;
  return true;
}

void TQvcRPC_KVODefineSearch::MakeCall() {
  static const char* const kServices[] = {"KVO_DefineSearch", "KVO_DefineSearchEx", "KVO_DefineSearchEx2"};
  ServiceName = QString::fromLatin1(kServices[ChooseVariant({"8.00.02.00", "7.00.00.00"})]);
  if (!FRefused.isEmpty()) {
    // Nothing is sent: the server would take the rows apart differently.
    ErrorText = FRefused;
    ReturnCode = 1;
    return;
  }
  ReturnCode = DefineSearches(GetSessionId(), FSearches, ErrorText);
}

void TQvcRPC_KVODefineSearch::HandleError() {
  if (FRefused.isEmpty())
    TQvcKindRPC::HandleError();
  else
    TQvcRemoteProc::HandleError();
}
