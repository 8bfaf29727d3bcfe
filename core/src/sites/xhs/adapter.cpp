/*
 * Assembles the site's registry row; the main and the alternative tool set get the same
 * browser-script wrapper and the same instructions.
 */
#include "sites/xhs/adapter.h"

#include "config/hosts.h"
#include "sites/browser_script/tool_set.h"
#include "sites/common/skills/context.h"
#include "sites/xhs/commands/table.h"
#include "sites/xhs/entities/addresses.h"
#include "sites/xhs/page/diagnostics.h"
#include "sites/xhs/tools/tool_sets.h"

namespace vemra::xhs {
namespace {

std::string xhs_agent_instructions(std::string_view base) {
  return site_agent_instructions(SITE_ID, base);
}

browser_script::Blocker script_blocker(const PageSession& page) {
  const XhsPageRuntime runtime(page);
  // Login is tested first, so an unconfirmed one is reported without running the diagnosis, whose
  // `reason` is the answer otherwise.
  if (!runtime.is_logged_in()) return "login_state_unconfirmed";
  return string_at(diagnosed(runtime, {{"ok", false}}), "reason");
}

// The builder is a template argument, so each set yields a plain function of the page and backend,
// with no captured state.
template <auto build_tools>
Tools repairable(const SharedPage& page, const SharedBackend& backend) {
  return browser_script::with_browser_script(SITE_ID, page, script_blocker, build_tools(page, backend));
}

}  // namespace

NativeSiteAdapter native_adapter() {
  return {.id = SITE_ID,
          .label = fmt::format("Xiaohongshu ({})", hosts::XHS),
          .start_url = xhs_home_url(),
          .tools = repairable<xhs_tools_with_llm_provider>,
          .instructions = xhs_agent_instructions,
          .commands = xhs_commands(),
          .alt_tools = repairable<xhs_macro_tools_with_llm_provider>,
          .alt_instructions = xhs_agent_instructions};
}

}  // namespace vemra::xhs
