/*
 * Writes failed model calls as one-line texts and judges from an exception whether another try is
 * worthwhile. The two formatters find the provider's error object, in a response body or a stream
 * event, and share `detail_fields` for the layout. The judgement reads such texts back, looking
 * for error names and the number behind `status=`, so a change in the wording can change what is
 * tried again.
 */
#include "llm/api_errors.h"

#include "net/http.h"
#include "util/text.h"

namespace vemra {
namespace {

constexpr size_t MAX_BODY_CHARS = 500;
constexpr std::string_view EMPTY_BODY_HINT =
    "empty response body — usually means a malformed/empty API key or auth header. Check ~/.vemra/auth.json or run "
    "`vemra` and use `/model` to re-enter.";

// What the provider said, or else the beginning of `body`, each field with its separator in front.
std::string detail_fields(const Json& detail, const Json& request_id, std::string_view body) {
  std::string fields;
  for (const char* key : {"message", "code", "type", "param"}) {
    if (!detail.contains(key)) continue;
    const Json& value = detail[key];
    const std::string text = value.is_string() ? value.get<std::string>() : to_json_text(value);
    if (!text.empty()) fields += fmt::format(" | {}={}", key, text);
  }
  // Noted before the request id is added, because an id alone explains nothing and the body is
  // still wanted then.
  const bool says_nothing = fields.empty();
  if (const auto id = as_string(request_id)) fields += " | request_id=" + *id;
  if (says_nothing) fields += " | body=" + truncate_chars(body, MAX_BODY_CHARS);
  return fields;
}

bool is_transient_text(std::string_view text) {
  const std::string lowered = to_ascii_lower(text);
  // An exhausted quota also comes as a 429, so it is looked for first.
  if (contains_any(lowered, {"usage_limit_reached", "insufficient_quota", "billing_hard_limit_reached",
                             "credit_balance_too_low"}))
    return false;
  if (contains_any(lowered, {"server_is_overloaded", "overloaded_error", "currently overloaded",
                             "stream ended without response.completed"}))
    return true;
  // A text without a status counts as 0 and so as lasting.
  const int status = parsed_status(text).value_or(0);
  return status == 408 || status == 429 || (status >= 500 && status <= 599);
}

}  // namespace

std::string format_http_error(std::string_view label, int status, std::string_view body) {
  const std::string head = fmt::format("{} API error | status={}", label, status);
  const std::string text(trim(repair_utf8(body)));
  if (text.empty())
    return status == 400 || status == 401 || status == 403 ? fmt::format("{} | {}", head, EMPTY_BODY_HINT) : head;

  // A body that is not JSON, such as a proxy's HTML page, becomes null here and is quoted as
  // `body=` instead.
  const Json json = try_parse_json(text).value_or(Json());
  const Json& error = member(json, "error");
  return head + detail_fields(error.is_object() ? error : json, member(json, "request_id"), text);
}

std::string format_api_error(std::string_view label, const Json& event) {
  const Json& response = member(event, "response");
  // The innermost error wins, and an event without one is taken as the error itself.
  const Json& detail = response.contains("error") ? response["error"]
                       : event.contains("error")  ? event["error"]
                                                  : event;
  const Json& request_id = member(event.contains("request_id") ? event : response, "request_id");
  return fmt::format("{} API error{}", label, detail_fields(detail, request_id, to_json_text(event)));
}

std::optional<uint16_t> parsed_status(std::string_view text) {
  const auto parts = split_once(text, "status=");
  if (!parts) return std::nullopt;
  // "status=529 | message=Overloaded" is cut at the space to "529". If the digits run to the end,
  // the search gives `npos` and `substr` takes them all.
  return parse_number<uint16_t>(parts->second.substr(0, parts->second.find_first_not_of("0123456789")));
}

bool is_transient_api_error(const std::exception& failure) {
  // The types are asked before the text, since the message of a malformed reply could hold words
  // that look transient.
  if (find_cause<MalformedReply>(failure)) return false;
  if (const auto* transport = find_cause<TransportError>(failure))
    return transport->kind() != TransportError::Kind::Redirect;
  return is_transient_text(failure.what());
}

}  // namespace vemra
