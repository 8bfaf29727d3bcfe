/*
 * Finds the files that a task's runs left in their outputs and artifacts folders, describes them
 * as JSON and reopens one for copying. Each run's folder is resolved to its real path first, and
 * every file below must lie at exactly the path found. Lookup lists the task afresh, so a path
 * from outside matches only if it is listed now. Opening then compares the file with the status
 * taken at listing.
 */
#include "artifacts/listing.h"

#include "artifacts/files/file_content.h"
#include "async/cancellation.h"
#include "tasks/conversation_run_dirs.h"
#include "util/log.h"
#include "util/text.h"

namespace vemra {
namespace {

// Walks with a stack of open folders instead of recursion, so the order is not sorted. Missing or
// unreadable folders are skipped without an error, since a run need not have made either one.
std::vector<Path> regular_files_below(std::vector<Path> folders) {
  std::vector<Path> files;
  std::error_code skipped;
  while (!folders.empty()) {
    const Path folder = std::move(folders.back());
    folders.pop_back();
    if (!fs::is_directory(fs::symlink_status(folder, skipped))) continue;
    for (fs::directory_iterator entry(folder, skipped), end; entry != end; entry.increment(skipped)) {
      // Must come before the next two tests, which follow links and could lead out of the run or
      // round in a circle.
      if (entry->is_symlink(skipped)) continue;
      if (entry->is_directory(skipped)) folders.push_back(entry->path());
      if (entry->is_regular_file(skipped)) files.push_back(entry->path());
    }
  }
  return files;
}

// Empty unless a readable regular file lies at exactly this path.
std::optional<FileStatus> examine_file(const Path& path) {
  try {
    const Descriptor file = open_entry(path);
    const FileStatus status = status_of(file);
    // If a folder on the way has been exchanged for a link, the real location differs and the file
    // is left out. This relies on the root being free of links, which task_artifacts sees to.
    if (status.is_regular && location_of(file) == path) return status;
  } catch (const SystemError& failure) {
    log_debug("artifact {} is not listed: {}", path, failure.what());
  }
  return std::nullopt;
}

std::vector<AgentArtifact> run_artifacts(const Path& root, size_t turn_index) {
  std::vector<AgentArtifact> artifacts;
  for (Path& path : regular_files_below({root / "outputs", root / "artifacts"})) {
    throw_if_cancelled();
    const auto status = examine_file(path);
    // A name that is not valid UTF-8 drops the file, while bad bytes in a folder name are only
    // repaired for display.
    if (!status || !is_valid_utf8(path.filename().native())) continue;
    // Must be computed before the path is moved away in the next statement.
    std::string relative_path = repair_utf8(path.lexically_relative(root).native());
    artifacts.push_back({turn_index, std::move(path), std::move(relative_path), *status});
  }
  std::ranges::stable_sort(artifacts, {}, &AgentArtifact::relative_path);
  return artifacts;
}

std::string shown_path(const AgentArtifact& artifact) {
  return repair_utf8(artifact.path.native());
}

}  // namespace

void to_json(OrderedJson& json, const AgentArtifact& artifact) {
  const FileStatus& status = artifact.status;
  const std::string extension = extension_of(artifact.path);
  const PreviewKind* preview = artifact.preview_kind();
  json = {{"turn_index", artifact.turn_index},
          {"name", artifact.name()},
          {"path", shown_path(artifact)},
          {"relative_path", artifact.relative_path},
          {"kind", extension.empty() ? "FILE" : to_ascii_upper(extension)},
          {"size_bytes", status.size},
          {"version", fmt::format("{}:{}:{}", status.identity.to_string(), status.size, status.modified)},
          {"preview_kind", preview ? OrderedJson(preview->name) : OrderedJson()}};
}

std::vector<AgentArtifact> task_artifacts(const AgentTaskSnapshot& task) {
  const std::vector<TaskRunDir> runs = conversation_run_dirs(task);
  std::vector<AgentArtifact> artifacts;
  std::unordered_set<std::string> listed;
  for (size_t turn_index = 0; turn_index < runs.size(); ++turn_index) {
    std::error_code gone;
    const Path root = fs::canonical(runs[turn_index].dir, gone);
    // A run whose folder is gone is skipped, but the later runs keep their turn numbers.
    if (gone) continue;
    for (AgentArtifact& artifact : run_artifacts(root, turn_index)) {
      // Runs may share a folder. The first to list a path keeps it, so a file seen in turns 0 and
      // 2 appears once, with turn 0.
      if (listed.insert(artifact.path).second) artifacts.push_back(std::move(artifact));
    }
  }
  return artifacts;
}

AgentArtifact find_artifact(const AgentTaskSnapshot& task, std::string_view path) {
  const std::vector<AgentArtifact> artifacts = task_artifacts(task);
  // Compares with the path as to_json shows it, because a repaired path differs from the one on
  // disk.
  const auto found = std::ranges::find(artifacts, path, shown_path);
  if (found == artifacts.end()) throw Error("artifact is not part of this task");
  return *found;
}

// Opens first and then checks the descriptor, so what is checked is what the caller reads. The
// file must be regular, have the identity it had when listed and still lie at its path.
Descriptor open_artifact_source(const AgentArtifact& artifact) {
  const Path& path = artifact.path;
  Descriptor file = with_context(fmt::format("could not open {}", path), [&] { return open_entry(path); });
  const FileStatus status =
      with_context(fmt::format("could not inspect open artifact {}", path), [&] { return status_of(file); });
  if (!status.is_regular) throw Error("artifact is no longer a regular file: {}", path);
  // Size and time are not compared, so a file that was edited in place since the listing is still
  // accepted.
  if (status.identity != artifact.status.identity) throw Error("artifact changed while opening download: {}", path);
  // The same file can have been moved or reached through an exchanged folder, which its identity
  // alone would not show.
  if (with_context(fmt::format("could not resolve {}", path), [&] { return location_of(file); }) != path)
    throw Error("artifact path changed before download: {}", path);
  return file;
}

}  // namespace vemra
