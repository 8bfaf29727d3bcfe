#pragma once

#include <memory>
#include <string>

#include "cdp/connection/browser_events.h"
#include "cdp/connection/raw_client.h"

namespace vemra {

// The one connection to a browser, and the tabs that Vemra opened in it. Share it through a std::shared_ptr.
class Cdp {
 public:
  // Fails with "CDP browser websocket is not connected".
  std::shared_ptr<RawCdpClient> browser_client() const;

  // The only way to close a tab, so that its end is not taken for the user's doing. A tab that Vemra did not open is
  // left alone, and one that is gone already is no failure. Bounded by a limit of its own.
  void close_owned_target(const std::string& target_id);
  // Forgets a tab that another has replaced.
  void unregister_owned_target(const std::string& target_id);
};

}  // namespace vemra
