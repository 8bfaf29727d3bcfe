/*
 * Lists the services that the scripted model plays, and knows how a credential reaches the
 * application and how it should come back. install_credential puts a key into the environment or a
 * login into a file under the home directory; accepts_credential then checks that a request
 * carries the same key in the service's own headers. Both tell the special cases by the service's
 * name.
 */
#include "support/scripted_model/services.h"

#include "support/temporary_home.h"
#include "util/json_file.h"

namespace vemra::test {
namespace {

// Written into the login file and expected back in a request header, so both must use this
// constant.
constexpr std::string_view CODEX_ACCOUNT = "scripted-account";

// The entries only bind references to the formats, which are defined in other source files, so the
// order in which the files are initialised does not matter. An entry without a key variable needs
// its own branch in install_credential.
const ModelService SERVICES[] = {
    {"vemra", "gateway.example.test", "/v1/llm/chat/completions", CHAT_COMPLETIONS},
    {"anthropic", "api.anthropic.com", "/v1/messages", ANTHROPIC_MESSAGES, "ANTHROPIC_API_KEY"},
    {"openai", "api.openai.com", "/v1/responses", RESPONSES, "OPENAI_API_KEY"},
    {"codex", "chatgpt.com", "/backend-api/codex/responses", RESPONSES},
    {"kimi", "api.moonshot.cn", "/v1/chat/completions", CHAT_COMPLETIONS, "KIMI_API_KEY"},
    {"qwen", "dashscope.aliyuncs.com", "/compatible-mode/v1/chat/completions", CHAT_COMPLETIONS, "QWEN_API_KEY"},
    {"qwen-intl", "dashscope-intl.aliyuncs.com", "/compatible-mode/v1/chat/completions", CHAT_COMPLETIONS,
     "QWEN_INTL_API_KEY"},
    {"doubao", "ark.cn-beijing.volces.com", "/api/v3/chat/completions", CHAT_COMPLETIONS, "DOUBAO_API_KEY"},
    {.name = "deepseek",
     .host = "api.deepseek.com",
     .path = "/v1/chat/completions",
     .format = CHAT_COMPLETIONS,
     .key_variable = "DEEPSEEK_API_KEY",
     .always_reasons = true},
    {.name = "openrouter",
     .host = "openrouter.ai",
     .path = "/api/v1/chat/completions",
     .format = CHAT_COMPLETIONS,
     .key_variable = "OPENROUTER_API_KEY",
     .wants_reasoning_back = false},
};

void log_in_with_codex(std::string_view token) {
  // A key would be preferred to the login.
  set_env("OPENAI_API_KEY", std::nullopt);
  write_json_atomic(home() / ".codex/auth.json",
                    Json{{"tokens", {{"access_token", token}, {"account_id", CODEX_ACCOUNT}}}});
}

void sign_in_to_cloud(std::string_view host, std::string_view token) {
  set_env("VEMRA_CLOUD_BASE_URL", fmt::format("https://{}", host));
  const Path path = home() / ".vemra/auth.json";
  // The file is written back as a whole, so its other sections are read first and kept. Without a
  // readable file it starts from an empty object.
  Json sections = try_read_json_file(path).value_or(Json::object());
  sections["vemra_cloud"] = {{"device_id", "scripted-device"}, {"device_token", token}, {"user_id", "scripted-user"}};
  write_json_atomic(path, sections, {.access = FileAccess::OwnerOnly});
}

}  // namespace

// Changes the environment or the home directory of the running process, so the test's own home
// must be in place before this.
void ModelService::install_credential(std::string_view key) const {
  if (name == "codex") {
    log_in_with_codex(key);
  } else if (name == "vemra") {
    sign_in_to_cloud(host, key);
  } else {
    set_env(std::string(key_variable), std::string(key));
  }
}

// Anthropic takes the bare key in its own header and also requires a version header. Codex needs
// the matching account besides the token, and then falls through to the bearer check that the rest
// share.
bool ModelService::accepts_credential(const Request& request, std::string_view key) const {
  if (name == "anthropic") return request.header("x-api-key") == key && !request.header("anthropic-version").empty();
  if (name == "codex" && request.header("chatgpt-account-id") != CODEX_ACCOUNT) return false;
  return request.header("authorization") == fmt::format("Bearer {}", key);
}

std::span<const ModelService> model_services() {
  return SERVICES;
}

// The reference points into the static table, so it can be kept.
const ModelService& model_service(std::string_view name) {
  for (const ModelService& service : SERVICES) {
    if (service.name == name) return service;
  }
  throw Error("the scripted model plays no provider named {}", name);
}

}  // namespace vemra::test
