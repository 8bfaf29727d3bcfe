#pragma once

#include "sites/common/adapter.h"

namespace vemra::tiktok {

// The site's row: a task's run reads the site through its skill and gets wait_for_tiktok_login; the full tool set
// serves the commands.
NativeSiteAdapter native_adapter();

}  // namespace vemra::tiktok
