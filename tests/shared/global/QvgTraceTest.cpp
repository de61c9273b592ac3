#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

#include "platform/vcl/Dialogs.h"
#include "platform/win/Registry.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgTraceFile.h"
#include "src/shared/global/VantorRegistry.h"
#include "support/TraceCapture.h"

namespace {
class TBase : public TObject {
  RTL_CLASS(TBase)
};
class TDerived : public TBase {
  RTL_CLASS(TDerived)
};
class TOther : public TObject {
  RTL_CLASS(TOther)
};
RTL_CLASS_IMPL(TBase, TObject)
RTL_CLASS_IMPL(TDerived, TBase)
RTL_CLASS_IMPL(TOther, TObject)
}  // namespace

TEST_F(TraceTest, WriteMsgFormatAndMasterSwitch) {
  TraceContext ctx{TBase::StaticClass(), nullptr, tcRPCs};
  Trace()->SetFlags(0);
  Trace()->WriteMsg(QStringLiteral("not traced"), ctx);
  Trace()->WriteMsg(QStringLiteral("forced"), ctx, true);
  Trace()->WriteMsg(QStringLiteral("no class"), TraceContext{nullptr, nullptr, tcRPCs}, true);
  Trace()->TraceException(QStringLiteral("exception without bit"));
  Trace()->TraceFatal(QStringLiteral("fatal"));
  Trace()->SetFlags(1u << tcRPCs);
  Trace()->WriteMsg(QStringLiteral("by category"), ctx);
  Trace()->SetActive(false);
  Trace()->WriteMsg(QStringLiteral("off, forced"), ctx, true);
  Trace()->TraceFatal(QStringLiteral("off, fatal"));
  EXPECT_EQ(Capture.Lines(), (QStringList{QStringLiteral("TBase:forced"), QStringLiteral("no class"),
                                          QStringLiteral("fatal"), QStringLiteral("TBase:by category")}));
}

TEST_F(TraceTest, TimePrefixFormat) {
  Trace()->PrintTime = true;
  Trace()->TraceFatal(QStringLiteral("x"));
  ASSERT_EQ(Capture.Lines().size(), 1);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d: x$")).match(Capture.Lines()[0]).hasMatch())
      << Capture.Lines()[0].toStdString();
}

TEST_F(TraceTest, ClassListsSelectWhateverTheCategory) {
  Trace()->SetFlags(0);
  Trace()->SetClassList({QStringLiteral("tbase")});
  TDerived derived;
  TOther other;
  Trace()->WriteMsg(QStringLiteral("listed class"), TraceContext{TBase::StaticClass(), &derived, tcRPCs});
  Trace()->WriteMsg(QStringLiteral("other class"), TraceContext{TOther::StaticClass(), &other, tcRPCs});
  Trace()->SetClassList({});
  Trace()->SetClassAndAncestorList({QStringLiteral("TDerived")});
  // The instance's run-time class is listed: traced in methods its ancestors declare.
  Trace()->WriteMsg(QStringLiteral("ancestor method"), TraceContext{TBase::StaticClass(), &derived, tcRPCs});
  EXPECT_EQ(Capture.Lines(), (QStringList{QStringLiteral("TBase:listed class"), QStringLiteral("TBase:ancestor method")}));
}

TEST_F(TraceTest, UnrelatedContextOfListedInstanceReportsTraceErrorOnEveryCall) {
  Trace()->SetFlags(0);
  Trace()->SetClassAndAncestorList({QStringLiteral("TDerived")});
  TDerived derived;
  TraceContext bad{TOther::StaticClass(), &derived, tcRPCs};
  Trace()->Enter("Method", bad);
  Trace()->WriteMsg(QStringLiteral("not traced"), bad);
  const QStringList pair{QStringLiteral("TRACE ERROR : Bad Trace Call - self(TObject) does not inherit from TClass"),
                         QStringLiteral("TRACE ERROR : For TDerived -> TOther")};
  EXPECT_EQ(Capture.Lines(), pair + pair);
}

TEST_F(TraceTest, EnterAndLeaveNeverWriteALine) {
  Trace()->SetFlags(0xFFFFFFFF);
  Trace()->SetClassList({QStringLiteral("TBase")});
  TBase b;
  TraceContext ctx{TBase::StaticClass(), &b, tcRPCs};
  Trace()->Enter("M", ctx);
  Trace()->EnterFmt("M", "x=%d", ctx);
  Trace()->Leave("M", ctx);
  { TraceScope scope("M", ctx); }
  EXPECT_TRUE(Capture.Lines().isEmpty());
}

TEST_F(TraceTest, ObserverAddedTwiceGetsOneLineAndFailingObserverIsSkipped) {
  struct Failing : TQvgTraceObserver {
    void WriteLine(const QString&) override { throw std::runtime_error("broken output"); }
    void Reset(int) override {}
  } failing;
  Trace()->AddObserver(&failing);
  Trace()->AddObserver(&Capture);
  Trace()->TraceFatal(QStringLiteral("once"));
  Trace()->RemoveObserver(&failing);
  Trace()->RemoveObserver(nullptr);
  EXPECT_EQ(Capture.Lines(), QStringList{QStringLiteral("once")});
}

TEST_F(TraceTest, FileObserverKeptWhenNameDiffersOnlyInCase) {
  Trace()->OutputToFile = true;
  Trace()->LocalFilename = TempPath(QStringLiteral("trace.log"));
  Trace()->UpdateObservers();
  TQvgTraceFileObserver* first = Trace()->FileObserver();
  ASSERT_NE(first, nullptr);
  Trace()->LocalFilename = TempPath(QStringLiteral("TRACE.LOG"));
  Trace()->UpdateObservers();
  EXPECT_EQ(Trace()->FileObserver(), first);
  Trace()->TraceFatal(QStringLiteral("to file"));
  QFile f(TempPath(QStringLiteral("trace.log")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("to file\r\n"));
  Trace()->OutputToFile = false;
  Trace()->UpdateObservers();
  EXPECT_EQ(Trace()->FileObserver(), nullptr);
}

// The trace is the user's alone, however permissive the process's umask:
// made by a line, made afresh, or narrowed when an existing file is reset.
TEST_F(TraceTest, TraceFileIsReadableByItsOwnerOnly) {
  const mode_t before = ::umask(0);
  const struct {
    const char* Name;
    bool Existing;  // made world-readable beforehand
    int ResetMode;  // -1: none, a line only
  } cases[] = {{"a line makes it", false, -1}, {"a reset makes it", false, trmAfresh},
               {"a reset narrows an existing one", true, trmAfresh}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString name = TempPath(QStringLiteral("private-%1.log").arg(++n));
    QFile::remove(name);
    if (c.Existing) {
      QFile f(name);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ReadOther | QFileDevice::ReadGroup));
    }
    TQvgTraceFileObserver observer(name, false);
    if (c.ResetMode >= 0) observer.Reset(c.ResetMode);
    observer.WriteLine(QStringLiteral("secret"));
    EXPECT_EQ(QFile::permissions(name) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }
  ::umask(before);
}

TEST_F(TraceTest, FailedFileResetShowsMessageAndTurnsFileOutputOff) {
  QStringList shown;
  vcl::SetDialogAnswerer([&](const DialogRequest& r) {
    shown << r.Text;
    return int(mrOk);
  });
  Trace()->OutputToFile = true;
  Trace()->TraceAppend = false;
  Trace()->LocalFilename = TempPath(QStringLiteral("no/such/folder/trace.log"));
  Trace()->UpdateObservers();
  vcl::SetDialogAnswerer(nullptr);
  EXPECT_FALSE(Trace()->OutputToFile);
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].contains(QStringLiteral("41572"))) << shown[0].toStdString();
}

TEST_F(TraceTest, TroubleshootingWithoutHookLeavesOutputsUnbuilt) {
  Trace()->OutputToTroubleshooting = true;
  EXPECT_FALSE(Trace()->UpdateObservers());
  Trace()->OutputToTroubleshooting = false;
  EXPECT_TRUE(Trace()->UpdateObservers());
  EXPECT_EQ(Capture.Resets.back(), int(trmAppend));
}

TEST_F(TraceTest, SettingsSaveAndLoadThroughRegistry) {
  VantorStringValueWrite(QString(), QStringLiteral("User Path"), QStringLiteral("x"));  // the program key exists
  TQvgTrace* t = Trace();
  t->SetFlags(5);
  t->PrintTime = false;
  t->LocalFilename = QStringLiteral("/tmp/t.log");
  t->SetClassList({QStringLiteral("TBase"), QStringLiteral("TOther")});
  t->SetClassAndAncestorList({QStringLiteral("TDerived")});
  t->RemoveObserver(&Capture);
  FreeQvgTrace();  // saves

  EXPECT_TRUE(VantorBoolValue(QString(), QStringLiteral("Trace Active - KLS")));
  EXPECT_EQ(VantorIntegerValue(QStringLiteral("Trace Configuration"), QStringLiteral("Flags")), 5);
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(VantorKey(QStringLiteral("Trace Configuration\\Class List")), false));
  EXPECT_EQ(reg.GetValueNames().size(), 2);

  TQvgTrace* loaded = QvgTrace();
  EXPECT_TRUE(loaded->Active());
  EXPECT_EQ(loaded->Flags(), 5u);
  EXPECT_FALSE(loaded->PrintTime);
  EXPECT_EQ(loaded->LocalFilename, QStringLiteral("/tmp/t.log"));
  EXPECT_EQ(loaded->ClassList(), (QStringList{QStringLiteral("TBase"), QStringLiteral("TOther")}));
  EXPECT_EQ(loaded->ClassAndAncestorList(), QStringList{QStringLiteral("TDerived")});
  loaded->AddObserver(&Capture);
}

TEST_F(TraceTest, SaveSkippedWithoutProgramKey) {
  Trace()->RemoveObserver(&Capture);
  FreeQvgTrace();
  TRegistry reg;
  EXPECT_FALSE(reg.KeyExists(VantorKey(QString())));
  QvgTrace()->AddObserver(&Capture);
}

// Lines from several threads at once: none torn, none lost, no crash.
TEST_F(TraceTest, ConcurrentWritersNeitherTearNorLoseLines) {
  Trace()->SetFlags(1u << tcRPCs);
  constexpr int kThreads = 4, kLines = 2000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      TraceContext ctx{TBase::StaticClass(), nullptr, tcRPCs};
      for (int i = 0; i < kLines; ++i) {
        QvgTrace()->Enter("M", ctx);
        QvgTrace()->WriteMsg(QStringLiteral("thread %1 line %2").arg(t).arg(i), ctx);
      }
    });
  // Meanwhile the main thread rebuilds the outputs, as the control panel does.
  for (int i = 0; i < 50; ++i) Trace()->UpdateObservers();
  for (auto& th : threads) th.join();
  QStringList lines = Capture.Lines();
  ASSERT_EQ(lines.size(), kThreads * kLines);
  QRegularExpression re(QStringLiteral("^TBase:thread (\\d) line (\\d+)$"));
  std::vector<int> next(kThreads, 0);
  for (const QString& l : lines) {
    auto m = re.match(l);
    ASSERT_TRUE(m.hasMatch()) << l.toStdString();
    int t = m.captured(1).toInt();
    EXPECT_EQ(m.captured(2).toInt(), next[t]++);  // each thread's lines in order
  }
}

TEST_F(TraceTest, ValueTranslationCopiesWithoutTranslator) {
  QString out;
  Trace()->TranslateValue(1, 0, QStringLiteral("secret"), out);
  EXPECT_EQ(out, QStringLiteral("secret"));
  Trace()->ValueTranslator = [](int c, int o, int f, int fl, const QString&, QString& r) {
    r = QStringLiteral("%1/%2/%3/%4").arg(c).arg(o).arg(f).arg(fl);
  };
  Trace()->TranslateClassValue(50, 7, 905, QStringLiteral("v"), out);
  EXPECT_EQ(out, QStringLiteral("50/7/905/-1"));
  Trace()->TranslateValue(905, 3, QStringLiteral("v"), out);
  EXPECT_EQ(out, QStringLiteral("-1/-1/905/3"));
  Trace()->ValueTranslator = nullptr;
}
