/*
 * Gives a test its own home folder and a pruned environment, and later puts the old environment
 * back. The folder and the saved copy are file-level variables without a lock, so entering and
 * leaving must alternate, one test at a time.
 */
#include "support/temporary_home.h"

#include <unistd.h>

#include <map>

#include "async/clock.h"
#include "util/files.h"
#include "util/text.h"

namespace vemra::test {
namespace {

using Environment = std::map<std::string, std::string>;

std::optional<TemporaryDirectory> directory;
Environment outer_environment;

Environment read_environment() {
  Environment variables;
  for (char** entry = environ; *entry; ++entry) {
    if (const auto halves = split_once(*entry, "=")) variables.emplace(halves->first, halves->second);
  }
  return variables;
}

// Clears first, since setting alone would keep variables that the new map lacks.
void replace_environment(const Environment& variables) {
  ::clearenv();
  for (const auto& [name, value] : variables) set_env(name, value);
}

// A variable that matches nothing here is dropped for the test. PATH has to stay, because the
// test's own PATH is built in front of it.
bool is_inherited(std::string_view name) {
  return is_one_of(name, {"PATH", "USER", "LD_LIBRARY_PATH", "VEMRA_LOG"}) || name.starts_with("NSS_WRAPPER_") ||
         name.ends_with("SAN_OPTIONS");
}

}  // namespace

const Path& home() {
  // Throws std::bad_optional_access outside a test, when there is no folder.
  return directory.value().path();
}

void set_env(const std::string& name, const std::optional<std::string>& value) {
  value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
}

Path install_script(std::string_view name, std::string_view body) {
  Path script = home() / "bin" / name;
  write_file(script, fmt::format("#!/bin/sh\n{}\n", body), {.access = FileAccess::Executable});
  return script;
}

void enter_temporary_home() {
  // Comes first, as home() reads this folder.
  directory.emplace("vemra-test-");
  make_directories(home() / "tmp");
  outer_environment = read_environment();

  Environment variables = outer_environment;
  std::erase_if(variables, [](const auto& variable) { return !is_inherited(variable.first); });
  variables["HOME"] = home();
  variables["VEMRA_HOME"] = home() / ".vemra";
  variables["TMPDIR"] = home() / "tmp";
  variables["PATH"] = fmt::format("{}:{}", home() / "bin", variables["PATH"]);
  variables["LANG"] = "C.UTF-8";
  replace_environment(variables);
}

void leave_temporary_home() {
  Clock::set_speed(1);
  replace_environment(outer_environment);
  // Removed last, once the environment no longer points into it.
  directory.reset();
}

}  // namespace vemra::test
