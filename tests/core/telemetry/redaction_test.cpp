/*
 * Checks what telemetry may carry away from a run: text with secrets taken out, errors without
 * their URLs' details, failures reduced to a type, and tool arguments and results reduced to
 * sizes, counts and a few fields. The tests work on literal inputs and share no state.
 */
#include "telemetry/redaction.h"

#include "support/expectations.h"
#include "telemetry/failure_types.h"
#include "telemetry/tool_summaries.h"

namespace vemra::test {
namespace {

TEST(Redaction, ReplacesSecretsAndNothingElse) {
  // A key matches in either case, and an escaped quote does not end its value while an escaped
  // backslash before the quote does. A number, a longer key such as my_secret and a value that
  // never closes stay as they are. After "sk-", 11 characters stay and 12 are replaced.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"{\"PassWord\" :\n \"咖\\\"啡\", \"n\": 1}", "{\"PassWord\" :\n \"[redacted]\", \"n\": 1}"},
      {R"({"password":"a\\","api_key":"b"})", R"({"password":"[redacted]","api_key":"[redacted]"})"},
      {R"({"secret": 7, "my_secret": "a", "secret": "never closed\)",
       R"({"secret": 7, "my_secret": "a", "secret": "never closed\)"},
      {"sk-12345678901 (sk-123456789012)", "sk-12345678901 (sk-[redacted])"},
      {"eyJhbGciOiJIUzI1.e30.sig, eyJhbGciOiJIUzI1NiIsInR5", "[redacted-jwt], eyJhbGciOiJIUzI1NiIsInR5"},
      {"eyJsk-123456789012345678", "eyJsk-[redacted]"},
      {"bEARER abcdefgh+/=12345 Bearer short", "bEARER [redacted] Bearer short"},
  };
  for (const auto& [text, redacted] : cases) EXPECT_EQ(redact_secrets(text), redacted);
}

TEST(Redaction, AnErrorKeepsOnlyOriginsAndQuotesNoInput) {
  // A URL runs to the next white space or quote, so the "):" after the first one goes with it, and
  // login, path and query give way to a marker. What follows the line break is dropped, and an
  // address without a host is replaced whole.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"for url (HTTPS://me:pw@a.test:8443/p?token=1): refused\r\nmore",
       "for url (https://a.test:8443/<redacted> refused"},
      {"\"wss://a.test/x\"\u3000http:// file://x", "\"wss://a.test/<redacted>\"\u3000[redacted-url] file://x"},
      {"call: Invalid API key: hunter2", "call: Invalid API key: [redacted]"},
      {"unexpected end", "unexpected end"},
      {"", ""},
  };
  for (const auto& [text, shortened] : cases) EXPECT_EQ(short_error(text), shortened);
}

// Several of these texts also say "timed out", so the order of the rules shows: the timeout type
// is left for a text that nothing more specific claims.
TEST(FailureTypes, TheFirstMatchingRuleDecides) {
  EXPECT_EQ(tool_failure_error_type("WebSocket timed out"), "browser_websocket_failed");
  EXPECT_EQ(tool_failure_error_type("failed to connect CDP: timed out"), "browser_connect_timeout");
  EXPECT_EQ(tool_failure_error_type("remote browser: permission denied"), "browser_profile_access_denied");
  EXPECT_EQ(tool_failure_error_type("timed out"), "tool_timeout");
}

TEST(ToolSummaries, GiveArgumentsOnlyAsSizes) {
  const Json arguments =
      parse_json(R"({"query": " 咖啡 ", "text": "private", "n": 20, "off": false, "none": [], "filters": {"a": 1}})");
  // The query is trimmed and counted in characters, so " 咖啡 " gives 2. A number passes as it is,
  // an object gives its field count, and false and an empty list leave no entry.
  Json expected = parse_json(
      R"({"query_len": 2, "query_text_enabled": false, "metadata": {"text_len": 7, "n": 20, "filters_field_count": 1}})");
  EXPECT_EQ(summarize_tool_args(arguments, false), expected);
  expected.update({{"query_text_enabled", true}, {"query_text", "咖啡"}});
  EXPECT_EQ(summarize_tool_args(arguments, true), expected);
}

TEST(ToolSummaries, ReadOnlyASiteToolsResult) {
  // The page_url beside "ok" is no text, so the nested page's is used, cut to its origin; the path
  // /x//y has depth 2, as the empty piece does not count. The reason comes from the note that is
  // not ok.
  const auto* result = R"({"run_dir": "x", "data": {"ok": false, "page_url": 1, "waited_seconds": 2.5,
    "notes": [{"ok": true, "reason": "no", "entity": {"note_id": "a", "title": "T", "likes": 3}}, {"reason": "gone", "skipped": false}],
    "cards": [{"note_id": "a"}, {"title": "sk-123456789012"}],
    "page": {"page_url": "https://a.test/x//y?token=1", "logged_in": false, "waited_seconds": 4}}})";
  // The image and the text that does not parse come first and must be passed over to reach the
  // result.
  const Json content = {
      {{"type", "image"}}, {{"type", "text"}, {"text", "{broken"}}, {{"type", "text"}, {"text", result}}};
  EXPECT_EQ(summarize_site_tool_result("search", content),
            parse_json(R"({"has_run_dir": true, "result_ok": false, "cards_count": 2,
    "notes_count": 2, "notes_skipped_count": 1, "failure_reason": "gone", "page_url": "https://a.test", "page_path_depth": 2,
    "login_detected": false, "waited_seconds": 4})"));
  // The card with id "a" adds no second entry beside the note with that id, and titles are
  // redacted too.
  EXPECT_EQ(Json(summarize_notes("search", content)),
            parse_json(R"([{"id": "a", "title": "T", "likes": "3"}, {"title": "sk-[redacted]"}])"));
  EXPECT_EQ(summarize_site_tool_result("shell", content), Json::object());
}

}  // namespace
}  // namespace vemra::test
