/*
 * Builds the tool that waits for a sign-in to X. The shared login wait drives two callbacks, one
 * that brings the tab to the home page and one that reads the page state. The tool captures its
 * own copy of the page handle.
 */
#include "config/hosts.h"
#include "embedded/x_tools.h"
#include "sites/common/login_wait.h"
#include "sites/common/results.h"
#include "sites/common/skills/browser_steps.h"
#include "sites/x/addresses.h"
#include "sites/x/tools/tools.h"

namespace vemra::x {

Tool wait_for_x_login_tool(const SharedPage& page) {
  return make_tool(embedded::X_TOOLS.at("wait_for_x_login.json"), [page](const Json& input, const ToolContext&) {
    return json_result(
        wait_for_site_login(*page, input,
                            {.label = "X",
                             .tool = "wait_for_x_login",
                             .go_to_site = [&] { ensure_site_page(*page, hosts::X, x_url("/home")); },
                             .is_signed_in =
                                 [&] {
                                   return reads_signed_in(run_site_browser_tool(*page, {SITE_ID, "pageState", {}}));
                                 }}));
  });
}

}  // namespace vemra::x
