#include "src/data/kinds/RAdminObjPrompt.h"

RTL_CLASS_IMPL(TRAdminObj_Prompt, TRAdminObject)

TRAdminObj_Prompt::TRAdminObj_Prompt(int key, bool created, int classKey) : TRAdminObject(key, classKey, created) {
  Name = QStringLiteral("Prompt") + QString::number(key);
  Description.clear();
  LastUpdate = DataNow();
}

void TRAdminObj_Prompt::Assign(const TRAdminObject& source) {
  TRAdminObject::Assign(source);
  const auto* prompt = dynamic_cast<const TRAdminObj_Prompt*>(&source);
  if (!prompt) return;
  Policy = prompt->Policy;
  EntryText = ReadBack(prompt->EntryText);
  DefaultValue = ReadBack(prompt->DefaultValue);
  DataType = prompt->DataType;
  Mandatory = prompt->Mandatory;
  Width = ReadBack(prompt->Width);
  Decimals = ReadBack(prompt->Decimals);
  HelpContext = ReadBack(prompt->HelpContext);
  ExtraText = prompt->ExtraText;
}
