// The merge editor: answers the eight calls of the merge step on a local
// socket (one JSON object a line each way), logs every call, and keeps one
// document open at a time. A document is UTF-8 text; opening a data source
// reads the field names of its header and puts a «Field» placeholder line
// for each into the open document, which it saves, as the administrator
// would after inserting the fields.
//
//   merge-editor --name <socket> [--log <file>] [--fail <Call>=<error text>]...
//
// "ready" on standard output says it listens. --fail makes that call answer
// the error text (the call is logged all the same).
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMap>
#include <QTextStream>
#include <cstdio>

namespace {

struct Document {
  bool Open = false;
  QString Path;  // empty: not saved yet
  QString Text;
};

QString ArgText(const QJsonValue& v) {
  if (v.isObject()) {
    const QJsonObject o = v.toObject();
    return o.value(QStringLiteral("name")).toString() + QLatin1Char('=') + ArgText(o.value(QStringLiteral("value")));
  }
  return v.isDouble() ? QString::number(v.toInt()) : v.toString();
}

QString PlainArg(const QJsonArray& args, int i) {
  const QJsonValue v = args.at(i);
  return v.isObject() ? v.toObject().value(QStringLiteral("value")).toString() : v.toString();
}

// The field names of a data source's first line: "^"-separated items, each
// in double quotes with a doubled quote standing for one.
QStringList HeaderFields(const QByteArray& bytes) {
  const QString line = QString::fromLatin1(bytes.left(bytes.indexOf("\r\n")));
  QStringList fields;
  QString item;
  bool quoted = false;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (quoted) {
      if (c == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
        item += c;
        ++i;
      } else if (c == QLatin1Char('"')) {
        quoted = false;
      } else {
        item += c;
      }
    } else if (c == QLatin1Char('"')) {
      quoted = true;
    } else if (c == QLatin1Char('^')) {
      fields << item;
      item.clear();
    } else {
      item += c;
    }
  }
  fields << item;
  fields.removeAll(QString());
  return fields;
}

class Editor : public QObject {
 public:
  Editor(const QString& logPath, QMap<QString, QString> failures) : FLogPath(logPath), FFailures(std::move(failures)) {}

  void Serve(QLocalSocket* socket) {
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      while (socket->canReadLine()) {
        const QJsonObject request = QJsonDocument::fromJson(socket->readLine()).object();
        const QString error = Handle(request);
        const QJsonObject answer = error.isEmpty() ? QJsonObject{{QStringLiteral("ok"), true}}
                                                   : QJsonObject{{QStringLiteral("error"), error}};
        socket->write(QJsonDocument(answer).toJson(QJsonDocument::Compact) + '\n');
        socket->flush();
      }
    });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
  }

 private:
  QString Handle(const QJsonObject& request) {
    const QString call = request.value(QStringLiteral("call")).toString();
    const QJsonArray args = request.value(QStringLiteral("args")).toArray();
    QStringList shown{call};
    for (const QJsonValue& a : args) shown << ArgText(a);
    Log(shown.join(QLatin1Char(' ')));
    if (FFailures.contains(call)) return FFailures.value(call);
    if (call == QLatin1String("AppShow") || call == QLatin1String("AppMaximize") ||
        call == QLatin1String("MailMergeMainDocumentType"))
      return {};
    if (call == QLatin1String("FileNew")) {
      FDoc = Document{true, {}, {}};
      return {};
    }
    if (call == QLatin1String("FileOpen")) {
      QFile f(PlainArg(args, 0));
      if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("Cannot open %1").arg(f.fileName());
      FDoc = Document{true, f.fileName(), QString::fromUtf8(f.readAll())};
      return {};
    }
    if (call == QLatin1String("FileSaveAs")) {
      if (!FDoc.Open) return QStringLiteral("No document is open");
      FDoc.Path = PlainArg(args, 0);
      return Save();
    }
    if (call == QLatin1String("FileClose")) {
      FDoc = Document{};
      return {};
    }
    if (call == QLatin1String("MailMergeOpenDataSource")) {
      if (!FDoc.Open) return QStringLiteral("No document is open");
      QFile f(PlainArg(args, 0));
      if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("Cannot open %1").arg(f.fileName());
      for (const QString& field : HeaderFields(f.readAll())) {
        const QString placeholder = QStringLiteral("«%1»").arg(field);
        if (!FDoc.Text.contains(placeholder)) FDoc.Text += placeholder + QLatin1Char('\n');
      }
      return Save();
    }
    return QStringLiteral("Unknown call %1").arg(call);
  }

  QString Save() {
    QFile f(FDoc.Path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return QStringLiteral("Cannot save %1").arg(FDoc.Path);
    f.write(FDoc.Text.toUtf8());
    return {};
  }

  void Log(const QString& line) {
    if (FLogPath.isEmpty()) return;
    QFile f(FLogPath);
    if (f.open(QIODevice::Append)) f.write(line.toUtf8() + '\n');
  }

  QString FLogPath;
  QMap<QString, QString> FFailures;
  Document FDoc;
};

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QString name, log;
  QMap<QString, QString> failures;
  const QStringList args = app.arguments();
  for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
    if (args[i] == QLatin1String("--name")) name = args[i + 1];
    else if (args[i] == QLatin1String("--log")) log = args[i + 1];
    else if (args[i] == QLatin1String("--fail")) failures.insert(args[i + 1].section(u'=', 0, 0), args[i + 1].section(u'=', 1));
  }
  if (name.isEmpty()) {
    std::fprintf(stderr, "usage: merge-editor --name <socket> [--log <file>] [--fail <Call>=<text>]...\n");
    return 2;
  }
  QLocalServer::removeServer(name);
  QLocalServer server;
  if (!server.listen(name)) {
    std::fprintf(stderr, "merge-editor: %s\n", qPrintable(server.errorString()));
    return 1;
  }
  Editor editor(log, failures);
  QObject::connect(&server, &QLocalServer::newConnection, [&] {
    while (QLocalSocket* s = server.nextPendingConnection()) editor.Serve(s);
  });
  std::printf("ready\n");
  std::fflush(stdout);
  return app.exec();
}
