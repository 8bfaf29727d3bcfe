#include "agent/local/local_tools.h"
#include "agent/local/shell_runtime.h"
#include "agent/prompt/texts.h"
#include "async/cancellation.h"
#include "config/secret_variables.h"
#include "embedded/agent_files.h"
#include "llm/provider.h"
#include "platform/run_process.h"
#include "util/text.h"

namespace vemra {
namespace {

constexpr uint64_t DEFAULT_TIMEOUT_MS = 120'000;
constexpr size_t MAX_OUTPUT_CHARS = 16'000;
// Enough to tell that a stream is over the limit, even in chars of four bytes.
constexpr size_t MAX_KEPT_BYTES = 4 * (MAX_OUTPUT_CHARS + 1);

bool names_a_path(std::string_view word) {
  if (word.starts_with('/')) return !trim(word, "/").empty();
  return word.starts_with('~') || word.starts_with("./") || word.starts_with("../");
}

void require_within_roots(std::string_view command, const Path& directory, const AllowedRoots& roots) {
  if (!within_roots(directory, roots))
    throw Error("run dir {} is outside {} — refusing to run shell there", directory, join(roots, ", "));
  for (const std::string_view piece : split_whitespace(command)) {
    const std::string_view word = trim(piece, "\"',;");
    if (names_a_path(word) && !within_roots(absolutize(word, directory), roots)) {
      throw Error(
          "command references `{}`, which is outside {} — this tool is confined to those directories. Ask the user to "
          "run anything outside them themselves.",
          word, join(roots, ", "));
    }
  }
}

// A command that a page talks the model into must not be able to read the user's keys and send them on, so the
// secrets that we read from our environment are not passed on. The rest of the user's environment is.
const std::map<std::string, std::optional<std::string>>& without_secrets() {
  static const auto removed = [] {
    std::map<std::string, std::optional<std::string>> variables;
    for (const ProviderConfig& provider : providers()) {
      for (const char* name : provider.key_env_vars) variables.emplace(name, std::nullopt);
    }
    for (const char* name : GITHUB_TOKEN_VARIABLES) variables.emplace(name, std::nullopt);
    for (const char* name : CREDENTIAL_FILE_VARIABLES) variables.emplace(name, std::nullopt);
    return variables;
  }();
  return removed;
}

// A stream of nothing but white space comes back empty. That is judged on all of it, not on the part that is kept.
ProcessResult run_command(const std::string& command, const Path& directory) {
  bool has_output = false;
  bool has_errors = false;
  const RunOptions options{.max_kept_bytes = MAX_KEPT_BYTES,
                           .on_output = [&](std::string_view piece) { has_output = has_output || !is_blank(piece); },
                           .on_errors = [&](std::string_view piece) { has_errors = has_errors || !is_blank(piece); }};
  try {
    ProcessResult result = run_process({shell_program(), {"-c", command}, directory, without_secrets()}, options);
    if (!has_output) result.output.clear();
    if (!has_errors) result.errors.clear();
    return result;
  } catch (const SystemError& failure) {
    throw SystemError("failed to run command", failure.code());
  }
}

ToolResult describe(const ProcessResult& process) {
  std::vector<std::string> streams;
  if (!process.output.empty()) streams.push_back(repair_utf8(process.output));
  if (!process.errors.empty()) streams.push_back("[stderr]\n" + repair_utf8(process.errors));
  const std::string text = truncate_chars(join(streams, "\n"), MAX_OUTPUT_CHARS,
                                          fmt::format("\n…[output truncated at {} chars]", MAX_OUTPUT_CHARS));

  if (process.status.succeeded()) return ToolResult::text(text.empty() ? "(no output)" : text);
  // Added after the cut, because it is the model's only sign of failure.
  return ToolResult::failure(
      fmt::format("{}{}[exit {}]", text, text.empty() ? "" : "\n", process.status.code.value_or(-1)));
}

ToolResult run_shell(const AllowedRoots& roots, const Json& input, const ToolContext& context) {
  const auto command = non_blank_at(input, "command");
  if (!command) throw Error("shell requires a non-empty `command`");
  const Path directory = working_directory(context);
  require_within_roots(*command, directory, roots);

  const uint64_t timeout_ms = unsigned_at(input, "timeout_ms").value_or(DEFAULT_TIMEOUT_MS);
  const double seconds = static_cast<double>(timeout_ms) / 1000;
  const auto process = try_within(from_seconds(seconds), [&] { return run_command(*command, directory); });
  if (process) return describe(*process);
  throw Error("command timed out after {}",
              seconds < 1 ? fmt::format("{}ms", timeout_ms) : fmt::format("{}s", seconds));
}

}  // namespace

Tool shell_tool(const AllowedRoots& roots) {
  Tool tool = make_tool(embedded::AGENT_FILES.at("local/shell.json"), std::bind_front(run_shell, roots));
  if (!roots.empty()) tool.description = prompt_text("shell_confined");
  return tool;
}

}  // namespace vemra
