#include "server/Generic.h"

#include <stdexcept>

namespace corvex {

namespace {

std::string ColumnList(std::span<const ColumnMap> cols) {
  std::string s;
  for (const ColumnMap& c : cols) s += std::string(s.empty() ? "" : ", ") + c.Name;
  return s;
}

Cell Read(const Query& q, int col, svc::Type type) {
  switch (type) {
    case svc::Type::Real: case svc::Type::Date: return q.Real(col);
    case svc::Type::Str: return q.Text(col);
    default: return q.Int(col);
  }
}

void BindCell(Query& q, int index, const Cell& cell) {
  std::visit([&](const auto& v) { q.Bind(index, v); }, cell);
}

void CheckRows(const std::vector<Column>& columns, size_t rows, size_t expected) {
  if (columns.size() != expected) throw std::invalid_argument("wrong number of attribute columns");
  for (const Column& c : columns)
    if (c.size() != rows) throw std::invalid_argument("an attribute column of the wrong length");
}

}  // namespace

Names ReadNames(Store& db, const KindMapping& kind) {
  Names out;
  Query q = db.SqlText(std::string("SELECT ") + kind.KeyColumn + ", " + kind.NameColumn + " FROM " + kind.Table +
                       " ORDER BY " + kind.KeyColumn);
  while (q.Next()) {
    out.Keys.push_back(static_cast<int32_t>(q.Int(0)));
    out.Names.push_back(q.Text(1));
  }
  return out;
}

std::vector<Column> ReadFull(Store& db, const KindMapping& kind, const std::vector<int32_t>& keys,
                             std::vector<int32_t>* found) {
  std::vector<Column> columns(kind.Columns.size());
  const std::string sql = "SELECT " + ColumnList(kind.Columns) + " FROM " + kind.Table + " WHERE " +
                          kind.KeyColumn + " = ?";
  for (int32_t key : keys) {
    Query q = db.SqlText(sql);  // each run resets the cached statement when done
    q.Bind(1, key);
    if (!q.Next()) continue;
    for (size_t i = 0; i < columns.size(); ++i) columns[i].push_back(Read(q, static_cast<int>(i), kind.Columns[i].Type));
    if (found) found->push_back(key);
  }
  return columns;
}

std::vector<Column> ReadChildren(Store& db, const KindMapping& kind, const std::vector<int32_t>& parents,
                                 std::vector<int32_t>& counts) {
  if (!kind.ChildTable) throw std::logic_error(std::string(kind.Table) + " has no child rows");
  std::vector<Column> columns(kind.ChildColumns.size());
  const std::string sql = "SELECT " + ColumnList(kind.ChildColumns) + " FROM " + kind.ChildTable + " WHERE " +
                          kind.ChildParentColumn + " = ? ORDER BY " + kind.ChildOrderColumn;
  counts.clear();
  for (int32_t parent : parents) {
    Query q = db.SqlText(sql);
    q.Bind(1, parent);
    int32_t n = 0;
    while (q.Next()) {
      for (size_t i = 0; i < columns.size(); ++i)
        columns[i].push_back(Read(q, static_cast<int>(i), kind.ChildColumns[i].Type));
      ++n;
    }
    counts.push_back(n);
  }
  return columns;
}

void DefineRows(Store& db, const KindMapping& kind, const std::vector<int32_t>& keys,
                const std::vector<std::string>& names, const std::vector<Column>& columns) {
  if (names.size() != keys.size()) throw std::invalid_argument("keys and names differ in number");
  CheckRows(columns, keys.size(), kind.Columns.size());
  std::string cols = std::string(kind.KeyColumn) + ", " + kind.NameColumn;
  std::string marks = "?, ?";
  for (const ColumnMap& c : kind.Columns) {
    cols += std::string(", ") + c.Name;
    marks += ", ?";
  }
  const std::string sql = "INSERT OR REPLACE INTO " + std::string(kind.Table) + "(" + cols + ") VALUES(" + marks + ")";
  InTransaction(db, [&] {
    for (size_t r = 0; r < keys.size(); ++r) {
      Query q = db.SqlText(sql);
      q.Bind(1, keys[r]).Bind(2, names[r]);
      for (size_t i = 0; i < columns.size(); ++i) BindCell(q, static_cast<int>(i) + 3, columns[i][r]);
      q.Run();
    }
  });
}

void DefineChildren(Store& db, const KindMapping& kind, const std::vector<int32_t>& parents,
                    const std::vector<int32_t>& counts, const std::vector<Column>& columns) {
  if (!kind.ChildTable) throw std::logic_error(std::string(kind.Table) + " has no child rows");
  if (counts.size() != parents.size()) throw std::invalid_argument("one child count per parent is needed");
  int64_t total = 0;
  for (int32_t n : counts) {
    if (n < 0) throw std::invalid_argument("a negative child count");
    total += n;
  }
  CheckRows(columns, static_cast<size_t>(total), kind.ChildColumns.size());
  std::string cols = std::string(kind.ChildParentColumn) + ", " + kind.ChildOrderColumn, marks = "?, ?";
  for (const ColumnMap& c : kind.ChildColumns) {
    cols += std::string(", ") + c.Name;
    marks += ", ?";
  }
  const std::string del = "DELETE FROM " + std::string(kind.ChildTable) + " WHERE " + kind.ChildParentColumn + " = ?";
  const std::string ins = "INSERT INTO " + std::string(kind.ChildTable) + "(" + cols + ") VALUES(" + marks + ")";
  InTransaction(db, [&] {
    size_t row = 0;
    for (size_t p = 0; p < parents.size(); ++p) {
      db.SqlText(del).With(parents[p]).Run();
      for (int32_t k = 0; k < counts[p]; ++k, ++row) {
        Query q = db.SqlText(ins);
        q.Bind(1, parents[p]).Bind(2, k + 1);
        for (size_t i = 0; i < columns.size(); ++i) BindCell(q, static_cast<int>(i) + 3, columns[i][row]);
        q.Run();
      }
    }
  });
}

Column ColumnFromInput(const CallContext& c, int no, svc::Type type) {
  Column out;
  switch (type) {
    case svc::Type::IntArr:
      for (int32_t v : c.Ints(no)) out.emplace_back(int64_t{v});
      break;
    case svc::Type::RealArr:
      for (double v : c.Reals(no)) out.emplace_back(v);
      break;
    default:
      for (std::string& v : c.Texts(no)) out.emplace_back(std::move(v));
      break;
  }
  return out;
}

void SetOutputColumn(CallContext& c, int no, const Column& column) {
  if (no < 1 || static_cast<size_t>(no) > c.Def.Params.size()) throw std::logic_error("no such parameter");
  const svc::Param& p = c.Def.Params[no - 1];
  if (p.ParamType == svc::Type::IntArr) {
    std::vector<int32_t> v;
    for (const Cell& cell : column) v.push_back(static_cast<int32_t>(std::get<int64_t>(cell)));
    c.SetInts(no, v);
  } else if (p.ParamType == svc::Type::RealArr) {
    std::vector<double> v;
    for (const Cell& cell : column) v.push_back(std::get<double>(cell));
    c.SetReals(no, v);
  } else {
    std::vector<std::string> v;
    for (const Cell& cell : column) v.push_back(std::get<std::string>(cell));
    c.SetTexts(no, v);
  }
}

}  // namespace corvex
