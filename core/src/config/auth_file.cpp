#include "config/auth_file.h"

#include "config/paths.h"
#include "platform/file_lock.h"
#include "util/json_file.h"

namespace vemra {

Path auth_file_path() {
  return user_settings_dir() / "auth.json";
}

Json read_auth_file() {
  return user_home_dir() ? read_auth_file(auth_file_path()) : Json::object();
}

Json read_auth_file(const Path& path) {
  auto sections = try_read_json_file(path);
  return sections && sections->is_object() ? std::move(*sections) : Json::object();
}

void update_auth_file(const Path& path, const std::function<void(Json& sections)>& change) {
  // The lock is a file of its own, because each save replaces the credentials file by a new one.
  const FileLock lock(path.string() + ".lock");
  Json sections = read_json_or_keep_aside(path, &Json::is_object).value_or(Json::object());
  change(sections);
  write_json_atomic(path, sections, {.access = FileAccess::OwnerOnly, .durable = true});
}

}  // namespace vemra
