/*
 * Wires the program together at start and winds it down at exit. Each command group registers
 * itself on the one `Application`, through which its commands reach the shared members.
 */
#include "commands/application.h"

#include "agent/records/run_dirs.h"
#include "artifacts/publish/publish_tool.h"
#include "commands/groups/groups.h"
#include "config/paths.h"
#include "sites/common/skills/store.h"

namespace vemra {
namespace {

constexpr std::array COMMAND_GROUPS = {
    add_account_commands, add_artifact_commands, add_browser_commands, add_codex_login_command,
    add_config_commands,  add_feishu_commands,   add_model_commands,   add_opener_commands,
    add_preview_commands, add_program_commands,  add_task_commands,    add_voice_commands,
};

}  // namespace

Application::Application(Desktop& desktop)
    : desktop(desktop),
      telemetry(app_data_dir()),
      tasks(runtime, telemetry, app_data_dir(), std::bind_front(&Desktop::emit, &desktop), {deliverables_extension()}) {
  pace_actions_by_site_skill();
  local_files.allow(standard_runs_root());
  local_files.allow(default_runs_root());
  for (const auto add_group : COMMAND_GROUPS) add_group(*this);
}

Application::~Application() {
  // Commands go first, because they may still be using the tasks and the runtime. The browser is
  // disconnected once the tasks that could drive it are shut down.
  commands.shut_down();
  background.shut_down();
  tasks.shut_down();
  runtime.disconnect_browser();
}

}  // namespace vemra
