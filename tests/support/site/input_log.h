// What a fixture site's page reports of the input that reached it. The page script `input.ts` beside this file sends
// the reports.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "util/json.h"

namespace vemra::test {

// A click, a key or a scroll that reached the page.
struct SiteInput {
  // "click", "key", "scroll", … as the page names them.
  std::string type;
  // For a key, its name. For a click, the `data-control` of what it landed on, or "".
  std::string target;
  // Made by the browser, not by a script.
  bool trusted = false;
  // The page's time of it, in milliseconds since the epoch.
  double at = 0;
};

// The page's reports in the order in which their input happened: reports can overtake one another, so each carries
// the page's time. Safe to use from any thread.
class InputLog {
 public:
  // Keeps one report of the page's "input" call: `type`, `target`, `trusted` and `at`.
  void record(const Json& report);
  std::vector<SiteInput> events() const;
  // How many keys were typed.
  size_t keys() const;

 private:
  mutable std::mutex mutex_;
  std::multimap<double, SiteInput> events_;
};

}  // namespace vemra::test
