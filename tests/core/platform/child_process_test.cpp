/*
 * Runs real shell scripts to test how children are started, fed, read and ended. run_process
 * handles a child from start to end and returns its status and output, ChildProcess lets the test
 * talk to one step by step, and the opener leaves a lasting program running. Many scripts would
 * last ten minutes, so a test that finishes quickly shows that the wait was cut short.
 */
#include "platform/child_process.h"

#include <fcntl.h>

#include <csignal>

#include "async/cancellation.h"
#include "platform/opener.h"
#include "platform/run_process.h"
#include "support/expectations.h"
#include "support/temporary_home.h"
#include "util/files.h"
#include "util/text.h"

namespace vemra::test {
namespace {

Command shell(std::string script) {
  return {.program = "sh", .arguments = {"-c", std::move(script)}};
}

// The text may end in a newline, as echo writes it. Anything but a number throws.
pid_t pid_in(std::string_view text) {
  return parse_number<pid_t>(trim(text)).value();
}

TEST(RunProcess, PassesArgumentsDirectoryAndEnvironmentUntouched) {
  // Set in the parent so that the nullopt below has something to remove; the empty field at the
  // end of the expected output shows that it is gone. The second "sh" among the arguments is the
  // script's $0, which makes the text with $(id) its $1, printed and not executed.
  set_env("DROPPED", "inherited");
  const auto result = run_process({
      .program = "sh",
      .arguments = {"-c", R"(echo "$1|$PWD|$ADDED|$DROPPED"; echo oops >&2; exit 3)", "sh", "$(id) 'a b'"},
      .directory = home(),
      .environment = {{"ADDED", "yes"}, {"DROPPED", std::nullopt}},
  });
  EXPECT_EQ(result.output, fmt::format("$(id) 'a b'|{}|yes|\n", home()));
  EXPECT_EQ(result.errors, "oops\n");
  EXPECT_EQ(result.status.code, 3);
  // An ignored SIGPIPE would pass on to the child and the kill would do nothing, so this shows
  // that the child has the default action.
  EXPECT_EQ(run_process(shell("kill -PIPE $$")).status.signal, SIGPIPE);
}

TEST(RunProcess, SaysWhyAProgramCannotStart) {
  EXPECT_EQ(error_of([] { run_process({.program = "absent"}); }), "failed to start absent: No such file or directory");
  // The text has a NUL after "true". Cut off there it would run and succeed, so it must be
  // refused.
  EXPECT_THAT(error_of([] { run_process(shell(std::string("true\0; false", 12))); }), EndsWith("Invalid argument"));
}

TEST(RunProcess, AChildInheritsNoOtherDescriptor) {
  // Opened without O_CLOEXEC, so an ordinary exec would hand it on to the child.
  const Descriptor leaky(::open("/dev/null", O_RDONLY));
  EXPECT_FALSE(run_process(shell(fmt::format("test -e /proc/$$/fd/{}", leaky.get()))).status.succeeded());
}

TEST(RunProcess, LeavesNothingOfAChildThatResistsOrOfItsGrandchild) {
  // The first child ignores SIGTERM and reports itself. The second exits at once and reports the
  // sleep it leaves behind, which still holds the output pipe.
  for (const auto* script : {"trap '' TERM; echo $$; sleep 600", "sleep 600 & echo $!"}) {
    std::stop_source started;
    pid_t pid = 0;
    // The first output is the pid, and the run is stopped only then, so that there is a process to
    // look for.
    const auto note_pid = [&](std::string_view line) {
      pid = pid_in(line);
      started.request_stop();
    };
    EXPECT_FALSE(unless_stopped(started.get_token(), [&] { run_process(shell(script), {.on_output = note_pid}); }));
    EXPECT_TRUE(eventually([&] { return !is_process_alive(pid); })) << script;
  }
}

TEST(RunProcess, EndsOnADeadlineOrCancellationWhateverTheChildDoes) {
  // In turn: a silent child, one that never stops writing, one that exits while a grandchild keeps
  // its pipes open, and one that closes its pipes but lives on. Neither the end of the output nor
  // the end of the child may be the only thing waited for.
  for (const auto* script : {"sleep 600", "yes", "sleep 600 &", "exec >&- 2>&-; sleep 600"}) {
    expect_interruptible([&] { run_process(shell(script), {.max_kept_bytes = 10}); });
  }
  // The child never reads, and 1 MiB is more than a pipe holds by default, so here the writing of
  // the input is interrupted.
  expect_interruptible([] { run_process(shell("sleep 600"), {.input = std::string(1 << 20, 'x')}); });
}

TEST(RunProcess, DrainsBothPipesWhileFeedingTheInput) {
  size_t seen = 0;
  const auto count = [&](std::string_view piece) { seen += piece.size(); };
  // The script reads its input only after the first pipeline has written everything. Writing all
  // the input before reading any output would leave both sides waiting for each other.
  const auto result =
      run_process(shell("head -c 100000000 /dev/zero | tee /dev/stderr; cat"),
                  {.input = std::string(1'000'000, 'x'), .max_kept_bytes = 5, .on_output = count, .on_errors = count});
  EXPECT_TRUE(result.status.succeeded());
  // tee sends 100,000,000 bytes to each stream, and cat adds the 1,000,000 of the input. The
  // callbacks see all of it, while max_kept_bytes limits what the result holds.
  EXPECT_EQ(seen, 201'000'000);
  EXPECT_EQ(result.output.size(), 5);
}

TEST(RunProcess, InputThatIsRefusedIsAnErrorAndEndsTheChild) {
  EXPECT_THAT(error_of([] { run_process(shell("exec <&-; sleep 600"), {.input = std::string(1 << 20, 'x')}); }),
              EndsWith("Broken pipe"));
}

TEST(ChildProcess, ConversesInLinesAndKeepsAPartOfOneAcrossATimeout) {
  ChildProcess cat({.program = "cat"}, {.input = Stream::Pipe, .output = Stream::Pipe});
  cat.write_input("one\r\ntw");
  EXPECT_EQ(cat.output().read_line(), "one");
  // At this point "tw" has been read without a line end. It must outlast the interruption, so that
  // the "o" written next completes "two".
  expect_interruptible([&] { cat.output().read_line(); });
  cat.write_input("o\n\nlast\xFF");
  cat.close_input();
  // The last line has no newline and is still returned at the end of the input, with its invalid
  // byte replaced.
  for (const auto* line : {"two", "", "last�"}) EXPECT_EQ(cat.output().read_line(), line);
  EXPECT_EQ(cat.output().read_line(), std::nullopt);
}

TEST(Opener, ReportsAFailureButLeavesALastingOpenerAlone) {
  // A slow clock gives the script time to fail while the opener is still being watched; the fast
  // one further down shortens the wait for a program that stays.
  Clock::set_speed(0.05);
  install_script("xdg-open", "exit 4");
  EXPECT_EQ(error_of([] { open_with_default_application("https://example.test/"); }), "exit status: 4");

  Clock::set_speed(20);
  // The pid is written under another name and then moved, so the file is complete once it exists.
  // exec keeps the pid, which is therefore that of the sleep.
  install_script("xdg-open", R"(echo $$ >"$1.new"; mv "$1.new" "$1"; exec sleep 600)");
  const Path pid_file = home() / "pid";
  open_with_default_application(pid_file.native());
  ASSERT_TRUE(eventually([&] { return fs::exists(pid_file); }));
  const pid_t pid = pid_in(read_file(pid_file));
  EXPECT_TRUE(is_process_alive(pid));
  ::kill(pid, SIGKILL);
}

}  // namespace
}  // namespace vemra::test
