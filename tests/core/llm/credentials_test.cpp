/*
 * Checks where provider credentials come from and how they are stored. Keys are looked up in the
 * environment and then in auth.json under the temporary home; OpenAI can also fall back on a Codex
 * login file, and the gateway depends on the cloud sign-in. Saving has to merge into the existing
 * file without losing other content, even when several threads save at once. The tests add sources
 * one at a time, so the order of the steps is the order of precedence being tested.
 */
#include "llm/credentials.h"

#include "async/parallel.h"
#include "cloud/credentials.h"
#include "support/expectations.h"
#include "support/temporary_home.h"
#include "util/json_file.h"

namespace vemra::test {
namespace {

Path auth_file() {
  return home() / ".vemra/auth.json";
}

TEST(ApiKeys, ComeFromTheFirstSourceWithAWholeKey) {
  EXPECT_EQ(load_api_key(Provider::Kimi), std::nullopt);
  save_api_key(Provider::Kimi, " saved-key\n");
  // Seven characters remain after trimming, one too few for a whole key, so the lookup passes over
  // this variable and reaches the saved one.
  set_env("KIMI_API_KEY", " 1234567 ");
  EXPECT_EQ(load_api_key(Provider::Kimi), "saved-key");
  set_env("MOONSHOT_API_KEY", " moonshot ");
  EXPECT_EQ(load_api_key(Provider::Kimi), "moonshot");
  // Eight characters are enough, and KIMI_API_KEY then wins over MOONSHOT_API_KEY.
  set_env("KIMI_API_KEY", "12345678");
  EXPECT_EQ(load_api_key(Provider::Kimi), "12345678");
}

TEST(ApiKeys, ATooShortOneIsNotSaved) {
  EXPECT_EQ(error_of([] { save_api_key(Provider::Kimi, " 1234567 "); }),
            "API key looks too short (7 chars). Paste the full key.");
  EXPECT_FALSE(fs::exists(auth_file()));
}

TEST(ApiKeys, SavingKeepsEverythingElseAndHidesTheFile) {
  // The "junk" string has to be replaced by an object, while the note beside the qwen key, the
  // unknown "x" and the chosen model must remain. The provider saved last becomes the default.
  write_file(auth_file(), R"({"kimi": "junk", "qwen": {"note": 1}, "x": 2, "defaults": {"kimi_model": "m"}})");
  save_api_key(Provider::Kimi, "kimi-key-1");
  save_api_key(Provider::Qwen, "qwen-key-1");
  EXPECT_EQ(read_json_file(auth_file()), parse_json(R"({
    "kimi": {"api_key": "kimi-key-1"}, "qwen": {"api_key": "qwen-key-1", "note": 1}, "x": 2,
    "defaults": {"kimi_model": "m", "provider": "qwen"}})"));
  EXPECT_EQ(fs::status(auth_file()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST(ApiKeys, SavingNeverDestroysADamagedFile) {
  // The object is never closed, so it does not parse. Loading treats that as having no key instead
  // of failing.
  const std::string damaged = R"({"openai": {"api_key": "still-wanted"},)";
  write_file(auth_file(), damaged);
  EXPECT_EQ(load_api_key(Provider::OpenAI), std::nullopt);
  save_api_key(Provider::Kimi, "kimi-key-1");

  std::vector<std::string> contents;
  // The old content may end up under any name in the directory, as long as it is still there in
  // full.
  for (const auto& entry : fs::directory_iterator(auth_file().parent_path())) contents.push_back(read_file(entry));
  EXPECT_THAT(contents, testing::Contains(damaged));
}

TEST(ApiKeys, ConcurrentSavesAndASignInLoseNothing) {
  set_env("VEMRA_CLOUD_BASE_URL", "https://cloud.example.test");
  // There is one worker for each provider, so the saves overlap. A save that wrote back an
  // outdated copy of the file would drop another's key, and fewer than nine providers would be
  // listed.
  parallel_for(providers().size(), providers().size(), [](size_t index) {
    const Provider provider = providers()[index].provider;
    if (provider == Provider::Vemra) return save_credentials({.device_id = "d", .device_token = "t", .user_id = "u"});
    save_api_key(provider, "a-whole-key");
  });
  EXPECT_EQ(list_available_providers().size(), 9);
}

TEST(GatewayCredential, LastsAsLongAsTheSignIn) {
  set_env("VEMRA_CLOUD_BASE_URL", "https://cloud.example.test");
  set_env("ANTHROPIC_API_KEY", "a-whole-key");
  save_credentials({.device_id = "d", .device_token = "t", .user_id = "u"});
  EXPECT_THAT(list_available_providers(), ElementsAre(Provider::Vemra, Provider::Anthropic));
  // Signing out removes the gateway's credential, as it has no key of its own to fall back on.
  clear_credentials();
  EXPECT_EQ(provider_credential_kind(Provider::Vemra), std::nullopt);
}

TEST(CodexLogin, CountsOnlyWhenItIsWhole) {
  // A whole API key wins over the tokens, and one that is too short is passed over in their
  // favour. Tokens that are present but lack a part make the entire login void, even beside a good
  // key, whereas null tokens do not. "access-1" has eight characters and passes; "short" does not.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {R"({"OPENAI_API_KEY": null, "tokens": {"access_token": " access-1 ", "account_id": " me "}})",
       "codex_oauth access-1 me"},
      {R"({"OPENAI_API_KEY": "short", "tokens": {"access_token": "access-1", "account_id": "me"}})",
       "codex_oauth access-1 me"},
      {R"({"OPENAI_API_KEY": "codex-key", "tokens": {"access_token": "access-1", "account_id": "me"}})",
       "api_key codex-key "},
      {R"({"OPENAI_API_KEY": "codex-key", "tokens": null})", "api_key codex-key "},
      {R"({"OPENAI_API_KEY": "codex-key", "tokens": {"account_id": "me"}})", "none"},
      {R"({"tokens": {"access_token": "access-1"}})", "none"},
      {R"({"tokens": {"access_token": "short", "account_id": "me"}})", "none"},
      {"not JSON", "none"},
  };
  for (const auto& [file, expected] : cases) {
    write_file(home() / ".codex/auth.json", file);
    const auto found = load_provider_credential(Provider::OpenAI);
    EXPECT_EQ(found ? fmt::format("{} {} {}", to_string(found->kind), found->secret, found->account_id) : "none",
              expected)
        << file;
  }
}

TEST(CodexLogin, YieldsToAKeyAndIsLookedForInOnePlaceOnly) {
  write_file(home() / ".codex/auth.json", R"({"tokens": {"access_token": "access-1", "account_id": "me"}})");
  // An explicit path replaces the usual one: the valid login in the home directory is not tried
  // when the named file is missing.
  set_env("VEMRA_CODEX_AUTH_PATH", (home() / "missing.json").string());
  EXPECT_EQ(provider_credential_kind(Provider::OpenAI), std::nullopt);
  // A blank value counts as unset, so the usual path applies again.
  set_env("VEMRA_CODEX_AUTH_PATH", "  ");
  EXPECT_EQ(provider_credential_kind(Provider::OpenAI), CredentialKind::CodexOAuth);
  save_api_key(Provider::OpenAI, "a-whole-key");
  EXPECT_EQ(provider_credential_kind(Provider::OpenAI), CredentialKind::ApiKey);
}

}  // namespace
}  // namespace vemra::test
