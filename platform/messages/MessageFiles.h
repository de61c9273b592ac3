#pragma once
// The client's message texts as data files.
//
// One source file (catalogue.tsv) holds every client message (number, text,
// cause, action) and every message parameter name. The build turns it into
// two string tables beside the program, read like the message libraries of
// the original platform:
//
//   cx_errmsg.txt      string id -> text; message N is id N - 40000, its cause
//                      N + 5000 - 40000 and its action N + 10000 - 40000
//   cx_errmsg.<ll>     the same for the two-letter language ll (optional)
//   cx_errparam.txt    parameter id -> parameter name
//
// Both file kinds are UTF-8 lines of tab-separated fields; "#" starts a
// comment line; fields escape backslash, tab and line breaks as \\, \t and
// \n (a line break in a text is CR LF).
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace msgfiles {

constexpr int FirstClientMessage = 40000;
constexpr int LastClientMessage = 44999;
constexpr int CauseOffset = 5000;
constexpr int ActionOffset = 10000;

// String ids of a client message's text, cause and action.
constexpr int TextId(int msgNo) { return msgNo - FirstClientMessage; }
constexpr int CauseId(int msgNo) { return msgNo + CauseOffset - FirstClientMessage; }
constexpr int ActionId(int msgNo) { return msgNo + ActionOffset - FirstClientMessage; }

struct MessageEntry {
  int Number = 0;
  QString Text;
  QString Cause;
  QString Action;
};

struct ParamEntry {
  int Id = 0;
  QString Name;
};

// The whole source: sections "[messages]" (number, text, cause, action) and
// "[parameters]" (id, name).
struct MessageSource {
  QList<MessageEntry> Messages;
  QList<ParamEntry> Params;
};

// Parses a source file's content; false with a reason (naming the line) when
// it is malformed: unknown section, wrong field count, a number outside the
// client range, a duplicate number or id, an empty text.
bool ParseMessageSource(const QByteArray& data, MessageSource& out, QString& error);
bool ReadMessageSource(const QString& fileName, MessageSource& out, QString& error);

// The string tables the build writes.
QMap<int, QString> MessageStringTable(const MessageSource& source);
QMap<int, QString> ParamStringTable(const MessageSource& source);
QByteArray FormatStringTable(const QMap<int, QString>& table, const QString& title);
bool ParseStringTable(const QByteArray& data, QMap<int, QString>& out, QString& error);

// Field escapes.
QString EscapeField(const QString& text);
QString UnescapeField(const QString& field);

// A loaded string table, the stand-in for a resource-only library.
class TStringLibrary {
 public:
  // Reads the file; false with a reason when it cannot be read or is damaged.
  bool Load(const QString& path, QString& error);
  bool LoadString(int id, QString& text) const;
  QString FileName() const { return FPath; }
  int Count() const { return static_cast<int>(FStrings.size()); }

 private:
  QString FPath;
  QMap<int, QString> FStrings;
};

// Folders searched for the message files, in order: the folder named by
// $LOOMSTEAD_MESSAGES_DIR alone when it is set (tests), else the program's
// folder and then the current folder.
QStringList SearchFolders();
// The full path of the first file of that name in the search folders, or
// empty when there is none.
QString FindMessageFile(const QString& name);

}  // namespace msgfiles
