// X, which a task reads through its site skill; its own tools are the registry's.
#pragma once

#include "sites/common/adapter.h"

namespace vemra::x {

// The site's row in the registry.
NativeSiteAdapter native_adapter();

}  // namespace vemra::x
