/*
 * Fetches one model file and gives it its final name only once size and SHA-256 match the
 * manifest. Each piece is hashed as it arrives, so the file need not be read back. Any mismatch
 * throws before the commit.
 */
#include "media/local_speech/model_download.h"

#include "net/download.h"
#include "util/digest.h"
#include "util/text.h"

namespace vemra {
namespace {

void check_declared_size(const ModelFile& file, const HttpResponse& head) {
  // With a content encoding, the declared length counts encoded bytes and cannot be compared with
  // the file's size.
  if (!head.is_success() || head.header("content-encoding")) return;
  const auto declared = parse_number<uint64_t>(head.header("content-length").value_or(""));
  // A missing or unreadable length is let through, since the received size is checked at the end
  // anyway.
  if (declared && *declared != file.size) {
    throw Error("content length mismatch for {}: expected {} bytes, got {}", file.url, file.size, *declared);
  }
}

Download download_at_most_its_size(const ModelFile& file, AtomicFile& target, const BodyReceiver& observer) {
  try {
    // Capping the body at the expected size stops an overlong download early instead of letting it
    // fill the disk.
    return download_into(target, {.url = file.url, .connect_timeout = 15s, .max_body_bytes = file.size}, observer);
  } catch (const BodyTooLarge&) {
    throw Error("download exceeded pinned size for {}: expected at most {} bytes", file.url, file.size);
  }
}

}  // namespace

void download_verified(const ModelFile& file, const Path& folder, const std::function<void(uint64_t)>& on_progress) {
  AtomicFile target(folder / file.name);
  Digest digest(Digest::Algorithm::Sha256);
  const auto check_head = [&](const HttpResponse& head) { check_declared_size(file, head); };
  const auto take_piece = [&](std::string_view piece) {
    digest.update(piece);
    on_progress(piece.size());
    return true;
  };

  const uint64_t size = download_at_most_its_size(file, target, {check_head, take_piece}).size;
  // Catches bodies that are too short; longer ones have already failed at the cap.
  if (size != file.size) {
    throw Error("download size mismatch for {}: expected {} bytes, got {}", file.url, file.size, size);
  }
  if (const std::string sha256 = digest.finish_hex(); sha256 != file.sha256) {
    throw Error("checksum mismatch for {}: expected {}, got {}", file.url, file.sha256, sha256);
  }
  target.commit();
}

}  // namespace vemra
