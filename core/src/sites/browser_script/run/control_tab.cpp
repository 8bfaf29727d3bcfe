#include "sites/browser_script/run/control_tab.h"

#include <algorithm>

#include "cdp/page/script_text.h"
#include "embedded/browser_script_files.h"
#include "sites/browser_script/run/bounded.h"
#include "sites/browser_script/run/bridge_operations.h"
#include "sites/browser_script/run/site_authority.h"
#include "util/text.h"

namespace vemra::browser_script {
namespace {

constexpr Duration POLL_PERIOD = 40ms;
constexpr Duration TERMINATE_LIMIT = 1s;
constexpr size_t MAX_REQUEST_BYTES = 1024 * 1024;

// Only the run's deadline bounds it: a command that times out costs every task the connection.
Json ask_bridge(const PageSession& control, std::string_view failure_context, std::string_view script) {
  return with_context(failure_context, [&] { return control.evaluate_json_raw(script, NO_LIMIT); });
}

// An operation that fails rejects the program's promise, and the run goes on.
std::pair<bool, Json> outcome_of(const BrowserScriptRuntime& runtime, const Json& request) {
  try {
    return {true, handle_bridge_request(runtime, request)};
  } catch (const std::exception& failure) {
    return {false, failure.what()};
  }
}

void serve_next_request(const BrowserScriptRuntime& runtime, const PageSession& control) {
  const Json request = ask_bridge(control, "failed to poll browser-script bridge", "window.__vemraBridge.take()");
  if (request.is_null()) return;
  if (const size_t size = to_json_text(request).size(); size > MAX_REQUEST_BYTES) {
    throw Error("browser-script bridge request is too large: {} bytes", size);
  }
  const auto id = unsigned_at(request, "id");
  if (!id) throw Error("browser-script bridge request has no id");
  const auto [ok, value] = outcome_of(runtime, request);
  ask_bridge(control, "failed to settle browser-script bridge request",
             fmt::format("window.__vemraBridge.settle({}, {}, {})", *id, ok, to_json_text(value)));
}

Json execute_in_runner(const BrowserScriptRuntime& runtime, const PageSession& control, const std::string& expression) {
  ask_bridge(control, "failed to initialize browser-script bridge",
             script_call(embedded::BROWSER_SCRIPT_FILES.at("run/scripts/bridge.js"), "install", {}));
  Task program([&] { return control.evaluate_json_raw(expression, NO_LIMIT); });
  for (Instant tick = Clock::now(); !program.is_finished();) {
    serve_next_request(runtime, control);
    tick = std::max(tick + POLL_PERIOD, Clock::now());
    if (const auto value = try_within(tick - Clock::now(), [&] { return program.get(); })) {
      return decode_bounded_result(*value);
    }
  }
  return decode_bounded_result(program.get());
}

// Leaving the site is the graver fault, so it replaces whatever the program gave.
template <typename Work>
Json under_guard(SiteAuthorityGuard& guard, Work work) {
  Json result;
  try {
    result = work();
  } catch (const std::exception&) {
    guard.finish();
    throw;
  }
  guard.finish();
  return result;
}

}  // namespace

uint64_t clamp_timeout_ms(uint64_t timeout_ms) {
  return std::clamp<uint64_t>(timeout_ms, 100, 120'000);
}

Json execute_program(const BrowserScriptRuntime& runtime, std::string_view script, const Json& input,
                     uint64_t timeout_ms) {
  if (is_blank(script)) throw Error("browser_script requires non-empty JavaScript");
  if (script.size() > MAX_SCRIPT_BYTES) {
    throw Error("browser script is too large: {} bytes (maximum {})", script.size(), MAX_SCRIPT_BYTES);
  }
  const std::chrono::milliseconds limit(clamp_timeout_ms(timeout_ms));
  SiteAuthorityGuard guard(runtime.site, runtime.page->javascript_session());
  const SharedPage control = with_context("failed to create browser-script control tab",
                                          [&] { return runtime.page->create_background_sibling("about:blank"); });
  ScopeExit stop_program([&] { control->terminate_execution(); }, TERMINATE_LIMIT);

  Json result = under_guard(guard, [&] {
    return with_timeout(limit, fmt::format("browser script timed out after {}ms", limit.count()), [&] {
      return execute_in_runner(runtime, *control, bounded_program_expression(script, input));
    });
  });
  stop_program.dismiss();
  with_context("browser script completed but its control tab could not be closed", [&] { control->close(); });
  return result;
}

}  // namespace vemra::browser_script
