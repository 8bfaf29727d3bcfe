// The addresses that Vemra asks GitHub for.
#pragma once

#include <string>
#include <string_view>

#include "net/url.h"

namespace vemra::github {

// `path` begins with a slash.
std::string api_url(std::string_view path);
bool is_on_api_host(const Url& url);

// Fails unless it is plain https on the API host, the web host or the raw-content host.
void validate_url(const Url& url);
// Whether a preview may download a picture from there.
bool media_allowed(const Url& url);

// Adds to the query, and leaves what it already holds exactly as it is.
Url with_added_query(const Url& url, const QueryPairs& pairs);

}  // namespace vemra::github
