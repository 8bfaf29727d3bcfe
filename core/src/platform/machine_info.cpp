/*
 * Collects facts about the machine from system calls and from text files under /proc and /etc.
 * Each source that fails leaves its own fact empty, so one failure does not cost the others.
 */
#include "platform/machine_info.h"

#include <sched.h>
#include <sys/utsname.h>

#include "util/error.h"
#include "util/files.h"
#include "util/text.h"

namespace vemra {
namespace {

// The value on the first line of the file that reads "NAME SEPARATOR VALUE", or "".
std::string read_field(const Path& path, std::string_view name, std::string_view separator) {
  try {
    const std::string text = repair_utf8(read_file(path));
    for (const std::string_view line : split_lines(text)) {
      const auto field = split_once(line, separator);
      // Both sides are trimmed because cpuinfo pads its names with tabs, and os-release puts its
      // values in quotes.
      if (field && trim(field->first) == name) return std::string(trim(field->second, " \t\"'"));
    }
    return {};
  } catch (const SystemError&) {
    return {};
  }
}

std::optional<uint64_t> count_usable_processors() {
  cpu_set_t usable;
  // The affinity mask counts what this process may run on, which can be fewer processors than the
  // machine has.
  if (sched_getaffinity(0, sizeof usable, &usable) != 0) return std::nullopt;
  return CPU_COUNT(&usable);
}

std::optional<uint64_t> read_memory_total_mb() {
  const std::string total = read_field("/proc/meminfo", "MemTotal", ":");
  // "16384000 kB" becomes 16384000, and then 16000 after the division by 1024.
  const auto kibibytes = parse_number<uint64_t>(strip_suffix(total, " kB").value_or(""));
  if (!kibibytes) return std::nullopt;
  return *kibibytes / 1024;
}

MachineInfo gather() {
  utsname system{};
  uname(&system);
  return {
      .os = to_ascii_lower(system.sysname),
      .arch = system.machine,
      .os_version = read_field("/etc/os-release", "PRETTY_NAME", "="),
      .kernel_version = system.release,
      .cpu_model = read_field("/proc/cpuinfo", "model name", ":"),
      .cpu_count = count_usable_processors(),
      .memory_total_mb = read_memory_total_mb(),
  };
}

}  // namespace

const MachineInfo& machine_info() {
  // Initialised once even when threads race here, and not refreshed afterwards.
  static const MachineInfo info = gather();
  return info;
}

}  // namespace vemra
