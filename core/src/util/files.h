// Reading and writing files. Every failure is a `SystemError` that names the path.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "util/descriptor.h"
#include "util/path.h"

namespace vemra {

// The mode that a new file is created with, before the umask.
enum class FileAccess : mode_t { Everyone = 0666, OwnerOnly = 0600, Executable = 0777 };

// Opens with the flags of open(2). No child process inherits the descriptor.
Descriptor open_file(const Path& path, int flags, FileAccess access = FileAccess::Everyone);
// `path` names the file in an error.
void write_all(const Descriptor& file, std::string_view bytes, const Path& path);

std::string read_file(const Path& path);
// Empty only when there is no such file. Any other failure is an error.
std::optional<std::string> read_file_if_exists(const Path& path);
// Hands over the file piece by piece, until it ends or `consume` answers false.
void read_file_in_pieces(const Path& path, const std::function<bool(std::string_view)>& consume);

// Creates the folder and its missing parents.
void make_directories(const Path& path);
// Adds to the end of a file, creating it and its folder if need be.
void append_to_file(const Path& path, std::string_view bytes, FileAccess access = FileAccess::Everyone);

struct WriteOptions {
  FileAccess access = FileAccess::Everyone;
  // Waits until the file and its name are on the disk, for what must also outlast a power cut.
  bool durable = false;
};

// A file that is written beside its target and takes the target's place on `commit`, so that a reader sees the old
// content or the new and never a part. Without a commit nothing is left behind. Missing folders are created.
class AtomicFile {
 public:
  explicit AtomicFile(Path target, WriteOptions options = {});
  AtomicFile(const AtomicFile&) = delete;
  ~AtomicFile();

  void write(std::string_view bytes);
  // Where the bytes written so far can be examined before the commit.
  const Path& temporary_path() const { return temporary_; }
  void commit() { commit_as(target_); }
  // For a name that depends on the content. It must be on the same file system.
  void commit_as(const Path& target);

 private:
  Path target_;
  WriteOptions options_;
  Path temporary_;
  Descriptor file_;
  bool committed_ = false;
};

// Whether the file is an `AtomicFile`'s temporary, which a process that died before the commit leaves behind.
bool is_atomic_file_temporary(const Path& path);

// Creates or replaces a file through an `AtomicFile`.
void write_file(const Path& path, std::string_view bytes, WriteOptions options = {});

// Renames a stored file that does not parse to "NAME.damaged-…", so that the next write cannot destroy it.
Path keep_aside(const Path& path);

// A new folder that only its owner can enter, removed with all that it holds.
class TemporaryDirectory {
 public:
  explicit TemporaryDirectory(std::string_view prefix = "vemra-", const Path& parent = fs::temp_directory_path());
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  ~TemporaryDirectory();

  const Path& path() const { return path_; }

 private:
  Path path_;
};

}  // namespace vemra
