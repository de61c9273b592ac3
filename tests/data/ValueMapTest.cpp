// Undo of a command takes back the command's own change and keeps the user's
// later work, for every registered kind: the table is made from each kind's
// own value map (every value and every child set it names), so a kind or a
// child set added later joins it without a line here.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "data/DataTestSupport.h"
#include "platform/rtl/Exception.h"
#include "src/data/RBuiltInKinds.h"
#include "src/data/RConfigKinds.h"
#include "src/data/RValueMap.h"
#include "src/data/kinds/RAdminListFactBased.h"
#include "src/data/kinds/RAdminObjFact.h"
#include "src/data/kinds/RAdminObjFactBased.h"

namespace {

using vmap::TMap;
using vmap::TValue;

// A value unlike value, told apart by seed.
TValue Other(const TValue& value, int seed) {
  switch (value.index()) {
    case 0: return 1000 + seed;
    case 1: return !std::get<bool>(value);
    case 2: return seed + 0.25;
    case 3: return QStringLiteral("text %1").arg(seed);
    default: return QList<int>{seed, seed + 1};
  }
}

// Every value set apart, every child set holding rows rows of its own shape.
TMap Fill(TMap map, int& seed, size_t rows) {
  for (auto& [name, value] : map.Values) value = Other(value, ++seed);
  for (auto& [name, set] : map.Sets) {
    const TMap shape = set.empty() ? TMap{} : set.front();
    set.assign(rows, shape);
    for (TMap& row : set) row = Fill(row, seed, rows);
  }
  return map;
}

// The object filled so; a row's nested sets show their shape once the row exists.
TMap Filled(TRAdminObject& object, int& seed) {
  for (int depth = 0; depth < 4; ++depth) vmap::Write(object, Fill(vmap::Of(object), seed, 3));
  return vmap::Of(object);
}

// A row of the set's shape unlike every other.
TMap NewRow(const std::vector<TMap>& rows, int& seed) { return Fill(rows.front(), seed, 2); }

std::vector<TMap> Without(std::vector<TMap> rows, const TMap& row) {
  for (auto it = rows.begin(); it != rows.end(); ++it)
    if (*it == row) {
      rows.erase(it);
      break;
    }
  return rows;
}

// Where two maps differ, by name.
std::string Differences(const TMap& got, const TMap& expected) {
  std::ostringstream text;
  for (const auto& [name, value] : expected.Values) {
    auto it = got.Values.find(name);
    if (it == got.Values.end() || !vmap::Same(it->second, value)) text << " value " << name.toStdString();
  }
  for (const auto& [name, rows] : expected.Sets) {
    auto it = got.Sets.find(name);
    if (it == got.Sets.end() || it->second != rows)
      text << " set " << name.toStdString() << " (" << (it == got.Sets.end() ? 0 : it->second.size()) << " rows, "
           << rows.size() << " expected)";
  }
  return text.str();
}

// A fact-based kind held locally: a fact of every value type.
class TEveryTypeList : public TRAdminList_FactBased {
 public:
  static constexpr int ClassKey = 70;
  TEveryTypeList() : TRAdminList_FactBased(ClassKey) {
    for (int type = ftBoolean; type <= ftReferenceSubset; ++type) {
      auto f = std::make_unique<TRAdminObj_Fact>(100 + type, false, nullptr);
      f->FactType = type;
      f->OwningClass = ClassKey;
      AddFactDef(f.get());
      Defs.push_back(std::move(f));
    }
  }
  std::vector<std::unique_ptr<TRAdminObj_Fact>> Defs;
};

// A new object of the list's kind holding every value its kind defines.
std::unique_ptr<TRAdminObject> NewHoldingAll(TRAdminObjList& list, int key) {
  std::unique_ptr<TRAdminObject> made;
  try {
    made = list.NewInstance(key);
  } catch (const Exception&) {
    return nullptr;
  }
  if (auto* facts = dynamic_cast<TRAdminList_FactBased*>(&list))
    if (auto* o = dynamic_cast<TRAdminObj_FactBased*>(made.get())) {
      QList<TRAdminObj_Fact*> defs;
      facts->GetFactDefs(&defs);
      for (TRAdminObj_Fact* def : defs) {
        TRAdminFactVal* v = o->GetFactVal(def);
        v->State = 0;  // read: a value of the map
        v->KeysLoaded = true;
      }
    }
  return made;
}

class ValueMapTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    RegisterClassFactKinds();
    RegisterConfigKinds();
  }
};

// The command writes one value of the map, or adds a row to one child set and
// removes another; after it the user edits every other value and, in every
// child set, adds a row and removes another. Undo gives back what the command
// wrote and nothing else: every later edit and row stays, and the object stays
// changed.
TEST_F(ValueMapTest, UndoTakesBackTheCommandAndKeepsEveryLaterEditOfEveryKind) {
  constexpr int Key = 5;
  std::vector<std::pair<std::string, std::function<std::unique_ptr<TRAdminObjList>()>>> kinds;
  for (int classKey : TRAdminObjList::RegisteredKinds())
    kinds.push_back({"class " + std::to_string(classKey), [classKey] { return TRAdminObjList::CreateRegistered(classKey); }});
  kinds.push_back({"fact-based", [] { return std::make_unique<TEveryTypeList>(); }});
  int checked = 0;
  for (const auto& [kind, makeList] : kinds) {
    const std::unique_ptr<TRAdminObjList> probe = makeList();
    std::unique_ptr<TRAdminObject> sample = probe ? NewHoldingAll(*probe, Key) : nullptr;
    if (!probe) continue;
    ASSERT_TRUE(sample) << kind << " keeps no copies: its Undo would read it again from the server";
    ++checked;
    int seed = 0;
    const TMap shape = Filled(*sample, seed);
    std::vector<std::pair<QString, bool>> targets;  // each value (false) and each child set (true)
    for (const auto& [name, value] : shape.Values) targets.push_back({name, false});
    for (const auto& [name, rows] : shape.Sets) targets.push_back({name, true});
    for (const auto& [target, isSet] : targets) {
      SCOPED_TRACE(kind + (isSet ? ", child set " : ", value ") + target.toStdString());
      const std::unique_ptr<TRAdminObjList> list = makeList();
      std::unique_ptr<TRAdminObject> made = NewHoldingAll(*list, Key);
      int fill = 0;
      const TMap was = Filled(*made, fill);
      made->Locked = true;
      list->PutObject(Key, std::move(made));
      TRAdminObject& object = *list->FindObject(Key);
      const std::shared_ptr<const TRAdminObject> before = list->CopyOfObject(Key);

      int next = 5000;
      TMap command = was;
      if (isSet) {
        std::vector<TMap>& rows = command.Sets[target];
        ASSERT_GE(rows.size(), 3u);
        rows.erase(rows.begin());
        rows.push_back(NewRow(rows, next));
      } else {
        command.Values[target] = Other(was.Values.at(target), ++next);
      }
      vmap::Write(object, command);
      command = vmap::Of(object);  // as the kind holds it (a field may keep fewer bits)
      if (isSet)
        ASSERT_NE(command.Sets.at(target), was.Sets.at(target));
      else
        ASSERT_FALSE(vmap::Same(command.Values.at(target), was.Values.at(target))) << "the command wrote it";
      const std::shared_ptr<const TRAdminObject> after = list->CopyOfObject(Key);

      TMap later = command;
      for (auto& [name, value] : later.Values)
        if (isSet || name != target) value = Other(value, ++next);
      TMap expected = was;
      for (auto& [name, rows] : later.Sets) {
        const TMap gone = was.Sets.at(name).back();  // a row the command left alone
        const TMap added = NewRow(rows, next);
        rows = Without(rows, gone);
        rows.push_back(added);
        expected.Sets[name] = Without(was.Sets.at(name), gone);
        expected.Sets[name].push_back(added);
      }
      vmap::Write(object, later);
      later = vmap::Of(object);
      for (const auto& [name, value] : later.Values) {
        if (isSet || name != target) {
          ASSERT_FALSE(vmap::Same(value, command.Values.at(name))) << "the later edit of " << name.toStdString();
          expected.Values[name] = value;
        } else if (!vmap::Same(value, command.Values.at(name))) {
          expected.Values[name] = value;  // written since with another (a subset's null with its keys)
        }
      }
      object.Modified = true;

      list->TakeBackChange(*before, after.get());
      const TMap now = vmap::Of(*list->FindObject(Key));
      EXPECT_EQ(now, expected) << Differences(now, expected);
      EXPECT_TRUE(list->FindObject(Key)->Modified) << "the later work is still to be saved";
      EXPECT_TRUE(list->FindObject(Key)->Locked);
    }
  }
  EXPECT_GT(checked, 10) << "the configuration kinds are registered";
}

// A value the user wrote again after the command keeps the user's; a row the
// command added that the user removed since stays removed; a command that
// wrote nothing leaves the later work whole.
TEST(ValueMapTakeBack, WorkOnWhatTheCommandWroteStaysTheUsers) {
  const auto row = [](int key) {
    TMap r;
    r.Values[QStringLiteral("Key")] = key;
    return r;
  };
  TMap before, after, now;
  before.Values[QStringLiteral("Name")] = QStringLiteral("Old");
  before.Sets[QStringLiteral("Rows")] = {row(1), row(2)};
  after = before;
  after.Values[QStringLiteral("Name")] = QStringLiteral("Command");
  after.Sets[QStringLiteral("Rows")] = {row(1), row(2), row(3)};
  now = after;
  now.Values[QStringLiteral("Name")] = QStringLiteral("Typed");
  now.Sets[QStringLiteral("Rows")] = {row(1), row(2)};  // the command's row taken out by the user
  const TMap back = vmap::TakeBack(before, after, now);
  EXPECT_EQ(std::get<QString>(back.Values.at(QStringLiteral("Name"))), QStringLiteral("Typed"));
  EXPECT_EQ(back.Sets.at(QStringLiteral("Rows")), (std::vector<TMap>{row(1), row(2)}));

  now.Sets[QStringLiteral("Rows")] = {row(2), row(1), row(3)};  // reordered by the user
  EXPECT_EQ(vmap::TakeBack(before, after, now).Sets.at(QStringLiteral("Rows")), (std::vector<TMap>{row(2), row(1)}));
  EXPECT_EQ(vmap::TakeBack(before, before, now), now);
}

}  // namespace
