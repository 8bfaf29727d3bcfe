/*
 * Sends CDP commands over one WebSocket and sorts what comes back. The calling thread registers a
 * reply slot, sends the text, waits and parses its own reply, while the reader task receives
 * messages, delivers replies by id and publishes events. A command that passes its timeout marks
 * the transport unhealthy but leaves the socket open; later commands are then refused unless they
 * come through execute_for_clean_up. Closing ends the waiting commands, the socket and both
 * broadcasts.
 */
#include "cdp/connection/raw_client.h"

#include "util/log.h"
#include "util/text.h"

namespace vemra {
namespace {

// Written by hand, so that large parameters are not first copied into another JSON value.
std::string command_text(uint64_t id, std::string_view method, const Json& params,
                         const std::optional<std::string>& session_id) {
  // Id 7, method "Page.enable", null params and session "A" give
  // {"id":7,"method":"Page.enable","params":{},"sessionId":"A"}. Without a session the key is left
  // out altogether.
  const std::string session = session_id ? R"(,"sessionId":)" + to_json_text(Json(*session_id)) : "";
  return fmt::format(R"({{"id":{},"method":{},"params":{}{}}})", id, to_json_text(Json(method)),
                     params.is_null() ? "{}" : to_json_text(params), session);
}

// The browser begins each reply with its id. Reading no further leaves the parsing to the thread that waits for it,
// so a huge or unreadable reply costs only its own caller.
std::optional<uint64_t> leading_reply_id(std::string_view text) {
  // For {"id":12,"result":{}} the rest begins at 12, and the text before the comma is the id. A
  // message that starts with another key gives none.
  const auto rest = strip_prefix(text, R"({"id":)");
  return rest ? parse_number<uint64_t>(rest->substr(0, rest->find(','))) : std::nullopt;
}

Json result_of(std::string_view method, std::string_view reply_text) {
  Json reply = with_context("unreadable CDP reply", [&] { return parse_json(reply_text); });
  if (const Json& error = member(reply, "error"); !error.is_null()) throw CdpCommandError(method, error);
  Json& result = reply["result"];
  // A reply with no result, or a null one, still gives callers an object.
  return result.is_null() ? Json::object() : std::move(result);
}

Json document_record(const Json& params) {
  Json retry_after;
  for (const auto& header : member(params, "response", "headers").items()) {
    // Header names are matched in any case and the first match with a value wins. Without one, the
    // record carries null.
    if (retry_after.is_null() && equals_ignoring_ascii_case(header.key(), "retry-after")) retry_after = header.value();
  }
  return {{"frame_id", member(params, "frameId")},
          {"status", member(params, "response", "status")},
          {"retry_after", std::move(retry_after)}};
}

}  // namespace

CdpCommandError::CdpCommandError(std::string_view method, const Json& error)
    : Error("CDP command failed ({}): {} ({})", method, text_at(error, "message"),
            integer_at(error, "code").value_or(0)) {}

// The reader is declared last, so the socket, the replies and the broadcasts exist before its loop
// can touch them, and they are destroyed after it.
RawCdpClient::RawCdpClient(const Url& endpoint) : socket_(endpoint), reader_([this] { read_until_closed(); }) {}

RawCdpClient::~RawCdpClient() {
  close();
}

Json RawCdpClient::execute(std::string_view method, const Json& params) {
  return execute_for_session(method, params, std::nullopt);
}

Json RawCdpClient::execute_for_session(std::string_view method, const Json& params,
                                       const std::optional<std::string>& session_id) {
  return execute_for_session_with_timeout(method, params, session_id, CDP_COMMAND_TIMEOUT);
}

Json RawCdpClient::execute_for_session_with_timeout(std::string_view method, const Json& params,
                                                    const std::optional<std::string>& session_id, Duration timeout) {
  // The message names the command refused here; close_reason names the one that timed out.
  if (replies_.timed_out_method()) throw Error("CDP transport is unhealthy after a command timeout: {}", method);
  if (auto result = try_within(timeout, [&] { return exchange(method, params, session_id); }))
    return std::move(*result);
  // The socket stays open: most likely one tab is frozen, and the tabs and the browser are still to be closed.
  replies_.mark_timed_out(method);
  // The timeout is marked first, so a subscriber whose events end here already finds is_closed
  // true and a reason to report.
  target_events_.close();
  throw TimedOut("CDP command timed out: {}", method);
}

Json RawCdpClient::execute_for_clean_up(std::string_view method, const Json& params) {
  return exchange(method, params, std::nullopt);
}

std::string RawCdpClient::close_reason() const {
  const auto method = replies_.timed_out_method();
  return method ? fmt::format("CDP transport is unhealthy: {} was not answered", *method) : "CDP connection lost";
}

void RawCdpClient::close() {
  // The reader, a failed send and the destructor all come through here, so this can run more than
  // once and on different threads. The replies go first: by the time the events end, is_open is
  // false and new commands are refused.
  replies_.close();
  socket_.close();
  document_responses_.close();
  target_events_.close();
}

Json RawCdpClient::exchange(std::string_view method, const Json& params, const std::optional<std::string>& session_id) {
  throw_if_cancelled();
  // Registered before the send, because the reader may receive the reply before send returns.
  // However this method is left, the slot's destructor withdraws the id.
  PendingReplies::Slot slot(replies_, session_id);
  try {
    socket_.send(command_text(slot.id(), method, params, session_id));
  } catch (const std::exception&) {
    // So that whoever sees this failure also finds the transport closed.
    close();
    throw Error::wrap("CDP session is closed");
  }
  const auto reply = slot.wait();
  if (!reply) throw Error("CDP session closed while waiting for: {}", method);
  return result_of(method, *reply);
}

void RawCdpClient::read_until_closed() {
  try {
    while (auto text = socket_.receive()) dispatch(std::move(*text));
  } catch (const std::exception& failure) {
    log_debug("browser websocket ended: {}", failure.what());
  }
  // A broken socket and an orderly end both arrive here, so commands in flight are released either
  // way.
  close();
}

void RawCdpClient::dispatch(std::string text) {
  if (const auto id = leading_reply_id(text)) return replies_.deliver(*id, std::move(text));
  auto message = try_parse_json(text);
  if (!message || !message->is_object()) return log_debug("ignoring an unreadable CDP message");
  // A reply whose id is not its first key costs a parse on this thread, and the waiting thread
  // parses the text again.
  if (const auto id = unsigned_at(*message, "id")) return replies_.deliver(*id, std::move(text));
  dispatch_event(std::move(*message));
}

void RawCdpClient::dispatch_event(Json event) {
  Json params = std::move(event["params"]);
  const std::string& method = text_at(event, "method");
  // Noted before the event is published, so a subscriber who reads it already finds is_detached
  // true.
  if (method == "Target.detachedFromTarget") replies_.mark_detached(text_at(params, "sessionId"));
  if (method.starts_with("Target.")) {
    target_events_.publish({method, std::move(params)});
  } else if (method == "Network.responseReceived" && text_at(params, "type") == "Document") {
    document_responses_.publish({string_at(event, "sessionId"), document_record(params)});
  }
}

}  // namespace vemra
