/*
 * Keeps the cloud account as one section of a credentials file. Loading and saving go through the
 * same two tables of keys and fields, so a field missing from them is neither read nor written. A
 * write happens inside update_auth_file, which reads the sections afresh under its lock; whatever
 * depends on the stored account must be worked out in that callback, not from an earlier load.
 */
#include "cloud/credentials.h"

#include "config/auth_file.h"
#include "util/environment.h"
#include "util/text.h"

namespace vemra {
namespace {

constexpr const char* SECTION = "vemra_cloud";
// Where earlier versions kept the account.
constexpr const char* FORMER_SECTION = "vemra_pro";

constexpr std::pair<const char*, std::string CloudCredentials::*> TEXTS[] = {
    {"device_id", &CloudCredentials::device_id}, {"device_token", &CloudCredentials::device_token},
    {"user_id", &CloudCredentials::user_id},     {"phone", &CloudCredentials::phone},
    {"email", &CloudCredentials::email},         {"status", &CloudCredentials::status},
};
constexpr std::pair<const char*, bool CloudCredentials::*> FLAGS[] = {
    {"hosted_llm_default_applied", &CloudCredentials::hosted_llm_default_applied},
    {"hosted_llm_selected", &CloudCredentials::hosted_llm_selected},
};

std::optional<Path> moved_account_file() {
  return env_value("VEMRA_CLOUD_AUTH_FILE");
}

Path account_file() {
  const auto moved = moved_account_file();
  return moved ? *moved : auth_file_path();
}

std::optional<CloudCredentials> account_in(const Json& sections) {
  // The former section counts only while the current key is absent. If the current one is there
  // but is not an object, the result is no account, whatever the former one holds.
  const Json& section = member(sections, sections.contains(SECTION) ? SECTION : FORMER_SECTION);
  if (!section.is_object()) return std::nullopt;
  CloudCredentials account;
  for (const auto& [key, field] : TEXTS) account.*field = text_at(section, key);
  for (const auto& [key, field] : FLAGS) account.*field = is_true_at(section, key);
  return account;
}

// Rebuilds the section whole, so members that the tables do not name are dropped. A former section
// stays in the file, but account_in no longer looks at it.
void put_account(Json& sections, const CloudCredentials& account) {
  Json section = Json::object();
  for (const auto& [key, field] : TEXTS) section[key] = account.*field;
  for (const auto& [key, field] : FLAGS) section[key] = account.*field;
  sections[SECTION] = std::move(section);
}

bool has_token(const std::optional<CloudCredentials>& account) {
  return account && !is_blank(account->device_token);
}

// Saves what `change` makes of an account that has a token, if `change` answers true, and answers the same.
bool change_account(const std::function<bool(CloudCredentials&)>& change) {
  // This runs twice when there is something to save, on a trial copy and again on the account read
  // under the lock. `change` must therefore depend on the account it is given and have no other
  // lasting effect.
  const auto apply = [&](std::optional<CloudCredentials>& account) { return has_token(account) && change(*account); };
  // Mostly there is nothing to save, which needs neither the lock nor a writable folder.
  if (auto trial = load_credentials(); !apply(trial)) return false;

  bool changed = false;
  update_auth_file(account_file(), [&](Json& sections) {
    auto account = account_in(sections);
    // The account may have been changed or removed since the trial, so this second answer is the
    // one that counts.
    changed = apply(account);
    if (changed) put_account(sections, *account);
  });
  return changed;
}

}  // namespace

bool CloudCredentials::is_signed_in() const {
  return !is_blank(user_id) && !is_blank(device_token);
}

std::optional<CloudCredentials> load_credentials() {
  const auto moved = moved_account_file();
  return account_in(moved ? read_auth_file(*moved) : read_auth_file());
}

void save_credentials(CloudCredentials account) {
  update_auth_file(account_file(), [&](Json& sections) {
    if (const auto previous = account_in(sections); previous && previous->user_id == account.user_id) {
      // A different user keeps the flags passed in. A login leaves them false, so
      // take_hosted_llm_default can still act once for that user.
      for (const auto& [key, field] : FLAGS) account.*field = *previous.*field;
    }
    put_account(sections, account);
  });
}

void clear_credentials() {
  const Path path = account_file();
  // Without this test, clearing would create a file just to hold no account.
  if (!fs::exists(path)) return;
  update_auth_file(path, [](Json& sections) {
    // Both must go: with the current section alone erased, account_in would fall back to the
    // former one and the account would be back.
    sections.erase(SECTION);
    sections.erase(FORMER_SECTION);
  });
}

bool hosted_llm_selected() {
  const auto account = load_credentials();
  return has_token(account) && account->hosted_llm_selected;
}

void set_hosted_llm_selected(bool selected) {
  // std::exchange stores the new choice and returns the old one, so true to true answers false and
  // saves nothing.
  change_account(
      [&](CloudCredentials& account) { return std::exchange(account.hosted_llm_selected, selected) != selected; });
}

bool take_hosted_llm_default() {
  return change_account([](CloudCredentials& account) {
    // This flag stays set when the user later deselects the hosted model, so the default does not
    // override that choice.
    if (account.hosted_llm_default_applied) return false;
    account.hosted_llm_default_applied = true;
    account.hosted_llm_selected = true;
    return true;
  });
}

}  // namespace vemra
