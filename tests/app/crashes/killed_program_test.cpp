#include "support/expectations.h"
#include "support/killed_run/killed_run.h"

namespace vemra::test {
namespace {

// The moments are those of distinct stages; scripts/bench kills at random ones.
TEST(KilledProgram, LosesNothingAndSendsNothingTwiceWhereverItIsKilled) {
  KilledRuns runs;
  for (const RunStage stage : {RunStage::Reading, RunStage::Commented, RunStage::Answering}) {
    SCOPED_TRACE(fmt::format("killed at stage {}", static_cast<int>(stage)));
    runs.start();
    ASSERT_TRUE(runs.reaches(stage));
    runs.kill_and_restart();
    EXPECT_EQ(runs.check_what_was_stored(), "interrupted");
    runs.finish();
  }
  runs.expect_no_comment_sent_twice();
}

}  // namespace
}  // namespace vemra::test
