// Turns a failure's text, which may hold anything, into a fixed code for an event.
#pragma once

#include <string_view>

namespace vemra {

struct FailureType {
  std::string_view error_type;
  std::string_view error;
};

FailureType browser_disconnect_details(std::string_view reason);
std::string_view tool_failure_error_type(std::string_view error);

// A browser's source without its detail: "managed_profile" for "managed_profile:/home/…".
std::string_view browser_source_category(std::string_view source);

}  // namespace vemra
