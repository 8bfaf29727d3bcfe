#pragma once

#include <string>

#include "cdp/page/page_session.h"

namespace vemra {

// The tab that the videos of one read are fetched in: one of Vemra's own, at the address where the read was made, so
// that each fetch has the origin, cookies and referrer that the page's own had while the run's tab moves on. It opens
// when a video first needs it, is kept for the read's other notes, and closes with the last of them.
class DownloadTab {
 public:
  DownloadTab(SharedPage run_tab, std::string address) : run_tab_(std::move(run_tab)), address_(std::move(address)) {}

  // Background downloads run one at a time, so only one thread calls these at once.
  const PageSession& page();
  // After a failure, which may have been the tab's: the next video opens another.
  void forget() { tab_ = nullptr; }

 private:
  const SharedPage run_tab_;
  const std::string address_;
  SharedPage tab_;
};

}  // namespace vemra
