#pragma once
// The script of a trigger made from an action type: it inserts an action of
// that type and links it to the trigger's current object.
#include <QString>

namespace workflow {

// The action type's name as a single-quoted literal of the expression
// language (a backslash before a quote or a backslash); false for a name a
// literal cannot hold (a line break or another control character).
bool QuotedName(const QString& name, QString& literal);

// The ten lines of the script, CR LF between them, none after the last;
// false (and nothing made) when the name cannot be quoted.
bool ActionTriggerScript(const QString& actionTypeName, QString& script);

}  // namespace workflow
