#pragma once

#include <optional>
#include <string>

#include "async/semaphore.h"
#include "sites/browser_script/overrides/record.h"
#include "util/path.h"

namespace vemra::browser_script {

struct LoadedOverride {
  ActiveOverride record;
  // The file that `record` came from.
  Path manifest_path;
  Path script_path;
  // The very bytes whose digest was checked.
  std::string source;
};

struct StatusChange {
  OverrideStatus status;
  std::string reason;
  // Stamps the record as checked against this version of the program.
  bool revalidated = false;
};

// The saved scripts of one built-in tool, in ROOT/SITE/TOOL, for their owner's eyes only. Files are only ever added:
// the newest record is the current state.
class LocalToolOverrideRegistry {
 public:
  LocalToolOverrideRegistry(Path root, std::string site, std::string tool);

  // Saves a new version of the script, which is not yet in force.
  Path write_candidate(std::string_view script) const;
  ActiveOverride activate(const Path& candidate, std::string_view source_url, uint64_t timeout_ms) const;
  // None when no script is in force. Fails when the record or the script is damaged.
  std::optional<LoadedOverride> active_script() const;
  // Refuses when somebody has added a record since `current` was loaded.
  ActiveOverride transition(const LoadedOverride& current, const StatusChange& change) const;

 private:
  Path tool_dir() const;
  Path ensure_tool_dir() const;
  void write_manifest_record(const ActiveOverride& record, std::string_view prefix) const;

  Path root_;
  std::string site_;
  std::string tool_;
};

// To be held from reading a tool's state until the next one is written. It orders the tasks of this process only.
FairLock& override_lifecycle_lock(const std::string& site, const std::string& tool);

// Fails unless `value` is safe as the name of a folder.
void validate_segment(std::string_view label, std::string_view value);

}  // namespace vemra::browser_script
