// What the fixture of Xiaohongshu has to show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "util/json.h"

namespace vemra::test {

struct SiteUser {
  std::string id;
  std::string name;
};

// The account that is signed in.
inline const SiteUser XHS_VIEWER{"5f0000000000000000000001", "小研"};
// Verified, and the author of the first 30 notes.
inline const SiteUser XHS_AUTHOR{"5f0000000000000000000002", "山丘咖啡"};
// The author of the other 30.
inline const SiteUser XHS_OTHER_AUTHOR{"5f0000000000000000000003", "阿豆"};

struct SiteComment {
  std::string id;
  SiteUser user;
  std::string text;
  std::string likes;
  bool pinned = false;
  // All but the first are folded.
  std::vector<SiteComment> replies;
};

enum class SiteVideo {
  None,
  Served,
  // Its file stops halfway until `XhsSite::release_videos`.
  Held,
  // Its file answers 404.
  Missing,
};

struct SiteNote {
  std::string id;
  std::string token;
  std::string title;
  std::string body;
  SiteUser author;
  int64_t time_ms = 0;
  std::string likes;
  // Each is different. A video note has its cover alone.
  int pictures = 2;
  SiteVideo video = SiteVideo::None;
  // They load ten at a time.
  std::vector<SiteComment> comments;

  // With its token.
  std::string url() const;
};

struct SiteAlbum {
  std::string id;
  std::string name;
  // It holds the first so many notes.
  size_t size = 0;
};

// 60 picture notes titled "咖啡笔记 0" and so on, each an hour newer than the one before. Each has three comments, of
// which the first has three replies, one of them by the note's author.
std::vector<SiteNote> standard_xhs_notes();
// "咖啡 地图" with 25 notes, "旅行" with 3, and the empty "以后再看".
std::vector<SiteAlbum> standard_xhs_albums();

// In the shapes that the site's own page state has.
Json card_state(const SiteNote& note);
Json detail_state(const SiteNote& note);
Json comment_state(const SiteComment& comment);

}  // namespace vemra::test
