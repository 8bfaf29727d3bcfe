#include "support/application/test_application.h"
#include "support/cloud_service.h"
#include "support/expectations.h"
#include "support/temporary_home.h"
#include "util/files.h"

namespace vemra::test {
namespace {

// The first row that has `value` under `key`, or null.
Json row_with(TestApplication& app, std::string_view key, const Json& value) {
  for (const Json& row : app.invoke("agent_list_models")) {
    if (member(row, key) == value) return row;
  }
  return nullptr;
}

std::string default_of(TestApplication& app) {
  const Json row = row_with(app, "is_default", true);
  return text_at(row, "provider") + ":" + text_at(row, "model_id");
}

void save_key(TestApplication& app, std::string_view provider, std::string_view key) {
  app.invoke("agent_save_api_key", {{"provider", provider}, {"apiKey", key}});
}

TEST(ModelCommands, WithoutACloudServiceASavedKeyChoosesTheDefaultAndNoHostedModelIsListed) {
  TestApplication app;
  save_key(app, " Claude ", " sk-ant-0123456789abcdef ");

  EXPECT_EQ(row_with(app, "provider", "vemra"), nullptr);
  EXPECT_EQ(default_of(app), "anthropic:claude-sonnet-5");
  EXPECT_EQ(row_with(app, "provider", "anthropic")["credential_kind"], "api_key");
  EXPECT_EQ(row_with(app, "provider", "kimi")["has_key"], false);

  app.invoke("agent_set_default_model", {{"provider", "kimi"}, {"model", " uncatalogued "}});
  EXPECT_EQ(default_of(app), "kimi:uncatalogued");
  EXPECT_EQ(row_with(app, "provider", "kimi")["source"], "saved-default");
}

TEST(ModelCommands, SignedOutTheHostedModelIsTheDefaultWhateverElseIsSet) {
  TlsServer server;
  const CloudService cloud(server);
  set_env("VEMRA_MODEL", "claude-next");
  TestApplication app;
  save_key(app, "anthropic", "sk-ant-0123456789abcdef");

  EXPECT_EQ(app.invoke("agent_list_models")[0], parse_json(R"({
      "provider": "vemra", "provider_display_name": "Vemra Agent", "display_name": "Vemra Agent",
      "default_model": "managed", "model_id": "managed", "selected_model": "managed", "has_key": true,
      "credential_kind": null, "credential_preview": null, "is_default": true, "recommended": true,
      "source": "compiled-default"})"));
  EXPECT_EQ(row_with(app, "model_id", "claude-next"), nullptr);
}

TEST(ModelCommands, AnAccountStartsOnTheHostedModelUntilTheUserOrTheEnvironmentChoosesAnother) {
  TlsServer server;
  CloudService cloud(server);
  cloud.sign_in();
  {
    TestApplication app;
    save_key(app, "anthropic", "sk-ant-0123456789abcdef");
    EXPECT_EQ(default_of(app), "vemra:managed");
    EXPECT_EQ(row_with(app, "provider", "vemra")["credential_preview"], nullptr);

    app.invoke("agent_set_default_model", {{"provider", "anthropic"}, {"model", ""}});
    EXPECT_EQ(default_of(app), "anthropic:claude-sonnet-5");
    app.invoke("agent_set_default_model", {{"provider", "hosted"}, {"model", "ignored"}});
    EXPECT_EQ(default_of(app), "vemra:managed");
  }
  set_env("VEMRA_MODEL", " claude-next ");
  TestApplication app;
  EXPECT_EQ(default_of(app), "anthropic:claude-next");
}

TEST(ModelCommands, APreviewNeverShowsMoreThanHalfOfAKey) {
  TestApplication app;
  const struct {
    std::string_view key, preview;
  } cases[] = {{"12345678", "1234…"}, {"123456789012345", "1234567…"}, {"密钥3456789012345678901", "密钥345678…"}};
  for (const auto& [key, preview] : cases) {
    save_key(app, "deepseek", key);
    EXPECT_EQ(row_with(app, "provider", "deepseek")["credential_preview"], preview);
  }
}

TEST(ModelCommands, RefuseKeysThatCannotBeRight) {
  TestApplication app;
  EXPECT_EQ(error_of([&] { save_key(app, " nobody", "0123456789"); }), "unknown provider:  nobody");
  EXPECT_EQ(error_of([&] { save_key(app, "vemra", "0123456789"); }),
            "vemra agent uses your signed-in account, not an API key");
  EXPECT_FALSE(fs::exists(home() / ".vemra/auth.json"));
}

TEST(CodexLogin, StartsTheToolFromTheUsersOwnFolderAndAnswersWhileItRuns) {
  for (const char* system_wide : {"/usr/local/bin/codex", "/opt/homebrew/bin/codex"}) {
    if (fs::exists(system_wide)) GTEST_SKIP() << "a real codex would be started";
  }
  set_env("PATH", home() / "bin");
  make_directories(home() / "bin/codex");
  TestApplication app;
  EXPECT_THAT(error_of([&] { app.invoke("agent_open_codex_login"); }), StartsWith("could not find `codex`."));

  write_file(home() / ".local/bin/codex", R"(#!/bin/sh
    PATH=/usr/bin:/bin
    head -c 1000000 /dev/zero
    while [ -d "$HOME" ] && [ ! -e "$HOME/consent" ]; do sleep 0.05; done
    touch "$HOME/finished-$1")",
             {.access = FileAccess::Executable});
  EXPECT_THAT(text_at(app.invoke("agent_open_codex_login"), "message"), StartsWith("Browser opened."));

  write_file(home() / "consent", "");
  EXPECT_TRUE(eventually([] { return fs::exists(home() / "finished-login"); }));
}

}  // namespace
}  // namespace vemra::test
