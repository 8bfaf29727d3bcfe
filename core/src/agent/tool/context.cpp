/*
 * Keeps the state that the tool calls of a run share, and gives their output files paths and
 * records. Copies of a context point to one `Shared`, so a site enabled or a file counted through
 * one copy shows in the others. A file gets its path first, is then written, and is registered
 * last; `write_json_artifact` does all three.
 */
#include "agent/tool/context.h"

#include <atomic>
#include <mutex>
#include <set>

#include "agent/records/run_state.h"
#include "agent/records/safe_names.h"
#include "agent/skills/evidence.h"
#include "util/json_file.h"
#include "util/text.h"

namespace vemra {
namespace {

// Relative, not empty, and without a way up.
Path safe_subdirectory(const Path& subdirectory) {
  Path safe;
  // The root is dropped first, then empty, "." and ".." parts, so of "/../a/./b" just "a" and "b"
  // go on to be sanitized.
  for (const Path& component : subdirectory.relative_path()) {
    if (!is_one_of(component.native(), {"", ".", ".."})) safe /= sanitize_label(component.native(), "artifacts");
  }
  return safe.empty() ? "artifacts" : safe;
}

}  // namespace

struct ToolContext::Shared {
  explicit Shared(const Path& run_dir) : notes(run_dir) {}

  // Guards `enabled_sites` alone; the artifact count is atomic instead.
  std::mutex sites_mutex;
  std::set<std::string, std::less<>> enabled_sites;
  std::atomic<uint32_t> artifact_count = 0;
  NoteArchive notes;
  ProcessedNotes processed_notes;
  RunState run_state;
  SkillEvidence skill_evidence;
};

// The parameter `run_dir` has been moved from by the time `Shared` is made, hence `this->run_dir`.
// It relies on `shared_` being declared after that member.
ToolContext::ToolContext(std::string run_id, Path run_dir)
    : run_id(std::move(run_id)), run_dir(std::move(run_dir)), shared_(std::make_shared<Shared>(this->run_dir)) {}

void ToolContext::enable_site(std::string site) const {
  const std::lock_guard lock(shared_->sites_mutex);
  shared_->enabled_sites.insert(std::move(site));
}

bool ToolContext::site_enabled(std::string_view site) const {
  const std::lock_guard lock(shared_->sites_mutex);
  return shared_->enabled_sites.contains(site);
}

void ToolContext::report_progress(const ToolProgressEvent& event) const {
  if (progress_sender) progress_sender(event);
}

NoteArchive& ToolContext::notes() const {
  return shared_->notes;
}

ProcessedNotes& ToolContext::processed_notes() const {
  return shared_->processed_notes;
}

RunState& ToolContext::run_state() const {
  return shared_->run_state;
}

SkillEvidence& ToolContext::skill_evidence() const {
  return shared_->skill_evidence;
}

// One count serves all labels and folders, so two threads asking for the same label still get
// different names. It starts at "001"; the thousandth file simply gets four digits.
Path ToolContext::next_artifact_path(std::string_view label, std::string_view extension,
                                     const Path& subdirectory) const {
  const Path folder = run_dir / safe_subdirectory(subdirectory);
  std::error_code reported_by_the_write;
  fs::create_directories(folder, reported_by_the_write);
  return folder / fmt::format("{:03}_{}{}", ++shared_->artifact_count, sanitize_label(label, "artifact"),
                              safe_extension(extension));
}

// With the run directory "/r", "/r/artifacts/001_x.json" is recorded as "artifacts/001_x.json"; a
// path outside it stays whole. File names may hold bytes that are not UTF-8, which JSON text
// cannot carry, so they are repaired first.
std::string ToolContext::register_artifact(const Path& path, ArtifactInfo info, const Json& entity) const {
  std::string shown = repair_utf8((is_within(path, run_dir) ? path.lexically_relative(run_dir) : path).native());
  if (info.tool.empty()) info.tool = tool_name;
  run_state().record_artifact({std::move(info), "", shown, current_step}, entity);
  return shown;
}

std::string ToolContext::write_json_artifact(const Json& value, ArtifactInfo info, const Path& subdirectory) const {
  const Path path = next_artifact_path(info.label, ".json", subdirectory);
  // Written before it is registered, so a write that throws leaves no record of a missing file.
  write_json_atomic(path, value);
  return register_artifact(path, std::move(info), value);
}

}  // namespace vemra
