#include "app/connectors/feishu/stored_task.h"
#include "async/task.h"
#include "platform/run_process.h"
#include "support/application/test_application.h"
#include "support/expectations.h"
#include "support/feishu/feishu_service.h"
#include "support/front_end/front_end.h"
#include "support/telemetry_collector.h"
#include "util/encoding.h"
#include "util/text.h"

namespace vemra::test {
namespace {

class FeishuCommands : public testing::Test {
 protected:
  FeishuCommands() {
    store_finished_task("unused");
    app.emplace();
  }

  Json connect() { return app->invoke("feishu_connect", {{"newAccount", true}}); }

  Json send(const std::string& content) {
    return app->invoke("feishu_send_task_to_chat",
                       {{"taskId", "t1"}, {"profile", "vemra"}, {"content", content}, {"chatId", "oc_1"}});
  }

  static size_t sign_ins() {
    return std::ranges::count_if(FeishuService::recorded("calls"),
                                 [](const Json& call) { return contains(to_json_text(call), "login"); });
  }

  static bool is_any_tool_running() {
    return std::ranges::any_of(FeishuService::recorded("calls"),
                               [](const Json& call) { return is_process_alive(call["pid"]); });
  }

  // Quits, so that every event is in the log.
  std::vector<std::string> reported_stages() {
    app.reset();
    std::vector<std::string> stages;
    for (const Json& row : logged_events()) {
      if (row["event"] == "vemra_feishu_export") stages.push_back(row["properties"]["stage"]);
    }
    return stages;
  }

  TlsServer server;
  FeishuService service{server};
  RecordingOpener browser;
  std::optional<TestApplication> app;
};

TEST_F(FeishuCommands, ConnectALarkTenantWithItsSecretOnlyOnStandardInput) {
  EXPECT_THAT(error_of([&] { connect(); }), StartsWith("无法启动飞书 CLI：未找到 lark-cli"));
  EXPECT_THAT(service.requests(), IsEmpty());

  service.install_tool();
  service.confirm_app("lark");
  service.approve_sign_in();
  EXPECT_EQ(connect()["connected"], true);
  EXPECT_EQ(service.requests().back().host, "accounts.larksuite.com");
  EXPECT_EQ(read_json_file(service.file("profiles.json"))["vemra"]["brand"], "lark");
  EXPECT_THAT(service.recorded("input"), ElementsAre(FeishuService::APP_SECRET));
  EXPECT_THAT(read_file(service.file("calls.jsonl")) + to_json_text(Json(app->events("feishu:connect"))),
              Not(HasSubstr(FeishuService::APP_SECRET)));

  ASSERT_THAT(browser.opened(), ElementsAre(StartsWith("https://open.feishu.cn/confirm?lang=zh&from=sdk"),
                                            "https://accounts.feishu.cn/device?code=1"));
  const auto addons = base64url_decode(Url::parse(browser.opened()[0]).query_value("addons").value());
  EXPECT_EQ(
      run_process({"gzip", {"-d"}}, {.input = addons}).output,
      R"({"preset":false,"scopes":{"user":["docx:document:create","im:chat:read","im:message.send_as_user","im:message"]}})");
}

TEST_F(FeishuCommands, AFailedRegistrationSaysWhyAndStoresNothing) {
  const struct {
    const char* action;
    int status;
    std::string body;
    std::string error;
  } cases[] = {
      {"poll", 400, R"({"error": "access_denied"})", "已取消创建飞书应用"},
      {"poll", 400, R"({"error": "expired_token"})", "飞书应用创建确认已过期，请重试"},
      {"poll", 502, "<html>", "无法解析飞书应用注册响应（HTTP 502）"},
      {"poll", 200, R"({"client_id": "a", "client_secret": "app-secret)", "无法解析飞书应用注册响应（HTTP 200）"},
      {"begin", 200, R"({"device_code": "d", "verification_uri_complete": "https://open.feishu.cn.evil.test/"})",
       "飞书应用创建链接来自未知域名"},
  };
  service.install_tool();
  for (const auto& row : cases) {
    service.answer(row.action, [row](const Request&, Response& response) { response.send(row.status, row.body); });
    EXPECT_THAT(error_of([&] { connect(); }), testing::AllOf(StartsWith(row.error), Not(HasSubstr("app-secret"))));
  }
  EXPECT_EQ(app->invoke("feishu_accounts"), Json::array());
}

TEST_F(FeishuCommands, CancellingEndsAConnectWhereverItWaitsAndTheNextWorks) {
  const auto cancel_once = [&](const std::function<bool()>& is_waiting) {
    Task connecting([&] { return error_of([&] { connect(); }); });
    EXPECT_TRUE(eventually(is_waiting));
    app->invoke("feishu_cancel_connect");
    EXPECT_EQ(connecting.get(), "已取消连接飞书");
    EXPECT_FALSE(is_any_tool_running());
  };
  service.install_tool();
  service.answer("poll", [](const Request&, Response& response) { response.stall(); });
  cancel_once([&] { return service.requests().size() == 2; });
  service.confirm_app();
  cancel_once([] { return sign_ins() == 1; });

  // The profile has its app by now. A link on a look-alike host is passed over.
  write_file(service.file("link"), "https://accounts.feishu.cn.evil.test/");
  service.approve_sign_in();
  EXPECT_EQ(app->invoke("feishu_connect", {{"newAccount", false}})["profile"], "vemra");
  EXPECT_THAT(browser.opened(), Not(testing::Contains(HasSubstr("evil"))));
  EXPECT_EQ(service.recorded("input").size(), 1);
}

TEST_F(FeishuCommands, ASecondAccountComesAndGoesBesideTheFirst) {
  service.install_tool();
  service.add_account("vemra", "im:chat:read");
  service.confirm_app();
  service.approve_sign_in();
  EXPECT_EQ(connect()["profile"], "vemra-2");
  EXPECT_EQ(app->invoke("feishu_status")["profile"], "vemra-2");
  app->invoke("feishu_select_account", {{"profile", "vemra"}});
  app->invoke("feishu_disconnect_account", {{"profile", "vemra-2"}});
  EXPECT_EQ(app->invoke("feishu_status", {{"profile", "vemra-2"}})["configured"], false);
  EXPECT_EQ(app->invoke("feishu_list_chats", {{"profile", "vemra"}})[1]["name"], "未命名群聊");
}

TEST_F(FeishuCommands, ASendThatWasCancelledInItsSignInPostsNothing) {
  service.install_tool();
  service.add_account("vemra", "");
  Task first([&] { return error_of([&] { send("first"); }); });
  ASSERT_TRUE(eventually([] { return sign_ins() == 1; }));
  app->invoke("feishu_cancel_connect");
  EXPECT_EQ(first.get(), "已取消连接飞书");

  service.approve_sign_in();
  EXPECT_EQ(send(std::string("\"$(id)\" 😀\n[c](note:dy:1)") + '\0')["chat_id"], "oc_1");
  ASSERT_EQ(service.recorded("messages").size(), 1);
  EXPECT_EQ(service.recorded("messages")[0]["text"],
            "**猫 <question>**\n\n\"$(id)\" 😀\n[Cats](https://a.test/1)\uFFFD");
  EXPECT_THAT(reported_stages(), ElementsAre("check_send_scopes", "send_chat"));
}

TEST_F(FeishuCommands, AToolThatMisbehavesNeverCountsAsSent) {
  const std::pair<std::string, std::string> cases[] = {
      {"kill -9 $$", "飞书 CLI 执行失败"},
      {R"(printf '\377\376')", "无法解析飞书 CLI 响应"},
      {R"(echo '{"data": {"message_id": 7}}')", "飞书已返回成功，但响应里没有消息 ID"},
  };
  service.install_tool();
  service.add_account("vemra", "im:message.send_as_user");
  EXPECT_EQ(error_of([&] { send(std::string(128 << 10, 'x')); }), "这个答案太长，无法作为消息发送，请导出为文档");
  for (const auto& [script, error] : cases) {
    service.replace_call("+messages-send", script);
    EXPECT_EQ(error_of([&] { send("text"); }), error);
  }
  service.replace_call("+messages-send", "exec sleep 600");
  Clock::set_speed(8);
  EXPECT_EQ(error_of([&] { send("text"); }), "飞书 CLI 执行超时，请重试");
  EXPECT_FALSE(is_any_tool_running());
  EXPECT_THAT(reported_stages(), ElementsAre("validate_send_request", "execute_send", "parse_send_response",
                                             "verify_send_response", "execute_send"));
}

}  // namespace
}  // namespace vemra::test
