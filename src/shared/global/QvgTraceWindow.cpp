#include "src/shared/global/QvgTraceWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>

#include "platform/rtl/Exception.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win/Registry.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/VantorRegistry.h"

TClass TQvgfrmTraceWindow::StaticClass() {
  static const rtl::TClass cls{"TQvgfrmTraceWindow", nullptr};
  return &cls;
}

namespace {

const QString kWindowKey = QStringLiteral("Trace Configuration\\Trace Window Details");

bool OnMainThread() {
  auto* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

// The registry helpers write no trace lines of their own while the window
// reads or writes its settings.
class RegistryTraceQuiet {
 public:
  RegistryTraceQuiet() : FOld(RegistryTraceOff()) { SetRegistryTraceOff(true); }
  ~RegistryTraceQuiet() { SetRegistryTraceOff(FOld); }

 private:
  bool FOld;
};

}  // namespace

TQvgfrmTraceWindow::TQvgfrmTraceWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("QvgfrmTraceWindow"));
  resize(500, 300);
  grdOutput = new QTableWidget(1, 1, this);
  grdOutput->setObjectName(QStringLiteral("grdOutput"));
  grdOutput->horizontalHeader()->hide();
  grdOutput->verticalHeader()->hide();
  grdOutput->verticalHeader()->setDefaultSectionSize(15);
  grdOutput->verticalHeader()->setMinimumSectionSize(1);
  grdOutput->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdOutput->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdOutput->setSelectionMode(QAbstractItemView::SingleSelection);
  grdOutput->setShowGrid(false);
  grdOutput->setWordWrap(false);
  grdOutput->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(grdOutput);

  pmnTraceWindow = new QMenu(this);
  pmnTraceWindow->setObjectName(QStringLiteral("pmnTraceWindow"));
  Clear1 = pmnTraceWindow->addAction(QStringLiteral("Clear"));
  Clear1->setObjectName(QStringLiteral("Clear1"));
  FollowTrace1 = pmnTraceWindow->addAction(QStringLiteral("Follow Trace"));
  FollowTrace1->setObjectName(QStringLiteral("FollowTrace1"));
  FollowTrace1->setCheckable(true);
  FollowTrace1->setChecked(true);
  DisplayLineNumber1 = pmnTraceWindow->addAction(QStringLiteral("Display Line Number"));
  DisplayLineNumber1->setObjectName(QStringLiteral("DisplayLineNumber1"));
  DisplayLineNumber1->setCheckable(true);
  SaveToFile1 = pmnTraceWindow->addAction(QStringLiteral("Save To File..."));
  SaveToFile1->setObjectName(QStringLiteral("SaveToFile1"));
  connect(Clear1, &QAction::triggered, this, [this] { Clear(); });
  connect(SaveToFile1, &QAction::triggered, this, &TQvgfrmTraceWindow::SaveToFile1Click);
  connect(grdOutput, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { pmnTraceWindow->popup(grdOutput->viewport()->mapToGlobal(pos)); });

  Clear();
  try {
    LoadSettings();
  } catch (...) {
  }
}

TQvgfrmTraceWindow::~TQvgfrmTraceWindow() {
  try {
    SaveSettings();
  } catch (...) {
  }
}

void TQvgfrmTraceWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  hide();
}

void TQvgfrmTraceWindow::AddLine(const QString& text) {
  QTableWidgetItem* first = grdOutput->item(0, 0);
  if (grdOutput->rowCount() > 1 || (first && !first->text().isEmpty()))
    grdOutput->setRowCount(grdOutput->rowCount() + 1);
  const int last = grdOutput->rowCount() - 1;
  const QString shown =
      DisplayLineNumber1->isChecked() ? QStringLiteral("%1: %2").arg(grdOutput->rowCount()).arg(text) : text;
  const int width = grdOutput->fontMetrics().horizontalAdvance(shown) + 8;
  if (width > grdOutput->columnWidth(0)) grdOutput->setColumnWidth(0, width);
  grdOutput->setItem(last, 0, new QTableWidgetItem(shown));
  if (FollowTrace1->isChecked()) {
    grdOutput->selectRow(last);
    grdOutput->scrollToBottom();
  }
}

void TQvgfrmTraceWindow::Clear() {
  grdOutput->clearContents();
  grdOutput->setRowCount(1);  // the grid keeps one empty row
  grdOutput->setColumnWidth(0, grdOutput->viewport()->width());
}

QStringList TQvgfrmTraceWindow::Lines() const {
  QStringList out;
  for (int r = 0; r < grdOutput->rowCount(); ++r) {
    QTableWidgetItem* it = grdOutput->item(r, 0);
    out << (it ? it->text() : QString());
  }
  return out;
}

bool TQvgfrmTraceWindow::SaveToFile(const QString& fileName) const {
  QFile f(fileName);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  for (const QString& line : Lines()) f.write(line.toUtf8() + "\r\n");
  return f.flush();
}

void TQvgfrmTraceWindow::SaveToFile1Click() {
  QFileDialog dlg(this, QStringLiteral("Save Trace"), QCoreApplication::applicationDirPath());
  dlg.setObjectName(QStringLiteral("SaveTraceDialog"));
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  dlg.setNameFilters({QStringLiteral("Log files (*.log)"), QStringLiteral("Text files (*.txt)"),
                      QStringLiteral("All files (*)")});
  dlg.setDefaultSuffix(QStringLiteral("log"));
  if (vcl::ShowModal(&dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
  const QString file = dlg.selectedFiles().first();
  if (!SaveToFile(file))
    MessageDlg(QStringLiteral("Cannot write \"%1\".").arg(file), mtError, {mbOK}, 0);
}

void TQvgfrmTraceWindow::LoadSettings() {
  RegistryTraceQuiet quiet;
  TRegistry reg;
  if (!reg.OpenKey(VantorKey(kWindowKey), false)) return;
  QRect r = geometry();
  auto readInt = [&](const char* name, auto set) {
    const QString n = QString::fromLatin1(name);
    if (reg.ValueExists(n)) set(reg.ReadInteger(n));
  };
  readInt("Left", [&](int v) { r.moveLeft(v); });
  readInt("Top", [&](int v) { r.moveTop(v); });
  readInt("Width", [&](int v) { r.setWidth(v); });
  readInt("Height", [&](int v) { r.setHeight(v); });
  setGeometry(r);
  readInt("State", [&](int v) {
    setWindowState(v == 1 ? Qt::WindowMinimized : v == 2 ? Qt::WindowMaximized : Qt::WindowNoState);
  });
  if (reg.ValueExists(QStringLiteral("Follow Messages")))
    FollowTrace1->setChecked(reg.ReadBool(QStringLiteral("Follow Messages")));
  if (reg.ValueExists(QStringLiteral("Display Row Number")))
    DisplayLineNumber1->setChecked(reg.ReadBool(QStringLiteral("Display Row Number")));
}

void TQvgfrmTraceWindow::SaveSettings() const {
  RegistryTraceQuiet quiet;
  TRegistry reg;
  if (!reg.OpenKey(VantorKey(kWindowKey), true)) return;
  const QRect r = normalGeometry().isValid() ? normalGeometry() : geometry();
  reg.WriteInteger(QStringLiteral("Left"), r.left());
  reg.WriteInteger(QStringLiteral("Top"), r.top());
  reg.WriteInteger(QStringLiteral("Width"), r.width());
  reg.WriteInteger(QStringLiteral("Height"), r.height());
  reg.WriteInteger(QStringLiteral("State"), isMinimized() ? 1 : isMaximized() ? 2 : 0);
  reg.WriteBool(QStringLiteral("Follow Messages"), FollowTrace1->isChecked());
  reg.WriteBool(QStringLiteral("Display Row Number"), DisplayLineNumber1->isChecked());
}

// ---- Observers

namespace {
QString WindowCaption() {
  return QStringLiteral("Trace Window (%1)").arg(ApplicationTitle());
}

void ShowAndAdd(TQvgfrmTraceWindow* w, const QString& line) {
  if (w->isHidden()) {
    w->setWindowTitle(WindowCaption());  // the application title may have been set since
    w->show();
  }
  w->AddLine(line);
}
}  // namespace

TQvgTraceWindowObserver::TQvgTraceWindowObserver() {
  FWindow = new TQvgfrmTraceWindow();
  FWindow->setWindowTitle(WindowCaption());
}

TQvgTraceWindowObserver::~TQvgTraceWindowObserver() {
  if (FWindow && OnMainThread()) delete FWindow.data();
}

void TQvgTraceWindowObserver::WriteLine(const QString& line) {
  if (!FWindow || QCoreApplication::closingDown()) return;
  if (OnMainThread()) {
    ShowAndAdd(FWindow, line);
    return;
  }
  // Windows belong to the main thread: hand the line over, never wait for it.
  QPointer<TQvgfrmTraceWindow> w = FWindow;
  QMetaObject::invokeMethod(
      w.data(), [w, line] { if (w) ShowAndAdd(w, line); }, Qt::QueuedConnection);
}

void TQvgTraceWindowObserver::Reset(int mode) {
  if (!FWindow || mode != trmAfresh) return;
  if (OnMainThread()) {
    FWindow->Clear();
    return;
  }
  QPointer<TQvgfrmTraceWindow> w = FWindow;
  QMetaObject::invokeMethod(w.data(), [w] { if (w) w->Clear(); }, Qt::QueuedConnection);
}

bool IsComTraceWindowAvailable() { return false; }

void TQvgCOMTraceWindowObserver::WriteLine(const QString&) {
  throw Exception(QStringLiteral("The out-of-process trace window is not available"));
}

void InstallTraceWindows() {
  TraceWindowObserverFactory = []() -> std::unique_ptr<TQvgTraceObserver> {
    if (IsComTraceWindowAvailable()) return std::make_unique<TQvgCOMTraceWindowObserver>();
    // A window needs the widget application and the main thread.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || !OnMainThread()) return nullptr;
    return std::make_unique<TQvgTraceWindowObserver>();
  };
}
