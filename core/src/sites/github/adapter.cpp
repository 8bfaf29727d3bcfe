/*
 * Offers GitHub as a site that needs no browser: a single tool sends the request, and the adapter
 * exposes it to agents and as a command. Agents get the tool set itself, while both command paths
 * go through `run`, which wraps the same set. Either way the work ends in `call`, which asks
 * `execute` for the answer, and the page handles passed in are ignored.
 */
#include "sites/github/adapter.h"

#include "config/hosts.h"
#include "embedded/github_tools.h"
#include "sites/common/archive/persist.h"
#include "sites/common/results.h"
#include "sites/common/runner.h"
#include "sites/common/skills/context.h"
#include "sites/github/client/execute.h"

namespace vemra::github {
namespace {

constexpr std::string_view SITE = "github";
constexpr std::string_view COMMAND = "request";
// The embedded definition is looked up by a literal with the same name in `github_tools`, so a
// rename has to reach both.
constexpr std::string_view TOOL = "github_request";

// Gives thrown errors the same shape as refused requests, an object with `ok` false, a `reason`
// and a `message`. `call` can then judge both by `ok` alone.
Json result_of(const Json& input, const ToolContext& context) {
  try {
    return execute(input, call_directory(context));
  } catch (const std::exception& failure) {
    return {{"ok", false}, {"reason", "github_request_failed"}, {"message", failure.what()}};
  }
}

// Only a result whose `ok` is true is persisted. A failure still carries its whole JSON as text,
// so the model can read the reason and what data there was.
ToolResult call(const Json& input, const ToolContext& context) {
  const Json result = result_of(input, context);
  if (!is_true_at(result, "ok")) return ToolResult::failure(to_json_text(result));
  persist_site_tool_result(context, SITE, TOOL, result);
  return ToolResult::text(to_json_text(result));
}

std::span<const SiteCommand> commands() {
  using Kind = CommandArg::Kind;
  // Static because the returned span only points at the array, which must outlive this call and
  // the adapter that holds the span.
  static const SiteCommand COMMANDS[] = {{
      .name = COMMAND,
      .tool = TOOL,
      .description = "Read GitHub REST, GraphQL or public pages without Chrome",
      .args =
          {
              {"", "url", "url", "REST path or full GitHub URL; optional for GraphQL"},
              {"query", "query", "query", "Read-only GraphQL query"},
              {"param", "params", "params", "URL parameter key=value (repeatable)", Kind::Map},
              {"variables", "variables", "variables", "GraphQL variables as a JSON object"},
              {"select", "select", "select", "JSON Pointer into response"},
              {"field", "fields", "fields", "Record field or dot path (repeatable)", Kind::List},
              {"limit", "limit", "limit", "Maximum items per array, 1–100 (default 20)", Kind::Number},
              {"offset", "offset", "offset", "Local list/text offset (default 0)", Kind::Number},
              {"max-chars", "max_chars", "max_chars", "Output character budget, 100–40000 (default 18000)",
               Kind::Number},
          },
      .handler = [](const SharedPage&, const Json& input,
                    const CommandOptions& options) { return run(input, options.progress); },
  }};
  return COMMANDS;
}

}  // namespace

NativeSiteAdapter native_adapter() {
  // `tools` and `browserless_tools` return the same set, so an agent has the same abilities with
  // or without a browser.
  return {
      .id = SITE,
      .label = "Discover GitHub projects, trends, people and discussions via HTTP",
      .start_url = fmt::format("https://{}", hosts::GITHUB),
      .tools = [](const SharedPage&, const SharedBackend&) { return github_tools(); },
      .instructions = [](std::string_view base) { return site_agent_instructions(SITE, base); },
      .commands = commands(),
      .browserless_tools = [](std::string_view, const std::optional<std::string>&) { return github_tools(); },
      .runtime_command = [](VemraRuntime&, std::string_view, const Json& input,
                            const CommandOptions& options) { return run(input, options.progress); },
  };
}

Tools github_tools() {
  return {make_tool(embedded::GITHUB_TOOLS.at("github_request.json"), call)};
}

// Builds a fresh tool set for each run and names the site, command and tool that the run belongs
// to. Failures come back through the tool's own result, as they do for an agent.
Json run(const Json& input, const ProgressSender& progress) {
  return run_tool_command_without_browser(github_tools(), {SITE, COMMAND, TOOL}, input, progress);
}

}  // namespace vemra::github
