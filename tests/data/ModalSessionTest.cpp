// A modal or temporary session on an object another administrator saved
// since this session read it: the session edits the saved copy, and a cancel
// gives that back, so the next commit never sends the stale one over it.
#include "data/ClassFactServerLists.h"
#include "stubs/CoreTestSupport.h"

namespace {

using W = WireSession;

struct Core : CoreTest {
  using CoreTest::LoginSecond;
};

constexpr int Categories = 170, CategoryName = 992;

class ModalSessionTest : public ClassFactServerLists {
 protected:
  void TearDown() override {
    DM()->ReleaseAll(true);
    ClassFactServerLists::TearDown();
  }
  static QString Name(int key) {
    QString name;
    DM()->GetObjStrVal(Categories, key, CategoryName, name);
    return name;
  }
  // Another administrator renames the category and saves.
  static void SavedElsewhere(int key, const std::string& name) {
    W other;
    ASSERT_NO_FATAL_FAILURE(Core::LoginSecond(other));
    std::string error;
    ASSERT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(Categories), W::Int(key)}, nullptr, &error),
              0)
        << error;
    const auto inputs = W::Inputs("KVO_DefineFactBased",
                                  {{1, W::Int(other.SessionId)}, {2, W::Int(1)}, {3, W::Ints({Categories})},
                                   {4, W::Ints({key})}, {5, W::Ints({0})}, {6, W::Int(1)}, {7, W::Ints({1})},
                                   {8, W::Ints({CategoryName})}, {9, W::Ints({0})}, {10, W::Ints({0})},
                                   {11, W::Texts({name})}, {12, W::Reals({0})}});
    std::string why;
    EXPECT_TRUE(other.Commit([&] { return other.Call("KVO_DefineFactBased", inputs, nullptr, &why) == 0; }, &error))
        << error << ' ' << why;
    other.Logout();
  }
};

TEST_F(ModalSessionTest, ASessionOnAnObjectSavedElsewhereTakesTheSavedCopy) {
  const struct {
    const char* Case;
    int Key;
    bool Modal;  // else a temporary session
  } cases[] = {{"modal", 101, true}, {"temporary", 102, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    ASSERT_TRUE(DM()->GetFullObject(Categories, c.Key, false, false));
    const std::string saved = std::string("Saved elsewhere ") + c.Case;
    ASSERT_NO_FATAL_FAILURE(SavedElsewhere(c.Key, saved));
    if (c.Modal) {
      ASSERT_EQ(DM()->SetModalObject(Categories, c.Key), c.Key);
    } else {
      ASSERT_EQ(DM()->GetObjList(Categories)->SetTempObject(c.Key), c.Key);
    }
    EXPECT_EQ(Name(c.Key).toStdString(), saved);
    EXPECT_TRUE(DM()->IsLocked(Categories, c.Key) || !c.Modal);
    if (c.Modal) {
      // What a cancel gives back is the saved copy too.
      ASSERT_TRUE(DM()->SetObjStrVal(Categories, c.Key, CategoryName, QStringLiteral("Typed")));
      DM()->ModalCancel(Categories);
      EXPECT_EQ(Name(c.Key).toStdString(), saved);
    }
  }
}

}  // namespace
