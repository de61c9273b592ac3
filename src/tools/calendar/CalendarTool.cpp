#include "src/tools/calendar/CalendarTool.h"

#include <QGridLayout>
#include <QScopedValueRollback>
#include <climits>

#include "platform/rtl/DateTime.h"
#include "src/data/RDataMan.h"
#include "src/data/RNodeRegistry.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgTrace.h"
#include "src/toolkit/FlatDetailFields.h"
#include "src/toolkit/QvaCategories.h"

// The window, its trees, details and commands. The grids, their writes and
// the period checks are in CalendarGrids.cpp.

using namespace calendar;

std::function<double()> TfrmCalendar::Today = [] { return rtl::Date(); };

namespace {
constexpr int UserClass = 56;
}

TfrmCalendar::TfrmCalendar(QObject* owner) : TfrmFlatObjectsMaint(owner, {CalendarClass, fkName, fkDisplayName}) {
  Traced trace(this, "FormCreate");
  setObjectName(QStringLiteral("frmCalendar"));
  SetCaption(QStringLiteral("Calendar Tool"));
  HelpContext = 10002;
  TabSheet1->SetCaption(QStringLiteral("Calendar"));
  TabSheet2->SetCaption(QStringLiteral("Detail"));

  QWidget* p = DetailPanel;
  const TFlatDetailFields fields(p, {.DisplayNameLength = 40}, [](QWidget* parent) { return new TQvEdit(parent); });
  fields.Take(edtName, edtDisplayName, edtDesc, edtObjKey, edtLastMod, edtLastModUser, lblLastMod);
  FDateLabel = lblLastMod;
  edtVersion = Named(new TQvEdit(p), "edtVersion");
  edtVersion->SetReadOnly(true);
  lbxCategories = Named(new TQvListBox(p), "lbxCategories");
  lbxCategories->setMaximumHeight(48);
  btnEditCateg = Named(new TButton(p), "btnEditCateg");
  btnEditCateg->SetCaption(QStringLiteral("Edit categories"));
  BuildGrids();

  auto* grid = new QGridLayout;
  int row = 0;
  auto put = [&](int r, int c, const QString& label, QWidget* w) {
    grid->addWidget(c == 0 ? NewLabel(p, label) : NewLabel(p, label), r, c);
    grid->addWidget(w, r, c + 1);
  };
  // Four rows of one line, the categories beside the last two: the roster and the exceptions below show whole
  // at 1280 x 800.
  put(row, 0, QStringLiteral("Name"), edtName);
  grid->addWidget(NewLabel(p, QStringLiteral("Key")), row, 2);
  auto* keyLine = new QHBoxLayout;
  keyLine->addWidget(edtObjKey, 1);
  keyLine->addWidget(NewLabel(p, QStringLiteral("Version")));
  keyLine->addWidget(edtVersion, 1);
  grid->addLayout(keyLine, row++, 3);
  put(row, 0, QStringLiteral("Display Name"), edtDisplayName);
  grid->addWidget(lblLastMod, row, 2);
  grid->addWidget(edtLastMod, row++, 3);
  put(row, 0, QStringLiteral("Description"), edtDesc);
  grid->addWidget(NewLabel(p, QStringLiteral("Categories")), row, 2, Qt::AlignTop);
  auto* categories = new QHBoxLayout;
  categories->addWidget(lbxCategories, 1);
  categories->addWidget(btnEditCateg, 0, Qt::AlignTop);
  grid->addLayout(categories, row++, 3, 2, 1);
  put(row++, 0, QStringLiteral("Last Modified User"), edtLastModUser);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  auto* filters = new QHBoxLayout;
  filters->addWidget(chkNon);
  filters->addWidget(chkOT);
  filters->addStretch(1);
  auto* box = new QVBoxLayout(p);
  box->addLayout(grid);
  box->addWidget(NewLabel(p, QStringLiteral("Regular Time")));
  box->addWidget(grdRoster, 3);
  box->addWidget(grdRosterTotals);
  box->addLayout(filters);
  box->addWidget(grdExp, 2);

  // ---- Tags: the field each control writes.
  tvCurrent->SetTag(tacfName);
  UseNameEdit(edtName, tacfName);
  edtName->SetTag(tacfName);
  edtDisplayName->SetTag(tacfDisplayName);
  edtDesc->SetTag(tacfDescription);
  lbxCategories->SetTag(tacfCategories);
  FPendingTag = 0;

  // ---- Events
  for (TQvEdit* e : {edtName, edtDisplayName, edtDesc}) {
    e->OnChange = [this](QObject* s) { AllControlOnChange(s); };
    e->OnExit = [this](QObject* s) { ControlExit(s); };
  }
  btnEditCateg->OnClick = [this](QObject*) { EditCategories(lbxCategories, true); };

  // The grids want the room: the trees take a quarter of the width.
  if (auto* split = qobject_cast<QBoxLayout*>(TabSheet1->layout())) {
    split->setStretch(0, 1);
    split->setStretch(1, 3);
  }
  GetDataMan()->ReloadNames(CalendarClass);
  move(100, 150);
  resize(1040, 540);
}

TfrmCalendar::~TfrmCalendar() = default;

void TfrmCalendar::InitialiseTool() { edtDisplayName->setFont(GlobalFont()); }

bool TfrmCalendar::IsReadOnlyCalendar() {
  if (NoCurrentObject()) return true;
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  return FReadOnly || dm->IsObsolete(CalendarClass, key) || !FEditMode || dm->IsSystemObject(CalendarClass, key, true);
}

// ---- Trees

// ---- Details

void TfrmCalendar::ShowDetails() {
  TRDataMan* dm = GetDataMan();
  {
    const QScopedValueRollback displaying(FDisplaying, true);
    grdRoster->HideColumnControl();
    if (NoCurrentObject()) {
      for (TQvEdit* e : {edtName, edtDisplayName, edtDesc, edtObjKey, edtLastMod, edtLastModUser, edtVersion})
        e->SetText(QString());
      lbxCategories->Clear();
    } else {
      const int key = GetObjectKey();
      QString text;
      dm->GetObjStrVal(CalendarClass, key, fkName, text);
      edtName->SetText(text);
      if (FCurrentNode && FToolMode) FCurrentNode->SetText(text);
      dm->GetObjStrVal(CalendarClass, key, fkDisplayName, text);
      edtDisplayName->SetText(text);
      dm->GetObjStrVal(CalendarClass, key, fkDescription, text);
      edtDesc->SetText(text);
      edtObjKey->SetText(QString::number(key));
      ShowLastModified(key, edtLastMod, fkObsoleteDate, fkLastModified);
      const int user = dm->GetObjRefKey(CalendarClass, key, fkLastModUser);
      edtLastModUser->SetText(user >= 1 && user != IntNull ? UserLogin(user) : QString());
      dm->GetObjStrVal(CalendarClass, key, fkVersion, text);
      edtVersion->SetText(text);
      FillCategoryListBox(lbxCategories, CalendarClass, key);
    }
    ShowRoster();
    ShowExceptions();
    UpdateControlStates();
  }
  if (FRefocusError) {
    FRefocusError = false;
    FocusPeriodCell(FGridError);
  }
}

void TfrmCalendar::UpdateControlStates() {
  const bool shown = !NoCurrentObject();
  const bool readOnly = IsReadOnlyCalendar();
  for (QWidget* w : std::initializer_list<QWidget*>{edtName, edtDisplayName, edtDesc, chkNon, chkOT, lbxCategories,
                                                    grdRosterTotals, grdRoster, grdExp, edtObjKey, edtLastMod,
                                                    edtLastModUser, edtVersion})
    w->setEnabled(shown);
  btnEditCateg->SetEnabled(shown && !readOnly);
  for (TQvEdit* e : {edtName, edtDisplayName, edtDesc}) e->SetReadOnly(readOnly);
  chkNon->SetReadOnly(readOnly);
  chkOT->SetReadOnly(readOnly);
  lbxCategories->SetReadOnly(readOnly);
  FCellMode = shown ? 1 : 4;
  FReadOnlyCells = readOnly;
  // The current cells take the new state too (after Lock the first cell takes typing).
  for (TCalendarGrid* g : {grdRoster, grdExp}) g->DoSelectCell(g->Col(), g->Row());
  if (readOnly) {
    grdRoster->HideColumnControl();
    grdExp->HideColumnControl();
  }
}

// ---- Writes

bool TfrmCalendar::SetObjectText(int field, const QString& text, int value) {
  return SetCalendarValue(field, text, 0, 0, value);
}

bool TfrmCalendar::SetCalendarValue(int field, const QString& text, int period, double value, int number) {
  if (NoCurrentObject()) {
    FValidationError = 10;
    return false;
  }
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  bool ok = true;
  switch (field) {
    case tacfName: ok = WriteName(text, edtDisplayName); break;
    case tacfDisplayName: ok = dm->SetObjStrVal(CalendarClass, key, fkDisplayName, text); break;
    case tacfDescription: ok = dm->SetObjStrVal(CalendarClass, key, fkDescription, text); break;
    case tacfRosterTimeStart:
    case tacfExpDateFrom:
    case tacfExpTimeFrom: ok = dm->SetChildDblVal(CalendarClass, key, fkStart, period, value); break;
    case tacfRosterTimeEnd:
    case tacfExpDateTo:
    case tacfExpTimeTo: ok = dm->SetChildDblVal(CalendarClass, key, fkFinish, period, value); break;
    case tacfExpType: ok = dm->SetChildObjVal(CalendarClass, key, fkCategory, period, number, QString()); break;
    case tacfExpDesc: ok = dm->SetChildObjVal(CalendarClass, key, fkPeriodDesc, period, 0, text); break;
    case tacfCategories: ok = dm->SetObjStrVal(CalendarClass, key, fkCategories, text); break;
    default: break;
  }
  if (!ok) FValidationError = WriteErrorKind(10);
  return ok;
}

bool TfrmCalendar::DataChangeControl(QObject* control) {
  Traced trace(this, "DataChangeControl");
  if (NoCurrentObject()) return true;
  const int tag = vcl::TagOf(control);
  bool ok = true;
  switch (tag) {
    case tacfName:
      if (control != edtName) return true;  // tree labels are written when edited
      ok = SetCalendarValue(tacfName, edtName->Text().trimmed(), 0, 0, 0);
      if (ok)
        if (TTreeNode* node = tvCurrent->Selected()) node->SetText(edtName->Text().trimmed());
      break;
    case tacfDisplayName: ok = SetCalendarValue(tag, edtDisplayName->Text(), 0, 0, 0); break;
    case tacfDescription: ok = SetCalendarValue(tag, edtDesc->Text(), 0, 0, 0); break;
    case tacfCategories:
      ok = SetCalendarValue(tag, WrapCategoryDelimiters(treetool::ItemsOf(lbxCategories).join(QLatin1Char(','))), 0, 0,
                            0);
      break;
    case tacfRosterTimeStart:
      ok = WriteRosterCell();
      if (ok) grdRoster->EditWritten();
      break;
    case tacfExpType:
    case tacfExpDesc:
    case tacfExpDateFrom:
    case tacfExpDateTo:
    case tacfExpTimeFrom:
    case tacfExpTimeTo:
      ok = WriteExceptionCell(tag);
      if (ok) grdExp->EditWritten();
      break;
    default: return true;
  }
  if (ok) ApplyDefaultCategory(this, lbxCategories, CalendarClass, GetObjectKey());
  return ok;
}

void TfrmCalendar::ControlExit(QObject* sender) {
  if (FExiting) return;
  const QScopedValueRollback exiting(FExiting, true);
  AllControlOnExit(sender);
}

// ---- Validation

bool TfrmCalendar::ValidateChanges() {
  Traced trace(this, "ValidateChanges");
  QvgTrace()->WriteMsg(QStringLiteral("ValidateChanges"), ContextOf(this));
  if (NoCurrentObject()) return true;
  bool ok = true;
  if (FPendingTag)
    if (QWidget* active = ActiveControl()) ok = DataChangeControl(active);
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  if (ok && dm->IsModified(CalendarClass, key)) {
    FPendingTag = 0;
    const int count = dm->GetObjIntVal(CalendarClass, key, fkPeriodCount);
    if (count <= 0) {
      FValidationError = 3;
      ok = false;
    }
    for (int n = 1; ok && n <= count; ++n) {
      const bool roster = IsRosterCategory(dm->GetObjChildIntVal(CalendarClass, key, fkCategory, n));
      if (dm->IsChildNull(CalendarClass, key, fkStart, n) || dm->IsChildNull(CalendarClass, key, fkFinish, n)) {
        FValidationError = roster ? 4 : 5;
        FGridError = {n, QString(), QString()};
        ok = false;
      } else if (!CheckPeriod(n, dm->GetObjChildDblVal(CalendarClass, key, fkStart, n),
                              dm->GetObjChildDblVal(CalendarClass, key, fkFinish, n))) {
        FGridError.Period = n;
        ok = false;
      }
    }
  }
  if (FValidationError) ShowValidationError();
  return ok;
}

void TfrmCalendar::ShowToolError(int kind) {
  // Moving the focus to the grid leaves the editor: that must not write again.
  const QScopedValueRollback reporting(FExiting, true);
  const TGridError e = FGridError;
  TControl* roster = grdRoster;
  TControl* exceptions = grdExp;
  switch (kind) {
    case 3: ShowPlainAt(QStringLiteral("Error: Time periods must be added for the highlighted calendar."), roster); return;
    case 4: ShowPlainAt(QStringLiteral("Error: The roster period is incomplete."), roster); break;
    case 5: ShowPlainAt(QStringLiteral("Error: The exception period is incomplete."), exceptions); break;
    case 6:
      ShowPlainAt(QStringLiteral("Error. Start time is equal to or after end time in Regular Time (%1).").arg(e.Text1),
                  roster);
      break;
    case 7:
      ShowPlainAt(
          QStringLiteral("Error. Start time is equal to or after end time in Non Working Time/OverTime (%1).").arg(e.Text1),
          exceptions);
      break;
    case 8: ShowPlainAt(QStringLiteral("Error. Periods cannot overlap in Regular Time (%1).").arg(e.Text1), roster); break;
    case 9:
      ShowPlainAt(QStringLiteral("Error. Periods cannot overlap in Non Working Time/OverTime (%1 and %2).")
                      .arg(e.Text1, e.Text2),
                  exceptions);
      break;
    default: return;
  }
  FocusPeriodCell(e);
  // The details shown again after a refused cell keep the cell in error selected.
  FRefocusError = true;
}

// ---- Commands

QString TfrmCalendar::NewObjectName(int key) {
  return UniqueNewName(CalendarClass, key, QStringLiteral("New Calendar %1"));
}

void TfrmCalendar::WriteNewObject(int key, const QString& name) {
  GetDataMan()->SetObjStrVal(CalendarClass, key, fkDescription, QStringLiteral("%1 Description").arg(name));
  if (FToolMode) ApplyDefaultCategory(this, nullptr, CalendarClass, key);
}

QString TfrmCalendar::CopyObjectName(int, int copy, const QString& sourceName) {
  return UniqueCopyName(CalendarClass, copy, sourceName, INT_MAX, false);
}

void TfrmCalendar::SetModalDisplay(int classKey, int& objKey) {
  const bool created = objKey < 1;
  TfrmMaint::SetModalDisplay(classKey, objKey);
  if (created) {
    TRDataMan* dm = GetDataMan();
    const QString name = NewObjectName(objKey);
    dm->SetObjStrVal(CalendarClass, objKey, fkName, name);
    dm->SetObjStrVal(CalendarClass, objKey, fkDisplayName, name);
    WriteNewObject(objKey, name);
    dm->SetFull(CalendarClass, objKey);
    dm->SetModified(CalendarClass, objKey);
  } else {
    LoadCurrentObject();
  }
  FModalObj = objKey;
  FillTypeCombo();
  ShowDetails();
}

void TfrmCalendar::FocusOnError(int classKey, int tabClass, int& objKey, const std::vector<quint8>& options) {
  TfrmFlatObjectsMaint::FocusOnError(classKey, tabClass, objKey, options);
  // A node already selected in the tree of the page now shown raises no
  // change: the calendar in error becomes the current one all the same.
  if (classKey != CalendarClass) return;
  if (TTreeNode* node = FindNode(CalendarClass, objKey); node && node != FCurrentNode) tvCurrentChange(node);
}

int TfrmCalendar::BeginUpdates(int classKey, int objKey) {
  const int r = TfrmFlatObjectsMaint::BeginUpdates(classKey, objKey);
  // A newer server copy was taken: other calendars may have changed as well.
  if (r == 2 && classKey == CalendarClass) {
    GetDataMan()->GetNames(CalendarClass);
    RefreshListView();
  }
  return r;
}

void RegisterCalendarTool() {
  RegisterToolWindow(CalendarClass, [](QObject* owner, int classKey, int tabClass, int& objKey, int mode) {
    return TfrmMaint::Create<TfrmCalendar>(owner, classKey, tabClass, objKey, {static_cast<quint8>(mode)});
  });
}
