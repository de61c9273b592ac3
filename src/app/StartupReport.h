#pragma once
// For the run command's end-to-end test: when LOOMSTEAD_STARTUP_REPORT names a
// file, the start-up's outcome is written there (and the main window's picture
// beside it), then the main window closes as a user would close it; the tools
// LOOMSTEAD_STARTUP_TOOLS names by class key ("2,3") are opened before that.
#include <QString>

class TfrmConfigLoomstead;

QString StartupReportFile();
// Writes the report now; with the window shown, grabs it and then closes it.
void WriteStartupReport(TfrmConfigLoomstead* window, const QString& file);
