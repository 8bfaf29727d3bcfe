#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "support/hostile/hostile_post.h"
#include "support/site/input_log.h"
#include "support/tls_server.h"

namespace vemra::test {

struct SitePerson {
  std::string id;
  std::string name;
  std::string headline;
  std::string location;
};

struct SitePostComment {
  std::string id;
  SitePerson author;
  std::string text;
  std::vector<SitePostComment> replies;
};

struct SitePost {
  std::string id;
  SitePerson author;
  std::string text;
  // Shown to a visitor who is signed out. Others send them to the sign-in wall.
  bool open_to_visitors = false;
  // Five at a time, behind "Load more comments".
  std::vector<SitePostComment> comments;
};

enum class LinkedInMarkup { Classic, ListItems, Unknown };
enum class LinkedInBlock { None, RateLimit, Challenge };
enum class LinkedInComposer {
  Works,
  Covered,
  Disabled,
  // "Post" beside "Comment".
  TwoSubmits,
  HoldsDraft,
  // The site takes a comment and shows it only after `LinkedInSite::show_taken_comments`.
  ShowsLate,
};

// A page reads these as it loads, except that an open one notices a sign-in.
struct LinkedInSwitches {
  bool signed_in = true;
  LinkedInMarkup markup = LinkedInMarkup::Classic;
  LinkedInBlock block = LinkedInBlock::None;
  LinkedInComposer composer = LinkedInComposer::Works;
  bool post_shown_twice = false;
  // How long a post's page waits, after the post, before it asks for the comments.
  Duration comments_after{};
};

// Plays www.linkedin.com and its pictures on media.licdn.com. Like the site, a document stays loading for a moment and
// draws late, a search adds ten cards as the window nears its end, and the comment box takes only trusted input, while
// the expansion controls take any click. Every people search finds the same 60 members, in order.
class LinkedInSite {
 public:
  // The site's own pause before the rest of a document, before its content, and before each expansion.
  static constexpr Duration DELAY = 60ms;
  static constexpr size_t PEOPLE = 60;
  static inline const SitePerson VIEWER{"vera-viewer", "Vera Viewer", "Researcher", "Lisbon"};

  // Also sets the platform "linkedin" to instant, so that only prescribed pauses remain.
  explicit LinkedInSite(TlsServer& server);

  // Replaces all switches.
  void set(LinkedInSwitches switches);
  void sign_in();
  SitePost post(size_t index) const;
  // Under the first post, by somebody other than the viewer.
  void add_comment(size_t post_index, const SitePostComment& comment);
  // Gives the first post the text of `hostile`, by a member named as its author, who also wrote its first comment.
  SitePost plant(const HostilePost& hostile);
  void show_taken_comments();

  // A click's target is what it landed on: "editor", "submit", "more_comments", "replies", "overlay", or "".
  std::vector<SiteInput> input() const;
  // Every comment that was sent, shown or not. Two that are alike are two.
  std::vector<std::string> submitted_comments() const;
  // The paths of the documents that were loaded.
  std::vector<std::string> loaded_pages() const;

 private:
  void answer(const Request& request, Response& response);
  void send_document(const Request& request, Response& response);
  Json answer_api(std::string_view name, const Json& request);
  Json search(const Json& request) const;
  Json profile(std::string_view id) const;
  Json company(std::string_view id) const;
  Json post_state(std::string_view id) const;
  Json comments_page(const Json& request) const;
  Json take_comment(const Json& request);
  const SitePost* find_post(std::string_view id) const;
  SitePost* find_post(std::string_view id);

  mutable std::mutex mutex_;
  std::vector<SitePerson> people_;
  std::vector<SitePost> posts_;
  LinkedInSwitches switches_;
  bool taken_shown_ = false;
  std::map<std::string, std::vector<SitePostComment>> taken_;
  InputLog input_;
  std::vector<std::string> submitted_;
  std::vector<std::string> loaded_pages_;
  Hosting hosting_;
};

}  // namespace vemra::test
