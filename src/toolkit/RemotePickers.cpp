#include "src/toolkit/RemotePickers.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFormLayout>
#include <QStyle>

#include "platform/vcl/Dialogs.h"
#include "src/comm/QvcStorageRPCs.h"
#include "src/data/AdminEnums.h"
#include "src/data/FactKeys.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/toolkit/MaintEdit.h"

namespace {

TListView* ReportList(QWidget* parent, const char* name) {
  auto* list = Named(new TListView(parent), name);
  list->SetViewStyle(vsReport);
  return list;
}

// OK (the default unless said) and Cancel at the bottom right of box.
void AddButtons(TForm* form, QBoxLayout* box, TButton*& ok, TButton*& cancel, bool okDefault = true) {
  ok = Named(new TButton(form), "btnOK");
  ok->SetCaption(QStringLiteral("OK"));
  ok->SetModalResult(mrOk);
  ok->SetDefault(okDefault);
  cancel = Named(new TButton(form), "btnCancel");
  cancel->SetCaption(QStringLiteral("Cancel"));
  cancel->SetModalResult(mrCancel);
  cancel->SetCancel(true);
  auto* strip = new QHBoxLayout;
  strip->addStretch();
  strip->addWidget(ok);
  strip->addWidget(cancel);
  box->addLayout(strip);
}

QString DataTypeName(int type) {
  return type >= 0 && type < int(StorageDataTypeNames.size()) ? QLatin1String(StorageDataTypeNames[type]) : QString();
}

int DataTypeCode(const QString& name) {
  for (int i = 1; i < int(StorageDataTypeNames.size()); ++i)
    if (name == QLatin1String(StorageDataTypeNames[i])) return i;
  return 0;
}

constexpr int ColumnInteger = 1, ColumnString = 3;

}  // namespace

// ---- Table

TdlgTableSelection::TdlgTableSelection(QObject* owner) : TForm(owner) {
  setObjectName(QStringLiteral("dlgTableSelection"));
  SetCaption(QStringLiteral("Remote Table Selection"));
  auto* box = new QVBoxLayout(this);
  lblTables = Named(NewLabel(this, "Available Remote Tables"), "lblTables");
  box->addWidget(lblTables);
  lsvTables = ReportList(this, "lsvTables");
  lsvTables->AddColumn(QStringLiteral("Remote Table Name"), 200);
  lsvTables->SetSortType(stText);
  box->addWidget(lsvTables);
  chkLocal = Named(new TCheckBox(this), "chkLocal");
  chkLocal->SetCaption(QStringLiteral("Local"));
  chkLocal->hide();
  AddButtons(this, box, btnOK, btnCancel);
  lsvTables->OnSelectItem = [this](QObject*, TListItem* item, bool selected) {
    SelectedTable = selected ? item->Caption() : QString();
    btnOK->SetEnabled(selected);
  };
  // The button's own result closes with OK; a table is there only after a selection.
  resize(320, 360);
}

void TdlgTableSelection::showEvent(QShowEvent* event) {
  FillTables();
  TForm::showEvent(event);
}

void TdlgTableSelection::FillTables() {
  const QString wanted = SelectedTable;
  const bool local = chkLocal->Checked();
  lsvTables->Clear();
  TRDataMan* dm = GetDataMan();
  dm->GetTableNames(local);
  int cursor;
  TRDataMan::TableNameIterInit(cursor);
  QString name;
  while (dm->TableNameIterNext(cursor, name, local)) lsvTables->AddItem(name, 0);
  if (!ExtraTable.isEmpty()) lsvTables->AddItem(ExtraTable, 0);
  btnOK->SetEnabled(false);
  if (TListItem* item = lsvTables->FindCaption(wanted)) item->SetSelected(true);
}

// ---- Entity name

TdlgEntityName::TdlgEntityName(QObject* owner) : TForm(owner) {
  setObjectName(QStringLiteral("dlgEntityName"));
  SetCaption(QStringLiteral("Entity Name Selection"));
  auto* box = new QVBoxLayout(this);
  lstEntityNames = ReportList(this, "lstEntityNames");
  lstEntityNames->AddColumn(QStringLiteral("Entity Name"), 160);
  lstEntityNames->AddColumn(QStringLiteral("Table Name"), 160);
  lstEntityNames->SetSortType(stText);
  box->addWidget(lstEntityNames);
  AddButtons(this, box, btnOK, btnCancel);
  btnOK->SetEnabled(false);
  lstEntityNames->OnSelectItem = [this](QObject*, TListItem* item, bool selected) {
    SelectedEntity = selected ? item->Caption() : QString();
    btnOK->SetEnabled(selected);
  };
  TRDataMan* dm = GetDataMan();
  if (dm->GetColumnValues(QStringLiteral("ENTITY_MAPPING"), QStringLiteral("ENTITY_NAME"),
                          QStringLiteral("ENTITY_TABLE_NAME"), QString(), QString())) {
    int cursor;
    TRDataMan::ColValueIterInit(cursor);
    while (dm->ColValueIterNext(cursor)) {
      QString value, text;
      dm->GetColValue(cursor, value);
      dm->GetColValueText(cursor, text);
      lstEntityNames->AddItem(value, 0)->AddSubItem(text);
    }
  }
  resize(380, 340);
}

void TdlgEntityName::SetSelectedEntity(const QString& name) {
  SelectedEntity = name.toUpper();
  if (TListItem* item = lstEntityNames->FindCaption(name)) item->SetSelected(true);
}

// ---- Column

const QString TdlgColumnSelect::LocalStorage = QStringLiteral("<<Local Storage>>");

TdlgColumnSelect::TdlgColumnSelect(QObject* owner) : TForm(owner) {
  setObjectName(QStringLiteral("dlgColumnSelect"));
  SetCaption(QStringLiteral("Column Selection"));
  auto* box = new QVBoxLayout(this);
  lblColumns = Named(NewLabel(this, "Available Columns"), "lblColumns");
  box->addWidget(lblColumns);
  lsvColumns = ReportList(this, "lsvColumns");
  lsvColumns->AddColumn(QStringLiteral("Column Name"), 160);
  lsvColumns->AddColumn(QStringLiteral("Type"), 70);
  lsvColumns->AddColumn(QStringLiteral("Indexed"), 60);
  lsvColumns->AddColumn(QStringLiteral("Length"), 60);
  lsvColumns->SetSortType(stText);
  box->addWidget(lsvColumns);
  chkFilterTypes = Named(new TCheckBox(this), "chkFilterTypes");
  chkFilterTypes->SetCaption(QStringLiteral("Filter Types"));
  box->addWidget(chkFilterTypes);
  AddButtons(this, box, btnOK, btnCancel);
  btnOK->SetEnabled(false);
  chkFilterTypes->OnClick = [this](QObject*) { FillColumns(); };
  lsvColumns->OnSelectItem = [this](QObject*, TListItem* item, bool selected) { ColumnSelected(item, selected); };
  btnOK->OnClick = [this](QObject*) { btnOKClick(); };
  resize(420, 360);
}

void TdlgColumnSelect::SetFact(int fact) {
  if (fact <= 0) return;
  FactObject = fact;
  FactType = GetDataMan()->GetObjIntVal(factkeys::FactClass, fact, factkeys::fkFactType);
}

void TdlgColumnSelect::showEvent(QShowEvent* event) {
  const bool filter = FactType != 0 || ColumnType != 0;
  {
    const QSignalBlocker quiet(chkFilterTypes);
    chkFilterTypes->SetChecked(filter);
  }
  chkFilterTypes->SetEnabled(filter);
  FillColumns();
  TForm::showEvent(event);
}

void TdlgColumnSelect::FillColumns() {
  if (TableName.isEmpty()) return;  // the list as it is, not even cleared
  lsvColumns->Clear();
  QApplication::processEvents();
  TRDataMan* dm = GetDataMan();
  dm->GetColumnNames(TableName);
  if (OfferLocalStorage) lsvColumns->AddItem(LocalStorage, 0);
  const bool byFact = FactType > 0 && chkFilterTypes->Checked();
  int cursor;
  TRDataMan::ColumnIterInit(cursor);
  QString name;
  while (dm->ColumnIterNext(cursor, name)) {
    const int type = dm->GetColumnType(cursor);
    if (ColumnType != 0 && ColumnType != type) continue;
    if (byFact && !dm->IsFactTypeCompatible(FactObject, type)) continue;
    TListItem* item = lsvColumns->AddItem(name, 0);
    item->AddSubItem(DataTypeName(type));
    item->AddSubItem(dm->IsColumnIndexed(cursor) ? QStringLiteral("Y") : QStringLiteral("N"));
    item->AddSubItem(type == ColumnString ? QString::number(dm->GetColumnSize(cursor)) : QStringLiteral(" "));
  }
}

void TdlgColumnSelect::ColumnSelected(TListItem* item, bool selected) {
  btnOK->SetEnabled(selected);
  if (!selected) {
    SelectedColumn.clear();
    return;
  }
  SelectedColumn = item->Caption();
  const QStringList subItems = item->SubItems();
  if (subItems.isEmpty()) return;
  ColumnType = DataTypeCode(subItems.value(0));
  if (ColumnType == ColumnString) ColumnLength = subItems.value(2).toInt();
  if (FactObject > 0 && !GetDataMan()->IsFactTypeCompatible(FactObject, ColumnType))
    MessageDlg(QStringLiteral("DataType of column chosen does not match with Fact Type"), mtWarning, {mbOK}, 0);
}

void TdlgColumnSelect::btnOKClick() {
  // The owning tool window locks and starts editing before the choice stands.
  IMaintEdit* editor = MaintEditOf(Owner());
  if (editor && !editor->StartEdit()) {
    SelectedColumn.clear();
    SetModalResult(mrCancel);
  }
}

// ---- Class id value

TdlgClassIDVal::TdlgClassIDVal(QObject* owner) : TForm(owner) {
  setObjectName(QStringLiteral("dlgClassIDVal"));
  SetCaption(QStringLiteral("Class ID Value Selection"));
  auto* box = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  auto pickRow = [&](TEdit*& edit, TButton*& button, const char* editName, const char* buttonName, const char* label,
                     int tag) {
    edit = Named(new TEdit(this), editName);
    edit->SetReadOnly(true);
    edit->SetTag(tag);
    button = Named(new TButton(this), buttonName);
    button->SetCaption(QStringLiteral("..."));
    button->SetTag(tag);
    button->setMaximumWidth(32);
    button->OnClick = [this](QObject* sender) { AllButtonOnClick(sender); };
    auto* row = new QHBoxLayout;
    row->addWidget(edit);
    row->addWidget(button);
    form->addRow(QLatin1String(label), row);
  };
  pickRow(edtRemTable, btnRemTable, "edtRemTable", "btnRemTable", "Table Name", 19401);
  pickRow(edtClassIDCol, btnClassIDCol, "edtClassIDCol", "btnClassIDCol", "Class ID Column Name", 19402);
  pickRow(edtStringCol, btnStringCol, "edtStringCol", "btnStringCol", "String Column", 19403);
  edtFilter = Named(new TEdit(this), "edtFilter");
  edtFilter->SetText(QStringLiteral("%"));
  btnQuery = Named(new TButton(this), "btnQuery");
  btnQuery->SetCaption(QStringLiteral("Query"));
  btnQuery->SetDefault(true);
  btnQuery->OnClick = [this](QObject*) { btnQueryClick(); };
  auto* filterRow = new QHBoxLayout;
  filterRow->addWidget(edtFilter);
  filterRow->addWidget(btnQuery);
  form->addRow(QStringLiteral("String Column Filter"), filterRow);
  box->addLayout(form);
  box->addWidget(NewLabel(this, "Available Values"));
  lsvValues = ReportList(this, "lsvValues");
  lsvValues->AddColumn(QStringLiteral("Class ID Values"), 123);
  lsvValues->AddColumn(QStringLiteral("String Column"), 123);
  box->addWidget(lsvValues);
  edtSelected = Named(new TEdit(this), "edtSelected");
  btnClear = Named(new TButton(this), "btnClear");
  btnClear->SetCaption(QStringLiteral("Clear"));
  btnClear->OnClick = [this](QObject*) { btnClearClick(); };
  auto* selectedRow = new QHBoxLayout;
  selectedRow->addWidget(edtSelected);
  selectedRow->addWidget(btnClear);
  auto* selectedForm = new QFormLayout;
  selectedForm->addRow(QStringLiteral("Selected Class ID Value"), selectedRow);
  box->addLayout(selectedForm);
  AddButtons(this, box, btnOK, btnCancel, false);
  lsvValues->OnSelectItem = [this](QObject*, TListItem* item, bool selected) { ValueSelected(item, selected); };
  lsvValues->OnColumnClick = [this](QObject*, int column) { ColumnClick(column); };
  edtSelected->OnChange = [this](QObject*) { SelectedChanged(); };
  ScrollMargin = style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
  StringMinWidth = 123;
  adjustSize();
  resize(qMax(width(), 420), qMax(height(), 420));
}

void TdlgClassIDVal::SetRemoteTable(const QString& value) {
  RemoteTable = value;
  edtRemTable->SetText(value);
}
void TdlgClassIDVal::SetClassIDColumn(const QString& value) {
  ClassIDColumn = value;
  edtClassIDCol->SetText(value);
}
void TdlgClassIDVal::SetStringColumn(const QString& value) {
  StringColumn = value;
  edtStringCol->SetText(value);
}
void TdlgClassIDVal::SetSelectedValue(const QString& value) {
  SelectedValue = value;
  const QSignalBlocker quiet(edtSelected);
  edtSelected->SetText(value);
}

int TdlgClassIDVal::ShowModal() {
  for (TEdit* edit : {edtRemTable, edtClassIDCol}) {
    edit->SetEnabled(!Locked);
    QPalette colours = edit->palette();
    colours.setColor(QPalette::Base, palette().color(Locked ? QPalette::Button : QPalette::Base));
    edit->setPalette(colours);
  }
  if (ValueKind == ColumnString) SetStringColumn(ClassIDColumn);
  btnRemTable->SetEnabled(!edtRemTable->ReadOnly());
  btnClassIDCol->SetEnabled(!edtClassIDCol->ReadOnly());
  EnableQuery();
  return TForm::ShowModal();
}

void TdlgClassIDVal::EnableQuery() {
  btnQuery->SetEnabled(!edtClassIDCol->Text().isEmpty() && !edtStringCol->Text().isEmpty());
}

void TdlgClassIDVal::AllButtonOnClick(QObject* sender) {
  const int tag = vcl::TagOf(sender);
  if (tag == 19401) {
    TdlgTableSelection tables(this);
    tables.SetSelectedTable(edtRemTable->Text());
    if (tables.ShowModal() == mrOk && tables.SelectedTable != RemoteTable) {
      SetRemoteTable(tables.SelectedTable);
      SetClassIDColumn(QString());
      SetStringColumn(QString());
      btnQuery->SetEnabled(false);
    }
  } else if (tag == 19402 || tag == 19403) {
    TEdit* edit = tag == 19402 ? edtClassIDCol : edtStringCol;
    TdlgColumnSelect columns(this);
    columns.TableName = edtRemTable->Text();
    columns.SelectedColumn = edit->Text();
    columns.ColumnType = tag == 19402 ? ColumnInteger : ColumnString;
    if (columns.ShowModal() == mrOk) edit->SetText(columns.SelectedColumn);
    (tag == 19402 ? ClassIDColumn : StringColumn) = edit->Text();
  }
  EnableQuery();
}

void TdlgClassIDVal::btnQueryClick() {
  if (RemoteTable.isEmpty() || ClassIDColumn.isEmpty() || StringColumn.isEmpty()) return;
  const vcl::TWaitCursor busy;
  lsvValues->Clear();
  TRDataMan* dm = GetDataMan();
  const QString filter = edtFilter->Text();
  bool found = filter.isEmpty()
                   ? dm->GetColumnValues(RemoteTable, ClassIDColumn, StringColumn, QString(), QString())
                   : dm->GetColumnValues(RemoteTable, ClassIDColumn, StringColumn, StringColumn,
                                         TQvcRPC_GetColumnValues::QuoteFilter(filter));
  if (found) {
    int cursor;
    TRDataMan::ColValueIterInit(cursor);
    while (dm->ColValueIterNext(cursor)) {
      QString value, text;
      dm->GetColValue(cursor, value);
      dm->GetColValueText(cursor, text);
      lsvValues->AddItem(value, 0)->AddSubItem(text);
    }
  }
  if (!SelectedValue.isEmpty())
    if (TListItem* item = lsvValues->FindCaption(SelectedValue)) item->SetSelected(true);
  const int room = lsvValues->width() - ScrollMargin;
  if (ClassIDColumn.compare(StringColumn, Qt::CaseInsensitive) != 0) {
    lsvValues->SetColumnWidth(0, room / 2);
    lsvValues->SetColumnWidth(1, room / 2);
  } else {
    lsvValues->SetColumnWidth(0, room);
    lsvValues->SetColumnWidth(1, 0);
  }
}

void TdlgClassIDVal::ColumnClick(int column) {
  const int k = column + 1;
  SortState = SortState > 0 ? -k : k;
  const int sign = SortState < 0 ? -1 : 1;
  const bool byValue = qAbs(SortState) == 1;
  lsvValues->CustomSort([&](TListItem* a, TListItem* b) {
    const QString x = byValue ? a->Caption() : a->SubItems().value(0);
    const QString y = byValue ? b->Caption() : b->SubItems().value(0);
    const int order = QString::localeAwareCompare(x, y);
    return sign * (order < 0 ? -1 : order > 0 ? 1 : 0);
  });
}

void TdlgClassIDVal::ValueSelected(TListItem* item, bool selected) {
  btnOK->SetEnabled(selected);
  SelectedValue = selected ? item->Caption() : QString();
  if (selected) {
    const QSignalBlocker quiet(edtSelected);
    edtSelected->SetText(SelectedValue);
  }
}

void TdlgClassIDVal::SelectedChanged() {
  const QString text = edtSelected->Text();
  if (!ServerVersionAtLeast(QStringLiteral("6.01.08.00")) || ValueKind == ColumnInteger) {
    btnOK->SetEnabled(false);
    bool number = false;
    text.toInt(&number);
    if (!text.isEmpty() && !number) return;
  }
  btnOK->SetEnabled(true);
  SelectedValue = text;
}

void TdlgClassIDVal::btnClearClick() {
  edtSelected->SetText(QString());
  edtStringCol->SetText(QString());
  edtFilter->SetText(QStringLiteral("%"));
}
