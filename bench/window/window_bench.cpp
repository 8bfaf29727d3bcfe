// From launch to the first text on the screen, and the memory held after that, against an empty WebKitGTK window.
#include <gtest/gtest.h>
// After GoogleTest, which has types of the same names as its macros.
#include <X11/Xutil.h>

#include "async/sleep.h"
#include "bench/support/report.h"
#include "support/paths.h"
#include "support/window/process_tree.h"
#include "support/window/virtual_display.h"
#include "util/error.h"
#include "util/files.h"
#include "util/text.h"

namespace vemra::bench {
namespace {

constexpr int ROUNDS = 7;
constexpr Duration SETTLING_TIME = 2s;

// A blank window has a few colours, and the smoothed edges of letters have many.
bool shows_text(Display* display) {
  constexpr size_t FEW_COLOURS = 16;
  XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, 1180, 860, AllPlanes, ZPixmap);
  std::set<unsigned long> colours;
  for (int y = 0; y < image->height; y += 4) {
    for (int x = 0; x < image->width; x += 2) colours.insert(XGetPixel(image, x, y));
  }
  XDestroyImage(image);
  return colours.size() > FEW_COLOURS;
}

// Proportional set size, which counts a shared page once among its sharers.
double memory_in_mib(pid_t program) {
  double kib = 0;
  for (const pid_t pid : test::process_tree(program)) {
    const std::string totals = read_file(fmt::format("/proc/{}/smaps_rollup", pid));
    if (const auto halves = split_once(totals, "\nPss:"))
      kib += parse_number<double>(split_whitespace(halves->second).at(0)).value();
  }
  return kib / 1024;
}

struct Launches {
  Path program;
  std::vector<double> paint_ms;
  std::vector<double> memory_mib;

  void add_one() {
    const test::VirtualDisplay screen;
    const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(screen.name().c_str()), XCloseDisplay);
    const Instant start = Clock::now();
    const ChildProcess process(screen.command_for(program));
    if (!poll_until(60s, 10ms, [&] { return shows_text(display.get()); })) throw Error("{} painted nothing", program);
    paint_ms.push_back(to_seconds(Clock::now() - start) * 1000);

    sleep_for(SETTLING_TIME);
    memory_mib.push_back(memory_in_mib(process.pid()));
  }
};

TEST(WindowBench, FirstPaintAndMemory) {
  Launches ours{test::build_path("bin/vemra")};
  Launches floor{test::build_path("bench/window/empty/empty_window")};
  for (int round = 0; round < ROUNDS; ++round) {
    ours.add_one();
    floor.add_one();
  }

  report_ratio({.name = "launch to first paint", .at_most = 1.4}, percentile(ours.paint_ms, 0.5),
               percentile(floor.paint_ms, 0.5));
  report_ratio({.name = "memory of all processes", .at_most = 1.3, .unit = "MiB"}, percentile(ours.memory_mib, 0.5),
               percentile(floor.memory_mib, 0.5));
}

}  // namespace
}  // namespace vemra::bench
