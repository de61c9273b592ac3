#include "src/data/kinds/RAdminObjTemplate.h"

#include <algorithm>

#include "platform/rtl/RtlErrors.h"
#include "src/data/RValueMap.h"

RTL_CLASS_IMPL(TRAdminObj_Template, TRAdminObject)

namespace {
void CheckIndex(int index, int count) {
  if (index >= count) throw EAssertionFailed(QStringLiteral("Index too high"), QStringLiteral("RAdminObjTemplate.cpp"));
}
}  // namespace

TRAdminObj_Template::TRAdminObj_Template(int key, bool created, int classKey)
    : TRAdminObject(key, classKey, created) {
  // A new object is updated now; a loaded one takes the server's time (reading
  // the clock for each of thousands of loaded objects costs more than the load).
  if (created) LastUpdate = DataNow();
}

void TRAdminObj_Template::Assign(const TRAdminObject& source) {
  TRAdminObject::Assign(source);
  const auto* t = dynamic_cast<const TRAdminObj_Template*>(&source);
  if (!t || t == this) return;
  vmap::CopyOwn(*this, source);
}

void TRAdminObj_Template::OwnValues(TRValueVisitor& v) {
  v.Value(QStringLiteral("ReferenceKey"), ReferenceKey);
  v.Value(QStringLiteral("MainDocument"), MainDocument);
  v.Value(QStringLiteral("FurtherText"), FurtherText);
  v.Rows(QStringLiteral("ActionTypes"), ActionTypes,
         [](TRAdminActionType& a, TRValueVisitor& r) { r.Value(QStringLiteral("ActionType"), a.ActionType); });
  v.Rows(QStringLiteral("Fields"), Fields, [](TRAdminTemplateField& f, TRValueVisitor& r) {
    r.Value(QStringLiteral("ClassKey"), f.ClassKey);
    r.Value(QStringLiteral("FactKey"), f.FactKey);
  });
}

int TRAdminObj_Template::AddField() {
  Fields.push_back(std::make_unique<TRAdminTemplateField>());
  return FieldCount() - 1;
}

TRAdminTemplateField* TRAdminObj_Template::GetField(int index) const {
  CheckIndex(index, FieldCount());
  return Fields.at(static_cast<size_t>(index)).get();
}

void TRAdminObj_Template::DeleteField(int index) {
  CheckIndex(index, FieldCount());
  Fields.erase(Fields.begin() + index);
}

bool TRAdminObj_Template::MoveField(int from, int to) {
  const int count = FieldCount();
  if (from < 0 || to < 0 || from >= count || to >= count) return false;
  auto field = std::move(Fields[static_cast<size_t>(from)]);
  Fields.erase(Fields.begin() + from);
  Fields.insert(Fields.begin() + to, std::move(field));
  return true;
}

int TRAdminObj_Template::AddActionType() {
  ActionTypes.push_back(std::make_unique<TRAdminActionType>());
  return ActionTypeCount() - 1;
}

TRAdminActionType* TRAdminObj_Template::GetActionType(int index) const {
  CheckIndex(index, ActionTypeCount());
  return ActionTypes.at(static_cast<size_t>(index)).get();
}

void TRAdminObj_Template::DeleteActionType(int index) {
  CheckIndex(index, ActionTypeCount());
  ActionTypes.erase(ActionTypes.begin() + index);
}
