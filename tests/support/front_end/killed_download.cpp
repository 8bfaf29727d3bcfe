/*
 * Brings a run to the point where some media are partly written, kills the program there and
 * follows the task through the next start, so that a caller can check what the kill left on disk.
 */
#include "support/front_end/killed_download.h"

#include "config/paths.h"
#include "support/expectations.h"
#include "support/stored_files.h"
#include "util/error.h"

namespace vemra::test {

Path kill_midway_through_a_download(FrontEnd& page, const KillMoment& moment, OneShot<>& answer, Duration limit,
                                    const std::function<void(const Path& run_dir)>& while_loading) {
  page.ask(moment.request);
  // A run that is to be killed before its answer has no final status to wait for yet.
  if (moment.completes) page.await_status(moment.status, limit);
  const Path run_dir = page.run_dir();
  if (!eventually([&] { return is_midway_through_a_download(run_dir); }, limit))
    throw Error("no download of {} was under way", run_dir);
  while_loading(run_dir);

  page.kill();
  // Released only after the kill, so that the program cannot receive the held answer while it
  // still runs.
  answer.set();
  page.restart();
  page.open_newest_task();
  page.await_status(moment.status);
  return run_dir;
}

void expect_no_download_left_behind(const Path& run_dir) {
  EXPECT_THAT(partial_media_files(run_dir), IsEmpty());
  expect_stored_files_parse(vemra_home_dir());
}

}  // namespace vemra::test
