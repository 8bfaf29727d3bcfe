#pragma once

#include <string>

#include "util/path.h"

namespace vemra {

// The UUID in "telemetry/identity.json" under `directory`, made on first use. It never fails: an id that cannot be
// stored is still returned.
std::string load_or_create_install_id(const Path& directory);

}  // namespace vemra
