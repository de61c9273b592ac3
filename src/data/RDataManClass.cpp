// The data manager's class usage tests, class images, message texts held as
// configuration data, and values of the system configuration.
#include "platform/rtl/Exception.h"
#include "src/data/RDataMan.h"
#include "src/data/RKindLists.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgResStrings.h"

namespace {
constexpr int ClassUsageAttr = 10017, StartDateFactAttr = 10038, EndDateFactAttr = 10039;
constexpr int ConfigClass = 3, ConfigObject = 1, ConfigParamCount = 30007, ConfigParamIds = 30008,
              ConfigParamValues = 30009;
}  // namespace

bool TRDataMan::TestClassUsage(int opCode, int classKey, TClassUsageTest test) {
  BeginOp(opCode);
  if (!FClassList || classKey < 1 || FClassList->ObjNotFound(classKey)) return false;
  int usage = 0;
  FClassList->GetObjIntVal(classKey, ClassUsageAttr, usage);
  if (FClassList->GetLastError() > 0) SetError(classKey, 0, 0, FClassList);
  return test(usage);
}

bool TRDataMan::IsClassFactBased(int k) { return TestClassUsage(5103, k, usage::FactBased); }
bool TRDataMan::IsClassExtensible(int k) { return TestClassUsage(5102, k, usage::Extensible); }
bool TRDataMan::IsClassFlag4(int k) { return TestClassUsage(5104, k, usage::Usage4); }
bool TRDataMan::IsClassFlag8(int k) { return TestClassUsage(5105, k, usage::Usage8); }
bool TRDataMan::IsClassStatic(int k) { return TestClassUsage(5106, k, usage::Static); }
bool TRDataMan::IsClassCached(int k) { return TestClassUsage(5107, k, usage::Cached); }
bool TRDataMan::IsClassConfig(int k) { return TestClassUsage(5108, k, usage::Config); }
bool TRDataMan::IsClassStructured(int k) { return TestClassUsage(5109, k, usage::Structured); }
bool TRDataMan::IsClassExternal(int k) { return TestClassUsage(5110, k, usage::External); }
bool TRDataMan::IsClassAdminStatic(int k) { return TestClassUsage(5111, k, usage::AdminStatic); }
bool TRDataMan::IsClassShared(int k) { return TestClassUsage(5112, k, usage::Shared); }
bool TRDataMan::IsClassDateRanged(int k) { return TestClassUsage(5113, k, usage::DateRanged); }
bool TRDataMan::IsClassDateOnlyRanged(int k) { return TestClassUsage(5113, k, usage::DateOnlyRanged); }
bool TRDataMan::IsClassDateTimeRanged(int k) { return TestClassUsage(5113, k, usage::DateTimeRanged); }
bool TRDataMan::IsClassFlag4096(int k) { return TestClassUsage(5114, k, usage::Usage4096); }
bool TRDataMan::IsClassKeyAdjusted(int k) { return TestClassUsage(5115, k, usage::KeyAdjusted); }

bool TRDataMan::IsRangeDateFact(int classKey, int factKey) {
  if (!FClassList || factKey <= 0) return false;
  return FClassList->GetRef(classKey, StartDateFactAttr) == factKey ||
         FClassList->GetRef(classKey, EndDateFactAttr) == factKey;
}

int TRDataMan::GetClassImageIndex(int classKey) {
  switch (classKey) {
    case 2: return 1;
    case 3: case 52: return 2;
    case 7: return 4;
    case 8: return 16;
    case 9: return 5;
    case 10: return 24;
    case 21: return 21;
    case 22: return 9;
    case 24: return 11;
    case 25: case 26: case 27: return 22;
    case 28: case 102: case 122: case 142: return 12;
    case 29: case 64: return 6;
    case 31: return 20;
    case 50: case 168: return 26;
    case 53: case 54: case 55: case 58: return 7;
    case 65: return 23;
    case 66: case 67: case 68: return 8;
    case 148: case 149: case 150: return 14;
    case 164: return 25;
    default: return 0;
  }
}

// ---- Messages

void TRDataMan::GetMessageText(int msgId, bool withKey, QString& text) {
  text.clear();
  if (msgId < 0) return;
  if (msgId < 40000) {
    GetFullObjects(71, {msgId}, false);
    GetObjStrVal(71, msgId, 970, text);
    return;
  }
  GetFullObjects(50, {msgId}, false);
  GetObjStrVal(50, msgId, 194, text);
  if (withKey) text = GetMessageKey(msgId, true) + text;
}

void TRDataMan::FormatMessage(int msgId, bool withKey, const QList<int>& paramIds, const QStringList& paramValues,
                              QString& text) {
  GetMessageText(msgId, withKey, text);
  if (text.isEmpty()) return;
  if (paramIds.size() != paramValues.size())
    throw EQvgException(QStringLiteral("Cannot parse message.  Message parameter arrays differ in size."), 0);
  QStringList named;
  if (!paramIds.isEmpty()) {
    GetFullObjects(51, paramIds, false);
    for (qsizetype i = 0; i < paramIds.size(); ++i) {
      QString name;
      GetObjStrVal(51, paramIds[i], 201, name);
      if (!name.isEmpty()) named << name + QLatin1Char('=') + paramValues[i];
    }
  }
  text = ConstructMessage(text, &named);
}

// ---- Configuration values

// A failed load has been reported by its request.
bool TRDataMan::LoadConfiguration() {
  try {
    return GetNames(ConfigClass) && GetFullObject(ConfigClass, ConfigObject, false, true);
  } catch (const EAbort&) {
    return false;
  }
}

void TRDataMan::GetConfigValue(const QString& name, QString& value) {
  value.clear();
  const auto* items = dynamic_cast<const IRConfigItemList*>(Registered(ConfigClass));
  if (!items) return;
  for (int i = 0; i < items->ConfigItemCount(); ++i)
    if (items->ConfigItemName(i) == name) value = items->ConfigItemValue(i);
}

void TRDataMan::GetConfigParam(int paramId, QString& value) {
  value.clear();
  if (!LoadConfiguration()) return;
  const int count = GetObjIntVal(ConfigClass, ConfigObject, ConfigParamCount);
  for (int i = 0; i < count; ++i)
    if (GetObjChildIntVal(ConfigClass, ConfigObject, ConfigParamIds, i) == paramId) {
      GetObjChildStrVal(ConfigClass, ConfigObject, ConfigParamValues, i, value);
      return;
    }
}

int TRDataMan::ConfigRowLimit(int index) {
  if (!LoadConfiguration()) return 0;
  QString text;
  GetObjChildStrVal(ConfigClass, ConfigObject, ConfigParamValues, index, text);
  bool ok = false;
  const int limit = text.trimmed().toInt(&ok);
  return ok ? limit : 0;
}

int TRDataMan::GetDefaultRowLimit() { return ConfigRowLimit(0); }
int TRDataMan::GetHardRowLimit() { return ConfigRowLimit(1); }
