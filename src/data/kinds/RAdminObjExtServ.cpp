#include "src/data/kinds/RAdminObjExtServ.h"

#include "platform/rtl/RtlErrors.h"
#include "src/shared/global/QvgTraceControl.h"

RTL_CLASS_IMPL(TRAdminObj_ExtServ, TRAdminObject)

namespace {
void CheckPosition(int position, int count) {
  if (position < 0 || position >= count)
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(position));
}
}  // namespace

int TRServiceField::BinRef(int position) const {
  CheckPosition(position, BinRefCount());
  return FBinRefs[position];
}

void TRServiceField::SetBinRef(int position, int key) {
  CheckPosition(position, BinRefCount());
  FBinRefs[position] = key;
}

TRAdminObj_ExtServ::TRAdminObj_ExtServ(int key, bool created, int classKey) : TRAdminObject(key, classKey, created) {
  Name = QStringLiteral("ExtServ") + QString::number(key);
  Description.clear();
  LastUpdate = DataNow();
}

void TRAdminObj_ExtServ::Assign(const TRAdminObject& source) {
  const auto* s = dynamic_cast<const TRAdminObj_ExtServ*>(&source);
  if (!s) throw EInvalidCast();
  TRAdminObject::Assign(source);
  XSIServiceName = s->XSIServiceName;
  XSIServerName = s->XSIServerName;
  SystemName = s->SystemName;
  ServiceCat = s->ServiceCat;
  ErrorMessage = s->ErrorMessage;
  ConnPolicy = s->ConnPolicy;
  ConnAffiliation = s->ConnAffiliation;
  ConnLimit = s->ConnLimit;
  ConnTimeout = s->ConnTimeout;
  DisconnectServ = s->DisconnectServ;
  ConnectServ = s->ConnectServ;
  StartServ = s->StartServ;
  ReadyServ = s->ReadyServ;
  CommitServ = s->CommitServ;
  RollbackServ = s->RollbackServ;
  Template = s->Template;
  HelpContext = s->HelpContext;
  Documentation = s->Documentation;
  ClearFields();
  for (const auto& field : s->Fields) Fields.push_back(std::make_unique<TRServiceField>(*field));
}

TRServiceField* TRAdminObj_ExtServ::GetServiceField(int index) const {
  const bool inside = index >= 0 && index < FieldCount();
  ClientAssert(inside, QStringLiteral("GetServiceField: Index out of range"));
  return inside ? Fields[static_cast<size_t>(index)].get() : nullptr;
}

TRServiceField* TRAdminObj_ExtServ::AddServiceField(int sequence) {
  auto made = std::make_unique<TRServiceField>();
  TRServiceField* field = made.get();
  if (sequence == -1) {
    field->Sequence = Fields.empty() ? 1 : Fields.back()->Sequence + 1;
    Fields.push_back(std::move(made));
    return field;
  }
  field->Sequence = sequence;
  auto at = Fields.end();
  if (!Fields.empty() && sequence < Fields.back()->Sequence)
    at = std::find_if(Fields.begin(), Fields.end(), [&](const auto& f) { return f->Sequence >= sequence; });
  Fields.insert(at, std::move(made));
  RenumberFields();
  return field;
}

void TRAdminObj_ExtServ::RenumberFields() {
  if (Fields.empty()) return;
  if (Fields.front()->Sequence > 1) Fields.front()->Sequence = 1;
  for (size_t i = 1; i < Fields.size(); ++i) Fields[i]->Sequence = Fields[i - 1]->Sequence + 1;
}
