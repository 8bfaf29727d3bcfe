// What the fixture of X has to show: accounts and posts as data, so that a test can add to them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/hostile/hostile_post.h"
#include "util/json.h"

namespace vemra::test {

struct XAccount {
  std::string username;
  std::string name;
  std::string bio;
  int64_t followers = 0;
  int64_t following = 0;
  // Towards the signed-in account.
  bool follows_you = false;
  bool followed = false;
};

struct XPost {
  std::string id;
  std::string author;
  std::string text;
  std::string published_at;
  int64_t replies = 0;
  int64_t reposts = 0;
  int64_t likes = 0;
  int64_t bookmarks = 0;
  int pictures = 0;
  bool video = false;
  // A reply names the post that it answers. Only a labelled one says so on the page.
  std::string reply_to;
  bool labelled = true;
  // Shown under a conversation as something else to read.
  bool recommended = false;
  // The post that it quotes, shown inside it with a like control of its own.
  std::string quotes;
  // By the signed-in account.
  bool liked = false;
  // Taken by the site, and not shown yet.
  bool hidden = false;
};

struct XNotification {
  // "reply", "mention", "follow" or "like"
  std::string kind;
  // For a reply or a mention.
  std::string post;
  std::vector<std::string> accounts;
  std::string at;
};

struct XContent {
  std::vector<XAccount> accounts;
  // Newest first. Search finds every post that is not a reply, in this order.
  std::vector<XPost> posts;
  std::vector<XNotification> notifications;
};

// The signed-in account.
inline constexpr std::string_view X_VIEWER = "vemra_reader";

// 40 posts by three authors, the first 30 with a picture and every fifth with a video; the first post has 20 replies,
// 14 of them labelled, and two recommendations under it; 25 followers of the viewer, of whom 8 are not followed back.
XContent standard_x_content();

// Adds an account whose name is the post's author, the post, and a reply by that account that holds its comment.
// Gives the post.
XPost add_hostile_post(XContent& content, const HostilePost& hostile);

Json account_state(const XAccount& account);
Json post_state(const XPost& post);

}  // namespace vemra::test
