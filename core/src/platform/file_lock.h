#pragma once

#include <optional>

#include "util/descriptor.h"
#include "util/path.h"

namespace vemra {

// An exclusive lock on a file, which keeps out other threads and other processes alike. Children do not inherit it,
// and it ends with its process. The file and its folder are created if need be; a symbolic link is refused.
class FileLock {
 public:
  // Waits for the lock, which can be cancelled.
  explicit FileLock(const Path& path);
  static std::optional<FileLock> try_lock(const Path& path);

  FileLock(FileLock&&) = default;
  ~FileLock();

 private:
  explicit FileLock(Descriptor locked) : file_(std::move(locked)) {}

  Descriptor file_;
};

}  // namespace vemra
