/*
 * Finds JSON in what the tool printed and draws data or an error from it. The search of
 * find_json() underlies the other readers. For an error, standard output is tried first, then the
 * error stream, then the plain lines of the latter, so there is a message even when nothing was
 * printed. succeeded() demands a zero exit code, reply_of() demands JSON, and
 * require_cli_success() demands both.
 */
#include "connectors/feishu/cli_output.h"

#include <algorithm>

#include "util/text.h"

namespace vemra::feishu {
namespace {

// From the bracket that begins `text` to the one that closes it. Empty when none does.
std::string_view bracketed(std::string_view text) {
  // Brackets inside strings do not count: `{"a":"}"} done` yields `{"a":"}"}`. The kinds of
  // bracket are not matched against each other, which is left to the parser.
  bool in_string = false;
  for (size_t position = 0, depth = 0; position < text.size() && depth <= MAX_JSON_DEPTH; ++position) {
    const char c = text[position];
    if (c == '"') {
      in_string = !in_string;
    } else if (in_string) {
      // Skips the character after a backslash, so that `\"` does not end the string.
      position += c == '\\';
    } else if (c == '{' || c == '[') {
      ++depth;
    } else if ((c == '}' || c == ']') && --depth == 0) {
      return text.substr(0, position + 1);
    }
  }
  return {};
}

// An object's own key comes before those of its children, which are searched in order, depth
// first. A value that `read` does not accept does not end the search.
std::optional<std::string> find_deep(const Json& value, std::string_view key,
                                     std::optional<std::string> (*read)(const Json&)) {
  if (auto own = read(member(value, key))) return own;
  if (!value.is_structured()) return std::nullopt;
  for (const Json& child : value) {
    if (auto found = find_deep(child, key, read)) return found;
  }
  return std::nullopt;
}

// Codes may be numbers or strings: 42 and "42" both give "42". A blank string is passed over and
// the search goes on, whereas find_string() would accept it.
std::optional<std::string> find_scalar(const Json& value, std::string_view key) {
  return find_deep(value, key, [](const Json& found) -> std::optional<std::string> {
    if (found.is_number()) return to_json_text(found);
    return is_blank(as_string(found).value_or("")) ? std::nullopt : as_string(found);
  });
}

std::string friendly_cli_error(std::string_view text) {
  if (contains_any(text, {"im:message.send_as_user", "missing required scope(s): im:message"}))
    return std::string(SEND_AWAITS_APPROVAL);
  if (contains(text, "device-flow: token response received"))
    return "飞书已经收到授权，正在等待账户和权限状态同步，请稍后重试。";
  return std::string(text);
}

// `error` may itself be the message. Otherwise `message` is sought at every depth before `error`
// is, and `hint` comes last.
std::string message_of_error(const Json& error) {
  std::optional<std::string> message = as_string(error);
  for (const char* key : {"message", "error", "hint"}) {
    if (!message) message = find_string(error, key);
  }
  return message.value_or("");
}

std::optional<CliErrorDetails> details_in(const Json& reply) {
  const bool update_available = member(reply, "_notice").contains("update");
  const Json& error = member(reply, "error");
  if (const std::string message = message_of_error(error); !is_blank(message)) {
    // `code` at any depth is preferred to `api_code`.
    const auto code = find_scalar(error, "code");
    return CliErrorDetails{friendly_cli_error(message),   find_scalar(error, "type"),
                           find_scalar(error, "subtype"), code ? code : find_scalar(error, "api_code"),
                           find_scalar(error, "log_id"),  update_available};
  }
  // Reached when `error` gives no text. These two are read from the top level only.
  for (const char* key : {"message", "hint"}) {
    if (!is_blank(text_at(reply, key)))
      return CliErrorDetails{.message = friendly_cli_error(text_at(reply, key)), .update_available = update_available};
  }
  return std::nullopt;
}

std::string last_plain_lines(std::string_view errors) {
  constexpr size_t MAX_LINES = 4;
  std::vector<std::string_view> lines;
  for (std::string_view line : split_lines(errors)) {
    line = trim(line);
    // Lone brackets are remnants of JSON printed over several lines and, like bare links, tell the
    // user nothing.
    if (!is_one_of(line, {"", "{", "}", "[", "]", "},"}) && !line.starts_with("https://")) lines.push_back(line);
  }
  // Of six usable lines, the last four are kept, in their order.
  return lines.empty() ? "飞书 CLI 执行失败" : join(std::span(lines).last(std::min(lines.size(), MAX_LINES)), "\n");
}

}  // namespace

bool CliOutput::mentions(std::initializer_list<std::string_view> phrases) const {
  return contains_any(output, phrases) || contains_any(errors, phrases);
}

CliErrorDetails cli_error_details(const CliOutput& run) {
  for (const std::string* text : {&run.output, &run.errors}) {
    if (auto details = details_in(find_json(*text).value_or(Json()))) return std::move(*details);
  }
  return {friendly_cli_error(last_plain_lines(run.errors))};
}

const CliOutput& succeeded(const CliOutput& run) {
  if (!run.success()) throw CliFailure(run);
  return run;
}

// A failed run that printed JSON still returns it, so callers for whom the exit code matters must
// call succeeded() first.
Json reply_of(const CliOutput& run) {
  if (auto reply = find_json(run.output)) return std::move(*reply);
  throw CliFailure(run);
}

Json require_cli_success(const CliOutput& run) {
  if (auto reply = find_json(succeeded(run).output)) return std::move(*reply);
  if (is_blank(run.output)) throw Error("飞书 CLI 没有返回 JSON");
  throw Error("无法解析飞书 CLI 响应：{}", trim(run.output));
}

Json data_of(const Json& reply) {
  return reply.contains("data") ? reply["data"] : reply;
}

std::optional<Json> find_json(std::string_view text) {
  if (auto whole = try_parse_json(trim(text))) return whole;
  // Every opening bracket is tried in turn. In `[info] {"ok":true}` the part `[info]` does not
  // parse, so the object after it is found.
  for (size_t start = text.find_first_of("{["); start != text.npos; start = text.find_first_of("{[", start + 1)) {
    if (auto value = try_parse_json(bracketed(text.substr(start)))) return value;
  }
  return std::nullopt;
}

std::optional<std::string> find_string(const Json& value, std::string_view key) {
  return find_deep(value, key, as_string);
}

}  // namespace vemra::feishu
