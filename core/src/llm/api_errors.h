// A failed model call is told in one line, which the front end takes apart again:
//   anthropic API error | status=529 | message=Overloaded | type=overloaded_error
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "util/error.h"
#include "util/json.h"

namespace vemra {

// For a response whose status is no success.
std::string format_http_error(std::string_view label, int status, std::string_view body);
// For an error event within a streamed response.
std::string format_api_error(std::string_view label, const Json& event);
// The HTTP status that such a line names.
std::optional<uint16_t> parsed_status(std::string_view text);

// A reply that arrived whole and is not what the API promises. Asking again would only be paid for again.
class MalformedReply : public Error {
 public:
  using Error::Error;
};

// Whether a failed model call is worth another try.
bool is_transient_api_error(const std::exception& failure);

}  // namespace vemra
