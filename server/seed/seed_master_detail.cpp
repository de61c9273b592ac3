// Starter data of master/detail datasets: orders (2491) listing their lines
// (2492) through a reference subset. A line names its order through a parent
// reference (association kind 2) and its product (2494) through a child
// reference (association kind 3). Order 1 has 25 current lines (keys 1 to
// 25) and an obsolete one (26); order 2 has none; orders 3 and 4 have 20
// (27 to 46) and 21 (47 to 67). Terms (2493) are date-ranged details of an
// order. A second term (2) starts later than the first; a third (3), with no
// order, has no start date. "TxnOrderLines" searches the lines,
// "TxnOrderTermsAll" the terms. A line's end date (TxnLineEnded) stands for
// its class's obsolete fact in the tests of deleting.
#include <cstdio>
#include <string>

#include "server/handlers/Handlers.h"
#include "server/seed/SeedValues.h"
#include "server/store/FactValues.h"
#include "server/store/ObjectStore.h"
#include "server/store/SearchStore.h"

namespace corvex {

namespace {

using namespace facts;
using seed::Num;
using seed::Put;
using seed::Txt;

constexpr double LongAgo = 45000;  // 15 March 2023
constexpr int32_t UsageDetail = 2, UsageDateRanged = 0x0800;
constexpr int32_t FactForeignFact = 20012, ClassStartDateFact = 10031;
constexpr int32_t Order = 2491, Line = 2492, Term = 2493, Product = 2494;
constexpr int32_t OrderName = 39101, OrderLines = 39102, OrderNote = 39103, OrderTerms = 39104;
constexpr int32_t LineName = 39111, LineOrder = 39112, LineProduct = 39113, LineQuantity = 39114, LineEnded = 39115;
constexpr int32_t TermName = 39121, TermOrder = 39122, TermStart = 39123;
constexpr int32_t ProductName = 39131;
constexpr int32_t LinesSearch = 51090, TermsSearch = 51091;
constexpr int32_t AssocParent = 2, AssocChild = 3;

void Seed(Store& db, const InitSettings&) {
  ObjectStore store(db);
  const double stamp = NowAsDateTime();
  Put(store, stamp, ClassOfClasses, Order, seed::ClassValues("TxnOrder", UsageFactBased | 2 | 8, OrderName));
  Put(store, stamp, ClassOfClasses, Line, seed::ClassValues("TxnOrderLine", UsageFactBased | 2 | 8, LineName));
  Put(store, stamp, ClassOfClasses, Product, seed::ClassValues("TxnProduct", UsageFactBased | 2 | 8, ProductName));
  auto term = seed::ClassValues("TxnOrderTerm", UsageFactBased | UsageDetail | UsageDateRanged, TermName);
  term[ClassStartDateFact] = Num(TermStart);
  Put(store, stamp, ClassOfClasses, Term, term);

  const struct {
    int32_t Key, ClassKey;
    const char* Name;
    int32_t Type, RefClass = 0, RefFact = 0, Assoc = 0, Foreign = 0;
  } facts[] = {
      {OrderName, Order, "TxnOrderName", TypeText},
      {OrderLines, Order, "TxnOrderLines", TypeRefSubset, Line, LineOrder},
      {OrderNote, Order, "TxnOrderNote", TypeText},
      {OrderTerms, Order, "TxnOrderTerms", TypeRefSubset, Term, TermOrder},
      {LineName, Line, "TxnLineName", TypeText},
      {LineOrder, Line, "TxnLineOrder", TypeReference, Order, 0, AssocParent, OrderName},
      {LineProduct, Line, "TxnLineProduct", TypeReference, Product, 0, AssocChild, ProductName},
      {LineQuantity, Line, "TxnLineQuantity", TypeInteger},
      {TermName, Term, "TxnTermName", TypeText},
      {TermOrder, Term, "TxnTermOrder", TypeReference, Order, 0, AssocParent, OrderName},
      {TermStart, Term, "TxnTermStart", TypeDateTime},
      {ProductName, Product, "TxnProductName", TypeText},
      {LineEnded, Line, "TxnLineEnded", TypeDateTime},
  };
  for (const auto& f : facts) {
    auto v = seed::FactValues(f.Name, f.Type, f.ClassKey);
    if (f.Type == TypeText) v[20007] = Num(40);
    if (f.RefClass) v[FactRefClass] = Num(f.RefClass);
    if (f.RefFact) v[FactRefFact] = Num(f.RefFact);
    if (f.Assoc) v[FactAttrFlags] = Num(f.Assoc);  // the association kind travels in this column
    if (f.Foreign) v[FactForeignFact] = Num(f.Foreign);
    Put(store, stamp, ClassOfFacts, f.Key, v);
  }

  Put(store, stamp, Product, 1, {{ProductName, Txt("Bolt")}});
  // The object data services send a subset's stored count; the members come from their reference.
  Put(store, stamp, Order, 1, {{OrderName, Txt("Order A")}, {OrderNote, Txt("first")}, {OrderLines, Num(26)}});
  Put(store, stamp, Order, 2, {{OrderName, Txt("Order B")}, {OrderNote, Txt("empty")}, {OrderLines, Num(0)}});
  Put(store, stamp, Order, 3, {{OrderName, Txt("Order C")}, {OrderLines, Num(20)}});
  Put(store, stamp, Order, 4, {{OrderName, Txt("Order D")}, {OrderLines, Num(21)}});
  const struct {
    int32_t Order, First, Last;
  } lines[] = {{1, 1, 25}, {3, 27, 46}, {4, 47, 67}};
  for (const auto& l : lines)
    for (int i = l.First; i <= l.Last; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "Line %02d", i);
      Put(store, stamp, Line, i,
          {{LineName, std::string(name)}, {LineOrder, Num(l.Order)}, {LineProduct, Num(1)}, {LineQuantity, Num(i)}});
    }
  // Made obsolete long ago, so that it is obsolete whatever clock a client keeps.
  Put(store, LongAgo, Line, 26, {{LineName, Txt("Line old")}, {LineOrder, Num(1)}, {LineQuantity, Num(0)}}, true);
  Put(store, stamp, Term, 1, {{TermName, Txt("Net 30")}, {TermOrder, Num(1)}, {TermStart, 46000.0}});
  Put(store, stamp, Term, 2, {{TermName, Txt("Net 60")}, {TermOrder, Num(1)}, {TermStart, 46700.0}});

  // A search over each class, listing its name fact.
  seed::PutListSearch(store, stamp, LinesSearch, "TxnOrderLines", Line, LineName);
  Put(store, stamp, Term, 3, {{TermName, Txt("Net 90")}});
  seed::PutListSearch(store, stamp, TermsSearch, "TxnOrderTermsAll", Term, TermName);
}

}  // namespace

const ServerFamily MasterDetailSeed{"MasterDetail", nullptr, nullptr, Seed};

}  // namespace corvex
