#include "src/data/kinds/RAdminObjConfig.h"

RTL_CLASS_IMPL(TRAdminObj_Config, TRAdminObject)

TRAdminObj_Config::TRAdminObj_Config(int key, bool created, int classKey) : TRAdminObject(key, classKey, created) {
  Name = QStringLiteral("New Config ") + QString::number(key);
  Description.clear();
}

void TRAdminObj_Config::Assign(const TRAdminObject& source) {
  TRAdminObject::Assign(source);
  Items.clear();
  const auto* config = dynamic_cast<const TRAdminObj_Config*>(&source);
  if (!config) return;
  for (const auto& item : config->Items) {
    auto copy = std::make_unique<TRConfigItem>(item->ConfigType);
    copy->Assign(*item);
    Items.push_back(std::move(copy));
  }
}
