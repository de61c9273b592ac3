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
  EXPECT_EQ(x.Items, 14);  // item 44 included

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
    // Rows without an action key are not sent; the call still comes.
    int rc = KVO_DefineActionHierarchy(Session(), 0, QVariantList{}, QVariantList{}, QVariantList{}, QVariantList{},
                                       QVariantList{}, QVariantList{}, QVariantList{}, QVariantList{}, e);
    if (rc) return rc;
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
    return other.Call("KVO_LockObject",
                      {WireSession::Int(other.OperatorId), WireSession::Int(28), WireSession::Int(key)},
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

  // A pair locked by neither form cannot be defined.
  CommitResult r = RunCommit([&](QString& e) {
    return KVO_DefineActionHierarchy(Session(), 1, Col(600), Col(6), Col(0), Col(0.0), Col(1), Col(1), Col(1), Col(0),
                                     e);
  });
  EXPECT_FALSE(r.Committed);
  EXPECT_EQ(r.DefineError,
            QStringLiteral("<RJ-43002>  The object %1 of class 28 is not locked by this session.")
                .arg(Composite(600, 6)));

  // Pairs without a composite key of their own are refused.
  for (auto [parent, action] : {std::pair{1, 46341}, std::pair{0, 5}, std::pair{5, 0}, std::pair{46343, 1}}) {
    EXPECT_EQ(LockEx(parent, action, nullptr, &error), 1);
    EXPECT_EQ(error, QStringLiteral("<RJ-43200>  The parent %1 and action %2 do not name an action hierarchy entry.")
                         .arg(parent)
                         .arg(action));
  }
}

// --- Calendars --------------------------------------------------------------

struct CalendarRead {
  QString Name, DisplayName, Description, Text90007, Categories, Version, Error;
  int32_t Int90003 = 0, Periods = -1, LastModUser = 0, Unread4 = 0;
  TDateTime LastUpdate = 0, Obsolete = 0, LastModified = 0;
  QVariant Categories9, Starts, Finishes, Descriptions;
};

CalendarRead ReadCalendar(bool ex, int32_t key, int* rc) {
  CalendarRead r;
  const int32_t s = QvgNQW()->nqwOperatorGetSessionId();
  if (ex)
    *rc = KVO_GetFullCalendarEx(s, key, QString(), r.Unread4, r.Name, r.DisplayName, r.Int90003, r.Description,
                                r.LastUpdate, r.Obsolete, r.Text90007, r.Periods, r.Categories9, r.Starts, r.Finishes,
                                r.Descriptions, r.LastModUser, r.LastModified, r.Categories, r.Version, r.Error);
  else
    *rc = KVO_GetFullCalendar(s, key, r.Name, r.DisplayName, r.Int90003, r.Description, r.LastUpdate, r.Obsolete,
                              r.Text90007, r.Periods, r.Categories9, r.Starts, r.Finishes, r.Descriptions, r.Error);
  return r;
}

TEST_F(KindsTest, CalendarsWithTheirPeriodsReadBackThroughBothVariants) {
  const int32_t a = Lock(9, 0), b = Lock(9, 0), c = Lock(9, 0);
  ASSERT_GT(a, 0);
  CommitResult r = RunCommit([&](QString& e) {
    // a: a roster day, a holiday (8) and an overtime evening (9); b: none.
    int rc = KVO_DefineCalendarEx(Session(), 2, Col(a, b), TextCol({"Shop", "Empty"}), TextCol({"Shop week", "None"}),
                                  Col(4, 0), TextCol({"Opening hours", ""}), TextCol({"t90007", ""}), Col(0, 0),
                                  Col(3, 0), 3, Col(1, 8, 9), Col(46000.375, 46010.0, 46003.75),
                                  Col(46000.75, 46011.0, 46003.875), TextCol({"Monday", "Holiday", "Stock take"}),
                                  Col(99, 99), Col(1.0, 1.0), TextCol({"Retail", ""}), TextCol({"2", ""}), e);
    if (rc) return rc;
    return KVO_DefineCalendar(Session(), 1, Col(c), TextCol({"Old"}), TextCol({"Old form"}), Col(1),
                              TextCol({"d"}), TextCol({""}), Col(1), Col(1), 1, Col(2), Col(46001.0), Col(46001.5),
                              TextCol({"Tuesday"}), e);
  });
  ASSERT_TRUE(r.Committed) << Why(r);
  NewSession();

  int32_t n = 0;
  QVariant keys, names, displayNames, obsolete;
  QString error;
  ASSERT_EQ(KVO_GetCalendarNames(Session(), n, keys, names, displayNames, obsolete, error), 0);
  ASSERT_GE(IndexOf(keys, c), 0);
  EXPECT_EQ(L(names)[IndexOf(keys, a)], QStringLiteral("Shop"));
  EXPECT_LT(L(obsolete)[IndexOf(keys, c)].toDouble(), NoDate);

  for (bool ex : {false, true}) {
    SCOPED_TRACE(ex);
    int rc = -1;
    CalendarRead x = ReadCalendar(ex, a, &rc);
    ASSERT_EQ(rc, 0) << x.Error.toStdString();
    EXPECT_EQ(x.Name, QStringLiteral("Shop"));
    EXPECT_EQ(x.DisplayName, QStringLiteral("Shop week"));
    EXPECT_EQ(x.Int90003, 4);
    EXPECT_EQ(x.Description, QStringLiteral("Opening hours"));
    EXPECT_EQ(x.Text90007, QStringLiteral("t90007"));
    EXPECT_EQ(x.Obsolete, NoDate);
    EXPECT_EQ(x.Periods, 3);
    EXPECT_EQ(L(x.Categories9), Vals(1, 8, 9));
    EXPECT_EQ(L(x.Starts), Vals(46000.375, 46010.0, 46003.75));
    EXPECT_EQ(L(x.Finishes), Vals(46000.75, 46011.0, 46003.875));
    EXPECT_EQ(L(x.Descriptions), Texts({"Monday", "Holiday", "Stock take"}));
    if (ex) {
      EXPECT_EQ(x.LastModUser, Op());
      EXPECT_EQ(x.Categories, QStringLiteral("Retail"));
      EXPECT_EQ(x.Version, QStringLiteral("2"));
    }
    EXPECT_EQ(ReadCalendar(ex, b, &rc).Periods, 0);
    CalendarRead z = ReadCalendar(ex, c, &rc);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(L(z.Categories9), Vals(2));
    EXPECT_EQ(L(z.Descriptions), Texts({"Tuesday"}));
    EXPECT_LT(z.Obsolete, NoDate);
  }
}

// --- External services ------------------------------------------------------

struct Field {
  int32_t Direction;
  const char* Name;
  QList<int32_t> BinRefs;
};

// Defines external services, each with its fields and their BinRef keys.
int DefineServices(const QList<int32_t>& keys, const QList<QList<Field>>& fields, QString& e,
                   int32_t binRefTotal = -1) {
  QVariantList counts, seq, dir, storage, fact, prompt, type, width, lookup, depth, binCounts, binRefs, k, ints, reals,
      obsolete;
  QStringList names, structNames, values, texts;
  for (qsizetype row = 0; row < keys.size(); ++row) {
    k.append(keys[row]);
    ints.append(3);
    reals.append(30.5);
    obsolete.append(0);
    texts.append(QStringLiteral("svc%1").arg(keys[row]));
    counts.append(fields[row].size());
    for (qsizetype f = 0; f < fields[row].size(); ++f) {
      const Field& fd = fields[row][f];
      seq.append(int32_t(f + 1));
      dir.append(fd.Direction);
      storage.append(0);
      fact.append(10001);
      prompt.append(0);
      type.append(3);
      width.append(20 + int32_t(f));
      lookup.append(0);
      depth.append(0);
      binCounts.append(fd.BinRefs.size());
      for (int32_t ref : fd.BinRefs) binRefs.append(ref);
      names.append(QString::fromUtf8(fd.Name));
      structNames.append(QString::fromUtf8(fd.Name).toLower());
      values.append(QString());
    }
  }
  // A total above the counts' sum travels with as many keys as it names.
  while (binRefTotal > binRefs.size()) binRefs.append(0);
  const QVariant t = TextCol(texts);
  return KVO_DefineExtServ(QvgNQW()->nqwOperatorGetSessionId(), int32_t(keys.size()), k, t, t, t, t, t, ints,
                           TextCol({}), ints, ints, ints, reals, ints, ints, ints, ints, ints, ints, ints, ints, t, t,
                           int32_t(seq.size()), counts, seq, dir, storage, fact, prompt, TextCol(structNames), type,
                           TextCol(names), width, TextCol(values), lookup, depth, binCounts,
                           int32_t(binRefs.size()), binRefs, obsolete, e);
}

struct ServiceRead {
  QString Name, Error;
  int32_t Fields = -1, BinRefTotal = -1;
  double Timeout = 0;
  QVariant Sequences, Directions, Names, BinCounts, BinRefs;
};

ServiceRead ReadService(int32_t key, int* rc) {
  ServiceRead r;
  QString s, ignoredText;
  int32_t i = 0;
  TDateTime d = 0;
  QVariant v;
  *rc = KVO_GetFullExtServ(QvgNQW()->nqwOperatorGetSessionId(), key, r.Name, s, s, s, s, i, s, i, i, i, r.Timeout, i,
                           i, i, i, i, i, i, i, s, d, d, s, r.Fields, r.Sequences, r.Directions, v, v, v, v, v,
                           r.Names, v, v, v, v, r.BinCounts, r.BinRefTotal, r.BinRefs, r.Error);
  return r;
}

TEST_F(KindsTest, ExternalServicesKeepTheirFieldsAndBinRefKeysAtBothLevels) {
  const int32_t a = Lock(30, 0), b = Lock(30, 0);
  ASSERT_GT(a, 0);
  CommitResult r = RunCommit([&](QString& e) {
    return DefineServices({a, b}, {{{1, "In", {7}}, {2, "Out", {}}, {1, "Both", {8, 9}}}, {{1, "Only", {10, 11}}}},
                          e);
  });
  ASSERT_TRUE(r.Committed) << Why(r);
  NewSession();

  int32_t n = 0;
  QVariant keys, v;
  QString error;
  ASSERT_EQ(KVO_GetExtServNames(Session(), n, keys, v, v, v, v, v, v, v, v, error), 0);
  EXPECT_GE(IndexOf(keys, a), 0);
  EXPECT_GE(IndexOf(keys, b), 0);

  int rc = -1;
  ServiceRead x = ReadService(a, &rc);
  ASSERT_EQ(rc, 0) << x.Error.toStdString();
  EXPECT_EQ(x.Name, QStringLiteral("svc%1").arg(a));
  EXPECT_EQ(x.Timeout, 30.5);
  EXPECT_EQ(x.Fields, 3);
  EXPECT_EQ(L(x.Sequences), Vals(1, 2, 3));
  EXPECT_EQ(L(x.Directions), Vals(1, 2, 1));
  EXPECT_EQ(L(x.Names), Texts({"In", "Out", "Both"}));
  EXPECT_EQ(L(x.BinCounts), Vals(1, 0, 2));
  EXPECT_EQ(x.BinRefTotal, 3);
  EXPECT_EQ(L(x.BinRefs), Vals(7, 8, 9));
  ServiceRead y = ReadService(b, &rc);
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(L(y.BinCounts), Vals(2));
  EXPECT_EQ(L(y.BinRefs), Vals(10, 11));

  // BinRef counts that do not add up to their total change nothing.
  ASSERT_EQ(Lock(30, a), a);
  r = RunCommit([&](QString& e) { return DefineServices({a}, {{{1, "New", {1, 2}}}}, e, 3); });
  EXPECT_FALSE(r.Committed);
  EXPECT_TRUE(r.DefineError.startsWith(QStringLiteral("<RJ-43010>"))) << r.DefineError.toStdString();
  EXPECT_EQ(L(ReadService(a, &rc).BinRefs), Vals(7, 8, 9));
}

// --- User prompts -----------------------------------------------------------

TEST_F(KindsTest, UserPromptsReadBackThroughBothVariants) {
  const int32_t a = Lock(31, 0), b = Lock(31, 0);
  ASSERT_GT(a, 0);
  CommitResult r = RunCommit([&](QString& e) {
    return KVO_DefinePrompt(Session(), 2, Col(a, b), TextCol({"Till", "Gone"}), TextCol({"Till number", "Old"}),
                            Col(2, 0), TextCol({"Which till?", ""}), TextCol({"", "x"}), Col(4, 3), Col(1, 0),
                            Col(8, 1), Col(2, 0), Col(5, 6), TextCol({"Asked once", ""}), TextCol({"t", ""}),
                            Col(0, 1), e);
  });
  ASSERT_TRUE(r.Committed) << Why(r);
  NewSession();

  int32_t n = 0;
  QVariant keys, names, displayNames, obsolete;
  QString error;
  ASSERT_EQ(KVO_GetPromptNames(Session(), n, keys, names, displayNames, obsolete, error), 0);
  ASSERT_GE(IndexOf(keys, b), 0);
  EXPECT_EQ(L(displayNames)[IndexOf(keys, a)], QStringLiteral("Till number"));
  EXPECT_LT(L(obsolete)[IndexOf(keys, b)].toDouble(), NoDate);

  for (bool ex : {false, true}) {
    SCOPED_TRACE(ex);
    QString name, display, entry, def, desc, text, u21, u22;
    int32_t policy = 0, type = 0, mandatory = 0, width = 0, decimals = 0, i13 = 0, u4 = 0, modUser = 0;
    TDateTime updated = 0, obs = 0, modified = 0;
    const int rc = ex ? KVO_GetFullPromptEx(Session(), a, QString(), u4, name, display, policy, entry, def, type,
                                            mandatory, width, decimals, i13, desc, updated, obs, text, modUser,
                                            modified, u21, u22, error)
                      : KVO_GetFullPrompt(Session(), a, name, display, policy, entry, def, type, mandatory, width,
                                          decimals, i13, desc, updated, obs, text, error);
    ASSERT_EQ(rc, 0) << error.toStdString();
    EXPECT_EQ(name, QStringLiteral("Till"));
    EXPECT_EQ(display, QStringLiteral("Till number"));
    EXPECT_EQ(policy, 2);
    EXPECT_EQ(entry, QStringLiteral("Which till?"));
    EXPECT_EQ(def, QString());  // an empty default travels as the null text
    EXPECT_EQ(type, 4);
    EXPECT_EQ(mandatory, 1);
    EXPECT_EQ(width, 8);
    EXPECT_EQ(decimals, 2);
    EXPECT_EQ(i13, 5);
    EXPECT_EQ(desc, QStringLiteral("Asked once"));
    EXPECT_EQ(text, QStringLiteral("t"));
    EXPECT_EQ(obs, NoDate);
    if (ex) {
      EXPECT_EQ(modUser, Op());
      EXPECT_GT(modified, 40000);
    }
  }
}

// --- Merge templates --------------------------------------------------------

TEST_F(KindsTest, MergeTemplatesKeepTheirActionTypesAndFieldsApart) {
  const int32_t a = Lock(10, 0), b = Lock(10, 0);
  ASSERT_GT(a, 0);
  CommitResult r = RunCommit([&](QString& e) {
    return KVO_DefineTemplate(Session(), 2, Col(a, b), TextCol({"Offer", "Blank"}), TextCol({"Offer letter", "B"}),
                              TextCol({"", "d"}), Col(1, 0), TextCol({"offer.doc", ""}), TextCol({"t", ""}), 2,
                              Col(2, 0), Col(5, 6), 3, Col(3, 0), Col(100, 200, 300), Col(0, 0), e);
  });
  ASSERT_TRUE(r.Committed) << Why(r);
  NewSession();

  int32_t n = 0;
  QVariant keys, names, displayNames, ints, obsolete;
  QString error;
  ASSERT_EQ(KVO_GetTemplateNames(Session(), n, keys, names, displayNames, ints, obsolete, error), 0);
  ASSERT_GE(IndexOf(keys, a), 0);
  EXPECT_EQ(L(ints)[IndexOf(keys, a)].toInt(), 1);

  for (bool ex : {false, true}) {
    SCOPED_TRACE(ex);
    for (int32_t key : {a, b}) {
      QString name, display, desc, doc, text, u19, u20;
      int32_t i4 = 0, u4 = 0, actions = -1, fields = -1, modUser = 0;
      TDateTime updated = 0, obs = 0, modified = 0;
      QVariant actionTypes, facts;
      const int rc = ex ? KVO_GetFullTemplateEx(Session(), key, QString(), u4, name, display, desc, i4, doc, updated,
                                                obs, text, actions, actionTypes, fields, facts, modUser, modified, u19,
                                                u20, error)
                        : KVO_GetFullTemplate(Session(), key, name, display, desc, i4, doc, updated, obs, text,
                                              actions, actionTypes, fields, facts, error);
      ASSERT_EQ(rc, 0) << error.toStdString();
      if (key == a) {
        EXPECT_EQ(display, QStringLiteral("Offer letter"));
        EXPECT_EQ(desc, QString());
        EXPECT_EQ(doc, QStringLiteral("offer.doc"));
        EXPECT_EQ(actions, 2);
        EXPECT_EQ(L(actionTypes), Vals(5, 6));
        EXPECT_EQ(fields, 3);
        EXPECT_EQ(L(facts), Vals(100, 200, 300));
        if (ex) {
          EXPECT_EQ(modUser, Op());
        }
      } else {
        EXPECT_EQ(desc, QStringLiteral("d"));
        EXPECT_EQ(actions, 0);
        EXPECT_EQ(fields, 0);
      }
    }
  }
}

// --- Cross-validations ------------------------------------------------------

struct ValueRows {
  QList<int32_t> Keys;
  QList<QStringList> Values;  // per row, its first two columns
};

// One row operation on a validation's value table, as the client sends it.
int SendRows(int32_t key, int32_t op, const ValueRows& rows, QString& e) {
  QVariantList keys, obsolete;
  QStringList col1, col2;
  for (qsizetype i = 0; i < rows.Keys.size(); ++i) {
    keys.append(rows.Keys[i]);
    obsolete.append(op >= 3 ? 1 : 0);
    col1.append(rows.Values.value(i).value(0));
    col2.append(rows.Values.value(i).value(1));
  }
  const QVariant none = TextCol({});
  return KVO_DefineXValidData(QvgNQW()->nqwOperatorGetSessionId(), key, op, int32_t(keys.size()), keys,
                              TextCol(col1), TextCol(col2), none, none, none, obsolete, e);
}

ValueRows ReadRows(int32_t key) {
  int32_t n = -1;
  QVariant keys, c1, c2, c3, c4, c5, u12, u13;
  QString error;
  EXPECT_EQ(KVO_GetXValidData(QvgNQW()->nqwOperatorGetSessionId(), key, QVariant(QStringList(5)), 0, n, keys, c1,
                              c2, c3, c4, c5, u12, u13, error),
            0)
      << error.toStdString();
  ValueRows out;
  for (qsizetype i = 0; i < n; ++i) {
    out.Keys.append(L(keys)[i].toInt());
    out.Values.append({TextAt(c1, i), TextAt(c2, i)});
    EXPECT_EQ(TextAt(c3, i), QString());
  }
  return out;
}

void ExpectRows(const ValueRows& got, const ValueRows& want) {
  EXPECT_EQ(got.Keys, want.Keys);
  EXPECT_EQ(got.Values, want.Values);
}

TEST_F(KindsTest, CrossValidationsWithValueFactsAndTableReadBackThroughEveryVariant) {
  const int32_t a = Lock(22, 0), b = Lock(22, 0);
  ASSERT_GT(a, 0);
  CommitResult r = RunCommit([&](QString& e) {
    // The client sends the value rows of a new validation before its define.
    int rc = SendRows(a, 1, {{0, 0, 0}, {{"GB", "GBP"}, {"FR", "EUR"}, {"US", "USD"}}}, e);
    if (rc) return rc;
    rc = KVO_DefineXValid(Session(), 1, Col(b), TextCol({"Old"}), TextCol({"Old form"}), Col(3), TextCol({"m"}),
                          Col(0), Col(1), TextCol({""}), 1, Col(1), Col(10001), TextCol({"FACTSTRING1"}), Col(0), e);
    if (rc) return rc;
    return KVO_DefineXValidEx2(Session(), 1, Col(a), TextCol({"Currency"}), TextCol({"Country currency"}), Col(1),
                               TextCol({"Wrong currency"}), Col(7), Col(2), Col(4), TextCol({"t"}), 2, Col(2),
                               Col(10001, 10002), TextCol({"FACTSTRING1", "FACTSTRING2"}), Col(0), Col(99), Col(1.0),
                               TextCol({"Money"}), TextCol({"3"}), e);
  });
  ASSERT_TRUE(r.Committed) << Why(r);
  NewSession();

  int32_t n = 0;
  QVariant keys, names, displayNames, classes, obsolete;
  QString error;
  ASSERT_EQ(KVO_GetXValidNames(Session(), n, keys, names, displayNames, classes, obsolete, error), 0);
  ASSERT_GE(IndexOf(keys, b), 0);
  EXPECT_EQ(L(names)[IndexOf(keys, a)], QStringLiteral("Currency"));
  EXPECT_EQ(L(classes)[IndexOf(keys, a)].toInt(), 2);

  for (int variant = 0; variant < 3; ++variant) {
    SCOPED_TRACE(variant);
    QString name, display, message, text, categories, version;
    int32_t type = 0, i9 = 0, cls = 0, objectType = 0, facts = -1, u4 = 0, modUser = 0;
    TDateTime updated = 0, obs = 0, modified = 0;
    QVariant factKeys, factNames;
    int rc;
    if (variant == 0)
      rc = KVO_GetFullXValid(Session(), a, name, display, type, message, i9, cls, updated, obs, text, facts, factKeys,
                             factNames, error);
    else if (variant == 1)
      rc = KVO_GetFullXValidEx(Session(), a, QString(), u4, name, display, type, message, i9, cls, updated, obs, text,
                               facts, factKeys, factNames, modUser, modified, categories, version, error);
    else
      rc = KVO_GetFullXVEx2(Session(), a, QString(), u4, name, display, type, message, i9, cls, objectType, updated,
                            obs, text, facts, factKeys, factNames, modUser, modified, categories, version, error);
    ASSERT_EQ(rc, 0) << error.toStdString();
    EXPECT_EQ(display, QStringLiteral("Country currency"));
    EXPECT_EQ(type, 1);
    EXPECT_EQ(message, QStringLiteral("Wrong currency"));
    EXPECT_EQ(i9, 7);
    EXPECT_EQ(cls, 2);
    EXPECT_EQ(text, QStringLiteral("t"));
    EXPECT_EQ(facts, 2);
    EXPECT_EQ(L(factKeys), Vals(10001, 10002));
    EXPECT_EQ(L(factNames), Texts({"FACTSTRING1", "FACTSTRING2"}));
    if (variant > 0) {
      EXPECT_EQ(modUser, Op());
      EXPECT_EQ(categories, QStringLiteral("Money"));
      EXPECT_EQ(version, QStringLiteral("3"));
    }
    if (variant == 2) {
      EXPECT_EQ(objectType, 4);
    }
  }
  // The server numbers inserted rows; the define left the table alone.
  ExpectRows(ReadRows(a), {{1, 2, 3}, {{"GB", "GBP"}, {"FR", "EUR"}, {"US", "USD"}}});
  EXPECT_TRUE(ReadRows(b).Keys.isEmpty());
}

class ValueTableTest : public KindsTest {
 protected:
  // A new validation whose table holds GB, FR and US as rows 1 to 3, committed.
  void SetUp() override {
    KindsTest::SetUp();
    Key = Lock(22, 0);
    ASSERT_GT(Key, 0);
    CommitResult r = RunCommit([&](QString& e) {
      int rc = SendRows(Key, 1, {{0, 0, 0}, {{"GB", "GBP"}, {"FR", "EUR"}, {"US", "USD"}}}, e);
      if (rc) return rc;
      return KVO_DefineXValid(Session(), 1, Col(Key), TextCol({"Table"}), TextCol({"Table"}), Col(1), TextCol({"m"}),
                              Col(0), Col(1), TextCol({""}), 0, Col(0), QVariantList{}, TextCol({}), Col(0), e);
    });
    ASSERT_TRUE(r.Committed) << Why(r);
  }
  int32_t Key = 0;
};

TEST_F(ValueTableTest, OperationsApplyInTheOrderTheyAreSent) {
  const int32_t key = Key;
  CommitResult r = RunCommit([&](QString& e) {
    int rc = SendRows(key, 3, {{1}, {}}, e);
    if (!rc) rc = SendRows(key, 2, {{2}, {{"FR", "XPF"}}}, e);
    if (!rc) rc = SendRows(key, 1, {{0, 0}, {{"DE", "EUR"}, {"CH", "CHF"}}}, e);
    return rc;
  });
  ASSERT_TRUE(r.Committed) << Why(r);
  NewSession();
  ExpectRows(ReadRows(key), {{2, 3, 4, 5}, {{"FR", "XPF"}, {"US", "USD"}, {"DE", "EUR"}, {"CH", "CHF"}}});

  // Reloaded from a file: clear, then the rows read.
  ASSERT_EQ(Lock(22, key), key);
  r = RunCommit([&](QString& e) {
    int rc = SendRows(key, 4, {{2}, {}}, e);
    if (!rc) rc = SendRows(key, 1, {{0, 0}, {{"ES", "EUR"}, {"IT", "EUR"}}}, e);
    return rc;
  });
  ASSERT_TRUE(r.Committed) << Why(r);
  ExpectRows(ReadRows(key), {{1, 2}, {{"ES", "EUR"}, {"IT", "EUR"}}});
}

TEST_F(ValueTableTest, OperationsThatCannotApplyChangeNothing) {
  const int32_t key = Key;
  const struct {
    bool Locked;
    int32_t Op;
    QList<int32_t> Keys;
    const char* Error;
  } cases[] = {
      {true, 3, {1, 99}, "<RJ-43202>  The validation %1 has no value row 99."},
      {true, 2, {99}, "<RJ-43202>  The validation %1 has no value row 99."},
      {true, 3, {2, 2}, "<RJ-43010>  The rows sent to KVO_DefineXValidData do not agree: the row 2 is sent twice."},
      {true, 5, {1}, "<RJ-43203>  The row operation 5 does not exist."},
      {false, 4, {1}, "<RJ-43002>  The object %1 of class 22 is not locked by this session."},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.Error);
    QString error;
    if (t.Locked)
      ASSERT_EQ(Lock(22, key), key);
    else
      ASSERT_EQ(KVO_ReleaseObject(Session(), 22, 0, 1, error), 0);
    CommitResult r = RunCommit([&](QString& e) { return SendRows(key, t.Op, {t.Keys, {{"x", "y"}, {"x", "y"}}}, e); });
    EXPECT_FALSE(r.Committed);
    QString want = QString::fromUtf8(t.Error);
    if (want.contains(QLatin1String("%1"))) want = want.arg(key);
    EXPECT_EQ(r.DefineError, want);
    ExpectRows(ReadRows(key), {{1, 2, 3}, {{"GB", "GBP"}, {"FR", "EUR"}, {"US", "USD"}}});
  }
  // Outside an administrative transaction nothing is taken.
  QString error;
  ASSERT_EQ(Lock(22, key), key);
  EXPECT_EQ(SendRows(key, 4, {{1}, {}}, error), 1);
  EXPECT_TRUE(error.startsWith(QStringLiteral("<RJ-43004>"))) << error.toStdString();
}

// --- The starter configuration ----------------------------------------------

TEST_F(KindsTest, TheStarterConfigurationHoldsObjectsOfEveryKind) {
  const struct {
    int16_t Class;
    int32_t AtLeast;
  } kinds[] = {{3, 2}, {9, 1}, {28, 2}, {30, 1}, {31, 2}, {10, 1}, {22, 1}};
  for (const auto& k : kinds) {
    int32_t n = -1;
    QString error;
    ASSERT_EQ(KVO_GetClassObjCount(Session(), k.Class, 0, n, error), 0) << error.toStdString();
    EXPECT_GE(n, k.AtLeast) << k.Class;
  }
  // The seeded hierarchy entries are found by their pairs.
  int32_t precedent = 0, user = 0, group = 0, calendar = 0;
  double duration = 0;
  TDateTime updated = 0, obs = 0;
  QString error;
  ASSERT_EQ(
      KVO_GetFullActionHierar(Session(), 1, 3, precedent, duration, user, group, calendar, updated, obs, error), 0)
      << error.toStdString();
  EXPECT_EQ(precedent, 2);
  EXPECT_EQ(calendar, 1);
}

}  // namespace
