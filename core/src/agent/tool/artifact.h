#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "util/json.h"

namespace vemra {

// What a tool says of a file that it produced.
struct ArtifactInfo {
  std::string label;
  // "json", "image", "video" or "deliverable".
  std::string kind = "json";
  std::string title;
  // Its `category` marks a "screenshot" for the report, and a published "deliverable".
  Json metadata = Json::object();
  // Empty for the tool being called.
  std::string tool;
};

struct ArtifactRecord : ArtifactInfo {
  // Such as "001_media_manifest". Records are listed in the order of their keys.
  std::string key;
  // Relative to the run directory when the file lies inside it.
  std::string artifact_path;
  std::optional<uint32_t> step;
};

}  // namespace vemra
