/*
 * Defines the TikTok commands as a table of names, help texts, arguments and handlers. A handler
 * names its command and tool, adjusts the input where needed and passes both to `run`, which adds
 * the site and the tools. The second name in each row is the tool that its handler runs, and the
 * second name of an argument is the JSON key under which it is read, so these have to change
 * together.
 */
#include "sites/tiktok/commands.h"

#include "sites/common/arguments.h"
#include "sites/common/command_args.h"
#include "sites/common/runner.h"
#include "sites/tiktok/entities/addresses.h"
#include "sites/tiktok/page/runtime.h"
#include "sites/tiktok/tools/tool_set.h"

namespace vemra::tiktok {
namespace {

using enum CommandArg::Kind;
using namespace command_args;

// Takes the command by value to fill in the site, which the handlers leave out. The null pointer
// means that these tools run without an LLM provider.
Json run(ToolCommand command, const SharedPage& page, const Json& arguments, const CommandOptions& options) {
  command.site = SITE_ID;
  return run_tool_command(tiktok_tools_with_llm_provider(page, nullptr), command, page, arguments, options);
}

Json run_search(const SharedPage& page, const Json& arguments, const CommandOptions& options) {
  return run({.command = "search", .tool = "search"}, page, arguments, options);
}

Json run_get_videos(const SharedPage& page, const Json& arguments, const CommandOptions& options) {
  Json input = arguments;
  // Transcription works on the downloaded video, so it turns the download on even where the
  // arguments say false. The copy is needed because `arguments` is const.
  if (is_true_at(input, "transcribe_audio")) input["download_media"] = true;
  return run({.command = "get-videos", .tool = "get_videos", .attach_run = true}, page, input, options);
}

// The command is called "author", but its tool is "author_scan".
Json run_author_scan(const SharedPage& page, const Json& arguments, const CommandOptions& options) {
  return run({.command = "author", .tool = "author_scan"}, page, arguments, options);
}

Json run_page_state(const SharedPage& page, const Json& arguments, const CommandOptions& options) {
  // Keeps the wait between 1 and 330 seconds: 0 becomes 1, 1000 becomes 330, and 30 applies when
  // none is given. The other handlers pass `wait_seconds` on to their tools untouched.
  const double wait = std::clamp(get_f64(arguments, "wait_seconds", 30), 1.0, 330.0);
  const auto prepare = [wait](const SharedPage& tab) {
    const SitePage site = tiktok_page(*tab);
    // Has to come before the wait, which would otherwise watch whatever page the tab happened to
    // show.
    ensure_on_site(site, TIKTOK, true);
    wait_until_interactive(site, TIKTOK, wait);
  };
  return run({.command = "page_state", .tool = "page_state", .before_hook = prepare}, page, arguments, options);
}

const std::vector<SiteCommand>& table() {
  // Built on the first call and kept until the program ends, so the reference and the span made
  // from it stay valid.
  static const std::vector<SiteCommand> commands = {
      {"search",
       "search",
       "Search TikTok and print video result cards as JSON.",
       {positional("query", "QUERY", "Search query"),
        {"num", "num", "N", "Number of video cards to collect by scrolling. Defaults to 10.", Number},
        {"wait-seconds", "wait_seconds", "SECONDS", "Maximum wait for the search page transition. Defaults to 30.",
         Number}},
       run_search},
      {"get-videos",
       "get_videos",
       "Read TikTok video details and top comments by id or URL.",
       {{"video", "videos", "ID_OR_URL", "TikTok video id or URL. Repeat to read multiple videos.", List, true},
        num_comments("Top comments to collect per video. Defaults to 8; 0 skips comments."),
        download_media("Download the playable video and cover into the run directory."),
        ocr("Run local OCR on the video cover without requiring a video-file download."),
        transcribe_audio("Download each video and transcribe its audio through the cloud speech-recognition "
                         "service."),
        {"wait-seconds", "wait_seconds", "SECONDS", "Maximum wait for each video page transition. Defaults to 30.",
         Number}},
       run_get_videos},
      {"author",
       "author_scan",
       "Read a TikTok author profile and collect visible video cards.",
       {positional("author", "HANDLE_OR_URL", "TikTok author handle or profile URL."),
        {"num", "num", "N", "Number of video cards to collect by scrolling. Omit for the first visible screen.",
         Number},
        {"wait-seconds", "wait_seconds", "SECONDS", "Maximum wait for the author page transition. Defaults to 30.",
         Number}},
       run_author_scan},
      {"page_state",
       "page_state",
       "Open or reuse TikTok and print page state as JSON.",
       {{"wait-seconds", "wait_seconds", "SECONDS", "Maximum wait for a non-blank TikTok page. Defaults to 30.",
         Number}},
       run_page_state},
  };
  return commands;
}

}  // namespace

std::span<const SiteCommand> tiktok_commands() {
  return table();
}

}  // namespace vemra::tiktok
