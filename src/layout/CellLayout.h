#pragma once
// Inside one group: a cell's sizing values by its fact type, the group's own
// extent by its type, and the cells laid out in rows within the group's
// bounds. Windowless: the caller gives the text heights of its fonts.
#include <QList>
#include <functional>

#include "src/layout/SizedItem.h"

namespace layout {

class TArrangement;

// The largest row index of a group's cells; cells of further rows join it.
constexpr int MaxCellRow = 100;

// CalcControlDimensions: the cell's sizing values by the group's type byte and
// the cell's fact type; an image or memo control's height becomes the cell's.
void CalcControlDimensions(TArrangement& arrangement, ILayoutGroup& group, ILayoutCell& cell);

// The extent of a Panel, Grid or Tab group (by its type byte); fontHeight is
// the text height of the panel canvas's font.
void CalculatePanelExtent(TArrangement& arrangement, ILayoutGroup& group, int fontHeight);

// The extent of an overlay group from its page 0's caption width (-1: no
// page) and its overlay children; measure runs a child's own extent.
void CalculateOverlayExtent(ILayoutGroup& group, int pageCaptionWidth, const QList<ILayoutGroup*>& children,
                            const std::function<void(ILayoutGroup&)>& measure);

// The extent of a tree or external group.
void CalculateTreeExtent(ILayoutGroup& group);

// LayoutCells: fontHeight is the absolute text height of the group canvas's
// font, captionHeight the canvas's text height of the caption. The height is
// not used. A row entry that is no cell shows message 40697.
void LayoutCells(ILayoutGroup& group, int width, int height, int fontHeight, int captionHeight);

}  // namespace layout
