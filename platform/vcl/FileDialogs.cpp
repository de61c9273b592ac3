#include "platform/vcl/FileDialogs.h"

#include <QFileDialog>

#include "platform/vcl/Dialogs.h"

namespace {

// "Text|*.txt;*.csv|All|*.*" -> {"Text (*.txt *.csv)", "All (*.*)"}
QStringList NameFilters(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
    out << QStringLiteral("%1 (%2)").arg(parts[i], QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')));
  return out;
}

}  // namespace

bool TOpenDialog::Execute(QWidget* parent) { return Run(parent, false); }

bool TOpenDialog::Run(QWidget* parent, bool save) {
  QFileDialog dialog(parent, Title);
  dialog.setObjectName(objectName());
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // The caller replaces the chosen file; asking about it is the caller's business.
  if (save) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setFileMode(FileMustExist && !save ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  const QStringList filters = NameFilters(Filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  QString suffix = DefaultExt;
  dialog.setDefaultSuffix(suffix.remove(QStringLiteral("*.")));
  if (!InitialDir.isEmpty()) dialog.setDirectory(InitialDir);
  if (!FileName.isEmpty()) dialog.selectFile(FileName);
  if (vcl::ShowModal(&dialog) != mrOk) return false;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty() || chosen.first().isEmpty()) return false;
  FileName = chosen.first();
  return true;
}
