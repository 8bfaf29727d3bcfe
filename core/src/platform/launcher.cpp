/*
 * Works out where the program was started from: telltale environment variables first, then the
 * parent's executable name, then TERM.
 */
#include "platform/launcher.h"

#include <unistd.h>

#include "util/environment.h"
#include "util/path.h"
#include "util/text.h"

namespace vemra {

std::string parent_process_name() {
  std::error_code unknown;
  // With an error code, a link that cannot be read gives an empty path, and so an empty name,
  // rather than an exception.
  return fs::read_symlink(fmt::format("/proc/{}/exe", ::getppid()), unknown).filename();
}

std::string terminal_app() {
  constexpr std::pair<const char*, const char*> TELLTALES[] = {
      {"GHOSTTY_RESOURCES_DIR", "Ghostty"}, {"GHOSTTY_BIN_DIR", "Ghostty"},       {"WEZTERM_EXECUTABLE", "WezTerm"},
      {"KITTY_WINDOW_ID", "kitty"},         {"ALACRITTY_WINDOW_ID", "Alacritty"}, {"VSCODE_PID", "VS Code"},
  };
  // The first variable that is set wins, whatever its value, so the order of the table decides
  // when several are inherited.
  for (const auto& [variable, name] : TELLTALES) {
    if (env_raw(variable)) return name;
  }
  if (const auto program = env_value("TERM_PROGRAM"))
    return program == "iTerm.app" ? "iTerm" : program == "Apple_Terminal" ? "Terminal" : *program;
  if (const auto terminal = env_value("LC_TERMINAL")) return *terminal;
  return contains(to_ascii_lower(parent_process_name()), "codex") ? "Codex" : env_value("TERM").value_or("");
}

}  // namespace vemra
