// Copies in the user's Downloads folder. Nothing is recorded here: the page hands path and identity back.
#pragma once

#include <string>

#include "artifacts/listing.h"

namespace vemra {

struct ArtifactDownload {
  Path path;
  // Of the copy.
  std::string identity;
};

// Never overwrites: "report.docx" is followed by "report (1).docx".
ArtifactDownload download_artifact(const AgentArtifact& artifact);

// Whether that very copy is still there. Fails for a path that no download of the artifact can have had.
bool download_exists(const AgentArtifact& artifact, const ArtifactDownload& download);

}  // namespace vemra
