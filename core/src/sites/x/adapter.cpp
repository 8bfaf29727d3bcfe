/*
 * Describes X to the rest of the program as one registry row: its commands, its tools, its
 * instructions and a second, smaller tool list. A command row carries the text and arguments a
 * person sees, and its handler is an instance of one template that looks up the matching tool
 * among those built for the page and runs it. The command table is built once and shared, while
 * tools are built anew for the page they are asked for. The work on the page itself is done by the
 * tools, so a change here alters what can be called and how it is described.
 */
#include "sites/x/adapter.h"

#include "config/hosts.h"
#include "sites/common/runner.h"
#include "sites/common/skills/context.h"
#include "sites/x/addresses.h"
#include "sites/x/tools/tools.h"

namespace vemra::x {
namespace {

// Fixes the site id, so that what remains takes only the base text. That is the shape in which
// native_adapter hands it over as the instructions entry.
std::string x_agent_instructions(std::string_view base) {
  return site_agent_instructions(SITE_ID, base);
}

// Runs the named tool as a recorded run of its own. Only "get-posts" also gives the run's files.
template <const std::string_view& command, const std::string_view& tool>
Json run_named(const SharedPage& page, const Json& arguments, const CommandOptions& options) {
  // The tool list is built from the page on each call, so nothing is kept between two runs of a
  // command. The comparison is between texts, not addresses: "get-posts" gives true, while the
  // tool's own spelling, "get_posts", would give false. Changing the command's spelling therefore
  // means changing it here as well, or its files are no longer attached.
  return run_tool_command(x_tools(page),
                          {.site = SITE_ID, .command = command, .tool = tool, .attach_run = command == "get-posts"},
                          page, arguments, options);
}

// These have to be named constants at namespace scope, because run_named takes its two names as
// references in template arguments, and neither a literal nor a local variable can be bound there.
// One constant serves as both command and tool name where the two are spelled alike. Reading posts
// needs two, since the command has a hyphen and the tool an underscore.
constexpr std::string_view SEARCH = "search", HOME = "home", NOTIFICATIONS = "notifications", FOLLOWERS = "followers",
                           PROFILE = "profile", GET_POSTS_COMMAND = "get-posts", GET_POSTS = "get_posts",
                           REPLY = "reply", POST = "post", LIKE = "like", FOLLOW = "follow", HOVER = "hover",
                           PAGE_STATE = "page_state";

// Returns a view of the table and not a copy, so the table has to outlive every caller. That is
// why the array inside is static: as an ordinary local it would be gone by the time the span is
// read.
std::span<const SiteCommand> commands() {
  using Kind = CommandArg::Kind;
  // Gives the waiting argument one spelling and one kind in every command, with just the help text
  // differing. The first name has a hyphen and is the one typed, the second has an underscore and
  // is the key in the tool's arguments. The 30 seconds named in the help texts are description
  // only; no default value is set in this table, so a changed default has to be changed in those
  // texts too.
  const auto wait = [](std::string_view help) {
    return CommandArg{"wait-seconds", "wait_seconds", "SECONDS", help, Kind::Number};
  };
  // Shared by search and profile, whose deep reads collect replies in the same way. The get-posts
  // row spells out its own version, because there the help also has to say that 0 skips the
  // replies.
  const CommandArg num_comments{"num-comments", "num_comments", "N",
                                "Visible replies to collect per deeply read post. Defaults to 8.", Kind::Number};
  // Filled on the first call and reused afterwards. Each row states its names twice: .name and
  // .tool describe the command, but the template arguments of .handler decide what runs. A copied
  // row whose handler was left as it was would still compile and would run the other tool, so the
  // two pairs must be changed together. An argument's second name is the key sent to the tool and
  // may differ from the typed one, as in get-posts, where the repeatable "post" fills the list
  // "posts". Fields must stay in their declared order, as C++ requires of designated initialisers.
  static const SiteCommand COMMANDS[] = {
      {.name = SEARCH,
       .tool = SEARCH,
       .description = "Search X across Top, Latest, People, Media, or Lists and optionally click visible posts for "
                      "details and replies.",
       .args = {{"", "query", "QUERY", "Search query", Kind::Text, true},
                {"filter", "filter", "TAB", "Result tab: top, latest, people, media, or lists. Defaults to top."},
                {"num", "num", "N", "Number of posts to collect by scrolling. Defaults to 10.", Kind::Number},
                {"deep", "deep", "N",
                 "Open up to N collected posts by clicking the current Top or Latest search timeline. Defaults to 0.",
                 Kind::Number},
                num_comments,
                wait("Maximum wait for the search page to hydrate. Defaults to 30.")},
       .handler = run_named<SEARCH, SEARCH>},
      {.name = HOME,
       .tool = HOME,
       .description = "Read the X home timeline. tab selects For you, Following, or another tab visible on the "
                      "account. For you is the default.",
       .args = {{"tab", "tab", "TAB",
                 "Home tab label: for you, following, or another visible tab such as News. Defaults to for you."},
                {"num", "num", "N", "Number of posts to collect by scrolling. Defaults to 10.", Kind::Number},
                wait("Maximum wait for the timeline to hydrate. Defaults to 30.")},
       .handler = run_named<HOME, HOME>},
      {.name = NOTIFICATIONS,
       .tool = NOTIFICATIONS,
       .description = "Read the X notifications timeline. Clicks the sidebar Notifications link and scrolls. Opens the "
                      "notifications URL only if that link is missing or the click does not land.",
       .args = {{"tab", "tab", "TAB", "Notifications tab: all or mentions. Defaults to all."},
                {"num", "num", "N", "Number of notification rows to collect by scrolling. Defaults to 20.",
                 Kind::Number},
                wait("Maximum wait for the notifications page to hydrate. Defaults to 30.")},
       .handler = run_named<NOTIFICATIONS, NOTIFICATIONS>},
      {.name = FOLLOWERS,
       .tool = FOLLOWERS,
       .description = "Read people who follow the signed-in account and still show Follow back. Clicks Profile, then "
                      "Followers. A profile URL is only used if those clicks do not land.",
       .args = {{"num", "num", "N", "Number of Follow back accounts to collect by scrolling. Defaults to 20.",
                 Kind::Number},
                wait("Maximum wait for the followers page to hydrate. Defaults to 30.")},
       .handler = run_named<FOLLOWERS, FOLLOWERS>},
      {.name = PROFILE,
       .tool = PROFILE,
       .description = "Read an X profile across Posts, Replies, Reposts, Media, Highlights, Articles, or Likes and "
                      "optionally click visible timeline posts for details and replies.",
       .args = {{"", "profile", "HANDLE_OR_URL", "X username or profile URL.", Kind::Text, true},
                {"tab", "tab", "TAB",
                 "Timeline tab: posts, replies, reposts, media, highlights, articles, or likes. Defaults to posts, or "
                 "the tab in a profile URL."},
                {"num", "num", "N", "Number of visible posts to collect by scrolling. Defaults to 10.", Kind::Number},
                {"deep", "deep", "N",
                 "Open up to N collected posts by clicking the current profile timeline. "
                 "Defaults to 0.",
                 Kind::Number},
                num_comments,
                wait("Maximum wait for the profile to hydrate. Defaults to 30.")},
       .handler = run_named<PROFILE, PROFILE>},
      {.name = GET_POSTS_COMMAND,
       .tool = GET_POSTS,
       .description = "Read X posts by URL or numeric id, including visible replies and media.",
       .args = {{"post", "posts", "URL_OR_ID", "X post URL or numeric id. Repeat to read multiple posts.", Kind::List,
                 true},
                {"num-comments", "num_comments", "N",
                 "Visible replies to collect per post. Defaults to 8; 0 skips "
                 "replies.",
                 Kind::Number},
                wait("Maximum wait for each post to hydrate. Defaults to 30.")},
       .handler = run_named<GET_POSTS_COMMAND, GET_POSTS>},
      {.name = REPLY,
       .tool = REPLY,
       .description = "Reply to one X post using verified pointer and keyboard events. --inline clicks the reply icon "
                      "on a post already visible in the home, search, or profile timeline, then returns to that "
                      "timeline.",
       .args = {{"", "post", "URL_OR_ID", "Target X post URL or numeric id.", Kind::Text, true},
                {"text", "text", "TEXT", "Exact reply text. The command refuses to replace an existing draft.",
                 Kind::Text, true},
                {"inline", "inline", "",
                 "Reply from the timeline reply icon. Does not open the post URL. The post must be in the current "
                 "home, search, or profile timeline.",
                 Kind::Switch},
                wait("Maximum wait for hydration and post-submit reconciliation. Defaults to 30.")},
       .handler = run_named<REPLY, REPLY>},
      {.name = POST,
       .tool = POST,
       .description = "Publish one X post by typing into the home timeline composer and clicking Post.",
       .args = {{"text", "text", "TEXT", "Exact post text. The command refuses to replace an existing draft.",
                 Kind::Text, true},
                wait("Maximum wait for the composer and post-submit reconciliation. Defaults to 30.")},
       .handler = run_named<POST, POST>},
      {.name = LIKE,
       .tool = LIKE,
       .description = "Like one X post. Does nothing when that post is already liked.",
       .args = {{"", "post", "URL_OR_ID", "Target X post URL or numeric id.", Kind::Text, true},
                wait("Maximum wait for hydration and post-click reconciliation. Defaults to 30.")},
       .handler = run_named<LIKE, LIKE>},
      {.name = FOLLOW,
       .tool = FOLLOW,
       .description = "Follow one X account from its profile header. --hover uses the card that appears over a name in "
                      "the current timeline, then moves the pointer away. Does nothing when that account is already "
                      "followed.",
       .args = {{"", "profile", "HANDLE_OR_URL", "X username or profile URL.", Kind::Text, true},
                {"hover", "hover", "",
                 "Follow from the hover card on a name in the current timeline, then move the "
                 "pointer away. Does not open the profile URL.",
                 Kind::Switch},
                wait("Maximum wait for hydration and post-click reconciliation. Defaults to 30.")},
       .handler = run_named<FOLLOW, FOLLOW>},
      {.name = HOVER,
       .tool = HOVER,
       .description = "Hover a person's name in the current home, search, or profile timeline, read the card, then "
                      "move the pointer away so the card closes.",
       .args = {{"", "profile", "HANDLE", "X username visible in the current timeline.", Kind::Text, true},
                wait("Maximum wait to find the name and the hover card. Defaults to 30.")},
       .handler = run_named<HOVER, HOVER>},
      {.name = PAGE_STATE,
       .tool = PAGE_STATE,
       .description = "Open or reuse X and print page, login, challenge, and rate-limit state.",
       .args = {wait("Maximum wait for X. Defaults to 30.")},
       .handler = run_named<PAGE_STATE, PAGE_STATE>},
  };
  // The span takes its length from the array, so a new row needs no count to be updated anywhere.
  return COMMANDS;
}

}  // namespace

// The lambdas capture nothing and ignore the backend, since the X tools need just the page.
// Nothing touches a browser while the row is being made; tools come into being when an entry is
// called with a page. The second list holds a single tool, the one that waits for a login, and
// none of those from x_tools.
NativeSiteAdapter native_adapter() {
  return {
      .id = SITE_ID,
      .label = fmt::format("X ({})", hosts::X),
      .tools = [](const SharedPage& page, const SharedBackend&) { return x_tools(page); },
      .instructions = x_agent_instructions,
      .commands = commands(),
      .alt_tools = [](const SharedPage& page, const SharedBackend&) -> Tools { return {wait_for_x_login_tool(page)}; }};
}

}  // namespace vemra::x
