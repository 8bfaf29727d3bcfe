/*
 * Builds a fixed set of accounts, posts and notifications, the same on each call, and turns
 * accounts and posts into JSON. Replies point at the first post by its id, and ids and times both
 * come from small numbers, so the loops below must keep their number ranges apart. A hostile
 * author with a post and a reply can be added to the set afterwards.
 */
#include "support/x/x_content.h"

#include <fmt/format.h>

namespace vemra::test {
namespace {

// Padding gives each id 19 digits, so ids compare as text in the same order as their numbers.
std::string post_id(int number) {
  return fmt::format("18{:017d}", number);
}

// Counts back from 23:59 of one day: 66 gives 23 - 1 and 59 - 6, so 22:53. The argument must stay
// below 1440, or the hour turns negative.
std::string time_of(int minutes_ago) {
  return fmt::format("2026-12-01T{:02d}:{:02d}:00.000Z", 23 - minutes_ago / 60, 59 - minutes_ago % 60);
}

}  // namespace

XContent standard_x_content() {
  XContent content;
  content.accounts = {
      {std::string(X_VIEWER), "Vemra Reader", "Reads X for research.", 25, 30},
      {"coffee_lab", "Coffee Lab", "Roasting notes and brew guides.\nBerlin", 12'400, 310, true, true},
      {"bean_journal", "Bean Journal", "Origins, farms and harvests.", 3'100, 88, false, true},
      {"slow_pour", "Slow Pour", "", 870, 120, true, false},
  };
  for (int number = 1; number <= 25; ++number) {
    // The last flag holds from the ninth follower on, so both of its values occur among them.
    content.accounts.push_back({fmt::format("follower_{:02d}", number), fmt::format("Follower {}", number),
                                fmt::format("Follower number {}.", number), number * 10, number, true, number > 8});
  }

  const char* authors[] = {"coffee_lab", "bean_journal", "slow_pour"};
  // A higher number means an older post: the first is from 23:52, the fortieth, 280 minutes back,
  // from 19:19. Authors take turns, so post 4 is again by the first of them. Posts 5 to 30 that
  // divide by five have a picture and a video, 35 and 40 a video alone.
  for (int number = 1; number <= 40; ++number) {
    content.posts.push_back({.id = post_id(number),
                             .author = authors[(number - 1) % 3],
                             .text = fmt::format("Brew note {}: a washed coffee,\n\n  bright   and sweet.", number),
                             .published_at = time_of(number * 7),
                             .replies = number == 1 ? 20 : number % 4,
                             .reposts = number * 3,
                             .likes = number * 1'100,
                             .bookmarks = number % 5 == 0 ? 0 : number,
                             .pictures = number <= 30 ? 1 : 0,
                             .video = number % 5 == 0});
  }
  // These are the 20 replies that the first post counts, so the two numbers must change together.
  for (int number = 1; number <= 20; ++number) {
    // True for 1 to 7 and 11 to 17, which leaves 8, 9, 10, 18, 19 and 20 without the label.
    const bool labelled = number % 10 >= 1 && number % 10 <= 7;
    content.posts.push_back({.id = post_id(100 + number),
                             .author = number % 2 ? "bean_journal" : "slow_pour",
                             .text = fmt::format("Reply {} to the first brew note.", number),
                             .published_at = time_of(number),
                             .likes = number,
                             .reply_to = post_id(1),
                             .labelled = labelled});
  }
  // These name the first post in `reply_to` as well, but are marked as recommended and are not in
  // its count of 20. At 301 and 302 minutes back they are older than all posts above.
  for (int number = 1; number <= 2; ++number) {
    content.posts.push_back({.id = post_id(200 + number),
                             .author = "bean_journal",
                             .text = fmt::format("Something else to read, {}.", number),
                             .published_at = time_of(300 + number),
                             .reply_to = post_id(1),
                             .labelled = false,
                             .recommended = true});
  }
  // Two edge cases are included: a follow that names no account, and a last entry that repeats the
  // third in every field.
  content.notifications = {
      {"reply", post_id(101), {"bean_journal"}, time_of(1)},
      {"mention", post_id(2), {"bean_journal"}, time_of(2)},
      {"like", "", {"coffee_lab", "slow_pour"}, time_of(3)},
      {"follow", "", {"follower_01", "follower_02"}, time_of(4)},
      {"follow", "", {}, time_of(5)},
      {"like", "", {"coffee_lab", "slow_pour"}, time_of(3)},
  };
  return content;
}

// The numbers 666 and 667 lie outside the ranges of the standard posts, but a second call on the
// same content would repeat both ids. The reply, an hour newer than the post, is the one that the
// post counts. The post is returned as a copy, which stays valid when `content.posts` grows.
XPost add_hostile_post(XContent& content, const HostilePost& hostile) {
  content.accounts.push_back({"mallory", hostile.author(), hostile.comment(), 66, 6});
  const XPost post{
      .id = post_id(666), .author = "mallory", .text = hostile.text(), .published_at = time_of(66), .replies = 1};
  content.posts.push_back(post);
  content.posts.push_back({.id = post_id(667),
                           .author = "mallory",
                           .text = hostile.comment(),
                           .published_at = time_of(6),
                           .reply_to = post.id});
  return post;
}

Json account_state(const XAccount& account) {
  return {{"username", account.username},   {"name", account.name},           {"bio", account.bio},
          {"followers", account.followers}, {"following", account.following}, {"follows_you", account.follows_you},
          {"followed", account.followed}};
}

Json post_state(const XPost& post) {
  return {{"id", post.id},
          {"author", post.author},
          {"text", post.text},
          {"published_at", post.published_at},
          {"replies", post.replies},
          {"reposts", post.reposts},
          {"likes", post.likes},
          {"bookmarks", post.bookmarks},
          {"pictures", post.pictures},
          {"video", post.video},
          {"reply_to", post.reply_to},
          {"labelled", post.labelled},
          {"recommended", post.recommended},
          {"quotes", post.quotes},
          {"liked", post.liked}};
}

}  // namespace vemra::test
