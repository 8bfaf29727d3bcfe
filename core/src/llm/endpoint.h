#pragma once

#include <string>

#include "net/http.h"

namespace vemra {

// Where a backend posts its requests.
struct Endpoint {
  // Heads its error lines.
  std::string label;
  std::string url;
  HttpHeaders headers;
  // The headers that say who is asking, and the secret in them, which no error may repeat.
  HttpHeaders credentials;
  std::string secret;
  // Added to the error when the credential is refused.
  std::string unauthorized_hint;

  // The body of a successful response. Any other status fails with the line of `format_http_error`.
  std::string post(const Json& payload) const;
};

}  // namespace vemra
