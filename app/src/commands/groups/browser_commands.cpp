#include "cdp/connection/connect_options.h"
#include "cdp/connection/remote_debugging.h"
#include "commands/groups/groups.h"

namespace vemra {
namespace {

std::string_view configured_mode() {
  try {
    return to_string(ChromeConnectOptions::from_config().profile);
  } catch (const std::exception&) {
    return "unknown";
  }
}

}  // namespace

void add_browser_commands(Application& app) {
  VemraRuntime& runtime = app.runtime;
  app.commands.add("cdp_status", Lane::Immediate, [&runtime] { return status_to_json(runtime.browser_status()); });
  app.commands.add("cdp_connect", Lane::Immediate, [&app] {
    app.telemetry.capture("vemra_browser_connect", {{"outcome", "requested"}, {"browser_profile", configured_mode()}});
    app.runtime.connect_browser_once();
  });
  // The disconnect closes the site tabs itself, once the connection has stopped reporting them: a running task's tab
  // that closed before would read to its run as closed by the user.
  app.commands.add("cdp_disconnect", Lane::Immediate, [&runtime] { runtime.disconnect_browser(); });
  // The connection keeps its status current by itself, so there is nothing to refresh.
  app.commands.add("cdp_refresh", Lane::Immediate, [] {});
  app.commands.add("cdp_remote_debugging_status", Lane::Immediate, [] { return to_string(probe_remote_debugging()); });
}

}  // namespace vemra
