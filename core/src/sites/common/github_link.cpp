#include "sites/common/github_link.h"

#include <algorithm>
#include <span>

#include "config/hosts.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra::github {
namespace {

using Kind = PreviewTarget::Kind;

bool is_valid_name(std::string_view name) {
  const auto is_allowed = [](char c) { return is_ascii_alphanumeric(c) || c == '-' || c == '.' || c == '_'; };
  return !is_one_of(name, {"", ".", ".."}) && std::ranges::all_of(name, is_allowed);
}

bool is_reserved(std::string_view name) {
  return is_one_of(name, {"about",         "apps",     "codespaces", "collections", "enterprise", "events",
                          "explore",       "features", "login",      "marketplace", "new",        "notifications",
                          "organizations", "orgs",     "pricing",    "readme",      "search",     "security",
                          "settings",      "signup",   "site",       "sponsors",    "topics",     "trending"});
}

PreviewTarget named(Kind kind, const std::string& name) {
  return {kind, name, web_url(name)};
}

std::optional<PreviewTarget> repository_or_profile(std::span<const std::string> segments) {
  if (segments.empty() || !is_valid_name(segments[0]) || is_reserved(segments[0])) return std::nullopt;
  if (segments.size() == 1) return named(Kind::Profile, segments[0]);

  std::string_view repository = segments[1];
  while (const auto bare = strip_suffix(repository, ".git")) repository = *bare;
  // Checked only now, since "...git" would otherwise become ".." in an API path.
  if (!is_valid_name(repository)) return std::nullopt;
  return named(Kind::Repository, fmt::format("{}/{}", segments[0], repository));
}

std::optional<PreviewTarget> api_target(std::span<const std::string> segments) {
  if (segments.size() < 2) return std::nullopt;
  if (is_one_of(segments[0], {"users", "orgs"})) return named(Kind::Profile, segments[1]);
  return segments[0] == "repos" ? repository_or_profile(segments.subspan(1)) : std::nullopt;
}

std::optional<PreviewTarget> find_target(const Url& url) {
  const std::vector<std::string> segments = url.path_segments();
  if (url.host() == hosts::GITHUB_API) return api_target(segments);
  if (url.host() == hosts::GITHUB_RAW) return repository_or_profile(segments);
  if (url.host() != hosts::GITHUB) return std::nullopt;
  const std::string page = url.without_fragment().str();
  return repository_or_profile(segments).value_or(PreviewTarget{Kind::Page, page, page});
}

}  // namespace

bool is_plain_https(const Url& url) {
  return url.scheme() == "https" && !url.has_credentials() && !url.port();
}

std::string web_url(std::string_view name) {
  return fmt::format("https://{}/{}", hosts::GITHUB, name);
}

PreviewTarget target(std::string_view link) {
  const Url url = Url::parse(link);
  if (!is_plain_https(url)) throw Error("Invalid GitHub URL");
  if (auto found = find_target(url)) return std::move(*found);
  throw Error("Unsupported GitHub link");
}

}  // namespace vemra::github
