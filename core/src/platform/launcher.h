#pragma once

#include <string>

namespace vemra {

// What this program was started from. Each is empty when it cannot be told.
std::string parent_process_name();
std::string terminal_app();

}  // namespace vemra
