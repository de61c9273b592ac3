// The picture and name helpers of the Icon and Image tools, against the
// server's starter icons (1 Folder, 2 Person, 3 Alarm, 4 Old Arrow obsolete).
#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include "comm/CommTestSupport.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/comp/PictureHelpers.h"
#include "src/data/RBuiltInKinds.h"
#include "src/data/RDataMan.h"
#include "src/data/kinds/RAdminListClass.h"
#include "src/data/kinds/RAdminListFact.h"

namespace {

constexpr int IconClass = 70, PictureFact = 219;
constexpr int Folder = 1, Person = 2, Alarm = 3, OldArrow = 4;

class PictureHelpersTest : public CommServerTest {
 protected:
  void SetUp() override {
    CommServerTest::SetUp();
    FreeDataMan();
    RegisterClassFactKinds();
    DM = GetDataMan();
    DM->SetConnection(FConnection.get());
    DM->AddObjList(1, &Classes, false);
    DM->AddObjList(2, &Facts, false);
    ASSERT_TRUE(Classes.GetNames());
    DM->LoadClass(IconClass);
    ASSERT_TRUE(DM->GetNames(IconClass));
    NameFact = DM->GetNameFact(IconClass);
  }
  void TearDown() override {
    FreeDataMan();
    for (int k : {1, 2, 23}) TRAdminObjList::RegisterKind(k, {});
    TRAdminObjList::RegisterDefaultKind({});
    CommServerTest::TearDown();
  }
  void Rename(int key, const char* name) {
    ASSERT_TRUE(DM->SetObjVal(IconClass, key, NameFact, 0, QString::fromLatin1(name)));
  }
  TRAdminList_Class Classes;
  TRAdminList_Fact Facts;
  TRDataMan* DM = nullptr;
  int NameFact = 0;
};

TEST_F(PictureHelpersTest, DefaultNamesTakeTheFirstFreeNumberWhateverTheCase) {
  QString name;
  MakeNewObjectName(IconClass, 0, name);
  EXPECT_EQ(name, QStringLiteral("New Icon"));
  Rename(Folder, "NEW ICON");
  MakeNewObjectName(IconClass, 0, name);
  EXPECT_EQ(name, QStringLiteral("New Icon 2"));
  Rename(Person, "new icon 2");
  MakeNewObjectName(IconClass, 0, name);
  EXPECT_EQ(name, QStringLiteral("New Icon 3"));
  // The object itself does not count.
  MakeNewObjectName(IconClass, Folder, name);
  EXPECT_EQ(name, QStringLiteral("New Icon"));

  MakeCopyName(IconClass, Alarm, 0, name);
  EXPECT_EQ(name, QStringLiteral("Copy of Alarm"));
  Rename(Folder, "Copy of Alarm");
  Rename(Person, "Copy 2 of Alarm");
  MakeCopyName(IconClass, Alarm, 0, name);
  EXPECT_EQ(name, QStringLiteral("Copy 3 of Alarm"));
  MakeDescription(IconClass, Alarm, name);
  EXPECT_EQ(name, QStringLiteral("Alarm Description"));
}

TEST_F(PictureHelpersTest, TheComboListsCurrentObjectsAndThoseMadeObsoleteSinceTheCommit) {
  TComboBox combo;
  combo.SetSorted(true);
  const auto texts = [&] {
    QStringList t;
    for (int i = 0; i < combo.Items().Count(); ++i) t << combo.Items().Strings(i);
    return t;
  };
  FillClassObjectCombo(IconClass, &combo);
  EXPECT_EQ(texts(), (QStringList{"Alarm", "Folder", "MenuIcon1", "MenuIcon2", "MenuIcon3", "Person"}));
  EXPECT_EQ(combo.ItemIndex(), -1);
  combo.SetItemIndex(combo.Items().IndexOfObject(Alarm));
  ASSERT_TRUE(DM->SetObsolete(IconClass, Alarm, true));
  DM->SetModified(IconClass, Alarm);
  FillClassObjectCombo(IconClass, &combo);
  EXPECT_EQ(texts(), (QStringList{"Alarm", "Folder", "MenuIcon1", "MenuIcon2", "MenuIcon3", "Person"}));
  EXPECT_EQ(combo.Items().Objects(combo.ItemIndex()), Alarm);
  // A selection that is no longer listed leaves none.
  combo.SetItemIndex(combo.Items().AddObject(QStringLiteral("Old Arrow"), OldArrow));
  FillClassObjectCombo(IconClass, &combo);
  EXPECT_EQ(combo.ItemIndex(), -1);
  EXPECT_EQ(combo.Items().IndexOfObject(OldArrow), -1);
}

TEST_F(PictureHelpersTest, PicturesMoveBetweenTheControlAndTheFact) {
  TImage image;
  LoadPictureFromFact(IconClass, Alarm, PictureFact, &image);
  ASSERT_FALSE(image.Picture().Empty());
  EXPECT_EQ(image.Picture().Width(), 20);
  ASSERT_TRUE(SavePictureToFact(&image, IconClass, Folder, PictureFact));
  TImage copy;
  LoadPictureFromFact(IconClass, Folder, PictureFact, &copy);
  EXPECT_EQ(copy.Picture().Image().pixelColor(10, 10), QColor(210, 30, 30));
  // Null, empty and unreadable facts show an empty picture and raise nothing.
  ASSERT_TRUE(DM->SetNull(IconClass, Person, PictureFact, true));
  ASSERT_TRUE(DM->SetObjBlobVal(IconClass, Alarm, PictureFact, QByteArray()));
  ASSERT_TRUE(DM->SetObjBlobVal(IconClass, Folder, PictureFact, QByteArray("no bitmap")));
  for (int key : {Person, Alarm, Folder}) {
    LoadPictureFromFact(IconClass, key, PictureFact, &copy);
    EXPECT_TRUE(copy.Picture().Empty()) << key;
  }
}

TEST_F(PictureHelpersTest, ABitmapFileLoadsWithOliveTransparent) {
  QTemporaryDir dir;
  QImage picture(32, 16, QImage::Format_RGB32);
  picture.fill(OliveTransparent);
  picture.setPixelColor(3, 3, Qt::blue);
  const QString file = dir.filePath(QStringLiteral("logo.bmp"));
  ASSERT_TRUE(picture.save(file, "BMP"));
  TImage image;
  LoadTransparentBitmap(file, &image);
  EXPECT_EQ(image.Picture().Width(), 32);
  EXPECT_EQ(image.Picture().Drawn().pixelColor(0, 0).alpha(), 0);
  EXPECT_EQ(image.Picture().Drawn().pixelColor(3, 3), QColor(Qt::blue));
  QFile text(dir.filePath(QStringLiteral("notes.bmp")));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not a bitmap");
  text.close();
  EXPECT_THROW(LoadTransparentBitmap(text.fileName(), &image), EInvalidGraphic);
  EXPECT_EQ(image.Picture().Width(), 32);
}

}  // namespace
