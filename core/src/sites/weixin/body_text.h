#pragma once

#include <string>

#include "net/http.h"

namespace vemra::weixin {

// The body as UTF-8: a byte-order mark first, then the charset of the Content-Type, then UTF-8. What does not decode
// becomes U+FFFD.
std::string body_text(const HttpResponse& response);

}  // namespace vemra::weixin
