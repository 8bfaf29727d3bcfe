#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/child_process.h"
#include "util/files.h"

namespace vemra::test {

class TlsServer;

struct ChromiumOptions {
  // Where every host but localhost leads. Without it they are all unreachable.
  const TlsServer* server = nullptr;
  std::vector<std::string> flags;
  std::map<std::string, std::optional<std::string>> environment;
  // Empty for a temporary one. A wrapper leaves the profile to its caller.
  Path profile;
};

// A headless Chromium that shows one blank tab and whose own requests reach no server. Destroying it kills it.
class Chromium {
 public:
  // Returns once it takes connections.
  explicit Chromium(const ChromiumOptions& options = {});

  // "ws://127.0.0.1:PORT/devtools/browser/…"
  const std::string& websocket_url() const { return websocket_url_; }
  // "http://127.0.0.1:PORT"
  std::string http_url() const;
  uint16_t port() const { return port_; }
  const Path& profile() const { return profile_; }
  pid_t pid() const { return process_.pid(); }

  // Ends it as a crash would, and waits until it is gone.
  void kill();

 private:
  TemporaryDirectory scratch_;
  Path profile_;
  ChildProcess process_;
  uint16_t port_ = 0;
  std::string websocket_url_;
};

// Writes a script into the temporary home that becomes such a Chromium, with the caller's arguments added. It stands
// in for the browser's executable where the product starts the browser itself, and chooses the profile and the port.
Path write_chromium_wrapper(const ChromiumOptions& options = {});

}  // namespace vemra::test
