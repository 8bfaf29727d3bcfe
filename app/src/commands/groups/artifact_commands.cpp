/*
 * Adds the commands that list, preview, reveal, save and download the artifacts of a task. Most of
 * them name an artifact by task id and path; `add_for_artifact` does that lookup, so the bodies
 * start from an artifact that was found. A download is named later by the path and identity that
 * `download` returned, and `surviving_download` checks that pair again before anything uses it.
 */
#include "artifacts/copies/downloads.h"
#include "artifacts/copies/save_as.h"
#include "artifacts/file_manager.h"
#include "artifacts/preview/preview.h"
#include "async/one_shot.h"
#include "commands/groups/groups.h"
#include "util/error.h"

namespace vemra {
namespace {

AgentTaskSnapshot known_task(Application& app, const std::string& task_id) {
  auto task = app.tasks.registry().get(task_id);
  // Turns a missing task into an error for the page, so callers need no empty case.
  if (!task) throw Error("unknown task: {}", task_id);
  return std::move(*task);
}

// Read apart from the search, because a command checks all its arguments before it acts.
struct NamedArtifact {
  explicit NamedArtifact(const Arguments& given) : task_id(given.string("taskId")), path(given.string("path")) {}

  AgentArtifact find(Application& app) const { return find_artifact(known_task(app, task_id), path); }

  std::string task_id;
  std::string path;
};

// The path of the download that the arguments name, unless it is gone.
std::optional<Path> surviving_download(Application& app, const Arguments& given) {
  // The artifact is looked up as well, so an unknown task is an error, while a vanished download
  // is just an empty result.
  const NamedArtifact named(given);
  const ArtifactDownload download{given.string("downloadPath"), given.string("downloadIdentity")};
  return download_exists(named.find(app), download) ? std::optional(download.path) : std::nullopt;
}

OrderedJson download(const AgentArtifact& artifact) {
  const auto [path, identity] = download_artifact(artifact);
  return {{"name", artifact.name()}, {"path", path.native()}, {"identity", identity}};
}

void reveal(const AgentArtifact& artifact) {
  // Opened for the check alone: if it throws, the file manager is not asked. The descriptor is
  // held until the reveal has returned.
  const Descriptor still_the_listed_file = open_artifact_source(artifact);
  reveal_in_file_manager(artifact.path);
}

std::optional<std::string> save_as(Desktop& desktop, const AgentArtifact& artifact) {
  // Shared with the callback, which may still set it if this function has already left.
  const auto choice = std::make_shared<OneShot<std::optional<Path>>>();
  desktop.ask_where_to_save(artifact.name(), [choice](std::optional<Path> path) { choice->set(std::move(path)); });
  const std::optional<Path> destination = choice->wait();
  // An empty answer means that no destination was chosen. The page gets null for it, not an error.
  if (!destination) return std::nullopt;
  // A relative path would depend on the working directory of the process.
  if (!destination->is_absolute()) throw Error("invalid save destination: {}", *destination);
  save_artifact_as(artifact, *destination);
  return destination->native();
}

}  // namespace

void add_artifact_commands(Application& app) {
  // Each registered command keeps its own copy of `body`, since this helper is gone once the
  // function returns.
  const auto add_for_artifact = [&app](std::string name, auto body) {
    app.commands.add(std::move(name), Lane::Immediate,
                     [&app, body](const Arguments& given) { return body(NamedArtifact(given).find(app)); });
  };

  app.commands.add("agent_task_artifacts", Lane::Pooled,
                   [&app](const Arguments& given) { return task_artifacts(known_task(app, given.string("taskId"))); });
  add_for_artifact("agent_task_artifact_preview",
                   [](const AgentArtifact& artifact) { return RawBytes{artifact_preview(artifact)}; });
  add_for_artifact("agent_task_artifact_reveal", reveal);
  add_for_artifact("agent_task_artifact_save_as", std::bind_front(save_as, std::ref(app.desktop)));
  add_for_artifact("agent_task_artifact_download", download);

  app.commands.add("agent_task_artifact_download_exists", Lane::Pooled,
                   [&app](const Arguments& given) { return surviving_download(app, given).has_value(); });
  // Shows the download in the file manager and answers whether it was still there; a vanished one
  // gives false.
  app.commands.add("agent_task_artifact_open", Lane::Immediate, [&app](const Arguments& given) {
    const auto path = surviving_download(app, given);
    if (path) reveal_in_file_manager(*path);
    return path.has_value();
  });
}

}  // namespace vemra
