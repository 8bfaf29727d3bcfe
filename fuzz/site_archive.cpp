// A site tool's result, as a page script reported it, made into the archive's post records and merged into what was
// read before. Each record names its site, and the same reading merged twice changes nothing more than merged once.
#include "input.h"
#include "sites/common/archive/builders.h"
#include "sites/common/archive/merge.h"
#include "sites/common/archive/post_record.h"
#include "sites/common/archive/post_sources.h"

namespace {

constexpr struct {
  std::string_view site, tool;
} RESULTS[] = {
    {"weixin", "searchResults"},
    {"weixin", "articleDetail"},
    {"tiktok", "search"},
    {"tiktok", "videoCards"},
    {"tiktok", "author_scan"},
    {"tiktok", "get_videos"},
    {"tiktok", "videoDetail"},
    {"dy", "search"},
    {"dy", "videoCards"},
    {"dy", "author_scan"},
    {"dy", "get_videos"},
    {"dy", "videoDetail"},
    {"linkedin", "searchResults"},
    {"linkedin", "postDetail"},
    {"instagram", "searchResults"},
    {"instagram", "profilePosts"},
    {"instagram", "postDetail"},
    {"x", "searchResults"},
    {"x", "feedPosts"},
    {"x", "profilePosts"},
    {"x", "notificationItems"},
    {"x", "postDetail"},
};

void check_record(std::string_view site, const vemra::Json& record) {
  const std::string& note_id = vemra::text_at(record, "note_id");
  if (!record.is_object() || !note_id.starts_with(vemra::post_note_id(site, ""))) abort();
  if (vemra::parse_json(vemra::to_json_text(record)) != record) abort();
}

// The record read once more, as a later read of the same post brings it.
void check_merge(const vemra::Json& record) {
  vemra::Json once = record;
  vemra::merge_post_record(once, record);
  vemra::Json twice = once;
  vemra::merge_post_record(twice, record);
  if (twice != once) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto& [site, tool] = RESULTS[data[0] % std::size(RESULTS)];
  const auto result = vemra::try_parse_json(vemra::text_of(data + 1, size - 1));
  if (!result) return 0;

  vemra::Json archived;
  for (const vemra::Json& record : vemra::records_for_site_tool(site, tool, *result)) {
    check_record(site, record);
    check_merge(record);
    vemra::merge_post_record(archived, record);
  }
  for (const vemra::PreviewVideoNote& note : vemra::preview_video_notes(site, tool, *result)) {
    if (!note.note_id.starts_with(vemra::post_note_id(site, ""))) abort();
  }

  const vemra::Json::array_t comments = vemra::normalized_comments(site, *result);
  vemra::merge_comments(archived, comments);
  const vemra::Json merged = archived;
  vemra::merge_comments(archived, comments);
  if (archived != merged) abort();
  for (const vemra::Json& comment : comments) (void)vemra::instagram_comment_body(vemra::text_at(comment, "text"));
  return 0;
}
