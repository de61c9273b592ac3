#pragma once
// Helpers of the core service tests: the caller's ids, the Tuxedo stand-in,
// a commit run as the client runs it, and a second session on the wire.
#include <QString>
#include <QVariant>
#include <functional>
#include <string>

#include "src/shared/global/CommonTux.h"
#include "src/shared/global/QvgNQW.h"
#include "src/stubs/CoreStubs.h"
#include "src/stubs/ServerInfoStubs.h"
#include "support/ServerFixture.h"
#include "support/WireSession.h"
#include "stubs/StubTestSupport.h"

inline int32_t CoreTest_Session() { return QvgNQW()->nqwOperatorGetSessionId(); }

class CoreTest : public ServerTest {
 protected:
  static int32_t Op() { return QvgNQW()->nqwOperatorGetId(); }
  static int32_t Session() { return QvgNQW()->nqwOperatorGetSessionId(); }

  static TCommonTux* Tux() {
    TCommonTux* tux = TuxFunctions();
    tux->SetSession(Op(), Session());
    return tux;
  }

  // Locks an object (0: a new one) and answers its key, or 0 with the error.
  static int32_t Lock(int16_t classKey, int32_t key, QString* error = nullptr, double* objStamp = nullptr,
                      double* classStamp = nullptr) {
    double o = -1, c = -1;
    int32_t locked = -1, x7, x8, x9;
    QString err;
    int rc = KVO_LockObject(Op(), classKey, key, o, c, locked, x7, x8, x9, err);
    if (error) *error = err;
    if (objStamp) *objStamp = o;
    if (classStamp) *classStamp = c;
    return rc == 0 ? locked : 0;
  }

  // A second user with full access, logged in on the wire.
  static void LoginSecond(WireSession& s, const char* user = "editor") {
    AddUser(Server().DbFile(), user, 1);
    std::string error;
    ASSERT_TRUE(s.Login(Server(), user, error)) << error;
  }

  struct CommitResult {
    int Start = -1, Define = -1, End = -1;
    double TransId = 0;
    QString DefineError, EndError;
    bool Committed = false;
  };

  // Clean-up, Tuxedo begin, start, the defines, end; then the Tuxedo commit on
  // success or abort on failure, and the release.
  static CommitResult RunCommit(const std::function<int(QString&)>& defines, bool overrideWarnings = false) {
    CommitResult r;
    QString error;
    KVO_Cleanup(Session(), error);
    EXPECT_EQ(Tux()->BeginTrans(), 0);
    r.Start = KVO_StartAdminTrans(Session(), r.TransId, error);
    if (r.Start == 0) r.Define = defines(r.DefineError);
    if (r.Define == 0) r.End = KVO_EndAdminTrans(Session(), overrideWarnings ? 1 : 0, r.EndError);
    if (r.End == 0) {
      r.Committed = Tux()->CommitTrans() == 0;
    } else {
      EXPECT_EQ(Tux()->AbortTrans(), 0);
    }
    EXPECT_EQ(KVO_ReleaseAdminTrans(Session(), overrideWarnings ? 1 : 0, error), 0) << error.toStdString();
    return r;
  }
};

// A column of one value per row.
template <typename... Ts>
QVariant Col(Ts... vs) {
  return QVariantList{QVariant(vs)...};
}

// A text column as the client sends it: padded with empty texts to a high
// bound of 5, 10, ... (grown by five from bounds 0 to 5).
inline QVariant TextCol(QStringList texts) {
  qsizetype size = 6;
  while (size - 1 < texts.size()) size += 5;
  while (texts.size() < size) texts.append(QString());
  return QVariant(texts);
}

// The columns of a class define (KVO_DefineClassEx2 numbering, No. 3 to 44) for
// a batch of classes. Every attribute gets a value derived from its number and
// the row, so a read-back shows each one in its place.
struct ClassBatch {
  struct Row {
    int32_t Key;
    QString Name, DisplayName;
    int32_t Obsolete = 0;
  };
  QList<Row> Rows;

  static bool IsText(int no) { return no == 4 || no == 5 || no == 6 || no == 8 || no == 22 || (no >= 26 && no <= 31) || no >= 42; }
  static bool IsReal(int no) { return no == 35 || no == 41; }
  // The value a row sends in column no.
  QVariant Value(int no, qsizetype row) const {
    const Row& r = Rows[row];
    switch (no) {
      case 3: return r.Key;
      case 4: return r.Name;
      case 5: return r.DisplayName;
      case 22: return QString();  // documentation: always empty
      case 23: return r.Obsolete;
      case 30: return QString::number(40 + r.Key % 10);  // class id
      case 35: return 2.5 + row;
      case 40: return int32_t(0x80000000);  // last-modified user: always null
      case 41: return 2.225073858507201e-307;  // last-modified date: the null real
      default:
        if (IsText(no)) return QStringLiteral("c%1-%2").arg(no).arg(r.Key);
        return 1000 * no + r.Key % 1000;
    }
  }
  QVariant Column(int no) const {
    if (IsText(no)) {
      QStringList t;
      for (qsizetype i = 0; i < Rows.size(); ++i) t.append(Value(no, i).toString());
      return TextCol(t);
    }
    QVariantList l;
    for (qsizetype i = 0; i < Rows.size(); ++i) l.append(Value(no, i));
    return l;
  }
  int32_t Count() const { return static_cast<int32_t>(Rows.size()); }

  int DefineEx2(QString& error) const {
    QVariant c[45];
    for (int no = 3; no <= 44; ++no) c[no] = Column(no);
    return KVO_DefineClassEx2(CoreTest_Session(), Count(), c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10], c[11],
                              c[12], c[13], c[14], c[15], c[16], c[17], c[18], c[19], c[20], c[21], c[22], c[23],
                              c[24], c[25], c[26], c[27], c[28], c[29], c[30], c[31], c[32], c[33], c[34], c[35],
                              c[36], c[37], c[38], c[39], c[40], c[41], c[42], c[43], c[44], error);
  }
  int DefineEx(QString& error) const {
    QVariant c[45];
    for (int no = 3; no <= 43; ++no) c[no] = Column(no);
    return KVO_DefineClassEx(CoreTest_Session(), Count(), c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10], c[11],
                             c[12], c[13], c[14], c[15], c[16], c[17], c[18], c[19], c[20], c[21], c[22], c[23],
                             c[24], c[25], c[26], c[27], c[28], c[29], c[30], c[31], c[32], c[33], c[34], c[35],
                             c[36], c[37], c[38], c[39], c[40], c[41], c[42], c[43], error);
  }
  // The oldest variant sends the class id as an integer.
  int Define(QString& error) const {
    QVariant c[36];
    for (int no = 3; no <= 35; ++no) c[no] = Column(no);
    QVariantList ids;
    for (const QVariant& v : c[30].toList().mid(0, Rows.size())) {
      bool ok = false;
      int id = v.toString().toInt(&ok);
      ids.append(ok ? id : int32_t(0x80000000));
    }
    c[30] = ids;
    return KVO_DefineClass(CoreTest_Session(), Count(), c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10], c[11],
                           c[12], c[13], c[14], c[15], c[16], c[17], c[18], c[19], c[20], c[21], c[22], c[23], c[24],
                           c[25], c[26], c[27], c[28], c[29], c[30], c[31], c[32], c[33], c[34], c[35], error);
  }
};
