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
  // The sources were chosen automatically, so no site's sign-in is read before the run.
  bool automatic_sources = false;
};

struct RunTools {
  Tools all;
  // The names of those that work in the tab. No other is ever run again after a recovery.
  std::set<std::string, std::less<>> using_tab;
  // What the sites' sign-in readings found, for the run's instructions and for the task's timeline.
  std::vector<std::string> sign_in_notes;
  std::vector<std::string> notices;
};

// Reads the sign-in of each site that has a reading, unless the sources were chosen automatically.
RunTools build_run_tools(const RunSetting& setting);
// `context_note` is the conversation's, and comes last.
std::string build_run_instructions(const RunSetting& setting, const RunTools& tools, const std::string& context_note);

}  // namespace vemra
