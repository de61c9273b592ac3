#pragma once
// The client's message catalogue: texts of client messages (40000 to 44999),
// their causes and actions, and message parameter names, read from the
// message files (platform/messages) on first use. Placeholders in texts are
// parameter names between braces, filled from name=value lists.
#include <QList>
#include <QString>
#include <QStringList>

// The message file for the current language: "cx_errmsg.<ll>" when that file
// exists, else the default "cx_errmsg.txt".
QString GetErrMsgLibraryName();
extern const QString ErrParamLibraryName;  // "cx_errparam.txt"

// Load the files when needed (again when the language changed). A missing or
// damaged file raises EQvgException (-256) once per run; later calls return
// quietly without a file.
void LoadErrMsgLibrary();
void LoadErrParamLibrary();
void FreeMessageLibraries();
// Frees the files and forgets the reported failure and the special names
// (tests that switch the message folder).
void ResetMessageLibraries();

// Text of client message msgNo. With addKey, or with the show-keys switch
// (except the sample texts 40698 to 40701), the key comes first. Without raw,
// special placeholders are resolved. Empty without a message file; raises
// when the file has no such text.
void LoadResourceString(int msgNo, bool addKey, bool raw, QString& text);
QString LoadResourceString(int msgNo, bool addKey, bool raw);
void LoadMessageText(int msgNo, QString& text);    // key added
void LoadMessageCause(int msgNo, QString& text);   // no key
void LoadMessageAction(int msgNo, QString& text);  // no key
// Name of message parameter id.
void LoadParam(int id, QString& name);
QString LoadParam(int id);

// The text of msgNo with its placeholders filled: entry i of paramIds names
// the placeholder that entry i of paramValues fills (empty names skipped).
void BuildMessage(int msgNo, const QList<int>& paramIds, const QStringList& paramValues, bool addKey, QString& text);
void BuildMessageText(int msgNo, const QList<int>& paramIds, const QStringList& paramValues, QString& text);

// Fills the placeholders of source. params is a list of "name=value" lines
// (names without regard to case) or null: then only the special names are
// replaced and any other placeholder stays as written.
void ConstructMessage(const QString& source, const QStringList* params, QString& result);
QString ConstructMessage(const QString& source, const QStringList* params = nullptr);

// "<key>  ": local keys are "RJ-" and the number with at least five digits;
// others come from the installed message handler.
void GetMessageKey(int msgNo, bool local, QString& key);
QString GetMessageKey(int msgNo, bool local);
void WrapMessageKey(const QString& key, QString& result);
QString WrapMessageKey(const QString& key);

bool IsServerMessageNo(int msgNo);
bool IsClientMessageNo(int msgNo);

// Value of `name` in a name=value list (first match without regard to case).
bool NameValueLookup(const QStringList& list, const QString& name, QString& value);
// Sets `name` to `value` in a name=value list, replacing an entry of that name.
void NameValueSet(QStringList& list, const QString& name, const QString& value);
