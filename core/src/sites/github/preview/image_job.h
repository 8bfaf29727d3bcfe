// The download of one picture of a preview.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "util/json.h"
#include "util/path.h"

namespace vemra::github {

struct ImageJob {
  // In the record's `media`. Empty for the avatar.
  std::optional<size_t> position;
  std::string source_url;
  // Names the build of the record that the job belongs to.
  std::string fetched_at;
};

struct ImageOutcome {
  std::optional<Path> file;
  // Why there is none.
  std::string error;
};

// For the pictures that have neither arrived nor failed.
std::vector<ImageJob> pending_image_jobs(const Json& record);
ImageOutcome run_image_job(const ImageJob& job, const Path& entry_dir);
// Notes the outcome in the stored record, unless that has been built again since. Hold the entry's lock.
void store_outcome(const ImageJob& job, const ImageOutcome& outcome, const Path& entry_dir);

}  // namespace vemra::github
