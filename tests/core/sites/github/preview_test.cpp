/*
 * Runs github::Previews against a local TlsServer that plays GitHub. A read returns its record
 * while pictures are still loading, and background jobs fill in the pictures later, so the tests
 * hold the PNG back with a gate and poll until no job is pending. Request counts then tell a
 * cached answer from a new build. The last test leaves the cache out and calls the download
 * functions directly with hostile or malformed answers.
 */
#include "async/one_shot.h"
#include "async/parallel.h"
#include "sites/github/preview/downloads.h"
#include "sites/github/preview/previews.h"
#include "support/expectations.h"
#include "support/github/github_site.h"
#include "support/temporary_home.h"
#include "util/json_file.h"

namespace vemra::test {
namespace {

constexpr const char* ENGINE = "https://github.com/Ada/Engine";
constexpr const char* ENGINE_API = "https://api.github.com/repos/Ada/Engine";
constexpr const char* README_API = "https://api.github.com/repos/Ada/Engine/readme";

struct GithubPreview : testing::Test {
  // This body runs after the members are built, so the token is set when previews already exists.
  // The first test still expects it in the requests.
  GithubPreview() { set_env("GH_TOKEN", "secret"); }

  Json read(bool refresh = false) { return previews->read(ENGINE, refresh); }

  // Each poll is itself a read, and the record returned is read anew after the last job is done.
  // On a timeout the expectation fails but the test goes on with the unfinished record.
  Json settled() {
    EXPECT_TRUE(eventually([&] { return github::pending_image_jobs(read()).empty(); }));
    return read();
  }

  // The PNG arrives only once `gate` opens.
  void hold_png() {
    site.serve(GithubSite::PNG_URL, [this](const Request&, Response& response) {
      gate.wait();
      response.send(200, GithubSite::png());
    });
  }

  // A request is counted on arrival, while its handler still waits at the gate. True therefore
  // means that a download is under way, not that it is done.
  bool png_is_asked_for() {
    return eventually([&] { return site.request_count(GithubSite::PNG_URL) > 0; });
  }

  // Declared first so that it is destroyed last: handlers running in the server may still be
  // waiting on it.
  OneShot<> gate;
  TlsServer server;
  GithubSite site{server};
  // Optional so that a test can destroy the object and build another over the same home directory,
  // as a restart would.
  std::optional<github::Previews> previews{std::in_place};
};

TEST_F(GithubPreview, HoldsTheRepositoryItsReadmeAndItsPictures) {
  Json record = settled();
  EXPECT_EQ(record["note_id"], "github:Ada/Engine");
  EXPECT_EQ(record["github"]["metadata"]["stars"], 1843);
  EXPECT_EQ(record["github"]["metadata"]["license"], "MIT");
  EXPECT_THAT(text_at(record, "content"), StartsWith("The Engine It weaves patterns & numbers."));
  EXPECT_EQ(read_file(Path(text_at(record["github"], "cache_dir")) / "readme.md"), "# Engine");
  EXPECT_EQ(read_file(text_at(record["author"], "avatar")), GithubSite::png());
  ASSERT_EQ(record["media"].size(), 3u);
  EXPECT_THAT(text_at(record["media"][0], "src"), EndsWith(".png"));
  EXPECT_THAT(text_at(record["media"][1], "src"), EndsWith(".svg"));
  EXPECT_EQ(record["media"][2]["download_state"], "failed");

  EXPECT_THAT(server.refused_hosts(), IsEmpty());
  // The token goes to api.github.com alone; requests to web and media hosts must carry no
  // authorization header.
  for (const Request& request : site.requests())
    EXPECT_EQ(request.header("authorization"), request.host == "api.github.com" ? "Bearer secret" : "") << request.url;
}

TEST_F(GithubPreview, IsBuiltOnceForManySpellingsAndWaitsForNoPicture) {
  hold_png();
  const std::string links[] = {ENGINE, "https://github.com/ada/ENGINE.git#top",
                               "https://api.github.com/repos/ADA/engine",
                               "https://raw.githubusercontent.com/Ada/Engine/main/README.md"};
  // Twenty reads share four spellings, five reads each. Each record repeats the link it was asked
  // for, though all of them come from one build.
  parallel_for(20, 20, [&](size_t index) {
    Json record = previews->read(links[index % 4]);
    EXPECT_EQ(record["url"], links[index % 4]);
    EXPECT_EQ(record["media"][0]["download_state"], "loading");
  });
  // The gate opens after all reads have returned. A read that waited for the picture would never
  // get this far.
  gate.set();
  EXPECT_EQ(settled()["media"][0]["download_state"], "ready");
  EXPECT_EQ(site.request_count(ENGINE_API), 1u);
  EXPECT_EQ(site.request_count(GithubSite::PNG_URL), 1u);
}

TEST_F(GithubPreview, FinishesAfterARestartWhatQuittingCutShort) {
  hold_png();
  read();
  ASSERT_TRUE(png_is_asked_for());
  // emplace destroys the old object before building the new one, with the gate still closed, so
  // destruction has to finish while the download is stuck.
  previews.emplace();
  gate.set();
  EXPECT_EQ(settled()["media"][0]["download_state"], "ready");
  // One API request in all: the new object resumes from the stored record instead of building it
  // again.
  EXPECT_EQ(site.request_count(ENGINE_API), 1u);
}

TEST_F(GithubPreview, KeepsARefreshFromTheJobsOfTheOlderBuild) {
  hold_png();
  read();
  ASSERT_TRUE(png_is_asked_for());
  // Picture 0 was the PNG and is now the SVG. The held job of the first build ends after the
  // refresh and must not write its PNG into that slot.
  site.serve_repository("Ada/Engine", "", fmt::format(R"(<p>New</p><img src="{}">)", GithubSite::SVG_URL));
  read(true);
  gate.set();
  Json record = settled();
  EXPECT_EQ(record["content"], "New");
  EXPECT_THAT(text_at(record["media"][0], "src"), EndsWith(".svg"));
}

TEST_F(GithubPreview, KeepsTheEarlierReadmeWhenARefreshCannotGetIt) {
  Json before = settled();
  // Losing the README alone does not fail the refresh: the earlier HTML and pictures stay, and the
  // response body is reported in readme_error.
  site.serve_json("/repos/Ada/Engine/readme", {{"message", "Not Found"}}, 404);
  Json after = read(true);
  EXPECT_EQ(after["github"]["readme_error"], R"({"message":"Not Found"})");
  EXPECT_EQ(after["github"]["readme_html"], before["github"]["readme_html"]);
  EXPECT_EQ(after["media"], before["media"]);

  // Losing the repository itself does fail the refresh, but the stored record survives and a plain
  // read still returns it.
  site.serve_json("/repos/Ada/Engine", {{"message", "Gone"}}, 404);
  EXPECT_EQ(error_of([&] { read(true); }), R"({"message":"Gone"})");
  EXPECT_EQ(read()["title"], "Ada/Engine");
}

TEST_F(GithubPreview, IsBuiltAgainWhenItsRecordIsDamaged) {
  const Path file = Path(text_at(settled()["github"], "cache_dir")) / "preview.json";
  // The first text is cut-off JSON; the second is valid JSON but not an object.
  for (const char* damage : {"{\"title\":", "[]"}) {
    write_file(file, damage);
    EXPECT_EQ(settled()["title"], "Ada/Engine") << damage;
  }
  // One first build and one rebuild for each damage make three. The PNG is still asked for once,
  // because the rebuilds reuse the picture already stored.
  EXPECT_EQ(site.request_count(ENGINE_API), 3u);
  EXPECT_EQ(site.request_count(GithubSite::PNG_URL), 1u);
}

TEST_F(GithubPreview, ShowsAProfileAndAPage) {
  Json profile = previews->read("https://api.github.com/users/Ada");
  EXPECT_EQ(profile["title"], "Ada");
  EXPECT_EQ(profile["source_url"], "https://github.com/Ada");
  EXPECT_EQ(profile["github"]["metadata"]["followers"], 7);
  Json page = previews->read("https://github.com/trending#top");
  EXPECT_EQ(page["title"], "Trending repositories");
  EXPECT_EQ(page["github"]["page_data"]["items"].size(), 2u);
}

TEST_F(GithubPreview, RefusesDownloadsThatAreNotWhatTheyShouldBe) {
  const auto away = [](const Request&, Response& response) { response.redirect("https://evil.test/a"); };
  const auto endless = [](const Request&, Response& response) {
    // The loop has no end of its own, so the client has to stop at its limit while the body is
    // still arriving. At 64 KiB a write, 20 MiB is reached after 320 writes.
    for (response.begin(200, "image/png");;) response.write(std::string(1 << 16, '<'));
  };
  // The content type promises an SVG but the body holds none, so the header alone must not be
  // believed.
  const auto no_markup = [](const Request&, Response& response) { response.send(200, "{}", "image/svg+xml"); };
  const auto loop = [](const Request& request, Response& response) { response.redirect(request.url); };
  const struct {
    Handler handler;
    const char *image_error, *readme_error;
  } cases[] = {
      {away, "Image redirect outside GitHub media hosts", "Unexpected README redirect"},
      {loop, "Image redirect outside GitHub media hosts", "Unexpected README redirect"},
      {endless, "Image exceeds 20 MiB", "README exceeds preview size limit"},
      {no_markup, "Invalid SVG", "GitHub did not return rendered README HTML"},
  };
  const Path entry = home() / "entry";
  for (const auto& row : cases) {
    site.serve(GithubSite::PNG_URL, row.handler);
    site.serve(README_API, row.handler);
    EXPECT_THAT(error_of([&] { github::download_image(entry, GithubSite::PNG_URL); }), EndsWith(row.image_error));
    EXPECT_THAT(error_of([&] { github::rendered_readme("Ada/Engine"); }), EndsWith(row.readme_error));
  }
  EXPECT_EQ(error_of([&] { github::download_image(entry, "https://evil.test/a"); }),
            "Image outside GitHub media hosts");
  // A refused download must not leave even the entry directory behind.
  EXPECT_FALSE(fs::exists(entry));
  EXPECT_THAT(server.refused_hosts(), IsEmpty());
}

}  // namespace
}  // namespace vemra::test
