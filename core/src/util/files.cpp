/*
 * Wraps POSIX file calls so that a failure throws with the path and the error code, while
 * destructors clean up without throwing. Whole files are read through read_file_in_pieces, and
 * bytes are written through write_all. An AtomicFile creates a randomly named sibling of its
 * target, takes the bytes there and renames it into place. The commit closes the descriptor, so
 * all writes must come before it.
 */
#include "util/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "util/error.h"
#include "util/log.h"
#include "util/random.h"
#include "util/text.h"
#include "util/time.h"

namespace vemra {
namespace {

// The default argument reads errno at the call, before building the message can change it.
[[noreturn]] void fail(std::string_view action, const Path& path, int code = errno) {
  throw SystemError(fmt::format("failed to {} {}", action, path), code);
}

Descriptor try_open(const Path& path, int flags, FileAccess access = FileAccess::Everyone) {
  // The system would take a NUL for the end of the name, and open another file.
  if (path.native().find('\0') != std::string::npos) fail("open", in_quotes(path.native()), EINVAL);
  return Descriptor(TEMP_FAILURE_RETRY(::open(path.c_str(), flags | O_CLOEXEC, static_cast<mode_t>(access))));
}

// The folder is nearly always there, so it is only made once that has proved wrong.
Descriptor create_with_folder(const Path& path, int flags, FileAccess access, const Path& name_in_errors) {
  Descriptor file = try_open(path, flags | O_WRONLY | O_CREAT, access);
  // With O_CREAT, ENOENT points to a missing folder rather than a missing file. There is one
  // retry, and a bare name has no folder to make.
  if (!file && errno == ENOENT && path.has_parent_path()) {
    make_directories(path.parent_path());
    file = try_open(path, flags | O_WRONLY | O_CREAT, access);
  }
  // An AtomicFile passes its target here, so the error names the file that was asked for and not
  // the temporary.
  if (!file) fail("write", name_in_errors);
  return file;
}

void flush_to_disk(const Descriptor& file, const Path& path) {
  if (::fsync(file.get()) != 0) fail("sync", path);
}

// A name beside `path` that keeps under the limit of 255 bytes.
Path sibling(const Path& path, std::string_view suffix) {
  // At most 200 bytes of the name, a dot and the 16 bytes of a temporary's suffix make 217; the 30
  // bytes of a "damaged-" suffix make 231.
  return path.parent_path() / fmt::format("{}.{}", first_bytes(path.filename().native(), 200), suffix);
}

constexpr size_t TEMPORARY_DIGITS = 12;
constexpr std::string_view TEMPORARY_EXTENSION = ".tmp";

}  // namespace

Descriptor open_file(const Path& path, int flags, FileAccess access) {
  Descriptor file = try_open(path, flags, access);
  if (!file) fail("open", path);
  return file;
}

void write_all(const Descriptor& file, std::string_view bytes, const Path& path) {
  while (!bytes.empty()) {
    // The system may take only part of the bytes, so the loop offers the rest again. The macro
    // repeats a call that a signal interrupted.
    const ssize_t written = TEMP_FAILURE_RETRY(::write(file.get(), bytes.data(), bytes.size()));
    if (written < 0) fail("write", path);
    bytes.remove_prefix(written);
  }
}

std::string read_file(const Path& path) {
  std::string bytes;
  read_file_in_pieces(path, [&](std::string_view piece) {
    bytes += piece;
    return true;
  });
  return bytes;
}

std::optional<std::string> read_file_if_exists(const Path& path) {
  try {
    return read_file(path);
  } catch (const SystemError& failure) {
    if (failure.code() != ENOENT) throw;
    return std::nullopt;
  }
}

void read_file_in_pieces(const Path& path, const std::function<bool(std::string_view)>& consume) {
  const Descriptor file = try_open(path, O_RDONLY);
  if (!file) fail("read", path);
  char buffer[64 << 10];
  // Zero means the end of the file and stops the loop, while -1 counts as true and so reaches the
  // check below.
  while (const ssize_t size = TEMP_FAILURE_RETRY(::read(file.get(), buffer, sizeof buffer))) {
    if (size < 0) fail("read", path);
    // The view points into `buffer`, which the next read overwrites, so `consume` must copy what
    // it wants to keep.
    if (!consume({buffer, buffer + size})) return;
  }
}

void make_directories(const Path& path) {
  std::error_code failure;
  fs::create_directories(path, failure);
  if (failure) fail("create", path, failure.value());
}

void append_to_file(const Path& path, std::string_view bytes, FileAccess access) {
  // O_APPEND makes the system move to the current end before each write, even when another process
  // has added to the file since it was opened.
  write_all(create_with_folder(path, O_APPEND, access, path), bytes, path);
}

// Members are initialized in the order of their declaration, and `file_` needs the three before
// it. O_EXCL makes an existing file of the same name an error instead of sharing it.
AtomicFile::AtomicFile(Path target, WriteOptions options)
    : target_(std::move(target)),
      options_(options),
      temporary_(sibling(target_, random_hex(TEMPORARY_DIGITS) + std::string(TEMPORARY_EXTENSION))),
      file_(create_with_folder(temporary_, O_EXCL, options.access, target_)) {}

AtomicFile::~AtomicFile() {
  if (!committed_) ::unlink(temporary_.c_str());
}

bool is_atomic_file_temporary(const Path& path) {
  const Path filename = path.filename();
  std::string_view name = filename.native();
  if (!name.ends_with(TEMPORARY_EXTENSION)) return false;
  name.remove_suffix(TEMPORARY_EXTENSION.size());
  // At least one byte must come before the dot and the digits. "a.0123456789ab.tmp" leaves 14
  // bytes without its extension, more than 13, with the dot at index 1.
  if (name.size() <= TEMPORARY_DIGITS + 1) return false;
  const std::string_view digits = name.substr(name.size() - TEMPORARY_DIGITS);
  return name[name.size() - TEMPORARY_DIGITS - 1] == '.' && std::ranges::all_of(digits, is_ascii_hex_digit);
}

void AtomicFile::write(std::string_view bytes) {
  write_all(file_, bytes, target_);
}

void AtomicFile::commit_as(const Path& target) {
  // The content must reach the disk before the rename, or a power cut could leave the new name on
  // incomplete content.
  if (options_.durable) flush_to_disk(file_, target);
  file_.close();
  if (::rename(temporary_.c_str(), target.c_str()) != 0) fail("write", target);
  committed_ = true;
  // The new name is an entry of the folder, so the folder is synced too. absolute() gives a bare
  // file name a parent to open. A failure here throws although the target is already replaced.
  if (options_.durable) flush_to_disk(open_file(fs::absolute(target).parent_path(), O_RDONLY | O_DIRECTORY), target);
}

void write_file(const Path& path, std::string_view bytes, WriteOptions options) {
  AtomicFile file(path, options);
  file.write(bytes);
  file.commit();
}

Path keep_aside(const Path& path) {
  Path aside = sibling(path, fmt::format("damaged-{}-{}", format_utc(now(), "%Y%m%d-%H%M%S"), random_hex(6)));
  if (::rename(path.c_str(), aside.c_str()) != 0) fail("set aside", path);
  log_warning("damaged file kept as {}", aside);
  return aside;
}

TemporaryDirectory::TemporaryDirectory(std::string_view prefix, const Path& parent) {
  std::string name = parent / fmt::format("{}XXXXXX", prefix);
  // mkdtemp overwrites the six X's in place, so they must end the name and the string must be
  // writable.
  if (!::mkdtemp(name.data())) fail("create a folder in", parent);
  path_ = name;
}

TemporaryDirectory::~TemporaryDirectory() {
  // The overload with an error code is used because an exception leaving a destructor would end
  // the program.
  std::error_code failure;
  fs::remove_all(path_, failure);
  if (failure) log_warning("failed to remove {}: {}", path_, failure.message());
}

}  // namespace vemra
