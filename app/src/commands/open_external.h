#pragma once

#include <string_view>

namespace vemra {

// Shows an address in the user's own browser. Anything that does not begin "http://" or "https://" is refused.
void open_external(std::string_view url);

}  // namespace vemra
