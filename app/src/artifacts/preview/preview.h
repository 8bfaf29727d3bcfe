#pragma once

#include <string>

#include "artifacts/listing.h"

namespace vemra {

// What the page shows an artifact from: the file's own bytes once they are checked, or for a workbook, its cell texts.
std::string artifact_preview(const AgentArtifact& artifact);

}  // namespace vemra
