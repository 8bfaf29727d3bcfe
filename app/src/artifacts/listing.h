// Which files belong to a task. No command touches a file that a fresh listing does not hold.
#pragma once

#include <string_view>
#include <vector>

#include "artifacts/files/file_status.h"
#include "artifacts/preview_kind.h"
#include "tasks/snapshot.h"
#include "util/json.h"

namespace vemra {

struct AgentArtifact {
  // The position of its run in the conversation.
  size_t turn_index = 0;
  // Without links.
  Path path;
  // From the run directory, as valid UTF-8.
  std::string relative_path;
  // As the listing found it.
  FileStatus status;

  std::string name() const { return path.filename(); }
  const PreviewKind* preview_kind() const { return artifact_preview_kind(path, status.size); }
};

void to_json(OrderedJson& json, const AgentArtifact& artifact);

// The regular files below `outputs` and `artifacts` in every run, by turn and then by path. Links are not followed,
// and what cannot be read is left out.
std::vector<AgentArtifact> task_artifacts(const AgentTaskSnapshot& task);
// `path` must be exactly as the page was given it.
AgentArtifact find_artifact(const AgentTaskSnapshot& task, std::string_view path);
// Opens the very file that was listed, or fails.
Descriptor open_artifact_source(const AgentArtifact& artifact);

}  // namespace vemra
