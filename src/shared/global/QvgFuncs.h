#pragma once
// Free helper functions shared by every layer: null markers of server values,
// the version gates that choose between service variants, the server clock,
// command-line values, clipboard and code pages, environment and small file
// helpers, window bounds, tokens, bits and a few text helpers.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <chrono>
#include <cstdint>
#include <functional>

#include "platform/rtl/DateTime.h"

class QFont;
class QLocale;
class QObject;
class QWidget;
class TQvgBaseMsgHandler;

// ---- Null markers --------------------------------------------------------

extern const QString ResNullText;  // "RES_NULL"
constexpr qint32 NullInteger = INT32_MIN;
constexpr qint16 NullSmallInt = -32768;

// The text trimmed; empty when that is "RES_NULL".
void ResNullToEmpty(const QString& text, QString& result);
QString ResNullToEmpty(const QString& text);
bool IsResNull(const QString& text);  // exactly "RES_NULL"
bool IsNullInteger(qint32 value);
bool IsNullSmallInt(qint16 value);
bool IsPositiveKey(qint32 value);

// ---- Version gates -------------------------------------------------------
// Thread-safe: the request worker thread asks them too.

// "7.0.4" -> "07.00.04.00"; empty for an empty text; a text without digits is
// reported (on the main thread) and gives the empty text.
void NormaliseVersion(const QString& version, QString& result);
QString NormaliseVersion(const QString& version);
// True when the target version (the VERSION switch, else the program's file
// version) is below `version`. Answers are remembered per text for the run.
bool ServerVersionBelow(const QString& version);
bool ServerVersionAtLeast(const QString& version);
// Removes leading blanks and non-digits, then takes the leading digits (at
// most maxDigits, -1 for any number) as an integer. False when there is no
// digit. Raises EConvertError when the digits do not fit 32 bits.
bool ExtractLeadingInt(QString& text, qint32& value, int maxDigits = -1);
void StripLeadingNonDigits(QString& text);
// Forgets the remembered answers (tests that change TargetVersion).
void ResetVersionGates();

// ---- Server time ---------------------------------------------------------

// Now on the server's clock, in whole seconds. The offset to the server is
// measured once per run through ServerTimeSource (three samples, 100 ms apart).
TDateTime ServerNow();
TDateTime RoundToSecond(TDateTime value);
// The server's day now, the day a request means by today: the local clock
// moved by the offset the login noted (none before, the local day). A client
// whose clock or zone runs a day ahead still dates its saves by the server's
// day, or a save made now would be a version dated tomorrow. Never calls the
// server itself, so any thread may ask.
TDateTime ServerToday();
// Notes the server's time as the login read it: the offset ServerNow and
// ServerToday keep from then on.
void NoteServerTime(TDateTime server);
// Forgets the measured offset (tests).
void ResetServerClock();
// The local clock and the pause between two samples; tests give fixed ones so
// the samples do not depend on when the clock is read. Empty members mean the
// real clock and a real pause.
struct ServerClockSeam {
  std::function<TDateTime()> LocalNow;
  std::function<void(std::chrono::milliseconds)> Pause;
};
void SetServerClockSeam(ServerClockSeam seam);

// ---- Fonts and text metrics ----------------------------------------------

// Width of catalogue text 40698 (first) or 40699 (second) in the font.
int SampleTextWidth(const QFont& font);
int SampleTextWidth2(const QFont& font);
int GetFontHeight(const QFont& font);

// ---- Command line ----------------------------------------------------------

// The items of the command line, item 0 being the program. The application's
// arguments unless SetCmdLineArgs replaced them.
QStringList CmdLineArgs();
// Replaces the command line seen by GetCmdLineParam (tests); an empty list
// goes back to the application's own.
void SetCmdLineArgs(const QStringList& args);
// The item that follows the switch `switchName` (any case, prefixed by one
// of `switchChars`, e.g. "-/"); empty when the switch is missing, last, or
// followed by another switch.
void GetCmdLineParam(const QString& switchName, const QString& switchChars, QString& value);
QString GetCmdLineParam(const QString& switchName, const QString& switchChars = QStringLiteral("-/"));
void GetCmdLineParam(const QStringList& args, const QString& switchName, const QString& switchChars, QString& value);
// Whether a switch ("-name" or "/name", any case) is on the command line.
bool CmdLineSwitch(const QString& name);

// ---- Code pages, clipboard, locales ----------------------------------------

// The iconv name of a Windows code page number ("WINDOWS-1252", "UTF-8", ...).
QByteArray CodePageName(int codePage);
// Converts through iconv. Encode returns false when a character had to be
// replaced by the default character "?"; a code page iconv does not know
// converts as Latin-1.
bool EncodeCodePage(const QString& text, int codePage, QByteArray& out);
QString DecodeCodePage(const QByteArray& data, int codePage);

// Clipboard text converted to the client's code page (ClientCodePage); false
// (and with `warn` message 41283) when characters were lost. An empty
// clipboard gives true and leaves `text` as it was.
bool GetClipboardText(QString& text, bool warn);
bool ClipboardTextIsAnsi(bool warn);
bool WideTextIsAnsi(const QString& wideText, bool warn);
// `text` gets the converted text read back (lost characters as "?").
bool WideToAnsiChecked(const QString& wideText, QString& text, bool warn);

// Sets ServerCodePage from a character-set name the server reports.
void CodePageFromCharsetName(const QString& name);

// Windows locale identifiers for language tags ("en-US" 0x0409, "de" 0x0007).
quint32 LanguageCodeToLcid(const QString& code);
void LcidToLanguageCode(quint32 lcid, QString& code);  // "en" when unknown
QString LcidToLanguageCode(quint32 lcid);
// The locale identifier of the current locale (QLocale's default).
quint32 GetThreadLocale();
bool IsVistaOrOlder();  // always false here
// A date format with a two-digit year widened to four digits: a date shown
// with two reads back in another century.
QString FourDigitYearFormat(QString format);
// The user's short date format (year in full) and long time format (without
// its time-zone part, which no edit shows), as QLocale formats.
QString ShortDateFormat(const QLocale& locale);
QString LongTimeFormat(const QLocale& locale);

// ---- Environment and files -----------------------------------------------

void GetTempDirectory(QString& path);  // with a trailing "/"
void GetEnvVar(const QString& name, QString& value);
// Replaces %NAME% by the variable's value (unset variables stay as written);
// false when the result would not fit the 1024-byte buffer.
bool ExpandEnvText(QString& text);
// Replaces %NAME% references of set, non-empty variables; the result is that
// of the last reference handled (false when there was none).
bool ExpandPercentVars(QString& text);
bool ReplaceEnvReference(QString& text, int openPos, int closePos);
// Raise EInOutError when an existing file cannot be read.
bool ReadLastLine(const QString& fileName, QString& line);
bool FindLineContaining(const QString& fileName, const QString& text, QString& line);
// A path written the Windows way ("a\b\c") as this system's path ("a/b/c"):
// every "\" becomes "/" and repeated separators become one. ".." parts stay
// as written; names that may not climb are checked with IsSafePathName.
QString NormalisePath(const QString& path);
// True for a name that can be one folder or file name under a folder it must
// not leave: not empty nor ".", without "/", "\", ".." or control characters.
bool IsSafePathName(const QString& name);

// ---- Paths ----------------------------------------------------------------

// The folder a Windows folder variable stands for: the variable's own value
// when set; else APPDATA is the XDG data folder ($XDG_DATA_HOME, else
// ~/.local/share) and USERPROFILE the home folder; empty for any other name.
QString WindowsFolder(const QString& variable);
// A path written the Windows way ("\" separators, %NAME% references) as a
// local path: references are replaced (APPDATA and USERPROFILE through
// WindowsFolder, others from the environment) and "\" becomes "/". False,
// result untouched, when a reference names nothing.
bool LocalPath(const QString& path, QString& result);
QString LocalPath(const QString& path);  // references that name nothing stay as written

// ---- Window bounds -------------------------------------------------------

// "Width", "Height", "Left", "Top" under the registry key "<key>\<objectName>".
void SaveFormBounds(QWidget* form, const QString& key);
// Answers whether bounds were stored (nothing changes without).
bool RestoreFormBounds(QWidget* form, const QString& key);

// ---- Texts, tokens and numbers -------------------------------------------

bool ExtractToken(QString& text, QString& token, QChar delimiter, bool allowMissingDelimiter);
bool ExtractTokenEx(QString& text, QString& token, QChar delimiter, bool allowMissingDelimiter, int& failed,
                    QStringList* errorList);
// The first "__" becomes "&".
void MakeMenuCaption(const QString& name, QString& caption);
QString MakeMenuCaption(const QString& name);
bool IsDigitText(QString& text, bool removeBlanks);
// Raises EConvertError when the text is no number with either separator.
double StrToFloatAnySeparator(const QString& text);
void DayBoundsText(TDateTime date, QString& startText, QString& endText);
void TimeStampText(QString& text);  // "ddmmyyyy hhnnss"

// ---- Bits ----------------------------------------------------------------

bool IsBitSet(qint32 bits, int bit);
qint32 SetBit(qint32 bits, int bit);
qint32 ClearBit(qint32 bits, int bit);

// ---- Other ---------------------------------------------------------------

// Enumeration and object properties give an integer, text properties their
// text; any other kind (or a missing property) gives a null variant.
void GetPublishedPropValue(const QObject* instance, const QString& propName, QVariant& value);
// Messages whose help and key are never looked up through the server.
bool IsLocalOnlyMessage(int messageNo);
void CallBeforeDialogHook(TQvgBaseMsgHandler* handler);
void CallAfterDialogHook(TQvgBaseMsgHandler* handler);
