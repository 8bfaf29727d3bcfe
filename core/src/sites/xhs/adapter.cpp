#include "sites/xhs/adapter.h"

#include "config/hosts.h"
#include "sites/common/skills/context.h"
#include "sites/xhs/commands/table.h"
#include "sites/xhs/entities/addresses.h"
#include "sites/xhs/tools/tool_sets.h"

namespace vemra::xhs {
namespace {

std::string xhs_agent_instructions(std::string_view base) {
  return site_agent_instructions(SITE_ID, base);
}

}  // namespace

NativeSiteAdapter native_adapter() {
  return {.id = SITE_ID,
          .label = fmt::format("Xiaohongshu ({})", hosts::XHS),
          .start_url = xhs_home_url(),
          .tools = xhs_tools_with_llm_provider,
          .instructions = xhs_agent_instructions,
          .commands = xhs_commands(),
          .alt_tools = xhs_macro_tools_with_llm_provider,
          .alt_instructions = xhs_agent_instructions};
}

}  // namespace vemra::xhs
