#pragma once

#include "sites/common/adapter.h"

namespace vemra::linkedin {

// The site's row in the registry.
NativeSiteAdapter native_adapter();

// All ten tools, each holding `page`. The commands run them; a task's run reads the site through its skill.
Tools linkedin_tools(const SharedPage& page);
// What a task's run with LinkedIn among its sources gets beside the skill.
Tool linkedin_wait_for_login_tool(const SharedPage& page);

}  // namespace vemra::linkedin
