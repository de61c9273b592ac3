#include "src/data/kinds/RAdminListPrompt.h"

#include "src/comm/QvcPromptRPCs.h"

RTL_CLASS_IMPL(TRAdminList_Prompt, TRAdminObjList)  // the table base has no class reference of its own

namespace {

using P = TRAdminObj_Prompt;
using attr::Null;
using attr::Set;
using attr::SetNull;
using namespace attr;  // the Read flags

constexpr int MandatoryAttr = 310008;

attr::Def<P> Rule(int id, quint8 kind, quint16 reads, Set set, Null null, SetNull rule) {
  attr::Def<P> d;
  d.Id = id, d.Kind = kind, d.Reads = reads, d.SetRule = set, d.NullTest = null, d.NullRule = rule;
  return d;
}

// Width, decimal places and help context: read back as 0 when null, set
// against that value (the list's own rules).
int P::*ReadBackField(int factKey) {
  switch (factKey) {
    case 310009: return &P::Width;
    case 310010: return &P::Decimals;
    case 310013: return &P::HelpContext;
    default: return nullptr;
  }
}

// None of the prompt's SetNull rules marks the object.
const attr::Table<P>& PromptAttributes() {
  static const attr::Table<P> table = [] {
    using D = attr::Def<P>;
    auto text = [](int id, quint16 reads, Set set, SetNull rule, QString P::*field) {
      return TextAttr<P>(id, ftText, reads, set, Null::Text, rule, field, false);
    };
    auto number = [](int id, Null null, SetNull rule, int P::*field) {
      return IntAttr<P>(id, ftInteger, RInt, Set::Int, null, rule, field, false);
    };
    D mandatory = Rule(MandatoryAttr, ftBoolean, RInt, Set::None, Null::None, SetNull::None);
    mandatory.BoolField = &P::Mandatory;
    D lastUpdate = Rule(310011, ftDateTime, RStr | RDbl | DateText, Set::Now, Null::Double, SetNull::Accepted);
    lastUpdate.DblField = &P::LastUpdate;
    D obsoleteDate =
        Rule(310012, ftDateTime, RStr | RDbl | DateText, Set::ObsoleteDate, Null::Double, SetNull::Accepted);
    obsoleteDate.ObsoleteDate = true;
    D modified = Rule(310015, ftDateTime, RStr | RDbl | DateText, Set::None, Null::Always, SetNull::None);
    modified.DblField = &P::LastModified;
    D modUser = Rule(310016, ftReference, RRef, Set::None, Null::Always, SetNull::None);
    modUser.IntField = &P::LastModUser;
    return attr::Table<P>(
        310001,
        {text(310001, RStr, Set::Name, SetNull::None, &P::Name),
         text(310002, RStr, Set::DisplayName, SetNull::None, &P::DisplayName),
         text(310003, RStr | StrEmptyIfNull, Set::Description, SetNull::Flag, &P::Description),
         number(310004, Null::Integer, SetNull::Zero, &P::Policy),
         text(310005, RStr | StrEmptyIfNull, Set::NullableText, SetNull::Flag, &P::EntryText),
         text(310006, RStr | StrEmptyIfNull, Set::NullableText, SetNull::Flag, &P::DefaultValue),
         number(310007, Null::Integer, SetNull::Zero, &P::DataType),
         mandatory,
         number(310009, Null::None, SetNull::Zero, &P::Width),
         number(310010, Null::None, SetNull::Zero, &P::Decimals),
         lastUpdate,
         obsoleteDate,
         number(310013, Null::None, SetNull::Zero, &P::HelpContext),
         // Received and sent back, never read: always null.
         TextAttr<P>(310014, ftText, 0, Set::Text, Null::Always, SetNull::Accepted, &P::ExtraText, false),
         modified,
         modUser});
  }();
  return table;
}

}  // namespace

const kind::Policy& TRAdminList_Prompt::KindPolicy() const {
  static const kind::Policy policy = [] {
    kind::Policy p;
    p.NameAttr = 310001;
    p.LastUpdateAttr = 310011;
    p.Names = kind::NamesVsLocks::SkipLocked;
    p.NamesClearCreated = true;
    p.Empty = kind::EmptyDefine::Sent;
    return p;
  }();
  return policy;
}

const attr::Table<TRAdminObj_Prompt>& TRAdminList_Prompt::Attributes() const { return PromptAttributes(); }

// ---- Values the table does not cover

quint8 TRAdminList_Prompt::GetObjStrVal(int key, int factKey, QString& value) {
  if (factKey != MandatoryAttr) return TRKindList::GetObjStrVal(key, factKey, value);
  value.clear();
  const TRAdminObj_Prompt* o = FindTyped(key);
  if (!o) return vrNotSupported;
  value = o->Mandatory ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
  return vrOk;
}

quint8 TRAdminList_Prompt::GetObjIntVal(int key, int factKey, int& value) {
  const quint8 result = TRKindList::GetObjIntVal(key, factKey, value);
  if (result == vrOk && ReadBackField(factKey)) value = TRAdminObj_Prompt::ReadBack(value);
  return result;
}

bool TRAdminList_Prompt::SetObjVal(int key, int factKey, int intValue, const QString& strValue) {
  int P::*field = ReadBackField(factKey);
  if (!field && factKey != MandatoryAttr) return TRKindList::SetObjVal(key, factKey, intValue, strValue);
  TRAdminObj_Prompt* o = FindTyped(key);
  if (!o) return Fail(leNoObject);
  if (field) {
    if (intValue != TRAdminObj_Prompt::ReadBack(o->*field)) {
      o->*field = intValue;
      SetModified(key);
    }
  } else if (intValue != (o->Mandatory ? 1 : 0)) {
    o->Mandatory = intValue != 0;
    SetModified(key);
  }
  return true;
}

// An attribute beyond the prompt's own values (310015 on) is null; an absent
// object is not.
bool TRAdminList_Prompt::IsNull(int key, int factKey) {
  if (!FindTyped(key)) return false;
  if (factKey < 310001 || factKey > 310014) return true;
  return TRKindList::IsNull(key, factKey);
}

// ---- Loading

std::unique_ptr<TQvcRemoteProc> TRAdminList_Prompt::CreateGetNamesRPC() {
  return std::make_unique<TQvcRPC_GetPromptNames>(FConnection);
}

void TRAdminList_Prompt::HandleGetNamesReturn(TQvcRemoteProc& request) {
  auto& r = static_cast<TQvcRPC_GetPromptNames&>(request);
  for (int i = 0; i < r.Count; ++i) TakeNamesRow(r.GetKey(i), r.GetName(i), r.GetDisplayName(i), r.GetObsoleteDate(i));
}

std::unique_ptr<TQvcRemoteProc> TRAdminList_Prompt::CreateGetFullRPC(bool) {
  return std::make_unique<TQvcRPC_GetFullPrompt>(FConnection, FCurObj->Key());
}

void TRAdminList_Prompt::HandleGetFullReturn(TQvcRemoteProc& request) {
  auto& r = static_cast<TQvcRPC_GetFullPrompt&>(request);
  auto* o = static_cast<TRAdminObj_Prompt*>(FCurObj);
  auto nullWhenEmpty = [](const QString& text) { return text.isEmpty() ? ResNull : text; };
  o->SetName(r.Name);
  o->DisplayName = r.DisplayName;
  o->Policy = r.Policy;
  o->EntryText = nullWhenEmpty(r.EntryText);
  o->DefaultValue = nullWhenEmpty(r.DefaultValue);
  o->DataType = static_cast<int16_t>(r.DataType);
  o->Mandatory = static_cast<int16_t>(r.Mandatory) != 0;
  o->Width = r.Width;
  o->Decimals = r.Decimals;
  o->HelpContext = r.HelpContext;
  o->Description = r.Description;
  o->LastUpdate = r.LastUpdate;
  o->SetObsoleteDate(r.ObsoleteDate);
  o->ExtraText = r.ExtraText;
  o->LastModified = r.LastModified;
  o->LastModUser = r.LastModUser;
  o->SetObsolete(!TRAdminObject::GetDoubleNull(r.ObsoleteDate) && r.ObsoleteDate < NoObsoleteDate);
}

// ---- Define

bool TRAdminList_Prompt::DefineObjects() {
  TQvcRPC_DefinePrompt request(FConnection);
  using R = TRAdminObj_Prompt;
  for (const R* o : ChangedObjects())
    request.AddObjectRow(o->Key(), o->Name, o->DisplayName, o->Policy, R::ReadBack(o->EntryText),
                         R::ReadBack(o->DefaultValue), o->DataType, o->Mandatory, R::ReadBack(o->Width),
                         R::ReadBack(o->Decimals), R::ReadBack(o->HelpContext), o->Description, o->ExtraText,
                         o->Obsolete());
  return SendDefine(request, request.RowCount());
}
