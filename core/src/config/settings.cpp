/*
 * Reads the settings file into typed values and changes single keys in it. Loading goes from raw
 * JSON through decode_config, which rejects wrong values. Changing goes through ConfigKey, which
 * checks key and value, and then update_config, which edits the raw JSON under a lock, so members
 * unknown to the decoder survive.
 */
#include "config/settings.h"

#include <span>

#include "config/config_key.h"
#include "config/paths.h"
#include "platform/file_lock.h"
#include "util/error.h"
#include "util/json_file.h"
#include "util/text.h"

namespace vemra {
namespace {

Json load_config_value(const Path& path) {
  std::error_code ignored;
  // Only a file that is surely absent counts as empty. Other trouble, such as a forbidden folder,
  // goes on to the read and is not mistaken for defaults.
  if (fs::status(path, ignored).type() == fs::file_type::not_found) return Json::object();
  Json root = read_json_file(path);
  if (!root.is_object()) throw Error("{} must contain a JSON object", path);
  return root;
}

// The value at a dotted key, or null. A section on the way that is no object is an error.
const Json& setting(const Json& root, std::string_view key) {
  // Splits at the last dot and resolves the part before it first: "chrome.profile" looks up
  // "chrome", then "profile" in it. A missing section is null, and so is all below it.
  const size_t dot = key.rfind('.');
  if (dot == std::string_view::npos) return member(root, key);
  const Json& section = setting(root, key.substr(0, dot));
  if (!section.is_null() && !section.is_object()) throw Error("{} must be an object", key.substr(0, dot));
  return member(section, key.substr(dot + 1));
}

std::optional<std::string> text_setting(const Json& root, std::string_view key) {
  const Json& value = setting(root, key);
  if (!value.is_null() && !value.is_string()) throw Error("{} must be a string", key);
  return as_string(value);
}

// The file holds a choice by its exact name, as "slow" or as {"slow": null}.
template <typename Choice>
Choice decode_choice(const Json& value, Choice (*parse)(std::string_view)) {
  // For {"slow": null} the name is the only key, "slow". A value that is neither this nor a string
  // is parsed as its JSON text, so that an error can show it.
  const bool is_tag = value.is_object() && value.size() == 1 && value.front().is_null();
  const std::string name = is_tag ? value.begin().key() : as_string(value).value_or(to_json_text(value));
  const Choice choice = parse(name);
  // Writing the parsed choice back and comparing rejects any looser spelling that the parser
  // accepts.
  if (name != to_string(choice)) throw Error("{} must be written {}", in_quotes(name), in_quotes(to_string(choice)));
  return choice;
}

BrowserConfig decode_browser(const Json& root) {
  const Json& speeds = setting(root, "browser.action_speeds");
  if (!speeds.is_null() && !speeds.is_object()) throw Error("browser.action_speeds must be an object");
  BrowserConfig browser;
  // A missing section is null and has no items, which leaves the map empty and the defaults in
  // force.
  for (const auto& [platform, speed] : speeds.items()) {
    browser.action_speeds[platform] = decode_choice(speed, parse_browser_action_speed);
  }
  return browser;
}

VemraConfig decode_config(const Json& root) {
  VemraConfig config;
  config.browser = decode_browser(root);
  if (const Json& profile = setting(root, "chrome.profile"); !profile.is_null()) {
    config.chrome.profile = decode_choice(profile, parse_chrome_profile);
  }
  config.chrome.profile_dir = text_setting(root, "chrome.profile_dir");
  config.runs.dir = text_setting(root, "runs.dir");
  config.cloud.base_url = text_setting(root, "cloud.base_url");
  return config;
}

// The file is not decoded here, so that a wrong value in it can be corrected.
void update_config(const std::function<void(Json& root)>& change) {
  const Path path = config_path();
  // Held from before the read until after the write, so that two changes at once cannot overwrite
  // each other. If `change` throws, nothing is written.
  const FileLock lock(path.string() + ".lock");
  Json root = load_config_value(path);
  change(root);
  write_json_atomic(path, root, {.durable = true});
}

void insert_at(Json& node, std::span<const std::string> members, const std::string& value) {
  if (members.empty()) {
    node = value;
    return;
  }
  // Also replaces a plain value that stands where a section is needed. A missing member arrives
  // here as null, made by the [] below.
  if (!node.is_object()) node = Json::object();
  insert_at(node[members.front()], members.subspan(1), value);
}

void erase_at(Json& object, std::span<const std::string> members) {
  // `members` must not be empty, since front() is taken at once.
  const auto child = object.find(members.front());
  if (child == object.end()) return;
  if (members.size() > 1) {
    erase_at(*child, members.subspan(1));
    // With {"chrome": {"profile": "x"}}, removing chrome.profile empties "chrome", which then goes
    // too. A section with other members stays.
    if (*child != Json::object()) return;
  }
  object.erase(child);
}

}  // namespace

BrowserActionSpeed BrowserConfig::action_speed_for(std::string_view platform) const {
  if (const auto configured = action_speeds.find(platform); configured != action_speeds.end()) {
    return configured->second;
  }
  if (is_one_of(platform, {"xhs", "instagram"})) return BrowserActionSpeed::Instant;
  return platform == "linkedin" ? BrowserActionSpeed::Slow : BrowserActionSpeed::Normal;
}

VemraConfig load_config() {
  const Json root = load_config_value(config_path());
  return with_context("failed to parse ~/.vemra/config.json", [&] { return decode_config(root); });
}

std::string set_config_key(std::string_view key, std::string_view value) {
  const ConfigKey parsed = ConfigKey::parse(key);
  // Checked before the file is locked or read, so a bad value touches nothing.
  std::string stored = parsed.checked_value(value);
  update_config([&](Json& root) { insert_at(root, parsed.members(), stored); });
  return stored;
}

void unset_config_key(std::string_view key) {
  const ConfigKey parsed = ConfigKey::parse(key);
  update_config([&](Json& root) { erase_at(root, parsed.members()); });
}

}  // namespace vemra
