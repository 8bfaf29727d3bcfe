/*
 * Offers the Instagram tools in two forms: as a list of tools and as commands with arguments. The
 * TOOLS table pairs each name with the function that does the work, and instagram_tools makes a
 * tool of each row for a given page. A command goes through run_named, which builds that same list
 * and says which tool in it to run, so both forms end in the same functions. native_adapter
 * bundles them with the instructions and the sign-in.
 */
#include "sites/instagram/adapter.h"

#include "config/hosts.h"
#include "embedded/instagram_tools.h"
#include "sites/common/command_args.h"
#include "sites/common/results.h"
#include "sites/common/runner.h"
#include "sites/common/skills/context.h"
#include "sites/instagram/addresses.h"
#include "sites/instagram/sign_in.h"
#include "sites/instagram/tools/tools.h"

namespace vemra::instagram {
namespace {

using enum CommandArg::Kind;
using namespace command_args;

using ToolBody = Json(const InstagramCall& call);

// `name` also selects the embedded JSON that the tool is made from: the row "get_posts" needs an
// entry "get_posts.json" in INSTAGRAM_TOOLS.
struct ToolRow {
  std::string_view name;
  ToolBody* body;
};

constexpr ToolRow TOOLS[] = {
    {"search", search_tool},       {"search_accounts", accounts_tool}, {"profile", profile_tool},
    {"get_posts", get_posts_tool}, {"comment", comment_tool},          {"page_state", page_state_tool},
};

// The default is mentioned in the help text only. This definition carries no value for it, so a
// changed default needs each of those texts edited too.
constexpr CommandArg WAIT_SECONDS(std::string_view help) {
  return {"wait-seconds", "wait_seconds", "SECONDS", help, Number};
}

// With the names as template arguments, each command gets a plain function of its own that needs
// no captured state.
template <const char* COMMAND, const char* TOOL>
Json run_named(const SharedPage& page, const Json& arguments, const CommandOptions& options) {
  // As a string_view, the name is compared by its text below. Comparing the bare pointer with a
  // literal would compare addresses. `attach_run` is thus true for "get-posts" alone.
  const std::string_view command = COMMAND;
  return run_tool_command(instagram_tools(page),
                          {.site = SITE_ID, .command = command, .tool = TOOL, .attach_run = command == "get-posts"},
                          page, arguments, options);
}

// Named arrays, because a string literal cannot be a template argument, while the address of a
// constexpr array at namespace scope can. Posts need two of them, since the command is spelled
// "get-posts" and the tool "get_posts".
constexpr char SEARCH[] = "search";
constexpr char ACCOUNTS[] = "search_accounts";
constexpr char PROFILE[] = "profile";
constexpr char GET_POSTS[] = "get-posts";
constexpr char GET_POSTS_TOOL[] = "get_posts";
constexpr char COMMENT[] = "comment";
constexpr char PAGE_STATE[] = "page_state";

// The table is built on the first call and lives until the program ends, so the returned span
// stays valid. Each row states its command and tool twice, as its first two values and as the
// arguments of run_named. The two must agree, or a command would run a tool other than the one it
// lists.
std::span<const SiteCommand> commands() {
  static const SiteCommand COMMANDS[] = {
      {SEARCH,
       SEARCH,
       "Search Instagram posts and Reels. Default opens each result and returns its caption, media, and comments. "
       "--preview returns grid cards only. Use search_accounts to find people.",
       {positional("query", "QUERY", "Search query"),
        {"num", "num", "N", "Number of posts or Reels to open. Defaults to 10. With --preview, number of grid cards.",
         Number},
        num_comments("Comments to collect per opened post. Defaults to 8; 0 skips comments. Ignored with --preview."),
        preview("Return search-grid cards only, without opening posts."),
        WAIT_SECONDS("Maximum wait for each page to hydrate. Defaults to 30.")},
       run_named<SEARCH, SEARCH>},
      {ACCOUNTS,
       ACCOUNTS,
       "Find Instagram accounts from the homepage search dropdown, in the order shown.",
       {positional("query", "QUERY", "Name or username to look up"),
        WAIT_SECONDS("Maximum wait for the suggestion dropdown. Defaults to 30.")},
       run_named<ACCOUNTS, ACCOUNTS>},
      {PROFILE,
       PROFILE,
       "Read an Instagram profile and collect visible post and reel cards. A private profile returns private and "
       "private_notice instead of a public grid.",
       {positional("profile", "HANDLE_OR_URL", "Instagram username or profile URL."),
        {"num", "num", "N", "Number of post or reel cards to collect by scrolling. Defaults to 10.", Number},
        {"deep", "deep", "N", "Open up to N grid cards by trusted page click and return full details. Defaults to 0.",
         Number},
        num_comments("Comments to collect for each deeply read post. Defaults to 8."),
        WAIT_SECONDS("Maximum wait for the profile page to hydrate. Defaults to 30.")},
       run_named<PROFILE, PROFILE>},
      {GET_POSTS,
       GET_POSTS_TOOL,
       "Read Instagram posts or Reels by URL or shortcode, including comments and playable video.",
       {{"post", "posts", "URL_OR_SHORTCODE", "Instagram post/reel URL or shortcode. Repeat to read multiple items.",
         List, true},
        num_comments("Comments to collect per post. Defaults to 8; 0 skips comments."),
        WAIT_SECONDS("Maximum wait for each post page to hydrate. Defaults to 30.")},
       run_named<GET_POSTS, GET_POSTS_TOOL>},
      {COMMENT,
       COMMENT,
       "Comment on one Instagram post or Reel using verified pointer and keyboard events.",
       {positional("post", "URL_OR_SHORTCODE", "Target Instagram post/Reel URL or shortcode."),
        {"text", "text", "TEXT", "Exact comment text. The command refuses to replace an existing draft.", Text, true},
        WAIT_SECONDS("Maximum wait for hydration and post-submit reconciliation. Defaults to 30.")},
       run_named<COMMENT, COMMENT>},
      {PAGE_STATE,
       PAGE_STATE,
       "Open or reuse Instagram and print page state as JSON.",
       {WAIT_SECONDS("Maximum wait for an Instagram page. Defaults to 30.")},
       run_named<PAGE_STATE, PAGE_STATE>},
  };
  return COMMANDS;
}

// The lambda copies the function pointer and the page handle, so the tool does not depend on `row`
// or on the caller's `page` variable.
Tool build_tool(const ToolRow& row, const SharedPage& page) {
  return make_tool(embedded::INSTAGRAM_TOOLS.at(fmt::format("{}.json", row.name)),
                   [body = row.body, page](const Json& input, const ToolContext& context) {
                     return json_result(body({input, context, page}));
                   });
}

}  // namespace

Tools instagram_tools(const SharedPage& page) {
  Tools tools;
  for (const ToolRow& row : TOOLS) tools.push_back(build_tool(row, page));
  // Has no row in TOOLS, as it comes from a function of its own. It is therefore no part of what
  // build_tool looks up.
  tools.push_back(instagram_wait_for_login_tool(page));
  return tools;
}

std::string instagram_agent_instructions(std::string_view base) {
  return site_agent_instructions(SITE_ID, base);
}

// No page is bound here: `tools` and `alt_tools` make their lists for the page they are called
// with, and both ignore the backend. `alt_tools` holds the login wait alone.
NativeSiteAdapter native_adapter() {
  return {.id = SITE_ID,
          .label = fmt::format("Instagram ({})", hosts::INSTAGRAM),
          .tools = [](const SharedPage& page, const SharedBackend&) { return instagram_tools(page); },
          .instructions = instagram_agent_instructions,
          .commands = commands(),
          .alt_tools = [](const SharedPage& page,
                          const SharedBackend&) { return Tools{instagram_wait_for_login_tool(page)}; },
          .run_sign_in = instagram_run_sign_in};
}

}  // namespace vemra::instagram
