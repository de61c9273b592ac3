#pragma once
// The caption a user knows a field by, for the messages that name it.
#include <QString>

class QWidget;

// The text of the label beside control: the label whose buddy it is, the
// label before it in its row of a grid or box layout (or above it in a
// grid), or for a grid cell's editor the heading of the cell's column; the
// control's accessible name when there is none. The accelerator's "&" and a trailing ":" are left out.
// Empty when nothing names it.
QString FieldCaption(const QWidget* control);
