#include "sites/browser_script/run/bridge_operations.h"

#include <algorithm>

#include "async/sleep.h"
#include "sites/browser_script/run/bounded.h"
#include "sites/browser_script/run/site_authority.h"
#include "sites/browser_script/scriptable_sites.h"
#include "util/random.h"
#include "util/text.h"

namespace vemra::browser_script {
namespace {

constexpr uint64_t DEFAULT_WAIT_MS = 250;
constexpr uint64_t MAX_WAIT_MS = 30'000;
constexpr Duration TERMINATE_LIMIT = 1s;

std::string required_arg(const Json& args, std::string_view name) {
  if (auto text = non_blank_at(args, name)) return *text;
  throw Error("browser-script operation requires `{}`", name);
}

Json page_state(const PageSession& page) {
  return page.evaluate_json(site_tab_call("state"), NO_LIMIT);
}

void ensure_site_authority(const BrowserScriptRuntime& runtime, bool allow_blank) {
  const std::string url = text_at(page_state(*runtime.page), "url");
  if (!allow_blank || url != "about:blank") require_site_url(runtime.site, url);
}

Json require_ok(Json answer, const char* fallback_error) {
  if (!is_true_at(answer, "ok")) throw Error(string_at(answer, "error").value_or(fallback_error));
  return answer;
}

// Gives the record of the element that was clicked.
Json click_target(const PageSession& page, std::string_view purpose, const std::string& selector, const Json& marker) {
  Json target = require_ok(page.evaluate_json(site_tab_call("locate", {selector, marker}), NO_LIMIT),
                           "failed to locate browser-script target");
  for (const char* axis : {"x", "y"}) {
    if (!number_at(target, axis)) throw Error("{} target has no {} coordinate", purpose, axis);
  }
  page.click(*number_at(target, "x"), *number_at(target, "y"));
  return target;
}

Json evaluate(const BrowserScriptRuntime& runtime, const Json& args) {
  const std::string script = required_arg(args, "script");
  if (script.size() > MAX_SCRIPT_BYTES) throw Error("nested page script is too large");
  const std::string expression = bounded_page_expression(script, args.value("input", Json::object()));
  const PageJavascriptSession tab = runtime.page->javascript_session();
  try {
    return decode_bounded_result(tab.evaluate_json_in_isolated_world_with_timeout(expression, NO_LIMIT));
  } catch (const Cancelled&) {
    // A script that is merely abandoned would go on freezing the tab.
    clean_up([&] { tab.terminate_javascript(); }, TERMINATE_LIMIT);
    throw;
  }
}

Json page_info(const BrowserScriptRuntime& runtime, const Json&) {
  return page_state(*runtime.page);
}

Json navigate(const BrowserScriptRuntime& runtime, const Json& args) {
  const std::string url = required_arg(args, "url");
  if (!site_url_allowed(runtime.site, url)) {
    throw Error("browser-script navigation must stay on the configured {} site", runtime.site);
  }
  runtime.page->navigate(url);
  return page_state(*runtime.page);
}

Json click(const BrowserScriptRuntime& runtime, const Json& args) {
  return click_target(*runtime.page, "click", required_arg(args, "selector"), nullptr);
}

Json type(const BrowserScriptRuntime& runtime, const Json& args) {
  const PageSession& page = *runtime.page;
  const std::string selector = required_arg(args, "selector");
  const std::string& text = text_at(args, "text");
  const Json marker = random_hex(32);
  click_target(page, "type", selector, marker);
  require_ok(page.evaluate_action(site_tab_call("clear", Json::array_t(1, marker)), NO_LIMIT),
             "failed to clear browser-script target");
  page.type_chars(text);
  return {{"ok", true}, {"selector", selector}, {"text_length", count_chars(text)}};
}

Json press(const BrowserScriptRuntime& runtime, const Json& args) {
  const std::string key = required_arg(args, "key");
  runtime.page->press_key(key);
  return {{"ok", true}, {"key", key}};
}

Json scroll(const BrowserScriptRuntime& runtime, const Json& args) {
  runtime.page->scroll(integer_at(args, "delta_y").value_or(0));
  return page_state(*runtime.page);
}

Json wait(const BrowserScriptRuntime&, const Json& args) {
  const uint64_t millis = std::min(unsigned_at(args, "milliseconds").value_or(DEFAULT_WAIT_MS), MAX_WAIT_MS);
  sleep_for(std::chrono::milliseconds(millis));
  return {{"ok", true}, {"waited_ms", millis}};
}

struct Operation {
  std::string_view name;
  Json (*perform)(const BrowserScriptRuntime&, const Json& args);
  bool may_start_blank = false;
  bool may_end_blank = false;
};

constexpr Operation OPERATIONS[] = {
    {.name = "evaluate", .perform = evaluate},
    {.name = "page_info", .perform = page_info, .may_start_blank = true, .may_end_blank = true},
    {.name = "navigate", .perform = navigate, .may_start_blank = true},
    {.name = "click", .perform = click},
    {.name = "type", .perform = type},
    {.name = "press", .perform = press},
    {.name = "scroll", .perform = scroll},
    {.name = "wait", .perform = wait},
};

}  // namespace

Json handle_bridge_request(const BrowserScriptRuntime& runtime, const Json& request) {
  const auto name = string_at(request, "op");
  if (!name) throw Error("browser-script bridge request has no operation");
  const auto* operation = std::ranges::find(OPERATIONS, *name, &Operation::name);
  if (operation == std::end(OPERATIONS)) throw Error("unsupported browser-script operation: {}", *name);

  ensure_site_authority(runtime, operation->may_start_blank);
  Json value = operation->perform(runtime, member(request, "args"));
  ensure_site_authority(runtime, operation->may_end_blank);
  return value;
}

}  // namespace vemra::browser_script
