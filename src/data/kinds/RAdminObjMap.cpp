#include "src/data/kinds/RAdminObjMap.h"

#include "platform/rtl/RtlErrors.h"
#include "src/data/RValueMap.h"

RTL_CLASS_IMPL(TRAdminMapField, TObject)
RTL_CLASS_IMPL(TRAdminObj_Map, TRAdminObject)

void TRAdminMapField::Assign(const TRAdminMapField* source) {
  if (!source) return;
  HeaderText = source->HeaderText;
  Width = source->Width;
  Fact = source->Fact;
  RefLookup = source->RefLookup;
}

TRAdminObj_Map::TRAdminObj_Map(int key, bool created, int classKey, TDateTime now)
    : TRAdminObject(key, classKey, created) {
  Name = QStringLiteral("Map") + QString::number(key);
  Description.clear();
  LastUpdate = now;
}

void TRAdminObj_Map::Assign(const TRAdminObject& source) {
  TRAdminObject::Assign(source);
  const auto* map = dynamic_cast<const TRAdminObj_Map*>(&source);
  if (!map || map == this) return;
  vmap::CopyOwn(*this, source);
}

void TRAdminObj_Map::OwnValues(TRValueVisitor& v) {
  v.Value(QStringLiteral("MapClass"), MapClass);
  v.Value(QStringLiteral("Header"), Header);
  v.Value(QStringLiteral("FileFormat"), FileFormat);
  v.Value(QStringLiteral("KeyField"), KeyField);
  v.Value(QStringLiteral("IntAttr"), IntAttr);
  v.Value(QStringLiteral("TextAttr"), TextAttr);
  v.Rows(
      QStringLiteral("Fields"), Fields, [this] { return std::make_unique<TRAdminMapField>(this); },
      [](TRAdminMapField& f, TRValueVisitor& r) {
        r.Value(QStringLiteral("HeaderText"), f.HeaderText);
        r.Value(QStringLiteral("Width"), f.Width);
        r.Value(QStringLiteral("Fact"), f.Fact);
        r.Value(QStringLiteral("RefLookup"), f.RefLookup);
      });
}

int TRAdminObj_Map::AddField() {
  Fields.push_back(std::make_unique<TRAdminMapField>(this));
  return FieldCount() - 1;
}

TRAdminMapField* TRAdminObj_Map::Field(int index) const {
  return index >= 0 && index < FieldCount() ? Fields[static_cast<size_t>(index)].get() : nullptr;
}
