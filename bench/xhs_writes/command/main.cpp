// Usage: xhs_command TARGET_ID COMMAND ARGUMENTS_AS_JSON
// Runs one of the site's commands on an open tab, as a process that can be killed, and prints its outcome on one line.
#include <algorithm>

#include "cdp/connection/cdp.h"
#include "cdp/connection/page_session_manager.h"
#include "sites/xhs/commands/table.h"

int main(int, char** arguments) {
  using namespace vemra;
  Json outcome;
  try {
    const auto cdp = std::make_shared<Cdp>();
    cdp->connect({});
    const SharedPage page = PageSessionManager(cdp).attach_page(arguments[1]);
    const auto command = std::ranges::find(xhs::xhs_commands(), std::string_view(arguments[2]), &SiteCommand::name);
    outcome = command->handler(page, parse_json(arguments[3]), {})["data"];
  } catch (const std::exception& failure) {
    outcome = {{"error", failure.what()}};
  }
  fmt::print("{}\n", to_json_text(outcome));
}
