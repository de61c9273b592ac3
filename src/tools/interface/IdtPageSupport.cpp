#include "src/tools/interface/IdtPageSupport.h"

#include <QGridLayout>

#include "platform/vcl/StdCtrls.h"
#include "src/data/RAttrTable.h"
#include "src/data/RDataMan.h"
#include "src/data/RInterfaceDesign.h"
#include "src/tools/interface/IdtConfigTool.h"

namespace idtpage {

bool Set(int key) { return key > 0 && key != idt::NullKey; }

QString Str(int classKey, int objKey, int factKey) {
  QString s;
  DM()->GetObjStrVal(classKey, objKey, factKey, s);
  return s;
}

int Key(int classKey, int objKey, int factKey) {
  return DM()->IsNull(classKey, objKey, factKey) ? 0 : DM()->GetObjRefKey(classKey, objKey, factKey);
}

QString DateText(int classKey, int objKey, int factKey) {
  const double date = DM()->GetObjDblVal(classKey, objKey, factKey);
  return date > 0 ? attr::FormatDate(date) : QString();
}

QString ObjName(int classKey, int objKey) {
  QString s;
  if (objKey > 0) DM()->GetObjectName(classKey, objKey, s);
  return s;
}

void SelectObject(TComboBox* combo, int object) {
  combo->SetItemIndex(Set(object) ? combo->Items().IndexOfObject(object) : -1);
}

TLabel* LabelBeside(QWidget* control) {
  QWidget* parent = control->parentWidget();
  auto* grid = parent ? qobject_cast<QGridLayout*>(parent->layout()) : nullptr;
  const int index = grid ? grid->indexOf(control) : -1;
  if (index < 0) return nullptr;
  int row = 0, col = 0, rows = 0, cols = 0;
  grid->getItemPosition(index, &row, &col, &rows, &cols);
  QLayoutItem* item = col > 0 ? grid->itemAtPosition(row, col - 1) : nullptr;
  return item ? dynamic_cast<TLabel*>(item->widget()) : nullptr;
}

}  // namespace idtpage
