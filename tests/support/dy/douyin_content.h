// What the Douyin fixture site holds: creators, their works with comments, and the cards that a search finds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "util/json.h"

namespace vemra::test {

// How the media hosts answer a download of a work's video. The page's own requests always get the file.
enum class DouyinMedia {
  Mp4,
  Hls,
  Html,
  RedirectedOffList,
  FiveRedirects,
  // A Content-Length one byte over the cap.
  OverCap,
  // Half the file, and the rest only once released.
  Held,
};

struct DouyinComment {
  std::string id;
  std::string author;
  std::string author_id;
  std::string text;
  std::string likes;
  std::string time;
  // Folded until their control is pressed.
  std::vector<DouyinComment> replies;
};

struct DouyinWork {
  // 19 digits, whose upper 32 bits are the creation second.
  std::string id;
  int64_t created_at = 0;
  std::string description;
  std::string author_id;
  std::string likes = "1.2万";
  // As the action bar prints it.
  std::string comments_count;
  int duration_seconds = 0;
  std::vector<DouyinComment> comments;
  DouyinMedia media = DouyinMedia::Mp4;
  bool unavailable = false;

  std::string url() const { return "https://www.douyin.com/video/" + id; }
  std::string video_path() const { return "/video/tos/cn/" + id + ".mp4"; }
  std::string audio_path() const { return "/video/tos/cn/media-audio/" + id + ".mp4"; }
};

struct DouyinCreator {
  std::string sec_uid;
  std::string name;
  std::string handle;
  // Longer than the header shows.
  std::string bio;
  std::string gender_tag;
  bool female_icon = false;
  std::string ip_location;
  std::string followers;
  std::string following;
  std::string likes;
  // Of the lazy grid, beside the works that have pages.
  size_t grid_size = 0;

  std::string url() const { return "https://www.douyin.com/user/" + sec_uid; }
};

// The id that a work created at that second has, with `serial` in its lower bits.
std::string douyin_work_id(int64_t created_at, uint32_t serial);

std::vector<DouyinCreator> standard_douyin_creators();
std::vector<DouyinWork> standard_douyin_works();

Json work_state(const DouyinWork& work, const DouyinCreator& author);
Json creator_state(const DouyinCreator& creator);
Json comment_state(const DouyinComment& comment);

}  // namespace vemra::test
