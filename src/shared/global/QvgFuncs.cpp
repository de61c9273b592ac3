#include "src/shared/global/QvgFuncs.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLocale>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QTextStream>
#include <QThread>
#include <QWidget>
#include <cerrno>
#include <cmath>
#include <iconv.h>
#include <mutex>
#include <thread>

#include "platform/rtl/Exception.h"
#include "platform/rtl/TypedText.h"
#include "platform/win/Environment.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgResStrings.h"
#include "src/shared/global/QvgTrace.h"
#include "src/shared/global/VantorRegistry.h"

const QString ResNullText = QStringLiteral("RES_NULL");

// ---- Null markers --------------------------------------------------------

void ResNullToEmpty(const QString& text, QString& result) {
  result = text.trimmed();
  if (result == ResNullText) result.clear();
}

QString ResNullToEmpty(const QString& text) {
  QString r;
  ResNullToEmpty(text, r);
  return r;
}

bool IsResNull(const QString& text) { return text == ResNullText; }
bool IsNullInteger(qint32 value) { return value == NullInteger; }
bool IsNullSmallInt(qint16 value) { return value == NullSmallInt; }
bool IsPositiveKey(qint32 value) { return value > 0; }

// ---- Version gates -------------------------------------------------------

namespace {

bool IsGuiThreadOrNoApp() {
  QCoreApplication* app = QCoreApplication::instance();
  return !app || QThread::currentThread() == app->thread();
}

struct VersionCacheEntry {
  QString Version;
  bool Below;
};

std::mutex gVersionMutex;
QList<VersionCacheEntry> gVersionCache;  // in insertion order, looked up without regard to case

bool CachedBelow(const QString& version, bool& below) {
  std::lock_guard<std::mutex> g(gVersionMutex);
  for (const VersionCacheEntry& e : gVersionCache) {
    if (e.Version.compare(version, Qt::CaseInsensitive) == 0) {
      below = e.Below;
      return true;
    }
  }
  return false;
}

}  // namespace

void StripLeadingNonDigits(QString& text) {
  int i = 0;
  while (i < text.size() && !(text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'))) ++i;
  text.remove(0, i);
}

bool ExtractLeadingInt(QString& text, qint32& value, int maxDigits) {
  int i = 0;
  while (i < text.size() && text.at(i) == QLatin1Char(' ')) ++i;
  text.remove(0, i);
  StripLeadingNonDigits(text);
  int n = 0;
  while (n < text.size() && (maxDigits < 0 || n < maxDigits) && text.at(n) >= QLatin1Char('0') &&
         text.at(n) <= QLatin1Char('9'))
    ++n;
  if (n == 0) return false;
  bool ok = false;
  const qint64 v = text.left(n).toLongLong(&ok);
  if (!ok || v > INT32_MAX) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text.left(n)));
  value = static_cast<qint32>(v);
  text.remove(0, n);
  return true;
}

void NormaliseVersion(const QString& version, QString& result) {
  result.clear();
  if (version.isEmpty()) return;
  QString work = version;
  qint32 parts[4] = {0, 0, 0, 0};
  bool found = false;
  for (qint32& p : parts)
    if (ExtractLeadingInt(work, p, -1)) found = true;
  if (found) {
    result = QString::asprintf("%2.2d.%2.2d.%2.2d.%2.2d", parts[0], parts[1], parts[2], parts[3]);
    return;
  }
  const QString msg = QString::asprintf("Version number %s not in exptected x.x.x.x format", qPrintable(version));
  if (IsGuiThreadOrNoApp()) {
    qvMessageDlgText(msg, mtError, {mbAbort}, 0, nullptr);
  } else {
    // No window may be shown from a worker thread: the trace keeps the report.
    QvgTrace()->WriteMsg(msg, TraceContext{nullptr, nullptr, tcGlobal}, true);
  }
}

QString NormaliseVersion(const QString& version) {
  QString r;
  NormaliseVersion(version, r);
  return r;
}

bool ServerVersionBelow(const QString& version) {
  bool below = false;
  if (CachedBelow(version, below)) return below;
  // Computed without the lock: normalising may show a message.
  // The trace must exist before the version items are read: reading them
  // writes a trace line, and creating the trace reads the version again.
  QvgTrace();
  const QString fileVersion = NormaliseVersion(VantorFullVersion());
  const QString target = NormaliseVersion(TargetVersion);
  const QString wanted = NormaliseVersion(version);
  const QString effective = target.isEmpty() ? fileVersion : target;
  below = QString::compare(effective, wanted, Qt::CaseSensitive) < 0;
  std::lock_guard<std::mutex> g(gVersionMutex);
  for (const VersionCacheEntry& e : gVersionCache)
    if (e.Version.compare(version, Qt::CaseInsensitive) == 0) return e.Below;  // another thread was first
  gVersionCache.append({version, below});
  return below;
}

bool ServerVersionAtLeast(const QString& version) { return !ServerVersionBelow(version); }

void ResetVersionGates() {
  std::lock_guard<std::mutex> g(gVersionMutex);
  gVersionCache.clear();
}

// ---- Server time ---------------------------------------------------------

namespace {
std::mutex gClockMutex;
bool gClockMeasured = false;
TDateTime gClockOffset = 0;
ServerClockSeam gClockSeam;

TDateTime LocalNow() { return gClockSeam.LocalNow ? gClockSeam.LocalNow() : rtl::Now(); }
void PauseBetweenSamples() {
  constexpr std::chrono::milliseconds kSampleGap(100);
  if (gClockSeam.Pause)
    gClockSeam.Pause(kSampleGap);
  else
    std::this_thread::sleep_for(kSampleGap);
}
}  // namespace

TDateTime RoundToSecond(TDateTime value) { return std::nearbyint(value * rtl::SecsPerDay) / rtl::SecsPerDay; }

TDateTime ServerNow() {
  std::lock_guard<std::mutex> g(gClockMutex);
  if (!gClockMeasured && ServerTimeSource) {
    auto sample = [] {
      const TDateTime server = ServerTimeSource();
      return server - LocalNow();
    };
    const TDateTime first = sample();
    PauseBetweenSamples();
    const TDateTime second = sample();
    PauseBetweenSamples();
    const TDateTime third = sample();
    TDateTime choice = first;
    if (std::fabs(first) >= std::fabs(second)) choice = second;
    if (std::fabs(third) < std::fabs(choice)) choice = third;
    gClockOffset = RoundToSecond(choice);
    gClockMeasured = true;
  }
  return RoundToSecond(LocalNow() + (gClockMeasured ? gClockOffset : 0));
}

TDateTime ServerToday() {
  std::lock_guard<std::mutex> g(gClockMutex);
  return std::floor(LocalNow() + (gClockMeasured ? gClockOffset : 0));
}

void NoteServerTime(TDateTime server) {
  if (!(server > 0)) return;  // a server that does not say its time leaves the offset as it was
  std::lock_guard<std::mutex> g(gClockMutex);
  gClockOffset = RoundToSecond(server - LocalNow());
  gClockMeasured = true;
}

void ResetServerClock() {
  std::lock_guard<std::mutex> g(gClockMutex);
  gClockMeasured = false;
  gClockOffset = 0;
}

void SetServerClockSeam(ServerClockSeam seam) {
  std::lock_guard<std::mutex> g(gClockMutex);
  gClockSeam = std::move(seam);
}

// ---- Fonts and text metrics ----------------------------------------------

int SampleTextWidth(const QFont& font) {
  return QFontMetrics(font).horizontalAdvance(LoadResourceString(40698, false, false));
}

int SampleTextWidth2(const QFont& font) {
  return QFontMetrics(font).horizontalAdvance(LoadResourceString(40699, false, false));
}

int GetFontHeight(const QFont& font) { return QFontMetrics(font).height(); }

// ---- Command line ----------------------------------------------------------

namespace {
QStringList& ArgsOverride() {
  static QStringList args;
  return args;
}
}  // namespace

QStringList CmdLineArgs() {
  if (!ArgsOverride().isEmpty()) return ArgsOverride();
  return QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
}

void SetCmdLineArgs(const QStringList& args) { ArgsOverride() = args; }

bool CmdLineSwitch(const QString& name) {
  const QStringList args = CmdLineArgs();
  for (qsizetype i = 1; i < args.size(); ++i) {
    const QString& a = args.at(i);
    if ((a.startsWith(QLatin1Char('-')) || a.startsWith(QLatin1Char('/'))) &&
        a.mid(1).compare(name, Qt::CaseInsensitive) == 0)
      return true;
  }
  return false;
}

void GetCmdLineParam(const QStringList& args, const QString& switchName, const QString& switchChars,
                     QString& value) {
  value.clear();
  auto isSwitch = [&](const QString& item) {
    return switchChars.isEmpty() || (!item.isEmpty() && switchChars.contains(item.at(0)));
  };
  for (int i = 0; i < args.size(); ++i) {
    const QString& item = args.at(i);
    if (!isSwitch(item) || item.isEmpty()) continue;
    if (item.mid(1).compare(switchName, Qt::CaseInsensitive) != 0) continue;
    if (i + 1 < args.size()) value = args.at(i + 1);
    if (!value.isEmpty() && !switchChars.isEmpty() && switchChars.contains(value.at(0))) value.clear();
    return;
  }
}

void GetCmdLineParam(const QString& switchName, const QString& switchChars, QString& value) {
  GetCmdLineParam(CmdLineArgs(), switchName, switchChars, value);
}

QString GetCmdLineParam(const QString& switchName, const QString& switchChars) {
  QString v;
  GetCmdLineParam(switchName, switchChars, v);
  return v;
}

// ---- Code pages ----------------------------------------------------------

QByteArray CodePageName(int codePage) {
  if (codePage >= 1250 && codePage <= 1258) return "WINDOWS-" + QByteArray::number(codePage);
  if (codePage >= 28591 && codePage <= 28599) return "ISO-8859-" + QByteArray::number(codePage - 28590);
  switch (codePage) {
    case 65001: return "UTF-8";
    case 28603: return "ISO-8859-13";
    case 28605: return "ISO-8859-15";
    case 20127: return "ASCII";
    case 20866: return "KOI8-R";
    case 21866: return "KOI8-U";
    case 936: return "CP936";
    case 950: return "BIG5";
    case 54936: return "GB18030";
    case 932: return "CP932";
    case 51932: return "EUC-JP";
    case 51949: return "EUC-KR";
    default: return "CP" + QByteArray::number(codePage);
  }
}

namespace {

// Bytes of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
int Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

// Runs iconv over the whole input. `onBad` is called for each input
// sequence that cannot be converted and returns how many input bytes to skip
// and what to write instead.
template <typename OnBad>
bool RunIconv(iconv_t cd, const QByteArray& in, QByteArray& out, OnBad onBad) {
  out.clear();
  char* src = const_cast<char*>(in.constData());
  size_t srcLeft = static_cast<size_t>(in.size());
  QByteArray buf(static_cast<int>(in.size() * 4 + 16), '\0');
  while (true) {
    char* dst = buf.data();
    size_t dstLeft = static_cast<size_t>(buf.size());
    const size_t r = srcLeft ? iconv(cd, &src, &srcLeft, &dst, &dstLeft) : iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(buf.constData(), buf.size() - static_cast<int>(dstLeft));
    if (r != static_cast<size_t>(-1)) {
      if (srcLeft == 0) return true;
      continue;
    }
    if (errno == E2BIG) continue;
    if (errno == EILSEQ || errno == EINVAL) {
      auto [skip, replacement] = onBad(reinterpret_cast<unsigned char*>(src), srcLeft);
      src += skip;
      srcLeft -= skip;
      out.append(replacement);
      continue;
    }
    return false;
  }
}

}  // namespace

bool EncodeCodePage(const QString& text, int codePage, QByteArray& out) {
  if (codePage == 65001) {
    out = text.toUtf8();
    return true;
  }
  iconv_t cd = iconv_open(CodePageName(codePage).constData(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    // Unknown code page: Latin-1, with "?" for what it cannot hold.
    out.clear();
    bool lossless = true;
    for (QChar c : text) {
      if (c.unicode() > 0xFF) lossless = false;
      out.append(c.unicode() > 0xFF ? '?' : static_cast<char>(c.unicode()));
    }
    return lossless;
  }
  bool lossless = true;
  const QByteArray utf8 = text.toUtf8();
  RunIconv(cd, utf8, out, [&](const unsigned char* p, size_t left) {
    lossless = false;
    const size_t n = std::min<size_t>(static_cast<size_t>(Utf8Length(*p)), left);
    return std::pair<size_t, QByteArray>(n, QByteArray("?"));
  });
  iconv_close(cd);
  return lossless;
}

QString DecodeCodePage(const QByteArray& data, int codePage) {
  if (codePage == 65001) return QString::fromUtf8(data);
  iconv_t cd = iconv_open("UTF-8", CodePageName(codePage).constData());
  if (cd == reinterpret_cast<iconv_t>(-1)) return QString::fromLatin1(data);
  QByteArray out;
  RunIconv(cd, data, out, [](const unsigned char*, size_t) {
    return std::pair<size_t, QByteArray>(1, QByteArray("\xEF\xBF\xBD"));  // U+FFFD
  });
  iconv_close(cd);
  return QString::fromUtf8(out);
}

// ---- Clipboard -----------------------------------------------------------

bool WideToAnsiChecked(const QString& wideText, QString& text, bool warn) {
  if (wideText.isEmpty()) return true;
  QByteArray ansi;
  const bool lossless = EncodeCodePage(wideText, ClientCodePage, ansi);
  text = DecodeCodePage(ansi, ClientCodePage);
  if (!lossless && warn) qvMessageDlg(41283, mtError, {mbOK}, nullptr, true, {169}, {text});
  return lossless;
}

bool WideTextIsAnsi(const QString& wideText, bool warn) {
  QString scratch;
  return WideToAnsiChecked(wideText, scratch, warn);
}

bool GetClipboardText(QString& text, bool warn) {
  QString wide;
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    if (QClipboard* cb = QGuiApplication::clipboard()) wide = cb->text();
  return WideToAnsiChecked(wide, text, warn);
}

bool ClipboardTextIsAnsi(bool warn) {
  QString scratch;
  return GetClipboardText(scratch, warn);
}

// ---- Character-set names -------------------------------------------------

namespace {
struct CharsetRow {
  const char* Name;
  int CodePage;
};
const CharsetRow kWindowsRows[] = {{"WINDOWS1250", 1250}, {"WINDOWS1251", 1251}, {"WINDOWS1252", 1252},
                                   {"WINDOWS1253", 1253}, {"WINDOWS1254", 1254}, {"WINDOWS1255", 1255},
                                   {"WINDOWS1256", 1256}, {"WINDOWS1257", 1257}, {"WINDOWS1258", 1258}};
const CharsetRow kIsoRows[] = {{"ISO88591", 28591},   {"ISO88592", 28592},   {"ISO88593", 28593},
                               {"ISO88594", 28594},   {"ISO88595", 28595},   {"ISO88596", 28596},
                               {"ISO88597", 28597},   {"ISO88598", 28598},   {"ISO88599", 28599},
                               {"ISO885913", 28603},  {"ISO885915", 28605},  {"ISO885916", 28592}};
const CharsetRow kOtherRows[] = {{"USASCII", 20127}, {"UTF8", 65001},    {"KOI8R", 20866},  {"KOI8U", 21866},
                                 {"GB2312", 936},    {"BIG5", 950},      {"GB18030", 54936}, {"SHIFTJIS", 932},
                                 {"HZGB2312", 52936}, {"EUCJP", 51932},  {"EUCKR", 51949}};

template <size_t N>
bool FindRow(const CharsetRow (&rows)[N], const QString& name, int& codePage) {
  for (const CharsetRow& r : rows) {
    if (name.compare(QLatin1String(r.Name), Qt::CaseInsensitive) == 0) {
      codePage = r.CodePage;
      return true;
    }
  }
  return false;
}
}  // namespace

void CodePageFromCharsetName(const QString& name) {
  QString n = name.toUpper();
  n.remove(QLatin1Char('-'));
  n.remove(QLatin1Char('_'));
  int cp = ServerCodePage;
  if (n.startsWith(QLatin1String("WINDOWS")))
    FindRow(kWindowsRows, n, cp);
  else if (n.startsWith(QLatin1String("ISO8859")))
    FindRow(kIsoRows, n, cp);
  else
    FindRow(kOtherRows, n, cp);
  ServerCodePage = cp;
  if (ServerCodePage == ClientCodePage) ServerCodePage = -1;
}

// ---- Locales -------------------------------------------------------------

namespace {
struct LocaleRow {
  const char* Tag;
  quint32 Lcid;
};
// Specific locales; a bare language maps to its primary language id.
const LocaleRow kLocales[] = {
    {"ar-SA", 0x0401}, {"zh-TW", 0x0404}, {"cs-CZ", 0x0405}, {"da-DK", 0x0406}, {"de-DE", 0x0407},
    {"el-GR", 0x0408}, {"en-US", 0x0409}, {"es-ES", 0x0C0A}, {"fi-FI", 0x040B}, {"fr-FR", 0x040C},
    {"he-IL", 0x040D}, {"hu-HU", 0x040E}, {"it-IT", 0x0410}, {"ja-JP", 0x0411}, {"ko-KR", 0x0412},
    {"nl-NL", 0x0413}, {"nb-NO", 0x0414}, {"pl-PL", 0x0415}, {"pt-BR", 0x0416}, {"ro-RO", 0x0418},
    {"ru-RU", 0x0419}, {"hr-HR", 0x041A}, {"sk-SK", 0x041B}, {"sv-SE", 0x041D}, {"th-TH", 0x041E},
    {"tr-TR", 0x041F}, {"uk-UA", 0x0422}, {"zh-CN", 0x0804}, {"de-CH", 0x0807}, {"en-GB", 0x0809},
    {"es-MX", 0x080A}, {"fr-BE", 0x080C}, {"nl-BE", 0x0813}, {"pt-PT", 0x0816}, {"de-AT", 0x0C07},
    {"en-AU", 0x0C09}, {"fr-CA", 0x0C0C}, {"en-CA", 0x1009}, {"fr-CH", 0x100C}, {"en-NZ", 0x1409},
    {"en-IE", 0x1809}, {"en-ZA", 0x1C09}};
}  // namespace

quint32 LanguageCodeToLcid(const QString& code) {
  QString tag = code.trimmed();
  tag.replace(QLatin1Char('_'), QLatin1Char('-'));
  for (const LocaleRow& r : kLocales)
    if (tag.compare(QLatin1String(r.Tag), Qt::CaseInsensitive) == 0) return r.Lcid;
  const QString lang = tag.section(QLatin1Char('-'), 0, 0);
  if (lang.size() < 2) return 0;
  for (const LocaleRow& r : kLocales)
    if (QString::fromLatin1(r.Tag).section(QLatin1Char('-'), 0, 0).compare(lang, Qt::CaseInsensitive) == 0)
      return r.Lcid & 0x3FF;  // the neutral locale of the language
  return 0;
}

void LcidToLanguageCode(quint32 lcid, QString& code) {
  code = QStringLiteral("en");
  for (const LocaleRow& r : kLocales) {
    if (r.Lcid == lcid) {
      code = QString::fromLatin1(r.Tag);
      return;
    }
  }
  for (const LocaleRow& r : kLocales) {
    if ((r.Lcid & 0x3FF) == lcid && lcid != 0) {
      code = QString::fromLatin1(r.Tag).section(QLatin1Char('-'), 0, 0);
      return;
    }
  }
}

QString LcidToLanguageCode(quint32 lcid) {
  QString c;
  LcidToLanguageCode(lcid, c);
  return c;
}

quint32 GetThreadLocale() { return LanguageCodeToLcid(QLocale().bcp47Name()); }

bool IsVistaOrOlder() { return false; }

QString FourDigitYearFormat(QString format) {
  if (!format.contains(QLatin1String("yyyy"))) {
    const qsizetype at = format.indexOf(QLatin1String("yy"));
    if (at >= 0) format.insert(at, QLatin1String("yy"));
  }
  return format;
}

QString ShortDateFormat(const QLocale& locale) { return FourDigitYearFormat(locale.dateFormat(QLocale::ShortFormat)); }

QString LongTimeFormat(const QLocale& locale) {
  QString out;
  bool quoted = false;
  for (const QChar c : locale.timeFormat(QLocale::LongFormat)) {
    if (c == QLatin1Char('\'')) quoted = !quoted;
    if (!quoted && c == QLatin1Char('t')) continue;
    out += c;
  }
  return out.trimmed();
}

// ---- Environment and files -----------------------------------------------

void GetTempDirectory(QString& path) {
  try {
    path = win::GetTempPath();
  } catch (...) {
    path.clear();
  }
}

void GetEnvVar(const QString& name, QString& value) {
  try {
    value = win::GetEnvironmentVariable(name);
  } catch (...) {
    value.clear();
  }
}

bool ExpandEnvText(QString& text) {
  constexpr int kBufferBytes = 1024;
  QString out;
  int i = 0;
  while (i < text.size()) {
    const int open = text.indexOf(QLatin1Char('%'), i);
    if (open < 0) break;
    const int close = text.indexOf(QLatin1Char('%'), open + 1);
    if (close < 0) break;
    const QString name = text.mid(open + 1, close - open - 1);
    out += text.mid(i, open - i);
    if (!name.isEmpty() && qEnvironmentVariableIsSet(name.toLocal8Bit().constData())) {
      out += qEnvironmentVariable(name.toLocal8Bit().constData());
      i = close + 1;
    } else {
      out += QLatin1Char('%');  // not a variable: the "%" stays and the next one may open a reference
      i = open + 1;
    }
  }
  out += text.mid(i);
  out = out.trimmed();
  if (out.toLocal8Bit().size() + 1 > kBufferBytes) return false;
  text = out;
  return true;
}

bool ReplaceEnvReference(QString& text, int openPos, int closePos) {
  if (openPos < 0 || closePos <= openPos || closePos >= text.size()) return false;
  const QString name = text.mid(openPos + 1, closePos - openPos - 1);
  QString value;
  GetEnvVar(name, value);
  if (value.isEmpty()) return false;
  text.replace(QLatin1Char('%') + name + QLatin1Char('%'), value, Qt::CaseSensitive);
  return true;
}

bool ExpandPercentVars(QString& text) {
  bool result = false;
  int open = -1;
  int i = 0;
  while (i < text.size()) {
    const QChar c = text.at(i);
    if (c == QLatin1Char(' ')) {
      open = -1;
    } else if (c == QLatin1Char('%')) {
      if (open < 0) {
        open = i;
      } else {
        const int oldSize = text.size();
        result = ReplaceEnvReference(text, open, i);
        if (result) {
          // Continue behind the inserted value.
          i = std::max(open, i + static_cast<int>(text.size() - oldSize));
        }
        open = -1;
      }
    }
    ++i;
  }
  return result;
}

namespace {
QStringList ReadLines(const QString& fileName) {
  QFile f(fileName);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
    throw EInOutError(QStringLiteral("Cannot read %1: %2").arg(fileName, f.errorString()));
  QTextStream in(&f);
  QStringList lines;
  while (!in.atEnd()) lines << in.readLine();
  return lines;
}
}  // namespace

bool ReadLastLine(const QString& fileName, QString& line) {
  if (!QFileInfo::exists(fileName)) return false;
  const QStringList lines = ReadLines(fileName);
  if (!lines.isEmpty()) line = lines.last();
  return true;
}

bool FindLineContaining(const QString& fileName, const QString& text, QString& line) {
  if (!QFileInfo::exists(fileName)) return false;
  const QString wanted = QLocale().toUpper(text);
  for (const QString& l : ReadLines(fileName)) {
    line = l;
    if (QLocale().toUpper(l).contains(wanted)) break;
  }
  return true;
}

QString NormalisePath(const QString& path) {
  QString result;
  result.reserve(path.size());
  for (QChar c : path) {
    if (c == QLatin1Char('\\')) c = QLatin1Char('/');
    if (c == QLatin1Char('/') && result.endsWith(QLatin1Char('/'))) continue;
    result += c;
  }
  return result;
}

bool IsSafePathName(const QString& name) {
  if (name.isEmpty() || name == QLatin1String(".") || name.contains(QStringLiteral(".."))) return false;
  for (QChar c : name)
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control) return false;
  return true;
}

// ---- Paths ----------------------------------------------------------------

QString WindowsFolder(const QString& variable) {
  QString value;
  GetEnvVar(variable, value);
  if (!value.isEmpty()) return value;
  const QString name = variable.toUpper();
  const QString home = QDir::homePath();
  if (name == QLatin1String("USERPROFILE")) return home;
  if (name == QLatin1String("APPDATA")) {
    GetEnvVar(QStringLiteral("XDG_DATA_HOME"), value);
    return value.isEmpty() ? home + QStringLiteral("/.local/share") : value;
  }
  return QString();
}

namespace {
// Replaces the %NAME% references; false when one names nothing.
bool ReplaceFolderReferences(QString& text) {
  static const QRegularExpression reference(QStringLiteral("%([^%\\s]+)%"));
  bool all = true;
  QString out;
  qsizetype last = 0;
  for (auto it = reference.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const QString value = WindowsFolder(m.captured(1));
    out += text.mid(last, m.capturedStart() - last);
    if (value.isEmpty()) {
      all = false;
      out += m.captured();
    } else {
      out += value;
    }
    last = m.capturedEnd();
  }
  text = out + text.mid(last);
  return all;
}
}  // namespace

bool LocalPath(const QString& path, QString& result) {
  QString text = path;
  if (!ReplaceFolderReferences(text)) return false;
  result = NormalisePath(text);
  return true;
}

QString LocalPath(const QString& path) {
  QString text = path;
  ReplaceFolderReferences(text);
  return NormalisePath(text);
}

// ---- Window bounds -------------------------------------------------------

namespace {
QString BoundsKey(const QWidget* form, const QString& key) { return key + QLatin1Char('\\') + form->objectName(); }
}  // namespace

void SaveFormBounds(QWidget* form, const QString& key) {
  const QString k = BoundsKey(form, key);
  VantorIntegerValueWrite(k, QStringLiteral("Width"), form->width());
  VantorIntegerValueWrite(k, QStringLiteral("Height"), form->height());
  // The client area's position: a window manager may frame a window only once
  // it is shown, so a frame position could not be given back exactly.
  VantorIntegerValueWrite(k, QStringLiteral("Left"), form->geometry().x());
  VantorIntegerValueWrite(k, QStringLiteral("Top"), form->geometry().y());
}

bool RestoreFormBounds(QWidget* form, const QString& key) {
  const QString k = BoundsKey(form, key);
  const int width = VantorIntegerValue(k, QStringLiteral("Width"));
  if (width <= 0) return false;
  const int height = VantorIntegerValue(k, QStringLiteral("Height"));
  const int left = VantorIntegerValue(k, QStringLiteral("Left"));
  const int top = VantorIntegerValue(k, QStringLiteral("Top"));
  // The position is the frame's, as saved; the size the client area's.
  form->setGeometry(left, top, width, height);
  return true;
}

// ---- Texts, tokens and numbers -------------------------------------------

namespace {
constexpr int kMaxRest = 9999;

void TrimLeftBlanks(QString& text) {
  int i = 0;
  while (i < text.size() && text.at(i) == QLatin1Char(' ')) ++i;
  text.remove(0, i);
}
}  // namespace

bool ExtractTokenEx(QString& text, QString& token, QChar delimiter, bool allowMissingDelimiter, int& failed,
                    QStringList* errorList) {
  TrimLeftBlanks(text);
  if (text.startsWith(QLatin1Char('\''))) {
    token.clear();
    int i = 1;
    while (i < text.size()) {
      if (text.at(i) == QLatin1Char('\'')) {
        if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\'')) {
          token += QLatin1Char('\'');
          i += 2;
          continue;
        }
        ++i;  // the closing quote
        break;
      }
      token += text.at(i++);
    }
    text = text.mid(i);
    if (delimiter != QLatin1Char(' ')) TrimLeftBlanks(text);
  } else {
    const int pos = text.indexOf(delimiter);
    if (pos < 0) {
      token = text;
      text.clear();
    } else {
      token = text.left(pos);
      text = text.mid(pos, kMaxRest);
    }
  }
  if (text.startsWith(delimiter)) {
    text = text.mid(1, kMaxRest);
    return true;
  }
  if (allowMissingDelimiter) return true;
  failed = 1;
  if (errorList) {
    errorList->append(QString(delimiter));
    errorList->append(token);
  }
  return false;
}

bool ExtractToken(QString& text, QString& token, QChar delimiter, bool allowMissingDelimiter) {
  int failed = 0;
  return ExtractTokenEx(text, token, delimiter, allowMissingDelimiter, failed, nullptr);
}

void MakeMenuCaption(const QString& name, QString& caption) {
  caption = name;
  const int pos = caption.indexOf(QLatin1String("__"));
  if (pos >= 0) caption.replace(pos, 2, QStringLiteral("&"));
}

QString MakeMenuCaption(const QString& name) {
  QString c;
  MakeMenuCaption(name, c);
  return c;
}

bool IsDigitText(QString& text, bool removeBlanks) {
  if (text.isEmpty()) return false;
  text = text.trimmed();
  if (removeBlanks) text.remove(QLatin1Char(' '));
  for (QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

namespace {
bool TryFloat(const QString& text, QChar separator, double& value) {
  QString t = text.trimmed();
  const QChar other = separator == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.');
  if (t.contains(other)) return false;
  t.replace(separator, QLatin1Char('.'));
  bool ok = false;
  value = t.toDouble(&ok);
  return ok && std::isfinite(value);  // "inf" and "nan" read, but are no numbers
}
}  // namespace

double StrToFloatAnySeparator(const QString& text) {
  const QChar current = QLocale().decimalPoint().isEmpty() ? QLatin1Char('.') : QLocale().decimalPoint().at(0);
  double v = 0;
  if (TryFloat(text, current, v)) return v;
  const QChar switched = current == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.');
  if (TryFloat(text, switched, v)) return v;
  throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}

namespace {
// A day number as text: its shortest form of up to 15 significant digits, in the stored form every locale reads alike.
QString DayNumberText(TDateTime date) { return rtl::StoredNumberText(date); }
}  // namespace

void DayBoundsText(TDateTime date, QString& startText, QString& endText) {
  try {
    if (!std::isfinite(date)) throw EConvertError(QStringLiteral("Invalid date"));
    const double start = std::trunc(date);
    const double end = start + rtl::EncodeTime(23, 59, 59, 0);
    startText = DayNumberText(start);
    endText = DayNumberText(end);
  } catch (...) {
    startText.clear();
    endText.clear();
  }
}

void TimeStampText(QString& text) {
  text = QDateTime::currentDateTime().toString(QStringLiteral("ddMMyyyy hhmmss"));
}

// ---- Bits ----------------------------------------------------------------

namespace {
quint32 Mask(int bit) { return 1u << (static_cast<unsigned>(bit) % 32u); }
}  // namespace

bool IsBitSet(qint32 bits, int bit) { return (static_cast<quint32>(bits) & Mask(bit)) != 0; }
qint32 SetBit(qint32 bits, int bit) { return static_cast<qint32>(static_cast<quint32>(bits) | Mask(bit)); }
qint32 ClearBit(qint32 bits, int bit) { return static_cast<qint32>(static_cast<quint32>(bits) & ~Mask(bit)); }

// ---- Other ---------------------------------------------------------------

void GetPublishedPropValue(const QObject* instance, const QString& propName, QVariant& value) {
  value = QVariant();
  if (!instance) return;
  const QMetaObject* mo = instance->metaObject();
  const int index = mo->indexOfProperty(propName.toLatin1().constData());
  if (index < 0) return;
  const QMetaProperty prop = mo->property(index);
  const QVariant v = prop.read(instance);
  if (prop.isEnumType() || prop.isFlagType()) {
    value = v.toInt();
  } else if (prop.metaType().flags() & QMetaType::PointerToQObject) {
    value = static_cast<qulonglong>(reinterpret_cast<quintptr>(v.value<QObject*>()));
  } else if (prop.metaType().id() == QMetaType::QString || prop.metaType().id() == QMetaType::QByteArray) {
    value = v.toString();
  }
}

bool IsLocalOnlyMessage(int messageNo) {
  return messageNo == 40070 || messageNo == 41599 || messageNo == 41629 || messageNo == 41758;
}

void CallBeforeDialogHook(TQvgBaseMsgHandler* handler) {
  if (BeforeDialogHook) BeforeDialogHook(handler);
}

void CallAfterDialogHook(TQvgBaseMsgHandler* handler) {
  if (AfterDialogHook) AfterDialogHook(handler);
}
