/*
 * Wraps the browser's commands about targets as functions on a client. Closing and checking for a
 * tab go through execute_for_clean_up, so they still work after a command timeout, and a refusal
 * because the target is missing counts as closed. Closing until gone combines destruction events
 * with a direct question to the browser, while the check for a responsive tab uses a short-lived
 * session of its own.
 */
#include "cdp/connection/targets.h"

#include "util/log.h"
#include "util/text.h"

namespace vemra {
namespace {

// A tab is destroyed within milliseconds of its close, or a few hundred on a busy machine. Another close does no harm.
constexpr Duration DESTRUCTION_WAIT = 500ms;

std::string execute_for_id(RawCdpClient& client, std::string_view method, const Json& params, std::string_view key) {
  // Callers get an id or an exception, so they need not check for a missing one.
  if (auto id = string_at(client.execute(method, params), key)) return std::move(*id);
  throw Error("{} missing {}", method, key);
}

bool target_exists(RawCdpClient& client, const std::string& target_id) {
  try {
    client.execute_for_clean_up("Target.getTargetInfo", {{"targetId", target_id}});
    return true;
  } catch (const CdpCommandError& refusal) {
    // Only this refusal proves that the tab is gone. Any other failure leaves the question open
    // and is passed on.
    if (is_missing_target(refusal)) return false;
    throw;
  }
}

// False when the events end first, as they do with the transport.
bool reports_destruction(Channel<CdpEvent>& events, const std::string& target_id) {
  while (const auto event = events.receive()) {
    if (event->method == "Target.targetDestroyed" && text_at(event->params, "targetId") == target_id) return true;
  }
  return false;
}

}  // namespace

std::optional<TargetInfo> read_page_target(const Json& target_info) {
  if (text_at(target_info, "type") != "page") return std::nullopt;
  return TargetInfo{.target_id = text_at(target_info, "targetId"),
                    .type = text_at(target_info, "type"),
                    .title = text_at(target_info, "title"),
                    .url = text_at(target_info, "url")};
}

PageList list_page_targets(RawCdpClient& client) {
  const Json reply = client.execute("Target.getTargets");
  PageList pages;
  for (const Json& info : array_at(reply, "targetInfos")) {
    if (auto page = read_page_target(info)) pages.push_back(std::move(*page));
  }
  return pages;
}

std::string create_target(RawCdpClient& client, const std::string& url, bool background) {
  return execute_for_id(client, "Target.createTarget", {{"url", url}, {"background", background}}, "targetId");
}

std::string attach_to_target(RawCdpClient& client, const std::string& target_id) {
  return execute_for_id(client, "Target.attachToTarget", {{"targetId", target_id}, {"flatten", true}}, "sessionId");
}

void close_target(RawCdpClient& client, const std::string& target_id) {
  try {
    client.execute_for_clean_up("Target.closeTarget", {{"targetId", target_id}});
  } catch (const CdpCommandError& refusal) {
    if (!is_missing_target(refusal)) throw;
  }
}

// The browser answers a close and still keeps the tab when a navigation of the tab commits just after, so a tab that
// outlasts its close is closed again.
void close_target_until_gone(RawCdpClient& client, const std::string& target_id) {
  // Subscribed before the first close, since the tab may be destroyed before that command even
  // returns.
  const Subscription<CdpEvent> events = client.subscribe_target_events();
  while (true) {
    close_target(client, target_id);
    // True means the destruction was seen, false that the events ended, and empty that the wait
    // ran out.
    const std::optional<bool> destroyed =
        try_within(DESTRUCTION_WAIT, [&] { return reports_destruction(*events, target_id); });
    // The browser is asked as well, so a destruction that was not reported in time still ends the
    // loop.
    if (destroyed == true || !target_exists(client, target_id)) return;
    // With the events ended, each further wait would return at once and the loop would send closes
    // without a pause.
    if (destroyed == false) throw Error("the browser stopped reporting its tabs before tab {} closed", target_id);
    log_info("the browser kept tab {} after its close; closing it again", target_id);
  }
}

bool target_answers(RawCdpClient& client, const std::string& target_id, Duration limit) {
  try {
    const std::string session_id = attach_to_target(client, target_id);
    // The limit sits outside the command, so running out of time only abandons this one reply.
    // Given to the command itself, it would mark the transport as timed out for everyone.
    const bool answered = try_within(limit, [&] {
      client.execute_for_session_with_timeout("Runtime.evaluate", {{"expression", "0"}}, session_id, NO_LIMIT);
    });
    // The session was opened for this check alone, so it is given up whether or not the tab
    // answered.
    client.execute("Target.detachFromTarget", {{"sessionId", session_id}});
    return answered;
  } catch (const Error&) {
    // On a closed transport the failure says nothing about the tab, so it is passed on. Otherwise
    // it counts as no answer.
    if (client.is_closed()) throw;
    return false;
  }
}

bool is_missing_target(const std::exception& failure) {
  // Looks through wrapped errors too. The refusal is recognised by its wording, so a different
  // text from the browser would count as another failure.
  const auto* refusal = find_cause<CdpCommandError>(failure);
  return refusal && contains(refusal->what(), "No target with given id");
}

}  // namespace vemra
