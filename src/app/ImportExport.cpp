#include "src/app/ImportExport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStatusBar>
#include <memory>

#include "src/app/ConfigLoomstead.h"
#include "src/app/ImportExportProgress.h"
#include "src/comm/QvcConnection.h"
#include "src/comm/QvcFactBasedRPCs.h"
#include "src/comm/QvcImpExpRPCs.h"
#include "src/data/RDataMan.h"
#include "src/shared/appforms/QvaResolveParam.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgMsgFunctions.h"

namespace {

constexpr int ClassOfClasses = 1, SearchClass = 7, ParameterClass = 8, MapClass = 24, MessageClass = 50;
constexpr int UserClass = 56, UserGroupClass = 58;
constexpr int MapName = 240001, MapOfClass = 240003, MapFormat = 240005, MapDescription = 240008;
constexpr int FormatCsv = 1, FormatSdf = 2, FormatTsv = 3, FormatXml = 4;
constexpr int ClassAllSearch = 10023;
constexpr int SearchOfClass = 70006, SearchGroups = 70018, GroupClauses = 70020, ClauseParam = 70023,
              ClauseValue = 70024;
constexpr int ParamType = 80004, ParamRefClass = 80005, ParamEntry = 80007, ParamKind = 80009;
constexpr int RunTimeParam = 4, RunTimeKind = 1, TypeReference = 11;
// The search list's entry for every current object of the map's class, where
// the class has no all-objects search of its own: the export is asked for
// with search handle 0.
constexpr int AllObjects = -1;
constexpr int MsgOK = 40715, MsgCancel = 40716, MsgDescription = 40718, MsgParamCount = 40719, MsgCaption = 40728;

// The hourglass for a scope.
struct Busy {
  Busy() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~Busy() { QApplication::restoreOverrideCursor(); }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;
};

QString MessageText(int msgNo) {
  QString text;
  DM()->GetMessageText(msgNo, false, text);
  return text;
}

void Error(const QString& text) { qvMessageDlgText(text, mtError, {mbOK}, 0, nullptr); }

TLabel* PlacedLabel(QWidget* parent, const char* name, const QString& text, int left, int top) {
  TLabel* label = NewLabel(parent, text);
  label->setObjectName(QLatin1String(name));
  label->move(left, top);
  return label;
}

}  // namespace

TfrmImportExport::TfrmImportExport(QObject* owner) : TForm(owner) {
  setObjectName(QStringLiteral("frmImportExport"));
  SetCaption(QStringLiteral("Import/Export"));
  HelpContext = ImportExportHelp;
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  constexpr int Left = 12, FieldLeft = 120, FieldWidth = 300;
  lblMap = PlacedLabel(this, "lblMap", QStringLiteral("Map"), Left, 16);
  cmbMap = new TComboBox(this);
  cmbMap->setObjectName(QStringLiteral("cmbMap"));
  cmbMap->SetSorted(true);
  cmbMap->setGeometry(FieldLeft, 12, FieldWidth, 22);
  cmbMap->OnChange = [this](QObject*) { cmbMapChange(); };
  lblMap->SetFocusControl(cmbMap);
  lblMapDescriptionCaption = PlacedLabel(this, "lblMapDescriptionCaption", QStringLiteral("Map Description"), Left, 44);
  lblMapDescription = PlacedLabel(this, "lblMapDescription", QString(), FieldLeft, 44);
  lblMapDescription->resize(FieldWidth, 16);
  lblFileName = PlacedLabel(this, "lblFileName", QStringLiteral("Input File"), Left, 72);
  edtFileName = new TEdit(this);
  edtFileName->setObjectName(QStringLiteral("edtFileName"));
  edtFileName->setGeometry(FieldLeft, 68, FieldWidth, 22);
  lblFileName->SetFocusControl(edtFileName);
  lblLogFile = PlacedLabel(this, "lblLogFile", QStringLiteral("Log File"), Left, 100);
  edtLogFile = new TEdit(this);
  edtLogFile->setObjectName(QStringLiteral("edtLogFile"));
  edtLogFile->setGeometry(FieldLeft, 96, FieldWidth, 22);
  lblLogFile->SetFocusControl(edtLogFile);
  cbIgnoreWarnings = new TCheckBox(this);
  cbIgnoreWarnings->setObjectName(QStringLiteral("cbIgnoreWarnings"));
  cbIgnoreWarnings->setText(QStringLiteral("Ignore Warnings"));
  cbIgnoreWarnings->setGeometry(FieldLeft, 128, FieldWidth, 20);
  // The search controls take the rows of the log file in an export.
  lblSearch = PlacedLabel(this, "lblSearch", QStringLiteral("Search"), Left, 128);
  cmbSearch = new TComboBox(this);
  cmbSearch->setObjectName(QStringLiteral("cmbSearch"));
  cmbSearch->SetSorted(true);
  cmbSearch->setGeometry(FieldLeft, 124, FieldWidth, 22);
  lblSearch->SetFocusControl(cmbSearch);
  lblSearchDescCaption = PlacedLabel(this, "lblSearchDescCaption", QStringLiteral("Search Description"), Left, 160);
  lblSearchDesc = PlacedLabel(this, "lblSearchDesc", QString(), FieldLeft, 160);
  lblSearchDesc->resize(FieldWidth, 16);
  btnProceed = new TButton(this);
  btnProceed->setObjectName(QStringLiteral("btnProceed"));
  btnProceed->SetCaption(QStringLiteral("Proceed"));
  btnProceed->SetDefault(true);
  btnProceed->setGeometry(FieldLeft + FieldWidth - 170, 200, 80, 25);
  btnProceed->OnClick = [this](QObject*) { btnProceedClick(); };
  btnCancel = new TButton(this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnCancel->SetCaption(QStringLiteral("Cancel"));
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(mrCancel);
  btnCancel->setGeometry(FieldLeft + FieldWidth - 80, 200, 80, 25);
  sbStatus = new QStatusBar(this);
  sbStatus->setObjectName(QStringLiteral("sbStatus"));
  sbStatus->setSizeGripEnabled(false);
  resize(FieldLeft + FieldWidth + 20, 300);
  sbStatus->setGeometry(0, height() - 22, width(), 22);

  if (TRDataMan* dm = DM())
    for (int cls : {ClassOfClasses, SearchClass, ParameterClass, MapClass, MessageClass}) dm->GetNames(cls);
}

int TfrmImportExport::MapKey() const {
  const int i = cmbMap->ItemIndex();
  return i < 0 ? 0 : int(cmbMap->Items().Objects(i));
}

void TfrmImportExport::SetMode(int mode) {
  FMode = mode;
  const bool import = mode == ModeImport;
  SetCaption(import ? QStringLiteral("Import") : QStringLiteral("Export"));
  lblFileName->SetCaption(import ? QStringLiteral("Input File") : QStringLiteral("Output File"));
  for (QWidget* w : {static_cast<QWidget*>(lblLogFile), static_cast<QWidget*>(edtLogFile),
                     static_cast<QWidget*>(cbIgnoreWarnings)})
    w->setVisible(import);
  for (QWidget* w : {static_cast<QWidget*>(lblSearch), static_cast<QWidget*>(cmbSearch),
                     static_cast<QWidget*>(lblSearchDescCaption), static_cast<QWidget*>(lblSearchDesc)})
    w->setVisible(!import);

  TRDataMan* dm = DM();
  cmbMap->Items().Clear();
  if (!dm) return;
  dm->GetAllFull(MapClass);
  int key = 0;
  dm->ObjIterInit(MapClass, key);
  while (dm->ObjIterNext(MapClass, key)) {
    if (dm->IsObsolete(MapClass, key) || dm->GetObjIntVal(MapClass, key, MapFormat) == FormatXml) continue;
    const int cls = dm->GetObjRefKey(MapClass, key, MapOfClass);
    if (import && dm->IsClassStatic(cls) && !dm->IsClassAdminStatic(cls)) continue;
    QString name;
    dm->GetObjStrVal(MapClass, key, MapName, name);
    cmbMap->Items().AddObject(name, key);
  }
}

void TfrmImportExport::cmbMapChange() {
  const int key = MapKey();
  TRDataMan* dm = DM();
  if (key <= 0 || !dm) return;
  dm->GetFullObject(MapClass, key, false, false);
  QString description;
  dm->GetObjStrVal(MapClass, key, MapDescription, description);
  lblMapDescription->SetCaption(description);
  const QString name = cmbMap->Text().trimmed();
  switch (dm->GetObjIntVal(MapClass, key, MapFormat)) {
    case FormatCsv: edtFileName->setText(QStringLiteral("%1.csv").arg(name)); break;
    case FormatSdf: edtFileName->setText(QStringLiteral("%1.sdf").arg(name)); break;
    case FormatTsv: edtFileName->setText(QStringLiteral("%1.tsv").arg(name)); break;
    default: break;
  }
  edtLogFile->setText(QStringLiteral("%1.log").arg(name));
  if (FMode != ModeExport) return;

  const int cls = dm->GetObjRefKey(MapClass, key, MapOfClass);
  dm->GetFullObject(ClassOfClasses, cls, false, false);
  const int allSearch = dm->GetObjRefKey(ClassOfClasses, cls, ClassAllSearch);
  cmbSearch->Items().Clear();
  int search = 0;
  dm->ObjIterInit(SearchClass, search);
  while (dm->ObjIterNext(SearchClass, search)) {
    if (dm->IsObsolete(SearchClass, search)) continue;
    if (dm->GetObjRefKey(SearchClass, search, SearchOfClass) != cls) continue;
    QString searchName;
    dm->GetObjectName(SearchClass, search, searchName);
    cmbSearch->Items().AddObject(searchName, search);
  }
  int all = allSearch > 0 ? cmbSearch->Items().IndexOfObject(allSearch) : -1;
  if (all < 0) {
    cmbSearch->Items().AddObject(QStringLiteral("(All objects of the class)"), AllObjects);
    all = cmbSearch->Items().IndexOfObject(AllObjects);
  }
  cmbSearch->SetItemIndex(all);
}

int TfrmImportExport::SearchKey() const {
  const int i = cmbSearch->ItemIndex();
  return i < 0 ? 0 : int(cmbSearch->Items().Objects(i));
}

bool TfrmImportExport::CheckMapClassLock(int classKey, const QString& className) {
  if (!DM() || !DM()->IsClassLocked(classKey)) return true;
  Error(QStringLiteral("You already have the %1 class locked\rPlease save or cancel any outstanding changes.")
            .arg(className));
  return false;
}

bool TfrmImportExport::ValidateEntries() {
  if (MapKey() <= 0) {
    Error(QStringLiteral("A Map must be selected"));
    return false;
  }
  if (edtFileName->text().isEmpty()) {
    Error(QStringLiteral("%1 must be entered").arg(lblFileName->Caption()));
    return false;
  }
  if (FMode == ModeImport && edtLogFile->text().isEmpty()) {
    Error(QStringLiteral("Log File must be entered"));
    return false;
  }
  return true;
}

void TfrmImportExport::btnProceedClick() {
  if (!ValidateEntries() || !CheckMapClassLock(MapClass, QStringLiteral("Map"))) return;
  if (FMode == ModeImport)
    RunImport();
  else
    RunExport();
}

void TfrmImportExport::ShowProgress() {
  auto* progress = new TdlgProgress(this);
  TImportExportModalScope scope(progress);
  progress->ShowModal();
  progress->hide();
}

void TfrmImportExport::RunImport() {
  TRDataMan* dm = DM();
  const int mapKey = MapKey();
  const int mapClass = dm->GetObjRefKey(MapClass, mapKey, MapOfClass);
  const QString fileName = edtFileName->text(), logFile = edtLogFile->text();
  // These classes' import needs a fresh server connection.
  const bool reconnect = mapClass == UserClass || mapClass == UserGroupClass;
  auto* main = dynamic_cast<TfrmConfigLoomstead*>(parent());
  if (reconnect) {
    bool noChanges = true;
    if (main) main->CheckForOutstandingChanges(this, noChanges);
    if (!noChanges) {
      qvMessageDlgText(QStringLiteral("This Import needs to reset the Server Connection, please Commit your Changes "
                                      "before running this option."),
                       mtInformation, {mbOK}, 0, nullptr);
      SetModalResult(mrCancel);
      return;
    }
  }
  if (qvMessageDlgText(QStringLiteral("You are about to import data into the database. Please ensure that the "
                                      "database has been backed up."),
                       mtConfirmation, {mbOK, mbCancel}, 0, nullptr) != mrOk)
    return;
  TQvcConnection* connection = dm->Connection;
  // Back to the ordinary session whatever happens on the way.
  struct Relogin {
    TQvcConnection* Connection;
    bool Active;
    ~Relogin() {
      if (!Active) return;
      Connection->Logout(true);
      Connection->Login(true, nullptr, 0, -1);
      Connection->SetCheckEvents(true);
    }
  } relogin{connection, reconnect};
  if (reconnect) {
    connection->Logout(true);
    connection->Login(true, nullptr, 0, 1);
    connection->SetCheckEvents(true);
  }
  TQvcRPC_Import request(connection, mapKey, fileName, logFile, cbIgnoreWarnings->isChecked());
  request.Call();
  if (request.Succeeded()) ShowProgress();
}

void TfrmImportExport::RunExport() {
  FResultHandle = 0;
  FResultCount = 0;
  const bool whole = SearchKey() == AllObjects;
  if (SearchKey() > 0) RunExportSearch();
  if (!whole && FResultCount <= 0) {
    if (FResultCount == 0)
      qvMessageDlgText(QStringLiteral("No matching records to be exported"), mtInformation, {mbOK}, 0, nullptr);
    return;
  }
  const QString question = whole ? QStringLiteral("All objects of the class will be exported. Do you wish to continue?")
                                 : QStringLiteral("%1 objects will be exported. Do you wish to continue?").arg(FResultCount);
  if (qvMessageDlgText(question, mtConfirmation, {mbYes, mbNo}, 0, nullptr) != mrYes) return;
  TQvcRPC_Export request(DM()->Connection, FResultHandle, edtFileName->text(), MapKey());
  request.Call();
  if (request.Succeeded()) ShowProgress();
}

void TfrmImportExport::RunExportSearch() {
  TRDataMan* dm = DM();
  const int searchKey = SearchKey();
  dm->GetFullObject(SearchClass, searchKey, false, false);
  sbStatus->showMessage(QStringLiteral("Executing search \"%1\"").arg(cmbSearch->Text()));
  Busy busy;
  struct Done {
    QStatusBar* Status;
    ~Done() { Status->clearMessage(); }
  } done{sbStatus};
  TQvcRPC_AdminFixedSearch search(dm->Connection, searchKey);

  std::unique_ptr<TfrmKLSResolveParam> params(new TfrmKLSResolveParam(this));
  params->lblDescription->SetCaption(MessageText(MsgDescription));
  params->lblParamCount->SetCaption(MessageText(MsgParamCount));
  params->SetCaption(MessageText(MsgCaption));
  params->btnOK->SetCaption(MakeMenuCaption(MessageText(MsgOK)));
  params->btnCancel->SetCaption(MakeMenuCaption(MessageText(MsgCancel)));
  params->ArrangeButtons();
  params->SetNameDesc(cmbSearch->Text(), lblSearchDesc->Caption());

  const int groups = dm->GetObjIntVal(SearchClass, searchKey, SearchGroups);
  for (int g = 0; g < groups; ++g) {
    const int clauses = dm->GetObjChildIntVal(SearchClass, searchKey, GroupClauses, g);
    for (int c = 0; c < clauses; ++c) {
      const int p = dm->GetObjSubChildRefKey(SearchClass, searchKey, ClauseParam, g, c);
      if (p <= 0) continue;
      dm->GetFullObject(ParameterClass, p, false, false);
      QString value;
      dm->GetObjSubChildStrVal(SearchClass, searchKey, ClauseValue, g, c, value);
      if (!(p == RunTimeParam || dm->GetObjIntVal(ParameterClass, p, ParamKind) == RunTimeKind) || !value.isEmpty())
        continue;
      const int type = dm->GetObjIntVal(ParameterClass, p, ParamType);
      QString entry;
      dm->GetObjStrVal(ParameterClass, p, ParamEntry, entry);
      params->AddParam(p, type, entry, QString());
      const int refClass = dm->GetObjRefKey(ParameterClass, p, ParamRefClass);
      if (type == TypeReference && dm->IsClassStatic(refClass) && dm->GetNames(refClass)) {
        const int index = params->GetIndexByKey(p);
        int obj = 0;
        dm->ObjIterInit(refClass, obj);
        while (dm->ObjIterNext(refClass, obj)) {
          QString name;
          dm->GetObjectName(refClass, obj, name);
          params->AddRefParamString(index, name, obj);
        }
      }
    }
  }
  if (params->ParamCount() > 0) {
    params->setGeometry(100, 100, 400, 400);
    if (OnParamDialog) OnParamDialog(params.get());
    if (params->ShowModal() != mrOk) return;  // not run: the count stays 0
    for (int i = 0; i < params->ParamCount(); ++i) search.AddParam(params->GetParamValue(i), params->GetParamKey(i));
  }
  search.Call();
  if (!search.Succeeded()) {
    FResultCount = -1;
    return;
  }
  FResultHandle = search.Handle;
  if (search.IsAsync()) {
    FWaiting = true;
    AwaitSearch();
  } else {
    FResultCount = search.RowCount;
  }
}

void TfrmImportExport::AwaitSearch() {
  TImportExportModalScope scope(this);
  FWaitCancelled = false;
  TQvcConnection* connection = DM()->Connection;
  while (FWaiting) {
    if (OnAwaitSearch) OnAwaitSearch();
    if (!FWaiting) break;
    if (FWaitCancelled || !connection || !connection->IsConnected()) {
      FWaiting = false;
      FResultCount = -1;
      break;
    }
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

void TfrmImportExport::SetSearchResult(int handle, int count) {
  FResultHandle = handle;
  FWaiting = false;
  FResultCount = count;
}

void TfrmImportExport::keyPressEvent(QKeyEvent* event) {
  // Esc gives up waiting for the search before it closes anything.
  if (FWaiting && event->key() == Qt::Key_Escape) {
    FWaitCancelled = true;
    return;
  }
  TForm::keyPressEvent(event);
}

void TfrmImportExport::Install() {
  ImportExportDialog = [](QWidget* owner, int mode) {
    std::unique_ptr<TfrmImportExport> dialog;
    {
      Busy busy;
      dialog = std::make_unique<TfrmImportExport>(owner);
      dialog->SetMode(mode);
    }
    TImportExportModalScope scope(dialog.get());
    dialog->ShowModal();
  };
}
