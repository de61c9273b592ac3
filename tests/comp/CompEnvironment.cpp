// One application, registry store and trace for the shared-control tests.
#include "support/AppTestEnvironment.h"

static auto* const kEnv = ::testing::AddGlobalTestEnvironment(new AppTestEnvironment);
