// A task whose program is killed while its run's media are still downloading in the background, and started again.
#pragma once

#include <functional>

#include "async/one_shot.h"
#include "support/front_end/front_end.h"

namespace vemra::test {

// The two moments at which such a kill finds the task.
struct KillMoment {
  // Also what the model's script for the task is keyed on.
  const char* request;
  // Whether the task has its answer by then: a run ends well before its media do.
  bool completes;
  // The task's status after the next start.
  const char* status;
};

inline constexpr KillMoment KILL_MOMENTS[] = {{"killed before its answer", false, "interrupted"},
                                              {"killed once completed", true, "completed"}};

// Asks `moment.request` and waits, within `limit`, until a download of the run has written some of its bytes, which
// `while_loading` may look at. Then kills the program, lets `answer` through and starts the program again on the task.
// Gives the run's folder.
Path kill_midway_through_a_download(FrontEnd& page, const KillMoment& moment, OneShot<>& answer, Duration limit,
                                    const std::function<void(const Path& run_dir)>& while_loading);

// No partial file is left in the run's media, and every stored file parses.
void expect_no_download_left_behind(const Path& run_dir);

}  // namespace vemra::test
