/*
 * Turns each browser event into a short line and collects the lines until an awaited one comes.
 * The last line read outlives a call, so repeated page lists are also recognised across two calls.
 */
#include "support/browser/browser_event_log.h"

#include "async/cancellation.h"
#include "util/overloaded.h"

namespace vemra::test {
namespace {

std::string describe(const BrowserEvent& event) {
  const Overloaded describe_status{
      [](const BrowserDisconnected& status) { return "disconnected " + status.reason; },
      [](const BrowserConnecting& status) { return fmt::format("connecting {}", status.attempt); },
      [](const BrowserConnected&) { return std::string("connected"); },
  };
  const Overloaded describe_event{
      [&](const StatusPayload& status) { return std::visit(describe_status, status); },
      [](const PageList& pages) { return fmt::format("{} pages", pages.size()); },
      [](const BrowserInterruption& interruption) { return std::string(to_string(interruption.kind)); },
  };
  return std::visit(describe_event, event);
}

}  // namespace

std::vector<std::string> BrowserEventLog::until(const std::string& last) {
  std::vector<std::string> story;
  try_within(60s, [&] {
    while (story.empty() || story.back() != last) {
      const BrowserEvent event = events_->receive().value();
      const auto* pages = std::get_if<PageList>(&event);
      if (pages) pages_ = *pages;
      const std::string line = describe(event);
      // The exchange comes first so that every event updates `previous_`. Of "3 pages", "3 pages",
      // "connected", "3 pages", only the second is dropped, though `pages_` has taken its content.
      if (std::exchange(previous_, line) != line || !pages) story.push_back(line);
    }
  });
  // Running out of time shows only in the story, whose last line is therefore checked again.
  if (story.empty() || story.back() != last) throw Error("no \"{}\" came after: {}", last, fmt::join(story, ", "));
  return story;
}

}  // namespace vemra::test
