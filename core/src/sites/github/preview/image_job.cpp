/*
 * Turns a preview record into a list of picture downloads, runs one of them, and writes its result
 * back into the stored record. A job carries its picture's index in `media` and the `fetched_at`
 * of the record it came from, so a result can be matched to that build when the download ends. A
 * failed download becomes an outcome with an error text, not an exception.
 */
#include "sites/github/preview/image_job.h"

#include "sites/github/preview/downloads.h"
#include "sites/github/preview/record.h"

namespace vemra::github {
namespace {

const std::string& fetched_at(const Json& record) {
  return text_at(member(record, "github"), "fetched_at");
}

void note_media(Json& item, const ImageOutcome& outcome) {
  item["download_state"] = outcome.file ? "ready" : "failed";
  if (outcome.file) {
    item["src"] = *outcome.file;
  } else {
    item["download_error"] = outcome.error;
  }
}

void note_avatar(Json& record, const ImageOutcome& outcome) {
  record["github"]["avatar_state"] = outcome.file ? "ready" : "failed";
  if (outcome.file) record["author"]["avatar"] = *outcome.file;
}

}  // namespace

std::vector<ImageJob> pending_image_jobs(const Json& record) {
  std::vector<ImageJob> jobs;
  const Json::array_t& media = array_at(record, "media");
  for (size_t position = 0; position < media.size(); ++position) {
    if (text_at(media[position], "download_state") != "loading") continue;
    if (const auto source = string_at(media[position], "source_url"))
      jobs.push_back({position, *source, fetched_at(record)});
  }
  const Json& github = member(record, "github");
  const auto avatar = string_at(github, "avatar_source");
  // An avatar has no "loading" state. It is pending while `author.avatar` is no string, and a
  // noted failure keeps it from being tried again until the record is rebuilt.
  if (avatar && !member(record, "author", "avatar").is_string() && text_at(github, "avatar_state") != "failed")
    jobs.push_back({std::nullopt, *avatar, fetched_at(record)});
  return jobs;
}

ImageOutcome run_image_job(const ImageJob& job, const Path& entry_dir) {
  try {
    return {.file = download_image(entry_dir, job.source_url)};
  } catch (const std::exception& failure) {
    return {.error = failure.what()};
  }
}

void store_outcome(const ImageJob& job, const ImageOutcome& outcome, const Path& entry_dir) {
  auto record = load_record(entry_dir);
  // Positions index the `media` of one build only: position 2 may be a different picture after a
  // rebuild.
  if (!record || fetched_at(*record) != job.fetched_at) return;
  job.position ? note_media(record->at("media").at(*job.position), outcome) : note_avatar(*record, outcome);
  save_record(entry_dir, *record);
}

}  // namespace vemra::github
