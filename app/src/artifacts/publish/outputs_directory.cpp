/*
 * Places files in a run's `outputs` while other programs may be changing the same directories. The
 * constructor opens the run directory and then `outputs` through it, and later steps work from
 * these two descriptors. A source already inside is reopened and compared; another is copied to a
 * staged file in the run directory, linked under its final name and checked again. Paths are
 * compared with what the descriptors really refer to before and after the link, and a mismatch is
 * thrown.
 */
#include "artifacts/publish/outputs_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include "artifacts/files/file_content.h"
#include "artifacts/files/file_status.h"
#include "artifacts/files/staged_copy.h"
#include "async/cancellation.h"

namespace vemra {
namespace {

constexpr char OUTPUTS[] = "outputs";
constexpr std::string_view RUN_LABEL = "current run";
constexpr std::string_view OUTPUTS_LABEL = "artifact output";

// A descriptor stays with its directory when that is renamed, so a location that differs from the
// remembered path shows that the path now leads elsewhere.
void validate_directory(const OpenedFile& directory, std::string_view label) {
  if (!status_of(directory.file).is_directory || location_of(directory.file) != directory.path)
    throw Error("{} directory changed while publishing: {}", label, directory.path);
}

bool is_same_file(const Descriptor& left, const Descriptor& right) {
  return status_of(left).identity == status_of(right).identity;
}

Error name_clash(const Path& name) {
  return Error("an artifact named `{}` is already published for this turn", name);
}

}  // namespace

OutputsDirectory::OutputsDirectory(const Path& run_root)
    : run_{run_root, open_entry(run_root)}, outputs_{run_root / OUTPUTS} {
  validate_directory(run_, RUN_LABEL);
  // An existing entry is accepted here whatever it is, because EEXIST is also the answer for a
  // plain file or a link. The next check sorts those out.
  if (::mkdirat(run_.file.get(), OUTPUTS, 0777) != 0 && errno != EEXIST) throw SystemError("");
  if (!entry_status(OUTPUTS, run_.file).is_directory)
    throw Error("artifact output path must be a regular directory: {}", outputs_.path);
  outputs_.file = open_entry(OUTPUTS, run_.file);
  validate_directory(outputs_, OUTPUTS_LABEL);
}

OpenedFile OutputsDirectory::publish(const OpenedFile& source) const {
  return is_within(source.path, outputs_.path) ? publish_in_place(source) : publish_copy(source);
}

OpenedFile OutputsDirectory::publish_in_place(const OpenedFile& source) const {
  // Opens by the path below `outputs`, such as `a/b.txt` for `outputs/a/b.txt`, starting from the
  // held directory.
  const auto open = [&] { return open_entry(source.path.lexically_relative(outputs_.path), outputs_.file); };
  OpenedFile published{source.path,
                       with_context(fmt::format("could not open published artifact {}", source.path), open)};
  if (!is_same_file(published.file, source.file))
    throw Error("artifact source changed while validating its output: {}", source.path);
  validate_destination(published);
  return published;
}

OpenedFile OutputsDirectory::publish_copy(const OpenedFile& source) const {
  // Only the last part of the path is kept, so `a/report.pdf` and `b/report.pdf` clash.
  const Path name = source.path.filename();
  // Only to spare the copying: the link is what admits one of several.
  if (entry_status_if_exists(name, outputs_.file)) throw name_clash(name);

  // Staged beside `outputs` and not in it, so that a half-written copy never appears there. A hard
  // link also needs both names on one filesystem.
  const StagedCopy staged(run_.file);
  with_context(fmt::format("could not stage artifact {}", source.path),
               [&] { copy_content(source.file, staged.file()); });
  link_into_place(staged, name);
  // Covers each throw from here to `dismiss`. It is declared after `staged` and so runs before
  // that is destroyed, while the staged file can still be compared.
  ScopeExit undo([&] { withdraw(staged, name); });

  OpenedFile published{outputs_.path / name};
  published.file = with_context(fmt::format("could not reopen published artifact {}", published.path),
                                [&] { return open_entry(name, outputs_.file); });
  if (!is_same_file(published.file, staged.file()))
    throw Error("published artifact changed while writing: {}", published.path);
  validate_destination(published);
  undo.dismiss();
  return published;
}

void OutputsDirectory::link_into_place(const StagedCopy& staged, const Path& name) const {
  validate_directory(run_, RUN_LABEL);
  const Descriptor reopened =
      with_context("could not reopen staged artifact", [&] { return open_entry(staged.name(), run_.file); });
  if (!is_same_file(reopened, staged.file())) throw Error("staged artifact changed before publication");
  validate_directory(outputs_, OUTPUTS_LABEL);

  // Linking fails when the name is taken, where a rename would replace the file. Of two publishers
  // that both passed the earlier look, one gets the name and the other EEXIST.
  if (::linkat(run_.file.get(), staged.name().c_str(), outputs_.file.get(), name.c_str(), 0) == 0) return;
  // Kept at once, since building the message may change `errno`.
  const int reason = errno;
  if (reason == EEXIST) throw name_clash(name);
  throw SystemError(fmt::format("could not publish artifact to {}", outputs_.path / name), reason);
}

// A file that is not the staged copy is someone else's, and stays.
void OutputsDirectory::withdraw(const StagedCopy& staged, const Path& name) const {
  const auto placed = entry_status_if_exists(name, outputs_.file);
  if (placed && placed->identity == status_of(staged.file()).identity) ::unlinkat(outputs_.file.get(), name.c_str(), 0);
}

void OutputsDirectory::validate_destination(const OpenedFile& published) const {
  validate_directory(outputs_, OUTPUTS_LABEL);
  // Looks the full path up afresh, as a reader would, while the next check asks the open file
  // where it lies. Both must agree.
  if (!entry_status(published.path).is_regular)
    throw Error("published artifact path changed after writing: {}", published.path);
  if (location_of(published.file) != published.path)
    throw Error("published artifact escaped or changed after writing: {}", published.path);
}

}  // namespace vemra
