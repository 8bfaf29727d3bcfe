// Loopback ports on which nothing useful happens.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "util/descriptor.h"

namespace vemra::test {

class DeadPort {
 public:
  uint16_t port() const { return port_; }
  // "SCHEME://127.0.0.1:PORT"
  std::string url(std::string_view scheme = "http") const;

 protected:
  explicit DeadPort(bool accepts);
  int descriptor() const { return socket_.get(); }

 private:
  Descriptor socket_;
  uint16_t port_ = 0;
};

// Accepts connections and never answers.
struct SilentPort : DeadPort {
  SilentPort() : DeadPort(true) {}
};

// Refuses connections. No other test can take the port meanwhile.
struct ClosedPort : DeadPort {
  ClosedPort() : DeadPort(false) {}
};

// A closed port on which a program that is told its number may start to listen.
struct ReservedPort : ClosedPort {
  ReservedPort();
};

}  // namespace vemra::test
