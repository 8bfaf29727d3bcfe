/*
 * Copies an artifact into Downloads under the first free name and later tells whether that copy is
 * still there. Creating the file claims its name, and the copy is removed again if any later step
 * fails. The path and identity returned to the caller come back as input to the existence check,
 * so the path is tested against the artifact's possible names and folder before the disk is asked
 * about it.
 */
#include "artifacts/copies/downloads.h"

#include <fcntl.h>

#include "artifacts/files/file_content.h"
#include "async/cancellation.h"
#include "config/paths.h"
#include "util/text.h"

namespace vemra {
namespace {

constexpr unsigned MAX_COPY_NUMBER = 9999;

Path downloads_directory() {
  const auto home = user_home_dir();
  if (!home) throw Error("could not resolve the Downloads directory");
  return *home / "Downloads";
}

// The first copy has the number 0.
std::string download_name(const Path& name, unsigned number) {
  // Only the last extension moves behind the number: "data.tar.gz" becomes "data.tar (1).gz", and
  // "Makefile" becomes "Makefile (1)".
  return number == 0 ? name.native() : fmt::format("{} ({}){}", name.stem(), number, name.extension());
}

// Reads the number out of the candidate, then builds the name again and compares the whole.
// "report (12).docx" gives 12 and matches. "report (01).docx" gives 1, which builds "report
// (1).docx" and is refused, as is "report (0).docx". Text without a number counts as 0 and must
// equal the plain name.
bool is_download_name(std::string_view candidate, const Path& name) {
  const std::string_view rest = strip_prefix(candidate, name.stem().native() + " (").value_or("");
  const unsigned number = parse_number<unsigned>(rest.substr(0, rest.find(')'))).value_or(0);
  return number <= MAX_COPY_NUMBER && candidate == download_name(name, number);
}

std::pair<Path, Descriptor> create_unique_download(const Path& directory, const Path& name) {
  for (unsigned number = 0; number <= MAX_COPY_NUMBER; ++number) {
    const Path path = directory / download_name(name, number);
    // O_EXCL makes the test for a free name and the creation one step, so two downloads cannot
    // take the same name. It also refuses a link that already lies there.
    Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (file) return {path, std::move(file)};
    // Only a taken name is worth another number; a full disk or a forbidden folder would fail for
    // all of them.
    if (const int reason = errno; reason != EEXIST) throw SystemError(fmt::format("could not create {}", path), reason);
  }
  throw Error("could not allocate a download name for {}", name);
}

void authorize_download(const AgentArtifact& artifact, const Path& path, const Path& directory) {
  if (!path.is_absolute()) throw Error("artifact download path must be absolute");
  if (!path.has_filename()) throw Error("artifact download path has no valid filename");
  if (!is_download_name(path.filename().native(), artifact.name()))
    throw Error("artifact download filename does not match the task artifact");
  if (path.parent_path() != directory) throw Error("artifact download is outside the Downloads directory");
}

}  // namespace

ArtifactDownload download_artifact(const AgentArtifact& artifact) {
  const Path directory = downloads_directory();
  std::error_code failure;
  fs::create_directories(directory, failure);
  if (failure) throw SystemError(fmt::format("could not create {}", directory), failure.value());

  // The source is opened before a name is claimed, so a vanished artifact leaves no empty file
  // behind.
  const Descriptor source = open_artifact_source(artifact);
  const auto [path, copy] = create_unique_download(directory, artifact.name());
  ScopeExit discard([&] { fs::remove(path); });
  with_context(fmt::format("could not download {} to {}", artifact.path, path), [&] { copy_content(source, copy); });
  std::string identity =
      with_context("could not identify downloaded artifact", [&] { return status_of(copy).identity.to_string(); });
  // From here on the copy stays. Failing to read its identity still removes it, since the caller
  // could not recognise it later.
  discard.dismiss();
  return {path, std::move(identity)};
}

bool download_exists(const AgentArtifact& artifact, const ArtifactDownload& download) {
  authorize_download(artifact, download.path, downloads_directory());
  const auto status = with_context(fmt::format("could not inspect downloaded artifact {}", download.path),
                                   [&] { return entry_status_if_exists(download.path); });
  // The status is that of the entry itself, so a link put in the copy's place is not regular and
  // yields false.
  return status && status->is_regular && status->identity.to_string() == download.identity;
}

}  // namespace vemra
