// Edits of "Standard" that meet another session's save, change its head,
// take back a row made in the same session, or press F2 in the grid, each
// on a server of its own. A second session makes the other administrator's
// change and reads back what Save stored.
#include <QTest>

#include "tools/escalation/EscalationFixture.h"

namespace escalationtest {
namespace {

using namespace esc;
using W = WireSession;

class EscalationSessionEditTest : public EscalationTest {
 protected:
  // How many escalation records, current and obsolete, another session reads.
  int StoredRecords() const {
    WireSession other;
    std::string error;
    EXPECT_TRUE(other.Login(*FServer, "reader", error)) << error;
    std::vector<nqw::wire::Value> out;
    const auto in = W::Inputs("KVO_GetFactBased", {{1, W::Int(other.SessionId)}, {2, W::Int(4)}, {3, W::Int(Esc)},
                                                   {7, W::Int(1)}, {8, W::Ints({NameFact})}});
    EXPECT_EQ(other.Call("KVO_GetFactBased", in, &out, &error), 0) << error;
    other.Logout();
    int count = 0;
    for (size_t i = 0; out.size() > 8 && i < out.at(6).Size(); ++i) count += out.at(6).At(i).Int() == NameFact;
    return count;
  }
  void Commit() {
    Shown.clear();
    Window->btnCommit->click();
    QApplication::processEvents();
    ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  }
};

class EscalationOtherSessionTest : public EscalationSessionEditTest {
 protected:
  // Another administrator saves a new member between 101 and 102 (half a day
  // after due, priority Low); its key.
  int AddMemberElsewhere() {
    WireSession other;
    std::string error;
    EXPECT_TRUE(other.Login(*FServer, "reader", error)) << error;
    std::vector<nqw::wire::Value> out;
    EXPECT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(Esc), W::Int(0)}, &out, &error), 0)
        << error;
    const int added = out.size() > 2 ? out[2].Int : 0;
    EXPECT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(Esc), W::Int(Standard)}, nullptr, &error),
              0)
        << error;
    // The new record: name, period, next, head flag, priority; then 101's next.
    const std::vector<int32_t> facts = {NameFact, PeriodFact, NextFact, HeadFact, PriorityFact, NextFact};
    const std::vector<int32_t> ints = {0, 0, Standard1, 0, Low, added};
    const std::vector<double> reals = {0, 0.5, 0, 0, 0, 0};
    const std::vector<std::string> texts = {"Standard_9", "", "", "", "", ""};
    const auto in = W::Inputs("KVO_DefineFBEx", {{1, W::Int(other.SessionId)},
                                                  {2, W::Int(2)},
                                                  {3, W::Ints({Esc, Esc})},
                                                  {4, W::Ints({added, Standard})},
                                                  {5, W::Ints({0, 0})},
                                                  {6, W::Int(6)},
                                                  {7, W::Ints({5, 1})},
                                                  {8, W::Ints(facts)},
                                                  {9, W::Ints({0, 0, 0, 0, 0, 0})},
                                                  {10, W::Ints(ints)},
                                                  {11, W::Texts(texts)},
                                                  {12, W::Reals(reals)}});
    std::string why;
    EXPECT_TRUE(other.Commit([&] { return other.Call("KVO_DefineFBEx", in, nullptr, &why) == 0; }, &error))
        << error << why;
    other.Logout();
    return added;
  }
};

// The user holds "Standard" open while another session adds a member and
// saves; the user's first edit finds 101 newer. Slip: the policies rebuilt
// from the records in memory, so the chain stops at 101 and Save cuts the
// new member, 102 and 103 off the policy.
TEST_F(EscalationOtherSessionTest, AMemberSavedElsewhereStaysInTheChainThroughSave) {
  E* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Standard));
  const int added = AddMemberElsewhere();
  ASSERT_GT(added, 0);
  ASSERT_EQ(StoredChain(Standard), QList<int>({Standard, added, Standard1, Standard2}));

  Shown.clear();
  Focus(tool->edtEscDesc);
  tool->edtEscDesc->SetText(QStringLiteral("Edited after the other save"));
  Focus(tool->tvCurrent);
  // The reload is said, and the grid shows the chain as now stored.
  EXPECT_FALSE(Shown.isEmpty());
  ASSERT_NO_FATAL_FAILURE(Select(tool, Standard));
  EXPECT_EQ(RowKeys(tool), QList<int>({Standard, added, Standard1, Standard2}));
  // The edit made again now takes every member's lock, the new one's too.
  Focus(tool->edtEscDesc);
  tool->edtEscDesc->SetText(QStringLiteral("Edited after the other save"));
  Focus(tool->tvCurrent);
  EXPECT_TRUE(DM->IsLocked(Esc, added));
  ASSERT_NO_FATAL_FAILURE(Commit());
  EXPECT_EQ(StoredChain(Standard), QList<int>({Standard, added, Standard1, Standard2}));
  for (int key : {Standard, added, Standard1, Standard2})
    EXPECT_EQ(ReadBack(key)[DescriptionFact], "Edited after the other save") << key;
  EXPECT_EQ(ReadBack(added)[PriorityFact], std::to_string(Low));
}

// 102 made the head by a period edit and by a timing edit: the policy keeps
// its display name on the new head. Slip: the display name moved only when
// it equalled the new head's old name, so the field and the store go empty.
struct HeadEdit {
  const char* Name;
  const char* Timing;  // chosen on 102 first, or after the period
  const char* Period;
  bool TimingLast;
};

class EscalationHeadEditTest : public EscalationSessionEditTest {
 protected:
  void MakeHeadAndSave(const HeadEdit& e) {
    SCOPED_TRACE(e.Name);
    E* tool = Open();
    ASSERT_NE(tool, nullptr);
    Lock(tool);
    ASSERT_NO_FATAL_FAILURE(Select(tool, Standard));
    const QString display = tool->edtDisplayName->Text();
    ASSERT_FALSE(display.isEmpty());
    if (!e.TimingLast)
      ASSERT_NO_FATAL_FAILURE(
          ChooseIn(tool, E::colTiming, Standard1, tool->cmbEscTiming, QString::fromLatin1(e.Timing)));
    ASSERT_NO_FATAL_FAILURE(TypePeriod(tool, Standard1, QString::fromLatin1(e.Period)));
    if (e.TimingLast)
      ASSERT_NO_FATAL_FAILURE(
          ChooseIn(tool, E::colTiming, Standard1, tool->cmbEscTiming, QString::fromLatin1(e.Timing)));
    ASSERT_NO_FATAL_FAILURE(CellOf(tool, E::colPriority, Standard));  // leaving the row puts the chain in order
    ASSERT_EQ(tool->GetObjectKey(), Standard1);
    EXPECT_EQ(tool->edtDisplayName->Text(), display);
    Focus(tool->tvCurrent);
    ASSERT_NO_FATAL_FAILURE(Commit());
    EXPECT_EQ(StoredChain(Standard1).value(0), Standard1);
    EXPECT_EQ(ReadBack(Standard1)[NameFact], "Standard");
    EXPECT_EQ(QString::fromStdString(ReadBack(Standard1)[DisplayNameFact]), display);
    Activate(tool);
    ASSERT_NO_FATAL_FAILURE(Select(tool, Standard1));
    EXPECT_EQ(tool->edtDisplayName->Text(), display);
  }
};

class EscalationPeriodHeadTest : public EscalationHeadEditTest {};
class EscalationTimingHeadTest : public EscalationHeadEditTest {};

TEST_F(EscalationPeriodHeadTest, APeriodThatMakesANewHeadKeepsTheDisplayName) {
  MakeHeadAndSave({"a period edit", "Before Due", "5d", false});
}

TEST_F(EscalationTimingHeadTest, ATimingThatMakesANewHeadKeepsTheDisplayName) {
  MakeHeadAndSave({"a timing edit", "Before Due", "2d", true});
}

class EscalationNewRowTest : public EscalationSessionEditTest {};

// A row added and removed again before Save leaves nothing to store. Slip:
// the made record turned obsolete and kept, so Save stores a record that
// belongs to no policy.
TEST_F(EscalationNewRowTest, ARowAddedAndRemovedBeforeSaveIsNotStored) {
  const int before = StoredRecords();
  E* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Standard));
  tool->btnAddEsc->click();
  QApplication::processEvents();
  const int made = RowKeys(tool).value(3);
  ASSERT_GT(made, 0);
  ASSERT_TRUE(DM->IsCreated(Esc, made));
  ASSERT_NO_FATAL_FAILURE(ChooseIn(tool, E::colPriority, made, tool->cmbEscPriority, QStringLiteral("Low")));
  TypePeriod(tool, made, QStringLiteral("3d"));
  ASSERT_NO_FATAL_FAILURE(CellOf(tool, E::colPeriod, made));
  tool->ControlRecycling();
  EXPECT_TRUE(DM->ObjNotFound(Esc, made));
  EXPECT_EQ(RowKeys(tool), QList<int>({Standard, Standard1, Standard2}));
  // An edit of the policy, so that Save has something to store.
  Focus(tool->edtEscDesc);
  tool->edtEscDesc->SetText(QStringLiteral("Row taken back"));
  Focus(tool->tvCurrent);
  ASSERT_NO_FATAL_FAILURE(Commit());
  EXPECT_EQ(StoredRecords(), before);
  EXPECT_EQ(StoredChain(Standard), QList<int>({Standard, Standard1, Standard2}));
  EXPECT_EQ(ReadBack(Standard2)[DescriptionFact], "Row taken back");
}

class EscalationF2Test : public EscalationSessionEditTest {};

// F2 with a grid cell focused edits that cell; the policy's name stays. In
// the description it does nothing; with the tree focused it still renames
// the policy. Slip: F2 always starting the tree's label edit, so what is
// typed next renames the policy.
TEST_F(EscalationF2Test, F2InTheGridEditsTheCellNotThePolicyName) {
  E* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, CallBack));
  ASSERT_NO_FATAL_FAILURE(CellOf(tool, E::colPeriod, CallBack));
  QTest::keyClick(tool->grdEscalations, Qt::Key_F2);
  QApplication::processEvents();
  EXPECT_FALSE(tool->tvCurrent->IsEditing());
  EXPECT_TRUE(tool->edtEscPeriod->hasFocus());
  tool->edtEscPeriod->selectAll();
  QTest::keyClicks(tool->edtEscPeriod, QStringLiteral("4d"));
  QTest::keyClick(tool->edtEscPeriod, Qt::Key_Tab);
  QApplication::processEvents();
  EXPECT_EQ(Period(CallBack), 4);
  EXPECT_EQ(tool->tvCurrent->Selected()->Text(), QStringLiteral("Call Back Policy"));
  EXPECT_EQ(Name(CallBack), QStringLiteral("Call Back Policy"));

  // In the description F2 renames nothing either.
  Focus(tool->edtEscDesc);
  QTest::keyClick(tool->edtEscDesc, Qt::Key_F2);
  QApplication::processEvents();
  EXPECT_FALSE(tool->tvCurrent->IsEditing());
  EXPECT_TRUE(tool->edtEscDesc->hasFocus());

  // The tree focused: F2 opens the policy's label for a rename.
  Focus(tool->tvCurrent);
  QTest::keyClick(tool->tvCurrent, Qt::Key_F2);
  QApplication::processEvents();
  EXPECT_TRUE(tool->tvCurrent->IsEditing());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  QApplication::processEvents();

  ASSERT_NO_FATAL_FAILURE(Commit());
  EXPECT_EQ(ReadBack(CallBack)[NameFact], "Call Back Policy");
  EXPECT_EQ(std::stod(ReadBack(CallBack)[PeriodFact]), 4.0);
}

}  // namespace
}  // namespace escalationtest
