#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "async/semaphore.h"
#include "util/json.h"
#include "util/path.h"

namespace vemra {

class PageSession;

// Writes a node (see node_files.h) whenever it finds that a page has visibly changed. It never fails.
class SnapshotRecorder {
 public:
  explicit SnapshotRecorder(Path directory) : directory_(std::move(directory)) {}

  // Costs one small evaluation unless the page's mutation counter or address has moved.
  void before_operation(const PageSession& page);
  // Looks at the page whatever the counter says, since a new document starts counting afresh.
  void finish(const PageSession& page);

 private:
  struct Probe {
    int64_t version = 0;
    std::string url;

    bool operator==(const Probe&) const = default;
  };

  static Probe probe(const PageSession& page);
  void capture(const PageSession& page, Probe probed);
  std::optional<Json> read_ax_tree(const PageSession& page);

  const Path directory_;
  // Held for a whole capture, which therefore uses only unrecorded operations.
  FairLock lock_;
  uint64_t seq_ = 0;
  std::optional<Probe> last_probe_;
  std::optional<size_t> last_dom_hash_;
  std::optional<size_t> last_screenshot_hash_;
  bool accessibility_enabled_ = false;
};

}  // namespace vemra
