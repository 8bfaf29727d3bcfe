#include "sites/xhs/media/media_manifest.h"

#include "formats/image.h"
#include "support/expectations.h"
#include "support/temporary_home.h"
#include "util/files.h"

namespace vemra::test {
namespace {

Json::array_t assets_of(std::string_view entity_text) {
  Json entity = parse_json(entity_text);
  entity["note_id"] = "n";
  Json::array_t assets;
  xhs::collect_note_media_assets({{"ok", true}, {"entity", entity}}, home(), assets);
  return assets;
}

TEST(XhsMediaManifest, DescribesEachAssetByItsFileOnDisk) {
  write_file(home() / "a.png", encode_png(Bitmap({.width = 4, .height = 3})));
  write_file(home() / "empty.png", "");
  const std::pair<std::string_view, std::string_view> cases[] = {
      {R"({"images": [7, {"local_path": "a.png", "width": 99}]})",
       R"({"index": 1, "download_status": "downloaded", "download_error": null, "width": 4, "height": 3})"},
      {R"({"images": [{"local_path": "empty.png", "index": 2.5, "width": 99}]})",
       R"({"index": 3, "size_bytes": 0, "width": 99, "download_error": "local file is empty: empty.png"})"},
      {R"({"images": [{"local_path": "gone.png"}]})",
       R"({"download_status": "failed", "download_error": "local file is missing or unreadable: gone.png"})"},
      {R"({"images": [{"save_error": " disk full "}]})",
       R"({"download_error": "disk full", "resolved_url_status": "missing"})"},
      {R"({"video": {"url": "blob:x"}})",
       R"({"source_url": null, "resolved_url_status": "unresolved", "download_error": "source URL is empty"})"},
      {R"({"video": {"master_url": "https://a.test/v", "background_download_pending": true, "download_error": "x"}})",
       R"({"role": "video", "source_url": "https://a.test/v", "download_status": "pending", "download_error": null})"},
      {R"({"video": {"poster_url": "https://a.test/p", "width": 99}})",
       R"({"role": "video_poster", "width": null, "download_error": "download did not produce local_path"})"},
  };
  for (const auto& [entity, expected_text] : cases) {
    const Json::array_t assets = assets_of(entity);
    ASSERT_EQ(assets.size(), 1) << entity;
    EXPECT_EQ(assets[0].size(), 15);
    const Json expected = parse_json(expected_text);
    for (const auto& [key, value] : expected.items()) EXPECT_EQ(assets[0][key], value) << key << " of " << entity;
  }
  EXPECT_THAT(assets_of(R"({"stale_warning": "again", "images": [{"local_path": "a.png"}]})"), IsEmpty());
}

}  // namespace
}  // namespace vemra::test
