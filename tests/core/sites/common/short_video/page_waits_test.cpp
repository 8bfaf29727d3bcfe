#include "sites/common/short_video/page_waits.h"

#include "config/settings.h"
#include "sites/common/short_video/rounds.h"
#include "sites/common/skills/store.h"
#include "support/expectations.h"
#include "support/tab/test_tab.h"
#include "support/temporary_home.h"
#include "support/tls_server.h"
#include "util/encoding.h"
#include "util/files.h"
#include "util/text.h"

namespace vemra::test {
namespace {

// A site whose page script reads the state that the page's own plan gives it at each moment.
constexpr std::string_view MANIFEST = R"({
  "id": "clip", "name": "Clip", "domains": ["clip.test", "*.clip.test"], "notes": [],
  "browserTools": {
    "pageState": {"description": "State.", "path": "probe.js", "binding": "window.Probe", "callable": "state",
                  "args": {}, "returns": {"type": "object", "description": "State."}},
    "videoState": {"description": "State.", "path": "probe.js", "binding": "window.Probe", "callable": "state",
                   "args": {}, "returns": {"type": "object", "description": "State."}},
    "comments": {"description": "Comments.", "path": "probe.js", "binding": "window.Probe", "callable": "comments",
                 "args": {"limit": {"type": "integer", "required": false, "description": "How many."}},
                 "returns": {"type": "array", "description": "Comments."}},
    "scrollComments": {"action": true, "description": "Scrolls.", "path": "probe.js", "binding": "window.Probe",
                       "callable": "scroll", "args": {}, "returns": {"type": "object", "description": "Where."}}
  }
})";

constexpr std::string_view PROBE = R"(window.Probe = {
  state() {
    const state = window.planned();
    if (state.throws) throw new Error("not yet");
    return { ready_state: document.readyState, ...state };
  },
  comments: ({ limit }) => window.shownComments(limit),
  scroll() {
    window.scrolls = (window.scrolls || 0) + 1;
    return { ok: true };
  },
};)";

// The page's plan is [[milliseconds, state], …]. The first state comes its milliseconds after the page loaded, and
// each later one as long after the state before it was first read as their milliseconds differ: however slowly the
// page is read, every state of the plan is read at least once. The page keeps each reading, as {at: milliseconds
// since it loaded, state}. Its comments grow by one batch at each scroll.
constexpr std::string_view PAGE = R"(<!doctype html><title>clip</title><main>clip</main><script>
  const start = performance.now();
  const plan = JSON.parse(new URLSearchParams(location.search).get("plan") || "[]");
  let step = -1;
  let shownAt = 0;
  window.readings = [];
  window.planned = () => {
    const at = performance.now() - start;
    const next = plan[step + 1];
    if (next && at - shownAt >= next[0] - (step < 0 ? 0 : plan[step][0])) {
      step += 1;
      shownAt = at;
    }
    const state = step < 0 ? {} : plan[step][1];
    window.readings.push({ at, state });
    return state;
  };
  const batches = JSON.parse(new URLSearchParams(location.search).get("comments") || "[]");
  window.shownComments = (limit) => batches.slice(0, (window.scrolls || 0) + 1).flat().slice(0, limit);
</script>)";

bool is_clip_url(std::string_view url) {
  const auto parsed = Url::try_parse(url);
  return parsed && parsed->host() == "www.clip.test";
}

bool clip_terminal(const Json& state) {
  return is_true_at(state, "login_required") || is_true_at(state, "challenge_required");
}

const ShortVideoSite CLIP{
    .id = "clip",
    .label = "Clip",
    .home_url = "https://www.clip.test/home",
    .is_site_url = is_clip_url,
    .identity_ignores_case = true,
    .unavailable_once_loaded = true,
    .browser_error_page_fails = true,
    .is_terminal = clip_terminal,
    .waiting_reason = "waiting_for_clip",
    .named_wait_closed_context = "Clip closed",
};

std::string page_url(std::string_view path, const Json& plan, const Json& comments = Json::array()) {
  return fmt::format("https://www.clip.test{}?plan={}&comments={}", path, percent_encode(to_json_text(plan)),
                     percent_encode(to_json_text(comments)));
}

class ShortVideoPageWaits : public testing::Test {
 protected:
  ShortVideoPageWaits() {
    const Path root = home() / "skills";
    write_file(root / "clip" / "manifest.json", MANIFEST);
    write_file(root / "clip" / "probe.js", PROBE);
    set_env("VEMRA_SITE_SKILLS_DIR", root.string());
    pace_actions_by_site_skill();
    set_config_key("browser.action_speeds.clip", "instant");
    server.serve("www.clip.test", [](const Request&, Response& response) { response.send_html(PAGE); });
    server.serve("www.elsewhere.test", [](const Request&, Response& response) { response.send_html("elsewhere"); });
  }

  // Opens the first page, then waits for `expected` on the second.
  Json wait_after(const Json& before, const Json& after, std::string_view expected) {
    tab.page()->navigate(page_url("/video/1", before));
    const PendingNavigation navigation = navigate_to(page, CLIP, page_url("/video/2", after));
    return wait_for_named_state(page, CLIP, navigation, {"videoState", "video_id", expected}, 20);
  }

  // Like `wait_after`, for a wait that can only time out: the second page has loaded before the wait's second starts,
  // so that its readings are the second page's however slow the machine.
  Json time_out_after(const Json& before, const Json& after, std::string_view expected) {
    tab.page()->navigate(page_url("/video/1", before));
    const PendingNavigation navigation = navigate_to(page, CLIP, page_url("/video/2", after));
    EXPECT_TRUE(eventually([&] {
      try {
        return tab.page()->evaluate_json(
                   "return location.pathname === '/video/2' && document.readyState === "
                   "'complete'") == true;
      } catch (const std::exception&) {
        return false;
      }
    }));
    return wait_for_named_state(page, CLIP, navigation, {"videoState", "video_id", expected}, 1);
  }

  // The page's readings, as {at, state}.
  Json readings() const { return tab.page()->evaluate_json("return window.readings"); }
  double last_reading_at() const { return readings().back()["at"]; }
  // The readings that have shown the gate since it was last read gone.
  Json gate_readings() const {
    Json since = Json::array();
    for (const Json& reading : readings())
      if (is_true_at(reading["state"], "login_required"))
        since.push_back(reading);
      else
        since = Json::array();
    return since;
  }

  TlsServer server;
  TestTab tab{server};
  SitePage page = short_video_page(CLIP, *tab.page());
};

TEST_F(ShortVideoPageWaits, TakesOnlyTheNewPageThatNamesTheExpectedIdentity) {
  // The page that was there before names the video already, and is not taken for the new one.
  const Json first = wait_after(Json::array({{0, {{"ok", true}, {"video_id", "7"}}}}),
                                Json::array({{600, {{"ok", true}, {"video_id", "7"}, {"page", "new"}}}}), "7");
  EXPECT_EQ(first["page"], "new");
  // A longer id that begins with the expected one is another video; letter case alone is the same creator.
  const Json longer = time_out_after(Json::array(), Json::array({{0, {{"ok", true}, {"video_id", "77"}}}}), "7");
  EXPECT_EQ(longer["reason"], "navigation_timeout");
  EXPECT_EQ(longer["expected_identity"], "7");
  EXPECT_EQ(longer["observed_state"]["video_id"], "77");
  EXPECT_THAT(text_at(longer, "observed_url"), HasSubstr("/video/2"));
  EXPECT_EQ(wait_after(Json::array(), Json::array({{0, {{"ok", true}, {"video_id", "some.user"}}}}), "Some.User"),
            (Json{{"ok", true}, {"video_id", "some.user"}, {"ready_state", "complete"}}));
}

// The wait times the three seconds from when each reading reaches it, a hand-over after the page took the reading, and
// hand-overs vary most on a busy machine; so on the page's clock the grace may look shorter, though by less than the
// 400 ms between readings. A grace that did not start over would look more than a second short.
constexpr double GRACE_AS_THE_PAGE_SEES_IT = 3000 - 400;

TEST_F(ShortVideoPageWaits, EndsOnASignInGateOnlyOnceItHasStayedThreeSeconds) {
  const Json gate = {{"login_required", true}};
  // A gate shown for a moment, then gone, starts its three seconds over when it comes back.
  const Json returned = wait_after(Json::array(), Json::array({{0, gate}, {1500, Json::object()}, {1900, gate}}), "9");
  EXPECT_EQ(returned["login_required"], true);
  const Json came_back = gate_readings();
  ASSERT_FALSE(came_back.empty());
  EXPECT_GE(last_reading_at() - double(came_back[0]["at"]), GRACE_AS_THE_PAGE_SEES_IT) << readings();

  // Over a page that shows the video, a window that goes within three seconds ends nothing.
  const Json video = {{"ok", true}, {"video_id", "2"}};
  Json covered = video;
  covered["login_required"] = true;
  EXPECT_EQ(wait_after(Json::array(), Json::array({{0, covered}, {1500, video}}), "2")["login_required"], nullptr);

  // The gate is read every 400 ms and the wait ends at the first reading once it has stayed three seconds, so it is
  // read nine times at most: on a busy machine fewer readings fit in that time, never more.
  const Json held = wait_after(Json::array(), Json::array({{0, gate}}), "9");
  EXPECT_EQ(held["login_required"], true);
  const Json readings_of_gate = gate_readings();
  ASSERT_FALSE(readings_of_gate.empty());
  EXPECT_GE(last_reading_at() - double(readings_of_gate[0]["at"]), GRACE_AS_THE_PAGE_SEES_IT) << readings();
  EXPECT_LE(readings_of_gate.size(), 9u) << readings();
}

TEST_F(ShortVideoPageWaits, TakesAnUnavailablePageOnceItHasLoadedAndKeepsWaitingThroughFailedReadings) {
  const Json loading = {{"unavailable", true}, {"ready_state", "interactive"}};
  const Json gone = wait_after(Json::array(), Json::array({{0, loading}, {800, {{"unavailable", true}}}}), "2");
  EXPECT_EQ(gone["ready_state"], "complete");
  EXPECT_EQ(time_out_after(Json::array(), Json::array({{0, loading}}), "2")["reason"], "navigation_timeout");

  const Json failing = time_out_after(Json::array(), Json::array({{0, {{"throws", true}}}}), "2");
  EXPECT_EQ(failing["reason"], "navigation_timeout");
  EXPECT_EQ(failing["observed_state"]["reason"], "page_transition_in_progress");
  EXPECT_THAT(text_at(failing["observed_state"], "error"), HasSubstr("not yet"));
}

TEST_F(ShortVideoPageWaits, AFragmentAloneStartsNoNavigationAndThePageIsJudgedAsItIs) {
  tab.page()->navigate(page_url("/video/3", Json::array({{0, {{"ok", true}, {"video_id", "3"}}}})));
  const std::string here = tab.page()->current_url();
  const PendingNavigation navigation = navigate_to(page, CLIP, here + "#comments");
  EXPECT_FALSE(navigation.navigated);
  EXPECT_EQ(navigation.previous_url, here);
  EXPECT_EQ(wait_for_named_state(page, CLIP, navigation, {"videoState", "video_id", "3"}, 5)["video_id"], "3");
}

TEST_F(ShortVideoPageWaits, ABrowserErrorPageEndsTheWaitOnceItHasLoaded) {
  tab.page()->navigate(page_url("/video/1", Json::array()));
  const PendingNavigation navigation = navigate_to(page, CLIP, "https://unserved.clip.test/video/2");
  const Json failed = wait_for_named_state(page, CLIP, navigation, {"videoState", "video_id", "2"}, 20);
  EXPECT_EQ(failed["reason"], "navigation_failed");
  EXPECT_THAT(text_at(failed, "observed_url"), StartsWith("chrome-error://"));
}

TEST_F(ShortVideoPageWaits, WaitsForAPageThatIsNoLongerBlankAndStaysOnTheSite) {
  const Json blank = {{"ok", true}, {"blank_or_throttled", true}};
  tab.page()->navigate(page_url("/", Json::array({{0, blank}, {700, {{"ok", true}, {"blank_or_throttled", false}}}})));
  EXPECT_EQ(wait_until_interactive(page, CLIP, 10)["blank_or_throttled"], false);
  tab.page()->navigate(page_url("/", Json::array({{0, blank}, {300, {{"ok", true}, {"challenge_required", true}}}})));
  EXPECT_EQ(wait_until_interactive(page, CLIP, 10)["challenge_required"], true);

  tab.page()->navigate("https://www.elsewhere.test/");
  const Json off_site = wait_until_interactive(page, CLIP, 1);
  EXPECT_EQ(off_site["reason"], "detect_state_failed");
  EXPECT_EQ(off_site["error"], "Current page is not Clip: https://www.elsewhere.test/");
  EXPECT_EQ(off_site["url"], "https://www.elsewhere.test/");
  EXPECT_EQ(error_of([&] { detect_state(page, CLIP); }), "Current page is not Clip: https://www.elsewhere.test/");
  ensure_on_site(page, CLIP, true);
  EXPECT_EQ(tab.page()->current_url(), "https://www.clip.test/home");
}

TEST_F(ShortVideoPageWaits, GathersTopLevelCommentsOnceEachAcrossScrolls) {
  const auto comment = [](std::string id, std::string text, std::string author = "a") {
    return Json{{"comment_id", id}, {"author", author}, {"text", text}};
  };
  // Read again once its thread has been unfolded, a comment keeps its place and takes its replies.
  Json unfolded = comment("1", "one");
  unfolded["replies"] = Json::array({comment("1.1", "a reply")});
  const Json batches =
      Json::array({Json::array({comment("1", "one"), comment("", "same"), comment("", "same"), comment("2", "")}),
                   Json::array({unfolded, comment("3", "three")}), Json::array()});
  tab.page()->navigate(page_url("/video/1", Json::array(), batches));
  constexpr RecordField FIELDS[] = {{"comment_id"}, {"author"}, {"text"}, {"replies", RecordField::Kind::Records}};
  const RecordShape shape{"Comment", FIELDS};
  const ListRounds rounds{.list_callable = "comments",
                          .shape = &shape,
                          .advance_callable = "scrollComments",
                          .advance_arguments = Json::object(),
                          .pause = 50ms};
  const Json::array_t comments = gather_comments(page, rounds, "Clip comments returned an invalid entity", 10);
  ASSERT_EQ(comments.size(), 3u);
  EXPECT_EQ(comments[0]["replies"],
            Json::array({{{"comment_id", "1.1"}, {"author", "a"}, {"text", "a reply"}, {"replies", Json::array()}}}))
      << Json(comments);
  EXPECT_EQ(comments[1]["text"], "same");
  EXPECT_EQ(comments[2]["comment_id"], "3");
  // Two rounds brought comments, then four brought none, each followed by a scroll.
  EXPECT_EQ(tab.page()->evaluate_json("return window.scrolls"), 6);

  tab.page()->navigate(page_url("/video/1", Json::array(), Json::array({Json::array({"not a comment"})})));
  EXPECT_EQ(error_of([&] { gather_comments(page, rounds, "Clip comments returned an invalid entity", 10); }),
            "Clip comments returned an invalid entity: invalid type: string, expected struct Comment");
}

}  // namespace
}  // namespace vemra::test
