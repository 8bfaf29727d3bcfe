/*
 * Saves the videos of an Instagram post as artifacts of the run and notes the outcome in the
 * tool's result. save_site_media walks the media entries, save_video fetches and registers one
 * file, and video_address chooses the address. A failed entry gets a "download_error", and the
 * loop goes on with the next.
 */
#include "sites/common/archive/site_media.h"

#include "sites/common/archive/media_items.h"
#include "sites/common/archive/post_record.h"
#include "sites/common/archive/video_file.h"
#include "sites/common/archive/video_urls.h"
#include "util/error.h"
#include "util/log.h"

namespace vemra {
namespace {

constexpr std::string_view SITE = "instagram";
constexpr std::string_view TOOL = "postDetail";

std::string_view video_address(const Json& post, const Json& entry) {
  // The entry's own address wins unless it is blank or a byte-range preview. The address shared by
  // the post is then taken only if it is that of a whole video.
  if (const auto own = text_of(entry, "url", "src"); !own.empty() && !is_byte_range_preview(own)) return own;
  if (const auto shared = text_of(post, "video_url"); is_whole_video_url(shared)) return shared;
  throw Error("playable Instagram video URL was not exposed by the page");
}

Path save_video(const PageSession& page, const ToolContext& context, const Json& post, size_t position) {
  const std::string_view url = video_address(post, array_at(post, "media")[position]);
  const std::string_view post_id = text_of(post, "shortcode", "id");
  // The number counts all media from 1: the second entry of post "Cx" gives
  // "instagram_Cx_video_2", even if the first is a picture.
  const std::string label = fmt::format("instagram_{}_video_{}", post_id.empty() ? "post" : post_id, position + 1);
  Path file = context.next_artifact_path(label, ".mp4", "artifacts/instagram");
  // Comes before the registration, so a fetch that throws registers no artifact.
  fetch_video_file(page, SITE, url, file);
  context.register_artifact(file, {.label = label,
                                   .kind = "video",
                                   .title = non_blank_at(post, "caption").value_or("Downloaded Instagram video"),
                                   .metadata = {{"site", SITE}, {"post_id", post_id}, {"source_url", url}},
                                   .tool = std::string(TOOL)});
  return file;
}

}  // namespace

void save_site_media(const PageSession& page, const ToolContext& context, std::string_view site, std::string_view tool,
                     Json& result) {
  if (site != SITE || tool != TOOL) return;
  for (size_t position = 0; position < array_at(result, "media").size(); ++position) {
    Json& entry = result["media"][position];
    // An entry that already has a path is not fetched again.
    if (!is_video_entry(entry) || !text_of(entry, "local_path").empty()) continue;
    try {
      const Path file = save_video(page, context, result, position);
      entry.update({{"local_path", file.native()}, {"downloaded", true}});
    } catch (const std::exception& failure) {
      entry["download_error"] = failure.what();
      log_warning("failed to save Instagram video post_id={} referer={}: {}", text_of(result, "shortcode", "id"),
                  text_of(result, "url"), failure.what());
    }
  }
}

}  // namespace vemra
