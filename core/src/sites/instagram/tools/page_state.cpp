#include "config/hosts.h"
#include "sites/common/skills/browser_steps.h"
#include "sites/instagram/addresses.h"
#include "sites/instagram/tools/tools.h"

namespace vemra::instagram {

// The settling reading is not kept: the answer is the one that is archived.
Json page_state_tool(const InstagramCall& call) {
  const double wait = wait_seconds_of(call.input);
  ensure_site_page(*call.page, hosts::INSTAGRAM, instagram_url());
  wait_for(*call.page, "pageState", nullptr, wait);
  return invoke(call, "pageState");
}

}  // namespace vemra::instagram
