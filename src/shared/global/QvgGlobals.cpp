#include "src/shared/global/QvgGlobals.h"

#include <QGuiApplication>

std::function<TDateTime()> ServerTimeSource;
int ServerSystemState = 10;
QString UserFolderError;
QString TargetVersion;
bool CharsetConversionEnabled = false;
int ServerCodePage = -1;
int ClientCodePage = 1252;
bool ErrorUserInfoEnabled = false;

bool DebugSwitch = false;
bool NQWTraceSwitch = false;
bool ShowMessageKeys = false;
bool ShowObjectKeys = false;
bool ShowHints = false;
bool TestLogin = false;
QString TestLoginUser;
QString TestLoginPassword;
QString TestLoginConfig;

QString SplashScreenFileName;
QString BannerFileName;
bool UnicodeInputValidation = false;
int ErrorLoggingEnabled = 0;
QString ErrorLoggingSeverity = QStringLiteral("Error");

bool FontSettingsAbsent = false;
int MeasuredTextWidth = 0;
int MeasuredTextWidth2 = 0;
int MeasuredFontHeight = 0;

QString TraceSwitchValueName;
quint8 MessageLookupMode = 0;
QString DefaultCategoryDisplay;
QString DefaultCategory;
bool RefreshInProgress = false;

bool TestRecording = false;
bool TestPlayback = false;
bool TestRecorderPaused = false;
bool TestCheckPending = false;
bool TestCheckDone = false;
QString CurrentTestCmd;
std::function<void()> TestDialogHook;
std::function<void()> TestIdleHook;

std::function<void(TQvgBaseMsgHandler*)> BeforeDialogHook;
std::function<void(TQvgBaseMsgHandler*)> AfterDialogHook;

quint8 StatisticsOptions = 0;

const std::array<const char*, 19> FactTypeIdentifiers = {
    "ftError", "ftBool",   "ftInt", "ftStr",    "ftMemo",   "ftImage", "ftDec",    "ftPercent", "ftCurrency", "ftStamp",
    "ftPeriod", "ftRef", "ftKeyword", "ftExpr", "ftBinRef", "ftNUM_ELTS", "ftIcon", "ftStructRef", "ftIndicator"};

int DefaultClauseOperator(int factType) {
  switch (factType) {
    case 4: return 11;   // Memo: "Null"
    case 12: return 32;  // Keyword: "In Record"
    default: return 15;  // "Equal to"
  }
}

const QString EmptyText;
const std::array<const char*, 2> BooleanTexts = {"False", "True"};
const std::array<const char*, 4> TestDialogKinds = {"TO_DIALOG", "TO_EXCEPTION_DIALOG", "TO_ASYNC_DIALOG",
                                                    "TO_DIALOG_SUBSTR"};
const std::array<const char*, 3> TestFrameNames = {"MAIN", "VIEW", "TAB"};

const std::array<const char*, 63> StandardOperationNames = {
    "NewObj", "Accept", "Cancel", "SearchList", "DBIndicator", "Exit", "InPlaceSearch", "Gap", "NavFirst",
    "NavLast", "NavNext", "NavPrior", "Document", "RunSearch", "InsertSearchData", "SetFactVal", "Zoom",
    "RefreshFacts", "DeleteObj", "ExcelExport", "NewCampaign", "GetNextAction", "ClientScript", "CloseView",
    "ToggleViewList", "ToggleViewDetails", "ToggleViewTab", "ComplexSearchView", "InPlaceSearchView",
    "SavedSearch", "ChangePassword", "UpdateCache", "ReloadCache", "ToggleCommitPrompt", "CascadeWindows",
    "TileWindowsVertical", "TileWindowsHorizontal", "HelpContents", "HelpSearch", "HelpHowTo", "About",
    "NewSearch", "OpenSearch", "SaveSearch", "SaveAsSearch", "CloseSearch", "RunComplexSearch", "DeleteSearch",
    "DisplayAll", "TriggerOnly", "OperationsMenuFrame", "OperationsMenuView", "OperationsMenuTab", "SummaryView",
    "SetEffectiveDate", "NewAssocLink", "CSVExport", "Troubleshooting", "NewAssocCreate", "NewAssocSearch",
    "CloseAllViews", "TriggerValue", "ExportData"};

int OperationNameToIndex(const QString& name) {
  for (size_t i = 0; i < StandardOperationNames.size(); ++i)
    if (name.compare(QLatin1String(StandardOperationNames[i]), Qt::CaseInsensitive) == 0) return static_cast<int>(i) + 1;
  return -1;
}

bool IsOperationName(const QString& name, int index) {
  if (index < 1 || index > static_cast<int>(StandardOperationNames.size())) return false;
  return name.compare(QLatin1String(StandardOperationNames[index - 1]), Qt::CaseInsensitive) == 0;
}

QFont& GlobalFont() {
  static QFont* f = new QFont;  // lives until the process ends
  return *f;
}

QFont& GlobalFixedFont() {
  static QFont* f = new QFont;
  return *f;
}

void SetTestLoginUser(const QString& value) {
  int slash = value.indexOf(QLatin1Char('/'));
  if (slash < 0) {
    TestLoginUser.clear();
    TestLoginPassword = value;
  } else {
    TestLoginUser = value.left(slash);
    TestLoginPassword = value.mid(slash + 1);
  }
}

void SetDefaultCategory(const QString& userSetting, const QString& profileDefault) {
  if (!userSetting.isEmpty()) {
    DefaultCategoryDisplay = userSetting;
    DefaultCategory = userSetting;
  } else {
    DefaultCategoryDisplay = profileDefault + QStringLiteral(" (Profile Default)");
    DefaultCategory = profileDefault;
  }
}

namespace {
QString gApplicationTitle;
}  // namespace

QString ApplicationTitle() {
  return gApplicationTitle.isEmpty() ? QGuiApplication::applicationDisplayName() : gApplicationTitle;
}

void SetApplicationTitle(const QString& title) { gApplicationTitle = title; }

void ResetGlobals() {
  gApplicationTitle.clear();
  ServerTimeSource = nullptr;
  ServerSystemState = 10;
  UserFolderError.clear();
  TargetVersion.clear();
  CharsetConversionEnabled = false;
  ServerCodePage = -1;
  ClientCodePage = 1252;
  ErrorUserInfoEnabled = false;
  DebugSwitch = NQWTraceSwitch = ShowMessageKeys = ShowObjectKeys = ShowHints = TestLogin = false;
  TestLoginUser.clear();
  TestLoginPassword.clear();
  TestLoginConfig.clear();
  SplashScreenFileName.clear();
  BannerFileName.clear();
  UnicodeInputValidation = false;
  ErrorLoggingEnabled = 0;
  ErrorLoggingSeverity = QStringLiteral("Error");
  FontSettingsAbsent = false;
  MeasuredTextWidth = MeasuredTextWidth2 = MeasuredFontHeight = 0;
  MessageLookupMode = 0;
  DefaultCategoryDisplay.clear();
  DefaultCategory.clear();
  RefreshInProgress = false;
  TestRecording = TestPlayback = TestRecorderPaused = TestCheckPending = TestCheckDone = false;
  CurrentTestCmd.clear();
  TestDialogHook = nullptr;
  TestIdleHook = nullptr;
  BeforeDialogHook = nullptr;
  AfterDialogHook = nullptr;
  StatisticsOptions = 0;
}
