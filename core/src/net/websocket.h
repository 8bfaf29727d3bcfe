#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "net/url.h"

namespace vemra {

// A client connection over ws or wss, for text messages of up to 256 MiB. One thread receives while any others send.
// Every wait can be cancelled. Errors never show more of the address than its origin.
class WebSocket {
 public:
  // Connects and shakes hands. Bound it with `with_timeout`.
  explicit WebSocket(const Url& url);
  ~WebSocket();

  // A cancelled send never leaves half a message on the wire, so the connection stays usable for other senders.
  void send(std::string_view text);
  // The next message. Empty once either side has closed the connection; a broken connection is an error.
  std::optional<std::string> receive();
  // Ends the connection without waiting, and wakes the threads in `send` and `receive`.
  void close();

 private:
  class Connection;
  std::unique_ptr<Connection> connection_;
};

}  // namespace vemra
