#pragma once
// The script of a trigger made from an action type: it inserts an action of
// that type and links it to the trigger's current object.
#include <QString>

#include "src/comp/OtvLiteral.h"

namespace workflow {

// The action type's name as a literal of the expression language.
using otv::QuotedName;

// The ten lines of the script, CR LF between them, none after the last;
// false (and nothing made) when the name cannot be quoted.
bool ActionTriggerScript(const QString& actionTypeName, QString& script);

}  // namespace workflow
