#include <QAction>
#include <QFileDialog>
#include <QCoreApplication>
#include <QFile>
#include <QTableWidget>
#include <gmock/gmock.h>
#include <thread>

#include "GuiApp.h"
#include "platform/rtl/Exception.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win/Registry.h"
#include "src/shared/global/QvgTrace.h"
#include "src/shared/global/QvgTraceFile.h"
#include "src/shared/global/QvgTraceWindow.h"
#include "src/shared/global/VantorRegistry.h"
#include "support/TempEnv.h"

namespace {

QByteArray ReadAll(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void WriteFile(const QString& file, const QByteArray& bytes) {
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

class TraceOutputsTest : public TempEnvTest {
 protected:
  void SetUp() override {
    GuiApp();
    vcl::SetDialogAnswerer([this](const DialogRequest& r) {
      Shown << r.Text;
      return static_cast<int>(mrOk);
    });
  }
  void TearDown() override {
    vcl::SetDialogAnswerer({});
    TraceWindowObserverFactory = nullptr;
    FreeQvgTrace();
  }
  QStringList Shown;
};

TEST_F(TraceOutputsTest, FileObserverAppendsLinesAndResetsByMode) {
  const QString file = TempPath(QStringLiteral("trace.log"));
  TQvgTraceFileObserver obs(file, false);
  obs.WriteLine(QStringLiteral("one"));
  obs.WriteLine(QStringLiteral("two"));
  EXPECT_EQ(ReadAll(file), QByteArray("one\r\ntwo\r\n"));
  obs.Reset(trmAppend);
  EXPECT_EQ(ReadAll(file), QByteArray("one\r\ntwo\r\n"));
  obs.Reset(trmAfresh);
  EXPECT_EQ(ReadAll(file), QByteArray());

  WriteFile(file, "old\r\n");
  TQvgTraceFileObserver deleting(file, true);
  EXPECT_FALSE(QFile::exists(file));

  TQvgTraceFileObserver unnamed(QString(), false);
  EXPECT_NO_THROW(unnamed.WriteLine(QStringLiteral("x")));
  EXPECT_NO_THROW(unnamed.Reset(trmAfresh));

  TQvgTraceFileObserver bad(TempPath(QStringLiteral("no/such/dir/t.log")), false);
  EXPECT_THROW(bad.WriteLine(QStringLiteral("x")), EInOutError);
  EXPECT_THROW(bad.Reset(trmAfresh), EInOutError);
}

TEST_F(TraceOutputsTest, FailedResetShows41572AndSwitchesTheFileOff) {
  TQvgTrace trace;
  trace.SetActive(true);
  trace.PrintTime = false;
  trace.SetOutputToFile(true);
  trace.SetLocalFilename(TempPath(QStringLiteral("no/such/dir/t.log")));
  trace.TraceAppend = false;
  trace.UpdateObservers();
  ASSERT_EQ(Shown.size(), 1);
  EXPECT_THAT(Shown[0].toStdString(), testing::HasSubstr("41572"));
  EXPECT_FALSE(trace.OutputToFile);
  EXPECT_EQ(trace.FileObserver(), nullptr);

  // A good file afterwards works again once switched on.
  const QString good = TempPath(QStringLiteral("good.log"));
  trace.SetOutputToFile(true);
  trace.SetLocalFilename(good);
  trace.UpdateObservers();
  trace.WriteLine(QStringLiteral("line"));
  EXPECT_EQ(ReadAll(good), QByteArray("line\r\n"));
  EXPECT_EQ(Shown.size(), 1);
}

TEST_F(TraceOutputsTest, WindowShowsNumberedLinesAndHidesOnClose) {
  TQvgTraceWindowObserver obs;
  TQvgfrmTraceWindow* w = obs.Window();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isHidden());
  EXPECT_THAT(w->windowTitle().toStdString(), testing::StartsWith("Trace Window ("));
  w->DisplayLineNumber1->setChecked(true);
  obs.WriteLine(QStringLiteral("text"));
  EXPECT_FALSE(w->isHidden());
  obs.WriteLine(QStringLiteral("more"));
  EXPECT_EQ(w->Lines(), (QStringList{"1: text", "2: more"}));
  EXPECT_EQ(w->grdOutput->currentRow(), 1);  // follows the trace

  EXPECT_FALSE(w->close());  // hidden, not freed
  EXPECT_TRUE(w->isHidden());
  EXPECT_EQ(obs.Window(), w);
  obs.WriteLine(QStringLiteral("again"));
  EXPECT_FALSE(w->isHidden());

  obs.Reset(trmAppend);
  EXPECT_EQ(w->Lines().size(), 3);
  obs.Reset(trmAfresh);
  EXPECT_EQ(w->Lines(), (QStringList{""}));
  obs.WriteLine(QStringLiteral("text"));
  EXPECT_EQ(w->Lines(), (QStringList{"1: text"}));

  w->DisplayLineNumber1->setChecked(false);
  w->Clear1->trigger();
  obs.WriteLine(QStringLiteral("plain"));
  EXPECT_EQ(w->Lines(), (QStringList{"plain"}));
}

TEST_F(TraceOutputsTest, LinesFromAWorkerThreadReachTheWindowOnTheMainThread) {
  TQvgTraceWindowObserver obs;
  std::thread worker([&] { obs.WriteLine(QStringLiteral("from worker")); });
  worker.join();
  // Nothing touched the window from the worker: the line waits for the main thread.
  EXPECT_EQ(obs.Window()->Lines(), (QStringList{""}));
  QCoreApplication::processEvents();
  EXPECT_EQ(obs.Window()->Lines(), (QStringList{"from worker"}));
  EXPECT_FALSE(obs.Window()->isHidden());
}

TEST_F(TraceOutputsTest, TraceBuildsTheInProcessWindowWhenTheOtherIsMissing) {
  InstallTraceWindows();
  EXPECT_FALSE(IsComTraceWindowAvailable());
  TQvgTrace trace;
  trace.SetActive(true);
  trace.PrintTime = false;
  trace.SetOutputToWindow(true);
  trace.UpdateObservers();
  auto* obs = dynamic_cast<TQvgTraceWindowObserver*>(trace.WindowObserver());
  ASSERT_NE(obs, nullptr);
  trace.WriteMsg(QStringLiteral("hello"), TraceContext{nullptr, nullptr, tcGlobal}, true);
  EXPECT_EQ(obs->Window()->Lines(), (QStringList{"hello"}));

  TQvgCOMTraceWindowObserver com;
  EXPECT_THROW(com.WriteLine(QStringLiteral("x")), Exception);
}

TEST_F(TraceOutputsTest, WindowSettingsPersist) {
  {
    TQvgfrmTraceWindow w;
    EXPECT_TRUE(w.FollowTrace1->isChecked());
    EXPECT_FALSE(w.DisplayLineNumber1->isChecked());
    w.DisplayLineNumber1->setChecked(true);
    w.FollowTrace1->setChecked(false);
    w.setGeometry(40, 50, 321, 123);
  }
  EXPECT_TRUE(VantorBoolValue(QStringLiteral("Trace Configuration\\Trace Window Details"),
                              QStringLiteral("Display Row Number")));
  TQvgfrmTraceWindow again;
  EXPECT_TRUE(again.DisplayLineNumber1->isChecked());
  EXPECT_FALSE(again.FollowTrace1->isChecked());
  EXPECT_EQ(again.geometry().width(), 321);
  EXPECT_EQ(again.geometry().height(), 123);
}

TEST_F(TraceOutputsTest, SaveToFileWritesEveryLine) {
  TQvgfrmTraceWindow w;
  w.AddLine(QStringLiteral("a"));
  w.AddLine(QStringLiteral("b"));
  const QString file = TempPath(QStringLiteral("saved.log"));
  vcl::SetDialogAnswerer([&](const DialogRequest& r) {
    EXPECT_EQ(r.Caption, QStringLiteral("Save Trace"));
    static_cast<QFileDialog*>(r.Dialog)->selectFile(file);
    return static_cast<int>(QDialog::Accepted);
  });
  w.SaveToFile1->trigger();
  EXPECT_EQ(ReadAll(file), QByteArray("a\r\nb\r\n"));
}

}  // namespace
