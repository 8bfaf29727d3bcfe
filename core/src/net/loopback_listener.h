#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "net/url.h"
#include "util/descriptor.h"

namespace vemra {

struct LoopbackRequest {
  std::string method;
  Url url;
};

struct LoopbackReply {
  int status = 200;
  std::string content_type = "text/html; charset=utf-8";
  std::string body;
  // Whether this reply ends `serve`.
  bool is_last = false;
};

// A small HTTP server on a free port of 127.0.0.1, where a browser delivers the result of a sign-in.
class LoopbackListener {
 public:
  LoopbackListener();

  uint16_t port() const { return port_; }
  // Answers requests on the calling thread until a reply is the last. A connection that stays silent or sends nonsense
  // holds up no other. Bound it with `with_timeout`.
  void serve(const std::function<LoopbackReply(const LoopbackRequest&)>& answer);

 private:
  Descriptor socket_;
  uint16_t port_ = 0;
};

}  // namespace vemra
