// Waiting for a short-video site's tab to show a page. Neither wait fails at its deadline: each gives a state that
// says what it saw. Only a closed connection to the tab ends them with an error.
#pragma once

#include <optional>
#include <string_view>

#include "sites/common/short_video/navigation.h"

namespace vemra {

// `seconds` within `min` and `max`; `max` for one that is not finite.
Duration bounded_duration(double seconds, double min, double max);

// A sign-in gate ends a wait only once it has stayed three seconds: a page may show one for a moment while it loads.
class SignInGrace {
 public:
  // Whether a gate that `login_required` reports now has lasted the grace. A reading without one starts it over.
  bool expired(bool login_required);

 private:
  std::optional<Instant> since_;
};

struct NamedState {
  // The page script's state callable, as "videoState".
  std::string_view callable;
  // The member of its state that names what the page shows, as "video_id", and the one expected there. An empty
  // expectation takes any page that names something.
  std::string_view identity_key;
  std::string_view expected;
};

// Reads the named state every 400 ms, from once the navigation has committed on the site, until a sign-in gate has
// stayed three seconds, or, with none, it is `ok` for the expected identity, the page is unavailable or the state is
// terminal. A gate is waited out even over a page that shows the identity, since the caller refuses it. Within
// `timeout_seconds` (0.5 to 330); then it gives {ok: false, reason: "navigation_timeout", expected_identity,
// observed_url, observed_state}. A state that cannot be read counts as {ok: false, reason:
// "page_transition_in_progress", error}.
Json wait_for_named_state(const SitePage& page, const ShortVideoSite& site, const PendingNavigation& navigation,
                          const NamedState& state, double timeout_seconds);

// Reads `pageState` until the page is no longer blank or a state is terminal, within `timeout_seconds` (0.5 to 330),
// and gives the last reading. One that fails counts as {ok: false, blank_or_throttled: true, reason:
// "detect_state_failed", error, url}.
Json wait_until_interactive(const SitePage& page, const ShortVideoSite& site, double timeout_seconds);

// Whether `url`, the tab's, is the browser's own error page and it has loaded. No page script runs there, so this is
// read from the page itself.
bool shows_loaded_error_page(const SitePage& page, std::string_view url);

// The outermost message of a failure, without its causes.
std::string failure_message(const std::exception& failure);

}  // namespace vemra
