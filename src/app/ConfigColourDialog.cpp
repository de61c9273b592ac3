// The main window's colour dialog, run by the "Custom Colour" entries of the
// tools' colour lists.
#include <QColorDialog>

#include "platform/vcl/Dialogs.h"
#include "src/app/ConfigLoomstead.h"
#include "src/comp/ColourCombo.h"

bool TfrmConfigLoomstead::RunColourDialog(uint32_t& colour) {
  QColorDialog dialog(this);
  dialog.setObjectName(QStringLiteral("ColorDialog"));
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  const QColor start = ColourToQColor(colour);
  dialog.setCurrentColor(start.isValid() ? start : QColor(Qt::black));
  if (vcl::ShowModal(&dialog) != mrOk) return false;
  const QColor chosen = dialog.currentColor();
  // Colours are kept as $00BBGGRR.
  colour = uint32_t(chosen.red()) | uint32_t(chosen.green()) << 8 | uint32_t(chosen.blue()) << 16;
  return true;
}
