// The import/export maps (class 24): the map object and its fields, the map
// requests by target version, the define's flat field columns, the list's
// value rules and its field operations, against the real server.
#include "data/KindListTestSupport.h"
#include "platform/rtl/RtlErrors.h"
#include "src/comm/QvcMapRPCs.h"
#include "src/data/RAttrTable.h"
#include "src/data/kinds/RAdminListMap.h"

namespace {

// The environment (CommTestEnvironment) comes with ListServerTest.cpp of this test program.

constexpr int Groups = 51500;  // a starter map of the audit groups, no fields
constexpr int AuditGroup = 172, Customer = 500;

std::vector<QString> Headers(const TRAdminObj_Map& m) {
  std::vector<QString> h;
  for (const auto& f : m.Fields) h.push_back(f->HeaderText);
  return h;
}

class MapListTest : public KindListServerTest {
 protected:
  void SetUp() override {
    KindListServerTest::SetUp();
    List = std::make_unique<TRAdminList_Map>();
    DM()->AddObjList(24, List.get(), false);
  }
  void DropLists() override { List.reset(); }

  TRAdminObj_Map* Load(int key) {
    DM()->GetNames(24);
    return List->FindTyped(List->GetFullObject(key, true) ? key : 0);
  }
  // A new map of the audit groups whose fields have the given headers.
  int NewMap(const QString& name, const std::vector<QString>& headers) {
    const int key = DM()->NewObject(24);
    EXPECT_GT(key, 0);
    EXPECT_TRUE(List->SetObjVal(key, 240001, 0, name));
    EXPECT_TRUE(List->SetObjVal(key, 240002, 0, name));
    EXPECT_TRUE(List->SetObjVal(key, 240003, AuditGroup, QString()));
    EXPECT_TRUE(List->SetObjVal(key, 240005, TRAdminObj_Map::fmtCsv, QString()));
    for (const QString& h : headers) {
      const int i = List->AddMapField(key);
      EXPECT_TRUE(List->SetChildObjVal(key, 240015, i, 0, h));
      EXPECT_TRUE(List->SetChildObjVal(key, 240014, i, 0, QString()));
    }
    return key;
  }
  bool Commit(QString* error = nullptr) { return CommitList(*List, error); }

  std::unique_ptr<TRAdminList_Map> List;
};

// ---- The object

TEST_F(MapListTest, ANewMapAndItsFieldsStartAsDescribed) {
  SetDataClock([] { return 46000.5; });
  TRAdminObj_Map m(17, false);
  EXPECT_EQ(m.Name, QStringLiteral("Map17"));
  EXPECT_EQ(m.Description, QString());
  EXPECT_EQ(m.LastUpdate, 46000.5);
  EXPECT_EQ(m.FieldCount(), 0);
  EXPECT_EQ(m.AddField(), 0);
  TRAdminMapField& f = *m.Field(0);
  EXPECT_EQ(f.HeaderText, QString()) << "no placeholder text to type over";
  EXPECT_TRUE(f.HeaderTextNull());
  EXPECT_EQ(f.Width, 1);
  EXPECT_EQ(m.Field(1), nullptr);

  // The four null properties: (set, from, what is left).
  const struct {
    const char* Name;
    bool Flag;
    int From, Left;
  } numbers[] = {{"width", true, 5, ShortIntNull},  {"fact", true, 5, IntNull},
                 {"lookup", false, ShortIntNull, 0}, {"lookup", false, 7, 7},
                 {"width", false, IntNull, 0},      {"lookup", true, 0, ShortIntNull}};
  for (const auto& c : numbers) {
    SCOPED_TRACE(c.Name);
    const QString name = QString::fromLatin1(c.Name);
    int& field = name == u"width" ? f.Width : name == u"fact" ? f.Fact : f.RefLookup;
    field = c.From;
    if (name == u"width") f.SetWidthNull(c.Flag);
    else if (name == u"fact") f.SetFactNull(c.Flag);
    else f.SetRefLookupNull(c.Flag);
    EXPECT_EQ(field, c.Left);
    EXPECT_EQ(name == u"width" ? f.WidthNull() : name == u"fact" ? f.FactNull() : f.RefLookupNull(),
              TRAdminObject::GetIntegerNull(c.Left));
  }
  f.HeaderText = ResNull;
  f.SetHeaderTextNull(false);
  EXPECT_EQ(f.HeaderText, QStringLiteral(" "));
  f.SetHeaderTextNull(true);
  EXPECT_EQ(f.HeaderText, ResNull);
}

// Assign copies the map's own values and its fields in order; a map that
// already has fields gets the source's instead (a modal cancel assigns the
// kept copy back into the edited map); another kind of object gives only the
// common values.
TEST_F(MapListTest, AssignCopiesTheFieldsAndReplacesThoseTheTargetHas) {
  TRAdminObj_Map source(1, false);
  source.MapClass = Customer;
  source.Header = true;
  source.FileFormat = TRAdminObj_Map::fmtSdf;
  source.KeyField = 2;
  source.IntAttr = 9;
  source.TextAttr = QStringLiteral("kept");
  for (const char* h : {"Name", "Code", "Parent"}) source.Field(source.AddField())->HeaderText = QString::fromLatin1(h);
  source.Field(1)->Width = 12;
  source.Field(2)->Fact = 5014;
  source.Field(2)->RefLookup = 5001;

  TRAdminObj_Map copy(2, false);
  copy.AddField();  // an edit the cancel must take back
  copy.Field(0)->HeaderText = QStringLiteral("Edited");
  copy.Assign(source);
  EXPECT_EQ(Headers(copy), (std::vector<QString>{QStringLiteral("Name"), QStringLiteral("Code"), QStringLiteral("Parent")}));
  EXPECT_EQ(copy.Field(1)->Width, 12);
  EXPECT_EQ(copy.Field(2)->Fact, 5014);
  EXPECT_EQ(copy.Field(2)->RefLookup, 5001);
  EXPECT_EQ(copy.Field(0)->Owner(), &copy);
  EXPECT_EQ(copy.MapClass, Customer);
  EXPECT_TRUE(copy.Header);
  EXPECT_EQ(copy.FileFormat, TRAdminObj_Map::fmtSdf);
  EXPECT_EQ(copy.KeyField, 2);
  EXPECT_EQ(copy.IntAttr, 9);
  EXPECT_EQ(copy.TextAttr, QStringLiteral("kept"));

  TRAdminObject other(3, 21, false);
  other.Name = QStringLiteral("Other");
  copy.Assign(other);
  EXPECT_EQ(copy.Name, QStringLiteral("Other"));
  EXPECT_EQ(copy.FieldCount(), 3);
  EXPECT_EQ(copy.MapClass, Customer);
}

// ---- The requests

// Each target version reads and saves through its own pair; categories,
// version and the last modification arrive only through the newer services.
TEST_F(MapListTest, TheTargetVersionChoosesTheServices) {
  const struct {
    const char* Version;
    const char* Full;
    const char* Define;
    int FullRecords, DefineRecords;
    bool Ex;
  } cases[] = {
      {"6.99.99.99", "KVO_GetFullMap", "KVO_DefineMap", 20, 21, false},
      {"7.00.00.00", "KVO_GetFullMapEx", "KVO_DefineMapEx", 26, 25, true},
  };
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Version);
    SetTarget(QString::fromLatin1(c.Version));
    DM()->GetNames(24);
    const int key = NewMap(QStringLiteral("Versioned_%1").arg(++round), {QStringLiteral("A"), QStringLiteral("B")});
    ASSERT_TRUE(List->SetObjVal(key, 240020, 0, QStringLiteral(",Finance,")));
    ASSERT_TRUE(List->SetObjVal(key, 240021, 0, QStringLiteral("v2")));
    Mark();
    ASSERT_TRUE(Commit());
    ASSERT_EQ(Sent(QString::fromLatin1(c.Define)).size(), 1);
    EXPECT_FALSE(Sent(QString::fromLatin1(c.Define))[0].contains(QStringLiteral(" %1=").arg(c.DefineRecords)));
    EXPECT_TRUE(Sent(QString::fromLatin1(c.Define))[0].contains(QStringLiteral(" %1=").arg(c.DefineRecords - 1)));

    List->FindTyped(key)->Categories.clear();
    Mark();
    const TRAdminObj_Map* m = Load(key);
    ASSERT_TRUE(m);
    const QStringList full = Sent(QString::fromLatin1(c.Full));
    ASSERT_EQ(full.size(), 1);
    EXPECT_EQ(Headers(*m), (std::vector<QString>{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(m->MapClass, AuditGroup);
    EXPECT_EQ(m->Categories, c.Ex ? QStringLiteral(",Finance,") : QString());
    EXPECT_EQ(m->VersionStr, c.Ex ? QStringLiteral("v2") : QString());
    EXPECT_EQ(m->LastModUser != 0, c.Ex);
    EXPECT_EQ(m->LastModified != 0, c.Ex);
  }
}

// The field columns hold every map's fields one after the other; a map's
// count says how many are its own. Null values travel as their markers, an
// unpicked key field as none, and an unchanged list still sends its define.
TEST_F(MapListTest, TheDefineSendsFlatFieldColumns) {
  SetTarget(QStringLiteral("7.00.00.00"));
  DM()->GetNames(24);
  const int three = NewMap(QStringLiteral("Geometry_three"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
  const int two = NewMap(QStringLiteral("Geometry_two"), {QStringLiteral("d"), QStringLiteral("e")});
  ASSERT_LT(three, two);
  ASSERT_TRUE(List->SetObjVal(two, 240006, -1, QString()));
  ASSERT_TRUE(List->SetObjVal(two, 240004, 1, QString()));
  TRAdminMapField& nulls = *List->FindTyped(two)->Field(1);
  nulls.SetWidthNull(true);
  nulls.SetFactNull(true);
  nulls.SetHeaderTextNull(true);
  Mark();
  ASSERT_TRUE(Commit());
  QStringList sent = Sent(QStringLiteral("KVO_DefineMapEx"));
  ASSERT_EQ(sent.size(), 1);
  const QString line = sent[0];
  EXPECT_EQ(Input(line, 2), QStringLiteral("2"));
  EXPECT_EQ(Input(line, 9), QStringLiteral("[0,0]"));  // the unpicked key field goes as none
  EXPECT_EQ(Input(line, 14), QStringLiteral("[3,2]"));
  EXPECT_EQ(Input(line, 15), QStringLiteral("5"));
  EXPECT_EQ(Input(line, 16), QStringLiteral("[1,2,3,1,2]"));
  EXPECT_EQ(Input(line, 17), QStringLiteral("[0,0,0,0,-32768]"));
  EXPECT_EQ(Input(line, 19), QStringLiteral("[0,0,0,0,-2147483648]"));
  EXPECT_TRUE(Input(line, 18).contains(QStringLiteral("RES_NULL"))) << line.toStdString();
  EXPECT_EQ(Input(line, 21), QStringLiteral("[-2147483648,-2147483648]"));
  EXPECT_EQ(Elements(Input(line, 4)), 5);
  EXPECT_EQ(List->FindTyped(two)->KeyField, 0);  // and stays none in the map
  const TRAdminObj_Map* back = Load(two);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->KeyField, 0);
  EXPECT_TRUE(back->Header);
  EXPECT_TRUE(back->Field(1)->WidthNull());
  EXPECT_TRUE(back->Field(1)->FactNull());
  EXPECT_TRUE(back->Field(1)->HeaderTextNull());

  // Six maps: the per-map text columns grow to 10.
  TQvcRPC_DefineMap request(FConnection.get());
  for (int i = 0; i < 6; ++i) {
    request.AddMap(1000 + i, QStringLiteral("M%1").arg(i), QStringLiteral("M"), AuditGroup, false, 1, 0, 0, QString(),
                   QString(), false, QString(), QString());
    request.AddField(1, 1, QStringLiteral("h"), 0, 0);
  }
  EXPECT_EQ(request.MapCapacity(), 10);
  EXPECT_EQ(request.FieldCapacity(), 10);
  DM()->GetNames(24);
  for (int i = 0; i < 6; ++i) NewMap(QStringLiteral("Grown_%1").arg(i), {QStringLiteral("x")});
  Mark();
  ASSERT_TRUE(Commit());
  sent = Sent(QStringLiteral("KVO_DefineMapEx"));
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(Input(sent[0], 2), QStringLiteral("6"));
  for (int n : {4, 5, 11, 12, 23, 24}) EXPECT_EQ(Elements(Input(sent[0], n)), 10) << n;

  // Nothing changed: one define of no map.
  ASSERT_TRUE(DM()->LockObject(24, WholeClassKey));
  Mark();
  ASSERT_TRUE(Commit());
  sent = Sent(QStringLiteral("KVO_DefineMapEx"));
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(Input(sent[0], 2), QStringLiteral("0"));
}

TEST_F(MapListTest, AMapWithoutFieldsEndsTheCursorAtOnce) {
  TQvcRPC_GetFullMap request(FConnection.get(), Groups);
  request.Call();
  ASSERT_TRUE(request.Succeeded());
  request.FirstField();
  EXPECT_THROW(request.FieldWidth(), EAssertionFailed);
  EXPECT_FALSE(request.NextField());
  EXPECT_THROW(request.FieldFact(), EAssertionFailed);
}

// A refused define fails silently: the server's text stays in the request,
// the map keeps its edits.
TEST_F(MapListTest, ARefusedDefineFailsAndKeepsTheEdits) {
  SetTarget(QStringLiteral("7.00.00.00"));
  DM()->GetNames(24);
  const int key = NewMap(QStringLiteral("Refused"), {QStringLiteral("a")});
  FailNext("KVO_DefineMapEx", 1, QStringLiteral("Map refused by test"));
  Messages.clear();
  QString error;
  EXPECT_FALSE(Commit(&error));
  EXPECT_TRUE(Messages.empty());
  EXPECT_TRUE(List->IsCreated(key));
  EXPECT_EQ(List->GetStr(key, 240001), QStringLiteral("Refused"));

  // A full load the server refuses aborts silently and leaves Full clear.
  FailNext("KVO_GetFullMapEx", 1, QStringLiteral("No such map"));
  DM()->GetNames(24);
  EXPECT_THROW(List->GetFullObject(Groups, true), EAbort);
  EXPECT_TRUE(Messages.empty());
  EXPECT_FALSE(List->IsFull(Groups));

  // So does a key the server does not know.
  EXPECT_THROW(List->GetFullObject(987654, true), EAbort);
  EXPECT_TRUE(Messages.empty());
  EXPECT_FALSE(List->IsFull(987654));

  // A key of 0 or below is never asked for.
  Mark();
  for (int key : {0, -5}) EXPECT_EQ(List->GetFullObject(key, true), nullptr) << key;
  EXPECT_TRUE(Sent(QStringLiteral("KVO_GetFullMap")).isEmpty());
  EXPECT_TRUE(Sent(QStringLiteral("KVO_GetFullMapEx")).isEmpty());
}

// The starter maps of the Customer class, read through the newer services;
// a define whose field carries a fact of another class is refused with the
// server's text and stores nothing.
TEST_F(MapListTest, StarterMapsReadBackAndForeignFactsAreRefused) {
  SetTarget(QStringLiteral("7.00.00.00"));
  ASSERT_TRUE(DM()->GetNames(24));
  const TRAdminObj_Map* orders = Load(52400);
  ASSERT_TRUE(orders);
  EXPECT_EQ(orders->Name, QStringLiteral("Orders"));
  EXPECT_EQ(orders->MapClass, Customer);
  EXPECT_EQ(orders->FileFormat, TRAdminObj_Map::fmtCsv);
  EXPECT_TRUE(orders->Header);
  EXPECT_EQ(orders->KeyField, 2);
  ASSERT_EQ(orders->FieldCount(), 3);
  EXPECT_EQ(orders->Field(2)->Fact, 5005);
  EXPECT_EQ(orders->Field(2)->RefLookup, 5001);
  EXPECT_EQ(orders->Categories, QStringLiteral(",Customers,"));
  EXPECT_EQ(orders->VersionStr, QStringLiteral("1.0"));
  EXPECT_EQ(orders->LastModUser, 1);
  EXPECT_GT(orders->LastModified, 0);
  const TRAdminObj_Map* fixed = Load(52401);
  ASSERT_TRUE(fixed);
  EXPECT_EQ(fixed->FileFormat, TRAdminObj_Map::fmtSdf);
  EXPECT_EQ(fixed->Field(0)->Width, 30);
  EXPECT_EQ(Load(52402)->FileFormat, TRAdminObj_Map::fmtTsv);
  EXPECT_TRUE(Load(52403)->Obsolete());
  EXPECT_FALSE(orders->Obsolete());

  const int key = NewMap(QStringLiteral("Foreign"), {QStringLiteral("a")});
  ASSERT_TRUE(List->SetChildObjVal(key, 240016, 0, 5001, QString()));  // a Customer fact in a map of audit groups
  QString error;
  EXPECT_FALSE(Commit(&error));
  EXPECT_TRUE(error.contains(QStringLiteral("1 errors"))) << error.toStdString();
  EXPECT_TRUE(List->IsCreated(key));
  EXPECT_EQ(List->GetStr(key, 240001), QStringLiteral("Foreign"));  // the edits stay
  TQvcRPC_GetMapNames names(FConnection.get());
  names.Call();
  ASSERT_TRUE(names.Succeeded());
  for (int i = 0; i < names.Count; ++i) EXPECT_NE(names.MapKey(i), key);  // nothing stored
}

// The Interface Design Tool's Export Map list reads the maps as it does:
// every map in full through the data manager, its format and class as
// numbers; a map defined outside the list appears once the names are read again.
TEST_F(MapListTest, TheExportMapListFindsTheAuditGroupsMap) {
  const auto exportMaps = [this] {
    QStringList found;
    EXPECT_TRUE(DM()->GetAllFull(24));
    int m = 0;
    DM()->ObjIterInit(24, m);
    while (DM()->ObjIterNext(24, m))
      if (!DM()->IsObsolete(24, m) && DM()->GetObjIntVal(24, m, 240005) == TRAdminObj_Map::fmtXml &&
          DM()->GetObjIntVal(24, m, 240003) == AuditGroup)
      {
        QString name;
        DM()->GetObjectName(24, m, name);
        found << name;
      }
    return found;
  };
  EXPECT_EQ(exportMaps(), QStringList{QStringLiteral("GroupsOut")});

  const int key = DM()->NewObject(24);  // a key from the server for a define of its own
  ASSERT_GT(key, 0);
  DM()->DeleteObject(24, key);
  TQvcRPC_DefineMap other(FConnection.get());
  other.AddMap(key, QStringLiteral("GroupsOut2"), QStringLiteral("GroupsOut2"), AuditGroup, true, TRAdminObj_Map::fmtXml,
               0, 0, QString(), QString(), false, QString(), QString());
  other.AddField(1, 0, QStringLiteral("Name"), 0, 0);
  struct Core : CoreTest {
    using CoreTest::RunCommit;
  };
  const auto r = Core::RunCommit([&](QString& e) {
    other.Call();
    e = other.ErrorText;
    return other.Succeeded() ? 0 : 1;
  });
  ASSERT_TRUE(r.Committed) << (r.DefineError + r.EndError).toStdString();
  DM()->ReleaseAll(false);
  ASSERT_TRUE(DM()->ReloadNames(24));
  EXPECT_EQ(exportMaps(), (QStringList{QStringLiteral("GroupsOut"), QStringLiteral("GroupsOut2")}));
}

// ---- Values

TEST_F(MapListTest, ValuesFollowTheRules) {
  DM()->GetNames(24);
  const int key = NewMap(QStringLiteral("Rules"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
  ASSERT_TRUE(Commit());
  ASSERT_TRUE(Load(key));
  ASSERT_TRUE(DM()->LockObject(24, key));
  ASSERT_FALSE(List->IsModified(key));
  TRAdminObj_Map& m = *List->FindTyped(key);

  QString text;
  int number = 0;
  EXPECT_EQ(List->GetObjStrVal(key, 240004, text), vrOk);
  EXPECT_EQ(text, QStringLiteral("FALSE"));
  EXPECT_EQ(List->GetObjIntVal(key, 240004, number), vrOk);
  EXPECT_EQ(number, 0);
  EXPECT_EQ(List->GetObjChildIntVal(key, 240013, 2, number), vrOk);
  EXPECT_EQ(number, 2);
  EXPECT_EQ(List->GetObjChildRefKey(key, 240016, 3, number), vrNotSupported);
  EXPECT_EQ(number, IntNull);
  EXPECT_EQ(List->GetObjStrVal(key, 240015, text), vrNotSupported);
  EXPECT_EQ(List->GetObjStrVal(key, 240099, text), vrUnknownFact);
  EXPECT_EQ(List->GetObjStrVal(999999, 240001, text), vrNotSupported);

  // Dates as text.
  const struct {
    double Date;
    quint8 Code;
    bool Empty;
  } dates[] = {{NullDouble(), vrNull, true}, {NoObsoleteDate, vrOk, true}, {-1, vrInvalid, false}, {46000.5, vrOk, false}};
  for (const auto& d : dates) {
    SCOPED_TRACE(d.Date);
    m.LastModified = d.Date;
    EXPECT_EQ(List->GetObjStrVal(key, 240018, text), d.Code);
    EXPECT_EQ(text.isEmpty(), d.Empty);
    if (d.Code == vrInvalid) {
      EXPECT_EQ(text, QStringLiteral("<Invalid Negative>"));
    }
  }

  // Setters: (fact, integer, text, done, error, marks modified).
  const struct {
    int Fact, Number;
    const char* Text;
    bool Done;
    int Error;
    bool Marks;
  } sets[] = {
      {240001, 0, "Rules", true, 0, false},        // its own name
      {240001, 0, "groupsout", false, leNameNotUnique, false},  // another current map's, other case
      {240001, 0, "", false, leEmptyValue, false},
      {240003, 0, "", false, leFactNotSettable, false},
      {240000, 5, "", false, leFactNotSettable, false},
      {240002, 0, "Rules", true, 0, true},         // the display name marks even when equal
  };
  for (const auto& s : sets) {
    SCOPED_TRACE(s.Fact);
    List->ClearLastError();
    m.Modified = false;
    EXPECT_EQ(List->SetObjVal(key, s.Fact, s.Number, QString::fromLatin1(s.Text)), s.Done);
    EXPECT_EQ(List->GetLastError(), s.Error);
    EXPECT_EQ(m.Modified, s.Marks);
  }
  EXPECT_EQ(m.MapClass, AuditGroup);
  EXPECT_EQ(m.Name, QStringLiteral("Rules"));
  EXPECT_FALSE(List->SetChildObjVal(key, 240015, 3, 0, QStringLiteral("x")));
  EXPECT_EQ(List->GetLastError(), leNoObject);

  // Categories can be nulled, and the answer says it was done.
  m.Categories = QStringLiteral(",A,");
  m.Modified = false;
  EXPECT_TRUE(List->SetNull(key, 240020, true));
  EXPECT_EQ(m.Categories, ResNull);
  EXPECT_TRUE(m.Modified);
  EXPECT_TRUE(List->IsNull(key, 240020));
  EXPECT_FALSE(List->SetNull(key, 240008, true));
  EXPECT_TRUE(DM()->SetNull(24, key, 240020, false));
  EXPECT_EQ(m.Categories, QStringLiteral(" "));
}

// ---- Field operations

TEST_F(MapListTest, FieldOperationsRenumberTheKeyField) {
  DM()->GetNames(24);
  const int key = NewMap(QStringLiteral("Moves"),
                         {QStringLiteral("f1"), QStringLiteral("f2"), QStringLiteral("f3"), QStringLiteral("f4")});
  TRAdminObj_Map& m = *List->FindTyped(key);
  const struct {
    const char* Op;
    int From, To, KeyBefore, KeyAfter;
    bool Done;
    const char* Order;  // the headers after
  } cases[] = {
      {"move", 3, 1, 2, 3, true, "f3 f1 f2 f4"},  {"move", 3, 1, 3, 1, true, "f3 f1 f2 f4"},
      {"move", 3, 1, 4, 4, true, "f3 f1 f2 f4"},  {"move", 1, 3, 1, 3, true, "f2 f3 f1 f4"},
      {"move", 1, 3, 2, 1, true, "f2 f3 f1 f4"},  {"move", 0, 1, 2, 2, false, "f1 f2 f3 f4"},
      {"move", 1, 5, 2, 2, false, "f1 f2 f3 f4"}, {"delete", 2, 0, 2, -1, true, "f1 f3 f4"},
      {"delete", 1, 0, 3, 2, true, "f2 f3 f4"},   {"delete", 4, 0, 2, 2, true, "f1 f2 f3"},
      {"delete", 0, 0, 2, 2, false, "f1 f2 f3 f4"}, {"delete", 5, 0, 2, 2, false, "f1 f2 f3 f4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Op) + " " + std::to_string(c.From) + " " + std::to_string(c.KeyBefore));
    m.ClearFields();
    for (const char* h : {"f1", "f2", "f3", "f4"}) m.Field(m.AddField())->HeaderText = QString::fromLatin1(h);
    m.KeyField = c.KeyBefore;
    m.Modified = false;
    const bool done = QByteArray(c.Op) == "move" ? List->MoveChildObj(key, c.From, c.To) : List->DeleteChildObj(key, c.From);
    EXPECT_EQ(done, c.Done);
    EXPECT_EQ(m.KeyField, c.KeyAfter);
    EXPECT_EQ(m.Modified, c.Done);
    QStringList order;
    for (const QString& h : Headers(m)) order << h;
    EXPECT_EQ(order.join(u' '), QString::fromLatin1(c.Order));
  }
  // A map keeps one field.
  m.ClearFields();
  m.AddField();
  m.KeyField = 1;
  EXPECT_FALSE(List->DeleteChildObj(key, 1));
  EXPECT_EQ(m.FieldCount(), 1);
  EXPECT_EQ(m.KeyField, 1);
  EXPECT_FALSE(List->MoveChildObj(0, 1, 1));
  EXPECT_EQ(List->AddMapField(999999), -1);
}

}  // namespace
