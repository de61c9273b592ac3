#include "src/app/ImportExportProgress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QKeyEvent>
#include <QProgressBar>
#include <algorithm>

#include "src/app/ImportExport.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgTrace.h"

namespace {

constexpr int MsgRunErrors = 40427, ParamOperation = 99;

TraceContext Context() { return TraceContext{nullptr, nullptr, tcVisualComponents}; }

void Trace(const QString& line) { QvgTrace()->WriteMsg(QStringLiteral("TdlgProgress:") + line, Context()); }

// A file of the server's data folder as the user finds it: in full where the
// launcher said where that folder is (its server runs on this machine), else
// by its name.
QString ServerFile(const QString& name) {
  const QString folder = qEnvironmentVariable("LOOMSTEAD_SERVER_FILES");
  return folder.isEmpty() ? name + QStringLiteral(" in the server's data folder") : QDir(folder).filePath(name);
}

TLabel* Number(QWidget* parent, const char* name) {
  TLabel* label = NewLabel(parent, QStringLiteral("0"));
  label->setObjectName(QLatin1String(name));
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setMinimumWidth(60);
  return label;
}

}  // namespace

std::function<qint64()>& TdlgProgress::TickCount() {
  static std::function<qint64()> clock = [] {
    static QElapsedTimer timer;
    if (!timer.isValid()) timer.start();
    return timer.elapsed();
  };
  return clock;
}

TdlgProgress::TdlgProgress(QObject* owner) : TForm(owner) {
  setObjectName(QStringLiteral("dlgProgress"));
  SetCaption(QStringLiteral("Progress"));
  // A tool window without title-bar buttons: Close and the kill keys end it.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto* grid = new QGridLayout(this);
  grid->addWidget(NewLabel(this, QStringLiteral("Map:")), 0, 0);
  lblMap = NewLabel(this, QString());
  lblMap->setObjectName(QStringLiteral("lblMap"));
  grid->addWidget(lblMap, 0, 1, 1, 2);
  grid->addWidget(NewLabel(this, QStringLiteral("Description:")), 1, 0);
  lblMapDescription = NewLabel(this, QString());
  lblMapDescription->setObjectName(QStringLiteral("lblMapDescription"));
  grid->addWidget(lblMapDescription, 1, 1, 1, 2);
  pbProgress = new QProgressBar(this);
  pbProgress->setObjectName(QStringLiteral("pbProgress"));
  pbProgress->setRange(0, 100);
  pbProgress->setValue(0);
  grid->addWidget(pbProgress, 2, 0, 1, 3);
  lblObjImpLabel = NewLabel(this, QStringLiteral("Objects Imported:"));
  lblObjImpLabel->setObjectName(QStringLiteral("lblObjImpLabel"));
  grid->addWidget(lblObjImpLabel, 3, 0);
  grid->addWidget(lblObjImp = Number(this, "lblObjImp"), 3, 1);
  grid->addWidget(NewLabel(this, QStringLiteral("Total Errors:")), 4, 0);
  grid->addWidget(lblTotErr = Number(this, "lblTotErr"), 4, 1);
  grid->addWidget(NewLabel(this, QStringLiteral("Total Warnings:")), 5, 0);
  grid->addWidget(lblTotWarn = Number(this, "lblTotWarn"), 5, 1);
  btnClose = new TButton(this);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  btnClose->SetCaption(QStringLiteral("&Close"));
  btnClose->SetModalResult(mrOk);
  btnClose->SetCancel(true);  // Esc once the run has ended
  btnClose->setEnabled(false);
  grid->addWidget(btnClose, 6, 2, Qt::AlignRight);
  setMinimumWidth(340);

  if (auto* dialog = dynamic_cast<TfrmImportExport*>(owner)) {
    const bool exporting = dialog->Mode() == TfrmImportExport::ModeExport;
    SetCaption(QStringLiteral("Preparing data for %1...").arg(GetOperationName()));
    lblObjImpLabel->SetCaption(exporting ? QStringLiteral("Objects Exported:") : QStringLiteral("Objects Imported:"));
    lblMap->SetCaption(dialog->cmbMap->Text());
    lblMapDescription->SetCaption(dialog->lblMapDescription->Caption());
  }
  SetBusy(true);
  FLastProgress = TickCount()();
  Trace(QStringLiteral("Starting Progress Dialog at %1").arg(FLastProgress));
}

TdlgProgress::~TdlgProgress() { SetBusy(false); }

void TdlgProgress::SetBusy(bool busy) {
  if (busy == FBusy) return;
  FBusy = busy;
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

QString TdlgProgress::GetOperationName() const {
  auto* dialog = dynamic_cast<TfrmImportExport*>(parent());
  if (!dialog) return {};
  return dialog->Mode() == TfrmImportExport::ModeExport ? QStringLiteral("Export") : QStringLiteral("Import");
}

void TdlgProgress::TraceProgressGap() {
  const qint64 now = TickCount()();
  Trace(QStringLiteral("%1 ms since server sent last import/export progress message").arg(now - FLastProgress));
  FLastProgress = now;
}

void TdlgProgress::UpdateProgress(int processed, int total, int errors, int warnings) {
  TraceProgressGap();
  if (FFirstProgress) {
    SetCaption(QStringLiteral("%1 in progress...").arg(GetOperationName()));
    FFirstProgress = false;
  }
  FTotal = std::max(total, 0);
  pbProgress->setMaximum(FTotal);
  // Qt ignores a value outside the range: a server counting past its total still fills the bar.
  pbProgress->setValue(std::clamp(processed + errors + warnings, 0, pbProgress->maximum()));
  lblObjImp->SetCaption(QString::number(processed));
  lblTotErr->SetCaption(QString::number(errors));
  lblTotWarn->SetCaption(QString::number(warnings));
  repaint();
  SetBusy(true);
}

void TdlgProgress::FinaliseImportExport(bool successful) {
  TraceProgressGap();
  const QString operation = GetOperationName();
  auto reportErrors = [&] {
    Trace(QStringLiteral("Error(s) occured during %1, please see the server log for details").arg(operation));
    qvMessageDlg(MsgRunErrors, mtError, {mbOK}, nullptr, false, {ParamOperation}, {operation});
  };
  const int done = lblObjImp->Caption().toInt(), errors = lblTotErr->Caption().toInt(),
            warnings = lblTotWarn->Caption().toInt();
  const int total = std::max(FTotal, done + errors + warnings);
  // Only a run that stored (wrote) every row it read, and read one, is a
  // success; every other end says how many rows went in, how many not and why.
  const bool whole =
      successful && errors == 0 && warnings == 0 && done == total && total > 0 && FResultNote.isEmpty();
  if (!successful || errors > 0) reportErrors();
  // A run refused before it began (no progress) has nothing to count.
  if (successful || !FFirstProgress) {
    const QString summary = Summary(whole);
    Trace(summary);
    qvMessageDlgText(summary, whole ? mtInformation : mtWarning, {mbOK}, 0, nullptr);
  }
  SetCaption(QStringLiteral("%1 Complete").arg(operation));
  btnClose->setEnabled(true);
  SetBusy(false);
}

QString TdlgProgress::Summary(bool whole) const {
  auto* dialog = dynamic_cast<TfrmImportExport*>(parent());
  const bool exporting = dialog && dialog->Mode() == TfrmImportExport::ModeExport;
  const QString operation = GetOperationName().isEmpty() ? QStringLiteral("The run") : GetOperationName();
  const int done = lblObjImp->Caption().toInt(), errors = lblTotErr->Caption().toInt(),
            warnings = lblTotWarn->Caption().toInt();
  const int total = std::max(FTotal, done + errors + warnings);
  const auto rows = [&](int n) {
    return exporting ? (n == 1 ? QStringLiteral("1 object") : QStringLiteral("%1 objects").arg(n))
                     : (n == 1 ? QStringLiteral("1 row") : QStringLiteral("%1 rows").arg(n));
  };
  QStringList lines;
  if (exporting) {
    const QString file = dialog ? ServerFile(dialog->edtFileName->text()) : QString();
    if (whole) return QStringLiteral("%1 completed successfully: %2 written to %3.").arg(operation, rows(done), file);
    lines << QStringLiteral("%1 ended: %2 of %3 %4 to %5.")
                 .arg(operation)
                 .arg(done)
                 .arg(rows(total))
                 .arg(total == 1 ? QStringLiteral("was written") : QStringLiteral("were written"), file);
  } else {
    // Every import's end counts the rows read, stored and held back.
    lines << QStringLiteral("%1 %2: %3 read, %4 stored, %5 held back.")
                 .arg(operation, whole ? QStringLiteral("completed successfully") : QStringLiteral("ended"))
                 .arg(rows(total))
                 .arg(done)
                 .arg(total - done);
    if (whole) return lines.front();
    if (total == 0) lines << QStringLiteral("The file has no rows to import.");
  }
  if (warnings > 0) {
    QString line = QStringLiteral("%1 held back by a warning").arg(rows(warnings));
    if (!exporting && dialog && !dialog->cbIgnoreWarnings->isChecked())
      line += QStringLiteral(" (with Ignore Warnings ticked such rows are stored)");
    lines << line + u'.';
  }
  if (errors > 0) lines << QStringLiteral("%1 refused by an error.").arg(rows(errors));
  if (!FResultNote.isEmpty()) lines << FResultNote + u'.';
  if (dialog && total > 0) {
    const QString log = exporting ? dialog->edtFileName->text() + QStringLiteral(".log") : dialog->edtLogFile->text();
    if (!log.isEmpty()) lines << QStringLiteral("The log %1 names each and why.").arg(ServerFile(log));
  }
  return lines.join(u'\n');
}

void TdlgProgress::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
  if (event->key() == Qt::Key_K && mods == (Qt::ControlModifier | Qt::AltModifier)) {
    Trace(QStringLiteral("KILL key combination received. Killing dialog after %1 ms since last import/export "
                         "progress message")
              .arg(TickCount()() - FLastProgress));
    SetBusy(false);
    SetModalResult(mrCancel);
    return;
  }
  // Esc must not end a run still in progress; after it, it is Close.
  if (event->key() == Qt::Key_Escape && !btnClose->isEnabled()) return;
  TForm::keyPressEvent(event);
}

void TdlgProgress::closeEvent(QCloseEvent* event) {
  // Where a window manager still shows a close button, it waits for Close.
  if (!btnClose->isEnabled() && ModalResult() != mrCancel) {
    event->ignore();
    return;
  }
  TForm::closeEvent(event);
}
