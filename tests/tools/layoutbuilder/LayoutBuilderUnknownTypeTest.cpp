// A layout whose group has a template of a type the builder does not know:
// the builder says so once, naming the layout, the group and its template,
// opens with the other groups, and does not say it again while it stays open
// (a Save included).
#include <QTest>

#include "tools/layoutbuilder/LayoutBuilderServerTest.h"

namespace {

constexpr int ForeignGridLayout = 49002, ShipmentGroup = 49002, DepotGroup = 49003;
// The group list holds templates.
constexpr int ShipmentPanel = 49001, DepotGrid = 49002;

class LayoutBuilderUnknownTypeTest : public LayoutBuilderServerTest {
 protected:
  // The grid template of the layout's second group takes a type no builder knows.
  void ChangeDatabase() override {
    ExecOnDb(FServer->DbFile(), "UPDATE object_values SET value = 12 WHERE class_key = 159 AND object_key = 49002 AND attr = 785;");
  }
  QStringList UnknownType() const { return Shown.filter(QStringLiteral("unknown Group Type")); }
};

TEST_F(LayoutBuilderUnknownTypeTest, TheGroupIsNamedOnceAndTheOthersOpen) {
  Shown.clear();
  ASSERT_TRUE(Build(ForeignGridLayout, [&](TfrmLayoutBuilder* b) {
    EXPECT_EQ(UnknownType(),
              QStringList({"Layout Builder, layout \"ForeignGridLayout\" (key 49002), group 49003 of template "
                           "\"DepotGrid\" (key 49002): Tried to create an unknown Group Type 12"}));
    ASSERT_EQ(b->Preview()->CurLayoutList().size(), 1u);
    EXPECT_EQ(b->Preview()->CurLayoutList().front()->LayoutGroupKey, ShipmentGroup);
    EXPECT_EQ(b->Preview()->FindGroupByKey(DepotGroup), nullptr);

    // The group picked in the list shows without a type (and without a second message);
    // an edit of the group that shows, saved.
    Activate(b);
    auto pick = [b](int templateKey) {
      for (int i = 0; i < b->lbxGroups->Count(); ++i)
        if (int(b->lbxGroups->Objects(i)) == templateKey) {
          b->lbxGroups->SetItemIndex(i);
          b->lbxGroups->OnClick(b->lbxGroups);
        }
      QApplication::processEvents();
    };
    pick(DepotGrid);
    EXPECT_EQ(b->CurrentTemplate(), DepotGrid);
    EXPECT_EQ(b->cmbGrpType->ItemIndex(), -1);
    pick(ShipmentPanel);
    b->edtGrpCaption->setFocus();
    b->edtGrpCaption->SetText(QStringLiteral("Shipment, edited"));
    b->edtGrpCaption->DoExit();
    b->btnSave->click();
    QApplication::processEvents();
    EXPECT_EQ(ServerValue(idt::ClsGroup, ShipmentGroup, 759), "Shipment, edited");
    EXPECT_EQ(UnknownType().size(), 1) << Shown.join(u'|').toStdString();
    b->hide();
  }));
  EXPECT_EQ(UnknownType().size(), 1) << Shown.join(u'|').toStdString();
}

}  // namespace
