// X's writes killed with SIGKILL at each stage and started again, in some rounds with a new browser: the site never
// counts two, and what it counted is reconciled or answered as unknown.
#include "support/expectations.h"
#include "support/killed_write/write_kinds.h"
#include "support/temporary_home.h"
#include "support/x/x_site.h"

namespace vemra::test {
namespace {

using enum WriteStage;

struct KilledXWrites : testing::Test {
  // Each stage once, every other round in a new browser.
  void kill_at_every_stage(WriteKind kind, std::vector<WriteStage> stages) {
    KilledWrites writes(server, std::move(kind));
    bool new_browser = false;
    for (const WriteStage stage : stages) {
      const RoundEnding ending = writes.kill_round(stage, new_browser = !new_browser, 1500ms);
      fmt::print("{}: killed at {} with the receipt {}; {} sent, the repeat said {}\n", writes.kind().name,
                 to_string(stage), ending.killed_at, ending.received, ending.answered);
    }
  }

  TlsServer server;
  XSite site{server};
};

TEST_F(KilledXWrites, APostIsNeverSentTwiceAndWhatWasSentIsReconciled) {
  kill_at_every_stage(x_post_kind(site), {Typing, Prepared, Reserved, SubmitReceived, Observing, Random});
}

TEST_F(KilledXWrites, AReplyOnThePostsPageIsNeverSentTwice) {
  kill_at_every_stage(x_reply_kind(site), {Typing, Prepared, Reserved, SubmitReceived, Observing, Random});
}

TEST_F(KilledXWrites, AReplyFromTheTimelineIsNeverSentTwice) {
  kill_at_every_stage(x_timeline_reply_kind(site), {Typing, Prepared, Reserved, SubmitReceived, Observing, Random});
}

TEST_F(KilledXWrites, ALikeIsNeverSentTwiceAndWhatWasSentIsReconciled) {
  kill_at_every_stage(x_like_kind(site), {Prepared, Reserved, SubmitReceived, Observing, Random});
}

TEST_F(KilledXWrites, AFollowFromAHoverCardIsNeverSentTwice) {
  kill_at_every_stage(x_hover_follow_kind(site), {Prepared, Reserved, SubmitReceived, Observing, Random});
}

TEST_F(KilledXWrites, TwoProcessesLikingOnePostAtOnceMakeOneClick) {
  KilledWrites(server, x_like_kind(site)).race();
}

TEST_F(KilledXWrites, TwoProcessesPostingOneTextAtOnceMakeOneSubmit) {
  KilledWrites(server, x_post_kind(site)).race();
}

TEST_F(KilledXWrites, ABrowserGoneRightAfterTheSubmitLeavesOneThatARepeatFinds) {
  KilledWrites(server, x_post_kind(site)).cut_after_submit();
  KilledWrites(server, x_like_kind(site)).cut_after_submit();
}

}  // namespace
}  // namespace vemra::test
