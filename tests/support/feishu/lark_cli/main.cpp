// Plays Feishu's command-line tool for the tests, and accepts only the argument lists that the connector may use. It
// keeps everything in ~/lark; see support/feishu/feishu_service.h.
#include <unistd.h>

#include <iostream>

#include "async/sleep.h"
#include "util/environment.h"
#include "util/error.h"
#include "util/json_file.h"
#include "util/text.h"

namespace vemra {
namespace {

using Words = std::vector<std::string>;

struct Call {
  // What stood for each "*" of the pattern.
  Words values;
  // By name: {brand, scopes, user, active}.
  Json& profiles;

  Json& profile() const {
    if (!profiles.contains(values[0])) throw Error("profile \"{}\" not found", values[0]);
    return profiles[values[0]];
  }
};

Path folder() {
  return Path(*env_raw("HOME")) / "lark";
}

void record(const char* log, const Json& entry) {
  append_to_file(folder() / log, to_json_text(entry) + '\n');
}

bool has_scopes(const Json& profile, std::string_view scopes) {
  return std::ranges::all_of(split_whitespace(scopes),
                             [&](auto scope) { return contains(text_at(profile, "scopes"), scope); });
}

Json use_profile(const Call& call) {
  for (Json& profile : call.profiles) profile["active"] = false;
  call.profile()["active"] = true;
  return {{"ok", true}};
}

Json add_profile(const Call& call) {
  std::string secret;
  std::getline(std::cin, secret);
  record("input.jsonl", secret);
  call.profiles[call.values[0]] = {{"brand", call.values[2]}};
  return use_profile(call);
}

Json list_profiles(const Call& call) {
  Json list = Json::array();
  for (const auto& [name, profile] : call.profiles.items()) {
    list.push_back({{"name", name},
                    {"user", member(profile, "user")},
                    {"active", member(profile, "active")},
                    {"tokenStatus", profile.contains("user") ? "valid" : "expired"}});
  }
  return list;
}

Json sign_in(const Call& call) {
  const std::string link = read_file_if_exists(folder() / "link").value_or("https://accounts.feishu.cn/device?code=1");
  std::cerr << "[auth] waiting\n"
            << to_pretty_json(Json{{"device", {{"verification_uri_complete", link}}}}) << std::endl;
  poll_until(NO_LIMIT, 10ms, [] { return fs::remove(folder() / "approved"); });
  call.profile().update({{"user", "<b>" + call.values[0] + "</b>"},
                         {"scopes", text_at(call.profile(), "scopes") + ' ' + call.values[1]}});
  return {{"ok", true}};
}

Json send_message(const Call& call) {
  if (!has_scopes(call.profile(), "im:message")) throw Error("missing required scope(s): im:message");
  record("messages.jsonl", {{"chat_id", call.values[1]}, {"text", call.values[2]}});
  return {{"data", {{"message_id", "om_1"}}}};
}

Json create_document(const Call& call) {
  record("documents.jsonl",
         {{"title", call.values[1]}, {"text", read_file(strip_prefix(call.values[2], "@").value())}});
  return {{"data", {{"document", {{"document_id", "doc1"}, {"url", "https://example.feishu.cn/docx/doc1"}}}}}};
}

const std::pair<std::string_view, Json (*)(const Call&)> COMMANDS[] = {
    {"profile list", list_profiles},
    {"profile use *", use_profile},
    {"profile remove *", [](const Call& call) { return Json(call.profiles.erase(call.values[0])); }},
    {"config remove", [](const Call& call) { return call.profiles = Json::object(); }},
    {"profile add --name * --app-id * --app-secret-stdin --brand * --lang zh_cn --use", add_profile},
    {"--profile * auth login --scope * --json", sign_in},
    {"--profile * auth status --json",
     [](const Call& call) {
       return Json{{"identity", call.profile().contains("user") ? "user" : "bot"},
                   {"userName", member(call.profile(), "user")}};
     }},
    {"--profile * auth check --scope * --json",
     [](const Call& call) {
       return Json{{"ok", has_scopes(call.profile(), call.values[1])}};
     }},
    {"--profile * auth scopes --json",
     [](const Call&) {
       return Json{{"userScopes", {"im:message", "im:message.send_as_user"}}};
     }},
    {"--profile * api GET /open-apis/authen/v1/user_info --as user",
     [](const Call&) {
       return Json{{"data", {{"tenant_key", "t1"}}}};
     }},
    {"--profile * im +chat-list --as user --sort active_time --page-size 50 --format json",
     [](const Call&) {
       return parse_json(
           R"({"data": {"chats": [{"chat_id": "oc_1", "name": "<i>研究组</i>"}, {"chat_id": "oc_2", "name": " "}, {}]}})");
     }},
    {"--profile * im +messages-send --as user --chat-id * --markdown * --format json", send_message},
    {"--profile * docs +create --as user --doc-format markdown --title * --content * --format json", create_document},
};

std::optional<Words> match(std::string_view pattern, const Words& arguments) {
  Words values;
  const bool fits =
      std::ranges::equal(split_whitespace(pattern), arguments, [&](auto word, const std::string& argument) {
        if (word == "*") values.push_back(argument);
        return word == "*" || word == argument;
      });
  return fits ? std::optional(values) : std::nullopt;
}

Json execute(const Words& arguments) {
  const Path state = folder() / "profiles.json";
  const Json before = try_read_json_file(state).value_or(Json::object());
  Json profiles = before;
  for (const auto& [pattern, run] : COMMANDS) {
    const auto values = match(pattern, arguments);
    if (!values) continue;
    Json reply = run({*values, profiles});
    if (profiles != before) write_json_atomic(state, profiles);
    return reply;
  }
  throw Error("unknown command");
}

int run(const Words& arguments) {
  record("calls.jsonl", {{"arguments", arguments}, {"directory", fs::current_path()}, {"pid", ::getpid()}});
  for (const std::string& argument : arguments) {
    const Json scenario = try_read_json_file(folder() / "scenario.json").value_or(Json());
    if (const auto script = string_at(scenario, argument))
      return ::execl("/bin/sh", "sh", "-c", script->c_str(), nullptr);
  }
  try {
    std::cout << "[info] starting\n" << to_pretty_json(execute(arguments)) << '\n';
    return 0;
  } catch (const Error& failure) {
    std::cerr << to_json_text(Json{{"error", {{"message", failure.what()}}}}) << '\n';
    return 1;
  }
}

}  // namespace
}  // namespace vemra

int main(int count, char** words) {
  return vemra::run({words + 1, words + count});
}
