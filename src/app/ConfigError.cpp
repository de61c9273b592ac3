#include "src/app/ConfigError.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "src/app/CommitRPCs.h"
#include "src/app/ConfigLoomstead.h"
#include "src/data/RDataMan.h"
#include "src/shared/appforms/QvaMsgDlgHelp.h"
#include "src/shared/appforms/QvaMsgHandler.h"

namespace {
constexpr int kStatusWidth = 1010;
constexpr int kMinClientHeight = 60;
}  // namespace

QString SeverityCaption(int severity) {
  static const char* const kCaptions[] = {"Blank", "Information", "Warning", "Error", "fasp"};
  return severity >= 0 && severity <= 4 ? QLatin1String(kCaptions[severity]) : QString::number(severity);
}

TfrmConfigError::TfrmConfigError(QObject* owner, bool errorMode, const QString& msg, double)
    : TForm(owner) {
  setObjectName(QStringLiteral("frmConfigError"));
  SetCaption(QStringLiteral("Commit Process Messages"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  lvErrors = new QTreeWidget(this);
  lvErrors->setObjectName(QStringLiteral("lvErrors"));
  lvErrors->setRootIsDecorated(false);
  lvErrors->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvErrors->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvErrors->setMouseTracking(true);  // hot track
  lvErrors->setHeaderLabels({QStringLiteral("ErrorType"), QStringLiteral("Errored Object Class"),
                             QStringLiteral("Errored Object Name"), QStringLiteral("Error Text")});
  lvErrors->header()->setStretchLastSection(false);
  SetColumns(true);
  layout->addWidget(lvErrors);
  connect(lvErrors, &QTreeWidget::itemDoubleClicked, this, [this] { lvErrorsDblClick(); });
  OnClose = [this](QObject*, TCloseAction& action) {
    FormClose();
    action = caHide;
  };

  if (!errorMode) {
    SetColumns(false);
    AddStatusRow(msg);
  }
  // Wide enough for the four columns.
  resize(kStatusWidth + 20, kMinClientHeight);
  PlaceAtBottom();
  show();
}

TfrmConfigError::~TfrmConfigError() = default;

void TfrmConfigError::ClearRows() {
  lvErrors->clear();
  FErrors.clear();
}

void TfrmConfigError::Refresh(const QString& msg, bool errorMode, double transId) {
  ClearRows();
  if (!errorMode) {
    SetColumns(false);
    AddStatusRow(msg);
  }
  if (transId > 0) LoadServerMessages(errorMode, transId);
  show();
  activateWindow();
  lvErrors->setFocus();
  FitHeight();
}

void TfrmConfigError::LoadServerMessages(bool errorMode, double transId) {
  TQvcRPC_GetSysMessage rpc(ConfigLoomstead() ? ConfigLoomstead()->QvConnection.get() : nullptr, 0, 0, 0, transId);
  rpc.Call();
  const bool ok = rpc.Succeeded();
  const int count = ok ? rpc.MessageCount : 0;
  const QFontMetrics metrics(lvErrors->font());
  int widest = 0;
  TRDataMan* dm = GetDataMan();
  for (int i = 0; i < count; ++i) {
    auto error = std::make_unique<TRConfigError>();
    error->Severity = rpc.Severities[i] & 0x7f;
    error->ClassKey = rpc.ClassKeys[i];
    error->ObjectKey = rpc.ObjectKeys[i];
    error->Text = rpc.Texts[i];
    // The object as the tools show it. A refused define names its object only
    // in the server's text: it is taken from there when this session holds it.
    QString className, objectName;
    int classKey = 0, objectKey = 0;
    if (error->ClassKey <= 0 && TRDataMan::ObjectNamedIn(error->Text, classKey, objectKey) &&
        dm->HeldObjectNames(classKey, objectKey, className, objectName)) {
      error->ClassKey = classKey;
      error->ObjectKey = objectKey;
    } else if (error->ClassKey > 0 && !dm->HeldObjectNames(error->ClassKey, error->ObjectKey, className, objectName)) {
      dm->GetObjectName(1, error->ClassKey, className);
      dm->GetObjectName(error->ClassKey, error->ObjectKey, objectName);
    }
    widest = std::max(widest, metrics.horizontalAdvance(error->Text));
    AddRow(SeverityCaption(error->Severity), error.get(), className, objectName, error->Text);
    FErrors.push_back(std::move(error));
  }
  if (count > 0) {
    SetColumns(true);
    if (lvErrors->columnWidth(3) < widest) lvErrors->setColumnWidth(3, widest + 20);
  }
  if (errorMode && count == 0) {
    SetColumns(true);
    AddRow(QStringLiteral("No Messages"), nullptr, QString(), QString(),
           QStringLiteral("Server failed to commit and no messages were returned"));
  }
  if (!ok) {
    SetColumns(true);
    AddRow(QStringLiteral("Message RPC Failed"), nullptr, QString(), QString(),
           QStringLiteral("RPC to retrieve server messages has failed"));
  }
}

void TfrmConfigError::SetColumns(bool errorMode) {
  const int widths[2][4] = {{0, 0, 0, kStatusWidth}, {80, 120, 120, 686}};
  lvErrors->headerItem()->setText(3, errorMode ? QStringLiteral("Error Text") : QStringLiteral("Commit Status"));
  // At least as wide as the caption, whatever the font makes of the widths.
  const QFontMetrics captions = lvErrors->header()->fontMetrics();
  for (int c = 0; c < 4; ++c) {
    const int width = widths[errorMode][c];
    const int caption = captions.horizontalAdvance(lvErrors->headerItem()->text(c)) + 16;
    lvErrors->setColumnWidth(c, width == 0 ? 0 : std::max(width, caption));
    lvErrors->setColumnHidden(c, width == 0);
  }
  lvErrors->viewport()->update();
}

void TfrmConfigError::AddStatusRow(const QString& msg) { AddRow(QString(), nullptr, QString(), QString(), msg); }

QTreeWidgetItem* TfrmConfigError::AddRow(const QString& caption, const TRConfigError* data, const QString& classText,
                                         const QString& objectText, const QString& text) {
  auto* item = new QTreeWidgetItem(lvErrors, {caption, classText, objectText, text});
  item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<const void*>(data)));
  return item;
}

int TfrmConfigError::RowCount() const { return lvErrors->topLevelItemCount(); }

QString TfrmConfigError::RowText(int row, int column) const {
  const QTreeWidgetItem* item = lvErrors->topLevelItem(row);
  return item ? item->text(column) : QString();
}

const TRConfigError* TfrmConfigError::RowError(int row) const {
  const QTreeWidgetItem* item = lvErrors->topLevelItem(row);
  return item ? static_cast<const TRConfigError*>(item->data(0, Qt::UserRole).value<const void*>()) : nullptr;
}

void TfrmConfigError::FitHeight() {
  const int rowHeight = std::abs(QFontMetrics(lvErrors->font()).height()) + 2;
  const int visible = std::max(1, lvErrors->viewport()->height() / rowHeight);
  int height = this->height() + (RowCount() - visible) * rowHeight;
  height = std::max(height, kMinClientHeight);
  if (QScreen* s = screen()) height = std::min(height, s->geometry().height() / 2);
  resize(width(), height);
  KeepOnScreen();
}

void TfrmConfigError::KeepOnScreen() {
  QScreen* s = screen();
  if (s && y() + frameGeometry().height() > s->geometry().height()) PlaceAtBottom();
  if (y() < 0) move(x(), 0);
}

void TfrmConfigError::PlaceAtBottom() {
  if (QScreen* s = screen()) {
    const QRect r = s->geometry();
    move(x(), r.top() + r.height() - frameGeometry().height() - 100);
  }
}

void TfrmConfigError::GetSelectedText(QString& text) const {
  const QTreeWidgetItem* item = lvErrors->currentItem();
  if (!item) return;
  QStringList parts;
  for (int c = 0; c < item->columnCount(); ++c) parts << item->text(c);
  text = parts.join(QLatin1Char(','));
}

void TfrmConfigError::lvErrorsDblClick() {
  QTreeWidgetItem* item = lvErrors->currentItem();
  if (!item) return;
  const TRConfigError* e = RowError(lvErrors->indexOfTopLevelItem(item));
  if (e && e->ClassKey > 0 && e->ObjectKey > 0 && ConfigLoomstead())
    ConfigLoomstead()->CreateConfigTool(e->ClassKey, e->ObjectKey, 0);
}

void TfrmConfigError::lvErrorsKeyDown(int key) {
  const QTreeWidgetItem* item = lvErrors->currentItem();
  if (key != Qt::Key_F1 || !item || item->columnCount() <= 2) return;
  if (!FHelpDialog) FHelpDialog = new TQvaMsgDlgHelp(this);
  QString text = item->text(3), msgKey;
  int msgNo = 0;
  TQvaMsgHandler::ExtractMessageKey(text, msgNo, true, msgKey);
  // Server messages are objects of class 71, the client's of class 50.
  const int classKey = msgNo < 40000 ? 71 : 50;
  if (msgNo > 0 && GetDataMan()->GetFullObject(classKey, msgNo, false, false)) {
    FHelpDialog->MsgNo = msgNo;
    FHelpDialog->MessageText = item->text(3);
    FHelpDialog->ShowMessageDetails();
    FHelpDialog->ShowModal();
  }
}

void TfrmConfigError::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    lvErrorsKeyDown(event->key());
    return;
  }
  TForm::keyPressEvent(event);
}

void TfrmConfigError::FormClose() {
  ClearRows();
  if (TfrmConfigLoomstead* main = ConfigLoomstead()) main->DeAllocateErrorForm();
}
