/*
 * Builds the podcast site's tools and named commands from one table, so both share names,
 * arguments and help texts. A tool call goes through `call`, which executes the command, persists
 * the result and returns it as JSON text. A named command goes through `run`, which finds its row
 * and hands the same tools to the runner that needs no browser. The tools keep references into the
 * table, which therefore has to last as long as the program. A default summary language, where one
 * is known, is filled in before the call and gives way to one named in the input.
 */
#include "sites/podcast/adapter.h"

#include <algorithm>

#include "config/service_urls.h"
#include "embedded/podcast_texts.h"
#include "sites/common/archive/persist.h"
#include "sites/common/runner.h"
#include "sites/podcast/client/episode_views.h"
#include "sites/podcast/client/execute.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra::podcast {
namespace {

constexpr std::string_view SITE = "podcast";

// Declared ahead because the two need each other: run_row looks up the table, and the table's rows
// name run_row.
std::span<const SiteCommand> commands();

// The row number is a template parameter, so each row gets a plain function of its own that knows
// its command. The number must equal the row's position in COMMANDS: with run_row<2> on the second
// row, "search" would run "episodes".
template <size_t row>
Json run_row(const SharedPage&, const Json& arguments, const CommandOptions& options) {
  return run(commands()[row].name, arguments, options.progress);
}

constexpr auto TEXT = CommandArg::Kind::Text;
constexpr auto NUMBER = CommandArg::Kind::Number;
// The key "language" is also spelled out in with_language and tool_for, which fill in the default,
// so the three have to change together.
constexpr CommandArg LANGUAGE{"language", "language", "language",
                              "Preferred summary language EN or ZH, independent of original-language filter. Defaults "
                              "to the user request language in the app; keep the same language across pages."};
constexpr CommandArg ORIGINAL_LANGUAGE{"lang", "lang", "lang", "Original language EN or ZH; omit to include both"};

// The table is built on first use and never destroyed before the program ends, so the spans, and
// the references that tool_for binds, stay valid.
std::span<const SiteCommand> commands() {
  static const SiteCommand COMMANDS[] = {
      {"shows",
       "search_podcast_shows",
       "Find indexed Chinese/international podcast shows by name or host; returns metadata, no browser or login.",
       {{"", "query", "query", "Show name, host or id (optional; otherwise list all indexed shows)"}},
       run_row<0>},
      {"search",
       "search_podcast_episodes",
       "Search podcast episode content via DorOvaz. Returns metadata + TL;DR (default 5). Preserve "
       "partial/searched_recent: search may only cover recent episodes, no pagination. No browser/login.",
       {LANGUAGE,
        {"", "query", "query", "Content keyword, 2–100 characters; may match title, summary or transcript", TEXT, true},
        {"show", "show", "show", "Show id from podcast shows; narrows search coverage"},
        ORIGINAL_LANGUAGE,
        {"limit", "limit", "limit", "Maximum results, 1–20, default 5; metadata + TL;DR only", NUMBER}},
       run_row<1>},
      {"episodes",
       "list_podcast_episodes",
       "List indexed podcast episodes, optionally by show, with metadata + TL;DR; follow pagination.next_offset. "
       "Default 5. No browser/login.",
       {LANGUAGE,
        {"show", "show", "show", "Show id from podcast shows; omit for the whole indexed library"},
        ORIGINAL_LANGUAGE,
        {"limit", "limit", "limit", "Page size, 1–20, default 5; metadata + TL;DR only", NUMBER},
        {"offset", "offset", "offset", "Episode offset, default 0; follow pagination.next_offset", NUMBER}},
       run_row<2>},
      {"read",
       "read_podcast_episode",
       "Read one podcast: metadata + TL;DR by default. Request section=digest, transcript or full only for deeper "
       "reading. Follow next_offset for complete text; missing content has available=false. No browser/login.",
       {LANGUAGE,
        {"", "slug", "slug", "Episode slug returned by search or episodes", TEXT, true},
        {"section", "section", "section",
         "metadata, tldr (default), digest, transcript, or full; deeper content only on demand"},
        {"offset", "offset", "offset", "Unicode character offset, default 0; follow next_offset until null", NUMBER},
        {"max-chars", "max_chars", "max_chars",
         "Page length, 1–20000 characters, default 12000; applies to the chosen section", NUMBER}},
       run_row<3>},
  };
  return COMMANDS;
}

// Turns a row into the JSON schema of the tool's input. For "read" the required list is just
// "slug", for "shows" it is empty, and keys outside the row are ruled out.
Json input_schema(const SiteCommand& command) {
  // Starts as null and becomes an object with the first argument added, so a row without arguments
  // would leave it null. Each row has at least one.
  Json properties;
  Json required = Json::array();
  for (const CommandArg& argument : command.args) {
    properties[argument.key] = {{"type", argument.kind == NUMBER ? "integer" : "string"},
                                {"description", argument.help}};
    if (argument.required) required.emplace_back(argument.key);
  }
  // Only "read" has a section, whose values are limited to the known names.
  if (properties.contains("section")) properties["section"]["enum"] = SECTION_NAMES;
  return {{"type", "object"}, {"properties", properties}, {"required", required}, {"additionalProperties", false}};
}

// No standard exception leaves this function: each becomes a failure result with a fixed reason
// and the message. Persisting lies inside the same try, so a result that could not be stored is
// reported as a failure too.
ToolResult call(const SiteCommand& command, const Json& input, const ToolContext& context) {
  try {
    // The command is executed under its short name, such as "read", but persisted under its tool
    // name, "read_podcast_episode".
    const Json result = execute(command.name, input);
    persist_site_tool_result(context, SITE, command.tool, result);
    return ToolResult::text(to_json_text(result));
  } catch (const std::exception& failure) {
    const std::string message = fmt::format("Podcast {} failed: {}", command.name, failure.what());
    return ToolResult::failure(
        to_json_text(Json{{"ok", false}, {"reason", "podcast_request_failed"}, {"message", message}}));
  }
}

// emplace leaves an existing key alone, so a call that names "EN" keeps it when the default is
// "ZH". A null input becomes an object with just the language; other kinds, such as an array, pass
// unchanged because emplace would throw on them.
Json with_language(const std::string& language, Json input) {
  if (input.is_object() || input.is_null()) input.emplace("language", language);
  return input;
}

// The row is bound by reference and not copied, so `command` must be an element of the static
// table and never a temporary.
Tool tool_for(const SiteCommand& command, const std::optional<std::string>& language) {
  Tool tool{.name = std::string(command.tool),
            .description = std::string(command.description),
            .input_schema = input_schema(command),
            .defer_until_site = std::string(SITE),
            .call = std::bind_front(call, std::cref(command))};
  // "shows" has no language argument and its schema allows no extra keys, so it must not be given
  // the default.
  if (language && tool.input_schema["properties"].contains("language"))
    tool.fill_defaults = std::bind_front(with_language, *language);
  return tool;
}

Tools tools_for_task(std::string_view task, const std::optional<std::string>& interface_language) {
  return podcast_tools_for_language(preferred_language(task, interface_language));
}

std::string instructions(std::string_view base) {
  return fmt::format("{}\n\n{}", base, trim(embedded::PODCAST_TEXTS.at("instructions.md")));
}

Json run_by_name(VemraRuntime&, std::string_view command, const Json& arguments, const CommandOptions& options) {
  return run(command, arguments, options.progress);
}

}  // namespace

// Tools come from here in two ways: `tools` ignores the page and sets no default language, while
// `browserless_tools` derives one from the task. An unset base address gives an empty start_url,
// so the adapter can still be built without it.
NativeSiteAdapter native_adapter() {
  return {
      .id = SITE,
      .label = "Search Chinese and international podcasts and read summaries/transcripts via DorOvaz (no browser)",
      .start_url = podcast_base_url().value_or(""),
      .tools = [](const SharedPage&, const SharedBackend&) { return podcast_tools_for_language(std::nullopt); },
      .instructions = instructions,
      .commands = commands(),
      .browserless_tools = tools_for_task,
      .runtime_command = run_by_name,
  };
}

std::string preferred_language(std::string_view task, const std::optional<std::string>& interface_language) {
  const std::u32string characters = decode_utf8(task);
  // Checked first, and a single character from this range of Han characters is enough: one Chinese
  // show name in a long English sentence gives "ZH".
  if (std::ranges::any_of(characters, [](char32_t c) { return c >= 0x3400 && c <= 0x9FFF; })) return "ZH";
  // Three words with at least one ASCII letter among them count as English, so "play latest
  // episode" gives "EN". A text such as "hi" is too short to tell and falls to the interface
  // language, where "zh" gives "ZH" and none gives "EN".
  if (split_whitespace(task).size() >= 3 && std::ranges::any_of(characters, is_ascii_letter)) return "EN";
  return to_ascii_upper(interface_language.value_or("EN"));
}

Tools podcast_tools_for_language(const std::optional<std::string>& language) {
  Tools tools;
  for (const SiteCommand& command : commands()) tools.push_back(tool_for(command, language));
  return tools;
}

Json run(std::string_view command, const Json& arguments, const ProgressSender& progress) {
  // Matches the short name only, not the tool name. Each call of commands() gives a new span over
  // the same static array, so iterators from separate calls can be compared and outlive their
  // spans.
  const auto row = std::ranges::find(commands(), command, &SiteCommand::name);
  if (row == commands().end()) throw Error("Unknown podcast command: {}", command);
  // No default language is set, so a command that names none leaves the choice to the code that
  // executes it.
  return run_tool_command_without_browser(podcast_tools_for_language(std::nullopt), {SITE, row->name, row->tool},
                                          arguments, progress);
}

}  // namespace vemra::podcast
