#include <QApplication>
#include <QScopedValueRollback>
#include <cmath>

#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RAdminObject.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgPeriod.h"
#include "src/tools/escalation/EscalationTool.h"

// The grid "Escalation Policy Members": one row per record of the current
// policy, each cell edited through the list or edit the grid lays over it.

using namespace esc;

namespace {
constexpr int NoToolRight = 41769, NothingToPick = 41770, ToolNameParam = 89, ObjectKindParam = 57;
constexpr int NotifySendToFact = 566;
const QString ChooseNotificationCellText =
    QStringLiteral("Choose a cell of a notification column in the members grid first.");

int ItemKey(TQvComboBox* combo) {
  const int i = combo->ItemIndex();
  return i < 0 ? TfrmEscalation::NoItem : static_cast<int>(combo->Items().Objects(i));
}
}  // namespace

void TfrmEscalation::BuildGrid() {
  QWidget* p = DetailPanel;
  grdEscalations = Named(new TDunmoreStringGrid(p), "grdEscalations");
  grdEscalations->SetColCount(7);
  grdEscalations->SetFixedCols(0);
  grdEscalations->SetRowCount(2);
  grdEscalations->SetFixedRows(1);
  const struct {
    const char* Heading;
    int Width;
  } columns[] = {{"Timing", 78},
                 {"Period", 78},
                 {"Priority", 80},
                 {"Reassignment", 100},
                 {"Assigned To Notification", 100},
                 {"Assigned By Notification", 100},
                 {"Manager Notification", 100}};
  for (int c = 0; c < 7; ++c) {
    grdEscalations->SetCells(c, 0, QString::fromLatin1(columns[c].Heading));
    grdEscalations->SetColWidths(c, columns[c].Width);
  }
  grdEscalations->SetRowHeights(0, grdEscalations->DefaultRowHeight() * 7 / 5);
  grdEscalations->setMinimumHeight(140);
  auto list = [&](const char* name, int tag) {
    auto* c = Named(new TQvComboBox(p), name);
    c->SetStyle(csDropDownList);
    c->SetSorted(true);
    c->SetDropDownCount(12);
    c->SetTag(tag);
    return c;
  };
  cmbEscTiming = list("cmbEscTiming", tgTiming);
  cmbEscTiming->SetSorted(false);
  edtEscPeriod = Named(new TQvEdit(p), "edtEscPeriod");
  edtEscPeriod->SetTag(tgPeriod);
  cmbEscPriority = list("cmbEscPriority", tgPriority);
  cmbEscReAssign = list("cmbEscReAssign", tgReassign);
  cmbEscNotTo = list("cmbEscNotTo", tgNotifyTo);
  cmbEscNotBy = list("cmbEscNotBy", tgNotifyBy);
  cmbEscNotMan = list("cmbEscNotMan", tgNotifyManager);
  const std::pair<QWidget*, int> editors[] = {{cmbEscTiming, colTiming},     {edtEscPeriod, colPeriod},
                                              {cmbEscPriority, colPriority}, {cmbEscReAssign, colReassign},
                                              {cmbEscNotTo, colNotifyTo},    {cmbEscNotBy, colNotifyBy},
                                              {cmbEscNotMan, colNotifyManager}};
  for (auto [control, column] : editors) {
    TSGColumn* c = grdEscalations->ColumnControls()->Add();
    c->SetColumn(column);
    c->SetControl(control);
    if (control == edtEscPeriod) c->PropertyName = QStringLiteral("text");
  }
  grdEscalations->Loaded();
  grdEscalations->SetResGridOptions({goAllowNewRows, goAllowMoveRows});
  for (TQvComboBox* c : {cmbEscTiming, cmbEscPriority, cmbEscReAssign, cmbEscNotTo, cmbEscNotBy, cmbEscNotMan}) {
    c->OnChange = [this](QObject* s) { EditBegins(s, true); };
    c->OnEnter = [this](QObject*) { UpdateOpButtons(); };
  }
  cmbEscTiming->OnDropDown = [this](QObject*) { cmbEscTimingDropDown(); };
  // The grid lays the edit over a cell by setting its text: that is no change of the user's.
  edtEscPeriod->OnChange = [this](QObject* s) {
    if (edtEscPeriod->Text() != grdEscalations->Cells(colPeriod, grdEscalations->Row())) EditBegins(s, false);
  };
  edtEscPeriod->OnExit = [this](QObject*) { PeriodExit(); };
  // Return writes the period; a refused one stays in the editor for mending.
  grdEscalations->OnWriteControl = [this](QWidget* control) {
    return control != edtEscPeriod || FPendingTag != tgPeriod || WritePeriod();
  };
  grdEscalations->OnCancelControl = [this](QWidget* control) {
    if (auto* c = dynamic_cast<TControl*>(control); c && FPendingTag == c->Tag()) FPendingTag = 0;
  };
  grdEscalations->OnSelectCell = [this](QObject*, int col, int row, TCellOptions& options) {
    grdEscalationsSelectCell(col, row, options);
  };
  // The window writes the cells itself; the grid never copies a control's value into one.
  grdEscalations->OnExitCell = [this](int, int, const QString&, const QString&, bool& allow) {
    allow = false;
    UpdateOpButtons();
  };
  grdEscalations->OnExit = [this](QObject*) { UpdateOpButtons(); };
}

int TfrmEscalation::RowKey(int row) const {
  if (row < 1 || row >= grdEscalations->RowCount()) return 0;
  return static_cast<int>(grdEscalations->Objects(colTiming, row));
}

TQvComboBox* TfrmEscalation::ColumnList(int col) const {
  switch (col) {
    case colTiming: return cmbEscTiming;
    case colPriority: return cmbEscPriority;
    case colReassign: return cmbEscReAssign;
    case colNotifyTo: return cmbEscNotTo;
    case colNotifyBy: return cmbEscNotBy;
    case colNotifyManager: return cmbEscNotMan;
    default: return nullptr;
  }
}

int TfrmEscalation::ColumnFact(int col) const {
  switch (col) {
    case colPriority: return PriorityFact;
    case colReassign: return WorkGroupFact;
    case colNotifyTo: return NotifyToFact;
    case colNotifyBy: return NotifyByFact;
    case colNotifyManager: return NotifyManagerFact;
    default: return 0;
  }
}

bool TfrmEscalation::IsGridControlActive() {
  QWidget* focus = QApplication::focusWidget();
  if (!focus) return false;
  for (QWidget* w : std::initializer_list<QWidget*>{grdEscalations, cmbEscTiming, edtEscPeriod, cmbEscPriority,
                                                    cmbEscReAssign, cmbEscNotTo, cmbEscNotBy, cmbEscNotMan})
    if (w == focus || w->isAncestorOf(focus)) return true;
  return false;
}

void TfrmEscalation::EditCell() {
  TDunmoreStringGrid* g = grdEscalations;
  if (g->ReadOnly() || !CurrentPolicy() || g->Row() < 1) return;
  QWidget* control = g->Col() == colPeriod ? static_cast<QWidget*>(edtEscPeriod) : ColumnList(g->Col());
  if (!control) return;
  if (!control->isVisible()) g->ShowColumnControl(g->Col());
  if (control->isVisible() && control->isEnabled()) control->setFocus(Qt::ShortcutFocusReason);
}

// ---- Lists

void TfrmEscalation::FillLookups() {
  TRDataMan* dm = GetDataMan();
  const QScopedValueRollback displaying(FDisplaying, true);
  auto fill = [&](TQvComboBox* c, int classKey, bool notifications) {
    const int chosen = ItemKey(c);
    c->Items().Clear();
    c->Items().AddObject(QString(), NoItem);
    if (notifications) c->Items().AddObject(QStringLiteral(" <new>"), 0);
    dm->GetAllFull(classKey);
    int key = 0;
    dm->ObjIterInit(classKey, key);
    while (dm->ObjIterNext(classKey, key)) {
      if (key <= 0 || dm->IsObsolete(classKey, key)) continue;
      if (notifications && dm->GetObjIntVal(classKey, key, NotifySendToFact) != 0) continue;
      c->Items().AddObject(NameOf(classKey, key), key);
    }
    c->SetItemIndex(chosen == NoItem ? -1 : c->Items().IndexOfObject(chosen));
  };
  fill(cmbEscReAssign, WorkGroupClass, false);
  fill(cmbEscPriority, PriorityClass, false);
  for (TQvComboBox* c : {cmbEscNotTo, cmbEscNotBy, cmbEscNotMan}) fill(c, NotifyClass, true);
}

void TfrmEscalation::cmbEscTimingDropDown() {
  const QScopedValueRollback displaying(FDisplaying, true);
  const QString shown = cmbEscTiming->Text();
  cmbEscTiming->Items().Clear();
  cmbEscTiming->Items().Add(BeforeDue);
  cmbEscTiming->Items().Add(AfterDue);
  if (TREscalationModel::IsRepeatFree(CurrentPolicy(), 0)) cmbEscTiming->Items().Add(RepeatTiming);
  cmbEscTiming->SetItemIndex(cmbEscTiming->Items().IndexOf(shown));
}

// ---- Rows

void TfrmEscalation::ShowPolicyGrid() {
  TDunmoreStringGrid* g = grdEscalations;
  TRDataMan* dm = GetDataMan();
  g->HideColumnControl();
  for (int r = 1; r < g->RowCount(); ++r)
    for (int c = 0; c < 7; ++c) {
      g->SetCells(c, r, QString());
      g->SetObjects(c, r, 0);
    }
  TRPolicyGroup* policy = CurrentPolicy();
  const int count = policy ? policy->Count() : 0;
  g->SetRowCount(std::max(2, count + 1));
  {
    const QScopedValueRollback displaying(FDisplaying, true);
    cmbEscTiming->Items().Clear();
    for (const QString& t : {BeforeDue, AfterDue, RepeatTiming}) cmbEscTiming->Items().Add(t);
  }
  for (int i = 0; i < count; ++i) {
    TRPolicy* m = policy->Members[i];
    const int row = i + 1, key = m->Key;
    g->SetObjects(colTiming, row, key);
    m->Timing = TREscalationModel::TimingOf(key);
    g->SetCells(colTiming, row, m->Timing);
    const QString period = FormatPeriod(std::fabs(dm->GetObjDblVal(EscalationClass, key, PeriodFact)));
    g->SetCells(colPeriod, row, period == QStringLiteral("0d") ? QString() : period);
    g->SetCells(colPriority, row, NameOf(PriorityClass, dm->GetObjRefKey(EscalationClass, key, PriorityFact)));
    g->SetCells(colReassign, row, NameOf(WorkGroupClass, dm->GetObjRefKey(EscalationClass, key, WorkGroupFact)));
    for (int col : {colNotifyTo, colNotifyBy, colNotifyManager})
      g->SetCells(col, row, NameOf(NotifyClass, dm->GetObjRefKey(EscalationClass, key, ColumnFact(col))));
  }
  btnRemoveesc->SetEnabled(policy && policy->Count() > 1 && FEditMode);
}

void TfrmEscalation::ReorderRows() {
  TDunmoreStringGrid* g = grdEscalations;
  TRPolicyGroup* policy = CurrentPolicy();
  if (!policy) return;
  // The position a row's record has in the chain; rows of no member go last.
  auto place = [&](int row) {
    const int at = policy->IndexOfKey(RowKey(row));
    return at < 0 ? INT_MAX : at;
  };
  // Each row is moved at most once, to its place: the reordering always ends.
  for (int target = 1; target < g->RowCount(); ++target) {
    int best = target;
    for (int r = target + 1; r < g->RowCount(); ++r)
      if (place(r) < place(best)) best = r;
    if (best != target) g->MoveRow(best, target);
  }
  for (int r = 1; r < g->RowCount(); ++r)
    if (const int key = RowKey(r); key > 0) {
      const QString timing = TREscalationModel::TimingOf(key);
      if (TRPolicy* record = FModel.Records().FindByKey(key)) record->Timing = timing;
      g->SetCells(colTiming, r, timing);
    }
  g->viewport()->update();
}

int TfrmEscalation::RowRecordKey() {
  TRPolicyGroup* policy = CurrentPolicy();
  if (!policy || grdEscalations->Row() < 1) return 0;
  // A row the grid appended below the members becomes one the first time it
  // is needed; the last member, which will name it next, is locked with the
  // rest. A lock that brought a newer copy redrew the grid: asked again.
  auto appended = [this] {
    const TRPolicyGroup* p = CurrentPolicy();
    return p && RowKey(grdEscalations->Row()) == 0 && grdEscalations->RowCount() - 1 > p->Count();
  };
  if (FEditMode && appended() && StartUpdate(EscalationClass, policy->HeadKey()) && appended() &&
      StartUpdate(EscalationClass, NewObjectKey))
    AddRowRecord();
  return RowKey(grdEscalations->Row());
}

void TfrmEscalation::AddRowRecord() {
  TRPolicyGroup* policy = CurrentPolicy();
  if (!policy) return;
  TRDataMan* dm = GetDataMan();
  const QList<int> members = PolicyKeys(policy->HeadKey());
  const int key = CreateNewObject(EscalationClass);
  if (key <= 0 || dm->ObjNotFound(EscalationClass, key)) return;
  RecordMade(key, members);
  const QString description = policy->Description();
  dm->SetObjVal(EscalationClass, key, HeadFact, 0, QString());
  dm->SetFull(EscalationClass, key);
  dm->SetModified(EscalationClass, key);
  FModel.AppendMember(policy, key);
  bool followed = false;
  policy->SetPolicyName(policy->StoredPolicyName(), followed);
  if (!description.isEmpty()) dm->SetObjVal(EscalationClass, key, DescriptionFact, 0, description);
  grdEscalations->SetObjects(colTiming, grdEscalations->Row(), key);
  btnRemoveesc->SetEnabled(true);
}

void TfrmEscalation::AddRow() {
  TDunmoreStringGrid* g = grdEscalations;
  if (!CurrentPolicy()) return;
  // A row the grid appended and that holds no member yet is the one to use.
  int row = g->RowCount() - 1;
  if (RowKey(row) != 0) {
    g->SetRowCount(g->RowCount() + 1);
    row = g->RowCount() - 1;
    for (int c = 0; c < 7; ++c) {
      g->SetCells(c, row, QString());
      g->SetObjects(c, row, 0);
    }
  }
  g->FocusCell(colTiming, row);
  FLastRow = row;
  AddRowRecord();
  SetControlStates();
  UpdateOpButtons();
}

void TfrmEscalation::RemoveRowRecord() {
  TRPolicyGroup* policy = CurrentPolicy();
  TDunmoreStringGrid* g = grdEscalations;
  const int row = g->Row();
  const int key = RowKey(row);
  if (!policy || !FEditMode || key <= 0 || policy->Count() <= 1 || !policy->Contains(key)) return;
  if (!StartUpdate(EscalationClass, GetObjectKey())) {
    ShowDetails();
    return;
  }
  // The policy is held here: once its head is gone, the node's key finds it no more.
  FModel.RemoveMember(policy, key);
  FollowHead(policy);
  g->HideColumnControl();
  g->DeleteRow(row);
  FLastRow = 0;
  ReorderRows();
  btnRemoveesc->SetEnabled(policy->Count() > 1);
  SetControlStates();
  UpdateOpButtons();
}

void TfrmEscalation::grdEscalationsSelectCell(int col, int row, TCellOptions& options) {
  if (grdEscalations->ReadOnly() || !CurrentPolicy()) {
    options >> coShowCtrl;
  } else {
    options << coShowCtrl;
    const bool notifies = !grdEscalations->Cells(colNotifyTo, row).isEmpty() ||
                          !grdEscalations->Cells(colNotifyManager, row).isEmpty();
    if (col == colReassign && notifies) {
      treetool::ShowPlain(
          QStringLiteral("Error: Cannot select Reassignment when the Assigned To Notification or Manager Notification "
                         "fields contain a value"));
      options >> coShowCtrl;
      options << coReadOnly;
    } else if ((col == colNotifyTo || col == colNotifyManager) && !grdEscalations->Cells(colReassign, row).isEmpty()) {
      options >> coShowCtrl;
      options << coReadOnly;
    }
  }
  if (row != FLastRow) {
    if (FLastRow != 0 && !FDisplaying) ReorderRows();
    FLastRow = row;
  }
}

// ---- Writes of a row

bool TfrmEscalation::WriteRowValue(int tag, QObject* control) {
  TRPolicyGroup* policy = CurrentPolicy();
  TDunmoreStringGrid* g = grdEscalations;
  const int row = g->Row();
  const int key = RowRecordKey();
  if (!policy || key <= 0) return true;
  TRPolicy* record = FModel.Records().FindByKey(key);
  TRDataMan* dm = GetDataMan();
  switch (tag) {
    case tgTiming: {
      const QString timing = cmbEscTiming->Text().trimmed();
      g->SetCells(colTiming, row, timing);
      if (!FModel.ApplyTiming(policy, record, timing)) {
        // The second "Repeat" was refused and said so: the row shows the record's timing again.
        const QScopedValueRollback displaying(FDisplaying, true);
        g->SetCells(colTiming, row, TREscalationModel::TimingOf(key));
        cmbEscTiming->SetItemIndex(cmbEscTiming->Items().IndexOf(TREscalationModel::TimingOf(key)));
        FPendingTag = 0;
        return true;
      }
      NormaliseChain();
      FPendingTag = 0;
      return true;
    }
    case tgPeriod: {
      const QString text = edtEscPeriod->Text().trimmed();
      if (!IsValidPeriod(text)) {
        treetool::ShowPlain(gridctl::InvalidPeriodText());
        return false;
      }
      if (!dm->SetObjVal(EscalationClass, key, PeriodFact, 0, text)) {
        FValidationError = ErrData;
        return false;
      }
      double days = 0;
      if (!TryParsePeriod(text, days)) treetool::ShowPlain(gridctl::InvalidPeriodText());
      g->SetCells(colPeriod, row, FormatPeriod(std::fabs(days)).trimmed());
      FModel.ApplyTiming(policy, record, g->Cells(colTiming, row));
      NormaliseChain();
      return true;
    }
    default: {
      const int col = tag == tgPriority ? colPriority
                      : tag == tgReassign ? colReassign
                      : tag == tgNotifyTo ? colNotifyTo
                      : tag == tgNotifyBy ? colNotifyBy
                                          : colNotifyManager;
      auto* list = static_cast<TQvComboBox*>(control);
      if (list->ItemIndex() < 0) return true;
      const int chosen = ItemKey(list);
      const bool done = chosen < 0 ? dm->SetNull(EscalationClass, key, ColumnFact(col), true)
                                   : dm->SetObjVal(EscalationClass, key, ColumnFact(col), chosen, QString());
      if (!done) {
        FValidationError = ErrData;
        return false;
      }
      g->SetCells(col, row, chosen < 0 ? QString() : list->Text().trimmed());
      return true;
    }
  }
}

// ---- The period cell's editor

void TfrmEscalation::PeriodExit() {
  if (FPendingTag == tgPeriod && !WritePeriod()) {
    // Said why already; the cell's value comes back and the user goes where he went.
    RestorePeriodText();
    FPendingTag = 0;
  }
  UpdateOpButtons();
}

bool TfrmEscalation::WritePeriod() {
  const bool written = DataChangeControl(edtEscPeriod);
  if (!written && FValidationError) ShowValidationError();
  if (written) FPendingTag = 0;
  UpdateOpButtons();
  return written;
}

void TfrmEscalation::RestorePeriodText() {
  const QScopedValueRollback displaying(FDisplaying, true);
  edtEscPeriod->SetText(grdEscalations->Cells(colPeriod, grdEscalations->Row()));
}

// ---- Notification Zoom

void TfrmEscalation::btnEscNotZoomClick() {
  Traced trace(this, "btnEscNotZoomClick");
  if (toolhost::ToolAccessRight(NotifyClass) != 2) {
    qvMessageDlg(NoToolRight, mtError, {mbOK}, nullptr, false, {ToolNameParam},
                 {QStringLiteral("CX Notification Tool")});
    return;
  }
  const int col = grdEscalations->Col();
  if (!IsGridControlActive() || col < colNotifyTo || col > colNotifyManager) {
    treetool::ShowPlain(ChooseNotificationCellText);
    return;
  }
  TRPolicyGroup* policy = CurrentPolicy();
  if (!policy) return;
  const int key = RowRecordKey();
  if (key <= 0) return;
  TRDataMan* dm = GetDataMan();
  const int fact = ColumnFact(col);
  int ref = dm->GetObjRefKey(EscalationClass, key, fact);
  if (ref <= 0 || ref == IntNull) ref = 0;
  TQvComboBox* list = ColumnList(col);
  if (ref == 0 && list->Items().Count() == 0) {
    qvMessageDlg(NothingToPick, mtError, {mbOK}, nullptr, false, {ObjectKindParam}, {QStringLiteral("notification")});
    return;
  }
  IRMainWindowServices* host = ToolHost();
  if (!host) return;
  const int row = grdEscalations->Row();
  const int chosen = host->CreateConfigToolExt2(NotifyClass, ref, 0, {});
  if (chosen <= 0) return;
  const QString name = NameOf(NotifyClass, chosen);
  if (name == grdEscalations->Cells(col, row)) return;
  if (!StartUpdate(EscalationClass, GetObjectKey())) {
    ShowDetails();
    return;
  }
  if (!dm->SetObjVal(EscalationClass, key, fact, chosen, QString())) return;
  grdEscalations->SetCells(col, row, name);
  FillLookups();
  QWidget* focus = QApplication::focusWidget();
  for (TQvComboBox* c : {cmbEscNotTo, cmbEscNotBy, cmbEscNotMan})
    if (c == focus) {
      const QScopedValueRollback displaying(FDisplaying, true);
      c->SetItemIndex(c->Items().IndexOfObject(chosen));
    }
  UpdateOpButtons();
}
