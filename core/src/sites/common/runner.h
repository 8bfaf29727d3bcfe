// Runs one site tool outside the agent loop, as a recorded run with a directory of its own.
#pragma once

#include <functional>
#include <string_view>

#include "sites/common/adapter.h"

namespace vemra {

using PageHook = std::function<void(const SharedPage& page)>;

struct ToolCommand {
  std::string_view site;
  std::string_view command;
  std::string_view tool;
  PageHook before_hook;
  // Only after the tool has succeeded.
  PageHook after_hook;
  // Whether the output carries `run_metadata`.
  bool attach_run = false;
};

// Gives {command, data, input, run_dir}, where `data` is the tool's answer as JSON. A failure is recorded and thrown.
Json run_tool_command(const Tools& tools, const ToolCommand& command, const SharedPage& page, const Json& arguments,
                      const CommandOptions& options = {});
Json run_tool_command_without_browser(const Tools& tools, const ToolCommand& command, const Json& arguments,
                                      const ProgressSender& progress = {});

// Runs `work` outside any tool, with only the page's snapshots kept in a run directory of its own, and gives
// {command, data, run_dir}.
Json run_page_command(std::string_view site, std::string_view command, const SharedPage& page,
                      const CommandOptions& options, const std::function<Json()>& work);

}  // namespace vemra
