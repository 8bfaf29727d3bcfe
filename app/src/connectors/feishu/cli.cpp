/*
 * Runs the tool under a time limit and returns both of its streams with the exit code. A tool that
 * cannot be found or started throws `CliUnavailable`, which lets callers tell it from one that ran
 * and failed.
 */
#include "connectors/feishu/cli.h"

#include "async/cancellation.h"
#include "platform/programs.h"
#include "platform/run_process.h"
#include "util/text.h"

namespace vemra::feishu {
namespace {

constexpr std::string_view TOOL = "lark-cli";

Path find_tool() {
  const Path folder = own_executable().parent_path();
  if (is_executable_file(folder / TOOL)) return folder / TOOL;
  if (const auto found = find_on_path(TOOL)) return *found;
  throw CliUnavailable(
      fmt::format("未找到 {}。请安装后把它放进 {}，或放进 PATH 中的任一目录，然后重试。", TOOL, folder));
}

std::function<void(std::string_view)> accumulating(const std::function<void(std::string_view)>& observe) {
  if (!observe) return nullptr;
  // Each call makes its own buffer, so the two streams do not mix. The pieces "ab" and "cd" are
  // observed as "ab" and "abcd", which makes a link split between them whole. `observe` is held by
  // reference and must outlive the run.
  return [&observe, so_far = std::string()](std::string_view piece) mutable { observe(so_far += piece); };
}

}  // namespace

CliOutput run_cli(std::vector<std::string> arguments, const CliOptions& options) {
  const Command command{.program = find_tool(), .arguments = std::move(arguments), .directory = options.directory};
  const RunOptions run{.input = options.input,
                       .on_output = accumulating(options.on_progress),
                       .on_errors = accumulating(options.on_progress)};
  try {
    const ProcessResult result =
        with_timeout(options.limit, options.timeout_message, [&] { return run_process(command, run); });
    return {repair_utf8(result.output), repair_utf8(result.errors), result.status.code};
  } catch (const SystemError& failure) {
    // The tool closed its input before all of `input` was written.
    if (failure.code() == EPIPE) throw Error("无法安全保存飞书应用凭证：{}", failure.what());
    throw CliUnavailable(failure.what());
  }
}

CliOutput run_cli_as(const std::string& profile, std::vector<std::string> arguments, const CliOptions& options) {
  arguments.insert(arguments.begin(), {"--profile", profile});
  return run_cli(std::move(arguments), options);
}

}  // namespace vemra::feishu
