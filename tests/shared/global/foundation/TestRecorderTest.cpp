#include <gtest/gtest.h>

#include "platform/rtl/Exception.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgTestRecorder.h"

namespace {

class TestRecorderTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ResetGlobals();
    QvgTestGenerator()->Script.clear();
    QvgTestGenerator()->MenuPath.clear();
  }
};

TEST_F(TestRecorderTest, SwitchedOffRecordsNothing) {
  ASSERT_FALSE(TestRecording);
  TQvgTestCmdModify cmd(QStringLiteral("Name"), 2);
  cmd.SetCommandName(QStringLiteral("EDIT_TEXTBOX"));
  cmd.Accepted = true;
  QvgTestGenerator()->AddCommand(cmd);
  QvgTestGenerator()->AddDialogButton(0, QStringLiteral("Sure?"), QStringLiteral("Yes"));
  QvgTestGenerator()->InsertBlank(-1);
  EXPECT_TRUE(QvgTestGenerator()->Script.isEmpty());
}

TEST_F(TestRecorderTest, ModifyCommandWritesOneLineAndReadsBack) {
  TQvgTestCmdModify cmd(QStringLiteral("Name"), 2);
  ASSERT_TRUE(cmd.SetCommandName(QStringLiteral("EDIT_TEXTBOX")));
  cmd.Value = QStringLiteral("Smith");
  cmd.SectionName = QStringLiteral("Customer");
  QStringList script;
  EXPECT_FALSE(cmd.WriteScript(script));  // not confirmed
  EXPECT_TRUE(cmd.Confirm());
  EXPECT_TRUE(cmd.WriteScript(script));
  EXPECT_EQ(script, QStringList{"EDIT_TEXTBOX 'Name'  TEXT 'Smith' DETAILSECTION 'Customer'"});

  TQvgTestCmdModify back(QString(), 0);
  int index = 0;
  ASSERT_TRUE(back.ReadScript(script, index));
  EXPECT_EQ(back.Kind, 1);
  EXPECT_EQ(back.ControlName, QStringLiteral("Name"));
  EXPECT_EQ(back.Value, QStringLiteral("Smith"));
  EXPECT_EQ(back.Section, 2);
  EXPECT_EQ(back.SectionName, QStringLiteral("Customer"));
}

TEST_F(TestRecorderTest, CheckCommandCriteriaRoundTrip) {
  TQvgTestCmdCheckState cmd(QStringLiteral("Active"), 2);
  ASSERT_TRUE(cmd.SetCommandName(QStringLiteral("CHECK_CHECKBOX")));
  EXPECT_FALSE(cmd.Confirm());  // no criteria dialog in this program
  cmd.Accepted = true;
  cmd.SectionName = QStringLiteral("Customer");
  cmd.AddCheck(1);
  cmd.AddCheck(3);
  cmd.Value = QStringLiteral("True");
  QStringList script;
  ASSERT_TRUE(cmd.WriteScript(script));
  EXPECT_EQ(script, (QStringList{"CHECK_CHECKBOX 'Active'  DETAILSECTION 'Customer'", "  [EXISTS]",
                                 "   [VALUE= 'True']"}));

  TQvgTestCmdCheckState back;
  int index = 0;
  ASSERT_TRUE(back.ReadScript(script, index));
  EXPECT_EQ(back.Checks, (1u << 1) | (1u << 3));
  EXPECT_EQ(back.Value, QStringLiteral("True"));
  EXPECT_TRUE(back.Exists);
  EXPECT_EQ(index, 2);
}

TEST_F(TestRecorderTest, MemoLinesAndBadNumbers) {
  TQvgTestCmdCheckState memo(QStringLiteral("Notes"), 0);
  memo.SetCommandName(QStringLiteral("CHECK_MEMO"));
  memo.Accepted = true;
  memo.Lines = QStringList{"one", "two", "three"};
  memo.AddCheck(3);
  memo.AddCheck(5);
  memo.RowCount = 4;
  QStringList script;
  memo.WriteScript(script);
  script << QString() << QStringLiteral("next command");
  TQvgTestCmdCheckState back;
  int index = 0;
  ASSERT_TRUE(back.ReadScript(script, index));
  EXPECT_EQ(back.Lines, (QStringList{"one", "two", "three"}));
  EXPECT_EQ(back.RowCount, 4);
  EXPECT_EQ(script[index + 1], QString());  // stops at the empty line

  QStringList bad{"CHECK_TEXTBOX 'X'  LISTSECTION ''", "   [ROWCOUNT= many]"};
  TQvgTestCmdCheckState failing;
  index = 0;
  EXPECT_THROW(failing.ReadScript(bad, index), EConvertError);
}

TEST_F(TestRecorderTest, RecordingAddsBlocksAndDropsUnconfirmedEnterFields) {
  TestRecording = true;
  TQvgTestGenerator& gen = *QvgTestGenerator();
  gen.Script = QStringList{"", "ENTER_FIELD 'Name'"};
  TQvgTestCmdModify unconfirmed(QStringLiteral("Name"), 0);
  unconfirmed.SetCommandName(QStringLiteral("EDIT_TEXTBOX"));
  gen.AddCommand(unconfirmed);
  EXPECT_TRUE(gen.Script.isEmpty());

  TQvgTestCmdModify tab(QStringLiteral("Orders"), 0);
  tab.SetCommandName(QStringLiteral("OPEN_TAB"));
  tab.Confirm();
  gen.AddCommand(tab);
  EXPECT_EQ(gen.Script, (QStringList{"", "OPEN_TAB 'Orders'"}));

  gen.AddMenuItem(QStringLiteral("&File"));
  gen.AddMenuItem(QStringLiteral("E&xit"));
  EXPECT_EQ(gen.MenuPath, (QStringList{"File", "Exit"}));
}

}  // namespace
