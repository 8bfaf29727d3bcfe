/*
 * Checks the tools and the site's commands one at a time: the input they accept, the defaults they
 * fill in, how they answer when signed out, and what they leave on disk. Tools are called through
 * the shared fixture, while commands are looked up in the site's registry row and their handlers
 * called directly with a page. Tests that work step by step depend on the page that the previous
 * call left open.
 */
#include "agent/records/run_dirs.h"
#include "async/task.h"
#include "sites/registry.h"
#include "tool_fixture.h"

namespace vemra::test {
namespace {

NativeSiteAdapter site_row() {
  return find_native_site_adapter("xhs").value();
}

// The name must be a registered command, as the search result is used without a check. The list is
// kept in a local so that the iterator found in it stays valid for the call.
Json run_command(std::string_view name, const SharedPage& page, const Json& arguments) {
  const auto commands = site_row().commands;
  return std::ranges::find(commands, name, &SiteCommand::name)->handler(page, arguments, {});
}

TEST(XhsToolSets, RecordWhatTheirScansWillReallyDo) {
  // No page is needed, because only schemas and effective inputs are read and no tool runs.
  const Tools full = site_row().tools(nullptr, nullptr);
  const Tools macro = site_row().alt_tools(nullptr, nullptr);
  // The default set forces OCR on even when the input says false, and a preview drops downloads
  // and transcripts, which need opened notes. In the full set, asking for a transcript brings in
  // the media download. An explicit null for num_notes is kept, while a missing one becomes 10.
  const struct {
    const Tools& tools;
    const char *tool, *input, *effective;
  } cases[] = {
      {full, "search", R"({})", R"({"num_notes": 10})"},
      {macro, "search", R"({"num_notes": null, "ocr": false})",
       R"({"num_notes": null, "ocr": true, "download_media": true})"},
      {macro, "author_scan", R"({"preview": true, "download_media": true, "transcribe_audio": true})",
       R"({"preview": true, "ocr": true})"},
      {full, "get_notes", R"({"transcribe_audio": true})", R"({"transcribe_audio": true, "download_media": true})"},
  };
  for (const auto& [tools, tool, input, effective] : cases) {
    EXPECT_EQ(find_tool(tools, tool)->effective_input(parse_json(input)), parse_json(effective)) << input;
  }
  EXPECT_FALSE(find_tool(macro, "open_note"));
  EXPECT_EQ(member(find_tool(macro, "search")->input_schema, "properties", "filters", "properties", "distance", "enum"),
            Json({"不限", "同城", "附近"}));
}

TEST_F(XhsTools, BadInputFailsBeforeThePageIsTouched) {
  const Json locator = {{"note_id", "a"}, {"xsec_token", "t"}};
  const struct {
    const char* tool;
    Json input;
    const char* error;
  } cases[] = {
      {"get_notes", {{"notes", "a"}}, "notes must be an array"},
      {"get_notes", {{"notes", Json::array()}}, "notes must contain at least one item"},
      {"get_notes", {{"notes", Json(21, locator)}}, "notes accepts at most 20 items per call"},
      {"get_notes", {{"notes", {locator, {{"note_id", "b"}, {"xsec_token", " "}}}}}, "notes[1].xsec_token is required"},
      {"search", {{"query", 7}}, "missing query"},
      {"author_scan", {{"author_id", " "}}, "missing author_id"},
      {"album", {{"album", " "}}, "missing album"},
      {"apply_search_filters", Json::object(), "missing filters"},
      {"page_state", Json::object(), "Current page is not Xiaohongshu: about:blank"},
  };
  for (const auto& row : cases) EXPECT_EQ(error_of([&] { call(row.tool, row.input); }), row.error);
  // The first pair is well formed and the second has a blank id, so the message must quote the
  // second.
  EXPECT_EQ(error_of([&] {
              run_command("get-notes", tab_.page(), {{"notes", {"a=t", " =t"}}});
            }),
            "--note expects non-empty NOTE_ID=XSEC_TOKEN, got:  =t");
  EXPECT_THAT(site_.loaded_pages(), IsEmpty());

  // Stands after the check that no page was loaded, so nothing is claimed about the page for an
  // unknown filter option.
  EXPECT_EQ(error_of([&] {
              search(1, {{"filters", {{"sort", "最贵"}}}});
            }),
            "unsupported filter option for sort: 最贵");
}

TEST_F(XhsTools, SignedOutEveryToolSaysSoUntilTheUserSignsIn) {
  site_.set({.signed_in = false});
  // All six calls are made before the first answer is compared.
  for (const Json& answer : {search(1), search(1, {{"preview", true}}), get_notes(1), call("albums"),
                             call("album", {{"album", "旅行"}}), call("author_scan", {{"author_id", XHS_AUTHOR.id}})}) {
    EXPECT_EQ(member(answer, "ok"), false) << answer;
    EXPECT_EQ(member(answer, "reason"), "login_required") << answer;
  }

  // At four times the speed the wait is bearable. The timeout of 1 is answered with 10 s, so the
  // tool raises a value that small.
  Clock::set_speed(4);
  EXPECT_THAT(text_at(call("wait_for_login", {{"timeout_seconds", 1}}), "message"),
              StartsWith("Still not logged in after 10s."));
  // The wait runs as a task because the user has to sign in while it is still going on. get() then
  // returns its answer.
  Task waiting([&] { return call("wait_for_login"); });
  site_.set({.signed_in = true});
  EXPECT_EQ(waiting.get()["logged_in"], true);
}

TEST(XhsCooldown, LastsFiveToSixMinutes) {
  TlsServer server;
  const TestTab tab(server);
  const Tool tool = *find_tool(site_row().alt_tools(tab.page(), nullptr), "wait_for_rate_limit");
  // A thousand times faster, six minutes pass in about 0.36 s. The start is taken from the same
  // clock, so the last check compares the reported seconds with time that really went by on it.
  Clock::set_speed(1000);
  const Instant start = Clock::now();

  const int seconds = parse_json(tool.call({}, ToolContext("run", home())).flat_text())["waited_seconds"];

  EXPECT_THAT(seconds, testing::AllOf(testing::Ge(300), testing::Le(360)));
  EXPECT_GE(Clock::now() - start, std::chrono::seconds(seconds));
}

TEST_F(XhsTools, ANoteIsOpenedReadScrolledAndClosedStepByStep) {
  // The preview leaves the result list open without opening a note, and open_note picks from that
  // list by index.
  search(1, {{"preview", true}});
  EXPECT_EQ(call("open_note", {{"index", 1}})["ok"], true);
  EXPECT_EQ(call("page_state")["state"], "note_detail");
  Json note = call("extract_note");
  EXPECT_EQ(note["title"], site_.note(1).title);
  EXPECT_EQ(note["top_comments"].size(), 3);
  EXPECT_EQ(call("extract_comments", {{"max_comments", 2}}).size(), 2);
  EXPECT_EQ(call("collect_carousel_images").size(), 2);
  EXPECT_TRUE(call("scroll_in_note").contains("delta"));
  EXPECT_EQ(call("close_note")["ok"], true);

  // Reading by single steps has already put the note into the history, at the level lite. That is
  // enough for read_note to answer without requesting the note again, as the last check confirms.
  EXPECT_EQ(call("extract_search_cards")[1]["history_level"], "lite");
  EXPECT_EQ(call("read_note", {{"note_id", site_.note(1).id}})["reason"], "already_analyzed");
  Json read = call("read_note", {{"note_id", site_.note(2).id}, {"download_media", true}});
  EXPECT_TRUE(fs::exists(text_at(read["entity"]["images"][0], "local_path")));
  // Timings are kept out of the answer and written to the call's statistics file.
  EXPECT_FALSE(read.contains("perf"));
  EXPECT_TRUE(read_json_file(*context_.tool_dir / "stats/read.json")["read"].contains("comments_ms"));
  EXPECT_EQ(site_.requested_notes(), ids({1, 2}));
}

TEST_F(XhsTools, FiltersAreAppliedAndResetAndOnlyAProfileIsExtracted) {
  search(1, {{"preview", true}});
  EXPECT_EQ(call("apply_search_filters", {{"filters", {{"sort", "最新"}}}})["changed"], true);
  // Sorting by newest must bring another note to the front, and the reset must bring note 0 back.
  // Comparing the first card shows that the page itself changed, not just the answer.
  EXPECT_NE(call("extract_search_cards")[0]["note_id"], site_.note(0).id);
  EXPECT_EQ(call("reset_search_filters")["reset"], true);
  EXPECT_EQ(call("extract_search_cards")[0]["note_id"], site_.note(0).id);
  EXPECT_EQ(call("extract_profile")["reason"], "not_profile_page");

  call("author_scan", {{"author_id", XHS_AUTHOR.id}, {"preview", true}});
  // Two different limits end the extraction: with a single scroll round the profile yields 20
  // notes although 99 were asked for, and without that limit it stops at the 23 requested.
  EXPECT_EQ(call("extract_profile", {{"max_notes", 99}, {"scroll_rounds", 1}})["note_count"], 20);
  EXPECT_EQ(call("extract_profile", {{"max_notes", 23}})["note_count"], 23);
}

TEST_F(XhsTools, AWrongAlbumNameIsAnsweredWithTheAlbumsThatExist) {
  const Json albums = call("albums")["albums"];
  EXPECT_EQ(albums.size(), 3);
  EXPECT_EQ(call("album", {{"album", "没有"}})["albums"], albums);
  // The blanks around the name are ignored when it is matched.
  EXPECT_EQ(call("album", {{"album", " 旅行 "}, {"num_notes", 2}})["notes"].size(), 2);
}

TEST_F(XhsTools, TheScanCommandsLeaveRunRecords) {
  const SiteNote note = site_.note(5);
  const struct {
    const char* command;
    Json arguments;
  } cases[] = {
      {"get-notes", {{"notes", {fmt::format(" {} = {} ", note.id, note.token)}}, {"num_comments", -1}}},
      {"search", {{"query", " 咖啡 "}, {"num_notes", 0}, {"num_comments", 0}}},
      {"author", {{"author_id", XHS_OTHER_AUTHOR.id}, {"num_notes", 1}, {"num_comments", 0}}},
  };
  for (const auto& [command, arguments] : cases) {
    Json result = run_command(command, tab_.page(), arguments);
    const Path run_dir = text_at(result, "run_dir");
    EXPECT_EQ(result["data"]["notes"].size(), 1) << result;
    EXPECT_EQ(read_json_file(run_dir / TOOL_MANIFEST_FILE)["status"], "completed");
    EXPECT_EQ(load_notes(run_dir).size(), 1) << command;
  }
}

TEST_F(XhsTools, TheAlbumCommandsLeaveNothing) {
  EXPECT_EQ(run_command("albums", tab_.page(), {})["data"]["albums"].size(), 3);
  // Here a num_notes of 0 yields the album's three notes, unlike the search command, which reads
  // one.
  Json album = run_command("album", tab_.page(), {{"album", "旅行"}, {"num_notes", 0}});
  EXPECT_EQ(album["data"]["notes"].size(), 3);
  // The answer still names a run directory, but none is left on disk.
  EXPECT_FALSE(fs::exists(text_at(album, "run_dir")));
}

}  // namespace
}  // namespace vemra::test
