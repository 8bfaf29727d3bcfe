/*
 * Finds the shell that commands run in and describes it, together with the system, as text for the
 * model. Both results are worked out on first use and kept for the life of the process, so a later
 * change of PATH has no effect. The description asks for the shell itself, so either function may
 * be called first.
 */
#include "agent/local/shell_runtime.h"

#include "embedded/agent_files.h"
#include "platform/machine_info.h"
#include "platform/programs.h"
#include "util/json.h"
#include "util/text.h"

namespace vemra {
namespace {

Path resolve_shell_program() {
  for (const char* usual : {"/bin/sh", "/usr/bin/sh"}) {
    if (is_executable_file(usual)) return usual;
  }
  // The last resort is a bare "sh", which is not absolute and is therefore reported as
  // `shell_command` instead of `shell_path`.
  return find_on_path("sh").value_or("sh");
}

std::string describe_runtime() {
  const MachineInfo& machine = machine_info();
  const Json platforms = parse_json(embedded::AGENT_FILES.at("local/platforms.json"));
  const Json& platform = platforms[platforms.contains(machine.os) ? machine.os : "other"];
  const std::string system = fmt::format("{} {}", platform.value("name", machine.os), machine.os_version);

  std::vector<std::string> facts = {fmt::format("os={}", trim(system)), "arch=" + machine.arch};
  if (!is_one_of(machine.kernel_version, {"", machine.os_version})) facts.push_back("kernel=" + machine.kernel_version);
  facts.emplace_back("shell=POSIX sh");
  facts.push_back((shell_program().is_absolute() ? "shell_path=" : "shell_command=") + shell_program().native());
  return fmt::format("Runtime environment: {}. {}", join(facts, "; "), text_at(platform, "advice"));
}

}  // namespace

const Path& shell_program() {
  static const Path program = resolve_shell_program();
  return program;
}

std::string shell_runtime_prompt() {
  static const std::string prompt = describe_runtime();
  return prompt;
}

}  // namespace vemra
