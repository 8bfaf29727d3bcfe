#pragma once

#include "artifacts/listing.h"

namespace vemra {

// Replaces whatever is at `destination` in one step, so a failure leaves that whole. Only the user can read the copy.
void save_artifact_as(const AgentArtifact& artifact, const Path& destination);

}  // namespace vemra
