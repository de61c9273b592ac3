// Routines the Interface Design Tool's detail pages share: the digit and
// date tests, loading an object once, placing an editor over a grid cell,
// the edit colour and the "Edit categories" buttons.
#include <QApplication>
#include <QLocale>

#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/data/kinds/RAdminObjConfig.h"
#include "src/toolkit/QvaCategories.h"
#include "src/tools/interface/IdtConfigTool.h"

using namespace idt;

bool TfrmConfig::IsDigitsText(const QString& text, int& value) {
  if (text.isEmpty()) return false;
  for (QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  bool ok = false;
  const int v = text.toInt(&ok);
  if (!ok) return false;  // beyond the integer range
  value = v;
  return true;
}

// What the configuration item reads as a date when it is saved: the shown date-time passes too.
bool TfrmConfig::IsDateTimeText(const QString& text) {
  double date = 0;
  return TRConfigItem::ReadDate(text, date);
}

void TfrmConfig::LoadObjectIfNotFull(int classKey, int objKey) {
  if (!GetDataMan()->IsFull(classKey, objKey)) GetDataMan()->GetFullObject(classKey, objKey, false, false);
}

bool TfrmConfig::PositionControlAtTRECT(QWidget* control, const QRect& cell) {
  if (!control || !control->parentWidget()) return false;
  const QPoint topLeft = control->parentWidget()->mapFrom(this, cell.topLeft());
  control->setGeometry(QRect(topLeft, cell.size()));
  control->setVisible(true);
  control->raise();
  control->setFocus();
  control->update();
  return true;
}

void TfrmConfig::ResetEditColour(QWidget* control) {
  if (!dynamic_cast<TQvEdit*>(control) && !dynamic_cast<TQvComboBox*>(control)) return;
  QPalette p = control->palette();
  p.setColor(QPalette::Base, QApplication::palette().color(QPalette::Base));
  control->setPalette(p);
}

void TfrmConfig::btnCategoriesClick() {
  const TRConfigNode* r = CurrentRecord();
  if (!r) return;
  TListBox* list = nullptr;
  int classKey = 0, objKey = 0;
  switch (ActiveDetailPage()) {
    case pgView: list = lbxViewTab_Categories, classKey = ClsView, objKey = r->ViewKey; break;
    case pgTabs: list = lbxTabsTab_Categories, classKey = ClsTab, objKey = r->TabKey; break;
    case pgLayout: list = lbxLayoutTab_Categories, classKey = ClsLayout, objKey = r->LayoutKey; break;
    case pgToolbar: list = lbxToolOp_Categories, classKey = ClsButton, objKey = CurrentButton(); break;
    default: return;
  }
  const auto items = [list] {
    QStringList out;
    for (int i = 0; i < list->Count(); ++i) out << list->Strings(i);
    return out;
  };
  TQvafrmCategories dialog(this);
  const QStringList before = items();
  if (!ApplyDefaultCategory(this, list, classKey, objKey)) return;
  if (ActiveDetailPage() == pgToolbar && items() != before && grdToolbar->Row() >= 1)
    grdToolbar->SetCellText(34, grdToolbar->Row(), items().join(QLatin1Char(',')));
  QStringList chosen;
  if (dialog.EditCategories(items(), chosen, classKey, objKey) != mrOk) return;
  if (BeginUpdates(classKey, objKey) != 1) return;
  list->Clear();
  for (const QString& c : chosen) list->Add(c);
  DataChangeControl(list);
}
