/*
 * Makes the temporary folder of an installation and clears away those left by earlier ones. Such a
 * folder is known by its name, a fixed prefix and a UUID, and by a marker file inside; the
 * clean-up demands both.
 */
#include "media/local_speech/staging_folder.h"

#include "media/local_speech/model.h"
#include "util/files.h"
#include "util/random.h"
#include "util/text.h"

namespace vemra {
namespace {

constexpr const char* MARKER_NAME = ".vemra-asr-staging";
constexpr std::string_view MARKER = "vemra-asr-staging-v1\n";

std::string name_prefix() {
  return fmt::format(".{}.install-", ASR_MODEL_FOLDER);
}

bool is_uuid(std::string_view text) {
  // Hyphens are dropped wherever they stand: the usual 36 characters with four hyphens leave 32
  // digits.
  const std::string digits = replace_all(text, "-", "");
  return digits.size() == 32 && std::ranges::all_of(digits, is_ascii_hex_digit);
}

bool has_marker(const Path& folder) {
  try {
    return read_file(folder / MARKER_NAME) == MARKER;
  } catch (const std::exception&) {
    // A marker that cannot be read counts as absent, so in doubt the folder is kept.
    return false;
  }
}

// The parent may be any folder of the user's, so nothing is removed on its name alone.
bool is_staging_folder(const fs::directory_entry& entry) {
  const std::string name = entry.path().filename();
  const auto id = strip_prefix(name, name_prefix());
  // Looks at the entry itself, so a symbolic link to a directory does not qualify.
  return id && is_uuid(*id) && fs::is_directory(entry.symlink_status()) && has_marker(entry.path());
}

}  // namespace

StagingFolder::StagingFolder(const Path& parent) : path_(parent / (name_prefix() + new_uuid())) {
  // A constructor that throws gets no destructor call, so this guard removes what was already
  // created.
  ScopeExit undo([this] { remove(); });
  with_context("failed to mark the ASR staging directory", [&] { write_file(path_ / MARKER_NAME, MARKER); });
  undo.dismiss();
}

void StagingFolder::remove() const {
  // Errors are dropped because this also runs in the destructor, which must not throw.
  std::error_code left_to_the_next_installation;
  fs::remove_all(path_, left_to_the_next_installation);
}

void StagingFolder::remove_stale(const Path& model_dir) {
  for (const fs::directory_entry& entry : fs::directory_iterator(model_dir.parent_path())) {
    if (entry.path() == model_dir || !is_staging_folder(entry)) continue;
    with_context(fmt::format("failed to remove stale ASR installation {}", entry.path()),
                 [&] { fs::remove_all(entry.path()); });
  }
}

}  // namespace vemra
