#include "src/data/kinds/RAdminListExtServ.h"

#include "src/comm/QvcExtServRPCs.h"
#include "src/shared/global/QvgTraceControl.h"

RTL_CLASS_IMPL(TRAdminList_ExtServ, TRAdminObjList)  // the table base has no class reference of its own

namespace {

using E = TRAdminObj_ExtServ;
using attr::Null;
using attr::Set;
using attr::SetNull;
using namespace attr;  // the Read flags

constexpr int TemplateAttr = 300018;

attr::Def<E> Rule(int id, quint8 kind, quint16 reads, Set set, Null null, SetNull rule) {
  attr::Def<E> d;
  d.Id = id, d.Kind = kind, d.Reads = reads, d.SetRule = set, d.NullTest = null, d.NullRule = rule;
  return d;
}

const attr::Table<E>& ExtServAttributes() {
  static const attr::Table<E> table = [] {
    using D = attr::Def<E>;
    auto text = [](int id, QString E::*field, Set set) {
      return TextAttr<E>(id, ftText, RStr, set, Null::Empty, SetNull::None, field, false);
    };
    D name = TextAttr<E>(300001, ftText, RStr, Set::Name, Null::Empty, SetNull::EmptyError, &E::Name, false);
    // The template mark is set through SetObjVal's own rule.
    D templ = IntAttr<E>(TemplateAttr, ftBoolean, RInt, Set::None, Null::Integer, SetNull::None, &E::Template, false);
    // A null help context is the integer null.
    D help = IntAttr<E>(300019, ftInteger, RInt, Set::Int, Null::Marker, SetNull::Flag, &E::HelpContext, true);
    D description =
        TextAttr<E>(300020, ftNone, RStr, Set::Description, Null::Text, SetNull::Flag, &E::Description, true);
    D lastUpdate = Rule(300021, ftDateTime, RDbl, Set::Now, Null::None, SetNull::None);
    lastUpdate.DblField = &E::LastUpdate;
    D obsoleteDate = Rule(300022, ftDateTime, RDbl, Set::ObsoleteDate, Null::None, SetNull::None);
    obsoleteDate.ObsoleteDate = true;
    return attr::Table<E>(
        300001, {name,
                 text(300002, &E::DisplayName, Set::DisplayName),
                 text(300003, &E::XSIServiceName, Set::Text),
                 text(300004, &E::XSIServerName, Set::Text),
                 text(300005, &E::SystemName, Set::Text),
                 IntAttr<E>(300006, ftInteger, RInt, Set::Int, Null::Marker, SetNull::None, &E::ServiceCat, false),
                 templ, help, description, lastUpdate, obsoleteDate});
  }();
  return table;
}

}  // namespace

const kind::Policy& TRAdminList_ExtServ::KindPolicy() const {
  static const kind::Policy policy = [] {
    kind::Policy p;
    p.NameAttr = 300001;
    p.LastUpdateAttr = 300021;
    p.Names = kind::NamesVsLocks::ApplyAll;
    p.NamesClearCreated = true;
    p.Empty = kind::EmptyDefine::NotSent;
    return p;
  }();
  return policy;
}

const attr::Table<TRAdminObj_ExtServ>& TRAdminList_ExtServ::Attributes() const { return ExtServAttributes(); }

// ---- Values

bool TRAdminList_ExtServ::SetObjVal(int key, int factKey, int intValue, const QString& strValue) {
  if (factKey != TemplateAttr) return TRKindList::SetObjVal(key, factKey, intValue, strValue);
  TRAdminObj_ExtServ* o = FindTyped(key);
  if (!o) return Fail(leNoObject);
  const bool isTemplate = intValue == 1;
  if (o->IsTemplate() != isTemplate) {
    o->SetIsTemplate(isTemplate);
    SetModified(key);
  }
  return true;
}

bool TRAdminList_ExtServ::IsNull(int key, int factKey) {
  return !FindTyped(key) || TRKindList::IsNull(key, factKey);
}

// ---- Loading

std::unique_ptr<TQvcRemoteProc> TRAdminList_ExtServ::CreateGetNamesRPC() {
  return std::make_unique<TQvcRPC_GetExtServNames>(FConnection);
}

void TRAdminList_ExtServ::HandleGetNamesReturn(TQvcRemoteProc& request) {
  auto& r = static_cast<TQvcRPC_GetExtServNames&>(request);
  for (int i = 0; i < r.Count; ++i) {
    TRAdminObj_ExtServ* o = TakeNamesRow(r.GetKey(i), r.GetName(i), r.GetDisplayName(i), r.GetObsoleteDate(i));
    if (!o) continue;
    o->XSIServiceName = r.GetXSIServiceName(i);
    o->XSIServerName = r.GetXSIServerName(i);
    o->SystemName = r.GetSystemName(i);
    o->ServiceCat = r.GetServiceCat(i);
    o->Template = r.GetTemplate(i);
  }
}

std::unique_ptr<TQvcRemoteProc> TRAdminList_ExtServ::CreateGetFullRPC(bool) {
  return std::make_unique<TQvcRPC_GetFullExtServ>(FConnection, FCurObj->Key());
}

void TRAdminList_ExtServ::HandleGetFullReturn(TQvcRemoteProc& request) {
  auto& r = static_cast<TQvcRPC_GetFullExtServ&>(request);
  auto* o = static_cast<TRAdminObj_ExtServ*>(FCurObj);
  o->SetName(r.Name);
  o->Description = r.Description;
  o->LastUpdate = r.LastUpdate;
  o->SetObsoleteDate(r.ObsoleteDate);
  o->Full = true;
  o->Created = false;
  o->Modified = false;  // a reload discards the local edits and their mark
  o->DisplayName = r.DisplayName;
  o->XSIServiceName = r.XSIServiceName;
  o->XSIServerName = r.XSIServerName;
  o->SystemName = r.SystemName;
  o->ServiceCat = r.ServiceCat;
  o->ErrorMessage = r.ErrorMessage;
  o->ConnPolicy = r.ConnPolicy;
  o->ConnAffiliation = r.ConnAffiliation;
  o->ConnLimit = r.ConnLimit;
  o->ConnTimeout = r.ConnTimeout;
  o->DisconnectServ = r.DisconnectServ;
  o->ConnectServ = r.ConnectServ;
  o->StartServ = r.StartServ;
  o->ReadyServ = r.ReadyServ;
  o->CommitServ = r.CommitServ;
  o->RollbackServ = r.RollbackServ;
  o->Template = r.Template;
  o->HelpContext = r.HelpContext;
  o->Documentation = r.Documentation;
  o->ClearFields();
  int nextKey = 0;  // each field's keys follow the previous field's in the one key column
  for (int i = 0; i < r.FieldCount; ++i) {
    const int sequence = r.Sequences.value(i).toInt();
    ClientAssert(sequence >= i, QStringLiteral("GetFullExtServ fields out of order"));
    TRServiceField* f = o->AddServiceField(-1);
    f->Sequence = sequence;
    f->Direction = r.Directions.value(i).toInt();
    f->Storage = r.Storages.value(i).toInt();
    f->Fact = r.Facts.value(i).toInt();
    f->Prompt = r.Prompts.value(i).toInt();
    f->StructFieldName = r.StructFieldNames.value(i).toString();
    f->DataType = r.DataTypes.value(i).toInt();
    f->Name = r.Names.value(i).toString();
    f->Width = r.Widths.value(i).toInt();
    f->Value = r.Values.value(i).toString();
    f->RefLookup = r.RefLookups.value(i).toInt();
    f->ArrayDepth = r.ArrayDepths.value(i).toInt();
    const int keys = r.BinRefCounts.value(i).toInt();
    for (int k = 0; k < keys; ++k) f->AddBinRef(r.BinRefs.value(nextKey++).toInt());
  }
}

// ---- Define

bool TRAdminList_ExtServ::DefineObjects() {
  TQvcRPC_DefineExtServ request(FConnection);
  for (const TRAdminObj_ExtServ* o : ChangedObjects()) {
    TQvcRPC_DefineExtServ::Service s;
    s.Key = o->Key();
    s.Name = o->Name;
    s.DisplayName = o->DisplayName;
    s.XSIServiceName = o->XSIServiceName;
    s.XSIServerName = o->XSIServerName;
    s.SystemName = o->SystemName;
    s.ServiceCat = o->ServiceCat;
    s.ErrorMessage = o->ErrorMessage;
    s.ConnPolicy = o->ConnPolicy;
    s.ConnAffiliation = o->ConnAffiliation;
    s.ConnLimit = o->ConnLimit;
    s.ConnTimeout = o->ConnTimeout;
    s.DisconnectServ = o->DisconnectServ;
    s.ConnectServ = o->ConnectServ;
    s.StartServ = o->StartServ;
    s.ReadyServ = o->ReadyServ;
    s.CommitServ = o->CommitServ;
    s.RollbackServ = o->RollbackServ;
    s.Template = o->Template;
    s.HelpContext = o->HelpContext;
    s.Description = o->Description;
    s.Obsolete = o->Obsolete();
    s.Documentation = o->Documentation;
    request.AddService(s);
    for (const auto& f : o->Fields) {
      request.AddField({f->Sequence, f->Direction, f->Storage, f->Fact, f->Prompt, f->StructFieldName, f->DataType,
                        f->Name, f->Width, f->Value, f->RefLookup, f->ArrayDepth});
      for (int key : f->BinRefs()) request.AddBinRef(key);
    }
  }
  return SendDefine(request, request.ServiceCount());
}

