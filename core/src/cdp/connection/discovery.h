// Finds a browser that is running already, by the environment or by the port file in its profile.
#pragma once

#include <optional>

#include "cdp/connection/endpoint.h"
#include "util/error.h"

namespace vemra {

// The system refused to read a profile, and no other browser was found.
class ProfileAccessDenied : public Error {
 public:
  explicit ProfileAccessDenied(const Path& user_data_dir)
      : Error("permission denied reading the browser profile {}", user_data_dir) {}
};

std::optional<BrowserEndpoint> find_existing_browser();
// Whether that would find one, told by opening TCP connections alone.
bool is_existing_browser_reachable();

// Where a browser announces its debugging port. The file outlives a browser that crashed.
Path port_file_of(const Path& user_data_dir);
// The address in that file, if its port accepts a connection.
std::optional<Url> active_port_address(const Path& user_data_dir);
// The address that the file's text announces: a port on the first line and the browser's path on the second.
std::optional<Url> parse_active_port(std::string_view text);
// Whether the browser behind the port is alive: the system also accepts connections for one that hangs.
bool answers_requests(const Url& address);

}  // namespace vemra
