#pragma once
// Program-wide state shared by many windows and layers, and the fixed
// vocabularies. Written on the main thread at start-up and login.
#include <QFont>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

#include "platform/rtl/DateTime.h"

class TQvgBaseMsgHandler;

// Server and connection
extern std::function<TDateTime()> ServerTimeSource;
extern int ServerSystemState;  // 10 at start
extern QString UserFolderError;
extern QString TargetVersion;
extern bool CharsetConversionEnabled;
extern int ServerCodePage;  // -1 at start
extern int ClientCodePage;  // the configured single-byte code page
extern bool ErrorUserInfoEnabled;

// Command line
extern bool DebugSwitch;
extern bool NQWTraceSwitch;
extern bool ShowMessageKeys;
extern bool ShowObjectKeys;
extern bool ShowHints;
extern bool TestLogin;
extern QString TestLoginUser;
extern QString TestLoginPassword;
extern QString TestLoginConfig;
// Splits the value of the switch "user" at its first "/" into user and password.
void SetTestLoginUser(const QString& value);

// Settings file
extern QString SplashScreenFileName;
extern QString BannerFileName;
extern bool UnicodeInputValidation;
extern int ErrorLoggingEnabled;
extern QString ErrorLoggingSeverity;  // "Error" at start

// Fonts and text metrics
QFont& GlobalFont();
QFont& GlobalFixedFont();
extern bool FontSettingsAbsent;
extern int MeasuredTextWidth;
extern int MeasuredTextWidth2;
extern int MeasuredFontHeight;

// The application's title (the name of the program until login adds the
// configuration and the user); message boxes and the trace window show it.
// The desktop names every window with the program's name on its own.
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);

// Trace, messages, categories
extern QString TraceSwitchValueName;
extern quint8 MessageLookupMode;  // 0 at start; the main window sets 2
extern QString DefaultCategoryDisplay;
extern QString DefaultCategory;
extern bool RefreshInProgress;
// Sets both default-category variables from the user's setting or the profile default.
void SetDefaultCategory(const QString& userSetting, const QString& profileDefault);

// Test harness (never switched on in this program)
extern bool TestRecording;
extern bool TestPlayback;
extern bool TestRecorderPaused;
extern bool TestCheckPending;
extern bool TestCheckDone;
extern QString CurrentTestCmd;
extern std::function<void()> TestDialogHook;
extern std::function<void()> TestIdleHook;

// Dialog hooks: cleared at start, set by nothing.
extern std::function<void(TQvgBaseMsgHandler*)> BeforeDialogHook;
extern std::function<void(TQvgBaseMsgHandler*)> AfterDialogHook;

// Statistics options: bit value 2 would switch timing statistics on; nothing sets it.
extern quint8 StatisticsOptions;

// Constant tables
extern const std::array<const char*, 19> FactTypeIdentifiers;  // by fact-type code
int DefaultClauseOperator(int factType);                         // 15, 11 for Memo, 32 for Keyword
extern const QString EmptyText;
extern const std::array<const char*, 2> BooleanTexts;  // "False", "True"
constexpr char CategorySeparator = ',';
constexpr int LayoutExtraWidth = 5;
extern const std::array<const char*, 4> TestDialogKinds;
extern const std::array<const char*, 3> TestFrameNames;
extern const std::array<const char*, 63> StandardOperationNames;  // index 0 is operation 1

// Standard operation names, compared without regard to case; -1 when unknown.
int OperationNameToIndex(const QString& name);
bool IsOperationName(const QString& name, int index);

// Puts every variable back to its start value (module start; tests).
void ResetGlobals();
