/*
 * Opens, lists and closes tabs over a CDP client of its own, made from the browser's websocket
 * address. Each question asks the browser anew, so an answer holds only for that moment.
 */
#include "support/browser/browser_user.h"

#include <algorithm>

#include "cdp/connection/targets.h"

namespace vemra::test {

std::string BrowserUser::open_tab(const std::string& url) {
  return create_target(client_, url, /*background=*/true);
}

void BrowserUser::close_tab(const std::string& target_id) {
  close_target(client_, target_id);
}

PageList BrowserUser::tabs() {
  return list_page_targets(client_);
}

bool BrowserUser::sees(const std::string& target_id) {
  return lists(tabs(), target_id);
}

bool BrowserUser::is_debugged(const std::string& target_id) {
  return client_.execute("Target.getTargetInfo", {{"targetId", target_id}}).at("targetInfo").at("attached");
}

bool lists(const PageList& pages, const std::string& target_id) {
  // Compares whole target ids, and an empty list gives false.
  return std::ranges::count(pages, target_id, &TargetInfo::target_id) > 0;
}

}  // namespace vemra::test
