#include "cdp/connection/managed_browser.h"

#include <unistd.h>

#include "async/sleep.h"
#include "cdp/connection/discovery.h"
#include "cdp/connection/raw_client.h"
#include "config/paths.h"
#include "platform/browser_locations.h"
#include "platform/other_process.h"
#include "platform/programs.h"
#include "util/environment.h"
#include "util/log.h"
#include "util/text.h"

namespace vemra {
namespace {

constexpr Duration START_LIMIT = 30s;
constexpr Duration EXIT_LIMIT = 8s;

Path find_executable() {
  for (const char* variable : {"VEMRA_CHROME_EXECUTABLE", "CHROME"}) {
    const auto name = env_value(variable);
    if (!name) continue;
    const Path path = expand_tilde_path(*name);
    const auto program = path.has_parent_path() ? path : find_on_path(*name);
    if (program && is_executable_file(*program)) return *program;
    throw Error("no chrome/chromium executable at {}, which {} names; correct or unset it", path, variable);
  }
  if (const auto program = find_installed_browser()) return *program;
  throw Error("no chrome/chromium executable found; install one or set VEMRA_CHROME_EXECUTABLE");
}

std::vector<std::string> launch_flags(const Path& user_data_dir) {
  std::vector<std::string> flags{"--remote-debugging-port=0", "--user-data-dir=" + user_data_dir.string(),
                                 "--no-first-run", "--no-default-browser-check"};
  // Chromium will not start as root inside its sandbox, which is off for root alone.
  if (::geteuid() == 0) flags.emplace_back("--no-sandbox");
  return flags;
}

// A browser that the user started on this profile is not ours to end. The flags count only together and in order,
// because a distribution's launcher may add some of them to every start.
void evict(pid_t holder, const Path& user_data_dir) {
  if (!contains(process_command_line(holder), join(launch_flags(user_data_dir), " ")))
    throw Error("another chrome instance (process {}) is using the profile {}; close it first", holder, user_data_dir);
  log_warning("ending a managed chrome that does not answer (process {})", holder);
  with_context("failed to end the previous managed chrome", [&] { end_process(holder, EXIT_LIMIT); });
}

std::optional<Url> reuse_or_evict_holder(const Path& user_data_dir) {
  if (!browser_profile_holder(user_data_dir)) return std::nullopt;
  if (auto address = active_port_address(user_data_dir); address && answers_requests(*address)) return address;
  // Looked up again, since a browser that was just exiting may be gone by now.
  if (const auto holder = browser_profile_holder(user_data_dir)) evict(*holder, user_data_dir);
  return std::nullopt;
}

Url await_debugging_port(const ChildProcess& process, const Path& user_data_dir) {
  const auto address = poll_until(START_LIMIT, 25ms, [&] {
    if (const auto status = process.exit_status()) throw Error("it ended with {}", status->to_string());
    return active_port_address(user_data_dir);
  });
  if (!address) throw Error("it opened no debugging port within {}s", to_seconds(START_LIMIT));
  return *address;
}

void ask_to_close(RawCdpClient* client, const Url& address) {
  std::optional<RawCdpClient> fresh;
  try {
    (client && client->is_open() ? *client : fresh.emplace(address)).execute_for_clean_up("Browser.close");
  } catch (const std::exception& failure) {
    // The socket often ends before the answer comes.
    log_debug("closing managed chrome: {}", failure.what());
  }
}

}  // namespace

BrowserEndpoint ManagedBrowser::reach(const Path& user_data_dir) {
  const Path folder = fs::absolute(user_data_dir);
  const auto reused = reuse_or_evict_holder(folder);
  return {.url = reused ? *reused : launch(folder),
          .source = "managed_profile:" + folder.string(),
          .user_data_dir = folder,
          .managed = true};
}

void ManagedBrowser::close(RawCdpClient* client) {
  if (is_running()) {
    const bool exited = try_within(EXIT_LIMIT, [&] {
      ask_to_close(client, *address_);
      process_->wait();
    });
    if (!exited) log_warning("managed chrome did not close in time and is killed");
  }
  process_.reset();
}

Url ManagedBrowser::launch(const Path& user_data_dir) {
  // Takes with it what is left of a browser that crashed.
  process_.reset();
  const Command command{.program = find_executable(), .arguments = launch_flags(user_data_dir)};
  return with_context("managed chrome failed to start", [&] {
    fs::remove(port_file_of(user_data_dir));
    auto process = std::make_unique<ChildProcess>(command);
    address_ = await_debugging_port(*process, user_data_dir);
    process_ = std::move(process);
    return *address_;
  });
}

}  // namespace vemra
