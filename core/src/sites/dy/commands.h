// The site's commands, each of which runs one of its tools as a recorded run of its own, and its row in the registry.
#pragma once

#include "sites/common/adapter.h"

namespace vemra::dy {

NativeSiteAdapter native_adapter();

}  // namespace vemra::dy
