#pragma once
// The search services as the client uses them: the names, the full
// definition with its groups, clauses and bin-refs, and the define, each
// call picking the service form that the target version names.
#include <QList>
#include <QString>
#include <cstdint>

#include "platform/rtl/DateTime.h"

// Clause operators that keep the sort order of a search.
constexpr int32_t SortAscending = 72;
constexpr int32_t SortDescending = 73;
constexpr int32_t SearchAnd = 23;
constexpr int32_t SearchOr = 24;

struct TSearchName {
  int32_t Key = 0;
  QString Name, DisplayName;
  int32_t OwnerKey = 0;  // 0: public
  int32_t ClassKey = 0;
  TDateTime ObsoleteDate = 0;
};

struct TSearchClause {
  int32_t FactKey = 0;
  int32_t Operator = 0;
  int32_t Parameter = 0;
  QString Operand, Operand2;
  QList<int32_t> BinRefs;
};

struct TSearchGroup {
  bool GroupNot = false;
  int32_t Operator = 0;  // not sent: the opposite of the search operator
  QList<TSearchClause> Clauses;
};

struct TSearch {
  int32_t Key = 0;
  int32_t OwnerKey = 0;
  bool Available = false;
  QString Name, DisplayName, Description;
  int32_t Classification = 0;
  int32_t SecurityGroup = 0;
  int32_t ClassKey = 0;
  int32_t ResultFact = 0;
  bool IncludeObsolete = false;
  int32_t SearchOperator = SearchAnd;
  QList<TSearchGroup> Groups;
  QString SqlSelect, SqlRest, SqlFurther;
  TDateTime LastUpdate = 0;
  TDateTime ObsoleteDate = 0;
  bool Obsolete = false;
  QString FurtherText;  // no fact key; sent back as it came
  int32_t MaxRows = 0;
  bool Unlimited = false;
  int32_t EffDateSource = 0;
  TDateTime EffDate = 0;
  int32_t LastModUser = 0;
  TDateTime LastModified = 0;
  QString Categories, Version;
  bool ShowCount = false;
};

int GetSearchNames(int32_t sessionId, QList<TSearchName>& searches, QString& errorText);
int GetFullSearch(int32_t sessionId, int32_t key, TSearch& search, QString& errorText);
// Sends every search that has a name in one call; none, no call (and success).
int DefineSearches(int32_t sessionId, const QList<TSearch>& searches, QString& errorText);
