/*
 * Checks picture files, copies them into the evidence folder of an action, and later confirms that
 * the copies are unchanged. `inspect_media` measures and hashes the source, and `stage_media` uses
 * that hash to judge a copy left by an earlier attempt. `evidence` puts path, size and hash into
 * JSON, from which `verify_staged_media` reads them back. The key names must therefore agree
 * between the two.
 */
#include "sites/xhs/publish/staged_media.h"

#include <map>

#include "util/digest.h"
#include "util/error.h"
#include "util/files.h"
#include "util/text.h"

namespace vemra::xhs {
namespace {

constexpr uint64_t MAX_IMAGE_MIB = 20;

const std::map<std::string, std::string_view> IMAGE_TYPES = {
    {"jpg", "image/jpeg"}, {"jpeg", "image/jpeg"}, {"png", "image/png"}, {"webp", "image/webp"}};

// "Photo.JPG" gives "jpg". A name without an extension gives an empty string, which is not in the
// table and so is refused.
std::string extension_of(const Path& path) {
  return to_ascii_lower(trim_start(path.extension().native(), "."));
}

// Reads in pieces, so the file is never held in memory as a whole.
std::string hash_file(const Path& path) {
  Digest digest(Digest::Algorithm::Sha256);
  read_file_in_pieces(path, [&](std::string_view piece) {
    digest.update(piece);
    return true;
  });
  return digest.finish_hex();
}

void stage(const MediaFile& file) {
  // Preparing the same content again meets the copy from before. It is kept if its hash still
  // matches, and is never overwritten.
  if (!fs::exists(file.staged_path)) {
    write_file(file.staged_path, read_file(file.source_path), {.access = FileAccess::OwnerOnly, .durable = true});
  } else if (hash_file(file.staged_path) != file.sha256) {
    throw Error("staged media hash changed: {}", file.staged_path);
  }
}

template <typename Value>
Value recorded(std::optional<Value> value, std::string_view what) {
  if (!value) throw Error("publish receipt is missing staged media {}", what);
  return std::move(*value);
}

}  // namespace

Json MediaFile::evidence() const {
  return {{"bytes", bytes},
          {"sha256", sha256},
          {"source_path", repair_utf8(source_path.native())},
          {"staged_path", repair_utf8(staged_path.native())}};
}

Json MediaFile::upload_identity() const {
  // The lookup cannot fail for a staged file: its extension comes from a source that
  // `inspect_media` found in the table.
  return {{"name", staged_path.filename()},
          {"bytes", bytes},
          {"mime", IMAGE_TYPES.at(extension_of(staged_path))},
          {"sha256", sha256}};
}

MediaFile inspect_media(const std::string& path) {
  std::error_code failure;
  // Links are resolved first, so the later checks see the real file: a link "a.png" that points to
  // "b.gif" is refused as a gif.
  const Path source = fs::canonical(path, failure);
  if (failure) throw SystemError("media file does not exist: " + path, failure.value());
  if (!fs::is_regular_file(source)) throw Error("media path is not a file: {}", source);
  if (!IMAGE_TYPES.contains(extension_of(source)))
    throw Error("unsupported image extension: .{}", extension_of(source));
  const uint64_t bytes = fs::file_size(source);
  // The shift binds tighter than the comparison: 20 << 20 is 20971520 bytes, and a file of exactly
  // that size passes.
  if (bytes == 0 || bytes > MAX_IMAGE_MIB << 20) {
    throw Error("image size must be between 1 byte and {} MiB: {}", MAX_IMAGE_MIB, source);
  }
  return {source, source, hash_file(source), bytes};
}

std::vector<MediaFile> stage_media(std::vector<MediaFile> files, const Path& evidence_dir) {
  const Path folder = evidence_dir / "media";
  make_directories(folder);
  fs::permissions(folder, fs::perms::owner_all);
  for (size_t position = 0; MediaFile & file : files) {
    // The number keeps the order of the pictures and keeps two sources of the same name apart. A
    // PNG in third place becomes "02.png".
    file.staged_path = folder / fmt::format("{:02}.{}", position++, extension_of(file.source_path));
    stage(file);
  }
  return files;
}

void verify_staged_media(const Json::array_t& media, const Path& evidence_dir) {
  if (media.empty()) throw Error("publish receipt contains no staged media");
  for (const Json& entry : media) {
    const Path path = fs::canonical(recorded(string_at(entry, "staged_path"), "path"));
    const std::string hash = recorded(string_at(entry, "sha256"), "hash");
    const uint64_t bytes = recorded(unsigned_at(entry, "bytes"), "size");
    // Both sides are resolved, so neither a link nor ".." in the recorded path can lead out of the
    // folder.
    if (!is_within(path, fs::canonical(evidence_dir)))
      throw Error("staged media escaped its action evidence directory");
    // The size is compared first, so a file of another length is refused without being hashed.
    if (fs::file_size(path) != bytes || hash_file(path) != hash) {
      throw Error("staged media changed after prepare: {}", path);
    }
  }
}

}  // namespace vemra::xhs
