#include "src/data/kinds/RAdminObjPrompt.h"

#include "src/data/RValueMap.h"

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
  vmap::CopyOwn(*this, source);
  // A copy reads a null text or number as the empty one.
  EntryText = ReadBack(prompt->EntryText);
  DefaultValue = ReadBack(prompt->DefaultValue);
  Width = ReadBack(prompt->Width);
  Decimals = ReadBack(prompt->Decimals);
  HelpContext = ReadBack(prompt->HelpContext);
}

void TRAdminObj_Prompt::OwnValues(TRValueVisitor& v) {
  v.Value(QStringLiteral("Policy"), Policy);
  v.Value(QStringLiteral("DataType"), DataType);
  v.Value(QStringLiteral("Mandatory"), Mandatory);
  v.Value(QStringLiteral("ExtraText"), ExtraText);
  v.Value(QStringLiteral("EntryText"), EntryText);
  v.Value(QStringLiteral("DefaultValue"), DefaultValue);
  v.Value(QStringLiteral("Width"), Width);
  v.Value(QStringLiteral("Decimals"), Decimals);
  v.Value(QStringLiteral("HelpContext"), HelpContext);
}
