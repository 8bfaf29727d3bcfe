/*
 * Walks one account through the front end's page against a simulated cloud service: a wrong code,
 * the right one, a switch to the user's own key and back, then sign-out. The steps form one chain,
 * each starting from the state the previous one left, and default_provider asks the backend which
 * provider is the default, so the switch is checked beyond the page's own controls.
 */
#include "ready_front_end.h"
#include "support/cloud_service.h"

namespace vemra::test {
namespace {

std::string default_provider(FrontEnd& page) {
  for (const Json& entry : page.invoke("agent_list_models")) {
    if (is_true_at(entry, "is_default")) return text_at(entry, "provider");
  }
  return "";
}

TEST(Account, SignsInBySmsSwitchesToAnOwnKeyAndBackAndSignsOut) {
  TlsServer server;
  const CloudService cloud(server);
  FrontEnd page;
  page.skip_browser_setup();

  page.click("#auth-toggle");
  page.click("#auth-start-login");
  page.type("#auth-phone", fmt::format("138 0000 0000{}", TestWindow::ENTER));
  page.type("#auth-code", fmt::format("11a1111{}", TestWindow::ENTER));
  EXPECT_EQ(page.text_of(".auth-error"), "that code is not correct.");
  EXPECT_THAT(page.text_of("#auth-resend:disabled"), StartsWith("resend in "));
  page.wait_for("#auth-code:focus");
  // Emptied first, so that the right code is not appended to whatever the failed attempt left in
  // the field.
  page.press({TestWindow::CONTROL, "a"});
  page.press({TestWindow::BACKSPACE});
  page.type("#auth-code", fmt::format("{}{}", CloudService::SMS_CODE, TestWindow::ENTER));
  page.wait_for("#auth-logout:enabled");
  // The first three and last four of the eleven digits stay readable, the middle four are masked.
  EXPECT_EQ(page.text_of("#auth-toggle"), "138****0000");

  page.click("#agent-own-key");
  page.wait_for("#agent-provider-select:enabled");
  EXPECT_EQ(default_provider(page), "anthropic");
  page.click("#agent-own-key");
  page.wait_for("#agent-own-key:enabled:not(:checked)");
  EXPECT_EQ(default_provider(page), "vemra");

  page.click("#auth-logout");
  page.await_text("#auth-toggle", "sign in");
  EXPECT_EQ(page.invoke("auth_session")["logged_in"], false);
}

}  // namespace
}  // namespace vemra::test
