#include "src/data/kinds/RAdminObjExtServ.h"

#include "platform/rtl/RtlErrors.h"
#include "src/data/RValueMap.h"
#include "src/shared/global/QvgTraceControl.h"

RTL_CLASS_IMPL(TRAdminObj_ExtServ, TRAdminObject)

namespace {
void CheckPosition(int position, int count) {
  if (position < 0 || position >= count)
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(position));
}
}  // namespace

void TRServiceField::Values(TRValueVisitor& v) {
  v.Value(QStringLiteral("Sequence"), Sequence);
  v.Value(QStringLiteral("Direction"), Direction);
  v.Value(QStringLiteral("Storage"), Storage);
  v.Value(QStringLiteral("Fact"), Fact);
  v.Value(QStringLiteral("Prompt"), Prompt);
  v.Value(QStringLiteral("StructFieldName"), StructFieldName);
  v.Value(QStringLiteral("DataType"), DataType);
  v.Value(QStringLiteral("Name"), Name);
  v.Value(QStringLiteral("Width"), Width);
  v.Value(QStringLiteral("Value"), Value);
  v.Value(QStringLiteral("RefLookup"), RefLookup);
  v.Value(QStringLiteral("ArrayDepth"), ArrayDepth);
  v.Value(QStringLiteral("BinRefs"), FBinRefs);
}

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
  vmap::CopyOwn(*this, source);
}

void TRAdminObj_ExtServ::OwnValues(TRValueVisitor& v) {
  v.Value(QStringLiteral("XSIServiceName"), XSIServiceName);
  v.Value(QStringLiteral("XSIServerName"), XSIServerName);
  v.Value(QStringLiteral("SystemName"), SystemName);
  v.Value(QStringLiteral("ServiceCat"), ServiceCat);
  v.Value(QStringLiteral("ErrorMessage"), ErrorMessage);
  v.Value(QStringLiteral("ConnPolicy"), ConnPolicy);
  v.Value(QStringLiteral("ConnAffiliation"), ConnAffiliation);
  v.Value(QStringLiteral("ConnLimit"), ConnLimit);
  v.Value(QStringLiteral("ConnTimeout"), ConnTimeout);
  v.Value(QStringLiteral("DisconnectServ"), DisconnectServ);
  v.Value(QStringLiteral("ConnectServ"), ConnectServ);
  v.Value(QStringLiteral("StartServ"), StartServ);
  v.Value(QStringLiteral("ReadyServ"), ReadyServ);
  v.Value(QStringLiteral("CommitServ"), CommitServ);
  v.Value(QStringLiteral("RollbackServ"), RollbackServ);
  v.Value(QStringLiteral("Template"), Template);
  v.Value(QStringLiteral("HelpContext"), HelpContext);
  v.Value(QStringLiteral("Documentation"), Documentation);
  v.Rows(QStringLiteral("Fields"), Fields, [](TRServiceField& f, TRValueVisitor& r) { f.Values(r); });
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
