#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vemra {

// A fact that cannot be found is empty.
struct MachineInfo {
  // "linux"
  std::string os;
  // "x86_64"
  std::string arch;
  // The distribution and its release: "Debian GNU/Linux 12 (bookworm)".
  std::string os_version;
  std::string kernel_version;
  std::string cpu_model;
  // The logical processors that this process may use.
  std::optional<uint64_t> cpu_count;
  std::optional<uint64_t> memory_total_mb;
};

// Gathered on first use. It never fails.
const MachineInfo& machine_info();

}  // namespace vemra
