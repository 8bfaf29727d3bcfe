#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vemra {

// A key that can be set: browser.action_speeds.<platform>, chrome.profile, chrome.profile_dir, runs.dir or
// cloud.base_url.
class ConfigKey {
 public:
  // Also takes a key's aliases.
  static ConfigKey parse(std::string_view text);

  // The members that lead from the top of the file to the value.
  std::vector<std::string> members() const;
  // The form in which `value` is stored. A value that the key cannot take is an error.
  std::string checked_value(std::string_view value) const;

 private:
  using Check = std::string (*)(std::string_view value);

  ConfigKey(std::string_view name, Check check) : name_(name), check_(check) {}

  std::string name_;
  Check check_;
};

}  // namespace vemra
