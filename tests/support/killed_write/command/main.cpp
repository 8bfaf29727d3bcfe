// Usage: site_command ORDER_AS_JSON
// Runs one command of a site on a tab of its own, as a process that can be killed, and prints its answer on one line.
// The order names the browser, the site, the command and its arguments; with "open" the tab first loads that address
// and waits until the script "ready" holds, and with "desktop" it has a desktop's window.
#include <fmt/format.h>

#include <algorithm>
#include <thread>

#include "cdp/connection/cdp.h"
#include "cdp/connection/page_session_manager.h"
#include "cdp/page/page_session.h"
#include "sites/registry.h"
#include "util/error.h"
#include "util/json.h"

namespace vemra {
namespace {

void open_first(const PageSession& page, const Json& order) {
  if (is_true_at(order, "desktop")) {
    page.execute("Emulation.setDeviceMetricsOverride",
                 {{"width", 1280}, {"height", 900}, {"deviceScaleFactor", 1}, {"mobile", false}});
  }
  const std::string url = string_at(order, "open").value_or("");
  if (url.empty()) return;
  page.navigate(url);
  const std::string ready = string_at(order, "ready").value_or("true");
  for (int look = 0; page.evaluate_json(ready) != true; ++look) {
    if (look == 300) throw Error("{} never became ready", url);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

Json run(const Json& order) {
  setenv("VEMRA_CDP_WS", text_at(order, "browser").c_str(), 1);
  const auto cdp = std::make_shared<Cdp>();
  cdp->connect({});
  const SharedPage page = PageSessionManager(cdp).create_background_page("about:blank");
  open_first(*page, order);
  const auto site = find_native_site_adapter(text_at(order, "site"));
  if (!site) throw Error("no site {}", text_at(order, "site"));
  const auto command = std::ranges::find(site->commands, text_at(order, "command"), &SiteCommand::name);
  if (command == site->commands.end()) throw Error("no command {}", text_at(order, "command"));
  return command->handler(page, order.at("arguments"), {})["data"];
}

}  // namespace
}  // namespace vemra

int main(int count, char** arguments) {
  using namespace vemra;
  if (count != 2) {
    fmt::print(stderr, "usage: site_command ORDER_AS_JSON\n");
    return 2;
  }
  Json answer;
  try {
    answer = run(parse_json(arguments[1]));
  } catch (const std::exception& failure) {
    answer = {{"error", failure.what()}};
  }
  fmt::print("{}\n", to_json_text(answer));
  return answer.contains("error") ? 1 : 0;
}
