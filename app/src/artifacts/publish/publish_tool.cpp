/*
 * Implements the tool with which an agent hands a file to the user. A call resolves the requested
 * path, opens the source and holds it to the allowed directories, checks its format, publishes it
 * through `OutputsDirectory` and registers the result. The opened source is passed along from step
 * to step, so the format check and the copy work on the same descriptor and not on a path that may
 * have changed its meaning in between.
 */
#include "artifacts/publish/publish_tool.h"

#include "artifacts/checks/content_check.h"
#include "artifacts/files/file_status.h"
#include "artifacts/publish/outputs_directory.h"
#include "embedded/publishing.h"
#include "util/error.h"

namespace vemra {
namespace {

// The entry itself is inspected before links are resolved, because afterwards a link could no
// longer be told from its target. Links among the parent directories are allowed and are resolved
// away.
Path resolve_source(const Path& candidate) {
  const FileStatus status = with_context(fmt::format("could not inspect artifact source {}", candidate),
                                         [&] { return entry_status(candidate); });
  if (!status.is_regular)
    throw Error("artifact source must be a regular file and cannot be a symbolic link: {}", candidate);
  return with_context(fmt::format("could not resolve artifact source {}", candidate),
                      [&] { return resolve_links(candidate); });
}

// Without a conversation directory nothing matches, which leaves only the run directory. The
// directory is resolved because `path` has no links left, and a prefix that still held one would
// not match it.
bool is_in_conversation(const Path& path, const std::optional<Path>& conversation_dir) {
  return conversation_dir && is_within(path, with_context("could not resolve conversation directory",
                                                          [&] { return resolve_links(*conversation_dir); }));
}

// `run_root` must be free of links, for the same comparison.
OpenedFile open_source(const Path& candidate, const Path& run_root, const std::optional<Path>& conversation_dir) {
  const Path path = resolve_source(candidate);
  if (!is_in_conversation(path, conversation_dir) && !is_within(path, run_root))
    throw Error("artifact source is outside the current conversation: {}", candidate);

  Descriptor file =
      with_context(fmt::format("could not open artifact source {}", path), [&] { return open_entry(path); });
  const FileStatus status =
      with_context(fmt::format("could not inspect open artifact source {}", path), [&] { return status_of(file); });
  // The name may have been given to another file between the first look and the opening, so kind
  // and location are asked again of the descriptor.
  if (!status.is_regular) throw Error("artifact source is no longer a regular file: {}", path);
  if (location_of(file) != path) throw Error("artifact source changed while publishing: {}", candidate);
  return {path, std::move(file)};
}

// The size is taken from the published file, and the agent is told the path that
// `register_artifact` returns, not the one on disk.
ToolResult announce(const OpenedFile& published, const ToolContext& context) {
  const std::string name = published.path.filename();
  const uint64_t size = status_of(published.file).size;
  const std::string path = context.register_artifact(
      published.path, {.label = name,
                       .kind = "deliverable",
                       .title = fmt::format("User-downloadable file {}", name),
                       .metadata = {{"category", "deliverable"}, {"name", name}, {"size_bytes", size}},
                       .tool = "publish_artifact"});
  return ToolResult::text(
      to_pretty_json(Json{{"artifact", {{"name", name}, {"path", path}, {"size_bytes", size}}},
                          {"message", "Artifact published. The desktop app will display a download card."},
                          {"ok", true}}));
}

ToolResult publish(const std::optional<Path>& conversation_dir, const Json& input, const ToolContext& context) {
  const auto requested = non_blank_at(input, "path");
  if (!requested) throw Error("publish_artifact requires a non-empty `path`");
  const Path run_root = with_context(fmt::format("could not resolve current run directory {}", context.run_dir),
                                     [&] { return resolve_links(context.run_dir); });

  const OpenedFile source = open_source(context.run_dir / *requested, run_root, conversation_dir);
  // Comes before publishing, so that a file with a refused format is neither copied nor announced,
  // and `outputs` is not created on its account.
  validate_artifact_format(source.path, source.file);
  return announce(OutputsDirectory(run_root).publish(source), context);
}

}  // namespace

// The directory is bound as the first argument of `publish` and stays the same for each call of
// this tool.
Tool publish_artifact_tool(std::optional<Path> conversation_dir) {
  return make_tool(embedded::PUBLISHING.at("publish_artifact.json"),
                   std::bind_front(publish, std::move(conversation_dir)));
}

RunExtension deliverables_extension() {
  return {.tools = [](const Path& conversation_dir) { return Tools{publish_artifact_tool(conversation_dir)}; },
          .instructions = std::string(embedded::PUBLISHING.at("deliverables.md"))};
}

}  // namespace vemra
