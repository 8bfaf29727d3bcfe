// The site's commands, which run one operation on a tab outside an agent run. Arguments are read leniently, and a bad
// one fails before the page or the disk is touched.
#pragma once

#include "sites/common/runner.h"

namespace vemra::xhs {

using CommandHandler = Json(const SharedPage& page, const Json& arguments, const CommandOptions& options);

// Recorded runs, which give {command, data, input, run_dir}.
CommandHandler run_get_notes, run_search, run_author_scan, run_comment;
// These leave nothing in the run directory but snapshots, and give {command, data, run_dir}.
CommandHandler run_albums, run_album, run_prepare_publish, run_commit_action, run_reconcile_action;

// Runs a tool of the full set as a recorded run. The command's `site` is filled in.
Json run_xhs_tool_command(ToolCommand command, const SharedPage& page, const Json& input,
                          const CommandOptions& options);

}  // namespace vemra::xhs
