#include "async/cancellation.h"
#include "support/application/test_application.h"
#include "support/expectations.h"
#include "support/temporary_home.h"

namespace vemra::test {
namespace {

// Every command that the page calls, with the fewest arguments that it takes. Each must reach its body: an empty
// home gives it nothing to find, so most answer with a failure of their own.
const struct {
  std::string_view name;
  std::string_view arguments;
} COMMANDS[] = {
    {"agent_task_start", R"({"task": ""})"},
    {"agent_task_reply", R"({"taskId": "none", "message": "more"})"},
    {"agent_task_cancel", R"({"taskId": "none"})"},
    {"agent_task_delete", R"({"taskId": "none"})"},
    {"agent_task_get", R"({"taskId": "none"})"},
    {"agent_task_list", "{}"},
    {"agent_task_events", R"({"taskId": "none"})"},
    {"agent_task_notes", R"({"taskId": "none"})"},
    {"agent_task_artifacts", R"({"taskId": "none"})"},
    {"agent_task_artifact_preview", R"({"taskId": "none", "path": "a.md"})"},
    {"agent_task_artifact_open",
     R"({"taskId": "none", "path": "a.md", "downloadPath": "/d", "downloadIdentity": "i"})"},
    {"agent_task_artifact_download", R"({"taskId": "none", "path": "a.md"})"},
    {"agent_task_artifact_download_exists",
     R"({"taskId": "none", "path": "a.md", "downloadPath": "/d", "downloadIdentity": "i"})"},
    {"agent_task_artifact_save_as", R"({"taskId": "none", "path": "a.md"})"},
    {"agent_task_artifact_reveal", R"({"taskId": "none", "path": "a.md"})"},
    {"config_get", "{}"},
    {"config_set", R"({"key": "chrome.profile", "value": "managed"})"},
    {"config_unset", R"({"key": "chrome.profile"})"},
    {"auth_sms_send", R"({"phone": "+8613800000000"})"},
    {"auth_sms_verify", R"({"challengeId": "c", "phone": "+8613800000000", "code": "123456"})"},
    {"auth_google_login", R"({"link": false})"},
    {"auth_google_cancel", "{}"},
    {"auth_session", "{}"},
    {"auth_logout", "{}"},
    {"agent_save_api_key", R"({"provider": "deepseek", "apiKey": "sk-planted"})"},
    {"agent_set_default_model", R"({"provider": "deepseek", "model": "deepseek-chat"})"},
    {"agent_list_models", "{}"},
    {"agent_open_codex_login", "{}"},
    {"cdp_connect", "{}"},
    {"cdp_disconnect", "{}"},
    {"cdp_status", "{}"},
    {"cdp_refresh", "{}"},
    {"cdp_remote_debugging_status", "{}"},
    {"open_chrome_remote_debugging", "{}"},
    {"open_chrome_data_access_settings", "{}"},
    {"open_external", R"({"url": "https://a.test/"})"},
    {"app_relaunch", "{}"},
    {"app_version", "{}"},
    {"update_check", "{}"},
    {"update_install", "{}"},
    {"github_preview", R"({"url": "https://a.test/"})"},
    {"podcast_preview", R"({"slug": "a", "section": "episodes", "language": "en"})"},
    {"voice_input_transcribe", R"({"audioBase64": "AAAA"})"},
    {"voice_input_status", "{}"},
    {"voice_input_local_status", "{}"},
    {"feishu_status", "{}"},
    {"feishu_accounts", "{}"},
    {"feishu_account_identity", R"({"profile": "p"})"},
    {"feishu_connect", R"({"newAccount": false})"},
    {"feishu_cancel_connect", "{}"},
    {"feishu_select_account", R"({"profile": "p"})"},
    {"feishu_disconnect_account", R"({"profile": "p"})"},
    {"feishu_list_chats", R"({"profile": "p"})"},
    {"feishu_send_task_to_chat", R"({"taskId": "none", "profile": "p", "content": "answer", "chatId": "c"})"},
    {"feishu_export_task", R"({"taskId": "none", "profile": "p", "content": "answer"})"},
    {"feishu_report_failure",
     R"({"taskId": "none", "destination": "chat", "stage": "send", "durationMs": 1, "error": "e"})"},
};

TEST(EveryCommand, AnswersItsFewestArgumentsWithAResultOrItsOwnFailure) {
  install_script("xdg-open", R"(printf '%s\n' "$1" >>"$HOME/opened")");
  TestApplication app;
  for (const auto& [name, arguments] : COMMANDS) {
    const std::string command(name);
    const std::string failure =
        error_of([&] { with_timeout(60s, "no answer", [&] { app.invoke_raw(command, parse_json(arguments)); }); });
    EXPECT_NE(failure, fmt::format("Command {} not found", command));
    EXPECT_NE(failure, "no answer") << command;
    EXPECT_THAT(failure, Not(StartsWith("invalid args"))) << command;
  }
}

}  // namespace
}  // namespace vemra::test
