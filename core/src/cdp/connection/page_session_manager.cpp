#include "cdp/connection/page_session_manager.h"

#include "cdp/connection/cdp.h"
#include "cdp/connection/target_creation_guard.h"
#include "cdp/connection/targets.h"
#include "cdp/pacing/browser_action.h"
#include "cdp/page/page_session.h"
#include "util/log.h"

namespace vemra {
namespace {

constexpr std::string_view BLANK_PAGE = "about:blank";
constexpr Duration LOAD_LIMIT = 15s;

// Focus emulation still leaves a background tab drawn only about once a second, and a page updates its rendering only
// when it is drawn: its scroll events, animation frames and intersection observers come late, after the list that loads
// from them has been scrolled back, and a screenshot may wait for ever. A screencast keeps the tab drawn as a visible
// one is, even one that sends next to nothing.
void keep_drawing(RawCdpClient& client, const std::string& session_id) {
  try {
    client.execute_for_session("Page.startScreencast",
                               {{"maxWidth", 1}, {"maxHeight", 1}, {"everyNthFrame", 1'000'000}}, session_id);
  } catch (const Error& failure) {
    log_debug("screencast: {}", failure.what());
  }
}

SharedPage attach(const std::shared_ptr<Cdp>& cdp, const std::string& target_id, TabOwnership ownership) {
  const BrowserLink link = cdp->browser_link();
  const PageConnection connection{.target_id = target_id,
                                  .session_id = attach_to_target(*link.client, target_id),
                                  .client = link.client,
                                  .remote_browser = link.endpoint.hosted.has_value()};
  // Without it, a background tab takes seconds for each mouse move, slows its timers and draws no frames.
  link.client->execute_for_session("Emulation.setFocusEmulationEnabled", {{"enabled", true}}, connection.session_id);
  keep_drawing(*link.client, *connection.session_id);
  return PageSession::attached(cdp, connection, ownership);
}

// One limit covers both steps, because a tab may answer nothing until its first navigation commits.
SharedPage attach_when_ready(const std::shared_ptr<Cdp>& cdp, const std::string& target_id, TabOwnership ownership) {
  const auto complaint = fmt::format("new browser page did not become DOM-ready after {}s", to_seconds(LOAD_LIMIT));
  return with_timeout(LOAD_LIMIT, complaint, [&] {
    SharedPage page = attach(cdp, target_id, ownership);
    page->wait_for_first_document(NO_LIMIT);
    return page;
  });
}

}  // namespace

SharedPage PageSessionManager::create_page(const std::string& url) const {
  return create(url, /*background=*/false);
}

SharedPage PageSessionManager::create_background_page(const std::string& url) const {
  return create(url, /*background=*/true);
}

SharedPage PageSessionManager::attach_page(const std::string& target_id) const {
  SharedPage page = attach(cdp_, target_id, TabOwnership::Borrowed);
  cdp_->tabs().register_borrowed(target_id);
  return page;
}

SharedPage PageSessionManager::create(const std::string& url, bool background) const {
  const bool is_blank = url.empty() || url == BLANK_PAGE;
  auto action = is_blank ? std::nullopt : std::optional(BrowserAction::begin(url));
  TargetCreationGuard tab(*cdp_, is_blank ? std::string(BLANK_PAGE) : url, background);
  const TabOwnership ownership = background ? TabOwnership::Owned : TabOwnership::Borrowed;
  SharedPage page = (is_blank ? attach : attach_when_ready)(cdp_, tab.target_id(), ownership);
  if (action) action->finish();
  tab.disarm();
  return page;
}

}  // namespace vemra
