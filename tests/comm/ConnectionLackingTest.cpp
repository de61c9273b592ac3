// The login with a Tuxedo access library that is missing, then one that lacks
// an export: a program of its own, since the bindings keep the first library
// they load.
#include "comm/ConnectionTestSupport.h"
#include "shared/global/bindings/BindingTestSupport.h"

static auto* const kEnv = ::testing::AddGlobalTestEnvironment(new CommTestEnvironment);

namespace {

class LackingTuxedoTest : public ConnectionTest {
 protected:
  // Before the connection exists: it sets the log prefix through the library.
  void SetUp() override {
    FLibraries = std::make_unique<LibraryFolder>(FEmpty.path());
    ConnectionTest::SetUp();
  }
  void TearDown() override {
    FLibraries.reset();
    ConnectionTest::TearDown();
  }
  void UseLibraries(const QString& folder) {
    FLibraries.reset();
    FLibraries = std::make_unique<LibraryFolder>(folder);
  }

 private:
  QTemporaryDir FEmpty;
  std::unique_ptr<LibraryFolder> FLibraries;
};

TEST_F(LackingTuxedoTest, AMissingLibraryOrExportGivesNineWithoutASecondPrompt) {
  for (bool lacking : {false, true}) {
    if (lacking) UseLibraries(LibraryFolder::Lacking());
    Shown.clear();
    AcceptLogin(QStringLiteral("admin"), Password());
    EXPECT_EQ(Connection->Login(false, nullptr, 0, -1), lrTuxedoMissing) << lacking;
    EXPECT_EQ(CountShown(QStringLiteral("QvcfrmLogin")), 1);
    EXPECT_EQ(Connection->State(), csNotConnected);
  }
  EXPECT_TRUE(Traced(QStringLiteral("Exception when initializing Tuxedo")));
}

}  // namespace
