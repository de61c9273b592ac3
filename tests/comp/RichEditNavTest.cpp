#include <QFontDialog>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "comp/CompTestSupport.h"
#include "src/comp/StaticNav.h"
#include "src/comp/TandryRichEdit.h"
#include "src/shared/global/QvgResStrings.h"

namespace {

// ---- Rich-edit buttons -------------------------------------------------------------

class TandryRichEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form.resize(400, 200);
    auto* layout = new QVBoxLayout(&form);
    layout->setContentsMargins(0, 0, 0, 0);
    edit = new QTextEdit(&form);
    edit->setPlainText(QStringLiteral("Hello World"));
    layout->addWidget(edit);
    form.show();
    QApplication::processEvents();
  }
  void Select(int from, int to) {
    QTextCursor c = edit->textCursor();
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    edit->setTextCursor(c);
  }
  QTextCharFormat FormatAt(int pos) {
    QTextCursor c(edit->document());
    c.setPosition(pos + 1);  // the format of the character before the cursor
    return c.charFormat();
  }

  QWidget form;
  QTextEdit* edit = nullptr;
};

TEST_F(TandryRichEditTest, AssigningAnEditDocksThePanelInItsRightStrip) {
  form.resize(300, 200);
  QApplication::processEvents();
  ASSERT_EQ(edit->width(), 300);
  TTandryRichEdit panel;
  panel.SetRichEdit(edit);
  form.resize(500, 300);  // the edit no longer follows its parent's layout
  QApplication::processEvents();
  EXPECT_EQ(edit->width(), 250);
  EXPECT_EQ(form.layout()->indexOf(edit), -1);
  EXPECT_EQ(panel.parentWidget(), &form);
  EXPECT_EQ(panel.geometry(), QRect(edit->x() + 250, edit->y(), 50, edit->height()));
}

TEST_F(TandryRichEditTest, ButtonsTakeCatalogueCaptionsAndAQuarterOfTheHeightEach) {
  TTandryRichEdit panel;
  EXPECT_EQ(panel.size(), QSize(50, 100));
  panel.resize(50, 202);
  panel.show();  // a hidden widget gets its resize event when shown
  for (int i = 0; i < 4; ++i) {
    QToolButton* b = panel.Button(i);
    EXPECT_EQ(b->text(), LoadResourceString(40736 + i, false, false));
    EXPECT_EQ(b->property("Tag").toInt(), i);
    EXPECT_EQ(b->geometry(), QRect(0, 50 * i, 50, i < 3 ? 50 : 52)) << i;  // the last takes the rest
  }
  EXPECT_EQ(panel.Button(0)->text(), QStringLiteral("Bold"));
  panel.SetButtonWidth(60);
  EXPECT_EQ(panel.Button(3)->width(), 60);
  QPixmap red(8, 8);
  red.fill(Qt::red);
  panel.SetImageList({QIcon(red), QIcon(red), QIcon(red), QIcon(red)});
  EXPECT_FALSE(panel.Button(2)->icon().isNull());
  panel.setEnabled(false);
  EXPECT_FALSE(panel.Button(1)->isEnabled());
}

TEST_F(TandryRichEditTest, ToggleButtonsSwitchAnAttributeOfTheWholeSelection) {
  TTandryRichEdit panel;
  panel.SetRichEdit(edit);
  struct Case {
    int button;
    bool (*has)(const QTextCharFormat&);
  };
  const Case cases[] = {
      {0, [](const QTextCharFormat& f) { return f.fontWeight() >= QFont::Bold; }},
      {1, [](const QTextCharFormat& f) { return f.fontItalic(); }},
      {2, [](const QTextCharFormat& f) { return f.fontUnderline(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Select(0, 5);
    panel.Button(c.button)->click();
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(c.has(FormatAt(i))) << i;
    EXPECT_FALSE(c.has(FormatAt(6)));
    panel.Button(c.button)->click();  // already on: off again
    EXPECT_FALSE(c.has(FormatAt(0)));
    // Partly on ("Hel" of "Hello"): on for all of it.
    Select(0, 3);
    panel.Button(c.button)->click();
    Select(0, 5);
    panel.Button(c.button)->click();
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(c.has(FormatAt(i))) << i;
  }
}

TEST_F(TandryRichEditTest, FontDialogChangesTheSelectionOnlyWhenConfirmed) {
  TTandryRichEdit panel;
  panel.SetRichEdit(edit);
  Select(6, 11);
  const QTextCharFormat before = FormatAt(6);
  QFont chosen(QStringLiteral("Serif"), 20);
  chosen.setItalic(true);
  auto answer = [&](int result) {
    return [&, result](const DialogRequest& req) {
      EXPECT_EQ(req.Kind, QStringLiteral("FontDialog"));
      static_cast<QFontDialog*>(req.Dialog)->setCurrentFont(chosen);
      return result;
    };
  };
  {
    ScopedAnswerer a(answer(mrCancel));
    panel.Button(3)->click();
  }
  EXPECT_EQ(FormatAt(6), before);
  {
    ScopedAnswerer a(answer(mrOk));
    panel.Button(3)->click();
  }
  EXPECT_EQ(FormatAt(6).font().pointSize(), 20);
  EXPECT_TRUE(FormatAt(6).fontItalic());
  EXPECT_EQ(FormatAt(0), FormatAt(1));  // outside the selection nothing changed
  EXPECT_NE(FormatAt(0).font().pointSize(), 20);
}

TEST_F(TandryRichEditTest, Screenshot) {
  form.resize(360, 200);
  edit->setHtml(QStringLiteral("<b>Bold</b> and <i>italic</i> and <u>underlined</u> text"));
  QApplication::processEvents();
  TTandryRichEdit panel;
  panel.SetRichEdit(edit);
  SaveWithPopup(&form, nullptr, QStringLiteral("comp_rich_edit_buttons.png"));
}

// ---- Navigator -------------------------------------------------------------------------

TEST(StaticNavTest, CaptionFollowsTheCurrentItemAndCount) {
  TStaticNav nav;
  EXPECT_EQ(nav.width(), 400);
  EXPECT_EQ(nav.NumItems(), 10);
  EXPECT_EQ(nav.DividerText(), LoadResourceString(40748, false, false));
  EXPECT_EQ(nav.Caption(), QStringLiteral("1 of 10"));
  nav.SetCurrentItem(3);
  EXPECT_EQ(nav.Caption(), QStringLiteral("3 of 10"));
  nav.SetCurrentItem(11);  // above the count: the old number stays shown
  EXPECT_EQ(nav.CurrentItem(), 11);
  EXPECT_EQ(nav.Caption(), QStringLiteral("3 of 10"));
  nav.SetNumItems(5);
  EXPECT_EQ(nav.Caption(), QStringLiteral("3 of 5"));
  nav.SetDividerText(QString());
  EXPECT_EQ(nav.Caption(), QStringLiteral("3 of 5"));
  nav.SetDividerText(QStringLiteral("/"));
  EXPECT_EQ(nav.Caption(), QStringLiteral("3 / 5"));
}

TEST(StaticNavTest, ButtonsReportTheirKindAndSitAtTheEdges) {
  TStaticNav nav;
  std::vector<TNavbtn> clicked;
  nav.OnNavButtonClick = [&](TNavbtn b) { clicked.push_back(b); };
  for (TNavbtn b : {nbNext, nbFirst, nbLast, nbPrev}) nav.Button(b)->click();
  EXPECT_EQ(clicked, (std::vector<TNavbtn>{nbNext, nbFirst, nbLast, nbPrev}));

  const QRect r = nav.contentsRect();
  EXPECT_EQ(nav.Button(nbFirst)->x(), r.left());
  EXPECT_EQ(nav.Button(nbPrev)->x(), r.left() + 50);
  EXPECT_EQ(nav.Button(nbLast)->geometry().right(), r.right());
  EXPECT_EQ(nav.Button(nbNext)->geometry().right(), r.right() - 50);
  nav.SetButtonWidth(40);
  EXPECT_EQ(nav.Button(nbPrev)->geometry(), QRect(r.left() + 40, r.top(), 40, r.height()));

  EXPECT_TRUE(nav.Button(nbFirst)->text().isEmpty());
  nav.SetShowCaptions(true);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(nav.Button(TNavbtn(i))->text(), LoadResourceString(40744 + i, false, false));
  nav.setEnabled(false);
  EXPECT_FALSE(nav.Button(nbLast)->isEnabled());
}

TEST(StaticNavTest, DrawnGlyphsAreArrowsWithBarsOnTheOuterButtons) {
  struct Case {
    TNavbtn button;
    QPoint black[3];
    QPoint clear[3];
  };
  const Case cases[] = {
      {nbFirst, {{0, 0}, {0, 9}, {3, 5}}, {{5, 12}, {8, 5}, {0, 11}}},
      {nbPrev, {{0, 5}, {5, 0}, {5, 10}}, {{0, 0}, {0, 9}, {8, 5}}},
      {nbNext, {{0, 0}, {5, 5}, {0, 10}}, {{5, 0}, {5, 9}, {8, 5}}},
      {nbLast, {{5, 0}, {5, 9}, {2, 5}}, {{0, 12}, {8, 5}, {6, 5}}},
  };
  for (const Case& c : cases) {
    const QImage g = TStaticNav::DrawnGlyph(c.button);
    EXPECT_EQ(g.size(), QSize(14, 14));
    for (const QPoint& p : c.black) EXPECT_EQ(g.pixelColor(p), QColor(Qt::black)) << c.button << " " << p.x() << "," << p.y();
    for (const QPoint& p : c.clear) EXPECT_EQ(g.pixelColor(p).alpha(), 0) << c.button << " " << p.x() << "," << p.y();
  }
  // An image list replaces the drawn arrows; without one they come back.
  TStaticNav nav;
  const qint64 drawn = nav.Button(nbFirst)->icon().cacheKey();
  QPixmap red(14, 14);
  red.fill(Qt::red);
  nav.SetImageList({QIcon(red), QIcon(red), QIcon(red), QIcon(red)});
  EXPECT_EQ(nav.Button(nbFirst)->icon().pixmap(14, 14).toImage().pixelColor(2, 2), QColor(Qt::red));
  nav.SetImageList({});
  EXPECT_NE(nav.Button(nbFirst)->icon().cacheKey(), drawn);
  EXPECT_EQ(nav.Button(nbFirst)->icon().pixmap(14, 14).toImage().pixelColor(0, 0), QColor(Qt::black));
}

TEST(StaticNavTest, Screenshot) {
  QWidget form;
  form.resize(420, 110);
  auto* plain = new TStaticNav(&form);
  plain->move(10, 5);
  plain->SetCurrentItem(3);
  plain->SetNumItems(12);
  auto* captioned = new TStaticNav(&form);
  captioned->move(10, 55);
  captioned->resize(400, 50);
  captioned->SetShowCaptions(true);
  form.show();
  SaveWithPopup(&form, nullptr, QStringLiteral("comp_static_nav.png"));
}

}  // namespace
