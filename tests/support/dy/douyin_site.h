#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "async/one_shot.h"
#include "support/dy/douyin_content.h"
#include "support/hostile/hostile_post.h"
#include "support/site/input_log.h"
#include "support/tls_server.h"

namespace vemra::test {

// A page reads these as it loads, except that an open one notices a sign-in.
struct DouyinSwitches {
  bool signed_in = true;
  // Every page shows only the sign-in wall.
  bool login_wall = false;
  // Every page is the security check.
  bool verification = false;
  // Every page stays blank.
  bool blank = false;
  // The search address shows the home page.
  bool search_lands_on_home = false;
  // Typed characters never reach the search box.
  bool drops_keys = false;
  bool ignores_enter = false;
  // How many times in a row a creator's works list is refused.
  int refused_works_lists = 0;
  bool comments_never_load = false;
  // Cards have a markup that the page script does not know.
  bool changed_cards = false;
};

// Plays www.douyin.com with its short links (v.douyin.com), its sharing domain (iesdouyin.com), a video host under
// douyinvod.com, a picture host under douyinpic.com and a host that is not the site's (under tiktokcdn.com). Like the
// site it loads late, scrolls lazily, plays works from `blob:` addresses made of separate video and audio streams,
// takes only trusted input in its search box, and lets scripts press its reply and 刷新 controls.
class DouyinSite {
 public:
  // The site's own pause before each of these: the first paint, a page of cards or comments, a work.
  static constexpr Duration DELAY = 60ms;
  static constexpr std::string_view VIDEO_HOST = "v26-web.douyinvod.com";
  static constexpr std::string_view PICTURE_HOST = "p3-pc.douyinpic.com";
  static constexpr std::string_view FOREIGN_HOST = "v16.tiktokcdn.com";
  static constexpr std::string_view SHORT_LINK = "https://v.douyin.com/iRNBho6u/";

  // Also sets the platform "dy" to instant, so that only prescribed pauses remain.
  explicit DouyinSite(TlsServer& server);

  DouyinWork work(size_t index) const;
  DouyinCreator creator(size_t index) const;
  void edit_work(size_t index, const std::function<void(DouyinWork&)>& edit);
  // Gives the first work the text of `hostile` as its description, by a creator named as its author, who also wrote
  // its first comment.
  DouyinWork plant(const HostilePost& hostile);
  // Replaces all switches.
  void set(DouyinSwitches switches);
  // What the media hosts serve for every work: the video stream, the audio stream and the cover.
  void set_media(std::string video, std::string audio, std::string cover);
  std::string video_bytes() const;
  std::string audio_bytes() const;
  std::string cover_bytes() const;
  void release_media();

  // In order. The page reports input as it happens, a moment after the fact.
  // A click's target is the control: "search-input", "search-submit", "expand-replies" or "". For a scroll of the
  // window, "up" or "down", and a step asked of the comment panel, "comments".
  std::vector<SiteInput> input() const;
  // The paths of the documents that were loaded.
  std::vector<std::string> loaded_pages() const;
  // The paths of media requests that came from outside the page, as a download's do.
  std::vector<std::string> downloads() const;

 private:
  void answer(const Request& request, Response& response);
  void send_page(const Request& request, Response& response);
  void send_media(const Request& request, Response& response);
  void send_download(const DouyinMedia media, const std::string& bytes, const Request& request, Response& response);
  Json answer_api(std::string_view name, const Json& request);
  Json search_page(const Json& request) const;
  Json works_page(const Json& request);
  const DouyinWork* find_work(std::string_view id) const;
  const DouyinCreator* find_creator(std::string_view id) const;

  mutable std::mutex mutex_;
  std::vector<DouyinCreator> creators_ = standard_douyin_creators();
  std::vector<DouyinWork> works_ = standard_douyin_works();
  DouyinSwitches switches_;
  int works_lists_refused_ = 0;
  std::string video_bytes_;
  std::string audio_bytes_;
  std::string cover_bytes_;
  OneShot<> media_released_;
  InputLog input_;
  std::vector<std::string> loaded_pages_;
  std::vector<std::string> downloads_;
  Hosting hosting_;
};

}  // namespace vemra::test
