#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cdp/connection/raw_client.h"
#include "util/json.h"

namespace vemra {

// A line to one tab, without pacing or snapshots. Unlike a `PageSession` it does not follow a recovery. A command
// that outlasts its time-out costs every run the connection; `RawCdpClient` says how to give up without that.
class PageJavascriptSession {
 public:
  PageJavascriptSession(std::shared_ptr<RawCdpClient> client, std::optional<std::string> session_id)
      : client_(std::move(client)), session_id_(std::move(session_id)) {}

  Json execute(std::string_view method, const Json& params = Json::object(),
               Duration timeout = CDP_COMMAND_TIMEOUT) const;

  // `script` is an expression, or a function body with a `return`; a promise is awaited. What the page throws reads
  // "javascript exception: …".
  Json evaluate_json(std::string_view script, Duration timeout = CDP_COMMAND_TIMEOUT,
                     std::optional<int64_t> context_id = std::nullopt) const;
  // Sees the top frame's document, but none of the page's globals.
  Json evaluate_json_in_isolated_world_with_timeout(std::string_view script, Duration timeout) const;
  // For clean-up: a page that is gone, busy or throws is no failure, and the connection stays healthy.
  void evaluate_best_effort(std::string_view script, Duration limit) const;
  void terminate_javascript() const;

  // The browser's own record of the address, which the page cannot fake and which a frozen page does not delay.
  std::string top_frame_url() const;
  std::optional<std::string> main_frame_id(Duration timeout = CDP_COMMAND_TIMEOUT) const;

  // Returns when the navigation has committed, without waiting for the document.
  void navigate(std::string_view url, const std::optional<std::string>& referrer = std::nullopt,
                Duration timeout = CDP_COMMAND_TIMEOUT) const;
  void stop_loading() const;

 private:
  std::shared_ptr<RawCdpClient> client_;
  std::optional<std::string> session_id_;
};

// Whether `failure` is the browser's passing refusal to answer about a tab while a navigation commits in it.
bool is_navigation_in_progress(const std::exception& failure);
// Whether `failure` is an evaluation that its tab's navigation cut short: the page that was asked is gone, and the next
// document has not been asked yet. The browser says the same when the tab closes, which the next command then tells.
bool is_evaluation_cut_short_by_navigation(const std::exception& failure);

}  // namespace vemra
