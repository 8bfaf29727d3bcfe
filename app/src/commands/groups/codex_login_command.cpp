#include "commands/groups/groups.h"
#include "config/paths.h"
#include "platform/child_process.h"
#include "platform/programs.h"

namespace vemra {
namespace {

// A program started from the desktop often has a shorter PATH than the user's shell.
constexpr std::string_view USUAL_PLACES[] = {"/opt/homebrew/bin/codex", "/usr/local/bin/codex", "~/.local/bin/codex"};

Path find_codex() {
  if (const auto found = find_on_path("codex")) return *found;
  for (const std::string_view place : USUAL_PLACES) {
    const Path path = expand_tilde_path(place);
    if (path.is_absolute() && is_executable_file(path)) return path;
  }
  throw Error("could not find `codex`. Install Codex CLI or paste an OpenAI API key.");
}

// The tool runs until the user has signed in or given up. Its login file is all that Vemra learns of that.
OrderedJson start_codex_login() {
  const Command login{.program = find_codex(), .arguments = {"login"}};
  with_context("failed to start `codex login`", [&] { ChildProcess(login, {.input = Stream::Inherit}).release(); });
  return {{"message", "Browser opened. Finish signing in to ChatGPT, then return to vemra."}};
}

}  // namespace

void add_codex_login_command(Application& app) {
  app.commands.add("agent_open_codex_login", Lane::Immediate, start_codex_login);
}

}  // namespace vemra
