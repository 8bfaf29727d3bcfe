/*
 * Reads environment variables with getenv, copying the value at once into a string that the caller
 * owns.
 */
#include "util/environment.h"

#include <cstdlib>

#include "util/text.h"

namespace vemra {

std::optional<std::string> env_raw(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return value;
}

std::optional<std::string> env_value(const char* name) {
  return non_blank(env_raw(name).value_or(""));
}

}  // namespace vemra
