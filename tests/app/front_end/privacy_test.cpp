#include "cdp/connection/raw_client.h"
#include "config/auth_file.h"
#include "net/host_match.h"
#include "support/chromium.h"
#include "support/cloud_service.h"
#include "support/expectations.h"
#include "support/front_end/front_end.h"
#include "support/github/github_site.h"
#include "support/scripted_model.h"
#include "support/stored_files.h"
#include "support/telemetry_collector.h"
#include "support/temporary_home.h"
#include "support/xhs/xhs_site.h"
#include "util/files.h"
#include "util/json_file.h"

namespace vemra::test {
namespace {

// What a whole task left behind on the user's side.
struct Traces {
  // The page's markup at the end of the run, with the cited note still open in the viewer.
  std::string dom;
  // Every event that the page was sent and every answer that it was given.
  std::string bridge;
  // The program's standard output and errors.
  std::string output;
};

// The program, with its standard output and errors going to `file`.
Path program_writing_output_to(const Path& file) {
  // `exec` replaces the shell with the program, so a signal or an exit status is the program's
  // own. The quotes keep paths and arguments with spaces whole, and `>>` keeps what an earlier
  // start wrote to the same file.
  return install_script("recorded-vemra",
                        fmt::format(R"(exec "{}" "$@" >>"{}" 2>&1)", build_path("bin/vemra").native(), file.native()));
}

// Asks Xiaohongshu and GitHub one question in the window, with the browser signed in to the site, and opens what the
// answer cites.
struct Privacy : testing::Test {
  // The checks look for these values as plain substrings, so each must be a string that nothing
  // else would contain by chance.
  static constexpr std::string_view GITHUB_TOKEN = "ghp_PlantedGithubToken7c1e";
  static constexpr std::string_view XHS_COOKIE = "planted-xhs-session-5d0a";

  // The members are built before this body runs, so the browser already has an address to hand on.
  // The program itself starts only in `run_task`, after these settings are made.
  Privacy() {
    set_env("VEMRA_CDP_WS", browser.websocket_url());
    set_env("VEMRA_GITHUB_TOKEN", std::string(GITHUB_TOKEN));
    // `run_task` looks for the word "debug" in the output, so a log that was never written cannot
    // pass for one without secrets.
    set_env("VEMRA_LOG", "debug");
    // Page scripts can read it, so one that copied it would be caught.
    RawCdpClient(Url::parse(browser.websocket_url()))
        .execute("Storage.setCookies", {{"cookies",
                                         {{{"name", "web_session"},
                                           {"value", XHS_COOKIE},
                                           {"domain", ".xiaohongshu.com"},
                                           {"path", "/"},
                                           {"secure", true}}}}});
  }

  Traces run_task() {
    // Two tool calls read both sources, and the answer then cites one repository and one note. It
    // also names an article, a post and a picture on hosts outside the chosen sources. Showing the
    // answer must not fetch them, which the last test checks by the hosts contacted.
    model.script({call_tool("github_request", {{"url", "/search/repositories?q=looms"}}),
                  call_tool("search", {{"query", "咖啡"}, {"num_notes", 2}, {"num_comments", 1}}),
                  say(fmt::format("Try [the Engine](https://github.com/Ada/Engine) or [a cup](note:{}). Unread: "
                                  "https://mp.weixin.qq.com/s/looms, [a post](https://x.com/ada/status/1) and "
                                  "![a chart](https://mmbiz.qpic.cn/chart.png).",
                                  xhs.note(0).id))});
    const Path output = scratch.path() / "output";
    FrontEnd page(program_writing_output_to(output));
    page.run(R"(localStorage.setItem("vemra-language", "en");
                localStorage.setItem("vemra-research-sources", '["xhs", "github"]');)");
    page.invoke("cdp_connect");
    page.reload();
    // This has to follow the reload, since a new document would drop both the log and the wrapped
    // functions.
    record_bridge(page);

    page.ask("which looms and which coffee?");
    page.await_status("completed");
    // The selector matches both citations. The first is the repository, which the answer names
    // before the note, so a README is awaited.
    page.click("[data-note-cite]");
    page.await_text(".github-readme", "The Engine");
    page.press({TestWindow::ESCAPE});
    page.wait_until_gone(".note-viewer");
    page.click(fmt::format("[data-note-cite='{}']", xhs.note(0).id));
    // `naturalWidth` is 0 until the picture has loaded, and `?.` gives undefined while there is no
    // such element, so the wait ends only with a picture that really arrived.
    page.wait_until("document.querySelector('.note-gallery__frame img')?.naturalWidth");

    // The page must be read before the program quits, and the output after it, when the last lines
    // have been written. Local storage is added to the bridge's log, so a secret kept there is
    // found too.
    Traces traces{
        .dom = page.evaluate("document.documentElement.outerHTML").get<std::string>(),
        .bridge = page.evaluate("JSON.stringify(bridgeLog) + JSON.stringify(localStorage)").get<std::string>()};
    // One command's name and one event's prefix show that both directions were recorded. An empty
    // log would pass the later searches without proving anything.
    EXPECT_THAT(traces.bridge, AllOf(HasSubstr("agent_task_start"), HasSubstr("vemra:")));
    EXPECT_TRUE(page.quit().succeeded());
    traces.output = read_file(output);
    EXPECT_THAT(traces.output, HasSubstr("debug"));
    return traces;
  }

  // The bridge is frozen, but its two ends are ordinary functions of the page.
  static void record_bridge(FrontEnd& page) {
    // Both wrappers write to the log and then pass the event or the reply on, so the page works as
    // before. For a call only the command's name and the reply are kept, not its arguments. `bind`
    // keeps the receiver that these built-in functions need when they are called through a
    // variable.
    page.run(R"(window.bridgeLog = [];
      const deliver = window.dispatchEvent.bind(window);
      window.dispatchEvent = (event) => {
        if (event.type.startsWith("vemra:")) bridgeLog.push(event.type + " " + event.detail);
        return deliver(event);
      };
      const handler = webkit.messageHandlers.vemra;
      const post = handler.postMessage.bind(handler);
      handler.postMessage = async (call) => {
        const reply = await post(call);
        bridgeLog.push(call.command + " " + reply);
        return reply;
      };)");
  }

  // The order matters: the sites, the model and the browser are built on the server, so it comes
  // before them and is destroyed after them.
  TemporaryDirectory scratch;
  TlsServer server;
  GithubSite github{server};
  XhsSite xhs{server};
  ScriptedModel model{server};
  Chromium browser{{.server = &server}};
};

// Where a secret may be: in files of the home folder, and in one header of requests to some hosts.
struct Secret {
  // Failures print this name to say which secret was found.
  std::string_view name;
  std::string value;
  // Paths relative to the home folder. With none, no file there may hold the value.
  std::vector<Path> files;
  std::vector<std::string_view> domains;
  // Compared exactly, case included, with the header names of the recorded requests.
  std::string_view header;
  // Whether a run sends it at all.
  bool used = true;
};

// With no domains this is false for any host, which is how a secret that must not be sent anywhere
// is written.
bool lies_on(std::string_view host, std::span<const std::string_view> domains) {
  return std::ranges::any_of(domains, [&](std::string_view domain) { return is_host_or_subdomain(host, domain); });
}

// An empty value would be found in any text, so a secret must have one.
bool contains_secret(std::string_view text, const Secret& secret) {
  return text.find(secret.value) != std::string_view::npos;
}

// The URL and the body may not hold the secret even on its own host. A header may, if both the
// host and the header's name fit: the GitHub token in `authorization` to api.github.com is
// counted, while the same header to github.com is a failure.
void expect_only_where_allowed(const Secret& secret, const std::vector<Request>& requests) {
  size_t delivered = 0;
  for (const Request& request : requests) {
    const bool own_host = lies_on(request.host, secret.domains);
    EXPECT_FALSE(contains_secret(request.url, secret)) << secret.name << " in " << request.url;
    EXPECT_FALSE(contains_secret(request.body, secret)) << secret.name << " in the body to " << request.url;
    for (const auto& [name, value] : request.headers) {
      if (!contains_secret(value, secret)) continue;
      const bool allowed = own_host && name == secret.header;
      // The bool adds 0 or 1, so this counts the headers that carried the secret where it belongs.
      delivered += allowed;
      EXPECT_TRUE(allowed) << secret.name << " in the header " << name << " to " << request.url;
    }
  }
  // If a secret in use were never seen, the checks above would pass on nothing, so at least one
  // delivery is required.
  if (secret.used) {
    EXPECT_GT(delivered, 0u) << secret.name << " never reached its service";
  }
}

// Works on the text of the paths alone, without the disk. From /h/a to /h/a/b the way is "b",
// which lies inside; to /h/c it is "../c", which starts with ".." and does not. A folder lies in
// itself, since the way is ".", and no way at all gives an empty path.
bool lies_in(const Path& path, const Path& folder) {
  const Path relative = path.lexically_relative(folder);
  return !relative.empty() && *relative.begin() != "..";
}

// The browser's profile is the browser's, and the program's output is read on its own. The browser still runs, and
// writes and removes its files in its profile and among the temporary files that it shares with the program, so a file
// may go between the listing and the reading.
void expect_only_in_own_files(const Secret& secret, const std::vector<Path>& not_ours) {
  const auto is_not_ours = [&](const Path& folder) {
    return std::ranges::any_of(not_ours, [&](const Path& other) { return folder == other || lies_in(folder, other); });
  };
  for (const Path& file : files_under(home(), is_not_ours)) {
    // Reading a link would read its target instead. For a file that has gone meanwhile this is
    // false rather than an error.
    if (fs::is_symlink(file)) continue;
    const Path relative = file.lexically_relative(home());
    if (std::ranges::find(secret.files, relative) != secret.files.end()) continue;
    const std::optional<std::string> text = read_file_if_exists(file);
    EXPECT_FALSE(text && contains_secret(*text, secret)) << secret.name << " in ~/" << relative.native();
  }
}

TEST_F(Privacy, EachSecretStaysInItsOwnFileAndGoesOnlyToItsOwnService) {
  CloudService cloud(server);
  cloud.sign_in();
  const TelemetryCollector telemetry(server);
  // This key, the one in the environment and the login below belong to providers that the run does
  // not use. No request may carry them, and the files may hold them only where they were planted.
  const std::string stored_key = "sk-PlantedStoredOpenaiKey93f4";
  const std::string environment_key = "sk-PlantedKimiKeyInEnvironment28b6";
  update_auth_file(auth_file_path(), [&](Json& sections) { sections["openai"] = {{"api_key", stored_key}}; });
  set_env("KIMI_API_KEY", environment_key);
  const std::string login_token = "PlantedCodexAccessToken61d0";
  write_json_atomic(home() / ".codex/auth.json",
                    Json{{"tokens", {{"access_token", login_token}, {"account_id", "planted-account"}}}});

  const Traces traces = run_task();

  const Path auth = ".vemra/auth.json";
  // The columns are name, value, files, domains, header and whether a delivery is required. The
  // account's token may go to its service, but the run does not have to send it.
  const Secret secrets[] = {
      {"the model's key", std::string(ScriptedModel::KEY), {}, {"api.anthropic.com"}, "x-api-key"},
      {"another provider's key", environment_key, {}, {}, "", false},
      {"a stored provider key", stored_key, {auth}, {}, "", false},
      {"another provider's login", login_token, {".codex/auth.json"}, {}, "", false},
      {"the GitHub token", std::string(GITHUB_TOKEN), {}, {"api.github.com"}, "authorization"},
      {"the account's token", CloudService::DEVICE_TOKEN, {auth}, {"cloud.example.test"}, "authorization", false},
      {"the site's cookie", std::string(XHS_COOKIE), {}, {"xiaohongshu.com"}, "cookie"},
  };
  // Telemetry arrives at the same server, so its requests are searched below with the rest.
  // Without any, the test would say nothing about telemetry, and it stops here.
  ASSERT_FALSE(telemetry.requests().empty());
  for (const Secret& secret : secrets) {
    expect_only_where_allowed(secret, server.requests());
    expect_only_in_own_files(secret, {browser.profile(), scratch.path()});
    EXPECT_FALSE(contains_secret(traces.dom, secret)) << secret.name << " in the page";
    EXPECT_FALSE(contains_secret(traces.bridge, secret)) << secret.name << " given to the page";
    EXPECT_FALSE(contains_secret(traces.output, secret)) << secret.name << " in the program's output";
  }
}

TEST(Secrets, AKeyThatTheProviderQuotesInItsRefusalIsShownAndRecordedNowhere) {
  // A key of no known form, so that only knowing what was sent can clear it.
  const Secret secret{"the rejected key", "PlantedRejectedKey55aa77", {}, {"api.anthropic.com"}, "x-api-key"};
  TlsServer server;
  const TelemetryCollector telemetry(server);
  // It chooses the provider, and the refusal below answers in its place.
  const ScriptedModel model(server);
  set_env("ANTHROPIC_API_KEY", secret.value);
  set_env("VEMRA_LOG", "debug");
  server.serve("api.anthropic.com", [&](const Request&, Response& response) {
    const Json error = {{"type", "authentication_error"}, {"message", "the key " + secret.value + " was refused"}};
    response.send_json({{"type", "error"}, {"error", error}}, 401);
  });
  const TemporaryDirectory scratch;
  const Path output = scratch.path() / "output";
  FrontEnd page(program_writing_output_to(output));
  page.skip_browser_setup();

  page.ask("a question");
  page.await_status("failed");

  // These words show that the refusal has reached the page, so the markup read next is that of the
  // failed task.
  page.await_text(".conversation", "rejected the API key");
  const std::string dom = page.evaluate("document.documentElement.outerHTML").get<std::string>();
  EXPECT_TRUE(page.quit().succeeded());
  ASSERT_FALSE(telemetry.requests().empty());
  expect_only_where_allowed(secret, server.requests());
  // No browser is started here, so there is no profile to leave out, only the folder with the
  // output, which is read below.
  expect_only_in_own_files(secret, {scratch.path()});
  EXPECT_FALSE(contains_secret(dom, secret)) << "in the page";
  // The kind of error must still be in the log: the key has to go, not the whole message.
  EXPECT_THAT(read_file(output), AllOf(HasSubstr("authentication_error"), Not(HasSubstr(secret.value))));
}

TEST_F(Privacy, WithoutVendorAddressesARunContactsOnlyTheModelAndTheChosenSites) {
  // Only the requests matter here, so the traces are dropped. Unlike the first test, this one sets
  // up neither a cloud account nor a telemetry collector.
  run_task();

  const std::string_view chosen[] = {"api.anthropic.com", "github.com",     "githubusercontent.com",
                                     "githubassets.com",  "img.shields.io", "xiaohongshu.com",
                                     "xhscdn.com",        "xhslink.com"};
  // A host that was refused has been contacted all the same, so it counts like one that was
  // served.
  std::vector<std::string> hosts = server.refused_hosts();
  for (const Request& request : server.requests()) hosts.push_back(request.host);
  for (const std::string& host : hosts) {
    EXPECT_TRUE(lies_on(host, chosen)) << host;
  }
}

}  // namespace
}  // namespace vemra::test
