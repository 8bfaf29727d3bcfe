/*
 * Measures the GitHub code against the least work that gives a comparable result: a bare gumbo
 * parse for the HTML readers, fetch, parse and write for the request tool, and reading and parsing
 * the cached file for a preview. The readers also run on a page of a tenth the size, to show how
 * they grow. Requests go to a local test site, which can also stall its answers.
 */
#include <gumbo.h>

#include "async/task_group.h"
#include "bench/support/report.h"
#include "sites/github/adapter.h"
#include "sites/github/client/public_page.h"
#include "sites/github/preview/previews.h"
#include "sites/github/preview/readme_html.h"
#include "support/expectations.h"
#include "support/github/github_site.h"
#include "support/temporary_home.h"
#include "util/json_file.h"

namespace vemra::bench {
namespace {

// With a four-digit index a paragraph takes about 308 bytes, so 3,200 of them come to some 985,000
// bytes.
constexpr int PARAGRAPHS_IN_A_MEBIBYTE = 3200;

// Each paragraph has a link and a picture of its own.
std::string page_of(int paragraphs) {
  std::string html = "<main>";
  for (int index = 0; index < paragraphs; ++index) {
    html += fmt::format(
        R"(<div class="markdown-body"><p dir="auto">The engine weaves <em>algebraic</em> patterns, just as )"
        R"(the loom weaves flowers and leaves; <a href="docs/page-{0}.md" rel="nofollow">chapter {0}</a> )"
        R"(shows how the cards are read.</p><img src="images/figure-{0}.png" alt="Figure {0}" )"
        R"(style="max-width: 100%;"></div>)",
        index);
  }
  return html;
}

void compare_reader(std::string_view name, const std::function<void(const std::string&)>& read) {
  const std::string page = page_of(PARAGRAPHS_IN_A_MEBIBYTE);
  const std::string small_page = page_of(PARAGRAPHS_IN_A_MEBIBYTE / 10);
  // One sample serves both comparisons below: against a bare parse of the same page, and against
  // the same reader on the small page.
  const Sample ours = timed([&] { read(page); });
  compare({fmt::format("{} of 1 MiB / a bare parse", name), 3}, ours,
          timed([&] { gumbo_destroy_output(&kGumboDefaultOptions, gumbo_parse(page.c_str())); }));
  // Linear growth gives about 10, so 12 leaves room for noise but not for a search through all
  // links at each link.
  compare({fmt::format("{} with ten times the links and images", name), 12}, ours,
          timed([&] { read(small_page); }, 10));
}

TEST(Html, Readers) {
  const Url base = Url::parse("https://github.com/Ada/Engine/blob/main/README.md");
  compare_reader("extract", [&](const std::string& page) { github::extract(base, page); });
  compare_reader("prepare_html", [&](const std::string& page) { github::prepare_html(page, base, base); });
}

class Github : public testing::Test {
 protected:
  Github() { test::set_env("GH_TOKEN", "token"); }

  // Declared before site, which is built on it and must be destroyed first.
  test::TlsServer server;
  test::GithubSite site{server};
};

TEST_F(Github, ALargeAnswer) {
  // The leading 0 lets every record start with a comma, with no special case for the first.
  std::string body = "[0";
  // Stopping 1,000 bytes early keeps the body under 4 MiB as long as one record is shorter than
  // that.
  for (int index = 0; body.size() < (4 << 20) - 1000; ++index)
    body += ',' + to_json_text(test::GithubSite::repository(fmt::format("owner/repository-{}", index)));
  body += ']';
  const std::string url = "https://api.github.com/large";
  site.serve(url, [body](const test::Request&, test::Response& response) { response.send(200, body); });

  const Tool tool = github::github_tools().at(0);
  const ToolContext context("run", test::home() / "run");
  const auto fetch_parse_and_write = [&] {
    const HttpResponse response = http_send({.url = url});
    write_file(test::home() / "plain.txt", response.body);
    write_file(test::home() / "plain.json", Json::parse(response.body).dump(2));
  };
  compare({"github_request of 4 MiB / fetch, parse and write", 1.5}, timed([&] {
            EXPECT_FALSE(tool.call({{"url", url}}, context).is_error);
          }),
          timed(fetch_parse_and_write));
}

TEST_F(Github, ACachedPreview) {
  github::Previews previews;
  const auto read = [&] { return previews.read("https://github.com/Ada/Engine"); };
  // The first read leaves image jobs behind; once none is pending, the timed reads meet a finished
  // preview.
  ASSERT_TRUE(test::eventually([&] { return github::pending_image_jobs(read()).empty(); }));
  const Path file = Path(text_at(read()["github"], "cache_dir")) / "preview.json";
  const Sample floor = timed([&] { parse_json(read_file(file)); }, 200);
  compare({"cached preview / read and parse", 2}, timed(read, 200), floor);

  // Declared after previews and so destroyed before it, because the tasks use it by reference.
  TaskGroup builds;
  for (const std::string name : {"a", "b", "c"}) {
    const std::string api_url = "https://api.github.com/users/" + name;
    site.serve(api_url, [](const test::Request&, test::Response& response) { response.stall(); });
    builds.spawn(name, [&previews, api_url] { previews.read(api_url); });
    // The request has arrived, so this build is really stalled when the timing below starts.
    ASSERT_TRUE(test::eventually([&] { return site.request_count(api_url) > 0; }));
  }
  compare({"cached preview beside three stalled builds / read and parse", 2}, timed(read, 200), floor);
}

}  // namespace
}  // namespace vemra::bench
