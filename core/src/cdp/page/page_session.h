#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cdp/pacing/browser_action.h"
#include "cdp/page/javascript_session.h"
#include "util/json.h"
#include "util/path.h"

namespace vemra {

class Cdp;
class DocumentResponses;
class PageSession;
class SnapshotRecorder;

using SharedPage = std::shared_ptr<PageSession>;

inline constexpr Duration NAVIGATION_TIMEOUT = 15s;

// The tab behind a page session. A recovery replaces it as a whole.
struct PageConnection {
  std::string target_id;
  // Without one, commands go to the browser itself.
  std::optional<std::string> session_id;
  std::shared_ptr<RawCdpClient> client;
  bool remote_browser = false;
};

// An owned tab is closed when its session is destroyed.
enum class TabOwnership { Borrowed, Owned };

enum class LoadState { DomContentLoaded, Load };

enum class ScreenshotArea { Viewport, FullPage };

struct FetchedResource {
  // Empty when the response names none.
  std::string content_type;
  // After redirects.
  std::string final_url;
};

// One browser tab, which any number of threads may drive at once. A "paced" operation is one `BrowserAction`, and a
// "recorded" one first lets an attached `SnapshotRecorder` look at the page. All paced operations are recorded.
class PageSession {
 public:
  // For a tab that is attached already. `PageSessionManager` makes new ones.
  static SharedPage attached(std::shared_ptr<Cdp> cdp, PageConnection connection, TabOwnership ownership);

  PageSession(std::shared_ptr<Cdp> cdp, PageConnection connection, TabOwnership ownership);
  ~PageSession();

  // The tab

  PageConnection connection() const;
  std::string target_id() const { return connection().target_id; }
  bool is_remote_browser() const { return connection().remote_browser; }
  bool transport_closed() const;
  // The tab's profile, or "default".
  std::string browser_context_id() const;

  // Moves every holder of this session to the tab of `replacement`, which no longer closes it.
  void replace_connection(PageSession& replacement);
  void close();

  // A foreground tab, which stays open until it is closed.
  SharedPage create_sibling(std::string_view url) const;
  // A background tab, which its session owns.
  SharedPage create_background_sibling(std::string_view url) const;

  // Commands and scripts. See `PageJavascriptSession` for what a script may be and for time-outs.

  Json execute(std::string_view method, const Json& params = Json::object(),
               Duration timeout = CDP_COMMAND_TIMEOUT) const;
  // Recorded.
  Json evaluate_json(std::string_view script, Duration timeout = CDP_COMMAND_TIMEOUT) const;
  Json evaluate_json_raw(std::string_view script, Duration timeout = CDP_COMMAND_TIMEOUT) const;
  // Recorded.
  PageJavascriptSession javascript_session() const;
  void terminate_execution() const;

  // Recorded. {url, title, w, h, sx, sy, pw, ph, readyState}: the viewport, its scroll offset and the page's size.
  Json page_info() const;
  // The `url` of `page_info`, or "".
  std::string current_url() const;
  // Each cookie is in the form of "Network.setCookies".
  void set_cookies(Json::array_t cookies) const;
  // Watches the HTTP responses of the documents that the tab loads from now on.
  DocumentResponses document_responses() const;

  // Actions, all paced

  // For input that is sent with `execute`. Finish the action once the input has succeeded.
  [[nodiscard]] BrowserAction begin_action() const;
  // Evaluates a script that may wrap each of its steps as `await vemraAction(() => …)`. Steps are spaced by the
  // platform's pauses, and none begins after this call has failed or was cancelled. The time-out is 30 seconds on an
  // instant platform and 10 minutes on others, unless one is given.
  Json evaluate_action(std::string_view script, std::optional<Duration> timeout = std::nullopt) const;

  // Points are in CSS pixels from the viewport's corner. The page sees trusted events.
  void click(double x, double y) const;
  void mouse_move(double x, double y) const;
  // Positive is down.
  void scroll(int64_t delta) const;
  // Types at the focus, key by key. A line feed never presses Enter, and is skipped in a one-line field.
  void type_chars(std::string_view text) const;
  // "Enter", "Escape", "ArrowDown", "a" and so on.
  void press_key(std::string_view name) const;

  // Selects all of a field, so that the next text replaces it.
  void focus_and_select(std::string_view selector) const;
  // Inserts the text at the focus in one piece.
  void type_text(std::string_view text) const;
  void set_file_input_files(std::string_view selector, const std::vector<Path>& files) const;

  // Navigation, paced under the destination's platform

  // Waits for the navigation to commit and then for the DOM to be ready, for `timeout` each.
  void navigate(std::string_view url, Duration timeout = NAVIGATION_TIMEOUT) const;
  void navigate_with_referrer(std::string_view url, const std::optional<std::string>& referrer, Duration timeout) const;
  // Has the page assign its own location. Whether it arrives is for the caller to find out.
  void navigate_via_location(std::string_view url) const;
  // Recorded, not paced. Whether the state was reached in time.
  bool wait_for_load_state(LoadState state, Duration limit = NAVIGATION_TIMEOUT) const;
  // The same for the first document of a tab that was opened at an address.
  bool wait_for_first_document(Duration limit) const;

  // Reading, not paced

  // Recorded. Finds a <button> by its text through the browser's own tree, which page code cannot fake. Gives
  // {ok, text, node_id, backend_node_id, class_name, disabled, x, y, hit_owned, source}, where `hit_owned` says that a
  // click at (x, y) would land on it, or {ok: false, reason}.
  Json flattened_exact_text_button(std::string_view text, std::string_view required_class = "") const;

  std::string screenshot_png(ScreenshotArea area = ScreenshotArea::Viewport) const;
  std::string screenshot_jpeg(int quality, ScreenshotArea area = ScreenshotArea::Viewport) const;
  void save_screenshot(const Path& path, ScreenshotArea area = ScreenshotArea::Viewport) const;

  // Downloads with the page's own fetch, and so with its cookies, from https addresses on or under `allowed_hosts`.
  // It writes `destination` in place and leaves a partial file after a failure: give it the temporary path of an
  // `AtomicFile`. Cancelling the call ends the transfer in the page too.
  FetchedResource fetch_file_with_browser(std::string_view url, const Path& destination,
                                          const std::vector<std::string>& allowed_hosts, uint64_t max_bytes) const;
  // Makes every download in this tab fail, whoever began it.
  void cancel_browser_resource_fetches() const;

  // Recording; see `with_snapshot_recording`

  std::shared_ptr<SnapshotRecorder> recorder() const;
  void set_recorder(std::shared_ptr<SnapshotRecorder> recorder);
  void clear_recorder() { set_recorder(nullptr); }
  // Lets the recorder, if there is one, look at the page. It never fails.
  void snapshot_before() const;

 private:
  // `javascript_session`, unrecorded.
  PageJavascriptSession line() const;
  void perform_action(const std::function<void()>& input) const;

  const std::shared_ptr<Cdp> cdp_;
  std::atomic<bool> owned_;
  // Never held while waiting for the browser.
  mutable std::mutex mutex_;
  PageConnection connection_;
  std::shared_ptr<SnapshotRecorder> recorder_;
};

}  // namespace vemra
