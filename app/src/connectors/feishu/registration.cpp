#include "connectors/feishu/registration.h"

#include <algorithm>

#include "async/sleep.h"
#include "config/hosts.h"
#include "connectors/feishu/cli.h"
#include "formats/gzip.h"
#include "net/http.h"
#include "util/encoding.h"
#include "util/json_fields.h"
#include "util/text.h"

namespace vemra::feishu {
namespace {

constexpr std::string_view EXPIRED = "飞书应用创建确认已过期，请重试";

// The errors name a member or a position, but quote nothing: the reply may hold the app's secret.
Json checked_reply(std::string_view body) {
  Json reply = parse_json(body);
  if (!reply.is_object()) throw Error("expected an object");
  for (const char* key :
       {"device_code", "verification_uri_complete", "client_id", "client_secret", "error", "error_description"})
    optional_text(reply, key);
  for (const char* key : {"expires_in", "interval"}) optional_field(reply, key, Json::value_t::number_unsigned);
  optional_field(reply, "user_info", Json::value_t::object);
  return reply;
}

// The status alone says nothing, since a pending confirmation is a 400.
Json registration_request(std::string_view host, const QueryPairs& fields) {
  HttpResponse response;
  try {
    response = http_send({.method = "POST",
                          .url = fmt::format("https://{}{}", host, REGISTRATION_PATH),
                          .headers = {{"Content-Type", "application/x-www-form-urlencoded"}},
                          .body = form_encode(fields)});
  } catch (const TransportError& failure) {
    if (failure.kind() == TransportError::Kind::Body) throw Error("无法读取飞书应用注册响应：{}", failure.what());
    throw Error("无法连接飞书应用注册服务：{}", failure.what());
  }
  try {
    return checked_reply(response.body);
  } catch (const Error& failure) {
    throw Error("无法解析飞书应用注册响应（HTTP {}）：{}", response.status, failure.what());
  }
}

Error registration_error(const Json& reply) {
  return Error("飞书应用创建失败：{}",
               text_at(reply, is_blank(text_at(reply, "error_description")) ? "error" : "error_description"));
}

Json begin_app_registration() {
  Json reply = registration_request(hosts::FEISHU_ACCOUNTS, {{"action", "begin"},
                                                             {"archetype", "PersonalAgent"},
                                                             {"auth_method", "client_secret"},
                                                             {"request_user_info", "open_id"}});
  if (string_at(reply, "error")) throw registration_error(reply);
  if (text_at(reply, "device_code").empty()) throw Error("飞书应用创建请求没有返回 device code");
  if (!string_at(reply, "verification_uri_complete")) throw Error("飞书应用创建请求没有返回确认链接");
  return reply;
}

Url confirmation_page(std::string_view address) {
  try {
    return Url::parse(address);
  } catch (const Error& failure) {
    throw Error("飞书应用创建链接无效：{}", failure.what());
  }
}

std::string build_app_registration_url(std::string_view address) {
  const Url page = confirmation_page(address);
  if (!is_one_of(page.host(), {hosts::FEISHU_API, hosts::LARK_API})) throw Error("飞书应用创建链接来自未知域名");

  const Json addons = {{"preset", false}, {"scopes", {{"user", split_whitespace(CONNECT_SCOPES)}}}};
  const QueryPairs ours = {
      {"from", "sdk"},
      {"source", "node-sdk/vemra"},
      {"tp", "sdk"},
      {"name", "{user}的实习生vemra"},
      {"desc", "由 vemra 创建，用于将研究总结导出为飞书文档并发送到群聊。"},
      {"addons", base64url_encode(gzip_compress(to_json_text(addons)))},
      {"createOnly", "true"},
  };
  QueryPairs query = page.query_pairs();
  std::erase_if(query, [&](const auto& pair) {
    return pair.first == "avatar" || std::ranges::count(ours, pair.first, &QueryPairs::value_type::first);
  });
  query.insert(query.end(), ours.begin(), ours.end());
  return page.with_query(query).str();
}

void throw_if_refused(const Json& reply) {
  const auto error = string_at(reply, "error");
  if (!error || is_one_of(*error, {"authorization_pending", "slow_down"})) return;
  if (error == "access_denied") throw Error("已取消创建飞书应用");
  if (is_one_of(*error, {"expired_token", "invalid_grant"})) throw Error(std::string(EXPIRED));
  throw registration_error(reply);
}

RegisteredApp poll_app_registration(const Json& begun) {
  const auto seconds = [&](const char* key, double usual) {
    return std::max(number_at(begun, key).value_or(usual), 1.0);
  };
  const Instant deadline = deadline_after(from_seconds(seconds("expires_in", 600)));
  double interval = seconds("interval", 5);
  bool is_lark = false;
  while (Clock::now() < deadline) {
    const Json reply = registration_request(is_lark ? hosts::LARK_ACCOUNTS : hosts::FEISHU_ACCOUNTS,
                                            {{"action", "poll"}, {"device_code", text_at(begun, "device_code")}});
    if (!is_lark && text_at(member(reply, "user_info"), "tenant_brand") == "lark") {
      is_lark = true;
      continue;
    }
    RegisteredApp app{text_at(reply, "client_id"), text_at(reply, "client_secret"), is_lark ? "lark" : "feishu"};
    if (!app.app_id.empty() && !app.app_secret.empty()) return app;
    throw_if_refused(reply);
    if (text_at(reply, "error") == "slow_down") interval = std::min(interval + 5, 60.0);
    sleep_for(from_seconds(interval));
  }
  throw Error(std::string(EXPIRED));
}

}  // namespace

RegisteredApp register_app(const std::function<void(const std::string&)>& show_link) {
  const Json begun = begin_app_registration();
  show_link(build_app_registration_url(text_at(begun, "verification_uri_complete")));
  return poll_app_registration(begun);
}

void save_registered_app(const std::string& profile, const RegisteredApp& app) {
  succeeded(run_cli({"profile", "add", "--name", profile, "--app-id", app.app_id, "--app-secret-stdin", "--brand",
                     app.brand, "--lang", "zh_cn", "--use"},
                    {.limit = NO_LIMIT, .input = app.app_secret + '\n'}));
}

}  // namespace vemra::feishu
