#include "src/tools/workflow/TriggerScript.h"

#include <QStringList>

namespace workflow {

bool QuotedName(const QString& name, QString& literal) {
  QString out = QStringLiteral("'");
  for (const QChar c : name) {
    // The tokenizer ends a literal at the line's end and knows no escape for other controls.
    if (c.category() == QChar::Other_Control) return false;
    if (c == QLatin1Char('\'') || c == QLatin1Char('\\')) out += QLatin1Char('\\');
    out += c;
  }
  literal = out + QLatin1Char('\'');
  return true;
}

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
