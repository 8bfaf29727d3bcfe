/*
 * Checks that RenderedComments reads values of the expected type from the page script's JSON and
 * treats others as absent.
 */
#include "sites/common/actions/comment_write.h"

#include <gtest/gtest.h>

namespace vemra::test {
namespace {

TEST(RenderedComments, ReadsOnlyWhatThePageScriptGaveInItsOwnTypes) {
  const RenderedComments read{
      {{"actor", {{"id", "me"}, {"display_name", "Me"}}}, {"ids", {"1", 2, "3", nullptr}}, {"total_exact_count", 2}}};
  // The number 2 and the null are dropped, not converted.
  EXPECT_EQ(read.own_ids(), (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(read.actor().id, "me");
  EXPECT_TRUE(read.any_by_anyone());

  const struct {
    Json state;
    bool any;
  } counts[] = {{{{"ids", "1"}}, false}, {{{"total_exact_count", 0}}, false}, {{{"total_exact_count", "3"}}, false}};
  // A lone string is no id list, and the text "3" is no count.
  for (const auto& [state, any] : counts) {
    const RenderedComments odd{state};
    EXPECT_TRUE(odd.own_ids().empty()) << state;
    EXPECT_EQ(odd.any_by_anyone(), any) << state;
    EXPECT_TRUE(odd.actor().id.empty()) << state;
  }
}

}  // namespace
}  // namespace vemra::test
