#pragma once

#include "sites/common/adapter.h"

namespace vemra::xhs {

// The site's row in the registry.
NativeSiteAdapter native_adapter();

}  // namespace vemra::xhs
