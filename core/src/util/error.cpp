/*
 * Builds the full text of an error chain when the error is made, so that what() only hands out a
 * stored string.
 */
#include "util/error.h"

#include <system_error>

namespace vemra {

Error::Error(std::string message) : chain_(std::move(message)), message_size_(chain_.size()) {}

Error Error::wrap(std::string context) {
  Error error(std::move(context));
  try {
    // Rethrows to get at the handled exception; outside a handler this would terminate the
    // program.
    throw;
  } catch (const std::exception& cause) {
    error.chain_ = fmt::format("{}: {}", error.chain_, cause.what());
    error.cause_owner_ = std::current_exception();
    error.cause_ = &cause;
  }
  return error;
}

SystemError::SystemError(std::string_view context, int code)
    : Error("{}{}{}", context, context.empty() ? "" : ": ", std::generic_category().message(code)), code_(code) {}

}  // namespace vemra
