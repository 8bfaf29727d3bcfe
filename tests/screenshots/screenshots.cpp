// Pictures every view and dialog of the real window, in both languages, from the fixture sites and the scripted model.
// SCREENSHOTS_DIR names the folder that receives them, as LANGUAGE-VIEW.png.
#include <atomic>

#include "async/sleep.h"
#include "picture.h"
#include "platform/run_process.h"
#include "support/chromium.h"
#include "support/cloud_service.h"
#include "support/cloud_speech.h"
#include "support/expectations.h"
#include "support/front_end/front_end.h"
#include "support/front_end/save_dialog.h"
#include "support/github/github_site.h"
#include "support/podcast/podcast_catalogue.h"
#include "support/scripted_model.h"
#include "support/temporary_home.h"
#include "support/xhs/xhs_site.h"
#include "updates/release.h"
#include "util/encoding.h"
#include "util/files.h"

namespace vemra::test {
namespace {

// What is asked and answered in one language. The "answer" text holds a {note} placeholder and
// "podcast_answer" a {url}, both filled in when the model is scripted.
struct Language {
  std::string_view code;
  std::string_view question;
  std::string_view answer;
  std::string_view reply;
  std::string_view second_question;
  std::string_view second_answer;
  std::string_view lost_question;
  std::string_view lost_answer;
  std::string_view podcast_question;
  std::string_view podcast_answer;
};

// GoogleTest finds this by argument-dependent lookup and names a failing parameter by its code
// instead of printing its bytes.
void PrintTo(const Language& language, std::ostream* out) {
  *out << language.code;
}

const Language LANGUAGES[] = {
    {"zh", "上海哪家咖啡馆值得专程去？",
     "## 简短回答\n\n山丘咖啡的手冲最常被推荐，[探店笔记](note:{note})里的评论也认可这一点。"
     "想自己烘豆，可以看看 [Ada/Engine](https://github.com/Ada/Engine)。\n\n"
     "| 店 | 推荐 | 价格 |\n|---|---|---:|\n| 山丘咖啡 | 手冲 | ¥38 |\n| 阿豆 | 拿铁 | ¥32 |\n\n"
     "附上一张整理好的表格。",
     "人均多少？", "手冲和意式有什么区别？", "手冲靠水流慢慢萃取，口感更清爽；意式用高压快速萃取，味道更浓。",
     "再找几家安静的咖啡馆。", "山丘咖啡和阿豆都比较安静。", "有哪些播客聊过织布机？", "请听[这一期]({url}/e/quick)。"},
    {"en", "Which café in Shanghai is worth the trip?",
     "## Short answer\n\nThe pour-over at 山丘咖啡 is the one that owners recommend most, and the comments under "
     "[the tasting note](note:{note}) agree. To roast at home, look at [Ada/Engine](https://github.com/Ada/Engine)."
     "\n\n| Café | Order | Price |\n|---|---|---:|\n| 山丘咖啡 | pour-over | ¥38 |\n| 阿豆 | latte | ¥32 |\n\n"
     "The table is attached as a spreadsheet.",
     "How much per person?", "How does pour-over differ from espresso?",
     "Pour-over extracts slowly under gravity and tastes lighter; espresso is pressed fast and tastes stronger.",
     "Find a few quiet cafés as well.", "山丘咖啡 and 阿豆 are both quiet.", "Which podcasts talked about looms?",
     "Listen to [this episode]({url}/e/quick)."},
};

// Every view of one language, in the order in which a new user meets them.
struct Views : testing::TestWithParam<Language> {
  // The window has to match the area that is grabbed before the first picture is taken. Video is
  // turned on for note 1 here, ahead of the task, because posts() plays it later.
  Views() {
    page.resize(WIDTH, HEIGHT);
    // The second of the notes that the task reads.
    site.edit_note(1, [](SiteNote& note) { note.video = SiteVideo::Served; });
  }

  void take(std::string_view view) { picture(page, GetParam().code, view); }

  // The replies are used up in order, so they must match the calls that the steps below cause.
  // run_task() takes the first five, model_error() the failure, task_list() the next answer,
  // lost_browser() a search and an answer, and interrupted() the last, which is held back. A step
  // that is added, removed or moved needs its replies changed here too.
  void script_model() {
    // The format string is chosen at run time, so fmt cannot check it while compiling. The id of
    // note 0 becomes the link target that posts() later looks for.
    const std::string answer = fmt::format(fmt::runtime(GetParam().answer), fmt::arg("note", site.note(0).id));
    model.script({call_tool("search", {{"query", "咖啡"}, {"num_notes", 3}, {"num_comments", 1}}),
                  call_tool("github_request", {{"url", "/search/repositories?q=roaster"}}),
                  call_tool("shell", {{"command",
                                       "printf '%s\\n' 'café,order,price' '山丘咖啡,pour-over,38' "
                                       "'阿豆,latte,32' '小研,mocha,29' >cafes.csv"}}),
                  call_tool("publish_artifact", {{"path", "cafes.csv"}}), say(answer).after(gate),
                  fail_with(401, "invalid x-api-key", "authentication_error"),
                  say(std::string(GetParam().second_answer)),
                  call_tool("search", {{"query", "安静 咖啡"}, {"num_notes", 2}}).after(browser_gone),
                  say(std::string(GetParam().lost_answer)), say("never sent").after(never)});
  }

  // Comes first so that the pictures after it are in the right language. The last click closes the
  // panel, which would otherwise lie over the next view.
  void settings() {
    page.click("#settings-toggle");
    if (GetParam().code == "en") page.click("[data-settings-lang=en]");
    take("settings");
    page.click("#settings-toggle");
  }

  void model_settings() {
    page.click("#auth-toggle");
    page.type("#agent-header-key-input", ScriptedModel::KEY);
    page.click("#agent-header-key-save");
    // The placeholder changes once the key has been saved, so this wait keeps the picture from
    // showing the form as it was before.
    page.wait_for("#agent-header-key-input[placeholder^=scripted]");
    take("model-settings");
    page.click("#auth-toggle");
  }

  // The picture of the first setup step needs a machine on which no browser runs yet, so Chromium
  // starts after it.
  void connect_browser() {
    page.wait_for(".is-masked .connect-setup-step.is-active:first-child");
    take("connect");
    browser.emplace(ChromiumOptions{.server = &server, .profile = home() / ".config/chromium"});
    page.connect_users_browser();
  }

  void choose_sources() {
    for (const std::string_view source : {"xhs", "github"}) page.pick_source(source);
    take("sources");
    // Closes the list again, as it was left open for the picture.
    page.click("#composer-sources-toggle");
  }

  // The model's last answer waits for the gate, which holds the task in its running state until
  // the timeline has been pictured. Opening the gate any earlier could let the task finish first.
  void run_task() {
    page.ask(GetParam().question);
    page.wait_for(".act-row--tool_call + .act-row--tool_result");
    page.wait_for(".artifact-card");
    take("timeline");
    gate.set();
    page.await_status("completed");
    page.wait_for(".note-cite");
    // Climbs from the turn to the first element whose content is taller than itself, which is the
    // one that scrolls, and moves it to the top so that the answer is seen from its start.
    page.run(R"(let scroller = document.querySelector(".turn");
                while (scroller.scrollHeight <= scroller.clientHeight) scroller = scroller.parentElement;
                scroller.scrollTop = 0;)");
    take("answer");
  }

  // Needs the finished answer of run_task(), with its citations of a note and a repository. Each
  // viewer is closed, and seen to be gone, before the next opens.
  void posts() {
    page.hover(".note-cite");
    page.wait_for(".note-cite-pop .note-card__title");
    take("citation-card");
    page.click(fmt::format("[data-note-cite='{}'] .note-cite", site.note(0).id));
    // The width is 0 until the image has loaded, so this keeps an empty frame out of the picture.
    page.wait_until("document.querySelector('.note-gallery__frame img')?.naturalWidth");
    take("post");
    page.press({TestWindow::ESCAPE});
    page.wait_until_gone(".note-viewer");
    page.click("[data-note-cite^='github'] .note-cite");
    page.await_text(".github-readme", "The Engine");
    take("repository");
    page.press({TestWindow::ESCAPE});
    page.wait_until_gone(".note-viewer");
    page.click(".social-materials__summary");
    page.run("document.querySelector('.social-materials').scrollIntoView()");
    take("materials");
    page.click("[data-note-play]");
    // Past half a second of playback, the player shows a frame of the running video.
    page.wait_until("document.querySelector('.note-media__video')?.currentTime > 0.5");
    take("video");
    // Stops the playback so that it does not run on during the steps that follow.
    page.run("document.querySelector('.note-media__video').pause()");
  }

  void feishu() {
    page.click("[data-feishu-export]");
    page.wait_for(".feishu-dialog");
    take("feishu");
    page.click("[data-feishu-close]");
    page.wait_until_gone(".feishu-dialog");
  }

  // Works on cafes.csv, which the scripted shell call wrote and publish_artifact handed over in
  // run_task().
  void artifacts() {
    page.click("[data-artifact-preview][data-artifact-path$='cafes.csv']");
    page.await_text(".artifact-preview td", "山丘咖啡");
    take("artifact-preview");
    page.click("[data-artifact-preview-close]");
    page.click(".artifact-menu > summary");
    take("artifact-menu");
    SaveDialog dialog{page};
    // No file can be created directly under /proc, so the save fails and the menu shows its error.
    dialog.save_as("/proc/unwritable.csv", [&] { return dialog.windows().size() == 1; });
    page.wait_for(".artifact-menu[open] [role=alert]");
    take("save-failed");
    page.press({TestWindow::ESCAPE});
  }

  // Continues the same task; the scripted reply to this message is a 401, so the run ends as
  // failed. Dismissing the card leaves the page clear for the next view.
  void model_error() {
    page.reply(GetParam().reply);
    page.await_status("failed");
    page.run("document.querySelector('.task-api-error-card').scrollIntoView({block: 'center'})");
    take("model-error");
    page.click("[data-runtime-error-dismiss]");
  }

  // Starts a second task, so that the list has more than one entry. The delete dialog is answered
  // with "keep", so nothing is removed.
  void task_list() {
    page.click("#sidebar-new");
    take("new-task");
    page.ask(GetParam().second_question);
    page.await_status("completed");
    take("task-list");
    page.click("[data-delete-task]");
    page.wait_for(".confirm-dialog");
    take("delete");
    page.click("#confirm-delete-keep");
  }

  // The user's browser ends while the task waits for the model, whose next call needs the tab. Starting the browser
  // again and connecting it is what the user then does.
  void lost_browser() {
    // The count is taken before asking, so it is the index of the first call that this question
    // causes. Read afterwards, it could already include that call, and the wait would be for a
    // later one.
    const size_t calls = model.call_count();
    page.ask(GetParam().lost_question);
    model.await_call(calls);
    // The model's reply is still held back at this point. The kill has to come before browser_gone
    // is set, or the search could still find a living browser.
    browser->kill();
    browser_gone.set();
    page.await_status("completed");
    take("lost-browser");
    // The same profile folder is used as for the first browser.
    browser.emplace(ChromiumOptions{.server = &server, .profile = home() / ".config/chromium"});
    page.click("#composer-connect");
    page.wait_until_gone("#composer-connect");
  }

  // A run that the program's end cut short.
  void interrupted() {
    // The model's reply waits for "never", so the run is sure to be at work when the program is
    // killed.
    page.ask(GetParam().question);
    page.wait_for(".act-row--working");
    page.kill();
    page.restart();
    // The restarted program has a new window, which needs the size of the pictures again.
    page.resize(WIDTH, HEIGHT);
    page.open_newest_task();
    page.wait_for(".task-row-active .task-row-glyph-interrupted");
    take("interrupted");
    // Releases the reply that still waits, so that no server thread is left blocked when the
    // fixture is torn down.
    never.set();
  }

  void managed_browser() {
    page.click("#settings-toggle");
    page.click("[data-settings-source=managed]");
    // Waits for the pressed state, so the picture shows the choice made and not the click under
    // way.
    page.wait_for("[data-settings-source=managed][aria-pressed=true]");
    take("settings-managed");
  }

  // The signals are declared before the server and the model whose replies wait on them, so they
  // are destroyed after both.
  OneShot<> gate;
  OneShot<> browser_gone;
  OneShot<> never;
  TlsServer server;
  XhsSite site{server};
  GithubSite github{server};
  ScriptedModel model{server, ""};
  // Empty until connect_browser(), and filled a second time by lost_browser().
  std::optional<Chromium> browser;
  // Declared last and so destroyed first, while the browser and the servers it talks to still
  // exist.
  FrontEnd page;
};

// One test, because each step starts from the state that the one before it left. The order also
// has to be that of the scripted replies.
TEST_P(Views, OfOneLanguage) {
  script_model();
  settings();
  connect_browser();
  model_settings();
  choose_sources();
  run_task();
  posts();
  feishu();
  artifacts();
  model_error();
  task_list();
  lost_browser();
  interrupted();
  managed_browser();
}

// The account's views, which exist only where a cloud service is set.
struct Account : testing::TestWithParam<Language> {
  // The language is put in the page's storage and takes effect with the reload. For English
  // nothing is stored. The wait for the shell makes sure that the first click meets a finished
  // page.
  Account() {
    page.skip_browser_setup();
    page.resize(WIDTH, HEIGHT);
    if (GetParam().code == "zh") page.run(R"(localStorage.setItem("vemra-language", "zh"); location.reload();)");
    page.wait_for(".shell");
  }

  void take(std::string_view view) { picture(page, GetParam().code, view); }

  // A recording, its upload, which waits, and the service's failure.
  void dictate() {
    // The handler blocks until "failure" is set, which keeps the upload pending while the
    // transcribing state is pictured; then it answers 500 to bring up the error.
    cloud.serve("/v1/asr/", [this](const Request&, Response& response) {
      failure.wait();
      response.send(500);
    });
    page.click("#composer-voice:enabled");
    page.wait_for("#composer-voice.is-recording");
    // Lets the recording run for a moment, so that there is sound to upload and time on display.
    sleep_for(1s);
    take("voice-recording");
    page.click("#composer-voice");
    page.wait_for("#composer-voice:disabled");
    take("voice-transcribing");
    failure.set();
    page.wait_for(".composer__error");
    take("voice-error");
  }

  OneShot<> failure;
  TlsServer server;
  CloudService cloud{server};
  CloudSpeech speech{server, cloud};
  FrontEnd page;
};

// Signs in with phone number and code, each sent with the Enter key, then goes on to the voice
// input and the remote browser. Logging out becoming possible is taken as the sign that the login
// is done.
TEST_P(Account, OfOneLanguage) {
  page.click("#auth-toggle");
  page.wait_for("#auth-start-login");
  take("sign-in");
  page.click("#auth-start-login");
  page.type("#auth-phone", fmt::format("138 0000 0000{}", TestWindow::ENTER));
  page.wait_for("#auth-code");
  take("sign-in-code");
  page.type("#auth-code", fmt::format("{}{}", CloudService::SMS_CODE, TestWindow::ENTER));
  page.wait_for("#auth-logout:enabled");
  take("account");
  page.click("#auth-toggle");
  dictate();
  page.click("#settings-toggle");
  page.click("[data-settings-source=remote]");
  page.wait_for("[data-settings-source=remote][aria-pressed=true]");
  take("settings-remote");
}

// A cited episode of the podcast catalogue.
struct Podcast : testing::TestWithParam<Language> {
  // Stores the language and podcasts as the sole research source before the reload that makes the
  // page read them, so the test need not open the settings or the source list.
  Podcast() {
    page.skip_browser_setup();
    page.resize(WIDTH, HEIGHT);
    page.run(R"(localStorage.setItem("vemra-research-sources", '["podcast"]');
                localStorage.setItem("vemra-language", args); location.reload();)",
             GetParam().code);
    page.wait_for(".shell");
  }

  TlsServer server;
  const PodcastCatalogue catalogue{server};
  ScriptedModel model{server};
  FrontEnd page;
};

TEST_P(Podcast, OfOneLanguage) {
  // One search and then an answer that links to an episode by its address in the catalogue; that
  // link becomes the citation that is clicked below.
  model.script(
      {call_tool("search_podcast_episodes", {{"query", "looms"}}),
       say(fmt::format(fmt::runtime(GetParam().podcast_answer), fmt::arg("url", PodcastCatalogue::BASE_URL)))});
  page.ask(GetParam().podcast_question);
  page.await_status("completed");
  page.click(".note-cite");
  page.wait_for("[data-podcast-section=tldr]");
  // The transcript section is folded until its summary is clicked, so its body is waited for
  // before the picture.
  page.click("[data-podcast-section=transcript] summary");
  page.wait_for("[data-podcast-section=transcript] .podcast-section__body");
  picture(page, GetParam().code, "podcast");
}

// A copy of the program that trusts the key of these pictures, where an update may replace it. Once published, a newer
// release is offered, whose download waits for `download`.
class NewerRelease {
 public:
  // Copies the program, signs the copy, and serves that same copy as the newer release. The order
  // matters: the signature must be made over the bytes that are offered. What makes the release
  // newer is the version 99.0.0 in the manifest, not its content.
  NewerRelease(TlsServer& server, OneShot<>& download) : program_(home() / "installed/vemra") {
    fs::create_directories(program_.parent_path());
    fs::copy_file(PROGRAM_WITH_FEED, program_);
    const Command sign{.program = "minisign", .arguments = {"-S", "-H", "-s", UPDATE_KEY, "-m", program_}};
    // An EXPECT, since GoogleTest's ASSERT macros cannot be used in a constructor.
    EXPECT_TRUE(run_process(sign).status.succeeded());
    const Json download_address = {{"url", "https://releases.example.test/vemra"},
                                   {"signature", base64_encode(read_file(program_.string() + ".minisig"))}};
    const Json manifest = {{"version", "99.0.0"}, {"platforms", {{release_platform(), download_address}}}};
    // The bytes are read once, here, so a later change of the installed file does not alter what
    // is served. Until publish() is called, a request for the manifest gets an empty 204.
    server.serve("releases.example.test",
                 [this, &download, manifest, bytes = read_file(program_)](const Request& request, Response& response) {
                   if (request.path != "/vemra") return published_ ? response.send_json(manifest) : response.send(204);
                   download.wait();
                   response.send(200, bytes);
                 });
  }

  const Path& program() const { return program_; }
  void publish() { published_ = true; }

 private:
  Path program_;
  // Atomic because the test sets it while the server's thread reads it.
  std::atomic<bool> published_ = false;
};

// The notice of a newer release while it downloads, once it is ready, and when a running task would be cut short.
struct Update : testing::TestWithParam<Language> {
  // Publishes after the window is up and then reloads, so that the new page asks for releases,
  // finds one and starts a download that stays open.
  Update() {
    page.skip_browser_setup();
    page.resize(WIDTH, HEIGHT);
    page.run(R"(localStorage.setItem("vemra-language", args);)", GetParam().code);
    // A page that comes after the download began would wait for its end to ask again.
    release.publish();
    page.reload();
    page.wait_for(".shell");
  }

  ~Update() {
    // The program quits before the model's reply is released, so it does not receive the reply.
    // Releasing it afterwards frees the server thread that waits.
    page.quit();
    never.set();
  }

  void take(std::string_view view) { picture(page, GetParam().code, view); }

  OneShot<> download;
  OneShot<> never;
  TlsServer server;
  NewerRelease release{server, download};
  ScriptedModel model{server};
  // Runs the signed copy, so it must come after "release", which creates that file.
  FrontEnd page{release.program()};
};

// The download is held for the first picture and let go for the second. The task asked in between
// gets no reply and so keeps running, which makes a click on the notice bring up the warning.
// Cancelling leaves the program running for the destructor to quit.
TEST_P(Update, OfOneLanguage) {
  page.hover(".update-chip");
  take("update-downloading");
  model.script({say("never sent").after(never)});
  page.ask(GetParam().second_question);
  download.set();
  page.hover("#update-chip");
  take("update");
  page.click("#update-chip");
  page.wait_for(".update-warn");
  take("update-restart");
  page.click("#update-restart-cancel");
}

INSTANTIATE_TEST_SUITE_P(Languages, Update, testing::ValuesIn(LANGUAGES),
                         [](const auto& language) { return std::string(language.param.code); });

INSTANTIATE_TEST_SUITE_P(Languages, Podcast, testing::ValuesIn(LANGUAGES),
                         [](const auto& language) { return std::string(language.param.code); });

INSTANTIATE_TEST_SUITE_P(Languages, Account, testing::ValuesIn(LANGUAGES),
                         [](const auto& language) { return std::string(language.param.code); });

INSTANTIATE_TEST_SUITE_P(Languages, Views, testing::ValuesIn(LANGUAGES),
                         [](const auto& language) { return std::string(language.param.code); });

}  // namespace
}  // namespace vemra::test
