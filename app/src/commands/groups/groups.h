// Each function adds one group of commands to the application, with the state and the background work that belong to
// it. A new group is a file in this folder, a line here, and a row in application.cpp.
#pragma once

#include "commands/application.h"

namespace vemra {

void add_account_commands(Application& app);
void add_artifact_commands(Application& app);
void add_browser_commands(Application& app);
void add_codex_login_command(Application& app);
void add_config_commands(Application& app);
void add_feishu_commands(Application& app);
void add_model_commands(Application& app);
void add_opener_commands(Application& app);
// Of GitHub links and podcast episodes.
void add_preview_commands(Application& app);
// The version, updates and relaunching.
void add_program_commands(Application& app);
// With the browser watcher and the news of background media.
void add_task_commands(Application& app);
void add_voice_commands(Application& app);

}  // namespace vemra
