// The fact-state list (class 29) against the real server: rows numbered by
// the list and found by (status, fact), the commit of every row of a changed
// status, moving a row to another fact, reverting a status's rows, and names
// loads beside the locks of statuses. The starter configuration holds status
// 1 with the facts 1056 and 1064 and status 2 with the same facts.
#include <QRegularExpression>

#include "data/ClassFactServerLists.h"
#include "data/KindListTestSupport.h"
#include "src/data/kinds/RAdminListFactState.h"
#include "stubs/CoreTestSupport.h"
#include "support/WireSession.h"

namespace {

struct Core : CoreTest {
  using CoreTest::LoginSecond;
};

using W = WireSession;

constexpr int Owner = 290000, Fact = 290001, FactClass = 290002, ValueState = 290003, EditState = 290004;
constexpr int Open = 1, Closed = 2;  // statuses
constexpr int UserName = 1056, StatusName = 1064, MessageKey = 905;

class FactStateListTest : public ClassFactServerLists {
 protected:
  void SetUp() override {
    ClassFactServerLists::SetUp();
    List = std::make_unique<TRAdminList_FactState>();
    DM()->AddObjList(29, List.get(), false);
  }
  void TearDown() override {
    DM()->ReleaseAll(false);
    FreeDataMan();
    List.reset();
    ClassFactServerLists::TearDown();
  }
  void LockStatus(int status) {
    DM()->GetNames(64);
    ASSERT_TRUE(DM()->LockObject(64, status));
  }
  bool Commit() { return CommitList(*List); }
  // A row held by the list: "owner/fact v<value state> e<edit state>", with
  // " obsolete" and " modified" as they hold.
  QString RowText(int key) {
    if (List->ObjNotFound(key)) return QStringLiteral("none");
    QString text = QStringLiteral("%1/%2 v%3 e%4")
                       .arg(List->GetRef(key, Owner))
                       .arg(List->GetRef(key, Fact))
                       .arg(List->GetInt(key, ValueState))
                       .arg(List->GetInt(key, EditState));
    if (List->IsObsolete(key)) text += QStringLiteral(" obsolete");
    if (List->IsModified(key)) text += QStringLiteral(" modified");
    return text;
  }
  // The rows of Open and Closed as another session reads them: "owner/fact v e"
  // each (the other starter statuses' rows are left out).
  QStringList ServerRows() {
    WireSession other;
    Core::LoginSecond(other);
    std::vector<nqw::wire::Value> out;
    EXPECT_EQ(other.Call("KVO_GetFactStateNames", {W::Int(other.SessionId)}, &out), 0) << other.ErrorText();
    QStringList rows;
    for (int i = 0; i < out.at(0).Int; ++i)
      if (const int owner = out.at(1).At(size_t(i)).Int(); owner == Open || owner == Closed)
        rows << QStringLiteral("%1/%2 v%3 e%4")
                    .arg(out.at(1).At(size_t(i)).Int())
                    .arg(out.at(2).At(size_t(i)).Int())
                    .arg(out.at(3).At(size_t(i)).Int())
                    .arg(out.at(4).At(size_t(i)).Int());
    other.Logout();
    rows.sort();
    return rows;
  }
  static QString Input(const QString& line, int n) {
    return QRegularExpression(QStringLiteral(" %1=(\\S+)").arg(n)).match(line).captured(1);
  }

  std::unique_ptr<TRAdminList_FactState> List;
};

TEST_F(FactStateListTest, RowsAreNumberedByTheListAndFoundByTheirPair) {
  EXPECT_EQ(List->AllocateStateKey(1, 11), 1);  // a list that never held a row
  // Rows 1 (A, f1) and 3 (B, f2); key 2 was freed.
  for (int key : {1, 2, 3}) ASSERT_EQ(List->CreateExistingObject(key), key);
  ASSERT_TRUE(List->SetObjVal(1, Owner, 901, {}) && List->SetObjVal(1, Fact, 11, {}));
  ASSERT_TRUE(List->SetObjVal(3, Owner, 902, {}) && List->SetObjVal(3, Fact, 12, {}));
  List->DeleteObject(2);
  const struct {
    int Owner, Fact, Key;
  } cases[] = {{903, 13, 2}, {902, 12, 3}, {901, 11, 1}, {901, 12, 2}};
  for (const auto& c : cases) EXPECT_EQ(List->AllocateStateKey(c.Owner, c.Fact), c.Key) << c.Owner << "/" << c.Fact;
  EXPECT_EQ(List->FindStateKey(902, 12), 3);
  EXPECT_EQ(List->FindStateKey(903, 13), 0);
  // All held and none matching: the next key.
  ASSERT_EQ(List->CreateExistingObject(2), 2);
  ASSERT_TRUE(List->SetObjVal(2, Owner, 904, {}));
  EXPECT_EQ(List->AllocateStateKey(903, 13), 4);
  EXPECT_EQ(List->GetNextObjKey(), 4);

  // A new pair's row: empty, changed and not obsolete; finding it loads the rows' request once.
  const qsizetype before = NewCallLog().size();
  const int key = DM()->ReactivateFactState(905, 15);
  EXPECT_EQ(key, 4);
  EXPECT_EQ(RowText(key), QStringLiteral("0/0 v0 e0 modified"));
  EXPECT_EQ(NewCallLog().mid(before).filter(QStringLiteral("KVO_GetFactStateNames")).size(), 1);
  EXPECT_EQ(DM()->FindFactState(905, 15), 0);  // until the caller names its pair

  // Values: the ids and their getters.
  List->ClearLastError();
  EXPECT_FALSE(List->SetObjVal(99, Owner, 1, {}));
  EXPECT_EQ(List->GetLastError(), leNoObject);
  EXPECT_FALSE(List->SetObjVal(1, 290005, 1, {}));
  EXPECT_EQ(List->GetLastError(), leFactNotSettable);
  QString text;
  int value = 0;
  EXPECT_EQ(List->GetObjStrVal(1, Owner, text), vrUnknownFact);
  EXPECT_EQ(List->GetObjIntVal(1, Owner, value), vrUnknownFact);
  EXPECT_EQ(List->GetObjRefKey(99, Owner, value), vrNotSupported);
  EXPECT_TRUE(List->SetNull(1, ValueState, true));
  EXPECT_TRUE(List->IsNull(1, ValueState));
  EXPECT_TRUE(List->SetNull(1, Owner, true));
  EXPECT_FALSE(List->IsNull(1, Owner));  // a reference is never null
}

// Moving a row of status Open to another fact leaves the old row obsolete and
// changed and a new row with its states; the commit sends every row of Open,
// the obsolete one with 1, and none of Closed.
TEST_F(FactStateListTest, ACommitSendsEveryRowOfAChangedStatusOnly) {
  LockStatus(Open);
  ASSERT_TRUE(List->GetNames());
  const int old = List->FindStateKey(Open, UserName);
  ASSERT_GT(old, 0);
  EXPECT_EQ(RowText(old), QStringLiteral("1/1056 v3 e2"));
  const int moved = DM()->AddExistingFactState(old, Open, MessageKey);
  ASSERT_GT(moved, 0);
  EXPECT_EQ(RowText(old), QStringLiteral("1/1056 v3 e2 obsolete modified"));
  EXPECT_EQ(RowText(moved), QStringLiteral("1/905 v3 e2"));
  EXPECT_EQ(List->GetRef(moved, FactClass), 50);  // the class of fact 905

  const qsizetype before = NewCallLog().size();
  ASSERT_TRUE(Commit());
  const QStringList sent = NewCallLog().mid(before).filter(QRegularExpression("^KVO_DefineFactState "));
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(Input(sent[0], 2), QStringLiteral("3"));
  EXPECT_EQ(Input(sent[0], 3), QStringLiteral("[1,1,1]"));
  EXPECT_EQ(Input(sent[0], 4), QStringLiteral("[1056,1064,905]"));
  EXPECT_EQ(Input(sent[0], 7), QStringLiteral("[1,0,0]"));
  EXPECT_EQ(ServerRows(), QStringList({"1/1064 v2 e2", "1/905 v3 e2", "2/1056 v4 e1", "2/1064 v1 e1"}));

  // Without the status's lock the server refuses the rows and stores nothing.
  ASSERT_TRUE(List->GetNames());
  const int row = List->FindStateKey(Open, StatusName);
  ASSERT_TRUE(List->SetObjVal(row, EditState, 9, {}));
  EXPECT_FALSE(Commit());
  EXPECT_EQ(ServerRows(), QStringList({"1/1064 v2 e2", "1/905 v3 e2", "2/1056 v4 e1", "2/1064 v1 e1"}));
  List->Cancel();
  EXPECT_EQ(RowText(List->FindStateKey(Open, StatusName)), QStringLiteral("1/1064 v2 e2"));
}

// Reverting a status drops the rows copied to it and gives its loaded rows
// their loaded values back.
TEST_F(FactStateListTest, RemovingAStatusesStatesDropsItsCopiesAndRestoresItsLoadedRows) {
  LockStatus(Closed);
  ASSERT_TRUE(List->GetNames());
  const int source = List->FindStateKey(Open, StatusName);
  const int edited = List->FindStateKey(Closed, StatusName);
  const int untouched = List->FindStateKey(Closed, UserName);
  ASSERT_TRUE(source > 0 && edited > 0 && untouched > 0);
  const QString loaded = RowText(edited);

  // A copy of an Open row to Closed under a fact Closed has no row of.
  ASSERT_TRUE(List->SetObjVal(source, Fact, 194, {}));
  const int copy = DM()->CopyFactState(source, Closed);
  ASSERT_GT(copy, 0);
  ASSERT_TRUE(List->SetObjVal(copy, Owner, Closed, {}));
  EXPECT_TRUE(List->IsCreated(copy));
  ASSERT_TRUE(List->SetObjVal(edited, ValueState, 9, {}));
  ASSERT_TRUE(List->SetObjVal(edited, Fact, 195, {}));
  EXPECT_EQ(DM()->CopyFactState(9999, Closed), 0);

  DM()->RemoveFactStates(Closed);
  EXPECT_EQ(RowText(copy), QStringLiteral("none"));
  EXPECT_EQ(RowText(edited), loaded);
  EXPECT_EQ(RowText(untouched), QStringLiteral("2/1056 v4 e1"));
  EXPECT_TRUE(List->IsFull(edited));
  EXPECT_EQ(RowText(source), QStringLiteral("1/194 v2 e2 modified"));  // another status's row stays
}

// A names load keeps the changed rows of a status this client has locked and
// takes every other row from the server; Cancel drops every edit.
TEST_F(FactStateListTest, ANamesLoadKeepsTheChangedRowsOfALockedStatus) {
  LockStatus(Closed);
  ASSERT_TRUE(List->GetNames());
  const int mine = List->FindStateKey(Closed, StatusName);
  ASSERT_TRUE(List->SetObjVal(mine, EditState, 7, {}));

  // Another administrator sets the rows of Open.
  WireSession other;
  Core::LoginSecond(other);
  std::vector<nqw::wire::Value> out;
  ASSERT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(64), W::Int(Open)}, &out), 0)
      << other.ErrorText();
  std::string error;
  ASSERT_TRUE(other.Commit(
      [&] {
        return other.Call("KVO_DefineFactState", {W::Int(other.SessionId), W::Int(2), W::Ints({Open, Open}),
                                                  W::Ints({UserName, StatusName}), W::Ints({5, 5}), W::Ints({6, 6}),
                                                  W::Ints({0, 0})},
                          nullptr) == 0;
      },
      &error))
      << error;
  other.Logout();

  ASSERT_TRUE(List->RefreshNames());
  EXPECT_EQ(RowText(List->FindStateKey(Open, UserName)), QStringLiteral("1/1056 v5 e6"));
  EXPECT_EQ(RowText(List->FindStateKey(Open, StatusName)), QStringLiteral("1/1064 v5 e6"));
  EXPECT_EQ(RowText(mine), QStringLiteral("2/1064 v1 e7 modified"));

  List->Cancel();
  EXPECT_EQ(RowText(List->FindStateKey(Closed, StatusName)), QStringLiteral("2/1064 v1 e1"));
  EXPECT_FALSE(List->HasChanges());
}

}  // namespace
