#pragma once

#include <memory>
#include <optional>

#include "cdp/connection/connect_options.h"
#include "cdp/connection/endpoint.h"
#include "cdp/connection/managed_browser.h"
#include "cloud/browser_sessions.h"

namespace vemra {

// A browser that has shaken hands.
struct BrowserLink {
  BrowserEndpoint endpoint;
  std::shared_ptr<RawCdpClient> client;
};

// Comes by a browser in each of the four modes, and holds what outlives a lost socket and must be given back: a
// launched process or a hosted session. For one thread at a time.
class BrowserProvider {
 public:
  // Prefers the browser of the last call, if the options are the same and it still lives.
  BrowserLink open(const ChromeConnectOptions& options);
  // Closes a launched browser and releases a hosted one; any other runs on. `client` is null or its connection.
  void release(RawCdpClient* client);

 private:
  struct Hosted {
    RemoteBrowserSession session;
    HostedTerm term;
  };

  BrowserEndpoint find_local_browser();
  BrowserLink open_hosted();
  static BrowserLink shake_hands_with(const Hosted& hosted);
  void release_hosted();

  ChromeConnectOptions options_;
  ManagedBrowser managed_;
  std::optional<Hosted> hosted_;
};

}  // namespace vemra
