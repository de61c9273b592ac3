#pragma once
// The progress of a server import or export run: the server's numbers as its
// events bring them, how the run ended, and Close once it has. Ctrl+Alt+K
// closes it when no end comes. A window manager's close button is refused
// until Close is enabled.
#include <functional>

#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "src/toolkit/ToolCommands.h"

class QProgressBar;

class TdlgProgress : public TForm, public IRImportExportProgress {
 public:
  explicit TdlgProgress(QObject* owner);
  ~TdlgProgress() override;

  // "Import" or "Export" when the owner is the Import/Export dialog, else empty.
  QString GetOperationName() const;
  void UpdateProgress(int processed, int total, int errors, int warnings) override;
  void FinaliseImportExport(bool successful) override;
  // What the server's end of the run says beside its result (rows stored as
  // new beside objects with the same values): the summary names it.
  void SetResultNote(const QString& note) { FResultNote = note; }

  // Milliseconds of a steady clock, for the trace of the gaps between
  // messages; a test sets its own.
  static std::function<qint64()>& TickCount();

  TLabel* lblMap;
  TLabel* lblMapDescription;
  QProgressBar* pbProgress;
  TLabel* lblObjImpLabel;
  TLabel* lblObjImp;
  TLabel* lblTotErr;
  TLabel* lblTotWarn;
  TButton* btnClose;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void TraceProgressGap();
  // How many rows (objects) the run read and stored (wrote), how many it held
  // back and why, and the log that names each; whole: it stored every row.
  QString Summary(bool whole) const;
  // The hourglass while the run goes on, pushed once and taken back once.
  void SetBusy(bool busy);

  QString FResultNote;
  bool FFirstProgress = true;
  int FTotal = 0;
  bool FBusy = false;
  static inline qint64 FLastProgress = 0;
};
