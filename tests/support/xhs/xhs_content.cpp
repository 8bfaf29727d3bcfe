/*
 * Builds the notes, comments and albums of the Xiaohongshu fixture and turns them into the JSON
 * that its pages read. The standard notes are computed from their index, so each run gets the same
 * ids, times and texts. A card holds what a list needs; the detail adds the body, counts, pictures
 * and video, while comments are converted separately.
 */
#include "support/xhs/xhs_content.h"

#include "util/encoding.h"
#include "util/text.h"

namespace vemra::test {
namespace {

// An even number, as the two authors get half each: indexes 0 to 29 and 30 to 59.
constexpr int NOTE_COUNT = 60;
// 2024-03-28 09:30 in Beijing, when it is still the 27th in America.
constexpr int64_t FIRST_NOTE_SECONDS = 1711589400;

Json user_state(const SiteUser& user) {
  return {{"userId", user.id}, {"nickname", user.name}};
}

Json picture_state(const SiteNote& note, int index) {
  const std::string url = fmt::format("https://sns-webpic-qc.xhscdn.com/notes/{}-{}.png", note.id, index);
  return {{"urlDefault", url}, {"urlPre", url + "!preview"}};
}

Json video_state(const SiteNote& note) {
  const Json stream = {{"masterUrl", fmt::format("https://sns-video-bd.xhscdn.com/stream/{}.mp4", note.id)},
                       {"width", 720},
                       {"height", 1280},
                       {"format", "mp4"}};
  return {{"media", {{"stream", {{"h264", Json::array({stream})}}}, {"video", {{"duration", 3}}}}}};
}

// Held and missing videos also count as "video", so the page state does not tell them from a
// served one.
const char* type_of(const SiteNote& note) {
  return note.video == SiteVideo::None ? "normal" : "video";
}

// Ids are built on the note's id and so differ between notes. Numbers run through replies too:
// comment 0, its replies 1 to 3, then comments 4 and 5. Likes are text, and some are the label "赞"
// in place of a number, so a reader of them must cope with both.
std::vector<SiteComment> standard_comments(const SiteNote& note) {
  const SiteUser reader{"5f0000000000000000000004", "路人甲"};
  const SiteUser regular{"5f0000000000000000000005", "常客乙"};
  const auto id = [&](int number) { return fmt::format("{}c{}", note.id, number); };
  return {
      {.id = id(0),
       .user = reader,
       .text = "这家店在哪里？",
       .likes = "128",
       .replies = {{.id = id(1), .user = note.author, .text = "就在山脚下", .likes = "30"},
                   {.id = id(2), .user = regular, .text = "周末人很多", .likes = "2"},
                   {.id = id(3), .user = reader, .text = "谢谢！", .likes = "赞"}}},
      {.id = id(4), .user = regular, .text = "拿铁很好喝", .likes = "12"},
      {.id = id(5), .user = reader, .text = "先收藏了", .likes = "赞"},
  };
}

}  // namespace

std::string SiteNote::url() const {
  // The standard tokens end in "=", which is why the token is encoded before it goes into the
  // query.
  return fmt::format("https://www.xiaohongshu.com/explore/{}?xsec_token={}&xsec_source=pc_search", id,
                     percent_encode(token));
}

std::vector<SiteNote> standard_xhs_notes() {
  std::vector<SiteNote> notes;
  for (int index = 0; index < NOTE_COUNT; ++index) {
    // Note 0 is from 09:30 on 28 March in Beijing, note 1 from 10:30, and note 59 from 20:30 on 30
    // March.
    const int64_t seconds = FIRST_NOTE_SECONDS + index * 3600;
    // The id is 24 hex digits that begin with the note's time in seconds: note 0 starts with
    // 6604c818 and ends in 000000.
    SiteNote& note = notes.emplace_back(SiteNote{
        .id = fmt::format("{:08x}00000000aa{:06x}", seconds, index),
        .token = fmt::format("ABtoken{}=", index),
        .title = fmt::format("咖啡笔记 {}", index),
        .body = fmt::format("第 {} 家店的手冲很干净。\n推荐下午去。", index),
        .author = index < NOTE_COUNT / 2 ? XHS_AUTHOR : XHS_OTHER_AUTHOR,
        .time_ms = seconds * 1000,
        .likes = index == 0 ? "1.2万" : std::to_string(100 + index),
    });
    // Set once the note exists, since the comments take its id and author. The reference is good
    // only for this round, as the next `emplace_back` may move the notes.
    note.comments = standard_comments(note);
  }
  return notes;
}

std::vector<SiteAlbum> standard_xhs_albums() {
  return {{"b1", "咖啡 地图", 25}, {"b2", "旅行", 3}, {"b3", "以后再看", 0}};
}

Json card_state(const SiteNote& note) {
  const Json card = {{"displayTitle", note.title},
                     {"type", type_of(note)},
                     {"user", user_state(note.author)},
                     {"cover", picture_state(note, 0)},
                     {"interactInfo", {{"likedCount", note.likes}}}};
  return {{"id", note.id}, {"xsecToken", note.token}, {"noteCard", card}};
}

Json detail_state(const SiteNote& note) {
  // Counts comments and their direct replies: 3 + 3 = 6 for a standard note. Without any, the page
  // state holds the label "评论" instead of "0".
  size_t comment_count = note.comments.size();
  for (const SiteComment& comment : note.comments) comment_count += comment.replies.size();
  const Json counts = {{"likedCount", note.likes},
                       {"collectedCount", "56"},
                       {"commentCount", comment_count > 0 ? std::to_string(comment_count) : "评论"}};
  Json state = {{"noteId", note.id},
                {"type", type_of(note)},
                {"title", note.title},
                {"desc", note.body},
                {"user", user_state(note.author)},
                {"time", note.time_ms},
                {"lastUpdateTime", note.time_ms + 1000},
                {"ipLocation", "上海"},
                {"interactInfo", counts}};
  const int pictures = note.video == SiteVideo::None ? note.pictures : 1;
  // The first push creates the array, so a note with no pictures has no "imageList" key at all.
  for (int index = 0; index < pictures; ++index) state["imageList"].push_back(picture_state(note, index));
  if (note.video != SiteVideo::None) state["video"] = video_state(note);
  return state;
}

Json comment_state(const SiteComment& comment) {
  // Calls itself for the replies. The typed array makes a comment without replies give [] and not
  // null.
  Json::array_t replies;
  for (const SiteComment& reply : comment.replies) replies.push_back(comment_state(reply));
  return {{"id", comment.id},         {"userInfo", user_state(comment.user)},
          {"content", comment.text},  {"likeCount", comment.likes},
          {"pinned", comment.pinned}, {"subComments", replies}};
}

}  // namespace vemra::test
