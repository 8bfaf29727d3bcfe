// The timelines that a person reaches through the side navigation: home, a profile, notifications and followers.
#include "async/sleep.h"
#include "sites/common/page/site_page.h"
#include "sites/common/results.h"
#include "sites/common/skills/browser_steps.h"
#include "sites/x/addresses.h"
#include "sites/x/deep_read.h"
#include "sites/x/tools/inputs.h"
#include "sites/x/tools/tools.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra::x {
namespace {

constexpr Duration POLL = 400ms;
// A limit of its own for finding the followers link and tab, apart from the caller's wait for
// whole pages.
constexpr double OWNED_TARGET_WAIT = 8;

// Reads once and returns at once, whereas `wait_for` below waits for the script's answer up to a
// limit.
Json run(const PageSession& page, std::string_view tool, Json arguments = nullptr) {
  return run_site_browser_tool(page, {SITE_ID, tool, std::move(arguments)});
}

Json wait_for(const PageSession& page, std::string_view tool, Json arguments, double wait) {
  return wait_for_browser_tool(page, {SITE_ID, tool, std::move(arguments)}, seconds(wait));
}

std::string status_or(const Json& result, std::string_view fallback) {
  const std::string status = text_at(result, "status");
  return status.empty() ? std::string(fallback) : status;
}

// For places where a gate has not been ruled out yet, as it goes before the page's own status.
std::string reason_of(const Json& state, std::string_view fallback) {
  if (const auto gate = gate_reason(state)) return std::string(*gate);
  return status_or(state, fallback);
}

void click(const PageSession& page, const Json& point) {
  SitePage(SITE_ID, page).click(point);
}

// Runs `callable` until its answer holds for `done`, for `wait`, and gives the last answer.
Json poll(const PageSession& page, std::string_view callable, const Json& arguments, double wait,
          const std::function<bool(const Json&)>& done) {
  // Returned as it is when the wait is zero or less, since the loop then never runs.
  Json last = {{"ok", false}, {"status", "waiting"}};
  const Instant deadline = deadline_after(seconds(wait));
  // The deadline is looked at before each read, so the last read may end after it. An answer that
  // never satisfied `done` is returned as well, so callers must check the result themselves.
  while (Clock::now() < deadline) {
    last = run(page, callable, arguments);
    if (done(last)) break;
    sleep_for(POLL);
  }
  return last;
}

bool tab_on_x(const PageSession& page) {
  return on_x_home(url_if_readable(page)).first;
}

// Clicks a side link when it is there to click. Gives whether it did, and the user name that the link names.
std::pair<bool, std::string> click_named_nav(const PageSession& page, std::string_view name) {
  const Json target = run(page, "navLinkTarget", {{"name", name}});
  const std::string username = text_at(target, "username");
  const auto point = point_of(target);
  if (point) click(page, *point);
  // The name is given even when the link could not be clicked.
  return {point.has_value(), username};
}

// The feed after a tab's click, once it no longer begins with the post that it began with before.
Json wait_for_home_tab(const PageSession& page, std::string_view tab, std::string_view first_before, double wait) {
  Json last = {{"ok", false}, {"status", "home_tab_not_settled"}};
  bool saw_empty = false;
  const Instant deadline = deadline_after(seconds(wait));
  while (Clock::now() < deadline) {
    last = run(page, "feedState", {{"tab", tab}});
    // Waiting cannot get past a gate, so it is returned untouched for the caller to report.
    if (gate_reason(last)) return last;
    const Json& count = last["result_count"];
    // A count that is missing or not a whole number is treated as an empty feed.
    const bool empty = !count.is_number_integer() || count.get<int64_t>() <= 0;
    // Stays true once set. An empty feed after the click shows that the old posts were cleared, so
    // the next ready feed is accepted even if it begins with the same post: first ids 7, none, 7
    // count as switched.
    saw_empty = saw_empty || empty;
    // Without an id from before there is nothing to compare, so only an empty feed in between can
    // prove the switch.
    const bool unchanged = !saw_empty && (first_before.empty() || text_at(last, "first_id") == first_before);
    if (is_ok(last) && !unchanged) return last;
    sleep_for(POLL);
  }
  // A ready feed that still begins with the same post, as a post pinned on both tabs makes it, has not switched.
  const std::string status = text_at(last, "status");
  // The last read may itself say it is ready, so both the status and `ok` are overwritten.
  // Otherwise the caller would take the old tab's posts for the new one's.
  last["status"] = status.empty() || status == "results" ? "home_tab_not_settled" : status;
  last["ok"] = false;
  return last;
}

}  // namespace

Json home_tool(const SharedPage& shared, const Json& input, const ToolContext& context) {
  const PageSession& page = *shared;
  const std::string tab(trim(input.contains("tab") && input["tab"].is_string()
                                 ? std::string_view(input["tab"].get_ref<const std::string&>())
                                 : "for you"));
  // A tab that is missing or not a string means "for you", but one given as blank text is an
  // error. The limit counts characters and not bytes.
  if (tab.empty() || count_chars(tab) > 40)
    throw Error("tab must be a non-empty home tab label of at most 40 characters");
  const int64_t num = bounded_count(input, "num", 10, 1, 100);
  const double wait = wait_seconds_of(input);
  const auto failure = [&](std::string_view reason, const Json& state) {
    return failure_payload(reason, {{"tab", tab}, {"state", state}, {"count", 0}, {"results", Json::array()}});
  };

  navigate_https(page, x_url("/home"));
  // Asks for no particular tab, as the home page may open on either.
  const Json home = wait_for(page, "feedState", {{"tab", ""}}, wait);
  if (const auto gate = gate_reason(home)) return failure(*gate, home);
  // A mismatch is let through, because choosing the tab is the next step.
  if (!is_ok(home) && text_at(home, "status") != "tab_mismatch")
    return failure(status_or(home, "home_unavailable"), home);

  const Json target = run(page, "feedTabTarget", {{"tab", tab}});
  if (!is_ok(target)) return failure(status_or(target, "home_tab_unavailable"), target);
  if (!is_true_at(target, "selected")) {
    const std::string first_before = text_at(home, "first_id");
    const auto point = point_of(target);
    if (!point) return failure("home_tab_unavailable", target);
    click(page, *point);
    // The id comes from the read before the click, which makes a feed that has not changed yet
    // recognizable.
    const Json settled = wait_for_home_tab(page, tab, text_at(home, "first_id"), wait);
    if (!is_ok(settled)) return failure(status_or(settled, "home_tab_not_settled"), settled);
  }

  // Both ways meet here, the tab that was already selected and the one just clicked, so posts are
  // collected only from a feed confirmed for this tab.
  const Json ready = run(page, "feedState", {{"tab", tab}});
  if (!is_ok(ready)) return failure(status_or(ready, "home_tab_mismatch"), ready);
  const Json posts = invoke_browser_tool(shared, context, {SITE_ID, "feedPosts", {{"limit", num}}}, {.collect = true});
  const std::string shown = text_at(ready, "tab").empty() ? tab : text_at(ready, "tab");
  if (!posts.is_array() || posts.empty()) {
    return failure_payload("home_results_unparsed",
                           {{"tab", shown}, {"state", ready}, {"count", 0}, {"results", posts}});
  }
  // Collecting can take the page elsewhere, so the tab is confirmed once more. If that fails, the
  // posts are still returned, marked partial.
  const Json last = run(page, "feedState", {{"tab", tab}});
  if (!is_ok(last)) {
    return failure_payload(status_or(last, "page_unavailable_after_scroll"),
                           {{"tab", text_at(last, "tab").empty() ? tab : text_at(last, "tab")},
                            {"state", last},
                            {"count", posts.size()},
                            {"results", posts},
                            {"partial", true}});
  }
  return {{"ok", true},
          {"tab", text_at(last, "tab").empty() ? text_at(target, "tab") : text_at(last, "tab")},
          {"tabs", last.contains("tabs") ? last["tabs"] : Json::array()},
          {"url", url_if_readable(page)},
          {"count", posts.size()},
          {"results", posts},
          {"state", last}};
}

Json profile_tool(const SharedPage& shared, const Json& input, const ToolContext& context) {
  const PageSession& page = *shared;
  const std::string text = required_string(input, "profile");
  const auto [username, url_tab] = parse_x_profile(text);
  // A tab in the input wins over the one parsed from the address, and with neither it is `posts`.
  const std::string tab = input.contains("tab") && input["tab"].is_string()
                              ? x_profile_tab(input["tab"].get_ref<const std::string&>())
                              : url_tab.value_or("posts");
  const int64_t num = bounded_count(input, "num", 10, 1, 100);
  const int64_t deep = std::min(bounded_count(input, "deep", 0, 0, 100), num);
  const int64_t num_comments = bounded_count(input, "num_comments", 8, 0, 100);
  const double wait = wait_seconds_of(input);
  // The lookup throws for a name that is not listed, so a tab accepted by the parsing needs an
  // entry here. User `ann` with `replies` gives `/ann/with_replies`.
  static const std::map<std::string, std::string_view> SUFFIXES = {
      {"posts", ""},       {"replies", "/with_replies"},  {"reposts", "/reposts"},
      {"media", "/media"}, {"highlights", "/highlights"}, {"articles", "/articles"},
      {"likes", "/likes"}};
  const std::string url = x_url(fmt::format("/{}{}", username, SUFFIXES.at(tab)));
  const auto landed = [&](const Json& detail) {
    return is_ok(detail) && equals_ignoring_ascii_case(text_at(detail, "username"), username) &&
           text_at(detail, "tab") == tab;
  };

  std::optional<Json> state;
  // The side link leads to the signed-in account's own profile, so it is tried just for the posts
  // tab, and clicked only when it names the requested user.
  if (tab == "posts" && tab_on_x(page)) {
    const Json link = run(page, "navLinkTarget", {{"name", "profile"}});
    const auto point = point_of(link);
    if (point && equals_ignoring_ascii_case(text_at(link, "username"), username)) {
      click(page, *point);
      // A click that ends elsewhere leaves `state` empty, so the address is opened below as if no
      // link had been there.
      if (Json detail = wait_for(page, "profileDetail", nullptr, wait); landed(detail)) state = std::move(detail);
    }
  }
  if (!state) {
    navigate_https(page, url);
    state = wait_for(page, "profileDetail", nullptr, wait);
  }

  if (const auto gate = gate_reason(*state))
    return failure_payload(*gate, {{"profile", text}, {"url", url}, {"state", *state}});
  if (!is_ok(*state) || text_at(*state, "username") != username || text_at(*state, "tab") != tab) {
    const std::string reason = !is_ok(*state)                            ? status_or(*state, "profile_unavailable")
                               : text_at(*state, "username") != username ? "wrong_profile"
                                                                         : "profile_tab_mismatch";
    return failure_payload(reason, {{"profile", text}, {"tab", tab}, {"url", url}, {"state", *state}});
  }

  const Json posts =
      invoke_browser_tool(shared, context, {SITE_ID, "profilePosts", {{"limit", num}}}, {.collect = true});
  // Read again after the posts were collected, because they can be trusted to belong to this
  // profile only if the user and the tab are still the same.
  const Json later = run(page, "profileDetail");
  const bool same_profile = !username.empty() && text_at(*state, "username") == text_at(later, "username");
  if (!is_ok(later) || !same_profile || text_at(later, "tab") != tab) {
    // The order tells the cases apart: same user on another tab, another user, and last a page
    // that is no longer readable.
    const std::string reason = is_ok(later) && same_profile ? "profile_tab_mismatch"
                               : is_ok(later)               ? "profile_changed_during_read"
                                                            : reason_of(later, "page_unavailable_after_scroll");
    return failure_payload(reason, {{"profile", *state}, {"state", later}, {"posts", posts}, {"partial", true}});
  }
  Json answer = {{"ok", true},
                 {"tab", tab},
                 {"profile", *state},
                 {"posts", posts},
                 {"count", posts.is_array() ? posts.size() : 0}};
  if (deep < 1) return answer;
  // Comes after all checks of the profile page, since opening posts moves the tab away from it.
  Json deep_posts = read_clicked_x_posts(shared, context, answer["posts"], deep, num_comments, wait);
  Json status = x_deep_read_status(answer["posts"], deep_posts, deep);
  // From here `ok` speaks for the deep read too, so it can turn false although the profile and its
  // posts were read.
  answer["ok"] = is_true_at(status, "ok");
  answer["deep_posts"] = std::move(deep_posts);
  answer["deep_status"] = std::move(status);
  answer["navigation_policy"] = "card_click_only";
  return answer;
}

Json notifications_tool(const SharedPage& shared, const Json& input, const ToolContext& context) {
  const PageSession& page = *shared;
  std::string tab = input.contains("tab") && input["tab"].is_string()
                        ? normalize_label(input["tab"].get_ref<const std::string&>())
                        : "";
  // Blank text and a value that is not a string both end up as `all`.
  if (tab.empty()) tab = "all";
  if (tab != "all" && tab != "mentions") throw Error("tab must be all or mentions");
  const int64_t num = bounded_count(input, "num", 20, 1, 100);
  const double wait = wait_seconds_of(input);
  const std::string url = x_url("/notifications");

  bool clicked = false;
  if (tab_on_x(page)) clicked = click_named_nav(page, "notifications").first;
  if (!clicked) navigate_https(page, url);
  Json state = wait_for(page, "notificationsState", {{"tab", ""}}, wait);
  // A click on the side link may not lead to a ready page, so the address is tried once before
  // giving up. After a direct navigation there is no second try.
  if (clicked && !is_ok(state)) {
    navigate_https(page, url);
    state = wait_for(page, "notificationsState", {{"tab", ""}}, wait);
  }
  const auto ready = [](const Json& record) { return is_ok(record) || gate_reason(record).has_value(); };
  // The first read accepted whichever tab was open, so a click is needed only when that is not the
  // requested one.
  if (is_ok(state) && !gate_reason(state) && normalize_label(text_at(state, "tab")) != tab) {
    const Json target = run(page, "notificationsTabTarget", {{"tab", tab}});
    const auto point = point_of(target);
    // A selected tab needs no point. In the other case the point is known to exist, which is what
    // allows it to be dereferenced below.
    if (is_true_at(target, "selected") || point) {
      if (!is_true_at(target, "selected")) click(page, *point);
      // Ends on a gate as well as on a ready list, so a gate does not use up the whole wait.
      state = poll(page, "notificationsState", {{"tab", tab}}, wait, ready);
    } else {
      state = target;
    }
  }

  const auto failure = [&](std::string_view reason, const Json& record) {
    return failure_payload(reason, {{"tab", tab}, {"state", record}, {"count", 0}, {"results", Json::array()}});
  };
  if (const auto gate = gate_reason(state)) return failure(*gate, state);
  if (!is_ok(state)) return failure(status_or(state, "notifications_unavailable"), state);

  const Json rows =
      invoke_browser_tool(shared, context, {SITE_ID, "notificationItems", {{"limit", num}}}, {.collect = true});
  // An empty list is no failure here, unlike on the home feed: the answer is ok with a count of 0.
  const size_t count = rows.is_array() ? rows.size() : 0;
  const Json last = run(page, "notificationsState", {{"tab", tab}});
  if (!is_ok(last)) {
    return failure_payload(status_or(last, "page_unavailable_after_scroll"),
                           {{"tab", tab}, {"state", last}, {"count", count}, {"results", rows}, {"partial", true}});
  }
  return {{"ok", true},
          {"tab", last.contains("tab") ? last["tab"] : Json(tab)},
          {"tabs", last.contains("tabs") ? last["tabs"] : Json::array()},
          {"actor", text_at(last, "actor")},
          {"url", url_if_readable(page)},
          {"count", count},
          {"results", rows},
          {"state", last}};
}

namespace {

Json poll_owned_target(const PageSession& page, std::string_view callable, double wait) {
  // Keeps the wait between 1 and 12 seconds, so 0.2 becomes 1 and 30 becomes 12. A gate ends it
  // early, since no point would follow.
  return poll(page, callable, nullptr, std::clamp(wait, 1.0, 12.0),
              [](const Json& record) { return point_of(record).has_value() || gate_reason(record).has_value(); });
}

// From the Verified Followers list that the count opens to the Followers tab.
std::optional<Json> open_followers_tab(const PageSession& page, double wait) {
  // An empty result tells the caller to go on to the address of the followers page. A ready list
  // or a gate is returned as the state.
  const Json target = poll_owned_target(page, "followersTabTarget", OWNED_TARGET_WAIT);
  if (is_true_at(target, "selected")) return wait_for(page, "followersState", nullptr, wait);
  const auto point = point_of(target);
  if (!point) return std::nullopt;
  click(page, *point);
  Json state = wait_for(page, "followersState", nullptr, wait);
  // A gate counts as an answer here, because opening another address would only hide it.
  if (is_ok(state) || gate_reason(state)) return state;
  return std::nullopt;
}

// The name is read from the page and then put into an address. ASCII letters, digits and
// underscores pass, so `ann_1` is accepted, while an empty name or `a/b` is not.
bool is_plain_username(std::string_view name) {
  return !name.empty() && std::ranges::all_of(name, [](char c) { return is_ascii_alphanumeric(c) || c == '_'; });
}

// Tries the ways to the followers list from the nearest to the most direct: the list already open,
// the links on the page, then the address built from the user name. The clicks can fail without
// ending the search, as the address remains. The returned state may be not ok, so the caller has
// to check it.
Json open_followers(const PageSession& page, double wait) {
  std::string url = url_if_readable(page);
  if (on_x_home(url).first) {
    if (followers_path(url)) return wait_for(page, "followersState", nullptr, wait);
  } else {
    navigate_https(page, x_url("/home"));
    // The checks below look at the path, so the address from before the navigation would mislead
    // them.
    url = url_if_readable(page);
  }
  // The Verified Followers page already has the Followers tab in reach, so going to the profile
  // first would be a detour.
  if (!followers_path(url) && !contains(url, "/verified_followers")) click_named_nav(page, "profile");
  const Json link = poll_owned_target(page, "followersLinkTarget", OWNED_TARGET_WAIT);
  std::string username = text_at(link, "username");
  if (const auto point = point_of(link)) {
    click(page, *point);
    // The count may open the Verified Followers list, so the tab is checked after the click. When
    // it cannot be reached, control falls through to the address below.
    if (auto state = open_followers_tab(page, wait)) return *state;
  } else if (contains(url, "/verified_followers")) {
    if (auto state = open_followers_tab(page, wait)) return *state;
  }
  // The name from the followers link is preferred, and the side link is read only when that gave
  // none.
  if (username.empty()) username = text_at(run(page, "navLinkTarget", {{"name", "profile"}}), "username");
  // Shaped like a page's own state, so the caller reports it in the same way as a page that
  // failed.
  if (!is_plain_username(username)) return {{"ok", false}, {"status", "actor_not_found"}};
  navigate_https(page, x_url(fmt::format("/{}/followers", username)));
  return wait_for(page, "followersState", nullptr, wait);
}

}  // namespace

Json followers_tool(const SharedPage& shared, const Json& input, const ToolContext& context) {
  const PageSession& page = *shared;
  const int64_t num = bounded_count(input, "num", 20, 1, 100);
  const double wait = wait_seconds_of(input);
  // May come from any of the ways tried, so a gate and a failed state are both ruled out before
  // rows are collected.
  const Json state = open_followers(page, wait);
  const auto failure = [&](std::string_view reason) {
    return failure_payload(reason, {{"state", state}, {"count", 0}, {"results", Json::array()}});
  };
  if (const auto gate = gate_reason(state)) return failure(*gate);
  if (!is_ok(state)) return failure(status_or(state, "followers_unavailable"));

  const Json rows =
      invoke_browser_tool(shared, context, {SITE_ID, "followBackCandidates", {{"limit", num}}}, {.collect = true});
  const size_t count = rows.is_array() ? rows.size() : 0;
  // The names in the answer come from this later read, so they belong to the page as it stood
  // after the rows were collected.
  const Json last = run(page, "followersState");
  if (!is_ok(last)) {
    return failure_payload(status_or(last, "page_unavailable_after_scroll"),
                           {{"state", last}, {"count", count}, {"results", rows}, {"partial", true}});
  }
  return {{"ok", true},
          {"username", text_at(last, "username")},
          {"actor", text_at(last, "actor")},
          {"url", url_if_readable(page)},
          {"count", count},
          {"results", rows},
          {"state", last}};
}

}  // namespace vemra::x
