/*
 * Forks processes that poll for a numbered order file and then run the test's action on a new tab
 * of the browser it names. Files carry the orders, since a forked child sees no later change to
 * the test's memory.
 */
#include "support/tab/ordered_processes.h"

#include <thread>

#include "cdp/connection/cdp.h"
#include "cdp/connection/page_session_manager.h"
#include "support/temporary_home.h"
#include "util/error.h"
#include "util/files.h"

namespace vemra::test {
namespace {

Path order_file(size_t process) {
  return home() / "orders" / fmt::format("{}.json", process);
}

void act_when_ordered(size_t process, const OrderedProcesses::Act& act) {
  while (!fs::exists(order_file(process))) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const Json order = parse_json(read_file(order_file(process)));
  // Must precede the connection, as connect() is passed no address.
  set_env("VEMRA_CDP_WS", text_at(order, "browser"));
  const auto cdp = std::make_shared<Cdp>();
  cdp->connect({});
  act(order, PageSessionManager(cdp).create_background_page("about:blank"));
}

}  // namespace

OrderedProcesses::OrderedProcesses(size_t count, Act act) {
  fs::create_directories(home() / "orders");
  for (size_t process = 0; process < count; ++process) {
    processes_.emplace_back([process, act] { act_when_ordered(process, act); });
  }
}

ForkedProcess& OrderedProcesses::order(std::string_view browser, Json order) {
  // Checked first, so that a surplus order leaves no file behind.
  if (next_ == processes_.size()) throw Error("all {} processes have had their orders", processes_.size());
  order["browser"] = browser;
  // Renamed into place, so that the process never reads half of it.
  const Path written = home() / "orders" / "next.tmp";
  write_file(written, to_json_text(order));
  fs::rename(written, order_file(next_));
  // The count advances only after the rename, so a failed write leaves the same process next in
  // line.
  return *std::next(processes_.begin(), static_cast<long>(next_++));
}

}  // namespace vemra::test
