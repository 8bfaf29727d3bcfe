/*
 * Flattens the media of a note result into uniform records and checks each named file on disk.
 * `collect_note_media_assets` turns away unusable notes, then reads each picture, video and poster
 * into a `Download`, from which `asset_of` makes the record; the callers fill in what only they
 * know, such as the index or codec. Records are appended to the caller's array, so several notes
 * can share one manifest before `write_media_manifest_file` stores it.
 */
#include "sites/xhs/media/media_manifest.h"

#include <algorithm>
#include <cmath>

#include "agent/tool/context.h"
#include "formats/image.h"
#include "media/processor.h"
#include "util/json_file.h"
#include "util/text.h"

namespace vemra::xhs {
namespace {

using OptionalText = std::optional<std::string>;

// Gives 3 for 2.5 and nothing for NaN or infinity. Values out of range are clamped first, because
// `llround` has no defined result for them. INT64_MAX as a double is rounded up to 2^63, hence
// ">=".
std::optional<int64_t> rounded_at(const Json& object, std::string_view key) {
  const auto number = number_at(object, key);
  if (!number || !std::isfinite(*number)) return std::nullopt;
  if (*number >= static_cast<double>(INT64_MAX)) return INT64_MAX;
  return std::llround(std::max(*number, static_cast<double>(INT64_MIN)));
}

// What a picture's or a video's record says of one file. A poster's keys are the video's with a prefix.
struct Download {
  OptionalText source_url;
  OptionalText local_path;
  OptionalText error;
  std::optional<int64_t> millis;
  // Where `local_path` leads, and the size of the file there if it is one.
  Path file;
  // Empty when no file could be measured, 0 when the file is there but has no content.
  std::optional<uint64_t> size;

  // With the prefix "poster_" the keys become "poster_url", "poster_local_path" and so on. A
  // "save_error" is used only when there is no "download_error".
  Download(const Json& record, const std::string& prefix, const Path& base)
      : source_url(non_blank_at(record, prefix + "url")),
        local_path(non_blank_at(record, prefix + "local_path")),
        error(non_blank_at(record, prefix + "download_error")),
        millis(rounded_at(record, prefix + "download_ms")) {
    if (!error) error = non_blank_at(record, prefix + "save_error");
    if (!local_path) return;
    std::error_code failure;
    // Prefers the path under `base` and otherwise takes it as it stands. Joining an absolute path
    // to `base` gives that absolute path, so both kinds work.
    file = fs::exists(base / *local_path, failure) ? base / *local_path : Path(*local_path);
    if (const uint64_t bytes = fs::file_size(file, failure); !failure) size = bytes;
  }

  // The file on disk decides, not what the record claims.
  OptionalText failure() const {
    // An empty optional compares as less than any number, so this holds only for a measured file
    // with content. Such a file outweighs a recorded error: 1200 bytes on disk mean success.
    if (size > 0u) return std::nullopt;
    if (size) return "local file is empty: " + *local_path;
    if (local_path) return "local file is missing or unreadable: " + *local_path;
    // Reached only without a `local_path`; here the recorded error comes before the general
    // reasons.
    return error.value_or(source_url ? "download did not produce local_path" : "source URL is empty");
  }
};

std::optional<ImageSize> picture_size(const Download& download) {
  std::optional<ImageSize> size;
  std::string head;
  try {
    if (download.size)
      read_file_in_pieces(download.file,
                          [&](std::string_view piece) { return !(size = read_image_size(head += piece)); });
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return size;
}

// Every role but "video" has the type "image", so a poster does too. Index, duration and codec
// stay null here for the callers to fill in. A null `declared_size` leaves width and height null.
Json asset_of(const Download& download, std::string_view note_id, std::string_view role, const Json& declared_size) {
  const OptionalText failure = download.failure();
  return {{"note_id", note_id},
          {"type", role == "video" ? "video" : "image"},
          {"role", role},
          {"index", nullptr},
          {"local_path", download.local_path},
          {"size_bytes", download.size},
          {"width", rounded_at(declared_size, "width")},
          {"height", rounded_at(declared_size, "height")},
          {"duration_s", nullptr},
          {"codec", nullptr},
          {"source_url", download.source_url},
          {"resolved_url_status", download.source_url ? "resolved" : "missing"},
          {"download_status", failure ? "failed" : "downloaded"},
          {"download_error", failure},
          {"download_ms", download.millis}};
}

// The size measured in the file goes before the one that the record declares, which serves only
// when the file gives none.
Json picture_asset(const Download& download, std::string_view note_id, std::string_view role, const Json& record) {
  const auto size = picture_size(download);
  return asset_of(download, note_id, role, size ? Json{{"width", size->width}, {"height", size->height}} : record);
}

// Unlike the choice of an address to download, this counts a "blob:" too.
bool has_video_source_candidate(const Json& video) {
  Json::array_t sources = {member(video, "resolved_url"), member(video, "master_url"), member(video, "url")};
  for (const char* list : {"source_urls", "backup_urls"})
    std::ranges::copy(array_at(video, list), std::back_inserter(sources));
  for (const Json& candidate : array_at(video, "candidates")) sources.push_back(member(candidate, "url"));
  return std::ranges::any_of(sources, [](const Json& source) { return !is_blank(as_string(source).value_or("")); });
}

void collect_video_assets(const Json& entity, std::string_view note_id, const Path& base, Json::array_t& assets) {
  const Json& video = member(entity, "video");
  if (!video.is_object()) return;
  Download download(video, "", base);
  // Replaces the plain "url" that the constructor took, so `source_url` is set only if there is an
  // address that can be downloaded.
  download.source_url = non_blank(downloadable_video_url(video));
  const bool names_source = has_video_source_candidate(video);

  // A video note gets a record even when nothing is known of its video, so the gap shows up as a
  // failure. On other notes a path, an error or an address must be there.
  if (non_blank_at(entity, "type") == "video" || download.local_path || download.error || names_source) {
    Json& asset = assets.emplace_back(asset_of(download, note_id, "video", video));
    asset.update({{"duration_s", number_at(video, "duration_s")}, {"codec", non_blank_at(video, "codec")}});
    // Sets apart addresses that are named but cannot be downloaded from none at all, which stays
    // "missing".
    if (names_source && !download.source_url) asset["resolved_url_status"] = "unresolved";
    // Comes last because a file still being fetched would otherwise stand as failed.
    if (is_true_at(video, "background_download_pending"))
      asset.update({{"download_status", "pending"}, {"download_error", nullptr}});
  }
  // The width and height in this record are the video's, so the poster gets no declared size and
  // relies on its file.
  if (const Download poster(video, "poster_", base); poster.source_url || poster.local_path || poster.error)
    assets.push_back(picture_asset(poster, note_id, "video_poster", Json()));
}

}  // namespace

void collect_note_media_assets(const Json& note_result, const Path& base, Json::array_t& assets) {
  const Json& entity = member(note_result, "entity");
  const auto note_id = non_blank_at(entity, "note_id");
  if (!is_true_at(note_result, "ok") || !note_id || non_blank_at(entity, "stale_warning")) return;

  const Json::array_t& images = array_at(entity, "images");
  for (size_t position = 0; position < images.size(); ++position) {
    const Json& image = images[position];
    if (!image.is_object()) continue;
    // The reference holds only until the next record is added, as the array may then move.
    Json& asset = assets.emplace_back(picture_asset(Download(image, "", base), *note_id, "image", image));
    // Positions count from 0 and include skipped elements: after a null first element, the next
    // picture without an index of its own gets 1.
    asset["index"] = rounded_at(image, "index").value_or(position);
  }
  collect_video_assets(entity, *note_id, base, assets);
}

Path write_media_manifest_file(const ToolContext& context, const Json::array_t& assets) {
  // Falls back to the run's directory when the call has none of its own.
  const Path file = context.tool_dir.value_or(context.run_dir) / "media_manifest.json";
  const Json manifest = assets;
  write_json_atomic(file, manifest);
  const ArtifactInfo info{.label = "media_manifest",
                          .title = "Search media manifest",
                          .metadata = {{"category", "media_manifest"}, {"site", "xhs"}},
                          .tool = "search"};
  context.register_artifact(file, info, manifest);
  return file;
}

}  // namespace vemra::xhs
