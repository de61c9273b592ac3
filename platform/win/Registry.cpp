#include "platform/win/Registry.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSaveFile>
#include <mutex>

RTL_CLASS_IMPL(ERegistryException, Exception)

namespace {

struct RegValue {
  QString name;
  TRegDataType type = TRegDataType::rdString;
  QString text;
  int integer = 0;
  QByteArray binary;
};

struct RegNode {
  QString name;
  QMap<QString, RegValue> values;  // by lower-case name
  QMap<QString, RegNode> keys;     // by lower-case name
};

QStringList SplitPath(const QString& path) {
  QStringList parts;
  for (const QString& p : path.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) parts << p;
  return parts;
}

QString JoinPath(const QStringList& parts) { return parts.join(QLatin1Char('\\')); }

// The process-wide image of the store file.
class Store {
 public:
  static Store& Instance() {
    static Store* s = new Store;  // never freed: usable until the process ends
    return *s;
  }

  std::mutex mutex;

  // Brings the image up to date with the file (another process may have written it).
  void Refresh() {
    QString file = TRegistry::StoreFileName();
    QFileInfo fi(file);
    qint64 stamp = fi.exists() ? fi.lastModified().toMSecsSinceEpoch() : -1;
    qint64 size = fi.exists() ? fi.size() : -1;
    if (loaded && file == fileName && stamp == fileStamp && size == fileSize) return;
    fileName = file;
    fileStamp = stamp;
    fileSize = size;
    loaded = true;
    root = RegNode{};
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return;
    QJsonParseError err;
    QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    // A broken store is read as empty; it is replaced at the next write.
    if (err.error != QJsonParseError::NoError || !doc.isObject()) return;
    root = FromJson(doc.object());
  }

  void Save() {
    QString file = TRegistry::StoreFileName();
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly))
      throw ERegistryException(QStringLiteral("Failed to write registry store %1").arg(file));
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(QJsonDocument(ToJson(root)).toJson(QJsonDocument::Indented));
    if (!f.commit())
      throw ERegistryException(QStringLiteral("Failed to write registry store %1").arg(file));
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFileInfo fi(file);
    fileStamp = fi.lastModified().toMSecsSinceEpoch();
    fileSize = fi.size();
  }

  RegNode* Find(const QStringList& parts) {
    RegNode* n = &root;
    for (const QString& p : parts) {
      auto it = n->keys.find(p.toLower());
      if (it == n->keys.end()) return nullptr;
      n = &it.value();
    }
    return n;
  }

  RegNode* FindOrCreate(const QStringList& parts, bool& created) {
    RegNode* n = &root;
    created = false;
    for (const QString& p : parts) {
      auto it = n->keys.find(p.toLower());
      if (it == n->keys.end()) {
        RegNode child;
        child.name = p;
        it = n->keys.insert(p.toLower(), child);
        created = true;
      }
      n = &it.value();
    }
    return n;
  }

  void Forget() { loaded = false; }

 private:
  static RegNode FromJson(const QJsonObject& o) {
    RegNode n;
    n.name = o.value(QStringLiteral("name")).toString();
    for (const QJsonValue& v : o.value(QStringLiteral("values")).toArray()) {
      QJsonObject vo = v.toObject();
      RegValue rv;
      rv.name = vo.value(QStringLiteral("name")).toString();
      QString type = vo.value(QStringLiteral("type")).toString();
      if (type == QLatin1String("integer")) {
        rv.type = TRegDataType::rdInteger;
        rv.integer = static_cast<int>(vo.value(QStringLiteral("data")).toDouble());
      } else if (type == QLatin1String("binary")) {
        rv.type = TRegDataType::rdBinary;
        rv.binary = QByteArray::fromBase64(vo.value(QStringLiteral("data")).toString().toLatin1());
      } else {
        rv.type = TRegDataType::rdString;
        rv.text = vo.value(QStringLiteral("data")).toString();
      }
      n.values.insert(rv.name.toLower(), rv);
    }
    for (const QJsonValue& k : o.value(QStringLiteral("keys")).toArray()) {
      RegNode child = FromJson(k.toObject());
      n.keys.insert(child.name.toLower(), child);
    }
    return n;
  }

  static QJsonObject ToJson(const RegNode& n) {
    QJsonObject o;
    o.insert(QStringLiteral("name"), n.name);
    QJsonArray values;
    for (const RegValue& v : n.values) {
      QJsonObject vo;
      vo.insert(QStringLiteral("name"), v.name);
      switch (v.type) {
        case TRegDataType::rdInteger:
          vo.insert(QStringLiteral("type"), QStringLiteral("integer"));
          vo.insert(QStringLiteral("data"), v.integer);
          break;
        case TRegDataType::rdBinary:
          vo.insert(QStringLiteral("type"), QStringLiteral("binary"));
          vo.insert(QStringLiteral("data"), QString::fromLatin1(v.binary.toBase64()));
          break;
        default:
          vo.insert(QStringLiteral("type"), QStringLiteral("string"));
          vo.insert(QStringLiteral("data"), v.text);
      }
      values.append(vo);
    }
    QJsonArray keys;
    for (const RegNode& k : n.keys) keys.append(ToJson(k));
    o.insert(QStringLiteral("values"), values);
    o.insert(QStringLiteral("keys"), keys);
    return o;
  }

  RegNode root;
  bool loaded = false;
  QString fileName;
  qint64 fileStamp = -1;
  qint64 fileSize = -1;
};

// Takes the store's lock and refreshes it from the file.
struct Locked {
  Store& s;
  std::lock_guard<std::mutex> guard;
  Locked() : s(Store::Instance()), guard(s.mutex) { s.Refresh(); }
};

}  // namespace

QString TRegistry::StoreFileName() {
  QString env = qEnvironmentVariable("LOOMSTEAD_REGISTRY");
  if (!env.isEmpty()) return env;
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
  return base + QStringLiteral("/loomstead/registry.json");
}

void TRegistry::ResetStore() {
  Store& s = Store::Instance();
  std::lock_guard<std::mutex> g(s.mutex);
  s.Forget();
}

TRegistry::TRegistry() = default;
TRegistry::~TRegistry() = default;

QString TRegistry::Resolve(const QString& key) const {
  QStringList parts;
  if (!key.startsWith(QLatin1Char('\\'))) parts = SplitPath(FCurrentPath);
  parts << SplitPath(key);
  return JoinPath(parts);
}

bool TRegistry::OpenKey(const QString& key, bool canCreate) {
  QString path = Resolve(key);
  Locked l;
  bool created = false;
  if (canCreate) {
    l.s.FindOrCreate(SplitPath(path), created);
    if (created) l.s.Save();
  } else if (!l.s.Find(SplitPath(path))) {
    return false;
  }
  FCurrentPath = path;
  FOpen = true;
  FReadOnly = false;
  return true;
}

bool TRegistry::OpenKeyReadOnly(const QString& key) {
  if (!OpenKey(key, false)) return false;
  FReadOnly = true;
  return true;
}

void TRegistry::CloseKey() {
  FOpen = false;
  FReadOnly = false;
  FCurrentPath.clear();
}

bool TRegistry::KeyExists(const QString& key) const {
  Locked l;
  return l.s.Find(SplitPath(Resolve(key))) != nullptr;
}

bool TRegistry::CreateKey(const QString& key) {
  Locked l;
  bool created = false;
  l.s.FindOrCreate(SplitPath(Resolve(key)), created);
  if (created) l.s.Save();
  return true;
}

bool TRegistry::DeleteKey(const QString& key) {
  QStringList parts = SplitPath(Resolve(key));
  if (parts.isEmpty()) return false;
  Locked l;
  QString last = parts.takeLast();
  RegNode* parent = l.s.Find(parts);
  if (!parent || !parent->keys.remove(last.toLower())) return false;
  l.s.Save();
  return true;
}

void TRegistry::MoveKey(const QString& oldName, const QString& newName, bool deleteOld) {
  QStringList from = SplitPath(Resolve(oldName));
  QStringList to = SplitPath(Resolve(newName));
  if (from.isEmpty() || to.isEmpty()) return;
  Locked l;
  RegNode* src = l.s.Find(from);
  if (!src || l.s.Find(to)) return;
  RegNode copy = *src;
  copy.name = to.last();
  QStringList toParent = to.mid(0, to.size() - 1);
  bool created = false;
  RegNode* parent = l.s.FindOrCreate(toParent, created);
  parent->keys.insert(copy.name.toLower(), copy);
  if (deleteOld) {
    QString last = from.takeLast();
    if (RegNode* p = l.s.Find(from)) p->keys.remove(last.toLower());
  }
  l.s.Save();
}

QStringList TRegistry::GetKeyNames() const {
  QStringList names;
  if (!FOpen) return names;
  Locked l;
  if (RegNode* n = l.s.Find(SplitPath(FCurrentPath)))
    for (const RegNode& k : n->keys) names << k.name;
  return names;
}

QStringList TRegistry::GetValueNames() const {
  QStringList names;
  if (!FOpen) return names;
  Locked l;
  if (RegNode* n = l.s.Find(SplitPath(FCurrentPath)))
    for (const RegValue& v : n->values) names << v.name;
  return names;
}

bool TRegistry::HasSubKeys() const {
  if (!FOpen) return false;
  Locked l;
  RegNode* n = l.s.Find(SplitPath(FCurrentPath));
  return n && !n->keys.isEmpty();
}

bool TRegistry::ValueExists(const QString& name) const {
  return GetDataType(name) != TRegDataType::rdUnknown;
}

TRegDataType TRegistry::GetDataType(const QString& name) const {
  if (!FOpen) return TRegDataType::rdUnknown;
  Locked l;
  RegNode* n = l.s.Find(SplitPath(FCurrentPath));
  if (!n) return TRegDataType::rdUnknown;
  auto it = n->values.find(name.toLower());
  return it == n->values.end() ? TRegDataType::rdUnknown : it->type;
}

bool TRegistry::DeleteValue(const QString& name) {
  RequireWritable();
  Locked l;
  RegNode* n = l.s.Find(SplitPath(FCurrentPath));
  if (!n || !n->values.remove(name.toLower())) return false;
  l.s.Save();
  return true;
}

namespace {
RegValue ReadValue(bool open, const QString& path, const QString& name, TRegDataType type) {
  if (open) {
    Locked l;
    if (RegNode* n = l.s.Find(SplitPath(path))) {
      auto it = n->values.find(name.toLower());
      if (it != n->values.end() && it->type == type) return *it;
    }
  }
  throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
}
}  // namespace

QString TRegistry::ReadString(const QString& name) const {
  return ReadValue(FOpen, FCurrentPath, name, TRegDataType::rdString).text;
}

int TRegistry::ReadInteger(const QString& name) const {
  return ReadValue(FOpen, FCurrentPath, name, TRegDataType::rdInteger).integer;
}

bool TRegistry::ReadBool(const QString& name) const { return ReadInteger(name) != 0; }

QByteArray TRegistry::ReadBinaryData(const QString& name) const {
  return ReadValue(FOpen, FCurrentPath, name, TRegDataType::rdBinary).binary;
}

void TRegistry::RequireWritable() const {
  if (!FOpen || FReadOnly)
    throw ERegistryException(QStringLiteral("Registry key not open for writing"));
}

namespace {
void WriteValue(const QString& path, RegValue v) {
  Locked l;
  bool created = false;
  RegNode* n = l.s.FindOrCreate(SplitPath(path), created);
  auto it = n->values.find(v.name.toLower());
  if (it != n->values.end()) v.name = it->name;  // keep the case first written
  n->values.insert(v.name.toLower(), v);
  l.s.Save();
}
}  // namespace

void TRegistry::WriteString(const QString& name, const QString& value) {
  RequireWritable();
  RegValue v;
  v.name = name;
  v.type = TRegDataType::rdString;
  v.text = value;
  WriteValue(FCurrentPath, v);
}

void TRegistry::WriteInteger(const QString& name, int value) {
  RequireWritable();
  RegValue v;
  v.name = name;
  v.type = TRegDataType::rdInteger;
  v.integer = value;
  WriteValue(FCurrentPath, v);
}

void TRegistry::WriteBool(const QString& name, bool value) { WriteInteger(name, value ? 1 : 0); }

void TRegistry::WriteBinaryData(const QString& name, const QByteArray& value) {
  RequireWritable();
  RegValue v;
  v.name = name;
  v.type = TRegDataType::rdBinary;
  v.binary = value;
  WriteValue(FCurrentPath, v);
}
