// The Image Tool through the real main window against the server: a new
// image loaded from a file, named, renamed in the tree, saved and read back
// by another session, a refused define; refused files as one table; the
// zoom window; the obsolete toggle and Cancel; screenshots.
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLocale>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/vcl/ExtCtrls.h"
#include "src/app/ConfigError.h"
#include "src/app/ConfigLoomstead.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/stubs/DiagnosticStubs.h"
#include "src/tools/image/ImageTool.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/Screenshots.h"
#include "support/ServerFixture.h"
#include "support/WireSession.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

using W = WireSession;
using namespace image;

constexpr int ImageClass = 69;
// The starter images (server/handlers/handlers_factbased.cpp): 101 "Company Logo", 102 "Old Banner" (obsolete).
constexpr int CompanyLogo = 101, OldBanner = 102;

QByteArray Bitmap(int width, int height, qint64 bytes = 0) {
  QImage image(width, height, QImage::Format_RGB888);
  image.fill(Qt::darkGreen);
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  if (bytes > data.size()) data.append(QByteArray(bytes - data.size(), '\0'));
  return data;
}

class ImageToolTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() {
    StartServer({QStringLiteral("--test-hooks")});
    if (HasFatalFailure()) return;
    AddUser(FServer->DbFile(), "imagereader", 1);
  }
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    RegisterImageTool();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
    RegisterToolWindow(ImageClass, {});
    QLocale::setDefault(QLocale::c());
  }
  // The open dialog picks ChosenFile; the zoom window is measured and pictured.
  int Answer(const DialogRequest& r) override {
    if (auto* files = qobject_cast<QFileDialog*>(r.Dialog)) {
      if (ChosenFile.isEmpty()) return mrCancel;
      files->selectFile(ChosenFile);
      return mrOk;
    }
    if (auto* zoom = dynamic_cast<TQvaFrmImageZoom*>(r.Dialog)) {
      ZoomSize = zoom->size();
      ZoomCaption = zoom->windowTitle();
      zoom->grab().save(ScreenshotPath(QStringLiteral("image-zoom.png")));
      return mrCancel;
    }
    if (r.MsgNo > 0) Numbers << r.MsgNo;
    return MainWindowServerTest::Answer(r);
  }

  TQvaFrmImage* Open() {
    LogIn({QStringLiteral("-nss")});
    if (HasFatalFailure()) return nullptr;
    Window->show();
    DM = GetDataMan();
    for (TSpeedButton* b : Window->pnlToolsToolBar->Buttons())
      if (b->Tag() == ImageClass) b->click();
    QApplication::processEvents();
    auto* tool = dynamic_cast<TQvaFrmImage*>(Window->ActiveConfigTool());
    if (tool) Activate(tool);
    return tool;
  }
  static void Activate(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
  }
  static void Focus(QWidget* w) {
    w->setFocus();
    QApplication::processEvents();
  }
  void Lock(TQvaFrmImage* tool) {
    Window->btnLock->click();
    Activate(tool);
  }
  static void Select(TQvaFrmImage* tool, int key) {
    TTreeNode* node = tool->FindNode(ImageClass, key);
    ASSERT_NE(node, nullptr) << key;
    tool->pgcListView->SetActivePage(node->TreeView() == tool->tvObsolete ? tool->tsObsolete : tool->tsCurrent);
    node->TreeView()->SetSelected(nullptr);  // a node the tree chose by itself is chosen again
    node->TreeView()->SetSelected(node);
    QApplication::processEvents();
  }
  static void Leave(TQvaFrmImage* tool) { Focus(tool->edtObjKey); }
  static void TypeAndLeave(TQvaFrmImage* tool, TEdit* edit, const QString& text) {
    Focus(edit);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    Leave(tool);
  }
  int NewImage(TQvaFrmImage* tool) {
    tool->New();
    Leave(tool);
    return tool->GetObjectKey();
  }
  // Renames in the tree as the user's label edit would.
  static void RenameInTree(TQvaFrmImage* tool, int key, QString text) {
    TTreeNode* node = tool->FindNode(ImageClass, key);
    bool allow = false;
    tool->tvCurrent->OnEditing(tool->tvCurrent, node, allow);
    ASSERT_TRUE(allow);
    tool->tvCurrent->OnEdited(tool->tvCurrent, node, text);
    node->SetText(text);
  }
  QString File(const QString& name, const QByteArray& bytes) {
    const QString path = FDir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  QString Str(int key, int fact) const {
    QString text;
    DM->GetObjStrVal(ImageClass, key, fact, text);
    return text;
  }
  QByteArray Blob(int key) const { return DM->GetObjBlobVal(ImageClass, key, PictureFact).value_or(QByteArray()); }
  bool Saved() const {
    if (TfrmConfigError* form = Window->ErrorForm())
      for (int i = 0; i < form->RowCount(); ++i)
        if (form->RowText(i, 3) == QStringLiteral("The commit process was successful")) return true;
    return false;
  }

  TRDataMan* DM = nullptr;
  QList<int> Numbers;
  QString ChosenFile;
  QSize ZoomSize;
  QString ZoomCaption;
};

TEST_F(ImageToolTest, ANewImageIsLoadedNamedSavedAndReadBackAndARefusedDefineKeepsTheEdits) {
  TQvaFrmImage* tool = Open();
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->Caption(), QStringLiteral("Image Tool"));
  EXPECT_EQ(tool->HelpContext, 10016);
  EXPECT_FALSE(tool->IsPlaceholder());
  ASSERT_NE(tool->FindNode(ImageClass, OldBanner), nullptr);
  EXPECT_EQ(tool->FindNode(ImageClass, OldBanner)->TreeView(), tool->tvObsolete);
  Lock(tool);
  const int key = NewImage(tool);
  ASSERT_GT(key, 0);
  EXPECT_EQ(tool->edtName->Text(), QStringLiteral("New Image"));
  EXPECT_EQ(tool->edtDesc->Text(), QStringLiteral("New Image Description"));
  Numbers.clear();
  EXPECT_FALSE(tool->ValidateChanges());  // no picture yet
  EXPECT_EQ(Numbers, QList<int>{40417});
  EXPECT_TRUE(Shown.last().contains(QStringLiteral("Image"))) << Shown.last().toStdString();

  // 40 wide and 90 high.
  const QByteArray logo = Bitmap(40, 90);
  ChosenFile = File(QStringLiteral("logo.bmp"), logo);
  tool->btnFindImage->click();
  EXPECT_EQ(Str(key, FormatFact), QStringLiteral("bmp"));
  EXPECT_EQ(DM->GetObjIntVal(ImageClass, key, SizeFact), logo.size());
  EXPECT_EQ(tool->edtSize->Text(), QStringLiteral("%1 bytes").arg(logo.size()));
  EXPECT_EQ(tool->edtDimensions->Text(), QStringLiteral("90 x 40"));
  EXPECT_TRUE(tool->ValidateChanges());

  TypeAndLeave(tool, tool->edtDesc, QStringLiteral("   "));
  EXPECT_TRUE(DM->IsNull(ImageClass, key, DescriptionFact));
  TypeAndLeave(tool, tool->edtName, QStringLiteral("Harbour Map"));
  EXPECT_EQ(Str(key, DisplayNameFact), QStringLiteral("Harbour Map"));  // it was the name: it follows
  TypeAndLeave(tool, tool->edtDisplayName, QStringLiteral("Map of the harbour"));
  TypeAndLeave(tool, tool->edtName, QStringLiteral("Harbour Plan"));
  EXPECT_EQ(Str(key, DisplayNameFact), QStringLiteral("Map of the harbour"));  // no longer equal: it stays
  RenameInTree(tool, key, QStringLiteral("Harbour Chart"));
  EXPECT_EQ(Str(key, NameFact), QStringLiteral("Harbour Chart"));
  EXPECT_EQ(Str(key, DisplayNameFact), QStringLiteral("Harbour Chart"));  // a tree rename always renames it
  EXPECT_EQ(tool->edtDisplayName->Text(), QStringLiteral("Harbour Chart"));
  Focus(tool->cmbSecGroup);
  ASSERT_GT(tool->cmbSecGroup->Items().Count(), 0);
  const int group = static_cast<int>(tool->cmbSecGroup->Items().Objects(0));
  tool->cmbSecGroup->SetItemIndex(0);
  tool->cmbSecGroup->OnChange(tool->cmbSecGroup);  // written at once
  EXPECT_EQ(DM->GetObjRefKey(ImageClass, key, SecurityGroupFact), group);

  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  const auto saved = W::ReadFactsElsewhere(*FServer, "imagereader", ImageClass, key,
                                           {NameFact, DisplayNameFact, DescriptionFact, FormatFact, SizeFact,
                                            SecurityGroupFact, PictureFact});
  EXPECT_EQ(saved.count(0), 0u);
  EXPECT_EQ(saved.at(NameFact), "Harbour Chart");
  EXPECT_EQ(saved.at(DisplayNameFact), "Harbour Chart");
  EXPECT_EQ(saved.count(DescriptionFact) ? saved.at(DescriptionFact) : std::string(), "");  // null
  EXPECT_EQ(saved.at(FormatFact), "bmp");
  EXPECT_EQ(saved.at(SizeFact), std::to_string(logo.size()));
  EXPECT_EQ(saved.at(SecurityGroupFact), std::to_string(group));
  const QImage stored = QImage::fromData(QByteArray::fromBase64(QByteArray::fromStdString(saved.at(PictureFact))), "BMP");
  EXPECT_EQ(stored.size(), QSize(40, 90));

  Lock(tool);
  Select(tool, key);
  TypeAndLeave(tool, tool->edtDisplayName, QStringLiteral("Harbour chart, night"));
  QString error;
  ASSERT_EQ(DIAG_FailNext(QStringLiteral("KVO_DefineFBEx"), 1, QStringLiteral("Refused by the test"), error), 0);
  Window->btnCommit->click();
  EXPECT_FALSE(Saved());
  EXPECT_EQ(W::ReadFactsElsewhere(*FServer, "imagereader", ImageClass, key, {DisplayNameFact}).at(DisplayNameFact),
            "Harbour Chart");
  EXPECT_TRUE(DM->IsModified(ImageClass, key));
  EXPECT_EQ(Str(key, DisplayNameFact), QStringLiteral("Harbour chart, night"));
  Select(tool, CompanyLogo);
  int failing = key;
  tool->FocusOnError(ImageClass, 0, failing, {});
  EXPECT_EQ(tool->GetObjectKey(), key);
  Shown.clear();
  int vanished = 99999;
  tool->FocusOnError(ImageClass, 0, vanished, {});
  EXPECT_EQ(Shown, QStringList());  // an image that is gone says nothing
  EXPECT_EQ(tool->GetObjectKey(), key);
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("image-tool.png"))));
}

// Each row loads a file into a new image that holds a picture already:
// nothing of a refused file is stored.
TEST_F(ImageToolTest, RefusedFilesStoreNothing) {
  TQvaFrmImage* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  const QString first = File(QStringLiteral("first.bmp"), Bitmap(30, 30));
  const struct Case {
    const char* name;
    QByteArray bytes;
    QList<int> numbers;
    QStringList shown;  // when no catalogue message
  } cases[] = {
      {"limit.bmp", Bitmap(16, 16, MaxFileBytes), {}, {}},
      {"over.bmp", Bitmap(16, 16, MaxFileBytes + 1), {41298}, {}},
      {"text.bmp", QByteArray("no picture at all\n"), {}, {QStringLiteral("Invalid data")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int key = NewImage(tool);
    ChosenFile = first;
    tool->btnFindImage->click();
    const QByteArray before = Blob(key);
    ASSERT_FALSE(before.isEmpty());
    Numbers.clear();
    Shown.clear();
    ChosenFile = File(QString::fromLatin1(c.name), c.bytes);
    tool->btnFindImage->click();
    EXPECT_EQ(Numbers, c.numbers);
    const bool refused = !c.numbers.isEmpty() || !c.shown.isEmpty();
    if (c.numbers.isEmpty()) {
      EXPECT_EQ(Shown, c.shown);
    }
    if (refused) {
      EXPECT_EQ(Blob(key), before);
      EXPECT_EQ(DM->GetObjIntVal(ImageClass, key, SizeFact), Bitmap(30, 30).size());
      EXPECT_EQ(tool->edtDimensions->Text(), QStringLiteral("30 x 30"));
    } else {
      EXPECT_EQ(DM->GetObjIntVal(ImageClass, key, SizeFact), MaxFileBytes);
      EXPECT_EQ(tool->edtDimensions->Text(), QStringLiteral("16 x 16"));
    }
    tool->Undo();
  }
}

TEST_F(ImageToolTest, ZoomObsoleteToggleAndCancel) {
  TQvaFrmImage* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  const int key = NewImage(tool);
  ChosenFile = File(QStringLiteral("narrow.bmp"), Bitmap(12, 140));
  tool->btnFindImage->click();
  const QString name = QStringLiteral("Narrow picture with a long name for zoom");
  TypeAndLeave(tool, tool->edtName, name);
  tool->btnZoom->click();
  const QString caption = QStringLiteral("Viewing image: ") + name;
  EXPECT_EQ(ZoomCaption, caption);
  EXPECT_EQ(ZoomSize.height(), 140);
  EXPECT_EQ(ZoomSize.width(), QFontMetrics(tool->font()).horizontalAdvance(caption));

  // A new image made obsolete goes; a starter made obsolete and back is in order.
  tool->ControlRecycling();
  EXPECT_TRUE(DM->ObjNotFound(ImageClass, key));
  EXPECT_EQ(tool->FindNode(ImageClass, key), nullptr);
  const int other = NewImage(tool);
  ChosenFile = File(QStringLiteral("other.bmp"), Bitmap(20, 20));
  tool->btnFindImage->click();
  Select(tool, CompanyLogo);
  tool->ControlRecycling();
  EXPECT_TRUE(DM->IsObsolete(ImageClass, CompanyLogo));
  EXPECT_EQ(tool->FindNode(ImageClass, CompanyLogo)->TreeView(), tool->tvObsolete);
  Select(tool, OldBanner);
  tool->ControlRecycling();
  EXPECT_EQ(tool->FindNode(ImageClass, OldBanner)->TreeView(), tool->tvCurrent);

  YesAnswer = mrYes;
  Window->btnCancel->click();
  YesAnswer = mrNone;
  Activate(tool);
  EXPECT_EQ(tool->FindNode(ImageClass, other), nullptr);
  EXPECT_EQ(tool->FindNode(ImageClass, CompanyLogo)->TreeView(), tool->tvCurrent);
  EXPECT_EQ(tool->FindNode(ImageClass, OldBanner)->TreeView(), tool->tvObsolete);
}

}  // namespace
