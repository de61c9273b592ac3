#include "src/tools/classdata/RemoteFrames.h"

#include <QGridLayout>
#include <QMouseEvent>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "src/comm/QvcFactBasedRPCs.h"
#include "src/comm/QvcObjectDataRPCs.h"
#include "src/data/FactKeys.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/toolkit/RemotePickers.h"

using namespace factkeys;

namespace {

// Class definition values of the remote table settings.
enum : int {
  cvPrimaryKeyCol = 10004, cvSecurityGroup = 10003, cvLastUpdateFact = 10009, cvObsoleteFact = 10010,
  cvSecGroupFact = 10011, cvAssocA = 10012, cvAssocB = 10013, cvUsage = 10017, cvDefaultSearch = 10023,
  cvTable = 10032, cvRemoteTable = 10033, cvObjKeyColumn = 10034, cvClassIdColumn = 10035, cvClassId = 10036,
  cvEntityName = 10037, cvExpiry = 10041, cvKeyless = 10049, cvLastModUserFact = 10050, cvLastModifiedFact = 10051,
  cvCategoriesFact = 10052, cvVersionFact = 10053, cvAllocationFunction = 10060
};
constexpr int MultipleClassesTag = 19001;
constexpr int RemoteMasterBit = 4096;
constexpr int FunctionClass = 164, FunctionsByNameSearch = 18, SearchTextParam = 4;
constexpr int ReadOnlyState = 1;

const QString WrongTypeIntString = QStringLiteral("This Fact can be assigned only Integer or String Data Type.");

// Watches a frame's mouse for the diagnostic gesture.
class TFrameMouseFilter : public QObject {
 public:
  explicit TFrameMouseFilter(TrmBaseFrame* frame) : QObject(frame), FFrame(frame) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)
      FFrame->DevelDebugOnMouse(static_cast<QMouseEvent*>(event)->modifiers());
    else if (event->type() == QEvent::MouseButtonDblClick)
      FFrame->DevelDebugControl();
    return false;
  }

 private:
  TrmBaseFrame* FFrame;
};

}  // namespace

QString DataTypeName(int type) {
  static const char* const names[] = {"Error", "Integer", "Decimal", "String", "Binary", "Date"};
  return type >= 0 && type <= 5 ? QLatin1String(names[type]) : QString();
}

// ---- The edit protocol

TrmBaseFrame::TrmBaseFrame(QObject* owner) : TPanel(owner) { installEventFilter(new TFrameMouseFilter(this)); }

bool TrmBaseFrame::NoCurrentObject() { return GetDataMan()->ObjNotFound(GetClassKey(), GetObjectKey()); }

bool TrmBaseFrame::StartUpdate(int classKey, int objKey) { return OnStartUpdate && OnStartUpdate(classKey, objKey); }

void TrmBaseFrame::UpdateOpButtons() {
  if (OnUpdateOpButtons) OnUpdateOpButtons();
}

bool TrmBaseFrame::ValidateChanges(QObject* control) {
  if (NoCurrentObject() || PendingTag == 0 || !control) return true;
  const bool written = DataChangeControl(control);
  if (written) PendingTag = 0;
  return written;
}

void TrmBaseFrame::NotifyChanged(int tag) {
  if (!OnDataChanged) return;
  int object = GetObjectKey();
  if (GetClassKey() == FactClass) object = GetDataMan()->GetObjRefKey(FactClass, object, fkOwningClass);
  OnDataChanged(this, object, tag);
}

void TrmBaseFrame::DevelDebugControl() {
  if (DebugArmed) DebugMode = !DebugMode;
}

void TrmBaseFrame::DevelDebugOnMouse(Qt::KeyboardModifiers modifiers) {
  DebugArmed = (modifiers & Qt::ControlModifier) && (modifiers & Qt::AltModifier);
}

void TrmBaseFrame::ShowError(const QString& text) { MessageDlg(text, mtError, {mbOK}, 0); }

void TrmBaseFrame::AllControlOnChange1(QObject* control) {
  if (Loading || NoCurrentObject()) return;
  if (!StartUpdate(GetClassKey(), GetObjectKey())) {
    DisplayObject();  // the typed text gives way to the stored value
    return;
  }
  PendingTag = NoCurrentObject() ? 0 : vcl::TagOf(control);
}

void TrmBaseFrame::AllControlModifyOnChange1(QObject* control) {
  if (Loading || NoCurrentObject()) return;
  if (!StartUpdate(GetClassKey(), GetObjectKey())) {
    DisplayObject();
    return;
  }
  if (NoCurrentObject()) {
    PendingTag = 0;
  } else {
    const int tag = vcl::TagOf(control);
    PendingTag = tag;
    if (DataChangeControl(control)) {
      NotifyChanged(tag);
      PendingTag = 0;
    } else {
      ShowValidationError();
    }
  }
  UpdateOpButtons();
}

void TrmBaseFrame::AllControlOnExit1(QObject* control) {
  const int tag = vcl::TagOf(control);
  // Nothing pending is nothing to write, also for a control without a tag (Keyless Class).
  if (PendingTag == 0 || PendingTag != tag) {
    PendingTag = 0;
  } else if (DataChangeControl(control)) {
    NotifyChanged(tag);
    PendingTag = 0;
  } else {
    ShowValidationError();
    // A grid's cell editor: the grid keeps the cell's value.
    if (auto* widget = qobject_cast<QWidget*>(control)) gridctl::TControlWatch::NoteRefused(widget);
    DisplayObject();
    if (auto* c = dynamic_cast<TControl*>(control); c && c->CanFocus()) c->SetFocus();
  }
  UpdateOpButtons();
}

int TrmBaseFrame::HostActiveTag() const {
  auto* form = dynamic_cast<TForm*>(window());
  QWidget* active = form ? form->ActiveControl() : nullptr;
  // The inner combo box of a zoom button carries the button's tag.
  return active ? vcl::TagOf(active) : 0;
}

void TrmBaseFrame::WireEdit(TEdit* edit) {
  edit->OnChange = [this](QObject* s) { AllControlOnChange1(s); };
  edit->OnExit = [this](QObject* s) { AllControlOnExit1(s); };
}

void TrmBaseFrame::WireModify(QWidget* control) {
  auto modify = [this](QObject* s) { AllControlModifyOnChange1(s); };
  if (auto* c = dynamic_cast<TCheckBox*>(control)) c->OnClick = modify;
  else if (auto* r = dynamic_cast<TRadioButton*>(control)) r->OnClick = modify;
  else if (auto* b = dynamic_cast<TComboBox*>(control)) b->OnChange = modify;
  else if (auto* z = dynamic_cast<tZoomButton*>(control)) z->OnChange = [this, z](QObject*) { AllControlModifyOnChange1(z); };
  if (auto* c = dynamic_cast<TControl*>(control)) c->OnExit = [this](QObject* s) { AllControlOnExit1(s); };
}

// ---- The column lists

void TrmRemoteFrame::FillColumnList(int classKey, TListView* list) {
  TRDataMan* dm = GetDataMan();
  QString table;
  dm->GetObjStrVal(ClassClass, classKey, cvRemoteTable, table);
  list->Clear();
  if (table.isEmpty() || !dm->GetColumnNames(table)) return;
  int cursor = 0;
  QString name;
  TRDataMan::ColumnIterInit(cursor);
  while (dm->ColumnIterNext(cursor, name)) {
    const int type = dm->GetColumnType(cursor);
    TListItem* item = list->AddItem(name, type);
    item->AddSubItem(DataTypeName(type));
    item->AddSubItem(dm->IsColumnIndexed(cursor) ? QStringLiteral("Y") : QStringLiteral("N"));
    item->AddSubItem(type == 3 ? QString::number(dm->GetColumnSize(cursor)) : QStringLiteral(" "));
  }
}

void TrmRemoteFrame::FillColumnList(int classKey, TStringGrid* grid) {
  TRDataMan* dm = GetDataMan();
  QString table;
  dm->GetObjStrVal(ClassClass, classKey, cvRemoteTable, table);
  for (int r = 1; r < grid->RowCount(); ++r)
    for (int c = 0; c < grid->ColCount(); ++c) {
      grid->SetCells(c, r, QString());
      grid->SetObjects(c, r, 0);
    }
  const bool listed = !table.isEmpty() && dm->GetColumnNames(table);
  const int count = listed ? dm->GetColumnCount() : 0;
  grid->SetRowCount(std::max(count, 1) + 1);
  const QStringList headers = {QStringLiteral("Column Name"), QStringLiteral("Type"), QStringLiteral("Indexed"),
                               QStringLiteral("Length")};
  const int widths[] = {200, 100, 64, 64};
  for (int c = 0; c < 4; ++c) {
    grid->SetCells(c, 0, headers[c]);
    grid->SetColWidths(c, widths[c]);
  }
  if (!listed) return;
  int cursor = 0;
  QString name;
  TRDataMan::ColumnIterInit(cursor);
  while (dm->ColumnIterNext(cursor, name)) {
    const int row = cursor + 1, type = dm->GetColumnType(cursor);
    grid->SetCells(0, row, name);
    grid->SetCells(1, row, DataTypeName(type));
    grid->SetObjects(1, row, type);
    grid->SetCells(2, row, dm->IsColumnIndexed(cursor) ? QStringLiteral("Y") : QStringLiteral("N"));
    grid->SetCells(3, row, type == 3 ? QString::number(dm->GetColumnSize(cursor)) : QStringLiteral(" "));
  }
}

int TrmRemoteFrame::ListedColumnType(TListView* list, const QString& column) {
  for (int i = 0; i < list->ItemCount(); ++i)
    if (list->Items(i)->Caption().compare(column, Qt::CaseInsensitive) == 0) return static_cast<int>(list->Items(i)->Data());
  return -1;
}

// ---- The remote table frame

TrmRemoteTable::TrmRemoteTable(QObject* owner) : TrmRemoteFrame(owner) {
  auto* grid = new QGridLayout(this);
  int row = 0;
  auto edit = [&](const char* name, int tag) {
    auto* e = Named(new TQvEdit(this), name);
    e->SetTag(tag);
    WireEdit(e);
    e->OnKeyDown = [this, e](QObject*, int& key, Qt::KeyboardModifiers) { AllControlKeyDown(e, key); };
    return e;
  };
  auto button = [&](const char* name, const QString& caption, int tag) {
    auto* b = Named(new TButton(this), name);
    b->SetCaption(caption);
    b->SetTag(tag);
    b->OnClick = [this](QObject* s) { AllButtonOnClick(s); };
    b->OnExit = [this](QObject* s) { AllControlOnExit1(s); };
    return b;
  };
  auto check = [&](const char* name, const QString& caption, int tag) {
    auto* c = Named(new TQvCheckBox(this), name);
    c->SetCaption(caption);
    c->SetTag(tag);
    WireModify(c);
    return c;
  };
  auto put = [&](const QString& caption, QWidget* field, QWidget* side = nullptr) {
    auto* label = new TLabel(this);
    label->SetCaption(caption);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    if (side) grid->addWidget(side, row, 2);
    ++row;
    return label;
  };
  edtRemTable = edit("edtRemTable", cvRemoteTable);
  Button101 = button("Button101", QStringLiteral("..."), cvRemoteTable);
  put(QStringLiteral("Remote Table"), edtRemTable, Button101);
  edtRemExpDuration = edit("edtRemExpDuration", cvExpiry);
  put(QStringLiteral("Expiry Duration"), edtRemExpDuration);
  chkRemMaster = check("chkRemMaster", QStringLiteral("Remote Master"), cvUsage);
  ckbKeylessClass = check("ckbKeylessClass", QStringLiteral("Keyless Class"), 0);
  grid->addWidget(chkRemMaster, row, 1);
  grid->addWidget(ckbKeylessClass, row++, 2);
  edtRemObjKeyCol = edit("edtRemObjKeyCol", cvObjKeyColumn);
  btnRemObjKeyCol = button("btnRemObjKeyCol", QStringLiteral("<"), cvObjKeyColumn);
  put(QStringLiteral("Object Key Column"), edtRemObjKeyCol, btnRemObjKeyCol);
  edtRemEntityName = edit("edtRemEntityName", cvEntityName);
  Button103 = button("Button103", QStringLiteral("..."), cvEntityName);
  put(QStringLiteral("Entity Name"), edtRemEntityName, Button103);
  cbxRemoteAllocationFunction = Named(new TQvComboBox(this), "cbxRemoteAllocationFunction");
  cbxRemoteAllocationFunction->SetTag(cvAllocationFunction);
  cbxRemoteAllocationFunction->SetSorted(true);
  WireModify(cbxRemoteAllocationFunction);
  cbxRemoteAllocationFunction->OnDropDown = [this](QObject*) { cbxRemoteAllocationFunctionDropDown(); };
  cbxRemoteAllocationFunction->OnKeyDown = [this](QObject*, int&, Qt::KeyboardModifiers) {
    cbxRemoteAllocationFunctionKeyDown();
  };
  lblRemoteAllocationFunction = put(QStringLiteral("Remote Allocation Function"), cbxRemoteAllocationFunction);
  lblRemoteAllocationFunction->setObjectName(QStringLiteral("lblRemoteAllocationFunction"));
  chkRemMultClasses = check("chkRemMultClasses", QStringLiteral("Contain Multiple Classes"), MultipleClassesTag);
  grid->addWidget(chkRemMultClasses, row++, 1);
  edtRemClassIdCol = edit("edtRemClassIdCol", cvClassIdColumn);
  btnRemClassIdCol = button("btnRemClassIdCol", QStringLiteral("<"), cvClassIdColumn);
  put(QStringLiteral("Class Id Column"), edtRemClassIdCol, btnRemClassIdCol);
  edtRemClassId = edit("edtRemClassId", cvClassId);
  Button105 = button("Button105", QStringLiteral("..."), cvClassId);
  put(QStringLiteral("Class Id"), edtRemClassId, Button105);
  edtRemAssoc1Col = edit("edtRemAssoc1Col", cvAssocA);
  btnRemAssoc1Col = button("btnRemAssoc1Col", QStringLiteral("<"), cvAssocA);
  put(QStringLiteral("Association 1 Fact Column"), edtRemAssoc1Col, btnRemAssoc1Col);
  edtRemAssoc2Col = edit("edtRemAssoc2Col", cvAssocB);
  btnRemAssoc2Col = button("btnRemAssoc2Col", QStringLiteral("<"), cvAssocB);
  put(QStringLiteral("Assocation 2 Fact Column"), edtRemAssoc2Col, btnRemAssoc2Col);
  auto* columnsLabel = new TLabel(this);
  columnsLabel->SetCaption(QStringLiteral("Remote Table Columns"));
  grid->addWidget(columnsLabel, 0, 3);
  lsvTabColumns = Named(new TListView(this), "lsvTabColumns");
  lsvTabColumns->SetViewStyle(vsReport);
  lsvTabColumns->AddColumn(QStringLiteral("Column Name"), 140);
  lsvTabColumns->AddColumn(QStringLiteral("Type"), 70);
  lsvTabColumns->AddColumn(QStringLiteral("Indexed"), 60);
  lsvTabColumns->AddColumn(QStringLiteral("Length"), 60);
  lsvTabColumns->SetSortType(stText);
  lsvTabColumns->OnSelectItem = [this](QObject*, TListItem*, bool) { SetDisplay(); };
  grid->addWidget(lsvTabColumns, 1, 3, row, 1);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  grid->setRowStretch(row, 1);
}

int TrmRemoteTable::GetClassKey() {
  int tag = HostActiveTag();
  if (tag == 0) tag = PendingTag;
  return tag == cvAssocA || tag == cvAssocB ? FactClass : ClassClass;
}

int TrmRemoteTable::GetObjectKey() {
  if (GetClassKey() == ClassClass) return ClassObject;
  int tag = HostActiveTag();
  if (tag == 0) tag = PendingTag;
  TRDataMan* dm = GetDataMan();
  return dm->IsNull(ClassClass, ClassObject, tag) ? 0 : dm->GetObjRefKey(ClassClass, ClassObject, tag);
}

bool TrmRemoteTable::DataChangeControl(QObject* control) {
  if (control == ckbKeylessClass) ModifyKeylessClassState();
  const int tag = vcl::TagOf(control);
  if (auto* e = dynamic_cast<TEdit*>(control)) return SetValue(tag, e->Text(), 0);
  if (auto* c = dynamic_cast<TCheckBox*>(control)) return SetValue(tag, QString(), c->Checked() ? 1 : 0);
  if (auto* c = dynamic_cast<TComboBox*>(control)) return SetValue(tag, c->Text(), 0);
  if (dynamic_cast<TButton*>(control))
    if (TEdit* e = EditOfTag(tag)) return DataChangeControl(e);
  return false;
}

TEdit* TrmRemoteTable::EditOfTag(int tag) {
  switch (tag) {
    case cvAssocA: return edtRemAssoc1Col;
    case cvAssocB: return edtRemAssoc2Col;
    case cvRemoteTable: return edtRemTable;
    case cvObjKeyColumn: return edtRemObjKeyCol;
    case cvClassIdColumn: return edtRemClassIdCol;
    case cvClassId: return edtRemClassId;
    case cvEntityName: return edtRemEntityName;
    default: return nullptr;
  }
}

bool TrmRemoteTable::SetValue(int tag, const QString& text, int number) {
  TRDataMan* dm = GetDataMan();
  const int cls = ClassObject;
  switch (tag) {
    case cvAssocA:
    case cvAssocB: {
      const int fact = dm->GetObjRefKey(ClassClass, cls, tag);
      if (!LockFact(fact)) return false;
      if (text.isEmpty() || text == LocalStorageText) {
        dm->AllocateFactStorage(fact, false);
        return dm->SetObjVal(FactClass, fact, fkDataType, 0, QString());
      }
      QString table;
      dm->GetObjStrVal(ClassClass, cls, cvRemoteTable, table);
      bool ok = dm->SetObjVal(FactClass, fact, fkTable, 0, table) && dm->SetObjVal(FactClass, fact, fkColumn, 0, text) &&
                dm->SetObjVal(FactClass, fact, fkRow, 0, QString());
      const int type = ListedColumnType(lsvTabColumns, text);
      if (ok && type >= 0) ok = dm->SetObjVal(FactClass, fact, fkDataType, type, QString());
      return ok;
    }
    case cvUsage: {
      const int flags = dm->GetObjIntVal(ClassClass, cls, cvUsage);
      const int changed = number ? flags | RemoteMasterBit : flags & ~RemoteMasterBit;
      const bool ok = dm->SetObjVal(ClassClass, cls, cvUsage, changed, QString());
      if (ok && changed != flags) {
        if (number) {
          ckbKeylessClass->SetEnabled(true);
        } else {
          ckbKeylessClass->SetChecked(false);  // its click handler undoes the keyless state
          ckbKeylessClass->SetEnabled(false);
        }
        SwitchSystemFactStorage(cls, number != 0);
      }
      return ok;
    }
    case cvRemoteTable:
    case cvObjKeyColumn:
    case cvClassIdColumn:
    case cvEntityName:
    case cvExpiry: return dm->SetObjVal(ClassClass, cls, tag, 0, text);
    case cvClassId:
    case cvAllocationFunction: {
      const QString trimmed = text.trimmed();
      if (trimmed.isEmpty()) return dm->SetNull(ClassClass, cls, tag, true);
      return dm->SetObjVal(ClassClass, cls, tag, 0, trimmed);
    }
    case MultipleClassesTag: {
      bool ok;
      if (number) {
        ok = dm->SetObjVal(ClassClass, cls, cvClassIdColumn, 0, QStringLiteral(" "));
      } else {
        ok = dm->SetNull(ClassClass, cls, cvClassIdColumn, true);
        if (ok) ok = dm->SetNull(ClassClass, cls, cvClassId, true);
      }
      SetDisplay();
      return ok;
    }
    default: return false;
  }
}

void TrmRemoteTable::SwitchSystemFactStorage(int classKey, bool on) {
  TRDataMan* dm = GetDataMan();
  QString local;
  dm->GetObjStrVal(ClassClass, classKey, cvTable, local);
  const int facts[] = {dm->GetObjRefKey(ClassClass, classKey, cvLastUpdateFact),
                       dm->GetObjRefKey(ClassClass, classKey, cvObsoleteFact),
                       dm->GetObjRefKey(ClassClass, classKey, cvSecGroupFact)};
  for (int i = 0; i < 3; ++i) {
    const int fact = facts[i];
    if (fact <= 0 || dm->ObjNotFound(FactClass, fact)) continue;
    QString table;
    dm->GetObjStrVal(FactClass, fact, fkTable, table);
    if (on ? table.compare(local, Qt::CaseInsensitive) != 0 : !table.isEmpty()) continue;
    if (!LockFact(fact)) continue;
    const int state = dm->GetObjIntVal(FactClass, fact, fkInitialState);
    if (on) {
      if (table.compare(local, Qt::CaseInsensitive) != 0) continue;
      dm->ClearFactStorage(fact);
      if (i == 2) {
        dm->SetObjVal(FactClass, fact, fkDerivation, derivDerived, QString());
        dm->SetObjVal(FactClass, fact, fkInitialState, state | ReadOnlyState, QString());
      }
    } else if (table.isEmpty()) {
      if (i == 2) dm->SetObjVal(FactClass, fact, fkDerivation, derivDefault, QString());
      dm->AllocateFactStorage(fact, false);
      if (i == 2) dm->SetObjVal(FactClass, fact, fkInitialState, state ^ ReadOnlyState, QString());
    }
  }
}

void TrmRemoteTable::ModifyKeylessClassState() {
  TRDataMan* dm = GetDataMan();
  const int cls = ClassObject;
  if (ckbKeylessClass->Checked()) {
    if (!chkRemMaster->Checked()) return;
    chkRemMaster->SetEnabled(false);
    dm->SetObjVal(ClassClass, cls, cvKeyless, 1, QString());
    dm->SetNull(ClassClass, cls, cvObjKeyColumn, true);
    const int search = dm->GetObjRefKey(ClassClass, cls, cvDefaultSearch);
    if (search > 0 && !dm->ObjNotFound(SearchClass, search)) {
      if (dm->IsCreated(SearchClass, search)) dm->DeleteObject(SearchClass, search);
      else if (StartUpdate(SearchClass, search)) dm->SetObsolete(SearchClass, search, true);
    }
    dm->SetObjVal(ClassClass, cls, cvDefaultSearch, 0, QString());
    {
      const bool wasLoading = Loading;
      Loading = true;
      edtRemObjKeyCol->SetText(QString());
      Loading = wasLoading;
    }
    edtRemObjKeyCol->SetEnabled(false);
    dm->SetNull(ClassClass, cls, cvTable, true);
    dm->SetNull(ClassClass, cls, cvPrimaryKeyCol, true);
    for (int attr : {cvVersionFact, cvLastModUserFact, cvLastModifiedFact, cvCategoriesFact})
      if (const int fact = dm->GetObjRefKey(ClassClass, cls, attr); LockFact(fact)) dm->ClearFactStorage(fact);
  } else {
    chkRemMaster->SetEnabled(true);
    dm->SetObjVal(ClassClass, cls, cvKeyless, 0, QString());
    edtRemObjKeyCol->SetEnabled(true);
    dm->ChangeStorageTable(cls, dm->IsClassAdminStatic(cls) ? 232 : dm->IsClassStatic(cls) ? 231 : 230);
    const int search = dm->GetObjRefKey(ClassClass, cls, cvDefaultSearch);
    if (search <= 0) {
      const int created = dm->NewObject(SearchClass);
      if (created > 0) dm->CreateAllSearch(cls, created);
    }
  }
}

void TrmRemoteTable::DisplayObject() {
  TRDataMan* dm = GetDataMan();
  const int cls = ClassObject;
  Loading = true;
  QString text;
  dm->GetObjStrVal(ClassClass, cls, cvRemoteTable, text);
  edtRemTable->SetText(text);
  dm->GetObjStrVal(ClassClass, cls, cvExpiry, text);
  edtRemExpDuration->SetText(text);
  chkRemMaster->SetChecked((dm->GetObjIntVal(ClassClass, cls, cvUsage) & RemoteMasterBit) != 0);
  const bool changed = dm->IsModified(ClassClass, cls) || dm->IsCreated(ClassClass, cls);
  ckbKeylessClass->SetChecked(changed ? dm->GetObjIntVal(ClassClass, cls, cvKeyless) == 1 : dm->HasRemoteStorage(cls));
  dm->GetObjStrVal(ClassClass, cls, cvObjKeyColumn, text);
  edtRemObjKeyCol->SetText(text);
  dm->GetObjStrVal(ClassClass, cls, cvEntityName, text);
  edtRemEntityName->SetText(text);
  chkRemMultClasses->SetChecked(!dm->ObjNotFound(ClassClass, cls) &&
                                (!dm->IsNull(ClassClass, cls, cvClassIdColumn) || !dm->IsNull(ClassClass, cls, cvClassId)));
  dm->GetObjStrVal(ClassClass, cls, cvClassIdColumn, text);
  edtRemClassIdCol->SetText(text);
  dm->GetObjStrVal(ClassClass, cls, cvClassId, text);
  edtRemClassId->SetText(text);
  QString remote;
  dm->GetObjStrVal(ClassClass, cls, cvRemoteTable, remote);
  for (auto [edit, attr] : {std::pair{edtRemAssoc1Col, cvAssocA}, std::pair{edtRemAssoc2Col, cvAssocB}}) {
    const int fact = dm->GetObjRefKey(ClassClass, cls, attr);
    QString table, column;
    if (fact > 0) {
      dm->GetObjStrVal(FactClass, fact, fkTable, table);
      dm->GetObjStrVal(FactClass, fact, fkColumn, column);
    }
    edit->SetText(fact > 0 && !remote.isEmpty() && table == remote ? column : QString());
  }
  if (dm->IsNull(ClassClass, cls, cvAllocationFunction)) {
    cbxRemoteAllocationFunction->SetItemIndex(-1);
  } else {
    dm->GetObjStrVal(ClassClass, cls, cvAllocationFunction, text);
    TComboItems items = cbxRemoteAllocationFunction->Items();
    if (items.IndexOf(text) < 0) items.Add(text);
    cbxRemoteAllocationFunction->SetItemIndex(items.IndexOf(text));
  }
  FillColumnList(cls, lsvTabColumns);
  Loading = false;
}

void TrmRemoteTable::SetDisplay() {
  TRDataMan* dm = GetDataMan();
  const int cls = ClassObject;
  const bool active = !dm->ObjNotFound(ClassClass, cls) && dm->IsClassShared(cls);
  const bool ro = ReadOnly || dm->IsObsolete(ClassClass, cls) || !dm->IsClassLocked(ClassClass);
  const bool sys = dm->IsSystemObject(ClassClass, cls, true);
  const int usage = dm->GetObjIntVal(ClassClass, cls, cvUsage);
  const bool master = usage & RemoteMasterBit;
  const bool keyless = dm->HasRemoteStorage(cls);
  const bool sel = lsvTabColumns->Selected() != nullptr;
  const int a1 = dm->GetObjRefKey(ClassClass, cls, cvAssocA), a2 = dm->GetObjRefKey(ClassClass, cls, cvAssocB);
  const bool ids = !dm->IsNull(ClassClass, cls, cvClassIdColumn) || !dm->IsNull(ClassClass, cls, cvClassId) ||
                   chkRemMultClasses->Checked();
  auto state = [](QWidget* w, bool enabled, bool readOnly) {
    w->setEnabled(enabled);
    if (auto* e = dynamic_cast<TQvEdit*>(w)) e->SetReadOnly(readOnly);
    else if (auto* c = dynamic_cast<TQvCheckBox*>(w)) c->SetReadOnly(readOnly);
    else if (auto* b = dynamic_cast<TQvComboBox*>(w)) b->SetReadOnly(readOnly);
  };
  state(edtRemTable, active, true);
  state(Button101, active && !sys && !ro, false);
  state(edtRemExpDuration, active, ro);
  state(chkRemMaster, active && !keyless, sys || ro);
  state(ckbKeylessClass, active && master, sys || ro);
  state(edtRemObjKeyCol, active && !keyless, true);
  state(btnRemObjKeyCol, active && !sys && sel && !ro, false);
  state(edtRemEntityName, active, true);
  state(Button103, active && !sys && !ro, false);
  state(chkRemMultClasses, active, sys || ro);
  state(edtRemClassIdCol, active && ids, true);
  state(edtRemClassId, active && ids, true);
  state(btnRemClassIdCol, active && ids && sel && !ro, false);
  state(Button105, active && ids && !ro, false);
  state(edtRemAssoc1Col, active && a1 > 0, sys || ro);
  state(edtRemAssoc2Col, active && a2 > 0, sys || ro);
  state(btnRemAssoc1Col, edtRemAssoc1Col->isEnabled() && !sys && sel && !ro, false);
  state(btnRemAssoc2Col, edtRemAssoc2Col->isEnabled() && !sys && sel && !ro, false);
  const bool allocation = ServerVersionAtLeast(QStringLiteral("7.00.03.00"));
  state(cbxRemoteAllocationFunction,
        active && allocation && (a1 <= 0 || !(dm->GetObjIntVal(FactClass, a1, fkInitialState) & 32)), ro);
  cbxRemoteAllocationFunction->SetVisible(allocation);
  lblRemoteAllocationFunction->SetVisible(allocation);
}

void TrmRemoteTable::AllButtonOnClick(QObject* button) {
  switch (vcl::TagOf(button)) {
    case cvRemoteTable: PickRemoteTable(); break;
    case cvEntityName: PickEntityName(); break;
    case cvClassId: PickClassIdValue(); break;
    case cvAssocA:
    case cvAssocB:
    case cvObjKeyColumn:
    case cvClassIdColumn: CopySelectedColumn(button); break;
    default: break;
  }
}

void TrmRemoteTable::CopySelectedColumn(QObject* button) {
  TListItem* item = lsvTabColumns->Selected();
  if (!item) return;
  const int type = static_cast<int>(item->Data());
  if (type != 1 && type != 3) {
    MessageDlg(WrongTypeIntString, mtError, {mbOK}, 0);
    return;
  }
  if (TEdit* edit = EditOfTag(vcl::TagOf(button))) edit->SetText(item->Caption());
}

void TrmRemoteTable::PickRemoteTable() {
  TRDataMan* dm = GetDataMan();
  const bool had = !dm->IsNull(ClassClass, ClassObject, cvRemoteTable);
  QString old;
  dm->GetObjStrVal(ClassClass, ClassObject, cvRemoteTable, old);
  TdlgTableSelection dialog(window());
  dialog.SetSelectedTable(edtRemTable->Text());
  if (dialog.ShowModal() == mrOk) {
    const QString chosen = dialog.SelectedTable;
    const bool go =
        !(had && old.compare(chosen, Qt::CaseInsensitive) != 0) ||
        MessageDlg(QStringLiteral("Remote Table selected is not same as before.  This needs to change \rall of remote "
                                  "facts already defined and the system may not clear \rall of them as necessay.  You "
                                  "need to check them by yourself \ror press Cancel to cancel this action."),
                   mtWarning, {mbOK, mbCancel}, 0) == mrOk;
    if (go) {
      edtRemTable->SetText(chosen);
      if (DataChangeControl(edtRemTable) && had)
        for (TEdit* edit : std::initializer_list<TEdit*>{edtRemObjKeyCol, edtRemClassIdCol, edtRemClassId,
                                                         edtRemAssoc1Col, edtRemAssoc2Col}) {
          if (edit->Text().isEmpty()) continue;
          edit->SetText(QString());
          PendingTag = vcl::TagOf(edit);
          DataChangeControl(edit);
        }
      PendingTag = 0;
    }
  }
  vcl::TWaitCursor wait;
  DisplayObject();
  SetDisplay();
}

void TrmRemoteTable::PickEntityName() {
  TdlgEntityName dialog(window());
  dialog.SetSelectedEntity(edtRemEntityName->Text());
  if (dialog.ShowModal() == mrOk) edtRemEntityName->SetText(dialog.SelectedEntity);
}

void TrmRemoteTable::PickClassIdValue() {
  TdlgClassIDVal dialog(window());
  dialog.SetRemoteTable(edtRemTable->Text());
  dialog.SetClassIDColumn(edtRemClassIdCol->Text());
  dialog.SetSelectedValue(edtRemClassId->Text());
  dialog.ValueKind = ListedColumnType(lsvTabColumns, edtRemClassIdCol->Text());
  if (dialog.ShowModal() == mrOk) edtRemClassId->SetText(dialog.SelectedValue);
}

void TrmRemoteTable::AllControlKeyDown(QObject* control, int key) {
  if (key != Qt::Key_Backspace && key != Qt::Key_Delete) return;
  const int tag = vcl::TagOf(control);
  auto* edit = dynamic_cast<TEdit*>(control);
  if (!edit) return;
  if (tag == cvAssocA || tag == cvAssocB) edit->SetText(LocalStorageText);
  else if (tag >= cvRemoteTable && tag <= cvEntityName) edit->SetText(QString());
}

void TrmRemoteTable::LoadAllocationFunctions() {
  TRDataMan* dm = GetDataMan();
  TComboItems items = cbxRemoteAllocationFunction->Items();
  items.Clear();
  vcl::TWaitCursor wait;
  TQvcRPC_AdminFixedSearch search(dm->Connection, FunctionsByNameSearch);
  search.AddParam(QStringLiteral("%Partition Allocation Function%"), SearchTextParam);
  search.Call();
  if (search.Succeeded() && search.RowCount > 0) {
    TQvcRPC_GetSearchData rows(dm->Connection, search.Handle, FunctionClass, 2);
    rows.Call();
    if (rows.Succeeded()) {
      dm->LoadFromSearchData(FunctionClass, rows);
      items.Add(QString());
      for (const auto& row : rows.ObjectList) {
        dm->GetFullObject(FunctionClass, row->ObjectKey, false, false);
        QString name;
        dm->GetObjectName(FunctionClass, row->ObjectKey, name);
        items.AddObject(name, row->ObjectKey);
      }
    }
  }
  AllocationFunctionsLoaded = true;
}

void TrmRemoteTable::cbxRemoteAllocationFunctionDropDown() {
  const QString current = cbxRemoteAllocationFunction->Text();
  LoadAllocationFunctions();
  cbxRemoteAllocationFunction->SetItemIndex(cbxRemoteAllocationFunction->Items().IndexOf(current));
}

void TrmRemoteTable::cbxRemoteAllocationFunctionKeyDown() {
  if (AllocationFunctionsLoaded) return;
  const QString current = cbxRemoteAllocationFunction->Text();
  LoadAllocationFunctions();
  cbxRemoteAllocationFunction->SetItemIndex(cbxRemoteAllocationFunction->Items().IndexOf(current));
}
