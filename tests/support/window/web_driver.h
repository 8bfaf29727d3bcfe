#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/child_process.h"
#include "support/dead_ports.h"
#include "util/json.h"

namespace vemra::test {

// WebKitWebDriver, for one session with a program that was started with `--automation`.
class WebDriver {
 public:
  WebDriver();

  // Where the program must listen: the value of WEBKIT_INSPECTOR_SERVER.
  std::string program_address() const;
  // Waits for both sides to listen, and opens the session.
  void attach(const ChildProcess& program);

  // Both take a path below the session's, and give the reply's value or throw its message.
  Json get(std::string_view path) const;
  Json post(std::string_view path, const Json& body = Json::object()) const;

 private:
  ReservedPort program_port_;
  ReservedPort driver_port_;
  ChildProcess driver_;
  std::string session_url_;
};

}  // namespace vemra::test
