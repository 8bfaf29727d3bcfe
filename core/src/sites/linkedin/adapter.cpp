/*
 * Binds the LinkedIn tool functions to their embedded descriptions and to the command line. One
 * table pairs tool names with functions, and building a tool from a row captures the page it will
 * work on. A second table describes the commands; running one builds the tools for the given page
 * and hands them, with the chosen tool's name, to the common runner. The adapter record at the end
 * offers both tables to the rest of the program, with the login wait also available on its own.
 * Names tie these parts together, so a renamed tool must change in each of them.
 */
#include "sites/linkedin/adapter.h"

#include "config/hosts.h"
#include "embedded/linkedin_tools.h"
#include "sites/common/command_args.h"
#include "sites/common/results.h"
#include "sites/common/runner.h"
#include "sites/common/skills/context.h"
#include "sites/linkedin/addresses.h"
#include "sites/linkedin/tools/tools.h"

namespace vemra::linkedin {
namespace {

using enum CommandArg::Kind;
using command_args::positional;

// The function is held by pointer, which keeps the table a compile-time constant; the page is
// added later, in build_tool.
struct ToolRow {
  std::string_view name;
  ToolBody* body;
};

// Each name must have an embedded description called after it, such as "company_people.json" for
// "company_people". The login wait has to stay in the last row, because
// linkedin_wait_for_login_tool picks it by position. It is also the one tool here without a
// command.
constexpr ToolRow TOOLS[] = {
    {"search", search_tool},
    {"profile", profile_tool},
    {"history", history_tool},
    {"company", company_tool},
    {"company_people", company_people_tool},
    {"related_people", related_people_tool},
    {"get_posts", get_posts_tool},
    {"comment", comment_tool},
    {"page_state", page_state_tool},
    {"wait_for_linkedin_login", wait_for_login_tool},
};

// The lambda keeps copies of the function pointer and of the shared page, not references to the
// parameters, because the tool is called after this function has returned.
Tool build_tool(const ToolRow& row, const SharedPage& page) {
  return make_tool(embedded::LINKEDIN_TOOLS.at(fmt::format("{}.json", row.name)),
                   [body = row.body, page](const Json& input, const ToolContext& context) {
                     return json_result(body({input, context, page}));
                   });
}

Json run_named(const SharedPage& page, const Json& arguments, const CommandOptions& options, std::string_view command,
               std::string_view tool) {
  // The whole tool set is built for each command, and the runner is told which one to use by name.
  // The attach_run test compares the command's spelling, "get-posts" with a hyphen, and not the
  // tool's "get_posts".
  return run_tool_command(linkedin_tools(page),
                          {.site = SITE_ID, .command = command, .tool = tool, .attach_run = command == "get-posts"},
                          page, arguments, options);
}

// Gives each command a plain function of its own, with both names fixed as template arguments, so
// the command table needs no captured state. The arguments are references to named constants, as a
// string literal cannot be passed here.
template <const std::string_view& Command, const std::string_view& Tool>
Json run(const SharedPage& page, const Json& arguments, const CommandOptions& options) {
  return run_named(page, arguments, options, Command, Tool);
}

// Commands are spelled with hyphens and tools with underscores, so a separate _TOOL constant
// exists where the two differ. "page_state" has one spelling for both.
constexpr std::string_view SEARCH = "search", PROFILE = "profile", HISTORY = "history", COMPANY = "company",
                           COMPANY_PEOPLE = "company-people", COMPANY_PEOPLE_TOOL = "company_people",
                           RELATED_PEOPLE = "related-people", RELATED_PEOPLE_TOOL = "related_people",
                           GET_POSTS = "get-posts", GET_POSTS_TOOL = "get_posts", COMMENT = "comment",
                           PAGE_STATE = "page_state";

// The first string is the option as typed, the second the key under which the tool reads it. They
// may differ altogether: "type" arrives as "result_type", which is what linkedin_search_type looks
// up.
constexpr CommandArg wait_seconds(std::string_view help) {
  return {"wait-seconds", "wait_seconds", "SECONDS", help, Number};
}

constexpr CommandArg num(std::string_view help) {
  return {"num", "num", "N", help, Number};
}

// Each entry gives its command and tool twice, once as data and once in run<...>; the pairs must
// agree, or the entry would describe one tool and run another. The help texts state defaults but
// do not set them.
std::span<const SiteCommand> commands() {
  static const SiteCommand COMMANDS[] = {
      {SEARCH,
       SEARCH,
       "Search LinkedIn people, companies, or content and print result cards as JSON.",
       {positional("query", "QUERY", "Search query"),
        {"type", "result_type", "TYPE", "Result type: people, content, companies, or all. Defaults to people."},
        num("Number of results to collect by scrolling. Defaults to 10."),
        wait_seconds("Maximum wait for the search page to hydrate. Defaults to 30.")},
       run<SEARCH, SEARCH>},
      {PROFILE,
       PROFILE,
       "Read a LinkedIn profile landing page.",
       {positional("profile", "ID_OR_URL", "LinkedIn profile id or /in/ URL."),
        wait_seconds("Maximum wait for the profile page to hydrate. Defaults to 30.")},
       run<PROFILE, PROFILE>},
      {HISTORY,
       HISTORY,
       "Read complete visible work or education history from a LinkedIn profile details route.",
       {positional("profile", "ID_OR_URL", "LinkedIn profile id or /in/ URL."),
        {"section", "section", "SECTION", "History section: experience or education. Defaults to experience."},
        wait_seconds("Maximum wait for the details page to hydrate. Defaults to 30.")},
       run<HISTORY, HISTORY>},
      {COMPANY,
       COMPANY,
       "Read a LinkedIn company or showcase landing page.",
       {positional("company", "ID_OR_URL", "LinkedIn company id or /company/ or /showcase/ URL."),
        wait_seconds("Maximum wait for the company page to hydrate. Defaults to 30.")},
       run<COMPANY, COMPANY>},
      {COMPANY_PEOPLE,
       COMPANY_PEOPLE_TOOL,
       "Read the visible People you may know suggestions on a LinkedIn company people page.",
       {positional("company", "ID_OR_URL", "LinkedIn company id or company/people URL."),
        num("Maximum visible profile suggestions to return. Defaults to 10."),
        wait_seconds("Maximum wait for the company people page to hydrate. Defaults to 30.")},
       run<COMPANY_PEOPLE, COMPANY_PEOPLE_TOOL>},
      {RELATED_PEOPLE,
       RELATED_PEOPLE_TOOL,
       "Read explicitly labelled related-people sections on a LinkedIn profile or company page.",
       {positional("target", "ID_OR_URL", "LinkedIn profile id, company id, or page URL."),
        num("Maximum visible related profiles to return. Defaults to 10."),
        wait_seconds("Maximum wait for the page to hydrate. Defaults to 30.")},
       run<RELATED_PEOPLE, RELATED_PEOPLE_TOOL>},
      {GET_POSTS,
       GET_POSTS_TOOL,
       "Read LinkedIn posts by URL, including comments.",
       {{"post", "posts", "URL", "LinkedIn post or feed-update URL. Repeat to read multiple posts.", List, true},
        command_args::num_comments("Comments to collect per post. Defaults to 8; 0 skips comments."),
        wait_seconds("Maximum wait for each post page to hydrate. Defaults to 30.")},
       run<GET_POSTS, GET_POSTS_TOOL>},
      {COMMENT,
       COMMENT,
       "Comment on one LinkedIn post using verified pointer and keyboard events.",
       {positional("post", "URL", "Target LinkedIn /posts/ or /feed/update/ URL."),
        {"text", "text", "TEXT", "Exact comment text. The command refuses to replace an existing draft.", Text, true},
        wait_seconds("Maximum wait for hydration and post-submit reconciliation. Defaults to 30.")},
       run<COMMENT, COMMENT>},
      {PAGE_STATE,
       PAGE_STATE,
       "Open or reuse LinkedIn and print page state as JSON.",
       {wait_seconds("Maximum wait for a LinkedIn page. Defaults to 30.")},
       run<PAGE_STATE, PAGE_STATE>},
  };
  // The span only points at the array, so the array has to be static to outlive this call.
  return COMMANDS;
}

}  // namespace

// Keeps the order of the table; every tool shares the same page.
Tools linkedin_tools(const SharedPage& page) {
  Tools tools;
  for (const ToolRow& row : TOOLS) tools.push_back(build_tool(row, page));
  return tools;
}

Tool linkedin_wait_for_login_tool(const SharedPage& page) {
  // Takes the last row by position rather than by name, so a row added after the login wait would
  // be returned here instead.
  return build_tool(TOOLS[std::size(TOOLS) - 1], page);
}

// The callbacks build their tools when called, for the page they are given, and leave the backend
// argument unused. The login tool appears in the full set and, alone, in alt_tools.
NativeSiteAdapter native_adapter() {
  return {.id = SITE_ID,
          .label = fmt::format("LinkedIn ({})", hosts::LINKEDIN),
          .tools = [](const SharedPage& page, const SharedBackend&) { return linkedin_tools(page); },
          .instructions = [](std::string_view base) { return site_agent_instructions(SITE_ID, base); },
          .commands = commands(),
          .alt_tools = [](const SharedPage& page,
                          const SharedBackend&) { return Tools{linkedin_wait_for_login_tool(page)}; }};
}

}  // namespace vemra::linkedin
