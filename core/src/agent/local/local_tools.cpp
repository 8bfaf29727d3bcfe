#include "agent/local/local_tools.h"

#include "agent/skills/skill_tools.h"

namespace vemra {

Tools local_agent_tools() {
  Tools tools = skill_tools();
  tools.insert(tools.begin(), {read_file_tool(), shell_tool()});
  return tools;
}

}  // namespace vemra
