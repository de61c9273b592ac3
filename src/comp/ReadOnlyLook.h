#pragma once
// The look that the read-only-aware controls share: the background says
// whether the control is disabled, read-only or editable.
#include <QPalette>

class QWidget;

// Button face when disabled, 3D light when read-only, the window colour otherwise.
QColor ReadOnlyLookColor(bool enabled, bool readOnly);
// Sets the background role `role` of w from its state. With dropTabStop a
// read-only control also leaves the Tab order (a click still focuses it).
void ApplyReadOnlyLook(QWidget* w, bool readOnly, bool dropTabStop, QPalette::ColorRole role = QPalette::Base);
