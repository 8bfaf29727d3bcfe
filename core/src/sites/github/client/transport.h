#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "net/http.h"
#include "sites/github/client/request.h"

namespace vemra::github {

// The final response, whose body is UTF-8. Up to three redirects are followed, within GitHub's hosts, and one server
// error is tried again. Only the API host is ever sent `token`.
HttpResponse send_request(const ReadRequest& request, const std::optional<std::string>& token);

// Empty too when the value is not visible ASCII.
std::optional<std::string> header(const HttpResponse& response, std::string_view name);
// The addresses in the Link header, by relation.
Json links(const HttpResponse& response);

}  // namespace vemra::github
