// The auto-complete combo, the colour picker and the icon combo (against the
// real server's starter icons), with a picture of the two drawn combos.
#include <QAbstractItemView>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include "comm/CommTestSupport.h"
#include "comp/CompTestSupport.h"
#include "src/comp/ColourCombo.h"
#include "src/comp/ComboBox98.h"
#include "src/comp/IconCombo.h"
#include "src/data/AdminEnums.h"
#include "src/data/RBuiltInKinds.h"
#include "src/data/RDataMan.h"
#include "src/data/kinds/RAdminListClass.h"
#include "src/data/kinds/RAdminListFact.h"

namespace {

static auto* const kEnv = ::testing::AddGlobalTestEnvironment(new CommTestEnvironment);

QStringList ItemTexts(TComboBox& combo) {
  QStringList texts;
  for (int i = 0; i < combo.Items().Count(); ++i) texts << combo.Items().Strings(i);
  return texts;
}

// ---- Completion

class Complete98 : public ::testing::Test {
 protected:
  void SetUp() override {
    Combo.SetStyle(csDropDown);
    for (const char* t : {"Blue", "Green", "Grey"}) Combo.Items().Add(QString::fromLatin1(t));
    Combo.show();
    Combo.setFocus();
  }
  QString Selected() { return Combo.lineEdit()->selectedText(); }

  TComboBox98 Combo;
};

TEST_F(Complete98, TypingCompletesToTheFirstMatchAndDeletingDoesNot) {
  QTest::keyClicks(&Combo, QStringLiteral("gr"));
  EXPECT_EQ(Combo.Text(), "Green");
  EXPECT_EQ(Combo.ItemIndex(), 1);
  EXPECT_EQ(Selected(), "een");
  // Typing on replaces the completed part and completes again.
  QTest::keyClicks(&Combo, QStringLiteral("e"));
  EXPECT_EQ(Combo.Text(), "Green");
  EXPECT_EQ(Selected(), "en");
  // The text has the item's letters now; deleting takes the selection, then a letter.
  QTest::keyClick(&Combo, Qt::Key_Backspace);
  EXPECT_EQ(Combo.Text(), "Gre");
  EXPECT_EQ(Selected(), "");
  QTest::keyClick(&Combo, Qt::Key_Backspace);
  EXPECT_EQ(Combo.Text(), "Gr");
  EXPECT_EQ(Selected(), "");
}

TEST_F(Complete98, WhatStopsACompletion) {
  struct Case {
    const char* Name;
    std::function<void(TComboBox98&)> Set;
    const char* Typed;
    const char* Text;
  };
  const Case cases[] = {
      {"two letters under a minimum of three", [](TComboBox98& c) { c.SetMinLengthComplete(3); }, "gr", "gr"},
      {"the third letter reaches the minimum", [](TComboBox98& c) { c.SetMinLengthComplete(3); }, "gre", "Green"},
      {"completion off", [](TComboBox98& c) { c.SetComplete(false); }, "gr", "gr"},
      {"no item begins so", [](TComboBox98&) {}, "x", "x"},
  };
  for (const Case& c : cases) {
    Combo.SetMinLengthComplete(0);
    Combo.SetComplete(true);
    Combo.SetText(QString());
    c.Set(Combo);
    QTest::keyClicks(&Combo, QString::fromLatin1(c.Typed));
    EXPECT_EQ(Combo.Text(), QString::fromLatin1(c.Text)) << c.Name;
  }
}

TEST_F(Complete98, AHandlerThatDeclinesKeepsTheTypedText) {
  QList<int> keys;
  QStringList offered;
  Combo.OnComplete = [&](QObject* sender, int key, QString& with, bool& doComplete) {
    EXPECT_EQ(sender, &Combo);
    keys << key;
    offered << with;
    with = QStringLiteral("ignored");
    doComplete = false;
  };
  QTest::keyClicks(&Combo, QStringLiteral("gr"));
  EXPECT_EQ(Combo.Text(), "gr");
  EXPECT_EQ(keys, (QList<int>{Qt::Key_G, Qt::Key_R}));
  EXPECT_EQ(offered, (QStringList{"reen", "een"}));
  EXPECT_EQ(Combo.ItemIndex(), -1);
}

TEST_F(Complete98, AnEmptiedBoxStaysEmpty) {
  QTest::keyClicks(&Combo, QStringLiteral("gr"));
  ASSERT_EQ(Combo.Text(), "Green");
  QTest::keyClick(&Combo, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(&Combo, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(Combo.Text(), "");
}

// ---- Colours

TEST(ColourCombo, SelectsTheColourOrCarriesItAsCustom) {
  TComboBox combo;
  combo.SetStyle(csOwnerDrawFixed);
  struct Case {
    uint32_t Colour;
    const char* Selected;
    uint32_t Custom;  // the value "Custom Colour" carries
  };
  const Case cases[] = {
      {0x0000FF, "Red", 0},
      {NoColour, "", 0},
      {0x123456, "Custom Colour", 0x123456},
      {0x808080, "Dark Gray", 0},  // the first entry of the value
      {0x000000, "Black", 0},
      {SystemColourBase + 5, "Window Background", 0},
  };
  for (const Case& c : cases) {
    FillColourCombo(&combo, c.Colour);
    ASSERT_EQ(combo.Items().Count(), 50);
    EXPECT_EQ(combo.Text(), QString::fromLatin1(c.Selected)) << c.Colour;
    EXPECT_EQ(ColourComboValue(&combo, combo.ItemIndex()), c.Colour == 0 ? 0u : c.Colour) << c.Colour;
    EXPECT_EQ(combo.Items().Strings(1), "Custom Colour");
    EXPECT_EQ(ColourComboValue(&combo, 1), c.Custom);
  }
  const QStringList texts = ItemTexts(combo);
  EXPECT_EQ(texts.mid(0, 4), (QStringList{"", "Custom Colour", "Black", "Maroon"}));
  EXPECT_EQ(texts.last(), "3D Object Light");
}

TEST(ColourCombo, ValuesAreBlueGreenRedAndSystemColoursFollowThePalette) {
  EXPECT_EQ(ColourToQColor(0x0000FF), QColor(255, 0, 0));
  EXPECT_EQ(ColourToQColor(0xF0CAA6), QColor(0xA6, 0xCA, 0xF0));
  EXPECT_FALSE(ColourToQColor(NoColour).isValid());
  EXPECT_EQ(ColourToQColor(SystemColourBase + 13), QApplication::palette().color(QPalette::Active, QPalette::Highlight));
  EXPECT_FALSE(ColourToQColor(SystemColourBase + 99).isValid());
}

// The colour at the middle of an entry's swatch, drawn as in the list.
QColor SwatchOf(TComboBox& combo, int index) {
  QImage image(120, 20, QImage::Format_ARGB32);
  image.fill(Qt::gray);
  QPainter painter(&image);
  combo.DrawItem(&painter, index, QRect(0, 0, 120, 20), {});
  painter.end();
  return image.pixelColor(10, 10);
}

TEST(ColourCombo, SwatchesShowTheColourAndWhiteForAnEmptyCustomColour) {
  TComboBox combo;
  combo.SetStyle(csOwnerDrawFixed);
  combo.OnDrawItem = DrawColourComboItem;
  FillColourCombo(&combo, 0x00FF00);
  EXPECT_EQ(SwatchOf(combo, combo.Items().IndexOf("Red")), QColor(Qt::red));
  EXPECT_EQ(SwatchOf(combo, 1), QColor(Qt::white));  // custom colour 0
  EXPECT_EQ(SwatchOf(combo, combo.Items().IndexOf("Black")), QColor(Qt::black));
  FillColourCombo(&combo, 0x00FFFF);  // yellow, found: the custom entry is 0 again
  FillColourCombo(&combo, 0x654321);
  EXPECT_EQ(SwatchOf(combo, 1), QColor(0x21, 0x43, 0x65));
}

// ---- Icons, against the server's starter configuration

class IconComboTest : public CommServerTest {
 protected:
  void SetUp() override {
    CommServerTest::SetUp();
    FreeDataMan();
    RegisterClassFactKinds();
    GetDataMan()->SetConnection(FConnection.get());
    GetDataMan()->AddObjList(1, &Classes, false);
    GetDataMan()->AddObjList(2, &Facts, false);
    ASSERT_TRUE(Classes.GetNames());
  }
  void TearDown() override {
    FreeDataMan();
    for (int k : {1, 2, 23}) TRAdminObjList::RegisterKind(k, {});
    TRAdminObjList::RegisterDefaultKind({});
    CommServerTest::TearDown();
  }
  TRAdminList_Class Classes;
  TRAdminList_Fact Facts;
};

TEST_F(IconComboTest, ListsEachCurrentIconOnceWithItsPicture) {
  TComboBox combo;
  combo.SetStyle(csOwnerDrawFixed);
  for (int round = 0; round < 2; ++round) {
    FillIconCombo(&combo);
    // The menu items' starter icons follow the icons of the class tests.
    EXPECT_EQ(ItemTexts(combo), (QStringList{"", "Folder", "Person", "Alarm", "MenuIcon1", "MenuIcon2", "MenuIcon3"}))
        << "round " << round;
    EXPECT_EQ(combo.Items().Objects(0), 0);
    EXPECT_EQ(combo.Items().Objects(3), 3);
    ASSERT_EQ(IconRegistry().Pictures().size(), 6) << "round " << round;
    EXPECT_EQ(IconRegistry().Icons().size(), 6u);
  }
  EXPECT_EQ(combo.Items().IndexOf("Old Arrow"), -1);
  EXPECT_TRUE(Messages.empty());
  EXPECT_EQ(GetIconImageIndex(3), 2);
  EXPECT_EQ(GetIconImageIndex(4), 0) << "the obsolete icon has no picture";
  // Olive is transparent; the shape keeps its colour.
  const QImage& alarm = IconRegistry().Pictures()[2];
  EXPECT_EQ(alarm.size(), QSize(20, 20));
  EXPECT_EQ(alarm.pixelColor(0, 0).alpha(), 0);
  EXPECT_EQ(alarm.pixelColor(10, 10), QColor(210, 30, 30));
}

TEST_F(IconComboTest, AnUnreadablePictureTakesAnEmptyPlace) {
  TIconRegistry registry;
  EXPECT_EQ(registry.Add(7, QByteArray("not a picture")), 0);
  EXPECT_EQ(registry.Add(8, QByteArray()), 1);
  EXPECT_EQ(registry.ImageIndex(8), 1);
  EXPECT_EQ(registry.ImageIndex(9), 0);
  EXPECT_EQ(registry.Pictures()[0].size(), QSize(20, 20));
  EXPECT_EQ(registry.Pictures()[0].pixelColor(5, 5).alpha(), 0);
}

TEST_F(IconComboTest, PictureOfTheIconAndColourCombos) {
  QWidget window;
  window.setWindowTitle(QStringLiteral("Combos"));
  auto* layout = new QVBoxLayout(&window);
  auto* icons = new TComboBox(&window);
  icons->SetStyle(csOwnerDrawFixed);
  icons->SetItemHeight(22);
  icons->OnDrawItem = DrawIconComboItem;
  auto* colours = new TComboBox(&window);
  colours->SetStyle(csOwnerDrawFixed);
  colours->SetItemHeight(18);
  colours->SetDropDownCount(10);
  colours->OnDrawItem = DrawColourComboItem;
  layout->addWidget(icons);
  layout->addWidget(colours);
  layout->addStretch();
  window.resize(260, 300);
  FillIconCombo(icons);
  icons->SetItemIndex(3);
  FillColourCombo(colours, 0x0000FF);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  SaveWithPopup(&window, nullptr, QStringLiteral("combos-closed.png"));
  icons->showPopup();
  SaveWithPopup(&window, icons->view()->window(), QStringLiteral("combos-icons-open.png"));
  icons->hidePopup();
  colours->showPopup();
  SaveWithPopup(&window, colours->view()->window(), QStringLiteral("combos-colours-open.png"));
  colours->hidePopup();
}

}  // namespace
