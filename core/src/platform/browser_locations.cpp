#include "platform/browser_locations.h"

#include "platform/other_process.h"
#include "platform/programs.h"
#include "util/environment.h"
#include "util/text.h"

namespace vemra {
namespace {

constexpr std::string_view EXECUTABLES[] = {"google-chrome",    "google-chrome-stable", "chromium",
                                            "chromium-browser", "microsoft-edge",       "brave-browser"};
constexpr std::string_view PROFILE_FOLDERS[] = {"google-chrome", "chromium", "microsoft-edge",
                                                "BraveSoftware/Brave-Browser"};

std::optional<Path> config_home() {
  if (const auto folder = env_value("XDG_CONFIG_HOME")) return *folder;
  if (const auto home = env_value("HOME")) return Path(*home) / ".config";
  return std::nullopt;
}

}  // namespace

std::optional<Path> find_installed_browser() {
  for (const std::string_view name : EXECUTABLES) {
    if (auto program = find_on_path(name)) return program;
  }
  return std::nullopt;
}

std::vector<Path> user_browser_profile_dirs() {
  std::vector<Path> folders;
  if (const auto root = config_home()) {
    for (const std::string_view folder : PROFILE_FOLDERS) folders.push_back(*root / folder);
  }
  return folders;
}

std::optional<pid_t> browser_profile_holder(const Path& user_data_dir) {
  // The lock is a link to "HOST-PID". After a crash that id may have passed to any other process.
  std::error_code no_lock;
  const std::string owner = fs::read_symlink(user_data_dir / "SingletonLock", no_lock);
  const auto pid = parse_number<pid_t>(std::string_view(owner).substr(owner.rfind('-') + 1));
  return pid && process_has_files_open_in(*pid, user_data_dir) ? pid : std::nullopt;
}

}  // namespace vemra
