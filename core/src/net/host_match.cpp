/*
 * Compares hosts with domains by whole labels, not by bare text endings.
 */
#include "net/host_match.h"

#include <algorithm>

#include "net/url.h"
#include "util/text.h"

namespace vemra {

bool is_host_or_subdomain(std::string_view host, std::string_view domain) {
  if (domain.empty() || host.size() < domain.size()) return false;
  const size_t start = host.size() - domain.size();
  // For "example.test", "a.example.test" starts the match at 2 after a dot, but "notexample.test"
  // has a "t" before it.
  return equals_ignoring_ascii_case(host.substr(start), domain) && (start == 0 || host[start - 1] == '.');
}

bool url_matches_https_host_suffixes(std::string_view url, const std::vector<std::string>& domains) {
  const auto parsed = Url::try_parse(url);
  if (!parsed || parsed->scheme() != "https" || parsed->has_credentials() || parsed->port()) return false;
  return std::ranges::any_of(domains, [&](const std::string& domain) {
    // ".example.test" counts as "example.test", and a blank entry matches nothing.
    return is_host_or_subdomain(parsed->host(), trim_start(trim(domain), "."));
  });
}

bool is_loopback_host(std::string_view host) {
  // The digits rule out a name such as "127.example.test".
  if (host.starts_with("127.")) return host.find_first_not_of("0123456789.") == host.npos;
  return host == "localhost" || host == "[::1]";
}

}  // namespace vemra
