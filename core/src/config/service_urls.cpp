/*
 * Looks up service addresses in the environment, and for the cloud service also in the settings,
 * in one normal form.
 */
#include "config/service_urls.h"

#include "config/settings.h"
#include "util/environment.h"
#include "util/log.h"
#include "util/text.h"

namespace vemra {
namespace {

std::optional<std::string> as_base_url(const std::optional<std::string>& text) {
  // White space goes first, as it would hide trailing slashes. A lone "/" ends up empty and counts
  // as unset.
  return text ? non_blank(trim_end(trim(*text), "/")) : std::nullopt;
}

}  // namespace

std::optional<std::string> configured_base_url() {
  auto url = as_base_url(env_raw("VEMRA_CLOUD_BASE_URL"));
  // An unreadable settings file is logged and leaves the address unset.
  if (!url) log_failure("failed to read cloud.base_url", [&] { url = as_base_url(load_config().cloud.base_url); });
  return url;
}

std::optional<std::string> telemetry_base_url() {
  return as_base_url(env_raw("VEMRA_TELEMETRY_BASE_URL"));
}

std::optional<std::string> podcast_base_url() {
  return as_base_url(env_raw("VEMRA_PODCAST_BASE_URL"));
}

}  // namespace vemra
