#include "src/data/kinds/RAdminListClass.h"

#include "src/comm/QvcClassFactRPCs.h"
#include "src/data/RAttrTable.h"

RTL_CLASS_IMPL(TRAdminList_Class, TRAdminObjList)  // the table base has no class reference of its own

namespace {

using C = TRAdminObj_Class;
using D = attr::Def<C>;
using attr::Null;
using attr::Set;
using attr::SetNull;
using namespace attr;  // the Read flags

D Int(int id, quint8 kind, quint16 reads, Set set, Null null, SetNull rule, int C::*field, bool mark = false) {
  return IntAttr<C>(id, kind, reads, set, null, rule, field, mark);
}
D Ref(int id, SetNull rule, int C::*field, bool mark = false) {
  return Int(id, ftReference, RRef, Set::Int, Null::Integer, rule, field, mark);
}
D Stored(int id, int C::*field, SetNull rule = SetNull::None) {
  return Int(id, ftNone, RInt, Set::Stored, Null::None, rule, field);
}
D Flag(int id, bool C::*field) {
  D d = Int(id, ftNone, RInt, Set::Stored, Null::None, SetNull::None, nullptr);
  d.BoolField = field;
  return d;
}
D Text(int id, quint8 kind, quint16 reads, Set set, Null null, SetNull rule, QString C::*field, bool mark = false) {
  return TextAttr<C>(id, kind, reads, set, null, rule, field, mark);
}
D Storage(int id, QString C::*field, quint16 reads = RStr | StrEmptyIfNull) {
  return Text(id, ftText, reads, Set::TextOrNull, Null::Text, SetNull::Flag, field);
}
D Date(int id, Set set, double C::*field) {
  D d;
  d.Id = id, d.Kind = ftDateTime, d.Reads = RStr | RDbl | DateText, d.SetRule = set, d.DblField = field;
  d.NullTest = field ? Null::Double : Null::None;
  d.NullRule = set == Set::None ? SetNull::None : SetNull::Refused;
  return d;
}

const attr::Table<C>& ClassAttributes() {
  static const attr::Table<C> table = [] {
    D obsolete = Date(10019, Set::ObsoleteDate, nullptr);
    obsolete.ObsoleteDate = true, obsolete.NullTest = Null::Double;
    D none20;
    none20.Id = 10020, none20.Kind = ftDateTime, none20.NullTest = Null::Always, none20.NullRule = SetNull::Refused;
    D none21;
    none21.Id = 10021, none21.Kind = ftReference, none21.Reads = RStr, none21.SetRule = Set::Accepted;
    none21.NullTest = Null::Always, none21.NullRule = SetNull::Accepted;
    D table32 = Storage(10032, &C::TableName);
    table32.AlsoNull = 10004;
    D expiry;
    expiry.Id = 10041, expiry.Kind = ftDuration, expiry.Reads = RStr | RDbl | PeriodText;
    expiry.SetRule = Set::PeriodError, expiry.NullTest = Null::Double, expiry.NullRule = SetNull::Flag;
    expiry.DblField = &C::ExpiryDuration;
    D lastModUser = Int(10054, ftReference, RRef, Set::None, Null::None, SetNull::None, &C::LastModUser);
    return attr::Table<C>(
        10001,
        {Text(10001, ftText, RStr, Set::Name, Null::Text, SetNull::Refused, &C::Name),
         Text(10002, ftText, RStr, Set::DisplayName, Null::Text, SetNull::Refused, &C::DisplayName),
         Ref(10003, SetNull::Refused, &C::SecurityGroup),
         Text(10004, ftText, RStr, Set::Text, Null::Text, SetNull::Blank, &C::PrimaryKeyCol),
         Int(10005, ftInteger, RInt, Set::Int, Null::Integer, SetNull::Zero, &C::HelpContext),
         Ref(10006, SetNull::Refused, &C::ThisParam),
         Text(10007, ftText, RStr, Set::Description, Null::Text, SetNull::Flag, &C::Description),
         Ref(10008, SetNull::Flag, &C::TypeFact),
         Ref(10009, SetNull::Refused, &C::LastUpdateFact),
         Ref(10010, SetNull::Refused, &C::ObsoleteFact),
         Ref(10011, SetNull::Refused, &C::SecurityGroupFact),
         Ref(10012, SetNull::Flag, &C::AssocAFact),
         Ref(10013, SetNull::Flag, &C::AssocBFact),
         Ref(10014, SetNull::Refused, &C::NameFact),
         Ref(10015, SetNull::Refused, &C::DisplayNameFact),
         Ref(10016, SetNull::Refused, &C::DescriptionFact),
         Int(10017, ftInteger, RInt, Set::Int, Null::Integer, SetNull::Refused, &C::ClassUsage),
         Date(10018, Set::Now, &C::LastUpdate),
         obsolete,
         none20,
         none21,
         Int(10022, ftInteger, RInt, Set::Int, Null::Integer, SetNull::Refused, &C::CoreKeyLimit),
         Ref(10023, SetNull::Refused, &C::DefaultSearch),
         Stored(10024, &C::Node),
         Stored(10025, &C::CurrentNode),
         Stored(10026, &C::ObsoleteNode),
         Flag(10027, &C::ObjectsModified),
         Text(10028, ftNone, RStr, Set::Stored, Null::None, SetNull::None, &C::ClientText),
         Text(10029, ftNone, RStr, Set::Stored, Null::None, SetNull::None, &C::LocalKeyColumn),
         Stored(10030, &C::ServerObsoleteState),
         Ref(10031, SetNull::Flag, &C::StatusFact),
         table32,
         Storage(10033, &C::RemoteTableName),
         Storage(10034, &C::ObjKeyColumn),
         Storage(10035, &C::ClassIDColumn),
         Storage(10036, &C::ClassID, RStr),
         Storage(10037, &C::EntityName),
         Ref(10038, SetNull::Flag, &C::StartDateFact),
         Ref(10039, SetNull::Flag, &C::EndDateFact),
         Int(10040, ftInteger, RInt, Set::Int, Null::Integer, SetNull::Flag, &C::CommitSequence),
         expiry,
         Stored(10042, &C::IColumnCount, SetNull::Flag),
         Stored(10043, &C::SColumnCount, SetNull::Flag),
         Stored(10044, &C::DColumnCount, SetNull::Flag),
         Stored(10045, &C::IndexedIColumnCount, SetNull::Flag),
         Stored(10046, &C::IndexedSColumnCount, SetNull::Flag),
         Stored(10047, &C::IndexedDColumnCount, SetNull::Flag),
         Flag(10048, &C::DefaultTableUsed),
         Flag(10049, &C::Keyless),
         Ref(10050, SetNull::Zero, &C::LastModUserFact),
         Ref(10051, SetNull::Zero, &C::LastModifiedFact),
         Ref(10052, SetNull::Zero, &C::CategoriesFact, true),
         Ref(10053, SetNull::Zero, &C::VersionFact, true),
         lastModUser,
         Date(10055, Set::None, &C::LastModified),
         Text(10056, ftText, RStr, Set::Text, Null::Text, SetNull::Blank, &C::Categories),
         Text(10057, ftText, RStr, Set::Text, Null::Text, SetNull::Blank, &C::VersionStr),
         Stored(10058, &C::IndexedTColumnCount, SetNull::Flag),
         Stored(10059, &C::TColumnCount),
         Text(10060, ftText, RStr, Set::Text, Null::Text, SetNull::Blank, &C::AllocationFunction, true)});
  }();
  return table;
}

}  // namespace

// ---- Value access

const attr::Table<TRAdminObj_Class>& TRAdminList_Class::Attributes() const { return ClassAttributes(); }

void TRAdminList_Class::SetObjectNode(int key, int factKey, int node) {
  TRAdminObj_Class* o = FindClass(key);
  if (!o) return;
  if (factKey == 0) o->Node = node;
  if (factKey == 10025) o->CurrentNode = node;
  if (factKey == 10026) o->ObsoleteNode = node;
}

int TRAdminList_Class::GetObjectNode(int key, int factKey) {
  const TRAdminObj_Class* o = FindClass(key);
  if (!o) return 0;
  switch (factKey) {
    case 0: return o->Node;
    case 10025: return o->CurrentNode;
    case 10026: return o->ObsoleteNode;
    default: return 0;
  }
}

bool TRAdminList_Class::TestUsage(int classKey, TClassUsageTest test) const {
  const TRAdminObj_Class* o = FindClass(classKey);
  return o && o->TestUsage(test);
}

// ---- Loading

std::unique_ptr<TQvcRemoteProc> TRAdminList_Class::CreateGetNamesRPC() {
  return std::make_unique<TQvcRPC_GetClassNames>(FConnection);
}

// A class held locked keeps its local values.
void TRAdminList_Class::HandleGetNamesReturn(TQvcRemoteProc& request) {
  auto& r = static_cast<TQvcRPC_GetClassNames&>(request);
  for (int i = 0; i < r.Count; ++i) {
    auto* o = static_cast<TRAdminObj_Class*>(ReplyObject(r.GetKey(i)));
    if (!o) continue;
    o->SetName(r.GetName(i));
    o->DisplayName = r.GetDisplayName(i);
    o->ClassUsage = r.GetUsage(i);
    o->CoreKeyLimit = r.GetCoreKeyLimit(i);
    o->SetObsoleteDate(r.GetObsoleteDate(i));
  }
}

std::unique_ptr<TQvcRemoteProc> TRAdminList_Class::CreateGetFullRPC(bool) {
  return std::make_unique<TQvcRPC_GetFullClass>(FConnection, FCurObj->Key());
}

void TRAdminList_Class::HandleGetFullReturn(TQvcRemoteProc& request) {
  auto* r = dynamic_cast<TQvcRPC_GetFullClass*>(&request);
  auto* o = static_cast<TRAdminObj_Class*>(FCurObj);
  if (!r || !o) return;
  o->SetName(r->Name);
  o->DisplayName = r->DisplayName;
  o->Description = r->Description;
  o->SecurityGroup = r->SecurityGroup;
  o->PrimaryKeyCol = r->PrimaryKeyCol;
  o->HelpContext = r->HelpContext;
  o->ThisParam = r->ThisParam;
  o->TypeFact = r->TypeFact;
  o->LastUpdateFact = r->LastUpdateFact;
  o->ObsoleteFact = r->ObsoleteFact;
  o->SecurityGroupFact = r->SecurityGroupFact;
  o->AssocAFact = r->AssocAFact;
  o->AssocBFact = r->AssocBFact;
  o->NameFact = r->NameFact;
  o->DisplayNameFact = r->DisplayNameFact;
  o->DescriptionFact = r->DescriptionFact;
  o->StatusFact = r->StatusFact;
  o->ClassUsage = r->ClassUsage;
  o->LastUpdate = r->LastUpdate;
  o->SetObsoleteDate(r->ObsoleteDate);
  o->DefaultSearch = r->DefaultSearch;
  o->TableName = r->TableName;
  o->RemoteTableName = r->RemoteTableName;
  o->ObjKeyColumn = r->ObjKeyColumn;
  o->ClassIDColumn = r->ClassIDColumn;
  o->ClassID = r->ClassID;
  o->EntityName = r->EntityName;
  o->StartDateFact = r->StartDateFact;
  o->EndDateFact = r->EndDateFact;
  o->CommitSequence = r->CommitSequence;
  o->ExpiryDuration = r->ExpiryDuration;
  o->LastModUserFact = r->LastModUserFact;
  o->LastModifiedFact = r->LastModifiedFact;
  o->CategoriesFact = r->CategoriesFact;
  o->VersionFact = r->VersionFact;
  o->LastModUser = r->LastModUser;
  o->LastModified = r->LastModified;
  o->Categories = TRAdminObject::GetStringNull(r->Categories) ? QString() : r->Categories;
  o->VersionStr = TRAdminObject::GetStringNull(r->VersionStr) ? QString() : r->VersionStr;
  o->AllocationFunction = r->AllocationFunction;
  // Any date short of "no date" makes the class obsolete, today's and future ones included.
  const double d = r->ObsoleteDate;
  o->SetObsolete(!(TRAdminObject::GetDoubleNull(d) || d >= NoObsoleteDate));
}

// ---- Objects

void TRAdminList_Class::ObjectCommitted(TRAdminObject* object) {
  TRAdminObjList::ObjectCommitted(object);
  auto* o = static_cast<TRAdminObj_Class*>(object);
  o->ObjectsModified = false;
  o->ServerObsoleteState = 0;
}

// ---- Commit and cancel

bool TRAdminList_Class::DefineObjects() {
  TQvcRPC_DefineClass request(FConnection);
  First();
  TRAdminObject* next;
  while (Next(next)) {
    const auto* o = dynamic_cast<const TRAdminObj_Class*>(next);
    if (!o || !(o->Created || o->Modified)) continue;
    request.AddClass(o->Key(), o->Name, o->DisplayName, o->Description, o->SecurityGroup, o->PrimaryKeyCol,
                     o->HelpContext, o->ThisParam, o->TypeFact, o->LastUpdateFact, o->ObsoleteFact,
                     o->SecurityGroupFact, o->AssocAFact, o->AssocBFact, o->NameFact, o->DescriptionFact,
                     o->DisplayNameFact, o->StatusFact, o->ClassUsage, QString(), o->CoreKeyLimit, o->DefaultSearch,
                     o->TableName, o->RemoteTableName, o->ObjKeyColumn, o->ClassIDColumn, o->ClassID, o->EntityName,
                     o->StartDateFact, o->EndDateFact, o->CommitSequence, o->ExpiryDuration, o->LastModUserFact,
                     o->LastModifiedFact, o->CategoriesFact, o->VersionFact, o->Categories, o->VersionStr,
                     o->AllocationFunction, o->Obsolete());
  }
  if (request.Arrays.RowCount == 0) return true;
  request.SuppressErrors = request.SuppressWarnings = request.SuppressInformation = false;  // every message
  request.Call();
  return request.Succeeded();
}

void TRAdminList_Class::Cancel() {
  std::vector<int> created, modified;
  ChangedKeys(created, modified);
  for (int key : created) DeleteObject(key);
  for (int key : modified) {
    FindObject(key)->Cancel();
    GetFullObject(key, true);
  }
}
