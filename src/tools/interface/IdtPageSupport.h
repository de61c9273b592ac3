#pragma once
// Small helpers the Interface Design Tool's pages share: reading facts and
// names and picking a combo item by its object. A page raises a FlagScope
// while it fills its controls: their change events write nothing meanwhile.
#include <QString>

#include "src/shared/global/FlagScope.h"
#include "src/shared/global/QvgTrace.h"

class QWidget;
class TComboBox;
class TLabel;
class TRDataMan;
class TfrmConfig;

namespace idtpage {

// A key that names an object: above 0 and not null.
bool Set(int key);

QString Str(int classKey, int objKey, int factKey);

// A key fact's value, 0 when null.
int Key(int classKey, int objKey, int factKey);

// A date fact as every tool shows dates (the run time's default format); empty
// when not above 0.
QString DateText(int classKey, int objKey, int factKey);

// An object's name; empty when the key is not above 0.
QString ObjName(int classKey, int objKey);

// Selects the combo's item of the object; none when the key names no object.
void SelectObject(TComboBox* combo, int object);

// The label beside a control in its page's form (null when it has none).
TLabel* LabelBeside(QWidget* control);

}  // namespace idtpage
