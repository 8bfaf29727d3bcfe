/*
 * Plays X to the browser from one set of accounts and posts in memory. A request enters at
 * `answer`, which serves redirects, media, scripts and documents itself and passes what lies under
 * /api/ to `answer_api` with `mutex_` held. The handlers there page through the content, change
 * it, and count what arrived. Tests reach the content, the switches and the counts under the same
 * lock, through public methods that no handler may call, since one thread cannot take a std::mutex
 * twice.
 */
#include "support/x/x_site.h"

#include <algorithm>
#include <numeric>
#include <thread>

#include "config/settings.h"
#include "embedded/x_site_page.h"
#include "formats/image.h"
#include "support/paths.h"
#include "util/files.h"
#include "util/text.h"

namespace vemra::test {
namespace {

// Makes the colour from the low three bytes of the path's hash, so a path gets the same picture
// each time within a run without a stored table.
std::string picture_at(std::string_view path) {
  const size_t hash = std::hash<std::string_view>()(path);
  const auto channel = [&](int shift) { return static_cast<uint8_t>(hash >> shift); };
  return encode_png(Bitmap({.width = 120, .height = 80}, {channel(0), channel(8), channel(16)}));
}

bool is_reply(const XPost& post) {
  return !post.reply_to.empty();
}

}  // namespace

// `hosting_` is the last member, so everything that `answer` touches exists before the server can
// call it, and outlives it on destruction.
XSite::XSite(TlsServer& server)
    : hosting_(server, {"x.com", "twitter.com", "pbs.twimg.com", "video.twimg.com"},
               std::bind_front(&XSite::answer, this)) {
  set_config_key("browser.action_speeds.x", "instant");
}

// The copy is made under the lock, so later requests do not alter what the test holds.
XContent XSite::content() const {
  const std::lock_guard lock(mutex_);
  return content_;
}

// `change` runs with the lock held: it must not call back into methods such as `content` or `set`,
// which would wait for the same mutex, nor keep a reference into the content after it returns.
void XSite::edit(const std::function<void(XContent&)>& change) {
  const std::lock_guard lock(mutex_);
  change(content_);
}

// The count behind `rate_limit_after_posts` starts over with the new switches. The records of
// requests, likes, follows and posts carry on.
void XSite::set(XSwitches switches) {
  const std::lock_guard lock(mutex_);
  switches_ = std::move(switches);
  posts_asked_for_ = 0;
}

// Turns one switch and leaves the others and the count of requested posts alone, unlike `set`.
void XSite::sign_in() {
  const std::lock_guard lock(mutex_);
  switches_.signed_in = true;
}

std::vector<SiteInput> XSite::input() const {
  return input_.events();
}

std::vector<std::string> XSite::loaded_pages() const {
  const std::lock_guard lock(mutex_);
  return loaded_pages_;
}

std::map<std::string, int> XSite::likes_received() const {
  const std::lock_guard lock(mutex_);
  return likes_received_;
}

std::map<std::string, int> XSite::follows_received() const {
  const std::lock_guard lock(mutex_);
  return follows_received_;
}

std::map<std::string, int> XSite::posts_received() const {
  const std::lock_guard lock(mutex_);
  return posts_received_;
}

std::map<std::string, int> XSite::replies_received() const {
  const std::lock_guard lock(mutex_);
  return replies_received_;
}

void XSite::show_taken_posts() {
  const std::lock_guard lock(mutex_);
  for (XPost& post : content_.posts) post.hidden = false;
}

std::vector<std::string> XSite::requested_posts() const {
  const std::lock_guard lock(mutex_);
  return requested_posts_;
}

void XSite::answer(const Request& request, Response& response) {
  if (request.host == "twitter.com") {
    response.set_header("Location", "https://x.com" + request.path);
    return response.send(301);
  }
  if (request.host == "pbs.twimg.com") return response.send(200, picture_at(request.path), "image/png");
  if (request.host == "video.twimg.com")
    return response.send(200, read_file(fixture_path("front_end/clip.mp4")), "video/mp4");
  if (const auto file = strip_prefix(request.path, "/static/")) {
    return response.send(200, embedded::X_SITE_PAGE.at(*file),
                         file->ends_with(".css") ? "text/css" : "text/javascript");
  }
  // Answered ahead of the documents below, or the browser's own request for an icon would count as
  // a loaded page.
  if (request.path == "/favicon.ico") return response.send(404);
  const auto name = strip_prefix(request.path, "/api/");
  // Whatever is left outside /api/ is a document. Each address gets the same index.html, and only
  // its path is recorded.
  if (!name) {
    std::unique_lock lock(mutex_);
    loaded_pages_.push_back(request.path);
    lock.unlock();
    return response.send_html(embedded::X_SITE_PAGE.at("index.html"));
  }
  // Recorded for the scripted model, which reads the page once it has drawn.
  if (*name == "drawn") return response.send_json(Json::object());
  // In real time, like the page's own timers.
  if (*name != "input" && *name != "session") std::this_thread::sleep_for(DELAY);
  // Taken after the pause: two requests at once then wait 60 ms side by side instead of 120 ms in
  // turn, and a test that reads the counts is not held up by them.
  std::unique_lock lock(mutex_);
  // The reply is a value of its own, so it can be sent once the lock is released.
  const Json reply = answer_api(*name, request.json());
  lock.unlock();
  response.send_json(reply);
}

Json XSite::answer_api(std::string_view name, const Json& request) {
  if (name == "input") {
    input_.record(request);
    return Json::object();
  }
  if (name == "session") return session();
  if (name == "post") {
    // Runs before both checks, so a request that is turned away is still counted and its id
    // recorded. With a limit of 2, requests 1 and 2 are served; the third makes the count 3, and
    // it and all later ones are refused until `set` clears the count.
    const Json answer = post(request);
    // Comes before the rate limit and so wins when both apply. The test for empty keeps a request
    // with an empty id from matching a switch that is off.
    if (!switches_.challenge_on.empty() && text_at(request, "id") == switches_.challenge_on)
      return {{"challenge", true}};
    if (switches_.rate_limit_after_posts && posts_asked_for_ > *switches_.rate_limit_after_posts)
      return {{"rate_limited", true}};
    return answer;
  }
  if (name == "accounts") return accounts(request);
  if (name == "compose") return compose(request);
  if (name == "follow") {
    const auto account = std::ranges::find(content_.accounts, text_at(request, "username"), &XAccount::username);
    if (account == content_.accounts.end()) return {{"followed", false}};
    // Counts each toggle of a known account, in either direction: from not followed, two requests
    // leave a count of 2 and `followed` false again. An unknown name is answered but not counted.
    ++follows_received_[account->username];
    account->followed = !account->followed;
    return {{"followed", account->followed}};
  }
  if (name == "like") {
    const auto post = std::ranges::find(content_.posts, text_at(request, "id"), &XPost::id);
    if (post == content_.posts.end()) return {{"liked", false}};
    // Counts a like and its withdrawal alike, as with follows. `likes_never_show` changes nothing
    // here; the page learns of it from `session`.
    ++likes_received_[post->id];
    post->liked = !post->liked;
    return {{"liked", post->liked}};
  }
  // Any name not matched above is answered as a list.
  return list(request);
}

Json XSite::session() const {
  // Starts as an object, so that without entries the page gets {} and not null.
  Json card_opens = Json::object();
  for (const auto& [card, opened] : switches_.card_opens) card_opens[card] = opened;
  Json profile_redirects = Json::object();
  for (const auto& [from, to] : switches_.profile_redirects) profile_redirects[from] = to;
  Json::array_t accounts;
  for (const XAccount& account : content_.accounts) accounts.push_back(account_state(account));
  // The viewer is null when nobody is signed in. Three switches are not passed on because the
  // server applies them itself: `challenge_on` and `rate_limit_after_posts` in `answer_api`,
  // `posts_never_show` in `compose`.
  return {{"viewer", switches_.signed_in ? Json(X_VIEWER) : Json()},
          {"challenge", switches_.challenge},
          {"banner_over", switches_.banner_over},
          {"covered_card", switches_.covered_card},
          {"card_opens", card_opens},
          {"back_lands_elsewhere", switches_.back_lands_elsewhere},
          {"covered_notifications_link", switches_.covered_notifications_link},
          {"obscured_followers_link", switches_.obscured_followers_link},
          {"missing_tab", switches_.missing_tab},
          {"home_tabs_swap_in_place", switches_.home_tabs_swap_in_place},
          {"hover_card_never_opens", switches_.hover_card_never_opens},
          {"hover_card_opens_twice", switches_.hover_card_opens_twice},
          {"renamed_test_ids", switches_.renamed_test_ids},
          {"likes_never_show", switches_.likes_never_show},
          {"follows_never_show", switches_.follows_never_show},
          {"renamed_toggles", switches_.renamed_toggles},
          {"covered_likes", switches_.covered_likes},
          {"composer_draft", switches_.composer_draft},
          {"overlay_quotes_another", switches_.overlay_quotes_another},
          {"overlay_stays_open", switches_.overlay_stays_open},
          {"leaves_after_click", switches_.leaves_after_click},
          {"profile_redirects", profile_redirects},
          {"rate_limited", switches_.rate_limited},
          {"accounts", accounts}};
}

// A page of posts: {kind: "search"|"home"|"profile"|"replies", query, tab, username, id, offset}.
Json XSite::list(const Json& request) const {
  const std::string kind = text_at(request, "kind");
  std::vector<XPost> posts;
  for (const XPost& post : content_.posts) {
    if (post.hidden) continue;
    if (kind == "replies") {
      if (post.reply_to == text_at(request, "id")) posts.push_back(post);
    } else if (kind == "profile") {
      if (post.author == text_at(request, "username") && !is_reply(post)) posts.push_back(post);
    } else if (kind == "home" && text_at(request, "tab") == "Following") {
      // Leaves one author out, so that this tab differs from the other home tabs, which take the
      // branch below.
      if (!is_reply(post) && post.author != "slow_pour") posts.push_back(post);
    } else if (!is_reply(post)) {
      // The search text is not looked at: every query finds the same posts.
      posts.push_back(post);
    }
  }
  // Notifications come as one page, whatever the offset.
  if (kind == "notifications") {
    Json::array_t rows;
    for (const XNotification& row : content_.notifications) {
      // A row that names no known post, such as a follow, carries null for it.
      const auto post = std::ranges::find(content_.posts, row.post, &XPost::id);
      rows.push_back({{"kind", row.kind},
                      {"post", post == content_.posts.end() ? Json() : shown(*post)},
                      {"accounts", row.accounts},
                      {"at", row.at}});
    }
    return {{"items", rows}, {"more", false}};
  }
  const size_t offset = request.value("offset", 0);
  Json::array_t page;
  for (size_t at = offset; at < std::min(posts.size(), offset + PAGE_SIZE); ++at) page.push_back(shown(posts[at]));
  // With 25 posts, offset 10 gives ten and more to come (20 < 25), and offset 20 gives the last
  // five. With exactly 20, offset 10 already ends the list (20 < 20 is false), so no empty page
  // follows.
  return {{"items", page}, {"more", offset + PAGE_SIZE < posts.size()}};
}

Json XSite::post(const Json& request) {
  ++posts_asked_for_;
  // Recorded before the lookup, so an id that no post has is in the record too, and is answered
  // with null.
  const std::string id = requested_posts_.emplace_back(text_at(request, "id"));
  const auto found = std::ranges::find(content_.posts, id, &XPost::id);
  return {{"post", found == content_.posts.end() ? Json() : shown(*found)}};
}

Json XSite::shown(const XPost& post) const {
  Json state = post_state(post);
  const auto quoted = std::ranges::find(content_.posts, post.quotes, &XPost::id);
  // The quoted post goes through `post_state` and not `shown`, so nesting stops at one level even
  // if two posts quote each other.
  if (!post.quotes.empty() && quoted != content_.posts.end()) state["quoted"] = post_state(*quoted);
  return state;
}

// A new post or reply by the viewer, first of its list; it is shown to the page unless posts are kept hidden.
Json XSite::compose(const Json& request) {
  const std::string text = text_at(request, "text");
  const std::string reply_to = text_at(request, "reply_to");
  // Must come before the id is made, which counts this post too.
  ++(reply_to.empty() ? posts_received_ : replies_received_)[text];
  const auto total = [](const std::map<std::string, int>& counts) {
    return std::accumulate(counts.begin(), counts.end(), size_t{0},
                           [](size_t sum, const auto& entry) { return sum + entry.second; });
  };
  // Sums the counts rather than the map entries, because two posts of the same text share one
  // entry. They still get ids of their own, ending in 00001 and 00002.
  XPost post{.id = fmt::format("19000000000000{:05}", total(posts_received_) + total(replies_received_)),
             .author = std::string(X_VIEWER),
             .text = text,
             .published_at = "2026-12-28T12:00:00.000Z",
             .reply_to = reply_to,
             .hidden = switches_.posts_never_show};
  // Goes to the front to keep the list newest first. A hidden post is stored as well, so that
  // `show_taken_posts` can reveal it.
  content_.posts.insert(content_.posts.begin(), post);
  return {{"post", post.hidden ? Json() : post_state(post)}};
}

// The viewer's followers, or people found by a search.
Json XSite::accounts(const Json& request) const {
  Json::array_t rows;
  for (const XAccount& account : content_.accounts) {
    // Both lists leave out the viewer. The search for people also drops names that begin with
    // "follower_", and does not look at the query.
    const bool wanted = text_at(request, "kind") == "followers"
                            ? account.follows_you && account.username != X_VIEWER
                            : account.username != X_VIEWER && !account.username.starts_with("follower_");
    if (wanted) rows.push_back(account_state(account));
  }
  const size_t offset = request.value("offset", 0);
  // Both ends are capped at the number of rows: with 25 rows, offset 20 gives five, and offset 30
  // an empty page instead of an iterator past the end.
  Json::array_t page(rows.begin() + std::min(offset, rows.size()),
                     rows.begin() + std::min(offset + PAGE_SIZE, rows.size()));
  return {{"items", page}, {"more", offset + PAGE_SIZE < rows.size()}};
}

void use_desktop_window(const PageSession& page) {
  // Overrides the size that the page sees, whatever window the browser really has.
  page.execute("Emulation.setDeviceMetricsOverride",
               {{"width", 1280}, {"height", 900}, {"deviceScaleFactor", 1}, {"mobile", false}});
}

}  // namespace vemra::test
