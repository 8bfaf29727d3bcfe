#pragma once

#include "util/path.h"

namespace vemra {

// Where a model is put together beside its own folder, so that its files can be moved in by renaming. Destroying it
// removes it with all that it holds.
class StagingFolder {
 public:
  explicit StagingFolder(const Path& parent);
  StagingFolder(const StagingFolder&) = delete;
  ~StagingFolder() { remove(); }

  const Path& path() const { return path_; }

  // Removes those that a killed process left beside `model_dir`. The caller must hold the installation's lock.
  static void remove_stale(const Path& model_dir);

 private:
  void remove() const;

  Path path_;
};

}  // namespace vemra
