#pragma once
// The colour picker: a combo box of "no colour", a custom colour, the
// standard colours and the system colours, each entry drawn with a swatch.
// Colour values are 24-bit BGR numbers (blue in the high byte); a system
// colour is resolved through the application's palette when drawn.
#include <QColor>
#include <QRect>
#include <cstdint>

#include "platform/vcl/StdCtrls.h"

// The value of "no colour".
inline constexpr uint32_t NoColour = 0x1FFFFFFF;

// The colour a value stands for: invalid for "no colour" or an unknown system colour.
QColor ColourToQColor(uint32_t colour);

// Fills the combo and selects the entry of Colour; a colour of neither table
// is carried and selected by the "Custom Colour" entry.
void FillColourCombo(TComboBox* combo, uint32_t colour);
// The colour of an entry (its item object).
uint32_t ColourComboValue(TComboBox* combo, int index);
// The combo's OnDrawItem: a swatch of the entry's colour and its name.
void DrawColourComboItem(TComboBox* combo, int index, const QRect& rect, TOwnerDrawState state);
