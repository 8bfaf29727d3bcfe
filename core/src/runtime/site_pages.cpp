#include "runtime/site_pages.h"

#include <exception>

#include "cdp/page/page_session.h"

namespace vemra {

SharedPage SitePages::find(const PageKey& key) const {
  const std::lock_guard lock(mutex_);
  const auto found = pages_.find(key);
  return found == pages_.end() ? nullptr : found->second;
}

SharedPage SitePages::add(const PageKey& key, const SharedPage& page) {
  const std::lock_guard lock(mutex_);
  return pages_.try_emplace(key, page).first->second;
}

void SitePages::close(const PageKey& key) {
  std::unique_lock lock(mutex_);
  const auto entry = pages_.extract(key);
  lock.unlock();
  if (entry) entry.mapped()->close();
}

void SitePages::close_all() {
  std::exception_ptr first_failure;
  for (const auto& [key, page] : take_all()) {
    try {
      page->close();
    } catch (const std::exception&) {
      if (!first_failure) first_failure = std::current_exception();
    }
  }
  if (first_failure) std::rethrow_exception(first_failure);
}

SitePages::Pages SitePages::take_all() {
  const std::lock_guard lock(mutex_);
  return std::exchange(pages_, {});
}

}  // namespace vemra
