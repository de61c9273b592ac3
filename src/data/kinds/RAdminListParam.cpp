#include "src/data/kinds/RAdminListParam.h"

#include "platform/rtl/Exception.h"
#include "src/comm/QvcParamRPCs.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgLists.h"

RTL_CLASS_IMPL(TRAdminList_Param, TRAdminObjList)  // the table base has no class reference of its own

namespace {

using P = TRAdminObj_Param;
using attr::Null;
using attr::Set;
using attr::SetNull;
using namespace attr;  // the Read flags

attr::Def<P> Rule(int id, quint8 kind, quint16 reads, Set set, Null null, SetNull rule) {
  attr::Def<P> d;
  d.Id = id, d.Kind = kind, d.Reads = reads, d.SetRule = set, d.NullTest = null, d.NullRule = rule;
  return d;
}

// An integer or reference attribute: stored when different; SetNull stores
// the null or 0 when the state changes, and marks.
attr::Def<P> Number(int id, quint8 kind, quint16 reads, int P::*field) {
  return IntAttr<P>(id, kind, reads, Set::Int, Null::Integer, SetNull::Flag, field, true);
}

const attr::Table<P>& ParamAttributes() {
  static const attr::Table<P> table = [] {
    using D = attr::Def<P>;
    D refClass = Number(80005, ftReference, RRef | NRef, &P::RefClass);
    refClass.Short = true;  // its null is -32768
    D lastUpdate = Rule(80010, ftDateTime, RStr | RDbl | DateText, Set::Now, Null::Double, SetNull::Accepted);
    lastUpdate.DblField = &P::LastUpdate;
    D obsoleteDate = Rule(80011, ftDateTime, RStr | RDbl | DateText, Set::ObsoleteDate, Null::Double,
                          SetNull::Accepted);
    obsoleteDate.ObsoleteDate = true;
    D modUser = Rule(80014, ftInteger, RRef, Set::None, Null::None, SetNull::None);
    modUser.IntField = &P::LastModUser;
    D modified = Rule(80015, ftDateTime, RStr | RDbl | DateText, Set::None, Null::None, SetNull::None);
    modified.DblField = &P::LastModified;
    return attr::Table<P>(
        80001,
        {TextAttr<P>(80001, ftText, RStr, Set::Name, Null::Empty, SetNull::EmptyError, &P::Name, false),
         TextAttr<P>(80002, ftText, RStr, Set::DisplayName, Null::Empty, SetNull::EmptyError, &P::DisplayName, false),
         Number(80003, ftReference, RRef, &P::FirstRef),
         Number(80004, ftInteger, RInt, &P::FactType),
         refClass,
         Number(80006, ftInteger, RInt, &P::SecondInt),
         TextAttr<P>(80007, ftText, RStr | StrEmptyIfNull, Set::Description, Null::Text, SetNull::Flag,
                     &P::Description, true),
         TextAttr<P>(80008, ftText, RStr | StrEmptyIfNull, Set::NullableText, Null::Text, SetNull::Flag,
                     &P::Expression, true),
         Number(80009, ftInteger, RInt, &P::DerivationMethod),
         lastUpdate,
         obsoleteDate,
         // Kept and sent back, never read: always null.
         TextAttr<P>(80012, ftText, 0, Set::Text, Null::Always, SetNull::Accepted, &P::FurtherText, false),
         modUser,
         modified,
         TextAttr<P>(80016, ftText, RStr, Set::Text, Null::Text, SetNull::Flag, &P::Categories, true),
         TextAttr<P>(80017, ftText, RStr, Set::Text, Null::Text, SetNull::None, &P::VersionStr, false)});
  }();
  return table;
}

// The run time's variant conversions: a value that is no number raises.
int VariantInt(const QVariant& value) {
  bool ok = false;
  const int i = value.toInt(&ok);
  if (!ok) throw EConvertError(QStringLiteral("Could not convert variant of type (%1) into type (Integer)")
                                   .arg(QString::fromLatin1(value.typeName())));
  return i;
}
double VariantDouble(const QVariant& value) {
  bool ok = false;
  const double d = value.toDouble(&ok);
  if (!ok) throw EConvertError(QStringLiteral("Could not convert variant of type (%1) into type (Double)")
                                   .arg(QString::fromLatin1(value.typeName())));
  return d;
}

QString UnlessNull(const QString& text) { return TRAdminObject::GetStringNull(text) ? QString() : text; }

}  // namespace

const kind::Policy& TRAdminList_Param::KindPolicy() const {
  static const kind::Policy policy = [] {
    kind::Policy p;
    p.NameAttr = 80001;
    p.LastUpdateAttr = 80010;
    p.Names = kind::NamesVsLocks::SkipLocked;
    p.NamesTrim = true;
    p.NamesClearCreated = true;
    p.Empty = kind::EmptyDefine::Sent;
    return p;
  }();
  return policy;
}

const attr::Table<TRAdminObj_Param>& TRAdminList_Param::Attributes() const { return ParamAttributes(); }

// ---- Loading

std::unique_ptr<TQvcRemoteProc> TRAdminList_Param::CreateGetNamesRPC() {
  return std::make_unique<TQvcRPC_GetParameterNames>(FConnection);
}

void TRAdminList_Param::HandleGetNamesReturn(TQvcRemoteProc& request) {
  auto& r = static_cast<TQvcRPC_GetParameterNames&>(request);
  for (int i = 0; i < r.Count; ++i)
    if (TRAdminObj_Param* o = TakeNamesRow(r.GetKey(i), r.GetName(i), r.GetDisplayName(i), r.GetObsoleteDate(i)))
      o->FirstRef = r.GetFirstRef(i);
}

std::unique_ptr<TQvcRemoteProc> TRAdminList_Param::CreateGetFullRPC(bool) {
  return TQvcRPC_GetFullParameter::CreateForKey(FConnection, FCurObj->Key());
}

void TRAdminList_Param::HandleGetFullReturn(TQvcRemoteProc& request) {
  auto* r = dynamic_cast<TQvcRPC_GetFullParameter*>(&request);
  if (r && r->RowCount() > 0)
    CopyParamRow(static_cast<TRAdminObj_Param*>(FCurObj), 0, *r);
  else
    FCurObj->Full = false;  // no such parameter stored
}

TRAdminObj_Param* TRAdminList_Param::CopyParamRow(TRAdminObj_Param* param, int row,
                                                  const TQvcRPC_GetFullParameter& request) {
  const TQvcParamRow& r = request.Rows.at(static_cast<size_t>(row));
  TRAdminObj_Param* o = param ? param : static_cast<TRAdminObj_Param*>(GetOrCreateObject(r.Key));
  o->SetName(r.Name);
  o->DisplayName = r.DisplayName;
  o->Description = r.Description;
  o->FirstRef = r.FirstRef;
  o->FactType = r.FactType;
  o->RefClass = r.RefClass;
  o->SecondInt = r.SecondInt;
  o->Expression = r.Expression;
  o->DerivationMethod = r.DerivationMethod;
  o->FurtherText = r.FurtherText;
  o->SetObsoleteDate(r.ObsoleteDate);
  o->LastUpdate = r.LastUpdate;
  o->LastModified = r.LastModified;
  o->LastModUser = r.LastModUser;
  o->Categories = UnlessNull(r.Categories);
  o->VersionStr = UnlessNull(r.VersionStr);
  o->SetObsolete(!TRAdminObject::GetDoubleNull(r.ObsoleteDate) && r.ObsoleteDate < NoObsoleteDate);
  o->Full = true;
  return o;
}

bool TRAdminList_Param::FillKeyedList(TQvgGenericIntList* keys, TQvgIntList* result) {
  if (ServerVersionBelow(QStringLiteral("7.00.00.00"))) return false;
  auto* pairs = dynamic_cast<TQvgKeyedVarList*>(keys);
  if (keys && !pairs) return false;  // a list of another kind holds no values
  TQvcRPC_GetFullParameter request(FConnection);
  request.ByKey = false;
  for (int i = 0; pairs && i < pairs->Count(); ++i) {
    QVariant value;
    pairs->GetValue(i, value);
    switch (pairs->GetKey(i)) {
      case 80000: request.Key = VariantInt(value); break;
      case 80001: request.Name = value.toString(); break;
      case 80004: request.FactType = VariantInt(value); break;
      case 80005: request.RefClass = static_cast<int16_t>(VariantInt(value)); break;
      case 80009: request.DerivationMethod = VariantInt(value); break;
      case 80010: request.LastModified = VariantDouble(value); break;
      default: break;
    }
  }
  request.Call();
  if (!request.Succeeded()) return false;
  for (int i = 0; i < request.RowCount(); ++i) {
    TRAdminObj_Param* held = FindTyped(request.Rows[static_cast<size_t>(i)].Key);
    // A Locked parameter is the user's copy: its edits win over the reply.
    TRAdminObj_Param* o = held && held->Locked ? held : CopyParamRow(held, i, request);
    if (result) result->Add(o->Key(), o);
  }
  return true;
}

// ---- Define

bool TRAdminList_Param::DefineObjects() {
  TQvcRPC_DefineParam request(FConnection);
  for (const TRAdminObj_Param* o : ChangedObjects())
    request.AddParam(o->Key(), o->Name, o->DisplayName, o->FirstRef, o->FactType, o->RefClass, o->SecondInt,
                     o->Description, o->Expression, o->DerivationMethod, o->FurtherText, o->Obsolete(),
                     o->Categories, o->VersionStr);
  return SendDefine(request, request.RowCount());
}
