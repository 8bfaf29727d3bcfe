#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "agent/tool/artifact.h"

namespace vemra {

// The text of `report.md`: the answer, and then the run's first screenshots as images.
std::string report_with_artifacts(std::string_view answer, const std::vector<ArtifactRecord>& artifacts);

}  // namespace vemra
