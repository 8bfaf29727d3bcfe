/*
 * Gives task tests a whole application whose model follows a script and whose sites come from a
 * local server. The constructor prepares files and settings, a launch method starts the
 * application on them, and the helpers then drive tasks through its commands and wait for their
 * records.
 */
#pragma once

#include <optional>

#include "config/paths.h"
#include "config/settings.h"
#include "support/application/test_application.h"
#include "support/browser/browser_user.h"
#include "support/browser/test_browser.h"
#include "support/expectations.h"
#include "support/scripted_model.h"
#include "support/temporary_home.h"
#include "util/json_file.h"

namespace vemra::test {

// The application with a scripted model, and a site skill for two hosts that show a plain page.
class TaskFixture : public testing::Test {
 protected:
  TaskFixture() {
    server_.serve("*.example.test", [](const Request&, Response& response) { response.send_html("<p>a page"); });
    write_json_atomic(vemra_home_dir() / "site-skills/web/manifest.json", Json{{"id", "web"},
                                                                               {"name", "Example"},
                                                                               {"domains", {"*.example.test"}},
                                                                               {"notes", Json::array()},
                                                                               {"browserTools", Json::object()}});
    set_config_key("browser.action_speeds.web", "instant");
    set_config_key("browser.action_speeds.other", "instant");
  }

  void launch() {
    // A second call is a restart: the old application is gone before the new one starts.
    app_.reset();
    app_.emplace();
  }

  void launch_with_users_browser() {
    // The address is set before launch(), so that the new application finds it. user_ joins the
    // same browser, to act in it beside the task.
    set_env("VEMRA_CDP_WS", chromium_.emplace(ChromiumOptions{.server = &server_}).websocket_url());
    user_.emplace(chromium_->websocket_url());
    launch();
  }

  // app_ is empty until a launch method has run, so this and the other helpers that send commands
  // need one first.
  Json ask(const std::string& command, const std::string& id) { return app_->invoke(command, {{"taskId", id}}); }
  Json task(const std::string& id) { return ask("agent_task_get", id); }
  std::string start(const std::string& text) {
    return app_->invoke("agent_task_start", {{"task", text}, {"sites", {"web"}}})["task_id"];
  }
  Json reply(const std::string& id, const std::string& text) {
    return app_->invoke("agent_task_reply", {{"taskId", id}, {"message", text}});
  }

  // Gives the task once the last record of its run is out.
  Json await_end(const std::string& id) {
    // A timeout fails the test but still returns the task, so the caller's own checks report too.
    EXPECT_TRUE(eventually([&] { return is_over(ask("agent_task_events", id).back()["kind"]); }));
    return task(id);
  }

  std::vector<std::string> kinds(const std::string& id) {
    std::vector<std::string> found;
    for (const Json& record : ask("agent_task_events", id)) found.push_back(record["kind"]);
    return found;
  }

  // `dir` names the field of the task that holds the directory, not the directory itself.
  static Json stored(const Json& task, const char* dir, const char* file) {
    return read_json_file(Path(text_at(task, dir)) / file);
  }
  static Json turns_of(const Json& task) { return stored(task, "session_dir", "conversation.json")["runs"]; }
  static Path index_path() { return app_data_dir() / "tasks.json"; }
  static Reply visit(const std::string& url) { return call_tool("navigate_site", {{"url", url}}); }

  // For replies that the test holds back.
  OneShot<> gate_;
  // Members are destroyed in reverse order: the application goes first, while the browser, the
  // model and the server still exist, and gate_ outlasts the server whose handlers may wait on it.
  TlsServer server_;
  ScriptedModel model_{server_};
  std::optional<Chromium> chromium_;
  std::optional<BrowserUser> user_;
  std::optional<TestApplication> app_;

 private:
  static bool is_over(const Json& kind) {
    return kind == "completed" || kind == "failed" || kind == "cancelled" || kind == "interrupted";
  }
};

}  // namespace vemra::test
