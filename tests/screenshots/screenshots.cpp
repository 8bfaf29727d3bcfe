// Pictures every view and dialog of the real window, in both languages, from the fixture sites and the scripted model.
// SCREENSHOTS_DIR names the folder that receives them, as LANGUAGE-VIEW.png.
#include <cstdlib>

#include "platform/run_process.h"
#include "support/chromium.h"
#include "support/cloud_service.h"
#include "support/expectations.h"
#include "support/front_end/front_end.h"
#include "support/github/github_site.h"
#include "support/scripted_model.h"
#include "support/temporary_home.h"
#include "support/xhs/xhs_site.h"
#include "util/files.h"

namespace vemra::test {
namespace {

// Read before each test replaces the environment.
const Path FOLDER = [] {
  const char* folder = std::getenv("SCREENSHOTS_DIR");
  return Path(folder ? folder : "screenshots");
}();

constexpr int WIDTH = 1180, HEIGHT = 820;

struct Language {
  std::string_view code;
  std::string_view question;
  std::string_view answer;
  std::string_view reply;
  std::string_view second_question;
  std::string_view second_answer;
};

void PrintTo(const Language& language, std::ostream* out) {
  *out << language.code;
}

const Language LANGUAGES[] = {
    {"zh", "上海哪家咖啡馆值得专程去？",
     "## 简短回答\n\n山丘咖啡的手冲最常被推荐，[探店笔记](note:{note})里的评论也认可这一点。"
     "想自己烘豆，可以看看 [Ada/Engine](https://github.com/Ada/Engine)。\n\n"
     "| 店 | 推荐 | 价格 |\n|---|---|---:|\n| 山丘咖啡 | 手冲 | ¥38 |\n| 阿豆 | 拿铁 | ¥32 |\n\n"
     "附上一张整理好的表格。",
     "人均多少？", "手冲和意式有什么区别？", "手冲靠水流慢慢萃取，口感更清爽；意式用高压快速萃取，味道更浓。"},
    {"en", "Which café in Shanghai is worth the trip?",
     "## Short answer\n\nThe pour-over at 山丘咖啡 is the one that owners recommend most, and the comments under "
     "[the tasting note](note:{note}) agree. To roast at home, look at [Ada/Engine](https://github.com/Ada/Engine)."
     "\n\n| Café | Order | Price |\n|---|---|---:|\n| 山丘咖啡 | pour-over | ¥38 |\n| 阿豆 | latte | ¥32 |\n\n"
     "The table is attached as a spreadsheet.",
     "How much per person?", "How does pour-over differ from espresso?",
     "Pour-over extracts slowly under gravity and tastes lighter; espresso is pressed fast and tastes stronger."},
};

// Only the window, which stands at the top left of the display, with a dialog that lies over it.
void grab(const FrontEnd& page, const Path& png) {
  const Command grab{.program = "ffmpeg",
                     .arguments = {"-loglevel", "error", "-y", "-f", "x11grab", "-draw_mouse", "0", "-video_size",
                                   fmt::format("{}x{}", WIDTH, HEIGHT), "-i", page.display(), "-frames:v", "1", png}};
  ASSERT_TRUE(run_process(grab).status.succeeded()) << png;
}

// Every view of one language, in the order in which a new user meets them.
struct Views : testing::TestWithParam<Language> {
  Views() {
    fs::create_directories(FOLDER);
    page.resize(WIDTH, HEIGHT);
  }

  void take(std::string_view view) {
    page.run("document.activeElement?.blur?.()");
    grab(page, FOLDER / fmt::format("{}-{}.png", GetParam().code, view));
  }

  void script_model() {
    const std::string answer = fmt::format(fmt::runtime(GetParam().answer), fmt::arg("note", site.note(0).id));
    model.script({call_tool("search", {{"query", "咖啡"}, {"num_notes", 3}, {"num_comments", 1}}),
                  call_tool("github_request", {{"url", "/search/repositories?q=roaster"}}),
                  call_tool("shell", {{"command",
                                       "printf '%s\\n' 'café,order,price' '山丘咖啡,pour-over,38' "
                                       "'阿豆,latte,32' '小研,mocha,29' >cafes.csv"}}),
                  call_tool("publish_artifact", {{"path", "cafes.csv"}}), say(answer).after(gate),
                  fail_with(401, "invalid x-api-key", "authentication_error"),
                  say(std::string(GetParam().second_answer)), say("never sent").after(never)});
  }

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
    page.wait_for("#agent-header-key-input[placeholder^=scripted]");
    take("model-settings");
    page.click("#auth-toggle");
  }

  void connect_browser() {
    page.wait_for(".is-masked .connect-setup-step.is-active:first-child");
    take("connect");
    browser.emplace(ChromiumOptions{.server = &server, .profile = home() / ".config/chromium"});
    page.connect_users_browser();
  }

  void choose_sources() {
    for (const std::string_view source : {"xhs", "github"}) page.pick_source(source);
    take("sources");
    page.click("#composer-sources-toggle");
  }

  void run_task() {
    page.ask(GetParam().question);
    page.wait_for(".act-row--tool_call + .act-row--tool_result");
    page.wait_for(".artifact-card");
    take("timeline");
    gate.set();
    page.await_status("completed");
    page.wait_for(".note-cite");
    page.run(R"(let scroller = document.querySelector(".turn");
                while (scroller.scrollHeight <= scroller.clientHeight) scroller = scroller.parentElement;
                scroller.scrollTop = 0;)");
    take("answer");
  }

  void posts() {
    page.hover(".note-cite");
    page.wait_for(".note-cite-pop .note-card__title");
    take("citation-card");
    page.click(fmt::format("[data-note-cite='{}'] .note-cite", site.note(0).id));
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
  }

  void feishu() {
    page.click("[data-feishu-export]");
    page.wait_for(".feishu-dialog");
    take("feishu");
    page.click("[data-feishu-close]");
    page.wait_until_gone(".feishu-dialog");
  }

  void artifacts() {
    page.click("[data-artifact-preview][data-artifact-path$='cafes.csv']");
    page.await_text(".artifact-preview td", "山丘咖啡");
    take("artifact-preview");
    page.click("[data-artifact-preview-close]");
    page.click(".artifact-menu > summary");
    take("artifact-menu");
    page.press({TestWindow::ESCAPE});
  }

  void model_error() {
    page.reply(GetParam().reply);
    page.await_status("failed");
    page.run("document.querySelector('.task-api-error-card').scrollIntoView({block: 'center'})");
    take("model-error");
    page.click("[data-runtime-error-dismiss]");
  }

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

  // A run that the program's end cut short.
  void interrupted() {
    page.ask(GetParam().question);
    page.wait_for(".act-row--working");
    page.kill();
    page.restart();
    page.resize(WIDTH, HEIGHT);
    page.open_newest_task();
    page.wait_for(".task-row-active .task-row-glyph-interrupted");
    take("interrupted");
    never.set();
  }

  void managed_browser() {
    page.click("#settings-toggle");
    page.click("[data-settings-source=managed]");
    page.wait_for("[data-settings-source=managed][aria-pressed=true]");
    take("settings-managed");
  }

  OneShot<> gate;
  OneShot<> never;
  TlsServer server;
  XhsSite site{server};
  GithubSite github{server};
  ScriptedModel model{server, ""};
  std::optional<Chromium> browser;
  FrontEnd page;
};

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
  interrupted();
  managed_browser();
}

// The account's views, which exist only where a cloud service is set.
struct Account : testing::TestWithParam<Language> {
  Account() {
    fs::create_directories(FOLDER);
    page.skip_browser_setup();
    page.resize(WIDTH, HEIGHT);
    if (GetParam().code == "zh") page.run(R"(localStorage.setItem("vemra-language", "zh"); location.reload();)");
    page.wait_for(".shell");
  }

  void take(std::string_view view) {
    page.run("document.activeElement?.blur?.()");
    grab(page, FOLDER / fmt::format("{}-{}.png", GetParam().code, view));
  }

  TlsServer server;
  const CloudService cloud{server};
  FrontEnd page;
};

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
  page.click("#settings-toggle");
  page.click("[data-settings-source=remote]");
  page.wait_for("[data-settings-source=remote][aria-pressed=true]");
  take("settings-remote");
}

INSTANTIATE_TEST_SUITE_P(Languages, Account, testing::ValuesIn(LANGUAGES),
                         [](const auto& language) { return std::string(language.param.code); });

INSTANTIATE_TEST_SUITE_P(Languages, Views, testing::ValuesIn(LANGUAGES),
                         [](const auto& language) { return std::string(language.param.code); });

}  // namespace
}  // namespace vemra::test
