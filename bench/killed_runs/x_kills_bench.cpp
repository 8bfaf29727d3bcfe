// The X writes, killed every way.
#include "bench/killed_runs/kill_every_way.h"
#include "support/x/x_site.h"

namespace vemra::bench {
namespace {

// Each test here passes the function that makes its kind, so the template overload builds a server
// and a site for it that no other test shares.
TEST(KilledWrites, XPost) {
  kill_every_way(test::x_post_kind);
}

TEST(KilledWrites, XReplyOnThePostsPage) {
  kill_every_way(test::x_reply_kind);
}

TEST(KilledWrites, XReplyFromTheTimeline) {
  kill_every_way(test::x_timeline_reply_kind);
}

TEST(KilledWrites, XLike) {
  kill_every_way(test::x_like_kind);
}

TEST(KilledWrites, XFollowFromAHoverCard) {
  kill_every_way(test::x_hover_follow_kind);
}

}  // namespace
}  // namespace vemra::bench
