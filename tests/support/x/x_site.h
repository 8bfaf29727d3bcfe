#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "cdp/page/page_session.h"
#include "support/site/input_log.h"
#include "support/tls_server.h"
#include "support/x/x_content.h"

namespace vemra::test {

// A page reads these as it loads, except that an open page notices a sign-in, and that every post request meets the
// rate limit and the challenge.
struct XSwitches {
  bool signed_in = true;
  bool challenge = false;
  // By post id: asking for the post takes the page to the site's check of the visitor, at an address of its own.
  std::string challenge_on;
  // Once so many posts were asked for, the next request turns the site into its rate-limit page.
  std::optional<size_t> rate_limit_after_posts;
  // By post id: a banner passes over its timestamp each time its list is shown.
  std::string banner_over;
  // By post id: something lies over its timestamp for good.
  std::string covered_card;
  // By post id: its timestamp opens this other post.
  std::map<std::string, std::string> card_opens;
  // A step back from a post lands on the home timeline.
  bool back_lands_elsewhere = false;
  // Something lies over these side links.
  bool covered_notifications_link = false;
  bool obscured_followers_link = false;
  // A home tab that the account lacks.
  std::string missing_tab;
  // A home tab's posts replace the others' at once, and both begin with the same pinned post.
  bool home_tabs_swap_in_place = false;
  bool hover_card_never_opens = false;
  bool hover_card_opens_twice = false;
  // The site's markup with test ids that the page script does not know.
  bool renamed_test_ids = false;
  // A like is taken and counted, but the page never shows it.
  bool likes_never_show = false;
  // A follow is taken and counted, but the page never shows it.
  bool follows_never_show = false;
  // Like and follow controls under test ids that the page script does not know.
  bool renamed_toggles = false;
  // Something lies over every like control.
  bool covered_likes = false;
  // Every page is the rate-limit page.
  bool rate_limited = false;
  // What the home composer holds when it is drawn, one line a block.
  std::string composer_draft;
  // A post or reply is taken and counted, but not shown until `show_taken_posts`.
  bool posts_never_show = false;
  // The reply overlay quotes another post than the one whose icon opened it.
  bool overlay_quotes_another = false;
  // The reply overlay takes its reply and stays open, at its compose address.
  bool overlay_stays_open = false;
  // By user name: the profile's address leads to this other account's.
  std::map<std::string, std::string> profile_redirects;
  // Right after a follow or the overlay's reply is sent, the page goes to another site.
  bool leaves_after_click = false;
};

// Plays x.com, twitter.com (which redirects to it), pbs.twimg.com and video.twimg.com. Like the site it paints late,
// loads lists as they scroll, opens a post in the page when its timestamp is clicked (the address first, the author a
// moment later), opens a reply overlay over the timeline at /compose/post when a reply icon is clicked, and takes only
// trusted input.
class XSite {
 public:
  // The site's own pause before a page of a list, a post, and a first paint.
  static constexpr Duration DELAY = 60ms;
  static constexpr size_t PAGE_SIZE = 10;

  // Also sets the platform "x" to instant, so that only prescribed pauses remain.
  explicit XSite(TlsServer& server);

  XContent content() const;
  void edit(const std::function<void(XContent&)>& change);
  // Replaces all switches.
  void set(XSwitches switches);
  void sign_in();

  // In order. The page reports input as it happens, a moment after the fact: clicks, keys and hovers. A click's
  // target is what it landed on, such as "time:ID", "tab:Following", "nav:notifications", "name:USER", or "".
  std::vector<SiteInput> input() const;
  // The paths of the documents that were loaded. In-page moves load none.
  std::vector<std::string> loaded_pages() const;
  // The ids of the posts that were asked for, served or not.
  std::vector<std::string> requested_posts() const;
  // Every like that the site received, by post id. Two of one post are two.
  std::map<std::string, int> likes_received() const;
  // Every follow or unfollow that the site received, by user name.
  std::map<std::string, int> follows_received() const;
  // Every post that the site received, by text. Two alike are two posts.
  std::map<std::string, int> posts_received() const;
  // Every reply that the site received, by text, whatever it answered.
  std::map<std::string, int> replies_received() const;
  // Shows the posts that were taken and kept hidden; a page shows them once it loads.
  void show_taken_posts();

 private:
  void answer(const Request& request, Response& response);
  // These run under the lock.
  Json answer_api(std::string_view name, const Json& request);
  Json session() const;
  Json list(const Json& request) const;
  Json post(const Json& request);
  Json accounts(const Json& request) const;
  Json compose(const Json& request);
  // A post as a page draws it, with the post that it quotes.
  Json shown(const XPost& post) const;

  mutable std::mutex mutex_;
  XContent content_ = standard_x_content();
  XSwitches switches_;
  size_t posts_asked_for_ = 0;
  InputLog input_;
  std::vector<std::string> loaded_pages_;
  std::vector<std::string> requested_posts_;
  std::map<std::string, int> likes_received_;
  std::map<std::string, int> follows_received_;
  std::map<std::string, int> posts_received_;
  std::map<std::string, int> replies_received_;
  Hosting hosting_;
};

// Gives the tab the window of a desktop, taller than a scroll step of the lists, as the site's users have it.
void use_desktop_window(const PageSession& page);

}  // namespace vemra::test
