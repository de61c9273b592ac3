// The structured-value edits and their menu, against the real server's
// starter menus (level 1: two levels and a value; level 40: value key 0 and
// a level), with the menu requests read back from the server's call log.
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>

#include "comm/CommTestSupport.h"
#include "comp/CompTestSupport.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/db/MemoryDataSet.h"
#include "src/comp/QvvStructEdit.h"

namespace {

static auto* const kEnv = ::testing::AddGlobalTestEnvironment(new CommTestEnvironment);

QStringList Captions(const QMenu* menu) {
  QStringList texts;
  for (const QAction* a : menu->actions()) texts << a->text();
  return texts;
}

QList<int> Tags(const QMenu* menu) {
  QList<int> tags;
  for (const QAction* a : menu->actions()) tags << TQvvStructPopupMenu::ItemTag(a);
  return tags;
}

QAction* Item(const QMenu* menu, const QString& caption) {
  for (QAction* a : menu->actions())
    if (a->text() == caption) return a;
  ADD_FAILURE() << "no item " << caption.toStdString();
  return nullptr;
}

// Opens the level of an item as hovering does, and closes it again.
void OpenLevel(QAction* item) {
  item->menu()->popup(QPoint(0, 0));
  item->menu()->hide();
}

// Pressing and releasing the left button in the middle of the button area.
void ClickButton(TQvvStructEditBase& edit) {
  const QPoint at = edit.ButtonRect().center();
  QTest::mousePress(&edit, Qt::LeftButton, {}, at);
  QTest::mouseRelease(&edit, Qt::LeftButton, {}, at);
}

// Exceptions of event handlers, recorded for one test.
class ScopedErrors {
 public:
  ScopedErrors() {
    vcl::SetExceptionHandler([this](std::exception_ptr e) {
      try {
        std::rethrow_exception(e);
      } catch (const Exception& x) {
        Texts << x.Message();
      }
    });
  }
  ~ScopedErrors() { vcl::SetExceptionHandler({}); }
  QStringList Texts;
};

// A record with an integer field "Kind" (5) shown in a structured edit.
class StructEdits : public CommServerTest {
 protected:
  void SetUp() override {
    CommServerTest::SetUp();
    ds.FieldDefs() = {{QStringLiteral("Kind"), TFieldType::Integer}, {QStringLiteral("Name"), TFieldType::String}};
    ds.Open();
    ds.AppendRecord({5, QStringLiteral("first")});
    Kind = ds.FieldByName(QStringLiteral("Kind"));
    Bind(edit);
    edit.PopupMenu()->Connection = FConnection.get();
    edit.OnExit = [this](QObject*) { ++exits; };
  }
  void TearDown() override {
    SetGlobalMsgConnection(nullptr);
    CommServerTest::TearDown();
  }
  void Bind(TDBEdit& e) {
    e.SetDataSource(&source);
    e.SetDataField(QStringLiteral("Kind"));
  }
  // The menu ids of the menu requests since the test began.
  QList<int> MenusRead() const {
    QList<int> ids;
    static const QRegularExpression menuId(QStringLiteral(" 2=(-?\\d+) "));
    for (const QString& line : Logged(QStringLiteral("KNX_GetStructVal"))) ids << menuId.match(line).captured(1).toInt();
    return ids;
  }

  TMemoryDataSet ds;
  TDataSource source{&ds};
  TField* Kind = nullptr;
  TQvvDBStructEdit edit;
  int exits = 0;
};

TEST_F(StructEdits, LevelsAreReadWhenFirstOpenedAndAValueGoesIntoTheField) {
  edit.SetRPCIndex(1);
  ClickButton(edit);
  TQvvStructPopupMenu* menu = edit.PopupMenu();
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(Captions(menu), (QStringList{"Address", "Telephone", "E-mail"}));
  EXPECT_EQ(Tags(menu), (QList<int>{2, 3, -13}));
  QAction* address = Item(menu, QStringLiteral("Address"));
  ASSERT_TRUE(address && address->menu());
  EXPECT_EQ(Captions(address->menu()), QStringList{QString()});  // the placeholder
  EXPECT_EQ(MenusRead(), QList<int>{1});

  OpenLevel(address);
  OpenLevel(address);
  EXPECT_EQ(Captions(address->menu()), (QStringList{"Street", "Town", "Postcode"}));
  EXPECT_EQ(MenusRead(), (QList<int>{1, 2}));

  Item(address->menu(), QStringLiteral("Town"))->trigger();
  EXPECT_EQ(Kind->AsInteger(), 22);
  EXPECT_EQ(ds.State(), dsEdit);
  EXPECT_EQ(edit.Text(), "22");
  EXPECT_EQ(exits, 1);
  EXPECT_TRUE(menu->actions().isEmpty());

  // A new popup reads the top level again, fresh.
  ClickButton(edit);
  EXPECT_EQ(Captions(menu), (QStringList{"Address", "Telephone", "E-mail"}));
  EXPECT_EQ(MenusRead(), (QList<int>{1, 2, 1}));
  menu->hide();
}

TEST_F(StructEdits, MenuIdZeroOrNoConnectionOpensAnEmptyMenuWithoutARequest) {
  edit.SetRPCIndex(0);
  ClickButton(edit);
  EXPECT_TRUE(edit.PopupMenu()->actions().isEmpty());
  edit.PopupMenu()->hide();

  edit.PopupMenu()->Connection = nullptr;  // and the program has none either
  edit.SetRPCIndex(1);
  ClickButton(edit);
  EXPECT_TRUE(edit.PopupMenu()->actions().isEmpty());
  edit.PopupMenu()->hide();
  EXPECT_TRUE(MenusRead().isEmpty());
}

TEST_F(StructEdits, WithoutAConnectionOfItsOwnTheMenuUsesTheProgramsConnection) {
  edit.PopupMenu()->Connection = nullptr;
  SetGlobalMsgConnection(FConnection.get());
  edit.SetRPCIndex(40);
  ClickButton(edit);
  EXPECT_EQ(Captions(edit.PopupMenu()), (QStringList{"Unknown", "Address", "Other"}));
  // A level whose first entry has no caption is still read only once.
  QAction* other = Item(edit.PopupMenu(), QStringLiteral("Other"));
  ASSERT_TRUE(other);
  OpenLevel(other);
  OpenLevel(other);
  EXPECT_EQ(Captions(other->menu()), (QStringList{"", "Named"}));
  EXPECT_EQ(Tags(other->menu()), (QList<int>{-410, -411}));
  EXPECT_EQ(MenusRead(), (QList<int>{40, 41}));
  edit.PopupMenu()->hide();
}

TEST_F(StructEdits, ValueKeyZeroIsAValueHandedToOnSelectWithTheField) {
  struct Selected {
    QWidget* Sender;
    TField* Field;
    int Key;
    double EffDate;
  };
  std::vector<Selected> selected;
  edit.OnSelect = [&](QWidget* sender, TField* field, int key, double effDate) {
    selected.push_back({sender, field, key, effDate});
  };
  edit.SetRPCIndex(40);
  ClickButton(edit);
  QAction* unknown = Item(edit.PopupMenu(), QStringLiteral("Unknown"));
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->menu(), nullptr);
  EXPECT_EQ(TQvvStructPopupMenu::ItemTag(unknown), 0);
  unknown->trigger();
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_EQ(selected[0].Sender, &edit);
  EXPECT_EQ(selected[0].Field, Kind);
  EXPECT_EQ(selected[0].Key, 0);
  EXPECT_EQ(selected[0].EffDate, 0.0);  // no runtime data layer object behind the record
  EXPECT_EQ(Kind->AsInteger(), 5);      // the event decides what happens to the field
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(MenusRead(), QList<int>{40});

  // The message handler's report finds the field through the control.
  auto* fieldControl = dynamic_cast<IQvvFieldControl*>(static_cast<QWidget*>(&edit));
  ASSERT_NE(fieldControl, nullptr);
  EXPECT_EQ(fieldControl->GetField(), Kind);
}

TEST_F(StructEdits, NothingIsChosenWhereTheValueCannotBeWritten) {
  ScopedErrors errors;
  struct Case {
    const char* Name;
    std::function<void()> Set;
    bool Opens;
    bool Reported;  // the dataset refused the value
  };
  const Case cases[] = {
      {"read-only control", [this] { edit.SetReadOnly(true); }, false, false},
      {"read-only field", [this] { Kind->SetReadOnly(true); }, true, false},
      {"no field", [this] { edit.SetDataField(QStringLiteral("Missing")); }, true, false},
      {"dataset that cannot be changed", [this] { ds.ReadOnly = true; }, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    errors.Texts.clear();
    exits = 0;
    c.Set();
    edit.SetRPCIndex(1);
    ClickButton(edit);
    EXPECT_EQ(!edit.PopupMenu()->actions().isEmpty(), c.Opens);
    if (c.Opens) Item(edit.PopupMenu(), QStringLiteral("E-mail"))->trigger();
    edit.PopupMenu()->hide();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Kind"))->AsInteger(), 5);
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(!errors.Texts.isEmpty(), c.Reported) << errors.Texts.join('|').toStdString();
    edit.SetReadOnly(false);
    Kind->SetReadOnly(false);
    edit.SetDataField(QStringLiteral("Kind"));
    ds.ReadOnly = false;
  }
  // A read-only control sends no request.
  EXPECT_EQ(MenusRead(), (QList<int>{1, 1, 1}));
}

TEST_F(StructEdits, TandEditRefreshesTheControlsWhileEditingAndResyncsOtherwise) {
  TDBTandEdit tand;
  Bind(tand);
  TDBEdit other;
  Bind(other);
  std::vector<std::pair<TField*, int>> selected;
  int refreshes = 0;
  source.OnDataChange = [&](TDataSource*, TField* field) { refreshes += field == nullptr; };

  // With the event the key is its business; the controls are shown the record again.
  tand.OnSelect = [&](TField* field, int key) { selected.emplace_back(field, key); };
  ds.Edit();
  refreshes = 0;
  tand.ValueSelected(31);
  EXPECT_EQ(selected, (std::vector<std::pair<TField*, int>>{{Kind, 31}}));
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(ds.State(), dsEdit);
  EXPECT_FALSE(Kind->ReadOnly());
  EXPECT_EQ(Kind->AsInteger(), 5);
  ds.Cancel();

  // In browse state the dataset reads its records again.
  refreshes = 0;
  tand.ValueSelected(32);
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(ds.State(), dsBrowse);

  // Without the event the key goes into the field; a record being inserted stays.
  tand.OnSelect = nullptr;
  ds.Append();
  tand.ValueSelected(33);
  EXPECT_EQ(ds.State(), dsInsert);
  EXPECT_EQ(Kind->AsInteger(), 33);
  EXPECT_EQ(other.Text(), "33");
  ds.Post();
  EXPECT_EQ(ds.RecordCount(), 2);

  // A Tand edit on a read-only field never turns its button hot, so no menu opens.
  Kind->SetReadOnly(true);
  tand.PopupMenu()->Connection = FConnection.get();
  tand.SetRPCIndex(1);
  QTest::mousePress(&tand, Qt::LeftButton, {}, tand.ButtonRect().center());
  EXPECT_FALSE(tand.ButtonHot());
  QTest::mouseRelease(&tand, Qt::LeftButton, {}, tand.ButtonRect().center());
  EXPECT_TRUE(tand.PopupMenu()->actions().isEmpty());
  EXPECT_TRUE(MenusRead().isEmpty());
}

// ---- Looks and the mouse (no server needed)

QImage Picture(QWidget& w) {
  QApplication::processEvents();
  return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The pixels of one colour within an area.
QList<QPoint> PixelsOf(const QImage& image, const QRect& area, QRgb colour) {
  QList<QPoint> found;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) found << QPoint(x, y);
  return found;
}

// A palette whose frame colours are no dots' colour.
void GreyShadows(QWidget& w) {
  QPalette p = w.palette();
  p.setColor(QPalette::Shadow, QColor(0x40, 0x40, 0x40));
  p.setColor(QPalette::Dark, QColor(0x80, 0x80, 0x80));
  p.setColor(QPalette::Button, QColor(0xE0, 0xE0, 0xE0));
  p.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xF0));
  w.setPalette(p);
}

TEST(StructEditLook, DotsAreAnEighthOfTheHeightAndAtLeastOnePixel) {
  struct Case {
    int Height;
    int Dot;
  };
  for (const Case c : {Case{7, 1}, Case{15, 1}, Case{20, 2}}) {
    SCOPED_TRACE(c.Height);
    TQvvDBStructEdit edit;
    GreyShadows(edit);
    edit.setFixedSize(80, c.Height);
    edit.show();
    const QRect button = edit.ButtonRect();
    const QList<QPoint> dots = PixelsOf(Picture(edit), button, qRgb(0, 0, 0));
    ASSERT_EQ(dots.size(), 3 * c.Dot * c.Dot);
    // Three squares on one line, each two dot sizes from the next.
    const QPoint first = dots.first();
    EXPECT_TRUE(dots.contains(first + QPoint(2 * c.Dot, 0)));
    EXPECT_TRUE(dots.contains(first + QPoint(4 * c.Dot, 0)));
    EXPECT_TRUE(dots.contains(first + QPoint(4 * c.Dot + c.Dot - 1, c.Dot - 1)));
    EXPECT_NEAR(first.x() + 2 * c.Dot + c.Dot / 2.0, button.left() + button.width() / 2.0, 1.0);

    // Pressed, the dots move one pixel right and down.
    QTest::mousePress(&edit, Qt::LeftButton, {}, button.center());
    ASSERT_TRUE(edit.ButtonHot());
    const QList<QPoint> pressed = PixelsOf(Picture(edit), button, qRgb(0, 0, 0));
    ASSERT_FALSE(pressed.isEmpty());
    EXPECT_EQ(pressed.first(), first + QPoint(1, 1));
    // Dragged off the button it is no longer hot; released there, nothing opens.
    QTest::mouseMove(&edit, QPoint(2, 2));
    EXPECT_FALSE(edit.ButtonHot());
    QTest::mouseRelease(&edit, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(edit.PopupMenu()->isVisible());
  }
}

TEST(StructEditLook, ATandEditWithoutAWritableFieldInvertsItsDots) {
  TDBTandEdit edit;
  GreyShadows(edit);
  edit.setFixedSize(80, 20);
  edit.show();
  const QImage image = Picture(edit);
  const QRgb inverted = (edit.palette().color(QPalette::Base).rgb() ^ edit.palette().color(QPalette::Button).rgb());
  EXPECT_TRUE(PixelsOf(image, edit.ButtonRect(), qRgb(0, 0, 0)).isEmpty());
  EXPECT_EQ(PixelsOf(image, edit.ButtonRect(), inverted).size(), 12);
}

TEST(StructEditLook, TheCursorIsAnArrowOnlyOverTheButton) {
  TMemoryDataSet ds;
  ds.FieldDefs() = {{QStringLiteral("Kind"), TFieldType::Integer}};
  ds.Open();
  TDataSource source(&ds);
  TQvvDBStructEdit edit;
  edit.SetDataSource(&source);
  edit.SetDataField(QStringLiteral("Kind"));
  edit.setFixedSize(100, 24);
  edit.show();
  const int w = edit.ButtonWidth();
  struct Case {
    QPoint At;
    Qt::CursorShape Shape;
  };
  const Case cases[] = {
      {{10, 10}, Qt::IBeamCursor},              // over the text
      {{100 - 4 - w, 10}, Qt::ArrowCursor},     // the button's left edge
      {{100 - 5, 19}, Qt::ArrowCursor},         // its last point
      {{100 - 3, 10}, Qt::IBeamCursor},         // the last 4 pixels of the control
      {{100 - 10, 21}, Qt::IBeamCursor},        // the bottom 4 pixels
  };
  for (const Case& c : cases) {
    QTest::mouseMove(&edit, c.At);
    EXPECT_EQ(edit.cursor().shape(), c.Shape) << c.At.x() << "," << c.At.y();
  }
}

TEST(StructEditLook, AGlyphSetsTheButtonWidthNeverBelowTheDefault) {
  TDBTandEdit edit;
  QPixmap narrow(8, 8), wide(40, 16);
  narrow.fill(Qt::red);
  wide.fill(Qt::blue);
  const TImageList images{narrow, wide};
  const int standard = edit.DefaultButtonWidth();
  ASSERT_LT(8, standard);
  ASSERT_GT(40, standard);
  edit.SetImageList(&images);
  EXPECT_TRUE(edit.Glyph().isNull());  // index -1

  struct Case {
    int Index;
    int Width;
    bool Glyph;
  };
  for (const Case c : {Case{1, 40, true}, Case{0, standard, true}, Case{-1, standard, false}, Case{7, standard, false}}) {
    edit.SetImageIndex(c.Index);
    EXPECT_EQ(edit.ButtonWidth(), c.Width) << c.Index;
    EXPECT_EQ(!edit.Glyph().isNull(), c.Glyph) << c.Index;
    EXPECT_EQ(!edit.DisabledGlyph().isNull(), c.Glyph) << c.Index;
    EXPECT_EQ(edit.textMargins().right(), c.Width + 4) << c.Index;
  }
}

TEST(DBEdit, TypingStartsEditingAndLeavingWritesTheField) {
  TMemoryDataSet ds;
  ds.FieldDefs() = {{QStringLiteral("Kind"), TFieldType::Integer}};
  ds.Open();
  ds.AppendRecord({5});
  TDataSource source(&ds);
  TDBEdit edit;
  edit.SetDataSource(&source);
  edit.SetDataField(QStringLiteral("Kind"));
  EXPECT_EQ(edit.Text(), "5");
  edit.show();
  QTest::keyClicks(&edit, QStringLiteral("7"));
  EXPECT_EQ(ds.State(), dsEdit);
  edit.DoExit();
  EXPECT_EQ(ds.FieldByName(QStringLiteral("Kind"))->AsInteger(), 57);

  // A dataset that refuses editing takes no typing, and says why.
  ScopedErrors errors;
  ds.Post();
  ds.ReadOnly = true;
  QTest::keyClicks(&edit, QStringLiteral("1"));
  EXPECT_EQ(errors.Texts.size(), 1);
  EXPECT_EQ(ds.State(), dsBrowse);
  EXPECT_EQ(edit.Text(), "57");
}

// ---- Picture

TEST_F(StructEdits, PictureOfAnEditWithItsMenuOpen) {
  QWidget form;
  form.resize(260, 120);
  edit.setParent(&form);
  edit.setGeometry(10, 10, 200, 24);
  TDBTandEdit withoutField(&form);  // its dots inverted
  withoutField.setGeometry(10, 50, 200, 24);
  form.show();
  SaveWithPopup(&form, nullptr, QStringLiteral("struct_edits.png"));
  edit.SetRPCIndex(1);
  ClickButton(edit);
  ASSERT_FALSE(edit.PopupMenu()->actions().isEmpty());
  SaveWithPopup(&form, edit.PopupMenu(), QStringLiteral("struct_edit_menu.png"));
  edit.PopupMenu()->hide();
  edit.setParent(nullptr);
}

}  // namespace
