#include "support/TempEnv.h"

#include "platform/win/Registry.h"

TempRegistry::TempRegistry() {
  FHadOld = qEnvironmentVariableIsSet("LOOMSTEAD_REGISTRY");
  FOld = qgetenv("LOOMSTEAD_REGISTRY");
  FFile = FDir.filePath(QStringLiteral("registry.json"));
  qputenv("LOOMSTEAD_REGISTRY", FFile.toLocal8Bit());
  TRegistry::ResetStore();
}

TempRegistry::~TempRegistry() {
  if (FHadOld)
    qputenv("LOOMSTEAD_REGISTRY", FOld);
  else
    qunsetenv("LOOMSTEAD_REGISTRY");
  TRegistry::ResetStore();
}
