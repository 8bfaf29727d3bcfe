#pragma once

#include <functional>
#include <memory>
#include <string>

#include "cdp/connection/browser_events.h"
#include "cdp/connection/raw_client.h"
#include "cdp/connection/tab_ledger.h"

namespace vemra {

// Keeps the list of a browser's tabs, and the ledger, up to date for the life of one connection. It attaches to none
// of the user's tabs.
class PageWatch {
 public:
  // Reads the tabs, and closes those of Vemra's that an earlier connection left dismissed or frozen.
  PageWatch(RawCdpClient& client, TabLedger& ledger);

  const PageList& pages() const { return pages_; }
  // Reports each new list, and each tab of Vemra's that the user closes, until the transport is closed.
  void follow(const std::function<void(const BrowserEvent&)>& report);

 private:
  // Answers whether the list has changed.
  bool apply(const CdpEvent& event);
  bool remove(const std::string& target_id);
  void close_leftovers(RawCdpClient& client);

  TabLedger& ledger_;
  Subscription<CdpEvent> events_;
  PageList pages_;
};

}  // namespace vemra
