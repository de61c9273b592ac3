#include <gtest/gtest.h>

#include "platform/win/VersionResource.h"

TEST(VersionResource, CompiledItemsAreFoundByTranslation) {
  win::VersionResource res;
  ASSERT_GT(win::GetFileVersionInfoSize(), 0);
  ASSERT_TRUE(win::GetFileVersionInfo(res));
  QString v;
  ASSERT_TRUE(win::VerQueryValue(res, QStringLiteral("\\StringFileInfo\\040904E4\\ProductVersion"), v));
  EXPECT_EQ(v, QStringLiteral("9.00.16"));
  EXPECT_FALSE(win::VerQueryValue(res, QStringLiteral("\\StringFileInfo\\040704E4\\ProductVersion"), v));
  EXPECT_FALSE(win::VerQueryValue(res, QStringLiteral("\\StringFileInfo\\040904E4\\Nope"), v));
}

TEST(VersionResource, OverrideWithoutItemsHasNoInformation) {
  win::VersionResource empty;
  win::SetVersionResource(&empty);
  EXPECT_EQ(win::GetFileVersionInfoSize(), 0);
  win::ResetVersionResource();
  EXPECT_GT(win::GetFileVersionInfoSize(), 0);
}
