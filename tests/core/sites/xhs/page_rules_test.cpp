// The rules of the page steps that need no page.
#include "sites/xhs/page/diagnostics.h"
#include "sites/xhs/page/filters.h"
#include "sites/xhs/page/search_submit.h"
#include "support/expectations.h"

namespace vemra::test {
namespace {

using namespace xhs;

TEST(XhsFilters, RefuseWhatThePanelDoesNotOffer) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"[]", "filters must be object"},
      {"{}", "filters must include at least one selection"},
      {R"({"sort": 1, "zone": "x"})", "unsupported filter group: zone"},
      {R"({"sort": " "})", "filter option must be a non-empty string: sort"},
      {R"({"sort": " 最旧 "})", "unsupported filter option for sort: 最旧"},
      {R"({"sort": " 最新 "})", "(no error)"},
  };
  for (const auto& [selections, error] : cases)
    EXPECT_EQ(error_of([&] { normalize_search_filter_targets(parse_json(selections)); }), error);
}

TEST(XhsSearch, IsFinishedOnlyOnTheResultsOfItsOwnQuery) {
  const std::pair<std::string_view, bool> cases[] = {
      {R"({"card_count": 3, "url_keyword": "flat white"})", true},
      {R"({"card_count": 3, "url_keyword": "tea", "input_keyword": "flat white"})", false},
      {R"({"card_count": 3, "rate_limited": true})", false},
      {R"({"has_no_results": true})", true},
      {R"({"has_no_results": true, "loading": true})", false},
      {R"({"card_count": 0})", false},
  };
  for (const auto& [text, finished] : cases) {
    Json state = parse_json(text);
    state["page_state"] = "search_results";
    EXPECT_EQ(search_transition_ok(state, "Flat  White"), finished) << text;
  }
}

TEST(XhsDiagnostics, ClassifyTextThatOcrHasBrokenApart) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"code 300 - 013", "rate_limited"},
      {"访 问\n频 繁", "rate_limited"},
      {"Please select the TWO images", "security_verification"},
      {"访问频繁 SECURITY VERIFICATION", "security_verification"},
      {"帖子不见了", ""},
  };
  for (const auto& [text, reason] : cases) {
    Json failure = {{"page_ocr_text", text}};
    classify_page_blocker(failure);
    EXPECT_EQ(text_at(failure, "reason"), reason) << text;
  }
}

TEST(XhsDiagnostics, ANestedBlockBeatsAnEarlierPlainFailure) {
  const Json notes = parse_json(R"([{"page_ocr_region": "r", "page_error": "slow"},
    {"open": {"page_ocr_region": "r", "rate_limit_detected": true, "rate_limit_marker": "300013", "state": 1}}])");
  Json result = {{"url", "https://a.test/"}, {"error", "scan_failed"}};
  copy_diagnostics(result, notes);
  EXPECT_EQ(result, parse_json(R"({"ok": false, "reason": "rate_limited", "recovery_tool": "wait_for_rate_limit",
    "url": "https://a.test/", "page_url": "https://a.test/", "error": "scan_failed", "page_error": "scan_failed",
    "page_ocr_region": "r", "rate_limit_detected": true, "rate_limit_marker": "300013"})"));
}

}  // namespace
}  // namespace vemra::test
