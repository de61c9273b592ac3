// The state names as the grid shows them: a stored value the lists do not
// know (7 from the server, a negative one) shows as an empty cell.
#include <gtest/gtest.h>

#include "src/tools/status/StatusStates.h"

namespace {

TEST(StatusStatesTest, StoredValuesShowTheirNamesAndUnknownOnesNothing) {
  const TRAdminValueStateList values;
  const TRAdminEditStateList edits;
  const struct {
    int State;
    const char* Value;
    const char* Edit;
  } cases[] = {{0, "None", "None"},           {1, "Not Allowed", "Read Only"}, {2, "Optional", "Edit"},
               {3, "Mandatory", "No Change"}, {4, "No Change", ""},            {7, "", ""},
               {-1, "", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.State);
    EXPECT_EQ(values.Text(c.State), QString::fromLatin1(c.Value));
    EXPECT_EQ(edits.Text(c.State), QString::fromLatin1(c.Edit));
  }
  EXPECT_EQ(values.Count(), 5);
  EXPECT_EQ(edits.Count(), 4);
}

}  // namespace
