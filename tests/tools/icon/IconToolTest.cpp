// The Icon Tool through the real main window against the server: a new icon
// loaded from a bitmap file, saved and read back by another session; the
// files it takes and refuses, by Browse and typed, as one table; names,
// masks, the obsolete toggle, Cancel; screenshots.
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLocale>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "platform/vcl/ExtCtrls.h"
#include "src/app/ConfigError.h"
#include "src/app/ConfigLoomstead.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/stubs/DiagnosticStubs.h"
#include "src/tools/icon/IconTool.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/Screenshots.h"
#include "support/ServerFixture.h"
#include "support/WireSession.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

using W = WireSession;
using namespace icon;

constexpr int IconClass = 70;
// The starter icons (server/handlers/handlers_factbased.cpp): 1 Folder,
// 2 Person, 3 Alarm, 4 Old Arrow (obsolete); 20 x 20 each.
constexpr int Folder = 1, Person = 2, Alarm = 3, OldArrow = 4;
const QString SizeWarning = QStringLiteral(
    "Warning : Icon Size is larger than the 20 x 20 pixels expected - The icon may not display correctly.");
const QString BytesWarning = QStringLiteral(
    "Warning : Icon Size is larger than the 1024 bytes expected - The icon may not display correctly.");
const QString ImageNullText = QStringLiteral("Validation Error : Image is null - please import an image");
const QString LoadFailedText = QStringLiteral("Error: The icon was not loaded correctly from the file specified.");

// A bitmap file of width x height pixels in one colour, padded with zeros to
// bytes when that is more than the picture needs.
QByteArray Bitmap(int width, int height, qint64 bytes = 0, QColor colour = Qt::darkBlue) {
  QImage image(width, height, QImage::Format_RGB888);
  image.fill(colour);
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  if (bytes > data.size()) data.append(QByteArray(bytes - data.size(), '\0'));
  return data;
}

class IconToolTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() {
    StartServer({QStringLiteral("--test-hooks")});
    if (HasFatalFailure()) return;
    AddUser(FServer->DbFile(), "iconreader", 1);
    // An icon of the configuration's own (the starters are system objects).
    WireSession admin;
    std::string error;
    ASSERT_TRUE(admin.Login(*FServer, "admin", error)) << error;
    Buoy = admin.CommitNewFactBased(IconClass, NameFact, "Buoy", &error);
    ASSERT_GT(Buoy, 0) << error;
    admin.Logout();
  }
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    RegisterIconTool();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
    RegisterToolWindow(IconClass, {});
    QLocale::setDefault(QLocale::c());
  }
  // The open dialog picks ChosenFile; message boxes are noted with their numbers.
  int Answer(const DialogRequest& r) override {
    if (auto* picker = dynamic_cast<TFrmIcon*>(r.Dialog)) return OnPicker ? OnPicker(*picker) : int(mrCancel);
    if (auto* files = qobject_cast<QFileDialog*>(r.Dialog)) {
      if (ChosenFile.isEmpty()) return mrCancel;
      files->selectFile(ChosenFile);
      return mrOk;
    }
    if (r.MsgNo > 0) Numbers << r.MsgNo;
    return MainWindowServerTest::Answer(r);
  }

  // Opened by its button on the tools' tool bar.
  TFrmIcon* Open() {
    LogIn({QStringLiteral("-nss")});
    if (HasFatalFailure()) return nullptr;
    Window->show();
    DM = GetDataMan();
    for (TSpeedButton* b : Window->pnlToolsToolBar->Buttons())
      if (b->Tag() == IconClass) b->click();
    QApplication::processEvents();
    auto* tool = dynamic_cast<TFrmIcon*>(Window->ActiveConfigTool());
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
  void Lock(TFrmIcon* tool) {
    Window->btnLock->click();
    Activate(tool);
  }
  static void Select(TFrmIcon* tool, int key) {
    TTreeNode* node = tool->FindNode(IconClass, key);
    ASSERT_NE(node, nullptr) << key;
    tool->pgcListView->SetActivePage(node->TreeView() == tool->tvObsolete ? tool->tsObsolete : tool->tsCurrent);
    node->TreeView()->SetSelected(nullptr);  // a node the tree chose by itself is chosen again
    node->TreeView()->SetSelected(node);
    QApplication::processEvents();
  }
  static void Leave(TFrmIcon* tool) { Focus(tool->edtObjKey); }
  static void TypeAndLeave(TFrmIcon* tool, TEdit* edit, const QString& text) {
    Focus(edit);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    Leave(tool);
  }
  // A new icon of the tool, its label editing ended.
  int NewIcon(TFrmIcon* tool) {
    tool->New();
    Leave(tool);
    return tool->GetObjectKey();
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
    DM->GetObjStrVal(IconClass, key, fact, text);
    return text;
  }
  QByteArray Blob(int key) const { return DM->GetObjBlobVal(IconClass, key, BitmapFact).value_or(QByteArray()); }
  bool Saved() const {
    if (TfrmConfigError* form = Window->ErrorForm())
      for (int i = 0; i < form->RowCount(); ++i)
        if (form->RowText(i, 3) == QStringLiteral("The commit process was successful")) return true;
    return false;
  }

  static inline int Buoy = 0;
  TRDataMan* DM = nullptr;
  QList<int> Numbers;
  QString ChosenFile;
  std::function<int(TFrmIcon&)> OnPicker;
};

TEST_F(IconToolTest, ANewIconIsLoadedFromAFileSavedAndReadBackAndARefusedDefineKeepsTheEdits) {
  TFrmIcon* tool = Open();
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->Caption(), QStringLiteral("Icon Tool"));
  EXPECT_EQ(tool->HelpContext, 10015);
  EXPECT_FALSE(tool->IsPlaceholder());
  EXPECT_NE(tool->FindNode(IconClass, OldArrow), nullptr);
  EXPECT_EQ(tool->FindNode(IconClass, OldArrow)->TreeView(), tool->tvObsolete);
  Lock(tool);
  const int key = NewIcon(tool);
  ASSERT_GT(key, 0);
  EXPECT_EQ(tool->edtName->Text(), QStringLiteral("New Icon"));
  EXPECT_EQ(tool->edtDisplayName->Text(), QStringLiteral("New Icon"));
  EXPECT_EQ(tool->edtDesc->Text(), QStringLiteral("New Icon Description"));
  EXPECT_TRUE(tool->imgIcon->Picture().Empty());

  // Without a bitmap it cannot be left.
  Shown.clear();
  EXPECT_FALSE(tool->ValidateChanges());
  EXPECT_EQ(Shown, QStringList{ImageNullText});

  // 16 wide and 32 high: shown height first when just loaded.
  ChosenFile = File(QStringLiteral("anchor.bmp"), Bitmap(16, 32));
  Shown.clear();
  tool->btnBrowse->click();
  EXPECT_EQ(Shown, QStringList({SizeWarning, BytesWarning}));  // 1,590 bytes
  EXPECT_EQ(tool->edtSize->Text(), QStringLiteral("32 x 16"));
  EXPECT_EQ(Str(key, SourceFileFact), ChosenFile);
  EXPECT_FALSE(Blob(key).isEmpty());
  EXPECT_TRUE(tool->edtSourceFilename->ReadOnly());  // a loaded icon changes only through Browse
  EXPECT_TRUE(tool->ValidateChanges());

  TypeAndLeave(tool, tool->edtName, QStringLiteral("Anchor"));
  EXPECT_EQ(Str(key, DisplayNameFact), QStringLiteral("Anchor"));  // it was the name: it follows
  EXPECT_EQ(tool->FindNode(IconClass, key)->Text(), QStringLiteral("Anchor"));
  TypeAndLeave(tool, tool->edtDesc, QStringLiteral("Where ships stop"));
  Focus(tool->cmbSecGroup);
  ASSERT_GT(tool->cmbSecGroup->Items().Count(), 0);
  const int group = static_cast<int>(tool->cmbSecGroup->Items().Objects(0));
  tool->cmbSecGroup->SetItemIndex(0);
  tool->cmbSecGroup->OnChange(tool->cmbSecGroup);
  Leave(tool);
  EXPECT_EQ(DM->GetObjRefKey(IconClass, key, SecurityGroupFact), group);

  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  const auto saved = W::ReadFactsElsewhere(*FServer, "iconreader", IconClass, key,
                                           {NameFact, DisplayNameFact, DescriptionFact, SourceFileFact, BitmapFact,
                                            SecurityGroupFact});
  EXPECT_EQ(saved.count(0), 0u) << saved.at(0);
  EXPECT_EQ(saved.at(NameFact), "Anchor");
  EXPECT_EQ(saved.at(DisplayNameFact), "Anchor");
  EXPECT_EQ(saved.at(DescriptionFact), "Where ships stop");
  EXPECT_EQ(saved.at(SourceFileFact), ChosenFile.toStdString());
  EXPECT_EQ(saved.at(SecurityGroupFact), std::to_string(group));
  const QImage stored = QImage::fromData(QByteArray::fromBase64(QByteArray::fromStdString(saved.at(BitmapFact))), "BMP");
  EXPECT_EQ(stored.size(), QSize(16, 32));
  // Shown from the stored bitmap: width first.
  Select(tool, Folder);
  Select(tool, key);
  EXPECT_EQ(tool->edtSize->Text(), QStringLiteral("16 x 32"));

  // A define the server refuses fails the commit, stores nothing and keeps the edits.
  Lock(tool);
  Select(tool, key);
  TypeAndLeave(tool, tool->edtDisplayName, QStringLiteral("Anchor, night"));
  QString error;
  ASSERT_EQ(DIAG_FailNext(QStringLiteral("KVO_DefineFBEx"), 1, QStringLiteral("Refused by the test"), error), 0);
  Window->btnCommit->click();
  EXPECT_FALSE(Saved());
  EXPECT_EQ(W::ReadFactsElsewhere(*FServer, "iconreader", IconClass, key, {DisplayNameFact}).at(DisplayNameFact),
            "Anchor");
  EXPECT_TRUE(DM->IsModified(IconClass, key));
  EXPECT_EQ(Str(key, DisplayNameFact), QStringLiteral("Anchor, night"));

  Select(tool, key);
  tool->show();
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("icon-tool.png"))));
}

// Each row loads a file into a new icon that already holds a 20 x 20
// bitmap (by Browse) or none (typed), and checks what was shown and stored.
TEST_F(IconToolTest, BitmapFilesAreTakenWithTheirWarningsOrRefusedWithNothingStored) {
  TFrmIcon* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  const QString old = File(QStringLiteral("old.bmp"), Bitmap(20, 20, 0, Qt::red));
  const struct Case {
    const char* name;
    QByteArray bytes;
    bool typed;
    QStringList shown;
    QList<int> numbers;
    bool stored;
  } cases[] = {
      {"limit.bmp", Bitmap(16, 16, MaxFileBytes), false, {BytesWarning}, {}, true},
      {"limit-typed.bmp", Bitmap(16, 16, MaxFileBytes), true, {BytesWarning}, {}, true},
      {"over.bmp", Bitmap(16, 16, MaxFileBytes + 1), false, {}, {41298}, false},
      {"over-typed.bmp", Bitmap(16, 16, MaxFileBytes + 1), true, {}, {41298}, false},
      {"wide.bmp", Bitmap(32, 16), false, {SizeWarning, BytesWarning}, {}, true},  // one size warning
      {"heavy.bmp", Bitmap(16, 16, 1200), false, {BytesWarning}, {}, true},
      {"small.bmp", Bitmap(16, 16), true, {}, {}, true},
      {"text.bmp", QByteArray("this is no picture\n"), false, {LoadFailedText}, {}, false},
      {"text-typed.bmp", QByteArray("this is no picture\n"), true, {LoadFailedText}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int key = NewIcon(tool);
    ASSERT_GT(key, 0);
    if (!c.typed) {
      ChosenFile = old;
      tool->btnBrowse->click();
      ASSERT_FALSE(Blob(key).isEmpty());
    }
    const QByteArray before = Blob(key);
    const QString path = File(QString::fromLatin1(c.name), c.bytes);
    Shown.clear();
    Numbers.clear();
    if (c.typed) {
      TypeAndLeave(tool, tool->edtSourceFilename, path);
    } else {
      ChosenFile = path;
      tool->btnBrowse->click();
    }
    EXPECT_EQ(Numbers, c.numbers);
    if (c.numbers.isEmpty())
      EXPECT_EQ(Shown, c.shown);
    else
      EXPECT_EQ(Shown.size(), 1) << Shown.join(u'|').toStdString();  // the catalogue's text
    if (c.stored) {
      EXPECT_EQ(Str(key, SourceFileFact), path);
      EXPECT_EQ(QImage::fromData(Blob(key), "BMP").size(), QImage::fromData(c.bytes, "BMP").size());
    } else {
      EXPECT_EQ(Blob(key), before);  // the old bitmap kept
      EXPECT_EQ(Str(key, SourceFileFact), c.typed ? QString() : old);
      EXPECT_EQ(tool->edtSourceFilename->Text(), c.typed ? QString() : old);
    }
    tool->Undo();
  }

  // A typed name of no file; an emptied name forgets the file and keeps the bitmap.
  const int key = NewIcon(tool);
  Shown.clear();
  TypeAndLeave(tool, tool->edtSourceFilename, FDir.filePath(QStringLiteral("missing.bmp")));
  EXPECT_EQ(Shown, QStringList{QStringLiteral("Error : File Not Found ")});
  EXPECT_TRUE(DM->IsNull(IconClass, key, SourceFileFact));
  ChosenFile = old;
  tool->btnBrowse->click();
  ASSERT_EQ(Str(key, SourceFileFact), old);
  tool->edtSourceFilename->SetReadOnly(false);  // as a stored file name of an icon without a picture
  Shown.clear();
  TypeAndLeave(tool, tool->edtSourceFilename, QString());
  EXPECT_EQ(Shown, QStringList());
  EXPECT_TRUE(DM->IsNull(IconClass, key, SourceFileFact));
  EXPECT_FALSE(Blob(key).isEmpty());
}

TEST_F(IconToolTest, NamesMasksTheObsoleteToggleAndCancel) {
  TFrmIcon* tool = Open();
  ASSERT_NE(tool, nullptr);
  Select(tool, Folder);
  Focus(tool->tvCurrent);
  tool->UpdateOpButtons();
  EXPECT_EQ(tool->OpButtons(), 776);  // not locked
  EXPECT_TRUE(tool->edtName->ReadOnly());
  Lock(tool);
  tool->pgcListView->SetActivePage(tool->tsCurrent);
  tool->tvCurrent->SetSelected(nullptr);
  QApplication::processEvents();
  tool->UpdateOpButtons();
  EXPECT_EQ(tool->OpButtons(), 770);  // no object
  Select(tool, Folder);  // a system icon keeps its whole mask
  Focus(tool->tvCurrent);
  tool->UpdateOpButtons();
  EXPECT_EQ(tool->OpButtons(), 938);
  Select(tool, Buoy);
  Focus(tool->tvCurrent);
  tool->UpdateOpButtons();
  EXPECT_EQ(tool->OpButtons(), 938);
  TypeAndLeave(tool, tool->edtDesc, QStringLiteral("Marks the channel"));
  Shown.clear();
  EXPECT_FALSE(tool->ValidateChanges());  // it has no bitmap yet
  EXPECT_EQ(Shown, QStringList{ImageNullText});
  ChosenFile = File(QStringLiteral("n.bmp"), Bitmap(20, 20));
  tool->btnBrowse->click();
  Focus(tool->tvCurrent);
  tool->UpdateOpButtons();
  EXPECT_EQ(tool->OpButtons(), 1002);

  // Names of new icons and copies.
  const int first = NewIcon(tool);
  tool->btnBrowse->click();
  Focus(tool->tvCurrent);
  tool->UpdateOpButtons();
  EXPECT_EQ(tool->OpButtons(), 970);
  const int second = NewIcon(tool);
  EXPECT_EQ(Str(first, NameFact), QStringLiteral("New Icon"));
  EXPECT_EQ(Str(second, NameFact), QStringLiteral("New Icon 2"));
  tool->btnBrowse->click();
  Select(tool, Person);
  tool->CopyObject();
  Leave(tool);
  const int copy = tool->GetObjectKey();
  EXPECT_EQ(Str(copy, NameFact), QStringLiteral("Copy of Person"));
  EXPECT_EQ(Str(copy, DisplayNameFact), QStringLiteral("Copy of Person"));

  // A new icon made obsolete goes; a starter made obsolete and restored is back in order.
  Select(tool, second);
  tool->MakeObsolete();
  EXPECT_TRUE(DM->ObjNotFound(IconClass, second));
  EXPECT_EQ(tool->FindNode(IconClass, second), nullptr);
  Select(tool, Alarm);
  tool->MakeObsolete();
  EXPECT_EQ(tool->FindNode(IconClass, Alarm)->TreeView(), tool->tvObsolete);
  bool allow = true;
  tool->tvObsolete->OnEditing(tool->tvObsolete, tool->FindNode(IconClass, Alarm), allow);
  EXPECT_FALSE(allow);
  Select(tool, Alarm);
  EXPECT_TRUE(tool->Restore());
  TTreeNode* alarm = tool->FindNode(IconClass, Alarm);
  ASSERT_EQ(alarm->TreeView(), tool->tvCurrent);
  EXPECT_EQ(alarm, tool->tvCurrent->Items().GetFirstNode());  // "Alarm" sorts first

  // Renaming once the display name differs leaves it.
  Select(tool, Buoy);
  ASSERT_EQ(tool->GetObjectKey(), Buoy) << Shown.join(u'|').toStdString();
  TypeAndLeave(tool, tool->edtDisplayName, QStringLiteral("A buoy"));
  TypeAndLeave(tool, tool->edtName, QStringLiteral("Red Buoy"));
  EXPECT_EQ(Str(Buoy, NameFact), QStringLiteral("Red Buoy"));
  EXPECT_EQ(Str(Buoy, DisplayNameFact), QStringLiteral("A buoy"));

  // A name taken in another case is refused; the stored one stays.
  Shown.clear();
  TypeAndLeave(tool, tool->edtName, QStringLiteral("folder"));
  EXPECT_EQ(Shown, QStringList{QStringLiteral("Error: Duplicated Name.")});
  EXPECT_EQ(Str(Buoy, NameFact), QStringLiteral("Red Buoy"));
  EXPECT_EQ(tool->edtName->Text(), QStringLiteral("Red Buoy"));

  // Cancel drops the new icons and every edit, with no check of the new icon
  // left current without a bitmap.
  const int bare = NewIcon(tool);
  ASSERT_EQ(tool->GetObjectKey(), bare);
  Shown.clear();
  YesAnswer = mrYes;
  Window->btnCancel->click();
  YesAnswer = mrNone;
  Activate(tool);
  EXPECT_FALSE(Shown.contains(ImageNullText)) << Shown.join(u'|').toStdString();
  EXPECT_EQ(tool->FindNode(IconClass, bare), nullptr);
  EXPECT_EQ(tool->FindNode(IconClass, first), nullptr);
  EXPECT_EQ(tool->FindNode(IconClass, copy), nullptr);
  EXPECT_TRUE(DM->ObjNotFound(IconClass, first));
  EXPECT_EQ(Str(Buoy, NameFact), QStringLiteral("Buoy"));
  EXPECT_EQ(tool->FindNode(IconClass, Buoy)->Text(), QStringLiteral("Buoy"));
  EXPECT_TRUE(DM->IsNull(IconClass, Buoy, DescriptionFact) || Str(Buoy, DescriptionFact).isEmpty());
}

// Another tool asks for an icon: the window opens modally on a new icon,
// which takes a bitmap and is accepted, or on the icon given.
TEST_F(IconToolTest, TheModalPickerMakesANewIconOrShowsTheGivenOne) {
  TFrmIcon* tool = Open();
  ASSERT_NE(tool, nullptr);
  QStringList seen;
  OnPicker = [&](TFrmIcon& picker) {
    seen << picker.edtName->Text() + u'|' + picker.edtDesc->Text();
    EXPECT_FALSE(picker.tvCurrent->isVisibleTo(&picker));
    if (picker.GetObjectKey() == Alarm) return int(mrCancel);
    Shown.clear();
    EXPECT_FALSE(picker.ValidateChanges());
    EXPECT_EQ(Shown, QStringList{ImageNullText});
    ChosenFile = File(QStringLiteral("modal.bmp"), Bitmap(20, 20));
    picker.btnBrowse->click();
    EXPECT_EQ(picker.edtSize->Text(), QStringLiteral("20 x 20"));
    EXPECT_TRUE(picker.ValidateChanges());
    picker.btnOk->click();
    return picker.ModalResult();
  };
  const int created = Window->CreateConfigToolExt2(IconClass, 0, 0, {});
  EXPECT_GT(created, 0);
  EXPECT_FALSE(Blob(created).isEmpty());
  EXPECT_EQ(Window->CreateConfigToolExt2(IconClass, Alarm, 0, {}), 0);
  EXPECT_EQ(seen, QStringList({"New Icon|New Icon Description", "Alarm|"}));
}

}  // namespace
