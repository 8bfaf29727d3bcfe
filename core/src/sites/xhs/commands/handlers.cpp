/*
 * Turns command arguments into tool input or direct page calls. Notes, search, author and comment
 * go through `run_xhs_tool_command`, which runs a named tool; albums and the publish steps go
 * through `run_page_command` with a callback. The hooks for search and author close a note left
 * open in the tab, so that the scan does not start on top of it.
 */
#include "sites/xhs/commands/handlers.h"

#include <algorithm>

#include "sites/common/arguments.h"
#include "sites/common/login_wait.h"
#include "sites/xhs/entities/addresses.h"
#include "sites/xhs/page/albums.h"
#include "sites/xhs/page/blockers.h"
#include "sites/xhs/page/navigation.h"
#include "sites/xhs/page/note_overlay.h"
#include "sites/xhs/publish/publish.h"
#include "sites/xhs/scan/options.h"
#include "sites/xhs/tools/tool_sets.h"
#include "util/log.h"
#include "util/text.h"

namespace vemra::xhs {
namespace {

// Null for a tab that is off the site or cannot be read.
Json state_if_readable(const XhsPageRuntime& runtime) {
  // A failed read becomes null, so the hooks can go on where an exception would end the command.
  try {
    return runtime.detect_state();
  } catch (const std::exception&) {
    return nullptr;
  }
}

void close_open_note(const SharedPage& page) {
  XhsPageRuntime runtime(*page);
  const Json state = state_if_readable(runtime);
  // Either sign is enough: a ready note detail, or a page whose whole state is `note_detail`. A
  // failure to close goes to `log_failure`, as this is only preparation or tidying.
  if (is_true_at(member(state, "note_open"), "detail_ready") || text_at(state, "state") == "note_detail") {
    log_failure("failed to close XHS note", [&] { close_note(runtime, 800ms); });
  }
}

void ensure_search_ready(const SharedPage& page) {
  close_open_note(page);
  const XhsPageRuntime runtime(*page);
  // The state is read again after the closing attempt. A tab still on `note_detail`, or one that
  // is not on the site, is sent to the home page, with 60 s for the navigation.
  if (!is_xhs_url(url_if_readable(*page)) || text_at(state_if_readable(runtime), "state") == "note_detail") {
    page->navigate(xhs_home_url(), 60s);
  }
}

// Copies only flags that are true. `{"ocr": false}` adds no key, just as if the flag were absent.
void copy_set_flags(const Json& arguments, std::initializer_list<const char*> flags, Json& input) {
  for (const char* flag : flags) {
    if (is_true_at(arguments, flag)) input[flag] = true;
  }
}

// For `search` and `author_scan`, whose subject is the argument `key`.
Json card_scan_input(const Json& arguments, std::string_view key) {
  Json input = {{key, required_string(arguments, key)},
                {"num_notes", get_count(arguments, "num_notes", DEFAULT_SEARCH_NOTES)}};
  // Set only when given, which leaves the default to the tool; a negative count such as -3 becomes
  // 0.
  if (const auto comments = integer_at(arguments, "num_comments"))
    input["num_comments"] = std::max<int64_t>(*comments, 0);
  copy_set_flags(arguments, {"preview", "ocr"}, input);
  // Has to follow the copying of `preview`. With `preview`, `ocr` and `download_media` all true,
  // the input keeps only the first two, since a preview opens no notes.
  if (!input.contains("preview")) copy_set_flags(arguments, {"download_media", "transcribe_audio"}, input);
  return input;
}

// " n1 = t1 " gives note id "n1" and token "t1". "n1" fails for want of a "=", and "=t1" for its
// blank id.
Json parse_locator(const std::string& entry) {
  const auto sides = split_once(entry, "=");
  if (!sides) throw Error("--note expects NOTE_ID=XSEC_TOKEN, got: {}", entry);
  const auto& [note_id, token] = *sides;
  if (is_blank(note_id) || is_blank(token)) throw Error("--note expects non-empty NOTE_ID=XSEC_TOKEN, got: {}", entry);
  return {{"note_id", trim(note_id)}, {"xsec_token", trim(token)}};
}

// The runtime is built inside the callback, so nothing is read from the tab before the runner
// starts. Each album result also passes through the remote login annotation.
Json run_album_command(std::string_view command, const SharedPage& page, const CommandOptions& options,
                       const std::function<Json(const XhsPageRuntime&)>& read) {
  return run_page_command(SITE_ID, command, page, options,
                          [&] { return annotate_remote_login_gate(*page, read(XhsPageRuntime(*page))); });
}

std::vector<std::string> media_paths(const Json& arguments) {
  const Json& media = member(arguments, "media");
  if (!media.is_array()) throw Error("missing required argument: media");
  // Tested before the conversion on return, so that a number in the list gives this message and
  // not a JSON type error. An empty list passes.
  if (!std::ranges::all_of(media, &Json::is_string)) throw Error("media paths must be strings");
  return media;
}

}  // namespace

Json run_get_notes(const SharedPage& page, const Json& arguments, const CommandOptions& options) {
  // Comes first because the loop below indexes `notes` on a const object, which needs the key to
  // be there.
  if (!member(arguments, "notes").is_array()) throw Error("missing required argument: notes");
  Json input = {{"notes", Json::array()},
                {"num_comments", std::max<int64_t>(get_i64(arguments, "num_comments", DEFAULT_DIRECT_COMMENTS), 0)}};
  // An entry that is not a string is read as "", which `parse_locator` then rejects, so one bad
  // locator stops the command before any note is read.
  for (const Json& entry : arguments["notes"]) input["notes"].push_back(parse_locator(as_string(entry).value_or("")));
  copy_set_flags(arguments, {"download_media", "ocr", "transcribe_audio"}, input);
  return run_xhs_tool_command({.command = "get-notes", .tool = "get_notes", .attach_run = true}, page, input, options);
}

Json run_search(const SharedPage& page, const Json& arguments, const CommandOptions& options) {
  Json input = card_scan_input(arguments, "query");
  // Passed on as it came; the groups and options are not checked here.
  if (arguments.contains("filters")) input["filters"] = arguments["filters"];
  return run_xhs_tool_command(
      {.command = "search", .tool = "search", .before_hook = ensure_search_ready, .attach_run = true}, page, input,
      options);
}

// Closes an open note on both sides of the scan, but unlike search does not send the tab to the
// home page first.
Json run_author_scan(const SharedPage& page, const Json& arguments, const CommandOptions& options) {
  return run_xhs_tool_command(
      {.command = "author", .tool = "author_scan", .before_hook = close_open_note, .after_hook = close_open_note}, page,
      card_scan_input(arguments, "author_id"), options);
}

Json run_albums(const SharedPage& page, const Json&, const CommandOptions& options) {
  return run_album_command("albums", page, options, list_favorite_albums);
}

Json run_album(const SharedPage& page, const Json& arguments, const CommandOptions& options) {
  // Read outside the callback, so a missing name fails before the page command starts.
  const std::string name = required_string(arguments, "album");
  return run_album_command("album", page, options, [&](const XhsPageRuntime& runtime) {
    return collect_favorite_album(runtime, name, note_limit(arguments));
  });
}

// Has no argument handling of its own: the arguments are the tool's input.
Json run_comment(const SharedPage& page, const Json& arguments, const CommandOptions& options) {
  return run_xhs_tool_command({.command = "comment", .tool = "comment"}, page, arguments, options);
}

// Media is checked before the title and the text, so when several are missing the error names
// media.
Json run_prepare_publish(const SharedPage& page, const Json& arguments, const CommandOptions& options) {
  const std::vector<std::string> media = media_paths(arguments);
  const PublishRequest request{required_string(arguments, "title"), required_string(arguments, "text"), media};
  return run_page_command(SITE_ID, "prepare-publish", page, options, [&] { return prepare_publish(*page, request); });
}

Json run_commit_action(const SharedPage& page, const Json& arguments, const CommandOptions& options) {
  const std::string action_id = required_string(arguments, "action_id");
  return run_page_command(SITE_ID, "commit-action", page, options, [&] { return commit_action(*page, action_id); });
}

Json run_reconcile_action(const SharedPage& page, const Json& arguments, const CommandOptions& options) {
  const std::string action_id = required_string(arguments, "action_id");
  return run_page_command(SITE_ID, "reconcile-action", page, options,
                          [&] { return reconcile_action(*page, action_id); });
}

// Looks the tool up in the plain set, built for this call without a backend and without the
// browser-script wrapper that the adapter adds. `command` is taken by value, so setting `site`
// leaves the caller's copy alone.
Json run_xhs_tool_command(ToolCommand command, const SharedPage& page, const Json& input,
                          const CommandOptions& options) {
  command.site = SITE_ID;
  return run_tool_command(xhs_tools_with_llm_provider(page, nullptr), command, page, input, options);
}

}  // namespace vemra::xhs
