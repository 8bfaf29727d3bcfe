/*
 * Saves an artifact to a chosen path by filling a temporary file in the destination folder,
 * flushing it and renaming it over the target. The source is opened and verified first, and the
 * staged file is removed on every failure after its creation. Folder and staged file are both
 * reached through the one open folder descriptor.
 */
#include "artifacts/copies/save_as.h"

#include <fcntl.h>
#include <unistd.h>

#include "artifacts/files/file_content.h"
#include "artifacts/files/staged_copy.h"
#include "util/error.h"
#include "util/files.h"

namespace vemra {
namespace {

constexpr std::string_view STAGING_FAILED = "could not create a temporary save file";

void refuse_original(const AgentArtifact& artifact, const Path& destination) {
  std::error_code failure;
  if (!fs::exists(destination, failure)) return;
  // Compares the files and not the spelling of their paths, so a link to the original is refused
  // as well.
  if (fs::equivalent(artifact.path, destination, failure))
    throw Error("cannot save an artifact over its original file");
  if (failure) throw SystemError("could not compare artifact paths", failure.value());
}

}  // namespace

void save_artifact_as(const AgentArtifact& artifact, const Path& destination) {
  const Descriptor source = open_artifact_source(artifact);
  refuse_original(artifact, destination);
  if (!destination.has_parent_path()) throw Error("save destination has no parent directory");

  // A descriptor opened with O_PATH is enough to create, rename and remove entries below it. It is
  // declared before the staged copy, which refers to it until destroyed.
  const Descriptor folder =
      with_context(STAGING_FAILED, [&] { return open_file(destination.parent_path(), O_PATH | O_DIRECTORY); });
  const StagedCopy staged = with_context(STAGING_FAILED, [&] { return StagedCopy(folder); });
  with_context("could not copy artifact", [&] {
    copy_content(source, staged.file());
    // A full share or a failing stick may say so only now, and the old file must not have gone by then.
    if (::fsync(staged.file().get()) != 0 && errno != EINVAL) throw SystemError("");
  });
  with_context(fmt::format("could not save {}", destination), [&] {
    // Both names lie in the same folder, so the rename stays within it. Afterwards the staged name
    // is gone, and the removal in StagedCopy's destructor finds nothing.
    if (::renameat(folder.get(), staged.name().c_str(), folder.get(), destination.filename().c_str()) != 0)
      throw SystemError("");
  });
}

}  // namespace vemra
