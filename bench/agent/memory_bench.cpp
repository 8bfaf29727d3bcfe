/*
 * Checks that the local tools' memory does not grow with the output or the file they handle.
 * `report_growth` subtracts the peak of doing nothing from the peak of the work.
 */
#include "agent/local/local_tools.h"
#include "bench/support/report.h"
#include "support/expectations.h"
#include "support/temporary_home.h"

namespace vemra::bench {
namespace {

using namespace test;

void report_growth(std::string_view name, const std::function<void()>& work) {
  const double idle = peak_memory_during([] {});
  report_figure({.name = name, .at_most = 8, .unit = "MiB"}, peak_memory_during(work) - idle);
}

TEST(LocalTools, HoldLittleOfEndlessOutput) {
  report_growth("memory for two seconds of endless shell output", [] {
    EXPECT_EQ(error_of([] {
                shell_tool().call({{"command", "yes"}, {"timeout_ms", 2000}}, {"run", home()});
              }),
              "command timed out after 2s");
  });
}

TEST(LocalTools, HoldLittleOfAHugeLog) {
  const ToolContext context("run", home());
  // Written before the measurement, which covers the reading alone. The numbers with their line
  // ends take about 106 million bytes.
  shell_tool().call({{"command", "seq 13000000 > log"}}, context);
  report_growth("memory for the last lines of a 100 MB log", [&] {
    // Lines count from 1, so this offset leaves exactly two.
    EXPECT_EQ(read_file_tool().call({{"path", "log"}, {"offset", 12'999'999}}, context).flat_text(),
              "12999999\n13000000");
  });
}

}  // namespace
}  // namespace vemra::bench
