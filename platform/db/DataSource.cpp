#include "platform/db/DataSource.h"

#include <algorithm>

#include "platform/db/Fields.h"

RTL_CLASS_IMPL(TDataSource, TObject)
RTL_CLASS_IMPL(TDataLink, TObject)
RTL_CLASS_IMPL(TDetailDataLink, TDataLink)
RTL_CLASS_IMPL(TMasterDataLink, TDetailDataLink)
RTL_CLASS_IMPL(TFieldDataLink, TDataLink)

// --------------------------------------------------------------- TDataSource

TDataSource::TDataSource(TDataSet* dataSet) { SetDataSet(dataSet); }

TDataSource::~TDataSource() {
  SetDataSet(nullptr);
  const auto links = FDataLinks;
  for (TDataLink* link : links) link->SetDataSource(nullptr);
}

void TDataSource::SetDataSet(TDataSet* value) {
  if (FDataSet == value) return;
  if (value && value->IsLinkedTo(this))
    throw EDatabaseError(QStringLiteral("Circular datalinks are not allowed"));
  if (FDataSet) FDataSet->RemoveDataSource(this);
  FDataSet = value;
  if (FDataSet) FDataSet->AddDataSource(this);
  SyncState();
}

void TDataSource::Edit() {
  if (AutoEdit && FState == dsBrowse && FDataSet) FDataSet->Edit();
}

void TDataSource::SyncState() {
  const TDataSetState state = FDataSet ? FDataSet->State() : dsInactive;
  if (state == FState) return;
  FState = state;
  DataEvent(deUpdateState, 0);
  if (OnStateChange) OnStateChange(this);
}

void TDataSource::DataEvent(TDataEvent event, TDataEventInfo info) {
  if (event == deUpdateState && (FDataSet ? FDataSet->State() : dsInactive) != FState) return SyncState();
  const auto links = FDataLinks;
  for (TDataLink* link : links)
    if (std::find(FDataLinks.begin(), FDataLinks.end(), link) != FDataLinks.end()) link->DataEvent(event, info);
  switch (event) {
    case deFieldChange:
    case deRecordChange:
      if (OnDataChange) OnDataChange(this, FieldOfEvent(info));
      break;
    case deRecordChangeAt:
      if (OnDataChange) OnDataChange(this, RecordChangeOfEvent(info)->Field);
      break;
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
      if (OnDataChange) OnDataChange(this, nullptr);
      break;
    case deUpdateRecord:
      if (OnUpdateData) OnUpdateData(this);
      break;
    default: break;
  }
}

void TDataSource::AddDataLink(TDataLink* link) {
  FDataLinks.push_back(link);
  if (FDataSet) FDataSet->UpdateBufferCount();
}

void TDataSource::RemoveDataLink(TDataLink* link) {
  std::erase(FDataLinks, link);
  if (FDataSet) FDataSet->UpdateBufferCount();
}

// ----------------------------------------------------------------- TDataLink

TDataLink::TDataLink() = default;

TDataLink::~TDataLink() {
  if (FDataSource) FDataSource->RemoveDataLink(this);
}

void TDataLink::SetDataSource(TDataSource* value) {
  if (FDataSource == value) return;
  if (FDataSource) FDataSource->RemoveDataLink(this);
  FDataSource = value;
  if (FDataSource) FDataSource->AddDataLink(this);
  UpdateState();
}

void TDataLink::SetReadOnly(bool value) {
  if (FReadOnly == value) return;
  FReadOnly = value;
  UpdateState();
}

void TDataLink::UpdateState() {
  const TDataSetState state = FDataSource ? FDataSource->State() : dsInactive;
  SetActive(state != dsInactive);
  SetEditing(IsEditState(state) && !FReadOnly);
}

void TDataLink::SetActive(bool value) {
  if (FActive == value) return;
  FActive = value;
  if (value) UpdateRange();
  else FFirstRecord = 0;
  ActiveChanged();
}

void TDataLink::SetEditing(bool value) {
  if (FEditing == value) return;
  FEditing = value;
  EditingChanged();
}

void TDataLink::SetBufferCount(int value) {
  value = std::max(1, value);
  if (FBufferCount == value) return;
  FBufferCount = value;
  if (TDataSet* dataSet = DataSet()) dataSet->UpdateBufferCount();
  UpdateRange();
}

// Keeps the link's window over the dataset's buffers around the active record.
void TDataLink::UpdateRange() {
  const TDataSet* dataSet = DataSet();
  if (!dataSet) return;
  const int min = std::max(0, dataSet->FActiveRecord - FBufferCount + 1);
  const int max = std::min(std::max(0, dataSet->FBufferCount - FBufferCount), dataSet->FActiveRecord);
  FFirstRecord = std::clamp(FFirstRecord, min, std::max(min, max));
  if (FFirstRecord != 0 && dataSet->FRecordCount - FFirstRecord < FBufferCount)
    FFirstRecord = std::max(min, dataSet->FRecordCount - FBufferCount);
}

int TDataLink::RecordCount() const {
  const TDataSet* dataSet = DataSet();
  if (!FActive || !dataSet) return 0;
  return std::clamp(dataSet->FRecordCount - FFirstRecord, 0, FBufferCount);
}

int TDataLink::ActiveRecord() const {
  const TDataSet* dataSet = DataSet();
  return FActive && dataSet ? dataSet->FActiveRecord - FFirstRecord : 0;
}

void TDataLink::SetActiveRecord(int value) {
  if (TDataSet* dataSet = DataSet(); FActive && dataSet) dataSet->SetTempActiveRecord(value + FFirstRecord);
}

bool TDataLink::Edit() {
  if (FDataSource && !FEditing) FDataSource->Edit();
  return FEditing;
}

void TDataLink::UpdateRecord() {
  FUpdating = true;
  try {
    UpdateData();
  } catch (...) {
    FUpdating = false;
    throw;
  }
  FUpdating = false;
}

void TDataLink::DataEvent(TDataEvent event, TDataEventInfo info) {
  if (event == deUpdateState) return UpdateState();
  if (!FActive) return;
  switch (event) {
    case deFieldChange:
    case deRecordChange:
      if (!FUpdating) RecordChanged(FieldOfEvent(info));
      break;
    case deRecordChangeAt:
      if (!FUpdating) RecordChangedAt(RecordChangeOfEvent(info)->Position, RecordChangeOfEvent(info)->Field);
      break;
    case deDataSetChange:
      UpdateRange();
      DataSetChanged();
      break;
    case deDataSetScroll: {
      // The dataset's buffers moved by `info`; the window follows its records
      // where it can and reports how far it moved.
      const int kept = FFirstRecord + static_cast<int>(info);
      FFirstRecord = std::max(0, kept);
      UpdateRange();
      DataSetScrolled(FFirstRecord - kept);
      break;
    }
    case deLayoutChange:
      UpdateRange();
      LayoutChanged();
      break;
    case deUpdateRecord: UpdateRecord(); break;
    case deCheckBrowseMode: CheckBrowseMode(); break;
    case deFocusControl: FocusControl(FieldOfEvent(info)); break;
    default: break;
  }
}

// ----------------------------------------------------------- TMasterDataLink

void TMasterDataLink::SetFieldNames(const QString& value) {
  FFieldNames = value;
  SearchFields();
}

void TMasterDataLink::SearchFields() {
  FFields.clear();
  TDataSet* master = DataSet();
  if (!Active() || !master) return;
  for (const QString& name : FFieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    if (TField* field = master->FindField(name.trimmed())) FFields.push_back(field);
}

void TMasterDataLink::ActiveChanged() {
  SearchFields();
  if (!FDetail->Active()) return;
  if (Active()) {
    if (OnMasterChange) OnMasterChange(this);
  } else if (OnMasterDisable) {
    OnMasterDisable(this);
  }
}

void TMasterDataLink::CheckBrowseMode() {
  if (FDetail->Active()) FDetail->CheckBrowseMode();
}

void TMasterDataLink::LayoutChanged() {
  SearchFields();
  TDataLink::LayoutChanged();
}

void TMasterDataLink::RecordChanged(TField* field) {
  if (DataSource()->State() == dsSetKey || !FDetail->Active()) return;
  if (field && std::find(FFields.begin(), FFields.end(), field) == FFields.end()) return;
  if (OnMasterChange) OnMasterChange(this);
}

// ------------------------------------------------------------ TFieldDataLink

void TFieldDataLink::SetFieldName(const QString& value) {
  if (FFieldName == value) return;
  FFieldName = value;
  UpdateField();
}

bool TFieldDataLink::CanModify() const {
  return !ReadOnly() && FField && !FField->ReadOnly() && FField->DataSet()->CanModify();
}

void TFieldDataLink::UpdateField() {
  TDataSet* dataSet = DataSet();
  SetField(TDataLink::Active() && dataSet && !FFieldName.isEmpty() ? dataSet->FindField(FFieldName) : nullptr);
}

void TFieldDataLink::SetField(TField* value) {
  if (FField == value) return;
  FField = value;
  EditingChanged();
  RecordChanged(nullptr);
}

void TFieldDataLink::ActiveChanged() {
  UpdateField();
  if (OnActiveChange) OnActiveChange(this);
}

void TFieldDataLink::EditingChanged() {
  const bool editing = TDataLink::Editing() && CanModify();
  if (editing == FFieldEditing) return;
  FFieldEditing = editing;
  if (OnEditingChange) OnEditingChange(this);
}

// A layout change (a field turned read-only, say) may change how the value
// shows and whether it can be edited: the control hears of both.
void TFieldDataLink::LayoutChanged() {
  TField* before = FField;
  UpdateField();
  if (FField != before) return;
  EditingChanged();
  RecordChanged(nullptr);
}

void TFieldDataLink::RecordChanged(TField* field) {
  if (field && field != FField) return;
  if (OnDataChange) OnDataChange(this);
  FModified = false;
}

void TFieldDataLink::UpdateData() {
  if (!FModified) return;
  if (FField && OnUpdateData) OnUpdateData(this);
  FModified = false;
}
