/*
 * Asks `lark-cli` about accounts and turns its replies into the structs that go out as JSON. No
 * answer is cached, so each question runs the tool again. Reading a status folds a failure into
 * the result, while the other operations that run the tool throw. The helpers that take a list of
 * accounts work in memory and are only as current as that list.
 */
#include "connectors/feishu/accounts.h"

#include <algorithm>

#include "async/sleep.h"
#include "connectors/feishu/cli.h"
#include "util/text.h"

namespace vemra::feishu {
namespace {

// Sixteen checks have fifteen pauses of 500 ms between them: 7.5 seconds, plus the time the checks
// take.
constexpr int MAX_SCOPE_CHECKS = 16;

// `configured` holds unless the output has one of the known phrases, so a failure of another kind
// leaves it true. Output without JSON gives the identity "none".
FeishuStatus status_from(const std::string& profile, const CliOutput& run) {
  const Json reply = find_json(run.output).value_or(Json());
  FeishuStatus status{.identity = find_string(reply, "identity").value_or("none"),
                      .profile = profile,
                      .user_name = find_string(reply, "userName")};
  // Inside a JSON message the quotation marks are escaped.
  status.configured = !run.mentions({fmt::format(R"(profile "{}" not found)", profile),
                                     fmt::format(R"(profile \"{}\" not found)", profile), "not configured",
                                     "no active profile", "configuration file not found"});
  // The exit code alone is not enough: a run may succeed under an identity other than the user's,
  // and that does not count as connected.
  status.connected = run.success() && status.identity == "user";
  if (!status.connected) status.message = cli_error_details(run).message;
  return status;
}

// A blank user becomes null instead of an empty name. A token that needs a refresh still counts as
// connected.
FeishuAccount account_from(const Json& entry) {
  return {.profile = text_at(entry, "name"),
          .user_name = is_blank(text_at(entry, "user")) ? std::nullopt : string_at(entry, "user"),
          .connected = is_one_of(text_at(entry, "tokenStatus"), {"valid", "needs_refresh"}),
          .active = is_true_at(entry, "active")};
}

}  // namespace

void to_json(OrderedJson& json, const FeishuStatus& status) {
  json = {{"configured", status.configured}, {"connected", status.connected}, {"identity", status.identity},
          {"profile", status.profile},       {"user_name", status.user_name}, {"message", status.message}};
}

// The account list yields neither avatar nor tenant, so both go out as null. read_identity() asks
// for them, one profile at a time.
void to_json(OrderedJson& json, const FeishuAccount& account) {
  json = {{"profile", account.profile}, {"user_name", account.user_name}, {"avatar_url", nullptr},
          {"tenant_key", nullptr},      {"connected", account.connected}, {"active", account.active}};
}

void to_json(OrderedJson& json, const FeishuAccountIdentity& identity) {
  json = {{"profile", identity.profile}, {"avatar_url", identity.avatar_url}, {"tenant_key", identity.tenant_key}};
}

FeishuStatus read_status(const std::string& profile) {
  try {
    return status_from(profile, run_cli_as(profile, {"auth", "status", "--json"}));
  } catch (const std::exception& failure) {
    // `configured` and `connected` keep their default of false here, whatever the failure was.
    return {.profile = profile, .message = failure.what()};
  }
}

FeishuStatus current_status(const std::optional<std::string>& profile) {
  if (profile && !is_blank(*profile)) return read_status(*profile);
  // Unlike read_status(), this can throw, so the whole function can fail when no profile is given.
  const auto accounts = list_accounts();
  if (accounts.empty()) return read_status(std::string(DEFAULT_PROFILE));
  return read_status(active_profile(accounts).value_or(accounts.front().profile));
}

// Since read_status() has already turned exceptions into text, a tool that could not be started
// arrives here as a plain `Error`, not as `CliUnavailable`.
void require_connected(const std::string& profile) {
  if (const FeishuStatus status = read_status(profile); !status.connected)
    throw Error(status.message.value_or("请先连接飞书"));
}

FeishuAccountIdentity read_identity(const std::string& profile) {
  const CliOutput run = run_cli_as(profile, {"api", "GET", "/open-apis/authen/v1/user_info", "--as", "user"},
                                   {.limit = 8s, .timeout_message = "读取飞书账户信息超时"});
  const Json user = data_of(reply_of(succeeded(run)));
  // The presence of `avatar_thumb` decides, not its content: if it is there without being a
  // string, `avatar_url` is not tried.
  return {profile, string_at(user, user.contains("avatar_thumb") ? "avatar_thumb" : "avatar_url"),
          string_at(user, "tenant_key")};
}

// The exit code is not looked at, as the answer lies in `ok`. A run that printed no JSON throws.
bool scope_check(const std::string& profile, std::string_view scopes) {
  return is_true_at(reply_of(run_cli_as(profile, {"auth", "check", "--scope", std::string(scopes), "--json"})), "ok");
}

void wait_for_scopes(const std::string& profile, std::string_view scopes, std::string_view label) {
  for (int checks = 1; !scope_check(profile, scopes); ++checks) {
    // Tested before the pause, so the last failed check reports at once instead of sleeping again.
    if (checks == MAX_SCOPE_CHECKS)
      throw Error("飞书已完成授权，但“{}”权限仍在审批或尚未生效。请等待管理员审批后重试。", label);
    sleep_for(500ms);
  }
}

bool app_has_scopes(const std::string& profile, std::string_view scopes) {
  const Json reply = reply_of(succeeded(run_cli_as(profile, {"auth", "scopes", "--json"})));
  // Each scope must match a granted one exactly. A blank list of scopes gives true.
  return std::ranges::all_of(split_whitespace(scopes), [&](std::string_view scope) {
    return std::ranges::any_of(array_at(reply, "userScopes"),
                               [&](const Json& granted) { return as_string(granted) == scope; });
  });
}

std::vector<FeishuAccount> list_accounts() {
  const CliOutput run = run_cli({"profile", "list"}, {.limit = 5s, .timeout_message = "读取飞书账户超时，请重试"});
  // With nothing set up yet the tool fails in one of these ways, which means an empty list and not
  // an error.
  if (!run.success() && run.mentions({"not configured", "no active profile"})) return {};
  // A successful run without JSON also counts as no accounts, but JSON that is not a list is
  // refused below.
  const Json entries = find_json(succeeded(run).output).value_or(Json::array());
  if (!entries.is_array()) throw Error("无法解析飞书账户列表");
  std::vector<FeishuAccount> accounts;
  for (const Json& entry : entries) {
    if (string_at(entry, "name")) accounts.push_back(account_from(entry));
  }
  return accounts;
}

bool is_listed(const std::vector<FeishuAccount>& accounts, std::string_view profile) {
  return std::ranges::find(accounts, profile, &FeishuAccount::profile) != accounts.end();
}

std::optional<std::string> active_profile(const std::vector<FeishuAccount>& accounts) {
  const auto active = std::ranges::find_if(accounts, &FeishuAccount::active);
  return active == accounts.end() ? std::nullopt : std::optional(active->profile);
}

std::string next_profile_name(const std::vector<FeishuAccount>& accounts) {
  std::string name(DEFAULT_PROFILE);
  // Gaps are filled: with "vemra" and "vemra-3" taken, the result is "vemra-2".
  for (int number = 2; is_listed(accounts, name); ++number) name = fmt::format("{}-{}", DEFAULT_PROFILE, number);
  return name;
}

void set_active_profile(const std::string& profile) {
  succeeded(run_cli({"profile", "use", profile}));
}

// The selection stands even if the status read afterwards says that the account is not connected.
FeishuStatus select_account(const std::string& profile) {
  if (!is_listed(list_accounts(), profile)) throw Error("这个飞书账户配置不存在，请重新连接");
  set_active_profile(profile);
  return read_status(profile);
}

void remove_account(const std::string& profile) {
  const auto accounts = list_accounts();
  if (!is_listed(accounts, profile)) throw Error("这个飞书账户配置不存在");
  // The last account is removed together with the tool's configuration. With two or more, just the
  // named profile goes.
  succeeded(accounts.size() == 1 ? run_cli({"config", "remove"}) : run_cli({"profile", "remove", profile}));
}

}  // namespace vemra::feishu
