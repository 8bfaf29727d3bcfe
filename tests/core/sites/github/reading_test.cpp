/*
 * Feeds short documents, links and HTML straight to the parsing functions, with no server or
 * token. The tests cover the guard that admits read-only GraphQL, the sorting of links into
 * repositories, profiles and pages, the extraction of data from public pages, and the preparation
 * of README HTML. Most expectations compare whole results, so an extra key or a changed order of
 * items shows up as well.
 */
#include "sites/common/github_link.h"
#include "sites/github/client/graphql.h"
#include "sites/github/client/public_page.h"
#include "sites/github/preview/readme_html.h"
#include "support/expectations.h"
#include "support/paths.h"
#include "util/files.h"

namespace vemra::test {
namespace {

// The path becomes a full address because extract uses it twice: to decide what kind of page it
// reads and to resolve relative links.
Json extract(std::string_view path, std::string_view html) {
  return github::extract(Url::parse(github::web_url(path)), html);
}

TEST(GraphqlGuard, AdmitsOnlyQueries) {
  // What error_of returns when nothing is thrown, so that admitted and refused documents fit in
  // one table.
  constexpr const char* ADMITTED = "(no error)";
  // The word mutation counts only outside strings and comments, so the guard must find their ends
  // exactly. In a block string a backslash escapes nothing but three quotes. In the row with x,
  // the text after the two backslashes is therefore still string, and the quotes after x close it.
  // A guard that took the two backslashes for a pair would close the string early, open another
  // after x and miss mutation B.
  const struct {
    std::string_view document;
    const char* verdict;
  } cases[] = {
      {"# mutation\r, query($a: Int) { Mutation mutations }", ADMITTED},
      {R"({ a(b: "\" mutation", c: """ \""" mutation " """, d: "") })", ADMITTED},
      {"subscription { a }", "Only read-only"},
      {"{ a } mutation { b }", "Only read-only"},
      {R"({ a(b: "\\") } mutation { c })", "Only read-only"},
      {R"(query A { a(b: """\\""" x """) } mutation B { c } # """)", "Only read-only"},
      {R"({ a(b: """\"""""") })", ADMITTED},
      {"fragment F on A { b }", "must start with query or {"},
      {R"("text" { a })", "must start with query or {"},
      {R"({ a(b: "c\)", "Unterminated"},
      {R"({ a(b: """)", "Unterminated"},
      {" ,# query", "is empty"},
  };
  for (const auto& row : cases)
    EXPECT_THAT(error_of([&] { github::read_only_query(row.document); }), HasSubstr(row.verdict)) << row.document;
}

TEST(GithubLink, StandsForARepositoryAProfileOrAPage) {
  using Kind = github::PreviewTarget::Kind;
  // Reserved names are matched by case: Trending is a profile, trending/c a page. Every trailing
  // .git is dropped from a repository name, so Engine.git.git gives Engine. For "...git" that
  // would leave "..", which is no name, and the link stays a page with its path unchanged.
  const struct {
    std::string_view link;
    Kind kind;
    std::string_view path;
  } cases[] = {
      {"https://GitHub.com:443/Ada/Engine.git.git/issues/1#top", Kind::Repository, "Ada/Engine"},
      {"https://api.github.com/repos/Ada/Engine/readme", Kind::Repository, "Ada/Engine"},
      {"https://raw.githubusercontent.com/Ada/Engine/main/a", Kind::Repository, "Ada/Engine"},
      {"https://api.github.com/orgs/Ada/repos", Kind::Profile, "Ada"},
      {"https://github.com/Trending", Kind::Profile, "Trending"},
      {"https://github.com/trending/c?since=daily#top", Kind::Page, "trending/c?since=daily"},
      {"https://github.com/Ada/...git", Kind::Page, "Ada/...git"},
      {"https://github.com", Kind::Page, ""},
  };
  for (const auto& [link, kind, path] : cases) {
    EXPECT_EQ(github::target(link).kind, kind) << link;
    EXPECT_EQ(github::target(link).url, github::web_url(path));
  }
  // On the API and raw hosts there is no page to fall back on, so a link that names neither a
  // repository nor a profile is refused.
  for (const char* link : {"https://api.github.com/repos/Ada/...git", "https://api.github.com/users",
                           "https://gist.github.com/Ada", "https://raw.githubusercontent.com/topics/a"})
    EXPECT_EQ(error_of([&] { github::target(link); }), "Unsupported GitHub link") << link;
  // A wrong scheme, port or user name makes the address itself invalid, which is reported
  // differently from an unsupported link.
  for (const char* link : {"http://github.com/Ada", "https://github.com:8443/Ada", "https://me@github.com/Ada"})
    EXPECT_EQ(error_of([&] { github::target(link); }), "Invalid GitHub URL") << link;
}

TEST(PublicPage, GivesTheCardsOfTrendingRepositoriesAndNothingElse) {
  // Of the two since values the first one, weekly, gives the period. Fields a card lacks come back
  // as empty strings or lists, not as null.
  EXPECT_EQ(extract("trending?since=weekly&since=x", read_file(fixture_path("github/trending.html"))), parse_json(R"({
    "kind": "trending", "period": "weekly", "title": "Trending repositories",
    "next_url": "https://github.com/trending?since=weekly&page=2",
    "items": [
      {"full_name": "Ada/Engine", "url": "https://github.com/Ada/Engine", "description": "Weaves patterns", "language": "C++",
       "stars_text": "1,843", "growth_text": "90 stars this week", "contributors": ["Ada"], "topics": ["looms"]},
      {"full_name": "dee/mill", "url": "https://github.com/dee/mill", "description": "", "language": "",
       "stars_text": "", "growth_text": "", "contributors": [], "topics": []}]})"));
}

TEST(PublicPage, GivesDevelopersAndTopics) {
  // The developer's card contains another article for the popular repository. It must feed the
  // outer card and not become a second item.
  Json developers = extract("trending/developers", R"(<article class="Box-row"><h1><a href="/ada">Ada  L.</a></h1>
      <article><h1><a href="/ada/engine">engine</a></h1><div class="f6 color-fg-muted mt-1">Weaves</div></article></article>)");
  EXPECT_EQ(developers["period"], "daily");
  EXPECT_EQ(developers["items"], parse_json(R"([{"login": "ada", "name": "Ada L.", "url": "https://github.com/ada",
      "popular_repository": "https://github.com/ada/engine", "description": "Weaves"}])"));

  // The repository is named by the second link's address, as that link has no text. The next page
  // comes from the form, not from the rel="next" link: the action keeps its l=c, "2 " is encoded
  // as "2+", and the input without a value is left out.
  Json topic = extract("topics/looms",
                       R"(<article class="border"><h3><a href="/ada">ada</a><a href="/ada/engine"></a></h3></article>
      <a rel="next" href="http://github.com/plain"></a>
      <form class="ajax-pagination-form" method="get" action="?l=c"><input name="page" value="2 "><input name="x"></form>)");
  EXPECT_EQ(topic["period"], nullptr);
  EXPECT_EQ(topic["items"][0]["full_name"], "ada/engine");
  EXPECT_EQ(topic["next_url"], "https://github.com/topics/looms?l=c&page=2+");
}

TEST(PublicPage, GivesTextAndLinksAndWarnsWhereCardsWereExpected) {
  // Menu lies outside main and is left out, as is the style text. Both addresses of a/b resolve to
  // one link, which keeps the first title, and the mailto link is dropped.
  constexpr std::string_view PAGE = R"(<a href="/outside">Menu</a><main><div class="Card"><a href="/a/b">first</a>
      <a href="https://github.com/a/b">again</a> <a href="mailto:a@b.test">mail</a><style>p {}</style></div></main>)";
  Json page = extract("trending", PAGE);
  EXPECT_EQ(page["kind"], "html_text");
  EXPECT_EQ(page["text"], "first again mail");
  EXPECT_EQ(page["links"], parse_json(R"([{"title": "first", "url": "https://github.com/a/b"}])"));
  EXPECT_THAT(text_at(page, "warning"), StartsWith("Discovery cards not found"));
  // The same HTML gives no warning under topics, where cards are not expected.
  EXPECT_EQ(extract("topics", PAGE)["warning"], nullptr);
}

TEST(Readme, LosesItsEmbeddedContentAndListsEachPictureOnce) {
  // The first address is the base for pictures, the second the base for links: b.md ends up under
  // blob/main.
  const auto prepared = github::prepare_html(
      R"(<script>a()</script><a href="b.md">b</a> <a href="#c">c</a> <a href=" javascript:d">d</a><form><p>e</p></form>)"
      R"( <a href="//">f</a>)"
      R"(<img src="/a/b/blob/main/x.png" srcset="y" alt="X"><img src="//githubusercontent.com/y">)"
      R"(<img src="https://github.com/a/b/raw/main/x.png">)",
      Url::parse("https://github.com/"), Url::parse("https://github.com/a/b/blob/main/README.md"));
  // The number in data-github-image is an index into media. The first and third pictures share 0,
  // because the blob address is rewritten to the raw one before they are compared.
  EXPECT_EQ(prepared.html,
            R"(<body><a href="https://github.com/a/b/blob/main/b.md">b</a> <a href="#c">c</a> <a>d</a> <a>f</a>)"
            R"(<img alt="X" data-github-image="0"><img data-github-image="1"><img data-github-image="0"></body>)");
  EXPECT_EQ(prepared.text, "b c d f");
  // A picture on a host that is not allowed keeps its place in the list, marked as failed from the
  // start, so the indexes in the HTML stay valid.
  EXPECT_EQ(Json(prepared.media), parse_json(R"([
      {"kind": "image", "alt": "X", "source_url": "https://github.com/a/b/raw/main/x.png",
       "download_state": "loading", "download_error": null},
      {"kind": "image", "alt": "", "source_url": "//githubusercontent.com/y",
       "download_state": "failed", "download_error": "Image URL is not on GitHub's media hosts"}])"));
}

TEST(Readme, LeavesOutAPictureWithoutAnAddress) {
  // Such a picture's address would be the README's own.
  const auto prepared =
      github::prepare_html(R"(<p>a<img src="" alt="E"><img alt="F"><img src=" &#9;"> b</p><img src="x.png">)",
                           Url::parse("https://raw.githubusercontent.com/a/b/main/README.md"),
                           Url::parse("https://github.com/a/b/blob/main/README.md"));
  // The pictures left out use up no index, so x.png gets 0. The third source is a space and a tab,
  // which counts as empty too.
  EXPECT_EQ(prepared.html, R"(<body><p>a b</p><img data-github-image="0"></body>)");
  EXPECT_EQ(prepared.text, "a b");
  EXPECT_EQ(Json(prepared.media), parse_json(R"([
      {"kind": "image", "alt": "", "source_url": "https://raw.githubusercontent.com/a/b/main/x.png",
       "download_state": "loading", "download_error": null}])"));
}

}  // namespace
}  // namespace vemra::test
