/*
 * Compares what machine_info reports with what uname, the os-release file and sysconf say on the
 * same Linux machine.
 */
#include "platform/machine_info.h"

#include <unistd.h>

#include "platform/run_process.h"
#include "support/expectations.h"

namespace vemra::test {
namespace {

std::string shell_output(const std::string& script) {
  return run_process({.program = "sh", .arguments = {"-c", script}}).output;
}

TEST(MachineInfo, AgreesWithTheSystemsOwnTools) {
  const MachineInfo& machine = machine_info();
  EXPECT_EQ(machine.os, "linux");
  EXPECT_EQ(fmt::format("{} {}\n", machine.kernel_version, machine.arch), shell_output("uname -rm"));
  // The shell reads the file as a script, which also removes the quotes around the value.
  EXPECT_EQ(machine.os_version + "\n", shell_output(". /etc/os-release; echo \"$PRETTY_NAME\""));
  EXPECT_GE(machine.cpu_count, 1U);
  // In a container, /proc may show less than the machine has.
  EXPECT_GT(machine.memory_total_mb, 100U);
  // The shift by 20 turns bytes into MiB, so 8,589,934,592 bytes give 8192.
  EXPECT_LE(machine.memory_total_mb, static_cast<uint64_t>(sysconf(_SC_PHYS_PAGES) * sysconf(_SC_PAGESIZE)) >> 20);
}

}  // namespace
}  // namespace vemra::test
