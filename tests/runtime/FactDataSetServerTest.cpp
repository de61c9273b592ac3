// The fact dataset against the real server: the values of the records in
// view fetched in one request and none for values the cache holds, a
// structured container refused, and another session's change shown after
// the object is read again; after the cache's next validation the grid
// repaints that row once, and a change shown on rows other than the active
// one repaints those rows only. A grid of lines shows every line's order,
// the orders of the rows in view fetched in one request.
#include "comm/CommTestSupport.h"
#include "platform/db/DataSetModel.h"
#include "runtime/QvdTestSupport.h"
#include "src/comm/QvcCacheRPCs.h"
#include "src/runtime/QvdFactDataSet.h"
#include "src/runtime/QvdFactDefClass.h"
#include "src/runtime/QvdFields.h"
#include "src/runtime/QvdOperationDef.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgNQW.h"
#include "src/comp/QvvDBGrid.h"
#include "support/WireSession.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>

static auto* const kEnv = ::testing::AddGlobalTestEnvironment(new CommTestEnvironment);

namespace {

// The seeded cached class: 100 currencies keyed 1 to 100, named "C001" on.
constexpr int Currency = 1680, CurrencyName = 16801, CurrencyRate = 16802;

// A control showing ten rows.
class TenRows : public TDataLink {
 public:
  TenRows() { SetBufferCount(10); }
};

class FactDataSetServer : public CommServerTest {
 protected:
  void SetUp() override {
    CommServerTest::SetUp();
    Cache = std::make_unique<TQvdCache>();
    Cache->QvConnection = FConnection.get();
    Currencies = AddClass(*Cache, Currency, true, QStringLiteral("Currency"));
    static_cast<TQvdFactDefClass*>(Cache->StructClass(qvd::FactDefs))->ReLoadKeys({CurrencyName, CurrencyRate});
    Cache->OnRequestResultsHook = [this](TQvcRemoteProc* request) {
      if (auto* rpc = dynamic_cast<TQvcRPC_GetRawData*>(request))
        Objects.push_back(rpc->InputObjects.mid(0, rpc->InputObjectCount));
      ApplyObjData(*Cache, request);
    };
    Data = std::make_unique<TQvdFactDataSet>();
    Data->Name = QStringLiteral("Currencies");
    Data->Cache = Cache.get();
    Data->ClassKey = Currency;
  }
  void TearDown() override {
    AcceptUnknownOperationTypes() = false;
    Data.reset();
    Cache.reset();
    CommServerTest::TearDown();
  }
  // Opens on every currency with a control of ten rows on the dataset.
  void OpenOnAll(TDataSource& source, TenRows& rows) {
    Data->AddRetrFactKey(CurrencyName, true);
    Data->AddRetrFactKey(CurrencyRate, true);
    rows.SetDataSource(&source);
    Data->Open();
    for (int key = 1; key <= 100; ++key) Data->AddInstance(key, 46000.0);
    Mark = int(Logged(QStringLiteral("KNX_ObjGetData2")).size());
    Data->First();
  }
  // A validated cache of its own and a grid over currencies 1 to 20 on row 4.
  void OpenGridOnValidatedCache(TDataSource& source, TQvvDBGrid& grid) {
    AcceptUnknownOperationTypes() = true;  // the starter operations of unknown types, without a question
    Data.reset();
    Cache = std::make_unique<TQvdCache>();
    Cache->QvConnection = FConnection.get();
    ASSERT_TRUE(Cache->ValidateCache());
    ASSERT_TRUE(Cache->GetFactObjClass(Currency)->Cached);
    Data = std::make_unique<TQvdFactDataSet>();
    Data->Name = QStringLiteral("Currencies");
    Data->Cache = Cache.get();
    Data->ClassKey = Currency;
    Data->AddRetrFactKey(CurrencyName, true);
    Data->AddRetrFactKey(CurrencyRate, true);
    source.SetDataSet(Data.get());
    grid.resize(400, 300);
    grid.SetDataSource(&source);
    grid.show();
    Data->Open();
    for (int key = 1; key <= 20; ++key) Data->AddInstance(key, 46000.0);
    Data->First();
    Data->SetRecNo(4);
    QApplication::processEvents();
  }
  int Requests() { return int(Logged(QStringLiteral("KNX_ObjGetData2")).size()) - Mark; }
  static std::unique_ptr<TQvcRPC_Validate> Validated(std::vector<int32_t> keys) {
    auto v = std::make_unique<TQvcRPC_Validate>(nullptr);
    v->LastValidated = 46000.0;
    v->ClassChangeCounts.Values = {static_cast<int32_t>(keys.size())};
    v->ChangedTotal = static_cast<int32_t>(keys.size());
    v->ChangedKeys.Values = std::move(keys);
    v->CurrentClass = 1;
    return v;
  }

  std::unique_ptr<TQvdCache> Cache;
  TQvdFactObjectClass* Currencies = nullptr;
  std::unique_ptr<TQvdFactDataSet> Data;
  std::vector<QList<int>> Objects;
  int Mark = 0;
};

TEST_F(FactDataSetServer, TheRecordsInViewFetchTheirValuesInOneRequest) {
  TDataSource source(Data.get());
  TenRows rows;
  OpenOnAll(source, rows);
  ASSERT_EQ(Data->FieldCount(), 2);
  EXPECT_EQ(Data->Fields(0)->Name, QStringLiteral("Field16801"));
  EXPECT_EQ(Data->Fields(1)->Name, QStringLiteral("Field16802"));
  EXPECT_EQ(Requests(), 1);
  ASSERT_EQ(Objects.size(), 1u);
  EXPECT_EQ(Objects[0], (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  // A view reads the ten rows: all known, nothing asked.
  TDataSetModel model(&source);
  for (int row = 0; row < 10; ++row)
    EXPECT_EQ(model.data(model.index(row, 0)).toString(), QStringLiteral("C%1").arg(row + 1, 3, 10, QLatin1Char('0')));
  EXPECT_EQ(Requests(), 1);
  // Further down, the next ten in one more.
  Data->SetRecNo(50);
  EXPECT_EQ(Data->FieldByFact(CurrencyName)->AsString(), QStringLiteral("C051"));
  EXPECT_EQ(Requests(), 2);
  EXPECT_EQ(Objects[1].front(), 51);
  EXPECT_EQ(Objects[1].size(), 10);
  rows.SetDataSource(nullptr);
}

TEST_F(FactDataSetServer, ValuesTheCacheHoldsAreNotAskedFor) {
  auto whole = Validated({5});
  whole->LastValidated = 0;
  Currencies->ReLoad(whole.get());  // every currency with every fact, as a first validation loads it
  TDataSource source(Data.get());
  TenRows rows;
  OpenOnAll(source, rows);
  TDataSetModel model(&source);
  for (int row = 0; row < 100; ++row) model.data(model.index(row, 1));
  Data->SetRecNo(99);
  EXPECT_EQ(Data->FieldByFact(CurrencyName)->AsString(), QStringLiteral("C100"));
  EXPECT_EQ(Requests(), 0);
  rows.SetDataSource(nullptr);
}

TEST_F(FactDataSetServer, AStructuredContainerIsRefused) {
  Data->ClassKey = qvd::SearchDefs;
  EXPECT_EQ(MsgNoOf([&] { Data->Open(); }), 40963);
  EXPECT_FALSE(Data->Active());
}

// Another session renames currency 5; once the object is read again the
// dataset shows the new name. (The cache's validation does the reading in
// the program; here the container's reload of the key stands in for it.)
TEST_F(FactDataSetServer, AnotherSessionsChangeShowsAfterTheObjectIsReadAgain) {
  TDataSource source(Data.get());
  TenRows rows;
  OpenOnAll(source, rows);
  Data->SetRecNo(4);
  TField* name = Data->FieldByFact(CurrencyName);
  ASSERT_EQ(name->AsString(), QStringLiteral("C005"));

  using W = WireSession;
  W other;
  std::string error;
  ASSERT_TRUE(Server().AddUser(QStringLiteral("renamer"), {{QStringLiteral("CX_KLS"), 2}, {QStringLiteral("KLS_DAT"), 2}}));
  ASSERT_TRUE(other.Login(Server(), "renamer", error)) << error;
  auto rename = [&](const char* text) {
    return other.CommitDefine(Currency, 5, "KVO_DefineFBEx",
                              {{2, W::Int(1)}, {3, W::Ints({Currency})}, {4, W::Ints({5})}, {5, W::Ints({0})},
                               {6, W::Int(1)}, {7, W::Ints({1})}, {8, W::Ints({CurrencyName})},
                               {11, W::Texts({text})}},
                              &error);
  };
  ASSERT_TRUE(rename("Crown")) << error;
  EXPECT_EQ(name->AsString(), QStringLiteral("C005"));  // the cache's value until it is read again
  auto changed = Validated({5});
  Currencies->ReLoad(changed.get());
  EXPECT_EQ(name->AsString(), QStringLiteral("Crown"));
  ASSERT_TRUE(rename("C005")) << error;
  other.Logout();
  rows.SetDataSource(nullptr);
}

// Session B renames the currency on A's active row. A's next validation of
// the whole cache reads the change; the dataset shows it and the grid
// repaints that row once: no other row, and not twice.
TEST_F(FactDataSetServer, AnotherSessionsChangeRepaintsItsRowOnceAfterTheNextValidation) {
  TDataSource source;
  TQvvDBGrid grid;
  ASSERT_NO_FATAL_FAILURE(OpenGridOnValidatedCache(source, grid));
  TField* name = Data->FieldByFact(CurrencyName);
  ASSERT_EQ(name->AsString(), QStringLiteral("C005"));

  WireSession other;
  std::string error;
  ASSERT_TRUE(Server().AddUser(QStringLiteral("repainter"), {{QStringLiteral("CX_KLS"), 2}, {QStringLiteral("KLS_DAT"), 2}}));
  ASSERT_TRUE(other.Login(Server(), "repainter", error)) << error;
  using W = WireSession;
  auto rename = [&](const char* text) {
    return other.CommitDefine(Currency, 5, "KVO_DefineFBEx",
                              {{2, W::Int(1)}, {3, W::Ints({Currency})}, {4, W::Ints({5})}, {5, W::Ints({0})},
                               {6, W::Int(1)}, {7, W::Ints({1})}, {8, W::Ints({CurrencyName})},
                               {11, W::Texts({text})}},
                              &error);
  };
  ASSERT_TRUE(rename("Crown")) << error;

  // Counted on the way to the dataset's own handler of the cache's changes.
  int notified = 0;
  auto handler = Data->CacheDataLink()->OnObjUpdate;
  Data->CacheDataLink()->OnObjUpdate = [&](int objKey, int factKey, bool forceEdit, int view, TDataSet* origin) {
    ++notified;
    handler(objKey, factKey, forceEdit, view, origin);
  };
  std::vector<std::pair<int, int>> repainted;  // rows of each dataChanged
  QObject::connect(grid.model(), &QAbstractItemModel::dataChanged,
                   [&](const QModelIndex& top, const QModelIndex& bottom) {
                     repainted.emplace_back(top.row(), bottom.row());
                   });
  ASSERT_TRUE(Cache->ValidateCache());
  QApplication::processEvents();
  EXPECT_EQ(name->AsString(), QStringLiteral("Crown"));
  EXPECT_EQ(grid.model()->index(4, 0).data().toString(), QStringLiteral("Crown"));
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(repainted, (std::vector<std::pair<int, int>>{{4, 4}}));

  ASSERT_TRUE(rename("C005")) << error;
  other.Logout();
  grid.SetDataSource(nullptr);
}

// Session B renames currency 8, on row 7, while A's active row is 4. After
// A's next validation the grid repaints row 7 once and shows the new name;
// the active row stays 4 and is not repainted. Listed twice (rows 7 and 20),
// the currency repaints both rows once each.
TEST_F(FactDataSetServer, AnotherSessionsChangeOfAnotherRowRepaintsThatRowOnly) {
  TDataSource source;
  TQvvDBGrid grid;
  ASSERT_NO_FATAL_FAILURE(OpenGridOnValidatedCache(source, grid));
  TField* name = Data->FieldByFact(CurrencyName);
  QAbstractItemModel* model = grid.model();
  ASSERT_EQ(name->AsString(), QStringLiteral("C005"));
  ASSERT_EQ(model->index(7, 0).data().toString(), QStringLiteral("C008"));
  ASSERT_EQ(grid.currentIndex().row(), 4);

  WireSession other;
  std::string error;
  ASSERT_TRUE(Server().AddUser(QStringLiteral("rowpainter"), {{QStringLiteral("CX_KLS"), 2}, {QStringLiteral("KLS_DAT"), 2}}));
  ASSERT_TRUE(other.Login(Server(), "rowpainter", error)) << error;
  using W = WireSession;
  auto rename = [&](const char* text) {
    return other.CommitDefine(Currency, 8, "KVO_DefineFBEx",
                              {{2, W::Int(1)}, {3, W::Ints({Currency})}, {4, W::Ints({8})}, {5, W::Ints({0})},
                               {6, W::Int(1)}, {7, W::Ints({1})}, {8, W::Ints({CurrencyName})},
                               {11, W::Texts({text})}},
                              &error);
  };
  std::vector<std::pair<int, int>> repainted;  // rows of each dataChanged
  QObject::connect(model, &QAbstractItemModel::dataChanged, [&](const QModelIndex& top, const QModelIndex& bottom) {
    repainted.emplace_back(top.row(), bottom.row());
  });
  const struct {
    const char* Name;
    const char* Text;
    bool ListedTwice;
    std::vector<std::pair<int, int>> Repainted;
  } cases[] = {{"row 7", "Crown", false, {{7, 7}}}, {"rows 7 and 20", "C008", true, {{7, 7}, {20, 20}}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.ListedTwice) {
      Data->AddInstance(8, 46000.0);
      Data->First();  // the grid takes the new row
      Data->SetRecNo(4);
      ASSERT_EQ(model->rowCount(), 21);
      QApplication::processEvents();
    }
    ASSERT_TRUE(rename(c.Text)) << error;
    repainted.clear();
    ASSERT_TRUE(Cache->ValidateCache());
    QApplication::processEvents();
    EXPECT_EQ(repainted, c.Repainted);
    EXPECT_EQ(model->index(7, 0).data().toString(), QString::fromLatin1(c.Text));
    if (c.ListedTwice) EXPECT_EQ(model->index(20, 0).data().toString(), QString::fromLatin1(c.Text));
    EXPECT_EQ(Data->RecNo(), 4);
    EXPECT_EQ(grid.currentIndex().row(), 4);
    EXPECT_EQ(name->AsString(), QStringLiteral("C005"));
    EXPECT_EQ(model->index(4, 0).data().toString(), QStringLiteral("C005"));
    EXPECT_EQ(Data->State(), dsBrowse);
    EXPECT_FALSE(Data->Modified());
  }

  other.Logout();
  grid.SetDataSource(nullptr);
}

// Lines show their order's name. A change of an order repaints the rows of
// the lines leading to it, wherever they stand, and no other; the active
// row only when its line leads there too. Line 2 is listed: order 2's change
// is none of its business.
TEST_F(FactDataSetServer, AChangeOfAnOrderRepaintsTheRowsOfItsLines) {
  constexpr int Order = 2491, Line = 2492, OrderName = 39101, LineName = 39111, LineOrder = 39112;
  Data.reset();
  Cache = std::make_unique<TQvdCache>();
  Cache->QvConnection = FConnection.get();
  AddClass(*Cache, Order, true, QStringLiteral("TxnOrder"));
  AddClass(*Cache, Line, true, QStringLiteral("TxnOrderLine"));
  Cache->OnRequestResultsHook = [this](TQvcRemoteProc* request) { ApplyObjData(*Cache, request); };
  static_cast<TQvdFactDefClass*>(Cache->StructClass(qvd::FactDefs))->ReLoadKeys({OrderName, LineName, LineOrder});
  Data = std::make_unique<TQvdFactDataSet>();
  Data->Name = QStringLiteral("Lines");
  Data->Cache = Cache.get();
  Data->ClassKey = Line;
  Data->AddRetrFactKey(LineName, true);
  Data->AddRetrFactKey(OrderName, true);
  TDataSource source(Data.get());
  TDataSetModel model(&source);
  Data->Open();
  // Rows 0 and 3 lead to order 1 (A), 1, 2 and 5 to order 3 (C), 4 to order 4 (D).
  for (int key : {1, 27, 28, 2, 47, 29}) Data->AddInstance(key, 46000.0);
  Data->First();
  ASSERT_EQ(Data->FieldByFact(OrderName)->AsString(), QStringLiteral("Order A"));
  ASSERT_EQ(model.rowCount(), 6);
  const int orderColumn = 1;
  ASSERT_EQ(model.ColumnField(orderColumn), Data->FieldByFact(OrderName));
  QStringList orders;  // read in place, as the grid paints them
  for (int row = 0; row < 6; ++row) orders << model.index(row, orderColumn).data().toString();
  ASSERT_EQ(orders, (QStringList{"Order A", "Order C", "Order C", "Order A", "Order D", "Order C"}));
  std::vector<std::pair<int, int>> repainted;  // row and column of each dataChanged, one cell each
  QObject::connect(&model, &QAbstractItemModel::dataChanged, [&](const QModelIndex& top, const QModelIndex& bottom) {
    EXPECT_EQ(top, bottom);
    repainted.emplace_back(top.row(), top.column());
  });
  const struct {
    int Order;
    std::vector<std::pair<int, int>> Repainted;
  } cases[] = {{3, {{1, orderColumn}, {2, orderColumn}, {5, orderColumn}}},
               {1, {{0, orderColumn}, {3, orderColumn}}},
               {2, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Order);
    repainted.clear();
    Cache->RecordObjectChange(Order, c.Order, OrderName, false, 0, nullptr);
    EXPECT_EQ(repainted, c.Repainted);
    EXPECT_EQ(Data->RecNo(), 0);
    EXPECT_FALSE(Data->Modified());
  }
  EXPECT_EQ(model.index(5, orderColumn).data().toString(), QStringLiteral("Order C"));
}

// A grid of lines showing their order's name shows it on every row as soon
// as it opens, on rows never made active too (a row read in place whose line
// was not fetched yet showed a blank). With the rows in view fetched
// together, their orders come in one request as well: not one per row or
// per order. Fetched a record at a time, each line and each order once.
TEST_F(FactDataSetServer, AGridShowsTheOrderOfEveryLineInViewAtOnce) {
  constexpr int Order = 2491, Line = 2492, OrderName = 39101, LineName = 39111, LineOrder = 39112;
  using Requests = std::vector<std::pair<int, QList<int>>>;  // class and objects of each request
  const struct {
    int BatchSize;
    Requests Fetched;
  } cases[] = {{10, {{Line, {1, 27, 28, 2, 47, 29}}, {Order, {1, 3, 4}}}},
               {1, {{Line, {1}}, {Order, {1}}, {Line, {27}}, {Order, {3}}, {Line, {28}}, {Line, {2}}, {Line, {47}},
                    {Order, {4}}, {Line, {29}}}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.BatchSize);
    Data.reset();
    Cache = std::make_unique<TQvdCache>();
    Cache->QvConnection = FConnection.get();
    AddClass(*Cache, Order, true, QStringLiteral("TxnOrder"));
    AddClass(*Cache, Line, true, QStringLiteral("TxnOrderLine"));
    Requests fetched;
    Cache->OnRequestResultsHook = [&](TQvcRemoteProc* request) {
      if (auto* rpc = dynamic_cast<TQvcRPC_GetRawData*>(request))
        fetched.emplace_back(rpc->ObjClass, rpc->InputObjects.mid(0, rpc->InputObjectCount));
      ApplyObjData(*Cache, request);
    };
    static_cast<TQvdFactDefClass*>(Cache->StructClass(qvd::FactDefs))->ReLoadKeys({OrderName, LineName, LineOrder});
    Data = std::make_unique<TQvdFactDataSet>();
    Data->Name = QStringLiteral("Lines");
    Data->Cache = Cache.get();
    Data->ClassKey = Line;
    Data->AddRetrFactKey(OrderName, true);  // the only column: nothing else reads the line first
    Data->RetrievalBatchSize = c.BatchSize;
    TDataSource source(Data.get());
    TQvvDBGrid grid;
    grid.resize(400, 300);
    grid.SetDataSource(&source);
    grid.show();
    Data->Open();
    for (int key : {1, 27, 28, 2, 47, 29}) Data->AddInstance(key, 46000.0);
    const int mark = int(Logged(QStringLiteral("KNX_ObjGetData2")).size());
    Data->First();
    QAbstractItemModel* model = grid.model();
    ASSERT_EQ(model->rowCount(), 6);
    QStringList orders;  // each cell's first read, as the grid's first paint makes it
    for (int row = 0; row < 6; ++row) orders << model->index(row, 0).data().toString();
    EXPECT_EQ(orders, (QStringList{"Order A", "Order C", "Order C", "Order A", "Order D", "Order C"}));
    EXPECT_EQ(Data->RecNo(), 0);
    QApplication::processEvents();  // the paint asks for nothing more
    EXPECT_EQ(fetched, c.Fetched);
    EXPECT_EQ(int(Logged(QStringLiteral("KNX_ObjGetData2")).size()) - mark, int(c.Fetched.size()));
    grid.SetDataSource(nullptr);
  }
}

}  // namespace

namespace {

// Memo and picture facts of a gadget through their fields, posted and read
// back by a second session: a memo's letters and a picture's bytes arrive as
// they were; bytes that are no picture are refused and the old one kept.
constexpr int Gadget = 1684, GadgetName = 16841, GadgetNotes = 16844, GadgetPhoto = 16845;

class BlobFields : public CommServerTest {
 protected:
  void SetUp() override {
    CommServerTest::SetUp();
    Server().AddUser(QStringLiteral("reader"), {{QStringLiteral("CX_KLS"), 2}, {QStringLiteral("KLS_DAT"), 2}});
    Cache = std::make_unique<TQvdCache>();
    Cache->QvConnection = FConnection.get();
    AddClass(*Cache, Gadget, true, QStringLiteral("Appliance"));
    static_cast<TQvdFactDefClass*>(Cache->StructClass(qvd::FactDefs))->ReLoadKeys({GadgetName, GadgetNotes, GadgetPhoto});
  }
  void TearDown() override {
    Data.reset();
    Cache.reset();
    CommServerTest::TearDown();
  }
  // A gadget made by another session with the picture, and a dataset on it.
  int OpenOnNewGadget(const QByteArray& picture) { return OpenOnNewGadget(GadgetPhoto, picture.toBase64()); }
  // A gadget made by another session with one fact's text as the wire carries it.
  int OpenOnNewGadget(int fact, const QByteArray& wireText) {
    WireSession maker;
    std::string error;
    int key = 0;
    if (maker.Login(Server(), "reader", error)) {
      key = maker.CommitNewFactBased(Gadget, fact, wireText.toStdString(), &error);
      maker.Logout();
    }
    if (key == 0) {
      ADD_FAILURE() << error;
      return 0;
    }
    Data = std::make_unique<TQvdFactDataSet>();
    Data->Name = QStringLiteral("Gadgets");
    Data->Cache = Cache.get();
    Data->ClassKey = Gadget;
    Data->AutoCommit = true;
    Data->EditOptions = qvdopt::EditStamped;
    for (int fact : {GadgetName, GadgetNotes, GadgetPhoto}) Data->AddRetrFactKey(fact, true);
    Data->Open();
    Data->AddInstance(key, FConnection->FetchServerTime());  // made today: edited as of today
    Data->First();
    return key;
  }
  std::string ReadElsewhere(int key, int fact) {
    return WireSession::ReadFactsElsewhere(Server(), "reader", Gadget, key, {fact})[fact];
  }
  static QByteArray Bmp(QRgb colour) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
  }

  std::unique_ptr<TQvdCache> Cache;
  std::unique_ptr<TQvdFactDataSet> Data;
};

TEST_F(BlobFields, AMemoKeepsItsLettersOnTheServer) {
  const int key = OpenOnNewGadget(Bmp(qRgb(0, 0, 255)));
  ASSERT_GT(key, 0);
  const QString text = QStringLiteral("Caf\u00e9 cr\u00e8me");
  Data->Edit();
  Data->FieldByFact(GadgetNotes)->SetAsString(text);
  Data->Post();
  EXPECT_EQ(Data->FieldByFact(GadgetNotes)->AsString(), text);
  // The text's bytes in the wire's code page, as any text of the server's has them.
  EXPECT_EQ(ReadElsewhere(key, GadgetNotes), TQvgNQW::ToWireText(text).toStdString());
}

// Notes another client stored, read through the field and the blob stream, edited and posted: the second
// session reads every character the server sent, with the edit, in the wire's code page (UTF-8 when the
// server says so; else the program's single-byte one, where "€" is one byte). A character the wire cannot
// carry is refused as it is typed and the stored notes stay. Slip: "€", "Ł", "日" shown and stored as "?".
TEST_F(BlobFields, AMemoKeepsEveryCharacterTheServerSentThroughAnEditAndPost) {
  struct Restore {
    ~Restore() { ServerCodePage = -1; }
  } restore;
  const struct {
    int CodePage;
    QString Text;
    QByteArray Bytes;  // as the server holds them
  } cases[] = {
      {65001, QStringLiteral("Price: 5 \u20ac"), QByteArray("Price: 5 \xe2\x82\xac")},
      {65001, QStringLiteral("\u0141\u00f3d\u017a"), QByteArray("\xc5\x81\xc3\xb3" "d\xc5\xba")},
      {65001, QStringLiteral("\u65e5\u672c \u2013 notes"), QByteArray("\xe6\x97\xa5\xe6\x9c\xac \xe2\x80\x93 notes")},
      {65001, QStringLiteral("Caf\u00e9 cr\u00e8me"), QByteArray("Caf\xc3\xa9 cr\xc3\xa8me")},
      {-1, QStringLiteral("Price: 5 \u20ac"), QByteArray("Price: 5 \x80")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text.toStdString() + " in code page " + std::to_string(c.CodePage));
    ServerCodePage = c.CodePage;
    const int key = OpenOnNewGadget(GadgetNotes, c.Bytes);
    ASSERT_GT(key, 0);
    TField* notes = Data->FieldByFact(GadgetNotes);
    EXPECT_EQ(notes->AsString(), c.Text);
    EXPECT_EQ(Data->CreateBlobStream(notes, QIODevice::ReadOnly)->readAll(), c.Bytes);
    Data->Edit();
    notes->SetAsString(notes->AsString() + QStringLiteral(" (checked)"));
    Data->Post();
    EXPECT_EQ(notes->AsString(), c.Text + QStringLiteral(" (checked)"));
    EXPECT_EQ(ReadElsewhere(key, GadgetNotes), (c.Bytes + " (checked)").toStdString());
  }

  // The single-byte code page has no "Ł": typing it is refused, and the stored notes stay.
  ServerCodePage = -1;
  const int key = OpenOnNewGadget(GadgetNotes, QByteArray("Price: 5 \x80"));
  ASSERT_GT(key, 0);
  TField* notes = Data->FieldByFact(GadgetNotes);
  Data->Edit();
  EXPECT_THROW(notes->SetAsString(QStringLiteral("\u0141\u00f3d\u017a")), EQvgException);
  EXPECT_EQ(notes->AsString(), QStringLiteral("Price: 5 \u20ac"));
  Data->Post();
  EXPECT_EQ(ReadElsewhere(key, GadgetNotes), "Price: 5 \x80");
}

// A text field takes only what the wire carries, as a memo does: on the single-byte code page "Ωmega" is
// refused as it is typed, naming "Ω", and the stored name stays; a letter of the page is stored as it is.
// Slip: "Ω" sent as the page's substitute byte (0x1A), silently.
TEST_F(BlobFields, ALetterTheWireCannotCarryIsRefusedInATextAsInAMemo) {
  const int key = OpenOnNewGadget(GadgetName, QByteArray("Caf\xe9"));
  ASSERT_GT(key, 0);
  TField* name = Data->FieldByFact(GadgetName);
  ASSERT_EQ(name->AsString(), QStringLiteral("Caf\u00e9"));
  Data->Edit();
  try {
    name->SetAsString(QStringLiteral("\u03A9mega"));
    ADD_FAILURE() << "taken";
  } catch (const EQvgException& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("The character \u03A9 cannot be kept"))) << e.Message().toStdString();
  }
  EXPECT_EQ(name->AsString(), QStringLiteral("Caf\u00e9"));
  Data->Post();
  EXPECT_EQ(ReadElsewhere(key, GadgetName), "Caf\xe9");
  Data->Edit();
  name->SetAsString(QStringLiteral("Z\u00fcrich \u20ac"));
  Data->Post();
  EXPECT_EQ(ReadElsewhere(key, GadgetName), "Z\xfcrich \x80");
}

TEST_F(BlobFields, APictureWrittenBackKeepsItsBytesAndBytesThatAreNoPictureAreRefused) {
  const QByteArray picture = Bmp(qRgb(255, 0, 0));
  const int key = OpenOnNewGadget(picture);
  ASSERT_GT(key, 0);
  TField* photo = Data->FieldByFact(GadgetPhoto);
  ASSERT_EQ(photo->Value().toByteArray(), picture);

  Data->Edit();
  photo->SetValue(photo->Value());  // read from the field, written back
  EXPECT_EQ(photo->Value().toByteArray(), picture);
  Data->Post();
  EXPECT_EQ(ReadElsewhere(key, GadgetPhoto), picture.toBase64().toStdString());

  Data->Edit();
  EXPECT_THROW(photo->SetValue(QByteArray("no picture")), EQvgException);
  EXPECT_EQ(photo->Value().toByteArray(), picture);
  Data->Post();
  EXPECT_EQ(ReadElsewhere(key, GadgetPhoto), picture.toBase64().toStdString());

  const QByteArray other = Bmp(qRgb(0, 255, 0));
  Data->Edit();
  photo->SetValue(other);
  Data->Post();
  EXPECT_EQ(ReadElsewhere(key, GadgetPhoto), other.toBase64().toStdString());
}

}  // namespace
