#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vemra {

// Whether `host` is `domain` or lies under it, ignoring case: "a.example.test" does, "notexample.test" does not.
bool is_host_or_subdomain(std::string_view host, std::string_view domain);

// Whether `url` is https, and its host is one of `domains` or lies under one.
bool url_matches_https_host_suffixes(std::string_view url, const std::vector<std::string>& domains);

// "localhost", 127.0.0.0/8 and "[::1]", for a host as `Url` gives it.
bool is_loopback_host(std::string_view host);

}  // namespace vemra
