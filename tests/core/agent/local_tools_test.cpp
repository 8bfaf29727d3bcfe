/*
 * Runs the shell and file-reading tools directly, without a model, and compares what each call
 * gives back with a matcher; the last test checks the system prompt. Tables of cases go through
 * expect_outcomes to outcome_of, which folds success, reported failure and exception into one
 * string so that a single matcher can tell them apart. Files must be written to home() before the
 * table that names them, because relative paths resolve there.
 */
#include "agent/local/local_tools.h"

#include <sys/stat.h>

#include "agent/prompt/system_prompt.h"
#include "support/expectations.h"
#include "support/temporary_home.h"
#include "util/files.h"
#include "util/text.h"

namespace vemra::test {
namespace {

using testing::AllOf;
using testing::ContainsRegex;

struct Case {
  Json input;
  testing::Matcher<std::string> expected;
};

// The result's text, marked "failed: " or "thrown: " as the case may be.
std::string outcome_of(const Tool& tool, const Json& input) {
  try {
    const ToolResult result = tool.call(input, ToolContext("run", home()));
    return (result.is_error ? "failed: " : "") + result.flat_text();
  } catch (const std::exception& failure) {
    return fmt::format("thrown: {}", failure.what());
  }
}

void expect_outcomes(const Tool& tool, const std::vector<Case>& cases) {
  for (const auto& [input, expected] : cases) EXPECT_THAT(outcome_of(tool, input), expected) << input;
}

// Line n holds the number n, so the first and last lines of a window show which lines were read.
std::string numbered_lines(int count) {
  std::string text;
  for (int line = 1; line <= count; ++line) text += fmt::format("{}\n", line);
  return text;
}

Json command(std::string text) {
  return {{"command", std::move(text)}};
}

TEST(Shell, ReportsOutputErrorsAndTheExitCode) {
  // The limit counts characters, not bytes: 100000 bytes of emoji are 25000 characters of four
  // bytes, cut to 16000. The exit code is put after the truncation mark, so a flood of output
  // can't hide it. A bare cat returns because it finds its input empty, and a shell killed by a
  // signal reports -1. A huge timeout must not overflow into a short one.
  expect_outcomes(
      shell_tool(),
      {
          {command("pwd"), home().native() + "\n"},
          {command("cat; echo ' '"), "(no output)"},
          {command("exit 3"), "failed: [exit 3]"},
          {command("echo a; echo b >&2; kill -9 $$"), "failed: a\n\n[stderr]\nb\n\n[exit -1]"},
          {command("seq 100000; seq 100000 >&2; exit 3"), EndsWith("\n…[output truncated at 16000 chars]\n[exit 3]")},
          {command("yes 😀 | tr -d '\\n' | head -c 100000"),
           encode_utf8(std::u32string(16'000, U'😀')) + "\n…[output truncated at 16000 chars]"},
          {command("yes '' | head -n 100000; echo late"), EndsWith("[output truncated at 16000 chars]")},
          {command("  "), "thrown: shell requires a non-empty `command`"},
          {{{"command", "echo hi"}, {"timeout_ms", UINT64_MAX}}, "hi\n"},
          {{{"command", "echo hi"}, {"timeout_ms", "1"}}, "hi\n"},
          {{{"command", "sleep 600"}, {"timeout_ms", 100}}, "thrown: command timed out after 100ms"},
          {{{"command", "yes"}, {"timeout_ms", 1500}}, "thrown: command timed out after 1.5s"},
      });
}

TEST(Shell, PassesOnTheUsersVariablesButNoneOfOurSecrets) {
  const std::vector<std::string> secrets = {"ANTHROPIC_API_KEY",  "OPENAI_API_KEY",       "DASHSCOPE_INTL_API_KEY",
                                            "OPENROUTER_API_KEY", "VEMRA_GITHUB_TOKEN",   "GH_TOKEN",
                                            "GITHUB_TOKEN",       "VEMRA_CLOUD_AUTH_FILE"};
  for (const std::string& name : secrets) set_env(name, "planted-" + name);
  set_env("EDITOR", "kept-editor");

  const std::string listed = outcome_of(shell_tool(), command("env"));
  // Shows that the listing isn't empty; otherwise the check for the shared "planted-" prefix would
  // pass on no output at all.
  EXPECT_THAT(listed, HasSubstr("EDITOR=kept-editor"));
  EXPECT_THAT(listed, HasSubstr("HOME=" + home().native()));
  EXPECT_THAT(listed, Not(HasSubstr("planted-")));
}

TEST(ReadFile, GivesTextWholeOrByWindow) {
  // Four lines, the third empty and the last unterminated. Read whole, the file keeps its CRLF; a
  // window rejoins its lines with LF, so offset 2 and limit 2 take "b" and the empty line and give
  // "b" and one line feed.
  write_file(home() / "short", "a\r\nb\r\n\r\nc");
  write_file(home() / "2000", numbered_lines(2000));
  write_file(home() / "2001", numbered_lines(2001));
  // 9×2 + 90×3 + 900×4 + 9000×5 + 90000×6 + 400001×7 = 3388895 bytes, the size named in the
  // refusal. A window at offset 5 still works and ends 2000 lines on, at 2004.
  write_file(home() / "large", numbered_lines(500'000));
  expect_outcomes(
      read_file_tool(),
      {
          {{{"path", " short "}}, "a\r\nb\r\n\r\nc"},
          {{{"path", "~/x/../short"}, {"offset", 0}}, "a\nb\n\nc"},
          {{{"path", "short"}, {"offset", 2}, {"limit", 2}}, "b\n"},
          {{{"path", "short"}, {"offset", 9}}, ""},
          {{{"path", "short"}, {"limit", 0}}, ""},
          {{{"path", "2000"}, {"offset", -1}}, numbered_lines(2000)},
          {{{"path", "2001"}}, EndsWith("\n2000\n\n[truncated at 2000 of 2001 lines; use offset/limit for more]")},
          {{{"path", "large"}, {"offset", 5}}, AllOf(StartsWith("5\n"), EndsWith("\n2004"))},
          {{{"path", "large"}, {"offset", 499'999}}, "499999\n500000"},
          {{{"path", "large"}}, EndsWith("/large is 3388895 bytes — too large to read; use offset/limit")},
          {{{"path", "large"}, {"limit", 500'000}}, HasSubstr("too large to read")},
      });
}

TEST(ReadFile, ShowsImagesAndRefusesWhatIsNotText) {
  write_file(home() / "small.JPG", "abc");
  write_file(home() / "large.png", std::string(5 << 20, 'x'));
  write_file(home() / "binary", "\xff");
  // Opening a pipe that has no writer would block, so the kind of file has to be checked first.
  ASSERT_EQ(::mkfifo((home() / "pipe").c_str(), 0600), 0);
  expect_outcomes(
      read_file_tool(),
      {
          {{{"path", "large.png"}}, AllOf(StartsWith("Image "), HasSubstr("5242880 bytes — too large to inline"))},
          {{{"path", "binary"}}, StartsWith("thrown: cannot read ")},
          {{{"path", "pipe"}}, EndsWith("pipe: not a regular file")},
          {{{"path", "/dev/zero"}}, "thrown: cannot read /dev/zero: not a regular file"},
          {{{"path", ""}}, fmt::format("thrown: {} is a directory; use shell to list it", home())},
          {{{"path", "/missing"}}, "thrown: cannot stat /missing: No such file or directory"},
          {{{"path", 1}}, "thrown: read_file requires a `path`"},
      });

  // The media type comes from the extension, whatever its case, since "abc" is no JPEG; the image
  // is the second block.
  const auto image = std::get<ToolImage>(read_file_tool().call({{"path", "small.JPG"}}, {"run", home()}).blocks.at(1));
  EXPECT_EQ(image.data, "YWJj");
  EXPECT_EQ(image.media_type, "image/jpeg");
}

TEST(LocalTools, StayWithinTheirRoots) {
  write_file(home() / "mine", "mine");
  // The root's name with "x/file" glued on shares its prefix yet is a sibling, so comparing plain
  // strings would let it in.
  expect_outcomes(read_file_tool({home()}), {
                                                {{{"path", "mine"}}, "mine"},
                                                {{{"path", home().native() + "x/file"}}, HasSubstr("is outside")},
                                                {{{"path", "../file"}}, HasSubstr("is outside")},
                                            });
  // The lone slash in "expr 4 / 2" is a division and must not count as a path outside the root.
  expect_outcomes(shell_tool({home()}),
                  {
                      {command("cat ~/mine ./mine; expr 4 / 2"), "minemine2\n"},
                      {command("cat /etc/passwd;"), HasSubstr("command references `/etc/passwd`, which is outside")},
                      {command("cat '../x'"), HasSubstr("command references `../x`")},
                  });
  // The command names no path: the refusal comes from the run directory lying outside the root.
  EXPECT_THAT(outcome_of(shell_tool({"/elsewhere"}), command("true")), HasSubstr("refusing to run shell there"));
}

TEST(SystemPrompt, HasASectionOnlyForAToolOnOffer) {
  EXPECT_THAT(build_system_prompt({}, " \n"),
              ContainsRegex("and answer\\.\n\n\nToday's date is [-0-9]{10} \\([A-Z][a-z]+day\\)\\.$"));
  // A tool named shell_v2 must not bring in the section for shell, and the braces show that the
  // instructions are not used as a format string.
  EXPECT_THAT(build_system_prompt({"shell_v2"}, " Cite {}. "),
              EndsWith("day).\n\nAvailable tool names: `shell_v2`. Tool schemas are provided separately.\n\nAdditional "
                       "instructions:\n\nCite {}."));
  EXPECT_THAT(
      build_system_prompt({"browser_script", "read_skill", "shell"}, ""),
      ContainsRegex(
          "os=Linux.*shell_path=/bin/sh\\. Use POSIX.*\n- `self-healing` — Diagnose.*\n\nLocal browser self-repair"));
}

}  // namespace
}  // namespace vemra::test
