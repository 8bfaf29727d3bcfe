#pragma once

#include <string>
#include <vector>

#include "async/broadcast.h"
#include "cdp/connection/browser_events.h"

namespace vemra::test {

// Reads browser events as a story.
class BrowserEventLog {
 public:
  explicit BrowserEventLog(Subscription<BrowserEvent> events) : events_(std::move(events)) {}

  // Waits for the event that reads `last`, and gives all up to it since the previous call. An event reads "connecting
  // 1", "connected", "disconnected REASON", the kind of an interruption, or "3 pages". A list of the same length as the
  // list just before it, which a changed title brings, is left out.
  std::vector<std::string> until(const std::string& last);
  // The last list that was read.
  const PageList& pages() const { return pages_; }

 private:
  Subscription<BrowserEvent> events_;
  PageList pages_;
  std::string previous_;
};

}  // namespace vemra::test
