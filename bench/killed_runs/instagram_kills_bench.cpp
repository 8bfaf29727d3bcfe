// The Instagram comment writes, killed every way.
#include "bench/killed_runs/kill_every_way.h"
#include "support/instagram/instagram_site.h"

namespace vemra::bench {
namespace {

TEST(KilledWrites, InstagramComment) {
  kill_every_way(test::instagram_comment_kind);
}

}  // namespace
}  // namespace vemra::bench
