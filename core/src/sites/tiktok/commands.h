// The site's commands, each of which runs one of its tools as a recorded run of its own.
#pragma once

#include <span>

#include "sites/common/adapter.h"

namespace vemra::tiktok {

std::span<const SiteCommand> tiktok_commands();

}  // namespace vemra::tiktok
