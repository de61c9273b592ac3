#include "src/comm/QvcKindRPCs.h"

#include "src/shared/global/QvgFuncs.h"

RTL_CLASS_IMPL(TQvcKindRPC, TQvcRemoteProc)
RTL_CLASS_IMPL(TQvcKindNamesRPC, TQvcKindRPC)

void TQvcKindRPC::HandleError() {
  if (FReportsErrors)
    TQvcRemoteProc::HandleError();
  else
    RaiseIfSessionLost();
}

int TQvcKindRPC::ChooseVariant(std::initializer_list<const char*> newestFirst) {
  int variant = static_cast<int>(newestFirst.size());
  for (const char* threshold : newestFirst) {
    if (ServerVersionAtLeast(QString::fromLatin1(threshold))) return variant;
    --variant;
  }
  return 0;
}

void TQvcKindNamesRPC::TakeNames(const QVariant& keys, const QVariant& names, const QVariant& displayNames,
                                 const QVariant& obsoleteDates) {
  Keys = keys.toList();
  Names = names.toList();
  DisplayNames = displayNames.toList();
  ObsoleteDates = obsoleteDates.toList();
}
