// The remote system facts frame: in which column of the class's remote table
// each system fact of a shared class is stored, and the class's date ranging
// with its start and end date facts.
#include <QGridLayout>
#include <QTabWidget>

#include "platform/vcl/Dialogs.h"
#include "src/data/FactKeys.h"
#include "src/data/RDataMan.h"
#include "src/toolkit/Maint.h"
#include "src/toolkit/ToolHost.h"
#include "src/tools/classdata/RemoteFrames.h"

using namespace factkeys;

namespace {

enum : int {
  cvSecurityGroup = 10003, cvLastUpdateFact = 10009, cvObsoleteFact = 10010, cvSecGroupFact = 10011,
  cvNameFact = 10014, cvDisplayNameFact = 10015, cvDescriptionFact = 10016, cvUsage = 10017, cvRemoteTable = 10033,
  cvStartDateFact = 10038, cvEndDateFact = 10039
};
constexpr int StartZoomTag = 10838, EndZoomTag = 10839;
constexpr int DateRanged = 2048, TimeRanged = 16384, RemoteMaster = 4096, DateOnlyUsage = 1024;

// Accepted column data types as bits: 1 Integer, 2 Decimal, 3 String, 5 Date.
constexpr int TypeBit(int type) { return 1 << type; }
constexpr int IntOrString = TypeBit(1) | TypeBit(3), DateLike = TypeBit(2) | TypeBit(3) | TypeBit(5),
              StringOnly = TypeBit(3);

struct RowDef {
  const char* Label;
  const char* Edit;
  const char* Button;
  int Tag, Types;
};
// In the order the frame shows them.
const RowDef kRows[] = {
    {"Name Fact Column", "edtRemNameFact", "btnRemNameFact", cvNameFact, StringOnly},
    {"Security Group Fact Column", "edtRemSecGrpFact", "btnRemSecGrpFact", cvSecGroupFact, IntOrString},
    {"Last Update Fact Column", "edtRemLstUpdFact", "btnRemLstUpdFact", cvLastUpdateFact, DateLike},
    {"Obsolete Date Fact Column", "edtRemObsDateFact", "btnRemObsDateFact", cvObsoleteFact, DateLike},
    {"Status Fact Column", "edtRemStatusFact", "btnRemStatusFact", 10031, IntOrString},
    {"Type Fact Column", "edtRemTypeFact", "btnRemTypeFact", 10008, IntOrString},
    {"Display Name Fact Column", "edtRemDispNameFact", "btnRemDispNameFact", cvDisplayNameFact, StringOnly},
    {"Description Fact Column", "edtRemDescFact", "btnRemDescFact", cvDescriptionFact, StringOnly},
    {"Start Date Fact Column", "edtRemStaDateFact", "btnRemStaDateFact", cvStartDateFact, DateLike},
    {"End Date Fact Column", "edtRemEndDateFact", "btnRemEndDateFact", cvEndDateFact, DateLike},
    {"Last Modified Date Fact Column", "edtRemLastModDateFact", "btnRemLastModDateFact", 10051, DateLike},
    {"Last Modified User Fact Column", "edtRemLastModUserFact", "btnRemLastModUserFact", 10050, IntOrString},
    {"Version String Fact Column", "edtRemVersionStrFact", "btnRemVersionStrFact", 10053, StringOnly},
    {"Categories String Column", "edtRemCategoriesStrFact", "btnRemCategoriesStrFact", 10052, StringOnly},
};

QString WrongTypeText(int types) {
  if (types == IntOrString) return QStringLiteral("This Fact can be assigned only Integer or String Data Type.");
  if (types == DateLike) return QStringLiteral("This Fact can be assigned only Decimal or String or Date Data Type.");
  return QStringLiteral("This Fact can be assigned only String Data Type.");
}

}  // namespace

TrmRemoteSysFacts::TrmRemoteSysFacts(QObject* owner) : TrmRemoteFrame(owner) {
  auto* layout = new QGridLayout(this);
  auto* pages = new QTabWidget(this);
  pages->setObjectName(QStringLiteral("pgcSysFacts"));
  auto* sysPage = new QWidget;
  auto* datePage = new QWidget;
  pages->addTab(sysPage, QStringLiteral("System Facts"));
  pages->addTab(datePage, QStringLiteral("Date Ranging"));
  auto* sysGroup = new TGroupBox(sysPage);
  sysGroup->SetCaption(QStringLiteral("System Facts"));
  (new QVBoxLayout(sysPage))->addWidget(sysGroup);
  auto* rangeGroup = new TGroupBox(datePage);
  rangeGroup->SetCaption(QStringLiteral("Date Ranging"));
  auto* factsGroup = new TGroupBox(datePage);
  factsGroup->SetCaption(QStringLiteral("Date Ranging Facts"));
  auto* dateBox = new QVBoxLayout(datePage);
  dateBox->addWidget(rangeGroup);
  dateBox->addWidget(factsGroup);
  dateBox->addStretch(1);
  auto* sysGrid = new QGridLayout(sysGroup);
  auto* factsGrid = new QGridLayout(factsGroup);
  int sysRow = 0, factsRow = 0;
  for (const RowDef& d : kRows) {
    const bool dateRow = d.Tag == cvStartDateFact || d.Tag == cvEndDateFact;
    QGridLayout* grid = dateRow ? factsGrid : sysGrid;
    int& row = dateRow ? factsRow : sysRow;
    auto* label = new TLabel(grid->parentWidget());
    label->SetCaption(QLatin1String(d.Label));
    auto* edit = new TQvEdit(grid->parentWidget());
    edit->setObjectName(QLatin1String(d.Edit));
    edit->SetTag(d.Tag);
    edit->SetReadOnly(true);
    WireEdit(edit);
    edit->OnEnter = [this](QObject* s) { AllControlOnEnter(s); };
    edit->OnKeyDown = [this, edit](QObject*, int& key, Qt::KeyboardModifiers) { AllControlOnKeyDown(edit, key); };
    auto* button = new TButton(grid->parentWidget());
    button->setObjectName(QLatin1String(d.Button));
    button->SetCaption(QStringLiteral("<"));
    button->SetTag(d.Tag);
    button->setFixedWidth(28);
    button->OnClick = [this](QObject* s) { AllButtonsOnClick(s); };
    button->OnExit = [this](QObject* s) { AllControlOnExit1(s); };
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(button, row++, 2);
    Rows.append({d.Tag, edit, button, d.Types});
  }
  auto* radios = new QHBoxLayout(rangeGroup);
  auto radio = [&](const char* name, const QString& caption) {
    auto* r = new TRadioButton(rangeGroup);
    r->setObjectName(QLatin1String(name));
    r->SetCaption(caption);
    r->SetTag(cvUsage);
    WireModify(r);
    radios->addWidget(r);
    return r;
  };
  rdbNoDateRanging = radio("rdbNoDateRanging", QStringLiteral("No date ranging"));
  rdbDateOnlyRanging = radio("rdbDateOnlyRanging", QStringLiteral("Date-only ranging"));
  rdbDateTimeRanging = radio("rdbDateTimeRanging", QStringLiteral("Date-time ranging"));
  auto zoom = [&](const char* name, const QString& caption, int tag) {
    auto* label = new TLabel(factsGroup);
    label->SetCaption(caption);
    auto* z = new tZoomButton(factsGroup);
    z->setObjectName(QLatin1String(name));
    z->SetStyle(csDropDownList);
    z->SetTag(tag);
    WireModify(z);
    z->OnDropDown = [this, z](QObject*) { FillDateFactList(z); };
    factsGrid->addWidget(label, factsRow, 0);
    factsGrid->addWidget(z, factsRow++, 1, 1, 2);
    return z;
  };
  zbnRemStaDateFact = zoom("zbnRemStaDateFact", QStringLiteral("Start Date Fact"), StartZoomTag);
  zbnRemEndDateFact = zoom("zbnRemEndDateFact", QStringLiteral("End Date Fact"), EndZoomTag);
  // The host routes the zoom buttons' clicks through its check of the Fact Tool right.
  auto* columnsLabel = new TLabel(this);
  columnsLabel->SetCaption(QStringLiteral("Remote Table Columns"));
  lsvTab2Cols = new TListView(this);
  lsvTab2Cols->setObjectName(QStringLiteral("lsvTab2Cols"));
  lsvTab2Cols->SetViewStyle(vsReport);
  lsvTab2Cols->AddColumn(QStringLiteral("Column Name"), 140);
  lsvTab2Cols->AddColumn(QStringLiteral("Type"), 70);
  lsvTab2Cols->AddColumn(QStringLiteral("Indexed"), 60);
  lsvTab2Cols->AddColumn(QStringLiteral("Length"), 60);
  lsvTab2Cols->SetSortType(stText);
  lsvTab2Cols->OnSelectItem = [this](QObject*, TListItem*, bool) { SetDisplay(); };
  layout->addWidget(pages, 0, 0, 2, 1);
  layout->addWidget(columnsLabel, 0, 1);
  layout->addWidget(lsvTab2Cols, 1, 1);
  layout->setColumnStretch(0, 3);
  layout->setColumnStretch(1, 2);
}

TrmRemoteSysFacts::TSysFactRow* TrmRemoteSysFacts::RowOfTag(int tag) {
  for (TSysFactRow& r : Rows)
    if (r.Tag == tag) return &r;
  return nullptr;
}

int TrmRemoteSysFacts::GetClassKey() {
  int tag = HostActiveTag();
  if (PendingTag != 0) tag = PendingTag;
  return tag == cvUsage || tag == StartZoomTag || tag == EndZoomTag ? ClassClass : FactClass;
}

int TrmRemoteSysFacts::GetObjectKey() {
  if (GetClassKey() == ClassClass) return ClassObject;
  TRDataMan* dm = GetDataMan();
  return CurrentTag == 0 || dm->IsNull(ClassClass, ClassObject, CurrentTag) ? 0
                                                                           : dm->GetObjRefKey(ClassClass, ClassObject, CurrentTag);
}

void TrmRemoteSysFacts::AllControlOnEnter(QObject* control) { CurrentTag = vcl::TagOf(control); }

void TrmRemoteSysFacts::DisplayObject() {
  TRDataMan* dm = GetDataMan();
  const int cls = ClassObject;
  Loading = true;
  QString remote;
  dm->GetObjStrVal(ClassClass, cls, cvRemoteTable, remote);
  for (TSysFactRow& r : Rows) {
    const int fact = dm->IsNull(ClassClass, cls, r.Tag) ? 0 : dm->GetObjRefKey(ClassClass, cls, r.Tag);
    QString text;
    if (fact > 0 && !dm->ObjNotFound(FactClass, fact)) {
      QString table;
      dm->GetObjStrVal(FactClass, fact, fkTable, table);
      if (table.isEmpty()) text = NoStorageText;
      else if (table.compare(remote, Qt::CaseInsensitive) != 0) text = LocalStorageText;
      else dm->GetObjStrVal(FactClass, fact, fkColumn, text);
    }
    r.Edit->SetText(text);
  }
  for (auto [zoom, attr] : {std::pair{zbnRemStaDateFact, cvStartDateFact}, std::pair{zbnRemEndDateFact, cvEndDateFact}}) {
    FillDateFactList(zoom);
    const int fact = dm->GetObjRefKey(ClassClass, cls, attr);
    QString name;
    if (fact > 0) dm->GetObjectName(FactClass, fact, name);
    zoom->SetItemIndex(fact > 0 ? zoom->Items().IndexOfObject(fact) : -1);
    if (zoom->ItemIndex() < 0 && !name.isEmpty()) zoom->SetText(name);
  }
  if (dm->IsClassDateOnlyRanged(cls)) rdbDateOnlyRanging->SetChecked(true);
  else if (dm->IsClassDateTimeRanged(cls)) rdbDateTimeRanging->SetChecked(true);
  else rdbNoDateRanging->SetChecked(true);
  FillColumnList(cls, lsvTab2Cols);
  Loading = false;
}

void TrmRemoteSysFacts::SetDisplay() {
  TRDataMan* dm = GetDataMan();
  const int cls = ClassObject;
  const bool active = !dm->ObjNotFound(ClassClass, cls) && dm->IsClassShared(cls);
  const bool ro = ReadOnly || !dm->IsClassLocked(FactClass) || dm->IsObsolete(ClassClass, cls);
  const bool ranged = dm->IsClassDateRanged(cls);
  const int nameFact = dm->GetObjRefKey(ClassClass, cls, cvNameFact);
  for (TSysFactRow& r : Rows) {
    bool enabled = active;
    if (r.Tag == cvDisplayNameFact || r.Tag == cvDescriptionFact)
      enabled = active && dm->GetObjRefKey(ClassClass, cls, r.Tag) != nameFact;
    else if (r.Tag == cvStartDateFact || r.Tag == cvEndDateFact)
      enabled = active && ranged;
    r.Edit->SetEnabled(enabled);
    r.Button->SetEnabled(enabled && !ro);
  }
  for (tZoomButton* zoom : {zbnRemStaDateFact, zbnRemEndDateFact}) {
    zoom->SetEnabled(active && ranged);
    zoom->SetReadOnly(ro);
  }
  for (TRadioButton* r : {rdbNoDateRanging, rdbDateOnlyRanging, rdbDateTimeRanging}) r->SetEnabled(active && !ro);
}

void TrmRemoteSysFacts::FillDateFactList(tZoomButton* zoom) {
  TRDataMan* dm = GetDataMan();
  const int cls = ClassObject;
  const int obsoleteFact = dm->GetObjRefKey(ClassClass, cls, cvObsoleteFact);
  const int lastUpdateFact = dm->GetObjRefKey(ClassClass, cls, cvLastUpdateFact);
  const QSignalBlocker quiet(zoom->Combo());
  TComboItems items = zoom->Items();
  items.Clear();
  items.AddObject(QString(), 0);
  items.AddObject(QStringLiteral(" <new>"), 0);
  int cursor = 0, fact = 0;
  dm->FactIterInit(cls, cursor);
  while (dm->FactIterNext(cls, cursor, fact)) {
    if (fact == obsoleteFact || fact == lastUpdateFact || dm->ObjNotFound(FactClass, fact) ||
        dm->IsObsolete(FactClass, fact) || dm->GetObjIntVal(FactClass, fact, fkFactType) != ftDateTime)
      continue;
    QString name;
    dm->GetObjectName(FactClass, fact, name);
    items.AddObject(name, fact);
  }
}

void TrmRemoteSysFacts::AllButtonsOnClick(QObject* button) {
  CurrentTag = vcl::TagOf(button);
  TListItem* item = lsvTab2Cols->Selected();
  TSysFactRow* row = RowOfTag(CurrentTag);
  if (!item || !row) return;
  const int type = static_cast<int>(item->Data());
  if (type <= 0 || type > 5 || !(row->AcceptedTypes & TypeBit(type))) {
    MessageDlg(WrongTypeText(row->AcceptedTypes), mtError, {mbOK}, 0);
    return;
  }
  row->Edit->SetText(item->Caption());
}

void TrmRemoteSysFacts::AllControlOnKeyDown(QObject* control, int key) {
  if (key != Qt::Key_Backspace && key != Qt::Key_Delete) return;
  TRDataMan* dm = GetDataMan();
  const int tag = vcl::TagOf(control);
  TSysFactRow* row = RowOfTag(tag);
  if (!row) return;
  CurrentTag = tag;
  const int fact = dm->GetObjRefKey(ClassClass, ClassObject, tag);
  const bool created = dm->IsCreated(FactClass, fact);
  if (!created && dm->IsFactInClassTable(fact)) return;  // a fact in the local table keeps its text
  const bool master = dm->GetObjIntVal(ClassClass, ClassObject, cvUsage) & RemoteMaster;
  if (master && tag >= cvLastUpdateFact && tag <= cvSecGroupFact) row->Edit->SetText(NoStorageText);
  else row->Edit->SetText(created ? LocalStorageText : NoStorageText);
}

bool TrmRemoteSysFacts::DataChangeControl(QObject* control) {
  const int tag = vcl::TagOf(control);
  if (tag == StartZoomTag || tag == EndZoomTag) {
    tZoomButton* zoom = tag == StartZoomTag ? zbnRemStaDateFact : zbnRemEndDateFact;
    const int index = zoom->ItemIndex();
    return SetValue(tag, QString(), index >= 0 ? static_cast<int>(zoom->Items().Objects(index)) : 0);
  }
  if (auto* e = dynamic_cast<TEdit*>(control)) return SetValue(tag, e->Text(), 0);
  if (auto* r = dynamic_cast<TRadioButton*>(control)) {
    const bool ok = SetValue(tag, QString(), r->Checked() ? 1 : 0);
    SetDisplay();
    return ok;
  }
  if (dynamic_cast<TButton*>(control))
    if (TSysFactRow* row = RowOfTag(tag)) return DataChangeControl(row->Edit);
  return false;
}

void TrmRemoteSysFacts::SetDateOnlyFlag(int fact) {
  TRDataMan* dm = GetDataMan();
  StartUpdate(FactClass, fact);  // asked; a refusal changes nothing here
  const int usage = dm->GetObjIntVal(FactClass, fact, fkUsage);
  const int flags = dm->IsClassDateOnlyRanged(ClassObject) ? usage | DateOnlyUsage : usage & ~DateOnlyUsage;
  if (flags != usage) dm->SetObjVal(FactClass, fact, fkUsage, flags, QString());
}

bool TrmRemoteSysFacts::SetValue(int tag, const QString& text, int number) {
  TRDataMan* dm = GetDataMan();
  const int cls = ClassObject;
  if (RowOfTag(tag)) {
    const int fact = dm->GetObjRefKey(ClassClass, cls, tag);
    if (!LockFact(fact)) return false;
    if (!text.isEmpty() && text != NoStorageText && text != LocalStorageText) {
      QString table;
      dm->GetObjStrVal(ClassClass, cls, cvRemoteTable, table);
      bool ok = dm->SetObjVal(FactClass, fact, fkTable, 0, table) && dm->SetObjVal(FactClass, fact, fkColumn, 0, text) &&
                dm->SetObjVal(FactClass, fact, fkRow, 0, QString());
      const int type = ListedColumnType(lsvTab2Cols, text);
      if (ok && type > 0) ok = dm->SetObjVal(FactClass, fact, fkDataType, type, QString());
      return ok;
    }
    dm->ClearFactStorage(fact);
    if (tag == cvSecGroupFact) {
      dm->SetObjVal(FactClass, fact, fkDerivation, derivDerived, QString());
      dm->SetObjVal(FactClass, fact, fkInitialState, dm->GetObjIntVal(FactClass, fact, fkInitialState) | 1, QString());
    }
    return true;
  }
  if (tag == cvUsage) {
    int flags = dm->GetObjIntVal(ClassClass, cls, cvUsage);
    if (rdbNoDateRanging->Checked()) flags &= ~(DateRanged | TimeRanged);
    else if (rdbDateOnlyRanging->Checked()) flags = (flags & ~TimeRanged) | DateRanged;
    else flags |= DateRanged | TimeRanged;
    const bool ok = dm->SetObjVal(ClassClass, cls, cvUsage, flags, QString());
    if (ok) {
      if (!(flags & DateRanged)) {
        dm->SetNull(ClassClass, cls, cvStartDateFact, true);
        dm->SetNull(ClassClass, cls, cvEndDateFact, true);
        DisplayObject();
      } else {
        for (int attr : {cvStartDateFact, cvEndDateFact})
          if (const int fact = dm->GetObjRefKey(ClassClass, cls, attr); fact > 0 && !dm->ObjNotFound(FactClass, fact))
            SetDateOnlyFlag(fact);
      }
    }
    return ok;
  }
  if (tag == StartZoomTag || tag == EndZoomTag) {
    if (number <= 0) return dm->SetNull(ClassClass, cls, tag - 800, true);
    const bool ok = dm->SetObjVal(ClassClass, cls, tag - 800, number, QString());
    if (ok && dm->IsClassDateRanged(cls)) SetDateOnlyFlag(number);
    return ok;
  }
  return false;
}

void TrmRemoteSysFacts::ZoomButtonClick(tZoomButton* zoom) {
  TRDataMan* dm = GetDataMan();
  const int index = zoom->ItemIndex();
  const int fact = index >= 0 ? static_cast<int>(zoom->Items().Objects(index)) : 0;
  const bool isNew = index >= 0 && fact == 0 && zoom->Items().Strings(index) == QStringLiteral(" <new>");
  if (!isNew) {
    if (fact <= 0) {
      MessageDlg(QStringLiteral("Please select an item to invoke the Zoom function."), mtInformation, {mbOK}, 0);
    } else if (auto* main = ToolHost()) {
      int key = fact;
      main->CreateConfigToolExt2(FactClass, key, ClassObject, {});
    }
  } else if (StartUpdate(FactClass, NewObjectKey)) {
    const int created = dm->NewObject(FactClass);
    if (created > 0) {
      const QString name = zoom == zbnRemStaDateFact ? QStringLiteral("Start_Date") : QStringLiteral("End_Date");
      dm->SetObjVal(FactClass, created, fkName, 0, name);
      dm->SetObjVal(FactClass, created, fkDisplayName, 0, name);
      dm->SetObjVal(FactClass, created, fkFactType, ftDateTime, QString());
      dm->SetObjVal(FactClass, created, fkInitialState, 33, QString());
      dm->SetObjVal(FactClass, created, fkOwningClass, ClassObject, QString());
      dm->SetObjVal(FactClass, created, fkSecurityGroup, dm->GetObjRefKey(ClassClass, ClassObject, cvSecurityGroup), QString());
      dm->SetObjVal(FactClass, created, fkDescription, 0, QString());
      dm->SetObjVal(FactClass, created, fkDerivation, derivNone, QString());
      dm->SetNull(FactClass, created, fkStructure, true);
      dm->SetObjVal(FactClass, created, fkUsage, 4 | (dm->IsClassDateOnlyRanged(ClassObject) ? DateOnlyUsage : 0),
                    QString());
      dm->AddFactToClass(created);
      int key = created;
      auto* main = ToolHost();
      const int chosen = main ? main->CreateConfigToolExt2(FactClass, key, ClassObject, {}) : 0;
      if (chosen <= 0) {
        dm->DeleteObject(FactClass, created);
      } else {
        FillDateFactList(zoom);
        zoom->SetItemIndex(zoom->Items().IndexOfObject(created));
        DataChangeControl(zoom);
      }
    }
  }
  DisplayObject();
}
