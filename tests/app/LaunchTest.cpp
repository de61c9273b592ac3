// The run command end to end: scripts/launch.sh on the built program and
// server, with a temporary home. The program reports its start-up to the file
// named by LOOMSTEAD_STARTUP_REPORT and closes.
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>

#include "support/Screenshots.h"

namespace {

class LaunchTest : public ::testing::Test {
 protected:
  QString Data() const { return FHome.filePath(QStringLiteral("data/loomstead")); }
  QString Report() const { return FHome.filePath(QStringLiteral("startup.txt")); }

  // Runs the launcher to its end; answers its exit code, with its output.
  // Without a display of any kind the launcher brings its own virtual one.
  int Launch(QString& output, bool noDisplay = false, const QStringList& options = {}) {
    QProcess p;
    Start(p, noDisplay, true, options);
    // A bound for a hung program, not a measure of speed.
    if (!p.waitForFinished(240000)) {
      p.kill();
      p.waitForFinished();
    }
    output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }

  // Starts the launcher; with the start-up report the program closes once it
  // has started (after opening the tools of Tools), without it the program
  // runs until it is ended.
  void Start(QProcess& p, bool noDisplay, bool report, const QStringList& options = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : env.keys())
      if (name.startsWith(QLatin1String("LOOMSTEAD_")) || name.startsWith(QLatin1String("XDG_")) ||
          name == QLatin1String("DISPLAY") || name == QLatin1String("WAYLAND_DISPLAY") ||
          name == QLatin1String("TUXDIR") || name.startsWith(QLatin1String("CORVEX_")) ||
          name == QLatin1String("QT_QPA_PLATFORM"))
        env.remove(name);
    env.insert(QStringLiteral("HOME"), FHome.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), FHome.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), FHome.filePath(QStringLiteral("config")));
    if (!noDisplay) env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (report) env.insert(QStringLiteral("LOOMSTEAD_STARTUP_REPORT"), Report());
    if (!Tools.isEmpty()) env.insert(QStringLiteral("LOOMSTEAD_STARTUP_TOOLS"), Tools);
    QFile::remove(Report());
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    const QString build = QCoreApplication::applicationDirPath() + QStringLiteral("/..");
    p.start(QStringLiteral("bash"), QStringList{QStringLiteral(LOOMSTEAD_SOURCE_DIR "/scripts/launch.sh"), build} + options);
  }

  // Reads the running launcher's output until it holds a match of pattern;
  // answers the first group of the match, or 0.
  static int AwaitReported(QProcess& p, QString& output, const QString& pattern) {
    const QRegularExpression re(pattern);
    for (;;) {
      const QRegularExpressionMatch m = re.match(output);
      if (m.hasMatch()) return m.captured(1).toInt();
      // A bound for a hung launcher, not a measure of speed.
      if (!p.waitForReadyRead(120000)) return 0;
      output += QString::fromLocal8Bit(p.readAll());
    }
  }

  static int Mode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
  }
  static ino_t Inode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
  }
  static QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // The number the launcher reported where pattern's group stands; 0 when none.
  static int Reported(const QString& output, const QString& pattern) {
    const QRegularExpressionMatch m = QRegularExpression(pattern).match(output);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
  }
  static bool Gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }
  // Waits until a process that is not our child has ended.
  static bool AwaitEnd(pid_t pid) {
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0) return Gone(pid);
    pollfd p{fd, POLLIN, 0};
    const bool ended = ::poll(&p, 1, 60000) == 1;  // a bound, not a measure
    ::close(fd);
    return ended;
  }
  // The lock taken within a bound (flock -w): a short command a killed launcher had running
  // between its checks (a sleep) keeps its descriptor until that command ends by itself.
  static bool AwaitLockFree(const QString& file) {
    return QProcess::execute(QStringLiteral("flock"), {QStringLiteral("-w"), QStringLiteral("60"), file,
                                                       QStringLiteral("true")}) == 0;
  }
  // Nobody holds the lock: taking it does not have to wait.
  static bool LockFree(const QString& file) {
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
  }

  // The start-up the program reported, as name=value lines.
  QMap<QString, QString> StartupReport() const {
    QMap<QString, QString> values;
    for (const QString& line : QString::fromUtf8(Read(Report())).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
      const qsizetype eq = line.indexOf(QLatin1Char('='));
      if (eq > 0) values.insert(line.left(eq), line.mid(eq + 1));
    }
    return values;
  }
  void ExpectStarted(const char* run) {
    SCOPED_TRACE(run);
    const QMap<QString, QString> report = StartupReport();
    EXPECT_EQ(report.value(QStringLiteral("title")).toStdString(), "Local(admin):Configuration Loomstead");
    EXPECT_EQ(report.value(QStringLiteral("initialised")).toStdString(), "1");
    EXPECT_EQ(report.value(QStringLiteral("eventtimer")).toStdString(), "1");
    // The server keeps texts in UTF-8: the program converts what it sends and reads.
    EXPECT_EQ(report.value(QStringLiteral("charsetconversion")).toStdString(), "1");
    const QString picture = Report() + QStringLiteral(".png");
    EXPECT_TRUE(QFileInfo::exists(picture));
    const QString copy = ScreenshotPath(QStringLiteral("run-main-window.png"));
    QFile::remove(copy);
    QFile::copy(picture, copy);
  }

  QTemporaryDir FHome;
  QString Tools;  // class keys of the tools opened before the program closes
};

TEST_F(LaunchTest, FirstRunSetsUpOwnerOnlyFilesLaterRunsReuseThemAndTheServerStopsWithTheProgram) {
  QString output;
  ASSERT_EQ(Launch(output), 0) << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("first run"))) << output.toStdString();

  const QString passwordFile = Data() + QStringLiteral("/admin-password");
  const QString ini = Data() + QStringLiteral("/cx.ini");
  const QString db = Data() + QStringLiteral("/corvex.db");
  EXPECT_EQ(Mode(Data()), 0700);
  EXPECT_EQ(Mode(passwordFile), 0600);
  EXPECT_EQ(Mode(ini), 0600);
  EXPECT_EQ(Mode(db), 0600);
  const QByteArray password = Read(passwordFile).trimmed();
  // As many letters and digits as the Change Password dialog takes, no more.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{20}$")).match(QString::fromLatin1(password)).hasMatch())
      << password.size();

  const QString serverPid = QStringLiteral("corvex-server \\(pid (\\d+)\\)");
  const QString serverPort = QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)");
  pid_t pid = Reported(output, serverPid);
  int port = Reported(output, serverPort);
  ASSERT_NE(pid, 0) << output.toStdString();
  EXPECT_TRUE(Gone(pid));
  // The merge editor ran beside the server, on a socket in the data folder, and stopped with it.
  const pid_t editor = Reported(output, QStringLiteral("merge-editor \\(pid (\\d+)\\) listening on "));
  ASSERT_NE(editor, 0) << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("listening on ") + Data() + QStringLiteral("/merge-editor.socket")))
      << output.toStdString();
  EXPECT_TRUE(Gone(editor));
  const QByteArray settings = Read(ini);
  EXPECT_TRUE(settings.contains("[CX Client Details]"));
  EXPECT_TRUE(settings.contains("\nLocal=127.0.0.1," + QByteArray::number(port) + "\n")) << settings.toStdString();
  ExpectStarted("first run");

  // The second run on a machine without a display.
  const ino_t database = Inode(db);
  ASSERT_EQ(Launch(output, true), 0) << output.toStdString();
  const pid_t xvfb = Reported(output, QStringLiteral("Xvfb, pid (\\d+)"));
  ASSERT_NE(xvfb, 0) << output.toStdString();
  EXPECT_TRUE(Gone(xvfb));
  EXPECT_FALSE(output.contains(QStringLiteral("first run"))) << output.toStdString();
  EXPECT_EQ(Read(passwordFile).trimmed(), password);
  EXPECT_EQ(Inode(db), database);
  pid = Reported(output, serverPid);
  port = Reported(output, serverPort);
  ASSERT_NE(pid, 0);
  EXPECT_TRUE(Gone(pid));
  EXPECT_TRUE(Read(ini).contains("\nLocal=127.0.0.1," + QByteArray::number(port) + "\n"));
  ExpectStarted("second run");

  // A settings file an earlier launcher wrote, without the conversion, gets it.
  {
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray(settings).replace("NQWCharsetConversion=1\n", ""));
  }
  ASSERT_EQ(Launch(output, true), 0) << output.toStdString();
  ExpectStarted("a settings file of an earlier run");

  // The password is in the owner-only file and nowhere else: not in cx.ini,
  // the registry store, a log or the launcher's output.
  EXPECT_FALSE(output.toUtf8().contains(password));
  const QString log = Data() + QStringLiteral("/loomstead.log");
  EXPECT_TRUE(QFileInfo::exists(log));
  EXPECT_FALSE(Read(log).contains(password));
  QDirIterator files(FHome.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  int checked = 0;
  while (files.hasNext()) {
    const QString file = files.next();
    if (QFileInfo(file) == QFileInfo(passwordFile)) continue;
    EXPECT_FALSE(Read(file).contains(password)) << file.toStdString();
    ++checked;
  }
  EXPECT_GE(checked, 3);  // cx.ini, the database and the logs at least
}

// A data folder whose administrator's password is longer than the Change
// Password dialog takes, as an earlier launcher made it: the next run gives
// the administrator a new one, which the server takes (the program logs in
// with it) and which later runs keep.
TEST_F(LaunchTest, ALongerPasswordOfAnEarlierLauncherIsReplacedInTheServerAndTheFile) {
  ASSERT_TRUE(QDir().mkpath(Data()));
  ASSERT_EQ(::chmod(QFile::encodeName(Data()).constData(), 0700), 0);
  const QString passwordFile = Data() + QStringLiteral("/admin-password");
  const QByteArray old = "Xq3vB7nK2mP9wL4tR8yZ1cF6hJ5sD0gA";  // 32 characters
  {
    QFile f(passwordFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(old + "\n");
  }
  ASSERT_EQ(::chmod(QFile::encodeName(passwordFile).constData(), 0600), 0);
  const QString server = QCoreApplication::applicationDirPath() + QStringLiteral("/corvex-server");
  QProcess init;
  init.setProcessChannelMode(QProcess::MergedChannels);
  init.start(server, {QStringLiteral("--db"), Data() + QStringLiteral("/corvex.db"), QStringLiteral("--init"),
                      QStringLiteral("--admin-password-file"), passwordFile});
  ASSERT_TRUE(init.waitForFinished(60000));
  ASSERT_EQ(init.exitCode(), 0) << init.readAll().toStdString();

  QString output;
  ASSERT_EQ(Launch(output, true), 0) << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("it has a new one"))) << output.toStdString();
  ExpectStarted("after the password was replaced");
  const QByteArray password = Read(passwordFile).trimmed();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{20}$")).match(QString::fromLatin1(password)).hasMatch())
      << password.size();
  EXPECT_EQ(Mode(passwordFile), 0600);
  EXPECT_FALSE(QFileInfo::exists(passwordFile + QStringLiteral(".new")));
  EXPECT_FALSE(output.toUtf8().contains(password));

  // A later run keeps a password that fits.
  ASSERT_EQ(Launch(output, true), 0) << output.toStdString();
  EXPECT_FALSE(output.contains(QStringLiteral("it has a new one"))) << output.toStdString();
  EXPECT_EQ(Read(passwordFile).trimmed(), password);
}

// Exit with tool windows open (the Fact Tool and the Interface Design Tool)
// ends the program: the launcher returns, its server has stopped and the
// lock is free for the next run.
TEST_F(LaunchTest, ExitWithToolWindowsOpenEndsTheProgramTheServerAndTheLock) {
  Tools = QStringLiteral("2,3");
  QString output;
  ASSERT_EQ(Launch(output, true), 0) << output.toStdString();  // on the virtual display
  ExpectStarted("with tools open");
  const pid_t server = Reported(output, QStringLiteral("corvex-server \\(pid (\\d+)\\)"));
  ASSERT_NE(server, 0) << output.toStdString();
  EXPECT_TRUE(Gone(server));
  EXPECT_TRUE(LockFree(Data() + QStringLiteral("/launch.lock")));
}

TEST_F(LaunchTest, OnAVirtualDisplayAFailedStartEndsTheRunWithItsMessage) {
  QString output;
  ASSERT_EQ(Launch(output), 0) << output.toStdString();  // sets the data folder up
  const QString ini = Data() + QStringLiteral("/cx.ini");
  const QString db = Data() + QStringLiteral("/corvex.db");
  const QString passwordFile = Data() + QStringLiteral("/admin-password");
  const QByteArray settings = Read(ini), database = Read(db), password = Read(passwordFile);
  auto write = [](const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
  };

  // What the run prints, and whether the program said it (then its log has it too).
  const struct {
    const char* Fault;
    QString File;
    QByteArray Broken;
    QString Says;
    bool ByProgram;
    bool PasswordHint;  // the launcher says how to put the password in its file
  } cases[] = {
      {"cx.ini without its client section", ini, QByteArray(settings).replace("[CX Client Details]", "[Client]"),
       QStringLiteral("^loomstead: Error 41467: .*CX Client Details"), true, false},
      {"a corrupt database", db, QByteArray(64 * 1024, '\x5a'),
       QStringLiteral("^launch: the server did not start: the database .*corvex\\.db is corrupt or not a database"), false,
       false},
      {"a password the server refuses, as after a change in the program", passwordFile, "N0t-the-pa55word\n",
       QStringLiteral("^loomstead: Error.*invalid user name or password"), true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Fault);
    QFile::remove(db + QStringLiteral("-wal"));
    QFile::remove(db + QStringLiteral("-shm"));
    ASSERT_TRUE(write(c.File, c.Broken));
    const int code = Launch(output, true);
    EXPECT_NE(code, 0) << output.toStdString();
    EXPECT_NE(code, -1) << "the run had to be stopped: " << output.toStdString();
    const QRegularExpression says(c.Says, QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    EXPECT_TRUE(output.contains(says)) << output.toStdString();
    if (c.ByProgram) {
      EXPECT_TRUE(QString::fromUtf8(Read(Data() + QStringLiteral("/loomstead.log"))).contains(says));
    }
    const QString hint = QStringLiteral("launch: the server refused the password of 'admin' in ") + passwordFile;
    EXPECT_EQ(output.contains(hint), c.PasswordHint) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("N0t-the-pa55word")));
    // Every process of the run is gone.
    for (const QString& pid : {QStringLiteral("corvex-server \\(pid (\\d+)\\)"), QStringLiteral("Xvfb, pid (\\d+)"),
                               QStringLiteral("loomstead \\(pid (\\d+)\\)")})
      if (const pid_t p = Reported(output, pid)) {
        EXPECT_TRUE(Gone(p)) << pid.toStdString();
      }
    ASSERT_TRUE(write(ini, settings) && write(db, database) && write(passwordFile, password));
  }
  ASSERT_EQ(Launch(output, true), 0) << output.toStdString();  // mended, it runs again
}

TEST_F(LaunchTest, ASecondRunNamesTheHolderOfTheLockAndAKilledLauncherLeavesNoHolder) {
  QProcess first;
  Start(first, false, false);
  QString running;
  const pid_t program = AwaitReported(first, running, QStringLiteral("loomstead \\(pid (\\d+)\\)"));
  ASSERT_NE(program, 0) << running.toStdString();
  const pid_t server = Reported(running, QStringLiteral("corvex-server \\(pid (\\d+)\\)"));
  ASSERT_NE(server, 0) << running.toStdString();
  // The server (listening, so past its start) keeps its heap in huge pages
  // where the system offers them; the launcher gives the program the same.
  QFile environ(QStringLiteral("/proc/%1/environ").arg(server));
  ASSERT_TRUE(environ.open(QIODevice::ReadOnly));
  QByteArray tunables;
  for (const QByteArray& var : environ.readAll().split('\0'))
    if (var.startsWith("GLIBC_TUNABLES=")) tunables = var.mid(15);
  EXPECT_TRUE(tunables.split(':').contains("glibc.malloc.hugetlb=1")) << tunables.toStdString();

  QString output;
  EXPECT_EQ(Launch(output), 1);
  const QString holder = QStringLiteral("process %1 ").arg(first.processId());
  EXPECT_TRUE(output.contains(QStringLiteral("another run is using"))) << output.toStdString();
  EXPECT_TRUE(output.contains(holder) && output.contains(QStringLiteral("launch.sh"))) << output.toStdString();
  // Only the launcher holds it: not the program, the server or a filter of theirs.
  EXPECT_FALSE(output.contains(QStringLiteral("process %1 ").arg(program))) << output.toStdString();
  EXPECT_FALSE(output.contains(QStringLiteral("process %1 ").arg(server))) << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("bash scripts/run.sh --join=USER"))) << output.toStdString();

  // A further client joins the run's server, as the user it names: without a name it asks for one, and
  // says that as 'admin' it takes the first client's session over (one session a user).
  EXPECT_EQ(Launch(output, false, {QStringLiteral("--join")}), 1);
  EXPECT_TRUE(output.contains(QStringLiteral("--join=USER"))) << output.toStdString();
  ASSERT_EQ(Launch(output, false, {QStringLiteral("--join=admin")}), 0) << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("joining the server of the run"))) << output.toStdString();
  EXPECT_FALSE(output.contains(QStringLiteral("corvex-server (pid"))) << output.toStdString();
  ExpectStarted("joined");

  ::kill(static_cast<pid_t>(first.processId()), SIGKILL);
  first.waitForFinished();
  EXPECT_TRUE(AwaitLockFree(Data() + QStringLiteral("/launch.lock")));
  // What it started ends with it.
  EXPECT_TRUE(AwaitEnd(program));
  EXPECT_TRUE(AwaitEnd(server));

  // With no run there is nothing to join: said, and no server started for it.
  EXPECT_EQ(Launch(output, false, {QStringLiteral("--join=admin")}), 1);
  EXPECT_TRUE(output.contains(QStringLiteral("nothing to join: no run is using"))) << output.toStdString();
  EXPECT_FALSE(output.contains(QStringLiteral("corvex-server (pid"))) << output.toStdString();

  ASSERT_EQ(Launch(output), 0) << output.toStdString();
  ExpectStarted("the run after the killed one");
}

}  // namespace
