#pragma once
// Generic reads and defines of configuration kinds stored one table per kind,
// for the families whose services are "names", "full read" and "define with
// child rows". A family describes its kind once in a KindMapping; table and
// column names come only from that mapping, values always travel as bound
// parameters.
//
// Wire shapes served: a names read answers parallel key and name columns; a
// full read answers one column per attribute for the keys asked; a define
// sends a row count and one column per attribute; child rows travel as a total
// count, a per-parent count column and flat columns in parent order.
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "server/Handlers.h"

namespace corvex {

using Cell = std::variant<int64_t, double, std::string>;
using Column = std::vector<Cell>;

struct ColumnMap {
  const char* Name;  // column in the table
  svc::Type Type;    // Int, Real or Str (a date is a Real)
};

struct KindMapping {
  const char* Table;
  const char* KeyColumn;
  const char* NameColumn;
  std::span<const ColumnMap> Columns;  // attributes in wire order (key and name not included)
  // Child rows (optional): their table, the column holding the parent's key,
  // a column ordering them within the parent, and their attributes.
  const char* ChildTable = nullptr;
  const char* ChildParentColumn = nullptr;
  const char* ChildOrderColumn = nullptr;
  std::span<const ColumnMap> ChildColumns = {};
};

struct Names {
  std::vector<int32_t> Keys;
  std::vector<std::string> Names;
};

// Every object of the kind, by key.
Names ReadNames(Store& db, const KindMapping& kind);
// The attribute columns of the objects asked for, in the order asked; keys
// that do not exist are left out of every column (missing tells which).
std::vector<Column> ReadFull(Store& db, const KindMapping& kind, const std::vector<int32_t>& keys,
                             std::vector<int32_t>* found = nullptr);
// Child rows of the given parents: per-parent counts and flat columns.
std::vector<Column> ReadChildren(Store& db, const KindMapping& kind, const std::vector<int32_t>& parents,
                                 std::vector<int32_t>& counts);

// Inserts or replaces rows: keys, names and one column per attribute, all of rows elements.
void DefineRows(Store& db, const KindMapping& kind, const std::vector<int32_t>& keys,
                const std::vector<std::string>& names, const std::vector<Column>& columns);
// Replaces the child rows of each parent: counts[i] rows for keys[i], flat columns in parent order.
// Throws std::invalid_argument when the counts do not add up to the columns.
void DefineChildren(Store& db, const KindMapping& kind, const std::vector<int32_t>& parents,
                    const std::vector<int32_t>& counts, const std::vector<Column>& columns);

// Moving columns between calls and the store.
Column ColumnFromInput(const CallContext& c, int no, svc::Type type);
void SetOutputColumn(CallContext& c, int no, const Column& column);

}  // namespace corvex
