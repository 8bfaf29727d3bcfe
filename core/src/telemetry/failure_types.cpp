/*
 * Maps free text to fixed codes by looking for known phrases in its lower-cased form. Each table
 * is read from top to bottom and the first rule with a matching phrase wins, so the order of rules
 * is part of the result. The codes and messages are literals, which keeps the returned views valid
 * and the original text out of them.
 */
#include "telemetry/failure_types.h"

#include "util/text.h"

namespace vemra {

FailureType browser_disconnect_details(std::string_view reason) {
  // Specific causes stand above general ones: "managed Chrome timed out" is a failed launch, not a
  // timeout. Signs must be in lower case, since the text is lowered before the comparison.
  static const struct {
    std::initializer_list<std::string_view> signs;
    FailureType type;
  } RULES[] = {
      {{"permission denied", "access denied"}, {"browser_profile_access_denied", "browser profile access denied"}},
      {{"no chrome/chromium executable"}, {"chrome_not_found", "chrome executable not found"}},
      {{"singleton", "another chrome instance"}, {"browser_profile_conflict", "browser profile is already in use"}},
      {{"managed chrome"}, {"managed_chrome_launch_failed", "managed chrome failed to start"}},
      {{"remote browser", "hosted"}, {"remote_browser_failed", "remote browser connection failed"}},
      {{"websocket"}, {"browser_websocket_failed", "browser websocket connection failed"}},
      {{"timed out", "timeout"}, {"browser_connect_timeout", "browser connection timed out"}},
      {{"connection lost", "transport"}, {"browser_transport_disconnected", "browser transport disconnected"}},
  };
  const std::string text = to_ascii_lower(reason);
  // Has to be the whole text, unlike the signs, which may stand anywhere in it.
  if (text == "user_disconnected") return {"user_disconnected", "browser disconnected by user"};
  for (const auto& [signs, type] : RULES) {
    if (contains_any(text, signs)) return type;
  }
  return {"browser_connect_failed", "browser connection failed"};
}

std::string_view tool_failure_error_type(std::string_view error) {
  // A rule without a code is about connecting, and takes the code that this has.
  static const struct {
    // "websocket timed out" gives browser_websocket_failed, as that rule stands above the one for
    // timeouts.
    std::initializer_list<std::string_view> signs;
    std::string_view code;
  } RULES[] = {
      {{"websocket"}, "browser_websocket_failed"},
      {{"connection lost", "connection closed", "connection reset", "cdp session is closed", "transport"},
       "browser_transport_disconnected"},
      {{"no chrome/chromium executable", "singleton", "another chrome instance", "managed chrome", "remote browser",
        "hosted browser", "failed to connect cdp"}},
      {{"timed out", "timeout"}, "tool_timeout"},
      {{"permission denied", "access denied"}, "permission_denied"},
      {{"no such file", "not found"}, "resource_not_found"},
      {{"json", "serialize", "decode"}, "response_decode_failed"},
  };
  const std::string text = to_ascii_lower(error);
  for (const auto& [signs, code] : RULES) {
    // The second lookup starts over with its own order: "singleton lock: permission denied"
    // matches the rule without a code here, and then comes back as browser_profile_access_denied.
    if (contains_any(text, signs)) return code.empty() ? browser_disconnect_details(text).error_type : code;
  }
  return "tool_execution_failed";
}

std::string_view browser_source_category(std::string_view source) {
  // Without a colon `find` gives npos, and the whole source is returned. The view points into the
  // caller's text.
  return source.substr(0, source.find(':'));
}

}  // namespace vemra
