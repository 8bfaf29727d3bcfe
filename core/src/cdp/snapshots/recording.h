#pragma once

#include <memory>

#include "util/path.h"

namespace vemra {

class PageSession;
class SnapshotRecorder;

// Keeps a recorder attached to a page while it lives.
class SnapshotRecording {
 public:
  SnapshotRecording(PageSession& page, const Path& step_directory);
  SnapshotRecording(const SnapshotRecording&) = delete;
  // Records the final state, unless the work was cancelled.
  ~SnapshotRecording();

 private:
  PageSession& page_;
  std::shared_ptr<SnapshotRecorder> recorder_;
};

// Runs `work`. If `enabled`, the states that the page passes through meanwhile are written to the folder "snapshots"
// in `step_directory`, for people who debug a tool. Recording never changes the outcome.
template <typename Work>
decltype(auto) with_snapshot_recording(PageSession& page, const Path& step_directory, bool enabled, Work&& work) {
  if (!enabled) return work();
  const SnapshotRecording recording(page, step_directory);
  return work();
}

}  // namespace vemra
