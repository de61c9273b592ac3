#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "platform/win/Registry.h"
#include "support/TempEnv.h"

class RegistryTest : public TempEnvTest {};

TEST_F(RegistryTest, TypedValuesCaseInsensitiveAndPersisted) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Test\\Key"), true));
    reg.WriteString(QStringLiteral("Name"), QStringLiteral("text"));
    reg.WriteInteger(QStringLiteral("Count"), -7);
    reg.WriteBinaryData(QStringLiteral("Blob"), QByteArray("\x00\x01\xff", 3));
  }
  TRegistry::ResetStore();  // read back from the file, not the image in memory
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\SOFTWARE\\test\\KEY"), false));
  EXPECT_EQ(reg.ReadString(QStringLiteral("NAME")), QStringLiteral("text"));
  EXPECT_EQ(reg.ReadInteger(QStringLiteral("count")), -7);
  EXPECT_EQ(reg.ReadBinaryData(QStringLiteral("blob")), QByteArray("\x00\x01\xff", 3));
  EXPECT_EQ(reg.GetValueNames(), (QStringList{QStringLiteral("Blob"), QStringLiteral("Count"), QStringLiteral("Name")}));
  EXPECT_EQ(reg.GetDataType(QStringLiteral("Count")), TRegDataType::rdInteger);
  // A value of another type is a registry error, as is a missing one.
  EXPECT_THROW(reg.ReadInteger(QStringLiteral("Name")), ERegistryException);
  EXPECT_THROW(reg.ReadString(QStringLiteral("Missing")), ERegistryException);
}

TEST_F(RegistryTest, OpenWithoutCreateFailsOnMissingKey) {
  TRegistry reg;
  EXPECT_FALSE(reg.OpenKey(QStringLiteral("\\Software\\Nothing"), false));
  EXPECT_FALSE(reg.KeyExists(QStringLiteral("\\Software\\Nothing")));
  EXPECT_FALSE(QFileInfo::exists(FRegistry.FileName()));  // reading writes nothing
}

TEST_F(RegistryTest, SubKeysListedCreatedDeletedWithSubTree) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\A"), true));
  reg.CreateKey(QStringLiteral("B\\\\C"));  // doubled separators count as one
  reg.CreateKey(QStringLiteral("D"));
  EXPECT_TRUE(reg.HasSubKeys());
  EXPECT_EQ(reg.GetKeyNames(), (QStringList{QStringLiteral("B"), QStringLiteral("D")}));
  EXPECT_TRUE(reg.KeyExists(QStringLiteral("\\a\\b\\c")));
  EXPECT_TRUE(reg.DeleteKey(QStringLiteral("b")));
  EXPECT_FALSE(reg.KeyExists(QStringLiteral("\\A\\B\\C")));
  EXPECT_FALSE(reg.DeleteKey(QStringLiteral("b")));
  EXPECT_EQ(reg.GetKeyNames(), QStringList{QStringLiteral("D")});
}

TEST_F(RegistryTest, MoveKeyCopiesTreeAndNeverOverwrites) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Src\\Sub"), true));
  reg.WriteInteger(QStringLiteral("V"), 1);
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Dst"), true));
  reg.WriteInteger(QStringLiteral("V"), 2);
  reg.MoveKey(QStringLiteral("\\Src"), QStringLiteral("\\Dst"), true);  // destination exists
  EXPECT_TRUE(reg.KeyExists(QStringLiteral("\\Src\\Sub")));
  reg.MoveKey(QStringLiteral("\\Src"), QStringLiteral("\\Moved"), true);
  EXPECT_FALSE(reg.KeyExists(QStringLiteral("\\Src")));
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Moved\\Sub"), false));
  EXPECT_EQ(reg.ReadInteger(QStringLiteral("V")), 1);
}

TEST_F(RegistryTest, StoreFileIsOwnerOnlyAndBrokenFileReadsEmpty) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\K"), true));
  reg.WriteString(QStringLiteral("V"), QStringLiteral("x"));
  QFile::Permissions p = QFileInfo(FRegistry.FileName()).permissions();
  EXPECT_TRUE(p & QFileDevice::ReadOwner);
  EXPECT_FALSE(p & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther));

  QFile f(FRegistry.FileName());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write("{ not json");
  f.close();
  TRegistry::ResetStore();
  EXPECT_FALSE(reg.KeyExists(QStringLiteral("\\K")));
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\K"), true));
  reg.WriteString(QStringLiteral("V"), QStringLiteral("y"));  // replaces the broken file
  TRegistry::ResetStore();
  EXPECT_EQ(reg.ReadString(QStringLiteral("V")), QStringLiteral("y"));
}
