#include "runtime/MasterDetailWindow.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/db/Fields.h"
#include "platform/vcl/Controls.h"
#include "src/comm/QvcFactBasedRPCs.h"
#include "src/comp/QvvDBGrid.h"
#include "src/comp/QvvDateTimePicker.h"
#include "src/runtime/QvdCache.h"
#include "src/runtime/QvdFact.h"
#include "src/runtime/QvdFactDataSet.h"

using namespace mdwin;

namespace {

constexpr int RowHeight = 22;

const char* StateName(TDataSetState state) {
  switch (state) {
    case dsInactive: return "Closed";
    case dsBrowse: return "Browse";
    case dsEdit: return "Edit";
    case dsInsert: return "Insert";
    default: return "Other";
  }
}

// A column of a fact's field, named as the dataset names it.
void AddColumn(TQvvDBGrid* grid, TQvdCache* cache, int factKey, const QString& title, int width) {
  const TQvdFactDef* def = cache->GetFactDef(factKey);
  TColumn* column = grid->AddColumn(def ? def->GetFieldName() : QString::number(factKey));
  column->Title = title;
  grid->setColumnWidth(grid->ColumnIndex(column), width);
}

}  // namespace

TMasterDetailWindow::TMasterDetailWindow(TQvdCache* cache) : FCache(cache) {
  setWindowTitle(QStringLiteral("Orders and their lines"));
  FMaster = std::make_unique<TQvdFactDataSet>();
  FMaster->Name = QStringLiteral("Orders");
  FMaster->Cache = cache;
  FMaster->ClassKey = Order;
  FMaster->EditOptions = qvdopt::EditStamped;
  FMaster->AddRetrFactKey(OrderName, true);
  FMaster->AddRetrFactKey(OrderNote, true);
  FMasterSource.SetDataSet(FMaster.get());

  FDetail = std::make_unique<TQvdFactDataSet>();
  FDetail->Name = QStringLiteral("Lines");
  FDetail->Cache = cache;
  FDetail->ClassKey = Line;
  FDetail->MasterFactKey = OrderLines;
  FDetail->Options = qvdopt::MasterFromDataSet;
  FDetail->EditOptions = qvdopt::EditStamped;
  FDetail->AddRetrFactKey(LineName, true);
  FDetail->AddRetrFactKey(LineQuantity, true);
  FDetail->RetrievalBatchSize = 32;  // an order's lines in one request, not one request a row
  FDetail->SetMasterSource(&FMasterSource);
  FDetailSource.SetDataSet(FDetail.get());

  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Orders"), this));
  top->addSpacing(24);
  top->addWidget(new QLabel(QStringLiteral("Effective date"), this));
  FDateEdit = new TQvvDateTimePicker(this);
  FDateEdit->setObjectName(QStringLiteral("EffectiveDate"));
  FDateEdit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  connect(FDateEdit, &QDateTimeEdit::editingFinished, this,
          [this] { DateEdited(); });
  top->addWidget(FDateEdit);
  top->addStretch();
  FAutoCommit = new QCheckBox(QStringLiteral("Commit on post"), this);
  FAutoCommit->setFocusPolicy(Qt::NoFocus);
  connect(FAutoCommit, &QCheckBox::toggled, this, [this](bool on) { SetAutoCommit(on); });
  top->addWidget(FAutoCommit);
  layout->addLayout(top);
  FMasterGrid = new TQvvDBGrid(this);
  layout->addWidget(FMasterGrid, 2);
  layout->addWidget(new QLabel(QStringLiteral("Lines of the order"), this));
  FDetailGrid = new TQvvDBGrid(this);
  layout->addWidget(FDetailGrid, 5);
  FStateLabel = new QLabel(this);
  FStateLabel->setObjectName(QStringLiteral("TransactionState"));
  layout->addWidget(FStateLabel);

  for (TQvvDBGrid* grid : {FMasterGrid, FDetailGrid}) {
    grid->verticalHeader()->setDefaultSectionSize(RowHeight);
    grid->installEventFilter(this);
    connect(grid->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this, grid](QWidget*, QAbstractItemDelegate::EndEditHint hint) { EditorClosed(grid, hint); });
  }
  FMasterGrid->SetDataSource(&FMasterSource);
  FDetailGrid->SetDataSource(&FDetailSource);
  AddColumn(FMasterGrid, cache, OrderName, QStringLiteral("Order"), 240);
  AddColumn(FMasterGrid, cache, OrderNote, QStringLiteral("Note"), 400);
  AddColumn(FDetailGrid, cache, LineName, QStringLiteral("Line"), 240);
  AddColumn(FDetailGrid, cache, LineQuantity, QStringLiteral("Quantity"), 120);
  // The order is the root of its lines' transaction, and the terminate that
  // ends it names the order: a line's change holds its order first, and the
  // order's edit ends with the line's.
  // A line's edit holds the order itself, in the line's one lock.
  FDetail->BeforeInsert = [this](TDataSet*) { HoldOrder(); };
  FDetail->BeforeDelete = [this](TDataSet*) { HoldOrder(); };
  FDetail->AfterPost = [this](TDataSet*) {
    if (FMaster->State() == dsEdit && !FMaster->TransactionOpen) KeepingLines([this] { FMaster->Post(); });
  };
  FDetail->AfterCancel = [this](TDataSet*) {
    if (FMaster->State() == dsEdit && !FMaster->TransactionOpen) KeepingLines([this] { FMaster->Cancel(); });
  };
  FMasterSource.OnStateChange = [this](TDataSource*) { ShowState(); };
  FDetailSource.OnStateChange = [this](TDataSource*) { ShowState(); };
  FAutoCommit->setChecked(true);
  ShowState();
}

TMasterDetailWindow::~TMasterDetailWindow() {
  FDateEdit->disconnect(this);  // its focus leaves as the window goes
  // The grids stop hearing the sources before the datasets go.
  FMasterSource.OnStateChange = nullptr;
  FDetailSource.OnStateChange = nullptr;
  delete FDetailGrid;
  delete FMasterGrid;
  FDetail.reset();
  FMaster.reset();
}

void TMasterDetailWindow::Open(const QList<int>& orders) {
  FMaster->Open();
  FDetail->Open();
  const TDateTime date = FMaster->GetEffDate();
  for (int key : orders) FMaster->AddInstance(key, date);
  FMaster->First();
  ShowDate();
  ShowState();
}

void TMasterDetailWindow::SetEffectiveDate(TDateTime date) {
  try {
    if (date != FMaster->GetEffDate()) {
      KeepingLines([&] { FMaster->SetEffDate(date); });
      FDetail->Repopulate();
    }
  } catch (...) {
    vcl::HandleException(std::current_exception());
  }
  ShowDate();
  ShowState();
}

// The field shows the day of the orders' date; it keeps the time of day the
// server gave, so that leaving the field unchanged changes nothing.
void TMasterDetailWindow::ShowDate() {
  const QSignalBlocker quiet(FDateEdit);
  FDateEdit->setDateTime(rtl::ToQDateTime(FMaster->GetEffDate()));
}

void TMasterDetailWindow::DateEdited() {
  if (FDateEdit->date() == rtl::ToQDateTime(FMaster->GetEffDate()).date()) return;
  SetEffectiveDate(rtl::FromQDate(FDateEdit->date()));
}

bool TMasterDetailWindow::RunSearch() {
  bool found = false;
  try {
    TQvcRPC_AdminFixedSearch search(FCache->QvConnection, SearchKey);
    search.EffDate = FDetail->GetEffDate();
    search.Call();
    if (search.Succeeded()) {
      std::vector<int> facts;
      for (const auto& [key, marker] : *FDetail->RetrievalFacts()) facts.push_back(key);
      // The rows of an earlier run go; the dataset appends every row, and a
      // line the order lists already is shown once.
      for (int i = FDetail->RecordCount() - 1; i >= 0; --i)
        if (FDetail->Instance(i)->SearchHit) FDetail->RemoveInstance(i);
      found = FDetail->GetSearchResults(search.Handle, facts, true, false);
      for (int i = FDetail->RecordCount() - 1; i >= 0; --i)
        if (FDetail->IndexOfInstance(FDetail->Instance(i)->InstanceKey) < i) FDetail->RemoveInstance(i);
      // The rows are marked; the next order's lines are no hits.
      FDetail->SearchResultKeys.clear();
      FDetail->First();
    }
  } catch (...) {
    vcl::HandleException(std::current_exception());
  }
  ShowState();
  return found;
}

void TMasterDetailWindow::HoldOrder() {
  if (FMaster->State() == dsBrowse && FMaster->GetActiveRecordKey() > 0) KeepingLines([this] { FMaster->Edit(); });
}

// The order's own state changes tell its details the record changed; the
// lines stay as they are (and the cell being written with them).
void TMasterDetailWindow::KeepingLines(const std::function<void()>& change) {
  const unsigned options = FDetail->Options;
  FDetail->Options |= qvdopt::NoPopulate;
  struct Restore {
    TQvdFactDataSet* Data;
    unsigned Options;
    ~Restore() { Data->Options = Options; }
  } restore{FDetail.get(), options};
  change();
}

void TMasterDetailWindow::SetAutoCommit(bool on) {
  FMaster->AutoCommit = on;
  FDetail->AutoCommit = on;
  if (FAutoCommit->isChecked() != on) FAutoCommit->setChecked(on);
  ShowState();
}

TQvdFactDataSet* TMasterDetailWindow::DataOf(const TQvvDBGrid* grid) const {
  return grid == FMasterGrid ? FMaster.get() : grid == FDetailGrid ? FDetail.get() : nullptr;
}

QString TMasterDetailWindow::StateText() const {
  const TQvvDBGrid* focused = FDetailGrid->hasFocus() || FDetailGrid->isAncestorOf(focusWidget()) ? FDetailGrid
                                                                                                  : FMasterGrid;
  const TQvdFactDataSet* data = DataOf(focused);
  const TQvdFactDataSet* root = FMaster.get();  // the root of the tree's transaction
  QString text = QStringLiteral("%1: %2").arg(data->Name, QString::fromLatin1(StateName(data->State())));
  if (!root->TransactionOpen) return text + QStringLiteral(" | no transaction");
  const size_t held = root->LockedObjects.size();
  return text + QStringLiteral(" | transaction open, %1 object%2 held").arg(held).arg(held == 1 ? "" : "s");
}

void TMasterDetailWindow::ShowState() {
  if (FStateLabel) FStateLabel->setText(StateText());
}

bool TMasterDetailWindow::eventFilter(QObject* watched, QEvent* event) {
  auto* grid = dynamic_cast<TQvvDBGrid*>(watched);
  if (grid && DataOf(grid)) {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      const bool done = GridKey(grid, key->key(), key->modifiers());
      ShowState();
      if (done) return true;
    } else if (event->type() == QEvent::FocusIn) {
      ShowState();
    }
  }
  return TForm::eventFilter(watched, event);
}

bool TMasterDetailWindow::GridKey(TQvvDBGrid* grid, int key, Qt::KeyboardModifiers modifiers) {
  TQvdFactDataSet* data = DataOf(grid);
  const bool editing = data->State() == dsEdit || data->State() == dsInsert;
  const bool ctrl = modifiers & Qt::ControlModifier;
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // With the cell's editor open, Return reaches the grid before the
      // editor's text reaches the field: the post waits for the editor to close.
      if (ctrl || !editing || grid->EditorMode()) return false;  // Ctrl+Return is the cell's "..." button
      Post(data);
      return true;
    case Qt::Key_Escape:
      // Never on to the form: Esc is the record's, not the window's.
      if (editing) Cancel(data);
      return true;
    case Qt::Key_S:
      if (!ctrl) return false;
      Commit();
      return true;
    case Qt::Key_F:
      if (!ctrl || grid != FDetailGrid || editing) return false;
      RunSearch();
      return true;
    case Qt::Key_Insert:
      if (modifiers != Qt::NoModifier) return true;
      Insert(data);
      return true;
    case Qt::Key_Delete:
      if (!ctrl) return false;  // Delete alone is the cell's
      Delete(data);
      return true;
    default: return false;
  }
}

void TMasterDetailWindow::EditorClosed(TQvvDBGrid* grid, QAbstractItemDelegate::EndEditHint hint) {
  TQvdFactDataSet* data = DataOf(grid);
  const bool editing = data->State() == dsEdit || data->State() == dsInsert;
  if (editing && hint == QAbstractItemDelegate::SubmitModelCache) Post(data);
  if (editing && hint == QAbstractItemDelegate::RevertModelCache) Cancel(data);
  ShowState();
}

// A new record in the grid's dataset, made on the server at once: appended
// at the end, else before the current record.
void TMasterDetailWindow::Insert(TQvdFactDataSet* data) {
  try {
    if (data->State() == dsEdit || data->State() == dsInsert) data->Post();
    data->Insert();
  } catch (...) {
    vcl::HandleException(std::current_exception());
  }
  ShowState();
}

// The current record's object removed on the server; with commit on post the
// removal is committed at once, else it waits for Ctrl+S.
void TMasterDetailWindow::Delete(TQvdFactDataSet* data) {
  if (data->RecordCount() == 0) return;
  try {
    if (data == FDetail.get()) {
      if (FDetail->AutoCommit) FDetail->Options |= qvdopt::CommitAfterDelete;
      else FDetail->Options &= ~qvdopt::CommitAfterDelete;
    }
    data->Delete();
    // A committed removal leaves nothing in edit.
    if (data == FDetail.get() && !FMaster->TransactionOpen && FMaster->State() == dsEdit)
      KeepingLines([this] { FMaster->Cancel(); });
  } catch (...) {
    vcl::HandleException(std::current_exception());
  }
  ShowState();
}

void TMasterDetailWindow::Post(TQvdFactDataSet* data) {
  try {
    data->Post();
  } catch (...) {
    vcl::HandleException(std::current_exception());
  }
  ShowState();
}

void TMasterDetailWindow::Cancel(TQvdFactDataSet* data) {
  try {
    data->Cancel();
  } catch (...) {
    vcl::HandleException(std::current_exception());
  }
  ShowState();
}

// What was posted in the open transaction becomes the server's; a record
// still in edit is posted first.
void TMasterDetailWindow::Commit() {
  try {
    for (TQvdFactDataSet* data : {FDetail.get(), FMaster.get()})
      if (data->State() == dsEdit || data->State() == dsInsert) data->Post();
    if (!FMaster->TransactionOpen) return ShowState();  // nothing to end
    FMaster->Commit();
    FMaster->ReleaseLockedObjects();
  } catch (...) {
    vcl::HandleException(std::current_exception());
  }
  ShowState();
}
