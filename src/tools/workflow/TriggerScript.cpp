#include "src/tools/workflow/TriggerScript.h"

#include <QStringList>

namespace workflow {

bool ActionTriggerScript(const QString& actionTypeName, QString& script) {
  QString literal;
  if (!QuotedName(actionTypeName, literal)) return false;
  const QStringList lines = {
      QStringLiteral("{"),
      QStringLiteral("   var action@ := ObjectInsert@(Class:Action@,"),
      QStringLiteral("                      [Fact:Action.Type@],"),
      QStringLiteral("                      [StaticObj@('Action_Type', %1)]);").arg(literal),
      QString(),
      QStringLiteral("   ObjectInsert@(Class:Issue_Action@,"),
      QStringLiteral("       [Fact:Issue_Action.Issue@,"),
      QStringLiteral("       Fact:Issue_Action.Action@],"),
      QStringLiteral("       [CurrentObjectGet@(), action@]);"),
      QStringLiteral("}"),
  };
  script = lines.join(QStringLiteral("\r\n"));
  return true;
}

}  // namespace workflow
