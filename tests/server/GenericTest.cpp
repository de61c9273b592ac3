// The generic reads and defines over a kind mapping, on a scratch store.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include "server/Generic.h"

namespace {

using namespace corvex;

const ColumnMap kColumns[] = {{"weight", svc::Type::Real}, {"note", svc::Type::Str}, {"obsolete", svc::Type::Int}};
const ColumnMap kChildColumns[] = {{"fact", svc::Type::Int}, {"label", svc::Type::Str}};
const KindMapping kKind{"widgets", "id", "name", kColumns, "widget_facts", "widget_id", "seq", kChildColumns};

class GenericTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FDb = std::make_unique<Store>(FDir.filePath("g.db").toStdString());
    FDb->Exec("CREATE TABLE widgets(id INTEGER PRIMARY KEY, name TEXT, weight REAL, note TEXT, obsolete INTEGER);"
              "CREATE TABLE widget_facts(widget_id INTEGER, seq INTEGER, fact INTEGER, label TEXT)");
  }
  QTemporaryDir FDir;
  std::unique_ptr<Store> FDb;
};

TEST_F(GenericTest, DefinedRowsAndChildrenReadBack) {
  DefineRows(*FDb, kKind, {7, 3}, {"seven", "three"},
             {{Cell{1.5}, Cell{2.0}}, {Cell{std::string("n7")}, Cell{std::string("n3")}}, {Cell{int64_t{0}}, Cell{int64_t{1}}}});
  DefineChildren(*FDb, kKind, {7, 3}, {2, 1},
                 {{Cell{int64_t{10}}, Cell{int64_t{11}}, Cell{int64_t{30}}},
                  {Cell{std::string("a")}, Cell{std::string("b")}, Cell{std::string("c")}}});

  Names names = ReadNames(*FDb, kKind);
  EXPECT_EQ(names.Keys, (std::vector<int32_t>{3, 7}));
  EXPECT_EQ(names.Names, (std::vector<std::string>{"three", "seven"}));

  std::vector<int32_t> found;
  std::vector<Column> full = ReadFull(*FDb, kKind, {7, 99, 3}, &found);
  EXPECT_EQ(found, (std::vector<int32_t>{7, 3}));
  EXPECT_EQ(full[0], (Column{Cell{1.5}, Cell{2.0}}));
  EXPECT_EQ(full[1], (Column{Cell{std::string("n7")}, Cell{std::string("n3")}}));

  std::vector<int32_t> counts;
  std::vector<Column> children = ReadChildren(*FDb, kKind, {3, 7}, counts);
  EXPECT_EQ(counts, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(children[0], (Column{Cell{int64_t{30}}, Cell{int64_t{10}}, Cell{int64_t{11}}}));

  // Redefining replaces a parent's children.
  DefineChildren(*FDb, kKind, {7}, {0}, {{}, {}});
  ReadChildren(*FDb, kKind, {7}, counts);
  EXPECT_EQ(counts, (std::vector<int32_t>{0}));
}

TEST_F(GenericTest, CountsThatDoNotAddUpAreRefusedAndNothingChanges) {
  EXPECT_THROW(DefineChildren(*FDb, kKind, {7}, {2}, {{Cell{int64_t{1}}}, {Cell{std::string("a")}}}),
               std::invalid_argument);
  EXPECT_THROW(DefineRows(*FDb, kKind, {1, 2}, {"one", "two"}, {{Cell{1.0}}, {}, {}}), std::invalid_argument);
  EXPECT_TRUE(ReadNames(*FDb, kKind).Keys.empty());
}

}  // namespace
