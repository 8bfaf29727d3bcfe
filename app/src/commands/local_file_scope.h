#pragma once

#include <functional>
#include <vector>

#include "util/descriptor.h"
#include "util/path.h"

namespace vemra {

// The files that the page may load by their path. Widen it before the page loads; after that any thread may open.
class LocalFileScope {
 public:
  // Admits everything below a folder, which need not exist yet.
  void allow(Path folder);
  // For folders that come and go: `folders` is asked whenever no earlier entry admits a file.
  void allow_each(std::function<std::vector<Path>()> folders);

  // Fails unless `path` is absolute and leads, with its links resolved, to a regular file within the scope.
  Descriptor open(const Path& path) const;

 private:
  bool admits(const Path& real_path) const;

  std::vector<std::function<std::vector<Path>()>> entries_;
};

}  // namespace vemra
