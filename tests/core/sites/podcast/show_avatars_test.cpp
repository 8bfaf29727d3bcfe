/*
 * Checks how a show's picture address is found in a podcast feed, first in strings and then in
 * feeds served by a local TLS server. The string tests call feed_avatar directly, on whole feeds
 * and on feeds cut at each length. The last test looks up one show through ShowAvatars, with the
 * feed host answered by a different handler in each case, and counts the requests that host gets.
 */
#include "sites/podcast/client/show_avatars.h"

#include "async/sleep.h"
#include "support/expectations.h"
#include "support/podcast/podcast_catalogue.h"

namespace vemra::test {
namespace {

constexpr const char* COVER = "https://a.test/cover.png";

TEST(FeedAvatar, IsTheFirstHttpsPictureBeforeTheItems) {
  // An empty avatar stands for no result. In the second case the http picture is passed over and
  // the image element supplies the address. In the third neither the url outside the image nor the
  // link inside it counts.
  const struct {
    std::string_view feed, avatar;
  } cases[] = {
      {"\n<?xml version='1.0'?><rss><itunes:image href='https://a.test/1?a&amp;b'/>", "https://a.test/1?a&b"},
      {"<rss><itunes:image href='http://a.test/1'/><image><title>t</title><url>https://a.test/2</url>",
       "https://a.test/2"},
      {"<rss><url>https://a.test/1</url><image><link>https://a.test/2</link><url/></image></rss>", ""},
      {"<rss><item><itunes:image href='https://a.test/1'/></item></rss>", ""},
      {"<!DOCTYPE r [<!ENTITY e SYSTEM 'file:///etc/hostname'>]><r><image><url>https://a.test/&e;</url></image></r>",
       ""},
      {"not a feed", ""},
  };
  for (const auto& [feed, avatar] : cases) EXPECT_EQ(podcast::feed_avatar(feed).value_or(""), avatar) << feed;
}

TEST(FeedAvatar, IsNeverHalfAnAddress) {
  for (const std::string_view feed : {"<rss><image><url>https://a.test/cover.png</url></image>",
                                      "<rss><itunes:image href='https://a.test/cover.png'/>"}) {
    // Only proper prefixes are tried. A prefix may give no picture, which value_or turns into
    // COVER, but an address cut short, such as one ending in "cover.p", fails the comparison.
    for (size_t size = 0; size < feed.size(); ++size)
      EXPECT_EQ(podcast::feed_avatar(feed.substr(0, size)).value_or(COVER), COVER) << size;
  }
}

void trickle(Response& response, std::string_view feed) {
  response.begin(200, "text/xml");
  // Steps of three bytes split tags and, being odd, also split the two-byte units of the UTF-16
  // case.
  for (size_t start = 0; start < feed.size(); start += 3) {
    response.write(feed.substr(start, 3));
    sleep_for(1ms);
  }
  response.stall();
}

std::string as_utf16(std::string_view ascii) {
  // These two bytes are the little-endian byte order mark. A zero byte after each character is
  // right for ASCII only: '<' becomes 3C 00.
  std::string bytes = "\xff\xfe";
  for (const char byte : ascii) bytes += {byte, '\0'};
  return bytes;
}

TEST(ShowAvatars, AreFoundInAwkwardFeedsAndRemembered) {
  const std::string image = fmt::format("<image><url>{}</url></image>", COVER);
  const auto endless = [](std::string start) {
    return [start](const Request&, Response& response) {
      response.begin(200, "text/xml");
      // The loop has no exit condition. The width pads an empty string to 9000 spaces, so each
      // element adds 9007 bytes.
      for (response.write(start);;) response.write(fmt::format("<a>{:9000}</a>", ""));
    };
  };
  const auto trickling = [](std::string feed) {
    return [feed](const Request&, Response& response) { trickle(response, feed); };
  };
  const struct {
    const char* name;
    Handler feed;
    std::string avatar;
  } cases[] = {
      {"trickling", trickling("<rss>" + image), COVER},
      {"GBK", trickling("<?xml version='1.0' encoding='GBK'?><rss><title>\xd6\xaf\xb2\xbc</title>" + image), COVER},
      {"UTF-16", trickling(as_utf16("<rss>" + image)), COVER},
      {"endless", endless("<rss>" + image), COVER},
      {"endless without a picture", endless("<rss>"), ""},
      {"missing", [&](const Request&, Response& response) { response.send(404, "<rss>" + image); }, ""},
      {"moved to a number", [](const Request&, Response& response) { response.redirect("https://0xA000001/"); }, ""},
      {"moved to http", [](const Request&, Response& response) { response.redirect("http://plain.test/"); }, ""},
  };
  TlsServer server;
  const PodcastCatalogue catalogue(server);
  for (const auto& [name, feed, avatar] : cases) {
    const Hosting feeds(server, {PodcastCatalogue::FEED_HOST}, feed);
    // A new object for each case keeps one case's answer from serving the next. Two lookups with
    // one request show that an empty outcome is remembered as well.
    podcast::ShowAvatars avatars;
    for (int lookup = 0; lookup < 2; ++lookup) EXPECT_EQ(avatars.find("looms").value_or(""), avatar) << name;
    EXPECT_EQ(feeds.requests().size(), 1u) << name;
  }
  EXPECT_THAT(server.refused_hosts(), IsEmpty());
}

}  // namespace
}  // namespace vemra::test
