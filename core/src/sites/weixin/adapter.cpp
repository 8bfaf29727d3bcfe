/*
 * Connects the WeChat article tools to the shared site adapter. A command can arrive in two ways:
 * run_search and run_read run their tool over a browser page, while run_runtime_command builds one
 * tool around the runtime and runs it without a page. Both ways use the same tool names and end in
 * a shared runner. Agents get the page tools through agent_tools.
 */
#include "sites/weixin/adapter.h"

#include "config/hosts.h"
#include "sites/common/runner.h"
#include "sites/common/skills/context.h"
#include "sites/weixin/article_url.h"
#include "sites/weixin/tools/weixin_tool.h"

namespace vemra::weixin {
namespace {

// The runner is given a list of tools together with one of these names, so they have to agree with
// the names under which the tools are built.
constexpr std::string_view SEARCH_TOOL = "search_weixin_articles";
constexpr std::string_view READ_TOOL = "read_weixin_article";

Json run_search(const SharedPage& page, const Json& arguments, const CommandOptions& options) {
  return run_tool_command(weixin_tools(page), {SITE, "search", SEARCH_TOOL}, page, arguments, options);
}

Json run_read(const SharedPage& page, const Json& arguments, const CommandOptions& options) {
  return run_tool_command(weixin_tools(page), {SITE, "read", READ_TOOL}, page, arguments, options);
}

// Any command but "read" is run as a search. The tool's mode and its name both follow from `read`,
// so they cannot disagree. The tool holds a plain pointer to the runtime, which is enough because
// the tools last only for this call.
Json run_runtime_command(VemraRuntime& runtime, std::string_view command, const Json& arguments,
                         const CommandOptions& options) {
  const bool read = command == "read";
  const Tools tools = {make_weixin_tool({.runtime = &runtime, .snapshots = options.snapshots, .read = read})};
  return run_tool_command_without_browser(tools, {SITE, command, read ? READ_TOOL : SEARCH_TOOL}, arguments,
                                          options.progress);
}

std::span<const SiteCommand> commands() {
  using Kind = CommandArg::Kind;
  // Static, like the table, because the returned span is used after this function ends. It comes
  // first because the table is built from it.
  static const std::string URL_HELP =
      fmt::format("HTTPS Sogou result link or {}/s article URL", hosts::WEIXIN_ARTICLES);
  // Ranges and defaults in the help texts are only words here, so they have to be kept in step
  // with the code that applies them.
  static const SiteCommand COMMANDS[] = {
      {.name = "search",
       .tool = SEARCH_TOOL,
       .description = "Search WeChat articles over HTTP; optionally read each article body.",
       .args = {{"", "query", "QUERY", "Search keywords", Kind::Text, true},
                {"num", "num", "N", "Maximum articles (1–30, default 10)", Kind::Number},
                {"page", "page", "PAGE", "Starting search page (1–100, default 1)", Kind::Number},
                {"read", "read", "READ", "Open each result in Chrome and include article text", Kind::Switch},
                {"wait-seconds", "wait_seconds", "SECONDS", "Content wait per page (1–120, default 30)", Kind::Number}},
       .handler = run_search},
      {.name = "read",
       .tool = READ_TOOL,
       .description = "Read a WeChat article through Chrome, following a Sogou result link if needed.",
       .args = {{"", "url", "URL", URL_HELP, Kind::Text, true},
                {"wait-seconds", "wait_seconds", "SECONDS", "Content wait (1–120, default 30)", Kind::Number}},
       .handler = run_read},
  };
  return COMMANDS;
}

// A named function because the adapter uses it twice, for `tools` and for `alt_tools`, which
// therefore offer the same set.
Tools agent_tools(const SharedPage& page, const SharedBackend&) {
  return weixin_tools(page);
}

}  // namespace

NativeSiteAdapter native_adapter() {
  return {.id = SITE,
          .label = "WeChat Official Account articles via Sogou (微信公众号)",
          .tools = agent_tools,
          .instructions = [](std::string_view base) { return site_agent_instructions(SITE, base); },
          .commands = commands(),
          .runtime_command = run_runtime_command,
          .alt_tools = agent_tools};
}

}  // namespace vemra::weixin
