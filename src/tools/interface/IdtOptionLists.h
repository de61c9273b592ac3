#pragma once
// What the option lists of the Interface Design Tool share with its other
// pages: the icon list with one picture per entry.
#include <QList>
#include <QPixmap>

class TComboBox;

// Icons are drawn at most this size, clipped.
constexpr int IconPictureSize = 20;
// The integer fact of a campaign type that must be above 0 for a NewCampaign
// operation to offer it: the action types' "Campaign Only".
constexpr int CampaignTypeFilterFact = 50;

// Fills the combo with the current icons (class 70) by name, after an empty
// entry when asked, and answers one picture per entry in the combo's order
// (empty for the empty entry): an entry's picture index is its position.
// Olive is transparent.
QList<QPixmap> FillIconList(TComboBox* combo, bool withEmptyEntry);
