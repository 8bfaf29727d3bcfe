#include "sites/x/addresses.h"

#include <fmt/format.h>

#include "config/hosts.h"

namespace vemra::x {

std::string x_url(std::string_view path) {
  return fmt::format("https://{}{}", hosts::X, path);
}

}  // namespace vemra::x
