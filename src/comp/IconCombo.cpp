#include "src/comp/IconCombo.h"

#include <QPainter>

#include "platform/vcl/Controls.h"
#include "platform/vcl/ExtCtrls.h"
#include "src/comp/PictureHelpers.h"
#include "src/data/RDataMan.h"

namespace {

constexpr int IconClass = 70;
constexpr int IconNameFact = 221;
constexpr int IconImageFact = 219;

struct TIconObject {
  int Key = 0;
  QString Name;
  QByteArray Picture;
};

// The current icons with name and picture, through the class's fact-based
// list; none when the read failed (its request reported why).
std::vector<TIconObject> ReadCurrentIcons() {
  TRDataMan* dm = GetDataMan();
  std::vector<TIconObject> icons;
  dm->LoadClass(IconClass);
  if (!dm->GetAllFull(IconClass)) return icons;
  int key = -1;
  dm->ObjIterInit(IconClass, key);
  while (dm->ObjIterNext(IconClass, key)) {
    if (dm->IsObsolete(IconClass, key)) continue;
    TIconObject icon{key, {}, {}};
    dm->GetObjStrVal(IconClass, key, IconNameFact, icon.Name);
    icon.Picture = dm->GetObjBlobVal(IconClass, key, IconImageFact).value_or(QByteArray());
    icons.push_back(std::move(icon));
  }
  return icons;
}

}  // namespace

void TIconRegistry::Clear() {
  FPictures.clear();
  FIcons.clear();
}

int TIconRegistry::Add(int iconKey, const QByteArray& picture) {
  // A missing or unreadable picture still takes its place, left empty.
  QImage image;
  if (!picture.isEmpty()) image.loadFromData(picture);
  if (image.isNull()) {
    image = QImage(PictureSize, PictureSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
  } else {
    if (image.size() != QSize(PictureSize, PictureSize))
      image = image.scaled(PictureSize, PictureSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    ClearColour(image, OliveTransparent);
  }
  FPictures.append(image);
  const int index = int(FPictures.size()) - 1;
  FIcons.push_back({iconKey, index});
  return index;
}

int TIconRegistry::ImageIndex(int iconKey) const {
  for (const TIconRec& r : FIcons)
    if (r.IconKey == iconKey) return r.ImageIndex;
  return 0;
}

TIconRegistry& IconRegistry() {
  static TIconRegistry registry;
  return registry;
}

int GetIconImageIndex(int iconKey) { return IconRegistry().ImageIndex(iconKey); }

void FillIconCombo(TComboBox* combo) {
  vcl::TWaitCursor hourglass;
  combo->Items().Clear();
  TIconRegistry& registry = IconRegistry();
  registry.Clear();
  const std::vector<TIconObject> icons = ReadCurrentIcons();
  combo->Items().Add(QString());
  for (const TIconObject& icon : icons) {
    combo->Items().AddObject(icon.Name, icon.Key);
    registry.Add(icon.Key, icon.Picture);
  }
}

void DrawIconComboItem(TComboBox* combo, int index, const QRect& rect, TOwnerDrawState) {
  QPainter* canvas = combo->Canvas();
  canvas->fillRect(rect, canvas->brush());
  if (index < 0 || index >= combo->Items().Count()) return;
  const TItemObject key = combo->Items().Objects(index);
  if (key == 0) return;
  const QList<QImage>& pictures = IconRegistry().Pictures();
  const int picture = GetIconImageIndex(int(key));
  if (picture < pictures.size()) canvas->drawImage(rect.topLeft(), pictures[picture]);
  const QRect text(rect.left() + TIconRegistry::PictureSize + 2, rect.top() + 2, rect.width(), rect.height() - 2);
  canvas->drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, combo->Items().Strings(index));
}
