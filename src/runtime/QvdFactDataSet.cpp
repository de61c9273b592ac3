#include "src/runtime/QvdFactDataSet.h"

#include <QBuffer>
#include <algorithm>

#include "src/runtime/QvdCache.h"
#include "src/runtime/QvdFact.h"
#include "src/runtime/QvdFactBlob.h"
#include "src/runtime/QvdFactDataSetPopulate.h"
#include "src/runtime/QvdFactRef.h"
#include "src/runtime/QvdFields.h"
#include "src/runtime/QvdNotifier.h"
#include "src/runtime/QvdObjectClass.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgNQW.h"
#include "src/shared/global/QvgTrace.h"

RTL_CLASS_IMPL(TQvdFactDataSet, TQvdBaseDataSet)

namespace {

TraceContext Ctx(const TObject* o) { return {o->ClassType(), o, tcDataSets}; }

TQvgMsgDebug* Debug(const TObject* o, const char* method) {
  return CreateMsgDebug(QString::fromLatin1(o->ClassName()), QString::fromLatin1(method), QStringLiteral("Data"), true,
                        QString(), QString());
}

// How many open datasets show each fact: the last to close clears the
// definition's first-change recording.
std::map<int, int>& FirstChangeWatchers() {
  static std::map<int, int> watchers;
  return watchers;
}

// Clears a flag when it goes out of scope, also on an exception.
struct FlagScope {
  explicit FlagScope(bool& flag) : Flag(flag) { Flag = true; }
  ~FlagScope() { Flag = false; }
  bool& Flag;
};

// The fact types whose fields take the fact's edit mask: integer, text, decimal, percent, currency, date-time, period.
bool TakesEditMask(quint8 type) { return type == 2 || type == 3 || (type >= 6 && type <= 10); }

// A data-layer field of a platform field type; null for a type without one.
std::unique_ptr<TField> NewQvdField(TFieldType type, const QString& name) {
  switch (type) {
    case TFieldType::String: return std::make_unique<TQvdStringField>(name);
    case TFieldType::Integer: return std::make_unique<TQvdIntegerField>(name);
    case TFieldType::Boolean: return std::make_unique<TQvdBooleanField>(name);
    case TFieldType::Float: return std::make_unique<TQvdFloatField>(name);
    case TFieldType::Currency: return std::make_unique<TQvdCurrencyField>(name);
    case TFieldType::DateTime: return std::make_unique<TQvdDateTimeField>(name);
    case TFieldType::Blob: return std::make_unique<TQvdBlobField>(name);
    case TFieldType::Memo: return std::make_unique<TQvdMemoField>(name);
    case TFieldType::Graphic: return std::make_unique<TQvdGraphicField>(name);
    default: return nullptr;
  }
}

// The reference of the record's class that leads to the fact's class; null
// for a fact of the record's own class or of a class no reference leads to.
TQvdFactDef* ReferenceTo(TQvdFactObj* record, TQvdFactDef* fact) {
  TQvdFactObjectClass* owner = record->FactOwner();
  if (!owner || fact->ClassKey() == owner->ClassKey) return nullptr;
  for (TQvdFactDef* ref : {owner->ParentRefFact(), owner->ChildRefFact()})
    if (ref && ref->RefClassKey() == fact->ClassKey()) return ref;
  return nullptr;
}

// The object the record's reference names, at the record's date; made in the
// cache when absent, so that its values are fetched with the other records'.
TQvdFactObj* ReferencedObj(TQvdFactObj* record, TQvdFactDef* ref) {
  TQvdFactVal* v = record->GetFactVal(ref, false);
  const int key = v && !v->IsNull() && !v->IsUnknown() ? v->ValueAsInt() : 0;
  TQvdFactObjectClass* owner = record->FactOwner();
  TQvdCache* cache = key > 0 && owner ? owner->Cache : nullptr;
  TQvdFactObjectClass* target = cache ? cache->GetFactObjClass(ref->RefClassKey()) : nullptr;
  return target ? dynamic_cast<TQvdFactObj*>(target->GetObjAt(key, true, record->EffDate, false)) : nullptr;
}

// The record's value of a fact: a fact of a related class is the value of the
// object the record's reference names. `pending` tells a reference not
// fetched yet, which names no object so far.
TQvdFactVal* RecordValue(TQvdFactObj* record, TQvdFactDef* fact, bool* pending) {
  if (pending) *pending = false;
  TQvdFactDef* ref = ReferenceTo(record, fact);
  if (!ref) return record->GetFactVal(fact, false);  // an unrelated class raises there
  TQvdFactVal* v = record->GetFactVal(ref, false);
  if (v && v->IsUnknown()) {
    if (pending) *pending = true;
    return nullptr;
  }
  TQvdFactObj* target = ReferencedObj(record, ref);
  return target ? target->GetFactVal(fact, false) : nullptr;
}

}  // namespace

int QvdFirstChangeWatchers(int factKey) {
  auto it = FirstChangeWatchers().find(factKey);
  return it == FirstChangeWatchers().end() ? 0 : it->second;
}

TQvdFactDataSet::TQvdFactDataSet()
    : TQvdBaseDataSet(true),
      FMasterLink(std::make_unique<TQvdFactMasterDataLink>(this)),
      FRetrievalFacts(std::make_unique<std::map<int, TQvdRetrFactDetails>>()) {
  FMasterLink->AutoActivateSettings = 1u << 0;
  FMasterLink->OnMasterChange = [this](TQvdMasterDataLink*) { MasterChanged(); };
}

TQvdFactDataSet::~TQvdFactDataSet() {
  try {
    Close();
  } catch (...) {
  }
  FMasterLink->SetDataSource(nullptr);
}

TQvdFactObjectClass* TQvdFactDataSet::GetFactClass() const {
  TQvdObjectClass* container = GetObjectClass();
  auto* facts = container && container->FactBased ? dynamic_cast<TQvdFactObjectClass*>(container) : nullptr;
  if (!facts) throw EQvgException::CreateMsgID(40963, Debug(this, "GetFactClass"), true);
  return facts;
}

TDataSource* TQvdFactDataSet::GetDataSource() const { return FMasterLink->DataSource(); }

void TQvdFactDataSet::SetMasterSource(TDataSource* source) { FMasterLink->SetDataSource(source); }

TDataSet* TQvdFactDataSet::GetMasterDataSet() const {
  TDataSource* source = FMasterLink->DataSource();
  return source ? source->DataSet() : nullptr;
}

bool TQvdFactDataSet::InclusiveClass(int classKey) const {
  if (classKey == ClassKey) return true;
  TQvdFactObjectClass* facts = Cache ? Cache->GetFactObjClass(ClassKey) : nullptr;
  if (!facts) return false;
  for (TQvdFactDef* ref : {facts->ParentRefFact(), facts->ChildRefFact()})
    if (ref && ref->RefClassKey() == classKey) return true;
  return false;
}

// ---- the dataset tree -----------------------------------------------------------------

bool TQvdFactDataSet::HasMasterSource() const { return FMasterLink->DataSource() != nullptr; }

TQvdFactDataSet* TQvdFactDataSet::GetRootDataSet() {
  auto* master = dynamic_cast<TQvdFactDataSet*>(GetMasterDataSet());
  TQvdFactDataSet* root = master ? master->GetRootDataSet() : this;
  auto* parent = dynamic_cast<TQvdFactDataSet*>(root->ParentDataSet);
  return parent ? parent : root;
}

int TQvdFactDataSet::GetRootClassKey() const {
  if (HasMasterSource()) {
    auto* master = dynamic_cast<const TQvdFactDataSet*>(GetMasterDataSet());
    return master ? master->GetRootClassKey() : -1;
  }
  if (const int parent = GetParentClassKey(); parent != 0) return parent;
  return GetRootObjKey() == 0 ? 0 : ClassKey;
}

int TQvdFactDataSet::GetRootObjKey() const {
  if (HasMasterSource()) {
    auto* master = dynamic_cast<const TQvdFactDataSet*>(GetMasterDataSet());
    return master ? master->GetRootObjKey() : -1;
  }
  if (const int parent = GetParentObjKey(); parent != 0) return parent;
  return GetActiveRecordKey();
}

TQvdBaseObj* TQvdFactDataSet::GetRootActiveObj() { return GetActiveRecordObj(GetRootDataSet()); }

int TQvdFactDataSet::GetRootViewId() { return GetRootDataSet()->ViewId; }

bool TQvdFactDataSet::HasParentLink() const {
  if (HasMasterSource()) {
    auto* master = dynamic_cast<const TQvdFactDataSet*>(GetMasterDataSet());
    return master && master->HasParentLink();
  }
  return ParentDataSet && GetParentObj();
}

TQvdBaseObj* TQvdFactDataSet::GetParentObj() const {
  if (ParentClassKey != 0 && ParentObjKey != 0 && g_QvdCache) {
    TQvdObjectClass* container = g_QvdCache->GetObjClass(ParentClassKey);
    const TDateTime date = EffDate > 0 ? EffDate : g_QvdCache->EffDate;
    return container ? container->GetObjAt(ParentObjKey, true, date, false) : nullptr;
  }
  return TQvdBaseDataSet::GetParentObj();
}

void TQvdFactDataSet::MarkRootModified() {
  if (!HasMasterSource()) return;
  TQvdFactDataSet* root = GetRootDataSet();
  if (IsEditState(root->State())) root->SetModified(true);
}

void TQvdFactDataSet::SetIgnoreCacheChanges(bool flag, bool recursive) {
  IgnoreCacheChanges = flag;
  if (!recursive) return;
  for (TDataSet* detail : GetDetailDataSets())
    if (auto* d = dynamic_cast<TQvdFactDataSet*>(detail)) d->SetIgnoreCacheChanges(flag, true);
}

// ---- open and close -----------------------------------------------------------------------

bool TQvdFactDataSet::IsInvolvedClass(int classKey) const {
  if (HasMasterSource() && (Options & qvdopt::MasterFromDataSet)) {
    auto* master = dynamic_cast<const TQvdBaseDataSet*>(GetMasterDataSet());
    return classKey >= 1 && classKey != ClassKey && (!master || classKey != master->ClassKey);
  }
  return classKey > 0;
}

void TQvdFactDataSet::InternalInitFieldDefs() {
  TQvdFactObjectClass* facts = GetFactClass();
  TQvdFactDef* parent = facts->ParentRefFact();
  TQvdFactDef* child = facts->ChildRefFact();
  ParentRefClassKey = parent ? parent->RefClassKey() : 0;
  ChildRefClassKey = child ? child->RefClassKey() : 0;
  ParentRefInvolved = IsInvolvedClass(ParentRefClassKey);
  ChildRefInvolved = IsInvolvedClass(ChildRefClassKey);
}

void TQvdFactDataSet::InternalOpen() {
  TraceScope trace("InternalOpen", Ctx(this));
  TQvdBaseDataSet::InternalOpen();
  TQvdObjectClass* container = GetObjectClass();
  if (!container || !container->FactBased)
    throw EQvgException::CreateMsgID(40963, Debug(this, "InternalOpen"), true);
  InternalInitFieldDefs();
  if (ClassKey != -1) {
    TQvdFactObjectClass* facts = GetFactClass();
    // The security groups of the class and of the classes its references lead to.
    auto addSecurityGroup = [this](TQvdFactObjectClass* c) {
      if (TQvdFactDef* group = c ? c->SecurityGroupFact() : nullptr) AddRetrFactKey(group->Key, false);
    };
    addSecurityGroup(facts);
    for (TQvdFactDef* ref : {facts->ParentRefFact(), facts->ChildRefFact()}) {
      if (!ref) continue;
      AddRetrFactKey(ref->Key, false);
      addSecurityGroup(Cache->GetFactObjClass(ref->RefClassKey()));
    }
  }
  BindFieldsAndIndex(true);
  SetFactsRecordFirstChange(true);
  if (SingleObject) AddInstance(SingleObjectKey, EffDate);
}

void TQvdFactDataSet::InternalClose() {
  TraceScope trace("InternalClose", Ctx(this));
  FreeFieldIndex();
  SetFactsRecordFirstChange(false);
  LastMasterKey = -1;
  LastPopulatedDate = -1.0;
  TQvdBaseDataSet::InternalClose();
}

// Every definition this dataset shows records its first change while any
// open dataset shows it, so that changes made elsewhere reach the link.
void TQvdFactDataSet::SetFactsRecordFirstChange(bool on) {
  if (on) {
    for (const auto& [key, marker] : *FRetrievalFacts) {
      TQvdFactDef* def = Cache ? Cache->GetFactDef(key) : nullptr;
      if (!def) continue;
      ++FirstChangeWatchers()[key];
      def->RecordFirstChange = true;
      FFirstChangeFacts.push_back(key);
    }
    return;
  }
  for (int key : FFirstChangeFacts) {
    auto it = FirstChangeWatchers().find(key);
    if (it == FirstChangeWatchers().end() || --it->second > 0) continue;
    FirstChangeWatchers().erase(it);
    if (TQvdFactDef* def = Cache ? Cache->GetFactDef(key) : nullptr) def->RecordFirstChange = false;
  }
  FFirstChangeFacts.clear();
}

// ---- retrieved facts and their fields -------------------------------------------------------

void TQvdFactDataSet::AddRetrFactKey(int factKey, bool bind) {
  TraceScope trace("AddRetrFactKey", Ctx(this));
  if (!FRetrievalFacts) return;
  FRetrievalFacts->try_emplace(factKey);
  AddField(factKey, bind);
}

void TQvdFactDataSet::InternalClearRetrFacts(bool recreate) {
  TraceScope trace("InternalClearRetrFacts", Ctx(this));
  FRetrievalFacts.reset();
  if (recreate) FRetrievalFacts = std::make_unique<std::map<int, TQvdRetrFactDetails>>();
}

void TQvdFactDataSet::BuildFieldDefList(std::vector<TQvdFactDef*>& list) const {
  if (!FRetrievalFacts || !Cache) return;
  for (const auto& [key, marker] : *FRetrievalFacts)
    if (TQvdFactDef* def = Cache->GetFactDef(key)) list.push_back(def);
}

std::unique_ptr<TField> TQvdFactDataSet::CreateField(const TFieldDef& def) {
  if (auto field = NewQvdField(def.DataType, def.Name)) return field;
  return TQvdBaseDataSet::CreateField(def);
}

void TQvdFactDataSet::AddField(int factKey, bool bind) {
  TQvdFactDef* def = Cache ? Cache->GetFactDef(factKey) : nullptr;
  if (!def) return;
  const QString name = def->GetFieldName();
  if (FindField(name)) return;
  std::unique_ptr<TField> made = NewQvdField(def->FieldType(), name);
  if (!made) return;  // a type no field shows
  TField* field = TDataSet::AddField(std::move(made));
  field->Name = QStringLiteral("Field%1").arg(factKey);
  if (TQvdFieldInfo* info = GetFieldInfo(field)) info->FactKey = factKey;
  if (bind) BindFieldsAndIndex(true);
  def->InitField(field);
  if (TakesEditMask(def->FactType) && !def->EditMask.isEmpty()) field->EditMask = def->EditMask;
  if (TQvdCacheDataLink* link = CacheDataLink()) {
    const QString key = QString::number(factKey);
    if (!link->FactKeys.contains(key)) link->FactKeys.append(key);
  }
}

void TQvdFactDataSet::BuildFieldIndex() {
  if (!FFieldIndex) FFieldIndex = std::make_unique<std::map<int, TQvdFieldDetails>>();
  for (int i = 0; i < FieldCount(); ++i)
    if (TQvdFieldInfo* info = GetFieldInfo(Fields(i))) FFieldIndex->insert_or_assign(info->FactKey, TQvdFieldDetails(i));
}

void TQvdFactDataSet::BindFieldsAndIndex(bool binding) {
  if (!binding) return;
  FreeFieldIndex();
  BuildFieldIndex();
}

TField* TQvdFactDataSet::FieldByFact(int factKey) const {
  if (factKey <= 0 || !FFieldIndex) return nullptr;
  auto it = FFieldIndex->find(factKey);
  if (it == FFieldIndex->end() || it->second.FieldIndex >= FieldCount()) {
    QvgTrace()->WriteMsg(QString::asprintf("Field not found for fact key %d!", factKey), Ctx(this), false);
    return nullptr;
  }
  TField* field = Fields(it->second.FieldIndex);
  const TQvdFieldInfo* info = GetFieldInfo(field);
  if (info && info->FactKey != factKey)
    throw EQvgException::CreateMsgParams(41280, Debug(this, "FieldByFact"), true, {99},
                                         {QStringLiteral("Incorrect fact key retrieved.")});
  return field;
}

// ---- field data -----------------------------------------------------------------------------

TQvdFactVal* TQvdFactDataSet::ActiveValue(TField* field, TQvdFactObj** object) const {
  IQvdField* intf = GetFieldIntf(field);
  if (!intf) throw EQvgException::CreateMsgID(40964, Debug(this, "GetFieldData"), true);
  auto* obj = dynamic_cast<TQvdFactObj*>(GetActiveRecordObj(this));
  if (object) *object = obj;
  TQvdFactDef* def = obj && Cache ? Cache->GetFactDef(intf->GetFactKey()) : nullptr;
  return def ? RecordValue(obj, def, nullptr) : nullptr;
}

QVariant TQvdFactDataSet::GetFieldData(TField* field) const {
  auto* self = const_cast<TQvdFactDataSet*>(this);
  TQvdFactObj* obj = nullptr;
  TQvdFactVal* value = ActiveValue(field, &obj);
  // A record read in place may not have fetched the reference its value comes through.
  bool pending = false;
  if (!value && obj && Cache)
    if (TQvdFactDef* def = Cache->GetFactDef(GetFieldIntf(field)->GetFactKey())) RecordValue(obj, def, &pending);
  if (!value && !pending) return {};
  if (pending || value->IsUnknown()) {
    self->RetrieveMissing(obj);
    value = ActiveValue(field);
    if (!value) return {};
  }
  if (value->IsNull()) return {};
  if (auto* blob = dynamic_cast<TQvdFactValBlob*>(value)) {
    if (dynamic_cast<TQvdFactValMemo*>(blob)) {
      QString text;
      blob->GetBlobAsStr(text);
      return text;
    }
    return blob->Blob.Data();
  }
  return value->GetData();
}

void TQvdFactDataSet::SetFieldData(TField* field, const QVariant& data) {
  if (!GetFieldIntf(field)) throw EQvgException::CreateMsgID(40964, Debug(this, "SetFieldData"), true);
  TQvdFactVal* value = ActiveValue(field);
  if (!value) return;
  auto* blob = dynamic_cast<TQvdFactValBlob*>(value);
  QByteArray bytes;
  if (blob && !data.isNull()) {
    // Bytes the value cannot hold are refused before anything changes.
    QString why;
    if (!blob->FieldBytes(data, bytes, why)) throw EQvgException(why, MsgNoReadyText512, Debug(this, "SetFieldData"));
  }
  if (!blob && data.typeId() == QMetaType::QString) {
    // A character the wire cannot carry would be stored as another.
    const QString uncarried = TQvgNQW::UncarriedCharacter(data.toString());
    if (!uncarried.isEmpty())
      throw EQvgException(TQvgNQW::UncarriedMessage(uncarried), MsgNoReadyText512, Debug(this, "SetFieldData"));
  }
  if (!value->Modified) value->KeepOld();
  if (data.isNull()) {
    value->SetNull(true);
    value->Modified = true;
    return;
  }
  auto* ref = dynamic_cast<TQvdFactValRef*>(value);
  auto* structRef = dynamic_cast<TQvdFactDefStructRef*>(value->GetFactDef());
  const QString text = data.toString();
  if (ref && !structRef && !text.isEmpty()) {
    // A typed name must name an object; otherwise the write is dropped.
    auto* refDef = dynamic_cast<TQvdFactDefRef*>(value->GetFactDef());
    if (refDef && refDef->DisplayFactKey > 0 && refDef->GetRefKey(text) == 0) return;
  }
  value->SetNull(false);
  if ((ref && text.isEmpty()) || (structRef && text.startsWith(QLatin1Char(' ')))) value->SetNull(true);
  if (blob) {
    blob->CreateBlobStream(1)->write(bytes);
  } else {
    value->SetData(data);
  }
  value->Modified = true;
}

std::unique_ptr<QIODevice> TQvdFactDataSet::CreateBlobStream(TField* field, QIODevice::OpenMode mode) {
  TraceScope trace("CreateBlobStream", Ctx(this));
  auto empty = [] {
    auto stream = std::make_unique<QBuffer>();
    stream->open(QIODevice::ReadWrite);
    return stream;
  };
  TQvdFactObj* obj = nullptr;
  TQvdFactVal* value = GetFieldIntf(field) ? ActiveValue(field, &obj) : nullptr;
  auto* blob = dynamic_cast<TQvdFactValBlob*>(value);
  if (!blob) return empty();
  const bool reads = mode & QIODevice::ReadOnly;
  if (blob->IsUnknown() && reads) {
    RetrieveMissing(obj);
    blob = dynamic_cast<TQvdFactValBlob*>(ActiveValue(field));
    if (!blob) return empty();
  }
  const int blobMode = (mode & QIODevice::ReadWrite) == QIODevice::ReadWrite ? 2 : reads ? 0 : 1;
  if (mode & QIODevice::WriteOnly) {
    // A stream opened to write changes the value: Post sends it, Cancel puts it back.
    if (!blob->Modified) blob->KeepOld();
    blob->Modified = true;
  }
  return blob->CreateBlobStream(blobMode);
}

void TQvdFactDataSet::ClearFactVals(int mode) {
  TraceScope trace("ClearFactVals", Ctx(this));
  if (RecordCount() <= 0) return;
  if (mode == 0) {
    if (auto* obj = dynamic_cast<TQvdFactObj*>(GetActiveRecordObj(this))) obj->ClearValues();
  } else if (mode == 1) {
    for (int i = 0; i < RecordCount(); ++i)
      if (auto* obj = dynamic_cast<TQvdFactObj*>(GetInstanceObj(i))) obj->ClearValues();
  }
}

bool TQvdFactDataSet::ClearAllFactVals() {
  ClearFactVals(1);
  for (TDataSet* detail : GetDetailDataSets())
    if (auto* d = dynamic_cast<TQvdFactDataSet*>(detail)) d->ClearAllFactVals();
  return true;
}

// The missing values of the object, fetched with those of the records after
// it in view, the change notifications held meanwhile.
void TQvdFactDataSet::RetrieveMissing(TQvdFactObj* object) {
  if (!object) return;
  struct Resume {
    TQvdFactDataSet* Self;
    ~Resume() { Self->SetIgnoreCacheChanges(false, true); }
  } resume{this};
  SetIgnoreCacheChanges(true, true);
  std::vector<TQvdFactDef*> facts;
  BuildFieldDefList(facts);
  UpdateFields(facts, true, object);
}

// ---- field states -------------------------------------------------------------------------------

void TQvdFactDataSet::RefreshFieldStates(bool skipRetrieve) {
  std::vector<TQvdFactDef*> facts;
  BuildFieldDefList(facts);
  auto* obj = dynamic_cast<TQvdFactObj*>(GetActiveRecordObj(this));
  if (!skipRetrieve && obj) UpdateFields(facts, true, obj);
  UpdateTFieldsOf(facts, obj, obj == nullptr);
}

void TQvdFactDataSet::UpdateFields(const std::vector<TQvdFactDef*>& facts, bool retrieve, TQvdFactObj* object) {
  TraceScope trace("UpdateFields", Ctx(this));
  if (!Active()) return;
  if (!object) object = dynamic_cast<TQvdFactObj*>(GetActiveRecordObj(this));
  if (!object) return;
  TQvdFactObjectClass* facts0 = GetFactClass();
  bool parentNeeded = false, childNeeded = false;
  for (TQvdFactDef* def : facts) {
    if (facts0->DateRanged) facts0->RefreshVersions(def, object, false);
    else RecordValue(object, def, nullptr);
    if (def->ClassKey() == ClassKey) continue;
    if (ParentRefClassKey && def->ClassKey() == ParentRefClassKey) parentNeeded = true;
    else if (ChildRefClassKey && def->ClassKey() == ChildRefClassKey) childNeeded = true;
    else throw EQvgException::CreateMsgID(40965, Debug(this, "UpdateFields"), true);
  }
  if (!retrieve) return;
  const int batch = std::max(RetrievalBatchSize, BufferCount());
  std::vector<TQvdFactObj*> wanted{object};
  if (batch >= 2) {
    // The records after the object's one that the controls show.
    const int from = GetInstanceObj(RecNo()) == object ? RecNo() + 1 : RecordCount();
    for (int i = from; i < RecordCount() && static_cast<int>(wanted.size()) < batch; ++i)
      if (auto* o = dynamic_cast<TQvdFactObj*>(GetInstanceObj(i)); o && o != object) wanted.push_back(o);
  }
  auto missing = [&](TQvdFactObj* o) {
    for (TQvdFactDef* def : facts)
      if (def->ClassKey() == ClassKey)
        if (TQvdFactVal* v = o->GetFactVal(def, false); v && v->IsUnknown()) return true;
    return false;
  };
  // The root keys only when asked for: each looks the active record up.
  const int rootClass = missing(object) || parentNeeded || childNeeded ? GetRootClassKey() : 0;
  const int rootObj = rootClass ? GetRootObjKey() : 0;
  if (missing(object)) {
    if (batch < 2) {
      TQvgObjectDetailsList details;
      object->RetrieveFactVal(rootClass, rootObj, &details, object->EffDate);
    } else {
      facts0->RetrieveFactVals(&facts, wanted, false, object->EffDate, rootClass, rootObj);
    }
  }
  // A value the reply left out is not asked for again at every read.
  for (TQvdFactObj* o : wanted)
    for (TQvdFactDef* def : facts)
      if (def->ClassKey() == ClassKey)
        if (TQvdFactVal* v = o->FindValue(def->Key); v && v->IsUnknown()) v->SetUnknown(false);
  // The objects the references of the records lead to fetch theirs: each
  // once, at the records' date, together when there are several.
  auto fetchRef = [&](TQvdFactDef* ref, bool needed) {
    if (!needed || !ref) return;
    TQvdFactObjectClass* target = Cache->GetFactObjClass(ref->RefClassKey());
    if (!target) return;
    std::vector<TQvdFactDef*> targetFacts;
    for (TQvdFactDef* def : facts)
      if (def->ClassKey() == ref->RefClassKey()) targetFacts.push_back(def);
    std::map<TDateTime, std::vector<TQvdFactObj*>> byDate;
    for (TQvdFactObj* o : wanted) {
      TQvdFactObj* refObj = ReferencedObj(o, ref);
      if (!refObj) continue;
      std::vector<TQvdFactObj*>& list = byDate[o->EffDate];
      if (std::find(list.begin(), list.end(), refObj) == list.end()) list.push_back(refObj);
    }
    for (auto& [date, objects] : byDate) {
      if (objects.size() == 1) {
        for (TQvdFactDef* def : targetFacts)
          if (!objects.front()->FindValue(def->Key)) {
            if (target->DateRanged) target->RefreshVersions(def, objects.front(), false);
            else objects.front()->GetFactVal(def, false);
          }
        TQvgObjectDetailsList details;
        objects.front()->RetrieveFactVal(rootClass, rootObj, &details, date);
      } else {
        target->RetrieveFactVals(&targetFacts, objects, true, date, rootClass, rootObj);
      }
      for (TQvdFactObj* o : objects)
        for (TQvdFactDef* def : targetFacts)
          if (TQvdFactVal* v = o->FindValue(def->Key); v && v->IsUnknown()) v->SetUnknown(false);
    }
  };
  fetchRef(facts0->ParentRefFact(), parentNeeded);
  fetchRef(facts0->ChildRefFact(), childNeeded);
}

void TQvdFactDataSet::UpdateTFields(const std::vector<TQvdFactDef*>& facts, bool forceReadOnly) {
  UpdateTFieldsOf(facts, dynamic_cast<TQvdFactObj*>(GetActiveRecordObj(this)), forceReadOnly);
}

void TQvdFactDataSet::UpdateTFieldsOf(const std::vector<TQvdFactDef*>& facts, TQvdFactObj* obj, bool forceReadOnly) {
  const bool traced = QvgTrace()->IsTraced(Ctx(this));
  if (traced) QvgTrace()->WriteMsg(QStringLiteral("Calling UpdateTFields for %1").arg(Name), Ctx(this), false);
  {
    FlagScope updating(FUpdatingFieldStates);
    FLayoutChangePending = false;
    for (TQvdFactDef* def : facts)
      if (TField* field = FieldByFact(def->Key)) SetFieldState(field, obj, forceReadOnly);
  }
  if (FLayoutChangePending) {
    FLayoutChangePending = false;
    DataEvent(deLayoutChange, 0);
  }
  if (traced) QvgTrace()->WriteMsg(QStringLiteral("UpdateTFields called for %1").arg(Name), Ctx(this), false);
}

void TQvdFactDataSet::SetFieldState(TField* field, TQvdFactObj* object, bool forceReadOnly) {
  if (!field) return;
  if (!object || forceReadOnly) {
    field->SetReadOnly(true);
    return;
  }
  const TQvdFieldInfo* info = GetFieldInfo(field);
  TQvdFactDef* def = info && Cache ? Cache->GetFactDef(info->FactKey) : nullptr;
  TQvdFactVal* value = def ? object->GetFactVal(def, false) : nullptr;
  if (!value) return;
  const bool writable = value->IsEditable() && ((EditOptions & qvdopt::EditStamped) || object->LastStamp == 0);
  field->SetReadOnly(!writable);
  field->Tag = value->IsFlagged() ? 1 : 0;
  // Values the server lets past the mask are edited without it.
  if (TakesEditMask(def->FactType))
    field->EditMask = value->HasNoMaskA() || value->HasNoMaskB() ? QString() : def->EditMask;
}

// ---- events ------------------------------------------------------------------------------------------

void TQvdFactDataSet::DoAfterInsert() {
  if (!Modified()) SetModified(true);
  MarkRootModified();
  TQvdBaseDataSet::DoAfterInsert();
}

void TQvdFactDataSet::DoAfterEdit() {
  if (!Modified()) SetModified(true);
  MarkRootModified();
  TQvdBaseDataSet::DoAfterEdit();
}

void TQvdFactDataSet::DoAfterScroll() {
  if (!(Options & qvdopt::NoPopulate)) RefreshFieldStates(State() == dsInsert);
  TQvdBaseDataSet::DoAfterScroll();
  if (!HasMasterSource() && EffDateFactKey > 0)
    if (auto* obj = dynamic_cast<TQvdFactObj*>(GetActiveRecordObj(this))) obj->GetFactValByKey(EffDateFactKey, true);
}

void TQvdFactDataSet::DataEvent(TDataEvent event, TDataEventInfo info) {
  if (event == deDataSetChange && (Options & qvdopt::IgnoreDataSetChange)) return;
  if ((event == deDataSetChange || event == deDataSetScroll) && !GetMasterDataSet() &&
      (event == deDataSetScroll || Bof() || Eof()))
    NotifyActiveDate();
  if (event == deLayoutChange && FUpdatingFieldStates) {
    FLayoutChangePending = true;
    return;
  }
  if (event == deUpdateState && info == 0 && Active()) RefreshFieldStates(true);
  TQvdBaseDataSet::DataEvent(event, info);
  if (event == deFieldChange && info != 0)
    SetFieldState(FieldOfEvent(info), dynamic_cast<TQvdFactObj*>(GetActiveRecordObj(this)), false);
}
