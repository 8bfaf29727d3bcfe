#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "agent/skills/learning.h"
#include "util/path.h"

namespace vemra {

struct PersistLearningOutcome {
  // For a duplicate, that of the learning which already says the same.
  std::string id;
  bool duplicate = false;
  // How many of the oldest learnings made room.
  size_t evicted = 0;
};

// The few newest learnings of one skill, in a private `learnings.json`. Its text goes to the model, so it is never
// trusted: every read validates all of it, and a symbolic link on its path is refused. An invalid store is left alone.
class LearningStore {
 public:
  LearningStore(const Path& skills_root, std::string_view skill);

  const Path& path() const { return path_; }

  // Oldest first. A missing file gives none.
  std::vector<SkillLearning> load_learnings() const;
  // Waits for other writers, in any process. After a failure the store is unchanged.
  PersistLearningOutcome persist_learning(const SkillLearning& learning) const;

 private:
  void reject_symlinks() const;
  Path prepare_lock_file() const;

  Path root_;
  Path path_;
};

}  // namespace vemra
