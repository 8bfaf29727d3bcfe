/*
 * Pins down the one-line text made from a provider's error and the decision whether such an error
 * is worth another try. format_http_error and format_api_error pick fields out of a response body
 * or a stream event, and is_transient_api_error later reads status and code back out of that text.
 * The field order and the " | " separators are therefore a contract between the two sides. Typed
 * exceptions are judged by their type before their text.
 */
#include "llm/api_errors.h"

#include "net/http.h"
#include "support/expectations.h"

namespace vemra::test {
namespace {

TEST(ApiErrors, FlattenAResponseToOneLine) {
  const std::string longest(500, 'x');
  // Empty fields are left out, but a null param is shown. The raw body is added when nothing but a
  // request id was found; it is trimmed, invalid UTF-8 is replaced, and it is cut after 500
  // characters, so 501 give 500 and an ellipsis.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"error": {"type": "overloaded_error", "message": "Busy"}, "request_id": "r"})",
       " | message=Busy | type=overloaded_error | request_id=r"},
      {R"({"error": "no", "message": "denied"})", " | message=denied"},
      {R"({"error": {"code": 400, "param": null, "message": ""}})", " | code=400 | param=null"},
      {R"({"request_id":"r"})", R"( | request_id=r | body={"request_id":"r"})"},
      {" \n", ""},
      {" bad \xff gateway\n", " | body=bad � gateway"},
      {longest, " | body=" + longest},
      {longest + "y", " | body=" + longest + "…"},
  };
  for (const auto& [body, fields] : cases)
    EXPECT_EQ(format_http_error("kimi", 502, body), "kimi API error | status=502" + fields);
}

TEST(ApiErrors, HintAtTheKeyWhenARefusalIsEmpty) {
  for (const int status : {400, 401, 403}) EXPECT_THAT(format_http_error("x", status, ""), HasSubstr("empty API key"));
  EXPECT_EQ(format_http_error("x", 402, ""), "x API error | status=402");
}

TEST(ApiErrors, FlattenAnErrorEvent) {
  // The error may sit at the top or inside response. The event's type appears only when there is
  // no error object, and a request id that is not a string is dropped without falling back to the
  // nested one.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"type":"f","response":{"error":{"code":"server_error","message":"boom"},"request_id":"abc"}})",
       "message=boom | code=server_error | request_id=abc"},
      {R"({"error":{"message":"m"},"request_id":1,"response":{"request_id":"abc"}})", "message=m"},
      {R"({"type":"f"})", "type=f"},
      {R"({"response":{"error":null},"type":"f"})", R"(body={"response":{"error":null},"type":"f"})"},
  };
  for (const auto& [event, fields] : cases)
    EXPECT_EQ(format_api_error("x", parse_json(event)), "x API error | " + fields);
}

TEST(ApiErrors, AreTransientByTheirCodeAndElseByTheirStatus) {
  // A known code decides before the status, in either direction and in any letter case. Only the
  // status field itself counts, not a status quoted in the body. 66039 is 65536 + 503, which would
  // pass for 503 if it were cut to 16 bits.
  const std::pair<std::string, bool> cases[] = {
      {"status=408", true},
      {"status=429 | message=slow down", true},
      {"status=429 | code=INSUFFICIENT_QUOTA", false},
      {"status=500 | type=usage_limit_reached", false},
      {"status=599", true},
      {"status=600", false},
      {"status=404 | body=status=503", false},
      {"status=400 | code=server_is_overloaded", true},
      {"status=66039", false},
      {"STATUS=503", false},
      {"something else", false},
  };
  for (const auto& [text, transient] : cases) EXPECT_EQ(is_transient_api_error(Error(text)), transient) << text;
}

TEST(ApiErrors, ATypedCauseOutranksTheText) {
  using enum TransportError::Kind;
  // Each text here argues for the opposite answer, so a classifier that looked at the text first
  // would fail.
  EXPECT_TRUE(is_transient_api_error(TransportError(Connect, "https://a.test/", "insufficient_quota")));
  EXPECT_FALSE(is_transient_api_error(TransportError(Redirect, "https://a.test/", "status=503")));
  try {
    throw MalformedReply("status=503");
  } catch (const MalformedReply&) {
    // The wrapping is done inside the handler, while the cause is still the current exception. The
    // classifier has to find MalformedReply beneath the wrapper, although the text says 503.
    EXPECT_FALSE(is_transient_api_error(Error::wrap("while summarising")));
  }
}

}  // namespace
}  // namespace vemra::test
