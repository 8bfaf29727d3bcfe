// A scan collects far more than the model should read. Its full result becomes an artifact, and the model gets a lean
// copy that points there.
#pragma once

#include <span>
#include <string_view>

#include "agent/tool/context.h"

namespace vemra {

struct LeanCopy {
  // Makes the payload lean in place.
  void (*make_lean)(Json& payload) = nullptr;
  // What the pointer tells the model.
  std::string_view note;
  // What the lean copy lacks, for the model to look up in the artifact.
  std::span<const std::string_view> trimmed;
};

// Writes `payload` as an artifact and gives its lean copy, which lacks the pointer if the write failed.
Json publish_lean(const ToolContext& context, Json payload, ArtifactInfo artifact, const LeanCopy& lean);

// Drops every member of the object that is not among `keys`.
void keep_only(Json& object, std::span<const std::string_view> keys);

}  // namespace vemra
