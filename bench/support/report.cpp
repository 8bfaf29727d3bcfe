/*
 * Takes samples and prints one line for each target, saying whether it was met. compare and
 * measure reduce their rounds to medians and hand them to report_ratio and report_figure, which
 * callers with figures of their own use directly.
 */
#include "bench/support/report.h"

#include <fmt/format.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>

#include "util/files.h"
#include "util/text.h"

namespace vemra::bench {
namespace {

// Three decimals below ten and one from there on: 0.5 prints as 0.500, 12.34 as 12.3.
std::string amount(double value, std::string_view unit) {
  return fmt::format("{:.{}f} {}", value, value < 10 ? 3 : 1, unit);
}

void print_line(const Target& target, double ours, std::string_view comparison, bool met) {
  fmt::print("{:<62} {:>12}  {:<54} {}\n", target.name, amount(ours, target.unit), comparison, met ? "met" : "MISSED");
  std::fflush(stdout);
}

}  // namespace

Sample timed(std::function<void()> work, int repeats) {
  return [work = std::move(work), repeats] {
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < repeats; ++round) work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / repeats;
  };
}

void compare(const Target& target, const Sample& ours, const Sample& floor) {
  std::vector<double> our_figures;
  std::vector<double> floor_figures;
  for (int round = 0; round < target.rounds; ++round) {
    // Whichever goes second finds the caches warm, so they take turns.
    if (round % 2 == 0) our_figures.push_back(ours());
    // The floor runs once in every round, between the two places for ours. With nine rounds, ours
    // goes first in five and second in four.
    floor_figures.push_back(floor());
    if (round % 2 != 0) our_figures.push_back(ours());
  }
  report_ratio(target, percentile(our_figures, 0.5), percentile(floor_figures, 0.5));
}

void measure(const Target& target, const Sample& ours) {
  std::vector<double> figures(target.rounds);
  std::ranges::generate(figures, ours);
  report_figure(target, percentile(figures, 0.5));
}

void report_ratio(const Target& target, double ours, double floor) {
  const double ratio = ours / floor;
  const auto comparison =
      fmt::format("floor {:>12}  ratio {:>7.3f}  target {:g}", amount(floor, target.unit), ratio, target.at_most);
  print_line(target, ours, comparison, ratio <= target.at_most);
}

void report_figure(const Target& target, double figure) {
  print_line(target, figure, fmt::format("target {:g} {}", target.at_most, target.unit), figure <= target.at_most);
}

// Sorts its own copy. Nine values at 0.5 give index 4, the middle one; ten give index 5, the upper
// of the middle two. The cap lets a fraction of 1 return the largest, and an empty list throws.
double percentile(std::vector<double> values, double fraction) {
  std::ranges::sort(values);
  return values.at(std::min(static_cast<size_t>(fraction * values.size()), values.size() - 1));
}

// Free heap is returned to the system first, since memory kept from earlier work would otherwise
// raise the starting level. The peak covers the whole process, including what it held before the
// work and what other threads use.
double peak_memory_during(const std::function<void()>& work) {
  ::malloc_trim(0);
  // This resets the kernel's record of the peak.
  append_to_file("/proc/self/clear_refs", "5");
  work();
  const std::string status = read_file("/proc/self/status");
  const std::string_view kibibytes = split_whitespace(split_once(status, "VmHWM:").value().second).front();
  // The kernel gives the figure in KiB: 204800 becomes 200 MiB.
  return parse_number<double>(kibibytes).value() / 1024;
}

}  // namespace vemra::bench
