#include "src/tools/status/StatusStates.h"

TRAdminValueStateList::TRAdminValueStateList()
    : TRAdminStateList({QStringLiteral("None"), QStringLiteral("Not Allowed"), QStringLiteral("Optional"),
                        QStringLiteral("Mandatory"), QStringLiteral("No Change")}) {}

TRAdminEditStateList::TRAdminEditStateList()
    : TRAdminStateList(
          {QStringLiteral("None"), QStringLiteral("Read Only"), QStringLiteral("Edit"), QStringLiteral("No Change")}) {}
