#pragma once

#include <string>
#include <string_view>

#include "net/upload.h"

namespace vemra {

// One request on the wire. Following a redirect takes another.
struct HttpHop {
  std::string method;
  Url url;
  HttpHeaders headers;
  std::string_view body;
  Duration connect_timeout;
  // Sent in place of `body`.
  std::optional<FileBody> file;
};

// Both of the receiver's functions must be set. A failure names `shown_url`.
void send_hop(const HttpHop& hop, const BodyReceiver& receiver, std::string_view shown_url);

}  // namespace vemra
