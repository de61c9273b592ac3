#pragma once
// What the Icon and Image tools share: a combo box of a class's objects,
// pictures moved between a picture control and a binary fact, a bitmap file
// loaded with olive as its transparent colour, and the default names of new
// and copied objects. Every read and write goes through the data manager.
#include <QColor>
#include <QString>

class TComboBox;
class TImage;

// The colour drawn transparent in the configuration's icons and images.
const QColor OliveTransparent(0x80, 0x80, 0x00);

// Refills combo with the names of the class's objects (read again from the
// server), each item carrying its key: the current ones and those made
// obsolete since the last commit. The selected object stays selected while
// it is listed.
void FillClassObjectCombo(int classKey, TComboBox* combo);
// Leaves image with an empty picture.
void ClearPicture(TImage* image);
// Shows the bitmap stored in the binary fact; an empty picture for a null or
// empty fact, or bytes that are no bitmap.
void LoadPictureFromFact(int classKey, int objKey, int factKey, TImage* image);
// Stores the image's picture as bitmap bytes in the binary fact; false when refused.
bool SavePictureToFact(TImage* image, int classKey, int objKey, int factKey);
// Loads a picture file (the extension chooses the format) with olive drawn
// transparent. A file that is missing, of an unknown format or damaged raises
// EInvalidGraphic and leaves the picture as it was.
void LoadTransparentBitmap(const QString& fileName, TImage* image);
// The first free name "New <class name>", then "New <class name> 2", 3, ...
void MakeNewObjectName(int classKey, int objKey, QString& name);
// "<name> Description" of the object's name.
void MakeDescription(int classKey, int objKey, QString& text);
// "Copy of <name>", then "Copy 2 of <name>", 3, ... until free for the new object.
void MakeCopyName(int classKey, int copiedKey, int newKey, QString& name);
