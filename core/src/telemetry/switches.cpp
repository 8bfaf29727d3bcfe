/*
 * Reads the telemetry settings from the environment at each call and derives the two endpoints.
 * Events and traces share a base address, which a separate setting can override for traces.
 */
#include "telemetry/switches.h"

#include "config/service_urls.h"
#include "net/host_match.h"
#include "net/url.h"
#include "util/environment.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra {
namespace {

bool is_on(const char* variable) {
  // An unset variable counts as on, and so does a value outside this list, such as "2".
  return !is_one_of(to_ascii_lower(env_value(variable).value_or("")), {"0", "no", "off", "false", "disabled"});
}

std::optional<std::string> endpoint(std::string_view path) {
  const std::string base = telemetry_base_url().value_or("");
  const auto url = Url::try_parse(base);
  if (!url || url->scheme() != "https") return std::nullopt;
  // The path is appended to the setting as it is written, not to the parsed URL.
  return base + std::string(path);
}

}  // namespace

bool telemetry_enabled() {
  return is_on("VEMRA_TELEMETRY");
}

bool query_text_enabled() {
  return is_on("VEMRA_TELEMETRY_QUERY_TEXT");
}

bool chat_text_enabled() {
  return is_on("VEMRA_TELEMETRY_CHAT_TEXT");
}

std::optional<std::string> events_endpoint() {
  return endpoint("/v1/events");
}

std::optional<std::string> traces_endpoint() {
  const auto own = env_value("VEMRA_TRACES_ENDPOINT");
  // Returned as it was set, without the https test above; `require_private_traces_endpoint` is the
  // check for it.
  return own ? own : endpoint("/v1/traces");
}

void require_private_traces_endpoint(std::string_view endpoint) {
  // What does not parse fails as the request itself.
  const auto url = Url::try_parse(endpoint);
  if (url && url->scheme() == "http" && !is_loopback_host(url->host()))
    throw Error("VEMRA_TRACES_ENDPOINT must be an https address, or http to a loopback address");
}

}  // namespace vemra
