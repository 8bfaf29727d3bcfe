// What the window spends while a task waits on a model that does not answer, with its timeline open and three videos
// loading on its cards: the marks of work in progress are drawn for as long as the run lasts. Each figure stands
// beside the same window idle, in the same run.
#include <gtest/gtest.h>
// After GoogleTest, which has types of the same names as its macros.
#include <X11/extensions/Xdamage.h>
#include <unistd.h>

#include "async/sleep.h"
#include "bench/support/processes.h"
#include "bench/support/report.h"
#include "support/chromium.h"
#include "support/front_end/front_end.h"
#include "support/scripted_model.h"
#include "support/temporary_home.h"
#include "support/tiktok/tiktok_site.h"
#include "support/window/process_tree.h"
#include "util/files.h"
#include "util/text.h"

namespace vemra::bench {
namespace {

constexpr Duration SAMPLE_TIME = 10s;
constexpr int ROUND_TRIPS = 200;
constexpr int VIDEOS = 3;

// The display is this process's own child.
pid_t display_server() {
  for (const pid_t pid : test::process_tree(::getpid())) {
    if (trim(read_file_if_exists(fmt::format("/proc/{}/comm", pid)).value_or("")) == "Xvfb") return pid;
  }
  throw Error("the window's display is not running");
}

// What the screen's contents changed by: the area that the display was told to repaint, in pixels.
class RepaintedArea {
 public:
  explicit RepaintedArea(const std::string& display) : display_(XOpenDisplay(display.c_str()), XCloseDisplay) {
    int error_base = 0;
    if (!display_ || !XDamageQueryExtension(display_.get(), &event_base_, &error_base))
      throw Error("{} reports no damage", display);
    damage_ = XDamageCreate(display_.get(), DefaultRootWindow(display_.get()), XDamageReportRawRectangles);
    XSync(display_.get(), False);
    take();
  }
  ~RepaintedArea() { XDamageDestroy(display_.get(), damage_); }

  // Since the last call.
  double take() {
    double pixels = 0;
    while (XPending(display_.get())) {
      XEvent event;
      XNextEvent(display_.get(), &event);
      if (event.type != event_base_ + XDamageNotify) continue;
      const XRectangle& area = reinterpret_cast<const XDamageNotifyEvent&>(event).area;
      pixels += static_cast<double>(area.width) * area.height;
    }
    return pixels;
  }

 private:
  std::unique_ptr<Display, int (*)(Display*)> display_;
  int event_base_ = 0;
  ::Damage damage_ = 0;
};

struct Spending {
  double share_of_a_core = 0;
  double pixels_a_second = 0;
};

// The program, its helper processes and the display.
Spending spending_over(test::FrontEnd& page) {
  std::vector<pid_t> processes = test::process_tree(page.pid());
  processes.push_back(display_server());
  RepaintedArea repainted(page.display());
  const double before = cpu_seconds_of(processes);
  sleep_for(SAMPLE_TIME);
  const double pixels = repainted.take();
  return {.share_of_a_core = (cpu_seconds_of(processes) - before) / to_seconds(SAMPLE_TIME) * 100,
          .pixels_a_second = pixels / to_seconds(SAMPLE_TIME)};
}

// Timed in the page, from each call to its answer, one after the other: the page's clock counts whole milliseconds.
double round_trip_ms(test::FrontEnd& page) {
  return page
      .run(R"(const start = performance.now();
      for (let round = 0; round < args; ++round) await window.__VEMRA__.invoke("agent_task_list", {});
      return (performance.now() - start) / args;)",
           ROUND_TRIPS)
      .get<double>();
}

// Found by the program when it starts.
struct UsersBrowser {
  explicit UsersBrowser(test::TlsServer& server) : chromium({.server = &server}) {
    test::set_env("VEMRA_CDP_WS", chromium.websocket_url());
  }

  test::Chromium chromium;
};

struct RunningWindow : testing::Test {
  // Reads the videos, which go on loading in the background, and waits on the model.
  void start_a_task_that_waits() {
    std::vector<test::Reply> steps;
    const std::vector<std::string> videos = test::TikTokSite::video_ids();
    for (const std::string& video : std::span(videos).subspan(1, VIDEOS)) {
      const std::string post =
          fmt::format("https://www.tiktok.com/@{}/video/{}", test::TikTokSite::handle_of(video), video);
      steps.push_back(test::call_tool("navigate_site", {{"url", post}}));
      steps.push_back(test::call_site_skill("tiktok", "videoDetail"));
    }
    steps.push_back(test::hang());
    model.script(std::move(steps));
    page.ask("What do cats do on TikTok?");
    model.await_call(2 * VIDEOS);
    page.click(".social-materials__summary");
    page.wait_until(fmt::format("document.querySelectorAll('.note-card .note-media__loading').length === {}", VIDEOS));
  }

  test::TlsServer server;
  test::TikTokSite site{server};
  test::ScriptedModel model{server};
  UsersBrowser browser{server};
  test::FrontEnd page;
};

TEST_F(RunningWindow, SpendsLittleMoreThanIdle) {
  site.set({.video_host = test::VideoHost::Held});
  page.use_only("tiktok");
  page.wait_for(".shell");
  sleep_for(2s);
  const Spending idle = spending_over(page);
  const double idle_round_trip = round_trip_ms(page);

  start_a_task_that_waits();
  const Spending running = spending_over(page);
  const double running_round_trip = round_trip_ms(page);
  const Path pictures = test::build_path("bench/window/pictures");
  fs::create_directories(pictures);
  page.save_screenshot(pictures / "running-task.png");

  const Json task_id = page.evaluate("document.querySelector('.thread').dataset.agentEvents");
  const double cancel_ms = page.run(R"(const start = performance.now();
      await window.__VEMRA__.invoke("agent_task_cancel", { taskId: args });
      return performance.now() - start;)",
                                    task_id)
                               .get<double>();
  site.release_videos();

  report_figure({.name = "CPU of the idle window, with its display", .at_most = 1, .unit = "% of a core"},
                idle.share_of_a_core);
  report_figure(
      {.name = "CPU while a task waits, timeline open, 3 videos loading", .at_most = 10, .unit = "% of a core"},
      running.share_of_a_core);
  fmt::print("  the display repainted {:.0f} pixels a second idle, {:.0f} while the task waited\n",
             idle.pixels_a_second, running.pixels_a_second);
  report_ratio({.name = "command round trip while a task waits / idle", .at_most = 2}, running_round_trip,
               idle_round_trip);
  report_figure({.name = "cancel from the page while a task waits", .at_most = 100}, cancel_ms);
}

}  // namespace
}  // namespace vemra::bench
