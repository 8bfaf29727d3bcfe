#include "app/connectors/feishu/stored_task.h"
#include "support/expectations.h"
#include "support/feishu/feishu_service.h"
#include "support/front_end/front_end.h"

namespace vemra::test {
namespace {

class FeishuDialog : public testing::Test {
 protected:
  FeishuDialog() {
    store_finished_task("See [this](note:dy:1).");
    window.emplace().open_newest_task();
  }

  TlsServer server;
  FeishuService service{server};
  std::optional<FrontEnd> window;
};

TEST_F(FeishuDialog, LeadsFromAMissingToolToADocument) {
  window->click("[data-feishu-export]");
  window->await_text(".feishu-error", "未找到 lark-cli");
  service.install_tool();
  window->click("[data-feishu-retry]");
  window->click("[data-feishu-destination]");
  ASSERT_TRUE(eventually([&] { return window->opened().size() == 1; }));
  service.confirm_app();
  ASSERT_TRUE(eventually([&] { return window->opened().size() == 2; }));

  // The document is made although the browser then fails, and is not made again.
  install_script("xdg-open", "exit 3");
  service.approve_sign_in();
  window->await_text(".feishu-error", "failed to open https://example.feishu.cn/docx/doc1");
  EXPECT_EQ(window->text_of("[data-feishu-open-document] .t-small"), "https://example.feishu.cn/docx/doc1");
  EXPECT_THAT(service.recorded("documents"),
              ElementsAre(Json({{"title", "猫 <question>"}, {"text", "See [Cats](https://a.test/1)."}})));
  EXPECT_EQ(std::distance(fs::directory_iterator(home() / "run"), {}), 1);
  window->await_text("#feishu-chat-select option", "<i>研究组</i>");
  window->await_text("#feishu-account-select option", "<b>vemra</b>");
}

TEST_F(FeishuDialog, SendsOnceDespiteClosingAndADoubleClickAndRemembersTheChat) {
  service.install_tool();
  service.add_account("vemra", "im:chat:read");
  window->click("[data-feishu-export]");
  window->wait_for("#feishu-chat-select");
  window->run(R"(const select = document.querySelector("#feishu-chat-select");
                 select.value = "oc_2";
                 select.dispatchEvent(new Event("change"));)");
  window->click("[data-feishu-send]");
  ASSERT_TRUE(eventually([&] { return window->opened().size() == 1; }));
  window->click("[data-feishu-close]");

  window->click("[data-feishu-export]");
  window->wait_for("#feishu-chat-select");
  window->run(R"(const send = document.querySelector("[data-feishu-send]"); send.click(); send.click();)");
  ASSERT_TRUE(eventually([&] { return window->opened().size() == 2; }));
  service.approve_sign_in();
  window->wait_for(".feishu-sent");
  EXPECT_EQ(service.recorded("messages").size(), 1);

  window->run(R"(localStorage.setItem("vemra-language", "en");)");
  window->restart();
  window->open_newest_task();
  window->click("[data-feishu-export]");
  window->wait_until(R"(document.querySelector("#feishu-chat-select")?.value === "oc_2")");
  window->click("[data-feishu-disconnect]");
  window->click("[data-feishu-disconnect-confirm]");
  window->await_text("#feishu-account-select option", "no account connected");
}

}  // namespace
}  // namespace vemra::test
