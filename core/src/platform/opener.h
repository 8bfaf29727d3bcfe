#pragma once

#include <string_view>

namespace vemra {

// Opens a URL or an absolute path with the application that the user chose for it. The opener may last as long as
// that application, so one that still runs after two seconds has succeeded, and is left alone. The failure of one that
// ended is its exit status alone, so say what was being opened.
void open_with_default_application(std::string_view target);

}  // namespace vemra
