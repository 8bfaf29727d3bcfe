// The page session's screenshots.
#include "cdp/page/page_session.h"
#include "util/encoding.h"
#include "util/error.h"
#include "util/files.h"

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

std::string capture_screenshot(const PageSession& page, Json request, ScreenshotArea area) {
  request["fromSurface"] = true;
  request["captureBeyondViewport"] = area == ScreenshotArea::FullPage;
  if (area == ScreenshotArea::FullPage) request["clip"] = full_page_clip(page);

  // The tab is kept drawn while it is attached, so a background one draws the frame that this waits for.
  const Json reply = page.execute("Page.captureScreenshot", request);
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
