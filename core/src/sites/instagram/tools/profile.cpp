// A profile's header and grid, with the view counts of its Reels tab, and on request its posts opened card by card.
#include <algorithm>

#include "sites/common/arguments.h"
#include "sites/common/page/site_page.h"
#include "sites/common/results.h"
#include "sites/common/skills/browser_steps.h"
#include "sites/instagram/addresses.h"
#include "sites/instagram/clicked_post.h"
#include "sites/instagram/tools/tools.h"
#include "util/failure.h"
#include "util/text.h"

namespace vemra::instagram {
namespace {

// Both merge_views and compact_profile_posts go through this list, so a view field left out here
// reaches neither the merged card nor the answer.
constexpr const char* VIEW_FIELDS[] = {"view_count", "view_count_text", "view_count_approximate", "view_count_source"};

// What one call asks for, read once. The defaults repeat the fallbacks that read_options passes,
// so change both together.
struct ProfileOptions {
  std::string profile;
  std::string url;
  int64_t num = 10;
  int64_t deep = 0;
  size_t num_comments = 8;
  double wait = 30;
};

ProfileOptions read_options(const Json& input) {
  ProfileOptions options{.profile = required_string(input, "profile")};
  options.url = instagram_profile_url(options.profile);
  options.num = count_of(input, "num", 10, 1, 100);
  // The upper bound is num, which must therefore be read first: no more posts can be opened than
  // cards were asked for.
  options.deep = count_of(input, "deep", 0, 0, options.num);
  options.num_comments = static_cast<size_t>(count_of(input, "num_comments", 8, 0, 100));
  options.wait = wait_seconds_of(input);
  return options;
}

// Used for the profile, for its Reels tab and for the way back. It returns the last reading
// without judging it, so each caller has to check for a gate and for ok.
Json load_profile(const InstagramCall& call, const std::string& url, double wait) {
  navigate_https(*call.page, url);
  return wait_for(*call.page, "profileDetail", nullptr, wait);
}

Json compact_profile_posts(const Json& card) {
  Json record = {
      {"id", text_at(card, "id")}, {"kind", string_at(card, "kind").value_or("post")}, {"url", text_at(card, "url")}};
  if (const std::string& thumbnail = text_at(card, "thumbnail_url"); !thumbnail.empty())
    record["thumbnail_url"] = thumbnail;
  for (const char* key : VIEW_FIELDS) {
    // The key is tested before it is read, because a const Json cannot add a missing key on
    // lookup. Cards without views simply lack these fields.
    if (card.is_object() && card.contains(key)) record[key] = card[key];
  }
  return record;
}

// Builds the answer, and also the details of a failure after the grid was read. The five text
// fields and "posts" are present in every record; the link, the counts and the private marks
// appear just when the page gave them.
Json compact_profile(const Json& detail, const Json& cards) {
  Json record = Json::object();
  for (const char* key : {"username", "display_name", "url", "bio", "avatar_url"}) record[key] = text_at(detail, key);
  record["posts"] = Json::array();
  for (const Json& card : cards.is_array() ? cards : Json::array())
    record["posts"].push_back(compact_profile_posts(card));
  if (const std::string& external = text_at(detail, "external_url"); !external.empty())
    record["external_url"] = external;
  for (const char* key : {"followers", "following", "post_count"}) {
    // A count that could not be read is left out, so that it cannot be mistaken for a real zero.
    if (const auto count = integer_at(detail, key)) record[key] = *count;
  }
  if (is_true_at(detail, "private")) {
    record["private"] = true;
    if (const std::string& notice = text_at(detail, "private_notice"); !notice.empty())
      record["private_notice"] = notice;
  }
  return record;
}

// The Reels tab shows what the main grid does not: each Reel's views.
void merge_views(Json& cards, const Json& reels) {
  if (!cards.is_array() || !reels.is_array()) return;
  for (Json& card : cards) {
    // A Reel counts as a source only with a numeric view_count. One that has nothing but
    // view_count_text is passed over, and the card keeps the fields it had.
    const auto source = std::ranges::find_if(reels, [&](const Json& reel) {
      return string_at(reel, "id") == string_at(card, "id") && unsigned_at(reel, "view_count").has_value();
    });
    if (source == reels.end()) continue;
    for (const char* key : VIEW_FIELDS) {
      if (source->contains(key)) card[key] = (*source)[key];
    }
  }
}

// A reason to stop, or none when the profile is in front again.
std::optional<std::string> read_reels_views(const InstagramCall& call, const ProfileOptions& options,
                                            const Json& detail, Json& cards) {
  // The order matters: read the Reels tab, merge into the caller's cards, then load the profile
  // again. Since the merge comes before the reload, a failed reload still leaves the views in the
  // cards that the caller reports.
  try {
    const Json reels_detail = load_profile(call, instagram_profile_url(text_at(detail, "reels_url")), options.wait);
    if (const auto gate = gate_reason(reels_detail)) return std::string(*gate);
    // A Reels tab that is not ok but shows no gate is tolerated: the cards go without merged views
    // and the reload still takes place.
    if (is_ok(reels_detail)) merge_views(cards, invoke(call, "profilePosts", {{"limit", options.num}}, true));
    // The deep read clicks cards on the page in front, so the main grid has to be back before this
    // function reports success.
    const Json again = load_profile(call, options.url, options.wait);
    if (const auto gate = gate_reason(again)) return std::string(*gate);
    if (!is_ok(again)) return "profile_reload_unavailable";
    return std::nullopt;
  } catch (const std::exception&) {
    return "profile_views_unavailable";
  }
}

bool is_post_card(const Json& card) {
  return is_one_of(text_at(card, "kind"), {"post", "reel"});
}

// Opens cards in grid order by clicking them, up to options.deep, and returns the records with a
// tally. It expects the profile page to be in front.
Json read_clicked_candidates(const InstagramCall& call, const ProfileOptions& options, const Json& cards) {
  Json records = Json::array();
  const Json none = Json::array();
  const Json& candidates = cards.is_array() ? cards : none;
  for (const Json& card : candidates) {
    // Failed reads count toward the limit as well, while skipped cards do not. With deep 2, one
    // failure and one success end the loop.
    if (static_cast<int64_t>(records.size()) >= options.deep) break;
    const Json& code = card.contains("shortcode") ? card["shortcode"] : member(card, "id");
    if (!is_post_card(card) || !code.is_string() || is_blank(code.get_ref<const std::string&>())) continue;
    const std::string shortcode(trim(code.get_ref<const std::string&>()));
    Json record;
    try {
      record = read_clicked_instagram_post(call.page, call.context, shortcode, options.num_comments, options.wait);
    } catch (const std::exception& failure) {
      // An exception becomes a record instead of losing the earlier ones. Its origin_preserved is
      // true and it has no "close", so the loop goes on to the next card.
      record = failure_payload("deep_read_error", {{"shortcode", shortcode},
                                                   {"navigation_policy", "card_click_only"},
                                                   {"origin_preserved", true},
                                                   {"error", failure.what()}});
    }
    // The outcome of closing the post decides when there is one; otherwise origin_preserved does.
    // If neither vouches for the profile page, further clicks could land on something else, so the
    // loop stops. Both are read before the record is moved away.
    const auto closed = bool_at(member(record, "close"), "ok");
    const bool may_go_on = closed ? *closed : is_true_at(record, "origin_preserved");
    records.push_back(std::move(record));
    if (!may_go_on) break;
  }
  // Eligibility looks at the kind alone. With deep 3 and three eligible cards, one of them without
  // a usable shortcode, requested is 3 and attempted 2, so "ok" is false even if both reads
  // succeeded. With only two eligible cards requested drops to 2.
  const auto eligible = std::ranges::count_if(candidates, is_post_card);
  const int64_t requested = std::min<int64_t>(options.deep, eligible);
  const auto completed = std::ranges::count_if(records, [](const Json& record) { return is_ok(record); });
  const auto attempted = static_cast<int64_t>(records.size());
  return {{"records", records},
          {"status",
           {{"ok", attempted == requested && completed == attempted},
            {"requested", requested},
            {"attempted", attempted},
            {"completed", completed}}}};
}

}  // namespace

// Header first, then the grid, then the views, then the deep read. Each stage relies on the page
// that the one before it left in front.
Json profile_tool(const InstagramCall& call) {
  const ProfileOptions options = read_options(call.input);
  const Json detail = load_profile(call, options.url, options.wait);
  const Json subject = {{"profile", options.profile}, {"url", options.url}, {"state", detail}};
  if (const auto gate = gate_reason(detail)) return failure_payload(*gate, subject);
  if (!is_ok(detail)) return failure_payload(string_at(detail, "status").value_or("profile_unavailable"), subject);

  Json cards = invoke(call, "profilePosts", {{"limit", options.num}}, true);
  // An empty grid is a failure only when the header claims posts. A post count of zero, or one
  // that could not be read, lets an empty grid through.
  if (integer_at(detail, "post_count").value_or(0) > 0 && (!cards.is_array() || cards.empty()))
    return failure_payload("profile_posts_unavailable", {{"profile", options.profile}, {"url", options.url}});

  const std::string& reels_url = text_at(detail, "reels_url");
  // A Reels address equal to the profile's own would only load the same page again, so that visit
  // is skipped, as it is for a private profile.
  if (!reels_url.empty() && reels_url != options.url && !is_true_at(detail, "private")) {
    if (const auto stopped = read_reels_views(call, options, detail, cards))
      return failure_payload(*stopped, compact_profile(detail, cards));
  }
  Json answer = compact_profile(detail, cards);
  if (options.deep < 1) return answer;
  const Json deep = read_clicked_candidates(call, options, cards);
  answer["deep_posts"] = deep["records"];
  answer["deep_status"] = deep["status"];
  // The key is written just for an incomplete deep read; a full success adds no "ok" here.
  if (!is_true_at(deep["status"], "ok")) answer["ok"] = false;
  return answer;
}

}  // namespace vemra::instagram
