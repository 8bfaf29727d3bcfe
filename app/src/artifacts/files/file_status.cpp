/*
 * Turns statx results into file statuses, and a file's device, inode and birth time into a short
 * stable identity. Nearly all lookups pass through one function, which works on an open descriptor
 * or on a name below a folder and separates a missing entry from a real failure. Errors carry only
 * the system's reason, because callers add the context.
 */
#include "artifacts/files/file_status.h"

#include <endian.h>
#include <fcntl.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "util/error.h"

namespace vemra {
namespace {

// No secret: it only has to be the same at every launch, because the page stores identities.
constexpr std::string_view IDENTITY_KEY = "vemra file id v1";

uint64_t siphash_1_3(std::span<const uint64_t> words) {
  uint64_t hash = 0;
  // Asks for an 8-byte result, which must fill the hash exactly.
  size_t size = sizeof hash;
  unsigned compression_rounds = 1;
  unsigned finishing_rounds = 3;
  const OSSL_PARAM settings[] = {OSSL_PARAM_size_t(OSSL_MAC_PARAM_SIZE, &size),
                                 OSSL_PARAM_uint(OSSL_MAC_PARAM_C_ROUNDS, &compression_rounds),
                                 OSSL_PARAM_uint(OSSL_MAC_PARAM_D_ROUNDS, &finishing_rounds), OSSL_PARAM_END};
  if (!EVP_Q_mac(nullptr, "SIPHASH", nullptr, nullptr, settings, IDENTITY_KEY.data(), IDENTITY_KEY.size(),
                 reinterpret_cast<const unsigned char*>(words.data()), words.size_bytes(),
                 reinterpret_cast<unsigned char*>(&hash), sizeof hash, nullptr))
    throw Error("failed to compute a file's identity");
  // SipHash yields its bytes in little-endian order, as the words go in, so the text is the same
  // on any processor.
  return le64toh(hash);
}

// 2 seconds and 5 nanoseconds become 2,000,000,005. A negative time becomes 0, since the cast
// would otherwise turn it into a huge number.
uint64_t nanoseconds_of(const statx_timestamp& time) {
  return time.tv_sec < 0 ? 0 : static_cast<uint64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

std::optional<FileStatus> examine(int folder, const char* name, int flags) {
  struct statx status;
  if (::statx(folder, name, flags, STATX_BASIC_STATS | STATX_BTIME, &status) != 0) {
    // Only ENOENT counts as absent. Anything else throws, for example a path that runs through a
    // regular file.
    if (errno == ENOENT) return std::nullopt;
    throw SystemError("");
  }
  return FileStatus{.identity = {makedev(status.stx_dev_major, status.stx_dev_minor), status.stx_ino,
                                 status.stx_mask & STATX_BTIME ? nanoseconds_of(status.stx_btime) : 0},
                    .is_regular = S_ISREG(status.stx_mode),
                    .is_directory = S_ISDIR(status.stx_mode),
                    .size = status.stx_size,
                    .modified = nanoseconds_of(status.stx_mtime)};
}

FileStatus required(const std::optional<FileStatus>& status) {
  if (!status) throw SystemError("", ENOENT);
  return *status;
}

// An empty descriptor stands for the working directory. An absolute name ignores either start.
int start_of(const Descriptor& folder) {
  return folder ? folder.get() : AT_FDCWD;
}

// Takes the error by reference, so it is looked at only after the call in the other argument has
// set it.
Path checked(Path result, const std::error_code& failure) {
  if (failure) throw SystemError("", failure.value());
  return result;
}

}  // namespace

std::string FileIdentity::to_string() const {
  return fmt::format("{:016x}", siphash_1_3(std::array{htole64(device), htole64(inode), htole64(birth)}));
}

FileStatus status_of(const Descriptor& file) {
  // With AT_EMPTY_PATH and an empty name, statx examines the descriptor itself, so a rename in the
  // meantime does not matter.
  return required(examine(file.get(), "", AT_EMPTY_PATH));
}

Path location_of(const Descriptor& file) {
  std::error_code failure;
  // The kernel keeps this link up to date with the open file. For a deleted file it adds "
  // (deleted)", so the result no longer equals the old path.
  return checked(fs::read_symlink(fmt::format("/proc/self/fd/{}", file.get()), failure), failure);
}

Path resolve_links(const Path& path) {
  std::error_code failure;
  return checked(fs::canonical(path, failure), failure);
}

FileStatus entry_status(const Path& name, const Descriptor& folder) {
  return required(entry_status_if_exists(name, folder));
}

std::optional<FileStatus> entry_status_if_exists(const Path& name, const Descriptor& folder) {
  return examine(start_of(folder), name.c_str(), AT_SYMLINK_NOFOLLOW);
}

Descriptor open_entry(const Path& name, const Descriptor& folder) {
  // A final link fails here instead of being followed. Folders and pipes can still be opened, so
  // the caller must check for a regular file.
  Descriptor file(::openat(start_of(folder), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file) throw SystemError("");
  return file;
}

}  // namespace vemra
