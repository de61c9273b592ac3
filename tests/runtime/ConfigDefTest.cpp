// Configurations: items filed by type, the record a program of version 5 on
// writes and the older one with the view lists, and the container against
// the real server (configuration 1 with its key offset, item 44).
#include "runtime/DefsTestSupport.h"
#include "src/runtime/QvdConfigDef.h"
#include "stubs/StubTestSupport.h"

namespace {

const QString kBlank = QStringLiteral("Blank Value");

class ConfigItems : public ::testing::Test {
 protected:
  TQvdCache Cache;
  TQvdConfigDef Config{1, Cache.StructClass(qvd::ConfigDefs)};

  QStringList Values() const {
    QStringList out;
    for (const auto& [text, item] : Config.Items) out << (item->Blank ? QStringLiteral("-") : item->Value);
    return out;
  }
};

TEST_F(ConfigItems, FiledAtTheirTypePaddedWithBlanks) {
  Config.AddConfigItem(5, QStringLiteral("x"));
  EXPECT_EQ(Values(), (QStringList{"-", "-", "-", "-", "-", "x"}));
  EXPECT_EQ(Config.GetConfigItem(0)->GetValue(), kBlank);
  Config.AddConfigItem(2, QStringLiteral("y"));
  EXPECT_EQ(Values(), (QStringList{"-", "-", "y", "-", "-", "x"}));
  Config.AddConfigItem(1000, QStringLiteral("last"));
  EXPECT_EQ(Config.ItemEntries(), 1001);

  // Types from outside would pad without bound (or index below the list): refused, nothing changed.
  for (int type : {-1, 1001, 1 << 30}) {
    EXPECT_EQ(MsgNoOf([&] { Config.AddConfigItem(type, QStringLiteral("z")); }), 41280) << type;
    EXPECT_EQ(Config.ItemEntries(), 1001) << type;
  }
}

TEST_F(ConfigItems, LookupsOutsideTheListAndTextsThatAreNoNumbers) {
  for (int t = 1; t < 40; ++t) Config.AddConfigItem(t, QString::number(t));
  for (int index : {44, 40, -1}) {
    try {
      Config.GetConfigItem(index);
      ADD_FAILURE() << index;
    } catch (const EQvgException& e) {
      EXPECT_EQ(e.MsgNo, 41280) << index;
      EXPECT_EQ(e.ParamValues, QStringList{"Invalid Index provided for GetConfigItem."});
    }
  }
  EXPECT_EQ(Config.GetConfigItem(39)->AsInteger(), 39);
  Config.AddConfigItem(3, QStringLiteral("abc"));
  try {
    Config.GetConfigItem(3)->AsInteger();
    ADD_FAILURE();
  } catch (const EQvgConfigItemConversionError& e) {
    EXPECT_EQ(e.Message(), "'abc' is not a valid integer value");
  }
}

TEST_F(ConfigItems, RecordOfTheProgramFromVersionFive) {
  ASSERT_GE(TQvdConfigDef::ProgramMajorVersion(), 5);
  Config.Name = QStringLiteral("System");
  Config.ItemValue1 = 500;
  Config.ItemValue2 = 5000;
  Config.ItemValue3 = 1;
  Config.ItemCount = 3;
  Config.ServerLoaded = 1;
  Config.AddConfigItem(1, QStringLiteral("one"));
  Config.AddConfigItem(3, QStringLiteral("three"));
  Config.AddConfigItem(4, QStringLiteral("four"));
  TRCacheStream golden;
  golden.WriteStr(QStringLiteral("System"));
  golden.WriteStr(QString());
  for (int v : {500, 5000, 1, 3}) golden.WriteInt(v);
  for (auto [type, text] : {std::pair{1, "one"}, std::pair{3, "three"}, std::pair{4, "four"}}) {
    golden.WriteInt(type);
    golden.WriteStr(QString::fromLatin1(text));
  }
  golden.WriteKey(1);
  golden.WriteCount(3);
  golden.WriteCount(-1);
  QByteArray bytes;
  auto back = RoundTrip(Config, Config.Owner, &bytes);
  EXPECT_EQ(bytes.toHex(), golden.Bytes().toHex());
  const TQvdConfigDef& b = *back;
  EXPECT_EQ(b.ItemEntries(), 5);
  EXPECT_TRUE(b.GetConfigItem(0)->Blank && b.GetConfigItem(2)->Blank);
  EXPECT_EQ(b.GetConfigItem(3)->GetValue(), "three");
  EXPECT_EQ(b.ServerLoaded, 1);
  EXPECT_EQ(b.ItemValue2, 5000);
}

// A configuration whose item count says more pairs than it has slots for:
// an item of type 0 and a type given twice. The record counts the pairs it
// holds, so it reads back.
TEST_F(ConfigItems, ATypeZeroAndARepeatedTypeReadBack) {
  Config.ItemCount = 4;
  Config.AddConfigItem(0, QStringLiteral("zero"));
  Config.AddConfigItem(3, QStringLiteral("first"));
  Config.AddConfigItem(3, QStringLiteral("again"));
  Config.AddConfigItem(7, QStringLiteral("seven"));
  auto back = RoundTrip(Config, Config.Owner);
  EXPECT_EQ(back->ItemCount, 2);
  EXPECT_EQ(back->GetConfigItem(3)->GetValue(), "again");
  EXPECT_EQ(back->GetConfigItem(7)->GetValue(), "seven");
  EXPECT_TRUE(back->GetConfigItem(0)->Blank) << "type 0 is never written";
}

// Before version 5 the record holds the tool and view lists.
TEST_F(ConfigItems, ViewListsOfTheOlderRecord) {
  Config.ToolSet.AddTool(11);
  TQvdViewDef* first = Config.ViewSet.AddView(1, 60, 601);
  first->Tools.AddTool(12);
  first->Columns.AddCol(602, 80, QStringLiteral("Name"));
  auto tabTools = std::make_unique<TQvdToolSet>();
  tabTools->AddTool(13);
  first->Tabs.AddTab(3, 603, 300, std::move(tabTools));
  TQvdViewDef* later = Config.ViewSet.AddView(2, 60, 0);
  Config.ViewSet.AddView(4, 3000, 0);
  EXPECT_EQ(Config.ViewsByClass[60], later) << "the later view of one class";
  EXPECT_EQ(Config.ViewSet.Views.size(), 3u);

  TRCacheStream out;
  Config.WriteRecord(out, 4);
  TRCacheStream in(out.Bytes());
  TQvdConfigDef back(1, Config.Owner);
  back.ReadRecord(in, 4);
  EXPECT_EQ(in.Position(), in.Size());
  ASSERT_EQ(back.ViewSet.Views.size(), 3u);
  ASSERT_EQ(back.ToolSet.Tools.size(), 1u);
  EXPECT_EQ(back.ToolSet.Tools[0]->FnOp, 11);
  const TQvdViewDef& v = *back.ViewSet.Views[0];
  EXPECT_EQ(v.FnViewTitleFactKey, 601);
  ASSERT_EQ(v.Columns.Columns.size(), 1u);
  EXPECT_EQ(v.Columns.Columns[0]->ColumnText, "Name");
  EXPECT_EQ(v.Columns.Columns[0]->FnWidth, 80);
  ASSERT_EQ(v.Tabs.Tabs.size(), 1u);
  const TQvdTabDef& tab = *v.Tabs.Tabs[0];
  EXPECT_EQ(std::make_tuple(tab.FnPanel, tab.FnBinRef, tab.FnOperationKey), std::make_tuple(3, 603, 300));
  ASSERT_EQ(tab.Tools->Tools.size(), 1u);
  EXPECT_EQ(tab.Tools->Tools[0]->FnOp, 13);
  EXPECT_EQ(back.ViewsByClass[60], back.ViewSet.Views[1].get());
  EXPECT_EQ(back.ViewsByClass[3000], back.ViewSet.Views[2].get());

  // A program from version 5 neither writes nor expects the lists.
  TRCacheStream newer;
  Config.WriteRecord(newer, 9);
  EXPECT_LT(newer.Size(), out.Size());
}

// ---- Against the server -----------------------------------------------------------------

class ConfigLoads : public DefinitionServerTest {};

TEST_F(ConfigLoads, ConfigurationOneWithItsKeyOffset) {
  auto* configs = Use<TQvdConfigDefClass>(NewConfigDefClass(*Cache));
  EXPECT_THROW(Cache->GetConfigDef(), EQvgObjectNotFound) << "not loaded yet";
  int refreshed = 0;
  configs->OnObjectRefreshed = [&] { ++refreshed; };
  Mark({"KJB_GetPartConfig"});
  configs->ReLoadKeys({1, 424242});
  EXPECT_EQ(Calls("KJB_GetPartConfig"), 2);
  EXPECT_EQ(refreshed, 1);
  EXPECT_TRUE(configs->Loaded);
  EXPECT_EQ(configs->Find(424242), nullptr);

  TQvdConfigDef* system = Cache->GetConfigDef();
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(system->Name, "System");
  EXPECT_EQ(std::make_tuple(system->ItemValue1, system->ItemValue2, system->ItemValue3), std::make_tuple(500, 5000, 1));
  EXPECT_EQ(system->GetConfigItem(TQvdConfigDef::kKeyOffsetItem)->AsInteger(), 1000);
  EXPECT_EQ(system->GetConfigItem(1)->GetValue(), "500");
  EXPECT_TRUE(system->GetConfigItem(6)->Blank);
  EXPECT_EQ(system->ServerLoaded, 1);
  EXPECT_TRUE(system->Complete);
  // Configuration 2 has one item, a text: its first three cannot be read as numbers.
  EXPECT_ANY_THROW(configs->ReLoadKeys({2}));
  EXPECT_EQ(configs->Find(2), nullptr);
  EXPECT_EQ(refreshed, 1);

  auto back = RoundTrip(*system, configs);
  EXPECT_EQ(back->GetConfigItem(TQvdConfigDef::kKeyOffsetItem)->AsInteger(), 1000);
  EXPECT_EQ(back->ItemEntries(), system->ItemEntries());
}

// An item type outside 1 to 1,000 from the server fails the load; the
// configuration stays removed and what loaded before stays.
TEST_F(ConfigLoads, ItemTypesOutsideTheRangeFailTheLoad) {
  ExecOnDb(Server().DbFile(),
           "INSERT OR IGNORE INTO objects(class_key, object_key, last_update) VALUES"
           " (3, 990061, 46000.5), (3, 990062, 46000.5);"
           "INSERT OR IGNORE INTO object_values(class_key, object_key, attr, value) VALUES"
           " (3, 990061, 30001, 'Zero'), (3, 990062, 30001, 'Huge');"
           "INSERT OR IGNORE INTO child_values(class_key, object_key, child_set, row_no, attr, value) VALUES"
           " (3, 990061, 1, 0, 30008, 1), (3, 990061, 1, 0, 30009, '1'),"
           " (3, 990061, 1, 1, 30008, 2), (3, 990061, 1, 1, 30009, '2'),"
           " (3, 990061, 1, 2, 30008, 0), (3, 990061, 1, 2, 30009, '3'),"
           " (3, 990062, 1, 0, 30008, 1), (3, 990062, 1, 0, 30009, '1'),"
           " (3, 990062, 1, 1, 30008, 2), (3, 990062, 1, 1, 30009, '2'),"
           " (3, 990062, 1, 2, 30008, 1001), (3, 990062, 1, 2, 30009, '3');");
  auto* configs = Use<TQvdConfigDefClass>(NewConfigDefClass(*Cache));
  for (int key : {990061, 990062}) {
    configs->ReLoadKeys({1});
    auto old = std::make_unique<TQvdConfigDef>(key, configs);
    old->Name = QStringLiteral("Before");
    configs->AddObj(std::move(old));
    EXPECT_EQ(MsgNoOf([&] { configs->ReLoadKeys({key}); }), 41280) << key;
    EXPECT_EQ(configs->Find(key), nullptr) << key;
    EXPECT_NE(configs->Find(1), nullptr);
  }
}

}  // namespace
