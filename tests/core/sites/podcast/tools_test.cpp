/*
 * Runs the podcast tools, commands and previews against a catalogue served by a local TLS server.
 * The fixture's call helper takes a tool through its input defaults, its run and the parsing of
 * its answer, while the preview tests call read_preview directly. Tests that need slow or broken
 * answers put their own handler on the catalogue's host for as long as the Hosting object lives.
 * Notes and cached previews land under the temporary home, where later steps of the same test find
 * them.
 */
#include "agent/notes/note_archive.h"
#include "async/one_shot.h"
#include "sites/common/skills/store.h"
#include "sites/podcast/adapter.h"
#include "sites/podcast/preview.h"
#include "support/expectations.h"
#include "support/podcast/podcast_catalogue.h"
#include "support/temporary_home.h"
#include "util/files.h"

namespace vemra::test {
namespace {

struct Podcasts : testing::Test {
  Json call(std::string_view name, const Json& input) {
    // The question is Chinese and the interface English. Calls that name no language therefore
    // expect Chinese summaries, as IsThatOfTheTaskElseOfTheInterface checks on its own.
    const Tools tools = podcast::native_adapter().browserless_tools("有哪些播客聊过织布机？", "en");
    // The tool is a reference into the local list, so that list has to live until the call is
    // over.
    const Tool& tool = *find_tool(tools, name);
    const ToolResult result = tool.call(tool.effective_input(input), context);
    const Json answer = parse_json(result.flat_text());
    // Checked on each call: an answer is flagged as an error exactly when its reason is
    // podcast_request_failed.
    EXPECT_EQ(result.is_error, text_at(answer, "reason") == "podcast_request_failed");
    return answer;
  }

  // The catalogue is built on the server, so the server has to be declared first; it is then also
  // destroyed after it.
  TlsServer server;
  PodcastCatalogue catalogue{server};
  ToolContext context{"run", home() / "run"};
};

TEST_F(Podcasts, SearchGivesSummariesInTheQuestionsLanguageAndTheOrderOfTheHits) {
  // The first hit is answered last, while the others pass one at a time.
  OneShot<> last_is_asked_for;
  std::atomic<int> open = 0;
  const Hosting slow(server, {PodcastCatalogue::HOST}, [&](const Request& request, Response& response) {
    if (request.path.starts_with("/api/v1/episodes/")) {
      // With the slow request held open, one other may run beside it, which makes two. The count
      // drops before the answer goes out, so a client that reacts to an answer at once cannot meet
      // a stale count.
      EXPECT_LE(++open, 2);
      if (request.path.ends_with("/last")) last_is_asked_for.set();
      // This answer waits until the last hit has been requested. A reader that fetched the details
      // strictly one after another would never get past it.
      if (request.path.ends_with("/slow")) last_is_asked_for.wait();
      --open;
    }
    PodcastCatalogue::answer(request, response);
  });
  Json result = call("search_podcast_episodes", {{"query", " 织布 "}, {"lang", "en"}, {"show", ""}});
  // The query is trimmed and percent-encoded as UTF-8, and the language is sent in capitals.
  EXPECT_THAT(slow.requests().at(0).url, EndsWith("/api/v1/search?lang=EN&q=%E7%BB%87%E5%B8%83"));

  std::vector<std::string> summaries;
  for (const Json& episode : result["episodes"]) summaries.push_back(text_at(episode, "content"));
  // The order is that of the hits although the first was answered last. The second hit's detail
  // gave a 404, so it keeps its listed title, has no content and carries the error.
  EXPECT_THAT(summaries, ElementsAre("摘要 slow", "", "摘要 quick", "摘要 last"));
  EXPECT_EQ(result["episodes"][0]["show_avatar_url"], PodcastCatalogue::AVATAR_URL);
  EXPECT_EQ(result["episodes"][1]["title"], "As listed");
  EXPECT_EQ(result["episodes"][1]["detail_error"], "DorOvaz HTTP 404 Not Found for /api/v1/episodes/gone");
  EXPECT_EQ(result["details_incomplete"], true);
  // All four hits are archived, the one without details included.
  EXPECT_EQ(load_notes(context.run_dir).size(), 4u);
}

TEST_F(Podcasts, ListsShowsAndEpisodes) {
  EXPECT_EQ(call("search_podcast_shows", {{"query", "GRACE"}})["count"], 1);
  EXPECT_EQ(call("search_podcast_shows", {{"query", "knitting"}})["count"], 0);
  // The search has four hits, so a limit of 1 leaves out 3.
  EXPECT_EQ(call("search_podcast_episodes", {{"query", "looms"}, {"limit", 1}})["omitted_by_limit"], 3);

  // The commands have names of their own: "episodes" works here, while the tool's name is refused
  // below. Offset 3 plus one episode gives the next offset 4.
  Json list = podcast::run("episodes", {{"limit", 1}, {"offset", 3}})["data"];
  EXPECT_EQ(list["pagination"]["next_offset"], 4);
  EXPECT_EQ(list["episodes"][0]["content"], "Summary of slow");
  EXPECT_FALSE(list.contains("details_incomplete"));
  EXPECT_EQ(error_of([] { podcast::run("list_podcast_episodes", {}); }),
            "Unknown podcast command: list_podcast_episodes");
}

TEST_F(Podcasts, ReadsASectionPageByPageAndSaysWhichLanguageItIsIn) {
  // Offsets count characters, not bytes. From "摘要 quick", skipping 1 and taking 3 gives "要 q", and
  // the next page starts at 1 + 3 = 4.
  Json page = call("read_podcast_episode", {{"slug", " quick "}, {"offset", 1}, {"max_chars", 3}});
  EXPECT_EQ(page["content"], "要 q");
  EXPECT_EQ(page["next_offset"], 4);
  EXPECT_EQ(page["display_title"], "节目 quick");
  EXPECT_EQ(page["language_fallback"], false);

  // The full text joins the sections that exist and names the absent one. A Chinese summary beside
  // an English transcript makes the language mixed, which also counts as a fallback.
  Json full = call("read_podcast_episode", {{"slug", "quick"}, {"section", "full"}});
  EXPECT_EQ(full["content"], "# TL;DR\n\n摘要 quick\n\n# Transcript\n\n**Grace:** Welcome to quick");
  EXPECT_EQ(full["missing_sections"], Json::array({"Digest"}));
  EXPECT_EQ(full["content_language"], "mixed");
  EXPECT_EQ(full["language_fallback"], true);
  EXPECT_EQ(call("read_podcast_episode", {{"slug", "quick"}, {"language", "en"}})["content"], "Summary of quick");
}

TEST_F(Podcasts, RefusesBadArgumentsWithoutAsking) {
  // Each input has one bad value. A limit of 5.0 is refused although it is a whole number, and
  // null and an empty string get different messages.
  const struct {
    std::string_view tool, input;
    const char* message;
  } cases[] = {
      {"search_podcast_episodes", R"({"query": "织"})", "Podcast search failed: query must contain 2–100 characters"},
      {"search_podcast_episodes", R"({"query": "looms", "limit": 5.0})", "limit must be an integer"},
      {"list_podcast_episodes", R"({"limit": 21})", "limit must be between 1 and 20"},
      {"list_podcast_episodes", R"({"language": null})", "language must be text"},
      {"list_podcast_episodes", R"({"language": ""})", "language must be EN or ZH"},
      {"list_podcast_episodes", R"({"lang": "fr"})", "lang must be EN or ZH"},
      {"read_podcast_episode", R"({"slug": "../shows"})", "Provide the episode slug returned by search or episodes"},
      {"read_podcast_episode", R"({"slug": "a", "section": "TLDR"})", "Unknown section: TLDR"},
  };
  for (const auto& [tool, input, message] : cases)
    EXPECT_THAT(text_at(call(tool, parse_json(input)), "message"), EndsWith(message));
  // No request reached the catalogue, so the arguments are checked before anything is asked.
  EXPECT_THAT(catalogue.requests(), IsEmpty());
}

TEST_F(Podcasts, TriesABusyCatalogueTwiceAndDistrustsItsAnswers) {
  const Hosting faulty(server, {PodcastCatalogue::HOST}, [](const Request& request, Response& response) {
    if (request.path.ends_with("/busy")) return response.send(503);
    if (request.path.ends_with("/cut")) return response.cut_off();
    if (request.path.ends_with("/html")) return response.send_html("<p>");
    // Valid JSON for an episode other than the one asked for. It must be refused, and a second
    // attempt is not made.
    response.send_json(PodcastCatalogue::episode("another"));
  });
  const struct {
    const char *slug, *message;
    size_t attempts;
  } cases[] = {
      {"cut", "DorOvaz request failed: error sending request", 2},
      {"busy", "DorOvaz HTTP 503 Service Unavailable for /api/v1/episodes/busy", 2},
      {"html", "Invalid DorOvaz JSON response: ", 1},
      {"other", "Unexpected DorOvaz episode response", 1},
  };
  for (const auto& [slug, message, attempts] : cases) {
    // The request list grows over the whole loop, so each case counts only what it added. A 503
    // and a cut connection are tried again; an answer that arrived but cannot be used is not.
    const size_t before = faulty.requests().size();
    EXPECT_THAT(text_at(call("read_podcast_episode", {{"slug", slug}}), "message"), HasSubstr(message));
    EXPECT_EQ(faulty.requests().size() - before, attempts) << slug;
  }
  EXPECT_THAT(load_notes(context.run_dir), IsEmpty());
}

TEST_F(Podcasts, PreviewsAreCachedOnceTheyHaveContentAndOutlastTheCataloguesAddress) {
  // A cache file that holds an empty array is not a preview. The read below has to go past it and
  // still return the transcript.
  write_file(home() / ".vemra/cache/podcast/v1/quick/ZH/transcript.json", "[]");
  Json transcript = podcast::read_preview("quick", "transcript", "zh");
  EXPECT_EQ(transcript["content"], "**Grace:** Welcome to quick");
  EXPECT_EQ(transcript["language_fallback"], true);
  EXPECT_EQ(podcast::read_preview("quick", "metadata", "ZH")["participants"], Json::array({"Grace", "艾达"}));
  // A section without content is not cached, which the digest read after the address is removed
  // depends on.
  EXPECT_EQ(podcast::read_preview("quick", "digest", "ZH")["available"], false);
  EXPECT_THAT(error_of([] { podcast::read_preview("gone", "metadata", "ZH"); }), HasSubstr("404"));
  EXPECT_EQ(site_skills_for_url("https://www.podcasts.example.test/").at(0).manifest->id, "podcast");

  // Without an address only the cache can answer. The transcript and metadata read above still
  // come back, while the digest has to be asked for and fails. The site's skill, found a moment
  // ago, is gone too.
  set_env("VEMRA_PODCAST_BASE_URL", std::nullopt);
  EXPECT_EQ(podcast::read_preview("quick", "transcript", "ZH"), transcript);
  EXPECT_EQ(podcast::read_preview("quick", "metadata", "ZH")["participants"].size(), 2u);
  EXPECT_THAT(error_of([] { podcast::read_preview("quick", "digest", "ZH"); }), EndsWith("set VEMRA_PODCAST_BASE_URL"));
  EXPECT_THAT(text_at(call("search_podcast_shows", {}), "message"), EndsWith("set VEMRA_PODCAST_BASE_URL"));
  EXPECT_THAT(error_of([] { find_site_skill("podcast"); }), HasSubstr("not found"));
}

TEST(PodcastPreview, ChecksWhatBecomesPartOfAPath) {
  // The language is wrong in all three calls, and each call repairs the first fault of the one
  // before. This fixes the order of the checks: slug, section, language. "full" is a section of
  // the reading tool but not of previews.
  EXPECT_EQ(error_of([] { podcast::read_preview("..", "full", "fr"); }), "Invalid podcast slug");
  EXPECT_EQ(error_of([] { podcast::read_preview("a", "full", "fr"); }), "Invalid preview section");
  EXPECT_EQ(error_of([] { podcast::read_preview("a", "tldr", "fr"); }), "Invalid preview language");
}

TEST(PodcastLanguage, IsThatOfTheTaskElseOfTheInterface) {
  // One Chinese character decides for ZH, and three English words decide for EN. Two words are too
  // few, so the interface language is used; with no interface language the result is EN.
  EXPECT_EQ(podcast::preferred_language("what about 织 looms", "en"), "ZH");
  EXPECT_EQ(podcast::preferred_language("podcasts on looms", "zh"), "EN");
  EXPECT_EQ(podcast::preferred_language("two words", "zh"), "ZH");
  EXPECT_EQ(podcast::preferred_language("1 2 3", std::nullopt), "EN");
}

}  // namespace
}  // namespace vemra::test
