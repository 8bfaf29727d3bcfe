/*
 * Fetches an article's pictures in the background and writes each outcome into the recorded note.
 * `schedule_article_pictures` copies the addresses out of the record into jobs, reserves the work
 * and hands it over; the jobs then run one after another, and each change to the note is followed
 * by an event. The note can change while a download runs, so a job finds its item again before it
 * writes. A last sweep settles the media items that are still "loading". The media generation
 * taken at scheduling decides throughout whether the work has been stopped.
 */
#include "sites/common/archive/article_pictures.h"

#include <algorithm>

#include "config/hosts.h"
#include "formats/image.h"
#include "media/background.h"
#include "net/download.h"
#include "net/host_match.h"
#include "util/digest.h"
#include "util/files.h"
#include "util/log.h"
#include "util/text.h"

namespace vemra {
namespace {

constexpr uint64_t MAX_PICTURE_BYTES = 20 * 1024 * 1024;
constexpr Duration PICTURE_TIMEOUT = 30s;
constexpr int MAX_VISITED_BEFORE_REDIRECT = 4;

// A picture of the record: an index into its `media`, or none for the author's avatar.
struct PictureJob {
  std::optional<size_t> index;
  std::string url;
};

std::vector<PictureJob> jobs_of(const Json& record) {
  std::vector<PictureJob> jobs;
  if (const auto avatar = string_at(member(record, "author"), "avatar_source")) jobs.push_back({std::nullopt, *avatar});
  const Json::array_t& media = array_at(record, "media");
  // An item without an address gets no job but still uses up its index: of three items whose
  // second has none, the jobs carry 0 and 2.
  for (size_t index = 0; index < media.size(); ++index) {
    if (const auto url = string_at(media[index], "source_url")) jobs.push_back({index, *url});
  }
  return jobs;
}

// The item that the job is for, if the record still has it.
Json* target_of(Json& record, const PictureJob& job) {
  // The address must match as well as the place, or a picture could land on an item that has since
  // taken that place. The presence tests come first because [] on a mutable object would add the
  // missing key.
  if (!job.index) {
    Json* author = record.contains("author") ? &record["author"] : nullptr;
    return author && string_at(*author, "avatar_source") == job.url ? author : nullptr;
  }
  if (array_at(record, "media").size() <= *job.index) return nullptr;
  Json& item = record["media"][*job.index];
  return string_at(item, "source_url") == job.url ? &item : nullptr;
}

void mark_loading_items(Json& record, std::string_view status) {
  // Keeps the loop's [] from adding a "media" key to a record that has none.
  if (array_at(record, "media").empty()) return;
  for (Json& item : record["media"]) {
    // Items already "ready" or "failed" keep their state.
    if (text_at(item, "download_state") == "loading") item["download_state"] = status;
  }
}

}  // namespace

HttpRequest article_picture_request(std::string_view url) {
  HttpRequest request{.url = std::string(url),
                      .headers = {{"Referer", fmt::format("https://{}/", hosts::WEIXIN_ARTICLES)}}};
  request.timeout = PICTURE_TIMEOUT;
  request.max_body_bytes = MAX_PICTURE_BYTES;
  // The count starts at 1 for the first address. Redirects one to four compare 1 to 4 with the
  // limit of 4 and pass; the fifth compares 5 and throws. The count lives in the request's own
  // lambda, so one request should serve one download.
  request.allow_redirect = [visited = 1](const Url& target) mutable {
    if (visited++ > MAX_VISITED_BEFORE_REDIRECT || !is_article_picture_url(target.str()))
      throw Error("image redirect outside WeChat CDN");
    return true;
  };
  return request;
}

namespace {

// The pictures of one note, fetched one after another.
struct ArticlePictures {
  ToolContext context;
  std::string note_id;
  uint64_t generation = 0;
  std::vector<PictureJob> jobs;

  void run() const {
    try {
      for (const PictureJob& job : jobs) {
        // Asked before each picture, so a stop lets the download in progress finish and skips the
        // rest.
        if (background_media_is_stopped(generation, context.run_dir)) break;
        fetch(job);
      }
    } catch (const std::exception& failure) {
      // A failed download does not get here, as `fetch` keeps it to its own item. This catches
      // failures around it, such as in updating the note, and the sweep still follows.
      log_warning("WeChat image downloads failed: {}", failure.what());
    }
    // After a full run, what is still "loading" never had a usable job, hence "failed" and not
    // "cancelled".
    sweep(background_media_is_stopped(generation, context.run_dir) ? "cancelled" : "failed");
  }

  void call_off() const { sweep("cancelled"); }

  void fetch(const PictureJob& job) const {
    std::string path;
    std::string error;
    try {
      path = download_article_picture(job.url, context.run_dir);
    } catch (const std::exception& failure) {
      error = failure.what();
    }
    announce([&](Json& record) {
      Json* target = target_of(record, job);
      if (!target) return;
      if (error.empty()) {
        (*target)[job.index ? "src" : "avatar"] = path;
        (*target)["download_state"] = "ready";
      } else {
        (*target)["download_state"] = "failed";
        (*target)["download_error"] = error;
      }
    });
  }

  // Items that no picture settled: those without an address, and those left when the work stopped.
  void sweep(std::string_view status) const {
    announce([&](Json& record) { mark_loading_items(record, status); });
  }

  // The note is changed before the event goes out, so whoever reads it on the event finds the new
  // state.
  void announce(const std::function<void(Json&)>& change) const {
    context.notes().update_recorded_note(note_id, change);
    emit_background_media_event({context.run_dir, note_id});
  }
};

}  // namespace

bool is_article_picture_url(std::string_view url) {
  return url_matches_https_host_suffixes(url, hosts::WEIXIN_IMAGES);
}

std::string download_article_picture(std::string_view url, const Path& run_dir) {
  // The result is dropped; the call is there to fail on an address that cannot be parsed.
  Url::parse(url);
  if (!is_article_picture_url(url)) throw Error("image outside WeChat CDN");
  const Path folder = run_dir / "site_media" / "weixin";
  create_directories(folder);
  const Path target = folder / (sha256_hex(url) + ".img");
  // One address gives one file name, so a picture used twice, or wanted again in a later call, is
  // fetched once per run folder.
  if (fs::is_regular_file(target)) return repair_utf8(target.native());

  AtomicFile file(target);
  std::string head_bytes;
  const BodyReceiver observer{
      .on_head =
          [](const HttpResponse& head) {
            // Refuses a declared oversize before the body arrives. Without a readable length the
            // request's own body limit has to catch it.
            const auto length = parse_number<uint64_t>(head.header("content-length").value_or(""));
            if (length && *length > MAX_PICTURE_BYTES) throw Error("image exceeds size limit");
          },
      .on_piece =
          [&](std::string_view piece) {
            // The first 64 bytes are enough for the format test and may come in several pieces:
            // after one of 40 bytes, the next gives 24.
            if (head_bytes.size() < 64) head_bytes += piece.substr(0, 64 - head_bytes.size());
            return true;
          },
  };
  try {
    download_into(file, article_picture_request(url), observer);
  } catch (const std::exception& failure) {
    // Gives an oversize found while reading the same message as one declared in the head; other
    // failures pass on unchanged.
    if (find_cause<BodyTooLarge>(failure)) throw Error("image exceeds size limit");
    throw;
  }
  // Must stand before the commit, because a file under the final name is returned later without
  // another look at its content.
  if (image_format(head_bytes) == ImageFormat::Unknown) throw Error("format could not be determined");
  file.commit();
  return repair_utf8(target.native());
}

void schedule_article_pictures(const ToolContext& context, const Json& record) {
  const std::string note_id = text_at(record, "note_id");
  const uint64_t generation = context.media_generation.value_or(current_background_media_generation());
  std::vector<PictureJob> jobs = jobs_of(record);
  if (jobs.empty() || note_id.empty()) return;
  if (background_media_is_stopped(generation, context.run_dir)) {
    // Nothing will fetch them any more, so they must not be shown as on their way.
    if (context.notes().update_recorded_note(note_id,
                                             [](Json& archived) { mark_loading_items(archived, "cancelled"); }))
      emit_background_media_event({context.run_dir, note_id});
    return;
  }
  auto reservation = reserve_background_video_download(generation, context.run_dir, note_id);
  if (!reservation) return;
  // Both callbacks share this object, which holds its own copy of the context and so does not
  // depend on the caller's references.
  const auto pictures = std::make_shared<ArticlePictures>(context, note_id, generation, std::move(jobs));
  start_background_download(std::move(reservation),
                            {[pictures] { pictures->run(); }, [pictures] { pictures->call_off(); }});
}

}  // namespace vemra
