#include "cdp/snapshots/recording.h"

#include "async/cancellation.h"
#include "cdp/page/page_session.h"
#include "cdp/snapshots/recorder.h"

namespace vemra {

SnapshotRecording::SnapshotRecording(PageSession& page, const Path& step_directory)
    : page_(page), recorder_(std::make_shared<SnapshotRecorder>(step_directory / "snapshots")) {
  page_.set_recorder(recorder_);
}

SnapshotRecording::~SnapshotRecording() {
  try {
    recorder_->finish(page_);
  } catch (const Cancelled&) {
    // The work's outcome stands. Its caller meets the cancellation at its next wait.
  }
  page_.clear_recorder();
}

}  // namespace vemra
