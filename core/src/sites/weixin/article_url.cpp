/*
 * Decides from the text of an address alone, with no request, whether the WeChat tools accept it.
 */
#include "sites/weixin/article_url.h"

#include <algorithm>

#include "config/hosts.h"
#include "net/url.h"
#include "util/error.h"

namespace vemra::weixin {
namespace {

// A result link with no `url` parameter, or an empty one, leads nowhere and is refused.
bool has_link_target(const Url& url) {
  return std::ranges::any_of(url.query_pairs(),
                             [](const auto& pair) { return pair.first == "url" && !pair.second.empty(); });
}

bool is_accepted(const Url& url) {
  // A missing port counts as 443, so ":443" passes and ":8443" does not.
  if (url.scheme() != "https" || url.has_credentials() || url.port().value_or(443) != 443) return false;
  if (url.host() == hosts::WEIXIN_SEARCH) return url.path() == "/link" && has_link_target(url);
  return url.host() == hosts::WEIXIN_ARTICLES && is_article_path(url.path());
}

}  // namespace

bool is_article_path(std::string_view path) {
  // The second form includes its slash, so "/search" does not match.
  return path == "/s" || path.starts_with("/s/");
}

void validate_article_url(std::string_view text) {
  if (!is_accepted(Url::parse(text))) throw Error("expected an HTTPS Sogou /link or WeChat /s article URL");
}

}  // namespace vemra::weixin
