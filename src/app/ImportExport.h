#pragma once
// The Import/Export dialog: a map, the file names and, for an export, a
// search and its parameter values; Proceed asks the server to start the run
// and shows its progress. Proceed leaves the dialog open for another run.
#include <functional>

#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "src/toolkit/ToolCommands.h"

class QStatusBar;
class TdlgProgress;
class TQvafrmResolveParam;

class TfrmImportExport : public TForm, public IRImportExportDialog {
 public:
  enum : int { ModeImport = 0, ModeExport = 1 };
  explicit TfrmImportExport(QObject* owner);

  void SetMode(int mode);
  int Mode() const { return FMode; }
  void SetSearchResult(int handle, int count) override;
  void cmbMapChange();
  void btnProceedClick();
  bool CheckMapClassLock(int classKey, const QString& className);
  bool ValidateEntries();
  void RunImport();
  void RunExport();
  void RunExportSearch();

  int ResultHandle() const { return FResultHandle; }
  int ResultCount() const { return FResultCount; }
  bool Waiting() const { return FWaiting; }
  // The chosen map's key, 0 for none.
  int MapKey() const;
  // The chosen search's key, 0 for none, -1 for all objects of the map's class.
  int SearchKey() const;

  // Installs the dialog as the main window's Import and Export commands.
  static void Install();

  TComboBox* cmbMap;
  TLabel* lblMap;
  TLabel* lblMapDescriptionCaption;
  TLabel* lblMapDescription;
  TLabel* lblFileName;
  TEdit* edtFileName;
  TLabel* lblLogFile;
  TEdit* edtLogFile;
  TCheckBox* cbIgnoreWarnings;
  TLabel* lblSearch;
  TComboBox* cmbSearch;
  TLabel* lblSearchDescCaption;
  TLabel* lblSearchDesc;
  TButton* btnProceed;
  TButton* btnCancel;
  QStatusBar* sbStatus;

  // The parameter dialog of the export search, given to a test before it is shown.
  std::function<void(TQvafrmResolveParam*)> OnParamDialog;
  // Each pass of the wait for an asynchronous search, before it looks whether
  // the search is ready: a test delivers the server's events here.
  std::function<void()> OnAwaitSearch;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Runs the progress dialog of a started run until the user closes it.
  void ShowProgress();
  // Processes events until the search-ready event, a lost connection or Esc.
  void AwaitSearch();

  int FMode = ModeImport;
  int FResultHandle = 0;
  bool FWaiting = false;
  int FResultCount = 0;
  bool FWaitCancelled = false;
};
