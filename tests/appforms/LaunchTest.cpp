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
#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/Screenshots.h"

namespace {

class LaunchTest : public ::testing::Test {
 protected:
  QString Data() const { return FHome.filePath(QStringLiteral("data/loomstead")); }
  QString Report() const { return FHome.filePath(QStringLiteral("startup.txt")); }

  // Runs the launcher to its end; answers its exit code, with its output.
  // Without a display of any kind the launcher brings its own virtual one.
  int Launch(QString& output, bool noDisplay = false) {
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
    env.insert(QStringLiteral("LOOMSTEAD_STARTUP_REPORT"), Report());
    QFile::remove(Report());
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    const QString build = QCoreApplication::applicationDirPath() + QStringLiteral("/..");
    p.start(QStringLiteral("bash"), {QStringLiteral(LOOMSTEAD_SOURCE_DIR "/scripts/launch.sh"), build});
    // A bound for a hung program, not a measure of speed.
    if (!p.waitForFinished(240000)) {
      p.kill();
      p.waitForFinished();
    }
    output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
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
    const QString picture = Report() + QStringLiteral(".png");
    EXPECT_TRUE(QFileInfo::exists(picture));
    const QString copy = ScreenshotPath(QStringLiteral("run-main-window.png"));
    QFile::remove(copy);
    QFile::copy(picture, copy);
  }

  QTemporaryDir FHome;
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
  ASSERT_GE(password.size(), 20);

  const QString serverPid = QStringLiteral("corvex-server \\(pid (\\d+)\\)");
  const QString serverPort = QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)");
  pid_t pid = Reported(output, serverPid);
  int port = Reported(output, serverPort);
  ASSERT_NE(pid, 0) << output.toStdString();
  EXPECT_TRUE(Gone(pid));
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

}  // namespace
