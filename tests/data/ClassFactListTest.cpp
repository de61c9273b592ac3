// The class and fact lists without a server: their attribute tables (getter
// codes, set rules, null rules), usage tests, class images, and the data
// manager's message texts and configuration values over fake lists.
#include <map>

#include "data/DataTestSupport.h"
#include "shared/appforms/MsgTestSupport.h"
#include "src/data/RAttrTable.h"
#include "src/data/RKindLists.h"
#include "src/data/kinds/RAdminListClass.h"
#include "src/data/kinds/RAdminListFact.h"
#include "src/shared/global/QvgException.h"

namespace {

class TTestClassList : public TRAdminList_Class {
 public:
  TRAdminObj_Class* Add(int key, const QString& name, int usage = 0) {
    PutObject(key, std::make_unique<TRAdminObj_Class>(key, false));
    TRAdminObj_Class* c = FindClass(key);
    c->SetName(name);
    c->ClassUsage = usage;
    return c;
  }
  quint8 GetObjIntVal(int key, int factKey, int& value) override {
    ++IntReads;
    return TRAdminList_Class::GetObjIntVal(key, factKey, value);
  }
  int IntReads = 0;
};

class TTestFactList : public TRAdminList_Fact {
 public:
  TRAdminObj_Fact* Add(int key, int owner, const QString& name) {
    PutObject(key, std::make_unique<TRAdminObj_Fact>(key, false, this));
    TRAdminObj_Fact* f = FindFact(key);
    f->OwningClass = owner;
    f->SetName(name);
    return f;
  }
};

class ClassFactListTest : public DataTest {};

enum class G { Str, Int, Dbl, Ref };

struct GetCase {
  const char* What;
  int Id;
  G Getter;
  quint8 Code;
  QVariant Value;  // invalid: not compared
};

template <class List>
void CheckGetters(List& list, int key, const std::vector<GetCase>& cases) {
  for (const GetCase& c : cases) {
    SCOPED_TRACE(c.What);
    QString s;
    int i = -7;
    double d = -7;
    quint8 code = 0;
    QVariant got;
    switch (c.Getter) {
      case G::Str: code = list.GetObjStrVal(key, c.Id, s), got = s; break;
      case G::Int: code = list.GetObjIntVal(key, c.Id, i), got = i; break;
      case G::Dbl: code = list.GetObjDblVal(key, c.Id, d), got = d; break;
      case G::Ref: code = list.GetObjRefKey(key, c.Id, i), got = i; break;
    }
    EXPECT_EQ(code, c.Code);
    if (c.Value.isValid()) {
      EXPECT_EQ(got, c.Value);
    }
  }
}

TEST_F(ClassFactListTest, ClassGettersAnswerTheirCodes) {
  TTestClassList list;
  TRAdminObj_Class* c = list.Add(5, QStringLiteral("Orders"));
  c->SecurityGroup = 12;
  c->ClassUsage = 2048;
  c->SetTableNameNull(true);
  c->ClassID = ResNull;
  c->ExpiryDuration = 1.5;
  c->Node = 77;
  c->ObjectsModified = true;
  c->SetObsoleteDate(NoObsoleteDate);
  CheckGetters(list, 5,
               {{"name", 10001, G::Str, vrOk, QStringLiteral("Orders")},
                {"name is no integer", 10001, G::Int, vrUnknownFact, {}},
                {"security group is a reference", 10003, G::Ref, vrOk, 12},
                {"security group is no text", 10003, G::Str, vrUnknownFact, {}},
                {"usage", 10017, G::Int, vrOk, 2048},
                {"obsolete date of no date", 10019, G::Str, vrOk, QString()},
                {"10020 is read by nothing", 10020, G::Str, vrUnknownFact, {}},
                {"10021 is an empty text", 10021, G::Str, vrOk, QString()},
                {"node", 10024, G::Int, vrOk, 77},
                {"objects modified as 0 or 1", 10027, G::Int, vrOk, 1},
                {"null table name reads empty", 10032, G::Str, vrOk, QString()},
                {"the class id as stored", 10036, G::Str, vrOk, ResNull},
                {"expiry as a period", 10041, G::Str, vrOk, QStringLiteral("1d 12h")},
                {"expiry as days", 10041, G::Dbl, vrOk, 1.5},
                {"an id beyond the table", 10061, G::Int, vrUnknownFact, {}}});
  CheckGetters(list, 6, {{"absent object", 10001, G::Str, vrNotSupported, {}}});

  const struct {
    double Date;
    quint8 Code;
    QString Text;
  } dates[] = {{10000000, vrOk, QString()},
               {-1, vrInvalid, QStringLiteral("<Invalid Negative>")},
               {0, vrInvalid, QStringLiteral("<Invalid Negative>")},
               {NullDouble(), vrNull, QString()},
               {rtl::EncodeDate(2026, 3, 10), vrOk, attr::FormatDate(rtl::EncodeDate(2026, 3, 10))}};
  for (const auto& d : dates) {
    c->SetObsoleteDate(d.Date);
    QString text = QStringLiteral("x");
    EXPECT_EQ(list.GetObjStrVal(5, 10019, text), d.Code) << d.Date;
    EXPECT_EQ(text, d.Text) << d.Date;
  }
  c->SetExpiryDurationNull(true);
  QString text;
  EXPECT_EQ(list.GetObjStrVal(5, 10041, text), vrNull);

  const std::pair<int, int> kinds[] = {{10001, ftText},     {10003, ftReference}, {10005, ftInteger},
                                       {10018, ftDateTime}, {10041, ftDuration},  {10024, ftNone},
                                       {10099, ftNone}};
  for (auto [id, kind] : kinds) EXPECT_EQ(list.GetFactType(id), kind) << id;
}

TEST_F(ClassFactListTest, DateTextsReadBack) {
  const double noon = rtl::EncodeDate(2026, 4, 1) + 0.5, midnight = rtl::EncodeDate(2026, 4, 1);
  EXPECT_EQ(attr::TextToDate(attr::FormatDate(noon)), noon);
  EXPECT_EQ(attr::TextToDate(attr::FormatDate(midnight)), midnight);
  EXPECT_FALSE(attr::FormatDate(midnight).contains(QLatin1Char(':')));
  EXPECT_EQ(attr::TextToDate(QStringLiteral("no date")), 0);
}

TEST_F(ClassFactListTest, ClassSetRules) {
  TTestClassList list;
  TRAdminObj_Class* c = list.Add(5, QStringLiteral("Orders"));
  list.Add(6, QStringLiteral("Other"));
  c->ExpiryDuration = 2;
  c->DisplayName = QStringLiteral("Orders");
  c->Description = QStringLiteral("All orders");
  c->TableName = QStringLiteral("ORDERS");
  struct SetCase {
    const char* What;
    int Key, Id, Int;
    QString Text;
    bool Ok;
    int Error;
    bool Marked;
    std::function<bool()> Holds;
  };
  const std::vector<SetCase> cases = {
      {"any text sets the last update to now", 5, 10018, 0, QStringLiteral("whatever"), true, 0, true,
       [&] { return c->LastUpdate == TestNow(); }},
      {"server obsolete state is kept unmarked", 5, 10030, 900002, {}, true, 0, false,
       [&] { return list.GetInt(5, 10030) == 900002; }},
      {"a name in another letter case is renamed", 5, 10001, 0, QStringLiteral("ORDERS"), true, 0, true,
       [&] { return c->Name == QStringLiteral("ORDERS"); }},
      {"the same name changes nothing", 5, 10001, 0, QStringLiteral("ORDERS"), true, 0, false, {}},
      {"another class's name", 5, 10001, 0, QStringLiteral("other"), false, leNameNotUnique, false, {}},
      {"an empty name", 5, 10001, 0, QString(), false, leEmptyValue, false, {}},
      {"an empty display name", 5, 10002, 0, QString(), false, leEmptyValue, false, {}},
      {"the display name is marked even when unchanged", 5, 10002, 0, QStringLiteral("Orders"), true, 0, true, {}},
      {"an invalid period leaves the field", 5, 10041, 0, QStringLiteral("soon"), false, 14, false,
       [&] { return c->ExpiryDuration == 2; }},
      {"a period", 5, 10041, 0, QStringLiteral("1w"), true, 0, true, [&] { return c->ExpiryDuration == 7; }},
      {"an empty table name nulls it", 5, 10032, 0, QString(), true, 0, true, [&] { return c->TableNameNull(); }},
      {"an empty description nulls it", 5, 10007, 0, QString(), true, 0, true,
       [&] { return c->Description == ResNull; }},
      {"usage", 5, 10017, 0, {}, true, 0, false, {}},  // unchanged integer: no mark
      {"usage changed", 5, 10017, 3, {}, true, 0, true, [&] { return c->ClassUsage == 3; }},
      {"an unknown attribute", 5, 10099, 0, {}, false, leFactNotSettable, false, {}},
      {"an absent object", 9, 10001, 0, QStringLiteral("X"), false, leNoObject, false, {}},
  };
  for (const SetCase& s : cases) {
    SCOPED_TRACE(s.What);
    c->Modified = false;
    list.ClearLastError();
    EXPECT_EQ(list.SetObjVal(s.Key, s.Id, s.Int, s.Text), s.Ok);
    EXPECT_EQ(list.GetLastError(), s.Error);
    EXPECT_EQ(c->Modified, s.Marked);
    if (s.Holds) {
      EXPECT_TRUE(s.Holds());
    }
  }
}

TEST_F(ClassFactListTest, ClassNullRules) {
  TTestClassList list;
  TRAdminObj_Class* c = list.Add(5, QStringLiteral("Orders"));
  c->PrimaryKeyCol = QStringLiteral("ORDER_ID");
  c->TableName = QStringLiteral("ORDERS");
  EXPECT_TRUE(list.SetNull(5, 10032, true));
  EXPECT_EQ(c->TableName, ResNull);
  EXPECT_EQ(c->PrimaryKeyCol, ResNull);
  EXPECT_TRUE(list.IsNull(5, 10004));
  EXPECT_TRUE(list.SetNull(5, 10032, false));
  EXPECT_EQ(c->TableName, QStringLiteral(" "));
  EXPECT_EQ(c->PrimaryKeyCol, ResNull);  // only the table name is cleared
  c->PrimaryKeyCol = QStringLiteral("ORDER_ID");
  EXPECT_TRUE(list.SetNull(5, 10004, false));
  EXPECT_EQ(c->PrimaryKeyCol, QStringLiteral(" "));
  EXPECT_FALSE(c->Modified);

  const struct {
    int Id;
    bool IsNull, Answer;
    int Field;  // the integer afterwards; -1 not compared
    bool Marked;
  } cases[] = {
      {10001, true, false, -1, false}, {10001, false, true, -1, false}, {10005, true, true, IntNull, false},
      {10005, false, true, 0, false},  {10052, true, true, IntNull, true}, {10050, true, true, IntNull, false},
      {10021, true, true, -1, false},  {10099, true, false, -1, false},  {10024, true, false, -1, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Id);
    c->Modified = false;
    EXPECT_EQ(list.SetNull(5, k.Id, k.IsNull), k.Answer);
    if (k.Field != -1) {
      int v = 0;
      if (list.GetObjIntVal(5, k.Id, v) == vrUnknownFact) list.GetObjRefKey(5, k.Id, v);
      EXPECT_EQ(v, k.Field);
    }
    EXPECT_EQ(c->Modified, k.Marked);
  }
  EXPECT_FALSE(list.SetNull(9, 10005, true));  // absent object
  EXPECT_TRUE(list.IsNull(5, 10020));
  EXPECT_FALSE(list.IsNull(5, 10024));
  EXPECT_FALSE(list.IsNull(9, 10020));
}

TEST_F(ClassFactListTest, ClassNodesAndTheCommitOfItsObjects) {
  TTestClassList list;
  TRAdminObj_Class* c = list.Add(5, QStringLiteral("Orders"));
  list.SetObjectNode(5, 0, 1);
  list.SetObjectNode(5, 10025, 2);
  list.SetObjectNode(5, 10026, 3);
  list.SetObjectNode(5, 10027, 4);  // ignored
  EXPECT_EQ(std::vector<int>({c->Node, c->CurrentNode, c->ObsoleteNode, c->ObjectsModified}),
            (std::vector<int>{1, 2, 3, 0}));
  EXPECT_EQ(list.GetObjectNode(5, 10026), 3);
  EXPECT_EQ(list.GetObjectNode(5, 10027), 0);
  EXPECT_TRUE(list.SetObjVal(5, 10027, 1, {}));
  EXPECT_TRUE(list.SetObjVal(5, 10030, 900002, {}));
  c->Modified = true;
  list.AfterCommit();
  EXPECT_FALSE(c->ObjectsModified);
  EXPECT_EQ(c->ServerObsoleteState, 0);
}

TEST_F(ClassFactListTest, UsageTestsAskTheClassListOnlyForHeldClasses) {
  TTestClassList list;
  list.Add(10, QStringLiteral("DateOnly"), 2048);
  list.Add(11, QStringLiteral("DateTime"), 2048 + 16384);
  list.Add(12, QStringLiteral("TimeAlone"), 16384);
  list.Add(13, QStringLiteral("FactBased"), 1 + 0x10000);  // bits above 16 are no usage
  DM()->AddObjList(1, &list, false);
  const struct {
    int Key;
    bool Ranged, DateOnly, DateTime;
  } cases[] = {{10, true, true, false}, {11, true, false, true}, {12, false, false, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(DM()->IsClassDateRanged(c.Key), c.Ranged) << c.Key;
    EXPECT_EQ(DM()->IsClassDateOnlyRanged(c.Key), c.DateOnly) << c.Key;
    EXPECT_EQ(DM()->IsClassDateTimeRanged(c.Key), c.DateTime) << c.Key;
    EXPECT_EQ(list.IsDateOnlyRanged(c.Key), c.DateOnly) << c.Key;
  }
  EXPECT_EQ(DM()->OpCode(), 5113);
  EXPECT_TRUE(DM()->IsClassFactBased(13));
  EXPECT_TRUE(list.IsFactBased(13));
  EXPECT_FALSE(DM()->IsClassStatic(13));
  list.IntReads = 0;
  EXPECT_FALSE(DM()->IsClassFactBased(0));
  EXPECT_FALSE(DM()->IsClassFactBased(99));
  EXPECT_EQ(list.IntReads, 0);
  EXPECT_EQ(DM()->OpCode(), 5103);
}

TEST_F(ClassFactListTest, ClassImages) {
  const std::pair<int, int> images[] = {{149, 14}, {1, 0},  {2, 1},   {52, 2}, {23, 0},  {30, 0}, {51, 0},
                                        {102, 12}, {64, 6}, {168, 26}, {58, 7}, {164, 25}, {10, 24}};
  for (auto [key, image] : images) EXPECT_EQ(TRDataMan::GetClassImageIndex(key), image) << key;
}

TEST_F(ClassFactListTest, FactGettersAndSetRules) {
  TTestFactList list;
  TRAdminObj_Fact* f = list.Add(7, 100, QStringLiteral("Amount"));
  f->InitialState = IntNull;
  f->OwningClass = IntNull;
  f->FullFactText = QStringLiteral("shared text");
  f->SetCalculationNull(true);
  CheckGetters(list, 7,
               {{"initial state of $80000000", 20004, G::Int, vrNull, {}},
                {"owning class of $80000000 as integer", 20014, G::Int, vrNull, {}},
                {"owning class as a reference", 20014, G::Ref, vrOk, IntNull},
                {"a null calculation", 20006, G::Str, vrNull, QString()},
                {"the full fact text is read by nothing", 20031, G::Str, vrUnknownFact, {}},
                {"use structure", 20032, G::Int, vrOk, 0}});
  EXPECT_TRUE(list.IsNull(7, 20031));

  // SetNull(20014, false) still stores the 16-bit null.
  f->Modified = false;
  EXPECT_TRUE(list.SetNull(7, 20014, false));
  EXPECT_EQ(f->OwningClass, -32768);
  EXPECT_TRUE(f->Modified);
  EXPECT_TRUE(list.IsNull(7, 20014));

  // A text that is no period (no unit, no number, nothing): the box, false, and the stored expiry
  // left as it was, unmodified; a period then takes.
  f->ExpiryDuration = 14;
  f->Modified = false;
  for (const QString& typed : {QStringLiteral("5"), QStringLiteral("later"), QString()}) {
    SCOPED_TRACE(typed.toStdString());
    RecordingAnswerer boxes;
    EXPECT_FALSE(list.SetObjVal(7, 20025, 0, typed));
    EXPECT_EQ(boxes.Texts(), std::vector<QString>{QStringLiteral("the period entered is invalid, please retry")});
    EXPECT_EQ(f->ExpiryDuration, 14);
    EXPECT_FALSE(f->Modified);
  }
  EXPECT_TRUE(list.SetObjVal(7, 20025, 0, QStringLiteral("1d")));
  EXPECT_EQ(f->ExpiryDuration, 1);
  EXPECT_TRUE(f->Modified);

  EXPECT_TRUE(list.SetObjVal(7, 20028, 0, attr::FormatDate(TestToday())));
  EXPECT_EQ(f->LastUpdate, TestToday());
  EXPECT_FALSE(list.SetObjVal(7, 20040, 5, {}));
  EXPECT_EQ(list.GetLastError(), leFactNotSettable);
}

TEST_F(ClassFactListTest, FactNullRules) {
  TTestFactList list;
  TRAdminObj_Fact* f = list.Add(7, 100, QStringLiteral("Amount"));
  const struct {
    const char* What;
    int Id;
    int Before;
    bool IsNull, Answer;
    int After;
    bool Marked;
  } cases[] = {
      {"fact type: making null refused", 20003, 5, true, false, 5, false},
      {"fact type: the marker cleared to 0", 20003, IntNull, false, true, 0, true},
      {"fact type: a value left", 20003, 5, false, true, 5, false},
      {"initial state: cleared without mark", 20004, IntNull, false, true, 0, false},
      {"security group: cleared to 2", 20008, IntNull, false, true, 2, true},
      {"reference class: the 16-bit null", 20010, 9, true, true, -32768, true},
      {"reference class: already null", 20010, -32768, true, true, -32768, false},
      {"derivation: cleared", 20005, IntNull, false, true, 0, true},
      {"attribute type: always the null", 20045, 4, false, true, IntNull, true},
  };
  int* fields[] = {&f->FactType, &f->FactType, &f->FactType, &f->InitialState, &f->SecurityGroup,
                   &f->RefClass, &f->RefClass, &f->Derivation, &f->AttributeType};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.What);
    *fields[i] = c.Before;
    f->Modified = false;
    EXPECT_EQ(list.SetNull(7, c.Id, c.IsNull), c.Answer);
    EXPECT_EQ(*fields[i], c.After);
    EXPECT_EQ(f->Modified, c.Marked);
  }
  f->Categories = QStringLiteral("Finance");
  f->Modified = false;
  EXPECT_TRUE(list.SetNull(7, 20042, true));
  EXPECT_EQ(f->Categories, ResNull);
  EXPECT_TRUE(f->Modified);
  f->Modified = false;
  EXPECT_TRUE(list.SetNull(7, 20042, true));  // unchanged: no mark
  EXPECT_FALSE(f->Modified);
  EXPECT_TRUE(list.SetNull(7, 20028, true));  // accepted, no effect
  EXPECT_FALSE(list.SetNull(7, 20043, true));
  EXPECT_FALSE(list.SetNull(8, 20005, true));
}

TEST_F(ClassFactListTest, FactNamesAreUniqueWithinTheirClass) {
  TTestFactList list;
  list.Add(1, 100, QStringLiteral("Amount"));
  list.Add(2, 200, QStringLiteral("Amount"));
  list.Add(3, 100, QStringLiteral("Total"));
  TRAdminObj_Fact* old = list.Add(4, 100, QStringLiteral("Former"));
  old->SetObsolete(true);
  list.Add(5, 0, QStringLiteral("Loose"));
  EXPECT_TRUE(list.IsNameUnique(2, QStringLiteral("amount")));  // another class
  EXPECT_FALSE(list.IsNameUnique(3, QStringLiteral("AMOUNT")));
  EXPECT_TRUE(list.IsNameUnique(3, QStringLiteral("former")));  // obsolete facts do not count
  EXPECT_TRUE(list.IsNameUnique(5, QStringLiteral("Amount")));  // no owning class
  EXPECT_TRUE(list.SetObjVal(2, 20001, 0, QStringLiteral("Total")));
  EXPECT_FALSE(list.SetObjVal(3, 20001, 0, QStringLiteral("amount")));
  EXPECT_EQ(list.GetLastError(), leNameNotUnique);

  TRAdminObj_Fact* f = list.FindFact(3);
  f->StorageTable = QStringLiteral("T");
  f->StorageRow = 4;
  f->ColumnDataType = 2;
  EXPECT_EQ(list.ClearStorage(3), 3);
  EXPECT_TRUE(f->StorageTableNull() && f->StorageColumnNull() && f->Modified);
  EXPECT_EQ(f->StorageRow + f->ColumnDataType, 0);
  EXPECT_EQ(list.ClearStorage(99), 0);
}

// Messages of classes 50, 71 and parameter names of class 51; the
// configuration object with items and parameters.
class TTextList : public TRAdminObjList, public IRConfigItemList {
 public:
  using TRAdminObjList::TRAdminObjList;
  std::map<std::pair<int, int>, QString> Texts;
  std::map<std::tuple<int, int, int>, QVariant> Children;  // (key, fact, index)
  std::vector<std::pair<QString, QString>> Items;
  QList<int> Requested;

  bool GetNames() override { return true; }
  TRAdminObject* GetFullObject(int key, bool) override { return Hold(key); }
  bool GetFullObjects(const QList<int>& keys, bool) override {
    Requested << keys;
    for (int k : keys) Hold(k);
    return true;
  }
  quint8 GetObjStrVal(int key, int factKey, QString& value) override {
    auto it = Texts.find({key, factKey});
    if (it == Texts.end()) return vrNull;
    value = it->second;
    return vrOk;
  }
  quint8 GetObjIntVal(int key, int factKey, int& value) override {
    value = static_cast<int>(Children.size() / 2);  // an id and a value per parameter
    return key == 1 && factKey == 30007 ? vrOk : vrUnknownFact;
  }
  quint8 GetObjChildIntVal(int key, int factKey, int child, int& value) override {
    value = Child(key, factKey, child).toInt();
    return vrOk;
  }
  quint8 GetObjChildStrVal(int key, int factKey, int child, QString& value) override {
    value = Child(key, factKey, child).toString();
    return vrOk;
  }
  int ConfigItemCount() const override { return static_cast<int>(Items.size()); }
  QString ConfigItemName(int i) const override { return Items[static_cast<size_t>(i)].first; }
  QString ConfigItemValue(int i) const override { return Items[static_cast<size_t>(i)].second; }

 private:
  QVariant Child(int key, int factKey, int child) const {
    auto it = Children.find({key, factKey, child});
    return it == Children.end() ? QVariant() : it->second;
  }
  TRAdminObject* Hold(int key) {
    if (!FindObject(key)) PutObject(key, std::make_unique<TRAdminObject>(key, FClassKey, false));
    return FindObject(key);
  }
};

TEST_F(ClassFactListTest, MessageTextsComeFromTheirClasses) {
  TTextList server(71), client(50), params(51);
  server.Texts[{39999, 970}] = QStringLiteral("Server text");
  client.Texts[{40001, 194}] = QStringLiteral("Hello {Name}, {Count} items");
  params.Texts[{9, 201}] = QStringLiteral("Name");
  params.Texts[{10, 201}] = QStringLiteral("Count");
  for (TTextList* l : {&server, &client, &params}) DM()->AddObjList(l->ClassKey(), l, false);

  QString text = QStringLiteral("x");
  DM()->GetMessageText(-1, true, text);
  EXPECT_EQ(text, QString());
  DM()->GetMessageText(39999, true, text);
  EXPECT_EQ(text, QStringLiteral("Server text"));
  EXPECT_EQ(server.Requested, QList<int>{39999});
  DM()->GetMessageText(40001, true, text);
  EXPECT_EQ(text, QStringLiteral("<RJ-40001>  Hello {Name}, {Count} items"));

  DM()->FormatMessage(40001, false, {9, 10, 11}, {QStringLiteral("Ann"), QStringLiteral("3"), QStringLiteral("z")},
                      text);
  EXPECT_EQ(text, QStringLiteral("Hello Ann, 3 items"));  // parameter 11 has no name
  EXPECT_EQ(params.Requested, (QList<int>{9, 10, 11}));
  try {
    DM()->FormatMessage(40001, false, {9, 10}, {QStringLiteral("Ann")}, text);
    ADD_FAILURE() << "no exception";
  } catch (const EQvgException& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Cannot parse message.  Message parameter arrays differ in size."));
  }
  DM()->FormatMessage(40002, false, {9, 10}, {QStringLiteral("Ann")}, text);  // no text: no exception
  EXPECT_EQ(text, QString());
}

TEST_F(ClassFactListTest, ConfigurationValuesAndRowLimits) {
  TTextList config(3);
  config.Items = {{QStringLiteral("Objkey_Offset"), QStringLiteral("100")},
                  {QStringLiteral("objkey_offset"), QStringLiteral("lower")},
                  {QStringLiteral("Objkey_Offset"), QStringLiteral("200")}};
  config.Children[{1, 30008, 0}] = 501;
  config.Children[{1, 30009, 0}] = QStringLiteral("250");
  config.Children[{1, 30008, 1}] = 502;
  config.Children[{1, 30009, 1}] = QStringLiteral("1000");
  DM()->AddObjList(3, &config, false);
  QString value;
  DM()->GetConfigValue(QStringLiteral("Objkey_Offset"), value);
  EXPECT_EQ(value, QStringLiteral("200"));  // the last of that exact name
  DM()->GetConfigValue(QStringLiteral("Missing"), value);
  EXPECT_EQ(value, QString());
  DM()->GetConfigParam(502, value);
  EXPECT_EQ(value, QStringLiteral("1000"));
  DM()->GetConfigParam(503, value);
  EXPECT_EQ(value, QString());
  EXPECT_EQ(DM()->GetDefaultRowLimit(), 250);
  EXPECT_EQ(DM()->GetHardRowLimit(), 1000);
  config.Children[{1, 30009, 1}] = QStringLiteral("lots");
  EXPECT_EQ(DM()->GetHardRowLimit(), 0);
}

}  // namespace
