// What the controls hear through data sources and links: nothing while the
// controls are disabled and one refresh after; a field link only its field;
// a detail follows its master.
#include <gtest/gtest.h>

#include "tests/platform/db/DbTestSupport.h"

namespace {

struct Linked {
  explicit Linked(int count, int bufferCount = 1)
      : ds(MakeItems(count)), source(ds.get()), link(&source, bufferCount) {}
  std::unique_ptr<TMemoryDataSet> ds;
  TDataSource source;
  RecordingLink link;
};

TEST(DataLinks, HearOpenEditScrollAndClose) {
  auto ds = MakeItems(3);
  ds->Close();
  TDataSource source(ds.get());
  RecordingLink link(&source);
  const struct {
    std::function<void()> run;
    QStringList heard;
  } steps[] = {
      {[&] { ds->Open(); }, {"active"}},
      {[&] { ds->Next(); }, {"scrolled"}},
      {[&] { ds->Edit(); }, {"editing", "record:*"}},
      {[&] { ds->FieldByName("NAME")->SetAsString("x"); }, {"record:NAME"}},
      {[&] { ds->Post(); }, {"update", "browsing", "changed"}},
      {[&] { ds->First(); }, {"changed"}},
      {[&] { ds->FieldByName("ID")->SetReadOnly(true); }, {"layout"}},
      {[&] { ds->Close(); }, {"inactive"}},
  };
  for (const auto& step : steps) {
    link.Log.clear();
    step.run();
    EXPECT_EQ(link.Log, step.heard);
  }
  EXPECT_FALSE(link.Active());
}

// Nested DisableControls hold everything back until the last EnableControls,
// which sends one refresh (and the state when it changed meanwhile).
TEST(DisableControls, HoldsNotificationsUntilTheLastEnable) {
  const struct {
    const char* what;
    std::function<void(TDataSet&)> whileDisabled;
    QStringList heardAtEnable;
  } cases[] = {
      {"nothing happens", [](TDataSet&) {}, {"changed"}},
      {"moves and a posted edit",
       [](TDataSet& ds) {
         ds.Last();
         ds.Prior();
         ds.Edit();
         ds.FieldByName("NAME")->SetAsString("x");
         ds.Post();
         ds.First();
       },
       {"changed"}},
      {"left in edit state", [](TDataSet& ds) { ds.Edit(); }, {"editing", "changed"}},
      {"a layout change", [](TDataSet& ds) { ds.FieldByName("ID")->SetReadOnly(true); }, {"layout"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Linked t(5, 3);
    TField* name = t.ds->FieldByName("NAME");
    int nameChanges = 0;
    TFieldDataLink fieldLink;
    fieldLink.SetDataSource(&t.source);
    fieldLink.SetFieldName("NAME");
    fieldLink.OnDataChange = [&](TFieldDataLink*) { ++nameChanges; };
    int sourceChanges = 0;
    t.source.OnDataChange = [&](TDataSource*, TField*) { ++sourceChanges; };
    t.link.Log.clear();

    t.ds->DisableControls();
    t.ds->DisableControls();
    EXPECT_TRUE(t.ds->ControlsDisabled());
    c.whileDisabled(*t.ds);
    t.ds->EnableControls();
    EXPECT_TRUE(t.link.Log.isEmpty()) << t.link.Log.join(',').toStdString();
    EXPECT_EQ(nameChanges, 0);
    EXPECT_EQ(sourceChanges, 0);
    t.ds->EnableControls();
    EXPECT_FALSE(t.ds->ControlsDisabled());
    EXPECT_EQ(t.link.Log, c.heardAtEnable);
    EXPECT_EQ(nameChanges, 1);
    EXPECT_EQ(sourceChanges, 1);
    EXPECT_EQ(t.link.WindowIds().value(t.link.ActiveRecord()), CurrentId(*t.ds));
    Q_UNUSED(name);
    t.ds->EnableControls();  // one too many changes nothing
    EXPECT_EQ(nameChanges, 1);
  }
}

TEST(DisableControls, OpenedWhileDisabledTheLinksBecomeActiveAtTheEnd) {
  auto ds = MakeItems(2);
  ds->Close();
  TDataSource source(ds.get());
  RecordingLink link(&source);
  TFieldDataLink fieldLink;
  fieldLink.SetDataSource(&source);
  fieldLink.SetFieldName("NAME");
  ds->DisableControls();
  ds->Open();
  EXPECT_FALSE(link.Active());
  EXPECT_EQ(fieldLink.Field(), nullptr);
  ds->EnableControls();
  EXPECT_EQ(link.Log, QStringList{"active"});
  ASSERT_NE(fieldLink.Field(), nullptr);
  EXPECT_EQ(fieldLink.Field()->AsString(), "N1");
  // Closed while disabled: the field link lets go of the field at once.
  ds->DisableControls();
  ds->Close();
  EXPECT_EQ(fieldLink.Field(), nullptr);
  ds->EnableControls();
  EXPECT_FALSE(link.Active());
}

// A field link hears the changes of its own field and of the whole record,
// never those of another field.
TEST(FieldDataLinks, SeeTheirFieldOnly) {
  Linked t(3);
  std::map<QString, int> heard;
  std::vector<std::unique_ptr<TFieldDataLink>> links;
  for (const char* name : {"ID", "NAME", "PRICE", "NOSUCHFIELD"}) {
    auto link = std::make_unique<TFieldDataLink>();
    link->SetDataSource(&t.source);
    link->SetFieldName(name);
    link->OnDataChange = [&heard, name](TFieldDataLink*) { ++heard[name]; };
    links.push_back(std::move(link));
  }
  EXPECT_EQ(links[3]->Field(), nullptr) << "a missing field is no field, not an error";
  const struct {
    std::function<void()> run;
    std::map<QString, int> heard;
  } steps[] = {
      {[&] { t.ds->Edit(); }, {{"ID", 1}, {"NAME", 1}, {"PRICE", 1}, {"NOSUCHFIELD", 1}}},
      {[&] { t.ds->FieldByName("NAME")->SetAsString("a"); }, {{"NAME", 1}}},
      {[&] { t.ds->FieldByName("PRICE")->SetAsFloat(2); }, {{"PRICE", 1}}},
      {[&] { t.ds->FieldByName("NAME")->Clear(); }, {{"NAME", 1}}},
      {[&] { t.ds->Post(); }, {{"ID", 1}, {"NAME", 1}, {"PRICE", 1}, {"NOSUCHFIELD", 1}}},
      {[&] { t.ds->Next(); }, {{"ID", 1}, {"NAME", 1}, {"PRICE", 1}, {"NOSUCHFIELD", 1}}},
  };
  for (const auto& step : steps) {
    heard.clear();
    step.run();
    EXPECT_EQ(heard, step.heard);
  }
}

TEST(FieldDataLinks, EditingFollowsTheFieldAndUpdateDataRunsBeforePost) {
  Linked t(2);
  TFieldDataLink name;
  TFieldDataLink id;
  name.SetDataSource(&t.source);
  name.SetFieldName("NAME");
  id.SetDataSource(&t.source);
  id.SetFieldName("ID");
  t.ds->FieldByName("ID")->SetReadOnly(true);
  // The control writes its text into the field when the record is posted.
  name.OnUpdateData = [](TFieldDataLink* l) { l->Field()->SetAsString("from control"); };
  EXPECT_FALSE(name.Editing());
  EXPECT_TRUE(name.Edit()) << "AutoEdit puts the dataset in edit state";
  EXPECT_EQ(t.ds->State(), dsEdit);
  EXPECT_TRUE(name.Editing());
  EXPECT_FALSE(id.Editing()) << "a read-only field is not edited";
  name.Modified();
  t.ds->Post();
  EXPECT_EQ(t.ds->FieldByName("NAME")->AsString(), "from control");
  EXPECT_FALSE(name.Editing());

  t.source.AutoEdit = false;
  EXPECT_FALSE(name.Edit());
  EXPECT_EQ(t.ds->State(), dsBrowse);
}

// Master and detail: the detail shows the rows of the master's record.
struct Orders {
  Orders() : customers(MakeItems(3)), customerSource(customers.get()) {
    orders.FieldDefs() = {{"ORDER_ID", TFieldType::Integer}, {"CUSTOMER", TFieldType::Integer}, {"ITEM", TFieldType::String}};
    orders.Open();
    int id = 100;
    for (int customer : {1, 1, 2, 3, 3, 3}) orders.AppendRecord({id++, customer, QStringLiteral("item")});
    orders.SetDetailFields("CUSTOMER");
    orders.SetMasterFields("ID");
    orders.SetMasterSource(&customerSource);
  }
  QList<int> OrderIds() {
    QList<int> ids;
    for (orders.First(); !orders.Eof(); orders.Next()) ids << orders.FieldByName("ORDER_ID")->AsInteger();
    return ids;
  }
  std::unique_ptr<TMemoryDataSet> customers;
  TDataSource customerSource;
  TMemoryDataSet orders;
};

TEST(MasterDetail, DetailFollowsTheMasterRecord) {
  Orders t;
  EXPECT_EQ(t.orders.GetDataSource(), &t.customerSource);
  EXPECT_EQ(t.customers->GetDetailDataSets(), std::vector<TDataSet*>{&t.orders});
  const struct {
    std::function<void()> run;
    QList<int> orders;
  } steps[] = {
      {[] {}, {100, 101}},
      {[&] { t.customers->Next(); }, {102}},
      {[&] { t.customers->Last(); }, {103, 104, 105}},
      {[&] { t.customers->Edit(); t.customers->FieldByName("ID")->SetAsInteger(2); }, {102}},
      {[&] { t.customers->Cancel(); }, {103, 104, 105}},
      {[&] { t.customers->Close(); }, {}},
      {[&] { t.customers->Open(); }, {100, 101}},
  };
  for (const auto& step : steps) {
    step.run();
    EXPECT_EQ(t.OrderIds(), step.orders);
  }
}

TEST(MasterDetail, NewDetailRecordsBelongToTheMasterAndEditsArePostedBeforeItMoves) {
  Orders t;
  t.customers->Next();  // customer 2
  t.orders.Append();
  t.orders.FieldByName("ORDER_ID")->SetAsInteger(200);
  EXPECT_EQ(t.orders.FieldByName("CUSTOMER")->AsInteger(), 2);
  t.customers->Next();  // posts the new order first
  EXPECT_EQ(t.orders.State(), dsBrowse);
  t.customers->Prior();
  EXPECT_EQ(t.OrderIds(), (QList<int>{102, 200}));
}

TEST(MasterDetail, CircularAndUnknownLinksAreRefused) {
  Orders t;
  TDataSource orderSource(&t.orders);
  EXPECT_THROW(t.customers->SetMasterSource(&orderSource), EDatabaseError);
  EXPECT_THROW(t.orders.SetMasterSource(&orderSource), EDatabaseError);
  EXPECT_THROW(t.orders.SetMasterFields("NOPE"), EDatabaseError);
  EXPECT_THROW(t.orders.SetDetailFields("NOPE"), EDatabaseError);
  EXPECT_EQ(t.OrderIds(), (QList<int>{100, 101})) << "the refused changes left the link as it was";
}

}  // namespace
