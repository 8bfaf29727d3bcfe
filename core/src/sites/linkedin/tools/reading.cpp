// The tools that read: each opens its page, waits for the page script to answer, and reads once more through the
// archive where the result holds posts or people.
#include <algorithm>

#include "config/hosts.h"
#include "sites/common/arguments.h"
#include "sites/common/login_wait.h"
#include "sites/common/page/site_page.h"
#include "sites/common/results.h"
#include "sites/common/skills/browser_steps.h"
#include "sites/linkedin/addresses.h"
#include "sites/linkedin/tools/tools.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra::linkedin {
namespace {

constexpr size_t MAX_QUERY_CHARS = 512;

// Numbers out of range are moved to the nearest bound, not rejected. With a least of 1, 500
// becomes 100 and 0 becomes 1; get_posts_tool passes a least of 0, so that 0 can mean no comments
// at all.
int64_t count_of(const Json& input, std::string_view key, int64_t fallback, int64_t least) {
  return std::clamp<int64_t>(get_i64(input, key, fallback), least, 100);
}

// Waits until the page script answers or the time is up. It takes the bare session and no tool
// context, so its answer serves to judge the page.
Json await_script(const PageSession& page, std::string_view callable, const Json& arguments, Duration wait) {
  return wait_for_browser_tool(page, {SITE_ID, callable, arguments}, wait);
}

// The reading that goes through the call's context. `collect` is set for the two lists that are
// gathered up to a limit, comments and search results.
Json read_script(const LinkedInCall& call, std::string_view callable, const Json& arguments = {},
                 bool collect = false) {
  return invoke_browser_tool(call.page, call.context, {SITE_ID, callable, arguments}, {.collect = collect});
}

// The page's refusal under `state`, named by its gate, its own status or error, or "page_unavailable".
Json read_object_page(const PageSession& page, const std::string& url, std::string_view callable, Duration wait) {
  navigate_https(page, url);
  const Json state = await_script(page, callable, nullptr, wait);
  const Json failure = {{"url", url}, {"state", state}};
  // The gate is asked before is_ok, so a page that answers well but is gated still counts as a
  // failure.
  if (const auto gate = gate_reason(state)) return failure_payload(*gate, failure);
  // The awaited state is itself the result here; a single profile, history or company page is not
  // read a second time.
  if (is_ok(state)) return state;
  const std::string reason =
      non_blank_at(state, "status").value_or(non_blank_at(state, "error").value_or("page_unavailable"));
  return failure_payload(reason, failure);
}

// A gated or unreadable post comes back as a failure record and not as an exception, so that
// get_posts_tool can go on to the next one.
Json read_linkedin_post(const LinkedInCall& call, const std::string& post, int64_t num_comments, Duration wait) {
  const std::string url = linkedin_post_url(post);
  navigate_https(*call.page, url);
  const Json state = await_script(*call.page, "postDetail", nullptr, wait);
  const Json failure = {{"input", post}, {"url", url}, {"entity", state}};
  if (const auto gate = gate_reason(state)) return failure_payload(*gate, failure);
  if (!is_ok(state)) return failure_payload(non_blank_at(state, "status").value_or("post_unavailable"), failure);

  // The awaited state has only shown that the post is ready. What is returned is this second
  // reading, which passes through the call's context.
  const Json entity = read_script(call, "postDetail");
  // With 0 comments wanted the comments script is not run at all, and the record still has an
  // empty list.
  const Json comments =
      num_comments == 0 ? Json::array() : read_script(call, "comments", {{"limit", num_comments}}, true);
  // The address where the tab ended up, which may differ from the one opened after a redirect. If
  // it can't be read, the opened one stands in.
  const std::string address = url_if_readable(*call.page);
  return {{"ok", true},
          {"input", post},
          {"url", address.empty() ? url : address},
          {"entity", entity},
          {"comments", comments}};
}

}  // namespace

// Values outside the range are clamped: 0 gives 1 second and 900 gives 330. The comment tool takes
// its wait from here too.
Duration wait_of(const Json& input) {
  return from_seconds(std::clamp(get_f64(input, "wait_seconds", 30), 1.0, 330.0));
}

// Query, type, count and wait are all worked out before the navigation, so an argument that is
// refused leaves the tab alone.
Json search_tool(const LinkedInCall& call) {
  const std::string query = bounded_string(call.input, "query", MAX_QUERY_CHARS);
  const std::string type = linkedin_search_type(call.input);
  const int64_t num = count_of(call.input, "num", 10, 1);
  const Duration wait = wait_of(call.input);

  navigate_https(*call.page, linkedin_search_url(type, query));
  const Json state = await_script(*call.page, "searchState", {{"query", query}, {"result_type", type}}, wait);
  // A failed search keeps the keys `count` and `results`, so a caller can read them without first
  // looking at the outcome.
  const auto failure = [&](std::string_view reason) {
    return failure_payload(
        reason, {{"query", query}, {"result_type", type}, {"state", state}, {"count", 0}, {"results", Json::array()}});
  };
  if (const auto gate = gate_reason(state)) return failure(*gate);
  // The script may report an empty search as not ok. That is still a successful answer with no
  // results, so it must be told apart from a failure before is_ok is judged.
  const bool empty = is_true_at(state, "empty");
  if (!is_ok(state) && !empty) return failure(non_blank_at(state, "error").value_or("search_results_unavailable"));

  // For an empty search the second script is skipped, as there is nothing for it to gather.
  const Json results =
      empty ? Json::array() : read_script(call, "searchResults", {{"limit", num}, {"result_type", type}}, true);
  return {{"ok", true},
          {"query", query},
          {"result_type", type},
          {"url", url_if_readable(*call.page)},
          {"count", results.size()},
          {"results", results},
          {"state", state}};
}

Json profile_tool(const LinkedInCall& call) {
  const std::string url = linkedin_profile_url(required_string(call.input, "profile"));
  return read_object_page(*call.page, url, "profileDetail", wait_of(call.input));
}

Json history_tool(const LinkedInCall& call) {
  const std::string profile = required_string(call.input, "profile");
  const std::string section = linkedin_history_section(call.input);
  const std::string url = linkedin_history_url(profile, section);
  // The section reaches the page through the address alone; the script gets no arguments.
  return read_object_page(*call.page, url, "profileHistory", wait_of(call.input));
}

Json company_tool(const LinkedInCall& call) {
  const std::string url = linkedin_company_url(required_string(call.input, "company"), false);
  return read_object_page(*call.page, url, "companyDetail", wait_of(call.input));
}

Json company_people_tool(const LinkedInCall& call) {
  const std::string company = required_string(call.input, "company");
  const std::string url = linkedin_company_url(company, true);
  const Json arguments = {{"limit", count_of(call.input, "num", 10, 1)}};
  const Duration wait = wait_of(call.input);

  navigate_https(*call.page, url);
  // Both readings get the same arguments, so the wait is for the same list that is then returned.
  // Only a gate ends the call here; any other state goes on to the second reading, whose answer is
  // passed on as it is.
  const Json state = await_script(*call.page, "companyPeople", arguments, wait);
  if (const auto gate = gate_reason(state))
    return failure_payload(*gate, {{"company", company}, {"url", url}, {"state", state}});
  return read_script(call, "companyPeople", arguments);
}

Json related_people_tool(const LinkedInCall& call) {
  const std::string target = required_string(call.input, "target");
  const std::string url = linkedin_profile_url(target);
  const Json arguments = {{"limit", count_of(call.input, "num", 10, 1)}};
  const Duration wait = wait_of(call.input);

  navigate_https(*call.page, url);
  // Run for the wait alone. The gate is judged on the reading after it, so the refusal carries the
  // same value that would have been returned.
  await_script(*call.page, "relatedPeople", arguments, wait);
  const Json value = read_script(call, "relatedPeople", arguments);
  if (const auto gate = gate_reason(value))
    return failure_payload(*gate, {{"target", target}, {"url", url}, {"state", value}});
  return value;
}

// The posts are read one after another in the same tab. One failed post doesn't stop the rest:
// with three posts and the second gated, `count` is 3 and `ok` is false, and the second record
// names the gate.
Json get_posts_tool(const LinkedInCall& call) {
  const Json& posts = member(call.input, "posts");
  if (!posts.is_array()) throw Error("missing required argument: posts");
  if (posts.empty()) throw Error("at least one --post is required");
  const int64_t num_comments = count_of(call.input, "num_comments", 8, 0);
  const Duration wait = wait_of(call.input);

  Json records = Json::array();
  bool all_read = true;
  for (const Json& post : posts) {
    const auto text = post.is_string() ? non_blank(post.get<std::string>()) : std::nullopt;
    if (!text) throw Error("each --post must be a non-empty URL");
    Json record = read_linkedin_post(call, *text, num_comments, wait);
    all_read = all_read && is_ok(record);
    records.push_back(std::move(record));
  }
  // The members of a braced list are evaluated from left to right, so the size is taken before the
  // records are moved away.
  return {{"ok", all_read}, {"count", records.size()}, {"posts", std::move(records)}};
}

// A gate is not turned into a failure here, since the state of the page is the very answer asked
// for.
Json page_state_tool(const LinkedInCall& call) {
  const Duration wait = wait_of(call.input);
  ensure_site_page(*call.page, hosts::LINKEDIN, linkedin_home_url());
  await_script(*call.page, "pageState", nullptr, wait);
  return read_script(call, "pageState");
}

Json wait_for_login_tool(const LinkedInCall& call) {
  const PageSession& page = *call.page;
  return wait_for_site_login(
      page, call.input,
      {.label = "LinkedIn",
       .tool = "wait_for_linkedin_login",
       .go_to_site = [&] { ensure_site_page(page, hosts::LINKEDIN, linkedin_home_url()); },
       .is_signed_in =
           [&] {
             // Each check is a single direct reading of the page, without read_script and so
             // without the call's context.
             return reads_signed_in(run_site_browser_tool(page, {SITE_ID, "pageState", nullptr}));
           }});
}

}  // namespace vemra::linkedin
