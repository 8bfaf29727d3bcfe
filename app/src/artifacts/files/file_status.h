// The agent's shell can exchange any file or folder of a run at any moment, so a file is opened first and judged by
// its descriptor afterwards. A failure here is the system's reason alone, for the caller to put into context.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "util/descriptor.h"
#include "util/path.h"

namespace vemra {

// Names a file itself, whatever it is called and whatever it holds.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  // A deleted file's inode goes to the next new one. In nanoseconds, or 0 where the file system keeps none.
  uint64_t birth = 0;

  bool operator==(const FileIdentity&) const = default;
  // Sixteen hexadecimal digits.
  std::string to_string() const;
};

struct FileStatus {
  FileIdentity identity;
  bool is_regular = false;
  bool is_directory = false;
  uint64_t size = 0;
  // In nanoseconds since 1970, or 0 before that.
  uint64_t modified = 0;
};

FileStatus status_of(const Descriptor& file);
// Where an open file lies at this moment, without links. No exchange of folders can mislead this.
Path location_of(const Descriptor& file);
Path resolve_links(const Path& path);

// These do not follow a final link. A relative `name` starts from `folder`.
FileStatus entry_status(const Path& name, const Descriptor& folder = {});
std::optional<FileStatus> entry_status_if_exists(const Path& name, const Descriptor& folder = {});
// For reading. It never waits, not even for a pipe that has taken a file's place.
Descriptor open_entry(const Path& name, const Descriptor& folder = {});

}  // namespace vemra
