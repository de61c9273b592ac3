// Fact-based objects through their stubs, against the real server: defined in
// batches inside a commit, read back in another session, by effective date.
#include <QDateTime>
#include <QFile>
#include <QVariant>
#include <cmath>

#include "platform/rtl/DateTime.h"
#include "src/stubs/ObjectDataStubs.h"
#include "src/stubs/SearchRunStubs.h"
#include "src/stubs/StorageStubs.h"
#include "stubs/CoreTestSupport.h"

namespace {

constexpr int16_t Icon = 70;
constexpr int32_t IconName = 221, IconPicture = 1701, IconSize = 1702, IconScale = 1703;
const QString Png = QStringLiteral("iVBORw0KGgo=");  // the first bytes of a PNG file

// One object of a define batch: its key and its value rows.
struct FbRow {
  int32_t Fact;
  bool Null = false;
  int32_t Int = 0;
  QString Text;
  double Dec = 0;
};
FbRow Text(int32_t fact, const QString& t) { return {fact, false, 0, t, 0}; }
FbRow Int(int32_t fact, int32_t i) { return {fact, false, i, QString(), 0}; }
FbRow Dec(int32_t fact, double d) { return {fact, false, 0, QString(), d}; }
FbRow Null(int32_t fact) { return {fact, true, 0, QString(), 0}; }

struct FbObject {
  int16_t ClassKey;
  int32_t Key;
  QList<FbRow> Rows;
  int32_t Obsolete = 0;
};

// Sends one batch as the fact-based list does: every array cut to its row count.
int DefineBatch(const QList<FbObject>& objects, double effDate, QString& error, bool older = false) {
  QVariantList classes, keys, obsolete, counts, facts, nulls, ints, decs;
  QStringList texts;
  for (const FbObject& o : objects) {
    classes << o.ClassKey;
    keys << o.Key;
    obsolete << o.Obsolete;
    counts << int32_t(o.Rows.size());
    for (const FbRow& r : o.Rows) {
      facts << r.Fact;
      nulls << (r.Null ? 1 : 0);
      ints << r.Int;
      texts << r.Text;
      decs << r.Dec;
    }
  }
  const int32_t n = int32_t(objects.size()), rows = int32_t(facts.size());
  if (older)
    return KVO_DefineFactBased(CoreTest_Session(), n, classes, keys, obsolete, rows, counts, facts, nulls, ints,
                               QVariant(texts), decs, error);
  return KVO_DefineFBEx(CoreTest_Session(), n, classes, keys, obsolete, rows, counts, facts, nulls, ints,
                        QVariant(texts), decs, effDate, error);
}

// What one read returns, object by object: key -> (fact -> value as text, "<null>" for null).
struct FbRead {
  int Rc = -1;
  QString Error;
  QList<int32_t> Keys;
  QList<QMap<int32_t, QString>> Values;
};

FbRead FromOutputs(int rc, const QString& error, int32_t count, const QVariant& keys, const QVariant& rowCounts,
                   const QVariant& factKeys, const QVariant& ints, const QVariant& texts, const QVariant& decs,
                   const QVariant& nulls, const QList<int32_t>& wanted) {
  FbRead r;
  r.Rc = rc;
  r.Error = error;
  if (rc != 0) return r;
  const QVariantList k = keys.toList(), n = rowCounts.toList(), f = factKeys.toList(), i = ints.toList(),
                     d = decs.toList(), nu = nulls.toList();
  const QStringList t = texts.toStringList();
  EXPECT_EQ(count, k.size());
  qsizetype at = 0;
  for (qsizetype o = 0; o < k.size(); ++o) {
    r.Keys << k[o].toInt();
    QMap<int32_t, QString> values;
    for (int32_t j = 0; j < n[o].toInt(); ++j, ++at) {
      const int32_t fact = f[at].toInt();
      QString v;
      if (nu[at].toInt()) v = QStringLiteral("<null>");
      else if (fact == IconSize) v = QString::number(i[at].toInt());
      else if (fact == IconScale) v = QString::number(d[at].toDouble());
      else v = t[at];
      values[fact] = v;
    }
    EXPECT_EQ(values.keys(), wanted) << "every wanted fact comes back, in order";
    r.Values << values;
  }
  return r;
}

FbRead ReadIcons(int32_t mode, int32_t key, double day, const QList<int32_t>& wanted) {
  QVariantList w;
  for (int32_t f : wanted) w << f;
  int32_t count = -1, v11 = 0;
  QVariant classes, keys, rowCounts, stamps, factKeys, ints, texts, decs, nulls;
  QString error;
  int rc = KVO_GetFactBased(CoreTest_Session(), mode, Icon, key, 0, 0, int16_t(w.size()), w, day, count, v11, classes,
                            keys, rowCounts, stamps, factKeys, ints, texts, decs, nulls, error);
  return FromOutputs(rc, error, count, keys, rowCounts, factKeys, ints, texts, decs, nulls, wanted);
}

class FactBasedTest : public CoreTest {
 protected:
  static double Today() { return std::floor(NowAsDays()); }
  static double NowAsDays() {
    const QDateTime now = QDateTime::currentDateTime();
    return QDate(1899, 12, 30).daysTo(now.date()) + now.time().msecsSinceStartOfDay() / 86400000.0;
  }
};

TEST_F(FactBasedTest, DefinedInOneSessionReadsBackInAnotherAfterCommit) {
  const int32_t a = Lock(Icon, 0), b = Lock(Icon, 0);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, a);
  const QList<FbObject> batch = {
      {Icon, a, {Text(IconName, "Arrow"), Text(IconPicture, Png), Int(IconSize, 16), Dec(IconScale, 1.5)}},
      {Icon, b, {Text(IconName, "O'Brien \"quoted\""), Null(IconPicture), Int(IconSize, 32), Null(IconScale)}}};
  CommitResult r = RunCommit([&](QString& e) { return DefineBatch(batch, Today(), e); });
  ASSERT_EQ(r.Define, 0) << r.DefineError.toStdString();
  ASSERT_TRUE(r.Committed) << r.EndError.toStdString();

  // The other session sees exactly what was sent, binary as Base64, nulls as nulls.
  WireSession other;
  LoginSecond(other);
  std::vector<nqw::wire::Value> out;
  using W = WireSession;
  ASSERT_EQ(other.Call("KVO_GetFactBased", {W::Int(other.SessionId), W::Int(1), W::Int(Icon), W::Int(b), W::Int(0),
                                            W::Int(0), W::Int(4), W::Ints({IconName, IconPicture, IconSize, IconScale}),
                                            W::Real(Today())}, &out), 0)
      << other.ErrorText();
  ASSERT_EQ(out.at(0).Int, 1);
  ASSERT_EQ(out.at(3).At(0).Int(), b);
  ASSERT_EQ(out.at(4).At(0).Int(), 4);
  EXPECT_EQ(out.at(8).At(0).Text(), "O'Brien \"quoted\"");
  EXPECT_EQ(out.at(10).At(1).Int(), 0x0100);  // picture null
  EXPECT_EQ(out.at(7).At(2).Int(), 32);
  EXPECT_EQ(out.at(10).At(3).Int(), 0x0100);  // scale null
  other.Logout();

  const QList<int32_t> wanted = {IconName, IconPicture, IconSize, IconScale};
  FbRead all = ReadIcons(4, 0, Today(), wanted);
  ASSERT_EQ(all.Rc, 0) << all.Error.toStdString();
  const qsizetype ia = all.Keys.indexOf(a);
  ASSERT_GE(ia, 0);
  EXPECT_EQ(all.Values[ia][IconName], "Arrow");
  EXPECT_EQ(all.Values[ia][IconPicture], Png);
  EXPECT_EQ(all.Values[ia][IconSize], "16");
  EXPECT_EQ(all.Values[ia][IconScale], "1.5");
}

TEST_F(FactBasedTest, ObjectsOfDifferentEffectiveDatesGoOutByDate) {
  const int32_t key = Lock(Icon, 0);
  ASSERT_GT(key, 0);
  const double d1 = Today() - 10, d2 = Today() + 10;
  // Two batches, as the list sends objects whose effective dates differ.
  CommitResult r = RunCommit([&](QString& e) {
    int rc = DefineBatch({{Icon, key, {Text(IconName, "Before"), Int(IconSize, 8)}}}, d1, e);
    return rc ? rc : DefineBatch({{Icon, key, {Text(IconName, "After")}}}, d2, e);
  });
  ASSERT_TRUE(r.Committed) << r.DefineError.toStdString() << r.EndError.toStdString();

  struct Case {
    const char* Name;
    double Day;
    bool Exists;
    QString Name1, Size;
  };
  const Case cases[] = {
      {"before the first date the object does not exist", d1 - 1, false, {}, {}},
      {"on the first date", d1, true, "Before", "8"},
      {"today the first version holds", Today(), true, "Before", "8"},
      {"from the second date its values, the rest carried over", d2, true, "After", "8"},
      {"later still", d2 + 100, true, "After", "8"},
  };
  for (const Case& c : cases) {
    FbRead one = ReadIcons(1, key, c.Day, {IconName, IconSize});
    ASSERT_EQ(one.Rc, 0) << c.Name << one.Error.toStdString();
    ASSERT_EQ(one.Keys.size(), c.Exists ? 1 : 0) << c.Name;
    if (!c.Exists) continue;
    EXPECT_EQ(one.Values[0][IconName], c.Name1) << c.Name;
    EXPECT_EQ(one.Values[0][IconSize], c.Size) << c.Name;
  }

  // The date-ranged versions, oldest first, each stamped with its date.
  int32_t objects = 0, facts = 0;
  QVariant classes, keys, counts, stamps, fkeys, ints, texts, decs, states;
  QString error;
  ASSERT_EQ(KNX_GetDateRangedObj(Session(), Icon, key, 1, QVariantList{IconName}, objects, facts, classes, keys, counts,
                                 stamps, fkeys, ints, texts, decs, states, error), 0)
      << error.toStdString();
  EXPECT_EQ(objects, 2);
  EXPECT_EQ(stamps.toList(), (QVariantList{d1, d2}));
  EXPECT_EQ(texts.toStringList(), (QStringList{"Before", "After"}));
}

TEST_F(FactBasedTest, DefineRefusals) {
  const int32_t key = Lock(Icon, 0);
  ASSERT_GT(key, 0);
  struct Case {
    const char* Name;
    QList<FbObject> Batch;
    const char* Key;
  };
  const Case cases[] = {
      {"a fact of another class", {{Icon, key, {Text(905, "x")}}}, "<RJ-43101>"},
      {"a picture that is not Base64", {{Icon, key, {Text(IconPicture, "not base64!")}}}, "<RJ-43102>"},
      {"an object not locked", {{Icon, key + 1000, {Text(IconName, "x")}}}, "<RJ-43002>"},
      {"a class that is not fact-based", {{7, key, {Text(70001, "x")}}}, "<RJ-43100>"},
  };
  for (const Case& c : cases) {
    CommitResult r = RunCommit([&](QString& e) { return DefineBatch(c.Batch, Today(), e); });
    EXPECT_EQ(r.Define, 1) << c.Name;
    EXPECT_TRUE(r.DefineError.startsWith(QLatin1String(c.Key))) << c.Name << ": " << r.DefineError.toStdString();
  }
  // Counts that do not add up: one row promised per object, none sent.
  QString error;
  KVO_Cleanup(Session(), error);
  ASSERT_EQ(Tux()->BeginTrans(), 0);
  double trans = 0;
  ASSERT_EQ(KVO_StartAdminTrans(Session(), trans, error), 0);
  EXPECT_EQ(KVO_DefineFBEx(Session(), 1, QVariantList{Icon}, QVariantList{key}, QVariantList{0}, 0, QVariantList{1},
                           QVariantList{}, QVariantList{}, QVariantList{}, QVariant(QStringList{}), QVariantList{},
                           Today(), error),
            1);
  EXPECT_TRUE(error.startsWith(QLatin1String("<RJ-43010>"))) << error.toStdString();
  EXPECT_EQ(Tux()->AbortTrans(), 0);
  KVO_ReleaseAdminTrans(Session(), 0, error);

  // Outside an administrative transaction nothing is defined.
  EXPECT_EQ(DefineBatch({{Icon, key, {Text(IconName, "x")}}}, Today(), error, true), 1);
  EXPECT_TRUE(error.startsWith(QLatin1String("<RJ-43004>"))) << error.toStdString();
}

TEST_F(FactBasedTest, ReadModes) {
  struct Case {
    const char* Name;
    int32_t Mode, Key;
    int Rc;
    const char* ErrorKey;
  };
  const Case cases[] = {
      {"all objects", 4, 0, 0, ""},
      {"an object that does not exist", 1, 999999, 1, "<RJ-43003>"},
      {"a mode the server does not know", 9, 0, 1, "<RJ-43103>"},
      {"a subset through a fact that is not one", 3, 1, 1, "<RJ-43105>"},
  };
  for (const Case& c : cases) {
    FbRead r = ReadIcons(c.Mode, c.Key, Today(), {IconName});
    EXPECT_EQ(r.Rc, c.Rc) << c.Name;
    EXPECT_TRUE(r.Error.startsWith(QLatin1String(c.ErrorKey)) || !*c.ErrorKey) << c.Name << ": " << r.Error.toStdString();
  }
}

}  // namespace

// ---- Object data and stored searches over fact-based objects

namespace {

constexpr int16_t Message = 50, Group = 168;
constexpr int32_t MsgKey = 905, MsgText = 194, MsgName = 195, MsgGroup = 897, GroupName = 900;

struct ObjectReply {
  int Rc = -1;
  QString Error;
  int32_t Objects = 0, Facts = 0, Base = 0;
  QVariantList Keys, FactCounts, FactKeys, States;
  QStringList Texts;
};

ObjectReply GetData2(int32_t type, int16_t classKey, const QVariantList& keys, int32_t handle,
                     const QVariantList& facts) {
  ObjectReply r;
  QVariant oc, ok, ofc, os, ou, fk, iv, tv, dv, st;
  r.Rc = KNX_ObjGetData2(CoreTest_Session(), type, 1, classKey, int32_t(keys.size()), keys, 0, 0, handle, 0,
                         int16_t(facts.size()), facts, 0, r.Objects, r.Facts, r.Base, oc, ok, ofc, os, ou, fk, iv, tv,
                         dv, st, r.Error);
  r.Keys = ok.toList();
  r.FactCounts = ofc.toList();
  r.FactKeys = fk.toList();
  r.States = st.toList();
  r.Texts = tv.toStringList();
  return r;
}

struct SearchReply {
  int Rc = -1;
  int32_t Handle = 0, Rows = -1, Async = -1;
  QString Error;
};

// Runs a stored search as the fixed-search request does: one spare text element.
SearchReply Exec(int32_t search, const QList<QPair<int32_t, QString>>& params) {
  QVariantList keys;
  QStringList texts;
  for (const auto& [k, v] : params) {
    keys << k;
    texts << v;
  }
  texts << QString();
  SearchReply r;
  r.Rc = KPL_ExecSearch(CoreTest_Session(), search, int16_t(keys.size()), keys, QVariant(texts), 0, r.Handle, r.Rows,
                        r.Async, r.Error);
  return r;
}

class SearchRunTest : public FactBasedTest {
 protected:
  // Each suite has a server of its own, so its own messages.
  static void SetUpTestSuite() {
    FactBasedTest::SetUpTestSuite();
    FGroup = 0;
  }
  // A message group with three messages, two of them in the group.
  void SetUp() override {
    FactBasedTest::SetUp();
    if (FGroup) return;
    FGroup = Lock(Group, 0);
    FOtherGroup = Lock(Group, 0);
    for (int32_t& m : FMessages) m = Lock(Message, 0);
    CommitResult r = RunCommit([&](QString& e) {
      return DefineBatch({{Group, FGroup, {Text(GroupName, "Errors")}},
                          {Group, FOtherGroup, {Text(GroupName, "Hints")}},
                          {Message, FMessages[0], {Text(MsgKey, "OD-2"), Text(MsgName, "OD-2"), Text(MsgText, "Alpha one"), Int(MsgGroup, FGroup)}},
                          {Message, FMessages[1], {Text(MsgKey, "OD-1"), Text(MsgName, "OD-1"), Text(MsgText, "O'Brien's alpha"), Int(MsgGroup, FGroup)}},
                          {Message, FMessages[2], {Text(MsgKey, "OD-3"), Text(MsgName, "OD-3"), Text(MsgText, "Alpha three"), Int(MsgGroup, FOtherGroup)}}},
                         Today(), e);
    });
    ASSERT_TRUE(r.Committed) << r.DefineError.toStdString() << r.EndError.toStdString();
  }
  static QString G(int32_t group) { return QString::number(group); }
  static inline int32_t FGroup = 0, FOtherGroup = 0;
  static inline int32_t FMessages[3] = {};
};

TEST_F(SearchRunTest, StarterSearchWithAParameterReadsItsRowsThroughTheHandle) {
  SearchReply s = Exec(2, {{168, G(FGroup)}});
  ASSERT_EQ(s.Rc, 0) << s.Error.toStdString();
  EXPECT_EQ(s.Rows, 2);
  EXPECT_EQ(s.Async, 0);
  ObjectReply rows = GetData2(2, Message, {}, s.Handle, {MsgKey, MsgText, 196});
  ASSERT_EQ(rows.Rc, 0) << rows.Error.toStdString();
  // Sorted by message key: OD-1 before OD-2; a fact without a value reads null.
  EXPECT_EQ(rows.Keys, (QVariantList{FMessages[1], FMessages[0]}));
  EXPECT_EQ(rows.Base, 2);
  EXPECT_EQ(rows.FactCounts, (QVariantList{3, 3}));
  EXPECT_EQ(rows.Texts.mid(0, 2), (QStringList{"OD-1", "O'Brien's alpha"}));
  EXPECT_EQ(rows.States, (QVariantList{0, 0, 0x0100, 0, 0, 0x0100}));  // the null bit

  // The handle is the session's own: another session cannot read it, nor as another class.
  WireSession other;
  LoginSecond(other);
  using W = WireSession;
  std::vector<nqw::wire::Value> out;
  EXPECT_EQ(other.Call("KNX_ObjGetData2", {W::Int(other.SessionId), W::Int(2), W::Int(1), W::Int(Message), W::Int(0),
                                           W::Ints({}), W::Int(0), W::Int(0), W::Int(s.Handle), W::Int(0), W::Int(0),
                                           W::Ints({}), W::Real(0)}, &out), 1);
  EXPECT_EQ(other.ErrorText().substr(0, 11), "<RJ-43109> ");
  other.Logout();
  EXPECT_TRUE(GetData2(2, Group, {}, s.Handle, {}).Error.startsWith(QLatin1String("<RJ-43110>")));
}

TEST_F(SearchRunTest, MessageSearchesAnswerAHandleToTheFoundMessagesInIdOrder) {
  struct Case {
    const char* Name;
    int32_t Search;
    QList<QPair<int32_t, QString>> Params;
    int32_t Rows, First;
  };
  const Case cases[] = {
      {"text, no group", 4, {{4, "%ALPHA%"}}, 3, FMessages[1]},
      {"text with a quote", 4, {{4, "%o'brien%"}}, 1, FMessages[1]},
      {"text, in a group", 5, {{4, "%three%"}, {168, G(FOtherGroup)}}, 1, FMessages[2]},
      {"text, in another group", 5, {{4, "%three%"}, {168, G(FGroup)}}, 0, 0},
      {"by id", 6, {{4, "OD-3"}}, 1, FMessages[2]},
      {"by id in its group", 7, {{4, "OD-2"}, {168, G(FGroup)}}, 1, FMessages[0]},
  };
  for (const Case& c : cases) {
    SearchReply s = Exec(c.Search, c.Params);
    ASSERT_EQ(s.Rc, 0) << c.Name << s.Error.toStdString();
    EXPECT_EQ(s.Rows, c.Rows) << c.Name;
    if (c.Rows) {
      const ObjectReply rows = GetData2(2, Message, {}, s.Handle, {MsgKey});
      ASSERT_EQ(rows.Rc, 0) << c.Name << rows.Error.toStdString();
      EXPECT_EQ(rows.Keys.value(0).toInt(), c.First) << c.Name;
    }
  }
  // A parameter the search needs but was not given; a search that does not exist.
  SearchReply missing = Exec(5, {{4, "%a%"}});
  EXPECT_EQ(missing.Rc, 1);
  EXPECT_TRUE(missing.Error.startsWith(QLatin1String("<RJ-43107>"))) << missing.Error.toStdString();
  EXPECT_TRUE(Exec(99999, {}).Error.startsWith(QLatin1String("<RJ-43003>")));
}

TEST_F(SearchRunTest, RefKeyAndPickList) {
  int32_t key = 0;
  QString error;
  ASSERT_EQ(KPL_GetRefKey(Session(), Message, MsgKey, QStringLiteral("OD-2"), 0, key, error), 0) << error.toStdString();
  EXPECT_EQ(key, FMessages[0]);
  EXPECT_EQ(KPL_GetRefKey(Session(), Message, MsgKey, QStringLiteral("NO-SUCH"), 0, key, error), 1);
  EXPECT_TRUE(error.startsWith(QLatin1String("<RJ-43111>"))) << error.toStdString();

  int32_t listValue = 0, entries = 0;
  QVariant keys, descs;
  QStringList values = {G(FGroup)};
  while (values.size() < 10) values << QString();
  ASSERT_EQ(KNX_PDListExpression(Session(), 2, 1, QVariantList{168}, QVariant(values), 0, listValue, entries, keys,
                                 descs, error),
            0)
      << error.toStdString();
  EXPECT_EQ(entries, 2);
  EXPECT_EQ(keys.toList(), (QVariantList{FMessages[1], FMessages[0]}));
  EXPECT_EQ(descs.toStringList(), (QStringList{"OD-1", "OD-2"}));
}

TEST_F(SearchRunTest, ReadByKeyAndByClass) {
  ObjectReply one = GetData2(3, Message, {FMessages[2]}, 0, {MsgText});
  ASSERT_EQ(one.Rc, 0) << one.Error.toStdString();
  EXPECT_EQ(one.Keys, (QVariantList{FMessages[2]}));
  EXPECT_EQ(one.Texts, (QStringList{"Alpha three"}));
  ObjectReply groups = GetData2(7, Group, {}, 0, {GroupName});
  ASSERT_EQ(groups.Rc, 0);
  EXPECT_TRUE(groups.Keys.contains(FGroup) && groups.Keys.contains(FOtherGroup));
  EXPECT_EQ(groups.Objects, groups.Keys.size());
  EXPECT_EQ(groups.Facts, groups.Keys.size());
  EXPECT_TRUE(GetData2(9, Group, {}, 0, {}).Error.startsWith(QLatin1String("<RJ-43103>")));
}

}  // namespace

namespace {

// The object-changing services of the data layer, inside the session's transaction.
class ObjectChangeTest : public SearchRunTest {};

TEST_F(ObjectChangeTest, UpdateCommitsAndAbortDiscards) {
  const int32_t m = FMessages[2];
  int32_t objects = 0, facts = 0;
  QVariant oc, ok, ofc, os, ou, fk, st, iv, tv, dv;
  QString error;
  auto update = [&](const QString& text) {
    return KNX_FactUpdate(Session(), Message, m, MsgText, 0, 0, 0, text, 0, 0, 0, objects, oc, ok, ofc, os, ou, facts,
                          fk, st, iv, tv, dv, error);
  };
  // The set-up's locks go: the object is in update mode only once asked for.
  ASSERT_EQ(KVO_ReleaseObject(Session(), 0, 0, 1, error), 0);
  // Outside a transaction nothing changes.
  EXPECT_EQ(update("x"), 1);
  EXPECT_TRUE(error.startsWith(QLatin1String("<RJ-43104>"))) << error.toStdString();

  for (bool commit : {false, true}) {
    ASSERT_EQ(Tux()->BeginTrans(), 0);
    // Not in update mode yet.
    EXPECT_EQ(update("x"), 1);
    EXPECT_TRUE(error.startsWith(QLatin1String("<RJ-43002>"))) << error.toStdString();
    ASSERT_EQ(KNX_ObjUpdateMulti(Session(), QVariantList{Message}, 1, QVariantList{m}, 0, 0, 0, objects, facts, oc, ok,
                                 ofc, os, ou, fk, iv, tv, dv, st, error),
              0)
        << error.toStdString();
    EXPECT_EQ(ou.toList(), QVariantList{1});
    ASSERT_EQ(update(commit ? "Committed" : "Aborted"), 0) << error.toStdString();
    EXPECT_EQ(objects, 1);
    EXPECT_TRUE(tv.toStringList().contains(commit ? "Committed" : "Aborted"));
    // A validation changes nothing and answers the object as it stands.
    ASSERT_EQ(KNX_FactValidate(Session(), Message, m, MsgText, 0, 0, 0, QString(), 0, 0, 0, objects, oc, ok, ofc, os,
                               ou, facts, fk, st, iv, tv, dv, error),
              0);
    // Terminated with commit: the change waits for the transaction's end.
    ASSERT_EQ(KNX_ObjTerminate(Session(), 1, Message, m, 0, 0, objects, facts, oc, ok, ofc, os, fk, iv, tv, dv, st,
                               error),
              0)
        << error.toStdString();
    EXPECT_EQ(commit ? Tux()->CommitTrans() : Tux()->AbortTrans(), 0);
  }
  EXPECT_EQ(GetData2(3, Message, {m}, 0, {MsgText}).Texts, QStringList{"Committed"});
  // Terminating an object not in update mode, or with a bad class key, is refused.
  EXPECT_EQ(KNX_ObjTerminate(Session(), 0, Message, m, 0, 0, objects, facts, oc, ok, ofc, os, fk, iv, tv, dv, st, error), 1);
  EXPECT_EQ(KNX_ObjTerminate(Session(), 0, 3001, m, 0, 0, objects, facts, oc, ok, ofc, os, fk, iv, tv, dv, st, error), 1);
  EXPECT_TRUE(error.startsWith(QLatin1String("<RJ-43015>"))) << error.toStdString();
}

TEST_F(ObjectChangeTest, CreateAndRemove) {
  int32_t objects = 0, facts = 0;
  QVariant oc, ok, ofc, os, ou, fk, st, iv, tv, dv, flags;
  QString error;
  // Two messages and a group: fact counts 2, 0 and 1.
  QStringList texts = {"OD-9", "Created", "New group"};
  // Read-only access to messages creates none.
  ExecOnDb(Server().DbFile(), "UPDATE access_levels SET level = 1 WHERE code = 'KLS_MES'");
  ASSERT_EQ(Tux()->BeginTrans(), 0);
  EXPECT_EQ(KNX_ObjCreateMulti(Session(), QVariantList{Message}, 1, 0, 0, 0, 1, QVariantList{1}, QVariantList{MsgKey},
                               QVariantList{0}, QVariant(texts), QVariantList{0.0}, 0, objects, facts, oc, ok, ofc, os,
                               ou, fk, iv, tv, dv, st, error),
            1);
  EXPECT_TRUE(error.startsWith(QLatin1String("<RJ-43007>"))) << error.toStdString();
  ASSERT_EQ(Tux()->AbortTrans(), 0);
  ExecOnDb(Server().DbFile(), "UPDATE access_levels SET level = 2 WHERE code = 'KLS_MES'");
  ASSERT_EQ(Tux()->BeginTrans(), 0);
  ASSERT_EQ(KNX_ObjCreateMulti(Session(), QVariantList{Message, Message, Group}, 3, 0, 0, 0, 3, QVariantList{2, 0, 1},
                               QVariantList{MsgKey, MsgText, GroupName}, QVariantList{0, 0, 0}, QVariant(texts),
                               QVariantList{0.0, 0.0, 0.0}, 0, objects, facts, oc, ok, ofc, os, ou, fk, iv, tv, dv, st,
                               error),
            0)
      << error.toStdString();
  ASSERT_EQ(objects, 3);
  EXPECT_EQ(oc.toList(), (QVariantList{Message, Message, Group}));
  const int32_t created = ok.toList()[0].toInt();
  EXPECT_GT(created, 0);
  EXPECT_EQ(ou.toList(), (QVariantList{1, 1, 1}));  // in update mode for this session
  // The second object has no facts: the third's follow the first's.
  EXPECT_EQ(ofc.toList(), (QVariantList{2, 0, 1}));
  EXPECT_EQ(fk.toList(), (QVariantList{MsgText, MsgKey, GroupName}));
  EXPECT_EQ(facts, 3);

  // Removing needs the stamp the object was read with.
  const double stamp = os.toList()[0].toDouble();
  EXPECT_EQ(KNX_ObjRemove(Session(), Message, created, 0, 0, 0, stamp - 1, 0, objects, facts, oc, ok, ofc, os, ou, fk,
                          iv, tv, dv, st, flags, error),
            1);
  EXPECT_TRUE(error.startsWith(QLatin1String("<RJ-43106>"))) << error.toStdString();
  ASSERT_EQ(KNX_ObjRemove(Session(), Message, created, 0, 0, 0, stamp, 0, objects, facts, oc, ok, ofc, os, ou, fk, iv,
                          tv, dv, st, flags, error),
            0)
      << error.toStdString();
  EXPECT_EQ(flags.toList(), QVariantList{1});
  ASSERT_EQ(Tux()->CommitTrans(), 0);
  EXPECT_EQ(GetData2(3, Message, {created}, 0, {MsgKey}).Objects, 0);
}

TEST_F(ObjectChangeTest, MenusBuildAndSubsets) {
  int32_t entries = 0;
  QVariant subs, values, captions;
  QString error;
  ASSERT_EQ(KNX_GetStructVal(Session(), 1, QString(), entries, subs, values, captions, error), 0);
  EXPECT_EQ(entries, 3);
  EXPECT_EQ(subs.toList(), (QVariantList{2, 3, 0}));
  ASSERT_EQ(KNX_GetStructVal(Session(), 77, QStringLiteral("x"), entries, subs, values, captions, error), 0);
  EXPECT_EQ(entries, 0);

  // The storage build has nothing to do, and says so in the session's trace.
  EXPECT_EQ(KNX_BuildDB_EX(Session(), 4, 0, MsgText, 0, 0, error), 0) << error.toStdString();

  int32_t masters = 0, total = 0;
  QVariant mkeys, counts, refs;
  EXPECT_EQ(KNX_ObjGetRefSubset(0, 0, Message, 1, QVariantList{FGroup}, MsgText, 0, masters, mkeys, counts, total, refs,
                                error),
            1);
  EXPECT_TRUE(error.startsWith(QLatin1String("<RJ-43105>"))) << error.toStdString();
}

}  // namespace

namespace {

TEST_F(FactBasedTest, ReferenceSubsetsAreTheObjectsThatNameTheirOwner) {
  constexpr int16_t Profile = 171, AuditGroup = 172;
  constexpr int32_t ProfileName = 48519, GroupNameFact = 1372, GroupProfile = 1315, ProfileGroups = 1236;
  const int32_t p = Lock(Profile, 0), q = Lock(Profile, 0);
  const int32_t g1 = Lock(AuditGroup, 0), g2 = Lock(AuditGroup, 0), g3 = Lock(AuditGroup, 0);
  CommitResult r = RunCommit([&](QString& e) {
    return DefineBatch({{Profile, p, {Text(ProfileName, "P")}},
                        {Profile, q, {Text(ProfileName, "Q")}},
                        {AuditGroup, g1, {Text(GroupNameFact, "G1"), Int(GroupProfile, p)}},
                        {AuditGroup, g2, {Text(GroupNameFact, "G2"), Int(GroupProfile, p)}},
                        {AuditGroup, g3, {Text(GroupNameFact, "G3"), Int(GroupProfile, q)}}},
                       Today(), e);
  });
  ASSERT_TRUE(r.Committed) << r.DefineError.toStdString() << r.EndError.toStdString();

  int32_t count = -1, v11 = 0;
  QVariant classes, keys, rowCounts, stamps, factKeys, ints, texts, decs, nulls;
  QString error;
  ASSERT_EQ(KVO_GetFactBased(Session(), 3, AuditGroup, p, 0, ProfileGroups, 1, QVariantList{GroupNameFact}, Today(),
                             count, v11, classes, keys, rowCounts, stamps, factKeys, ints, texts, decs, nulls, error),
            0)
      << error.toStdString();
  EXPECT_EQ(keys.toList(), (QVariantList{g1, g2}));
  EXPECT_EQ(texts.toStringList(), (QStringList{"G1", "G2"}));

  int32_t masters = 0, total = 0;
  QVariant mkeys, counts, refs;
  ASSERT_EQ(KNX_ObjGetRefSubset(0, 0, AuditGroup, 3, QVariantList{p, q, 999999}, ProfileGroups, 0, masters, mkeys,
                                counts, total, refs, error),
            0)
      << error.toStdString();
  EXPECT_EQ(mkeys.toList(), (QVariantList{p, q}));
  EXPECT_EQ(counts.toList(), (QVariantList{2, 1}));
  EXPECT_EQ(total, 3);
  EXPECT_EQ(refs.toList(), (QVariantList{g1, g2, g3}));
}

TEST_F(FactBasedTest, PasswordFactsAreKeptAsHashesAndNeverSentBack) {
  constexpr int16_t User = 56;
  constexpr int32_t UserName = 1056, UserPassword = 1704;
  const int32_t u = Lock(User, 0);
  CommitResult r = RunCommit([&](QString& e) {
    return DefineBatch({{User, u, {Text(UserName, "clerk"), Text(UserPassword, "s3cret-Value")}}}, Today(), e);
  });
  ASSERT_TRUE(r.Committed) << r.DefineError.toStdString() << r.EndError.toStdString();
  auto stored = [&] {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(QFile::encodeName(Server().DbFile()).constData(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 5000);
    QStringList out;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM object_values WHERE attr = 1704 UNION ALL "
                           "SELECT value FROM child_values WHERE attr = 1704", -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW)
      out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
  };
  QStringList before = stored();
  ASSERT_FALSE(before.isEmpty());
  for (const QString& v : before) EXPECT_FALSE(v.contains("s3cret")) << v.toStdString();

  int32_t count = -1, v11 = 0;
  QVariant classes, keys, rowCounts, stamps, factKeys, ints, texts, decs, nulls;
  QString error;
  ASSERT_EQ(KVO_GetFactBased(Session(), 1, User, u, 0, 0, 1, QVariantList{UserPassword}, Today(), count, v11, classes,
                             keys, rowCounts, stamps, factKeys, ints, texts, decs, nulls, error),
            0);
  EXPECT_EQ(nulls.toList(), QVariantList{0x0100});  // the null bit
  EXPECT_EQ(texts.toStringList(), QStringList{QString()});

  // Sent back as the null it read, the password keeps its hash.
  r = RunCommit([&](QString& e) {
    return DefineBatch({{User, u, {Text(UserName, "clerk2"), Null(UserPassword)}}}, Today(), e);
  });
  ASSERT_TRUE(r.Committed) << r.DefineError.toStdString();
  EXPECT_EQ(stored(), before);
}

// A define stamps an object's last-modified-user fact (the class's attribute 10050) with the user who
// saved it, whatever the client sent: a client that leaves the fact out must not keep the user stored
// before, nor one that sends back the user it read. One stored object of each fact-based class that has
// such a fact, saved by a second administrator and then by the first.
TEST_F(FactBasedTest, ADefineStampsTheUserWhoSavedIt) {
  const struct {
    int16_t ClassKey;
    int32_t Key, LastModUser;
  } kinds[] = {
      {56, 2, 1018},    {64, 101, 1050}, {65, 101, 1054}, {66, 101, 1058}, {67, 201, 1062}, {122, 1, 1086},
      {149, 101, 1150}, {164, 102, 1325}, {70, 1, 1074},  {153, 101, 1162}, {171, 1, 1231},
  };
  WireSession editor;
  ASSERT_NO_FATAL_FAILURE(LoginSecond(editor));
  ASSERT_NE(editor.OperatorId, 1);
  using W = WireSession;
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.ClassKey);
    std::string error;
    const auto stored = [&] {
      std::vector<nqw::wire::Value> out;
      const auto in = W::Inputs("KVO_GetFactBased", {{1, W::Int(editor.SessionId)}, {2, W::Int(1)},
                                                     {3, W::Int(k.ClassKey)}, {4, W::Int(k.Key)}, {7, W::Int(1)},
                                                     {8, W::Ints({k.LastModUser})}});
      return editor.Call("KVO_GetFactBased", in, &out, &error) == 0 && out.at(7).Size() == 1 ? out.at(7).At(0).Int()
                                                                                             : -1;
    };
    // The editor saves the object without sending the fact.
    const std::map<size_t, nqw::wire::Value> given{
        {2, W::Int(1)},    {3, W::Ints({k.ClassKey})}, {4, W::Ints({k.Key})}, {5, W::Ints({0})}, {6, W::Int(0)},
        {7, W::Ints({0})}, {8, W::Ints({})},           {9, W::Ints({})},      {10, W::Ints({})}, {11, W::Texts({})},
        {12, W::Reals({})}};
    ASSERT_TRUE(editor.CommitDefine(k.ClassKey, k.Key, "KVO_DefineFBEx", given, &error)) << error;
    ASSERT_EQ(editor.Call("KVO_ReleaseObject",
                          {W::Int(editor.SessionId), W::Int(k.ClassKey), W::Int(k.Key), W::Int(0)}, nullptr, &error),
              0)
        << error;
    EXPECT_EQ(stored(), editor.OperatorId) << "not sent";
    // The administrator saves it sending the user he read, the editor.
    ASSERT_EQ(Lock(k.ClassKey, k.Key), k.Key);
    const CommitResult r = RunCommit([&](QString& e) {
      return DefineBatch({{k.ClassKey, k.Key, {Int(k.LastModUser, editor.OperatorId)}}}, Today(), e);
    });
    ASSERT_TRUE(r.Committed) << r.DefineError.toStdString() << r.EndError.toStdString();
    EXPECT_EQ(stored(), 1) << "sent as read";
  }
  editor.Logout();
}

}  // namespace
