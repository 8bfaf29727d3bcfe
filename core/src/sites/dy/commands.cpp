/*
 * Turns command-line calls into runs of the site's tools. A row of the command table names the
 * tool and its arguments and points at a small function, which describes the call as a ToolCommand
 * and passes it to the shared `run`. That one adds the site id, builds the tool list for the page
 * and hands both to the common runner. The adapter at the end publishes the table together with
 * the tools and instructions for agents.
 */
#include "sites/dy/commands.h"

#include "config/hosts.h"
#include "sites/common/command_args.h"
#include "sites/common/runner.h"
#include "sites/dy/entities/addresses.h"
#include "sites/dy/page/runtime.h"
#include "sites/dy/tools/tools.h"

namespace vemra::dy {
namespace {

using enum CommandArg::Kind;
using namespace command_args;

// Commands run without a model, so neither the script tool nor picture descriptions take part.
Json run(ToolCommand command, const SharedPage& page, const Json& input, const CommandOptions& options) {
  // Set here for every command, so the functions below leave `site` out of their descriptions.
  command.site = SITE_ID;
  return run_tool_command(dy_tools_with_llm_provider(page, nullptr), command, page, input, options);
}

Json run_search(const SharedPage& page, const Json& input, const CommandOptions& options) {
  return run({.command = "search", .tool = "search"}, page, input, options);
}

Json run_get_videos(const SharedPage& page, const Json& input, const CommandOptions& options) {
  return run({.command = "get-videos", .tool = "get_videos", .attach_run = true}, page, input, options);
}

Json run_author_scan(const SharedPage& page, const Json& input, const CommandOptions& options) {
  return run({.command = "author", .tool = "author_scan"}, page, input, options);
}

// Opens or reuses the site and waits for a usable page before the tool reads it.
Json run_page_state(const SharedPage& page, const Json& input, const CommandOptions& options) {
  // Read up front and captured by value: the hook is given only a tab and never sees the input.
  const double wait = page_state_wait(input);
  return run({.command = "page_state",
              .tool = "page_state",
              .before_hook =
                  [wait](const SharedPage& tab) {
                    // The page handle is made from the tab that the hook receives, not from the
                    // `page` outside.
                    const SitePage site = douyin_page(*tab);
                    // Getting onto the site comes first, as the wait would otherwise judge
                    // whatever page the tab held before.
                    ensure_on_site(site, DOUYIN, true);
                    wait_until_interactive(site, DOUYIN, wait);
                  }},
             page, input, options);
}

constexpr CommandArg WAIT_FOR_PAGE{"wait-seconds", "wait_seconds", "SECONDS",
                                   "Maximum wait for page/search transitions. Use 300+ when Douyin web is throttled.",
                                   Number};

// A row starts with the command's name and then the tool's, which can differ, as "author" runs
// "author_scan". The tool's name appears again as `.tool` in the row's function, so a renamed tool
// needs both places changed. The optional waits differ by command: the help of get-videos and
// author gives 30 seconds as the default, while search and page_state point to 300 or more for a
// throttled site.
const SiteCommand COMMANDS[] = {
    {"search",
     "search",
     "Search Douyin and print video result cards as JSON.",
     {positional("query", "QUERY", "Search query"),
      {"num", "num", "N", "Number of video cards to collect by scrolling. Defaults to 10.", Number},
      WAIT_FOR_PAGE},
     run_search},
    {"get-videos",
     "get_videos",
     "Read Douyin video details and top comments by video id or URL.",
     {{"video", "videos", "ID_OR_URL", "Douyin video id or URL. Repeat to read multiple videos.", List, true},
      num_comments("Top comments to collect per video. Defaults to 8; 0 skips comments."),
      download_media("Download the playable video and cover into the run directory."),
      transcribe_audio("Download the video and transcribe its audio through the vemra ASR service."),
      {"wait-seconds", "wait_seconds", "SECONDS", "Maximum wait for each video page transition. Defaults to 30.",
       Number}},
     run_get_videos},
    {"author",
     "author_scan",
     "Read a Douyin author profile and collect their visible video cards.",
     {positional("author", "ID_OR_URL", "Douyin author id or profile URL."),
      {"num", "num", "N", "Number of video cards to collect by scrolling. Omit for the first visible screen.", Number},
      {"wait-seconds", "wait_seconds", "SECONDS", "Maximum wait for the author page transition. Defaults to 30.",
       Number}},
     run_author_scan},
    {"page_state",
     "page_state",
     "Open or reuse Douyin and print page state as JSON.",
     {{"wait-seconds", "wait_seconds", "SECONDS",
       "Maximum wait for a non-blank Douyin page. Use 300+ when the web page is throttled.", Number}},
     run_page_state},
};

}  // namespace

// Both sets of tools come with the same instructions, so a change to dy_agent_instructions reaches
// the login tools as well.
NativeSiteAdapter native_adapter() {
  return {.id = SITE_ID,
          .label = fmt::format("Douyin ({})", hosts::DOUYIN),
          .tools = dy_agent_tools,
          .instructions = dy_agent_instructions,
          .commands = COMMANDS,
          .alt_tools = douyin_login_tools,
          .alt_instructions = dy_agent_instructions};
}

}  // namespace vemra::dy
