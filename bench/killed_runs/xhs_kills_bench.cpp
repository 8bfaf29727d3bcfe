// The Xiaohongshu comment writes, killed every way.
#include "bench/killed_runs/kill_every_way.h"
#include "support/xhs/xhs_site.h"

namespace vemra::bench {
namespace {

TEST(KilledWrites, XhsComment) {
  kill_every_way(test::xhs_comment_kind);
}

}  // namespace
}  // namespace vemra::bench
