// Starter data of the class tool's storage pages: a shared class kept in the
// remote CONTACT table (object key column CONTACT_ID, facts mapped to its
// columns, a remote primary key fact, and a fact not stored yet), a class
// referring to it with a stored foreign key and its link fact, a class whose
// local table has text columns only, and expression functions that allocate
// partitions of remote data.
#include <string>

#include "server/handlers/Handlers.h"
#include "server/seed/SeedValues.h"
#include "server/store/FactValues.h"

namespace corvex {

namespace {

using namespace facts;

constexpr int32_t ContactClass = 511, NoteClass = 512, TextOnlyClass = 513, FunctionClass = 164;
constexpr int32_t FunctionNameFact = 803;
constexpr int32_t RemotePrimaryKey = 2048, StoredForeignKey = 4096, LinkFact = 8192;
const char* const TextOnlyTable = "UDOCTEXT_Val";

void CreateSchema(Store& db) {
  db.Exec(R"sql(
    CREATE TABLE UDOCTEXT_Val(ObjKey INTEGER NOT NULL, RowKey INTEGER NOT NULL, S1 VARCHAR(255), S2 VARCHAR(255),
      S3 VARCHAR(255), S4 VARCHAR(255), PRIMARY KEY(ObjKey, RowKey));
    CREATE INDEX UDOCTEXT_Val_S1 ON UDOCTEXT_Val(S1);
  )sql");
}

struct StarterFact {
  int32_t Key, ClassKey;
  const char* Name;
  int32_t Type, Length, Usage;
  const char* Table;   // null: no storage
  const char* Column;
  int32_t Row, DataType;
  int32_t RefClass = 0, LocalFact = 0, ForeignFact = 0, Derivation = 1;
};

void Seed(Store& db, const InitSettings&) {
  db.Sql("INSERT INTO storage_tables(name, local) VALUES(?, 1)").With(TextOnlyTable).Run();
  ObjectStore store(db);
  const double stamp = NowAsDateTime();
  auto saveClass = [&](int32_t key, const char* name, int32_t usage, int32_t nameFact,
                       std::map<int32_t, StoredValue> more) {
    if (store.Exists(ClassOfClasses, key)) return;
    ObjectChange c{ClassOfClasses, key, std::move(more), {}, false};
    c.Values.insert({{10001, std::string(name)}, {10002, std::string(name)}, {ClassUsage, int64_t{usage}},
                     {10022, int64_t{100}}, {ClassNameFact, int64_t{nameFact}}});
    store.Save(c, stamp);
  };
  // Fact-based, extensible, referable and shared.
  saveClass(ContactClass, "Contact", 1 | 2 | 8 | 1024, 5101,
            {{10033, std::string("CONTACT")}, {10034, std::string("CONTACT_ID")}, {10037, std::string("Contact")},
             {10041, 1.0}, {10032, std::string("UDOCDynamic_Val")}, {10004, std::string("ObjKey")}});
  saveClass(NoteClass, "ContactNote", 1 | 2 | 8, 5112,
            {{10032, std::string("UDOCDynamic_Val")}, {10004, std::string("ObjKey")}});
  saveClass(TextOnlyClass, "TextOnly", 1 | 2, 5120,
            {{10032, std::string(TextOnlyTable)}, {10004, std::string("ObjKey")}});

  const StarterFact starters[] = {
      {5101, ContactClass, "ContactName", TypeText, 60, 3, "CONTACT", "NAME", 0, 3},
      {5102, ContactClass, "ContactEmail", TypeText, 80, 3, "CONTACT", "EMAIL", 0, 3},
      {5103, ContactClass, "ContactId", TypeInteger, 0, 3 | RemotePrimaryKey, "CONTACT", "CONTACT_ID", 0, 1},
      {5104, ContactClass, "ContactCredit", TypeDecimal, 0, 3, "CONTACT", "CREDIT_LIMIT", 0, 2},
      {5105, ContactClass, "AccountName", TypeText, 60, 3, nullptr, nullptr, 0, 0},
      {5112, NoteClass, "NoteTitle", TypeText, 60, 3, "UDOCDynamic_Val", "s1", 1, 0},
      {5110, NoteClass, "Owner", TypeReference, 0, 3 | StoredForeignKey, "UDOCDynamic_Val", "i11", 100, 0, ContactClass},
      {5111, NoteClass, "Owner_FKV_ContactId", TypeInteger, 0, LinkFact, "UDOCDynamic_Val", "i12", 100, 0, 0, 5110, 5103,
       10},
      {5120, TextOnlyClass, "TextOnlyName", TypeText, 60, 3, TextOnlyTable, "S1", 1, 0},
      {5121, TextOnlyClass, "TextOnlyNote", TypeText, 60, 3, TextOnlyTable, "S2", 100, 0},
  };
  for (const StarterFact& f : starters) {
    if (store.Exists(ClassOfFacts, f.Key)) continue;
    ObjectChange c{ClassOfFacts, f.Key, {}, {}, false};
    c.Values = seed::FactValues(f.Name, f.Type, f.ClassKey, f.Derivation, f.Usage);
    if (f.Length) c.Values[20007] = int64_t{f.Length};
    if (f.RefClass) c.Values[FactRefClass] = int64_t{f.RefClass};
    if (f.LocalFact) c.Values[FactRefFact] = int64_t{f.LocalFact};
    if (f.ForeignFact) c.Values[20012] = int64_t{f.ForeignFact};
    if (f.Table) {
      c.Values[20018] = std::string(f.Table);
      c.Values[20021] = std::string(f.Column);
      c.Values[20038] = int64_t{f.DataType};
      if (f.Row) {
        c.Values[20019] = std::string("RowKey");
        c.Values[20020] = int64_t{f.Row};
      }
    }
    store.Save(c, stamp);
  }

  // Expression functions: two that allocate partitions, one that does not.
  const std::pair<int32_t, const char*> functions[] = {{5150, "Partition Allocation Function By Region"},
                                                       {5151, "Partition Allocation Function By Hash"},
                                                       {5152, "Round To Cents"}};
  for (const auto& [key, name] : functions)
    if (!store.Exists(FunctionClass, key))
      store.Save({FunctionClass, key, {{FunctionNameFact, std::string(name)}}, {}, false}, stamp);
}

}  // namespace

// Listed after the storage layout, which would otherwise give these facts the standard tables.
const ServerFamily ClassToolSeed{"ClassTool", nullptr, CreateSchema, Seed};

}  // namespace corvex
