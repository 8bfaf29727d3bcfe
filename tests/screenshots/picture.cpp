/*
 * Takes a picture of the front end's window by waiting for the page to settle and then having
 * ffmpeg copy one frame from its X display.
 */
#include "picture.h"

#include <cstdlib>

#include "platform/run_process.h"

namespace vemra::test {
namespace {

// Set during static initialization, hence before main starts the tests.
const Path FOLDER = [] {
  const char* folder = std::getenv("SCREENSHOTS_DIR");
  return Path(folder ? folder : "screenshots");
}();

// Only the window, which stands at the top left of the display, with a dialog that lies over it.
void grab(const FrontEnd& page, const Path& png) {
  const Command grab{.program = "ffmpeg",
                     .arguments = {"-loglevel", "error", "-y", "-f", "x11grab", "-draw_mouse", "0", "-video_size",
                                   fmt::format("{}x{}", WIDTH, HEIGHT), "-i", page.display(), "-frames:v", "1", png}};
  ASSERT_TRUE(run_process(grab).status.succeeded()) << png;
}

}  // namespace

const Path& pictures_folder() {
  return FOLDER;
}

void picture(FrontEnd& page, std::string_view language, std::string_view view) {
  fs::create_directories(FOLDER);
  // An endless animation is left out because its promise would never resolve. One that is
  // cancelled rejects, which is caught so that the picture is still taken.
  page.run(R"(document.activeElement?.blur?.();
              const ending = document.getAnimations().filter((animation) =>
                  animation.effect?.getComputedTiming().endTime !== Infinity);
              await Promise.all(ending.map((animation) => animation.finished.catch(() => {})));)");
  grab(page, FOLDER / fmt::format("{}-{}.png", language, view));
}

}  // namespace vemra::test
