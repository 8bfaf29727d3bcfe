#include "sites/common/login_wait.h"
#include "sites/common/publication.h"
#include "sites/common/results.h"
#include "sites/registry.h"
#include "support/expectations.h"

namespace vemra::test {
namespace {

TEST(SiteResults, TellFailuresGatesAndFinalAnswersApart) {
  const struct {
    std::string_view result;
    bool is_error;
    std::string_view gate;
    bool is_terminal;
  } cases[] = {
      {R"({"ok": true})", false, "", true},
      {R"({"ok": true, "status": "FAILED"})", true, "", true},
      {R"({"ok": false})", true, "", false},
      {R"({"ok": "false", "success": null, "login_required": "true"})", false, "", false},
      {R"({"status": "ok", "error": "rate_limited"})", false, "rate_limited", true},
      {R"({"ok": false, "reason": "login_required", "rate_limited": true})", true, "login_required", true},
      {R"({"error": "empty"})", false, "", true},
      {R"({"status": "loading", "error": "empty"})", false, "", false},
      {"[]", false, "", false},
      {R"({"ok": false, "status": "not_post", "page_state": {"challenge_required": true}})", true, "challenge_required",
       true},
      {R"({"ok": false, "status": "not_profile", "page_state": {"status": "login_required"}})", true, "login_required",
       true},
      {R"({"ok": true, "status": "post", "page_state": {"login_required": true}})", false, "", true},
  };
  for (const auto& [text, is_error, gate, is_terminal] : cases) {
    const Json result = parse_json(text);
    EXPECT_EQ(json_result(result).is_error, is_error) << text;
    EXPECT_EQ(gate_reason(result).value_or(""), gate) << text;
    EXPECT_EQ(is_terminal_state(result), is_terminal) << text;
  }
  EXPECT_EQ(failure_payload("new", {{"ok", true}, {"reason", "old"}}), Json({{"ok", false}, {"reason", "old"}}));
}

TEST(PublicationTime, ClaimsNoMoreThanThePageTold) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {R"({"at": "2024-03-01T23:30:00-05:00", "precision": "minute"})",
       R"({"at": "2024-03-01T23:30:00-05:00", "date": "2024-03-01", "precision": "minute"})"},
      {R"({"at": "2024-03-01T23:30:00-05:00", "precision": "day"})", R"({"date": "2024-03-01", "precision": "day"})"},
      {R"({"at": "yesterday", "date": "2024-03-01", "precision": "hour"})",
       R"({"date": "2024-03-01", "precision": "day"})"},
      {R"({"date": "2024-13-01", "precision": "second"})", R"({"precision": "unknown"})"},
  };
  const auto complete = [](std::string_view text) {
    Json value = parse_json(text);
    value.update({{"timezone", "UTC"}, {"source", "page"}});
    return value;
  };
  for (const auto& [given, normalised] : cases)
    EXPECT_EQ(Json(PublicationTime::from_value(complete(given))), complete(normalised));
  EXPECT_FALSE(PublicationTime::from_value(complete(R"({"precision": "weekly"})")));
}

TEST(LoginWait, EndsWithTheSignInItsLimitOrCancellation) {
  expect_interruptible([] { wait_for_login(1h, [] { return false; }); });
  Clock::set_speed(1000);
  int checks = 0;
  EXPECT_TRUE(wait_for_login(24h, [&] { return ++checks == 3; }));
  EXPECT_FALSE(wait_for_login(10s, [] { return false; }));
}

TEST(SiteRegistry, KnowsASiteOnlyByItsExactId) {
  EXPECT_EQ(find_native_site_adapter("xhs")->start_url, "https://www.xiaohongshu.com/explore");
  for (const std::string id : {"XHS", "xhs ", "auto", ""}) {
    EXPECT_FALSE(find_native_site_adapter(id)) << id;
    EXPECT_TRUE(sites_need_browser({&id, 1})) << id;
  }
}

}  // namespace
}  // namespace vemra::test
