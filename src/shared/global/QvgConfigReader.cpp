#include "src/shared/global/QvgConfigReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QLocale>
#include <QStringDecoder>
#include <QWidget>

#include "platform/win/Registry.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgLists.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgNQW.h"
#include "src/shared/global/QvgTrace.h"
#include "src/shared/global/VantorRegistry.h"

RTL_CLASS_IMPL(TQvgRJIniFile, TObject)
RTL_CLASS_IMPL(TQvgLangServer, TObject)
RTL_CLASS_IMPL(TQvgLangServerParser, TObject)
RTL_CLASS_IMPL(TQvgConfigReader, TObject)

const QString ClientDetailsSection = QStringLiteral("CX Client Details");
TEnvFileReader LangServerEnvFileReader = [](const QString& file, QString& host, int& port, QString& password) {
  int32_t p = 0;
  bool ok = TQvgNQW::ReadEnvFile(file, host, p, password);
  port = p;
  return ok;
};
int GlobalFontCharset = 1;

namespace {

const QString kMainServers = QStringLiteral("CX Main Servers");
const QString kLanguageServers = QStringLiteral("CX Language Servers");

TraceContext Ctx(TClass cls, const TObject* self) { return TraceContext{cls, self, tcGlobal}; }

// The file is 8-bit text: UTF-8 when it is valid UTF-8, else the single-byte page.
QString DecodeText(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text;
  return QString::fromLatin1(bytes);
}

bool IsDigitsOnly(const QString& text) {
  if (text.isEmpty()) return false;
  for (QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

}  // namespace

// ---- TQvgRJIniFile

TQvgRJIniFile::TQvgRJIniFile(const QString& fileName) : FFileName(fileName) {
  QFile f(fileName);
  if (!f.open(QIODevice::ReadOnly)) return;
  const QString text = DecodeText(f.readAll());
  Section* current = nullptr;
  for (const QString& raw : text.split(QLatin1Char('\n'))) {
    const QString s = raw.trimmed();
    if (s.isEmpty() || s.startsWith(QLatin1Char(';'))) continue;
    if (s.startsWith(QLatin1Char('[')) && s.endsWith(QLatin1Char(']'))) {
      FSections.push_back(Section{s.mid(1, s.size() - 2).trimmed(), {}});
      current = &FSections.back();
      continue;
    }
    if (!current) continue;  // lines before the first section are not part of any
    const qsizetype eq = s.indexOf(QLatin1Char('='));
    if (eq >= 0)
      current->Lines << s.left(eq).trimmed() + QLatin1Char('=') + s.mid(eq + 1).trimmed();
    else
      current->Lines << s;
  }
}

QString TQvgRJIniFile::NameOf(const QString& line) {
  const qsizetype eq = line.indexOf(QLatin1Char('='));
  return eq < 0 ? QString() : line.left(eq);
}

const TQvgRJIniFile::Section* TQvgRJIniFile::FindSection(const QString& name) const {
  for (const Section& s : FSections)
    if (s.Name.compare(name, Qt::CaseInsensitive) == 0) return &s;
  return nullptr;
}

bool TQvgRJIniFile::SectionExists(const QString& section) const { return FindSection(section) != nullptr; }

bool TQvgRJIniFile::ValueExists(const QString& section, const QString& key) const {
  const Section* s = FindSection(section);
  if (!s) return false;
  for (const QString& line : s->Lines)
    if (NameOf(line).compare(key, Qt::CaseInsensitive) == 0) return true;
  return false;
}

QString TQvgRJIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const {
  QString result = defaultValue;
  if (const Section* s = FindSection(section)) {
    for (const QString& line : s->Lines) {
      if (NameOf(line).compare(key, Qt::CaseInsensitive) == 0) {
        result = line.mid(line.indexOf(QLatin1Char('=')) + 1);
        break;
      }
    }
  }
  if (IsPathKey(key)) {
    ExpandEnvText(result);
    result = result.trimmed();
  }
  return result;
}

int TQvgRJIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
  bool ok = false;
  const int v = ReadString(section, key, QString()).trimmed().toInt(&ok);
  return ok ? v : defaultValue;
}

QStringList TQvgRJIniFile::ReadSectionValues(const QString& section) const {
  const Section* s = FindSection(section);
  return s ? s->Lines : QStringList();
}

std::vector<QStringList> TQvgRJIniFile::SectionsNamedExactly(const QString& section) const {
  std::vector<QStringList> out;
  for (const Section& s : FSections)
    if (s.Name == section) out.push_back(s.Lines);
  return out;
}

bool TQvgRJIniFile::IsPathKey(const QString& key) {
  static const QStringList keys = {
      QStringLiteral("UserPath"),        QStringLiteral("ConfigPath"),         QStringLiteral("HelpPath"),
      QStringLiteral("SplashScreenFile"), QStringLiteral("BannerFile"),        QStringLiteral("HelpFile"),
      QStringLiteral("ClientToClientPath"), QStringLiteral("BackgroundImage"), QStringLiteral("CachePath"),
      QStringLiteral("OutputDirectory"), QStringLiteral("ConfigFile")};
  return keys.contains(key);  // exact, same case
}

// ---- Servers

QStringList SplitCommaText(const QString& text) {
  QStringList items;
  const qsizetype n = text.size();
  qsizetype p = 0;
  auto isBlank = [&](qsizetype i) { return i < n && text[i] <= QLatin1Char(' '); };
  while (isBlank(p)) ++p;
  while (p < n) {
    QString item;
    if (text[p] == QLatin1Char('"')) {
      ++p;
      while (p < n) {
        if (text[p] == QLatin1Char('"')) {
          if (p + 1 < n && text[p + 1] == QLatin1Char('"')) {
            item += QLatin1Char('"');
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        item += text[p++];
      }
    } else {
      const qsizetype start = p;
      while (p < n && text[p] > QLatin1Char(' ') && text[p] != QLatin1Char(',')) ++p;
      item = text.mid(start, p - start);
    }
    items << item;
    while (isBlank(p)) ++p;
    if (p < n && text[p] == QLatin1Char(',')) {
      if (p + 1 >= n) items << QString();
      do {
        ++p;
      } while (isBlank(p));
    }
  }
  return items;
}

TQvgLangServer::TQvgLangServer(const QString& name, const QString& serverLine) : Name(name) {
  TraceScope ts("Create", Ctx(StaticClass(), this));
  if (serverLine.isEmpty()) return;
  auto fail = [&] {
    return EQvgException::CreateMsgParams(41221, nullptr, true, {169}, {name});
  };
  const QStringList items = SplitCommaText(serverLine);
  auto item = [&](int i) { return i < items.size() ? items[i] : QString(); };
  if (!items.isEmpty() && !items[0].isEmpty() && QFileInfo(items[0]).isFile()) {
    QString host, password;
    int port = 0;
    try {
      if (!LangServerEnvFileReader || !LangServerEnvFileReader(items[0], host, port, password)) throw fail();
    } catch (const EQvgException&) {
      throw;
    } catch (...) {
      throw fail();
    }
    Host = host;
    Port = port;
    AppPassword = password;
    EnvFile = items[0];
    LanguageCode = item(1);
    UTF8 = item(2);
    ServicePrincipalName = item(3);
    return;
  }
  bool ok = false;
  const int port = item(1).toInt(&ok);
  if (!ok) throw fail();
  Host = item(0);
  Port = port;
  LanguageCode = item(2);
  AppPassword = item(3);
  UTF8 = item(4);
  ServicePrincipalName = item(5);
}

void TQvgLangServer::GetLanguageName(QString& result) const {
  result.clear();
  const quint32 lcid = LanguageCodeToLcid(LanguageCode);
  if (lcid == 0) return;  // no known locale
  const QString code = LcidToLanguageCode(lcid);
  const QLocale loc(QString(code).replace(QLatin1Char('-'), QLatin1Char('_')));
  if (loc.language() == QLocale::C || loc.language() == QLocale::AnyLanguage) {
    result = QStringLiteral("<unknown>");
    return;
  }
  result = QLocale::languageToString(loc.language());
  if (code.contains(QLatin1Char('-')))
    result += QStringLiteral(" (%1)").arg(QLocale::territoryToString(loc.territory()));
}

QString TQvgLangServer::LanguageName() const {
  QString n;
  GetLanguageName(n);
  return n;
}

TQvgLangServerParser::TQvgLangServerParser(const TQvgRJIniFile* iniFile) : FIniFile(iniFile) { Parse(); }

std::unique_ptr<TQvgLangServer> TQvgLangServerParser::TryCreate(const QString& name, const QString& serverLine) const {
  try {
    return std::make_unique<TQvgLangServer>(name, serverLine);
  } catch (const EQvgException& e) {
    qvShowException(e);  // shown at once; the entry is skipped
    return nullptr;
  }
}

void TQvgLangServerParser::AddServer(std::unique_ptr<TQvgLangServer> server) {
  TServer s;
  s.Name = server->Name;
  const QString lang = server->LanguageName();
  s.Entries.emplace_back(lang, std::move(server));
  FServers.push_back(std::move(s));
}

void TQvgLangServerParser::Parse() {
  TraceScope ts("Parse", Ctx(StaticClass(), this));
  FServers.clear();
  FMainLines = FIniFile->ReadSectionValues(kMainServers);
  FLanguageLines = FIniFile->ReadSectionValues(kLanguageServers);
  for (const QString& line : FMainLines) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq >= 0) {
      const QString name = line.left(eq);
      const QString serverLine = line.mid(eq + 1);
      if (name.isEmpty() || serverLine.isEmpty()) continue;
      auto server = TryCreate(name, serverLine);
      if (!server) continue;
      AddServer(std::move(server));
      // Language entries of this server; each line is used once, even a faulty one.
      for (;;) {
        qsizetype found = -1;
        for (qsizetype i = 0; i < FLanguageLines.size() && found < 0; ++i) {
          const qsizetype leq = FLanguageLines[i].indexOf(QLatin1Char('='));
          if (leq >= 0 && FLanguageLines[i].left(leq).compare(name, Qt::CaseInsensitive) == 0) found = i;
        }
        if (found < 0) break;
        const QString langLine = FLanguageLines.takeAt(found);
        auto entry = TryCreate(name, langLine.mid(langLine.indexOf(QLatin1Char('=')) + 1));
        if (entry) {
          const QString lang = entry->LanguageName();
          FServers.back().Entries.emplace_back(lang, std::move(entry));
        }
      }
    } else {
      const QString name = line.trimmed();
      if (name.isEmpty()) continue;
      QStringList serverLines;
      ReadServerSection(name, serverLines);
      if (serverLines.isEmpty()) continue;
      auto first = TryCreate(name, serverLines[0]);
      if (!first) continue;  // the further sections of that name go with it
      AddServer(std::move(first));
      for (qsizetype i = 1; i < serverLines.size(); ++i) {
        auto entry = TryCreate(name, serverLines[i]);
        if (!entry) continue;
        const QString lang = entry->LanguageName();
        FServers.back().Entries.emplace_back(lang, std::move(entry));
      }
    }
  }
}

void TQvgLangServerParser::ReadServerSection(const QString& serverName, QStringList& serverLines) const {
  serverLines.clear();
  for (const QStringList& lines : FIniFile->SectionsNamedExactly(serverName)) {
    auto value = [&](const char* key) {
      const QString k = QString::fromLatin1(key);
      for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && line.left(eq).compare(k, Qt::CaseInsensitive) == 0) return line.mid(eq + 1);
      }
      return QString();
    };
    QStringList parts;
    if (!value("EnvFile").trimmed().isEmpty())
      parts << value("EnvFile") << value("LanguageCode") << value("UTF8") << value("ServicePrincipalName");
    else
      parts << value("ServerHost") << value("ServerPort") << value("LanguageCode") << value("AppPassword")
            << value("UTF8") << value("ServicePrincipalName");
    serverLines << parts.join(QLatin1Char(','));
  }
}

// ---- TQvgConfigReader

TQvgConfigReader::TQvgConfigReader() : TQvgConfigReader(GetIniFileName()) {}

TQvgConfigReader::TQvgConfigReader(const QString& fileName) : FIniFile(std::make_unique<TQvgRJIniFile>(fileName)) {}

std::unique_ptr<TQvgConfigReader> TQvgConfigReader::CreateFromFile(const QString& fileName) {
  return std::make_unique<TQvgConfigReader>(fileName);
}

TQvgConfigReader::~TQvgConfigReader() = default;

QString TQvgConfigReader::GetIniFileName() {
  QString name = FindIniFile();
  return name.isEmpty() ? QStringLiteral("cx.ini") : name;
}

void TQvgConfigReader::Load() {
  TraceScope ts("Load", Ctx(StaticClass(), this));
  FParser = std::make_unique<TQvgLangServerParser>(FIniFile.get());
  ReadClientDetails();
}

void TQvgConfigReader::ReadClientDetails() {
  TraceScope ts("ReadClientDetails", Ctx(StaticClass(), this));
  const QString& cd = ClientDetailsSection;
  CopyIniStringToRegistry(cd, QStringLiteral("UserPath"), QStringLiteral("User Path"), QString());
  CopyIniStringToRegistry(cd, QStringLiteral("ConfigPath"), QStringLiteral("Config Path"), QString());
  CopyIniStringToRegistry(cd, QStringLiteral("HelpPath"), QStringLiteral("Help Path"), QString());
  CopyIniBoolToRegistry(cd, QStringLiteral("UseWindowsLogin"), QStringLiteral("Use Windows Login"), QString());
  // The application password stays in memory (ApplicationPassword); a copy an
  // earlier version left in the registry is removed.
  {
    TRegistry reg;
    if (reg.OpenKey(VantorKey(QString()), false) && reg.ValueExists(QStringLiteral("Application Password")))
      reg.DeleteValue(QStringLiteral("Application Password"));
  }
  CopyIniBoolToRegistry(cd, QStringLiteral("AlwaysDisplayLoginScreen"), QStringLiteral("Always Display Login Screen"),
                        QString());
  if (FParser) {
    ForgetSettingsAppPasswords();
    for (const auto& server : FParser->Servers()) {
      if (server.Entries.empty()) continue;
      const TQvgLangServer& s = *server.Entries.front().second;
      TQvgConfigDetails details;
      details.WsEnvFile = s.EnvFile;
      details.Server = s.Host;
      details.Port = s.Port;
      details.ServicePrincipalName = s.ServicePrincipalName;
      // The store gets an empty password; ReadServerConfig answers with this one.
      RememberSettingsAppPassword(server.Name, s.AppPassword);
      WriteServerConfig(server.Name, details, true);
    }
  }
  CopyIniStringToRegistry(cd, QStringLiteral("Notify Server"), QStringLiteral("Notify Server"), QString());
}

void TQvgConfigReader::CopyIniStringToRegistry(const QString& section, const QString& key, const QString& valueName,
                                               const QString& subKey) {
  VantorStringValueWrite(subKey, valueName, FIniFile->ReadString(section, key, QString()));
}

void TQvgConfigReader::CopyIniBoolToRegistry(const QString& section, const QString& key, const QString& valueName,
                                             const QString& subKey) {
  const QString text = FIniFile->ReadString(section, key, QString());
  if (text.isEmpty() || !IsDigitsOnly(text.trimmed())) return;
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  if (ok) VantorIntegerValueWrite(subKey, valueName, value);
}

QString TQvgConfigReader::ApplicationPassword() const {
  return FIniFile->ReadString(ClientDetailsSection, QStringLiteral("AppPassword"), QString());
}

QString TQvgConfigReader::ServerAppPassword(const QString& serverName) const {
  if (!FParser) return QString();
  for (const auto& server : FParser->Servers())
    if (server.Name == serverName && !server.Entries.empty()) return server.Entries.front().second->AppPassword;
  return QString();
}

// ---- Search

void FindIniFile(QString& result) {
  result.clear();
  const QDir cur = QDir::current();
  for (const char* rel : {"../config/cx.ini", "./cx.ini", "../cx.ini"}) {
    const QString path = QDir::cleanPath(cur.absoluteFilePath(QString::fromLatin1(rel)));
    if (QFileInfo(path).isFile()) {
      result = path;
      return;
    }
  }
}

QString FindIniFile() {
  QString r;
  FindIniFile(r);
  return r;
}

// ---- Fonts

namespace {

// The character set the system gives for an ANSI code page (1 = default set).
int CharsetOfCodePage(int codePage) {
  switch (codePage) {
    case 1252: return 0;
    case 1250: return 238;
    case 1251: return 204;
    case 1253: return 161;
    case 1254: return 162;
    case 1255: return 177;
    case 1256: return 178;
    case 1257: return 186;
    case 1258: return 163;
    case 874: return 222;
    case 932: return 128;
    case 936: return 134;
    case 949: return 129;
    case 950: return 136;
    default: return 1;
  }
}

}  // namespace

void ApplyFontSettings(QWidget* form, const TQvgConfigReader& reader, const QString& defaultFontName,
                       TFontStyles defaultStyle) {
  const TQvgRJIniFile& ini = *reader.IniFile();
  const QString& cd = ClientDetailsSection;
  FontSettingsAbsent = !ini.ValueExists(cd, QStringLiteral("Font")) &&
                       !ini.ValueExists(cd, QStringLiteral("FontSize")) &&
                       !ini.ValueExists(cd, QStringLiteral("CharsetOverride"));

  QFont& font = GlobalFont();
  font.setFamily(ini.ReadString(cd, QStringLiteral("Font"), defaultFontName));
  font.setPointSize(qMax(1, ini.ReadInteger(cd, QStringLiteral("FontSize"), 8)));
  QFont& fixed = GlobalFixedFont();
  fixed.setFamily(ini.ReadString(cd, QStringLiteral("FixedFont"), QStringLiteral("Courier New")));
  fixed.setPointSize(qMax(1, ini.ReadInteger(cd, QStringLiteral("FixedFontSize"), 8)));

  const QString style = ini.ReadString(cd, QStringLiteral("FontStyle"), QStringLiteral(" "));
  if (style == QLatin1String(" ")) {
    font.setBold(defaultStyle & fsBold);
    font.setItalic(defaultStyle & fsItalic);
    font.setUnderline(defaultStyle & fsUnderline);
    font.setStrikeOut(defaultStyle & fsStrikeOut);
  } else {
    const QString upper = style.toUpper();
    if (upper.contains(QLatin1String("BOLD"))) font.setBold(true);
    if (upper.contains(QLatin1String("ITALIC"))) font.setItalic(true);
  }

  if (ini.ValueExists(cd, QStringLiteral("CharsetOverride")))
    GlobalFontCharset = ini.ReadInteger(cd, QStringLiteral("CharsetOverride"), -1) & 0xFF;
  else
    GlobalFontCharset = CharsetOfCodePage(ClientCodePage);

  ApplyHintFont();
  if (!form) return;
  form->setFont(font);
  TQvgTrace* trace = QvgTrace();
  if (trace && trace->Active())
    trace->WriteMsg(QString::asprintf("Selected Font: Face=%s, Size=%d, Charset=%d",
                                      qPrintable(QFontInfo(form->font()).family()), font.pointSize(),
                                      GlobalFontCharset),
                    TraceContext{nullptr, nullptr, tcVisualControllers});
}
