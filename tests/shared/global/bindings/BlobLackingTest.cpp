// The byte buffer with a Tuxedo access library that lacks CMN_Blob2Base64 and
// whose CMN_Base642Blob faults: the binding's errors reach the caller. A test
// program of its own, so the binding's singleton meets only that library.
#include <gtest/gtest.h>

#include "shared/global/bindings/BindingTestSupport.h"
#include "shared/global/bindings/BlobSupport.h"
#include "src/shared/global/CommonTux.h"
#include "src/shared/global/QvgBlob.h"

namespace {

class LackingLibraryEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { FFolder = std::make_unique<LibraryFolder>(LibraryFolder::Lacking()); }
  void TearDown() override { FFolder.reset(); }

 private:
  std::unique_ptr<LibraryFolder> FFolder;
};
auto* const kEnv = ::testing::AddGlobalTestEnvironment(new LackingLibraryEnvironment);

using BlobLackingTest = BlobLibraryTest;

TEST_F(BlobLackingTest, AMissingEncoderIsRaisedNotReported) {
  TRBlob blob;
  blob.SetFromString(QStringLiteral("abc"), true);
  QString text = QStringLiteral("stale");
  try {
    blob.ToBase64(text);
    ADD_FAILURE() << "no exception";
  } catch (const EQvcMissingTuxedoFunction& e) {
    EXPECT_EQ(e.MsgNo, 40978);
    EXPECT_EQ(e.ParamValues, (QStringList{"CMN_Blob2Base64", "libtux_obe_common.so"}));
  }
  EXPECT_EQ(text, QString());
  EXPECT_TRUE(Shown.isEmpty());
}

TEST_F(BlobLackingTest, AFaultInTheDecoderIsRaisedAndLeavesAnEmptyBuffer) {
  TRBlob blob;
  blob.SetFromString(QStringLiteral("abc"), true);
  try {
    blob.FromBase64(QStringLiteral("AAAA"));
    ADD_FAILURE() << "no exception";
  } catch (const EQvgException& e) {
    EXPECT_EQ(e.MsgNo, 41309);
    ASSERT_TRUE(e.Debug);
    EXPECT_EQ(e.Debug->MethodName, QStringLiteral("Base642Blob"));
    EXPECT_EQ(e.ParamValues.value(0), QStringLiteral("CMN_Base642Blob"));
  }
  EXPECT_EQ(blob.Size(), 0);
  EXPECT_TRUE(Shown.isEmpty());
}

}  // namespace
