// A benchmark is a GoogleTest test, so that it can use the tests' fixtures. It prints figures and asserts no speed.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

namespace vemra::bench {

// One measurement, in the unit of the line that reports it.
using Sample = std::function<double()>;

// Measures how many real milliseconds `work` takes, as the mean of `repeats` calls.
Sample timed(std::function<void()> work, int repeats = 1);

struct Target {
  std::string_view name;
  // The highest ratio to the floor, or for a figure without a floor, the highest figure.
  double at_most = 0;
  std::string_view unit = "ms";
  int rounds = 9;
};

// Takes both samples in interleaved rounds, and prints their medians, the ratio and whether it meets the target.
void compare(const Target& target, const Sample& ours, const Sample& floor);
// Prints the median of a figure that has no floor.
void measure(const Target& target, const Sample& ours);

// The same lines, for figures that the caller measured.
void report_ratio(const Target& target, double ours, double floor);
void report_figure(const Target& target, double figure);

// `fraction` is 0.5 for the median.
double percentile(std::vector<double> values, double fraction);
// This process's peak resident memory in MiB while `work` runs.
double peak_memory_during(const std::function<void()>& work);

}  // namespace vemra::bench
