/*
 * Sends commands to one tab and unwraps the replies. Each command goes through `execute`, which
 * adds the session id, and the other methods pick what they need out of its reply. Scripts are
 * passed through `wrap_expression` on the way out and `evaluation_value` on the way back, so a
 * page's exception surfaces as an `Error`. The methods change nothing in the object, so they need
 * no order among themselves. The two free functions recognise errors that a navigation causes, and
 * the lookup of the top frame's address retries on one of them.
 */
#include "cdp/page/javascript_session.h"

#include "async/sleep.h"
#include "cdp/page/evaluation_reply.h"
#include "cdp/page/script_text.h"
#include "util/log.h"
#include "util/text.h"

namespace vemra {
namespace {

constexpr Duration COMMIT_LIMIT = 2s;
constexpr Duration COMMIT_POLL_INTERVAL = 20ms;

Json navigation_history(const PageJavascriptSession& tab) {
  const Instant deadline = deadline_after(COMMIT_LIMIT);
  while (true) {
    try {
      return tab.execute("Page.getNavigationHistory");
    } catch (const CdpCommandError& failure) {
      // Only the refusal given during a commit is retried, and only until the two seconds are up.
      // The deadline is looked at after a failure, so there is always at least one attempt.
      if (!is_navigation_in_progress(failure) || Clock::now() >= deadline) throw;
    }
    sleep_for(COMMIT_POLL_INTERVAL);
  }
}

int64_t create_isolated_world(const PageJavascriptSession& tab, Duration timeout) {
  const auto frame_id = tab.main_frame_id(timeout);
  if (!frame_id) throw Error("Page.getFrameTree missing main frame id");
  // The misspelling is the protocol's.
  const Json request = {{"frameId", *frame_id}, {"worldName", "vemra-browser-script"}, {"grantUniveralAccess", true}};
  const auto context_id = integer_at(tab.execute("Page.createIsolatedWorld", request, timeout), "executionContextId");
  if (!context_id) throw Error("Page.createIsolatedWorld missing executionContextId");
  return *context_id;
}

}  // namespace

Json PageJavascriptSession::execute(std::string_view method, const Json& params, Duration timeout) const {
  return client_->execute_for_session_with_timeout(method, params, session_id_, timeout);
}

Json PageJavascriptSession::evaluate_json(std::string_view script, Duration timeout,
                                          std::optional<int64_t> context_id) const {
  Json request;
  request["expression"] = wrap_expression(script);
  request["awaitPromise"] = true;
  // Without this the browser would answer an object with a handle instead of its value, and
  // `evaluation_value` would give null.
  request["returnByValue"] = true;
  if (context_id) request["contextId"] = *context_id;
  return evaluation_value(execute("Runtime.evaluate", request, timeout));
}

Json PageJavascriptSession::evaluate_json_in_isolated_world_with_timeout(std::string_view script,
                                                                         Duration timeout) const {
  // A busy page holds up the preparation just as it would the script.
  return evaluate_json(script, timeout, create_isolated_world(*this, std::max(timeout, CDP_COMMAND_TIMEOUT)));
}

void PageJavascriptSession::evaluate_best_effort(std::string_view script, Duration limit) const {
  try {
    // The limit surrounds the command instead of being its time-out, because a command that runs
    // into its own time-out costs the connection.
    with_timeout(limit, [&] { evaluate_json(script, NO_LIMIT); });
  } catch (const Error& failure) {
    log_debug("clean-up in the page failed: {}", failure.what());
  }
}

void PageJavascriptSession::terminate_javascript() const {
  execute("Runtime.terminateExecution");
}

std::string PageJavascriptSession::top_frame_url() const {
  const Json history = navigation_history(*this);
  const auto index = unsigned_at(history, "currentIndex");
  if (!index) throw Error("Page.getNavigationHistory missing currentIndex");
  const Json::array_t& entries = array_at(history, "entries");
  // The index comes from the reply and is checked before use: index 2 with two entries ends in the
  // error below, not in a read past the end.
  const auto url = *index < entries.size() ? string_at(entries[*index], "url") : std::nullopt;
  if (!url) throw Error("Page.getNavigationHistory missing current entry URL");
  return *url;
}

std::optional<std::string> PageJavascriptSession::main_frame_id(Duration timeout) const {
  return as_string(member(execute("Page.getFrameTree", Json::object(), timeout), "frameTree", "frame", "id"));
}

void PageJavascriptSession::navigate(std::string_view url, const std::optional<std::string>& referrer,
                                     Duration timeout) const {
  Json request = {{"url", url}};
  if (referrer) request["referrer"] = *referrer;
  // A navigation that fails, say on an unknown host, is still answered with a normal reply, and
  // only `errorText` tells.
  if (const auto reason = string_at(execute("Page.navigate", request, timeout), "errorText")) {
    throw Error("navigation to {} failed: {}", url, *reason);
  }
}

void PageJavascriptSession::stop_loading() const {
  execute("Page.stopLoading");
}

bool is_navigation_in_progress(const std::exception& failure) {
  const auto* refusal = find_cause<CdpCommandError>(failure);
  // The test goes by the browser's wording, but only for a command's error; the same words in
  // another kind of error do not count.
  return refusal && contains(refusal->what(), "Not attached to an active page");
}

bool is_evaluation_cut_short_by_navigation(const std::exception& failure) {
  const auto* refusal = find_cause<CdpCommandError>(failure);
  return refusal && contains(refusal->what(), "Inspected target navigated or closed");
}

}  // namespace vemra
