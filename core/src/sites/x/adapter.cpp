#include "sites/x/adapter.h"

#include "config/hosts.h"
#include "sites/common/runner.h"
#include "sites/common/skills/context.h"
#include "sites/x/addresses.h"
#include "sites/x/tools/tools.h"

namespace vemra::x {
namespace {

std::string x_agent_instructions(std::string_view base) {
  return site_agent_instructions(SITE_ID, base);
}

template <const std::string_view& command, const std::string_view& tool>
Json run_named(const SharedPage& page, const Json& arguments, const CommandOptions& options) {
  return run_tool_command(x_tools(page), {.site = SITE_ID, .command = command, .tool = tool}, page, arguments, options);
}

constexpr std::string_view PAGE_STATE = "page_state";

std::span<const SiteCommand> commands() {
  using Kind = CommandArg::Kind;
  static const SiteCommand COMMANDS[] = {
      {.name = PAGE_STATE,
       .tool = PAGE_STATE,
       .description = "Open or reuse X and print page, login, challenge, and rate-limit state.",
       .args = {{"wait-seconds", "wait_seconds", "SECONDS", "Maximum wait for X. Defaults to 30.", Kind::Number}},
       .handler = run_named<PAGE_STATE, PAGE_STATE>},
  };
  return COMMANDS;
}

}  // namespace

NativeSiteAdapter native_adapter() {
  return {
      .id = SITE_ID,
      .label = fmt::format("X ({})", hosts::X),
      .tools = [](const SharedPage& page, const SharedBackend&) { return x_tools(page); },
      .instructions = x_agent_instructions,
      .commands = commands(),
      .alt_tools = [](const SharedPage& page, const SharedBackend&) -> Tools { return {wait_for_x_login_tool(page)}; }};
}

}  // namespace vemra::x
