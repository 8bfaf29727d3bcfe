/*
 * Reads part of a file or copies all of it through descriptors, keeping the offset in a variable
 * instead of the source's file position.
 */
#include "artifacts/files/file_content.h"

#include <sys/sendfile.h>
#include <unistd.h>

#include "async/cancellation.h"
#include "util/text.h"

namespace vemra {

std::string read_range(const Descriptor& file, uint64_t offset, size_t count) {
  const off_t length = ::lseek(file.get(), 0, SEEK_END);
  if (length < 0) throw SystemError("");
  // The length is cut to what the file holds: in a 10-byte file, offset 8 and count 5 give 2
  // bytes, and offset 12 gives none.
  std::string bytes(std::min<uint64_t>(count, length - std::min<uint64_t>(offset, length)), '\0');
  size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t size = ::pread(file.get(), bytes.data() + filled, bytes.size() - filled, offset + filled);
    if (size < 0) throw SystemError("");
    // The file may have shrunk since it was measured, so the result is cut to what arrived.
    if (size == 0) break;
    filled += size;
  }
  bytes.resize(filled);
  return bytes;
}

void copy_content(const Descriptor& from, const Descriptor& to) {
  constexpr size_t STEP_BYTES = 16 << 20;
  for (off_t offset = 0;;) {
    throw_if_cancelled();
    ssize_t copied = ::copy_file_range(from.get(), &offset, to.get(), nullptr, STEP_BYTES, 0);
    // That call may share blocks in place of copying them, but it works only within one file system.
    if (copied < 0) copied = ::sendfile(to.get(), from.get(), &offset, STEP_BYTES);
    if (copied < 0) throw SystemError("");
    if (copied == 0) return;
  }
}

std::string extension_of(const Path& path) {
  // "Report.PDF" gives "pdf" and "data.tar.gz" gives "gz".
  return to_ascii_lower(trim_start(path.extension().native(), "."));
}

}  // namespace vemra
