#pragma once
// How a search (class 7) lies in the generic object store, for the services
// that define and read searches and for the one that runs them.
//
// Attributes by pseudo-fact key: 70001 name, 70002 display name,
// 70003 description, 70004 owner, 70005 security group, 70006 class searched,
// 70007 result fact, 70008 include obsolete objects (-1 or 0), 70009 search
// operator (23 And, 24 Or), 70013 available, 70014 classification,
// 70016/70017/70039 SQL texts, 70030 maximum rows, 70031 unlimited resources,
// 70032 effective date source, 70033 absolute effective date, 70034/70035
// last modified time and user, 70036 categories, 70037 version, 70040 show
// count; the further text, which has no fact key, is kept as 70000.
//
// Groups, clauses and bin-refs are three child sets, each in the order the
// client sent them; a group names how many of the following clauses it owns,
// a clause how many of the following bin-refs.
#include <cstdint>

namespace corvex::search {

constexpr int32_t ClassKey = 7;
constexpr int32_t FurtherTextAttr = 70000;
constexpr int32_t ClassSearched = 70006, ResultFact = 70007, IncludeObsolete = 70008, SearchOperator = 70009,
                  MaxRows = 70030;
constexpr int32_t And = 23, Or = 24;
// IncludeObsolete: 0 current objects, -1 (any other value) all, ObsoleteOnly the obsolete ones.
constexpr int32_t ObsoleteOnly = 2;

// Group rows: the NOT flag (0 or 1) and the number of clauses of the group.
constexpr int32_t GroupSet = 1;
constexpr int32_t GroupNot = 1, GroupClauses = 2;

// Clause rows. Operators 72 and 73 are the sort order (ascending, descending)
// on the clause's fact.
constexpr int32_t ClauseSet = 2;
constexpr int32_t ClauseFact = 1, ClauseOperator = 2, ClauseParameter = 3, ClauseOperand = 4, ClauseExtra = 5,
                  ClauseOperand2 = 6, ClauseBinRefs = 7;
constexpr int32_t SortAscending = 72, SortDescending = 73;

// Bin-ref rows: the key.
constexpr int32_t BinRefSet = 3;
constexpr int32_t BinRefKey = 1;

}  // namespace corvex::search
