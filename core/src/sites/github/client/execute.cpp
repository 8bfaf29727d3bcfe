/*
 * Carries one read request from input to result: it picks a credential, sends the request, reads
 * the body by its kind, saves it whole and returns a bounded view. The saved files hold the full
 * answer, so the view can be cut down without losing anything. An `Answer` carries the response
 * and its parsed body through these steps, and its `is_ok` decides between the success view and
 * the failure view. Credentials are looked up only for the API host, and a refused one is renewed
 * at most once.
 */
#include "sites/github/client/execute.h"

#include "agent/records/status_record.h"
#include "sites/github/addresses.h"
#include "sites/github/client/graphql.h"
#include "sites/github/client/public_page.h"
#include "sites/github/client/token.h"
#include "sites/github/client/transport.h"
#include "util/encoding.h"
#include "util/json_file.h"
#include "util/json_pointer.h"
#include "util/random.h"
#include "util/text.h"

namespace vemra::github {
namespace {

constexpr std::string_view NEEDS_AUTHENTICATION =
    "GraphQL needs host GitHub authentication (VEMRA_GITHUB_TOKEN, GH_TOKEN, GITHUB_TOKEN, or gh auth login). Public "
    "REST/HTML remain available.";
constexpr std::string_view REQUEST_FAILED =
    "Request failed or returned partial GraphQL data; inspect data/errors. A permission failure or 404 does not "
    "establish that the resource does not exist.";

// A response, and its body as a value.
struct Answer {
  enum class Form { Json, Page, Text, BrokenJson };

  HttpResponse response;
  bool from_api = false;
  Form form = Form::Text;
  Json data;

  // GraphQL can report errors under a success status, so the status alone does not settle whether
  // the answer is good.
  bool has_errors() const { return !array_at(data, "errors").empty(); }
  bool is_ok() const { return response.is_success() && !has_errors() && form != Form::BrokenJson; }
};

// Turns a Base64 file body into readable text in place. Line breaks inside the digits are removed
// first, so "SGk=" followed by a newline becomes "Hi". Bytes that are not UTF-8, such as an image,
// stay as Base64 with `encoding` unchanged, because JSON cannot hold them as text. Malformed
// digits throw.
void decode_content(Json& data) {
  if (text_at(data, "encoding") != "base64" || !member(data, "content").is_string()) return;
  const std::string digits = join(split_whitespace(text_at(data, "content")), "");
  auto content = digits.size() % 4 == 0 ? base64_decode(digits) : std::nullopt;
  if (!content) throw Error("content is not valid Base64");
  if (!is_valid_utf8(*content)) return;
  data["content"] = std::move(*content);
  data["encoding"] = "utf-8";
}

void read_as_json(Answer& answer) {
  auto parsed = try_parse_json(answer.response.body);
  answer.form = parsed ? Answer::Form::Json : Answer::Form::BrokenJson;
  // A body that does not parse is kept as text inside an object, so saving and viewing work as for
  // any other answer.
  answer.data = parsed ? std::move(*parsed)
                       : Json{{"message", "Expected JSON but GitHub returned another response format"},
                              {"text", answer.response.body}};
  decode_content(answer.data);
}

Answer read_answer(HttpResponse response) {
  // The address and the content type are taken out before `response` is moved into the answer. The
  // address is the one that answered, which decides how the body is read.
  const Url url = Url::parse(response.url);
  const std::string content_type = header(response, "content-type").value_or("");
  Answer answer{.response = std::move(response), .from_api = is_on_api_host(url)};
  // API answers are read as JSON whatever their content type says. Elsewhere HTML is extracted as
  // a page, JSON is parsed, and the rest stays plain text.
  if (!answer.from_api && contains(content_type, "text/html")) {
    answer.form = Answer::Form::Page;
    answer.data = extract(url, answer.response.body);
  } else if (answer.from_api || contains(content_type, "json")) {
    read_as_json(answer);
  } else {
    answer.data = answer.response.body;
  }
  return answer;
}

// Writes two files under one random stem: the body exactly as received, and the parsed data as
// JSON. The shared stem shows that they belong together, and the new identifier keeps calls in one
// directory apart.
Json save(const Answer& answer, const Path& directory) {
  const std::string stem = directory / ("github-" + new_uuid());
  const std::string raw_path = stem + (answer.form == Answer::Form::Page ? ".html" : ".txt");
  const std::string full_path = stem + ".json";
  write_file(raw_path, answer.response.body);
  write_json_atomic(full_path, answer.data);
  return {{"raw_response_path", raw_path}, {"full_response_path", full_path}};
}

Json rate_limit(const HttpResponse& response) {
  return {{"remaining", header(response, "x-ratelimit-remaining")},
          {"reset", header(response, "x-ratelimit-reset")},
          {"resource", header(response, "x-ratelimit-resource")},
          {"retry_after", header(response, "retry-after")}};
}

Json describe(const ReadRequest& request, const Answer& answer) {
  const HttpResponse& response = answer.response;
  const bool is_plain_page = answer.form == Answer::Form::Page && text_at(answer.data, "kind") == "html_text";
  const Json connections = request.graphql ? connection_pages(answer.data) : Json::object();
  // `partial` can be true beside `ok`: a page from which only plain text was taken counts as read,
  // but not as complete.
  return {{"ok", answer.is_ok()},
          {"partial", !answer.is_ok() || is_plain_page},
          {"status", response.status},
          {"url", response.url},
          {"requested_url", request.url.str()},
          {"fetched_at", timestamp()},
          {"transport", request.graphql   ? "graphql"
                        : answer.from_api ? "rest"
                                          : "http"},
          {"pagination", {{"links", links(response)}, {"connections", connections}}},
          {"rate_limit", rate_limit(response)}};
}

// The order matters, since one answer can fit several reasons. A 403 with no requests remaining is
// `rate_limited`, not `http_error`, and a 401 is `authentication_failed` even when its body lists
// errors. A 200 whose body is not the expected JSON ends as `unexpected_response`.
std::string_view failure_reason(const Answer& answer) {
  const HttpResponse& response = answer.response;
  if (response.status == 429 || header(response, "x-ratelimit-remaining") == "0") return "rate_limited";
  if (response.status == 401) return "authentication_failed";
  if (answer.has_errors()) return "graphql_errors";
  return response.is_success() ? "unexpected_response" : "http_error";
}

// What the caller selected would hide what went wrong, so only the bounds apply.
Json view_of_failure(const ReadRequest& request, const Answer& answer) {
  Json view = apply_view(answer.data, "", {.limit = request.view.limit, .max_chars = request.view.max_chars});
  view["reason"] = failure_reason(answer);
  view["message"] = REQUEST_FAILED;
  if (answer.has_errors()) view["errors"] = member(answer.data, "errors");
  return view;
}

// Takes the answer by value because the selected part is moved out of its data.
Json view_of_success(const ReadRequest& request, Answer answer, const std::string& full_path) {
  Json* selected = find_by_pointer(answer.data, request.select);
  // The files are already saved by now, so the error can point to the full response and the caller
  // can find the right pointer there.
  if (!selected) throw Error("JSON Pointer {} not found; full response: {}", in_quotes(request.select), full_path);
  View view = request.view;
  // Set for REST answers alone. GraphQL callers have already named the fields they want.
  view.compact = answer.from_api && !request.graphql;
  return apply_view(std::move(*selected), request.select, view);
}

}  // namespace

Json execute(const Json& input, const Path& directory) {
  const ReadRequest request = read_request(input);
  // For any other host the request goes out without a credential.
  auto credential = is_on_api_host(request.url) ? token() : std::nullopt;
  if (request.graphql && !credential) {
    // The user may have signed in to `gh` since it was asked.
    forget_login();
    // Asked a second time only for GraphQL, which cannot go on without a credential. REST requests
    // continue without one.
    credential = token();
  }
  if (request.graphql && !credential)
    return {{"ok", false}, {"reason", "authentication_required"}, {"message", NEEDS_AUTHENTICATION}};

  HttpResponse response = send_request(request, credential);
  // The host is checked again on the address that answered, so a 401 from elsewhere does not
  // trigger a new login lookup.
  if (response.status == 401 && credential && is_on_api_host(Url::parse(response.url))) {
    // `gh` may have renewed its login since; a refused request was not acted on, so it may go again.
    forget_login();
    // Sent again only if the lookup gives something different, as the same token would be refused
    // again. A login that has gone also differs, and the request is then repeated without a
    // credential. There is no third try.
    if (auto renewed = token(); renewed != credential) response = send_request(request, credential = renewed);
  }
  Answer answer = read_answer(std::move(response));
  // Saved before the view is made, because the success view needs the path for its error message
  // and can throw.
  Json result = save(answer, directory);
  result.update(describe(request, answer));
  result["credential_used"] = credential && answer.from_api;
  // Merged last, so a key in the view replaces an earlier one of the same name. The success branch
  // moves `answer` away, so nothing may read it after this.
  result.update(answer.is_ok() ? view_of_success(request, std::move(answer), text_at(result, "full_response_path"))
                               : view_of_failure(request, answer));
  return result;
}

}  // namespace vemra::github
