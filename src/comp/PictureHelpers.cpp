#include "src/comp/PictureHelpers.h"

#include "platform/vcl/Controls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/data/RDataMan.h"

namespace {
constexpr int ClassOfClasses = 1, ClassNameAttr = 10001;
}  // namespace

void FillClassObjectCombo(int classKey, TComboBox* combo) {
  vcl::TWaitCursor hourglass;
  TRDataMan* dm = GetDataMan();
  const int index = combo->ItemIndex();
  const int selected = index >= 0 ? static_cast<int>(combo->Items().Objects(index)) : 0;
  TComboItems items = combo->Items();
  items.Clear();
  dm->ReloadNames(classKey);
  int key = -1;
  dm->ObjIterInit(classKey, key);
  while (dm->ObjIterNext(classKey, key)) {
    if (dm->IsObsolete(classKey, key) && !dm->IsModified(classKey, key)) continue;
    QString name;
    dm->GetObjectName(classKey, key, name);
    items.AddObject(name, key);
  }
  combo->SetItemIndex(selected > 0 ? items.IndexOfObject(selected) : -1);
}

void ClearPicture(TImage* image) {
  image->Picture().Clear();
  image->PictureChanged();
}

void LoadPictureFromFact(int classKey, int objKey, int factKey, TImage* image) {
  const std::optional<QByteArray> bytes = GetDataMan()->GetObjBlobVal(classKey, objKey, factKey);
  if (!bytes || bytes->isEmpty() || !image->Picture().LoadFromBitmap(*bytes)) {
    ClearPicture(image);
    return;
  }
  image->PictureChanged();
}

bool SavePictureToFact(TImage* image, int classKey, int objKey, int factKey) {
  return GetDataMan()->SetObjBlobVal(classKey, objKey, factKey, image->Picture().SaveToBitmap());
}

void LoadTransparentBitmap(const QString& fileName, TImage* image) {
  image->Picture().LoadFromFile(fileName);
  image->Picture().Transparent = true;
  image->Picture().TransparentColor = OliveTransparent;
  image->PictureChanged();
}

void MakeNewObjectName(int classKey, int objKey, QString& name) {
  TRDataMan* dm = GetDataMan();
  QString className;
  dm->GetObjStrVal(ClassOfClasses, classKey, ClassNameAttr, className);
  name = QStringLiteral("New %1 %2").arg(className, QString()).trimmed();
  for (int n = 2; !dm->IsNameUnique(classKey, objKey, name); ++n)
    name = QStringLiteral("New %1 %2").arg(className).arg(n).trimmed();
}

void MakeDescription(int classKey, int objKey, QString& text) {
  QString name;
  GetDataMan()->GetObjectName(classKey, objKey, name);
  text = QStringLiteral("%1 Description").arg(name);
}

void MakeCopyName(int classKey, int copiedKey, int newKey, QString& name) {
  TRDataMan* dm = GetDataMan();
  QString copied;
  dm->GetObjectName(classKey, copiedKey, copied);
  name = QStringLiteral("Copy of %1").arg(copied);
  for (int n = 2; !dm->IsNameUnique(classKey, newKey, name); ++n) name = QStringLiteral("Copy %1 of %2").arg(n).arg(copied);
}
