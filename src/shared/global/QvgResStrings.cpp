#include "src/shared/global/QvgResStrings.h"

#include <memory>
#include <mutex>

#include "platform/messages/MessageFiles.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgMsgFunctions.h"

const QString ErrParamLibraryName = QStringLiteral("cx_errparam.txt");

namespace {

const QString kErrMsgBase = QStringLiteral("cx_errmsg");
const QString kErrMsgDefault = QStringLiteral("cx_errmsg.txt");
constexpr int kBufferChars = 2048;  // texts are cut at kBufferChars - 1 characters

struct Library {
  QString Name;
  std::unique_ptr<msgfiles::TStringLibrary> Table;
};

struct SpecialNames {
  bool Loaded = false;
  QString NewLine;  // 139
  QString Nothing;  // 140
  QString Names[5];  // 208 to 212
  QString Texts[5];  // messages 41461 to 41465
  QString Optional;  // 99
};

// The state is shared by the main thread and request completions; a
// recursive lock because building a text loads parameter names.
std::recursive_mutex gMutex;
Library gMsgLib;
Library gParamLib;
bool gMissingReported = false;  // shared by both files: only the first failure of a run raises
SpecialNames gSpecial;

TQvgMsgDebug* ResDebug(const char* method) {
  return CreateMsgDebug(QStringLiteral("QvgResStrings"), QString::fromLatin1(method), QStringLiteral("Messages"), true,
                        QString(), QString());
}

void LoadLibraryFile(Library& lib, const QString& name, const char* method) {
  if (lib.Table && lib.Name == name) return;
  lib.Table.reset();
  lib.Name.clear();
  QString reason;
  const QString path = msgfiles::FindMessageFile(name);
  if (!path.isEmpty()) {
    auto table = std::make_unique<msgfiles::TStringLibrary>();
    if (table->Load(path, reason)) {
      lib.Table = std::move(table);
      lib.Name = name;
      return;
    }
  }
  if (gMissingReported) return;
  gMissingReported = true;
  const QString text =
      path.isEmpty()
          ? QStringLiteral("The message file '%1' is missing.  Please contact support.").arg(name)
          : QStringLiteral("The message file '%1' is damaged (%2).  Please contact support.").arg(path, reason);
  throw EQvgException(text, MsgNoReadyText, ResDebug(method));
}

QString CutToBuffer(const QString& text) { return text.left(kBufferChars - 1); }

void LoadSpecialNames() {
  if (gSpecial.Loaded) return;
  gSpecial.Loaded = true;  // set first: a failure below leaves the rest empty for the run
  gSpecial.NewLine = LoadParam(139);
  gSpecial.Nothing = LoadParam(140);
  for (int i = 0; i < 5; ++i) {
    gSpecial.Names[i] = LoadParam(208 + i);
    gSpecial.Texts[i] = LoadResourceString(41461 + i, false, false);
  }
  gSpecial.Optional = LoadParam(99);
}

// The replacement of a special name, in the order 139, 140, 210, 211, 212, 208, 209.
bool SpecialReplacement(const QString& name, QString& text) {
  if (name.isEmpty()) return false;
  if (name == gSpecial.NewLine) {
    text = QStringLiteral("\r\n");
    return true;
  }
  if (name == gSpecial.Nothing) {
    text.clear();
    return true;
  }
  for (int i : {2, 3, 4, 0, 1}) {
    if (name == gSpecial.Names[i]) {
      text = gSpecial.Texts[i];
      return true;
    }
  }
  return false;
}

}  // namespace

QString GetErrMsgLibraryName() {
  const QString candidate = kErrMsgBase + QLatin1Char('.') + LcidToLanguageCode(GetThreadLocale()).left(2);
  return msgfiles::FindMessageFile(candidate).isEmpty() ? kErrMsgDefault : candidate;
}

void LoadErrMsgLibrary() {
  std::lock_guard<std::recursive_mutex> g(gMutex);
  LoadLibraryFile(gMsgLib, GetErrMsgLibraryName(), "LoadErrMsgLibrary");
}

void LoadErrParamLibrary() {
  std::lock_guard<std::recursive_mutex> g(gMutex);
  LoadLibraryFile(gParamLib, ErrParamLibraryName, "LoadErrParamLibrary");
}

void FreeMessageLibraries() {
  std::lock_guard<std::recursive_mutex> g(gMutex);
  gMsgLib = Library();
  gParamLib = Library();
}

void ResetMessageLibraries() {
  std::lock_guard<std::recursive_mutex> g(gMutex);
  FreeMessageLibraries();
  gMissingReported = false;
  gSpecial = SpecialNames();
}

void LoadResourceString(int msgNo, bool addKey, bool raw, QString& text) {
  std::lock_guard<std::recursive_mutex> g(gMutex);
  text.clear();
  LoadErrMsgLibrary();
  if (!gMsgLib.Table) return;
  const int id = msgNo - msgfiles::FirstClientMessage;
  QString loaded;
  if (!gMsgLib.Table->LoadString(id, loaded) || loaded.isEmpty())
    throw EQvgException(QStringLiteral("Could not load message %1 from the message file %2.").arg(id).arg(gMsgLib.Name),
                        MsgNoReadyText,
                        ResDebug("LoadResourceString"));
  loaded = CutToBuffer(loaded);
  const bool sampleText = msgNo >= 40698 && msgNo <= 40701;
  if (addKey || (ShowMessageKeys && !sampleText)) loaded = GetMessageKey(msgNo, true) + loaded;
  text = raw ? loaded : ConstructMessage(loaded, nullptr);
}

QString LoadResourceString(int msgNo, bool addKey, bool raw) {
  QString t;
  LoadResourceString(msgNo, addKey, raw, t);
  return t;
}

void LoadMessageText(int msgNo, QString& text) { LoadResourceString(msgNo, true, false, text); }
void LoadMessageCause(int msgNo, QString& text) { LoadResourceString(msgNo + msgfiles::CauseOffset, false, false, text); }
void LoadMessageAction(int msgNo, QString& text) {
  LoadResourceString(msgNo + msgfiles::ActionOffset, false, false, text);
}

void LoadParam(int id, QString& name) {
  std::lock_guard<std::recursive_mutex> g(gMutex);
  name.clear();
  LoadErrParamLibrary();
  if (!gParamLib.Table) return;
  QString loaded;
  if (!gParamLib.Table->LoadString(id, loaded) || loaded.isEmpty())
    throw EQvgException(
        QStringLiteral("Could not load message parameter %1 from the message file %2.").arg(id).arg(gParamLib.Name),
                        MsgNoReadyText, ResDebug("LoadParam"));
  name = ConstructMessage(CutToBuffer(loaded), nullptr);
}

QString LoadParam(int id) {
  QString n;
  LoadParam(id, n);
  return n;
}

void BuildMessage(int msgNo, const QList<int>& paramIds, const QStringList& paramValues, bool addKey, QString& text) {
  text.clear();
  const QString loaded = LoadResourceString(msgNo, addKey, true);
  if (loaded.isEmpty()) return;
  if (paramIds.size() != paramValues.size())
    throw EQvgException(QStringLiteral("Cannot parse message.  Message parameter arrays differ in size."), 0, nullptr);
  QStringList list;
  for (int i = 0; i < paramIds.size(); ++i) {
    const QString name = LoadParam(paramIds.at(i));
    if (!name.isEmpty()) NameValueSet(list, name, paramValues.at(i));
  }
  ConstructMessage(loaded, &list, text);
}

void BuildMessageText(int msgNo, const QList<int>& paramIds, const QStringList& paramValues, QString& text) {
  BuildMessage(msgNo, paramIds, paramValues, true, text);
}

void ConstructMessage(const QString& source, const QStringList* params, QString& result) {
  QString out;
  int i = 0;
  while (i < source.size()) {
    const QChar c = source.at(i);
    if (c != QLatin1Char('{')) {
      out += c;
      ++i;
      continue;
    }
    {
      std::lock_guard<std::recursive_mutex> g(gMutex);
      LoadSpecialNames();
    }
    const int close = source.indexOf(QLatin1Char('}'), i + 1);
    if (close < 0)
      throw EQvgException::CreateFmt("ConstructMessage: Closing Brace Not Found in Error Message [%s]",
                                     qPrintable(source));
    const QString name = source.mid(i + 1, close - i - 1);
    QString value;
    if (SpecialReplacement(name, value)) {
      out += value;
    } else if (params) {
      if (NameValueLookup(*params, name, value)) {
        out += value;
      } else if (name.isEmpty() || name != gSpecial.Optional) {
        QString listText;
        for (const QString& line : *params) listText += line + QStringLiteral("\r\n");
        throw EQvgException::CreateFmt(
            "ConstructMessage: Error Message [%s]\r\nRequired parameter '%s' is not in parameter list:\r\n%s",
            qPrintable(source), qPrintable(name), qPrintable(listText));
      }
    } else {
      out += source.mid(i, close - i + 1);
    }
    i = close + 1;
  }
  result = out;
}

QString ConstructMessage(const QString& source, const QStringList* params) {
  QString r;
  ConstructMessage(source, params, r);
  return r;
}

void GetMessageKey(int msgNo, bool local, QString& key) {
  TQvgBaseMsgHandler* handler = InstalledMsgHandler();
  if (local || !handler) {
    // Without a handler there is nobody to ask for a server key: the local form stands in.
    WrapMessageKey(QString::asprintf("RJ-%.5d", msgNo), key);
    return;
  }
  handler->GetMessageKey(msgNo, false, key);
}

QString GetMessageKey(int msgNo, bool local) {
  QString k;
  GetMessageKey(msgNo, local, k);
  return k;
}

void WrapMessageKey(const QString& key, QString& result) { result = QLatin1Char('<') + key + QStringLiteral(">  "); }

QString WrapMessageKey(const QString& key) {
  QString r;
  WrapMessageKey(key, r);
  return r;
}

bool IsServerMessageNo(int msgNo) { return msgNo < msgfiles::FirstClientMessage; }
bool IsClientMessageNo(int msgNo) {
  return msgNo >= msgfiles::FirstClientMessage && msgNo <= msgfiles::LastClientMessage;
}

bool NameValueLookup(const QStringList& list, const QString& name, QString& value) {
  for (const QString& line : list) {
    const int eq = line.indexOf(QLatin1Char('='));
    const QString n = eq < 0 ? line : line.left(eq);
    if (n.compare(name, Qt::CaseInsensitive) == 0) {
      value = eq < 0 ? QString() : line.mid(eq + 1);
      return true;
    }
  }
  return false;
}

void NameValueSet(QStringList& list, const QString& name, const QString& value) {
  for (QString& line : list) {
    const int eq = line.indexOf(QLatin1Char('='));
    const QString n = eq < 0 ? line : line.left(eq);
    if (n.compare(name, Qt::CaseInsensitive) == 0) {
      line = name + QLatin1Char('=') + value;
      return;
    }
  }
  list.append(name + QLatin1Char('=') + value);
}
