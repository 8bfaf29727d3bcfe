/*
 * Builds and checks the addresses used for GitHub. Each check demands plain https as well as a
 * known host, so a right host under another scheme still fails.
 */
#include "sites/github/addresses.h"

#include <algorithm>

#include "config/hosts.h"
#include "sites/common/github_link.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra::github {

std::string api_url(std::string_view path) {
  return fmt::format("https://{}{}", hosts::GITHUB_API, path);
}

bool is_on_api_host(const Url& url) {
  return is_plain_https(url) && url.host() == hosts::GITHUB_API;
}

void validate_url(const Url& url) {
  if (is_plain_https(url) && is_one_of(url.host(), {hosts::GITHUB_API, hosts::GITHUB, hosts::GITHUB_RAW})) return;
  throw Error("Only HTTPS {}, {} and {} URLs are supported", hosts::GITHUB_API, hosts::GITHUB, hosts::GITHUB_RAW);
}

bool media_allowed(const Url& url) {
  // The added dot keeps the match to whole labels: for a domain `d.test`, `a.d.test` passes, but
  // `xd.test` and `d.test` itself do not.
  const auto lies_below = [&](const std::string& domain) { return url.host().ends_with('.' + domain); };
  return is_plain_https(url) && (url.host() == hosts::GITHUB || std::ranges::any_of(hosts::GITHUB_IMAGES, lies_below));
}

Url with_added_query(const Url& url, const QueryPairs& pairs) {
  if (pairs.empty()) return url;
  std::string query = url.query().value_or("");
  if (!query.empty()) query += '&';
  const std::string fragment = url.fragment() ? '#' + *url.fragment() : "";
  // Resolving a reference that starts with `?` keeps the path but drops the old query and
  // fragment, so both are put back by hand. With `a=1#top` and the pair `page=2` the result ends
  // in `?a=1&page=2#top`.
  return url.resolve('?' + query + form_encode(pairs) + fragment).value_or(url);
}

}  // namespace vemra::github
