/*
 * Tests a lock on a file between threads of one process and between processes. A lock lasts as
 * long as its FileLock object, or until its process dies; try_lock gives up at once where the
 * constructor waits.
 */
#include "platform/file_lock.h"

#include "async/sleep.h"
#include "async/task.h"
#include "platform/child_process.h"
#include "support/expectations.h"
#include "support/forked_process.h"
#include "support/temporary_home.h"
#include "util/files.h"

namespace vemra::test {
namespace {

TEST(FileLock, KeepsOutOtherThreadsAndIsNotInherited) {
  const Path path = home() / "locks/store.lock";
  std::optional<FileLock> held(std::in_place, path);
  // Started while the lock is held and alive to the end. Had it inherited the lock's descriptor,
  // the reset below would not free the lock and the waiter would hang.
  const ChildProcess child({.program = "sleep", .arguments = {"600"}});
  EXPECT_FALSE(FileLock::try_lock(path));
  expect_interruptible([&] { const FileLock second(path); });

  Task waiter([&] { const FileLock second(path); });
  held.reset();
  waiter.get();
}

TEST(FileLock, EndsWithAKilledProcess) {
  const Path path = home() / "store.lock";
  ForkedProcess holder([&] {
    const FileLock held(path);
    // Written only after the lock is taken, so the parent does not test too early.
    write_file(home() / "locked", "");
    sleep_for(NO_LIMIT);
  });
  ASSERT_TRUE(eventually([] { return fs::exists(home() / "locked"); }));
  EXPECT_FALSE(FileLock::try_lock(path));
  holder.kill();
  // The killed holder ran no destructor, so it is the system that has released the lock.
  EXPECT_TRUE(FileLock::try_lock(path));
}

}  // namespace
}  // namespace vemra::test
