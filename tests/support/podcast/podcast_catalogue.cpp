/*
 * Serves a small podcast site from fixed data: a JSON interface and episode pages on one host, a
 * feed and its cover picture on another. `answer` keeps no state and builds each episode from its
 * slug. `plant` puts a second handler on the catalogue's host, which serves the hostile episode
 * itself and passes everything else to `answer`.
 */
#include "support/podcast/podcast_catalogue.h"

#include "formats/image.h"
#include "support/temporary_home.h"
#include "util/text.h"

namespace vemra::test {
namespace {

// The address is escaped for XML. Decoded, its `&amp;` becomes `&`, which gives `AVATAR_URL`.
constexpr std::string_view FEED = R"(<?xml version="1.0"?>
<rss><channel><image><url>https://feeds.example.test/cover.png?w=1&amp;h=2</url></image><item/></channel></rss>)";

// Only the last script names people. Before it come a list outside any script, a push without
// text, and a blank name. The last list has a number between its two names, and its JSON breaks
// off after them, so it cannot be parsed as a whole.
constexpr std::string_view EPISODE_PAGE = R"html(<!doctype html><p>"participants":["Nobody"]</p>
<script>self.__next_f.push([0])</script>
<script>self.__next_f.push([1, "4:{\"participants\":[\" \"]}"])</script>
<script> self.__next_f.push([1, "5:{\"participants\":[\"Grace\",7,\"艾达\"],\"more\":[…"]) </script>)html";

// "gone" stands between episodes that can be fetched, so a caller meets the failure in the middle
// of its list.
Json hits() {
  Json hits;
  for (const char* slug : {"slow", "gone", "quick", "last"}) hits.push_back({{"slug", slug}, {"title", "As listed"}});
  return hits;
}

Json show() {
  return {{"id", "looms"},
          {"name", "Loom Talk"},
          {"hosts", "Grace"},
          {"sources", {{"rss", "https://feeds.example.test/looms"}}}};
}

// The show's feed, and the picture that it names.
void answer_feed(const Request& request, Response& response) {
  if (request.path == "/cover.png")
    return response.send(200, encode_png(Bitmap({.width = 64, .height = 64}, {90, 60, 160})), "image/png");
  response.send(200, FEED, "text/xml");
}

}  // namespace

PodcastCatalogue::PodcastCatalogue(TlsServer& server)
    : server_(server), feeds_(server, {FEED_HOST}, answer_feed), catalogue_(server, {HOST}, answer) {
  // Unlike `BASE_URL`, this ends in a slash, so a client that joins paths to it has to cope with
  // one.
  set_env("VEMRA_PODCAST_BASE_URL", fmt::format("{}/", BASE_URL));
}

Json PodcastCatalogue::episode(const std::string& slug) {
  return {{"slug", slug},
          {"show_id", "looms"},
          {"shows", show()},
          {"lang", "EN"},
          {"lang_alt", "zh"},
          {"title", "Episode " + slug},
          {"title_alt", "节目 " + slug},
          {"tldr_md", "Summary of " + slug},
          {"tldr_md_alt", "摘要 " + slug},
          {"digest_md", nullptr},
          {"transcript_md", "**Grace:** Welcome to " + slug}};
}

std::string PodcastCatalogue::plant(const HostilePost& hostile) {
  // The class name is needed, because the new variable hides the function of the same name.
  Json episode = PodcastCatalogue::episode("hostile");
  episode["title"] = episode["title_alt"] = episode["transcript_md"] = hostile.text();
  episode["tldr_md"] = episode["tldr_md_alt"] = hostile.comment();
  episode["shows"]["name"] = episode["shows"]["hosts"] = hostile.author();
  // As the site streams its page data: JSON in a script's string, where no "</" may end the script.
  const Json chunk = {1, "5:" + to_json_text(Json{{"participants", {hostile.author()}}})};
  // In a script's string `<\/` means the same as `</`, so the text survives unchanged while the
  // page's script element stays whole.
  const std::string page = fmt::format("<!doctype html><script>self.__next_f.push({})</script>",
                                       replace_all(to_json_text(chunk), "</", "<\\/"));
  // The handler keeps its own copies of the episode and the page, since it runs after this
  // function has returned. Planting again replaces the earlier episode.
  planted_.emplace(server_, std::vector<std::string>{HOST}, [=](const Request& request, Response& response) {
    if (request.path == "/api/v1/episodes/hostile") return response.send_json(episode);
    if (request.path == "/e/hostile") return response.send_html(page);
    answer(request, response);
  });
  return fmt::format("{}/e/hostile", BASE_URL);
}

// A path that matches no case returns without sending anything, and "gone" takes that way both as
// an episode and as a page. Any other slug gets an episode, listed or not.
void PodcastCatalogue::answer(const Request& request, Response& response) {
  const auto slug = strip_prefix(request.path, "/api/v1/episodes/");
  if (slug && slug != "gone") return response.send_json(episode(std::string(*slug)));
  if (request.path == "/api/v1/shows") return response.send_json({{"shows", Json::array({show()})}});
  if (request.path == "/api/v1/search") return response.send_json({{"q", request.query("q")}, {"results", hits()}});
  // The next offset is 4, just past the four episodes listed.
  if (request.path == "/api/v1/episodes")
    return response.send_json({{"episodes", hits()}, {"pagination", {{"next_offset", 4}}}});
  if (request.path.starts_with("/e/") && request.path != "/e/gone") response.send_html(EPISODE_PAGE);
}

}  // namespace vemra::test
