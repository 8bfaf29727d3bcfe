/*
 * Turns the input of a get_videos call into a bounded request and reads its videos one by one. Bad
 * `videos` throw before any reading starts, while numbers out of range are pulled into it. Once
 * the loop runs, a video that fails to read becomes an entry of its own, so the others are still
 * read.
 */
#include "sites/common/short_video/video_requests.h"

#include <algorithm>

#include "sites/common/arguments.h"
#include "sites/common/page/site_page.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra {
namespace {

constexpr size_t MAX_VIDEOS = 100;
constexpr int64_t DEFAULT_COMMENTS = 8;
constexpr int64_t MAX_COMMENTS = 100;

std::vector<std::string> locators_of(const Json& videos, std::optional<size_t> max_chars) {
  if (!videos.is_array()) throw Error("videos must be a non-empty array");
  std::vector<std::string> locators;
  for (const Json& video : videos) {
    // Values that are not strings, and blank ones, are dropped before the counts are checked: [1,
    // " "] fails as having no id, and 100 ids with a blank among them pass.
    if (!video.is_string()) continue;
    const std::string_view locator = trim(video.get_ref<const std::string&>());
    if (!locator.empty()) locators.emplace_back(locator);
  }
  if (locators.empty()) throw Error("videos must contain at least one id or URL");
  if (max_chars &&
      std::ranges::any_of(locators, [&](const auto& locator) { return count_chars(locator) > *max_chars; }))
    throw Error("videos entries must contain at most {} characters", *max_chars);
  if (locators.size() > MAX_VIDEOS) throw Error("get_videos accepts at most {} videos per call", MAX_VIDEOS);
  return locators;
}

Json failed_read(const std::exception& failure) {
  return {{"ok", false}, {"reason", "video_read_failed"}, {"error", failure.what()}};
}

}  // namespace

VideoRequest read_video_request(const Json& input, std::optional<size_t> max_locator_chars) {
  return {
      .locators = locators_of(member(input, "videos"), max_locator_chars),
      .wait_seconds = std::clamp(get_f64(input, "wait_seconds", 30), 1.0, 330.0),
      .num_comments = size_t(std::clamp<int64_t>(get_i64(input, "num_comments", DEFAULT_COMMENTS), 0, MAX_COMMENTS)),
      .download_media = is_true_at(input, "download_media"),
      .ocr = is_true_at(input, "ocr"),
      .transcribe_audio = is_true_at(input, "transcribe_audio")};
}

Json read_videos(const VideoRequest& request, const VideoLoop& loop) {
  Json::array_t entries;
  for (const std::string& locator : request.locators) {
    Json entry;
    try {
      entry = loop.read(locator);
    } catch (const std::exception& failure) {
      entry = failed_read(failure);
    }
    // Set after the read, so that failed entries carry it too.
    entry["locator"] = locator;
    if (loop.enrich) {
      // Runs outside the try above, so an exception from `enrich` ends the whole call.
      loop.enrich(entry);
    } else if (loop.media_failure && member(entry, "entity").is_object()) {
      // Entries without an `entity` keep the reason they have, such as "video_read_failed".
      entry["ok"] = false;
      entry["reason"] = "enrichment_initialization_failed";
      entry["enrichment"] = {
          {"ok", false}, {"reason", "enrichment_initialization_failed"}, {"error", *loop.media_failure}};
    }
    entries.push_back(std::move(entry));
  }
  // Counted once the media steps are done, as they can change `ok`. Three entries with one not ok
  // give count 3, failures 1 and ok false.
  const auto failures = size_t(std::ranges::count_if(entries, [](const Json& entry) { return !is_ok(entry); }));
  return {{"count", entries.size()}, {"failures", failures}, {"ok", failures == 0}, {"videos", entries}};
}

}  // namespace vemra
