/*
 * Starts the built program as a process of its own and checks what it does as a whole: its
 * version, the files it serves to its page, its single-instance lock, how it ends and how it
 * relaunches. The tests prepare the environment and the files under a temporary home first, since
 * the program takes them up when it starts, and then act through `TestWindow`.
 */
#include "platform/run_process.h"
#include "support/chromium.h"
#include "support/expectations.h"
#include "support/temporary_home.h"
#include "support/tls_server.h"
#include "support/window/process_tree.h"
#include "support/window/test_window.h"
#include "util/files.h"
#include "util/version.h"

namespace vemra::test {
namespace {

constexpr std::string_view PICTURE = R"(<svg xmlns="http://www.w3.org/2000/svg" width="7" height="5"/>)";

TEST(Program, TellsItsVersionAndOffersNoUpdateWithoutAFeed) {
  const TlsServer internet;
  TestWindow window;

  EXPECT_EQ(window.evaluate("__VEMRA__.version()"), app_version());
  EXPECT_EQ(window.evaluate("__VEMRA__.checkForUpdate()"), nullptr);
  // The server notes hosts that it was asked for and does not serve, so an empty list shows that
  // neither call above reached out.
  EXPECT_THAT(internet.refused_hosts(), IsEmpty());
}

TEST(Program, ServesTheRunFoldersButNotTheCredentialsBesideThem) {
  set_env("VEMRA_RUNS_DIR", home() / "research");
  TestWindow window;
  // `runs-elsewhere` begins with the same letters as the served folder `runs`, so comparing paths
  // as plain text would let it through.
  const struct {
    std::string_view path;
    bool served;
  } cases[] = {{"research/a/b/c/d/e/picture.svg", true},
               {".vemra/runs/picture.svg", true},
               {".vemra/runs-elsewhere/picture.svg", false},
               {".vemra/auth.json", false}};
  for (const auto& [path, served] : cases) {
    // The file exists in the refused cases too, so a refusal is not just a missing file.
    write_file(home() / path, PICTURE);
    EXPECT_EQ(window.run("return (await fetch(__VEMRA__.fileUrl(args))).ok;", home() / path), served) << path;
  }
}

TEST(Program, ASecondInstanceStepsBackButOneAfterACrashStarts) {
  TestWindow window;
  // The second instance gets the first one's display; without it, it would stop at the missing
  // display before it came to the lock.
  const ProcessResult second =
      run_process({.program = build_path("bin/vemra"), .environment = {{"DISPLAY", window.display()}}});
  EXPECT_EQ(second.status.code, 1);
  EXPECT_EQ(second.errors, "vemra: Vemra is already running\n");

  // A killed program cannot clean up after itself, so the restart works only if the lock does not
  // outlast its process.
  window.kill();
  window.restart();
  EXPECT_EQ(window.invoke("auth_session")["logged_in"], false);
}

TEST(Program, LeavesNoProcessBehindWhenAskedToEnd) {
  set_env("VEMRA_CHROME_EXECUTABLE", write_chromium_wrapper());
  write_file(home() / ".vemra/config.json", R"({"chrome": {"profile": "managed"}})");
  TestWindow window;
  window.invoke("cdp_connect");
  window.wait_until("__VEMRA__.invoke('cdp_status').then(({ state }) => state === 'connected')");
  // Listed while the browser is connected and before the quit, because the tree can no longer be
  // walked from a process that has ended.
  const std::vector<pid_t> processes = process_tree(window.pid());

  EXPECT_TRUE(window.quit().succeeded());
  EXPECT_TRUE(eventually([&] { return std::ranges::none_of(processes, is_process_alive); }));
}

TEST(Program, RelaunchStartsWhatNowStandsAtItsPathWithTheSameArgumentsAndTheLockFree) {
  const Path program = home() / "bin/vemra";
  // A copy in the home folder, so that the test can put something else at the path of a running
  // program.
  write_file(program, read_file(build_path("bin/vemra")), {.access = FileAccess::Executable});
  TestWindow window(program);
  // `flock -n` gives up at once if the lock is still held. The shell has then already created
  // `relaunched`, but empty, so the comparison below fails. The script ignores TERM, so that
  // signal does not cut it short.
  install_script("vemra", R"(trap "" TERM; flock -n "$VEMRA_HOME/app/instance.lock" echo "$@" >"$HOME/relaunched")");

  // The program may be gone before the driver has its answer.
  error_of([&] { window.run("__VEMRA__.invoke('app_relaunch');"); });

  EXPECT_TRUE(eventually([] { return read_file_if_exists(home() / "relaunched") == "--automation\n"; }));
}

}  // namespace
}  // namespace vemra::test
