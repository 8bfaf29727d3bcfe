#include "cdp/page/evaluation_reply.h"
#include "cdp/page/script_text.h"
#include "page_test.h"

namespace vemra::test {
namespace {

using Evaluation = PageTest;

TEST_F(Evaluation, GivesWhatTheScriptYieldsAsJson) {
  const struct {
    std::string_view script;
    std::string_view json;
  } cases[] = {
      {"({a: [1, 2.5, '好', true]})", R"({"a": [1, 2.5, "好", true]})"},
      {"const n = 2; return n * 2 // doubled", "4"},
      {"new Promise((resolve) => setTimeout(resolve, 1, 'late'))", R"("late")"},
      {"undefined", "null"},
      {"null", "null"},
      {"0 / 0", R"("NaN")"},
      {"10n", R"("10n")"},
  };
  for (const auto& [script, json] : cases) EXPECT_EQ(page.evaluate_json(script), parse_json(json)) << script;
}

TEST_F(Evaluation, ReportsWhatThePageThrows) {
  const struct {
    std::string_view script;
    std::string summary;
  } cases[] = {
      {"throw new TypeError('no')", "TypeError: no"},
      {"Promise.reject('plain')", "plain"},
      {"1 +", "SyntaxError"},
      {"throw null", "Uncaught"},
  };
  for (const auto& row : cases)
    EXPECT_THAT(error_of([&] { page.evaluate_json(row.script); }), StartsWith("javascript exception: " + row.summary));
}

TEST(EvaluationReply, WithoutAResultIsAnError) {
  EXPECT_EQ(error_of([] { evaluation_value(Json::object()); }), "Runtime.evaluate missing result");
}

TEST_F(Evaluation, PassesArgumentsAsData) {
  const std::string hostile = "\"'`${window.ran = 1}\\\n\u2028</script>";
  const std::string call = script_call("{echo: (...all) => all}", "echo", {hostile, Json::array({1})});
  EXPECT_EQ(page.evaluate_json(call), Json::array({hostile, Json::array({1})}));
  EXPECT_EQ(page.evaluate_json("window.ran"), nullptr);
}

TEST_F(Evaluation, AnIsolatedWorldSharesTheDocumentButNoGlobals) {
  show("<title>shared</title><script>window.secret = 1</script>");
  const Json seen = page.javascript_session().evaluate_json_in_isolated_world_with_timeout(
      "window.mine = 1; return [document.title, typeof secret]", 30s);
  EXPECT_EQ(seen, Json::array({"shared", "undefined"}));
  EXPECT_EQ(page.evaluate_json("typeof mine"), "undefined");
}

TEST_F(Evaluation, AnEndlessScriptCanBeAbandonedAndStopped) {
  const PageJavascriptSession line = page.javascript_session();
  EXPECT_FALSE(try_within(300ms, [&] { return line.evaluate_json("for (;;);", NO_LIMIT); }));
  line.evaluate_best_effort("1", 50ms);
  // Stopping does nothing until the loop has begun.
  EXPECT_TRUE(eventually([&] {
    page.terminate_execution();
    return try_within(1s, [&] { return error_of([&] { line.evaluate_json("1"); }); }) == "(no error)";
  }));
  EXPECT_FALSE(page.transport_closed());
}

TEST_F(Evaluation, PageInfoSurvivesALoneSurrogateInTheTitle) {
  show(R"(<body style="margin: 0; height: 5000px"><script>document.title = "a\ud83d"</script>)");
  page.scroll(700);
  page.scroll(-250);
  const Json info = page.page_info();
  EXPECT_EQ(info["title"], "a\uFFFD");
  EXPECT_EQ(info["url"], SITE);
  EXPECT_EQ(info["sy"], 450);
  EXPECT_EQ(info["ph"], 5000);
  EXPECT_EQ(info.size(), 9);
}

}  // namespace
}  // namespace vemra::test
