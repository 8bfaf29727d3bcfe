#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "async/broadcast.h"
#include "async/task.h"
#include "cdp/connection/pending_replies.h"
#include "net/websocket.h"
#include "util/json.h"

namespace vemra {

inline constexpr Duration CDP_COMMAND_TIMEOUT = 30s;

// The browser's own refusal. It reads "CDP command failed (METHOD): MESSAGE (CODE)".
class CdpCommandError : public Error {
 public:
  CdpCommandError(std::string_view method, const Json& error);
};

// The answer to a request for a document, in any frame of a tab on which "Network.enable" was sent.
struct DocumentResponse {
  std::optional<std::string> session_id;
  // {"frame_id", "status", "retry_after"}
  Json record;
};

struct CdpEvent {
  std::string method;
  Json params;
};

// Commands and events on one browser WebSocket, for any number of threads. Share it through a std::shared_ptr.
class RawCdpClient {
 public:
  // Connects and shakes hands. Bound it with `with_timeout`.
  explicit RawCdpClient(const Url& endpoint);
  ~RawCdpClient();

  // These give the `result` of the reply. Without a session id a command goes to the browser itself.
  Json execute(std::string_view method, const Json& params = Json::object());
  Json execute_for_session(std::string_view method, const Json& params, const std::optional<std::string>& session_id);
  // When `timeout` passes, this throws `TimedOut` and the transport is unhealthy: every later command of every holder
  // fails at once. A command that is abandoned earlier, by cancellation or an outer deadline, or whose tab closes,
  // leaves it healthy. So for what may rightly take long, pass `NO_LIMIT` and bound the call from outside.
  Json execute_for_session_with_timeout(std::string_view method, const Json& params,
                                        const std::optional<std::string>& session_id, Duration timeout);
  // For closing tabs and the browser: it is tried on an unhealthy transport too, and has no limit of its own.
  Json execute_for_clean_up(std::string_view method, const Json& params = Json::object());

  // Whether the socket has ended or the transport is unhealthy. Neither is ever undone.
  bool is_closed() const { return !is_open() || replies_.timed_out_method(); }
  bool is_open() const { return replies_.is_open(); }
  // Whether the session has ended, as it does when its tab closes.
  bool is_detached(const std::string& session_id) const { return replies_.is_detached(session_id); }
  // Why `is_closed` holds.
  std::string close_reason() const;
  // Ends the socket, and with it the commands in flight.
  void close();

  // Of all tabs of this connection.
  Subscription<DocumentResponse> subscribe_document_responses() { return document_responses_.subscribe(); }
  // The browser's "Target.…" events. The subscription ends once `is_closed` holds.
  Subscription<CdpEvent> subscribe_target_events() { return target_events_.subscribe(); }

 private:
  Json exchange(std::string_view method, const Json& params, const std::optional<std::string>& session_id);
  void read_until_closed();
  void dispatch(std::string text);
  void dispatch_event(Json event);

  WebSocket socket_;
  PendingReplies replies_;
  Broadcast<DocumentResponse> document_responses_;
  Broadcast<CdpEvent> target_events_;
  Task<> reader_;
};

}  // namespace vemra
