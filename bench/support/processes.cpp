#include "bench/support/processes.h"

#include <fmt/format.h>
#include <unistd.h>

#include "util/files.h"
#include "util/text.h"

namespace vemra::bench {

double cpu_seconds_of(const std::vector<pid_t>& processes) {
  double ticks = 0;
  for (const pid_t pid : processes) {
    const std::optional<std::string> stat = read_file_if_exists(fmt::format("/proc/{}/stat", pid));
    if (!stat) continue;
    // The name in parentheses may hold spaces; the fields after it do not.
    const std::vector<std::string_view> fields = split_whitespace(stat->substr(stat->rfind(')') + 2));
    ticks += parse_number<double>(fields.at(11)).value() + parse_number<double>(fields.at(12)).value();
  }
  return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

}  // namespace vemra::bench
