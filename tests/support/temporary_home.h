// Every test runs in a fresh HOME, with VEMRA_HOME at its ".vemra", and with none of the developer's settings, keys or
// proxies in the environment. Afterwards the folder is removed, and the environment and the clock are as they were.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "util/path.h"

namespace vemra::test {

const Path& home();

// For the rest of the test; nullopt removes the variable. Set variables before starting the threads that read them.
void set_env(const std::string& name, const std::optional<std::string>& value);

// Sets a variable as a fixture's member, before the members after it start their threads.
struct EnvSetting {
  EnvSetting(const std::string& name, const std::optional<std::string>& value) { set_env(name, value); }
};

// Writes a shell script named `name` into a folder at the front of PATH.
Path install_script(std::string_view name, std::string_view body);

// Called by the tests' main function, around each test.
void enter_temporary_home();
void leave_temporary_home();

}  // namespace vemra::test
