/*
 * Fills in the adapter through which the registry offers TikTok. Tools and instructions are handed
 * over as functions to be called later, while the commands are a view of a table that lasts until
 * the program ends.
 */
#include "sites/tiktok/adapter.h"

#include "config/hosts.h"
#include "sites/common/skills/context.h"
#include "sites/tiktok/commands.h"
#include "sites/tiktok/entities/addresses.h"
#include "sites/tiktok/tools/tool_set.h"

namespace vemra::tiktok {
namespace {

std::string tiktok_agent_instructions(std::string_view base) {
  return site_agent_instructions(SITE_ID, base);
}

}  // namespace

NativeSiteAdapter native_adapter() {
  return {.id = SITE_ID,
          .label = fmt::format("TikTok ({})", hosts::TIKTOK),
          .tools = tiktok_agent_tools,
          .instructions = tiktok_agent_instructions,
          .commands = tiktok_commands(),
          .alt_tools = tiktok_wait_for_login_tools};
}

}  // namespace vemra::tiktok
