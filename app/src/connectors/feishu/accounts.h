// An account is a profile of `lark-cli`: an app, and once signed in, its user. We keep nothing of it ourselves.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/json.h"

namespace vemra::feishu {

inline constexpr std::string_view DEFAULT_PROFILE = "vemra";

struct FeishuStatus {
  bool configured = false;
  bool connected = false;
  std::string identity = "none";
  std::string profile;
  std::optional<std::string> user_name;
  // Why it is not connected.
  std::optional<std::string> message;
};

struct FeishuAccount {
  std::string profile;
  std::optional<std::string> user_name;
  bool connected = false;
  bool active = false;
};

struct FeishuAccountIdentity {
  std::string profile;
  std::optional<std::string> avatar_url;
  std::optional<std::string> tenant_key;
};

void to_json(OrderedJson& json, const FeishuStatus& status);
void to_json(OrderedJson& json, const FeishuAccount& account);
void to_json(OrderedJson& json, const FeishuAccountIdentity& identity);

// Never fails: a failure is the status's `message`.
FeishuStatus read_status(const std::string& profile);
// Of `profile` unless that is blank, else of the active account, else of the first.
FeishuStatus current_status(const std::optional<std::string>& profile);
void require_connected(const std::string& profile);
FeishuAccountIdentity read_identity(const std::string& profile);

// Whether the user has granted `scopes`, which are separated by spaces.
bool scope_check(const std::string& profile, std::string_view scopes);
// Gives a fresh grant some seconds to take effect. `label` names it to the user.
void wait_for_scopes(const std::string& profile, std::string_view scopes, std::string_view label);
// Whether the profile's app may ask for `scopes` at all.
bool app_has_scopes(const std::string& profile, std::string_view scopes);

std::vector<FeishuAccount> list_accounts();
bool is_listed(const std::vector<FeishuAccount>& accounts, std::string_view profile);
std::optional<std::string> active_profile(const std::vector<FeishuAccount>& accounts);
// The first of "vemra", "vemra-2", "vemra-3", … that is free.
std::string next_profile_name(const std::vector<FeishuAccount>& accounts);

void set_active_profile(const std::string& profile);
FeishuStatus select_account(const std::string& profile);
void remove_account(const std::string& profile);

}  // namespace vemra::feishu
