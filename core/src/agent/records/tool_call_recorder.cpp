/*
 * Records one tool call as an output file and a manifest whose status StatusRecord manages.
 * Constructing the recorder writes the manifest as running, and the finish methods all lead down
 * to finish_manifest, which settles it. The output is written first, so a manifest settled through
 * finish_output has its output file in place.
 */
#include "agent/records/tool_call_recorder.h"

#include "agent/records/run_dirs.h"
#include "util/json_file.h"

namespace vemra {

ToolCallRecorder::ToolCallRecorder(const Path& dir, Json manifest)
    : dir_(dir), manifest_(dir / TOOL_MANIFEST_FILE, std::move(manifest)) {}

ToolCallRecorder ToolCallRecorder::start(const Path& dir, std::string_view tool_name, const Json& input) {
  // StatusRecord can be neither copied nor moved, so the recorder has to be returned as a
  // temporary built in place; a named local would not compile.
  return ToolCallRecorder(dir, {{"tool", tool_name}, {"input", input}});
}

ToolCallRecorder ToolCallRecorder::start_standalone(const Path& dir, std::string_view site, std::string_view command,
                                                    std::string_view tool_name, const Json& input) {
  Json manifest = {{"tool", fmt::format("{}.{}", site, command)}, {"input", input}};
  if (tool_name != command) manifest["implementation"] = tool_name;
  return ToolCallRecorder(dir, std::move(manifest));
}

void ToolCallRecorder::finish_blocks(const std::vector<ToolResultBlock>& blocks, int64_t duration_ms,
                                     const std::optional<std::string>& error) {
  finish_output(blocks_to_json(blocks), duration_ms, error);
}

void ToolCallRecorder::finish_output(const Json& output, int64_t duration_ms, const std::optional<std::string>& error) {
  // If this throws, the manifest stays unfinished and its destructor marks the call interrupted.
  write_json_atomic(dir_ / TOOL_OUTPUT_FILE, output);
  finish_manifest(duration_ms, error);
}

void ToolCallRecorder::finish_manifest(int64_t duration_ms, const std::optional<std::string>& error) {
  manifest_.finish({{"duration_ms", duration_ms}}, error);
}

std::optional<std::vector<ToolResultBlock>> read_tool_output(const Path& tool_dir) {
  const auto output = try_read_json_file(tool_dir / TOOL_OUTPUT_FILE);
  return output ? blocks_from_json(*output) : std::nullopt;
}

}  // namespace vemra
