// The pictures of a note. Private copies are uploaded, so that what the receipt describes cannot change unnoticed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "util/json.h"
#include "util/path.h"

namespace vemra::xhs {

struct MediaFile {
  // With links resolved.
  Path source_path;
  // The source itself, until it is staged.
  Path staged_path;
  std::string sha256;
  uint64_t bytes = 0;

  // As a receipt holds it.
  Json evidence() const;
  // As the browser reports the staged copy once it is selected.
  Json upload_identity() const;
};

// Fails for anything but a JPEG, PNG or WebP file of at most 20 MiB.
MediaFile inspect_media(const std::string& path);
// Copies the pictures to "media/00.jpg" and so on. A copy that is there already is kept, and fails if it differs.
std::vector<MediaFile> stage_media(std::vector<MediaFile> files, const Path& evidence_dir);
// Checks the copies against their `evidence`.
void verify_staged_media(const Json::array_t& media, const Path& evidence_dir);

}  // namespace vemra::xhs
