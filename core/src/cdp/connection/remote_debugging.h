// Helps the user to open their own browser to Vemra.
#pragma once

#include <string_view>

namespace vemra {

enum class ChromeDebuggingStatus { Waiting, Ready, PermissionRequired };

// "waiting", "ready" or "permission_required"
std::string_view to_string(ChromeDebuggingStatus status);

// Whether the existing mode would find a browser. It shakes no hands, which would ask for the user's consent.
ChromeDebuggingStatus probe_remote_debugging();

// On Linux a browser ignores a chrome:// address on its command line, so this fails with what the user should type.
[[noreturn]] void open_remote_debugging_page();

}  // namespace vemra
