/*
 * Walks one new user's whole way through the window, once in each language: a key, the browser,
 * two sources, a cited answer with a spreadsheet, a reply, a quit and a return. The fixture's
 * constructor scripts the model's replies in the order in which the steps use them up, so the
 * steps cannot be rearranged freely. A gate holds back the first answer until the rows of work in
 * progress have been seen. After the restart the same home folder must bring everything back, and
 * several steps are run again to show it.
 */
#include "support/chromium.h"
#include "support/expectations.h"
#include "support/front_end/front_end.h"
#include "support/front_end/save_dialog.h"
#include "support/github/github_site.h"
#include "support/scripted_model.h"
#include "support/temporary_home.h"
#include "support/xhs/xhs_site.h"
#include "util/files.h"

namespace vemra::test {
namespace {

using testing::AllOf;

// What a person sees in one language.
struct Language {
  std::string_view name;
  // A choice under the gear, or "" for the language of a first start.
  std::string_view choice;
  // The text of the key button once the language is chosen, and again after the restart.
  std::string_view model_settings;
  std::string_view working;
  // The script's search asks for 2 notes, so the progress ends at 2/2.
  std::string_view reading;
};

const Language LANGUAGES[] = {
    {"Chinese", "", "模型设置", "正在研究…", "正在阅读 2/2"},
    {"English", "en", "model settings", "working…", "reading 2/2"},
};

// GoogleTest finds this by the type of its argument, so it must stay in the namespace of
// `Language`. Without it a failure would print the bytes of the struct.
void PrintTo(const Language& language, std::ostream* out) {
  *out << language.name;
}

// `$=` compares only the end of the path, so the folder of the run need not be known.
constexpr char SHEET[] = "[data-artifact-preview][data-artifact-path$='cups.csv']";

// From an empty home to a second answer, as a new user goes: a key, their own browser, two sources, a question whose
// answer cites a note and a repository and hands over a spreadsheet, and a reply.
struct Road : testing::TestWithParam<Language> {
  Road() {
    // Each entry answers one call to the model. The fifth waits for the gate, and the last belongs
    // to the second question.
    model.script({call_tool("search", {{"query", "咖啡"}, {"num_notes", 2}, {"num_comments", 1}}),
                  call_tool("github_request", {{"url", "/search/repositories?q=looms"}}),
                  call_tool("shell", {{"command", R"(printf 'city,cups\nShanghai,12\nHangzhou,7\n' >cups.csv)"}}),
                  call_tool("publish_artifact", {{"path", "cups.csv"}}),
                  say(fmt::format("See [the first note](note:{}) and [the Engine](https://github.com/Ada/Engine).",
                                  site.note(0).id))
                      .after(gate),
                  say("Shanghai drinks the most.")});
  }

  void enter_key() {
    page.click("#auth-toggle");
    page.type("#agent-header-key-input", ScriptedModel::KEY);
    page.click("#agent-header-key-save");
    // The placeholder that starts with "scripted" is taken as the sign that the key was saved, and
    // the same sign is looked for after the restart.
    page.wait_for("#agent-header-key-input[placeholder^=scripted]");
    page.click("#auth-toggle");
  }

  void choose_language() {
    // The language of a first start needs no click, so this case also covers a user who never
    // opens the settings.
    if (GetParam().choice.empty()) return;
    page.click("#settings-toggle");
    page.click(fmt::format("[data-settings-lang={}]", GetParam().choice));
    page.click("#settings-toggle");
  }

  void choose_sources() {
    for (const std::string_view source : {"xhs", "github"}) page.pick_source(source);
    // `+` asks for direct neighbours, so both sources must be shown, in this order.
    page.wait_for("#composer-sources-toggle [data-platform=xhs] + [data-platform=github]");
  }

  void watch_timeline() {
    // The working and progress rows are awaited while the gate is shut. Were it opened first, the
    // task could finish before anyone looked.
    page.await_text(".act-row--working", GetParam().working);
    page.await_text(".act-row--tool_progress", GetParam().reading);
    page.wait_for(".act-row--tool_call + .act-row--tool_result");
    gate.set();
    page.await_status("completed");
  }

  void open_cited_post() {
    page.click(fmt::format("[data-note-cite='{}'] .note-cite", site.note(0).id));
    page.await_text(".note-comment__text", site.note(0).comments[0].text);
    page.press({TestWindow::ESCAPE});
    page.wait_until_gone(".note-viewer");
    // A repository's citation is known by how its id starts, a note's by the whole id.
    page.click("[data-note-cite^='github'] .note-cite");
    page.await_text(".github-readme", "The Engine");
    page.press({TestWindow::ESCAPE});
    page.wait_until_gone(".note-viewer");
  }

  void preview_and_save_sheet() {
    page.click(SHEET);
    page.await_text(".artifact-preview td", "Hangzhou");
    SaveDialog dialog(page);
    dialog.save_as(copy, [&] { return fs::exists(copy); });
    page.wait_until_gone(".artifact-menu[open]");
    // The very bytes that the scripted `printf` wrote.
    EXPECT_EQ(read_file(copy), "city,cups\nShanghai,12\nHangzhou,7\n");
  }

  // All that the user did is there again. Only the user's own browser waits to be allowed once more.
  void find_everything_as_it_was() {
    EXPECT_EQ(page.text_of("#auth-toggle"), GetParam().model_settings);
    page.click("#auth-toggle");
    page.wait_for("#agent-header-key-input[placeholder^=scripted]");
    page.click("#auth-toggle");
    page.connect_users_browser();
    EXPECT_EQ(page.count("#composer-sources-toggle [data-platform=xhs] + [data-platform=github]"), 1);
    page.open_newest_task();
    // Two neighbouring turns: the question and the reply to it.
    page.wait_for(".turn + .turn");
    EXPECT_THAT(page.texts_of(".conv-user__bubble"), ElementsAre("哪里的咖啡最好？", "Which city drinks most?"));
    page.await_text(".conv-answer", "Shanghai drinks the most.");
    EXPECT_THAT(page.texts_of(".note-cite__label"), ElementsAre("the first note", "the Engine"));
    page.click(".turn:first-child .activity-toggle");
    page.await_text(".act-row--tool_call", "github_request");
    // The viewer must open both posts from what was kept, comment and README included.
    open_cited_post();
    page.click(SHEET);
    page.await_text(".artifact-preview td", "Shanghai");
  }

  // The scripted reply waits on the gate, so the gate is declared before the model and outlives
  // it.
  OneShot<> gate;
  TlsServer server;
  XhsSite site{server};
  GithubSite github{server};
  ScriptedModel model{server, ""};
  // The profile lies in the home folder, where a user's own Chromium keeps it.
  Chromium browser{{.server = &server, .profile = home() / ".config/chromium"}};
  FrontEnd page;
  Path copy = home() / "cups copy.csv";
};

TEST_P(Road, FromAKeyToACitedAnswerAndASavedSheetAndBackAfterAQuit) {
  // A first start is in Chinese in both cases, so in the English one the next check shows a real
  // change.
  EXPECT_EQ(page.text_of("#auth-toggle"), "模型设置");
  enter_key();
  choose_language();
  EXPECT_EQ(page.text_of("#auth-toggle"), GetParam().model_settings);
  page.connect_users_browser();
  choose_sources();

  page.ask("哪里的咖啡最好？");
  watch_timeline();
  // The first call's system prompt must hold the instructions for both chosen sources.
  EXPECT_THAT(model.calls()[0].system, AllOf(HasSubstr("Xiaohongshu Macro-Agent Knowledge"), HasSubstr("# GitHub")));
  EXPECT_THAT(page.texts_of(".note-cite__label"), ElementsAre("the first note", "the Engine"));
  open_cited_post();
  preview_and_save_sheet();
  page.reply("Which city drinks most?");
  page.await_text(".conv-answer", "Shanghai drinks the most.");
  page.await_status("completed");

  EXPECT_TRUE(page.quit().succeeded());
  page.restart();
  find_everything_as_it_was();
}

// The language's name becomes part of the test's name, where GoogleTest allows only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Languages, Road, testing::ValuesIn(LANGUAGES),
                         [](const auto& language) { return std::string(language.param.name); });

}  // namespace
}  // namespace vemra::test
