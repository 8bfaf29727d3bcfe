/*
 * Keeps one record for each tab, keyed by target id, and changes its fate as callers report
 * dismissals, destructions and the pages left after a reconnect. Owned tabs that are open or
 * dismissed still need closing; dismissing any other drops its record. The mutex covers one call
 * at a time, and lookups return copies, so an answer may be outdated by the time it is used.
 */
#include "cdp/connection/tab_ledger.h"

#include <algorithm>

namespace vemra {
namespace {

bool needs_closing(const TabRecord& tab) {
  return tab.owned && (tab.fate == TabFate::Open || tab.fate == TabFate::Dismissed);
}

}  // namespace

void TabLedger::register_owned(const std::string& target_id, std::string url) {
  const std::lock_guard lock(mutex_);
  // Replaces any earlier record of this id, which also sets its fate back to Open.
  tabs_[target_id] = {.owned = true, .last_url = std::move(url)};
}

void TabLedger::register_borrowed(const std::string& target_id) {
  const std::lock_guard lock(mutex_);
  tabs_.try_emplace(target_id);
}

void TabLedger::unregister(const std::string& target_id) {
  const std::lock_guard lock(mutex_);
  tabs_.erase(target_id);
}

std::optional<TabRecord> TabLedger::find(const std::string& target_id) const {
  const std::lock_guard lock(mutex_);
  const auto found = tabs_.find(target_id);
  return found == tabs_.end() ? std::nullopt : std::optional(found->second);
}

std::vector<std::string> TabLedger::owned_tabs(TabFate fate) const {
  const std::lock_guard lock(mutex_);
  std::vector<std::string> ids;
  for (const auto& [id, tab] : tabs_) {
    if (tab.owned && tab.fate == fate) ids.push_back(id);
  }
  return ids;
}

bool TabLedger::dismiss(const std::string& target_id) {
  const std::lock_guard lock(mutex_);
  const auto found = tabs_.find(target_id);
  if (found == tabs_.end()) return false;
  // Only the change from Open answers true, so of two dismissals of one tab just the first caller
  // closes it.
  if (needs_closing(found->second)) return std::exchange(found->second.fate, TabFate::Dismissed) == TabFate::Open;
  tabs_.erase(found);
  return false;
}

void TabLedger::dismiss_all() {
  const std::lock_guard lock(mutex_);
  // Erased first, so that the loop below does not turn borrowed, lost or user-closed tabs into
  // dismissed ones.
  std::erase_if(tabs_, [](const auto& entry) { return !needs_closing(entry.second); });
  for (auto& [id, tab] : tabs_) tab.fate = TabFate::Dismissed;
}

bool TabLedger::note_destroyed(const std::string& target_id) {
  const std::lock_guard lock(mutex_);
  const auto found = tabs_.find(target_id);
  // A dismissed tab is expected to disappear, so its destruction is not taken for the user's
  // doing.
  if (found == tabs_.end() || found->second.fate != TabFate::Open) return false;
  found->second.fate = TabFate::ClosedByUser;
  return found->second.owned;
}

void TabLedger::note_addresses(const PageList& pages) {
  const std::lock_guard lock(mutex_);
  for (const TargetInfo& page : pages) {
    const auto found = tabs_.find(page.target_id);
    if (found != tabs_.end() && !page.url.empty()) found->second.last_url = page.url;
  }
}

void TabLedger::note_survivors(const PageList& pages) {
  const auto is_gone = [&](const std::string& id) {
    return std::ranges::find(pages, id, &TargetInfo::target_id) == pages.end();
  };
  const std::lock_guard lock(mutex_);
  // If only A is left among the pages, a dismissed C is forgotten, an open B becomes Lost, and A
  // keeps its fate.
  std::erase_if(tabs_,
                [&](const auto& entry) { return entry.second.fate == TabFate::Dismissed && is_gone(entry.first); });
  for (auto& [id, tab] : tabs_) {
    if (tab.fate == TabFate::Open && is_gone(id)) tab.fate = TabFate::Lost;
  }
}

}  // namespace vemra
