#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "async/one_shot.h"
#include "support/hostile/hostile_post.h"
#include "support/tls_server.h"

namespace vemra::test {

enum class PictureFault { None, Missing, TooLarge, Html, OffCdnRedirect, Stalls };

struct SiteArticle {
  // "/s/…" on the article host.
  std::string path;
  std::string title;
  std::string account;
  std::vector<std::string> paragraphs;
  // Picture addresses, placed after the first paragraph: one repeats, one is http, one is on another host.
  std::vector<std::string> pictures;
  std::string avatar;
};

// Each holds for the requests that arrive after it is set.
struct WeixinSwitches {
  // So many search pages next get the anti-bot page.
  size_t antibot_searches = 0;
  // The next search page is, without results, Sogou's "too frequent" page.
  bool frequent_page = false;
  // Search pages answer with this status and, when set, this Retry-After; `refused_searches` of them.
  int search_status = 200;
  std::optional<std::string> search_retry_after;
  size_t refused_searches = 0;
  // Pages from this one on answer 500.
  std::optional<size_t> failing_page;
  // Search pages redirect off the search host, or to a search for another query.
  bool off_host_redirect = false;
  bool rewriting_redirect = false;
  // Results come in a markup that the parser does not know.
  bool changed_markup = false;
  // By article index.
  std::set<size_t> document_429;
  std::set<size_t> verification;
  std::set<size_t> deleted;
  std::set<size_t> restless;
  std::set<size_t> stuck_links;
  std::map<std::string, PictureFault> picture_faults;
  // Called as a search, an article or a result link is refused, before the refusal goes out.
  std::function<void()> on_refusal;
};

// Plays Sogou's WeChat search, the article host and the picture hosts. Result pages list ten articles each, set cookies
// and write their times with a script. A result link leads to its article after a pause, by script, only with the
// search's cookies and referrer; otherwise it shows the anti-bot page. Articles fill their title, account and body
// late, in pieces, and load their pictures on scroll.
class WeixinSite {
 public:
  // The site's pause before a search page, a link's redirect and each step of an article's filling.
  static constexpr Duration DELAY = 100ms;

  // Also sets the platform "weixin" to instant.
  explicit WeixinSite(TlsServer& server, size_t article_count = 30);

  SiteArticle article(size_t index) const;
  // Gives the first article the text of `hostile` as its title and its first paragraph, and its author as the
  // account's name. Articles have no comments.
  SiteArticle plant(const HostilePost& hostile);
  size_t article_count() const;
  // The search's link to the article, as its result page gives it. Each site gives links of its own, as Sogou gives
  // each search's links a token of their own.
  std::string link_of(size_t index) const;
  std::string article_url(size_t index) const;
  void set(WeixinSwitches switches);
  // Lets the stalled pictures go on.
  void release_pictures();

  std::vector<Request> search_requests() const;
  std::vector<Request> link_requests() const;
  std::vector<Request> article_requests() const;
  std::vector<Request> picture_requests() const;

 private:
  void answer(const Request& request, Response& response);
  void answer_search(const Request& request, Response& response);
  void answer_antibot(const Request& request, Response& response);
  void answer_link(const Request& request, Response& response);
  void answer_article(const Request& request, Response& response);
  void answer_picture(const Request& request, Response& response);
  std::string result_page(std::string_view query, size_t page) const;
  std::optional<size_t> index_of_path(std::string_view path) const;

  mutable std::mutex mutex_;
  const uint64_t serial_;
  std::vector<SiteArticle> articles_;
  WeixinSwitches switches_;
  OneShot<bool> pictures_released_;
  std::vector<Request> search_requests_;
  std::vector<Request> link_requests_;
  std::vector<Request> article_requests_;
  std::vector<Request> picture_requests_;
  Hosting hosting_;
};

}  // namespace vemra::test
