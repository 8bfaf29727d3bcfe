#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "agent/notes/note_archive.h"
#include "agent/notes/processed_notes.h"
#include "agent/tool/artifact.h"
#include "agent/tool/progress.h"
#include "util/json.h"
#include "util/path.h"

namespace vemra {

class RunState;
class SkillEvidence;

// What a tool receives besides its input. The public fields belong to one copy; all that the functions reach is shared
// by every copy in the run, from any thread. Background work keeps a copy, which may outlive the run.
class ToolContext {
 public:
  // Loads the directory's notes archive, and creates nothing.
  ToolContext(std::string run_id, Path run_dir);

  std::string run_id;
  Path run_dir;
  // The background-media generation of a task's run.
  std::optional<uint64_t> media_generation;
  // Counted from 1; 0 outside the agent loop.
  uint32_t current_step = 0;
  // The tool being called, and the directory of that call's record.
  std::string tool_name;
  std::optional<Path> tool_dir;
  ProgressSender progress_sender;

  void enable_site(std::string site) const;
  bool site_enabled(std::string_view site) const;

  // Does nothing without a sender.
  void report_progress(const ToolProgressEvent& event) const;

  NoteArchive& notes() const;
  ProcessedNotes& processed_notes() const;
  RunState& run_state() const;
  SkillEvidence& skill_evidence() const;

  // A fresh path such as "artifacts/002_LABEL.json" in the run directory, whatever the arguments hold. Its folder is
  // created. `extension` includes the dot.
  Path next_artifact_path(std::string_view label, std::string_view extension,
                          const Path& subdirectory = "artifacts") const;
  // Gives the path relative to the run directory. `entity` is the post or page that the file is about.
  std::string register_artifact(const Path& path, ArtifactInfo info, const Json& entity = {}) const;
  // Writes `value` to the next artifact path and registers it.
  std::string write_json_artifact(const Json& value, ArtifactInfo info, const Path& subdirectory = "artifacts") const;

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace vemra
