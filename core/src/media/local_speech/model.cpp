/*
 * Settles which files make up the speech model and whether a folder holds them intact. A manifest,
 * built in or named by the environment, is checked entry by entry while it is read, so later code
 * can rely on its sizes and digests being well formed. Verification goes from cheap to costly:
 * file facts first, then SHA-256 over the contents. The last set that passed is remembered for the
 * whole process as a fingerprint, which spares repeated checks the reading.
 */
#include "media/local_speech/model.h"

#include <sys/stat.h>

#include "config/paths.h"
#include "embedded/media_files.h"
#include "net/url.h"
#include "util/digest.h"
#include "util/environment.h"
#include "util/json_file.h"
#include "util/text.h"

namespace vemra {
namespace {

// The helper looks for these names, so a manifest cannot choose others.
constexpr const char* FILE_NAMES[] = {"small-encoder.int8.onnx", "small-decoder.int8.onnx", "small-tokens.txt",
                                      "silero_vad.onnx"};

ModelFile read_entry(const Json& manifest, const char* name) {
  const Json& entry = member(manifest, name);
  // A missing size becomes 0, which is refused below together with a literal 0.
  ModelFile file{name, text_at(entry, "url"), unsigned_at(entry, "size").value_or(0), text_at(entry, "sha256")};
  const auto url = Url::try_parse(file.url);
  if (!url || !url->is_http_or_https()) throw Error("{} needs an http or https url", name);
  if (file.size == 0) throw Error("{} needs a size in bytes", name);
  // Trimming hexadecimal digits from both ends leaves nothing only if there is no other character:
  // "ab1Gf" would leave "G". Upper case is refused because digests are later compared as text.
  if (file.sha256.size() != 64 || !trim(file.sha256, "0123456789abcdef").empty()) {
    throw Error("{} needs a sha256 of 64 lower-case hexadecimal digits", name);
  }
  return file;
}

ModelManifest read_manifest(const Json& json) {
  ModelManifest manifest;
  for (const char* name : FILE_NAMES) manifest.files.push_back(read_entry(json, name));
  return manifest;
}

// What identifies a file of the right size without reading it. It survives the move out of the staging folder.
std::optional<std::string> fingerprint_of(const ModelFile& file, const Path& folder) {
  struct stat facts {};
  // Follows symbolic links, so a link to a regular file of the right size is accepted.
  if (::stat((folder / file.name).c_str(), &facts) != 0 || !S_ISREG(facts.st_mode)) return std::nullopt;
  if (static_cast<uint64_t>(facts.st_size) != file.size) return std::nullopt;
  // The expected digest is part of the fingerprint, so a manifest that asks for other contents of
  // the same size forces a new reading.
  return fmt::format("{} {} {}.{} {}\n", facts.st_dev, facts.st_ino, facts.st_mtim.tv_sec, facts.st_mtim.tv_nsec,
                     file.sha256);
}

std::string sha256_of_file(const Path& path) {
  Digest digest(Digest::Algorithm::Sha256);
  with_context(fmt::format("failed to read ASR model file {}", path), [&] {
    read_file_in_pieces(path, [&](std::string_view piece) {
      // Lets a cancellation or time-out end the hashing between pieces instead of after a whole
      // file.
      throw_if_cancelled();
      digest.update(piece);
      return true;
    });
  });
  return digest.finish_hex();
}

// Remembers a single fingerprint. The mutex is needed because a status query and an installation
// may check files at the same time.
class VerifiedModel {
 public:
  bool is(const std::string& fingerprint) {
    const std::lock_guard lock(mutex_);
    return fingerprint == fingerprint_;
  }

  void set(std::string fingerprint) {
    const std::lock_guard lock(mutex_);
    fingerprint_ = std::move(fingerprint);
  }

 private:
  std::mutex mutex_;
  std::string fingerprint_;
};

std::vector<std::string> find_invalid_files(const ModelManifest& manifest, const Path& folder) {
  static VerifiedModel verified;
  std::vector<std::string> invalid;
  std::string fingerprint;
  for (const ModelFile& file : manifest.files) {
    const auto part = fingerprint_of(file, folder);
    // Goes on after a bad file, so that the caller can name all of them at once.
    if (!part) invalid.push_back(file.name);
    fingerprint += part.value_or("");
  }
  // With a file missing or of the wrong size the answer is already no, and hashing the others
  // would only cost time.
  if (!invalid.empty() || verified.is(fingerprint)) return invalid;

  for (const ModelFile& file : manifest.files) {
    if (sha256_of_file(folder / file.name) != file.sha256) invalid.push_back(file.name);
  }
  // The fingerprint was taken before the contents were read. A file modified during the hashing
  // therefore no longer matches it, and the next check reads the files again.
  if (invalid.empty()) verified.set(std::move(fingerprint));
  return invalid;
}

}  // namespace

uint64_t ModelManifest::total_bytes() const {
  uint64_t total = 0;
  for (const ModelFile& file : files) total += file.size;
  return total;
}

ModelManifest load_model_manifest() {
  const auto path = env_value("VEMRA_ASR_MODEL_MANIFEST");
  if (!path) return read_manifest(parse_json(embedded::MEDIA_FILES.at("local_speech/manifest.json")));
  return with_context("invalid ASR model manifest " + *path, [&] { return read_manifest(read_json_file(*path)); });
}

Path asr_model_dir() {
  if (const auto chosen = env_raw("VEMRA_ASR_MODEL_DIR")) return *chosen;
  // The home directory matters only when neither variable is set, so its absence is no error
  // otherwise.
  if (!env_value("VEMRA_HOME") && !user_home_dir()) throw Error("could not resolve home directory for local ASR model");
  return vemra_home_dir() / "models" / ASR_MODEL_FOLDER;
}

TimeBudget local_speech_time(Duration limit) {
  return TimeBudget("local Whisper small", limit);
}

std::vector<std::string> invalid_model_files(const ModelManifest& manifest, const Path& folder,
                                             const TimeBudget& time) {
  return time.spend("verifying the local ASR model", "while verifying model files",
                    [&] { return find_invalid_files(manifest, folder); });
}

}  // namespace vemra
