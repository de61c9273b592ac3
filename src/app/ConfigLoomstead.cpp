#include "src/app/ConfigLoomstead.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/rtl/Exception.h"
#include "src/app/ConfigMenus.h"
#include "src/app/IconsModule.h"
#include "src/app/QvaSplash.h"
#include "src/app/QvaWebPage.h"
#include "src/app/WindowPlacement.h"
#include "src/app/depbrowser/Dependencies.h"
#include "src/comm/QvcServerInfoRPCs.h"
#include "src/data/RDataMan.h"
#include "src/data/kinds/RAdminListClass.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgResStrings.h"
#include "src/shared/global/QvgTrace.h"
#include "src/shared/global/VantorRegistry.h"
#include "src/toolkit/BaseMaint.h"
#include "src/toolkit/QvaCategories.h"

namespace {

TfrmConfigLoomstead* gMainWindow = nullptr;
TfrmDependencies* gDependencies = nullptr;

const QString kSettingsKey = QStringLiteral("Configuration Loomstead");
const QString kProfileDefault = QStringLiteral(" (Profile Default)");

QString WithoutProfileDefault(const QString& text) {
  const qsizetype at = text.indexOf(kProfileDefault);
  return at < 0 ? text : text.left(at);
}

// Characters typed or pasted that the client's code page cannot hold are reported; the input goes on.
class TInputCheck : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->matches(QKeySequence::Paste))
        ClipboardTextIsAnsi(true);
      else if (!key->text().isEmpty() && key->text().at(0).isPrint())
        WideTextIsAnsi(key->text(), true);
    }
    return QObject::eventFilter(watched, event);
  }
};
QPointer<TInputCheck> gInputCheck;

void InstallInputHooks() {
  if (!gInputCheck) {
    gInputCheck = new TInputCheck(qApp);
    qApp->installEventFilter(gInputCheck);
  }
}

void RemoveInputHooks() { delete gInputCheck; }

// Cancel follows the locks this session holds. A tool may take a lock without showing its commands again
// (a field typed into): the state is read afresh before a key can reach a shortcut (Ctrl+R, the File menu's
// mnemonic) and before the pointer enters or presses in the main window, so neither meets a stale Cancel.
class TPendingWatch : public QObject {
 public:
  explicit TPendingWatch(TfrmConfigLoomstead* main) : QObject(main), FMain(main) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    const bool inMain = (type == QEvent::Enter || type == QEvent::MouseButtonPress) && watched->isWidgetType() &&
                        static_cast<QWidget*>(watched)->window() == FMain;
    if (type == QEvent::ShortcutOverride || inMain) FMain->ShowPendingChanges();
    return QObject::eventFilter(watched, event);
  }

 private:
  TfrmConfigLoomstead* FMain;
};
QPointer<TPendingWatch> gPendingWatch;

}  // namespace

TfrmConfigLoomstead* ConfigLoomstead() { return gMainWindow; }
TfrmDependencies* DependencyBrowser() { return gDependencies; }

QString LoginFailureText(int result) {
  QString text;
  switch (result) {
    case lrFailed: text = QStringLiteral("Could not log in, unknown error"); break;
    case lrCancelled: text = QStringLiteral("Login cancelled by user"); break;
    case lrNotEnoughDetails: text = QStringLiteral("Not enough details to login"); break;
    case lrInitException: text = QStringLiteral("Tuxedo initialization error"); break;
    case lrCallbackFailed: text = QStringLiteral("Tuxedo callback subscription error"); break;
    case lrRefused: text = QStringLiteral("Another connection component is active"); break;
    case 7: text = QStringLiteral("Another session exists on the server"); break;
    case lrTuxedoMissing:
      text = QStringLiteral("%1 (%2)").arg(QStringLiteral("Missing or invalid Tuxedo file"),
                                           TQvcConnection::GetTuxedoLibraryName());
      break;
    case lrNoRegistryKey: {
      QString msg;
      qvGetMessage(40904, true, {107}, {VantorKey()}, msg);
      return msg;
    }
    case lrLoggedIn:
    case lrUserFolders:
    case lrServerInfo: return QString();
    default: text = QStringLiteral("UNKNOWN RETURN VALUE"); break;
  }
  return QStringLiteral("Login failure: %1").arg(text);
}

QString ToolPermissionCode(int classKey) {
  switch (classKey) {
    case 1: return QStringLiteral("KLS_CLA");
    case 2: return QStringLiteral("KLS_FAC");
    case 3:
    case 158: return QStringLiteral("KLS_IDT");
    case 7: return QStringLiteral("KLS_SEA");
    case 8: return QStringLiteral("KLS_PAR");
    case 9: return QStringLiteral("KLS_CAL");
    case 10: return QStringLiteral("KLS_MRG");
    case 21: return QStringLiteral("KLS_BUS");
    case 22: return QStringLiteral("KLS_VAL");
    case 24: return QStringLiteral("KLS_MAP");
    case 25: return QStringLiteral("KLS_TRIG");
    case 28: return QStringLiteral("KLS_WRK");
    case 29: return QStringLiteral("KLS_STA");
    case 31: return QStringLiteral("KLS_PRM");
    case 50: return QStringLiteral("KLS_MES");
    case 56: return QStringLiteral("KLS_USR");
    case 65: return QStringLiteral("KLS_ESC");
    case 66: return QStringLiteral("KLS_SCR");
    case 69: return QStringLiteral("KLS_IMG");
    case 70: return QStringLiteral("KLS_ICO");
    case 149: return QStringLiteral("KLS_NOT");
    case 153: return QStringLiteral("KLS_MEN");
    case 164: return QStringLiteral("KLS_OTV");
    case 171: return QStringLiteral("KLS_AUD");
    case -4: return QStringLiteral("KLS_DAT");
    case -3: return QStringLiteral("KLS_EXP");
    case -2: return QStringLiteral("KLS_IMP");
    default: return QString();
  }
}

// ---- Creation

namespace {
// The tool bar's buttons: the member, name, caption (as in the tool menus),
// class key of the tool (the button's Tag) and whether a group starts there.
struct TToolButtonDef {
  TSpeedButton* TfrmConfigLoomstead::*Button;
  const char* Name;
  const char* Caption;
  int Key;
  bool GroupStart;
};
using W = TfrmConfigLoomstead;
const TToolButtonDef kToolButtons[] = {
    {&W::btnClass, "btnClass", "Class and Data Tool", 1, false},
    {&W::btnFact, "btnFact", "Fact Tool", 2, false},
    {&W::btnBusinessRule, "btnBusinessRule", "Business Rule Tool", 21, false},
    {&W::btnCrossVal, "btnCrossVal", "Validation Tool", 22, false},
    {&W::btnTrigger, "btnTrigger", "Trigger Tool", 25, false},
    {&W::btnOTVFunction, "btnOTVFunction", "OTV Function Tool", 164, false},
    {&W::btnMessages, "btnMessages", "Message Tool", 50, false},
    {&W::btnConfig, "btnConfig", "Interface Design Tool", 3, true},
    {&W::btnMenu, "btnMenu", "Menu Tool", 153, false},
    {&W::btnIcon, "btnIcon", "Icon Tool", 70, false},
    {&W::btnImage, "btnImage", "Image Tool", 69, false},
    {&W::btnPrompt, "btnPrompt", "User Prompt Tool", 31, true},
    {&W::btnImportExport, "btnImportExport", "Import/Export Map Tool", 24, false},
    {&W::btnWork, "btnWork", "Workflow Tool", 28, true},
    {&W::btnEscalation, "btnEscalation", "Escalation Tool", 65, false},
    {&W::btnTemplate, "btnTemplate", "Merge Definition Tool", 10, false},
    {&W::btnNotification, "btnNotification", "Notification Tool", 149, false},
    {&W::btnStatus, "btnStatus", "Status Tool", 29, false},
    {&W::btnCalendar, "btnCalendar", "Calendar Tool", 9, false},
    {&W::btnScript, "btnScript", "Scripting Tool", 66, false},
    {&W::btnComplexSearch, "btnComplexSearch", "Search Tool", 7, true},
    {&W::btnParameter, "btnParameter", "Parameter Tool", 8, false},
    {&W::btnAudit, "btnAudit", "Audit Tool", 171, true},
    {&W::btnUserPerm, "btnUserPerm", "User Tool", 56, false}};
}  // namespace

TfrmConfigLoomstead::TfrmConfigLoomstead(QObject* owner) : TQvaFrmAppMain(owner) {
  setObjectName(QStringLiteral("frmConfigLoomstead"));
  HelpContext = 10000;
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  BuildControls();
  QvConnection->OnServerStateChange = [this](TQvcConnection*, int state, bool cacheReload, int result) {
    QvcConnectionServerStateChange(state, cacheReload, result);
  };
  QvConnection->OnSearchReady = [this](TQvcConnection*, const TQvcAsyncSearchDetails& details) {
    QvConnectionSearchReady(details);
  };
  QvConnection->OnImportExportProgress = [this](TQvcConnection*, TQvcAsyncImpExpType, int processed, int total,
                                                int errors, int warnings, const QString& prompt) {
    QvConnectionImportExportProgress(processed, total, errors, warnings, prompt);
  };
  OnActivate = [this](QObject*) { MainWindowActivated(); };
  // The window manager frames and may move the window some time after it is
  // shown: each move and resize until the user works in it checks the place.
  QCoreApplication::instance()->installEventFilter(this);
  // A manager may also finish the frame without moving or resizing the
  // window (so without an event here), after a check read it midway: the
  // place is checked again for a while after the window shows.
  FPlacementTimer = new QTimer(this);
  FPlacementTimer->setInterval(PlacementCheckInterval);
  connect(FPlacementTimer, &QTimer::timeout, this, &TfrmConfigLoomstead::CheckPlacement);
  OnCloseQuery = [this](QObject*, bool& canClose) { FormCloseQuery(canClose); };
  // Closing the main window ends the program.
  OnClose = [this](QObject*, TCloseAction&) {
    FormClose();
    TerminateApplication();
  };
  FormCreate();
}

TfrmConfigLoomstead::~TfrmConfigLoomstead() { FormDestroy(); }

void TfrmConfigLoomstead::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  TdtmIcons* icons = dtmIcons();

  pnlControlToolBar = new TToolBar(this);
  pnlControlToolBar->setObjectName(QStringLiteral("pnlControlToolBar"));
  pnlControlToolBar->setIconSize(QSize(24, 24));
  layout->addWidget(pnlControlToolBar);
  auto* ops = pnlControlToolBar;
  auto op = [&](const char* name, const QString& hint, TOpImage image, auto command) {
    return ops->AddButton(QLatin1String(name), hint, TdtmIcons::Icon(icons->imgOpIcons, image),
                          [this, command](QObject*) { (this->*command)(); });
  };
  using M = TfrmConfigLoomstead;
  btnLock = op("btnLock", QStringLiteral("Lock"), oiLock, &M::Lock);
  btnCommit = op("btnCommit", QStringLiteral("Save"), oiSave, &M::Commit);
  btnCancel = op("btnCancel", QStringLiteral("Cancel"), oiCancel, &M::Cancel);
  ops->AddSeparator();
  btnUndo = op("btnUndo", QStringLiteral("Undo"), oiUndo, &M::UnDo);
  btnNew = op("btnNew", QStringLiteral("New"), oiNew, &M::New);
  btnRecycle = op("btnRecycle", QStringLiteral("Make Obsolete/Restore"), oiRecycle, &M::Recycle);
  ops->AddSeparator();
  btnCut = op("btnCut", QStringLiteral("Cut"), oiCut, &M::Cut);
  btnCopy = op("btnCopy", QStringLiteral("Copy"), oiCopy, &M::Copy);
  btnPaste = op("btnPaste", QStringLiteral("Paste"), oiPaste, &M::Paste);
  btnRename = op("btnRename", QStringLiteral("Rename"), oiRename, &M::Rename);
  ops->AddSeparator();
  btnRefresh = op("btnRefresh", QStringLiteral("Refresh"), oiRefresh, &M::Refresh);
  btnShowDependents = op("btnShowDependents", QStringLiteral("Show Dependencies"), oiDependencies, &M::ShowDependencies);
  btnCompile = op("btnCompile", QStringLiteral("Re-load Configuration"), oiReload, &M::ReloadConfiguration);
  ops->AddSeparator();
  btnExit = op("btnExit", QStringLiteral("Exit"), oiExit, &M::ExitApp);

  pnlToolsToolBar = new TToolBar(this);
  pnlToolsToolBar->setObjectName(QStringLiteral("pnlToolsToolBar"));
  pnlToolsToolBar->setIconSize(QSize(32, 32));
  layout->addWidget(pnlToolsToolBar);
  for (const TToolButtonDef& t : kToolButtons) {
    if (t.GroupStart) pnlToolsToolBar->AddSeparator();
    this->*t.Button = pnlToolsToolBar->AddButton(
        QLatin1String(t.Name), QLatin1String(t.Caption),
        TdtmIcons::Icon(icons->imgLargeToolIcons, TdtmIcons::ToolImageIndex(t.Key)),
        [this](QObject* sender) { ToolSelect(sender); });
  }

  pnlDefaultCategory = new TPanel(this);
  pnlDefaultCategory->setObjectName(QStringLiteral("pnlDefaultCategory"));
  auto* categoryRow = new QHBoxLayout(pnlDefaultCategory);
  categoryRow->setContentsMargins(2, 2, 2, 2);
  categoryRow->setSpacing(1);
  layout->addWidget(pnlDefaultCategory);
  lblDefaultCategory = new TLabel(pnlDefaultCategory);
  lblDefaultCategory->setObjectName(QStringLiteral("lblDefaultCategory"));
  cbxDefaultCategory = new TComboBox(pnlDefaultCategory);
  cbxDefaultCategory->setObjectName(QStringLiteral("cbxDefaultCategory"));
  cbxDefaultCategory->setMinimumWidth(200);
  cbxDefaultCategory->OnDropDown = [this](QObject*) { PopulateCategories(cbxDefaultCategory); };
  cbxDefaultCategory->OnChange = [this](QObject*) { DefaultCategorySelect(); };
  lblDefaultCategory->SetFocusControl(cbxDefaultCategory);
  categoryRow->addWidget(lblDefaultCategory);
  categoryRow->addWidget(cbxDefaultCategory);
  categoryRow->addStretch();
}

void TfrmConfigLoomstead::InitApplication() {
  TQvaFrmAppMain::InitApplication();
  MessageLookupMode = 2;
  GetDataMan();  // the hooks below read through the one data manager
  MessageStrValueHook = [](int classKey, int objKey, int factKey) {
    QString value;
    GetDataMan()->GetObjStrVal(classKey, objKey, factKey, value);
    return value;
  };
  MessageRefKeyHook = [](int classKey, int objKey, int factKey) {
    return GetDataMan()->GetObjRefKey(classKey, objKey, factKey);
  };
  MessageFormatHook = [](int msgNo, bool withKey, const QList<int>& ids, const QStringList& values, QString& text) {
    GetDataMan()->FormatMessage(msgNo, withKey, ids, values, text);
  };
}

void TfrmConfigLoomstead::FormCreate() {
  gMainWindow = this;
  SetToolHost(this);
  try {
    if (!StartUp()) FailStart();
  } catch (const EAbort&) {
    FailStart();
  } catch (...) {
    FreeSplash();
    AppException(this, std::current_exception());
    FailStart();
  }
}

void TfrmConfigLoomstead::FailStart() {
  FStartFailed = true;
  // Nothing stays running while the program ends.
  if (QvConnection->IsConnected()) QvConnection->Logout();
  TerminateApplication();
}

bool TfrmConfigLoomstead::StartUp() {
  FStartFailed = FOwnReload = FClassToolOpen = false;
  FClassToolForm = nullptr;
  InitApplication();
  FNoOnTop = CmdLineSwitch(QStringLiteral("noontop"));
  FShowSplash = !CmdLineSwitch(QStringLiteral("nss"));
  TargetVersion = GetCmdLineParam(QStringLiteral("VERSION"));

  // Settings file: a named one only when it exists.
  const QString named = CmdLinePathParam(QStringLiteral("ini"));
  if (!named.isEmpty())
    FIniFileName = QFileInfo::exists(named) ? QFileInfo(named).absoluteFilePath() : QString();
  else
    FIniFileName = FindIniFile();
  if (FIniFileName.isEmpty()) {
    qvMessageDlg(41466, mtError, {mbAbort}, nullptr, true, {40}, {QStringLiteral("cx.ini")});
    return false;
  }
  FConfigReader = std::make_unique<TQvgLSConfigReader>(FIniFileName);
  FConfigReader->Load();
  const TQvgRJIniFile& ini = *FConfigReader->IniFile();
  if (!ini.SectionExists(ClientDetailsSection)) {
    qvMessageDlg(41467, mtError, {mbAbort}, nullptr, true, {40, 207}, {FIniFileName, ClientDetailsSection});
    return false;
  }
  CharsetConversionEnabled = ini.ReadInteger(ClientDetailsSection, QStringLiteral("NQWCharsetConversion"), 0) != 0;

  FClientVersion = GetCmdLineParam(QStringLiteral("VERSION"));
  QvConnection->SetClientVersion(FClientVersion);
  QvConnection->SetConfigReader(FConfigReader.get());
  QvConnection->ApplicationKind = 3;
  ReadClientDetails();
  if (ini.SectionExists(QStringLiteral("Error Logging"))) {
    ErrorLoggingEnabled = ini.ReadInteger(QStringLiteral("Error Logging"), QStringLiteral("Enabled"), 0);
    ErrorLoggingSeverity = ini.ReadString(QStringLiteral("Error Logging"), QStringLiteral("Severity"), QStringLiteral("Error"));
  }
  MeasuredTextWidth = SampleTextWidth(font());
  MeasuredTextWidth2 = SampleTextWidth2(font());
  MeasuredFontHeight = GetFontHeight(font());

  if (CmdLineSwitch(QStringLiteral("user"))) {
    TestLogin = true;
    const QString value = GetCmdLineParam(QStringLiteral("user"));
    SetTestLoginUser(value);
    // "name/" takes the password from the environment, never from the command
    // line; the variable is removed at once so that no child inherits it.
    if (value.endsWith(QLatin1Char('/')) && value.count(QLatin1Char('/')) == 1) {
      TestLoginPassword = qEnvironmentVariable("LOOMSTEAD_PASSWORD");
      qunsetenv("LOOMSTEAD_PASSWORD");
    }
    TestLoginConfig = GetCmdLineParam(QStringLiteral("config"));
    QvConnection->OnLoginPrompt = [this](TQvcConnection* sender, TQvcLoginDetails& details, bool& cancel) {
      SupplyTestLogin(sender, details, cancel);
    };
  }
  if (UnicodeInputValidation) InstallInputHooks();

  const int result = QvConnection->Login(false, screen(), 0, -1);
  TestLoginPassword.clear();
  if (result != lrLoggedIn) {
    if (result == lrUserFolders) {
      auto* debug = new TQvgMsgDebug(true, FormClassName(), QStringLiteral("Login"), QStringLiteral("Startup"), QString());
      qvMessageDlg(41319, mtError, {mbOK}, debug, true, {189}, {UserFolderError});
      return false;
    }
    const QString text = LoginFailureText(result);
    if (!text.isEmpty()) {
      QvgTrace()->WriteMsg(text, {nullptr, nullptr, tcVisualControllers}, true);
      if (result != lrCancelled) qvMessageDlgText(text, mtError, {mbOK}, 0, nullptr);
    }
    return false;
  }

  QvConnection->LoadSecurityProfile();
  if (QvConnection->GetAccessRight(QStringLiteral("CX_KLS")) == 0) {
    QString product;
    VantorProductName(product);
    qvMessageDlg(41769, mtError, {mbOK}, nullptr, true, {89}, {product});
    return false;
  }
  GetDataMan()->SetConnection(QvConnection.get());
  CheckTraceActive();
  QvConnection->RetrieveServerVersion();

  const QString title = QvConnection->ConfigName() + QStringLiteral("(") + QvConnection->UserNameOriginal +
                        QStringLiteral("):") + ApplicationTitle();
  SetApplicationTitle(title);
  SetCaption(title);

  ServerSystemState = GetSystemState();
  SetButtonEnabled(btnCompile, false);
  if (ServerSystemState == 3 && ServerVersionAtLeast(QStringLiteral("7.00.00.00"))) {
    AnnotateCaption(3);
    SetButtonEnabled(btnCompile, true);
  }
  SetOpButtonTags();
  SetToolButtonTags();
  EnableToolButtons(true);

  FFormManagers.clear();
  FModalForms.clear();
  InitialiseConfigClass();
  if (!FInitialised) return false;

  QvConnection->CheckEvents();
  QvConnection->ProcessNewEvents();
  QvConnection->SetCheckEvents(true);

  FMenus = new TdtmConfigMenus(this);
  FMenus->EnableMenusByRights(true);
  FMenus->SetReloadMenuItem(btnCompile->isEnabled());
  ShowPendingChanges();
  if (!gPendingWatch) {
    gPendingWatch = new TPendingWatch(this);
    qApp->installEventFilter(gPendingWatch);
  }
  // What a key, a click or a dialog of any window changed, the title says once it is done (a tool need
  // not show its commands again for it).
  if (auto* app = dynamic_cast<TQvaApplication*>(QCoreApplication::instance()))
    app->OnInputHandled = [this] {
      if (!FDestroying) ShowPendingChanges();
    };
  layout()->setMenuBar(FMenus->mnuMain);

  auto helpPath = [this](const QString& name, const QString& fallback) {
    QString value = VantorStringValue(QString(), name);
    if (value.isEmpty()) value = fallback;
    return NormalisePath(QvConnection->HelpPath + QStringLiteral("\\") + value);
  };
  FHelpFile = helpPath(QStringLiteral("Configuration Help File"), QStringLiteral("d-cx-olh\\index.htm"));
  FHelpTopic = helpPath(QStringLiteral("Configuration Help Topic"), QStringLiteral("d-cx-olh\\opentopic.htm"));
  if (auto* app = dynamic_cast<TQvaApplication*>(QCoreApplication::instance()))
    app->OnHelp = [this](quint16 command, int data, bool& callHelp) { AppHelp(command, data, callHelp); };

  SetUpDefaultCategory();

  FDependencies = new TfrmDependencies(this);
  FDependencies->HelpContext = DependencyBrowserHelp;
  gDependencies = FDependencies;
  EnableOpButtons(768);
  FitToScreen();
  // A work area the window manager makes known only now places the window then,
  // with corrections afresh: those spent on the earlier area must not stop it.
  if (QScreen* shown = screen())
    connect(shown, &QScreen::availableGeometryChanged, this, [this] {
      FScreenCorrections = 0;
      KeepOnScreen();
    });

  ErrorUserInfoEnabled = false;
  try {
    QString value;
    GetDataMan()->GetConfigParam(57, value);
    ErrorUserInfoEnabled = value.trimmed().toInt() == 1;
  } catch (...) {
    // an unreadable parameter leaves the additional information off
  }
  return true;
}

void TfrmConfigLoomstead::ReadClientDetails() {
  const TQvgRJIniFile& ini = *FConfigReader->IniFile();
  SplashScreenFileName = ini.ReadString(ClientDetailsSection, QStringLiteral("SplashScreenFile"), QString());
  BannerFileName = ini.ReadString(ClientDetailsSection, QStringLiteral("BannerFile"), QString());
  UnicodeInputValidation = ini.ReadInteger(ClientDetailsSection, QStringLiteral("ValidateUnicodeInput"), 0) != 0;
  ApplyFontSettings(this, *FConfigReader, QStringLiteral("MS Sans Serif"), 0);
}

void TfrmConfigLoomstead::SupplyTestLogin(TQvcConnection*, TQvcLoginDetails& details, bool& cancelLogin) {
  details.UserName = TestLoginUser.isEmpty() ? QStringLiteral("TESTUSER") : TestLoginUser;
  details.Password = TestLoginPassword;
  details.UseConfig = true;
  details.ConfigName = TestLoginConfig.isEmpty() ? QStringLiteral("Testing") : TestLoginConfig;
  cancelLogin = false;
}

int TfrmConfigLoomstead::GetSystemState() {
  TQvcRPC_GetProcInfo rpc(QvConnection.get(), false);
  rpc.Call();
  return rpc.GetSystemState() & 0x7f;
}

void TfrmConfigLoomstead::SetOpButtonTags() {
  int tag = 0;
  for (TSpeedButton* b : {btnNew, btnCut, btnCopy, btnPaste, btnRecycle, btnUndo, btnRename, btnExit, btnRefresh})
    b->SetTag(++tag);
}

void TfrmConfigLoomstead::SetToolButtonTags() {
  for (const TToolButtonDef& t : kToolButtons) (this->*t.Button)->SetTag(t.Key);
}

int TfrmConfigLoomstead::ToolLevel(int classKey) const {
  const QString code = ToolPermissionCode(classKey);
  return code.isEmpty() ? 0 : QvConnection->GetAccessRight(code);
}

void TfrmConfigLoomstead::EnableToolButtons(bool value) {
  for (TSpeedButton* b : pnlToolsToolBar->Buttons())
    SetButtonEnabled(b, value && (b->Tag() == 0 || ToolLevel(b->Tag()) > 0));
}

void TfrmConfigLoomstead::AnnotateCaption(int state) {
  FCaptionState = state;
  UpdateCaption();
}

void TfrmConfigLoomstead::UpdateCaption() {
  QString title = ApplicationTitle();
  if (FCaptionState == 3) title += QStringLiteral(" [Restricted Mode]");
  if (FCaptionState == 2) title += QStringLiteral(" [Reloading Configuration]");
  if (!FPendingText.isEmpty()) title += QStringLiteral(" - ") + FPendingText;
  SetCaption(title);
}

std::vector<TRAdminObjList*> TfrmConfigLoomstead::ClassAdminLists() const {
  std::vector<TRAdminObjList*> lists;
  if (!FClassList) return lists;
  TRAdminObject* object = nullptr;
  FClassList->First();
  while (FClassList->Next(object))
    if (TRAdminObjList* list = static_cast<TRAdminObj_Class*>(object)->AdminList) lists.push_back(list);
  std::sort(lists.begin(), lists.end(),
            [](const TRAdminObjList* a, const TRAdminObjList* b) { return a->ClassKey() < b->ClassKey(); });
  return lists;
}

std::vector<TRAdminObjList*> TfrmConfigLoomstead::LockedLists() const {
  std::vector<TRAdminObjList*> lists;
  if (FClassList && FClassList->ClassLocked()) lists.push_back(FClassList.get());
  for (TRAdminObjList* list : ClassAdminLists())
    if (list->ClassLocked()) lists.push_back(list);
  return lists;
}

void TfrmConfigLoomstead::ShowPendingChanges() {
  const QStringList tools = PendingTools(true);
  FPendingText = tools.isEmpty() ? QString() : QStringLiteral("changes pending in ") + tools.join(QStringLiteral(", "));
  UpdateCaption();
  // Cancel gives back the changes and the locks of this session: with none there is nothing to give back.
  const bool held = !LockedLists().empty();
  SetButtonEnabled(btnCancel, held);
  if (FMenus) FMenus->SetCancelMenuItem(held);
}

QStringList TfrmConfigLoomstead::PendingTools(bool changedOnly) {
  QStringList tools;
  for (TRAdminObjList* list : LockedLists()) {
    const int classKey = list->ClassKey();
    QString tool = FChangesBy.count(classKey) ? FChangesBy.at(classKey) : QString();
    if (tool.isEmpty()) {
      // Locked without the Lock button (a picker, a row typed into or copied): the tool at work as the lock
      // showed, the open picker before the tool below it (a tool locks more classes than its own: the Class
      // and Data Tool those of the facts too), else the tool of the class, else the class.
      TfrmBaseMaint* atWork = !FModalForms.empty() ? FModalForms.back() : FActiveConfigTool;
      if (atWork && !atWork->IsPlaceholder())
        tool = atWork->windowTitle().section(QStringLiteral(" - "), 0, 0);
      for (const TToolButtonDef& t : kToolButtons)
        if (tool.isEmpty() && t.Key == classKey) tool = QString::fromLatin1(t.Caption);
      if (tool.isEmpty()) GetDataMan()->GetObjectName(1, classKey, tool);
      if (tool.isEmpty()) tool = QStringLiteral("class %1").arg(classKey);
      FChangesBy[classKey] = tool;
    }
    if (changedOnly && !list->HasChanges()) continue;
    if (!tools.contains(tool)) tools << tool;
  }
  return tools;
}

void TfrmConfigLoomstead::FitToScreen() {
  // The wider bar, as far as the screen allows (a bar that does not fit offers
  // the rest in its overflow menu); placed once its size is known.
  ensurePolished();
  const QMargins frame = FrameMarginsOf(this, nullptr);
  const QRect available = WorkAreaOf(this);
  int width = std::max(pnlControlToolBar->sizeHint().width(), pnlToolsToolBar->sizeHint().width());
  int height = sizeHint().height();
  if (available.isValid()) {
    width = std::min(width, available.width() - frame.left() - frame.right());
    height = std::min(height, available.height() - frame.top() - frame.bottom());
  }
  const QSize client(std::max(width, minimumSizeHint().width()), height);
  if (!available.isValid()) {
    resize(client);
    return;
  }
  // The client area is placed: before the window is shown it has no frame.
  const QSize outer = client.grownBy(frame);
  setGeometry(QRect(MainWindowPosition(outer, available), outer).marginsRemoved(frame));
}

void TfrmConfigLoomstead::KeepOnScreen() {
  // A window manager that refuses the place must not be asked for ever.
  constexpr int MaxCorrections = 8;
  if (FUserPlaced || FStartFailed || !isVisible() || isMinimized() || !screen()) return;
  const QRect available = WorkAreaOf(this), frame = FrameOf(this), client = geometry();
  // A work area not known yet, or a frame the manager is still making, places
  // nothing: the change of the screen's area, or a later check, comes back here.
  if (available.isEmpty() || frame.isEmpty()) return;
  const bool framed = frame != client;
  // Before the window manager framed it, the client area goes below the estimated frame.
  const QMargins margins = framed ? MarginsBetween(frame, client) : FrameMarginsOf(this, nullptr);
  const QRect now = client.marginsAdded(margins);
  QRect target = MainWindowOnScreen(now, available);
  // Placed before it had a frame, the window goes where it belongs once framed.
  if (framed && !FFramed) {
    FFramed = true;
    target.moveTopLeft(MainWindowPosition(target.size(), available));
  }
  if (target == now || FScreenCorrections >= MaxCorrections) return;
  ++FScreenCorrections;
  // The client area is placed, from the frame read afresh: the widget's own
  // idea of its frame may be one the manager reported midway.
  setGeometry(target.marginsRemoved(margins));
}

void TfrmConfigLoomstead::CheckPlacement() {
  if (FUserPlaced || ++FPlacementChecks > PlacementChecks) {
    FPlacementTimer->stop();
    return;
  }
  KeepOnScreen();
}

bool TfrmConfigLoomstead::event(QEvent* event) {
  const bool handled = TQvaFrmAppMain::event(event);
  switch (event->type()) {
    case QEvent::Show:
      FPlacementChecks = 0;
      FPlacementTimer->start();
      KeepOnScreen();
      break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
      KeepOnScreen();
      break;
    default:
      break;
  }
  return handled;
}

bool TfrmConfigLoomstead::eventFilter(QObject* watched, QEvent* event) {
  // A press of a key or a mouse button in the window: the user works in it.
  const QEvent::Type type = event->type();
  if ((type == QEvent::MouseButtonPress || type == QEvent::KeyPress || type == QEvent::NonClientAreaMouseButtonPress) &&
      watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this && !FUserPlaced) {
    FUserPlaced = true;
    QCoreApplication::instance()->removeEventFilter(this);
  }
  return TQvaFrmAppMain::eventFilter(watched, event);
}

void TfrmConfigLoomstead::PlaceToolWindow(QWidget* form) {
  const QRect available = WorkAreaOf(this);
  if (!available.isValid()) return;
  int index = 0;
  for (const auto& manager : FFormManagers) {
    const TfrmBaseMaint* open = manager->GetForm();
    if (open && open != form && open->isVisible()) ++index;
  }
  const QMargins margins = FrameMarginsOf(form, this);
  const QRect mainFrame = isVisible() ? frameGeometry() : QRect(pos(), size().grownBy(FrameMarginsOf(this, nullptr)));
  const QRect frame = ToolWindowFrame(mainFrame, available, form->size().grownBy(margins), index);
  form->setGeometry(frame.marginsRemoved(margins));
}

// ---- Default category

QString TfrmConfigLoomstead::ProfileDefaultCategories() {
  if (!FProfileCategoriesRead) {
    TQvcRPC_GetSecurityProfile rpc(QvConnection.get());
    rpc.DoMakeRPC(false);
    FProfileCategories = rpc.FurtherText;
    FProfileCategoriesRead = true;
  }
  return FProfileCategories;
}

void TfrmConfigLoomstead::SetUpDefaultCategory() {
  DefaultCategoryDisplay = VantorStringValue(kSettingsKey, QStringLiteral("Default Category"));
  if (DefaultCategoryDisplay.isEmpty())
    DefaultCategoryDisplay = StripCategoryDelimiters(ProfileDefaultCategories()) + kProfileDefault;
  DefaultCategory = WithoutProfileDefault(DefaultCategoryDisplay);
  lblDefaultCategory->SetCaption(QStringLiteral("Default Category:"));
  PopulateCategories(cbxDefaultCategory);
  const QSignalBlocker quiet(cbxDefaultCategory);
  const int index = cbxDefaultCategory->Items().IndexOf(DefaultCategoryDisplay);
  if (index >= 0) {
    cbxDefaultCategory->SetItemIndex(index);
  } else if (!DefaultCategoryDisplay.isEmpty()) {
    DefaultCategoryDisplay.clear();
    DefaultCategory.clear();
    cbxDefaultCategory->SetItemIndex(-1);
  }
}

void TfrmConfigLoomstead::PopulateCategories(TComboBox* combo) {
  const QSignalBlocker quiet(combo);
  const QString selected = combo->Text();
  combo->Items().Clear();
  combo->Items().Add(QString());
  TRDataMan* dm = GetDataMan();
  dm->ReloadNames(170);
  QStringList names;
  int cursor = 0;
  dm->ObjIterInit(170, cursor);
  while (dm->ObjIterNext(170, cursor)) {
    if (dm->IsSystemObject(170, cursor, true) || dm->IsObsolete(170, cursor)) continue;
    QString name;
    dm->GetObjectName(170, cursor, name);
    names << name;
  }
  names.sort(Qt::CaseInsensitive);
  for (const QString& name : names) combo->Items().Add(name);
  const QString profile = ProfileDefaultCategories();
  if (!profile.isEmpty() && profile != QLatin1String("RES_NULL")) {
    combo->Items().Delete(0);
    combo->Items().Insert(0, StripCategoryDelimiters(profile) + kProfileDefault);
  }
  combo->SetItemIndex(selected.isEmpty() ? -1 : combo->Items().IndexOf(selected));
}

QString TfrmConfigLoomstead::DefaultCategoryText() const { return cbxDefaultCategory->Text(); }

void TfrmConfigLoomstead::DefaultCategorySelect() {
  DefaultCategoryDisplay = cbxDefaultCategory->Text();
  DefaultCategory = WithoutProfileDefault(DefaultCategoryDisplay);
}

// ---- Shutdown

void TfrmConfigLoomstead::CheckForOutstandingChanges(QObject*, bool& noChanges) { noChanges = LockedLists().empty(); }

void TfrmConfigLoomstead::FormCloseQuery(bool& canClose) {
  bool noChanges = true;
  CheckForOutstandingChanges(this, noChanges);
  if (noChanges) return;
  // The question names where the changes are and offers to save them first.
  const QStringList tools = PendingTools();
  const QString text = QStringLiteral("Changes are pending in %1.\n\nDo you wish to save them before you close? "
                                      "Yes saves them, No closes and loses them.")
                           .arg(tools.join(QStringLiteral(", ")));
  switch (qvMessageDlgText(text, mtWarning, {mbYes, mbNo, mbCancel}, 0, nullptr)) {
    case mrYes:
      Commit();
      // A refused or failed Save keeps the window, and the changes, for the user.
      canClose = LockedLists().empty();
      break;
    case mrNo: canClose = true; break;
    default: canClose = false; break;
  }
}

void TfrmConfigLoomstead::FormClose() {
  if (FStartFailed) return;
  VantorStringValueWrite(kSettingsKey, QStringLiteral("Default Category"), DefaultCategoryDisplay);
  if (FDependencies) FDependencies->hide();
}

void TfrmConfigLoomstead::FormDestroy() {
  FDestroying = true;
  if (UnicodeInputValidation) RemoveInputHooks();
  delete gPendingWatch;  // the lists it reads go below
  if (auto* app = dynamic_cast<TQvaApplication*>(QCoreApplication::instance())) app->OnInputHandled = nullptr;
  for (auto& manager : FFormManagers) manager->FreeForm();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  if (QvConnection->IsConnected()) QvConnection->Logout();
  // The data manager's own lists go first, while the registry's lists still stand.
  TRDataMan::SetMainWindow(nullptr);
  FreeDataMan();
  FLists.clear();
  FClassList.reset();
  FFormManagers.clear();
  FModalForms.clear();
  FConfigReader.reset();
  delete FMenus;
  FMenus = nullptr;
  delete FDependencies;
  FDependencies = nullptr;
  gDependencies = nullptr;
  if (gMainWindow == this) gMainWindow = nullptr;
  if (ToolHost() == this) SetToolHost(nullptr);
  MessageStrValueHook = nullptr;
  MessageRefKeyHook = nullptr;
  MessageFormatHook = nullptr;
}
