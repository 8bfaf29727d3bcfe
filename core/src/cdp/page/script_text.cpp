#include "cdp/page/script_text.h"

#include "util/text.h"

namespace vemra {
namespace {

void skip_past(std::string_view& text, std::string_view end) {
  const size_t position = text.find(end);
  text.remove_prefix(position == std::string_view::npos ? text.size() : position + end.size());
}

void skip_rest_of_string(std::string_view& text, char32_t quote) {
  while (!text.empty()) {
    const char32_t character = pop_char(text);
    if (character == quote) return;
    if (character == '\\' && !text.empty()) pop_char(text);
  }
}

bool is_identifier_char(char32_t character) {
  return character == '_' || is_alphanumeric(character);
}

bool starts_with_return(std::string_view text) {
  auto rest = strip_prefix(text, "return");
  return rest && (rest->empty() || !is_identifier_char(pop_char(*rest)));
}

// Nesting and regular expressions are not tracked, so a `return` in an inner function counts as well.
bool has_return(std::string_view text) {
  bool within_word = false;
  while (!text.empty()) {
    if (!within_word && starts_with_return(text)) return true;
    const char32_t character = pop_char(text);
    within_word = is_identifier_char(character);
    if (character == '"' || character == '\'' || character == '`') {
      skip_rest_of_string(text, character);
    } else if (character == '/' && text.starts_with('/')) {
      skip_past(text, "\n");
    } else if (character == '/' && text.starts_with('*')) {
      text.remove_prefix(1);
      skip_past(text, "*/");
    }
  }
  return false;
}

}  // namespace

std::string wrap_expression(std::string_view script) {
  if (trim_start(script).starts_with('(') || !has_return(script)) return std::string(script);
  // The line feed ends a last line that is a comment.
  return fmt::format("(function(){{{}\n}})()", script);
}

std::string script_call(std::string_view bundle, std::string_view function, const Json::array_t& arguments) {
  return fmt::format("({}).{}(...{})", bundle, function, to_json_text(Json(arguments)));
}

}  // namespace vemra
