#include "src/data/kinds/RAdminObjMap.h"

#include "platform/rtl/RtlErrors.h"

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
  MapClass = map->MapClass;
  Header = map->Header;
  FileFormat = map->FileFormat;
  KeyField = map->KeyField;
  IntAttr = map->IntAttr;
  TextAttr = map->TextAttr;
  Fields.clear();
  for (const auto& f : map->Fields) Fields[static_cast<size_t>(AddField())]->Assign(f.get());
}

int TRAdminObj_Map::AddField() {
  Fields.push_back(std::make_unique<TRAdminMapField>(this));
  return FieldCount() - 1;
}

TRAdminMapField* TRAdminObj_Map::Field(int index) const {
  return index >= 0 && index < FieldCount() ? Fields[static_cast<size_t>(index)].get() : nullptr;
}
