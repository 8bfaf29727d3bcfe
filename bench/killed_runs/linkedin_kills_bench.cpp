// The LinkedIn comment writes, killed every way.
#include "bench/killed_runs/kill_every_way.h"
#include "support/linkedin/linkedin_site.h"

namespace vemra::bench {
namespace {

TEST(KilledWrites, LinkedInComment) {
  kill_every_way(test::linkedin_comment_kind);
}

}  // namespace
}  // namespace vemra::bench
