// The page session's paced actions and action scripts.
#include "async/cancellation.h"
#include "cdp/page/page_session.h"
#include "cdp/page/script_text.h"
#include "embedded/page_scripts.h"
#include "util/random.h"
#include "util/text.h"

namespace vemra {
namespace {

constexpr Duration PACED_SCRIPT_TIMEOUT = 10min;
// Only the wait for the answer is cut short: a busy page still gets the cancellation, ahead of any later command.
constexpr Duration CANCELLATION_WAIT = 500ms;

std::string action_call(std::string_view function, const Json::array_t& arguments) {
  return script_call(embedded::PAGE_SCRIPTS.at("action.js"), function, arguments);
}

std::string action_script(const std::string& key, const PauseRange& pauses, std::string_view script) {
  const std::string runner = action_call("runner", {key, pauses.shortest.count(), pauses.longest.count()});
  const std::string body = wrap_expression(script);
  // The script sits inside parentheses as an expression, so a trailing semicolon would break it:
  // "click();" must end as "click()". The line break keeps a closing line comment from swallowing
  // the parentheses.
  return fmt::format("{}(async (vemraAction) => ({}\n))", runner, trim_end(body, "; \t\r\n"));
}

}  // namespace

BrowserAction PageSession::begin_action() const {
  return BrowserAction::begin(line().top_frame_url());
}

void PageSession::perform_action(const std::function<void()>& input) const {
  BrowserAction action = begin_action();
  // Taken after the turn has come, so that it shows the page just before the input and not before
  // a long wait. If the input throws, the action's destructor still leaves a pause.
  snapshot_before();
  input();
  action.finish();
}

Json PageSession::evaluate_action(std::string_view script, std::optional<Duration> timeout) const {
  BrowserAction action = begin_action();
  const PageJavascriptSession tab = javascript_session();
  // A fresh key for each call, so that the cancellation reaches this script's runner and no other.
  const std::string key = "__vemraAction_" + random_hex(32);
  // The pauses are handed to the runner too, so a paced script gets ten minutes by default instead
  // of the usual 30 seconds. The caller's own timeout overrides both.
  const Duration usual_timeout = action.pauses().is_instant() ? CDP_COMMAND_TIMEOUT : PACED_SCRIPT_TIMEOUT;

  ScopeExit cancel_script([&] { tab.evaluate_best_effort(action_call("cancel", {key}), CANCELLATION_WAIT); });
  Json value = tab.evaluate_json(action_script(key, action.pauses(), script), timeout.value_or(usual_timeout));
  // Dismissed before the closing pause, so that a failure during it does not cancel a script that
  // has already answered.
  cancel_script.dismiss();
  action.finish();
  return value;
}

}  // namespace vemra
