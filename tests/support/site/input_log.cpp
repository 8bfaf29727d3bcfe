/*
 * Files each report in a multimap keyed by the page's time, so that plain iteration yields them
 * sorted; one mutex guards writing and reading.
 */
#include "support/site/input_log.h"

#include <algorithm>

namespace vemra::test {

void InputLog::record(const Json& report) {
  const std::lock_guard lock(mutex_);
  // A report without a time goes in at 0, while reports with equal times keep their order of
  // arrival.
  const double at = number_at(report, "at").value_or(0);
  events_.emplace(at, SiteInput{text_at(report, "type"), text_at(report, "target"), is_true_at(report, "trusted"), at});
}

std::vector<SiteInput> InputLog::events() const {
  const std::lock_guard lock(mutex_);
  std::vector<SiteInput> events;
  for (const auto& [time, event] : events_) events.push_back(event);
  return events;
}

size_t InputLog::keys() const {
  const std::lock_guard lock(mutex_);
  return std::ranges::count_if(events_, [](const auto& entry) { return entry.second.type == "key"; });
}

}  // namespace vemra::test
