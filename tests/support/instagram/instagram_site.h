#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "async/clock.h"
#include "support/hostile/hostile_post.h"
#include "support/site/input_log.h"
#include "support/tls_server.h"
#include "util/json.h"

namespace vemra::test {

struct InstagramComment {
  std::string id;
  std::string author;
  std::string text;
  int64_t likes = 0;
  // Folded under a "View replies" control.
  std::vector<InstagramComment> replies;
};

struct InstagramPost {
  std::string shortcode;
  std::string author;
  std::string caption;
  bool reel = false;
  int64_t likes = 0;
  // Shown twelve at a time.
  std::vector<InstagramComment> comments;
  // In a profile's Reels tab, as "1.2万".
  std::string views;

  std::string url() const;
  // The file that the page's data names. The player itself holds only a fragment of it.
  std::string video_url() const;
};

struct InstagramSwitches {
  bool signed_in = true;
  bool challenge = false;
  // By shortcode: once its page has asked for the post, the page goes to the challenge.
  std::string challenge_on;
  // Once so many posts were served, every further one is the rate-limit page.
  std::optional<size_t> rate_limit_after_posts;
  // The keyword grid's cards have markup that the page script does not know.
  bool changed_grid_markup = false;
  // An opened post has no Close control and ignores Escape.
  bool stuck_overlay = false;
  // Something lies over the Post control of the comment editor.
  bool covered_post_control = false;
  bool doubled_post_control = false;
  // Comments are taken and counted but not shown until `show_swallowed_comments`.
  bool swallows_comments = false;
};

// Plays www.instagram.com and its media hosts cdninstagram.com and fbcdn.net. Like the site it loads late, loads its
// keyword grid lazily, opens a card only on a trusted click into an overlay that pushes the post's address before it
// mounts, and takes a comment only from trusted input. Its search field and its expansion controls take scripted
// events. The search for "coffee" finds its 40 posts, every fourth a Reel, all by "barista.jo" except the last ten;
// each post has 14 comments, of which the first has two folded replies. "barista.jo" also has a public profile with a
// Reels tab; "hidden.cafe" is private; "coffee.club" and "coffee_daily" are found as accounts.
class InstagramSite {
 public:
  // The site's own pause before it shows the grid, a post and a page of comments.
  static constexpr Duration DELAY = 80ms;
  static constexpr std::string_view VIEWER = "viewer.me";
  // Answers 404 with no body, as a removed permalink does.
  static constexpr std::string_view MISSING_SHORTCODE = "Gone404x";

  // Also sets the platform "instagram" to instant, so that only prescribed pauses remain.
  explicit InstagramSite(TlsServer& server);

  InstagramPost post(size_t index) const;
  void edit_post(size_t index, const std::function<void(InstagramPost&)>& edit);
  // Gives the first post, a photo, the caption and first comment of `hostile`. Instagram shows only user names, which
  // hold no markup, so its author stays.
  InstagramPost plant(const HostilePost& hostile);
  // Replaces all switches.
  void set(InstagramSwitches switches);
  // An open page notices it within a moment.
  void sign_in();
  void show_swallowed_comments();

  // Clicks, keys, and each page of a grid that it drew. A click's target is the `data-control` of what it landed on
  // ("card:CODE", "close", "search", "post", "editor", "like"...) or ""; a grid's, how many cards it shows now.
  std::vector<SiteInput> input() const;
  // Every comment that the site took, shown or not, as {shortcode, text}. Two that are alike are two.
  std::vector<std::pair<std::string, std::string>> submitted_comments() const;
  // The paths of the documents that were loaded. A card's overlay loads none.
  std::vector<std::string> loaded_pages() const;

 private:
  void answer(const Request& request, Response& response);
  Json answer_api(std::string_view name, const Json& request);
  Json session() const;
  Json post_state(const InstagramPost& post) const;
  Json open_post(std::string_view shortcode);
  Json take_comment(const Json& request);
  InstagramPost* find_post(std::string_view shortcode);

  mutable std::mutex mutex_;
  std::vector<InstagramPost> posts_;
  InstagramSwitches switches_;
  size_t posts_served_ = 0;
  bool shows_swallowed_ = false;
  std::vector<std::pair<std::string, std::string>> submitted_;
  std::vector<std::pair<std::string, InstagramComment>> swallowed_;
  InputLog input_;
  std::vector<std::string> loaded_pages_;
  size_t next_comment_id_ = 90000;
  std::string video_bytes_;
  Hosting hosting_;
};

}  // namespace vemra::test
