#pragma once

#include <string_view>
#include <vector>

#include "agent/tool/artifact.h"

namespace vemra {

inline constexpr std::string_view PUBLISH_ARTIFACT_TOOL = "publish_artifact";

enum class ForcedSummaryDisposition {
  Accept,
  // It is honest, but a file that the task asks for was not published.
  Partial,
  // It claims a file that was not published.
  Reject,
};

// Judges a summary against the deliverables among `artifacts`. With an empty `task` only its claims count.
ForcedSummaryDisposition forced_summary_disposition(std::string_view task, std::string_view summary,
                                                    const std::vector<ArtifactRecord>& artifacts);

}  // namespace vemra
