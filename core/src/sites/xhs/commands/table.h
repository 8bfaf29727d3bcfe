/*
 * Gives the site's commands as a span, which does not own them.
 */
#pragma once

#include <span>

#include "sites/common/adapter.h"

namespace vemra::xhs {

std::span<const SiteCommand> xhs_commands();

}  // namespace vemra::xhs
