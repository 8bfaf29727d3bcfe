#pragma once

#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "async/one_shot.h"
#include "support/hostile/hostile_post.h"
#include "support/site/input_log.h"
#include "support/tls_server.h"

namespace vemra::test {

enum class VideoHost {
  Serves,
  // Answers only the page's own fetch, as a host that wants the site's session does.
  PagesOnly,
  RedirectsAway,
  Playlist,
  // Announces a length above the largest video that is fetched.
  Oversized,
  // Sends half of each video and then nothing more.
  Stalls,
  // Sends half of each video, and the rest once `release_videos` has been called.
  Held,
};

struct TikTokSwitches {
  bool signed_in = true;
  // Once so many documents were loaded, every page is the puzzle of a CAPTCHA.
  std::optional<size_t> captcha_after_pages;
  bool search_error = false;
  bool redesigned_cards = false;
  // The first load of each video page shows nothing of the video.
  bool late_first_hydration = false;
  std::set<std::string> removed_videos;
  // How long a page waits before it shows its sign-in window, and how long it leaves it up (0: for good).
  int modal_delay_ms = 0;
  int modal_ms = 0;
  VideoHost video_host = VideoHost::Serves;
};

// Plays www.tiktok.com with its short links, pictures on p16-sign.tiktokcdn.com and videos on v16-webapp.tiktokv.com.
// Pages hydrate late, grids and comment panels load as they are scrolled, and the comment icon, its guide and the
// player's play button take only trusted clicks. Creators have 12 videos each, about cats; each video has 45 comments,
// every fourth with two replies behind "View 2 replies".
class TikTokSite {
 public:
  // The page's own pause before it draws, and that of each answer of its server.
  static constexpr int DELAY_MS = 60;

  // Also sets the platform "tiktok" to instant.
  explicit TikTokSite(TlsServer& server);

  void set(TikTokSwitches switches);
  void sign_in();
  // Gives the first video the text of `hostile` as its description and its author's nickname, and gives its id.
  std::string plant(const HostilePost& hostile);

  // Ids of the videos, in search order, and the creators' handles.
  static std::vector<std::string> video_ids();
  static std::string handle_of(std::string_view video_id);
  // A short link that leads to the video.
  static std::string short_link(std::string_view video_id);
  // What every video file holds: a clip with speech.
  std::string video_bytes();
  void set_video_bytes(std::string bytes);
  std::string poster_bytes();
  void release_videos();

  std::vector<std::string> loaded_pages() const;
  // Clicks and scrolls. A click's target is "comment-icon", "guide", "play", "replies" or "".
  std::vector<SiteInput> input() const;
  // The whole addresses of the media that were asked for.
  std::vector<std::string> media_requests() const;

 private:
  void answer(const Request& request, Response& response);
  void send_page(const Request& request, Response& response);
  void send_video(const Request& request, Response& response);
  Json answer_api(std::string_view name, const Json& request);

  // Taken before `mutex_`.
  std::mutex making_video_;
  mutable std::mutex mutex_;
  TikTokSwitches switches_;
  std::optional<HostileTexts> planted_;
  std::string video_bytes_;
  std::string poster_bytes_;
  std::set<std::string> hydrated_videos_;
  std::vector<std::string> loaded_pages_;
  InputLog input_;
  std::vector<std::string> media_requests_;
  OneShot<> videos_released_;
  Hosting hosting_;
};

}  // namespace vemra::test
