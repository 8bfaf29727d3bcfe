/*
 * Calls the GitHub request tool with JSON input and checks its answers, what reached the local
 * TlsServer, and which repositories were archived as notes in the run directory. Most tests go
 * through call(), which also checks rules that hold for successes and failures alike. The cases
 * follow a request along its way: checking the input, choosing the login, redirects, reading the
 * response, selecting and cutting data, and archiving. The last two tests go round the fixture's
 * context, one asking for a token directly and one starting the command through the adapter.
 */
#include "agent/notes/note_archive.h"
#include "sites/github/adapter.h"
#include "sites/github/client/token.h"
#include "support/expectations.h"
#include "support/github/github_site.h"
#include "support/temporary_home.h"
#include "util/json_file.h"
#include "util/text.h"

namespace vemra::test {
namespace {

// A text unlikely to occur by chance, so finding it in an answer or a stored file means the token
// leaked.
constexpr const char* TOKEN = "ghp_secret_of_the_test";

struct GithubRequest : testing::Test {
  GithubRequest() { set_env("GITHUB_TOKEN", TOKEN); }

  // Whatever a test is about, the answer must be JSON, must set exactly one of is_error and ok,
  // and must not contain the token.
  Json call(const Json& input) {
    const ToolResult result = github::github_tools().at(0).call(input, context);
    const Json answer = parse_json(result.flat_text());
    EXPECT_NE(result.is_error, is_true_at(answer, "ok"));
    EXPECT_THAT(result.flat_text(), Not(HasSubstr(TOKEN)));
    return answer;
  }

  Json get(std::string_view url) { return call({{"url", url}}); }

  // The target is copied into the handler, which runs long after this call has returned. It may be
  // relative, as in "/loop".
  void redirect(std::string_view from, std::string to) {
    site.serve(from, [to](const Request&, Response& response) { response.redirect(to); });
  }

  std::vector<std::string> archived() {
    std::vector<std::string> ids;
    for (const Json& note : load_notes(context.run_dir)) ids.push_back(text_at(note, "note_id"));
    // Sorted so that the expectations do not depend on the order in which the notes are loaded.
    std::ranges::sort(ids);
    return ids;
  }

  TlsServer server;
  GithubSite site{server};
  ToolContext context{"run", home() / "run"};
};

TEST_F(GithubRequest, SearchesFollowsTheNextPageAndArchivesEachRepositoryOnce) {
  Json first = call({{"url", "/search/repositories?sort=a%20b"}, {"params", {{"q", "loom & 织"}}}});
  // The query already in the URL stays as written, with %20, while params are form-encoded: a
  // space becomes +, & becomes %26 and 织 becomes its three UTF-8 bytes.
  EXPECT_EQ(first["url"], "https://api.github.com/search/repositories?sort=a%20b&q=loom+%26+%E7%BB%87");
  EXPECT_EQ(first["transport"], "rest");
  EXPECT_EQ(first["credential_used"], true);
  EXPECT_EQ(first["partial"], false);
  EXPECT_EQ(first["data"]["items"][0], parse_json(R"({"full_name": "Ada/Engine", "description": "All about Ada/Engine",
      "language": "C++", "stargazers_count": 1843, "owner": {"login": "Ada"}})"));
  // The answer carries a reduced item, while the file at full_response_path holds the item whole.
  EXPECT_EQ(read_json_file(text_at(first, "full_response_path"))["items"][0], GithubSite::repository("Ada/Engine"));

  Json second =
      call({{"url", first["pagination"]["links"]["next"]}, {"fields", {"full_name", "license.spdx_id", "no.such"}}});
  EXPECT_EQ(second["data"]["items"][1], parse_json(R"({"full_name": "cy/kiln", "license": {"spdx_id": "MIT"}})"));
  // Both pages add to the same archive, and the ids are in lower case although the API spells
  // Ada/Engine with capitals.
  EXPECT_THAT(archived(), ElementsAre("github:ada/engine", "github:bob/loom", "github:cy/kiln"));
}

TEST_F(GithubRequest, PagesALongReadmeWithoutLosingACharacter) {
  // Each line repeats four characters that take 11 bytes in UTF-8, so an offset counted in bytes
  // would soon go wrong or split a character. The size at the start makes each line different, so
  // a repeated or skipped part cannot go unnoticed.
  std::string readme;
  while (count_chars(readme) < 100'000)
    readme += fmt::format("{} {}\n", readme.size(), replace_all(std::string(300, '.'), ".", "织机🧵e"));
  site.serve_repository("a/long", readme, "");
  std::string joined;
  // A call returns at most 40,000 characters, so 100,000 need at least three. The loop passes
  // next_offset back until it is null.
  for (Json offset = 0; !offset.is_null();) {
    Json page = call({{"url", "/repos/a/long/readme"}, {"select", "/content"}, {"offset", offset}});
    // An assertion rather than an expectation, so that an error answer stops the test at once.
    ASSERT_EQ(page["total_chars"], count_chars(readme));
    joined += text_at(page, "data");
    offset = page["next_offset"];
  }
  EXPECT_EQ(joined, readme);
}

TEST_F(GithubRequest, ListsEveryCutByAPathThatSelectsItAndArchivesNoHalfName) {
  Json items;
  for (int index = 0; index < 9; ++index) {
    items.push_back({{"a/b~c", std::string(40, 'x')},
                     {"full_name", fmt::format("owner/repository-{}", index)},
                     {"list", {1, 2, 3, 4}}});
  }
  site.serve_json("/many", {{"found", {{"items", items}}}});
  // Offset 4 and limit 3 select items 4 to 6, and their texts share 108 characters. Item 4 uses 40
  // + 18 = 58, the x's of item 5 another 40, and the last 10 go to its name, which becomes
  // "owner/repo". Nothing is left for item 6. Each inner list has four entries and is cut by the
  // limit of 3.
  Json page = call({{"url", "/many"},
                    {"select", "/found"},
                    {"fields", {"a/b~c", "full_name", "list"}},
                    {"offset", 4},
                    {"limit", 3},
                    {"max_chars", 108}});
  EXPECT_EQ(page["next_offset"], 7);
  EXPECT_EQ(page["page_items"], 9);
  EXPECT_EQ(page["data"]["items"][1]["full_name"], "owner/repo");
  // The paths count from the start of the full list, hence items/4 and not items/0. They are JSON
  // Pointers, so the key a/b~c is written a~1b~0c.
  EXPECT_THAT(page["truncated_paths"].get<std::vector<std::string>>(),
              ElementsAre("/found", "/found/items/4/list", "/found/items/5/full_name", "/found/items/5/list",
                          "/found/items/6/a~1b~0c", "/found/items/6/full_name", "/found/items/6/list"));
  // "owner/repo" looks like a proper name but is a cut one, and archiving it would record a
  // repository the response never named.
  EXPECT_THAT(archived(), ElementsAre("github:owner/repository-4"));
  // Each path listed must work unchanged as the select of a further call.
  for (const Json& path : page["truncated_paths"])
    EXPECT_EQ(call({{"url", "/many"}, {"select", path}})["ok"], true) << path;
}

TEST_F(GithubRequest, SendsGraphqlAndFindsRepositoriesAtAnyDepth) {
  // The fork and its parent are both found, at different depths. The others are passed over:
  // topics is a reserved name, ".." is no repository name, and the last object has a number as its
  // full_name.
  site.serve_json("/graphql", parse_json(R"({"data": {"list": [{"pageInfo": {"endCursor": "c"}, "nodes": [
      {"nameWithOwner": "a/fork", "stargazerCount": 3, "parent": {"nameWithOwner": "B/Source"}},
      {"nameWithOwner": "topics/looms"}, {"nameWithOwner": "a/.."}, {"full_name": 1, "nameWithOwner": "c/d"}]}]}})"));
  Json result = call({{"query", "query($n: Int) { a }"}, {"variables", R"({"n": 1})"}});
  // The variables are given as a string of JSON but have to be sent as an object.
  EXPECT_EQ(site.requests().at(0).json(), parse_json(R"({"query": "query($n: Int) { a }", "variables": {"n": 1}})"));
  // Each connection is listed under the JSON Pointer of its pageInfo, so several in one response
  // can be told apart.
  EXPECT_EQ(result["pagination"]["connections"], parse_json(R"({"/data/list/0/pageInfo": {"endCursor": "c"}})"));
  EXPECT_THAT(archived(), ElementsAre("github:a/fork", "github:b/source"));
}

TEST_F(GithubRequest, RefusesBadInputWithoutSendingAnything) {
  // The addresses with evil.test only look like the API host: in one it is the start of a longer
  // name, in the other a user name before the @. A limit of null is refused and not read as the
  // default, and 99 is just below the lowest max_chars.
  const struct {
    std::string_view input, message;
  } cases[] = {
      {"[]", "Supply a REST path"},
      {R"({"query": "mutation { a }"})", "Only read-only GraphQL"},
      {R"({"url": "https://api.github.com.evil.test/user"})", "Only HTTPS api.github.com, github.com and raw."},
      {R"({"url": "https://api.github.com@evil.test/"})", "Only HTTPS"},
      {R"({"url": "https://me@api.github.com/user"})", "Only HTTPS"},
      {R"({"url": "http://api.github.com/user"})", "Only HTTPS"},
      {R"({"url": "https://github.com:8443/"})", "Only HTTPS"},
      {R"({"url": "repos/a/b"})", "relative URL"},
      {R"({"url": "/graphql"})", "Supply query for GraphQL"},
      {R"({"query": "{a}", "params": {"a": "b"}})", "GraphQL queries must target https://api.github.com/graphql"},
      {R"({"url": "/a", "limit": null})", "limit must be a nonnegative integer"},
      {R"({"url": "/a", "max_chars": 99})", "max_chars must be between 100 and 40000"},
      {R"({"url": "/a", "params": {"page": 2}})", "params values must be strings"},
      {R"({"url": "/a", "variables": "[]"})", "variables must be a JSON object"},
      {R"({"url": "/a", "fields": [1]})", "fields must contain strings"},
  };
  for (const auto& [input, message] : cases) {
    const Json result = call(parse_json(input));
    EXPECT_EQ(text_at(result, "reason"), "github_request_failed") << input;
    EXPECT_THAT(text_at(result, "message"), StartsWith(std::string(message))) << input;
  }
  // GraphQL needs a login. Without one the tool says so before it sends anything, which the empty
  // request list confirms.
  set_env("GITHUB_TOKEN", std::nullopt);
  EXPECT_EQ(call({{"query", "{a}"}})["reason"], "authentication_required");
  EXPECT_THAT(server.requests(), IsEmpty());
  EXPECT_THAT(server.refused_hosts(), IsEmpty());
}

TEST_F(GithubRequest, NamesEachFailureAndArchivesNothing) {
  // This body would be archived if it came with a success, so the empty archive at the end shows
  // that failures are kept out.
  const Json repository = GithubSite::repository("a/b");
  site.serve("https://api.github.com/limited", [=](const Request&, Response& response) {
    // With no requests remaining, a 403 is reported as a rate limit and not as an ordinary HTTP
    // error.
    response.set_header("X-RateLimit-Remaining", "0");
    response.send_json(repository, 403);
  });
  site.serve("https://api.github.com/html",
             [](const Request&, Response& response) { response.send_html("<h1>Unicorn"); });
  site.serve_json("/errors", {{"data", repository}, {"errors", Json::array({"partly"})}});
  for (const int status : {401, 429, 502}) site.serve_json(fmt::format("/{}", status), repository, status);

  const std::pair<const char*, const char*> cases[] = {
      {"/limited", "rate_limited"},     {"/429", "rate_limited"}, {"/401", "authentication_failed"},
      {"/errors", "graphql_errors"},    {"/502", "http_error"},   {"/missing", "http_error"},
      {"/html", "unexpected_response"},
  };
  for (const auto& [path, reason] : cases) {
    // On a good response this select and this offset would be errors themselves. Here the failure
    // of the request has to win, with the response data still given.
    Json result = call({{"url", path}, {"select", "/nowhere"}, {"offset", 5}});
    EXPECT_EQ(result["reason"], reason) << path;
    EXPECT_EQ(result["partial"], true) << path;
    EXPECT_TRUE(result["data"].is_object()) << path;
  }
  // A 502 is tried once more before it is reported, hence two requests.
  EXPECT_EQ(site.request_count("https://api.github.com/502"), 2u);
  EXPECT_THAT(archived(), IsEmpty());
}

TEST_F(GithubRequest, FailsOnAnAnswerThatCannotBeUsed) {
  site.serve("https://api.github.com/endless", [](const Request&, Response& response) {
    // The body never ends, so the tool must stop reading at its limit: 4 MiB is reached after 64
    // writes of 64 KiB.
    for (response.begin(200, "application/json");;) response.write(std::string(1 << 16, ' '));
  });
  site.serve("https://github.com/binary", [](const Request&, Response& response) { response.send(200, "\xff"); });
  site.serve("https://github.com/cut", [](const Request&, Response& response) { response.cut_off(); });
  site.serve_json("/garbled", {{"encoding", "base64"}, {"content", "abc"}});
  redirect("https://github.com/loop", "/loop");
  redirect("https://github.com/away", "https://evil.test/");
  // A GraphQL query is not sent on to another address, even one on the same host.
  redirect("https://api.github.com/graphql", "/elsewhere");
  // The last three rows get a good response and fail afterwards, on what was selected from it. The
  // message about the missing pointer names the stored response, so its data can still be reached.
  const struct {
    std::string_view input, message;
  } cases[] = {
      {R"({"url": "/endless"})", "GitHub response exceeds 4 MiB"},
      {R"({"url": "https://github.com/binary"})", "Only UTF-8"},
      {R"({"url": "https://github.com/cut"})", "GitHub HTTP request failed: error sending request"},
      {R"({"url": "/garbled"})", "Base64"},
      {R"({"url": "https://github.com/loop"})", "Too many GitHub redirects"},
      {R"({"url": "https://github.com/away"})", "Only HTTPS"},
      {R"({"query": "{a}"})", "GraphQL redirect refused"},
      {R"({"url": "/users/Ada", "select": "/no"})", R"(JSON Pointer "/no" not found; full response: /)"},
      {R"({"url": "/users/Ada", "select": "/bio", "offset": 8})", "offset exceeds text length (7)"},
      {R"({"url": "/users/Ada", "offset": 1})", "offset requires a selected text or list"},
  };
  for (const auto& [input, message] : cases)
    EXPECT_THAT(text_at(call(parse_json(input)), "message"), HasSubstr(std::string(message))) << input;
  // The first request and three followed redirects make four; the next redirect is refused.
  EXPECT_EQ(site.request_count("https://github.com/loop"), 4u);
  EXPECT_THAT(server.refused_hosts(), IsEmpty());
}

TEST_F(GithubRequest, SendsTheLoginOfGhToTheApiHostAloneAndKeepsItNowhere) {
  // A blank variable counts as unset, so the login is taken from the hosts.yml of gh.
  set_env("GITHUB_TOKEN", " ");
  write_file(home() / ".config/gh/hosts.yml", fmt::format("github.com:\n  user: ada\n  oauth_token: {}\n", TOKEN));
  Clock::set_speed(0.1);
  redirect("https://api.github.com/moved", "/moved-again");
  redirect("https://api.github.com/moved-again", "https://github.com/trending");
  // The last stop is the API host, but the request began on github.com and so gets no login.
  redirect("https://github.com/to-api", "https://api.github.com/users/Ada");
  EXPECT_EQ(get("/moved")["credential_used"], false);
  EXPECT_EQ(get("https://github.com/to-api")["credential_used"], false);

  std::vector<std::string> sent;
  for (const Request& request : site.requests()) sent.push_back(request.header("authorization"));
  const std::string login = fmt::format("Bearer {}", TOKEN);
  // The first three requests belong to /moved: two on the API host with the login, then github.com
  // without it. The last two belong to /to-api. Since /moved ends without a login, its
  // credential_used is false.
  EXPECT_THAT(sent, ElementsAre(login, login, "", "", ""));
  // Stored responses and notes are searched too, since the token could leak into the run directory
  // without showing in an answer.
  for (const auto& entry : fs::recursive_directory_iterator(context.run_dir))
    EXPECT_FALSE(entry.is_regular_file() && contains(read_file(entry), TOKEN)) << entry;
}

TEST_F(GithubRequest, AsksGhForItsLoginOnceAndAgainWhenTheApiRefusesIt) {
  set_env("GITHUB_TOKEN", std::nullopt);
  // Each time it is asked, it has a new login: "login-1", "login-2", …
  install_script("gh", R"sh(echo . >>"$HOME/gh-asked"; echo "login-$(wc -l <"$HOME/gh-asked")")sh");
  // The script adds one line to gh-asked each time it runs, so the number of lines is the number
  // of times gh was asked.
  const auto times_asked = [] { return split_lines(read_file(home() / "gh-asked")).size(); };
  // Accepts the second login alone, so the request succeeds if the 401 makes the tool drop the
  // remembered login, ask gh again and repeat the request.
  site.serve("https://api.github.com/private", [](const Request& request, Response& response) {
    request.header("authorization") == "Bearer login-2" ? response.send_json({{"secret", true}})
                                                        : response.send_json({{"message", "Bad credentials"}}, 401);
  });

  // Three calls share the login of one gh run; without that, each request would start a process.
  for (int count = 0; count < 3; ++count) EXPECT_EQ(get("/users/Ada")["credential_used"], true);
  EXPECT_EQ(times_asked(), 1);
  EXPECT_EQ(get("/private")["data"], Json({{"secret", true}}));
  EXPECT_EQ(times_asked(), 2);

  std::vector<std::string> sent;
  for (const Request& request : site.requests()) sent.push_back(request.header("authorization"));
  EXPECT_THAT(sent,
              ElementsAre("Bearer login-1", "Bearer login-1", "Bearer login-1", "Bearer login-1", "Bearer login-2"));
}

TEST(GithubToken, GivesUpOnAGhThatHangsAndLeavesNoProcess) {
  // The shell starts a sleep of its own and waits for it. Ending just the shell would leave the
  // sleep running for ten minutes, so the test notes the child's process id and checks that one.
  install_script("gh", R"(sleep 600 & echo $! >"$HOME/child"; wait)");
  EXPECT_EQ(github::token(), std::nullopt);
  const pid_t child = parse_number<pid_t>(trim(read_file(home() / "child"))).value();
  // Polled, because a process that has been told to end may take a moment to disappear.
  EXPECT_TRUE(eventually([&] { return !is_process_alive(child); }));
}

TEST_F(GithubRequest, RunsOnItsOwnAsARecordedRun) {
  // No run directory is handed in, so the command makes its own and names it in the result. The
  // tool's answer sits under data, which is why the login is found at data.data.
  Json result = github::native_adapter().commands[0].handler(nullptr, {{"url", "/users/Ada"}}, {});
  const Path run_dir = text_at(result, "run_dir");
  EXPECT_EQ(result["data"]["data"]["login"], "Ada");
  EXPECT_EQ(read_json_file(run_dir / "tool.json")["tool"], "github.request");
  EXPECT_EQ(Path(text_at(result["data"], "raw_response_path")).parent_path(), run_dir);
}

}  // namespace
}  // namespace vemra::test
