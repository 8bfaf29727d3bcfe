#include "sites/common/short_video/media_fetch.h"

#include "support/expectations.h"
#include "support/tab/test_tab.h"
#include "support/temporary_home.h"
#include "support/tls_server.h"
#include "util/files.h"

namespace vemra::test {
namespace {

const std::string MP4 = std::string("\0\0\0\x18", 4) + "ftypisom" + std::string(64, 'v');
const std::vector<std::string> HOSTS = {"tiktokv.com", "tiktokcdn.com", "tiktok.com"};

std::vector<std::string> files_in(const Path& folder) {
  std::vector<std::string> names;
  if (fs::exists(folder))
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  return names;
}

// Serves /video.mp4, and one path a way of failing.
void serve_media(const Request& request, Response& response) {
  const std::string& path = request.path;
  if (path == "/video.mp4") return response.send(200, MP4, "video/mp4");
  if (path == "/bare.mp4") return response.send(200, MP4, "");
  if (path == "/away") return response.redirect("https://evil.test/video.mp4");
  if (path.starts_with("/hop")) {
    const int hop = std::stoi(path.substr(4));
    return response.redirect(hop == 0 ? "/video.mp4" : fmt::format("/hop{}", hop - 1));
  }
  if (path == "/to-playlist") return response.redirect("/stream/INDEX.M3U8");
  if (path == "/stream/INDEX.M3U8") return response.send(200, MP4, "video/mp4");
  if (path == "/playlist.mp4") return response.send(200, "\xEF\xBB\xBF\n  #EXTM3U\n#EXT-X-VERSION:3\n", "video/mp4");
  if (path == "/page.mp4") return response.send(200, "<html>nothing</html>", "text/html; charset=utf-8");
  if (path == "/short.mp4") return response.send(200, MP4.substr(0, 11), "video/mp4");
  if (path == "/poster.jpg") return response.send(200, "j", "image/jpeg");
  if (path == "/empty.mp4") return response.send(200, "", "video/mp4");
  if (path == "/announced.mp4") {
    response.set_header("Content-Length", "101");
    response.begin(200, "video/mp4");
    return response.write(std::string(101, 'x'));
  }
  if (path == "/streamed.mp4") {
    response.begin(200, "video/mp4");
    response.write(MP4);
    return response.write(std::string(64, 'x'));
  }
}

class ShortVideoMediaFetch : public testing::Test {
 protected:
  ShortVideoMediaFetch() { server.serve("v16.tiktokv.com", serve_media); }

  Path fetch(std::string_view url, uint64_t max_bytes = MAX_VIDEO_BYTES, const PageSession* tab = nullptr) {
    return download_media_file(tab, {.url = url, .kind = MediaKind::Video, .max_bytes = max_bytes, .hosts = &HOSTS},
                               folder / "video.mp4");
  }

  TlsServer server;
  const Path folder = home() / "site_media" / "7";
};

TEST_F(ShortVideoMediaFetch, SavesTheFileAsServedThroughAllowedRedirects) {
  EXPECT_EQ(read_file(fetch("https://v16.tiktokv.com/hop3")), MP4);
  EXPECT_THAT(files_in(folder), ElementsAre("video.mp4"));
  // A whole file that is there already stays.
  write_file(folder / "video.mp4", "kept");
  EXPECT_EQ(read_file(fetch("https://v16.tiktokv.com/bare.mp4")), "kept");
  EXPECT_THAT(files_in(folder), ElementsAre("video.mp4"));
}

TEST_F(ShortVideoMediaFetch, RefusesWhatIsNotOneWholeMp4FromTheHostsAndLeavesNoFile) {
  const struct {
    std::string_view url;
    uint64_t max_bytes;
    std::string_view error;
  } cases[] = {
      {"http://v16.tiktokv.com/video.mp4", MAX_VIDEO_BYTES, "media URL host or scheme is not allowed"},
      {"https://v16.tiktokv.com:8443/video.mp4", MAX_VIDEO_BYTES, "media URL host or scheme is not allowed"},
      {"https://user@v16.tiktokv.com/video.mp4", MAX_VIDEO_BYTES, "media URL host or scheme is not allowed"},
      {"https://v16.nottiktokv.com/video.mp4", MAX_VIDEO_BYTES, "media URL host or scheme is not allowed"},
      {"https://v16.tiktokv.com/away", MAX_VIDEO_BYTES, "media redirect left the allowed host set"},
      {"https://v16.tiktokv.com/hop4", MAX_VIDEO_BYTES, "media redirect left the allowed host set"},
      {"https://v16.tiktokv.com/to-playlist", MAX_VIDEO_BYTES,
       "HLS playlists are not supported as downloadable MP4 media"},
      {"https://v16.tiktokv.com/playlist.mp4", MAX_VIDEO_BYTES,
       "HLS playlists are not supported as downloadable MP4 media"},
      {"https://v16.tiktokv.com/announced.mp4", 100, "media response exceeds the 100 byte limit"},
      {"https://v16.tiktokv.com/streamed.mp4", 100, "media response exceeds the 100 byte limit"},
      {"https://v16.tiktokv.com/page.mp4", MAX_VIDEO_BYTES, "unexpected media content type: text/html; charset=utf-8"},
      {"https://v16.tiktokv.com/short.mp4", MAX_VIDEO_BYTES, "downloaded video payload is not an MP4 container"},
      {"https://v16.tiktokv.com/empty.mp4", MAX_VIDEO_BYTES, "media response returned an empty body"},
      {"https://v16.tiktokv.com/missing.mp4", MAX_VIDEO_BYTES, "HTTP status 404 Not Found"},
  };
  for (const auto& [url, max_bytes, error] : cases) {
    EXPECT_EQ(error_of([&] { fetch(url, max_bytes); }), error) << url;
    EXPECT_THAT(files_in(folder), IsEmpty()) << url;
  }
}

TEST_F(ShortVideoMediaFetch, ChecksAPosterAsAPicture) {
  const auto poster = [&](std::string_view url) {
    return download_media_file(nullptr, {.url = url, .kind = MediaKind::Image, .hosts = &HOSTS}, folder / "post.jpg");
  };
  EXPECT_EQ(error_of([&] { poster("https://v16.tiktokv.com/video.mp4"); }), "unexpected media content type: video/mp4");
  EXPECT_EQ(read_file(poster("https://v16.tiktokv.com/poster.jpg")), "j");
}

TEST(ShortVideoMediaRules, AcceptsOnlyTheirKindOfContent) {
  const struct {
    std::string_view type;
    MediaKind kind;
    bool accepted;
  } cases[] = {
      {"Video/MP4; codecs=avc1", MediaKind::Video, true},
      {"application/octet-stream", MediaKind::Video, true},
      {"video/webm", MediaKind::Video, false},
      {"image/jpeg", MediaKind::Video, false},
      {"image/jpeg", MediaKind::Image, true},
      {"image/", MediaKind::Image, true},
      {"application/octet-stream", MediaKind::Image, false},
  };
  for (const auto& [type, kind, accepted] : cases) EXPECT_EQ(accepted_media_content_type(type, kind), accepted) << type;
  EXPECT_TRUE(media_url_allowed(Url::parse("https://v16.tiktokv.com:443/a"), HOSTS));
  EXPECT_TRUE(media_url_allowed(Url::parse("https://TIKTOKV.COM/a"), HOSTS));
  EXPECT_FALSE(is_playlist_path("not an address .m3u8"));
}

// The video host refuses the program and serves the page's own fetch.
void serve_to_pages_only(const Request& request, Response& response) {
  if (request.header("origin").empty()) return response.send(403, "forbidden");
  response.set_header("Access-Control-Allow-Origin", request.header("origin"));
  response.set_header("Access-Control-Allow-Credentials", "true");
  if (request.path == "/video.mp4") return response.send(200, MP4, "video/mp4");
  response.send(200, "<html></html>", "text/html");
}

TEST_F(ShortVideoMediaFetch, FetchesThroughTheTabWhatTheHostRefusesTheProgramAndNamesBothFailures) {
  server.serve("v19.tiktokcdn.com", serve_to_pages_only);
  server.serve("www.tiktok.com", [](const Request&, Response& response) { response.send_html("<p>TikTok</p>"); });
  TestTab tab(server);
  tab.page()->navigate("https://www.tiktok.com/");
  EXPECT_EQ(read_file(fetch("https://v19.tiktokcdn.com/video.mp4", MAX_VIDEO_BYTES, tab.page().get())), MP4);
  fs::remove_all(folder);

  const std::string error =
      error_of([&] { fetch("https://v19.tiktokcdn.com/page.mp4", MAX_VIDEO_BYTES, tab.page().get()); });
  EXPECT_THAT(error,
              StartsWith("direct media fetch failed: HTTP status 403 Forbidden; browser-session fetch failed: "));
  EXPECT_THAT(error, HasSubstr("text/html"));
  EXPECT_THAT(files_in(folder), IsEmpty());
}

}  // namespace
}  // namespace vemra::test
