#include "page_test.h"
#include "support/temporary_home.h"
#include "util/files.h"

namespace vemra::test {
namespace {

using Screenshots = PageTest;

int png_height(std::string_view png) {
  return static_cast<uint8_t>(png.at(22)) * 256 + static_cast<uint8_t>(png.at(23));
}

TEST_F(Screenshots, CoverTheViewportOrTheWholePage) {
  show(R"(<body style="margin: 0; height: 3000px">text)");
  EXPECT_EQ(png_height(page.screenshot_png()), page.page_info()["h"]);
  EXPECT_THAT(page.screenshot_jpeg(80), StartsWith("\xFF\xD8\xFF"));
  page.save_screenshot(home() / "new/folder/page.png", ScreenshotArea::FullPage);
  EXPECT_EQ(png_height(read_file(home() / "new/folder/page.png")), 3000);
}

}  // namespace
}  // namespace vemra::test
