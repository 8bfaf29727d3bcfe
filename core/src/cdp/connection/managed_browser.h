#pragma once

#include <memory>
#include <optional>

#include "cdp/connection/endpoint.h"
#include "platform/child_process.h"

namespace vemra {

class RawCdpClient;

// The browser on Vemra's own profile.
class ManagedBrowser {
 public:
  // Reuses the browser that holds the profile if it answers, and otherwise launches one.
  BrowserEndpoint reach(const Path& user_data_dir);
  // Whether a browser that was launched here still runs.
  bool is_running() const { return process_ && !process_->exit_status(); }
  // Ends a browser that was launched here, in a way that saves its logins. `client` is null or its connection.
  void close(RawCdpClient* client);

 private:
  Url launch(const Path& user_data_dir);

  std::unique_ptr<ChildProcess> process_;
  std::optional<Url> address_;
};

}  // namespace vemra
