// Classes, facts, fact states, dependencies and reload through their stubs,
// against the real server.
#include <QFile>
#include <QMap>
#include <sqlite3.h>

#include "src/stubs/contract/ServiceContract.h"
#include "stubs/CoreTestSupport.h"

namespace {

constexpr int32_t IntNull = int32_t(0x80000000);

// Every output of a call, by parameter number, from the typed variables it was given.
struct Outs {
  int32_t I[56] = {};
  int16_t H[56] = {};
  double D[56] = {};
  QString S[56];
  QVariant A[56];

  QMap<int, QVariant> ByNo(const char* service) const {
    const svc::Service* def = svc::FindService(service);
    QMap<int, QVariant> out;
    for (size_t no = 1; no <= def->Params.size(); ++no) {
      const svc::Param& p = def->Params[no - 1];
      if (p.Direction != svc::Dir::Out) continue;
      switch (p.ParamType) {
        case svc::Type::Int: out[int(no)] = I[no]; break;
        case svc::Type::Int16: out[int(no)] = H[no]; break;
        case svc::Type::Real: case svc::Type::Date: out[int(no)] = D[no]; break;
        case svc::Type::Str: out[int(no)] = S[no]; break;
        default: out[int(no)] = A[no]; break;
      }
    }
    return out;
  }
};

int ReadClass(const std::string& service, int16_t key, Outs& o) {
  const int32_t s = CoreTest_Session();
  auto& i = o.I;
  auto& d = o.D;
  auto& t = o.S;
  if (service == "KVO_GetFullClass")
    return KVO_GetFullClass(s, key, t[3], t[4], t[5], i[6], t[7], i[8], i[9], i[10], i[11], i[12], i[13], i[14], i[15],
                            i[16], i[17], i[18], i[19], i[20], d[21], d[22], t[23], i[24], i[25], t[26], t[27], t[28],
                            t[29], i[30], t[31], i[32], i[33], i[34], d[35], t[36]);
  if (service == "KVO_GetFullClassEx")
    return KVO_GetFullClassEx(s, key, QString(), i[4], t[5], t[6], t[7], i[8], t[9], i[10], i[11], i[12], i[13],
                              i[14], i[15], i[16], i[17], i[18], i[19], i[20], i[21], i[22], d[23], d[24], t[25],
                              i[26], i[27], t[28], t[29], t[30], t[31], t[32], t[33], i[34], i[35], i[36], d[37],
                              i[38], i[39], i[40], i[41], i[42], d[43], t[44], t[45], t[46]);
  return KVO_GetFullClassEx2(s, key, QString(), i[4], t[5], t[6], t[7], i[8], t[9], i[10], i[11], i[12], i[13], i[14],
                             i[15], i[16], i[17], i[18], i[19], i[20], i[21], i[22], d[23], d[24], t[25], i[26],
                             i[27], t[28], t[29], t[30], t[31], t[32], t[33], i[34], i[35], i[36], d[37], i[38], i[39],
                             i[40], i[41], i[42], d[43], t[44], t[45], t[46], t[47]);
}

// Where KVO_GetFullClassEx2 answers what KVO_DefineClassEx2 sent in column d
// (0: not read back as sent).
int ReadNoOfDefined(int d) {
  if (d >= 4 && d <= 21) return d + 1;
  if (d >= 24 && d <= 39) return d + 2;
  if (d >= 42 && d <= 44) return d + 2;
  return 0;
}

struct ClassNames {
  int32_t Count = 0;
  QVariant Keys, Names, DisplayNames, C6, Usage, Core, C9, C10, C11, C12, C13, C14, Obsolete;
  int Read() {
    QString error;
    return KVO_GetClassNames(CoreTest_Session(), Count, Keys, Names, DisplayNames, C6, Usage, Core, C9, C10, C11, C12,
                             C13, C14, Obsolete, error);
  }
  qsizetype IndexOf(int32_t key) const { return Keys.toList().indexOf(QVariant(key)); }
};

class ClassTest : public CoreTest {};

TEST_F(ClassTest, AClassReadsBackEqualThroughEveryVariant) {
  ClassBatch batch;
  batch.Rows = {{Lock(1, 0), QStringLiteral("Alpha"), QStringLiteral("Alpha class")},
                {Lock(1, 0), QStringLiteral("Beta"), QStringLiteral("Beta class")}};
  const double before = rtl::Now();
  CommitResult r = RunCommit([&](QString& e) { return batch.DefineEx2(e); });
  ASSERT_TRUE(r.Committed) << r.DefineError.toStdString() << r.EndError.toStdString();

  for (qsizetype row = 0; row < batch.Rows.size(); ++row) {
    const int16_t key = static_cast<int16_t>(batch.Rows[row].Key);
    Outs o;
    ASSERT_EQ(ReadClass("KVO_GetFullClassEx2", key, o), 0) << o.S[47].toStdString();
    QMap<int, QVariant> ex2 = o.ByNo("KVO_GetFullClassEx2");
    for (int d = 3; d <= 44; ++d)
      if (int no = ReadNoOfDefined(d)) {
        EXPECT_EQ(ex2[no], batch.Value(d, row)) << "column " << d << " read as " << no;
      }
    EXPECT_EQ(ex2[4], 0);
    EXPECT_EQ(ex2[25], QString());           // documentation
    EXPECT_GE(ex2[23].toDouble(), before - 1.0 / 86400);  // last update
    EXPECT_EQ(ex2[24], 10000000.0);          // current: no obsolete date
    EXPECT_EQ(ex2[42], Op());                // last modified by the caller, whatever was sent
    EXPECT_EQ(ex2[43], ex2[23]);             // at the commit

    Outs oe;
    ASSERT_EQ(ReadClass("KVO_GetFullClassEx", key, oe), 0);
    QMap<int, QVariant> ex = oe.ByNo("KVO_GetFullClassEx");
    for (int no = 4; no <= 45; ++no) EXPECT_EQ(ex[no], ex2[no]) << no;

    Outs oo;
    ASSERT_EQ(ReadClass("KVO_GetFullClass", key, oo), 0);
    QMap<int, QVariant> old = oo.ByNo("KVO_GetFullClass");
    for (int no = 3; no <= 35; ++no)
      if (no != 30) {
        EXPECT_EQ(old[no], ex2[no + 2]) << no;
      }
    EXPECT_EQ(old[30], 40 + key % 10);  // the class id text as an integer
  }

  ClassNames names;
  ASSERT_EQ(names.Read(), 0);
  for (qsizetype row = 0; row < batch.Rows.size(); ++row) {
    const qsizetype i = names.IndexOf(batch.Rows[row].Key);
    ASSERT_GE(i, 0);
    EXPECT_EQ(names.Names.toList()[i], batch.Rows[row].Name);
    EXPECT_EQ(names.DisplayNames.toList()[i], batch.Rows[row].DisplayName);
    EXPECT_EQ(names.Usage.toList()[i], batch.Value(21, row));
    EXPECT_EQ(names.Core.toList()[i], batch.Value(24, row));
    EXPECT_EQ(names.Obsolete.toList()[i], 10000000.0);
  }
}

TEST_F(ClassTest, OlderDefineVariantsObsoleteClassesAndNames) {
  ClassBatch batch;
  batch.Rows = {{Lock(1, 0), QStringLiteral("Old"), QStringLiteral("Old style"), 1}};
  const int16_t key = static_cast<int16_t>(batch.Rows[0].Key);
  ASSERT_TRUE(RunCommit([&](QString& e) { return batch.Define(e); }).Committed);
  Outs o;
  ASSERT_EQ(ReadClass("KVO_GetFullClassEx2", key, o), 0);
  EXPECT_EQ(o.S[32], QString::number(40 + key % 10));  // sent as an integer, read as its text
  EXPECT_GT(o.D[24], 40000);                           // obsolete, dated at the commit
  EXPECT_LT(o.D[24], 10000000);
  EXPECT_EQ(o.S[44], QString());  // the oldest variant sends no categories

  // Obsolete classes are listed with their date.
  ClassNames names;
  ASSERT_EQ(names.Read(), 0);
  ASSERT_GE(names.IndexOf(key), 0);
  EXPECT_EQ(names.Obsolete.toList()[names.IndexOf(key)].toDouble(), o.D[24]);

  batch.Rows[0].Obsolete = 0;
  batch.Rows[0].Name = QStringLiteral("Renewed");
  ASSERT_TRUE(RunCommit([&](QString& e) { return batch.DefineEx(e); }).Committed);
  ASSERT_EQ(ReadClass("KVO_GetFullClassEx2", key, o), 0);
  EXPECT_EQ(o.S[5], QStringLiteral("Renewed"));
  EXPECT_EQ(o.D[24], 10000000.0);
  EXPECT_EQ(o.S[44], QStringLiteral("c42-%1").arg(key));
  EXPECT_EQ(o.S[46], QString());  // the Ex variant sends no remote allocation function

  QString error;
  int32_t count = -1;
  EXPECT_EQ(KVO_GetClassObjCount(Session(), 1, 1, count, error), 0);
  int32_t current = -1;
  EXPECT_EQ(KVO_GetClassObjCount(Session(), 1, 0, current, error), 0);
  EXPECT_GE(count, current);
  EXPECT_GE(current, 31);
}

TEST_F(ClassTest, AFullReadOfAMissingClassIsAnError) {
  Outs o;
  EXPECT_EQ(ReadClass("KVO_GetFullClassEx2", 32000, o), 1);
  EXPECT_EQ(o.S[47], QStringLiteral("<RJ-43003>  The object 32000 of class 1 does not exist."));
}

TEST_F(ClassTest, DefineEdgeCases) {
  // No rows: count 0 and no elements in the integer columns, text columns at their first size.
  ClassBatch none;
  CommitResult r = RunCommit([&](QString& e) { return none.DefineEx2(e); });
  EXPECT_EQ(r.Define, 0) << r.DefineError.toStdString();
  EXPECT_TRUE(r.Committed);
  const QString empty6 = QStringLiteral("[\"RES_NULL\",\"RES_NULL\",\"RES_NULL\",\"RES_NULL\",\"RES_NULL\",\"RES_NULL\"]");
  QStringList log = NewCallLog().filter(QStringLiteral("KVO_DefineClassEx2"));
  ASSERT_EQ(log.size(), 1);
  EXPECT_TRUE(log[0].contains(QStringLiteral(" 2=0 3=[] 4=") + empty6 + QStringLiteral(" 5="))) << log[0].toStdString();

  // Six rows: integer columns of six, text columns of eleven, the last five empty.
  ClassBatch six;
  for (int i = 0; i < 6; ++i) six.Rows.append({Lock(1, 0), QStringLiteral("Six%1").arg(i), QStringLiteral("Six")});
  r = RunCommit([&](QString& e) { return six.DefineEx2(e); });
  ASSERT_TRUE(r.Committed) << r.DefineError.toStdString();
  log = NewCallLog().filter(QStringLiteral("KVO_DefineClassEx2"));
  const QString line = log.last();
  const qsizetype at = line.indexOf(QStringLiteral(" 4=[")) + 4;
  const QStringList names = line.mid(at, line.indexOf(']', at) - at).split(',');
  EXPECT_EQ(names.size(), 11);
  EXPECT_EQ(names.mid(6), QStringList(5, QStringLiteral("\"RES_NULL\"")));
  ClassNames listed;
  ASSERT_EQ(listed.Read(), 0);
  for (const auto& row : six.Rows) EXPECT_GE(listed.IndexOf(row.Key), 0);

  // Rows the columns cannot carry, and a class key beyond 16 bits, are refused.
  ClassBatch wide;
  wide.Rows = {{40000, QStringLiteral("Wide"), QStringLiteral("Wide")}};
  r = RunCommit([&](QString& e) { return wide.DefineEx2(e); });
  EXPECT_EQ(r.DefineError, QStringLiteral("<RJ-43015>  The key 40000 cannot be used for class 1."));
  r = RunCommit([&](QString& e) {
    QVariant c[45];
    for (int no = 3; no <= 44; ++no) c[no] = six.Column(no);
    c[4] = QVariant(QStringList{QStringLiteral("Short")});  // one name for six rows
    return KVO_DefineClassEx2(Session(), 6, c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10], c[11], c[12], c[13],
                              c[14], c[15], c[16], c[17], c[18], c[19], c[20], c[21], c[22], c[23], c[24], c[25],
                              c[26], c[27], c[28], c[29], c[30], c[31], c[32], c[33], c[34], c[35], c[36], c[37],
                              c[38], c[39], c[40], c[41], c[42], c[43], c[44], e);
  });
  EXPECT_EQ(r.DefineError,
            QStringLiteral("<RJ-43010>  The rows sent to KVO_DefineClassEx2 do not agree: parameter 4 has fewer "
                           "elements than rows."));
}

// ---- Facts

// The attributes of the fact columns, in wire order of each variant.
const QStringList kDefineFactEx3 = QStringLiteral(
    "key 20001 20002 20017 20003 20004 20005 20006 20035 20036 20007 20008 20009 20010 20011 20012 20013 20014 20044 "
    "20015 20016 20018 20019 20020 20021 20022 20023 20024 20025 20026 20027 20030 20037 20031 obsolete 20038 20039 "
    "lmu lmd 20042 20043 20045").split(' ');
const QStringList kReadFactEx5 = QStringLiteral(
    "key 20001 20002 20017 20003 20004 20005 async 20006 20035 20036 20007 20008 20009 20010 20011 20012 20013 20014 "
    "20044 20015 20016 20018 20019 20020 20021 20022 20023 20024 20025 20026 20027 20030 20037 lu od 20031 20038 "
    "20039 lmu lmd 20042 20043 20045").split(' ');
const QStringList kTextAttrs = QStringLiteral("20001 20002 20017 20006 20035 20018 20019 20021 20030 20037 20031 "
                                              "20042 20043").split(' ');

struct FactBatch {
  int32_t ClassKey = 0;
  QList<int32_t> Keys;

  QVariant Value(const QString& attr, qsizetype row) const {
    const int32_t key = Keys[row];
    if (attr == QLatin1String("key")) return key;
    if (attr == QLatin1String("20014")) return ClassKey;
    if (attr == QLatin1String("20010")) return 1;
    if (attr == QLatin1String("20003")) return 3;
    if (attr == QLatin1String("obsolete")) return 0;
    if (attr == QLatin1String("lmu")) return IntNull;
    if (attr == QLatin1String("lmd")) return 2.225073858507201e-307;
    if (attr == QLatin1String("20025")) return 1.5 + row;
    if (attr == QLatin1String("20031")) return QStringLiteral("shared-%1").arg(key);
    if (kTextAttrs.contains(attr)) return QStringLiteral("f%1-%2").arg(attr).arg(key);
    return attr.toInt() % 1000 + 10 * row;
  }
  QVariant Column(const QString& attr) const {
    QVariantList l;
    for (qsizetype i = 0; i < Keys.size(); ++i) l.append(Value(attr, i));
    if (!kTextAttrs.contains(attr)) return l;
    QStringList t;
    for (const QVariant& v : l) t.append(v.toString());
    return TextCol(t);
  }
  int DefineEx3(QString& error) const {
    QVariant c[45];
    for (int no = 3; no <= 44; ++no) c[no] = Column(kDefineFactEx3[no - 3]);
    return KVO_DefineFactEx3(CoreTest_Session(), static_cast<int32_t>(Keys.size()), c[3], c[4], c[5], c[6], c[7],
                             c[8], c[9], c[10], c[11], c[12], c[13], c[14], c[15], c[16], c[17], c[18], c[19], c[20],
                             c[21], c[22], c[23], c[24], c[25], c[26], c[27], c[28], c[29], c[30], c[31], c[32], c[33],
                             c[34], c[35], c[36], c[37], c[38], c[39], c[40], c[41], c[42], c[43], c[44], error);
  }
  // The older define: without object types and the columns after the storage types.
  int Define(QString& error) const {
    QStringList attrs = kDefineFactEx3.mid(0, 36);
    attrs.removeAll(QStringLiteral("20044"));
    QVariant c[38];
    for (int no = 3; no <= 37; ++no) c[no] = Column(attrs[no - 3]);
    return KVO_DefineFact(CoreTest_Session(), static_cast<int32_t>(Keys.size()), c[3], c[4], c[5], c[6], c[7], c[8],
                          c[9], c[10], c[11], c[12], c[13], c[14], c[15], c[16], c[17], c[18], c[19], c[20], c[21],
                          c[22], c[23], c[24], c[25], c[26], c[27], c[28], c[29], c[30], c[31], c[32], c[33], c[34],
                          c[35], c[36], c[37], error);
  }
};

// The columns of a fact read variant, by attribute.
QStringList ReadAttrs(const std::string& service) {
  QStringList a = kReadFactEx5;
  if (service == "KVO_GetFullFctEx5") return a;
  a.removeAll(QStringLiteral("20045"));
  if (service == "KVO_GetFullFctEx4") return a;
  a.removeAll(QStringLiteral("20044"));
  if (service == "KVO_GetFullFctEx3") return a;
  a.removeAll(QStringLiteral("async"));
  if (service == "KVO_GetFullFctEx2") return a;
  return a.mid(0, a.indexOf(QStringLiteral("20039")));
}

int ReadFacts(const std::string& service, int32_t factKey, int16_t classKey, Outs& o) {
  const int32_t s = CoreTest_Session();
  auto& a = o.A;
  const QString r;
  if (service == "KVO_GetFullFact")
    return KVO_GetFullFact(s, factKey, classKey, o.I[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13],
                           a[14], a[15], a[16], a[17], a[18], a[19], a[20], a[21], a[22], a[23], a[24], a[25], a[26],
                           a[27], a[28], a[29], a[30], a[31], a[32], a[33], a[34], a[35], a[36], a[37], a[38], o.S[39],
                           a[40], o.S[41]);
  if (service == "KVO_GetFullFctEx2")
    return KVO_GetFullFctEx2(s, factKey, classKey, r, r, o.H[6], o.I[7], a[8], a[9], a[10], a[11], a[12], a[13],
                             a[14], a[15], a[16], a[17], a[18], a[19], a[20], a[21], a[22], a[23], a[24], a[25], a[26],
                             a[27], a[28], a[29], a[30], a[31], a[32], a[33], a[34], a[35], a[36], a[37], a[38], a[39],
                             a[40], a[41], o.S[42], a[43], a[44], a[45], a[46], a[47], a[48], o.S[49]);
  if (service == "KVO_GetFullFctEx3")
    return KVO_GetFullFctEx3(s, factKey, classKey, r, r, o.H[6], o.I[7], a[8], a[9], a[10], a[11], a[12], a[13],
                             a[14], a[15], a[16], a[17], a[18], a[19], a[20], a[21], a[22], a[23], a[24], a[25], a[26],
                             a[27], a[28], a[29], a[30], a[31], a[32], a[33], a[34], a[35], a[36], a[37], a[38], a[39],
                             a[40], a[41], a[42], o.S[43], a[44], a[45], a[46], a[47], a[48], a[49], o.S[50]);
  if (service == "KVO_GetFullFctEx4")
    return KVO_GetFullFctEx4(s, factKey, classKey, r, r, o.H[6], o.I[7], a[8], a[9], a[10], a[11], a[12], a[13],
                             a[14], a[15], a[16], a[17], a[18], a[19], a[20], a[21], a[22], a[23], a[24], a[25], a[26],
                             a[27], a[28], a[29], a[30], a[31], a[32], a[33], a[34], a[35], a[36], a[37], a[38], a[39],
                             a[40], a[41], a[42], a[43], o.S[44], a[45], a[46], a[47], a[48], a[49], a[50], o.S[51]);
  return KVO_GetFullFctEx5(s, factKey, classKey, r, r, o.H[6], o.I[7], a[8], a[9], a[10], a[11], a[12], a[13], a[14],
                           a[15], a[16], a[17], a[18], a[19], a[20], a[21], a[22], a[23], a[24], a[25], a[26], a[27],
                           a[28], a[29], a[30], a[31], a[32], a[33], a[34], a[35], a[36], a[37], a[38], a[39], a[40],
                           a[41], a[42], a[43], o.S[44], a[45], a[46], a[47], a[48], a[49], a[50], a[51], o.S[52]);
}

class FactTest : public CoreTest {
 protected:
  // A new class with two new facts, committed.
  static FactBatch NewClassWithFacts(const QString& name) {
    ClassBatch cls;
    cls.Rows = {{Lock(1, 0), name, name}};
    FactBatch facts;
    facts.ClassKey = cls.Rows[0].Key;
    facts.Keys = {Lock(2, 0), Lock(2, 0)};
    CommitResult r = RunCommit([&](QString& e) {
      int rc = cls.DefineEx2(e);
      return rc ? rc : facts.DefineEx3(e);
    });
    EXPECT_TRUE(r.Committed) << r.DefineError.toStdString() << r.EndError.toStdString();
    return facts;
  }
};

TEST_F(FactTest, FactsReadBackEqualThroughEveryVariant) {
  const double before = rtl::Now();
  const FactBatch facts = NewClassWithFacts(QStringLiteral("Faceted"));
  ASSERT_GT(facts.Keys[0], 5000);  // above the reserved fact keys

  for (const std::string service :
       {"KVO_GetFullFctEx5", "KVO_GetFullFctEx4", "KVO_GetFullFctEx3", "KVO_GetFullFctEx2", "KVO_GetFullFact"}) {
    SCOPED_TRACE(service);
    const QStringList attrs = ReadAttrs(service);
    const int first = service == "KVO_GetFullFact" ? 5 : 8;
    ASSERT_EQ(static_cast<int>(svc::FindService(service)->Params.size()), first + attrs.size());

    // Every fact of the class, and each fact on its own.
    for (int32_t only : {0, facts.Keys[1]}) {
      Outs o;
      ASSERT_EQ(ReadFacts(service, only, only ? 0 : static_cast<int16_t>(facts.ClassKey), o), 0);
      const QMap<int, QVariant> got = o.ByNo(service.c_str());
      const qsizetype firstRow = only ? 1 : 0;
      EXPECT_EQ(got[first - 1], int(facts.Keys.size() - firstRow));
      for (int k = 0; k < attrs.size(); ++k) {
        const QString& attr = attrs[k];
        const QVariant value = got[first + k];
        if (attr == QLatin1String("20031")) {  // one text for the whole reply
          EXPECT_EQ(value, facts.Value(attr, firstRow));
          continue;
        }
        const QVariantList column = value.toList();
        ASSERT_EQ(column.size(), facts.Keys.size() - firstRow) << attr.toStdString();
        for (qsizetype row = firstRow; row < facts.Keys.size(); ++row) {
          const QVariant v = column[row - firstRow];
          if (attr == QLatin1String("lu") || attr == QLatin1String("lmd"))
            EXPECT_GE(v.toDouble(), before - 1.0 / 86400);
          else if (attr == QLatin1String("od"))
            EXPECT_EQ(v, 10000000.0);
          else if (attr == QLatin1String("lmu"))
            EXPECT_EQ(v, Op());
          else if (attr == QLatin1String("async"))
            EXPECT_EQ(v, IntNull);  // never sent, so null
          else
            EXPECT_EQ(v, facts.Value(attr, row)) << attr.toStdString();
        }
      }
    }
  }
}

TEST_F(FactTest, OlderDefineClassWithoutFactsAndMissingFacts) {
  FactBatch facts = NewClassWithFacts(QStringLiteral("Redefined"));
  facts.Keys = {facts.Keys[0]};
  ASSERT_EQ(Lock(2, facts.Keys[0]), facts.Keys[0]);
  ASSERT_TRUE(RunCommit([&](QString& e) { return facts.Define(e); }).Committed);
  Outs o;
  ASSERT_EQ(ReadFacts("KVO_GetFullFctEx5", facts.Keys[0], 0, o), 0);
  EXPECT_EQ(o.A[9].toList().value(0), facts.Value(QStringLiteral("20001"), 0));
  EXPECT_EQ(o.A[27].toList().value(0), facts.Value(QStringLiteral("20044"), 0));  // kept from the newer define

  // A class without facts answers no rows; missing keys are errors.
  EXPECT_EQ(ReadFacts("KVO_GetFullFctEx5", 0, 3, o), 0);
  EXPECT_EQ(o.I[7], 0);
  EXPECT_TRUE(o.A[8].toList().isEmpty());
  EXPECT_EQ(ReadFacts("KVO_GetFullFctEx5", 39999, 0, o), 1);
  EXPECT_EQ(o.S[52], QStringLiteral("<RJ-43003>  The object 39999 of class 2 does not exist."));
  EXPECT_EQ(ReadFacts("KVO_GetFullFctEx5", 0, 31999, o), 1);
  EXPECT_EQ(o.S[52], QStringLiteral("<RJ-43003>  The object 31999 of class 1 does not exist."));
  // The unread 16-bit output and the two texts the client always sends.
  EXPECT_EQ(o.H[6], 0);
  EXPECT_TRUE(NewCallLog().last().contains(QStringLiteral("4=\"RES_NULL\" 5=\"RES_NULL\"")));
}

TEST_F(FactTest, AFactOfAMissingClassFailsTheEnd) {
  FactBatch facts;
  facts.ClassKey = 31000;
  facts.Keys = {Lock(2, 0)};
  CommitResult r = RunCommit([&](QString& e) { return facts.DefineEx3(e); });
  EXPECT_EQ(r.End, 8);
  int32_t count = 0;
  QVariant c7, c8, kinds, c10, classes, objects, texts;
  QString error;
  ASSERT_EQ(FASP_GetSysMessage(Session(), Op(), 0, 0, r.TransId, count, c7, c8, kinds, c10, classes, objects, texts,
                               error), 0);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(kinds.toList()[0], 3);
  EXPECT_EQ(texts.toStringList()[0], QStringLiteral("<RJ-43023>  The fact f20001-%1 (%1) belongs to class 31000, which "
                                                    "does not exist.").arg(facts.Keys[0]));
}

TEST_F(FactTest, DependenciesFromTheStoredReferences) {
  const FactBatch facts = NewClassWithFacts(QStringLiteral("Depended"));
  int32_t depCount = -1, baseCount = -1;
  QVariant dc, dk, dt1, dt2, dkind, dflag, bc, bk, bt1, bt2, bkind, bflag;
  QString error;
  ASSERT_EQ(KVO_GetDependencies(Session(), static_cast<int16_t>(facts.ClassKey), facts.ClassKey, 0, depCount,
                                baseCount, dc, dk, dt1, dt2, dkind, dflag, bc, bk, bt1, bt2, bkind, bflag, error),
            1);  // class 1 is the class of classes; the key alone names nothing here
  ASSERT_EQ(KVO_GetDependencies(Session(), 1, facts.ClassKey, 0, depCount, baseCount, dc, dk, dt1, dt2, dkind, dflag,
                                bc, bk, bt1, bt2, bkind, bflag, error),
            0)
      << error.toStdString();
  // The facts of the class depend on it (each once, though each refers to it twice).
  EXPECT_EQ(depCount, 2);
  EXPECT_EQ(dc.toList(), (QVariantList{2, 2}));
  EXPECT_EQ(dk.toList(), (QVariantList{facts.Keys[0], facts.Keys[1]}));
  EXPECT_EQ(dt1.toStringList().value(0), facts.Value(QStringLiteral("20001"), 0).toString());
  EXPECT_EQ(dt2.toStringList().value(0), QStringLiteral("Fact"));
  EXPECT_EQ(dflag.toList(), (QVariantList{0, 0}));

  // A fact's bases: its owning class and the class it refers to (class 1).
  ASSERT_EQ(KVO_GetDependencies(Session(), 2, facts.Keys[0], 0, depCount, baseCount, dc, dk, dt1, dt2, dkind, dflag,
                                bc, bk, bt1, bt2, bkind, bflag, error),
            0);
  EXPECT_EQ(depCount, 0);
  QVariantList baseKeys = bk.toList();
  EXPECT_TRUE(baseKeys.contains(facts.ClassKey));
  EXPECT_TRUE(baseKeys.contains(1));
  EXPECT_EQ(baseCount, baseKeys.size());
  EXPECT_EQ(bt1.toStringList().value(baseKeys.indexOf(facts.ClassKey)), QStringLiteral("Depended"));
}

// ---- Fact states

class FactStateTest : public CoreTest {
 protected:
  struct Row {
    int32_t Owner, Fact, Value, Edit, Obsolete;
  };
  static int Define(const QList<Row>& rows, QString& error) {
    QVariantList o, f, v, e, x;
    for (const Row& r : rows) {
      o << r.Owner;
      f << r.Fact;
      v << r.Value;
      e << r.Edit;
      x << r.Obsolete;
    }
    return KVO_DefineFactState(Session(), static_cast<int32_t>(rows.size()), o, f, v, e, x, error);
  }
  static QList<Row> Listed(int32_t owner) {
    int32_t count = 0;
    QVariant o, f, v, e;
    QString error;
    EXPECT_EQ(KVO_GetFactStateNames(Session(), count, o, f, v, e, error), 0);
    QList<Row> rows;
    for (int32_t i = 0; i < count; ++i)
      if (o.toList()[i].toInt() == owner)
        rows.append({owner, f.toList()[i].toInt(), v.toList()[i].toInt(), e.toList()[i].toInt(), 0});
    return rows;
  }
};

TEST_F(FactStateTest, TheCompleteRowsOfAStatusReplaceItsStoredOnes) {
  const int32_t status = Lock(64, 0);
  ASSERT_GT(status, 100);
  // Statuses are stored by their own services; here the status is put in place directly.
  ExecOnDb(Server().DbFile(), QStringLiteral("INSERT INTO objects(class_key, object_key, last_update) VALUES(64, %1, 1)")
                                  .arg(status).toUtf8().constData());
  CommitResult r = RunCommit([&](QString& e) { return Define({{status, 905, 3, 2, 0}, {status, 194, 2, 1, 0}}, e); });
  ASSERT_TRUE(r.Committed) << r.DefineError.toStdString();
  QList<Row> rows = Listed(status);
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].Fact, 905);
  EXPECT_EQ(rows[0].Value, 3);
  EXPECT_EQ(rows[1].Edit, 1);

  r = RunCommit([&](QString& e) { return Define({{status, 905, 1, 1, 0}, {status, 195, 4, 3, 1}}, e); });
  ASSERT_TRUE(r.Committed);
  rows = Listed(status);
  ASSERT_EQ(rows.size(), 1);  // 194 was not sent again, 195 is obsolete
  EXPECT_EQ(rows[0].Value, 1);

  // Without the status's lock, and with a fact that does not exist.
  QString error;
  ASSERT_EQ(KVO_ReleaseObject(Session(), 64, status, 0, error), 0);
  r = RunCommit([&](QString& e) { return Define({{status, 905, 1, 1, 0}}, e); });
  EXPECT_EQ(r.DefineError, QStringLiteral("<RJ-43002>  The object %1 of class 64 is not locked by this session.").arg(status));
  ASSERT_EQ(Lock(64, status), status);
  r = RunCommit([&](QString& e) { return Define({{status, 38888, 1, 1, 0}}, e); });
  EXPECT_EQ(r.End, 8);
  // An empty batch still goes out, with count 0.
  r = RunCommit([&](QString& e) { return Define({}, e); });
  EXPECT_TRUE(r.Committed);
  EXPECT_TRUE(NewCallLog().filter(QStringLiteral("KVO_DefineFactState")).last().endsWith(
      QStringLiteral("2=0 3=[] 4=[] 5=[] 6=[] 7=[]")));
}

// ---- Action hierarchy entries, reload, starter configuration

TEST_F(CoreTest, EntriesNamedByParentAndActionAreLockedByTheirPair) {
  double o = -1, c = -1;
  int32_t key = 0, key2 = 0, x7, x8, x9, x10;
  QString error;
  ASSERT_EQ(KVO_LockObjEx(28, 5, 6, o, c, key, x7, x8, x9, x10, error), 0) << error.toStdString();
  EXPECT_GT(key, 100);
  EXPECT_EQ(o, 0);
  ASSERT_EQ(KVO_LockObjEx(28, 5, 6, o, c, key2, x7, x8, x9, x10, error), 0);
  EXPECT_EQ(key2, key);  // the same entry
  ASSERT_EQ(KVO_LockObjEx(28, 5, 7, o, c, key2, x7, x8, x9, x10, error), 0);
  EXPECT_NE(key2, key);
  EXPECT_EQ(KVO_LockObjEx(9, 5, 6, o, c, key2, x7, x8, x9, x10, error), 1);
  // Sent without session or operator: the class key comes first.
  EXPECT_TRUE(NewCallLog().contains(QStringLiteral("KVO_LockObjEx session=%1 1=28 2=5 3=6").arg(Session())));
}

int32_t SystemState() {
  int32_t state = 0, i3, i4, i5, i6, i7;
  QVariant c8, c9, texts;
  EXPECT_EQ(KVU_ProcInfo(0, state, i3, i4, i5, i6, i7, c8, c9, texts), 0);
  return state;
}

// A reload that lasts far longer than the test, so its state is seen for sure.
class LongReloadTest : public CoreTest {
 protected:
  static void SetUpTestSuite() { StartSuiteServer({"--reload-time", "600"}); }
};

TEST_F(LongReloadTest, AReloadShowsStateTwoAndTellsEverySession) {
  WireSession other;
  LoginSecond(other);
  other.Events();
  EXPECT_EQ(KVO_AsynReloadConfig(Session() + 1), 0);  // refused, yet the stub answers 0
  EXPECT_TRUE(other.Events().empty());
  EXPECT_EQ(KVO_AsynReloadConfig(Session()), 0);
  EXPECT_EQ(SystemState(), 2);
  // The first event is queued by the call itself.
  std::vector<nqw::wire::Event> events = other.Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Name, "POSTADMINTOOLEVENT");
  ASSERT_EQ(events[0].Param.Size(), 3u);
  EXPECT_EQ(events[0].Param.At(0).Int(), 2);
  other.Logout();
}

TEST_F(CoreTest, AReloadEndsInTheStoredStateWithASecondEvent) {
  WireSession other;
  LoginSecond(other);
  other.Events();
  EXPECT_EQ(KVO_AsynReloadConfig(Session()), 0);
  std::vector<nqw::wire::Event> events = other.AwaitEvents(2);
  ASSERT_EQ(events.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(events[i].Name, "POSTADMINTOOLEVENT");
    ASSERT_EQ(events[i].Param.Size(), 3u);
    EXPECT_EQ(events[i].Param.At(0).Int(), i == 0 ? 2 : 1);
  }
  EXPECT_EQ(SystemState(), 1);
  other.Logout();
}

TEST_F(CoreTest, TheStarterConfigurationHoldsTheSystemClassesAndFacts) {
  ClassNames names;
  ASSERT_EQ(names.Read(), 0);
  for (int key : {1, 2, 3, 7, 8, 9, 10, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31}) {
    const qsizetype i = names.IndexOf(key);
    ASSERT_GE(i, 0) << key;
    EXPECT_EQ(names.Usage.toList()[i].toInt() & 1, 0) << key;
  }
  for (int key : {50, 51, 56, 64, 65, 66, 69, 70, 71, 149, 153, 164, 171}) {
    const qsizetype i = names.IndexOf(key);
    ASSERT_GE(i, 0) << key;
    EXPECT_EQ(names.Usage.toList()[i].toInt() & 1, 1) << key;
  }
  EXPECT_EQ(names.Core.toList()[names.IndexOf(1)], 1000);
  Outs o;
  ASSERT_EQ(ReadFacts("KVO_GetFullFctEx5", 0, 50, o), 0);
  const QVariantList messageFacts = o.A[8].toList();  // other families seed further facts of class 50
  for (int fact : {194, 195, 905}) EXPECT_TRUE(messageFacts.contains(fact)) << fact;
}

// A class as large as big configurations have, on a server of its own.
class LargeClassTest : public CoreTest {};

TEST_F(LargeClassTest, AFullReadOfAHundredThousandFactsOfOneClass) {
  // Stored straight into the database: a class and its facts with a name,
  // display name, description and owner each.
  ExecOnDb(Server().DbFile(), R"sql(
    INSERT INTO objects(class_key, object_key, last_update) VALUES(1, 2900, 1.0);
    INSERT INTO object_values VALUES(1, 2900, 10001, 'Large'), (1, 2900, 10002, 'Large');
    WITH RECURSIVE n(k) AS (SELECT 300000 UNION ALL SELECT k + 1 FROM n WHERE k < 399999)
      INSERT INTO objects(class_key, object_key, last_update) SELECT 2, k, 1.0 FROM n;
    WITH RECURSIVE n(k) AS (SELECT 300000 UNION ALL SELECT k + 1 FROM n WHERE k < 399999)
      INSERT INTO object_values SELECT 2, k, a.column1,
        CASE a.column1 WHEN 20014 THEN 2900 ELSE 'Fact ' || k || ' ' || a.column1 END
      FROM n, (VALUES (20001), (20002), (20003), (20014)) AS a;
  )sql");
  Outs o;
  ASSERT_EQ(ReadFacts("KVO_GetFullFctEx5", 0, 2900, o), 0) << o.S[52].toStdString() << QvgNQW()->nqwErrmsg();
  EXPECT_EQ(o.I[7], 100000);
  const QVariantList keys = o.A[8].toList(), names = o.A[9].toList();
  ASSERT_EQ(keys.size(), 100000);
  ASSERT_EQ(names.size(), 100000);
  for (qsizetype row : {qsizetype(0), qsizetype(54321), qsizetype(99999)})
    EXPECT_EQ(names[row].toString(), QStringLiteral("Fact %1 20001").arg(keys[row].toInt()));
}

// Values of a fact whose object row is missing (a store damaged by hand) are
// passed over: the facts on either side keep their own values.
TEST_F(LargeClassTest, AFullReadPassesOverValuesOfAMissingFact) {
  ExecOnDb(Server().DbFile(), R"sql(
    INSERT INTO objects(class_key, object_key, last_update) VALUES(1, 2901, 1.0);
    INSERT INTO object_values VALUES(1, 2901, 10001, 'Gappy'), (1, 2901, 10002, 'Gappy');
    INSERT INTO objects(class_key, object_key, last_update) VALUES(2, 400001, 1.0), (2, 400003, 1.0);
    INSERT INTO object_values VALUES
      (2, 400001, 20001, 'Before'), (2, 400001, 20014, 2901),
      (2, 400002, 20001, 'Stray'), (2, 400002, 20014, 2901),
      (2, 400003, 20001, 'After'), (2, 400003, 20014, 2901);
  )sql");
  Outs o;
  ASSERT_EQ(ReadFacts("KVO_GetFullFctEx5", 0, 2901, o), 0) << o.S[52].toStdString();
  EXPECT_EQ(o.I[7], 2);
  EXPECT_EQ(o.A[8].toList(), (QVariantList{400001, 400003}));
  EXPECT_EQ(o.A[9].toList(), (QVariantList{QStringLiteral("Before"), QStringLiteral("After")}));
}

// ---- A server that dies before the commit keeps nothing of it.

TEST(ServerKilledTest, NothingOfAnUncommittedTransactionIsStored) {
  for (bool commit : {false, true}) {
    CorvexServer server;
    QString why;
    ASSERT_TRUE(server.Start(&why)) << why.toStdString();
    const char* const states = "SELECT count(*) FROM objects WHERE class_key = 29";
    const int starter = CountRows(server.DbFile(), states);
    WireSession s;
    std::string error;
    ASSERT_TRUE(s.Login(server, "admin", error)) << error;
    using W = WireSession;
    std::vector<nqw::wire::Value> out;
    ASSERT_EQ(s.Call("KVO_LockObject", {W::Int(s.OperatorId), W::Int(64), W::Int(0)}, &out), 0) << s.ErrorText();
    const int32_t status = out.at(2).Int;
    ASSERT_EQ(s.Call("KVO_Cleanup", {W::Int(s.SessionId)}, nullptr), 0);
    ASSERT_TRUE(s.Tx(1));
    ASSERT_EQ(s.Call("KVO_StartAdminTrans", {W::Int(s.SessionId)}, nullptr), 0) << s.ErrorText();
    ASSERT_EQ(s.Call("KVO_DefineFactState", {W::Int(s.SessionId), W::Int(1), W::Ints({status}), W::Ints({905}),
                                             W::Ints({3}), W::Ints({2}), W::Ints({0})}, nullptr),
              0)
        << s.ErrorText();
    ASSERT_EQ(s.Call("KVO_EndAdminTrans", {W::Int(s.SessionId), W::Int(0)}, nullptr), 0) << s.ErrorText();
    if (commit) {
      ASSERT_TRUE(s.Tx(2));
    }
    server.Kill();  // the process ends without a word
    EXPECT_EQ(CountRows(server.DbFile(), states), starter + (commit ? 1 : 0));
  }
}

}  // namespace
