// The page session's screenshots.
#include "async/cancellation.h"
#include "cdp/page/page_session.h"
#include "util/encoding.h"
#include "util/error.h"
#include "util/files.h"
#include "util/log.h"

namespace vemra {
namespace {

Json full_page_clip(const PageSession& page) {
  const Json metrics = page.execute("Page.getLayoutMetrics");
  if (!metrics.contains("contentSize")) throw Error("Page.getLayoutMetrics missing contentSize");
  const auto measure = [&](std::string_view name) { return number_at(metrics["contentSize"], name).value_or(0); };
  return {{"x", measure("x")},
          {"y", measure("y")},
          {"width", std::max(measure("width"), 1.0)},
          {"height", std::max(measure("height"), 1.0)},
          {"scale", 1.0}};
}

void try_screencast_command(const PageSession& page, std::string_view method, const Json& params = Json::object()) {
  try {
    page.execute(method, params);
  } catch (const Error& failure) {
    log_debug("screencast: {}", failure.what());
  }
}

// Now and then a background tab never draws the frame that a screenshot waits for, and the time-out would cost every
// run its connection. A screencast keeps it drawing, even one that sends next to nothing.
Json capture_while_drawing(const PageSession& page, const Json& request) {
  const ScopeExit stop([&] { try_screencast_command(page, "Page.stopScreencast"); }, 1s);
  try_screencast_command(page, "Page.startScreencast",
                         {{"maxWidth", 1}, {"maxHeight", 1}, {"everyNthFrame", 1'000'000}});
  return page.execute("Page.captureScreenshot", request);
}

std::string capture_screenshot(const PageSession& page, Json request, ScreenshotArea area) {
  request["fromSurface"] = true;
  request["captureBeyondViewport"] = area == ScreenshotArea::FullPage;
  if (area == ScreenshotArea::FullPage) request["clip"] = full_page_clip(page);

  const Json reply = capture_while_drawing(page, request);
  if (!member(reply, "data").is_string()) throw Error("Page.captureScreenshot missing data");
  auto image = base64_decode(text_at(reply, "data"));
  if (!image) throw Error("failed to decode screenshot: invalid Base64");
  return std::move(*image);
}

}  // namespace

std::string PageSession::screenshot_png(ScreenshotArea area) const {
  return capture_screenshot(*this, {{"format", "png"}}, area);
}

std::string PageSession::screenshot_jpeg(int quality, ScreenshotArea area) const {
  return capture_screenshot(*this, {{"format", "jpeg"}, {"quality", quality}}, area);
}

void PageSession::save_screenshot(const Path& path, ScreenshotArea area) const {
  write_file(path, screenshot_png(area));
}

}  // namespace vemra
