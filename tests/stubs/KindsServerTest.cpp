// The configuration, calendar, action hierarchy, external service, user
// prompt, merge template and cross-validation services against the real
// server: each kind defined in one session inside an administrative
// transaction, committed, and read back in a new session through every read
// variant; the action hierarchy's two lock forms; the value table operations.
#include "src/stubs/KindsStubs.h"
#include "stubs/CoreTestSupport.h"

namespace {

constexpr double NoDate = 10000000.0;

QVariantList L(const QVariant& v) { return v.toList(); }
template <typename... Ts>
QVariantList Vals(Ts... vs) {
  return {QVariant(vs)...};
}
QVariantList Texts(std::initializer_list<const char*> texts) {
  QVariantList out;
  for (const char* t : texts) out.append(QString::fromUtf8(t));
  return out;
}
// A text array element the server left empty reads as empty.
QString TextAt(const QVariant& v, qsizetype i) {
  QString t = L(v).value(i).toString();
  return t == QLatin1String("RES_NULL") ? QString() : t;
}
qsizetype IndexOf(const QVariant& keys, int32_t key) { return L(keys).indexOf(QVariant(key)); }

class KindsTest : public CoreTest {
 protected:
  // A new session of the same user: what the commit stored, read by another.
  static void NewSession() {
    const int32_t old = Session();
    QvgNQW()->nqwDisconnect();
    ASSERT_EQ(Connect(CorvexServer::AdminUser(), Server().AdminPassword()), 1) << QvgNQW()->nqwErrmsg();
    ASSERT_NE(Session(), old);
  }
  static std::string Why(const CommitResult& r) {
    return (r.DefineError + QStringLiteral(" / ") + r.EndError).toStdString();
  }
};

// --- Configurations ---------------------------------------------------------

struct ConfigRead {
  QString Name, DisplayName, Description, Categories, Version, Error;
  TDateTime LastUpdate = 0, Obsolete = 0, LastModified = 0;
  int32_t Items = -1, LastModUser = 0, Unread4 = 0;
  QVariant Keys, Names, Values, Types, Descriptions, Ranges, Restart, Refresh, ItemUsers, ItemDates, ItemCategories,
      ItemVersions;
};

ConfigRead ReadConfig(int variant, int32_t key, int* rc) {
  ConfigRead r;
  QVariant u14, u15, u16, u18, u19;
  const int32_t s = QvgNQW()->nqwOperatorGetSessionId();
  if (variant == 0)
    *rc = KVO_GetFullConfiguration(s, key, r.Name, r.DisplayName, r.Description, r.LastUpdate, r.Obsolete, r.Items,
                                   r.Keys, r.Names, r.Values, r.Types, r.Descriptions, u14, u15, u16, r.Ranges, u18,
                                   u19, r.Error);
  else if (variant == 1)
    *rc = KVO_ExGetFullConfiguration(s, key, r.Name, r.DisplayName, r.Description, r.LastUpdate, r.Obsolete,
                                     r.Items, r.Keys, r.Names, r.Values, r.Types, r.Descriptions, u14, u15, u16,
                                     r.Ranges, u18, u19, r.Error, r.Restart, r.Refresh);
  else
    *rc = KVO_GetFullConfigEx2(s, key, QString(), r.Unread4, r.Name, r.DisplayName, r.Description, r.LastUpdate,
                               r.Obsolete, r.Items, r.Keys, r.Names, r.Values, r.Types, r.Descriptions, u14, u15,
                               u16, r.Ranges, u18, u19, r.Restart, r.Refresh, r.LastModUser, r.LastModified,
                               r.Categories, r.Version, r.ItemUsers, r.ItemDates, r.ItemCategories, r.ItemVersions,
                               r.Error);
  return r;
}

TEST_F(KindsTest, ConfigurationsWithTheirItemsReadBackThroughEveryVariant) {
  const int32_t a = Lock(3, 0), b = Lock(3, 0), c = Lock(3, 0);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, a);
  ASSERT_GT(c, b);
  CommitResult r = RunCommit([&](QString& e) {
    // a with a row limit sent with blanks and a date-time as the server's own
    // text (decimal comma); b obsolete without items.
    int rc = KVO_DefineConfigurationEx(
        Session(), 2, Col(a, b), TextCol({"Limits", "Empty"}), TextCol({"Row limits", "Nothing"}),
        TextCol({"Search limits", ""}), Col(0, 1), Col(2, 0), 2, Col(1, 5), TextCol({" 250 ", "45292,75"}),
        Col(77, 77), Col(1.0, 1.0), TextCol({"Search", ""}), TextCol({"7.1", ""}), Col(3, 4), Col(45000.5, 45001.5),
        TextCol({"Cat A", "Cat B"}), TextCol({"v1", "v2"}), e);
    if (rc) return rc;
    return KVO_DefineConfiguration(Session(), 1, Col(c), TextCol({"Old"}), TextCol({"Old form"}),
                                   TextCol({"Older define"}), Col(0), Col(1), 1, Col(3), TextCol({"1"}), e);
  });
  ASSERT_TRUE(r.Committed) << Why(r);
  NewSession();

  int32_t n = 0;
  QVariant keys, names, displayNames, obsolete;
  QString error;
  ASSERT_EQ(KVO_GetConfigurationNames(Session(), n, keys, names, displayNames, obsolete, error), 0);
  const qsizetype ia = IndexOf(keys, a), ib = IndexOf(keys, b);
  ASSERT_GE(ia, 0);
  ASSERT_GE(ib, 0);
  EXPECT_EQ(L(names)[ia], QStringLiteral("Limits"));
  EXPECT_EQ(L(displayNames)[ib], QStringLiteral("Nothing"));
  EXPECT_EQ(L(obsolete)[ia].toDouble(), NoDate);
  EXPECT_LT(L(obsolete)[ib].toDouble(), NoDate);

  for (int variant = 0; variant < 3; ++variant) {
    SCOPED_TRACE(variant);
    int rc = -1;
    ConfigRead x = ReadConfig(variant, a, &rc);
    ASSERT_EQ(rc, 0) << x.Error.toStdString();
    EXPECT_EQ(x.DisplayName, QStringLiteral("Row limits"));
    EXPECT_EQ(x.Description, QStringLiteral("Search limits"));
    EXPECT_GT(x.LastUpdate, 40000);
    EXPECT_EQ(x.Obsolete, NoDate);
    EXPECT_EQ(x.Items, 2);
    EXPECT_EQ(L(x.Keys), Vals(1, 5));
    EXPECT_EQ(L(x.Names), Texts({"DefaultRowLimit", "LicenceExpiry"}));
    EXPECT_EQ(L(x.Values), Texts({" 250 ", "45292,75"}));  // exactly as sent
    EXPECT_EQ(L(x.Types), Vals(2, 9));
    EXPECT_EQ(TextAt(x.Ranges, 0), QStringLiteral("1-100000"));
    EXPECT_EQ(TextAt(x.Ranges, 1), QString());
    if (variant > 0) {
      EXPECT_EQ(L(x.Restart), Vals(0, 1));
      EXPECT_EQ(L(x.Refresh), Vals(1, 0));
    }
    if (variant == 2) {
      EXPECT_EQ(x.LastModUser, Op());  // the server's own record, not what was sent
      EXPECT_GT(x.LastModified, 40000);
      EXPECT_EQ(x.Categories, QStringLiteral("Search"));
      EXPECT_EQ(x.Version, QStringLiteral("7.1"));
      EXPECT_EQ(L(x.ItemUsers), Vals(3, 4));
      EXPECT_EQ(L(x.ItemDates), Vals(45000.5, 45001.5));
      EXPECT_EQ(L(x.ItemCategories), Texts({"Cat A", "Cat B"}));
      EXPECT_EQ(L(x.ItemVersions), Texts({"v1", "v2"}));
    }
    ConfigRead y = ReadConfig(variant, b, &rc);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(y.Items, 0);
    EXPECT_LT(y.Obsolete, NoDate);
    ConfigRead z = ReadConfig(variant, c, &rc);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(L(z.Keys), Vals(3));
    EXPECT_EQ(L(z.Values), Texts({"1"}));
    if (variant == 2) {
      EXPECT_EQ(z.LastModUser, Op());
    }
  }
}

TEST_F(KindsTest, AConfigurationDefineThatDoesNotAgreeChangesNothing) {
  const struct {
    QVariant Counts;
    int32_t Total;
    QVariant Items;
    const char* Error;
  } cases[] = {
      {Col(2), 2, Col(1, 99), "<RJ-43201>  The configuration item 99 does not exist."},
      {Col(2), 3, Col(1, 2, 3), "<RJ-43010>  The rows sent to KVO_DefineConfiguration do not agree"},
      {Col(2), 2, Col(2, 2), "<RJ-43010>  The rows sent to KVO_DefineConfiguration do not agree"},
  };
  ASSERT_EQ(Lock(3, 1), 1);
  for (const auto& t : cases) {
    CommitResult r = RunCommit([&](QString& e) {
      return KVO_DefineConfiguration(Session(), 1, Col(1), TextCol({"System"}), TextCol({"x"}), TextCol({"x"}),
                                     Col(0), t.Counts, t.Total, t.Items, TextCol({"1", "2", "3"}), e);
    });
    EXPECT_FALSE(r.Committed);
    EXPECT_TRUE(r.DefineError.startsWith(QString::fromUtf8(t.Error))) << r.DefineError.toStdString();
  }
  int rc = -1;
  ConfigRead x = ReadConfig(0, 1, &rc);
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(x.DisplayName, QStringLiteral("System settings"));
  EXPECT_EQ(x.Items, 5);

  // The second form carries its error text as No. 20.
  x = ReadConfig(1, 4040, &rc);
  EXPECT_EQ(rc, 1);
  EXPECT_EQ(x.Error, QStringLiteral("<RJ-43003>  The object 4040 of class 3 does not exist."));
}

// --- The action hierarchy and its two lock forms ----------------------------

int32_t Composite(int32_t parent, int32_t action) { return (parent - 1) * 46340 + action; }

int LockEx(int32_t parent, int32_t action, int32_t* key = nullptr, QString* error = nullptr) {
  TDateTime o = -1, c = -1;
  int32_t locked = 0, x7, x8, x9, x10;
  QString err;
  int rc = KVO_LockObjEx(28, parent, action, o, c, locked, x7, x8, x9, x10, err);
  if (key) *key = locked;
  if (error) *error = err;
  return rc;
}

TEST_F(KindsTest, ActionHierarchyEntriesLockedEitherWayAreDefinedAndReadBack) {
  int32_t key = 0;
  QString error;
  ASSERT_EQ(LockEx(501, 7, &key, &error), 0) << error.toStdString();
  EXPECT_EQ(key, Composite(501, 7));
  ASSERT_EQ(Lock(28, Composite(501, 8), &error), Composite(501, 8)) << error.toStdString();  // the older form
  CommitResult r = RunCommit([&](QString& e) {
    return KVO_DefineActionHierarchy(Session(), 2, Col(501, 501), Col(7, 8), Col(6, 7), Col(0.5, 1.25), Col(1, 2),
                                     Col(62001, int32_t(0x80000000)), Col(1, 1), Col(0, 1), e);
  });
  ASSERT_TRUE(r.Committed) << Why(r);
  NewSession();

  int32_t n = 0;
  QVariant parents, actions, precedents, obsolete;
  ASSERT_EQ(KVO_GetActionHierarNames(Session(), n, parents, actions, precedents, obsolete, error), 0);
  const struct {
    int32_t Action, Precedent;
    double Duration;
    int32_t User, Group;
    bool Obsolete;
  } rows[] = {{7, 6, 0.5, 1, 62001, false}, {8, 7, 1.25, 2, int32_t(0x80000000), true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Action);
    qsizetype i = -1;
    for (qsizetype k = 0; k < n; ++k)
      if (L(parents)[k].toInt() == 501 && L(actions)[k].toInt() == row.Action) i = k;
    ASSERT_GE(i, 0);
    EXPECT_EQ(L(precedents)[i].toInt(), row.Precedent);
    EXPECT_EQ(L(obsolete)[i].toDouble() < NoDate, row.Obsolete);

    int32_t precedent = 0, user = 0, group = 0, calendar = 0;
    double duration = 0;
    TDateTime updated = 0, obs = 0;
    ASSERT_EQ(KVO_GetFullActionHierar(Session(), 501, row.Action, precedent, duration, user, group, calendar, updated,
                                      obs, error),
              0)
        << error.toStdString();
    EXPECT_EQ(precedent, row.Precedent);
    EXPECT_EQ(duration, row.Duration);
    EXPECT_EQ(user, row.User);
    EXPECT_EQ(group, row.Group);
    EXPECT_EQ(calendar, 1);
    EXPECT_GT(updated, 40000);
    EXPECT_EQ(obs < NoDate, row.Obsolete);
  }
  // The stored entry answers its stamp to either lock form.
  TDateTime o = 0, c = 0;
  int32_t locked = 0, x7, x8, x9;
  ASSERT_EQ(KVO_LockObject(Op(), 28, Composite(501, 7), o, c, locked, x7, x8, x9, error), 0);
  EXPECT_GT(o, 40000);
}

TEST_F(KindsTest, BothLockFormsNameOneLockAcrossSessions) {
  WireSession other;
  LoginSecond(other);
  auto otherLock = [&](int32_t key) {
    return other.Call("KVO_LockObject", {WireSession::Int(other.OperatorId), WireSession::Int(28), WireSession::Int(key)},
                      nullptr);
  };
  auto otherLockEx = [&](int32_t parent, int32_t action) {
    return other.Call("KVO_LockObjEx", {WireSession::Int(28), WireSession::Int(parent), WireSession::Int(action)},
                      nullptr);
  };
  QString error;
  // Newer form here, older and newer there: refused.
  ASSERT_EQ(LockEx(600, 3), 0);
  EXPECT_EQ(otherLock(Composite(600, 3)), 1);
  EXPECT_EQ(other.ErrorText(), QStringLiteral("<RJ-43001>  The object %1 of class 28 is locked by admin.")
                                   .arg(Composite(600, 3))
                                   .toStdString());
  EXPECT_EQ(otherLockEx(600, 3), 1);
  // Older form there, both forms here: refused; a neighbouring pair is free.
  ASSERT_EQ(otherLock(Composite(600, 4)), 0) << other.ErrorText();
  EXPECT_NE(LockEx(600, 4, nullptr, &error), 0);
  EXPECT_TRUE(error.endsWith(QStringLiteral("is locked by editor."))) << error.toStdString();
  EXPECT_EQ(Lock(28, Composite(600, 4)), 0);
  EXPECT_EQ(LockEx(600, 5), 0);
  // Released there, it is ours.
  ASSERT_EQ(other.Call("KVO_ReleaseObject", {WireSession::Int(other.SessionId), WireSession::Int(28),
                                             WireSession::Int(Composite(600, 4)), WireSession::Int(0)},
                       nullptr),
            0);
  EXPECT_EQ(LockEx(600, 4), 0);
  EXPECT_EQ(otherLockEx(600, 4), 1);
  other.Logout();

  // Pairs without a composite key of their own are refused.
  for (auto [parent, action] : {std::pair{1, 46341}, std::pair{0, 5}, std::pair{5, 0}, std::pair{46343, 1}}) {
    EXPECT_EQ(LockEx(parent, action, nullptr, &error), 1);
    EXPECT_EQ(error, QStringLiteral("<RJ-43200>  The parent %1 and action %2 do not name an action hierarchy entry.")
                         .arg(parent)
                         .arg(action));
  }
}

}  // namespace
