#include "support/feishu/feishu_service.h"

#include "support/paths.h"
#include "support/temporary_home.h"
#include "util/json_file.h"
#include "util/text.h"

namespace vemra::test {

FeishuService::FeishuService(TlsServer& server)
    : hosting_(server, {"accounts.feishu.cn", "accounts.larksuite.com"}, std::bind_front(&FeishuService::serve, this)) {
  answer("begin", [](const Request&, Response& response) {
    response.send_json({{"device_code", "d1"},
                        {"interval", 0},
                        {"verification_uri_complete", "https://open.feishu.cn/confirm?tp=x&lang=zh"}});
  });
  answer("poll", [](const Request&, Response& response) {
    response.send_json({{"error", "authorization_pending"}}, 400);
  });
}

void FeishuService::install_tool() {
  make_directories(home() / "bin");
  fs::create_symlink(build_path("tests/support/feishu/lark_cli/lark_cli_stand_in"), home() / "bin/lark-cli");
}

void FeishuService::add_account(const std::string& profile, const std::string& scopes) {
  Json profiles = try_read_json_file(file("profiles.json")).value_or(Json());
  profiles[profile] = {{"user", "张三"}, {"scopes", scopes}};
  write_json_atomic(file("profiles.json"), profiles);
}

void FeishuService::approve_sign_in() {
  write_file(file("approved"), "");
}

void FeishuService::replace_call(const std::string& word, const std::string& script) {
  write_json_atomic(file("scenario.json"), Json{{word, script}});
}

Path FeishuService::file(const char* name) {
  return home() / "lark" / name;
}

std::vector<Json> FeishuService::recorded(const std::string& log) {
  const std::string text = read_file_if_exists(file((log + ".jsonl").c_str())).value_or("");
  std::vector<Json> entries;
  for (const std::string_view line : split_lines(text)) entries.push_back(parse_json(line));
  return entries;
}

void FeishuService::confirm_app(const std::string& brand) {
  answer("poll", [brand](const Request&, Response& response) {
    response.send_json(
        {{"client_id", "cli_1"}, {"client_secret", APP_SECRET}, {"user_info", {{"tenant_brand", brand}}}});
  });
}

void FeishuService::answer(std::string action, Handler handler) {
  const std::lock_guard lock(mutex_);
  handlers_[std::move(action)] = std::move(handler);
}

void FeishuService::serve(const Request& request, Response& response) {
  std::unique_lock lock(mutex_);
  const Handler handler = handlers_.at(form_decode(request.body).at(0).second);
  lock.unlock();
  handler(request, response);
}

}  // namespace vemra::test
