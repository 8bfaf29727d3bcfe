/*
 * Builds the tab list from the browser's target events and passes its changes on. The constructor
 * subscribes before it turns discovery on, drains the events already queued, and then clears
 * leftover tabs, so the list is settled before anyone follows it. Following then blocks on the
 * same subscription and updates the ledger and the list from each event.
 */
#include "cdp/connection/page_watch.h"

#include <algorithm>

#include "async/parallel.h"
#include "cdp/connection/targets.h"

namespace vemra {
namespace {

constexpr Duration ANSWER_LIMIT = 2s;
constexpr size_t MAX_PARALLEL_PROBES = 8;

}  // namespace

PageWatch::PageWatch(RawCdpClient& client, TabLedger& ledger)
    : ledger_(ledger), events_(client.subscribe_target_events()) {
  // The browser announces every tab before it answers.
  client.execute("Target.setDiscoverTargets", {{"discover", true}});
  while (const auto event = events_->try_receive()) apply(*event);
  // Must come before the clean-up, which takes its candidates from the ledger.
  ledger_.note_survivors(pages_);
  close_leftovers(client);
}

void PageWatch::follow(const std::function<void(const BrowserEvent&)>& report) {
  while (const auto event = events_->receive()) {
    const std::string& target_id = text_at(event->params, "targetId");
    if (event->method == "Target.targetDestroyed" && ledger_.note_destroyed(target_id))
      report(
          BrowserInterruption{"chrome tab was closed by user", target_id, BrowserInterruptionKind::TargetClosedByUser});
    if (apply(*event)) report(pages_);
  }
}

bool PageWatch::apply(const CdpEvent& event) {
  if (event.method == "Target.targetDestroyed") return remove(text_at(event.params, "targetId"));
  const auto page = read_page_target(member(event.params, "targetInfo"));
  if (!page) return false;
  const auto known = std::ranges::find(pages_, page->target_id, &TargetInfo::target_id);
  // Stores the new details and compares the old ones with them, so an event that repeats known
  // details causes no report.
  if (known != pages_.end()) return std::exchange(*known, *page) != *page;
  // A late change event must not bring back a tab that was already removed.
  if (event.method != "Target.targetCreated") return false;
  pages_.push_back(*page);
  return true;
}

bool PageWatch::remove(const std::string& target_id) {
  // False when the tab is not listed, so the destroyed event of a tab dropped during clean-up
  // reports no new list.
  return std::erase_if(pages_, [&](const TargetInfo& page) { return page.target_id == target_id; }) > 0;
}

void PageWatch::close_leftovers(RawCdpClient& client) {
  std::vector<std::string> unwanted = ledger_.owned_tabs(TabFate::Dismissed);
  const std::vector<std::string> survivors = ledger_.owned_tabs(TabFate::Open);
  const std::vector<bool> answered = parallel_map(
      survivors, MAX_PARALLEL_PROBES, [&](const std::string& id) { return target_answers(client, id, ANSWER_LIMIT); });
  for (size_t index = 0; index < survivors.size(); ++index) {
    // Dismissed tabs are closed unasked, but an open one only if it gave no answer within the
    // limit.
    if (!answered[index]) unwanted.push_back(survivors[index]);
  }

  // Done while the list still holds the tabs that the loop below removes.
  ledger_.note_addresses(pages_);
  for (const std::string& id : unwanted) {
    with_timeout(CDP_COMMAND_TIMEOUT, [&] { close_target(client, id); });
    // A frozen tab takes a moment to go, and must not be listed meanwhile.
    remove(id);
  }
  ledger_.note_survivors(pages_);
}

}  // namespace vemra
