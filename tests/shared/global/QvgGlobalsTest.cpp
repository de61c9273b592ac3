#include <gtest/gtest.h>

#include "src/shared/global/QvgGlobals.h"

TEST(Globals, StartValues) {
  ResetGlobals();
  EXPECT_EQ(ServerSystemState, 10);
  EXPECT_EQ(ServerCodePage, -1);
  EXPECT_EQ(ErrorLoggingSeverity, QStringLiteral("Error"));
  EXPECT_EQ(MessageLookupMode, 0);
  EXPECT_FALSE(TestLogin);
  EXPECT_TRUE(TestLoginUser.isEmpty() && TestLoginPassword.isEmpty() && TestLoginConfig.isEmpty());
  EXPECT_FALSE(ServerTimeSource);
  EXPECT_FALSE(BeforeDialogHook || AfterDialogHook);
  EXPECT_EQ(StatisticsOptions, 0);
}

TEST(Globals, TestLoginUserSplitsAtFirstSlash) {
  struct Case { const char* value; const char* user; const char* password; };
  for (const Case& c : {Case{"admin/pw/x", "admin", "pw/x"}, Case{"justpassword", "", "justpassword"},
                        Case{"/pw", "", "pw"}}) {
    SetTestLoginUser(QString::fromLatin1(c.value));
    EXPECT_EQ(TestLoginUser, QString::fromLatin1(c.user)) << c.value;
    EXPECT_EQ(TestLoginPassword, QString::fromLatin1(c.password)) << c.value;
  }
}

TEST(Globals, DefaultCategoryFromSettingOrProfile) {
  SetDefaultCategory(QString(), QStringLiteral("Sales"));
  EXPECT_EQ(DefaultCategoryDisplay, QStringLiteral("Sales (Profile Default)"));
  EXPECT_EQ(DefaultCategory, QStringLiteral("Sales"));
  SetDefaultCategory(QStringLiteral("Support"), QStringLiteral("Sales"));
  EXPECT_EQ(DefaultCategoryDisplay, QStringLiteral("Support"));
  EXPECT_EQ(DefaultCategory, QStringLiteral("Support"));
}

TEST(Globals, ConstantTables) {
  EXPECT_STREQ(FactTypeIdentifiers[1], "ftBool");
  EXPECT_STREQ(FactTypeIdentifiers[14], "ftBinRef");
  EXPECT_STREQ(FactTypeIdentifiers[18], "ftIndicator");
  EXPECT_EQ(DefaultClauseOperator(4), 11);
  EXPECT_EQ(DefaultClauseOperator(12), 32);
  EXPECT_EQ(DefaultClauseOperator(3), 15);
  EXPECT_EQ(DefaultClauseOperator(99), 15);
  EXPECT_EQ(OperationNameToIndex(QStringLiteral("csvexport")), 57);
  EXPECT_EQ(OperationNameToIndex(QStringLiteral("NewObj")), 1);
  EXPECT_EQ(OperationNameToIndex(QStringLiteral("ExportData")), 63);
  EXPECT_EQ(OperationNameToIndex(QStringLiteral("Nope")), -1);
  EXPECT_TRUE(IsOperationName(QStringLiteral("zoom"), 17));
  EXPECT_FALSE(IsOperationName(QStringLiteral("zoom"), 18));
  EXPECT_FALSE(IsOperationName(QStringLiteral("zoom"), 64));
  EXPECT_STREQ(BooleanTexts[1], "True");
}
