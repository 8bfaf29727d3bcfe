/*
 * Builds the fixed creators, works and comments of the fixture site, and turns them into the JSON
 * that its page receives. Nearly all values derive from loop indices, so tests can work out the
 * expected ids, texts and times. The works name their author by id only, and work_state() needs
 * the matching creator passed in.
 */
#include "support/dy/douyin_content.h"

#include <fmt/format.h>

namespace vemra::test {
namespace {

// 2024-03-10 01:30 in Beijing.
constexpr int64_t FIRST_WORK_AT = 1'710'005'400;

std::vector<DouyinComment> comments_of(size_t work) {
  std::vector<DouyinComment> comments;
  for (size_t index = 0; index < 12; ++index) {
    // The id joins a prefix, the work and the comment: comment 4 of work 3 is 7003004. Its replies
    // use the prefix 71, so the two kinds cannot clash.
    DouyinComment comment{fmt::format("70{:02}{:03}", work, index),
                          fmt::format("网友{}", index),
                          fmt::format("MS4wCommenter{}", index),
                          fmt::format("第{}条评论：拍得真好", index + 1),
                          fmt::format("{}", 30 - index),
                          fmt::format("{}天前·北京", index + 1)};
    // Only the second comment has replies, and they carry the id of the works' own author.
    if (index == 1) {
      for (size_t reply = 0; reply < 2; ++reply) {
        comment.replies.push_back({fmt::format("71{:02}{:03}", work, reply), "作者本人", "MS4wCreatorA",
                                   fmt::format("回复{}：谢谢", reply + 1), "2", "1天前"});
      }
    }
    comments.push_back(std::move(comment));
  }
  return comments;
}

}  // namespace

std::string douyin_work_id(int64_t created_at, uint32_t serial) {
  // Widened before the shift, so the upper bits survive. Second 1710005400 with serial 1000 gives
  // 7344417268983399400, and shifting that right by 32 bits gives the second back.
  return std::to_string((static_cast<uint64_t>(created_at) << 32) | serial);
}

// The first has a grid of 30 for 12 works, so the site has to fill up the rest. The second has
// neither works nor a grid.
std::vector<DouyinCreator> standard_douyin_creators() {
  return {
      {"MS4wCreatorA", "咖啡师阿明", "coffee_ming",
       "每天分享一杯手冲咖啡☕ 从豆子到杯子的全过程，欢迎一起交流。合作请私信，周末在店里等你来喝一杯。", "36岁", true,
       "IP属地：上海", "12.3万", "88", "45.6万", 30},
      {"MS4wCreatorB", "猫咪日记", "cat_diary", "记录家里三只猫的日常", "男", false, "IP属地：北京", "3.2万", "12",
       "9.9万", 0},
  };
}

std::vector<DouyinWork> standard_douyin_works() {
  std::vector<DouyinWork> works;
  for (uint32_t index = 0; index < 12; ++index) {
    DouyinWork work;
    // Works are a day apart with the oldest first. The last is from 2024-03-21 01:30 in Beijing,
    // which is still the 20th in UTC.
    work.created_at = FIRST_WORK_AT + index * 86'400;
    work.id = douyin_work_id(work.created_at, 1000 + index);
    work.description = fmt::format("手冲咖啡第{}期 #咖啡 #手冲", index + 1);
    work.author_id = "MS4wCreatorA";
    // Matches the number of comments that comments_of() makes, not counting replies.
    work.comments_count = "12";
    work.duration_seconds = 3;
    work.comments = comments_of(index);
    works.push_back(std::move(work));
  }
  // The last work has no comments. The printed count and the list are separate fields and must
  // change together.
  works[11].comments_count = "0";
  works[11].comments.clear();
  return works;
}

// Calls itself for the replies. A comment without any gets an empty array, so the key is present
// either way.
Json comment_state(const DouyinComment& comment) {
  Json replies = Json::array();
  for (const DouyinComment& reply : comment.replies) replies.push_back(comment_state(reply));
  return {{"id", comment.id},     {"author", comment.author}, {"authorId", comment.author_id},
          {"text", comment.text}, {"likes", comment.likes},   {"time", comment.time},
          {"replies", replies}};
}

// `author` must be the creator that the work's author_id names. `media` is left out, as it alters
// only what a download receives.
Json work_state(const DouyinWork& work, const DouyinCreator& author) {
  return {{"id", work.id},
          {"createdAt", work.created_at},
          {"description", work.description},
          {"author", {{"secUid", author.sec_uid}, {"name", author.name}}},
          {"likes", work.likes},
          {"commentsCount", work.comments_count},
          {"duration", work.duration_seconds},
          {"videoPath", work.video_path()},
          {"audioPath", work.audio_path()},
          {"unavailable", work.unavailable}};
}

Json creator_state(const DouyinCreator& creator) {
  return {{"secUid", creator.sec_uid},       {"name", creator.name},
          {"handle", creator.handle},        {"bio", creator.bio},
          {"genderTag", creator.gender_tag}, {"femaleIcon", creator.female_icon},
          {"ip", creator.ip_location},       {"followers", creator.followers},
          {"following", creator.following},  {"likes", creator.likes},
          {"gridSize", creator.grid_size}};
}

}  // namespace vemra::test
