#include "src/app/StartupReport.h"

#include <QFile>
#include <QTextStream>

#include "src/app/ConfigLoomstead.h"
#include "src/shared/global/QvgGlobals.h"

QString StartupReportFile() { return qEnvironmentVariable("LOOMSTEAD_STARTUP_REPORT"); }

void WriteStartupReport(TfrmConfigLoomstead* window, const QString& file) {
  QFile out(file);
  if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    QTextStream s(&out);
    s << "title=" << window->Caption() << '\n'
      << "initialised=" << (window->Initialised() ? 1 : 0) << '\n'
      << "managers=" << window->FormManagers().size() << '\n'
      << "lists=" << window->ListCount() << '\n'
      << "eventtimer=" << (window->QvConnection->CheckingEvents() ? 1 : 0) << '\n'
      << "charsetconversion=" << (CharsetConversionEnabled ? 1 : 0) << '\n';
  }
  if (window->isVisible()) {
    window->grab().save(file + QStringLiteral(".png"));
    for (const QString& key : qEnvironmentVariable("LOOMSTEAD_STARTUP_TOOLS").split(u',', Qt::SkipEmptyParts))
      window->CreateConfigTool(key.toInt(), 0, 0);
    window->Close();
  }
}
