// The list view's report style: columns and sub-items, sorting, check boxes,
// and the selection events.
#include <QHeaderView>
#include <QSignalSpy>
#include <QTreeView>
#include <vector>

#include "platform/vcl/ListView.h"
#include "VclTestSupport.h"

namespace {

class ListViewTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    List = new TListView(Form.get());
    List->resize(400, 200);
    List->SetViewStyle(vsReport);
    List->AddColumn(QStringLiteral("Name"), 120);
    List->AddColumn(QStringLiteral("Table"), 90);
  }
  TListItem* Add(const QString& caption, const QString& sub) {
    TListItem* item = List->AddItem(caption, 0);
    item->AddSubItem(sub);
    return item;
  }
  QStringList Captions() const {
    QStringList out;
    for (int i = 0; i < List->ItemCount(); ++i) out << List->Items(i)->Caption();
    return out;
  }
  TListView* List;
};

TEST_F(ListViewTest, ReportShowsColumnsAndSubItemsAndClearKeepsTheColumns) {
  TListItem* contact = Add(QStringLiteral("Contact"), QStringLiteral("CONTACT"));
  List->AddItem(QStringLiteral("Bare"), 0);  // no sub-items
  EXPECT_EQ(List->ColumnCount(), 2);
  EXPECT_EQ(List->ColumnCaption(1), QStringLiteral("Table"));
  EXPECT_EQ(List->ColumnWidth(0), 120);
  EXPECT_EQ(contact->SubItems(), QStringList{QStringLiteral("CONTACT")});
  EXPECT_TRUE(List->Items(1)->SubItems().isEmpty());
  EXPECT_EQ(List->View()->model()->index(0, 1).data().toString(), QStringLiteral("CONTACT"));
  List->SetColumnWidth(1, 0);  // hidden
  EXPECT_EQ(List->ColumnWidth(1), 0);
  List->Clear();
  EXPECT_EQ(List->ItemCount(), 0);
  EXPECT_EQ(List->ColumnCount(), 2);
  EXPECT_EQ(List->ColumnCaption(0), QStringLiteral("Name"));
}

// A sort moves sub-items with their captions, keeps the selection on its item
// and raises no selection event.
TEST_F(ListViewTest, CustomSortMovesWholeRowsAndKeepsTheSelection) {
  Add(QStringLiteral("b"), QStringLiteral("2"));
  TListItem* a = Add(QStringLiteral("a"), QStringLiteral("3"));
  Add(QStringLiteral("c"), QStringLiteral("1"));
  a->SetSelected(true);
  int events = 0;
  List->OnSelectItem = [&](QObject*, TListItem*, bool) { ++events; };
  List->CustomSort([](TListItem* x, TListItem* y) { return QString::compare(x->SubItems()[0], y->SubItems()[0]); });
  EXPECT_EQ(Captions(), (QStringList{"c", "b", "a"}));
  EXPECT_EQ(List->Items(2)->SubItems(), QStringList{QStringLiteral("3")});
  EXPECT_EQ(List->Selected(), a);
  EXPECT_TRUE(a->Selected());
  EXPECT_EQ(events, 0);
}

TEST_F(ListViewTest, TextSortKeepsLaterItemsInCaptionOrderAndEqualCaptionsInAddingOrder) {
  Add(QStringLiteral("beta"), QString());
  Add(QStringLiteral("Alpha"), QString());
  List->SetSortType(stText);
  EXPECT_EQ(Captions(), (QStringList{"Alpha", "beta"}));
  TListItem* second = Add(QStringLiteral("ALPHA"), QString());
  Add(QStringLiteral("gamma"), QString());
  Add(QStringLiteral("al"), QString());
  EXPECT_EQ(Captions(), (QStringList{"al", "Alpha", "ALPHA", "beta", "gamma"}));
  EXPECT_EQ(List->FindCaption(QStringLiteral("alpha"))->Caption(), QStringLiteral("Alpha"));
  EXPECT_EQ(List->Items(2), second);
  EXPECT_EQ(List->FindCaption(QStringLiteral("delta")), nullptr);
}

TEST_F(ListViewTest, HeaderClickNamesTheColumn) {
  std::vector<int> clicked;
  List->OnColumnClick = [&](QObject*, int column) { clicked.push_back(column); };
  Activate(*Form);
  auto* header = static_cast<QTreeView*>(List->View())->header();
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionPosition(1) + 5, 5));
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionPosition(0) + 5, 5));
  EXPECT_EQ(clicked, (std::vector<int>{1, 0}));
}

TEST_F(ListViewTest, CheckBoxesStartClearedReportChangesAndGoAway) {
  TListItem* a = Add(QStringLiteral("a"), QString());
  List->SetCheckboxes(true);
  TListItem* b = Add(QStringLiteral("b"), QString());
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(b->isCheckable());
  std::vector<TListItem*> changed;
  List->OnItemChecked = [&](QObject*, TListItem* item) { changed.push_back(item); };
  b->SetChecked(true);
  EXPECT_TRUE(b->Checked());
  EXPECT_EQ(changed, std::vector<TListItem*>{b});
  List->SetCheckboxes(false);
  EXPECT_FALSE(b->isCheckable());
  EXPECT_FALSE(b->data(Qt::CheckStateRole).isValid());
}

// Selecting takes the selection from the other item: its event comes first.
TEST_F(ListViewTest, SelectingAnotherItemDeselectsTheFirstBeforeSelecting) {
  TListItem* a = Add(QStringLiteral("a"), QString());
  TListItem* b = Add(QStringLiteral("b"), QString());
  std::vector<std::pair<TListItem*, bool>> events;
  List->OnSelectItem = [&](QObject*, TListItem* item, bool selected) { events.emplace_back(item, selected); };
  a->SetSelected(true);
  b->SetSelected(true);
  EXPECT_FALSE(a->Selected());
  EXPECT_EQ(List->Selected(), b);
  b->SetSelected(false);
  EXPECT_EQ(List->Selected(), nullptr);
  using E = std::pair<TListItem*, bool>;
  EXPECT_EQ(events, (std::vector<E>{{a, true}, {a, false}, {b, true}, {b, false}}));
}

}  // namespace
