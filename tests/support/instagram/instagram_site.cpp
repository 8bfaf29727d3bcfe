/*
 * Serves one static page for nearly every address of the site and feeds it through a small JSON
 * API, so what a browser sees follows from the posts and switches held here. `answer` sorts
 * requests by path and host into videos, pictures, static files, API calls and page loads.
 * Handlers run on several threads while a test edits the same state, so the public methods and the
 * API branch take `mutex_`, and the private helpers rely on their caller holding it. Loaded pages
 * and submitted comments are recorded for the test to read afterwards.
 */
#include "support/instagram/instagram_site.h"

#include <algorithm>
#include <thread>

#include "config/settings.h"
#include "embedded/instagram_site_page.h"
#include "formats/image.h"
#include "support/paths.h"
#include "util/files.h"
#include "util/text.h"

namespace vemra::test {
namespace {

constexpr size_t POSTS = 40;
constexpr size_t COMMENTS = 14;
constexpr std::string_view MEDIA_HOST = "https://scontent.cdninstagram.com";

// Everything derives from the index, so a test can predict any post. Index 5 gives "Cof005ee" by
// barista.jo, a reel because 5 % 4 is 1, with 53 likes and "6.2万" views. The last ten posts belong
// to latte_art.
std::vector<InstagramPost> standard_posts() {
  std::vector<InstagramPost> posts;
  for (size_t index = 0; index < POSTS; ++index) {
    InstagramPost post{.shortcode = fmt::format("Cof{:03d}ee", index),
                       .author = index < 30 ? "barista.jo" : "latte_art",
                       .caption = fmt::format("Coffee morning {}", index),
                       .reel = index % 4 == 1,
                       .likes = static_cast<int64_t>(index * 10 + 3),
                       .views = index % 4 == 1 ? fmt::format("{}.2万", index % 9 + 1) : ""};
    for (size_t at = 0; at < COMMENTS; ++at) {
      // Ids do not clash within a post: index 3 has comments 17300 to 17313 and replies 18300 and
      // 18301.
      InstagramComment comment{fmt::format("{}", 17000 + index * 100 + at), at % 2 ? "bean.fan" : "crema_q",
                               fmt::format("Lovely cup {} of {}", at, index), static_cast<int64_t>(at)};
      // Only a post's first comment has replies.
      if (at == 0) {
        for (size_t reply = 0; reply < 2; ++reply) {
          comment.replies.push_back({fmt::format("{}", 18000 + index * 100 + reply), "latte_art",
                                     fmt::format("Agreed {} on {}", reply, index), 0});
        }
      }
      post.comments.push_back(std::move(comment));
    }
    posts.push_back(std::move(post));
  }
  return posts;
}

// Calls itself for the replies, and starts from an explicit array so that a comment without any
// yields an empty list, not null.
Json comment_json(const InstagramComment& comment) {
  Json replies = Json::array();
  for (const InstagramComment& reply : comment.replies) replies.push_back(comment_json(reply));
  return {{"id", comment.id},
          {"author", comment.author},
          {"text", comment.text},
          {"likes", comment.likes},
          {"replies", replies}};
}

// The colour comes from a hash of the path, so one address shows the same picture each time while
// different addresses nearly always differ.
std::string picture_at(std::string_view path) {
  const size_t hash = std::hash<std::string_view>()(path);
  const auto channel = [&](int shift) { return static_cast<uint8_t>(hash >> shift); };
  return encode_png(Bitmap({.width = 120, .height = 120}, {channel(0), channel(8), channel(16)}));
}

Json accounts_for(std::string_view query) {
  const Json all = Json::array({
      {{"username", "coffee.club"}, {"name", "Coffee Club"}, {"subtitle", "Roasters • 12K followers"}},
      {{"username", "coffee_daily"}, {"name", "Coffee Daily"}, {"subtitle", ""}},
      {{"username", "barista.jo"}, {"name", "Jo the Barista"}, {"subtitle", "Followed by crema_q"}},
  });
  Json found = Json::array();
  for (const Json& account : all) {
    // "coffee" finds all three accounts, although barista.jo does not begin with it. Other queries
    // match the start of the username: "barista" finds one, and an empty query finds all.
    if (query == "coffee" || text_at(account, "username").starts_with(query)) found.push_back(account);
  }
  return found;
}

}  // namespace

std::string InstagramPost::url() const {
  return fmt::format("https://www.instagram.com/p/{}/", shortcode);
}

std::string InstagramPost::video_url() const {
  return reel ? fmt::format("{}/v/t16/{}.mp4", MEDIA_HOST, shortcode) : "";
}

InstagramSite::InstagramSite(TlsServer& server)
    : posts_(standard_posts()),
      video_bytes_(read_file(fixture_path("front_end/clip.mp4"))),
      hosting_(server, {"www.instagram.com", "*.cdninstagram.com", "*.fbcdn.net"},
               std::bind_front(&InstagramSite::answer, this)) {
  set_config_key("browser.action_speeds.instagram", "instant");
}

// Gives a copy, which later edits do not change. An index past the last post throws.
InstagramPost InstagramSite::post(size_t index) const {
  const std::lock_guard lock(mutex_);
  return posts_.at(index);
}

// The edit runs under the lock, so it must not call the methods here that take it.
void InstagramSite::edit_post(size_t index, const std::function<void(InstagramPost&)>& edit) {
  const std::lock_guard lock(mutex_);
  edit(posts_.at(index));
}

// Post 0 keeps its author, likes and replies; only the caption and the first comment's text are
// replaced. The copy that is returned already holds them.
InstagramPost InstagramSite::plant(const HostilePost& hostile) {
  const std::lock_guard lock(mutex_);
  InstagramPost& post = posts_.at(0);
  post.caption = hostile.text();
  post.comments.at(0).text = hostile.comment();
  return post;
}

// Replaces all switches together, so one left out of the argument falls back to its default. The
// count behind the rate limit starts again.
void InstagramSite::set(InstagramSwitches switches) {
  const std::lock_guard lock(mutex_);
  switches_ = switches;
  posts_served_ = 0;
}

// Leaves the other switches and the count of served posts as they are.
void InstagramSite::sign_in() {
  const std::lock_guard lock(mutex_);
  switches_.signed_in = true;
}

void InstagramSite::show_swallowed_comments() {
  const std::lock_guard lock(mutex_);
  shows_swallowed_ = true;
  for (auto& [shortcode, comment] : swallowed_) {
    std::vector<InstagramComment>& comments = find_post(shortcode)->comments;
    // Each goes to the front in the order of submission, so the newest ends up first, as it would
    // have without the delay. From now on `take_comment` shows new ones at once.
    comments.insert(comments.begin(), comment);
  }
  swallowed_.clear();
}

std::vector<SiteInput> InstagramSite::input() const {
  return input_.events();
}

std::vector<std::pair<std::string, std::string>> InstagramSite::submitted_comments() const {
  const std::lock_guard lock(mutex_);
  return submitted_;
}

std::vector<std::string> InstagramSite::loaded_pages() const {
  const std::lock_guard lock(mutex_);
  return loaded_pages_;
}

void InstagramSite::answer(const Request& request, Response& response) {
  // Comes before the check of the host, since the videos live on the media host too and would
  // otherwise be answered with a picture.
  if (request.path.ends_with(".mp4")) {
    // The site's pages fetch their videos too, as the player does.
    if (const std::string origin = request.header("origin"); !origin.empty()) {
      // Browsers refuse a wildcard origin for requests with credentials, so the caller's own
      // origin is sent back.
      response.set_header("Access-Control-Allow-Origin", origin);
      response.set_header("Access-Control-Allow-Credentials", "true");
    }
    // The player's fragment and the whole file are the same bytes here: only the page's data tells them apart.
    return response.send(200, video_bytes_, "video/mp4");
  }
  // Any path on a media host has a picture, so no list of files is needed.
  if (!request.host.starts_with("www.")) return response.send(200, picture_at(request.path), "image/png");
  if (const auto file = strip_prefix(request.path, "/static/")) {
    return response.send(200, embedded::INSTAGRAM_SITE_PAGE.at(*file),
                         file->ends_with(".css") ? "text/css" : "text/javascript");
  }
  if (const auto name = strip_prefix(request.path, "/api/")) {
    // Recorded for the scripted model, which reads the page once it has drawn.
    if (*name == "drawn") return response.send_json(Json::object());
    // The wait comes before the lock, so slow answers can overlap. Input events are exempt and are
    // recorded without delay.
    if (*name != "input") std::this_thread::sleep_for(DELAY);
    const std::lock_guard lock(mutex_);
    return response.send_json(answer_api(*name, request.json()));
  }
  std::unique_lock lock(mutex_);
  // Recorded before the check for the missing post, so that a load which ends in 404 counts as
  // well.
  loaded_pages_.push_back(request.path);
  lock.unlock();
  if (request.path.find(MISSING_SHORTCODE) != std::string::npos) return response.send(404);
  // The same document serves search, profile and post addresses.
  response.send_html(embedded::INSTAGRAM_SITE_PAGE.at("index.html"));
}

// Needs `mutex_` held, as `answer` does. A name that matches no branch gets an empty object.
Json InstagramSite::answer_api(std::string_view name, const Json& request) {
  if (name == "input") {
    input_.record(request);
    return Json::object();
  }
  if (name == "session") return session();
  if (name == "search") {
    Json cards = Json::array();
    for (const InstagramPost& post : posts_) {
      // Only the exact query "coffee" has results, and then every post is one; other queries give
      // an empty list.
      if (text_at(request, "q") == "coffee") cards.push_back(post_state(post));
    }
    return {{"cards", cards}};
  }
  if (name == "post") return open_post(text_at(request, "shortcode"));
  if (name == "accounts") return {{"accounts", accounts_for(text_at(request, "q"))}};
  if (name == "comment") return take_comment(request);
  if (name == "profile") {
    const std::string& username = text_at(request, "username");
    Json posts = Json::array();
    for (const InstagramPost& post : posts_) {
      if (post.author == username) posts.push_back(post_state(post));
    }
    // The private hidden.cafe is known but has none of the standard posts. Any other name is
    // reported as unknown.
    const bool known = username == "barista.jo" || username == "hidden.cafe" || username == "latte_art";
    return {{"known", known}, {"private", username == "hidden.cafe"}, {"posts", posts}};
  }
  return Json::object();
}

Json InstagramSite::session() const {
  // The viewer is null while nobody is signed in.
  return {{"viewer", switches_.signed_in ? Json(VIEWER) : Json()},
          {"challenge", switches_.challenge},
          {"changed_grid_markup", switches_.changed_grid_markup},
          {"stuck_overlay", switches_.stuck_overlay},
          {"covered_post_control", switches_.covered_post_control},
          {"doubled_post_control", switches_.doubled_post_control}};
}

Json InstagramSite::post_state(const InstagramPost& post) const {
  Json comments = Json::array();
  for (const InstagramComment& comment : post.comments) comments.push_back(comment_json(comment));
  return {
      {"shortcode", post.shortcode}, {"author", post.author}, {"caption", post.caption},       {"reel", post.reel},
      {"likes", post.likes},         {"views", post.views},   {"video_url", post.video_url()}, {"comments", comments}};
}

Json InstagramSite::open_post(std::string_view shortcode) {
  // With a limit of 2 the third opening is blocked, and with 0 the first one is. Blocked openings
  // do not add to the count, but one of an unknown shortcode does.
  if (switches_.rate_limit_after_posts && posts_served_ >= *switches_.rate_limit_after_posts)
    return {{"blocked", "rate_limit"}};
  if (shortcode == switches_.challenge_on) return {{"blocked", "challenge"}};
  ++posts_served_;
  const InstagramPost* post = find_post(shortcode);
  return post ? Json{{"post", post_state(*post)}} : Json{{"post", nullptr}};
}

Json InstagramSite::take_comment(const Json& request) {
  const std::string& shortcode = text_at(request, "shortcode");
  // Recorded before the switch is looked at, so the test also sees comments that the site
  // swallows.
  submitted_.emplace_back(shortcode, text_at(request, "text"));
  const InstagramComment comment{std::to_string(next_comment_id_++), std::string(VIEWER), text_at(request, "text"), 0};
  if (switches_.swallows_comments && !shows_swallowed_) {
    swallowed_.emplace_back(shortcode, comment);
    // The empty answer has no "comment", which is how the page can tell that nothing was added.
    return Json::object();
  }
  std::vector<InstagramComment>& comments = find_post(shortcode)->comments;
  comments.insert(comments.begin(), comment);
  return {{"comment", comment_json(comment)}};
}

// The pointer leads into `posts_`, so it may be used only while the lock is held.
InstagramPost* InstagramSite::find_post(std::string_view shortcode) {
  const auto found = std::ranges::find(posts_, shortcode, &InstagramPost::shortcode);
  return found == posts_.end() ? nullptr : &*found;
}

}  // namespace vemra::test
