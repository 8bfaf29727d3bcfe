// The tools and instructions that a run gets for its sources. What a site adds comes from its registry row.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "agent/tool/tool.h"
#include "cdp/page/page_session.h"
#include "llm/backend.h"
#include "tasks/run/run_extension.h"

namespace vemra {

struct RunSetting {
  // Expanded.
  std::vector<std::string> sites;
  std::string request;
  // Of the interface.
  std::optional<std::string> language;
  Path conversation_dir;
  std::vector<RunExtension> extensions;
  SharedBackend backend;
  // Null when no source needs a browser.
  SharedPage page;
};

struct RunTools {
  Tools all;
  // The names of those that work in the tab. No other is ever run again after a recovery.
  std::set<std::string, std::less<>> using_tab;
};

RunTools build_run_tools(const RunSetting& setting);
// `context_note` is the conversation's, and comes last.
std::string build_run_instructions(const RunSetting& setting, const std::string& context_note);

}  // namespace vemra
