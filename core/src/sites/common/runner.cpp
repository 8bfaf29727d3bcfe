#include "sites/common/runner.h"

#include "agent/records/run_dirs.h"
#include "agent/records/tool_call_recorder.h"
#include "cdp/snapshots/recording.h"
#include "sites/common/results.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra {
namespace {

std::string run_label(const ToolCommand& command, const Json& arguments) {
  const std::string label = fmt::format("{}_{}", command.site, command.command);
  for (const char* key : {"query", "author_id"}) {
    if (const auto subject = non_blank_at(arguments, key)) return label + '_' + *subject;
  }
  return label;
}

ToolContext command_context(const ToolCommand& command, const Json& arguments, const ProgressSender& progress) {
  const Path run_dir = make_run_dir(run_label(command, arguments));
  ToolContext context(run_dir.filename(), run_dir);
  context.tool_name = command.tool;
  context.tool_dir = run_dir;
  context.progress_sender = progress;
  context.enable_site(std::string(command.site));
  return context;
}

void run_hook(const PageHook& hook, const SharedPage& page) {
  if (!hook) return;
  if (!page) throw Error("page hook requires a browser session");
  hook(page);
}

Json call_site_tool(const Tool& tool, const Json& input, const ToolContext& context) {
  const std::string text = tool.call(input, context).flat_text();
  return try_parse_json(trim(text)).value_or(Json{{"raw_reply", text}});
}

Json recorded(ToolCallRecorder& recorder, const std::function<Json()>& work) {
  Json output;
  try {
    output = work();
  } catch (const std::exception& failure) {
    recorder.finish_manifest(recorder.elapsed_ms(), failure.what());
    throw;
  }
  recorder.finish_output(output, recorder.elapsed_ms());
  return output;
}

Json envelope(const ToolCommand& command, const ToolContext& context, const Json& arguments, Json output) {
  Json result = {{"command", command.command}, {"run_dir", context.run_dir}, {"input", arguments}};
  if (command.attach_run) {
    result["run"] = run_metadata(context, is_true_at(arguments, "download_media"));
    output = attach_run_metadata(std::move(output), result["run"]);
  }
  result["data"] = std::move(output);
  return result;
}

}  // namespace

Json run_tool_command(const Tools& tools, const ToolCommand& command, const SharedPage& page, const Json& arguments,
                      const CommandOptions& options) {
  const Tool* tool = find_tool(tools, command.tool);
  if (!tool) throw Error("site tool not found: {}", command.tool);
  const ToolContext context = command_context(command, arguments, options.progress);
  const Json input = tool->effective_input(arguments);

  const auto call_between_hooks = [&] {
    run_hook(command.before_hook, page);
    Json output = call_site_tool(*tool, input, context);
    run_hook(command.after_hook, page);
    return output;
  };
  auto recorder =
      ToolCallRecorder::start_standalone(context.run_dir, command.site, command.command, command.tool, input);
  Json output = recorded(recorder, [&] {
    return page ? with_snapshot_recording(*page, context.run_dir, options.snapshots, call_between_hooks)
                : call_between_hooks();
  });
  return envelope(command, context, arguments, std::move(output));
}

Json run_tool_command_without_browser(const Tools& tools, const ToolCommand& command, const Json& arguments,
                                      const ProgressSender& progress) {
  return run_tool_command(tools, command, nullptr, arguments, {.progress = progress});
}

Json run_page_command(std::string_view site, std::string_view command, const SharedPage& page,
                      const CommandOptions& options, const std::function<Json()>& work) {
  const Path run_dir = make_run_dir(fmt::format("{}_{}", site, replace_all(command, "-", "_")));
  return {{"command", command},
          {"data", with_snapshot_recording(*page, run_dir, options.snapshots, work)},
          {"run_dir", run_dir}};
}

}  // namespace vemra
