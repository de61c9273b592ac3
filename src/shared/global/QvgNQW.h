#pragma once
// The binding of the transport library (libnqw32.so): every export, bound by
// name on its first call, and the conversions every server call needs.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include "platform/nqw32/nqw32.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/RtlClass.h"
#include "src/shared/global/QvgLibrary.h"

class TQvgNQW : public TObject {
  RTL_CLASS(TQvgNQW)
 public:
  static constexpr const char* LibraryName = "libnqw32.so";

  void* GetLibraryHandle();
  void* GetFunction(const char* exportName);
  void UnloadLibrary();

  // The exports, arguments passed unchanged.
  int32_t nqwInit(const QByteArray& appCode, const QByteArray& msgDir, const QByteArray& tempDir,
                  const QByteArray& envFile);
  int32_t nqwConnectFlagsCX(const char* user, const char* password, const char* newPassword, const char* host,
                            int32_t flags, int32_t clientType, const char* clientVersion, const char* extra);
  int32_t nqwConnectExternalFlagsCX(const char* user, const void* token, uint16_t tokenLength, const char* host,
                                    int32_t flags, int32_t clientType, const char* clientVersion, const char* extra);
  int32_t nqwDisconnect();
  int32_t nqwOperatorGetId();
  int32_t nqwOperatorGetSessionId();
  void nqwSetLongConversion(int32_t mode);
  int32_t nqwGetErrno();
  const char* nqwErrmsg();
  int32_t nqwEventCheck(int32_t* eventCount);
  int32_t nqwEventSetHandlerx(TNqwEventHandler handler);
  int32_t nqwVariantCall(const char* service, TNqwDate date, int32_t eight, TNqwValue* result, int32_t count,
                         TNqwValue* first);
  TNqwHandle nqwMalloc(uint32_t size);
  TNqwHandle nqwMallocString(const char* text);
  void nqwFree(TNqwHandle block);
  int32_t nqwFreeVariantArray(int32_t lastIndex, TNqwValue* first);
  void nqwTraceOn(const char* fileName);
  void nqwTraceOff();
  void* nqwHandleToPointer(TNqwHandle block, uint32_t* size);
  int32_t nqwMallocTexts(int32_t count, const char* texts, uint32_t size, TNqwValue* records);
  int32_t nqwRecordTexts(int32_t count, const TNqwValue* records, const char** texts, uint32_t* lengths);

  // The transport's date value of a date-time (through the expression library).
  void DateTimeToNqwDate(TDateTime value, TNqwDate& date);
  TDateTime NqwDateToDateTime(const TNqwDate& date);
  // Shows the library's last error to the user.
  void ShowLastError();

  // The workstation environment file: written readable by its owner only,
  // since it holds the application password in clear for the library. A
  // value with a line break is refused (false, nothing written): it would
  // add a line of its own to the file; so is one with a character the wire
  // cannot carry.
  static bool WriteEnvFile(const QString& fileName, const QString& host, const QString& port,
                           const QString& appPassword);
  // Raises EInOutError for a missing file and EConvertError for a bad port.
  static bool ReadEnvFile(const QString& fileName, QString& host, int32_t& port, QString& appPassword);

  // Texts cross the wire 8-bit: UTF-8 when the server says so, else the
  // configured single-byte code page.
  // Raises EQvgException naming the first character the wire cannot carry
  // (one the code page has none for, half a surrogate pair, a NUL, at which
  // the wire ends a text): no text is sent other than it is.
  static QByteArray ToWireText(const QString& text);
  // The bytes of text in the wire's code page as it gives them, unchecked (a
  // text that came from the server, going back as it came).
  static QByteArray WireBytes(const QString& text);
  // The first character of text the wire cannot carry; empty when it carries all.
  static QString UncarriedCharacter(const QString& text);
  // The refusal of such a character, naming it.
  static QString UncarriedMessage(const QString& character);
  // The refusal of a text typed into the field captioned field (none: empty)
  // that the wire cannot carry: the field named, and the character unless the
  // text is a secret (a password). Empty when the wire carries it all.
  static QString UncarriedRefusal(const QString& text, const QString& field, bool secret);
  // A password as ToWireText gives it, refused without naming the character.
  static QByteArray SecretToWireText(const QString& text);
  static QString SecretRefusal();
  // Appends the wire text of text to out, as ToWireText would give it.
  static void AppendWireText(const QString& text, QByteArray& out);
  static QString FromWireText(const char* text, qsizetype length);
  // Appends what FromWireText gives to out, without a string of its own for
  // a plain text.
  static void AppendFromWireText(const char* text, qsizetype length, QString& out);

 private:
  TLibraryBinding<EQvgException, EQvgException> FLibrary{LibraryName};
  decltype(&::nqwInit) FInit = nullptr;
  decltype(&::nqwConnectFlagsCX) FConnect = nullptr;
  decltype(&::nqwConnectExternalFlagsCX) FConnectExternal = nullptr;
  decltype(&::nqwDisconnect) FDisconnect = nullptr;
  decltype(&::nqwOperatorGetId) FOperatorGetId = nullptr;
  decltype(&::nqwOperatorGetSessionId) FOperatorGetSessionId = nullptr;
  decltype(&::nqwSetLongConversion) FSetLongConversion = nullptr;
  decltype(&::nqwGetErrno) FGetErrno = nullptr;
  decltype(&::nqwErrmsg) FErrmsg = nullptr;
  decltype(&::nqwEventCheck) FEventCheck = nullptr;
  decltype(&::nqwEventSetHandlerx) FEventSetHandler = nullptr;
  decltype(&::nqwVariantCall) FVariantCall = nullptr;
  decltype(&::nqwMalloc) FMalloc = nullptr;
  decltype(&::nqwMallocString) FMallocString = nullptr;
  decltype(&::nqwFree) FFree = nullptr;
  decltype(&::nqwFreeVariantArray) FFreeVariantArray = nullptr;
  decltype(&::nqwTraceOn) FTraceOn = nullptr;
  decltype(&::nqwTraceOff) FTraceOff = nullptr;
  decltype(&::nqwHandleToPointer) FHandleToPointer = nullptr;
  decltype(&::nqwMallocTexts) FMallocTexts = nullptr;
  decltype(&::nqwRecordTexts) FRecordTexts = nullptr;
};

// The singleton, created on first use.
TQvgNQW* QvgNQW();

// No expected type: each record decodes by its own code.
constexpr int NqwNoExpectedType = static_cast<int>(0x80000000u);

// Decodes one returned record. expected is 1, 2 or 4 where the caller knows the
// element type, else NqwNoExpectedType. Raises EQvgException for a code it does
// not know and for a record naming memory the library never issued.
void CopyNQWVariant(const TNqwValue& record, int expected, QVariant& value);

// The variant type code a record converts to: 3 integer, 5 real, 7 date,
// 8 text, 1 a null scalar; an array adds $2000 to its element's code ($200C
// for elements of any type); a hash is $000C, a variant that is no array.
// Raises as CopyNQWVariant does for a code it does not know.
int NqwVarType(const TNqwValue& record);
// The type codes of an array record's elements, in order; checked as
// CopyNQWVariant checks them. Empty for a record that is no array.
QList<int> NqwElementVarTypes(const TNqwValue& record);

// The marker of a decoded hash: [marker, keys, values].
extern const QString NqwHashMarker;
