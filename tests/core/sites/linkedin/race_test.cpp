// The comment command in processes of its own, racing one another. scripts/bench kills it at each stage.
#include "support/killed_write/write_kinds.h"
#include "support/linkedin/linkedin_site.h"
#include "support/temporary_home.h"

namespace vemra::test {
namespace {

TEST(RacingComments, TwoProcessesSendingOneCommentAtOnceMakeOneSubmit) {
  TlsServer server;
  LinkedInSite site{server};
  KilledWrites(server, linkedin_comment_kind(site)).race();
}

}  // namespace
}  // namespace vemra::test
