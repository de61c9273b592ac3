#pragma once
// Combo boxes of the configuration's icons (class 70): each entry the icon's
// name and key, drawn with its 20 x 20 picture. The pictures and which icon
// has which picture are shared by every icon combo of the program.
#include <QImage>
#include <QList>
#include <QRect>
#include <vector>

#include "platform/vcl/StdCtrls.h"

struct TIconRec {
  int IconKey;
  int ImageIndex;
};

class TIconRegistry {
 public:
  static constexpr int PictureSize = 20;

  // Forgets every icon and picture.
  void Clear();
  // Adds the icon's picture (olive is transparent) and records it; answers its index.
  int Add(int iconKey, const QByteArray& picture);
  const QList<QImage>& Pictures() const { return FPictures; }
  const std::vector<TIconRec>& Icons() const { return FIcons; }
  // The picture index recorded for the key, 0 when none.
  int ImageIndex(int iconKey) const;

 private:
  QList<QImage> FPictures;
  std::vector<TIconRec> FIcons;
};

// The program's registry, made on first use and freed at the program's end.
TIconRegistry& IconRegistry();

// Fills the combo with an empty entry and the current icons in key order
// (text the name, object the key), and the registry with their pictures.
void FillIconCombo(TComboBox* combo);
// The combo's OnDrawItem: the icon's picture at the top left, its name beside it.
void DrawIconComboItem(TComboBox* combo, int index, const QRect& rect, TOwnerDrawState state);
int GetIconImageIndex(int iconKey);
