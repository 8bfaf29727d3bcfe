// The comment command killed with SIGKILL at each stage, and started again: the site never counts two.
#include "support/instagram/instagram_site.h"
#include "support/killed_write/write_kinds.h"
#include "support/temporary_home.h"

namespace vemra::test {
namespace {

using enum WriteStage;

struct KilledComments : testing::Test {
  TlsServer server;
  InstagramSite site{server};
  KilledWrites writes{server, instagram_comment_kind(site)};
};

TEST_F(KilledComments, NeverSendTwiceAndWhatWasSentIsReconciled) {
  bool new_browser = false;
  for (const WriteStage stage : {Typing, Reserved, SubmitReceived, Observing, Random}) {
    writes.kill_round(stage, new_browser = !new_browser, 1500ms);
  }
}

TEST_F(KilledComments, TwoProcessesSendingOneCommentAtOnceMakeOneSubmit) {
  writes.race();
}

}  // namespace
}  // namespace vemra::test
