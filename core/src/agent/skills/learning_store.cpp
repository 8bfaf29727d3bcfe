/*
 * Stores a skill's learnings in one JSON file, bounded in entries and bytes. persist_learning
 * takes a file lock, reads and validates the store through load_learnings, appends the new entry
 * and writes everything back; load_learnings by itself takes no lock. Reading and writing apply
 * the same limits, so that a store written here can be read again. Symbolic links at the root, the
 * skill directory, the store or the lock file are refused.
 */
#include "agent/skills/learning_store.h"

#include <algorithm>

#include "platform/file_lock.h"
#include "util/error.h"
#include "util/files.h"

namespace vemra {
namespace {

constexpr int VERSION = 1;
constexpr size_t MAX_LEARNINGS = 24;
constexpr size_t MAX_STORE_BYTES = 65'536;

// Of the path itself, not of what it may link to.
fs::file_status inspect(const Path& path) {
  std::error_code failure;
  const fs::file_status status = fs::symlink_status(path, failure);
  // A missing path has a known status and passes; only a failure to find out throws.
  if (!fs::status_known(status)) throw SystemError(fmt::format("failed to inspect {}", path), failure.value());
  return status;
}

void reject_symlink(const Path& path) {
  if (fs::is_symlink(inspect(path))) throw Error("refusing symlinked skill learning path {}", path);
}

void restrict_to(const Path& path, fs::perms permissions) {
  std::error_code failure;
  fs::permissions(path, permissions, failure);
  if (failure) throw SystemError(fmt::format("failed to secure {}", path), failure.value());
}

void create_private_directory(const Path& directory) {
  // inspect does not follow links, so a link to a directory is refused here as well.
  if (const auto status = inspect(directory); fs::exists(status) && !fs::is_directory(status))
    throw Error("{} is not a directory", directory);
  make_directories(directory);
  // Checked again because fs::permissions follows a link and would change its target.
  reject_symlink(directory);
  restrict_to(directory, fs::perms::owner_all);
}

std::vector<SkillLearning> parse_store(const std::string& text, const Path& path) {
  Json version;
  auto learnings = with_context(fmt::format("failed to parse skill learnings at {}", path), [&] {
    const Json store = parse_json(text);
    // A store without a version is read as version 1.
    version = store.value("version", Json(VERSION));
    return store.value("learnings", std::vector<SkillLearning>());
  });
  if (version != VERSION) throw Error("unsupported skill learning-store version {} at {}", to_json_text(version), path);
  if (learnings.size() > MAX_LEARNINGS)
    throw Error("skill learning store contains {} entries; maximum is {}", learnings.size(), MAX_LEARNINGS);
  std::ranges::for_each(learnings, validate_stored_learning);
  return learnings;
}

// Drops the oldest learnings until the store is within both of its bounds.
std::string serialize_within_bounds(std::vector<SkillLearning>& learnings) {
  // New entries are appended, so the front is the oldest. The caller's vector is shortened in
  // place, which lets persist_learning count evictions. Running empty means that not even the
  // newest entry fits by itself.
  for (; !learnings.empty(); learnings.erase(learnings.begin())) {
    std::string text = to_pretty_json(OrderedJson{{"version", VERSION}, {"learnings", learnings}});
    if (learnings.size() <= MAX_LEARNINGS && text.size() <= MAX_STORE_BYTES) return text;
  }
  throw Error("learning store would exceed {} bytes", MAX_STORE_BYTES);
}

}  // namespace

LearningStore::LearningStore(const Path& skills_root, std::string_view skill)
    : root_(skills_root), path_(skills_root / skill / "learnings.json") {}

void LearningStore::reject_symlinks() const {
  for (const Path& path : {root_, path_.parent_path(), path_}) reject_symlink(path);
}

std::vector<SkillLearning> LearningStore::load_learnings() const {
  reject_symlinks();
  const fs::file_status status = inspect(path_);
  if (!fs::exists(status)) return {};
  if (!fs::is_regular_file(status)) throw Error("{} is not a regular learning-store file", path_);
  if (fs::file_size(path_) > MAX_STORE_BYTES)
    throw Error("{} exceeds the {} byte learning-store limit", path_, MAX_STORE_BYTES);

  return parse_store(
      with_context(fmt::format("failed to read skill learnings from {}", path_), [this] { return read_file(path_); }),
      path_);
}

Path LearningStore::prepare_lock_file() const {
  reject_symlinks();
  create_private_directory(root_);
  create_private_directory(path_.parent_path());
  Path lock_file = path_.parent_path() / ".learnings.lock";
  reject_symlink(lock_file);
  return lock_file;
}

PersistLearningOutcome LearningStore::persist_learning(const SkillLearning& learning) const {
  const Path lock_file = prepare_lock_file();
  // Held until return, so that no other holder of the lock can write between the read and the
  // write below and lose its entry.
  const FileLock lock(lock_file);
  restrict_to(lock_file, fs::perms::owner_read | fs::perms::owner_write);

  std::vector<SkillLearning> learnings = load_learnings();
  // Only the lesson texts are compared. The same lesson with another id or other evidence is a
  // duplicate, and the caller gets the stored id.
  if (const auto same = std::ranges::find(learnings, learning.lesson, &SkillLearning::lesson); same != learnings.end())
    return {.id = same->id, .duplicate = true};

  // One entry that reading refuses would block the whole store for good.
  validate_stored_learning(learning);
  learnings.push_back(learning);
  const size_t offered = learnings.size();
  write_file(path_, serialize_within_bounds(learnings), {.access = FileAccess::OwnerOnly, .durable = true});
  // With 24 stored and one added, offered is 25; if dropping the oldest is enough, 24 remain and
  // evicted is 1.
  return {.id = learning.id, .evicted = offered - learnings.size()};
}

}  // namespace vemra
